/*
 * Extends the three-component conversions to alpha. Named colours are resolved by the Color3 types
 * and then made opaque, while float-to-byte conversion applies wrappedColorByte to each component,
 * alpha included.
 */
#include "qdlColor4.h"
#include "qdlMath.h"

namespace qdl {

Color4f::Color4f(ColorIdent colorIdent) : Color4f(Color3f(colorIdent)) {}

// Byte 0 gives exactly 0 and 255 exactly 1, so opaque stays opaque.
Color4f::Color4f(const Color4ub& other)
    : m_rgba{other.r() / 255.0f, other.g() / 255.0f, other.b() / 255.0f, other.a() / 255.0f}
{
}

bool Color4f::operator==(const Color4f& other) const
{
    return m_rgba[0] == other.m_rgba[0] && m_rgba[1] == other.m_rgba[1] && m_rgba[2] == other.m_rgba[2] &&
           m_rgba[3] == other.m_rgba[3];
}

void Color4f::set(float r, float g, float b, float alpha)
{
    m_rgba[0] = r;
    m_rgba[1] = g;
    m_rgba[2] = b;
    m_rgba[3] = alpha;
}

void Color4f::set(const Color3f& rgb, float alpha) { set(rgb.r(), rgb.g(), rgb.b(), alpha); }

// Resets alpha to opaque; the previous alpha is not kept.
void Color4f::set(const Color3f& rgb) { set(rgb.r(), rgb.g(), rgb.b(), 1.0f); }

bool Color4f::isValid() const
{
    for (float c : m_rgba)
        if (!valueInRange(c, 0.0f, 1.0f)) return false;
    return true;
}

Color4ub::Color4ub(ColorIdent colorIdent) : Color4ub(Color3ub(colorIdent)) {}

// Alpha wraps like the colours: 1.0 gives 255, but 1.5 gives 382 modulo 256, which is 126, so
// clamp beforehand if values may exceed 1.
Color4ub::Color4ub(const Color4f& other)
    : m_rgba{internal::wrappedColorByte(other.r()), internal::wrappedColorByte(other.g()),
             internal::wrappedColorByte(other.b()), internal::wrappedColorByte(other.a())}
{
}

bool Color4ub::operator==(const Color4ub& other) const
{
    return m_rgba[0] == other.m_rgba[0] && m_rgba[1] == other.m_rgba[1] && m_rgba[2] == other.m_rgba[2] &&
           m_rgba[3] == other.m_rgba[3];
}

void Color4ub::set(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    m_rgba[0] = r;
    m_rgba[1] = g;
    m_rgba[2] = b;
    m_rgba[3] = a;
}

} // namespace qdl
