#pragma once
// The grid library's plane a*x + b*y + c*z + d = 0, with the three coordinate
// planes as named constants.
//
// A plain value of four doubles (copied member by member). The normal
// (a, b, c) need not have unit length: the operations that need a unit normal
// normalise a copy, and those that divide by its length test it first. A
// plane whose normal is exactly zero is invalid; the operations still run on
// it and give the results stated for a zero normal. Evaluate and Distance are
// positive on the side the normal points to.

#include "QMOMath.h"
#include "QMOTypes.h"
#include "QMOVector.h"

class QMMatrix4;
class QMVectorArray;

class QMPlane {
public:
    QMreal a, b, c, d;

    constexpr QMPlane() : a(0.0), b(0.0), c(0.0), d(0.0) {}
    // Stored as given, not normalised.
    constexpr QMPlane(QMreal dA, QMreal dB, QMreal dC, QMreal dD) : a(dA), b(dB), c(dC), d(dD) {}

    // Unit normal and d = -(unit normal . point).
    void Set(const QMVector& point, const QMVector& normal);
    // Normal (p2 - p1) x (p3 - p1), not normalised; all zero for collinear points.
    void Set(const QMVector& p1, const QMVector& p2, const QMVector& p3);
    // Newell normal (unit) through the centroid of a closed loop; false, and
    // the plane all zero, for fewer than three useful points.
    QMbool SetFromPolygon(const QMVectorArray& aPoints);
    // Divides by the normal's length (unchanged for a zero normal).
    void Normalize();
    void Flip();
    // Point and normal transformed by m (the normal by the upper 3x3, not by
    // the inverse transpose), then Set.
    void Transform(const QMMatrix4& m);
    // Normalised copies equal under QMFeq (1e-12); a flipped twin differs.
    QMbool operator==(const QMPlane& other) const;
    QMbool operator!=(const QMPlane& other) const { return !(*this == other); }
    QMbool IsValid() const { return !(a == 0.0 && b == 0.0 && c == 0.0); }

    // The unit normal (zero for a zero normal). Asserts pNormal.
    void GetNormal(QMVector* pNormal) const;
    // -d / |normal|; DBL_MAX for a zero normal.
    QMreal DistanceFromOrigin() const;
    // The point of the plane nearest the origin. Asserts pPoint.
    void GetPoint(QMVector* pPoint) const;
    // a*x + b*y + c*z + d.
    QMreal Evaluate(const QMVector& point) const { return a * point.x + b * point.y + c * point.z + d; }
    QMreal EvaluateDifference(const QMVector& p1, const QMVector& p2) const
    {
        return a * (p2.x - p1.x) + b * (p2.y - p1.y) + c * (p2.z - p1.z);
    }
    // Signed distance; DBL_MAX for a zero normal.
    QMreal Distance(const QMVector& point) const;
    // The part of the vector lying in the plane; false (output untouched) for
    // a vector parallel to the normal, a zero vector or a zero normal.
    // Asserts pProjected.
    QMbool ProjectVector(const QMVector& vector, QMVector* pProjected) const;
    // The orthogonal projection of the point. Asserts pProjected.
    void ProjectPoint(const QMVector& point, QMVector* pProjected) const;
    // A reference direction in the plane (not normalised). Asserts pOrientation.
    void GetOrientation(QMVector* pOrientation) const;
    // The line common to both planes; false (outputs untouched) for parallel
    // planes or a zero normal. Asserts pPoint; pDirection may be null.
    QMbool Intersect(const QMPlane& other, QMVector* pPoint, QMVector* pDirection) const;
};

// Named constants: the coordinate planes z = 0, x = 0 and y = 0.
constexpr QMPlane QM_XY_PLANE(0.0, 0.0, 1.0, 0.0);
constexpr QMPlane QM_YZ_PLANE(1.0, 0.0, 0.0, 0.0);
constexpr QMPlane QM_XZ_PLANE(0.0, 1.0, 0.0, 0.0);
