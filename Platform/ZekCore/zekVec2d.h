#pragma once
// Two-component vector of doubles.

namespace zek {

class Vec2d {
public:
    constexpr Vec2d() : m_v{0.0, 0.0} {}
    constexpr Vec2d(double x, double y) : m_v{x, y} {}
    Vec2d(const Vec2d& other) = default;
    Vec2d& operator=(const Vec2d& other) = default;

    double& x() { return m_v[0]; }
    double& y() { return m_v[1]; }
    constexpr const double& x() const { return m_v[0]; }
    constexpr const double& y() const { return m_v[1]; }
    void set(double x, double y);

    static double dot(const Vec2d& a, const Vec2d& b);
    // False, and the vector unchanged, for a zero length.
    bool normalize();
    double length() const;

private:
    double m_v[2];
};

} // namespace zek
