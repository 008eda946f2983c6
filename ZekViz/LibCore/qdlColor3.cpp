/*
 * Converts colours between names, bytes and floats. A name is looked up in one byte table by
 * Color3ub, and Color3f goes through Color3ub, so both types agree on it. Bytes become floats by
 * dividing by 255. The way back has two forms that differ: the Color3ub constructor truncates and
 * wraps, while Color3f's byte getters round and clamp.
 */
#include "qdlColor3.h"
#include "qdlAssert.h"
#include "qdlMath.h"

#include <cmath>

namespace qdl {

namespace {

struct ColorBytes {
    unsigned char r, g, b;
};

// Indexed by ColorIdent.
const ColorBytes kColorTable[] = {
    {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {0, 255, 255},   {255, 0, 255},
    {255, 255, 255}, {0, 0, 0},       {192, 192, 192}, {128, 128, 128}, {64, 64, 64},    {165, 42, 42},
    {220, 20, 60},   {0, 0, 139},     {139, 139, 0},   {0, 139, 139},   {0, 100, 0},     {139, 0, 139},
    {255, 140, 0},   {139, 0, 0},     {148, 0, 211},   {255, 20, 147},  {34, 139, 34},   {255, 215, 0},
    {173, 255, 47},  {75, 0, 130},    {128, 128, 0},   {255, 165, 0},   {255, 69, 0},    {218, 112, 214},
    {255, 192, 203}, {128, 0, 128},   {46, 139, 87},   {135, 206, 235}, {238, 130, 238}, {154, 205, 50},
    {81, 134, 148},
};
// Catches a missing or surplus row, but not rows in the wrong order. STEEL_TEAL must stay the last
// enumerator: its value 36 stands for 37 rows.
static_assert(sizeof(kColorTable) / sizeof(kColorTable[0]) == STEEL_TEAL + 1, "one row per ColorIdent");

} // namespace

namespace internal {

unsigned char wrappedColorByte(float c)
{
    const float v = c * 255.0f;
    // Also covers a finite c so large that the product overflows to infinity.
    if (!std::isfinite(v)) return 0;
    // fmod is exact; its result lies in (-256, 256) and converts without overflow.
    float m = std::fmod(std::trunc(v), 256.0f);
    // fmod keeps the sign of its input: -0.5 gives -127.5, truncated to -127, which becomes 129
    // here.
    if (m < 0.0f) m += 256.0f;
    return static_cast<unsigned char>(static_cast<int>(m));
}

unsigned char clampedColorByte(float c)
{
    // Adding 0.5 makes the later truncation round: 0.5 gives 128, where wrappedColorByte gives
    // 127.
    const float v = c * 255.0f + 0.5f;
    // The range checks come before the cast because converting an out-of-range float to int is
    // undefined; infinities end at 0 or 255 here.
    if (std::isnan(v) || v < 1.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<unsigned char>(static_cast<int>(v));
}

} // namespace internal

Color3ub::Color3ub(ColorIdent colorIdent) : m_rgb{0, 0, 0}
{
    // As unsigned, a negative identifier becomes a large index, so one comparison rejects both
    // sides. The colour then keeps its initial black.
    const unsigned index = static_cast<unsigned>(colorIdent);
    if (index < sizeof(kColorTable) / sizeof(kColorTable[0])) {
        set(kColorTable[index].r, kColorTable[index].g, kColorTable[index].b);
    } else {
        QDL_FAIL_MSG("Unknown ColorIdent");
    }
}

Color3ub::Color3ub(const Color3f& other)
    : m_rgb{internal::wrappedColorByte(other.r()), internal::wrappedColorByte(other.g()),
            internal::wrappedColorByte(other.b())}
{
}

Color3ub& Color3ub::operator=(ColorIdent colorIdent)
{
    *this = Color3ub(colorIdent);
    return *this;
}

bool Color3ub::operator==(const Color3ub& other) const
{
    return m_rgb[0] == other.m_rgb[0] && m_rgb[1] == other.m_rgb[1] && m_rgb[2] == other.m_rgb[2];
}

void Color3ub::set(unsigned char r, unsigned char g, unsigned char b)
{
    m_rgb[0] = r;
    m_rgb[1] = g;
    m_rgb[2] = b;
}

Color3f::Color3f(ColorIdent colorIdent)
{
    const Color3ub c(colorIdent);
    *this = fromByteColor(c.r(), c.g(), c.b());
}

Color3f::Color3f(const Color3ub& other)
{
    *this = fromByteColor(other.r(), other.g(), other.b());
}

Color3f& Color3f::operator=(ColorIdent colorIdent)
{
    *this = Color3f(colorIdent);
    return *this;
}

bool Color3f::operator==(const Color3f& other) const
{
    return m_rgb[0] == other.m_rgb[0] && m_rgb[1] == other.m_rgb[1] && m_rgb[2] == other.m_rgb[2];
}

void Color3f::set(float r, float g, float b)
{
    m_rgb[0] = r;
    m_rgb[1] = g;
    m_rgb[2] = b;
}

bool Color3f::isValid() const
{
    return valueInRange(m_rgb[0], 0.0f, 1.0f) && valueInRange(m_rgb[1], 0.0f, 1.0f) &&
           valueInRange(m_rgb[2], 0.0f, 1.0f);
}

Color3f Color3f::fromByteColor(unsigned char r, unsigned char g, unsigned char b)
{
    return Color3f(r / 255.0f, g / 255.0f, b / 255.0f);
}

} // namespace qdl
