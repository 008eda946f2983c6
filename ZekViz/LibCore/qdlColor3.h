#pragma once
// RGB colours as floats 0..1 (Color3f) or bytes (Color3ub), and the named colour identifiers.

namespace qdl {

// Named colours; the byte table in qdlColor3.cpp is their only definition.
enum ColorIdent {
    RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, WHITE, BLACK, LIGHT_GRAY, GRAY, DARK_GRAY, BROWN, CRIMSON,
    DARK_BLUE, DARK_YELLOW, DARK_CYAN, DARK_GREEN, DARK_MAGENTA, DARK_ORANGE, DARK_RED, DARK_VIOLET, DEEP_PINK,
    FOREST_GREEN, GOLD, GREEN_YELLOW, INDIGO, OLIVE, ORANGE, ORANGE_RED, ORCHID, PINK, PURPLE, SEA_GREEN,
    SKY_BLUE, VIOLET, YELLOW_GREEN, STEEL_TEAL
};

class Color3f;

namespace internal {
// Byte of a float component: the integer part of c * 255 (in float) taken modulo 256;
// NaN and infinities give 0. Never undefined behaviour.
unsigned char wrappedColorByte(float c);
// Byte of a float component, rounded and clamped: trunc(c * 255 + 0.5) within 0..255; NaN gives 0.
unsigned char clampedColorByte(float c);
} // namespace internal

class Color3ub {
public:
    Color3ub() : m_rgb{0, 0, 0} {}
    Color3ub(unsigned char r, unsigned char g, unsigned char b) : m_rgb{r, g, b} {}
    // An identifier outside the table reports "Unknown ColorIdent" and gives black.
    Color3ub(ColorIdent colorIdent);
    // Each byte: integer part of component * 255, modulo 256 (1.5 gives 126).
    Color3ub(const Color3f& other);
    Color3ub(const Color3ub& other) = default;
    Color3ub& operator=(const Color3ub& other) = default;
    Color3ub& operator=(ColorIdent colorIdent);

    bool operator==(const Color3ub& other) const;
    bool operator!=(const Color3ub& other) const { return !(*this == other); }

    unsigned char r() const { return m_rgb[0]; }
    unsigned char g() const { return m_rgb[1]; }
    unsigned char b() const { return m_rgb[2]; }
    unsigned char& r() { return m_rgb[0]; }
    unsigned char& g() { return m_rgb[1]; }
    unsigned char& b() { return m_rgb[2]; }

    void set(unsigned char r, unsigned char g, unsigned char b);
    const unsigned char* data() const { return m_rgb; }
    unsigned char* data() { return m_rgb; }

private:
    unsigned char m_rgb[3];
};

class Color3f {
public:
    Color3f() : m_rgb{0.0f, 0.0f, 0.0f} {}
    Color3f(float r, float g, float b) : m_rgb{r, g, b} {}
    Color3f(ColorIdent colorIdent);
    Color3f(const Color3ub& other);
    Color3f(const Color3f& other) = default;
    Color3f& operator=(const Color3f& other) = default;
    Color3f& operator=(ColorIdent colorIdent);

    // Exact comparison; a NaN component makes colours unequal.
    bool operator==(const Color3f& other) const;
    bool operator!=(const Color3f& other) const { return !(*this == other); }

    float r() const { return m_rgb[0]; }
    float g() const { return m_rgb[1]; }
    float b() const { return m_rgb[2]; }
    float& r() { return m_rgb[0]; }
    float& g() { return m_rgb[1]; }
    float& b() { return m_rgb[2]; }

    void set(float r, float g, float b);
    const float* data() const { return m_rgb; }
    float* data() { return m_rgb; }

    // Every component within 0..1, both ends included.
    bool isValid() const;

    // Rounded and clamped to 0..255.
    unsigned char rByte() const { return internal::clampedColorByte(m_rgb[0]); }
    unsigned char gByte() const { return internal::clampedColorByte(m_rgb[1]); }
    unsigned char bByte() const { return internal::clampedColorByte(m_rgb[2]); }

    static Color3f fromByteColor(unsigned char r, unsigned char g, unsigned char b);

private:
    float m_rgb[3];
};

} // namespace qdl
