// QMFloatArray and QMRealArray: tolerance, undefined values, statistics,
// scaling and interpolation; one body for both where they agree.

#include "QMOArray.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace test_QMOArrayReal {

namespace {

// Each double is cast to the array's Item type before it is appended, so a float array holds the
// nearest float. An expectation on a value that float can't hold exactly, such as 2e30, must be
// cast the same way.
template <class A>
A Make(std::initializer_list<double> values)
{
    A a;
    for (double v : values) a.Append(static_cast<typename A::Item>(v));
    return a;
}

// Widening to double lets one vector type serve both array kinds. The vectors compare exactly,
// unlike operator== of the arrays, which allows a tolerance.
template <class A>
std::vector<double> Items(const A& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
    return v;
}

// The primary template is declared but not defined, so a type added to FloatingArrays without its
// own specialization fails to compile.
template <class A>
struct Limits;
template <>
struct Limits<QMFloatArray> {
    static constexpr double kUndefined = FLT_MAX;
    // Below FLT_MAX, about 3.4e38, and still treated as undefined: the arrays test against a
    // threshold, not for one exact value.
    static constexpr double kAboveThreshold = 3e38;
    // As a float this becomes the next value above 1, about 1.00000012, so it really differs from
    // 1.0f and needs the tolerance to match.
    static constexpr double kWithinTolerance = 1.0000001;
};
template <>
struct Limits<QMRealArray> {
    static constexpr double kUndefined = DBL_MAX;
    static constexpr double kAboveThreshold = 1.5e308;
    static constexpr double kWithinTolerance = 1.0000000000001;
};

template <class A>
class FloatingArray : public ::testing::Test {};
typedef ::testing::Types<QMFloatArray, QMRealArray> FloatingArrays;
TYPED_TEST_SUITE(FloatingArray, FloatingArrays);

// Find and operator== accept a relative error the size of near but not 0.001. FindSorted does so
// while its second argument is false; true asks for an exact match.
TYPED_TEST(FloatingArray, ToleranceInComparisonAndSearch)
{
    const double near = Limits<TypeParam>::kWithinTolerance;
    EXPECT_TRUE(Make<TypeParam>({1.0, 2.0}) == Make<TypeParam>({near, 2.0}));
    EXPECT_FALSE(Make<TypeParam>({1.0}) == Make<TypeParam>({1.001}));

    const TypeParam a = Make<TypeParam>({1, 2, 3});
    typedef typename TypeParam::Item T;
    EXPECT_EQ(a.Find(static_cast<T>(2 * near)), 1);
    EXPECT_EQ(a.Find(static_cast<T>(2.5)), -1);
    int i = -9;
    EXPECT_EQ(a.FindSorted(static_cast<T>(2 * near), false, 0, -1, &i), 1);
    EXPECT_EQ(i, 1);
    // The exact search misses because 2 * near lies just above 2. The output then gives the place
    // where the value would be inserted: after 2 and before 3, index 2. For an empty array that
    // place is 0.
    EXPECT_EQ(a.FindSorted(static_cast<T>(2 * near), true, 0, -1, &i), -1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(TypeParam().FindSorted(1, false, 0, -1, &i), -1);
    EXPECT_EQ(i, 0);

    qdltest::ExpectAsserts expect;
    EXPECT_EQ(a.FindSorted(1, true, -1, -1, &i), -1);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0 && iStartIndex < m_iNumItems"));
}

// A value between two items gives both neighbours and the fraction of the way from one to the
// other: 15 in {0, 10, 20} gives 1, 2 and (15 - 10) / (20 - 10) = 0.5. A value equal to an item
// gives that index twice and fraction 0. Outside the range both indices are -1. With the repeated
// item in {5, 5, 7}, the lower neighbour of 6 is the last 5, at index 1.
TYPED_TEST(FloatingArray, BracketingIndices)
{
    struct Case {
        std::vector<double> items;
        double value;
        bool bResult;
        int iBefore, iAfter;
        double t;
    };
    const Case cases[] = {
        {{0, 10, 20}, 15, true, 1, 2, 0.5}, {{0, 10, 20}, 10, true, 1, 1, 0}, {{0, 10, 20}, 0, true, 0, 0, 0},
        {{0, 10, 20}, 20, true, 2, 2, 0},   {{0, 10, 20}, -1, false, -1, -1, 0}, {{0, 10, 20}, 21, false, -1, -1, 0},
        {{5, 5, 7}, 6, true, 1, 2, 0.5},    {{}, 1, false, -1, -1, 0},
    };
    for (const Case& c : cases) {
        TypeParam a;
        for (double v : c.items) a.Append(static_cast<typename TypeParam::Item>(v));
        // 99 is no expected result, so an output that the call leaves unwritten shows up, also in
        // the cases that return false.
        int iBefore = 99, iAfter = 99;
        typename TypeParam::Item t = 99;
        EXPECT_EQ(a.FindBracketingIndices(static_cast<typename TypeParam::Item>(c.value), &iBefore, &iAfter, &t),
                  c.bResult);
        EXPECT_EQ(iBefore, c.iBefore);
        EXPECT_EQ(iAfter, c.iAfter);
        EXPECT_DOUBLE_EQ(t, c.t);
    }
}

TYPED_TEST(FloatingArray, MinMaxSkipsUndefinedItems)
{
    const double big = Limits<TypeParam>::kAboveThreshold;
    typedef typename TypeParam::Item T;
    T lo = 0, hi = 0;
    EXPECT_TRUE(Make<TypeParam>({big, 1, 5}).GetMinMax(&lo, &hi, 0, -1, true));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 5);
    // With the undefined items skipped nothing remains, so the call returns false, as it does for
    // an empty array.
    EXPECT_FALSE(Make<TypeParam>({big}).GetMinMax(&lo, &hi, 0, -1, true));
    EXPECT_TRUE(Make<TypeParam>({big, 1, 5}).GetMinMax(&lo, &hi, 0, -1, false));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, static_cast<T>(big));
    // Defined values beyond 1e30 count as they are.
    EXPECT_TRUE(Make<TypeParam>({2e30, 3e30}).GetMinMax(&lo, &hi, 0, -1, true));
    EXPECT_EQ(lo, static_cast<T>(2e30));
    EXPECT_EQ(hi, static_cast<T>(3e30));
    const T nan = std::numeric_limits<T>::quiet_NaN();
    TypeParam withNaN;
    withNaN.Append(nan);
    withNaN.Append(4);
    EXPECT_TRUE(withNaN.GetMinMax(&lo, &hi, 0, -1, true));
    EXPECT_EQ(lo, 4);
    EXPECT_FALSE(TypeParam().GetMinMax(&lo, &hi, 0, -1, true));

    // For equal values the first index wins: 1 stands at 1 and 3, 4 at 0 and 2, which gives 1 and
    // 0.
    const auto r = Make<TypeParam>({4, 1, 4, 1}).GetMinMaxIdx();
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.minIndex, 1);
    EXPECT_EQ(r.max, 4);
    EXPECT_EQ(r.maxIndex, 0);
    // A search that started its minimum from 1e30 would find no item here and leave the index
    // unset.
    const auto huge = Make<TypeParam>({2e30}).GetMinMaxIdx();
    EXPECT_EQ(huge.minIndex, 0);
    EXPECT_EQ(huge.maxIndex, 0);
    EXPECT_EQ(TypeParam().GetMinMaxIdx().minIndex, -1);
}

TYPED_TEST(FloatingArray, SumMeanAndScaling)
{
    const double big = Limits<TypeParam>::kAboveThreshold;
    const double undefined = Limits<TypeParam>::kUndefined;
    typedef typename TypeParam::Item T;
    // One undefined item makes the whole sum undefined; it is not left out as in GetMinMax.
    EXPECT_EQ(Make<TypeParam>({1, big}).GetSum(0, -1, true), static_cast<T>(undefined));
    EXPECT_EQ(Make<TypeParam>({1, 2}).GetSum(0, -1, true), 3);
    // The mean starts at index 1: (2 + 4) / 2 = 3. A second argument of -1 or one past the end,
    // such as 40, takes the items up to the last.
    EXPECT_EQ(Make<TypeParam>({1, 2, 4}).GetMean(1, -1), 3);
    EXPECT_EQ(Make<TypeParam>({1, 2, 4}).GetMean(1, 40), 3);
    EXPECT_EQ(TypeParam().GetMean(0, -1), 0);

    // Doubling big would overflow, 3e38 to 6e38 for float, so the flag must make Scale leave that
    // item as it is.
    TypeParam s = Make<TypeParam>({1, big});
    s.Scale(2, true);
    EXPECT_EQ(Items(s), (std::vector<double>{2, static_cast<T>(big)}));
    s.AddToAll(1, true);
    EXPECT_EQ(Items(s), (std::vector<double>{3, static_cast<T>(big)}));
    TypeParam o = Make<TypeParam>({1, 2});
    o.ScaleAndOffset(1, 0, false);
    EXPECT_EQ(Items(o), (std::vector<double>{1, 2}));
    // The factor is applied before the offset: 1 * 2 + 1 = 3 and 2 * 2 + 1 = 5.
    o.ScaleAndOffset(2, 1, false);
    EXPECT_EQ(Items(o), (std::vector<double>{3, 5}));
    o.Reverse();
    EXPECT_EQ(Items(o), (std::vector<double>{5, 3}));
}

TYPED_TEST(FloatingArray, Interpolation)
{
    const double big = Limits<TypeParam>::kAboveThreshold;
    const TypeParam a0 = Make<TypeParam>({0, 10});
    const TypeParam a1 = Make<TypeParam>({10, big});
    TypeParam r;
    // The first item is halfway from 0 to 10. The second has an undefined input, so the result is
    // exactly kUndefined, not a blend and not big itself. The last argument lets the empty r
    // allocate its two slots.
    r.Interpolate(a0, a1, 0.5, true, true);
    EXPECT_EQ(Items(r), (std::vector<double>{5, Limits<TypeParam>::kUndefined}));
    EXPECT_EQ(r.GetNumAllocated(), 2);

    // The target may also be an input: 0 + 0.25 * 2 = 0.5 and 4 + 0.25 * 4 = 5.
    TypeParam self = Make<TypeParam>({0, 4});
    self.Interpolate(self, Make<TypeParam>({2, 8}), 0.25, false, false);
    EXPECT_EQ(Items(self), (std::vector<double>{0.5, 5}));

    qdltest::ExpectAsserts expect;
    r.Interpolate(a0, Make<TypeParam>({1}), 0.5, false, true);
    EXPECT_TRUE(expect.saw("afValues0.GetNumItems() == afValues1.GetNumItems()"));
    TypeParam small = Make<TypeParam>({1});
    small.Interpolate(a0, a1, 0.5, false, false);  // no room, no allocation
    EXPECT_TRUE(expect.saw("iNumItems == GetNumItems()"));
    EXPECT_EQ(Items(small), (std::vector<double>{1}));
}

TYPED_TEST(FloatingArray, SortAndSortedIndices)
{
    TypeParam a = Make<TypeParam>({3, 1, 2});
    QMIntArray idx;
    // Entry k is the index of the k-th smallest item: 1, 2, 3 stand at 1, 2, 0. The array itself
    // keeps its order, as the second call below shows by finding 1 at index 1 again.
    a.GetSortedIndices(&idx, true);
    EXPECT_EQ(idx.GetNumItems(), 3);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(idx[2], 0);
    // This overload returns a new array that the caller must release with delete[].
    int* p = a.GetSortedIndices(false);
    EXPECT_EQ(p[0], 1);
    delete[] p;

    a.Sort(true);
    EXPECT_EQ(Items(a), (std::vector<double>{1, 2, 3}));
    a.GetSortedIndices(&idx, true);
    EXPECT_EQ(idx[2], 2);
    a.SetNumItems(0);
    a.GetSortedIndices(&idx, true);  // slots but no items
    EXPECT_EQ(idx.GetNumAllocated(), 0);
}

TEST(QMRealArray, SetDataFromFloats)
{
    const float f[2] = {1.5f, 2.5f};
    QMRealArray a;
    // The last argument leaves one slot free in front, so 1 + 2 = 3 slots exist and the data
    // begins at index 1. The floats are widened to double.
    a.SetData(f, 2, 1);
    EXPECT_EQ(a.GetNumAllocated(), 3);
    EXPECT_EQ(a.GetNumItems(), 3);
    EXPECT_EQ(a[1], 1.5);
    EXPECT_EQ(a[2], 2.5);

    qdltest::ExpectAsserts expect;
    a.SetData(static_cast<const float*>(nullptr), 2, 0);
    EXPECT_TRUE(expect.saw("pData"));
}

TEST(QMFloatArray, SetAllNeedsABuffer)
{
    qdltest::ExpectAsserts expect;
    QMFloatArray().SetAll(1.0f);
    EXPECT_TRUE(expect.saw("m_pfData"));
}

} // namespace

} // namespace test_QMOArrayReal
