// The property set and collection exports: counted objects, copies out, borrowed sets.
#include "CsTestSupport.h"

#include "csContainers.h"
#include "csPropertySetCollection.h"
#include "csRefCountedObject.h"
#include "csStr.h"
#include "csVariant.h"

#include <vector>

namespace test_csPropertySets {

using namespace cstest;

namespace {

// Checks who owns what in property sets and their collections. Values, keys and lists come out of
// a set as new copies that the caller deletes, and a value put in is copied as well. A collection
// instead counts a reference to each set added and lends out that very set, so changes made
// through a lent set are seen by everyone who holds it. Copying a set or a collection yields
// independent objects.
class CsPropertySetTest : public CsTest {};

// The count export takes the counted base object, hence the upcast.
int refCount(zek::PropertySet* set)
{
    return CS_CORE(RefCountedObject_refCount)(CS_CORE(PropertySet_SWIGUpcast)(set));
}

// The int held under the key, through PropertySet_value (a new variant, freed here).
int intValue(const zek::PropertySet* set, const char16_t* key)
{
    const OwnedStr k = makeStr(key);
    zek::Variant* v = CS_CORE(PropertySet_value)(set, k.get());
    const int value = CS_CORE(Variant_getInt)(v);
    CS_CORE(delete_Variant)(v);
    return value;
}

// The set copies the value, so the variant can be deleted right after the call.
void setInt(zek::PropertySet* set, const char16_t* key, int value)
{
    const OwnedStr k = makeStr(key);
    zek::Variant* v = CS_CORE(new_Variant__SWIG_2)(value);
    CS_CORE(PropertySet_setValue)(set, k.get(), v);
    CS_CORE(delete_Variant)(v);
}

// Returns a set with one reference, which the caller gives back through delete_PropertySet.
zek::PropertySet* newSet(const char16_t* classType)
{
    const OwnedStr type = makeStr(classType);
    return CS_CORE(new_PropertySet__SWIG_0)(type.get());
}

TEST_F(CsPropertySetTest, ValuesAreCopiedInAndOut)
{
    zek::PropertySet* set = newSet(u"Material");
    EXPECT_EQ(refCount(set), 1);
    // Added as b, then a, so that sorted order can be told from the order of adding.
    setInt(set, u"b", 2);
    setInt(set, u"a", 1);
    EXPECT_EQ(takeText(CS_CORE(PropertySet_ClassType_get)(set)), "Material");

    // A value read is a copy: changing it leaves the set as it was.
    const OwnedStr a = makeStr(u"a");
    zek::Variant* v = CS_CORE(PropertySet_value)(set, a.get());
    *v = zek::Variant(99);
    CS_CORE(delete_Variant)(v);
    EXPECT_EQ(intValue(set, u"a"), 1);

    // Keys and values in key order, each call a new list.
    std::vector<zek::Str>* keys = CS_CORE(PropertySet_AllKeys_get)(set);
    // Asked for twice to show that the lists are separate, which is why both are deleted.
    std::vector<zek::Str>* again = CS_CORE(PropertySet_AllKeys_get)(set);
    EXPECT_NE(keys, again);
    ASSERT_EQ(CS_CORE(StrArr_size)(keys), 2u);
    EXPECT_EQ(utf8(CS_CORE(StrArr_getitem)(keys, 0)), "a");
    EXPECT_EQ(utf8(CS_CORE(StrArr_getitem)(keys, 1)), "b");
    CS_CORE(delete_StrArr)(keys);
    CS_CORE(delete_StrArr)(again);
    std::vector<zek::Variant>* values = CS_CORE(PropertySet_AllValues_get)(set);
    ASSERT_EQ(CS_CORE(VariantArr_size)(values), 2u);
    // Index 1 belongs to the key b, in step with the list of keys, so the value is 2.
    EXPECT_EQ(CS_CORE(Variant_getInt)(CS_CORE(VariantArr_getitem)(values, 1)), 2);
    CS_CORE(delete_VariantArr)(values);

    // The copy constructor: a separate set with one reference.
    zek::PropertySet* copy = CS_CORE(new_PropertySet__SWIG_1)(set);
    EXPECT_EQ(refCount(copy), 1);
    setInt(copy, u"a", 5);
    EXPECT_EQ(intValue(set, u"a"), 1);
    EXPECT_EQ(intValue(copy, u"a"), 5);
    CS_CORE(delete_PropertySet)(copy);
    CS_CORE(delete_PropertySet)(set);
}

TEST_F(CsPropertySetTest, NullArgumentsLeaveTheSetUnchanged)
{
    zek::PropertySet* set = newSet(u"T");
    setInt(set, u"k", 1);
    const OwnedStr k = makeStr(u"k");
    zek::Variant* v = CS_CORE(new_Variant__SWIG_2)(7);
    // Both arguments are null and one report follows, for the key, which is checked first.
    CS_CORE(PropertySet_setValue)(set, nullptr, nullptr);
    // A null value has its own text, since the variant is taken by value and has to be read
    // through the pointer.
    CS_CORE(PropertySet_setValue)(set, k.get(), nullptr);
    CS_CORE(PropertySet_setValue)(set, nullptr, v);
    EXPECT_EQ(CS_CORE(PropertySet_value)(set, nullptr), nullptr);
    EXPECT_EQ(CS_CORE(new_PropertySet__SWIG_0)(nullptr), nullptr);
    EXPECT_EQ(CS_CORE(new_PropertySet__SWIG_1)(nullptr), nullptr);
    EXPECT_EQ(CS_CORE(new_PropertySetCollection__SWIG_1)(nullptr), nullptr);
    const Report str = argumentNull("zek::Str const & type is null");
    EXPECT_EQ(takeReports(),
              (std::vector<Report>{str, argumentNull("Attempt to dereference null zek::Variant"), str, str, str,
                                   argumentNull("zek::PropertySet const & type is null"),
                                   argumentNull("zek::PropertySetCollection const & type is null")}));
    // Still 1 and not the 7 offered above, so a refused call changes nothing.
    EXPECT_EQ(intValue(set, u"k"), 1);
    CS_CORE(delete_Variant)(v);
    CS_CORE(delete_PropertySet)(set);
}

TEST_F(CsPropertySetTest, CollectionHandsOutItsOwnSets)
{
    zek::PropertySetCollection* collection = CS_CORE(new_PropertySetCollection__SWIG_0)();
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_CORE(PropertySetCollection_SWIGUpcast)(collection)), 1);
    zek::PropertySet* first = newSet(u"Load");
    zek::PropertySet* second = newSet(u"Material");
    zek::PropertySet* third = newSet(u"Load");
    for (zek::PropertySet* s : {first, second, third}) {
        CS_CORE(PropertySetCollection_addPropertySet)(collection, s);
        // The test's own reference and the one the collection has just taken.
        EXPECT_EQ(refCount(s), 2);
    }
    EXPECT_EQ(CS_CORE(PropertySetCollection_Count_get)(collection), 3u);
    const OwnedStr load = makeStr(u"Load");
    const OwnedStr none = makeStr(u"None");
    EXPECT_EQ(CS_CORE(PropertySetCollection_countOfType)(collection, load.get()), 2u);
    EXPECT_EQ(CS_CORE(PropertySetCollection_countOfType)(collection, none.get()), 0u);
    // The index counts only sets of the given type. The Load sets stand at 0 and 2, so the Load
    // set with index 1 is third.
    EXPECT_EQ(CS_CORE(PropertySetCollection_propertySetOfType)(collection, load.get(), 1), third);
    // Only two sets match, so index 2 gives null, and without a report.
    EXPECT_EQ(CS_CORE(PropertySetCollection_propertySetOfType)(collection, load.get(), 2), nullptr);
    EXPECT_EQ(CS_CORE(PropertySetCollection_countOfType)(collection, nullptr), 0u);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::Str const & type is null")});

    // Borrowed: no reference taken, and changes through it show in the collection.
    zek::PropertySet* borrowed = CS_CORE(PropertySetCollection_propertySet)(collection, 1);
    EXPECT_EQ(borrowed, second);
    EXPECT_EQ(refCount(second), 2);
    // Written after the set was added, so the copy made next must carry it.
    setInt(borrowed, u"e", 210);

    // The copy is deep: new sets, with the values they had.
    zek::PropertySetCollection* copy = CS_CORE(new_PropertySetCollection__SWIG_1)(collection);
    zek::PropertySet* copied = CS_CORE(PropertySetCollection_propertySet)(copy, 1);
    EXPECT_NE(copied, second);
    EXPECT_EQ(intValue(copied, u"e"), 210);
    // Changing the copied set must not reach the set it was copied from, which keeps 210.
    setInt(copied, u"e", 1);
    EXPECT_EQ(intValue(second, u"e"), 210);
    CS_CORE(delete_PropertySetCollection)(copy);

    // Gives back the test's references. The collection still holds one for each set, so the sets
    // stay usable.
    for (zek::PropertySet* s : {first, second, third}) CS_CORE(delete_PropertySet)(s);
    EXPECT_EQ(refCount(second), 1);
    // Past the end: the core reports and gives null.
    EXPECT_EQ(CS_CORE(PropertySetCollection_propertySet)(collection, 3), nullptr);
    // Index 3 fails the check against a count of 3. Unlike the lookup by type above, this one
    // treats a bad index as an error.
    EXPECT_TRUE(oneCoreAssert("index < count()"));
    // Goes last, since it holds the final references to the three sets.
    CS_CORE(delete_PropertySetCollection)(collection);
}

} // namespace

} // namespace test_csPropertySets
