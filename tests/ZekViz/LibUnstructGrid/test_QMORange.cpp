// : ranges, 2D coordinates and sizes, rectangles, QMVectorFloat, QMIntPair.
#include "QMOCoord.h"
#include "QMOMatrix.h"
#include "QMORange.h"
#include "QMOVector.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace test_QMORange {

namespace {

// The checks happen at compile time; calling the function only instantiates it for a type. Giving
// one of these types a virtual function or a destructor of its own stops the build.
template <typename T> void expectPlain()
{
    static_assert(std::is_trivially_copyable<T>::value, "trivially copyable");
    static_assert(std::is_trivially_destructible<T>::value, "trivially destructible");
    static_assert(!std::is_polymorphic<T>::value, "no virtual operations");
}

TEST(QMORange, TypesArePlainValues)
{
    expectPlain<QMFloatMinMax>();
    expectPlain<QMFloatMinMaxIdx>();
    expectPlain<QMRealMinMax>();
    expectPlain<QMRealMinMaxIdx>();
    expectPlain<QMIntMinMax>();
    expectPlain<QMFloatCoord2D>();
    expectPlain<QMFloatSize2D>();
    expectPlain<QMIntCoord2D>();
    expectPlain<QMIntSize2D>();
    expectPlain<QMFloatRect>();
    expectPlain<QMIntRect>();
    expectPlain<QMVectorFloat>();
    expectPlain<QMIntPair>();
    // Two bounds and two int indices without padding: 4 * 4 = 16 bytes with float bounds, and 2 *
    // 8 + 2 * 4 = 24 with double bounds.
    EXPECT_EQ(sizeof(QMFloatMinMaxIdx), 16u);
    EXPECT_EQ(sizeof(QMRealMinMaxIdx), 24u);
}

// Ranges without indices start as the valid range 0 to 0, while those with indices start in the
// reset state. Code that collects values in a plain range must call Reset first, or 0 is counted
// as a value.
TEST(QMORange, DefaultStates)
{
    QMFloatMinMax f;
    EXPECT_EQ(f.min, 0.0f);
    EXPECT_EQ(f.max, 0.0f);
    EXPECT_TRUE(f.IsValid(true));
    EXPECT_FALSE(f.IsUndefined());

    QMFloatMinMaxIdx fi;
    // The reset bounds are reversed, with min far above max, so the first value added replaces
    // both.
    EXPECT_EQ(fi.min, 1e30f);
    EXPECT_EQ(fi.max, -1e30f);
    EXPECT_EQ(fi.minIndex, -1);
    EXPECT_EQ(fi.maxIndex, -1);
    EXPECT_FALSE(fi.IsValid(false));
    EXPECT_TRUE(fi.IsUndefined());

    QMRealMinMaxIdx ri;
    EXPECT_EQ(ri.min, 1e300);
    EXPECT_EQ(ri.max, -1e300);
    EXPECT_EQ(ri.minIndex, -1);
    EXPECT_TRUE(ri.IsUndefined());

    QMIntMinMax i;
    EXPECT_EQ(i.min, 0);
    EXPECT_TRUE(i.IsValid(true));
    i.Reset();
    EXPECT_EQ(i.min, INT_MAX);
    // The upper bound is -INT_MAX and not INT_MIN, which is smaller by one.
    EXPECT_EQ(i.max, -INT_MAX);
    EXPECT_FALSE(i.IsValid(true));
    EXPECT_FALSE(i.IsValid(false));
    EXPECT_TRUE(i.IsInvalid(false));
}

TEST(QMORange, AddToReset)
{
    QMRealMinMax r;
    r.Reset();
    EXPECT_TRUE(r.IsUndefined());
    // Add returns whether the range changed: the first 5 sets both bounds, and the second 5
    // changes nothing.
    EXPECT_TRUE(r.Add(5.0, false));
    EXPECT_EQ(r.min, 5.0);
    EXPECT_EQ(r.max, 5.0);
    EXPECT_FALSE(r.Add(5.0, false));
    EXPECT_TRUE(r.Add(7.0, true));
    EXPECT_EQ(r.max, 7.0);
    // With true as the last argument the undefined marker DBL_MAX is skipped; with false, as
    // below, it is taken as an ordinary value.
    EXPECT_FALSE(r.Add(DBL_MAX, true));
    EXPECT_EQ(r.max, 7.0);
    EXPECT_TRUE(r.Add(DBL_MAX, false));
    // IsValid(false) looks only at the order of the bounds, while IsValid(true) also rejects
    // undefined ones. The range 5 to DBL_MAX therefore passes the first and fails the second.
    EXPECT_TRUE(r.IsValid(false));
    EXPECT_FALSE(r.IsValid(true));
    EXPECT_TRUE(r.IsUndefined());

    QMIntMinMax i;
    i.Reset();
    EXPECT_FALSE(i.Add(INT_MAX, true));
    EXPECT_TRUE(i.Add(3, true));
    EXPECT_EQ(i.min, 3);
    EXPECT_EQ(i.max, 3);
    EXPECT_TRUE(i.Add(INT_MAX, false));
    EXPECT_FALSE(i.IsValid(true));
}

TEST(QMORange, FloatSkipThresholdIsStrictUndefinedTestIsNot)
{
    QMFloatMinMax f(0.0f, 1.0f);
    EXPECT_FALSE(f.Add(FLT_MAX, true));
    EXPECT_EQ(f, QMFloatMinMax(0.0f, 1.0f));
    EXPECT_TRUE(f.Add(FLT_MAX, false));
    EXPECT_EQ(f.max, FLT_MAX);
    EXPECT_FALSE(f.IsValid(true));
    EXPECT_TRUE(f.IsValid(false));

    QMFloatMinMax g(0.0f, 1.0f);
    // 2.99e38 is small enough to be added although undefined values are to be skipped, yet the
    // resulting range already counts as undefined. Skipping during Add therefore does not
    // guarantee a range that passes IsValid(true).
    EXPECT_TRUE(g.Add(2.99e38f, true));
    EXPECT_EQ(g.max, 2.99e38f);
    EXPECT_FALSE(g.IsValid(true));
    EXPECT_TRUE(g.IsUndefined());
}

TEST(QMORange, MergeRanges)
{
    QMFloatMinMax a(0.0f, 1.0f);
    EXPECT_TRUE(a.Add(QMFloatMinMax(-1.0f, 0.5f), true));
    EXPECT_EQ(a, QMFloatMinMax(-1.0f, 1.0f));
    // One undefined bound drops the whole argument: the lower bound -5 is not merged either,
    // although it would extend the range.
    EXPECT_FALSE(a.Add(QMFloatMinMax(-5.0f, FLT_MAX), true));
    EXPECT_EQ(a, QMFloatMinMax(-1.0f, 1.0f));
    // A range lying inside the present one changes nothing, so the result is false.
    EXPECT_FALSE(a.Add(QMFloatMinMax(0.0f, 0.5f), false));

    QMRealMinMax r(0.0, 1.0);
    EXPECT_FALSE(r.Add(QMRealMinMax(-1.0, DBL_MAX), true));
    EXPECT_TRUE(r.Add(QMRealMinMax(-1.0, DBL_MAX), false));
    EXPECT_EQ(r.min, -1.0);

    QMIntMinMax i(0, 1);
    EXPECT_FALSE(i.Add(QMIntMinMax(-1, INT_MAX), true));
    EXPECT_TRUE(i.Add(QMIntMinMax(-1, 4), true));
    EXPECT_EQ(i, QMIntMinMax(-1, 4));
    EXPECT_NE(i, QMIntMinMax(-1, 5));
}

TEST(QMORange, IndexedRanges)
{
    QMRealMinMaxIdx r;
    EXPECT_TRUE(r.Add(4.0, 0, false));
    EXPECT_TRUE(r.Add(1.0, 1, false));
    // Equal values do not replace a bound, so the index stays that of the first occurrence: 0 for
    // the maximum and 1 for the minimum.
    EXPECT_FALSE(r.Add(4.0, 2, false));
    EXPECT_FALSE(r.Add(1.0, 3, false));
    EXPECT_EQ(r.min, 1.0);
    EXPECT_EQ(r.minIndex, 1);
    EXPECT_EQ(r.max, 4.0);
    EXPECT_EQ(r.maxIndex, 0);
    EXPECT_FALSE(r.Add(DBL_MAX, 9, true));
    EXPECT_EQ(r.maxIndex, 0);

    QMRealMinMaxIdx other(0.5, 3.0, 7, 8);
    // The bounds are merged separately, each with its index. The minimum 0.5 brings index 7 along,
    // while the maximum 3 is below 4, so 4 keeps index 0.
    EXPECT_TRUE(r.Add(other, true));
    EXPECT_EQ(r.min, 0.5);
    EXPECT_EQ(r.minIndex, 7);
    EXPECT_EQ(r.max, 4.0);
    EXPECT_EQ(r.maxIndex, 0);

    // The setters store without comparing, so the maximum may end up below the minimum, here -100
    // against 0.5.
    r.SetMax(-100.0, 42);
    EXPECT_EQ(r.max, -100.0);
    EXPECT_EQ(r.maxIndex, 42);
    EXPECT_EQ(r.min, 0.5);
    r.SetMin(1e10, 3);
    EXPECT_EQ(r.minIndex, 3);
    r.Reset();
    EXPECT_EQ(r.minIndex, -1);
    EXPECT_EQ(r.maxIndex, -1);
    EXPECT_EQ(r.min, 1e300);

    QMFloatMinMaxIdx f;
    // The first value added to a reset range is both minimum and maximum, so both indices become
    // 5.
    EXPECT_TRUE(f.Add(2.0f, 5, true));
    EXPECT_EQ(f.minIndex, 5);
    EXPECT_EQ(f.maxIndex, 5);
    EXPECT_FALSE(f.Add(FLT_MAX, 6, true));
    QMFloatMinMaxIdx g(-1.0f, 10.0f, 1, 2);
    EXPECT_TRUE(f.Add(g, false));
    EXPECT_EQ(f.minIndex, 1);
    EXPECT_EQ(f.maxIndex, 2);
    QMFloatMinMaxIdx copy(f);
    EXPECT_EQ(copy.minIndex, 1);
    QMFloatMinMaxIdx assigned;
    assigned = f;
    EXPECT_EQ(assigned.maxIndex, 2);
    EXPECT_EQ(assigned.max, 10.0f);
}

TEST(QMORange, NormalizedValue)
{
    // A range of zero width cannot be normalized; the largest value of the type is returned in
    // place of a division by zero.
    EXPECT_EQ(QMFloatMinMax(3.0f, 3.0f).GetNormalizedValue(3.0f), FLT_MAX);
    EXPECT_EQ(QMRealMinMax(3.0, 3.0).GetNormalizedValue(3.0), DBL_MAX);
    // The value is (15 - 10) / (20 - 10) = 0.5.
    EXPECT_FLOAT_EQ(QMFloatMinMax(10.0f, 20.0f).GetNormalizedValue(15.0f), 0.5f);
    EXPECT_DOUBLE_EQ(QMRealMinMax(10.0, 20.0).GetNormalizedValue(15.0), 0.5);
    EXPECT_DOUBLE_EQ(QMRealMinMax(10.0, 20.0).GetRange(), 10.0);
    // The range is the difference of the bounds, not the number of integers from -5 to 5, which
    // would be 11.
    EXPECT_EQ(QMIntMinMax(-5, 5).GetRange(), 10);
}

// Floating-point ranges accept values slightly outside either bound, so that rounding errors do
// not exclude an end point. With double bounds 1e-13 beyond the end is accepted and 1e-10 is not.
// Integer ranges compare exactly, and NaN is in no range.
TEST(QMORange, IsInRange)
{
    QMFloatMinMax f(0.0f, 1.0f);
    EXPECT_TRUE(f.IsInRange(1.0000001f));
    EXPECT_FALSE(f.IsInRange(1.1f));
    EXPECT_TRUE(f.IsInRange(0.5f));
    EXPECT_FALSE(f.IsInRange(-0.1f));
    EXPECT_FALSE(f.IsInRange(std::numeric_limits<float>::quiet_NaN()));
    QMRealMinMax r(1.0, 2.0);
    EXPECT_TRUE(r.IsInRange(2.0 + 1e-13));
    EXPECT_FALSE(r.IsInRange(2.0 + 1e-10));
    EXPECT_TRUE(r.IsInRange(1.0 - 1e-13));
    QMIntMinMax i(0, 1);
    EXPECT_TRUE(i.IsInRange(1));
    EXPECT_FALSE(i.IsInRange(2));
}

TEST(QMORange, ClampAndGetMinMax)
{
    QMFloatMinMax f(0.0f, 10.0f);
    float v = 12.0f;
    // Clamp works in place and returns whether it had to change the value: 12 becomes 10, and the
    // 5 below stays.
    EXPECT_TRUE(f.Clamp(&v));
    EXPECT_EQ(v, 10.0f);
    v = 5.0f;
    EXPECT_FALSE(f.Clamp(&v));
    QMRealMinMax r(0.0, 10.0);
    double d = -1.0;
    EXPECT_TRUE(r.Clamp(&d));
    EXPECT_EQ(d, 0.0);
    QMIntMinMax i(0, 10);
    int n = 12;
    EXPECT_TRUE(i.Clamp(&n));
    EXPECT_EQ(n, 10);

    float lo = 0, hi = 0;
    EXPECT_TRUE(f.GetMinMax(&lo, &hi));
    EXPECT_EQ(hi, 10.0f);
    QMFloatMinMax reset;
    reset.Reset();
    // The result false tells that the range is not valid, but the bounds are written all the same,
    // so the caller must look at the result before using them.
    EXPECT_FALSE(reset.GetMinMax(&lo, &hi));
    EXPECT_EQ(lo, 1e30f);
    int ilo = 0, ihi = 0;
    EXPECT_TRUE(i.GetMinMax(&ilo, &ihi));
    EXPECT_EQ(ihi, 10);
    double dlo = 0, dhi = 0;
    EXPECT_TRUE(r.GetMinMax(&dlo, &dhi));
    EXPECT_EQ(dhi, 10.0);
}

TEST(QMORange, FailedPreconditionsAreReportedAndDoNotWriteThroughNull)
{
    qdltest::ExpectAsserts expect;
    float lo = 0;
    // The result describes the range and not the pointers, so it stays true. The null pointer is
    // reported and the other bound is still written.
    EXPECT_TRUE(QMFloatMinMax(1.0f, 2.0f).GetMinMax(&lo, nullptr));
    EXPECT_EQ(lo, 1.0f);
    EXPECT_TRUE(expect.saw("pfMax"));
    EXPECT_TRUE(QMRealMinMax(1.0, 2.0).GetMinMax(nullptr, nullptr));
    EXPECT_TRUE(expect.saw("pfMin"));
    EXPECT_TRUE(QMIntMinMax(1, 2).GetMinMax(nullptr, nullptr));
    EXPECT_TRUE(expect.saw("piMin"));
    EXPECT_TRUE(expect.saw("piMax"));
    EXPECT_FALSE(QMFloatMinMax(1.0f, 2.0f).Clamp(nullptr));
    EXPECT_FALSE(QMRealMinMax(1.0, 2.0).Clamp(nullptr));
    EXPECT_TRUE(expect.saw("pfValue"));
    EXPECT_FALSE(QMIntMinMax(1, 2).Clamp(nullptr));
    EXPECT_TRUE(expect.saw("piValue"));
    // Reversed bounds: reported, then the lower bound is tested first.
    int v = 5;
    // 5 is below the lower bound 10 and becomes 10; testing the upper bound first would have given
    // 0.
    EXPECT_TRUE(QMIntMinMax(10, 0).Clamp(&v));
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(expect.saw("max >= min"));
}

// ---------------------------------------------------------------------------

TEST(QMOCoord, Pairs)
{
    EXPECT_TRUE(QMFloatCoord2D(FLT_MAX, 0.0f).IsUndefined());
    // Coordinates and rectangles use different limits: 3.0e38 is still an ordinary coordinate, but
    // it makes a rectangle undefined. One such component is enough, as the other values here are
    // ordinary.
    EXPECT_FALSE(QMFloatCoord2D(3.0e38f, 0.0f).IsUndefined());
    EXPECT_TRUE(QMFloatRect(3.0e38f, 0.0f, 1.0f, 1.0f).IsUndefined());
    QMFloatSize2D fs(1.0f, 2.0f);
    EXPECT_FALSE(fs.IsUndefined());
    fs.SetUndefined();
    EXPECT_TRUE(fs.IsUndefined());
    EXPECT_EQ(fs, QMFloatSize2D(FLT_MAX, FLT_MAX));

    QMIntSize2D s;
    EXPECT_TRUE(s.IsZero());
    EXPECT_EQ(s, QMIntSize2D(0, 0));
    s.SetUndefined();
    EXPECT_TRUE(s.IsUndefined());
    QMIntCoord2D c(1, 2);
    QMIntCoord2D c2 = c;
    EXPECT_EQ(c, c2);
    c2.x = 3;
    EXPECT_NE(c, c2);
    EXPECT_FALSE(c.IsZero());
    EXPECT_TRUE(QM_INT_COORD2D_ZERO.IsZero());
    c.SetUndefined();
    EXPECT_TRUE(c.IsUndefined());
}

TEST(QMOCoord, FitInto)
{
    QMIntSize2D a(400, 300);
    // The width limits the result: it becomes 200, and the height follows as 300 * 200 / 400 =
    // 150. For the upright size below the height limits instead.
    a.FitInto(QMIntSize2D(200, 200));
    EXPECT_EQ(a, QMIntSize2D(200, 150));
    QMIntSize2D b(300, 400);
    b.FitInto(QMIntSize2D(200, 200));
    EXPECT_EQ(b, QMIntSize2D(150, 200));
    QMIntSize2D c(100, 30);
    // Only the width is too large here; the height shrinks with it to 30 * 50 / 100 = 15, which
    // keeps the proportions.
    c.FitInto(QMIntSize2D(50, 50));
    EXPECT_EQ(c, QMIntSize2D(50, 15));
    QMIntSize2D z(0, 0);
    z.FitInto(QMIntSize2D(50, 50));
    EXPECT_EQ(z, QMIntSize2D(0, 0));
    QMIntSize2D d(10, 10);
    // An empty target leaves the size as it is instead of reducing it to zero.
    d.FitInto(QMIntSize2D(0, 0));
    EXPECT_EQ(d, QMIntSize2D(10, 10));
    // Zero height: no division by zero, nothing changes.
    QMIntSize2D e(10, 0);
    e.FitInto(QMIntSize2D(50, 50));
    EXPECT_EQ(e, QMIntSize2D(10, 0));
    // Large sizes: 64-bit products.
    QMIntSize2D big(2000000000, 1000000000);
    // The intermediate product 1000000000 * 2000000000 = 2e18 fits into 64 bits but not into 32.
    // The size already fits, so it must come out unchanged.
    big.FitInto(QMIntSize2D(2000000000, 2000000000));
    EXPECT_EQ(big, QMIntSize2D(2000000000, 1000000000));
}

TEST(QMOCoord, FloatRect)
{
    QMFloatRect r(0.0f, 0.0f, 10.0f, 10.0f);
    // The left and top edges belong to the rectangle, the right and bottom edges do not, so
    // rectangles that share an edge have no point in common.
    EXPECT_TRUE(r.Contains(0.0f, 0.0f));
    EXPECT_FALSE(r.Contains(10.0f, 5.0f));
    EXPECT_FLOAT_EQ(r.GetWidth(), 10.0f);
    EXPECT_EQ(r.GetSize(), QMFloatSize2D(10.0f, 10.0f));
    QMFloatRect t = r;
    // Touching edges are no overlap: the result is false, and t is still modified. Its x bounds
    // collapse to 0 while the y bounds stay 0 to 10, so a caller who needs the old rectangle must
    // keep a copy.
    EXPECT_FALSE(t.Intersect(QMFloatRect(10.0f, 0.0f, 20.0f, 10.0f)));
    EXPECT_EQ(t, QMFloatRect(0.0f, 0.0f, 0.0f, 10.0f));
    QMFloatRect u = r;
    // Takes the larger of the left and top bounds and the smaller of the right and bottom ones: 5,
    // 0, 10 and 5.
    EXPECT_TRUE(u.Intersect(QMFloatRect(5.0f, -5.0f, 20.0f, 5.0f)));
    EXPECT_EQ(u, QMFloatRect(5.0f, 0.0f, 10.0f, 5.0f));
    u.Translate(1.0f, 2.0f);
    EXPECT_EQ(u, QMFloatRect(6.0f, 2.0f, 11.0f, 7.0f));
    // Each side moves outwards by the amount, so the width grows by twice as much, from 5 to 7.
    u.Expand(1.0f, 1.0f);
    EXPECT_EQ(u, QMFloatRect(5.0f, 1.0f, 12.0f, 8.0f));
    QMFloatRect n(8.0f, 9.0f, 2.0f, 1.0f);
    // Exchanges reversed bounds for each axis, here 8 with 2 and 9 with 1.
    n.Normalize();
    EXPECT_EQ(n, QMFloatRect(2.0f, 1.0f, 8.0f, 9.0f));
    n.SetUndefined();
    EXPECT_TRUE(n.IsUndefined());
    n.SetZero();
    EXPECT_EQ(n, QMFloatRect());
    EXPECT_NE(n, r);
}

TEST(QMOCoord, IntRect)
{
    // Zero width alone makes a rectangle empty, whatever its height.
    EXPECT_TRUE(QMIntRect(5, 0, 5, 8).IsEmpty());
    QMIntRect r(8, 0, 2, 8);
    EXPECT_EQ(r.GetWidth(), -6);
    // A reversed rectangle has a negative width and is not reported as empty, so Normalize should
    // come before code that takes the width as an extent.
    EXPECT_FALSE(r.IsEmpty());
    r.Normalize();
    EXPECT_EQ(r, QMIntRect(2, 0, 8, 8));
    EXPECT_EQ(r.GetWidth(), 6);
    EXPECT_EQ(r.GetSize(), QMIntSize2D(6, 8));
    EXPECT_TRUE(QMIntRect().IsZero());
    r.SetZero();
    EXPECT_TRUE(r.IsZero());
    // Extreme bounds: the width wraps rather than overflowing.
    EXPECT_EQ(QMIntRect(INT_MIN, 0, 0, 1).GetWidth(), INT_MIN);
}

TEST(QMOCoord, VectorFloat)
{
    QMVectorFloat v(3.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(v.GetLength(), 5.0f);
    v.Set(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v, QMVectorFloat(1.0f, 2.0f, 3.0f));
    // The undefined vector is marked by positive infinity, unlike the coordinate pairs, which use
    // FLT_MAX.
    QMVectorFloat u(QM_UNDEFINED_VECTOR);
    EXPECT_TRUE(std::isinf(u.x) && u.x > 0);
    EXPECT_TRUE(u.IsUndefined());
    EXPECT_TRUE(QMIsUndefinedFloat(u.y));
    // 1.5 and -2.5 are exact in float, while 1e39 lies beyond the float range and becomes
    // infinity.
    QMVectorFloat w(QMVector(1.5, -2.5, 1e39));
    EXPECT_EQ(w.x, 1.5f);
    EXPECT_EQ(w.y, -2.5f);
    EXPECT_TRUE(std::isinf(w.z));
    QMVectorFloat nan(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    // NaN is not the undefined marker, so code that must exclude it has to test for it separately.
    EXPECT_FALSE(nan.IsUndefined());
    EXPECT_TRUE(QMVectorFloat(3.0e38f, 0.0f, 0.0f).IsUndefined());

    QMMatrix4 m;
    m.SetIdentity();
    // Elements 12 to 14 hold the translation. It is applied to the vector, which is thus treated
    // as a point: (1, 2, 3) becomes (11, 22, 33).
    m.v[12] = 10.0;
    m.v[13] = 20.0;
    m.v[14] = 30.0;
    v.Transform(m);
    EXPECT_EQ(v, QMVectorFloat(11.0f, 22.0f, 33.0f));
}

TEST(QMOCoord, NarrowToFloat)
{
    // Values beyond the float range become infinity with their sign kept. A plain conversion of
    // such a value is not defined by the language.
    EXPECT_EQ(QMNarrowToFloat(DBL_MAX), HUGE_VALF);
    EXPECT_EQ(QMNarrowToFloat(-DBL_MAX), -HUGE_VALF);
    // The largest float is still in range and must come through unchanged, so the limit itself
    // does not count as overflow.
    EXPECT_EQ(QMNarrowToFloat(static_cast<double>(FLT_MAX)), FLT_MAX);
    EXPECT_EQ(QMNarrowToFloat(0.1), 0.1f);
    EXPECT_TRUE(std::isnan(QMNarrowToFloat(std::numeric_limits<double>::quiet_NaN())));
}

TEST(QMOCoord, IntPair)
{
    QMIntPair p(0, 10);
    EXPECT_EQ(p.First(), 0);
    EXPECT_EQ(p.Second(), 10);
}

} // namespace

} // namespace test_QMORange
