#pragma once
// Infinite plane A x + B y + C z + D = 0 of doubles. The normal (A, B, C) is kept as
// given, not normalised; a plane is valid while it is not zero. Signed distances are
// positive on the side the normal points to.

#include "zekVec3d.h"

namespace zek {

class Mat4d;
class Ray;

class Plane {
public:
    // All four coefficients 0: an invalid plane.
    Plane();
    Plane(double A, double B, double C, double D);
    Plane(const Plane& other) = default;
    Plane& operator=(const Plane& other) = default;

    double A() const { return m_abcd[0]; }
    double B() const { return m_abcd[1]; }
    double C() const { return m_abcd[2]; }
    double D() const { return m_abcd[3]; }
    bool isValid() const;

    // A zero normal is reported; the values are stored all the same.
    void set(double A, double B, double C, double D);
    // (A, B, C) = normal, D = -(normal . point); false and unchanged for a zero normal.
    bool setFromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    // Normal (p2 - p1) x (p3 - p1); false and unchanged for collinear points.
    bool setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);
    // The invalid plane when the arguments define none.
    static Plane createFromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    static Plane createFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);

    // Signed distance of the point and its square; an invalid plane is reported.
    double distance(const Vec3d& point) const;
    double distanceSquared(const Vec3d& point) const;
    // (A, B, C); an invalid plane is reported.
    Vec3d normal() const;
    // The point of the plane nearest the origin.
    Vec3d pointInPlane() const;
    // Point and normal transformed (exact for rotations, translations and uniform scaling).
    void transform(const Mat4d& matrix);

    // Where the ray crosses the plane, in front of its origin, from either side: the
    // point, or its distance from the ray's origin. False, and nothing written, when it
    // does not cross or the output pointer is null.
    bool rayIntersect(const Ray& ray, Vec3d* point) const;
    bool rayIntersect(const Ray& ray, double* distance) const;
    // The part of the vector that lies in the plane. False, and nothing written, for a
    // vector along the normal or a null output pointer.
    bool projectVector(const Vec3d& vector, Vec3d* projected) const;
    // The point of the plane nearest the given one.
    Vec3d projectPoint(const Vec3d& point) const;

private:
    double m_abcd[4];
};

} // namespace zek
