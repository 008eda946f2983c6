#include "QMOBoundingBox.h"

#include "QMOArray.h"
#include "QMOMatrix.h"
#include "qdlAssert.h"

#include <cmath>
#include <cstdint>

namespace {

// The two corner numberings: bit 0 of an entry takes max.x, bit 1 max.y, bit 2 max.z.
const int kFirstNumbering[8] = {0, 1, 3, 2, 4, 5, 7, 6};
const int kSecondNumbering[8] = {4, 5, 1, 0, 6, 7, 3, 2};
// Face corner lists of the second numbering, counter-clockwise seen from outside.
const int kFaceCorners[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 3, 7, 6, 2, 0, 4, 7, 3, 1, 2, 6, 5};
const QMVector kFaceNormals[6] = {QM_NEG_Y_AXIS, QM_Y_AXIS, QM_Z_AXIS, QM_NEG_Z_AXIS, QM_NEG_X_AXIS, QM_X_AXIS};

} // namespace

QMBoundingBox::QMBoundingBox() : m_bDirty(true), m_min(QM_ZERO_VECTOR), m_max(QM_ZERO_VECTOR) {}

QMBoundingBox::QMBoundingBox(const QMVector& min, const QMVector& max) : m_bDirty(true), m_min(min), m_max(max) {}

QMBoundingBox::QMBoundingBox(QMreal minX, QMreal minY, QMreal minZ, QMreal maxX, QMreal maxY, QMreal maxZ)
    : m_bDirty(true), m_min(minX, minY, minZ), m_max(maxX, maxY, maxZ)
{
}

QMBoundingBox::QMBoundingBox(const QMBoundingBox& other) : m_bDirty(true), m_min(other.m_min), m_max(other.m_max) {}

QMBoundingBox& QMBoundingBox::operator=(const QMBoundingBox& other)
{
    m_bDirty = other.m_bDirty;
    m_min = other.m_min;
    m_max = other.m_max;
    return *this;
}

QMbool QMBoundingBox::operator==(const QMBoundingBox& other) const
{
    return m_min == other.m_min && m_max == other.m_max;
}

void QMBoundingBox::Reset()
{
    m_min.Set(QM_BBOX_RESET_VALUE, QM_BBOX_RESET_VALUE, QM_BBOX_RESET_VALUE);
    m_max.Set(-QM_BBOX_RESET_VALUE, -QM_BBOX_RESET_VALUE, -QM_BBOX_RESET_VALUE);
}

void QMBoundingBox::SetZero()
{
    m_min = QM_ZERO_VECTOR;
    m_max = QM_ZERO_VECTOR;
}

QMbool QMBoundingBox::IsValid() const
{
    return !(m_min.x > m_max.x) && !(m_min.y > m_max.y) && !(m_min.z > m_max.z);
}

void QMBoundingBox::SetCenterExtent(const QMVector& center, const QMVector& extent)
{
    const QMVector h = extent * 0.5;
    m_min = center - h;
    m_max = center + h;
}

QMbool QMBoundingBox::AddMinMax(const QMVector& min, const QMVector& max)
{
    // All three minima first, then the maxima, each by a strict comparison.
    bool bChanged = false;
    for (int i = 0; i < 3; ++i) {
        if (m_min[i] > min[i]) {
            m_min[i] = min[i];
            bChanged = true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (max[i] > m_max[i]) {
            m_max[i] = max[i];
            bChanged = true;
        }
    }
    return bChanged;
}

QMbool QMBoundingBox::Add(const QMVector& point)
{
    return AddMinMax(point, point);
}

QMbool QMBoundingBox::Add(const QMBoundingBox& box)
{
    return AddMinMax(box.m_min, box.m_max);
}

QMbool QMBoundingBox::Add(const QMVectorArray& points)
{
    return Add(points.GetDataPointer(), points.GetNumItems());
}

QMbool QMBoundingBox::Add(const QMVector* pPoints, int iCount)
{
    if (iCount <= 0) return false;
    QDL_ASSERT(pPoints);
    if (!pPoints) return false;
    bool bChanged = false;
    for (int i = 0; i < iCount; ++i)
        if (Add(pPoints[i])) bChanged = true;
    return bChanged;
}

QMbool QMBoundingBox::AddIndexedPoints(const QMVectorArray& aPoints, const QMIntArray& aiIndices)
{
    bool bChanged = false;
    const int n = aiIndices.GetNumItems();
    for (int i = 0; i < n; ++i) {
        const int k = aiIndices[i];
        QDL_ASSERT_EXPR((k >= 0) && (k < aPoints.GetNumItems()), "(aiIndices[i] >= 0) && (aiIndices[i] < aPoints.GetNumItems())");
        if (k < 0 || k >= aPoints.GetNumItems()) continue;
        if (Add(aPoints[k])) bChanged = true;
    }
    return bChanged;
}

QMbool QMBoundingBox::AddIndexedPoints(const QMVector* pPoints, const int* piIndices, int iCount)
{
    QDL_ASSERT(pPoints);
    QDL_ASSERT(piIndices);
    if (!pPoints || !piIndices) return false;
    bool bChanged = false;
    for (int i = 0; i < iCount; ++i) {
        QDL_ASSERT(piIndices[i] >= 0);
        if (piIndices[i] < 0) continue;
        if (Add(pPoints[piIndices[i]])) bChanged = true;
    }
    return bChanged;
}

void QMBoundingBox::ExpandRelative(QMreal fx, QMreal fy, QMreal fz)
{
    const QMVector s = m_max - m_min;
    m_min.x -= s.x * fx;
    m_min.y -= s.y * fy;
    m_min.z -= s.z * fz;
    m_max.x += s.x * fx;
    m_max.y += s.y * fy;
    m_max.z += s.z * fz;
}

void QMBoundingBox::Expand(QMreal amount)
{
    m_min -= QMVector(amount, amount, amount);
    m_max += QMVector(amount, amount, amount);
}

QMVector QMBoundingBox::GetCenter() const
{
    return m_min + (m_max - m_min) / 2.0;
}

QMVector QMBoundingBox::GetExtent() const
{
    return m_max - m_min;
}

QMreal QMBoundingBox::GetMaxExtent() const
{
    return GetExtent().GetMaxComponent();
}

int QMBoundingBox::GetLongestAxis() const
{
    const QMVector e = GetExtent();
    if (e.x > e.y && e.x > e.z) return 0;
    if (e.y > e.x && e.y > e.z) return 1;
    return 2;
}

QMreal QMBoundingBox::GetRadius() const
{
    return GetExtent().GetLength() / 2.0;
}

void QMBoundingBox::WriteCorners(const int* piOrder, QMVector* pCorners) const
{
    for (int i = 0; i < 8; ++i) {
        const int k = piOrder[i];
        pCorners[i].Set((k & 1) ? m_max.x : m_min.x, (k & 2) ? m_max.y : m_min.y, (k & 4) ? m_max.z : m_min.z);
    }
}

void QMBoundingBox::GetCornerPoints(QMVector* pCornerPoints) const
{
    QDL_ASSERT(pCornerPoints);
    if (pCornerPoints) WriteCorners(kFirstNumbering, pCornerPoints);
}

void QMBoundingBox::GetCornersAndFaces(QMVector* pCorners, int* piFaceCorners, QMVector* pFaceNormals) const
{
    QDL_ASSERT(pCorners);
    if (pCorners) WriteCorners(kSecondNumbering, pCorners);
    if (piFaceCorners)
        for (int i = 0; i < 24; ++i) piFaceCorners[i] = kFaceCorners[i];
    if (pFaceNormals)
        for (int i = 0; i < 6; ++i) pFaceNormals[i] = kFaceNormals[i];
}

QMreal QMBoundingBox::GetNearestCorner(const QMVector& point, QMVector* pCorner) const
{
    QMVector corners[8];
    GetCornersAndFaces(corners, nullptr, nullptr);
    QMreal best = point.SquaredDistance(corners[0]);
    if (pCorner) *pCorner = corners[0];
    for (int i = 1; i < 8; ++i) {
        const QMreal d = point.SquaredDistance(corners[i]);
        if (d < best) {
            best = d;
            if (pCorner) *pCorner = corners[i];
        }
    }
    return best;
}

void QMBoundingBox::Transform(const QMMatrix4& m)
{
    if (!IsValid()) return;
    QMBoundingBox box;
    box.Reset();
    QMVector corners[8];
    GetCornerPoints(corners);
    for (QMVector& corner : corners) {
        corner.Transform(m);
        box.Add(corner);
    }
    *this = box;
}

QMbool QMBoundingBox::IntersectRay(const QMVector& origin, const QMVector& direction, QMreal* pT,
                                   QMVector* pHitPoint) const
{
    QMreal candidate[3] = {0.0, 0.0, 0.0};
    bool outside[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        if (m_min[i] > origin[i]) {
            candidate[i] = m_min[i];
            outside[i] = true;
        } else if (origin[i] > m_max[i]) {
            candidate[i] = m_max[i];
            outside[i] = true;
        }
    }
    if (!outside[0] && !outside[1] && !outside[2]) {
        if (pHitPoint) *pHitPoint = origin;
        if (pT) *pT = 0.0;
        return true;
    }
    QMreal T[3];
    for (int i = 0; i < 3; ++i)
        T[i] = (outside[i] && direction[i] != 0.0) ? (candidate[i] - origin[i]) / direction[i] : -1.0;
    int hit = 0;
    if (T[1] > T[hit]) hit = 1;
    if (T[2] > T[hit]) hit = 2;
    if (T[hit] < 0.0) return false;
    QMVector p;
    for (int i = 0; i < 3; ++i) {
        if (i == hit) {
            p[i] = candidate[i];
        } else {
            p[i] = origin[i] + T[hit] * direction[i];
            if (p[i] < m_min[i] || p[i] > m_max[i]) return false;
        }
    }
    if (pHitPoint) *pHitPoint = p;
    if (pT) *pT = T[hit];
    return true;
}

QMbool QMBoundingBox::PointInBox(const QMVector& point, const QMreal& tolerance) const
{
    for (int i = 0; i < 3; ++i)
        if (m_min[i] > point[i] + tolerance || point[i] - tolerance > m_max[i]) return false;
    return true;
}

QMbool QMBoundingBox::Intersects(const QMBoundingBox& other) const
{
    for (int i = 0; i < 3; ++i)
        if (other.m_min[i] > m_max[i]) return false;
    for (int i = 0; i < 3; ++i)
        if (m_min[i] > other.m_max[i]) return false;
    return true;
}

int QMBoundingBox::ClassifyPlanes(const QMPlane* pPlanes, int iCount, QMbool bCountStraddling) const
{
    if (!pPlanes || iCount < 1) return 1;
    int iStraddling = 0;
    auto value = [](const QMPlane& p, const QMVector& q) { return p.a * q.x + p.b * q.y + p.c * q.z - p.d; };
    for (int i = iCount - 1; i >= 0; --i) {
        const QMPlane& plane = pPlanes[i];
        const QMVector far(plane.a > 0 ? m_max.x : m_min.x, plane.b > 0 ? m_max.y : m_min.y,
                           plane.c > 0 ? m_max.z : m_min.z);
        if (value(plane, far) < 0.0) return -1;
        if (bCountStraddling) {
            const QMVector near(plane.a > 0 ? m_min.x : m_max.x, plane.b > 0 ? m_min.y : m_max.y,
                                plane.c > 0 ? m_min.z : m_max.z);
            if (value(plane, near) < 0.0) ++iStraddling;
        }
    }
    return iStraddling > 0 ? 0 : 1;
}

QMRealMinMax QMBoundingBox::GetPlaneDistanceRange(const QMPlane& plane) const
{
    QMRealMinMax range;
    range.Reset();
    if (!IsValid()) return range;
    QMVector corners[8];
    GetCornerPoints(corners);
    for (const QMVector& corner : corners) range.Add(plane.Distance(corner), true);
    return range;
}

QMreal QMBoundingBox::GetSquaredDistance(const QMVector& point, QMVector* pClosest) const
{
    const QMVector e = (m_max - m_min) / 2.0;
    const QMVector center = m_min + e;
    const QMVector v = point - center;
    QMreal sum = 0.0;
    QMVector q(0.0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i) {
        q[i] = v[i];
        if (q[i] < -e[i]) {
            const QMreal delta = q[i] + e[i];
            sum += delta * delta;
            q[i] = -e[i];
        } else if (q[i] > e[i]) {
            const QMreal delta = q[i] - e[i];
            sum += delta * delta;
            q[i] = e[i];
        }
    }
    if (pClosest) *pClosest = center + q;
    return sum;
}

QMreal QMBoundingBox::GetDistance(const QMVector& point, QMVector* pClosest) const
{
    return std::sqrt(GetSquaredDistance(point, pClosest));
}

void QMBoundingBox::GetGridPoints(int nx, int ny, int nz, QMVectorArray* pNodeArray) const
{
    QDL_ASSERT(pNodeArray);
    if (!pNodeArray) return;
    const std::int64_t iNumPoints64 = static_cast<std::int64_t>(nx) * ny * nz;
    const int iNumPoints = (nx < 1 || ny < 1 || nz < 1 || iNumPoints64 > INT32_MAX) ? 0 : static_cast<int>(iNumPoints64);
    QDL_ASSERT(iNumPoints > 0);
    if (iNumPoints <= 0) return;
    pNodeArray->Alloc(iNumPoints, -1, true);

    QMVector first = GetCenter();
    const QMVector extent = GetExtent();
    QMVector dX(extent.x, 0.0, 0.0), dY(0.0, extent.y, 0.0), dZ(0.0, 0.0, extent.z);
    if (nx > 1) {
        first -= dX / 2.0;
        dX /= static_cast<QMreal>(nx - 1);
    }
    if (ny > 1) {
        first -= dY / 2.0;
        dY /= static_cast<QMreal>(ny - 1);
    }
    if (nz > 1) {
        first -= dZ / 2.0;
        dZ /= static_cast<QMreal>(nz - 1);
    }
    int m = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) (*pNodeArray)[m++] = ((first + dX * i) + dY * j) + dZ * k;
}
