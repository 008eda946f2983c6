/*
 * Checks the vector types and the quaternion, from compile-time constants and memory layout to
 * normalising, arithmetic, indexing and matrix transforms. Static assertions cover what must hold
 * before the program runs. The runtime tests mostly use small whole numbers whose results are
 * exact in floating point, so many comparisons need no tolerance.
 */
#include "qdlMatrix4.h"
#include "qdlQuaternion.h"
#include "qdlVector2.h"
#include "qdlVector3.h"
#include "qdlVector4.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace test_qdlVector3 {

namespace {

// The constants are constant-initialised: usable at compile time and from any static initialiser.
static_assert(qdl::Vector3<double>::Z_AXIS.z() == 1.0, "Z_AXIS is a compile-time value");
static_assert(qdl::Vector3<float>::ZERO.x() == 0.0f, "ZERO is a compile-time value");
// Undefined is marked by the largest value of the component type, so that value cannot serve as an
// ordinary coordinate.
static_assert(qdl::Vector3<size_t>::UNDEFINED.x() == SIZE_MAX, "UNDEFINED of size_t");
// No padding is allowed, so an array of vectors can be read as one flat run of components.
static_assert(sizeof(qdl::Vector3<float>) == 3 * sizeof(float), "packed");
static_assert(sizeof(qdl::Vector2<float>) == 2 * sizeof(float), "packed");
static_assert(sizeof(qdl::Vector4<double>) == 4 * sizeof(double), "packed");
static_assert(sizeof(qdl::Quaternion<float>) == 4 * sizeof(float), "packed");
// Trivial copying is what permits moving vectors with memcpy or in whole blocks.
static_assert(std::is_trivially_copyable<qdl::Vector3<double>>::value, "moves as bytes");

// Initialised dynamically in this translation unit from the constants of the header.
const qdl::Vector3<double> g_copyOfUndefined = qdl::Vector3<double>::UNDEFINED;

TEST(Vector3, ConstantsHoldTheirValues)
{
    EXPECT_EQ(g_copyOfUndefined.x(), DBL_MAX);
    EXPECT_EQ(qdl::Vector3<float>::UNDEFINED.y(), FLT_MAX);
    EXPECT_EQ(qdl::Vector3<int>::UNDEFINED.z(), INT_MAX);
    EXPECT_TRUE(qdl::Math::isUndefined(qdl::Vector3<float>::UNDEFINED.x()));
    EXPECT_TRUE(qdl::Math::isUndefined(qdl::Vector3<double>::UNDEFINED.z()));
    EXPECT_EQ(qdl::Vector3<double>::ZERO.x(), 0.0);
    EXPECT_EQ(qdl::Vector3<float>::Z_AXIS.z(), 1.0f);
}

// When no direction can be found, normalising returns false and sets the vector to zero, so no NaN
// or infinite components are passed on.
TEST(Vector3, NormalizeRules)
{
    qdl::Vector3<double> zero(0, 0, 0);
    EXPECT_FALSE(zero.normalize());
    EXPECT_TRUE(zero.isZero());

    // The length is the root of 9 + 16, which is 5, giving 3/5 and 4/5.
    qdl::Vector3<double> v(3, 0, 4);
    EXPECT_TRUE(v.normalize());
    EXPECT_DOUBLE_EQ(v.x(), 0.6);
    EXPECT_DOUBLE_EQ(v.z(), 0.8);

    // The component is not zero, but its square, 1e-60, is below the smallest float and becomes 0,
    // so the vector counts as having no length.
    qdl::Vector3<float> tiny(1e-30f, 0, 0);
    EXPECT_FALSE(tiny.normalize());
    EXPECT_EQ(tiny.x(), 0.0f);

    // Comparisons with NaN are false, so a plain test for zero length would let this vector
    // through.
    qdl::Vector3<double> nan(std::nan(""), 1, 2);
    bool ok = true;
    const qdl::Vector3<double> n = nan.getNormalized(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(n.isZero());
    EXPECT_FALSE(nan.normalize());
    EXPECT_TRUE(nan.isZero());

    EXPECT_TRUE(qdl::Vector3<double>(0, 0, 0).getNormalized().isZero());
    const qdl::Vector3<double> unit = qdl::Vector3<double>(0, 2, 0).getNormalized(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(unit.y(), 1.0);
}

// The test is exact, without a tolerance: 1e-300 is not zero, negative zero is, and a NaN
// component makes the answer false.
TEST(Vector3, IsZeroEdges)
{
    EXPECT_TRUE(qdl::Vector3<double>(-0.0, 0, 0).isZero());
    EXPECT_FALSE(qdl::Vector3<double>(1e-300, 0, 0).isZero());
    EXPECT_FALSE(qdl::Vector3<double>(0, std::nan(""), 0).isZero());
}

TEST(Vector3, Arithmetic)
{
    const qdl::Vector3<double> x(1, 0, 0);
    // Z cross X gives Y in a right-handed system; swapped operands would give -1.
    const qdl::Vector3<double> c = qdl::Vector3<double>::Z_AXIS.cross(x);
    EXPECT_EQ(c.x(), 0.0);
    EXPECT_EQ(c.y(), 1.0);
    EXPECT_EQ(c.z(), 0.0);
    EXPECT_EQ(x.dot(qdl::Vector3<double>(0, 1, 0)), 0.0);

    qdl::Vector3<double> a(1, 2, 3);
    const qdl::Vector3<double> b(4, 5, 6);
    EXPECT_EQ((a + b).z(), 9.0);
    EXPECT_EQ((a - b).x(), -3.0);
    EXPECT_EQ((-a).y(), -2.0);
    EXPECT_EQ((a * 2.0).z(), 6.0);
    EXPECT_EQ((2.0 * a).z(), 6.0);
    EXPECT_EQ((b / 2.0).x(), 2.0);
    // The vector becomes (5, 7, 9) in place, and scaling then doubles it.
    a += b;
    EXPECT_EQ(a.x(), 5.0);
    a.scale(2.0);
    EXPECT_EQ(a.x(), 10.0);
    EXPECT_EQ(qdl::Vector3<double>(1, 2, 2).length(), 3.0);
    EXPECT_EQ(qdl::Vector3<double>(1, 2, 2).lengthSquared(), 9.0);
    // The differences are 1, 2 and 2, so the squares add up to 9.
    EXPECT_EQ(qdl::Vector3<double>(1, 1, 1).pointDistanceSquared(qdl::Vector3<double>(2, 3, 3)), 9.0);
    EXPECT_EQ(qdl::Vector3<double>(1, 1, 1).pointDistance(qdl::Vector3<double>(2, 3, 3)), 3.0);

    // Float vectors compute in float.
    const qdl::Vector3<float> f(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(f.dot(f), 0.1f * 0.1f + 0.2f * 0.2f + 0.3f * 0.3f);
}

// A bad index is reported and then moved to the nearest valid one: reading index 3 gives z, and
// writing index -1 changes x.
TEST(Vector3, IndexOutOfRangeReports)
{
    qdl::Vector3<double> v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0);
    qdltest::ExpectAsserts expect;
    const double d = v[3];
    EXPECT_TRUE(expect.saw("index < 3"));
    EXPECT_EQ(d, 3.0);
    v[-1] = 7;
    EXPECT_TRUE(expect.saw("index >= 0"));
    EXPECT_EQ(v.x(), 7.0);
}

TEST(Vector3, TransformUsesOldComponentsAndIgnoresFourthRow)
{
    // Swapping x and y reveals whether old components are used. If the new x were stored before y
    // is computed, y would become 2 instead of 1.
    const qdl::Matrix4<double> swapXY(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    qdl::Vector3<double> p(1, 2, 3);
    p.transformPoint(swapXY);
    EXPECT_EQ(p.x(), 2.0);
    EXPECT_EQ(p.y(), 1.0);
    EXPECT_EQ(p.z(), 3.0);

    // Matrix elements are listed row by row, with the translation 5, 6, 7 in the fourth column.
    // The last row would give a divisor of 36, but the point is not divided by it: x is 1 + 5 = 6.
    const qdl::Matrix4<double> oddLastRow(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 9, 9, 9, 9);
    const qdl::Vector3<double> q = qdl::Vector3<double>(1, 1, 1).getTransformedPoint(oddLastRow);
    EXPECT_EQ(q.x(), 6.0);
    EXPECT_EQ(q.y(), 7.0);
    EXPECT_EQ(q.z(), 8.0);

    // Directions ignore the translation, so x stays 1.
    qdl::Vector3<double> dir(1, 1, 1);
    dir.transformVector(oddLastRow);
    EXPECT_EQ(dir.x(), 1.0);
}

TEST(Vector, OtherTypes)
{
    // A default quaternion is all zeros, w included, and is therefore not the identity rotation.
    const qdl::Quaternion<float> q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    qdl::Quaternion<float> r;
    r.set(1, 2, 3, 4);
    EXPECT_EQ(r.w, 4.0f);

    qdl::Vector4<double> v4(qdl::Vector3<double>(1, 2, 3), 4);
    EXPECT_EQ(v4.w(), 4.0);
    EXPECT_EQ(v4.data()[2], 3.0);
    qdl::Vector4<float> f4(2, 4, 6, 8);
    f4 /= 2.0f;
    EXPECT_EQ(f4.w(), 4.0f);

    qdl::Vector2<unsigned int> size(640, 480);
    EXPECT_EQ(size.data()[1], 480u);
    qdl::Vector2<float> copy(1.5f, 2.5f);
    qdl::Vector2<float> other = copy;
    EXPECT_EQ(other.y(), 2.5f);
}

} // namespace

} // namespace test_qdlVector3
