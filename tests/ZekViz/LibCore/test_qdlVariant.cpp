/*
 * Checks a value holder that carries one of several types with its type code. Values go in through
 * constructors and come out through a getter for the same type, while equality and copying also
 * reach into nested arrays. A getter of another type reports an assertion and returns that type's
 * zero or empty value, which the last test observes through ExpectAsserts.
 */
#include "qdlVariant.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace test_qdlVariant {

namespace {

using qdl::Variant;

TEST(Variant, TypeCodesAndNames)
{
    EXPECT_EQ(Variant::INVALID, 0);
    EXPECT_EQ(Variant::ARRAY, 9);
    // The position in this list is the type code, so a reordered or inserted enum value makes the
    // names mismatch.
    const char* names[] = {"Invalid", "Int", "Uint", "Double", "Float", "Bool", "Vec3d", "Color3f", "String", "Array"};
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(qdltest::ascii(Variant::typeToString(static_cast<Variant::DataType>(code))), names[code]);
    // Codes just outside either end of the range get a fixed text, so a bad code is still
    // printable.
    EXPECT_EQ(qdltest::ascii(Variant::typeToString(static_cast<Variant::DataType>(10))), "Unhandled enum");
    EXPECT_EQ(qdltest::ascii(Variant::typeToString(static_cast<Variant::DataType>(-1))), "Unhandled enum");

    EXPECT_EQ(Variant(1).type(), Variant::INT);
    EXPECT_EQ(Variant(1u).type(), Variant::UINT);
    EXPECT_EQ(Variant(1.0).type(), Variant::DOUBLE);
    EXPECT_EQ(Variant(1.0f).type(), Variant::FLOAT);
    EXPECT_EQ(Variant(true).type(), Variant::BOOL);
    EXPECT_EQ(Variant(qdl::Vector3<double>(1, 2, 3)).type(), Variant::VEC3D);
    EXPECT_EQ(Variant(qdl::Color3f(1, 0, 0)).type(), Variant::COLOR3F);
    EXPECT_EQ(Variant("abc").type(), Variant::STRING);
    EXPECT_EQ(Variant(std::vector<Variant>()).type(), Variant::ARRAY);
}

TEST(Variant, Defaults)
{
    const Variant v;
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(v, Variant());
    EXPECT_EQ(qdltest::ascii(Variant::typeToString(v.type())), "Invalid");
}

TEST(Variant, ValuesComeBack)
{
    EXPECT_EQ(Variant(-5).getInt(), -5);
    // Four billion exceeds the largest int, 2147483647, so a detour through signed storage or a
    // clamp would show here.
    EXPECT_EQ(Variant(4000000000u).getUInt(), 4000000000u);
    EXPECT_EQ(Variant(0.25).getDouble(), 0.25);
    EXPECT_EQ(Variant(0.5f).getFloat(), 0.5f);
    EXPECT_TRUE(Variant(true).getBool());
    EXPECT_FALSE(Variant(false).getBool());
    const qdl::Vector3<double> p = Variant(qdl::Vector3<double>(1, 2, 3)).getVec3d();
    EXPECT_EQ(p.z(), 3.0);
    EXPECT_EQ(Variant(qdl::Color3f(0.1f, 0.2f, 0.3f)).getColor3f(), qdl::Color3f(0.1f, 0.2f, 0.3f));
    const qdl::String text = qdl::String::fromUtf8("gr\xc3\xbc\xc3\x9f \xe2\x82\xac");
    EXPECT_EQ(Variant(text).getString(), text);
    const std::vector<Variant> arr = Variant(std::vector<Variant>{Variant(1), Variant("x")}).getArray();
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(arr[1].getString(), qdl::String("x"));
}

// Equality needs the same type first and then the same value: an int 1 equals neither an unsigned
// 1 nor a double 1.0.
TEST(Variant, Equality)
{
    EXPECT_NE(Variant(1), Variant(1u));
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_NE(Variant(1u), Variant(1.0));
    EXPECT_EQ(Variant("abc"), Variant(qdl::String("abc")));
    // NaN differs from itself even inside one object, which rules out a shortcut for identical
    // addresses or bytes.
    const Variant nan(std::nan(""));
    EXPECT_FALSE(nan == nan);
    // The two zeros differ in their sign bit, so numbers have to be compared as values and not as
    // raw bytes.
    EXPECT_EQ(Variant(0.0), Variant(-0.0));
    // An empty string is still a valid value of type STRING and so differs from a variant that
    // holds nothing.
    EXPECT_NE(Variant(qdl::String()), Variant());
    EXPECT_EQ(Variant(qdl::String()), Variant(qdl::String("")));
    EXPECT_EQ(Variant(qdl::String()).getString(), qdl::String());

    // The extra parentheses are needed: without them this line would declare a function instead of
    // an object.
    const Variant empty((std::vector<Variant>()));
    EXPECT_EQ(empty, Variant(std::vector<Variant>()));
    EXPECT_NE(empty, Variant());
    const Variant ab(std::vector<Variant>{Variant(1), Variant(2)});
    const Variant ba(std::vector<Variant>{Variant(2), Variant(1)});
    EXPECT_NE(ab, ba);
    // Nested arrays are compared element by element and in order; swapping 1 and 2 one level down
    // is enough to make the outer arrays differ.
    const Variant nested1(std::vector<Variant>{ab, Variant("z")});
    const Variant nested2(std::vector<Variant>{ab, Variant("z")});
    const Variant nested3(std::vector<Variant>{ba, Variant("z")});
    EXPECT_EQ(nested1, nested2);
    EXPECT_NE(nested1, nested3);
    EXPECT_NE(Variant(qdl::Vector3<double>(1, 2, 3)), Variant(qdl::Vector3<double>(1, 2, 4)));
}

TEST(Variant, AssignmentCopiesDeeply)
{
    Variant v("text");
    // Self-assignment must not release the text before it is copied.
    v = v;
    EXPECT_EQ(v.getString(), qdl::String("text"));
    const Variant arr(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant(2)})});
    v = arr;
    EXPECT_EQ(v.type(), Variant::ARRAY);
    EXPECT_EQ(v, arr);
    Variant copy(v);
    // Giving the copy another type must leave the nested array in its source intact.
    copy = Variant(3);
    EXPECT_EQ(v, arr);
}

TEST(Variant, WrongGetterReportsAndGivesZero)
{
    qdltest::ExpectAsserts expect;
    // With nothing stored there is one report, about the type, and no second one about the size.
    EXPECT_EQ(Variant().getInt(), 0);
    EXPECT_TRUE(expect.saw("m_type == INT"));
    EXPECT_EQ(expect.count(), 1u);
    // A double holds eight bytes where an int needs four, so the size check reports as well.
    EXPECT_EQ(Variant(2.5).getInt(), 0);
    EXPECT_TRUE(expect.saw("m_data.size() == sizeof(int)"));
    EXPECT_EQ(Variant(7).getFloat(), 0.0f);  // same size, another type: zero, not the bytes
    EXPECT_TRUE(expect.saw("m_type == FLOAT"));
    EXPECT_TRUE(Variant(1.0).getVec3d().isZero());
    EXPECT_TRUE(expect.saw("m_data.size() == 3*sizeof(double)"));
    EXPECT_EQ(Variant(1).getString(), qdl::String());
    EXPECT_TRUE(expect.saw("m_type == STRING"));
    EXPECT_TRUE(Variant(1).getArray().empty());
    EXPECT_TRUE(expect.saw("m_type == ARRAY"));
    EXPECT_FALSE(Variant("x").getBool());
    EXPECT_TRUE(expect.saw("m_type == BOOL"));
}

} // namespace

} // namespace test_qdlVariant
