/*
 * Builds planes from points, normals or polygons and answers distance, projection and intersection
 * queries on them. Coefficients keep whatever length the setter left, so distances and projections
 * divide by the normal's length or use a unit copy. Projecting a point goes through GetPoint and
 * ProjectVector, while Transform splits the plane into point and normal and rebuilds it with Set.
 */
#include "QMOPlane.h"

#include "QMOArray.h"
#include "QMOMatrix.h"
#include "qdlAssert.h"

#include <cfloat>
#include <cmath>

namespace {

QMreal NormalLength(const QMPlane& p)
{
    return std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
}

} // namespace

void QMPlane::Set(const QMVector& point, const QMVector& normal)
{
    QMVector n(normal);
    n.Normalize();
    a = n.x;
    b = n.y;
    c = n.z;
    d = -n.Dot(point);
}

void QMPlane::Set(const QMVector& p1, const QMVector& p2, const QMVector& p3)
{
    // The cross product follows the right-hand rule: (0,0,0), (1,0,0), (0,1,0) give the normal
    // (0,0,1). Swapping two points flips the plane.
    const QMVector n = Cross(p2 - p1, p3 - p1);
    a = n.x;
    b = n.y;
    c = n.z;
    d = -n.Dot(p1);
}

QMbool QMPlane::SetFromPolygon(const QMVectorArray& aPoints)
{
    a = b = c = d = 0.0;
    const int n = aPoints.GetNumItems();
    if (n <= 0) return false;
    QMVector normal(0.0, 0.0, 0.0);
    QMVector sum(0.0, 0.0, 0.0);
    // Summing over every edge, including the closing one, tolerates collinear corners and slightly
    // warped loops. The unit square at z = 3, counter-clockwise from above, gives normal (0,0,2),
    // twice its area, and sum.z = 12, so d = -(12 * 2) / (2 * 4) = -3.
    for (int i = 0; i < n; ++i) {
        const QMVector& p = aPoints[i];
        const QMVector& q = aPoints[(i + 1) % n];
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
        sum += p;
    }
    const QMreal length = normal.GetLength();
    if (!(length > 0.0)) return false;
    a = normal.x / length;
    b = normal.y / length;
    c = normal.z / length;
    d = -sum.Dot(normal) / (length * n);
    return true;
}

void QMPlane::Normalize()
{
    const QMreal length = NormalLength(*this);
    // Written as a negated comparison so that a NaN length also leaves the plane unchanged.
    if (!(length > 0.0)) return;
    a /= length;
    b /= length;
    c /= length;
    d /= length;
}

void QMPlane::Flip()
{
    a = -a;
    b = -b;
    c = -c;
    d = -d;
}

void QMPlane::Transform(const QMMatrix4& m)
{
    // Both parts are read before Set overwrites the coefficients, and Set normalises again because
    // the matrix may scale the normal.
    QMVector n, p;
    GetNormal(&n);
    GetPoint(&p);
    n.TransformVector(m);
    p.Transform(m);
    Set(p, n);
}

QMbool QMPlane::operator==(const QMPlane& other) const
{
    QMPlane p(*this), q(other);
    p.Normalize();
    q.Normalize();
    return QMFeq(p.a, q.a) && QMFeq(p.b, q.b) && QMFeq(p.c, q.c) && QMFeq(p.d, q.d);
}

void QMPlane::GetNormal(QMVector* pNormal) const
{
    QDL_ASSERT(pNormal);
    if (!pNormal) return;
    pNormal->Set(a, b, c);
    pNormal->Normalize();
}

QMreal QMPlane::DistanceFromOrigin() const
{
    const QMreal length = NormalLength(*this);
    return length > 0.0 ? -d / length : DBL_MAX;
}

void QMPlane::GetPoint(QMVector* pPoint) const
{
    QDL_ASSERT(pPoint);
    if (!pPoint) return;
    QMVector n;
    GetNormal(&n);
    *pPoint = n * DistanceFromOrigin();
}

QMreal QMPlane::Distance(const QMVector& point) const
{
    const QMreal length = NormalLength(*this);
    return length > 0.0 ? Evaluate(point) / length : DBL_MAX;
}

QMbool QMPlane::ProjectVector(const QMVector& vector, QMVector* pProjected) const
{
    QDL_ASSERT(pProjected);
    if (!pProjected) return false;
    QMVector n;
    GetNormal(&n);
    // The double cross product removes the component along n, leaving the in-plane part. It is
    // then made unit length and scaled by its dot product with the vector.
    QMVector p = Cross(Cross(n, vector), n);
    const QMreal length = p.GetLength();
    if (QMIsZero(length)) return false;
    p *= 1.0 / length;
    *pProjected = p * vector.Dot(p);
    return true;
}

void QMPlane::ProjectPoint(const QMVector& point, QMVector* pProjected) const
{
    QDL_ASSERT(pProjected);
    if (!pProjected) return;
    QMVector p0;
    GetPoint(&p0);
    QMVector projected;
    // A false result means the point lies straight above or below p0, or on it, so p0 is the
    // projection. For z = 3 and point (1,2,7), the offset (1,2,4) projects to (1,2,0), giving
    // (1,2,3).
    if (ProjectVector(point - p0, &projected)) *pProjected = projected + p0;
    else *pProjected = p0;
}

void QMPlane::GetOrientation(QMVector* pOrientation) const
{
    QDL_ASSERT(pOrientation);
    if (!pOrientation) return;
    // The x axis has no in-plane part when the normal runs along x, so y stands in.
    if (QMIsZero(b) && QMIsZero(c)) {
        *pOrientation = QM_Y_AXIS;
        return;
    }
    ProjectVector(QM_X_AXIS, pOrientation);
}

QMbool QMPlane::Intersect(const QMPlane& other, QMVector* pPoint, QMVector* pDirection) const
{
    QDL_ASSERT(pPoint);
    if (!pPoint) return false;
    QMVector n1, n2;
    GetNormal(&n1);
    other.GetNormal(&n2);
    QMVector dir = Cross(n1, n2);
    const QMreal sx = dir.x * dir.x, sy = dir.y * dir.y, sz = dir.z * dir.z;
    const QMreal a1 = a, b1 = b, c1 = c, d1 = d;
    const QMreal a2 = other.a, b2 = other.b, c2 = other.c, d2 = other.d;

    // The coordinate with the largest direction component is set to zero and the other two are
    // solved from both equations, which keeps the divisor as far from zero as possible. The raw
    // coefficients serve here, since the scale of either plane cancels in the quotients.
    if (sz > sy && sz > sx && !QMIsZero(sz)) {
        const QMreal Dz = a1 * b2 - a2 * b1;
        pPoint->Set((b1 * d2 - b2 * d1) / Dz, (a2 * d1 - a1 * d2) / Dz, 0.0);
    } else if (sy > sx && !QMIsZero(sy)) {
        const QMreal Dy = c1 * a2 - a1 * c2;
        pPoint->Set((c2 * d1 - c1 * d2) / Dy, 0.0, (a1 * d2 - a2 * d1) / Dy);
    } else if (!QMIsZero(sx)) {
        const QMreal Dx = b1 * c2 - b2 * c1;
        pPoint->Set(0.0, (c1 * d2 - c2 * d1) / Dx, (b2 * d1 - b1 * d2) / Dx);
    } else {
        return false;
    }
    if (pDirection) {
        dir.Normalize();
        *pDirection = dir;
    }
    return true;
}
