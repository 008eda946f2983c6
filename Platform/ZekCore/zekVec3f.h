#pragma once
// Three-component vector of floats (node coordinates).

namespace zek {

class Mat4d;

class Vec3f {
public:
    constexpr Vec3f() : m_v{0.0f, 0.0f, 0.0f} {}
    constexpr Vec3f(float x, float y, float z) : m_v{x, y, z} {}
    Vec3f(const Vec3f& other) = default;
    Vec3f& operator=(const Vec3f& other) = default;

    float& x() { return m_v[0]; }
    float& y() { return m_v[1]; }
    float& z() { return m_v[2]; }
    constexpr const float& x() const { return m_v[0]; }
    constexpr const float& y() const { return m_v[1]; }
    constexpr const float& z() const { return m_v[2]; }
    void set(float x, float y, float z);

    static float dot(const Vec3f& a, const Vec3f& b);
    static Vec3f cross(const Vec3f& a, const Vec3f& b);
    // As a point (with the translation) or as a direction (without), computed in double.
    void transformPoint(const Mat4d& m);
    void transformVector(const Mat4d& m);
    // False, and the vector unchanged, for a zero length.
    bool normalize();
    float length() const;
    // In radians, 0 to pi; 0 when either vector has zero length.
    float angle(const Vec3f& other) const;

private:
    float m_v[3];
};

} // namespace zek
