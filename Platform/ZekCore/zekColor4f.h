#pragma once
// RGBA colour of four floats, 0 to 1 for a valid colour; opaque black by default.

namespace zek {

class Color4f {
public:
    Color4f() : m_rgba{0.0f, 0.0f, 0.0f, 1.0f} {}
    Color4f(float r, float g, float b, float a) : m_rgba{r, g, b, a} {}
    Color4f(const Color4f& other) = default;
    Color4f& operator=(const Color4f& other) = default;

    float& r() { return m_rgba[0]; }
    float& g() { return m_rgba[1]; }
    float& b() { return m_rgba[2]; }
    float& a() { return m_rgba[3]; }
    const float& r() const { return m_rgba[0]; }
    const float& g() const { return m_rgba[1]; }
    const float& b() const { return m_rgba[2]; }
    const float& a() const { return m_rgba[3]; }

    // Every component within 0..1, both ends included (NaN is not).
    bool isValid() const;

private:
    float m_rgba[4];
};

} // namespace zek
