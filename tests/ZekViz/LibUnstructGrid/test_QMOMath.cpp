//  (tolerant comparison and rounding) and the free clamp, swap and
// range functions.
#include "QMOMath.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace test_QMOMath {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

TEST(QMOMath, FeqDoubleIsRelative)
{
    // The default relative tolerance for doubles lies between 1e-13 and 1e-11.
    EXPECT_TRUE(QMFeq(1.0, 1.0 + 1e-13));
    EXPECT_FALSE(QMFeq(1.0, 1.0 + 1e-11));
    // No relative tolerance can match a value with zero, so an absolute limit applies there: 1e-61
    // counts as equal and 1e-59 does not.
    EXPECT_TRUE(QMFeq(0.0, 1e-61));
    EXPECT_TRUE(QMFeq(1e-61, 0.0));
    EXPECT_FALSE(QMFeq(0.0, 1e-59));
    // The absolute limit needs an exact zero on one side. Two tiny values of opposite sign stay
    // different, so this equality is not transitive.
    EXPECT_FALSE(QMFeq(1e-70, -1e-70));
    EXPECT_TRUE(QMFeq(0.0, 0.0));
    EXPECT_TRUE(QMFeq(-0.0, 0.0));
    EXPECT_TRUE(QMFeq(1e300, 1e300 * (1 + 1e-13)));
    EXPECT_TRUE(QMFeq(-5.0, -5.0));
    EXPECT_FALSE(QMFeq(5.0, -5.0));
    // A wider tolerance.
    EXPECT_TRUE(QMFeq(1.0, 1.001, 1e-2));
    EXPECT_FALSE(QMFeq(1.0, 1.001, 1e-4));
}

TEST(QMOMath, FeqNeverHoldsForNaN)
{
    EXPECT_FALSE(QMFeq(kNaN, 1.0));
    EXPECT_FALSE(QMFeq(1.0, kNaN));
    // Zero is tried separately because it is compared by the absolute limit instead of the
    // relative one.
    EXPECT_FALSE(QMFeq(kNaN, 0.0));
    EXPECT_FALSE(QMFeq(0.0, kNaN));
    EXPECT_FALSE(QMFeq(kNaN, kNaN));
    EXPECT_FALSE(QMFeq(kNaNf, 0.0f));
    EXPECT_FALSE(QMFeq(0.0f, kNaNf));
}

TEST(QMOMath, FeqFloat)
{
    // Single precision needs a wider tolerance: a difference of about 5e-7 passes and 1e-5 does
    // not.
    EXPECT_TRUE(QMFeq(1.0f, 1.0000005f));
    EXPECT_FALSE(QMFeq(1.0f, 1.00001f));
    EXPECT_TRUE(QMFeq(0.0f, 1e-31f));
    EXPECT_FALSE(QMFeq(0.0f, 1e-29f));
    EXPECT_TRUE(QMFeq(FLT_MAX, FLT_MAX));
    EXPECT_FALSE(QMFeq(1e-35f, -1e-35f));
}

TEST(QMOMath, FloatOrdering)
{
    // Values within the tolerance are neither less nor greater, and satisfy both QMFle and QMFge.
    EXPECT_FALSE(QMFlt(1.0f, 1.0000005f));
    EXPECT_TRUE(QMFle(1.0f, 1.0000005f));
    EXPECT_TRUE(QMFge(1.0f, 1.0000005f));
    EXPECT_FALSE(QMFgt(1.0000005f, 1.0f));
    EXPECT_TRUE(QMFlt(1.0f, 1.1f));
    EXPECT_TRUE(QMFgt(1.1f, 1.0f));
    EXPECT_FALSE(QMFle(1.1f, 1.0f));
    EXPECT_FALSE(QMFge(1.0f, 1.1f));
}

TEST(QMOMath, ZeroAndUndefined)
{
    EXPECT_TRUE(QMIsZero(0.0));
    EXPECT_TRUE(QMIsZero(-1e-61));
    // The limit itself no longer counts as zero.
    EXPECT_FALSE(QMIsZero(1e-60));
    EXPECT_TRUE(QMIsZero(1e-31f));
    EXPECT_FALSE(QMIsZero(1e-29f));
    // Undefined means 1e308 or more, or NaN. The test is one-sided, so -DBL_MAX is an ordinary
    // value.
    EXPECT_TRUE(QMIsUndefined(1e308));
    EXPECT_TRUE(QMIsUndefined(DBL_MAX));
    EXPECT_TRUE(QMIsUndefined(kNaN));
    EXPECT_FALSE(QMIsUndefined(9.9e307));
    EXPECT_FALSE(QMIsUndefined(-DBL_MAX));
    EXPECT_TRUE(QMIsUndefinedFloat(2.99e38f));
    EXPECT_TRUE(QMIsUndefinedFloat(FLT_MAX));
    EXPECT_TRUE(QMIsUndefinedFloat(kNaNf));
    EXPECT_FALSE(QMIsUndefinedFloat(2.98e38f));
}

TEST(QMOMath, SignAndRound)
{
    // Zero has the sign 1, so multiplying by the sign does not wipe out a value.
    EXPECT_EQ(QMSign(0.0), 1);
    EXPECT_EQ(QMSign(0.0f), 1);
    EXPECT_EQ(QMSign(-1e-300), -1);
    EXPECT_EQ(QMSign(-2.0f), -1);
    // Halves go away from zero on both sides; floor(x + 0.5) would turn -2.5 into -2.
    EXPECT_EQ(QMRound(2.5), 3.0);
    EXPECT_EQ(QMRound(-2.5), -3.0);
    EXPECT_EQ(QMRound(-2.4), -2.0);
    EXPECT_EQ(QMRound(2.4), 2.0);
    EXPECT_EQ(QMRound(2.5f), 3.0f);
    EXPECT_EQ(QMRound(-2.5f), -3.0f);
}

TEST(QMOMath, RoundToDecimals)
{
    // 0.25 * 10 = 2.5 rounds to 3, which gives 0.3. The negative value mirrors this.
    EXPECT_DOUBLE_EQ(QMRoundToDecimals(0.25, 1), 0.3);
    EXPECT_DOUBLE_EQ(QMRoundToDecimals(-0.25, 1), -0.3);
    EXPECT_DOUBLE_EQ(QMRoundToDecimals(0.75, 1), 0.8);
    EXPECT_DOUBLE_EQ(QMRoundToDecimals(1.234, 2), 1.23);
    EXPECT_FLOAT_EQ(QMRoundToDecimals(0.25f, 1), 0.3f);
    EXPECT_FLOAT_EQ(QMRoundToDecimals(-0.25f, 1), -0.3f);
    EXPECT_FLOAT_EQ(QMRoundToDecimals(127.5f, 1), 127.5f);
    // 127.95f is stored a little below 127.95, so ten times its exact value lies just under
    // 1279.5. The half must still go up: 1280 / 10 = 128.
    EXPECT_FLOAT_EQ(QMRoundToDecimals(127.95f, 1), 128.0f);
    EXPECT_FLOAT_EQ(QMRoundToDecimals(63.75f, 1), 63.8f);
    EXPECT_FLOAT_EQ(QMRoundToDecimals(1234.5f, 0), 1235.0f);
    // Negative decimals round to the left of the point: 123.44 becomes 123, then 1230.
    EXPECT_DOUBLE_EQ(QMRoundToDecimals(1234.4, -1), 1230.0);
}

TEST(QMOMath, RoundToSignificantDigits)
{
    EXPECT_DOUBLE_EQ(QMRoundToSignificantDigits(1234.5, 2), 1200.0);
    EXPECT_DOUBLE_EQ(QMRoundToSignificantDigits(0.001234, 2), 0.0012);
    EXPECT_DOUBLE_EQ(QMRoundToSignificantDigits(-1234.5, 3), -1230.0);
    // An exact power of ten is the edge case when counting the digits before the point.
    EXPECT_DOUBLE_EQ(QMRoundToSignificantDigits(10.0, 3), 10.0);
    // Input within the zero limit gives exactly 0.
    EXPECT_EQ(QMRoundToSignificantDigits(1e-61, 3), 0.0);
    // Infinite input does not loop.
    EXPECT_EQ(QMRoundToSignificantDigits(HUGE_VAL, 3), HUGE_VAL);
    // NaN differs even from itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(QMRoundToSignificantDigits(kNaN, 3)));
    // Rounding can carry into a new digit: 0.0996 to two digits becomes 0.10.
    EXPECT_DOUBLE_EQ(QMRoundToSignificantDigits(-0.0996, 2), -0.1);
}

TEST(QMOMath, DivideToInt)
{
    // The quotient is cut towards zero: 3.5 gives 3 and -3.5 gives -3.
    EXPECT_EQ(QMDivideToInt(7.0f, 2.0f), 3);
    EXPECT_EQ(QMDivideToInt(-7.0f, 2.0f), -3);
    EXPECT_EQ(QMDivideToInt(1.0f, 1e-31f), 2147483647);
    // A zero divisor gives INT_MAX, even for 0 / 0.
    EXPECT_EQ(QMDivideToInt(0.0f, 0.0f), INT_MAX);
    // Beyond the int range: saturated, no undefined conversion.
    EXPECT_EQ(QMDivideToInt(1e20f, 1.0f), INT_MAX);
    EXPECT_EQ(QMDivideToInt(-1e20f, 1.0f), INT_MIN);
    EXPECT_EQ(QMDivideToInt(kNaNf, 1.0f), INT_MAX);
}

TEST(QMOMath, SignedSquare)
{
    // With the flag set the square takes the sign of its operand; without it the result is the
    // plain square.
    EXPECT_EQ(QMSignedSquare(-3, true), -9);
    EXPECT_EQ(QMSignedSquare(-3, false), 9);
    EXPECT_EQ(QMSignedSquare(3, true), 9);
    // The zero is exact for doubles as well, where 1e-38 is easily represented, so it comes from a
    // cutoff and not from underflow.
    EXPECT_EQ(QMSignedSquare(1e-19f, false), 0.0f);
    EXPECT_EQ(QMSignedSquare(-1e-19, true), 0.0);
    EXPECT_DOUBLE_EQ(QMSignedSquare(-2.0, true), -4.0);
    EXPECT_DOUBLE_EQ(QMSignedSquare(-2.0, false), 4.0);
    EXPECT_FLOAT_EQ(QMSignedSquare(-2.0f, true), -4.0f);
    // Beyond the int range the square wraps instead of overflowing.
    (void)QMSignedSquare(INT_MIN, true);
    (void)QMSignedSquare(100000, false);
}

TEST(QMOMath, PowersOfTwo)
{
    EXPECT_EQ(QMNextPowerOfTwo(1), 1u);
    EXPECT_EQ(QMNextPowerOfTwo(3), 4u);
    EXPECT_EQ(QMNextPowerOfTwo(4), 4u);
    EXPECT_EQ(QMNextPowerOfTwo(5), 8u);
    EXPECT_EQ(QMNextPowerOfTwo(1000), 1024u);
    EXPECT_EQ(QMNextPowerOfTwo(0), 1u);
    // The next power would be 2 to the 32nd, which does not fit 32 bits. The result is 0, and a
    // caller that uses it as a size must expect that.
    EXPECT_EQ(QMNextPowerOfTwo(0x80000001u), 0u);
    // The exponent is taken modulo 32, so 33 acts as 1 and gives 2.
    EXPECT_EQ(QMPowerOfTwo(33), 2u);
    EXPECT_EQ(QMPowerOfTwo(0), 1u);
    EXPECT_EQ(QMPowerOfTwo(31), 0x80000000u);
    EXPECT_DOUBLE_EQ(QMLog2(8.0), 3.0);
    EXPECT_DOUBLE_EQ(QMLog2(0.5), -1.0);
}

TEST(QMOMath, IsInRange)
{
    EXPECT_TRUE(QMIsInRange(QMint(5), 0, 10));
    // Both bounds belong to the range.
    EXPECT_TRUE(QMIsInRange(QMint(0), 0, 10));
    EXPECT_FALSE(QMIsInRange(QMint(11), 0, 10));
    EXPECT_TRUE(QMIsInRange(QMuint(10), QMuint(0), QMuint(10)));
    EXPECT_FALSE(QMIsInRange(QMuint(11), QMuint(0), QMuint(10)));
    EXPECT_TRUE(QMIsInRange(0.5f, 0.0f, 1.0f));
    // NaN lies in no range, as every comparison with it is false.
    EXPECT_FALSE(QMIsInRange(kNaNf, 0.0f, 1.0f));
}

TEST(QMOMath, Clamp)
{
    QMint i = 12;
    // The value is changed in place, and the result tells whether it had to be: 12 becomes 10 with
    // true, 5 stays with false.
    EXPECT_TRUE(QMClamp(i, 0, 10));
    EXPECT_EQ(i, 10);
    i = -1;
    EXPECT_TRUE(QMClamp(i, 0, 10));
    EXPECT_EQ(i, 0);
    i = 5;
    EXPECT_FALSE(QMClamp(i, 0, 10));
    EXPECT_EQ(i, 5);
    QMuint u = 7;
    EXPECT_TRUE(QMClamp(u, QMuint(1), QMuint(4)));
    EXPECT_EQ(u, 4u);
    QMfloat f = 2.0f;
    EXPECT_TRUE(QMClamp(f, 0.0f, 1.0f));
    EXPECT_EQ(f, 1.0f);
    QMreal d = -3.0;
    EXPECT_TRUE(QMClamp(d, -1.0, 1.0));
    EXPECT_EQ(d, -1.0);
    // The pointer forms used by the arrays for the growth step.
    int step = 2000;
    EXPECT_TRUE(QMClamp(&step, 4, 1024));
    EXPECT_EQ(step, 1024);
    step = 1;
    EXPECT_TRUE(QMClamp(&step, 4, 1024));
    EXPECT_EQ(step, 4);
}

TEST(QMOMath, ClampWithReversedBoundsAssertsAndTestsLowerFirst)
{
    qdltest::ExpectAsserts expect;
    QMint i = 5;
    // Bounds (10, 0): 5 is below 10, so it becomes 10.
    EXPECT_TRUE(QMClamp(i, 10, 0));
    EXPECT_EQ(i, 10);
    QMuint u = 5;
    EXPECT_TRUE(QMClamp(u, QMuint(10), QMuint(0)));
    QMfloat f = 0.5f;
    EXPECT_TRUE(QMClamp(f, 1.0f, 0.0f));
    EXPECT_EQ(f, 1.0f);
    QMreal d = 0.5;
    EXPECT_TRUE(QMClamp(d, 1.0, 0.0));
    EXPECT_TRUE(expect.saw("iMax >= iMin"));
    EXPECT_TRUE(expect.saw("uiMax >= uiMin"));
    EXPECT_TRUE(expect.saw("fMax >= fMin"));
    // One report for each of the four calls; the float and double versions share the same
    // condition text.
    EXPECT_EQ(expect.count(), 4u);
}

TEST(QMOMath, ClampNullPointerIsReportedAndSafe)
{
    qdltest::ExpectAsserts expect;
    // Each cast picks the type, as a bare nullptr fits them all. The false result means that
    // nothing was changed.
    EXPECT_FALSE(QMClamp(static_cast<QMint*>(nullptr), 0, 1));
    EXPECT_FALSE(QMClamp(static_cast<QMuint*>(nullptr), QMuint(0), QMuint(1)));
    EXPECT_FALSE(QMClamp(static_cast<QMfloat*>(nullptr), 0.0f, 1.0f));
    EXPECT_FALSE(QMClamp(static_cast<QMreal*>(nullptr), 0.0, 1.0));
    EXPECT_TRUE(expect.saw("piValue"));
    EXPECT_TRUE(expect.saw("puiValue"));
    EXPECT_TRUE(expect.saw("pfValue"));
}

TEST(QMOMath, ClampThrowsUnderThrowAction)
{
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_THROW);
    QMint i = 5;
    EXPECT_THROW(QMClamp(i, 10, 0), std::logic_error);
    // The bounds are checked before the value is written, so a throw leaves it as it was.
    EXPECT_EQ(i, 5);
    // The action would stay in force after this test, so it is put back.
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    qdltest::takeAsserts();
}

TEST(QMOMath, Swap)
{
    QMint a = 1, b = 2;
    QMSwap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    QMSwap(&a, &b);
    EXPECT_EQ(a, 1);
    QMuint ua = 1, ub = 2;
    QMSwap(ua, ub);
    EXPECT_EQ(ua, 2u);
    QMfloat fa = 1.5f, fb = 2.5f;
    QMSwap(fa, fb);
    EXPECT_EQ(fa, 2.5f);
    QMreal da = 1.5, db = 2.5;
    QMSwap(da, db);
    EXPECT_EQ(da, 2.5);
    // INT64_MAX would not survive a detour through int or double, so this shows that the full 64
    // bits are exchanged.
    std::int64_t la = 1, lb = INT64_MAX;
    QMSwap(la, lb);
    EXPECT_EQ(la, INT64_MAX);
    std::uint64_t ula = 1, ulb = UINT64_MAX;
    QMSwap(&ula, &ulb);
    EXPECT_EQ(ula, UINT64_MAX);
    qdltest::ExpectAsserts expect;
    // With one pointer missing nothing is moved, and a keeps the 1 it got from the pointer swap
    // above.
    QMSwap(&a, static_cast<QMint*>(nullptr));
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(expect.saw("pA && pB"));
}

} // namespace

} // namespace test_QMOMath
