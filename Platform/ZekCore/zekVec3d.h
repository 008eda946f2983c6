#pragma once
// Three-component vector of doubles.

#include <cfloat>

namespace zek {

class Mat4d;

class Vec3d {
public:
    constexpr Vec3d() : m_v{0.0, 0.0, 0.0} {}
    constexpr Vec3d(double x, double y, double z) : m_v{x, y, z} {}
    Vec3d(const Vec3d& other) = default;
    Vec3d& operator=(const Vec3d& other) = default;

    double& x() { return m_v[0]; }
    double& y() { return m_v[1]; }
    double& z() { return m_v[2]; }
    constexpr const double& x() const { return m_v[0]; }
    constexpr const double& y() const { return m_v[1]; }
    constexpr const double& z() const { return m_v[2]; }
    void set(double x, double y, double z);

    static double dot(const Vec3d& a, const Vec3d& b);
    static Vec3d cross(const Vec3d& a, const Vec3d& b);
    // As a point (with the translation) or as a direction (without).
    void transformPoint(const Mat4d& m);
    void transformVector(const Mat4d& m);
    // False, and the vector unchanged, for a zero length.
    bool normalize();
    double length() const;
    double lengthSquared() const;
    // In radians, 0 to pi; 0 when either vector has zero length.
    double angle(const Vec3d& other) const;

private:
    double m_v[3];
};

// Marks an undefined position: every component the largest double.
constexpr Vec3d UNDEFINED_VECTOR(DBL_MAX, DBL_MAX, DBL_MAX);

} // namespace zek
