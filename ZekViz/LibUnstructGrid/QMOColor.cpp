// Colour values.
#include "QMOColor.h"
#include "QMOMath.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

// Converts colours between bytes, floats, HSV and HSL, and defines the palette. Conversions from
// float to byte all end in lowByteOfTruncated, which wraps instead of limiting; only Scale limits
// its result to the byte range. The HSV and HSL arithmetic sits in free functions near the end,
// and the QMFloatColor members forward to them with this colour as input or output. The two models
// report a grey and pure red with different hues, so a hue from one should not be compared
// directly with a hue from the other.
static_assert(std::is_trivially_copyable<QMByteColor>::value, "plain value");
static_assert(std::is_trivially_copyable<QMFloatColor>::value, "plain value");
static_assert(std::is_trivially_copyable<QMRGBAColor>::value, "plain value");
// Also catches padding or an added member, either of which would change the byte image.
static_assert(sizeof(QMByteColor) == 3, "byte image of QM_PT_BYTE_COLOR: r, g, b");
static_assert(sizeof(QMRGBAColor) == 16, "byte image of QM_PT_RGBA_COLOR: four floats");

// The palette, in the order of definition.
const QMByteColor QM_COLOR_BLACK(0, 0, 0);
// The constructor is constexpr and the arguments are constants, so the palette is set before any
// dynamic initialisation runs and static objects elsewhere can read it.
const QMByteColor QM_COLOR_BLUE(0, 0, 255);
const QMByteColor QM_COLOR_BROWN(165, 42, 42);
const QMByteColor QM_COLOR_CRIMSON(220, 20, 60);
const QMByteColor QM_COLOR_CYAN(0, 255, 255);
const QMByteColor QM_COLOR_DARK_BLUE(0, 0, 139);
const QMByteColor QM_COLOR_DARK_CYAN(0, 139, 139);
const QMByteColor QM_COLOR_DARK_GREY(64, 64, 64);
const QMByteColor QM_COLOR_DARK_GREEN(0, 100, 0);
const QMByteColor QM_COLOR_DARK_MAGENTA(139, 0, 139);
const QMByteColor QM_COLOR_DARK_ORANGE(255, 140, 0);
const QMByteColor QM_COLOR_DARK_RED(139, 0, 0);
const QMByteColor QM_COLOR_DARK_VIOLET(148, 0, 211);
const QMByteColor QM_COLOR_DEEP_PINK(255, 20, 147);
const QMByteColor QM_COLOR_FOREST_GREEN(34, 139, 34);
const QMByteColor QM_COLOR_GOLD(255, 215, 0);
const QMByteColor QM_COLOR_GREY(128, 128, 128);
const QMByteColor QM_COLOR_GREEN(0, 255, 0);
const QMByteColor QM_COLOR_GREEN_YELLOW(173, 255, 47);
const QMByteColor QM_COLOR_INDIGO(75, 0, 130);
const QMByteColor QM_COLOR_LIGHT_GREY(192, 192, 192);
const QMByteColor QM_COLOR_MAGENTA(255, 0, 255);
const QMByteColor QM_COLOR_OLIVE(128, 128, 0);
const QMByteColor QM_COLOR_ORANGE(255, 165, 0);
const QMByteColor QM_COLOR_ORANGE_RED(255, 69, 0);
const QMByteColor QM_COLOR_ORCHID(218, 112, 214);
const QMByteColor QM_COLOR_PINK(255, 192, 203);
const QMByteColor QM_COLOR_PURPLE(128, 0, 128);
const QMByteColor QM_COLOR_RED(255, 0, 0);
const QMByteColor QM_COLOR_SEA_GREEN(46, 139, 87);
const QMByteColor QM_COLOR_SKY_BLUE(135, 206, 235);
const QMByteColor QM_COLOR_VIOLET(238, 130, 238);
const QMByteColor QM_COLOR_WHITE(255, 255, 255);
const QMByteColor QM_COLOR_YELLOW(255, 255, 0);
const QMByteColor QM_COLOR_YELLOW_GREEN(154, 205, 50);

const QMByteColor* QMGetPaletteColors()
{
    // A new colour needs its constant, an entry here and a larger QM_NUM_PALETTE_COLORS. With the
    // count raised but the entry forgotten, the last element would be zero, that is black, without
    // a compile error.
    static const QMByteColor palette[QM_NUM_PALETTE_COLORS] = {
        QM_COLOR_BLACK,        QM_COLOR_BLUE,        QM_COLOR_BROWN,        QM_COLOR_CRIMSON,     QM_COLOR_CYAN,
        QM_COLOR_DARK_BLUE,    QM_COLOR_DARK_CYAN,   QM_COLOR_DARK_GREY,    QM_COLOR_DARK_GREEN,  QM_COLOR_DARK_MAGENTA,
        QM_COLOR_DARK_ORANGE,  QM_COLOR_DARK_RED,    QM_COLOR_DARK_VIOLET,  QM_COLOR_DEEP_PINK,   QM_COLOR_FOREST_GREEN,
        QM_COLOR_GOLD,         QM_COLOR_GREY,        QM_COLOR_GREEN,        QM_COLOR_GREEN_YELLOW, QM_COLOR_INDIGO,
        QM_COLOR_LIGHT_GREY,   QM_COLOR_MAGENTA,     QM_COLOR_OLIVE,        QM_COLOR_ORANGE,      QM_COLOR_ORANGE_RED,
        QM_COLOR_ORCHID,       QM_COLOR_PINK,        QM_COLOR_PURPLE,       QM_COLOR_RED,         QM_COLOR_SEA_GREEN,
        QM_COLOR_SKY_BLUE,     QM_COLOR_VIOLET,      QM_COLOR_WHITE,        QM_COLOR_YELLOW,      QM_COLOR_YELLOW_GREEN};
    return palette;
}

namespace {

// The low eight bits of a value truncated toward zero; a value beyond the
// range of int (or not a number) gives 0 instead of undefined behaviour.
std::uint8_t lowByteOfTruncated(QMfloat v)
{
    // Written as a negated test so that a not-a-number, which fails both comparisons, is caught
    // too.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    const int i = static_cast<int>(v);
    // Through unsigned, so that negative values wrap in a defined way: -1 gives 255, 256 gives 0
    // and 300 gives 44.
    return static_cast<std::uint8_t>(static_cast<unsigned>(i) & 0xFFu);
}

std::uint8_t byteFromFloatRounded(QMfloat c)
{
    const QMfloat v = c * 255.0f;
    return lowByteOfTruncated(QMRoundToDecimals(v, 1));
}

// Components above 1 wrap: 1.2 gives 306, which is stored as 50.
std::uint8_t byteFromFloatTruncated(QMfloat c) { return lowByteOfTruncated(c * 255.0f); }

QMfloat floatFromByte(std::uint8_t c) { return static_cast<QMfloat>(c / 255.0); }

// False for a not-a-number, since both comparisons fail.
bool inUnitRange(QMfloat c) { return c >= 0.0f && c <= 1.0f; }

} // namespace

// ---------------------------------------------------------------------------
// QMByteColor
// ---------------------------------------------------------------------------

QMByteColor::QMByteColor(const QMFloatColor& c)
    : r(byteFromFloatRounded(c.r)), g(byteFromFloatRounded(c.g)), b(byteFromFloatRounded(c.b))
{
}

// Truncates where the constructor from QMFloatColor rounds first, so the same r, g, b can differ
// by one between the two.
QMByteColor::QMByteColor(const QMRGBAColor& c)
    : r(byteFromFloatTruncated(c.r)), g(byteFromFloatTruncated(c.g)), b(byteFromFloatTruncated(c.b))
{
}

void QMByteColor::SetFromFloat(QMfloat fR, QMfloat fG, QMfloat fB)
{
    r = byteFromFloatTruncated(fR);
    g = byteFromFloatTruncated(fG);
    b = byteFromFloatTruncated(fB);
}

QMbool QMByteColor::IsEqual(const QMByteColor& o, int iTolerance) const
{
    if (iTolerance == 0) return *this == o;
    // The bytes are promoted to int, so the differences can be negative before abs. A negative
    // tolerance matches nothing, not even an equal colour.
    return std::abs(r - o.r) <= iTolerance && std::abs(g - o.g) <= iTolerance && std::abs(b - o.b) <= iTolerance;
}

void QMByteColor::Invert()
{
    r = static_cast<std::uint8_t>(255 - r);
    g = static_cast<std::uint8_t>(255 - g);
    b = static_cast<std::uint8_t>(255 - b);
}

namespace {
// Limits before the cast, because converting a float outside the byte range is undefined. 200
// times 1.5 gives 300 and is stored as 255; 255 times 0.5 gives 127.5 and is stored as 127.
std::uint8_t scaleByte(std::uint8_t c, QMfloat fFactor)
{
    QMfloat v = fFactor * static_cast<QMfloat>(c);
    if (!(v > 0.0f)) v = 0.0f; // also for a not-a-number
    if (v > 255.0f) v = 255.0f;
    return static_cast<std::uint8_t>(v);
}
} // namespace

// Each channel is limited on its own, so a large factor can shift the hue: (200, 100, 0) times 2
// becomes (255, 200, 0).
void QMByteColor::Scale(QMfloat fFactor)
{
    r = scaleByte(r, fFactor);
    g = scaleByte(g, fFactor);
    b = scaleByte(b, fFactor);
}

// ---------------------------------------------------------------------------
// QMFloatColor
// ---------------------------------------------------------------------------

QMFloatColor::QMFloatColor(const QMByteColor& c) : r(floatFromByte(c.r)), g(floatFromByte(c.g)), b(floatFromByte(c.b))
{
}

QMbool QMFloatColor::IsValid() const { return inUnitRange(r) && inUnitRange(g) && inUnitRange(b); }

// Not limited: a component outside 0..1 stays outside, as 1.5 becomes -0.5.
void QMFloatColor::Invert()
{
    r = 1.0f - r;
    g = 1.0f - g;
    b = 1.0f - b;
}

// The weights add up to 1, so a grey has its own level as luminance, apart from rounding.
QMfloat QMFloatColor::GetLuminance() const { return 0.2125f * r + 0.7154f * g + 0.0721f * b; }

QMFloatColor QMFloatColor::GetContrastColor() const
{
    // Pure green, at 0.7154, gets black; pure red, at 0.2125, gets white. Exactly 0.5 gets white.
    return GetLuminance() > 0.5f ? QMFloatColor(QM_COLOR_BLACK) : QMFloatColor(QM_COLOR_WHITE);
}

QMbool QMFloatColor::SetFromHSV(QMfloat fHue, QMfloat fSaturation, QMfloat fValue)
{
    return QMHSVToRGB(fHue, fSaturation, fValue, this);
}

// A grey gives hue -1 with saturation 0, which SetFromHSV accepts, so the pair round-trips greys.
void QMFloatColor::GetHSV(QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfValue) const
{
    QMRGBToHSV(*this, pfHue, pfSaturation, pfValue);
}

QMbool QMFloatColor::SetFromHSL(QMfloat fHue, QMfloat fSaturation, QMfloat fLightness)
{
    return QMHSLToRGB(fHue, fSaturation, fLightness, this);
}

// Pure red comes back with hue 360 here but 0 from GetHSV; a grey has hue 0 here but -1 there.
void QMFloatColor::GetHSL(QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfLightness) const
{
    QMRGBToHSL(*this, pfHue, pfSaturation, pfLightness);
}

// ---------------------------------------------------------------------------
// QMRGBAColor
// ---------------------------------------------------------------------------

QMRGBAColor::QMRGBAColor(const QMByteColor& c)
    : r(floatFromByte(c.r)), g(floatFromByte(c.g)), b(floatFromByte(c.b)), a(1.0f)
{
}

// The (-1, -1, -1, -1) mark of an unset colour is therefore not valid.
QMbool QMRGBAColor::IsValid() const { return inUnitRange(r) && inUnitRange(g) && inUnitRange(b) && inUnitRange(a); }

// An opaque colour comes out with alpha 0, and the unset mark becomes (2, 2, 2, 2), which no
// longer reads as unset.
void QMRGBAColor::Invert()
{
    r = 1.0f - r;
    g = 1.0f - g;
    b = 1.0f - b;
    a = 1.0f - a;
}

// ---------------------------------------------------------------------------
// HSV and HSL
// ---------------------------------------------------------------------------

QMbool QMHSVToRGB(QMfloat H, QMfloat S, QMfloat V, QMFloatColor* pRGB)
{
    QDL_ASSERT(pRGB);
    if (!pRGB) return false;
    QMClamp(S, 0.0f, 1.0f);
    QMClamp(V, 0.0f, 1.0f);
    // Tested before the hue, so that the hue -1 which QMRGBToHSV gives for a grey is accepted.
    if (S == 0.0f) {
        pRGB->Set(V, V, V);
        return true;
    }
    if (H < 0.0f) return false;
    if (!std::isfinite(H)) return false; // fmod would give no sector
    // The hue circle is cut into six sectors of 60 degrees: the whole part of h picks the sector
    // and the fraction f the place in it. A hue of 360 wraps to 0.
    const QMfloat h = std::fmod(H, 360.0f) / 60.0f;
    int i = static_cast<int>(h);
    if (i > 5) i = 5; // h < 6 always; kept in range for safety
    const QMfloat f = h - static_cast<QMfloat>(i);
    // p is the lowest channel, q falls from V to p across a sector and t rises from p to V. For H
    // = 210, S = V = 1: h = 3.5, i = 3, f = 0.5, p = 0 and q = 0.5, so case 3 sets (0, 0.5, 1).
    const QMfloat p = V * (1.0f - S);
    const QMfloat q = V * (1.0f - S * f);
    const QMfloat t = V * (1.0f - S * (1.0f - f));
    switch (i) {
    case 0: pRGB->Set(V, t, p); break;
    case 1: pRGB->Set(q, V, p); break;
    case 2: pRGB->Set(p, V, t); break;
    case 3: pRGB->Set(p, q, V); break;
    case 4: pRGB->Set(t, p, V); break;
    default: pRGB->Set(V, p, q); break;
    }
    return true;
}

void QMRGBToHSV(const QMFloatColor& rgb, QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfValue)
{
    QMfloat max = rgb.r, min = rgb.r;
    if (rgb.g > max) max = rgb.g;
    if (rgb.b > max) max = rgb.b;
    if (rgb.g < min) min = rgb.g;
    if (rgb.b < min) min = rgb.b;
    const QMfloat V = max;
    const QMfloat fDelta = max - min;
    // Black has max 0; the test avoids dividing by it and leaves the saturation 0 and the hue -1.
    const QMfloat S = (max != 0.0f) ? fDelta / max : 0.0f;
    QMfloat H = -1.0f;
    if (S != 0.0f) {
        QDL_ASSERT(fDelta > 0);
        if (fDelta > 0) {
            // The largest channel gives the base (0, 2 or 4 sectors) and the other two the offset
            // of at most one sector either way. (0, 0.5, 1) gives 4 - 0.5 = 3.5, so 210 degrees.
            if (rgb.r == max) H = (rgb.g - rgb.b) / fDelta;
            else if (rgb.g == max) H = 2.0f + (rgb.b - rgb.r) / fDelta;
            else if (rgb.b == max) H = 4.0f + (rgb.r - rgb.g) / fDelta;
            H = H * 60.0f;
            // Only the red case can be negative: (1, 0, 0.5) gives -30, so 330.
            if (H < 0.0f) H = H + 360.0f;
        }
    }
    if (pfHue) *pfHue = H;
    if (pfSaturation) *pfSaturation = S;
    if (pfValue) *pfValue = V;
}

// Traces a trapezoid over the angle: up from m1 to m2 in 0..60, flat at m2 until 180, down to m1
// at 240, then flat at m1. An angle of exactly 360 gives m1, the same as 0.
QMfloat QMHueToRGBChannel(QMfloat m1, QMfloat m2, QMfloat fAngle)
{
    if (!std::isfinite(fAngle)) return m1;
    // Bring the angle into 0..360 (fmod first, so that huge angles do not loop).
    if (fAngle < -720.0f || fAngle > 720.0f) fAngle = std::fmod(fAngle, 360.0f);
    while (fAngle < 0.0f) fAngle += 360.0f;
    while (fAngle > 360.0f) fAngle -= 360.0f;
    if (fAngle < 60.0f) return m1 + (m2 - m1) * fAngle / 60.0f;
    if (fAngle < 180.0f) return m2;
    if (fAngle < 240.0f) return m1 + (m2 - m1) * (240.0f - fAngle) / 60.0f;
    return m1;
}

QMbool QMHSLToRGB(QMfloat H, QMfloat S, QMfloat L, QMFloatColor* pRGB)
{
    QDL_ASSERT(pRGB);
    if (!pRGB) return false;
    QMClamp(S, 0.0f, 1.0f);
    QMClamp(L, 0.0f, 1.0f);
    if (S == 0.0f) {
        pRGB->Set(L, L, L);
        return true;
    }
    // m2 is the highest and m1 the lowest channel, with L halfway between. L = 0.75 and S = 1 give
    // m2 = 1 and m1 = 0.5.
    const QMfloat m2 = (L <= 0.5f) ? L * (1.0f + S) : L + S - L * S;
    const QMfloat m1 = 2.0f * L - m2;
    // Comes after the grey case, so a grey takes any hue. The negated form also rejects a
    // not-a-number, and pRGB is still unwritten here.
    if (!(H >= -360.0f && H <= 360.0f)) return false;
    // The three channels follow the same curve, shifted by 120 degrees. H = 210, S = 1, L = 0.5
    // reads it at 330, 210 and 90 and gives (0, 0.5, 1).
    pRGB->Set(QMHueToRGBChannel(m1, m2, H + 120.0f), QMHueToRGBChannel(m1, m2, H),
              QMHueToRGBChannel(m1, m2, H - 120.0f));
    return true;
}

void QMRGBToHSL(const QMFloatColor& rgb, QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfLightness)
{
    QMfloat max = rgb.r, min = rgb.r;
    if (rgb.g > max) max = rgb.g;
    if (rgb.b > max) max = rgb.b;
    if (rgb.g < min) min = rgb.g;
    if (rgb.b < min) min = rgb.b;
    const QMfloat L = (max + min) / 2.0f;
    QMfloat H = 0.0f, S = 0.0f;
    // Equal channels skip the block, which would otherwise divide by a zero delta; hue and
    // saturation stay 0.
    if (max != min) {
        const QMfloat delta = max - min;
        // Undoes the two m2 formulas of QMHSLToRGB, split at the same lightness.
        S = (L <= 0.5f) ? delta / (max + min) : delta / (2.0f - max - min);
        // Distance of each channel from the largest one, as a share of delta: 0 for the largest, 1
        // for the smallest.
        const QMfloat rc = (max - rgb.r) / delta;
        const QMfloat gc = (max - rgb.g) / delta;
        const QMfloat bc = (max - rgb.b) / delta;
        // When two channels tie for the largest, the later test overwrites the earlier one with
        // the same angle: yellow (1, 1, 0) gives 420 here, then 60 from green. Base 6 instead of 0
        // keeps the red case positive.
        if (rgb.r == max) H = (6.0f + bc - gc) * 60.0f;
        if (rgb.g == max) H = (2.0f + rc - bc) * 60.0f;
        if (rgb.b == max) H = (4.0f + gc - rc) * 60.0f;
        // Strictly greater, so the 360 of pure red stays. Only the red case passes 360: (1, 0.5,
        // 0) gives 390, so 30.
        if (H > 360.0f) H = H - 360.0f;
        else if (H < 0.0f) H = H + 360.0f;
    }
    if (pfHue) *pfHue = H;
    if (pfSaturation) *pfSaturation = S;
    if (pfLightness) *pfLightness = L;
}
