/*
 * Defines two RGBA value types that convert into each other implicitly. Both store their
 * components in the order r, g, b, a and treat a colour given without alpha as opaque. Going from
 * bytes to floats divides by 255; going back truncates and wraps, so an out-of-range float changes
 * value instead of saturating. Setters store what they are given, and isValid() is the separate
 * range check for floats.
 */
#pragma once
// RGBA colours as floats (Color4f, default opaque black) or bytes (Color4ub, default alpha 255).

#include "qdlColor3.h"

namespace qdl {

// Declared ahead because Color4f's converting constructor names it before its definition.
class Color4ub;

class Color4f {
public:
    Color4f() : m_rgba{0.0f, 0.0f, 0.0f, 1.0f} {}
    Color4f(float r, float g, float b, float alpha) : m_rgba{r, g, b, alpha} {}
    Color4f(const Color3f& rgb, float alpha) : m_rgba{rgb.r(), rgb.g(), rgb.b(), alpha} {}
    Color4f(const Color3f& rgb) : m_rgba{rgb.r(), rgb.g(), rgb.b(), 1.0f} {}
    Color4f(ColorIdent colorIdent);
    // Each byte divided by 255.
    Color4f(const Color4ub& other);
    Color4f(const Color4f& other) = default;
    Color4f& operator=(const Color4f& other) = default;

    bool operator==(const Color4f& other) const;
    bool operator!=(const Color4f& other) const { return !(*this == other); }

    // The const getters return references into the object, so a bound result follows later changes
    // and must not outlive it; Color4ub's const getters return copies.
    const float& r() const { return m_rgba[0]; }
    const float& g() const { return m_rgba[1]; }
    const float& b() const { return m_rgba[2]; }
    const float& a() const { return m_rgba[3]; }
    float& r() { return m_rgba[0]; }
    float& g() { return m_rgba[1]; }
    float& b() { return m_rgba[2]; }
    float& a() { return m_rgba[3]; }

    void set(float r, float g, float b, float alpha);
    void set(const Color3f& rgb, float alpha);
    void set(const Color3f& rgb);

    // All four components within 0..1, both ends included.
    bool isValid() const;
    // Points at four consecutive floats inside the object, valid only while it lives.
    const float* data() const { return m_rgba; }
    float* data() { return m_rgba; }
    // Drops alpha without multiplying the colours by it.
    Color3f toColor3f() const { return Color3f(m_rgba[0], m_rgba[1], m_rgba[2]); }

private:
    // Not limited to 0..1; values outside are kept until converted.
    float m_rgba[4];
};

class Color4ub {
public:
    Color4ub() : m_rgba{0, 0, 0, 255} {}
    Color4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : m_rgba{r, g, b, a} {}
    Color4ub(const Color3ub& rgb, unsigned char alpha) : m_rgba{rgb.r(), rgb.g(), rgb.b(), alpha} {}
    // Alpha 255 is the byte form of 1.0, matching Color4f's constructor from a Color3f.
    Color4ub(const Color3ub& rgb) : m_rgba{rgb.r(), rgb.g(), rgb.b(), 255} {}
    Color4ub(ColorIdent colorIdent);
    // The truncating, wrapping conversion of Color3ub(const Color3f&) on all four components.
    Color4ub(const Color4f& other);
    Color4ub(const Color4ub& other) = default;
    Color4ub& operator=(const Color4ub& other) = default;

    bool operator==(const Color4ub& other) const;
    bool operator!=(const Color4ub& other) const { return !(*this == other); }

    unsigned char r() const { return m_rgba[0]; }
    unsigned char g() const { return m_rgba[1]; }
    unsigned char b() const { return m_rgba[2]; }
    unsigned char a() const { return m_rgba[3]; }
    unsigned char& r() { return m_rgba[0]; }
    unsigned char& g() { return m_rgba[1]; }
    unsigned char& b() { return m_rgba[2]; }
    unsigned char& a() { return m_rgba[3]; }

    void set(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    const unsigned char* data() const { return m_rgba; }
    unsigned char* data() { return m_rgba; }

private:
    unsigned char m_rgba[4];
};

} // namespace qdl
