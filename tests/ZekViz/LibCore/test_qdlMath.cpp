/*
 * Checks the qdl math helpers against fixed values: angle conversion, rounding, powers of two,
 * undefined-value detection, tolerant comparison, CRC-32, small templates and double-to-float
 * narrowing. Much of it pins behaviour at the edges, such as halves, zero, NaN and values at the
 * limits of a type. The tests share no state and can run in any order.
 */
#include "qdlMath.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

namespace test_qdlMath {

namespace {

TEST(Math, Angles)
{
    EXPECT_EQ(qdl::Math::toRadians(180.0), 3.141592653589793);
    EXPECT_DOUBLE_EQ(qdl::Math::toDegrees(3.141592653589793), 180.0);
    const float x = 33.0f;
    // Exact equality holds only if the float overload multiplies first, divides second and uses a
    // float pi; another order may round differently in the last bit.
    EXPECT_EQ(qdl::Math::toRadians(x), x * 3.1415927f / 180.0f);
    EXPECT_EQ(qdl::Math::toDegrees(x), x * 180.0f / 3.1415927f);
}

TEST(Math, Rounding)
{
    // Halves go towards positive infinity, so -0.5 gives 0 and -2.5 gives -2. std::round would
    // give -3 for the latter, so it is no drop-in replacement.
    EXPECT_EQ(qdl::Math::round(-0.5), 0.0);
    EXPECT_EQ(qdl::Math::round(0.5), 1.0);
    EXPECT_EQ(qdl::Math::round(2.5), 3.0);
    EXPECT_EQ(qdl::Math::round(-2.5), -2.0);
    EXPECT_EQ(qdl::Math::round(2.5f), 3.0f);
    EXPECT_EQ(qdl::Math::floor(-1.5), -2.0);
    EXPECT_EQ(qdl::Math::ceil(1.2f), 2.0f);
    EXPECT_EQ(qdl::Math::fmod(7.0, 4.0), 3.0);
    EXPECT_EQ(qdl::Math::log10(1000.0), 3.0);
    EXPECT_EQ(qdl::Math::sqrt(16.0f), 4.0f);
}

TEST(Math, PowersOfTwo)
{
    EXPECT_FALSE(qdl::Math::isPow2(0));
    EXPECT_TRUE(qdl::Math::isPow2(1));
    EXPECT_FALSE(qdl::Math::isPow2(6));
    EXPECT_EQ(qdl::Math::roundUpPow2(0), 1u);
    EXPECT_EQ(qdl::Math::roundUpPow2(1), 1u);
    EXPECT_EQ(qdl::Math::roundUpPow2(5), 8u);
    EXPECT_EQ(qdl::Math::roundUpPow2(1024), 1024u);
    // 0x80000000 is the largest power of two that fits in 32 bits and maps to itself; for anything
    // above it the result is 0, which callers have to handle.
    EXPECT_EQ(qdl::Math::roundUpPow2(0x80000000u), 0x80000000u);
    EXPECT_EQ(qdl::Math::roundUpPow2(0x80000001u), 0u);
    EXPECT_EQ(qdl::Math::roundUpPow2(0xFFFFFFFFu), 0u);
}

TEST(Math, Undefined)
{
    EXPECT_TRUE(qdl::Math::isUndefined(1.7976931348623157e308));
    EXPECT_TRUE(qdl::Math::isUndefined(std::nan("")));
    // The limit lies below the largest finite value: for doubles between 9.9e307 and DBL_MAX, for
    // floats between 2.9e38 and 2.99e38. NaN counts as undefined too.
    EXPECT_FALSE(qdl::Math::isUndefined(9.9e307));
    EXPECT_TRUE(qdl::Math::isUndefined(FLT_MAX));
    EXPECT_TRUE(qdl::Math::isUndefined(2.99e38f));
    EXPECT_FALSE(qdl::Math::isUndefined(2.9e38f));
    EXPECT_TRUE(qdl::Math::isUndefined(std::nanf("")));
}

TEST(Math, RelativelyEqual)
{
    EXPECT_TRUE(qdl::Math::isRelativelyEqual(0.0, 1e-13));
    EXPECT_TRUE(qdl::Math::isRelativelyEqual(1.0, 1.0 + 1e-13));
    EXPECT_FALSE(qdl::Math::isRelativelyEqual(1.0, 1.00001));
    EXPECT_FALSE(qdl::Math::isRelativelyEqual(5.0, 0.0));
    EXPECT_FALSE(qdl::Math::isRelativelyEqual(2.0, -2.0));
}

TEST(Math, Crc32)
{
    // 0xCBF43926 is the standard CRC-32 check value for these nine digits. A null pointer is
    // accepted when the length is 0.
    EXPECT_EQ(qdl::Math::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(qdl::Math::crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(qdl::Math::crc32("", 0), 0u);
    EXPECT_EQ(qdl::Math::crc32(nullptr, 0), 0u);
    EXPECT_EQ(qdl::Math::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Math, Templates)
{
    // Both zeros count as positive, so sign never returns 0 here.
    EXPECT_EQ(qdl::sign(0.0), 1);
    EXPECT_EQ(qdl::sign(-0.0), 1);
    EXPECT_EQ(qdl::sign(-3.0), -1);
    EXPECT_EQ(qdl::abs(-2.5f), 2.5f);
    EXPECT_EQ(qdl::abs(2.5), 2.5);
    EXPECT_TRUE(qdl::valueInRange(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(qdl::valueInRange(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(qdl::valueInRange(1.5f, 0.0f, 1.0f));
    qdltest::ExpectAsserts expect;
    // Reversed limits raise an assertion, and the call still returns false once execution
    // continues.
    EXPECT_FALSE(qdl::valueInRange(0.5f, 1.0f, 0.0f));
    EXPECT_TRUE(expect.saw("minVal <= maxVal"));
}

TEST(Math, NarrowToFloat)
{
    EXPECT_TRUE(std::isinf(qdl::internal::narrowToFloat(1e39)));
    EXPECT_LT(qdl::internal::narrowToFloat(-1e300), 0.0f);
    EXPECT_EQ(qdl::internal::narrowToFloat(static_cast<double>(FLT_MAX)), FLT_MAX);
    EXPECT_TRUE(std::isnan(qdl::internal::narrowToFloat(std::nan(""))));
    EXPECT_EQ(qdl::internal::narrowToFloat(0.1), 0.1f);
}

} // namespace

} // namespace test_qdlMath
