#pragma once
// Two-component vector of floats.

namespace zek {

class Vec2f {
public:
    constexpr Vec2f() : m_v{0.0f, 0.0f} {}
    constexpr Vec2f(float x, float y) : m_v{x, y} {}
    Vec2f(const Vec2f& other) = default;
    Vec2f& operator=(const Vec2f& other) = default;

    float& x() { return m_v[0]; }
    float& y() { return m_v[1]; }
    constexpr const float& x() const { return m_v[0]; }
    constexpr const float& y() const { return m_v[1]; }
    void set(float x, float y);

    // Computed in double.
    static float dot(const Vec2f& a, const Vec2f& b);
    // False, and the vector unchanged, for a zero length.
    bool normalize();
    float length() const;

private:
    float m_v[2];
};

} // namespace zek
