#pragma once
// Double-precision vector QMVector and four-component QMVector4,
// with the named vector constants.
//
// Plain values: no base class, no virtual operation, trivially copyable (the
// grid arrays move them as raw bytes). The default constructors leave the
// components unset.

#include "QMOMath.h"
#include "QMOTypes.h"

#include <cfloat>

class QMMatrix4;
class QMVector4;

class QMVector {
public:
    QMreal x, y, z;

    QMVector() = default;
    constexpr QMVector(QMreal dx, QMreal dy, QMreal dz) : x(dx), y(dy), z(dz) {}

    void Set(QMreal dx, QMreal dy, QMreal dz)
    {
        x = dx;
        y = dy;
        z = dz;
    }
    void Set(const QMVector& v) { *this = v; }
    // Adds three values to x, y and z.
    void Add(QMreal dx, QMreal dy, QMreal dz)
    {
        x += dx;
        y += dy;
        z += dz;
    }
    void SetZero() { x = y = z = 0.0; }
    // Copies QM_UNDEFINED_VECTOR.
    void SetUndefined();
    // True when x, y or z is above 1e308 (a not-a-number component does not count).
    QMbool IsUndefined() const { return x > 1e308 || y > 1e308 || z > 1e308; }

    QMbool operator==(const QMVector& o) const { return x == o.x && y == o.y && z == o.z; }
    QMbool operator!=(const QMVector& o) const { return !(*this == o); }

    // y for 1, z for 2, x for any other index (never out of bounds; no report).
    QMreal& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    const QMreal& operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }
    // The three components in order (the object's own storage).
    QMreal* Ptr() { return &x; }
    const QMreal* Ptr() const { return &x; }

    // exact: all three components equal 0; otherwise each passes QMIsZero.
    QMbool IsZero(QMbool bExact) const;
    // Each component pair passes QMFeq with tolerance 1e-12.
    QMbool IsEqual(const QMVector& o) const;
    // True when this vector is a scalar multiple of o (opposite directions
    // count; the zero vector is parallel to every vector).
    QMbool IsParallel(const QMVector& o) const;

    QMreal GetLength() const;
    // x*x + y*y + z*z (no square root).
    QMreal L2Norm() const { return x * x + y * y + z * z; }
    // Scales to length 1 when the squared length is above 1e-60; otherwise
    // sets (0, 0, 0) and returns false.
    QMbool Normalize();
    QMVector GetNormalized() const;
    // Asserts "fLength >= 0". A vector of squared length below 1e-60, or a
    // length of 0, becomes (0, 0, 0); the result is then fLength == 0.
    QMbool SetLength(QMreal fLength);
    // Each component rounded with QMRound (halves away from zero).
    QMVector& Round();
    // The largest component (signed); lower index on ties.
    QMreal GetMaxComponent(int* piIndex = nullptr) const;
    // 0, 1 or 2: the component of largest magnitude; lower index on ties.
    int GetMaxAbsComponentIndex() const;
    int GetDominantAxis() const { return GetMaxAbsComponentIndex(); }

    QMreal Dot(const QMVector& o) const { return x * o.x + y * o.y + z * o.z; }
    QMreal Distance(const QMVector& o) const;
    QMreal SquaredDistance(const QMVector& o) const;
    static QMreal Distance(const QMVector& a, const QMVector& b) { return a.Distance(b); }
    static QMreal SquaredDistance(const QMVector& a, const QMVector& b) { return a.SquaredDistance(b); }
    // The cross product a x b (also the free function Cross).
    static QMVector Cross(const QMVector& a, const QMVector& b);
    // Angle in radians (degrees with the flag); 0 when either vector is zero.
    // Near-(anti)parallel vectors give 0 or the single-precision pi.
    QMreal GetAngle(const QMVector& o, QMbool bDegrees) const;

    QMVector& operator+=(const QMVector& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    QMVector& operator-=(const QMVector& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    QMVector& operator*=(QMreal s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // The divisor is not tested.
    QMVector& operator/=(QMreal s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    QMVector operator-() const { return QMVector(-x, -y, -z); }

    // Point transform (with translation): p' = M*(x, y, z, 1), no division by w.
    void Transform(const QMMatrix4& m);
    // Direction transform (upper-left 3x3 only).
    void TransformVector(const QMMatrix4& m);
    // Right-handed rotations about the axes (radians).
    void RotateX(QMreal angle);
    void RotateY(QMreal angle);
    void RotateZ(QMreal angle);
    // Rotation about an axis through the origin; nothing happens when the axis
    // cannot be normalized.
    void Rotate(QMVector axis, QMreal angle);
    // Rotation by a quaternion (through QMQuatToAxisAngle).
    void Rotate(const QMVector4& quat);
    // Projects onto the plane through the origin with normal n; false (and
    // unchanged) when the vector is parallel to n or one of them is zero.
    QMbool ProjectToPlane(const QMVector& n);
    // A vector orthogonal to this one, not normalized; (0, 1, 0) for zero.
    QMVector GetPerpendicular() const;
};

inline QMVector operator+(const QMVector& a, const QMVector& b) { return QMVector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline QMVector operator-(const QMVector& a, const QMVector& b) { return QMVector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline QMVector operator*(const QMVector& a, QMreal s) { return QMVector(a.x * s, a.y * s, a.z * s); }
inline QMVector operator*(QMreal s, const QMVector& a) { return QMVector(a.x * s, a.y * s, a.z * s); }
// The divisor is not tested.
inline QMVector operator/(const QMVector& a, QMreal s) { return QMVector(a.x / s, a.y / s, a.z / s); }
// (ay*bz - az*by, az*bx - ax*bz, ax*by - ay*bx).
inline QMVector Cross(const QMVector& a, const QMVector& b)
{
    return QMVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Homogeneous point (x, y, z, w), or rotation quaternion with vector part
// (x, y, z) and scalar part w (identity (0, 0, 0, 1)).
class QMVector4 {
public:
    QMreal x, y, z, w;

    QMVector4() = default;
    constexpr QMVector4(QMreal dx, QMreal dy, QMreal dz, QMreal dw) : x(dx), y(dy), z(dz), w(dw) {}

    void Set(QMreal dx, QMreal dy, QMreal dz, QMreal dw)
    {
        x = dx;
        y = dy;
        z = dz;
        w = dw;
    }
    QMbool operator==(const QMVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    QMbool operator!=(const QMVector4& o) const { return !(*this == o); }

    // x', y', z' by the point formula from x, y, z; w' from the bottom row.
    // The incoming w is not read (it counts as 1).
    void Transform(const QMMatrix4& m);
};

// Named constants: compile-time constants with internal linkage.
constexpr QMVector QM_ZERO_VECTOR(0.0, 0.0, 0.0);
constexpr QMVector QM_ONE_VECTOR(1.0, 1.0, 1.0);
constexpr QMVector QM_X_AXIS(1.0, 0.0, 0.0);
constexpr QMVector QM_Y_AXIS(0.0, 1.0, 0.0);
constexpr QMVector QM_Z_AXIS(0.0, 0.0, 1.0);
constexpr QMVector QM_NEG_X_AXIS(-1.0, 0.0, 0.0);
constexpr QMVector QM_NEG_Y_AXIS(0.0, -1.0, 0.0);
constexpr QMVector QM_NEG_Z_AXIS(0.0, 0.0, -1.0);
constexpr QMVector QM_UNDEFINED_VECTOR(DBL_MAX, DBL_MAX, DBL_MAX);

inline void QMVector::SetUndefined() { *this = QM_UNDEFINED_VECTOR; }
inline QMVector QMVector::Cross(const QMVector& a, const QMVector& b) { return ::Cross(a, b); }
