#pragma once
// RGB colour of three floats, 0 to 1 for a valid colour.

namespace zek {

class Color3f {
public:
    Color3f() : m_rgb{0.0f, 0.0f, 0.0f} {}
    Color3f(float r, float g, float b) : m_rgb{r, g, b} {}
    Color3f(const Color3f& other) = default;
    Color3f& operator=(const Color3f& other) = default;

    float& r() { return m_rgb[0]; }
    float& g() { return m_rgb[1]; }
    float& b() { return m_rgb[2]; }
    const float& r() const { return m_rgb[0]; }
    const float& g() const { return m_rgb[1]; }
    const float& b() const { return m_rgb[2]; }

    // Every component within 0..1, both ends included (NaN is not).
    bool isValid() const;

private:
    float m_rgb[3];
};

} // namespace zek
