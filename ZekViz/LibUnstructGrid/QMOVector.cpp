// QMVector and QMVector4.
#include "QMOVector.h"
#include "QMOMatrix.h"

#include <cmath>
#include <type_traits>

// Does the vector arithmetic that is too long for the header: tolerance tests, scaling, angles,
// matrix transforms, rotations and plane projection. The transforms and rotations work out the new
// components in locals before storing them, because each formula still reads the old ones. Scaling
// treats a squared length below 1e-60 as zero, and rotation by a quaternion goes through the
// axis-angle form. The assertions pin the memory layout that Ptr() and bytewise copies depend on.
static_assert(std::is_trivially_copyable<QMVector>::value, "QMVector is moved bytewise by the grid arrays");
static_assert(std::is_trivially_copyable<QMVector4>::value, "QMVector4 is moved bytewise by the grid arrays");
static_assert(sizeof(QMVector) == 3 * sizeof(QMreal), "QMVector is three doubles and nothing else");
static_assert(std::is_standard_layout<QMVector>::value, "Ptr() hands out the components in order");
static_assert(sizeof(QMVector4) == 4 * sizeof(QMreal), "QMVector4 is four doubles and nothing else");

namespace {
// pi and 0.999999 taken in single precision, as the angle function specifies.
const QMreal kPiSingle = static_cast<QMreal>(3.14159265358979323846f);
// acos(0.999999) is about 0.0014 radians, so angles below roughly 0.08 degrees are reported as 0.
const QMreal kCosLimit = static_cast<QMreal>(0.999999f);
} // namespace

QMbool QMVector::IsZero(QMbool bExact) const
{
    if (bExact) return x == 0.0 && y == 0.0 && z == 0.0;
    return QMIsZero(x) && QMIsZero(y) && QMIsZero(z);
}

QMbool QMVector::IsEqual(const QMVector& o) const
{
    return QMFeq(x, o.x, 1e-12) && QMFeq(y, o.y, 1e-12) && QMFeq(z, o.z, 1e-12);
}

// Takes the ratio f from the first component of o that is not zero, then checks that f * o gives
// back this vector. For (2, 4, 6) and (1, 2, 3), f is 2 and all three products match. A component
// that is zero in o but not in this vector rules out a multiple at once, so a nonzero vector is
// not parallel to a zero o.
QMbool QMVector::IsParallel(const QMVector& o) const
{
    QMreal f;
    if (!QMIsZero(o.x)) {
        f = x / o.x;
    } else if (!QMIsZero(x)) {
        return false;
    } else if (!QMIsZero(o.y)) {
        f = y / o.y;
    } else if (!QMIsZero(y)) {
        return false;
    } else if (!QMIsZero(o.z)) {
        f = z / o.z;
    } else if (!QMIsZero(z)) {
        return false;
    } else {
        f = 0.0;
    }
    return QMFeq(f * o.x, x, 1e-12) && QMFeq(f * o.y, y, 1e-12) && QMFeq(f * o.z, z, 1e-12);
}

QMreal QMVector::GetLength() const { return std::sqrt(x * x + y * y + z * z); }

// A not-a-number component fails the comparison too, so such a vector also becomes (0, 0, 0) with
// a false result.
QMbool QMVector::Normalize()
{
    const QMreal s = x * x + y * y + z * z;
    if (s > 1e-60) {
        const QMreal k = 1.0 / std::sqrt(s);
        x *= k;
        y *= k;
        z *= k;
        return true;
    }
    SetZero();
    return false;
}

QMVector QMVector::GetNormalized() const
{
    QMVector r(*this);
    r.Normalize();
    return r;
}

QMbool QMVector::SetLength(QMreal fLength)
{
    QDL_ASSERT(fLength >= 0);
    const QMreal s = x * x + y * y + z * z;
    if (s < 1e-60 || fLength == 0.0) {
        SetZero();
        return fLength == 0.0;
    }
    // k is the old length over the new one, hence the divisions: (3, 4, 0) set to length 10 gives
    // k = 0.5 and (6, 8, 0).
    const QMreal k = std::sqrt(s) / fLength;
    x /= k;
    y /= k;
    z /= k;
    return true;
}

QMVector& QMVector::Round()
{
    x = QMRound(x);
    y = QMRound(y);
    z = QMRound(z);
    return *this;
}

QMreal QMVector::GetMaxComponent(int* piIndex) const
{
    QMreal m = x;
    int idx = 0;
    if (y > m) {
        m = y;
        idx = 1;
    }
    if (z > m) {
        m = z;
        idx = 2;
    }
    if (piIndex) *piIndex = idx;
    return m;
}

// Unlike GetMaxComponent, the sign is ignored: (-5, 2, 2) gives 0 here, but index 1 there.
int QMVector::GetMaxAbsComponentIndex() const
{
    QMreal m = std::fabs(x);
    int idx = 0;
    if (std::fabs(y) > m) {
        m = std::fabs(y);
        idx = 1;
    }
    if (std::fabs(z) > m) idx = 2;
    return idx;
}

QMreal QMVector::Distance(const QMVector& o) const { return (*this - o).GetLength(); }

QMreal QMVector::SquaredDistance(const QMVector& o) const { return (*this - o).L2Norm(); }

QMreal QMVector::GetAngle(const QMVector& o, QMbool bDegrees) const
{
    const QMreal p = std::sqrt(L2Norm() * o.L2Norm());
    QMreal angle;
    if (QMIsZero(p)) {
        angle = 0.0;
    } else {
        const QMreal c = Dot(o) / p;
        // The limits also keep a cosine that rounding pushed past 1 or -1 away from acos, which
        // would return not-a-number. Degrees divide by the same single-precision pi, so opposite
        // vectors give exactly 180.
        if (c < -kCosLimit) angle = kPiSingle;
        else if (c > kCosLimit) angle = 0.0;
        else angle = std::acos(c);
    }
    return bDegrees ? 180.0 * angle / kPiSingle : angle;
}

// The matrix is stored column by column, with the translation in v[12] to v[14].
void QMVector::Transform(const QMMatrix4& m)
{
    const QMreal* v = m.v;
    const QMreal nx = v[0] * x + v[4] * y + v[8] * z + v[12];
    const QMreal ny = v[1] * x + v[5] * y + v[9] * z + v[13];
    const QMreal nz = v[2] * x + v[6] * y + v[10] * z + v[14];
    Set(nx, ny, nz);
}

void QMVector::TransformVector(const QMMatrix4& m)
{
    const QMreal* v = m.v;
    const QMreal nx = v[0] * x + v[4] * y + v[8] * z;
    const QMreal ny = v[1] * x + v[5] * y + v[9] * z;
    const QMreal nz = v[2] * x + v[6] * y + v[10] * z;
    Set(nx, ny, nz);
}

void QMVector::RotateX(QMreal angle)
{
    const QMreal c = std::cos(angle), s = std::sin(angle);
    const QMreal ny = y * c - z * s;
    const QMreal nz = z * c + y * s;
    y = ny;
    z = nz;
}

void QMVector::RotateY(QMreal angle)
{
    const QMreal c = std::cos(angle), s = std::sin(angle);
    const QMreal nx = x * c + z * s;
    const QMreal nz = z * c - x * s;
    x = nx;
    z = nz;
}

void QMVector::RotateZ(QMreal angle)
{
    const QMreal c = std::cos(angle), s = std::sin(angle);
    const QMreal nx = x * c - y * s;
    const QMreal ny = y * c + x * s;
    x = nx;
    y = ny;
}

// The axis is a copy, so normalizing it leaves the caller's vector alone. The rows are those of
// the axis-angle rotation matrix; for the axis (0, 0, 1) they reduce to the formulas of RotateZ.
void QMVector::Rotate(QMVector axis, QMreal angle)
{
    if (!axis.Normalize()) return;
    const QMreal c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const QMreal ux = axis.x, uy = axis.y, uz = axis.z;
    const QMreal nx = x * (ux * ux * t + c) + y * (ux * uy * t - uz * s) + z * (uz * ux * t + uy * s);
    const QMreal ny = x * (ux * uy * t + uz * s) + y * (uy * uy * t + c) + z * (uy * uz * t - ux * s);
    const QMreal nz = x * (uz * ux * t - uy * s) + y * (uy * uz * t + ux * s) + z * (uz * uz * t + c);
    Set(nx, ny, nz);
}

void QMVector::Rotate(const QMVector4& quat)
{
    // Starts as a zero axis, which the axis-angle overload answers by doing nothing, should the
    // conversion leave it unset.
    QMVector axis(0.0, 0.0, 0.0);
    QMreal angle = 0.0;
    QMQuatToAxisAngle(quat, &axis, &angle);
    Rotate(axis, angle);
}

QMbool QMVector::ProjectToPlane(const QMVector& n)
{
    // (n x v) x n lies in the plane and points along the projection, scaled by the squared length
    // of n, so n need not be a unit vector. For n = (0, 0, 2) and v = (3, 4, 5), u is (12, 16, 0),
    // then (0.6, 0.8, 0); the dot product 5 gives (3, 4, 0).
    QMVector u = Cross(Cross(n, *this), n);
    const QMreal len = u.GetLength();
    if (QMIsZero(len)) return false;
    u /= len;
    *this = Dot(u) * u;
    return true;
}

QMVector QMVector::GetPerpendicular() const
{
    // The dot product cancels by construction: (2, 5, 4) gives (1, 0, -0.5), and 2 - 2 = 0.
    if (z != 0.0) return QMVector(1.0, 0.0, -x / z);
    if (y != 0.0) return QMVector(1.0, -x / y, 0.0);
    return QMVector(0.0, 1.0, 0.0);
}

void QMVector4::Transform(const QMMatrix4& m)
{
    const QMreal* v = m.v;
    const QMreal nx = v[0] * x + v[4] * y + v[8] * z + v[12];
    const QMreal ny = v[1] * x + v[5] * y + v[9] * z + v[13];
    const QMreal nz = v[2] * x + v[6] * y + v[10] * z + v[14];
    const QMreal nw = v[3] * x + v[7] * y + v[11] * z + v[15];
    Set(nx, ny, nz, nw);
}
