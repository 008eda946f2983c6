// The block-wise range rule against the item-wise one: the same bounds and
// the same first indices across block borders, ties, undefined values, NaN
// and signed zeros.
#include "QMODataResultValues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace test_QMODataResultValues {

// The reference rule. The callback hands over the value and tells whether it counts: DBL_MAX lies
// above 1e308, and NaN fails the comparison, so both are skipped.
QMRealMinMaxIdx ItemWise(const std::vector<double>& v)
{
    return QMResultRangeOf(static_cast<int>(v.size()), [&v](int i, double* pd) {
        *pd = v[static_cast<size_t>(i)];
        return *pd < 1e308;
    });
}

QMRealMinMaxIdx BlockWise(const std::vector<double>& v)
{
    QMRealMinMaxIdx range;
    QMResultWidenByValues(v.data(), static_cast<int>(v.size()), 0, [](double d) { return d < 1e308; }, &range);
    return range;
}

void ExpectSameRange(const std::vector<double>& v, const char* szCase)
{
    const QMRealMinMaxIdx a = ItemWise(v), b = BlockWise(v);
    EXPECT_EQ(a.min, b.min) << szCase;
    EXPECT_EQ(a.max, b.max) << szCase;
    // 0.0 and -0.0 compare equal, so only the sign bit shows which of the two was kept as minimum.
    EXPECT_EQ(std::signbit(a.min), std::signbit(b.min)) << szCase;
    EXPECT_EQ(a.minIndex, b.minIndex) << szCase;
    EXPECT_EQ(a.maxIndex, b.maxIndex) << szCase;
}

TEST(QMODataResultValues, BlockWiseRangeMatchesTheItemWiseRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Empty, tiny and several-block lengths, with 1023, 1024 and 1025 lying around a border.
    for (int n : {0, 1, 7, 1023, 1024, 1025, 3001}) {
        std::vector<double> v(static_cast<size_t>(n));
        // Runs through -50 to 50 and repeats after 101 items, so in longer inputs both extremes
        // recur: -50 first at index 0, 50 first at index 30.
        for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = std::fmod(i * 37.0, 101.0) - 50.0;
        ExpectSameRange(v, "ties of every value");
        // Even multiples of five become NaN, odd ones DBL_MAX. This removes the first extremes at
        // 0 and 30, so the next ones, at 101 and 131, must be found. With n = 1 nothing defined
        // remains.
        for (int i = 0; i < n; i += 5) v[static_cast<size_t>(i)] = i % 2 ? DBL_MAX : nan;
        ExpectSameRange(v, "undefined and NaN values");
    }
    // An extreme first reached in a later block and repeated in the next.
    std::vector<double> v(4000, 1.0);
    v[1500] = -3.0;
    v[2100] = -3.0;
    v[1700] = 9.0;
    v[3999] = 9.0;
    ExpectSameRange(v, "extremes repeated across blocks");
    EXPECT_EQ(1500, BlockWise(v).minIndex);
    // Signed zeros compare equal: the first one stays.
    ExpectSameRange({1.0, 0.0, -0.0, 2.0}, "zero before minus zero");
    ExpectSameRange({1.0, -0.0, 0.0, 2.0}, "minus zero before zero");
    ExpectSameRange({DBL_MAX, nan}, "nothing defined");
    ExpectSameRange({1e305, -1e305}, "values beyond the reset bounds");
}

TEST(QMODataResultValues, LengthRangeKeepsTheFirstIndexOfEachExtreme)
{
    QMVectorArray vectors;
    const QMVector undefined(DBL_MAX, DBL_MAX, DBL_MAX);
    // Length of about 1.73, between the two extremes set below. Lengths 0 and 5 each occur twice,
    // (0, 3, 4) and (0, -4, 3) both giving 5, so the lower index must win.
    for (int i = 0; i < 2500; ++i) vectors.Append(QMVector(1, 1, 1));
    vectors.Set(0, undefined);
    vectors.Set(1200, QMVector(0, 0, 0));
    vectors.Set(2400, QMVector(0, 0, 0));
    vectors.Set(1030, QMVector(0, 3, 4));
    vectors.Set(2499, QMVector(0, -4, 3));
    const QMRealMinMaxIdx range = QMResultLengthRange(&vectors);
    EXPECT_EQ(0.0, range.min);
    EXPECT_EQ(1200, range.minIndex);
    EXPECT_EQ(5.0, range.max);
    EXPECT_EQ(1030, range.maxIndex);

    QMVectorArray onlyUndefined;
    onlyUndefined.Append(undefined);
    const QMRealMinMaxIdx none = QMResultLengthRange(&onlyUndefined);
    // With nothing defined the range stays inverted, which is how a caller can tell it is empty.
    EXPECT_GT(none.min, none.max);
    EXPECT_EQ(-1, none.minIndex);
}

} // namespace test_QMODataResultValues
