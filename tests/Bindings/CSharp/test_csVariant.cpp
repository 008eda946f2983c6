// The Variant exports: a constructor per kind, the getters, and new objects for the
// values of class type.
#include "CsTestSupport.h"

#include "csColor3f.h"
#include "csContainers.h"
#include "csStr.h"
#include "csVariant.h"
#include "csVec3d.h"

#include <functional>

namespace test_csVariant {

using namespace cstest;

namespace {

class CsVariantTest : public CsTest {};

using Variant = Owned<zek::Variant, CS_CORE(delete_Variant)>;
using VariantArr = Owned<std::vector<zek::Variant>, CS_CORE(delete_VariantArr)>;

TEST_F(CsVariantTest, EachKindKeepsItsValueAndType)
{
    // A default-made variant has type 0 and is not valid. The temporary owner lives to the end of
    // the statement, so the getter still reads a live object.
    EXPECT_EQ(CS_CORE(Variant_Type_get)(Variant(CS_CORE(new_Variant__SWIG_0)()).get()), 0);
    EXPECT_EQ(CS_CORE(Variant_IsValid_get)(Variant(CS_CORE(new_Variant__SWIG_0)()).get()), 0u);

    const Variant i(CS_CORE(new_Variant__SWIG_2)(-7));
    // Above 2147483647, the largest signed 32-bit value, so a detour through int would not keep
    // it.
    const Variant u(CS_CORE(new_Variant__SWIG_3)(4000000000u));
    // 0.1 has no exact binary form, and a detour through float would change it; the exact
    // comparison below would show that.
    const Variant d(CS_CORE(new_Variant__SWIG_4)(0.1));
    const Variant f(CS_CORE(new_Variant__SWIG_5)(0.25f));
    const Variant b(CS_CORE(new_Variant__SWIG_6)(2));  // any non-zero is true
    EXPECT_EQ(CS_CORE(Variant_getInt)(i.get()), -7);
    EXPECT_EQ(CS_CORE(Variant_getUInt)(u.get()), 4000000000u);
    EXPECT_EQ(CS_CORE(Variant_getDouble)(d.get()), 0.1);
    EXPECT_EQ(CS_CORE(Variant_getFloat)(f.get()), 0.25f);
    EXPECT_EQ(CS_CORE(Variant_getBool)(b.get()), 1u);
    EXPECT_EQ(CS_CORE(Variant_getBool)(Variant(CS_CORE(new_Variant__SWIG_6)(0)).get()), 0u);
    // The type numbers are written out, so a change in the numbering fails here. Type 0 is checked
    // above, and 6 to 9 where a vector, a colour, a text and an array are stored.
    const struct {
        const zek::Variant* v;
        int type;
    } types[] = {{i.get(), 1}, {u.get(), 2}, {d.get(), 3}, {f.get(), 4}, {b.get(), 5}};
    for (const auto& t : types) {
        EXPECT_EQ(CS_CORE(Variant_Type_get)(t.v), t.type);
        EXPECT_EQ(CS_CORE(Variant_IsValid_get)(t.v), 1u);
    }

    // The two escaped bytes are one letter in UTF-8; the text has to come back byte for byte.
    const Variant text(CS_CORE(new_Variant__SWIG_10)("na\xc3\xafve"));
    EXPECT_EQ(CS_CORE(Variant_Type_get)(text.get()), 8);
    EXPECT_EQ(takeText(CS_CORE(Variant_getString)(text.get())), "na\xc3\xafve");
    // A null C string is accepted and reads back as empty text, unlike a null Str reference, which
    // is reported as an error.
    EXPECT_EQ(takeText(CS_CORE(Variant_getString)(Variant(CS_CORE(new_Variant__SWIG_10)(nullptr)).get())), "");
    const OwnedStr s = makeStr(u"str");
    EXPECT_EQ(takeText(CS_CORE(Variant_getString)(Variant(CS_CORE(new_Variant__SWIG_9)(s.get())).get())), "str");

    const Owned<zek::Color3f, CS_CORE(delete_Color3f)> c(CS_CORE(new_Color3f__SWIG_2)(0.1f, 0.2f, 0.3f));
    const Variant colour(CS_CORE(new_Variant__SWIG_8)(c.get()));
    CS_CORE(Color3f_G_set)(c.get(), 0.9f);  // copied in: the variant keeps its own
    const Owned<zek::Color3f, CS_CORE(delete_Color3f)> back(CS_CORE(Variant_getColor3f)(colour.get()));
    EXPECT_EQ(CS_CORE(Color3f_G_get)(back.get()), 0.2f);
    EXPECT_EQ(CS_CORE(Variant_Type_get)(colour.get()), 7);
}

TEST_F(CsVariantTest, ClassValuesAreNewObjectsThatOutliveTheVariant)
{
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> v(CS_CORE(new_Vec3d__SWIG_2)(1, 2, 3));
    // Held as a raw pointer because the test deletes it halfway, before the values taken from it
    // are read.
    zek::Variant* variant = CS_CORE(new_Variant__SWIG_7)(v.get());
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> first(CS_CORE(Variant_getVec3d)(variant));
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> second(CS_CORE(Variant_getVec3d)(variant));
    // Two reads give two objects, so each result needs its own delete.
    EXPECT_NE(first.get(), second.get());
    const Variant copy(CS_CORE(new_Variant__SWIG_1)(variant));
    CS_CORE(delete_Variant)(variant);
    EXPECT_EQ(CS_CORE(Vec3d_Y_get)(first.get()), 2.0);
    EXPECT_EQ(CS_CORE(Variant_Type_get)(copy.get()), 6);

    // Arrays: copies of the elements, nested ones too; an empty array is a new empty list.
    const VariantArr items(CS_CORE(new_VariantArr__SWIG_0)());
    CS_CORE(VariantArr_Add)(items.get(), copy.get());
    // Here items holds one element, the vector, so inner is an array of one. Adding inner to items
    // makes two, and outer is then built from those two.
    const Variant inner(CS_CORE(new_Variant__SWIG_11)(items.get()));
    CS_CORE(VariantArr_Add)(items.get(), inner.get());
    const Variant outer(CS_CORE(new_Variant__SWIG_11)(items.get()));
    // Emptied so that the sizes read below, 2 for outer and 1 for the nested array, can only come
    // from copies. The empty list is used again at the end.
    CS_CORE(VariantArr_Clear)(items.get());
    const VariantArr read(CS_CORE(Variant_getArray)(outer.get()));
    ASSERT_EQ(CS_CORE(VariantArr_size)(read.get()), 2u);
    // The element is not wrapped in an owner: it belongs to the list in read, which has to outlive
    // its use.
    const zek::Variant* nested = CS_CORE(VariantArr_getitem)(read.get(), 1);
    EXPECT_EQ(CS_CORE(Variant_Type_get)(nested), 9);
    const VariantArr nestedItems(CS_CORE(Variant_getArray)(nested));
    EXPECT_EQ(CS_CORE(VariantArr_size)(nestedItems.get()), 1u);

    // The variant is deleted at the end of this statement while the list is still used after it,
    // so the list must stand on its own.
    const VariantArr empty(CS_CORE(Variant_getArray)(Variant(CS_CORE(new_Variant__SWIG_11)(items.get())).get()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CS_CORE(VariantArr_size)(empty.get()), 0u);
}

TEST_F(CsVariantTest, NullReferencesAndTheWrongKind)
{
    // The messages carry the declared parameter type exactly as the exports spell it, blanks
    // included.
    const struct {
        const char* name;
        std::function<zek::Variant*()> make;
        const char* message;
    } cases[] = {
        {"copy", [] { return CS_CORE(new_Variant__SWIG_1)(nullptr); }, "zek::Variant const & type is null"},
        {"Vec3d", [] { return CS_CORE(new_Variant__SWIG_7)(nullptr); }, "zek::Vec3d const & type is null"},
        {"Color3f", [] { return CS_CORE(new_Variant__SWIG_8)(nullptr); }, "zek::Color3f const & type is null"},
        {"Str", [] { return CS_CORE(new_Variant__SWIG_9)(nullptr); }, "zek::Str const & type is null"},
        {"VariantArr", [] { return CS_CORE(new_Variant__SWIG_11)(nullptr); },
         "std::vector< zek::Variant > const & type is null"},
    };
    for (const auto& c : cases) {
        // The call comes first, then its reports are taken. Exactly one is expected per case, so
        // nothing may be left over from the case before.
        EXPECT_EQ(c.make(), nullptr) << c.name;
        EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(c.message)}) << c.name;
    }
    // Deleting null adds no report; the check for an empty list at the end of the test covers this
    // call too.
    CS_CORE(delete_Variant)(nullptr);

    // The wrong kind goes to the core unchanged: it reports and gives zero.
    const Variant i(CS_CORE(new_Variant__SWIG_2)(5));
    // No conversion takes place: the int 5 read as a double gives 0.0, not 5.0.
    EXPECT_EQ(CS_CORE(Variant_getDouble)(i.get()), 0.0);
    EXPECT_TRUE(oneCoreAssert("type() == expected"));
    // For a class type the wrong kind still gives a new object, a zero vector rather than null,
    // and the caller has to delete it.
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> zero(CS_CORE(Variant_getVec3d)(i.get()));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(CS_CORE(Vec3d_X_get)(zero.get()), 0.0);
    EXPECT_TRUE(oneCoreAssert("type() == expected"));
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csVariant
