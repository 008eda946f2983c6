#pragma once
// Colour values: the byte colour QMByteColor, the float colour
// QMFloatColor and the float RGBA colour QMRGBAColor, the HSV and HSL
// conversions and the palette of 35 constant byte colours.
//
// Plain values, trivially copyable. HSV and HSL are passed as three floats:
// hue in degrees, saturation and value or lightness in 0..1. The conversions
// between colour types are explicit constructors, so that a lossy conversion
// never happens by accident (for instance in a comparison).

#include "QMOTypes.h"

#include <cstdint>

class QMFloatColor;
class QMRGBAColor;

class QMByteColor {
public:
    std::uint8_t r, g, b;

    // The components are left unset.
    QMByteColor() = default;
    constexpr QMByteColor(std::uint8_t ubR, std::uint8_t ubG, std::uint8_t ubB) : r(ubR), g(ubG), b(ubB) {}
    // c*255 in single precision, rounded to one decimal place (halves away
    // from zero), truncated, the low eight bits kept: 0.5 gives 127.
    explicit QMByteColor(const QMFloatColor& c);
    // c*255 in single precision truncated toward zero (low eight bits); alpha ignored.
    explicit QMByteColor(const QMRGBAColor& c);

    QMbool operator==(const QMByteColor& o) const { return r == o.r && g == o.g && b == o.b; }
    QMbool operator!=(const QMByteColor& o) const { return !(*this == o); }

    void Set(std::uint8_t ubR, std::uint8_t ubG, std::uint8_t ubB)
    {
        r = ubR;
        g = ubG;
        b = ubB;
    }
    // Each component times 255 in single precision, truncated (low eight bits).
    void SetFromFloat(QMfloat fR, QMfloat fG, QMfloat fB);
    // Tolerance 0: ==; otherwise every |difference| <= iTolerance.
    QMbool IsEqual(const QMByteColor& o, int iTolerance) const;
    // 255 - c.
    void Invert();
    // factor*c in single precision, limited to 0..255, truncated.
    void Scale(QMfloat fFactor);
};

class QMFloatColor {
public:
    QMfloat r, g, b;

    // The components are left unset.
    QMFloatColor() = default;
    constexpr QMFloatColor(QMfloat fR, QMfloat fG, QMfloat fB) : r(fR), g(fG), b(fB) {}
    // Each byte divided by 255.0 in double precision.
    explicit QMFloatColor(const QMByteColor& c);

    QMbool operator==(const QMFloatColor& o) const { return r == o.r && g == o.g && b == o.b; }
    QMbool operator!=(const QMFloatColor& o) const { return !(*this == o); }

    void Set(QMfloat fR, QMfloat fG, QMfloat fB)
    {
        r = fR;
        g = fG;
        b = fB;
    }
    // Every component in 0..1.
    QMbool IsValid() const;
    // 1 - c.
    void Invert();
    // 0.2125 r + 0.7154 g + 0.0721 b in single precision.
    QMfloat GetLuminance() const;
    // Black when the luminance is above 0.5, else white.
    QMFloatColor GetContrastColor() const;
    // QMHSVToRGB / QMHSLToRGB into this colour; false (unchanged) for a hue out of range.
    QMbool SetFromHSV(QMfloat fHue, QMfloat fSaturation, QMfloat fValue);
    void GetHSV(QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfValue) const;
    QMbool SetFromHSL(QMfloat fHue, QMfloat fSaturation, QMfloat fLightness);
    void GetHSL(QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfLightness) const;
};

// 16 bytes: r, g, b, a. Neither Set nor the constructor tests the range;
// (-1, -1, -1, -1) marks a colour that is not set.
class QMRGBAColor {
public:
    QMfloat r, g, b, a;

    // The components are left unset.
    QMRGBAColor() = default;
    constexpr QMRGBAColor(QMfloat fR, QMfloat fG, QMfloat fB, QMfloat fA) : r(fR), g(fG), b(fB), a(fA) {}
    // Each byte divided by 255.0 in double precision; alpha 1.
    explicit QMRGBAColor(const QMByteColor& c);

    QMbool operator==(const QMRGBAColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    QMbool operator!=(const QMRGBAColor& o) const { return !(*this == o); }

    void Set(QMfloat fR, QMfloat fG, QMfloat fB, QMfloat fA)
    {
        r = fR;
        g = fG;
        b = fB;
        a = fA;
    }
    // All four components in 0..1.
    QMbool IsValid() const;
    // 1 - c for all four, alpha included.
    void Invert();
};

// Asserts "pRGB" (nothing is written for null). Saturation and value limited
// to 0..1; saturation 0 gives the grey (V, V, V) whatever the hue; otherwise a
// negative hue (or one that is not a finite number) gives false and leaves
// the colour.
QMbool QMHSVToRGB(QMfloat fHue, QMfloat fSaturation, QMfloat fValue, QMFloatColor* pRGB);
// Hue -1 for a grey, else in [0, 360). Null outputs are skipped.
void QMRGBToHSV(const QMFloatColor& rgb, QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfValue);
// Asserts "pRGB". Saturation and lightness limited to 0..1; saturation 0 gives
// (L, L, L); a hue below -360 or above 360 (or not a number) gives false.
QMbool QMHSLToRGB(QMfloat fHue, QMfloat fSaturation, QMfloat fLightness, QMFloatColor* pRGB);
// Hue 0 for a grey, else in (0, 360] (pure red gives 360). Null outputs are skipped.
void QMRGBToHSL(const QMFloatColor& rgb, QMfloat* pfHue, QMfloat* pfSaturation, QMfloat* pfLightness);
// One channel of the HSL conversion for a hue angle in degrees.
QMfloat QMHueToRGBChannel(QMfloat m1, QMfloat m2, QMfloat fAngle);

// The palette: 35 constant colours, one instance each for the whole library.
extern const QMByteColor QM_COLOR_BLACK;
extern const QMByteColor QM_COLOR_BLUE;
extern const QMByteColor QM_COLOR_BROWN;
extern const QMByteColor QM_COLOR_CRIMSON;
extern const QMByteColor QM_COLOR_CYAN;
extern const QMByteColor QM_COLOR_DARK_BLUE;
extern const QMByteColor QM_COLOR_DARK_CYAN;
extern const QMByteColor QM_COLOR_DARK_GREY;
extern const QMByteColor QM_COLOR_DARK_GREEN;
extern const QMByteColor QM_COLOR_DARK_MAGENTA;
extern const QMByteColor QM_COLOR_DARK_ORANGE;
extern const QMByteColor QM_COLOR_DARK_RED;
extern const QMByteColor QM_COLOR_DARK_VIOLET;
extern const QMByteColor QM_COLOR_DEEP_PINK;
extern const QMByteColor QM_COLOR_FOREST_GREEN;
extern const QMByteColor QM_COLOR_GOLD;
extern const QMByteColor QM_COLOR_GREY;
extern const QMByteColor QM_COLOR_GREEN;
extern const QMByteColor QM_COLOR_GREEN_YELLOW;
extern const QMByteColor QM_COLOR_INDIGO;
extern const QMByteColor QM_COLOR_LIGHT_GREY;
extern const QMByteColor QM_COLOR_MAGENTA;
extern const QMByteColor QM_COLOR_OLIVE;
extern const QMByteColor QM_COLOR_ORANGE;
extern const QMByteColor QM_COLOR_ORANGE_RED;
extern const QMByteColor QM_COLOR_ORCHID;
extern const QMByteColor QM_COLOR_PINK;
extern const QMByteColor QM_COLOR_PURPLE;
extern const QMByteColor QM_COLOR_RED;
extern const QMByteColor QM_COLOR_SEA_GREEN;
extern const QMByteColor QM_COLOR_SKY_BLUE;
extern const QMByteColor QM_COLOR_VIOLET;
extern const QMByteColor QM_COLOR_WHITE;
extern const QMByteColor QM_COLOR_YELLOW;
extern const QMByteColor QM_COLOR_YELLOW_GREEN;

// The 35 palette colours in their order of definition (black first, yellow
// green last), for code that walks the palette.
const int QM_NUM_PALETTE_COLORS = 35;
const QMByteColor* QMGetPaletteColors();
