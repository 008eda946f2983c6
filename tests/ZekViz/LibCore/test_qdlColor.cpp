/*
 * Covers named colours, defaults, validity and conversions between float and byte colours. Two
 * float to byte conversions exist side by side and differ on purpose in these tests: rByte() and
 * its siblings round and clamp to 0..255, while constructing a Color3ub or Color4ub truncates and
 * wraps modulo 256.
 */
#include "qdlColor3.h"
#include "qdlColor4.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <limits>

namespace test_qdlColor {

namespace {

TEST(Color3, NamedColours)
{
    const qdl::Color3f gray(qdl::GRAY);
    // 128 / 255 is about 0.502, so the named gray is not exactly 0.5.
    EXPECT_EQ(gray.r(), 128.0f / 255.0f);
    EXPECT_NE(gray.g(), 0.5f);
    const qdl::Color3f white(qdl::WHITE);
    EXPECT_EQ(white, qdl::Color3f(1, 1, 1));
    const qdl::Color3ub teal(qdl::STEEL_TEAL);
    EXPECT_EQ(teal, qdl::Color3ub(81, 134, 148));
    EXPECT_EQ(qdl::Color3ub(qdl::BROWN), qdl::Color3ub(165, 42, 42));
    EXPECT_EQ(qdl::Color3ub(qdl::RED), qdl::Color3ub(255, 0, 0));
    qdl::Color3ub c;
    c = qdl::SKY_BLUE;
    EXPECT_EQ(c, qdl::Color3ub(135, 206, 235));
    qdl::Color3f f;
    f = qdl::BLUE;
    EXPECT_EQ(f.b(), 1.0f);
}

TEST(Color3, UnknownIdentifierGivesBlack)
{
    qdltest::ExpectAsserts expect;
    // An unknown identifier is reported once and gives black; the variant with alpha further down
    // stays opaque.
    const qdl::Color3ub c(static_cast<qdl::ColorIdent>(37));
    EXPECT_EQ(c, qdl::Color3ub(0, 0, 0));
    ASSERT_EQ(expect.count(), 1u);
    EXPECT_NE(expect.exprs()[0].find("Unknown ColorIdent"), std::string::npos);
    const qdl::Color4ub c4(static_cast<qdl::ColorIdent>(-1));
    EXPECT_EQ(c4, qdl::Color4ub(0, 0, 0, 255));
    EXPECT_EQ(expect.count(), 2u);
}

TEST(Color3, ByteConversions)
{
    const qdl::Color3f half(0.5f, 0.5f, 0.5f);
    // 0.5 * 255 = 127.5 is rounded to 128 here, but truncated to 127 by the constructor in the
    // next check.
    EXPECT_EQ(half.rByte(), 128);
    EXPECT_EQ(qdl::Color3ub(half).r(), 127);
    // 0.999 * 255 = 254.7 truncates to 254, and 1.5 * 255 = 382.5 gives 382 - 256 = 126.
    EXPECT_EQ(qdl::Color3ub(qdl::Color3f(1.0f, 0.999f, 1.5f)), qdl::Color3ub(255, 254, 126));
    // 1.2 * 255 = 306, and 306 - 256 = 50.
    EXPECT_EQ(qdl::Color3ub(qdl::Color3f(1.2f, 0, 0)).r(), 50);
    EXPECT_EQ(qdl::Color3f(-0.1f, 1.2f, 0).rByte(), 0);
    EXPECT_EQ(qdl::Color3f(-0.1f, 1.2f, 0).gByte(), 255);
    EXPECT_EQ(qdl::Color3f(0, 0, 1.0f).bByte(), 255);
    EXPECT_EQ(qdl::Color3f(qdl::Color3ub(10, 20, 30)), qdl::Color3f::fromByteColor(10, 20, 30));
}

TEST(Color3, ByteConversionsOfExtremeValuesAreDefined)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and the infinities have no byte value. The clamping functions give 0 for NaN and the
    // nearer end for an infinity; the constructor gives 0 for all three.
    const qdl::Color3f odd(nan, inf, -inf);
    EXPECT_EQ(odd.rByte(), 0);
    EXPECT_EQ(odd.gByte(), 255);
    EXPECT_EQ(odd.bByte(), 0);
    EXPECT_EQ(qdl::Color3ub(odd), qdl::Color3ub(0, 0, 0));
    const qdl::Color3f huge(FLT_MAX, -FLT_MAX, 1e20f);
    EXPECT_EQ(huge.rByte(), 255);
    EXPECT_EQ(huge.gByte(), 0);
    const qdl::Color3ub wrapped(huge);  // multiples of 256 far beyond the int range
    EXPECT_EQ(wrapped.r(), 0);
    // A negative component wraps as well: trunc(-0.5 * 255) = -127, modulo 256 gives 129.
    EXPECT_EQ(qdl::Color3ub(qdl::Color3f(-0.5f, 0, 0)).r(), 129);
    // 2.0 * 255 = 510 wraps to 254; NaN and infinity become 0, in the alpha component too.
    EXPECT_EQ(qdl::Color4ub(qdl::Color4f(nan, 2.0f, 0.5f, inf)), qdl::Color4ub(0, 254, 127, 0));
}

TEST(Color3, EqualityAndValidity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself, so two colours built from the same NaN differ.
    EXPECT_NE(qdl::Color3f(nan, 0, 0), qdl::Color3f(nan, 0, 0));
    EXPECT_TRUE(qdl::Color3f(0, 0, 0).isValid());
    EXPECT_TRUE(qdl::Color3f(1, 1, 1).isValid());
    // The bounds 0 and 1 are valid, with no tolerance outside them.
    EXPECT_FALSE(qdl::Color3f(-0.0001f, 0, 0).isValid());
    EXPECT_FALSE(qdl::Color3f(0, 1.0001f, 0).isValid());
    qdl::Color3f c;
    EXPECT_EQ(c, qdl::Color3f(0, 0, 0));
    c.set(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(c.data()[2], 0.3f);
    c.g() = 0.7f;
    EXPECT_EQ(c.g(), 0.7f);
    qdl::Color3ub b;
    EXPECT_EQ(b, qdl::Color3ub(0, 0, 0));
    b.set(1, 2, 3);
    EXPECT_EQ(b.data()[1], 2);
    // Three floats or four bytes without padding, so an array of colours is a gapless run of
    // components.
    static_assert(sizeof(qdl::Color3f) == 12, "packed");
    static_assert(sizeof(qdl::Color4ub) == 4, "packed");
}

TEST(Color4, Defaults)
{
    EXPECT_EQ(qdl::Color4f(), qdl::Color4f(0, 0, 0, 1));
    EXPECT_EQ(qdl::Color4ub(), qdl::Color4ub(0, 0, 0, 255));
    EXPECT_EQ(qdl::Color4f(qdl::STEEL_TEAL).a(), 1.0f);
    EXPECT_EQ(qdl::Color4ub(qdl::STEEL_TEAL), qdl::Color4ub(81, 134, 148, 255));
    EXPECT_EQ(qdl::Color4f(qdl::Color3f(qdl::WHITE)), qdl::Color4f(1, 1, 1, 1));
    EXPECT_EQ(qdl::Color4f(qdl::Color3f(1, 0, 0), 0.5f).a(), 0.5f);
    EXPECT_EQ(qdl::Color4ub(qdl::Color3ub(1, 2, 3)).a(), 255);
    EXPECT_EQ(qdl::Color4ub(qdl::Color3ub(1, 2, 3), 9).a(), 9);
}

TEST(Color4, ConversionsAndSetters)
{
    const qdl::Color4f f(qdl::Color4ub(255, 0, 51, 255));
    // The expected value is written as the division 51 / 255.0f because the comparison is exact.
    EXPECT_EQ(f, qdl::Color4f(1, 0, 51 / 255.0f, 1));
    EXPECT_EQ(qdl::Color4ub(qdl::Color4f(1.0f, 0.5f, 0.999f, 0.0f)), qdl::Color4ub(255, 127, 254, 0));
    qdl::Color4f c;
    c.set(qdl::Color3f(0.1f, 0.2f, 0.3f), 0.4f);
    EXPECT_EQ(c.a(), 0.4f);
    c.set(qdl::Color3f(0.1f, 0.2f, 0.3f));
    // Setting without an alpha resets it to 1 and does not keep the earlier 0.4.
    EXPECT_EQ(c.a(), 1.0f);
    // Alpha counts for validity: 2.0 alone makes the colour invalid.
    c.set(0, 0, 0, 2.0f);
    EXPECT_FALSE(c.isValid());
    c.a() = 1.0f;
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.toColor3f(), qdl::Color3f(0, 0, 0));
    qdl::Color4ub b;
    b.set(1, 2, 3, 4);
    EXPECT_EQ(b.data()[3], 4);
}

} // namespace

} // namespace test_qdlColor
