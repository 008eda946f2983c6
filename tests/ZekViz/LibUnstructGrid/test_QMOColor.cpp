// : colours.
#include "QMOColor.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <tuple>
#include <type_traits>

namespace test_QMOColor {

namespace {

// The default tolerance absorbs float rounding in computed channels; tests of values that must be
// exact use EXPECT_EQ instead.
void expectColor(const QMFloatColor& c, float r, float g, float b, float eps = 1e-6f)
{
    EXPECT_NEAR(c.r, r, eps);
    EXPECT_NEAR(c.g, g, eps);
    EXPECT_NEAR(c.b, b, eps);
}

// The byte colour must be three bytes without padding, in the order r, g, b, so that it can be
// copied as raw memory.
TEST(QMOColor, PlainValues)
{
    static_assert(std::is_trivially_copyable<QMByteColor>::value, "");
    static_assert(std::is_trivially_copyable<QMFloatColor>::value, "");
    static_assert(std::is_trivially_copyable<QMRGBAColor>::value, "");
    EXPECT_EQ(sizeof(QMByteColor), 3u);
    EXPECT_EQ(sizeof(QMRGBAColor), 16u);
    QMByteColor b(1, 2, 3);
    unsigned char bytes[3];
    std::memcpy(bytes, &b, 3);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
}

TEST(QMOColor, Palette)
{
    const QMByteColor* p = QMGetPaletteColors();
    // ASSERT stops the test if the count differs, because the reads below go up to index 34 and
    // would leave a shorter table.
    ASSERT_EQ(QM_NUM_PALETTE_COLORS, 35);
    EXPECT_EQ(p[0], QM_COLOR_BLACK);
    EXPECT_EQ(p[0], QMByteColor(0, 0, 0));
    EXPECT_EQ(p[2], QMByteColor(165, 42, 42));
    EXPECT_EQ(p[12], QMByteColor(148, 0, 211));
    EXPECT_EQ(p[28], QM_COLOR_RED);
    EXPECT_EQ(p[32], QM_COLOR_WHITE);
    EXPECT_EQ(p[32], QMByteColor(255, 255, 255));
    EXPECT_EQ(p[34], QMByteColor(154, 205, 50));
    EXPECT_EQ(QM_COLOR_SKY_BLUE, QMByteColor(135, 206, 235));
    EXPECT_EQ(QM_COLOR_DARK_GREY, QMByteColor(64, 64, 64));
    EXPECT_EQ(QM_COLOR_ORCHID, QMByteColor(218, 112, 214));
    // The set drops repeated colours, so 35 entries prove that no two palette colours are equal.
    // Tuples supply the ordering that std::set needs.
    std::set<std::tuple<int, int, int>> distinct;
    for (int i = 0; i < QM_NUM_PALETTE_COLORS; ++i) distinct.insert(std::make_tuple(p[i].r, p[i].g, p[i].b));
    EXPECT_EQ(distinct.size(), 35u);
}

// A channel is multiplied by 255 and its fraction mostly dropped: 0.5 gives 127.5 and then 127,
// 0.25 gives 63.75 and then 63. The constructor and SetFromFloat must agree on this.
TEST(QMOColor, FloatToByte)
{
    const float in[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.2f};
    const int rounded[] = {0, 255, 127, 63, 51};
    for (int i = 0; i < 5; ++i) {
        QMByteColor b{QMFloatColor(in[i], in[i], in[i])};
        EXPECT_EQ(b.r, rounded[i]) << in[i];
        QMByteColor s;
        s.SetFromFloat(in[i], in[i], in[i]);
        EXPECT_EQ(s.g, rounded[i]) << in[i];
    }
    // The conversion wraps instead of clamping: 1.2 * 255 = 306, and 306 - 256 = 50. Callers that
    // want 255 must limit the value first.
    EXPECT_EQ(QMByteColor(QMFloatColor(1.2f, 0, 0)).r, 50);
    // Only a fraction of .95 or more carries over.
    EXPECT_EQ(QMByteColor(QMFloatColor(127.95f / 255.0f, 0, 0)).r, 128);
    EXPECT_EQ(QMByteColor(QMFloatColor(127.9f / 255.0f, 0, 0)).r, 127);
    // Far out of range or not a number: no undefined conversion.
    (void)QMByteColor(QMFloatColor(1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()));
    // Alpha has no place in a byte colour and is dropped.
    QMByteColor fromRGBA(QMRGBAColor(1.0f, 0.5f, 0.2f, 0.0f));
    EXPECT_EQ(fromRGBA, QMByteColor(255, 127, 51));
}

TEST(QMOColor, ByteToFloat)
{
    QMFloatColor f(QMByteColor(255, 128, 1));
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.g, 0.5019608f);
    EXPECT_FLOAT_EQ(f.b, 0.003921569f);
    // A byte colour has no alpha, so the result is opaque. Invert flips alpha along with the other
    // channels, which makes an opaque colour fully transparent.
    QMRGBAColor a(QMByteColor(255, 0, 128));
    EXPECT_EQ(a.r, 1.0f);
    EXPECT_EQ(a.g, 0.0f);
    EXPECT_FLOAT_EQ(a.b, 0.5019608f);
    EXPECT_EQ(a.a, 1.0f);
    a.Invert();
    EXPECT_EQ(a.a, 0.0f);
    EXPECT_EQ(a.r, 0.0f);
}

TEST(QMOColor, ByteOperations)
{
    // The channels differ by 2, 0 and 3. IsEqual compares the largest difference, not the sum of
    // 5, with the tolerance, and a difference equal to the tolerance still passes.
    QMByteColor a(10, 20, 30), b(12, 20, 27);
    EXPECT_FALSE(a.IsEqual(b, 2));
    EXPECT_TRUE(a.IsEqual(b, 3));
    EXPECT_FALSE(a.IsEqual(b, 0));
    EXPECT_TRUE(a.IsEqual(a, 0));
    QMByteColor s(100, 200, 50);
    // Scale clamps to the byte range: 200 * 1.5 = 300 becomes 255. A negative or NaN factor gives
    // black.
    s.Scale(1.5f);
    EXPECT_EQ(s, QMByteColor(150, 255, 75));
    QMByteColor n(100, 200, 50);
    n.Scale(-1.0f);
    EXPECT_EQ(n, QMByteColor(0, 0, 0));
    QMByteColor nan(100, 200, 50);
    nan.Scale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan, QMByteColor(0, 0, 0));
    a.Invert();
    EXPECT_EQ(a, QMByteColor(245, 235, 225));
    a.Set(1, 2, 3);
    EXPECT_EQ(a, QMByteColor(1, 2, 3));
    EXPECT_NE(a, QMByteColor(1, 2, 4));
}

TEST(QMOColor, FloatOperations)
{
    QMFloatColor c(0.2f, 0.4f, 0.6f);
    EXPECT_TRUE(c.IsValid());
    c.Invert();
    expectColor(c, 0.8f, 0.6f, 0.4f);
    EXPECT_FALSE(QMFloatColor(1.1f, 0, 0).IsValid());
    EXPECT_TRUE(QMFloatColor(1, 0, 1).IsValid());
    // White has luminance 1, so the result stays on the 0 to 1 scale of the channels.
    EXPECT_FLOAT_EQ(QMFloatColor(1, 1, 1).GetLuminance(), 1.0f);
    const QMFloatColor black(QM_COLOR_BLACK), white(QM_COLOR_WHITE);
    // GetContrastColor picks black on bright colours and white on dark ones. Pure green counts as
    // bright, pure red and blue as dark, and mid grey at exactly 0.5 still gets white.
    EXPECT_EQ(QMFloatColor(1, 1, 1).GetContrastColor(), black);
    EXPECT_EQ(QMFloatColor(0, 1, 0).GetContrastColor(), black);
    EXPECT_EQ(QMFloatColor(1, 0, 0).GetContrastColor(), white);
    EXPECT_EQ(QMFloatColor(0, 0, 1).GetContrastColor(), white);
    EXPECT_EQ(QMFloatColor(0.5f, 0.5f, 0.5f).GetContrastColor(), white);

    QMRGBAColor r(0, 0, 0, 0);
    // Set stores values outside 0 to 1 unchanged; it is IsValid that tells them apart.
    r.Set(-1, -1, -1, -1);
    EXPECT_EQ(r, QMRGBAColor(-1, -1, -1, -1));
    EXPECT_FALSE(r.IsValid());
    EXPECT_TRUE(QMRGBAColor(0, 0.5f, 1, 1).IsValid());
    EXPECT_NE(QMRGBAColor(0, 0.5f, 1, 1), QMRGBAColor(0, 0.5f, 1, 0.9f));
}

TEST(QMOColor, HSVToRGB)
{
    QMFloatColor c(0, 0, 0);
    EXPECT_TRUE(QMHSVToRGB(0, 1, 1, &c));
    expectColor(c, 1, 0, 0);
    EXPECT_TRUE(QMHSVToRGB(120, 1, 1, &c));
    expectColor(c, 0, 1, 0);
    EXPECT_TRUE(QMHSVToRGB(240, 1, 1, &c));
    expectColor(c, 0, 0, 1);
    // 360 is accepted and means the same as 0.
    EXPECT_TRUE(QMHSVToRGB(360, 1, 1, &c));
    expectColor(c, 1, 0, 0);
    EXPECT_TRUE(QMHSVToRGB(300, 1, 1, &c));
    expectColor(c, 1, 0, 1);
    EXPECT_TRUE(QMHSVToRGB(60, 2, 1, &c)); // saturation 2 counts as 1
    expectColor(c, 1, 1, 0);
    // These values let the test see that a refused hue leaves the output untouched.
    c.Set(0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(QMHSVToRGB(-10, 1, 1, &c));
    expectColor(c, 0.1f, 0.2f, 0.3f);
    // With saturation 0 the hue has no influence, so even -10 is accepted and the result is grey
    // at the given value.
    EXPECT_TRUE(QMHSVToRGB(-10, 0, 0.4f, &c));
    expectColor(c, 0.4f, 0.4f, 0.4f);
    EXPECT_FALSE(QMHSVToRGB(std::numeric_limits<float>::infinity(), 1, 1, &c));
    EXPECT_FALSE(QMHSVToRGB(std::numeric_limits<float>::quiet_NaN(), 1, 1, &c));
    QMFloatColor m(0, 0, 0);
    EXPECT_TRUE(m.SetFromHSV(180, 1, 0.5f));
    expectColor(m, 0, 0.5f, 0.5f);
}

TEST(QMOColor, RGBToHSV)
{
    float h = 0, s = 0, v = 0;
    // Grey has no hue, which is reported as -1. That is also a value QMHSVToRGB refuses unless the
    // saturation is 0.
    QMRGBToHSV(QMFloatColor(0.5f, 0.5f, 0.5f), &h, &s, &v);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.5f);
    // Each output pointer may be null, so a caller can ask for just the parts it needs.
    QMRGBToHSV(QMFloatColor(1, 0, 1), &h, nullptr, nullptr);
    EXPECT_FLOAT_EQ(h, 300.0f);
    QMRGBToHSV(QMFloatColor(1, 1, 0), &h, &s, nullptr);
    EXPECT_FLOAT_EQ(h, 60.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    QMRGBToHSV(QMFloatColor(1, 0, 0), &h, nullptr, &v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(v, 1.0f);
    // Black has a maximum of 0, so dividing by it for the saturation must be avoided; the result
    // is 0.
    QMRGBToHSV(QMFloatColor(0, 0, 0), &h, &s, &v);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(s, 0.0f);
    QMFloatColor(0, 0, 1).GetHSV(&h, &s, &v);
    EXPECT_FLOAT_EQ(h, 240.0f);
    QMRGBToHSV(QMFloatColor(0, 0, 1), nullptr, nullptr, nullptr);
}

TEST(QMOColor, HSLToRGB)
{
    QMFloatColor c(0, 0, 0);
    EXPECT_TRUE(QMHSLToRGB(0, 1, 0.5f, &c));
    expectColor(c, 1, 0, 0);
    EXPECT_TRUE(QMHSLToRGB(60, 1, 0.5f, &c));
    expectColor(c, 1, 1, 0);
    // Negative hues are accepted here, unlike in QMHSVToRGB: -300 + 360 = 60, which is yellow. 400
    // is refused and leaves the output as it was.
    EXPECT_TRUE(QMHSLToRGB(-300, 1, 0.5f, &c));
    expectColor(c, 1, 1, 0);
    c.Set(0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(QMHSLToRGB(400, 1, 0.5f, &c));
    expectColor(c, 0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(QMHSLToRGB(std::numeric_limits<float>::quiet_NaN(), 1, 0.5f, &c));
    EXPECT_TRUE(QMHSLToRGB(123, 0, 0.7f, &c));
    expectColor(c, 0.7f, 0.7f, 0.7f);
    // At full saturation and a lightness up to 0.5 the largest channel is twice the lightness: 2 *
    // 0.25 = 0.5. Above that the smallest channel rises instead, so 0.75 gives 0.5 for red and
    // blue below.
    EXPECT_TRUE(QMHSLToRGB(240, 1, 0.25f, &c));
    expectColor(c, 0, 0, 0.5f);
    QMFloatColor m(0, 0, 0);
    EXPECT_TRUE(m.SetFromHSL(120, 1, 0.75f));
    expectColor(m, 0.5f, 1, 0.5f);
    // The channel function with huge angles does not loop.
    EXPECT_FLOAT_EQ(QMHueToRGBChannel(0.0f, 1.0f, 1e30f), QMHueToRGBChannel(0.0f, 1.0f, std::fmod(1e30f, 360.0f)));
}

TEST(QMOColor, RGBToHSL)
{
    float h = 0, s = 0, l = 0;
    // Pure red comes back as 360, not as the 0 that QMRGBToHSV gives.
    QMRGBToHSL(QMFloatColor(1, 0, 0), &h, &s, &l);
    EXPECT_EQ(h, 360.0f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(l, 0.5f);
    // The lightness is (0.4 + 0.2) / 2 = 0.3 and the saturation 0.2 / (0.4 + 0.2) = 1/3.
    QMRGBToHSL(QMFloatColor(0.4f, 0.2f, 0.2f), &h, &s, &l);
    EXPECT_FLOAT_EQ(h, 360.0f);
    EXPECT_FLOAT_EQ(s, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(l, 0.3f);
    // Above lightness 0.5 the divisor changes to 2 - (max + min): 0.2 / (2 - 1.4) = 1/3.
    QMRGBToHSL(QMFloatColor(0.8f, 0.6f, 0.6f), &h, &s, &l);
    EXPECT_FLOAT_EQ(h, 360.0f);
    EXPECT_NEAR(s, 1.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(l, 0.7f);
    QMRGBToHSL(QMFloatColor(1, 1, 0), &h, &s, &l);
    EXPECT_FLOAT_EQ(h, 60.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.5f);
    // Grey has hue 0 here, where the HSV conversion reports -1.
    QMRGBToHSL(QMFloatColor(0.3f, 0.3f, 0.3f), &h, &s, &l);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(l, 0.3f);
    QMFloatColor(0, 1, 1).GetHSL(&h, nullptr, nullptr);
    EXPECT_FLOAT_EQ(h, 180.0f);
    QMRGBToHSL(QMFloatColor(0, 1, 1), nullptr, nullptr, nullptr);
}

TEST(QMOColor, RoundTrips)
{
    // 7.5 is exact in binary, so the 48 steps add up without drift. Saturation and brightness stay
    // above 0, since a grey would lose its hue on the way back.
    for (float hue = 0; hue < 360; hue += 7.5f) {
        QMFloatColor c(0, 0, 0);
        ASSERT_TRUE(QMHSVToRGB(hue, 0.8f, 0.9f, &c));
        float h, s, v;
        c.GetHSV(&h, &s, &v);
        EXPECT_NEAR(h, hue, 1e-3f);
        EXPECT_NEAR(s, 0.8f, 1e-5f);
        EXPECT_NEAR(v, 0.9f, 1e-6f);
        ASSERT_TRUE(QMHSLToRGB(hue, 0.6f, 0.4f, &c));
        c.GetHSL(&h, &s, &v);
        // The HSL conversion returns red as 360, so the first step needs its own expectation; the
        // HSV check above gets 0 back.
        const float expectedHue = (hue == 0.0f) ? 360.0f : hue;
        EXPECT_NEAR(h, expectedHue, 1e-3f);
        EXPECT_NEAR(s, 0.6f, 1e-5f);
        EXPECT_NEAR(v, 0.4f, 1e-6f);
    }
}

TEST(QMOColor, NullOutputIsReportedAndSkipped)
{
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(QMHSVToRGB(0, 1, 1, nullptr));
    EXPECT_FALSE(QMHSLToRGB(0, 1, 1, nullptr));
    // Each call must report the null pointer once, and the arguments are otherwise valid, so false
    // can come only from the pointer.
    EXPECT_EQ(expect.count(), 2u);
    EXPECT_TRUE(expect.saw("pRGB"));
}

} // namespace

} // namespace test_QMOColor
