#pragma once
// Infinite plane A*x + B*y + C*z + D = 0 in double precision. The normal
// (A, B, C) is not normalised; operations that need a true distance divide by
// its length. Signed distances are positive on the side the normal points to.

#include "qdlArray.h"
#include "qdlMatrix4.h"
#include "qdlObject.h"
#include "qdlVector3.h"

namespace qdl {

class Plane : public Object {
public:
    enum Side { FRONT = 0, BACK = 1, ON = 2, BOTH = 3 };

    // All four coefficients 0 (an invalid plane).
    Plane();
    Plane(double A, double B, double C, double D);
    Plane(const Plane& other);
    Plane& operator=(const Plane& other);

    // Exact comparison of the four coefficients.
    bool operator==(const Plane& other) const;
    bool operator!=(const Plane& other) const { return !(*this == other); }

    double A() const { return m_A; }
    double B() const { return m_B; }
    double C() const { return m_C; }
    double D() const { return m_D; }

    // At least one of A, B, C is not 0.
    bool isValid() const;
    // Asserts a non-zero normal and stores the values all the same.
    void set(double A, double B, double C, double D);
    // (A, B, C) = normal, D = -(normal . point); false and unchanged for a zero normal.
    bool setFromPointAndNormal(const Vector3<double>& point, const Vector3<double>& normal);
    // Normal (p2 - p1) x (p3 - p1); false and unchanged for collinear points.
    bool setFromPoints(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3);
    // The all-zero plane when the points or the normal do not define one.
    static Plane fromPointAndNormal(const Vector3<double>& point, const Vector3<double>& normal);
    static Plane fromPoints(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3);
    // The same plane with the opposite normal.
    void flip();

    // (A, B, C); asserts that it is not zero.
    Vector3<double> normal() const;
    double distanceUnnormalized(const Vector3<double>& point) const;
    // Signed distance; asserts a normal of positive length.
    double distance(const Vector3<double>& point) const;
    // -D / |normal|: the plane passes through the unit normal times this value.
    double distanceToOrigin() const;
    // The point of the plane nearest the origin.
    Vector3<double> pointInPlane() const;
    // FRONT, BACK or ON (exactly on the plane, or NaN); no tolerance.
    Side side(const Vector3<double>& point) const;
    // FRONT, BACK, BOTH, or ON when no point lies off the plane (also for none).
    Side side(const Array<Vector3<double> >& points) const;

    // The part of vector lying in the plane; false (output untouched) for a
    // vector parallel to the normal. Asserts projectedVector.
    bool projectVector(const Vector3<double>& vector, Vector3<double>* projectedVector) const;
    Vector3<double> projectPoint(const Vector3<double>& point) const;
    // The line shared with other: a point and (when asked) its unit direction;
    // false for parallel planes. Asserts point.
    bool intersect(const Plane& other, Vector3<double>* point, Vector3<double>* direction) const;
    // The crossing of the segment a..b (ends included); false for none.
    bool intersect(const Vector3<double>& a, const Vector3<double>& b, Vector3<double>* intersection) const;
    // Point and normal transformed by matrix (exact for rotations, translations
    // and uniform scaling).
    void transform(const Matrix4<double>& matrix);

private:
    double m_A;
    double m_B;
    double m_C;
    double m_D;
};

} // namespace qdl
