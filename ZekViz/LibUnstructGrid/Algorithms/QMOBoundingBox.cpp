/*
 * Axis-aligned and oriented bounding boxes that can be grown, moved, sampled and tested against
 * points, rays and other boxes. The axis-aligned box holds two corners; Reset followed by Add
 * calls, which all end in AddMinMax, fits it to points. The oriented box holds a centre, three
 * axes and half extents. Its setters mark it dirty, and Update rebuilds the cached enclosing box
 * and six face planes from the corners when a query needs them. Axes may carry a length, but the
 * distance and overlap queries project onto them and need unit axes, so NormalizeAxes comes first
 * after a scaling Transform.
 */
#include "QMOBoundingBox.h"

#include "QMOArray.h"
#include "QMOGeometryMath.h"
#include "QMOMatrix.h"
#include "qdlAssert.h"

#include <cmath>
#include <cstdint>

namespace {

// The two corner numberings: bit 0 of an entry takes max.x, bit 1 max.y, bit 2 max.z.
const int kFirstNumbering[8] = {0, 1, 3, 2, 4, 5, 7, 6};
// Entry 0 is 4, so corner 0 lies at min.x, min.y, max.z. This is the order ComputeCorners uses for
// the oriented box, so corner numbers agree between the two for unrotated axes.
const int kSecondNumbering[8] = {4, 5, 1, 0, 6, 7, 3, 2};
// Face corner lists of the second numbering, counter-clockwise seen from outside.
const int kFaceCorners[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 3, 7, 6, 2, 0, 4, 7, 3, 1, 2, 6, 5};
// One normal for each group of four entries in kFaceCorners; the two tables must be reordered
// together.
const QMVector kFaceNormals[6] = {QM_NEG_Y_AXIS, QM_Y_AXIS, QM_Z_AXIS, QM_NEG_Z_AXIS, QM_NEG_X_AXIS, QM_X_AXIS};

} // namespace

// A default box is the single point at the origin, not an empty box. Points added to it keep the
// origin enclosed unless Reset is called first.
QMBoundingBox::QMBoundingBox() : m_bDirty(true), m_min(QM_ZERO_VECTOR), m_max(QM_ZERO_VECTOR) {}

QMBoundingBox::QMBoundingBox(const QMVector& min, const QMVector& max) : m_bDirty(true), m_min(min), m_max(max) {}

QMBoundingBox::QMBoundingBox(QMreal minX, QMreal minY, QMreal minZ, QMreal maxX, QMreal maxY, QMreal maxZ)
    : m_bDirty(true), m_min(minX, minY, minZ), m_max(maxX, maxY, maxZ)
{
}

// A copy starts out dirty whatever the mark of the source, while assignment takes over the
// source's mark.
QMBoundingBox::QMBoundingBox(const QMBoundingBox& other) : m_bDirty(true), m_min(other.m_min), m_max(other.m_max) {}

QMBoundingBox& QMBoundingBox::operator=(const QMBoundingBox& other)
{
    m_bDirty = other.m_bDirty;
    m_min = other.m_min;
    m_max = other.m_max;
    return *this;
}

// Only the corners are compared; the dirty mark plays no part.
QMbool QMBoundingBox::operator==(const QMBoundingBox& other) const
{
    return m_min == other.m_min && m_max == other.m_max;
}

// Leaves the minimum above the maximum, so the first point added replaces both corners. Until then
// IsValid returns false. The dirty mark is not touched.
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

// Equal corners count as valid, so a flat box or a single point passes.
QMbool QMBoundingBox::IsValid() const
{
    return !(m_min.x > m_max.x) && !(m_min.y > m_max.y) && !(m_min.z > m_max.z);
}

// The extent is the full edge length: centre 5 with extent 4 gives 3 to 7 on that axis. A negative
// extent yields an invalid box.
void QMBoundingBox::SetCenterExtent(const QMVector& center, const QMVector& extent)
{
    const QMVector h = extent * 0.5;
    m_min = center - h;
    m_max = center + h;
}

// Returns true only if a side moved, so a point inside or on the boundary gives false. The minima
// and maxima are tested independently because the first point added after Reset has to set both.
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
    // The count is tested before the pointer, so an empty list may come with a null pointer
    // without raising the assertion.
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
        // The assertion reports a bad index, and this test skips it where assertions do not stop
        // the program; the remaining indices are still added.
        if (k < 0 || k >= aPoints.GetNumItems()) continue;
        if (Add(aPoints[k])) bChanged = true;
    }
    return bChanged;
}

// The number of points is not known here, so only negative indices are filtered. The caller must
// keep the others within the point array.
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
    // The size is taken once, before either corner moves, so both sides grow by the same amount. A
    // factor of 0.1 on an edge of 10 adds 1 at each end and gives 12.
    const QMVector s = m_max - m_min;
    m_min.x -= s.x * fx;
    m_min.y -= s.y * fy;
    m_min.z -= s.z * fz;
    m_max.x += s.x * fx;
    m_max.y += s.y * fy;
    m_max.z += s.z * fz;
}

// The amount is added on every side, so each edge grows by twice that much. A negative amount
// shrinks the box and makes it invalid once it exceeds half an edge.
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

// Half the diagonal, the radius of the sphere around the centre that passes through the corners:
// edges 3, 4 and 12 give 13 / 2 = 6.5.
QMreal QMBoundingBox::GetRadius() const
{
    return GetExtent().GetLength() / 2.0;
}

// Decodes each entry of the numbering bit by bit: 3 has bits 0 and 1 set and gives max.x, max.y,
// min.z. Both arguments must hold eight elements.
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

// The face lists index the corners written here, not those of GetCornerPoints, which numbers them
// differently. The face and normal outputs may be null; a null corner array raises the assertion,
// yet the other outputs are still filled.
void QMBoundingBox::GetCornersAndFaces(QMVector* pCorners, int* piFaceCorners, QMVector* pFaceNormals) const
{
    QDL_ASSERT(pCorners);
    if (pCorners) WriteCorners(kSecondNumbering, pCorners);
    if (piFaceCorners)
        for (int i = 0; i < 24; ++i) piFaceCorners[i] = kFaceCorners[i];
    if (pFaceNormals)
        for (int i = 0; i < 6; ++i) pFaceNormals[i] = kFaceNormals[i];
}

// Returns the squared distance. The strict comparison keeps the lower corner number on a tie, so a
// point at the centre yields corner 0 when rounding does not tip the balance.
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

// All eight corners are transformed, since a rotation can make any of them the new extreme. The
// result encloses the rotated box and may be larger than it: a square of side 2 turned by 45
// degrees becomes about 2.83 wide. An invalid box stays as it is.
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

// The direction need not have unit length; the ray parameter counts multiples of it. The first
// loop notes, for each axis on which the origin lies outside, the nearer face plane. If there is
// none, the exit is sought, otherwise the entry. The outputs are left alone on a miss.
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
        // From inside: the exit, through the nearest face the ray leaves by;
        // the start itself when it lies on a face the ray enters by, or for a
        // zero direction.
        QMreal exit = 0.0;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if ((origin[i] == m_min[i] && direction[i] > 0.0) || (origin[i] == m_max[i] && direction[i] < 0.0)) {
                axis = -1;
                break;
            }
            // A ray parallel to this pair of faces cannot leave through them, and the division
            // below would be by zero.
            if (direction[i] == 0.0) continue;
            // Parameter at which the ray reaches the face it is heading for. In a box from 0 to
            // 10, origin (4, 5, 5) and direction (2, 1, 0) give 3 for x and 5 for y, so the ray
            // leaves through max.x at (10, 8, 5).
            const QMreal t = ((direction[i] > 0.0 ? m_max[i] : m_min[i]) - origin[i]) / direction[i];
            if (axis < 0 || t < exit) {
                exit = t;
                axis = i;
            }
        }
        QMVector p = origin;
        if (axis >= 0) {
            for (int i = 0; i < 3; ++i) {
                p[i] = origin[i] + exit * direction[i];
                // Rounding could push a coordinate slightly past its face, so it is pulled back
                // into the box.
                p[i] = p[i] < m_min[i] ? m_min[i] : (p[i] > m_max[i] ? m_max[i] : p[i]);
            }
            // The exit coordinate is set to the face value itself, free of rounding from the
            // product above.
            p[axis] = direction[axis] > 0.0 ? m_max[axis] : m_min[axis];
        }
        if (pHitPoint) *pHitPoint = p;
        if (pT) *pT = exit;
        return true;
    }
    // The value -1 marks an axis without a plane to reach, either because the origin already lies
    // between its faces or because the ray runs parallel to them.
    QMreal T[3];
    for (int i = 0; i < 3; ++i)
        T[i] = (outside[i] && direction[i] != 0.0) ? (candidate[i] - origin[i]) / direction[i] : -1.0;
    // The box is entered only after the last of the noted planes is crossed, hence the largest
    // parameter. From (-1, 0.5, 0.5) along (2, 0, 0), the unit box is entered at 0.5.
    int hit = 0;
    if (T[1] > T[hit]) hit = 1;
    if (T[2] > T[hit]) hit = 2;
    // Every noted plane is behind the origin or never reached, so the ray misses.
    if (T[hit] < 0.0) return false;
    QMVector p;
    for (int i = 0; i < 3; ++i) {
        if (i == hit) {
            p[i] = candidate[i];
        } else {
            p[i] = origin[i] + T[hit] * direction[i];
            // This also rejects a ray that starts outside along another axis and never comes back
            // between those faces.
            if (p[i] < m_min[i] || p[i] > m_max[i]) return false;
        }
    }
    if (pHitPoint) *pHitPoint = p;
    if (pT) *pT = T[hit];
    return true;
}

// With a tolerance of 0 the boundary counts as inside; a positive tolerance widens the box on
// every side.
QMbool QMBoundingBox::PointInBox(const QMVector& point, const QMreal& tolerance) const
{
    for (int i = 0; i < 3; ++i)
        if (m_min[i] > point[i] + tolerance || point[i] - tolerance > m_max[i]) return false;
    return true;
}

// Boxes that merely touch count as intersecting, because only a strict gap on some axis separates
// them.
QMbool QMBoundingBox::Intersects(const QMBoundingBox& other) const
{
    for (int i = 0; i < 3; ++i)
        if (other.m_min[i] > m_max[i]) return false;
    for (int i = 0; i < 3; ++i)
        if (m_min[i] > other.m_max[i]) return false;
    return true;
}

// Treats a*x + b*y + c*z >= d as the inner side of each plane. Returns -1 if the box lies wholly
// outside one plane, 0 if it crosses at least one and straddling is counted, else 1. Without
// bCountStraddling a crossing box therefore gives 1, as does an empty plane list.
int QMBoundingBox::ClassifyPlanes(const QMPlane* pPlanes, int iCount, QMbool bCountStraddling) const
{
    if (!pPlanes || iCount < 1) return 1;
    int iStraddling = 0;
    auto value = [](const QMPlane& p, const QMVector& q) { return p.a * q.x + p.b * q.y + p.c * q.z - p.d; };
    for (int i = iCount - 1; i >= 0; --i) {
        const QMPlane& plane = pPlanes[i];
        // The corner furthest along the normal; if even this one is outside, the whole box is. For
        // x >= 5 and a box from 3 to 7, the far corner gives 2 and the near one -2, so the box
        // straddles.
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
    // An invalid box returns the range as Reset left it, so callers must expect a range that holds
    // no distance.
    if (!IsValid()) return range;
    QMVector corners[8];
    GetCornerPoints(corners);
    for (const QMVector& corner : corners) range.Add(plane.Distance(corner), true);
    return range;
}

// Works relative to the centre and clamps each component to the half extent; the clamped-off parts
// form the distance. For the box 0 to 2 and point (5, 1, 3) they are 3 and 1, giving 10 and the
// closest point (2, 1, 2). A point inside gives 0.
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
    QMOrientedBoundingBox box;
    box.Set(*this);
    box.GetGridPoints(nx, ny, nz, pNodeArray);
}

// ===========================================================================
// QMOrientedBoundingBox
// ===========================================================================

namespace {

// Face corner lists (four per face) and the axis and sign of each face normal.
const int kOrientedFaceCorners[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};
// Lines up with the groups of four in kOrientedFaceCorners: face 0 takes axis 1 with sign -1, so
// it is the minus side of the second axis.
const int kOrientedFaceAxis[6] = {1, 1, 2, 2, 0, 0};
const QMreal kOrientedFaceSign[6] = {-1.0, 1.0, 1.0, -1.0, -1.0, 1.0};
// Corners on the minus and plus side of each axis, as 8-bit masks.
const int kOrientedMinusSide[3] = {0x99, 0x0F, 0xCC};
// For each axis the two masks complement each other, and one mask per axis, combined with AND,
// leaves exactly one corner.
const int kOrientedPlusSide[3] = {0x66, 0xF0, 0x33};
// Bit k of a corner index mirrored across axis 0, 1, 2.
const int kOrientedMirror[3] = {1, 4, 3};

// The number of the single bit set in an 8-bit mask.
int OrientedMaskCorner(int iMask)
{
    for (int k = 0; k < 8; ++k)
        if (iMask == (1 << k)) return k;
    return -1;
}

// Writes min and max into a box and keeps its mark.
void OrientedSetBoxMinMax(QMBoundingBox* pBox, const QMVector& min, const QMVector& max)
{
    // Assigning a freshly built box would copy its dirty mark, which the constructor sets, so the
    // old mark is saved and put back.
    const QMbool bDirty = pBox->IsDirty();
    *pBox = QMBoundingBox(min, max);
    pBox->SetDirty(bDirty);
}

} // namespace

// The corner codes stay at -1 until Set receives two points; GetMinMax then falls back to the
// enclosing box.
QMOrientedBoundingBox::QMOrientedBoundingBox()
    : m_center(QM_ZERO_VECTOR), m_axes{QM_X_AXIS, QM_Y_AXIS, QM_Z_AXIS}, m_halfExtents(QM_ZERO_VECTOR),
      m_iMinCorner(-1), m_iMaxCorner(-1), m_bDirty(true)
{
}

// The planes are not copied. Marking the copy dirty makes Update rebuild them before they are
// used.
QMOrientedBoundingBox::QMOrientedBoundingBox(const QMOrientedBoundingBox& other)
    : m_center(other.m_center), m_axes{other.m_axes[0], other.m_axes[1], other.m_axes[2]},
      m_halfExtents(other.m_halfExtents), m_iMinCorner(other.m_iMinCorner), m_iMaxCorner(other.m_iMaxCorner),
      m_bDirty(true)
{
    // Assigned in the body because the copy constructor of the box would not carry over its dirty
    // mark.
    m_aabb = other.m_aabb;
}

// The cached planes and box travel together with the dirty flag, so a clean source gives a copy
// whose caches can be used at once.
QMOrientedBoundingBox& QMOrientedBoundingBox::operator=(const QMOrientedBoundingBox& other)
{
    m_center = other.m_center;
    for (int i = 0; i < 3; ++i) m_axes[i] = other.m_axes[i];
    m_halfExtents = other.m_halfExtents;
    for (int i = 0; i < 6; ++i) m_planes[i] = other.m_planes[i];
    m_aabb = other.m_aabb;
    m_iMinCorner = other.m_iMinCorner;
    m_iMaxCorner = other.m_iMaxCorner;
    m_bDirty = other.m_bDirty;
    return *this;
}

void QMOrientedBoundingBox::SetCenter(QMreal x, QMreal y, QMreal z)
{
    m_center.Set(x, y, z);
    m_bDirty = true;
}

// The sign is not corrected here; negative values stay until MakeHalfExtentsPositive runs.
void QMOrientedBoundingBox::SetHalfExtents(QMreal x, QMreal y, QMreal z)
{
    m_halfExtents.Set(x, y, z);
    m_bDirty = true;
}

void QMOrientedBoundingBox::SetAxes(const QMVector& a0, const QMVector& a1, const QMVector& a2)
{
    m_axes[0] = a0;
    m_axes[1] = a1;
    m_axes[2] = a2;
    m_bDirty = true;
}

// Builds an unrotated box from any two opposite corners, in either order, and remembers which
// corner numbers they have. For p1 = (0, 0, 0) and p2 = (1, 1, 1) the masks reduce to 0x08 and
// 0x20, so p1 is corner 3 and p2 is corner 5.
void QMOrientedBoundingBox::Set(const QMVector& p1, const QMVector& p2)
{
    m_center.Set((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, (p1.z + p2.z) / 2.0);
    m_axes[0] = QM_X_AXIS;
    m_axes[1] = QM_Y_AXIS;
    m_axes[2] = QM_Z_AXIS;
    m_halfExtents = (p2 - p1) * 0.5;
    // The corner codes: p1 lies on the minus side of an axis along which p2
    // lies strictly further on, else on the plus side.
    int iFirst = 0xFF;
    int iSecond = 0xFF;
    for (int k = 0; k < 3; ++k) {
        const bool bAscending = p2[k] > p1[k];
        iFirst &= bAscending ? kOrientedMinusSide[k] : kOrientedPlusSide[k];
        iSecond &= bAscending ? kOrientedPlusSide[k] : kOrientedMinusSide[k];
    }
    m_iMinCorner = OrientedMaskCorner(iFirst);
    m_iMaxCorner = OrientedMaskCorner(iSecond);
    // The codes above already describe the box with positive half extents, so they need no
    // mirroring and -1 is passed.
    MakeHalfExtentsPositive(-1);
}

void QMOrientedBoundingBox::Set(const QMBoundingBox& box)
{
    Set(box.GetMin(), box.GetMax());
}

void QMOrientedBoundingBox::MoveAlongAxes(QMreal dx, QMreal dy, QMreal dz)
{
    m_center += m_axes[0] * dx;
    m_center += m_axes[1] * dy;
    m_center += m_axes[2] * dz;
    m_bDirty = true;
}

void QMOrientedBoundingBox::ScaleHalfExtents(QMreal fx, QMreal fy, QMreal fz)
{
    SetHalfExtents(m_halfExtents.x * fx, m_halfExtents.y * fy, m_halfExtents.z * fz);
}

void QMOrientedBoundingBox::GrowHalfExtents(QMreal amount)
{
    SetHalfExtents(m_halfExtents.x + amount, m_halfExtents.y + amount, m_halfExtents.z + amount);
}

// Moves the length of each axis into its half extent, so the corners stay in place: an axis of
// length 2 with half extent 3 becomes a unit axis with 6. The length must be read before the axis
// is normalized.
void QMOrientedBoundingBox::NormalizeAxes()
{
    for (int k = 0; k < 3; ++k) {
        m_halfExtents[k] *= m_axes[k].GetLength();
        m_axes[k].Normalize();
    }
    m_bDirty = true;
}

// The half extents are not changed, so any scale in the matrix ends up in the axis lengths.
void QMOrientedBoundingBox::Transform(const QMMatrix4& m)
{
    m_center.Transform(m);
    for (QMVector& axis : m_axes) axis.TransformVector(m);
    m_bDirty = true;
}

// Drags one corner to the point while the opposite corner stays put, and returns the number the
// dragged corner has afterwards. Fixed axes keep their size and position. The axes must have unit
// length. An invalid corner number is returned with the box unchanged.
int QMOrientedBoundingBox::MoveCorner(int corner, const QMVector& point, QMbool fixAxis0, QMbool fixAxis1,
                                      QMbool fixAxis2)
{
    if (corner < 0 || corner > 7) return corner;
    QMVector corners[8];
    ComputeCorners(corners);
    const QMVector diff = point - corners[corner];
    const bool fixed[3] = {fixAxis0, fixAxis1, fixAxis2};
    QMreal move[3];
    // Half of the shift goes to the centre and half to the half extent. With half extent 2 around
    // 0, moving the plus side from 2 to 6 gives centre 2 and half extent 4, so the other side
    // stays at -2.
    for (int k = 0; k < 3; ++k) move[k] = fixed[k] ? 0.0 : m_axes[k].Dot(diff) / 2.0;
    // Taken before the centre moves, as its sign tells on which side of each axis the corner lies.
    const QMVector cornerVec = corners[corner] - m_center;
    MoveAlongAxes(move[0], move[1], move[2]);
    // On the minus side, an outward move is negative along the axis but must still enlarge the
    // half extent.
    for (int k = 0; k < 3; ++k)
        if (m_axes[k].Dot(cornerVec) < 0.0) move[k] = -move[k];
    m_halfExtents.Add(move[0], move[1], move[2]);
    m_bDirty = true;
    // Dragging past the opposite corner turns a half extent negative; here it is made positive and
    // the corner number mirrored.
    return MakeHalfExtentsPositive(corner);
}

int QMOrientedBoundingBox::MakeHalfExtentsPositive(int corner)
{
    if (corner < 0 || corner > 7) corner = -1;
    for (int k = 0; k < 3; ++k) {
        if (m_halfExtents[k] < 0.0) {
            m_halfExtents[k] = -m_halfExtents[k];
            // The exclusive-or swaps a corner with its partner across the axis: across axis 2,
            // corner 0 becomes 3 and 1 becomes 2.
            if (corner >= 0) corner ^= kOrientedMirror[k];
        }
    }
    m_bDirty = true;
    return corner;
}

// Reads only the centre, axes and half extents, never the caches, so it is correct on a dirty box
// and Update can build on it.
void QMOrientedBoundingBox::ComputeCorners(QMVector* pCorners) const
{
    const QMVector X = m_axes[0] * m_halfExtents.x;
    const QMVector Y = m_axes[1] * m_halfExtents.y;
    const QMVector Z = m_axes[2] * m_halfExtents.z;
    const QMVector& c = m_center;
    pCorners[0] = ((c - X) - Y) + Z;
    pCorners[1] = ((c + X) - Y) + Z;
    pCorners[2] = ((c + X) - Y) - Z;
    pCorners[3] = ((c - X) - Y) - Z;
    pCorners[4] = ((c - X) + Y) + Z;
    pCorners[5] = ((c + X) + Y) + Z;
    pCorners[6] = ((c + X) + Y) - Z;
    pCorners[7] = ((c - X) + Y) - Z;
}

// Rebuilds the caches only when dirty. It is const but writes members, so any method that changes
// the centre, axes or half extents must set the flag, or queries would return the old box and
// planes.
void QMOrientedBoundingBox::Update() const
{
    if (!m_bDirty) return;
    QMVector corners[8];
    ComputeCorners(corners);
    QMVector min = corners[0];
    QMVector max = corners[0];
    for (int i = 1; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (corners[i][k] < min[k]) min[k] = corners[i][k];
            if (corners[i][k] > max[k]) max[k] = corners[i][k];
        }
    }
    OrientedSetBoxMinMax(&m_aabb, min, max);
    for (int f = 0; f < 6; ++f) {
        QMVector n = m_axes[kOrientedFaceAxis[f]] * kOrientedFaceSign[f];
        n.Normalize();
        // Makes n.p + d zero on the face. With outward normals, as positive half extents give,
        // points beyond the face are positive: a face at x = 3 gets d = -3.
        const QMreal d = -n.Dot(corners[kOrientedFaceCorners[4 * f]]);
        m_planes[f] = QMPlane(n.x, n.y, n.z, d);
    }
    m_bDirty = false;
}

void QMOrientedBoundingBox::GetCornerIndices(int* piFirst, int* piSecond) const
{
    if (piFirst) *piFirst = m_iMinCorner;
    if (piSecond) *piSecond = m_iMaxCorner;
}

void QMOrientedBoundingBox::GetCornersAndFaces(QMVector* pCorners, int* piFaceCorners, QMVector* pFaceNormals) const
{
    QDL_ASSERT(pCorners);
    if (pCorners) ComputeCorners(pCorners);
    if (piFaceCorners)
        for (int i = 0; i < 24; ++i) piFaceCorners[i] = kOrientedFaceCorners[i];
    if (pFaceNormals)
        for (int f = 0; f < 6; ++f) pFaceNormals[f] = m_axes[kOrientedFaceAxis[f]] * kOrientedFaceSign[f];
}

// With axisAligned false, returns the corners that came from the two points given to Set. After a
// rotation these need not be the smallest and largest coordinates; the enclosing box supplies
// those.
void QMOrientedBoundingBox::GetMinMax(QMVector* pMin, QMVector* pMax, QMbool axisAligned) const
{
    if (axisAligned || m_iMinCorner < 0 || m_iMaxCorner < 0) {
        Update();
        if (pMin) *pMin = m_aabb.GetMin();
        if (pMax) *pMax = m_aabb.GetMax();
        return;
    }
    QMVector corners[8];
    ComputeCorners(corners);
    if (pMin) *pMin = corners[m_iMinCorner];
    if (pMax) *pMax = corners[m_iMaxCorner];
}

void QMOrientedBoundingBox::GetMinMax(QMBoundingBox* pBox, QMbool axisAligned) const
{
    if (!pBox) return;
    QMVector min, max;
    GetMinMax(&min, &max, axisAligned);
    OrientedSetBoxMinMax(pBox, min, max);
}

// Index -1 stands for all six planes, and 0 to 5 for a single one. The returned pointer refers to
// the cache inside this object, so its contents change with the next Update after a modification.
const QMPlane* QMOrientedBoundingBox::GetPlanes(int index, QMPlane* pPlanes) const
{
    if (index < -1 || index > 5) return nullptr;
    Update();
    if (index == -1) {
        if (pPlanes)
            for (int f = 0; f < 6; ++f) pPlanes[f] = m_planes[f];
        return &m_planes[0];
    }
    if (pPlanes) *pPlanes = m_planes[index];
    return &m_planes[index];
}

QMbool QMOrientedBoundingBox::GetFaceCenters(QMVector* pPoints) const
{
    if (!pPoints) return false;
    Update();
    for (int f = 0; f < 6; ++f) {
        const QMPlane& p = m_planes[f];
        // The plane normal has unit length, so the half extent measures the way to the face only
        // if the axes have unit length too.
        pPoints[f] = m_center + QMVector(p.a, p.b, p.c) * m_halfExtents[kOrientedFaceAxis[f]];
    }
    return true;
}

void QMOrientedBoundingBox::GetGridPoints(int nx, int ny, int nz, QMVectorArray* pNodeArray) const
{
    QDL_ASSERT(pNodeArray);
    if (!pNodeArray) return;
    // Formed in 64 bits; a negative count is refused even where the product
    // of two would be positive.
    const std::int64_t iNumPoints64 = static_cast<std::int64_t>(nx) * ny * nz;
    const bool bCountsFit = nx >= 1 && ny >= 1 && nz >= 1 && iNumPoints64 <= INT32_MAX;
    const int iNumPoints = bCountsFit ? static_cast<int>(iNumPoints64) : 0;
    QDL_ASSERT(iNumPoints > 0);
    if (iNumPoints <= 0) return;
    pNodeArray->Alloc(iNumPoints, -1, true);

    QMVector first = m_center;
    const QMVector extent = m_halfExtents * 2.0;
    QMVector dX = m_axes[0] * extent.x;
    QMVector dY = m_axes[1] * extent.y;
    QMVector dZ = m_axes[2] * extent.z;
    // The half edge must be subtracted before dX is cut down to one step. Half extent 5 with nx =
    // 5 starts at -5 and steps by 2.5 up to 5. A count of 1 keeps the points in the middle and
    // avoids dividing by zero.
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
    QMVector* pOut = pNodeArray->GetDataPointer();
    int m = 0;
    // The first axis runs fastest, so point (i, j, k) is stored at i + nx * (j + ny * k).
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) pOut[m++] = ((first + dX * i) + dY * j) + dZ * k;
}

QMbool QMOrientedBoundingBox::GetTransformation(const QMOrientedBoundingBox* pReference, QMMatrix4* pMatrix) const
{
    // A null reference stands for a box at the origin with the coordinate axes. Half extents take
    // no part in the result, and pMatrix must not be null.
    const QMOrientedBoundingBox defaultBox;
    const QMOrientedBoundingBox& reference = pReference ? *pReference : defaultBox;
    if (!QMComputeBasisRotation(reference.m_axes, m_axes, nullptr, nullptr, pMatrix)) return false;
    pMatrix->Translate(m_center - reference.m_center);
    return true;
}

// Tests all six faces and keeps the hit with the smallest parameter, which from inside is the
// exit. On a miss pT receives the reset value, while the other outputs stay untouched.
QMbool QMOrientedBoundingBox::IntersectRay(const QMVector& origin, const QMVector& direction, QMreal* pT,
                                           int* pNearestCorner, int* pFace, QMVector* pPoint) const
{
    QMVector corners[8];
    int faceCorners[24];
    QMVector normals[6];
    GetCornersAndFaces(corners, faceCorners, normals);
    bool bHit = false;
    QMreal best = QM_BBOX_RESET_VALUE;
    for (int f = 0; f < 6; ++f) {
        const int* piFace = faceCorners + 4 * f;
        QMVector hit;
        QMreal t = 0.0;
        if (!QMIntersectLinePlane(normals[f], corners[piFace[0]], origin, direction, &hit, &t)) continue;
        // Written as a negation so that a not-a-number parameter is rejected along with the
        // negative ones.
        if (!(t >= 0.0)) continue;
        if (!QMIsPointInPolygon(normals[f], corners, piFace, 4, hit)) continue;
        bHit = true;
        // On equal parameters, such as a hit on a shared edge, the face with the lower number is
        // kept.
        if (t < best) {
            best = t;
            if (pNearestCorner) *pNearestCorner = QMFindClosestNode(piFace, 4, corners, hit);
            if (pFace) *pFace = f;
            if (pPoint) *pPoint = hit;
        }
    }
    if (pT) *pT = best;
    return bHit;
}

// Separating axis test: the boxes are apart if their projections leave a gap on one of 15 axes,
// namely three from each box and nine cross products. The axes must have unit length and be
// perpendicular. Touching boxes intersect: for aligned cubes of half extent 1, a centre distance
// of 3 exceeds 1 + 1, while 2 does not.
QMbool QMOrientedBoundingBox::Intersects(const QMOrientedBoundingBox& other) const
{
    const QMVector* A = m_axes;
    const QMVector* B = other.m_axes;
    const QMreal a0 = m_halfExtents.x, a1 = m_halfExtents.y, a2 = m_halfExtents.z;
    const QMreal b0 = other.m_halfExtents.x, b1 = other.m_halfExtents.y, b2 = other.m_halfExtents.z;
    const QMVector D = other.m_center - m_center;
    QMreal c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = A[i].Dot(B[j]);
    const QMreal AD0 = D.Dot(A[0]), AD1 = D.Dot(A[1]), AD2 = D.Dot(A[2]);
    // Separated along an axis when R > R0 + R1; a not-a-number compares false.
    auto separated = [](QMreal R, QMreal R0, QMreal R1) { return R > R0 + R1; };
    using std::fabs;
    if (separated(fabs(AD0), fabs(a0), fabs(b0 * c[0][0]) + fabs(b1 * c[0][1]) + fabs(b2 * c[0][2]))) return false;
    if (separated(fabs(AD1), fabs(a1), fabs(b0 * c[1][0]) + fabs(b1 * c[1][1]) + fabs(b2 * c[1][2]))) return false;
    if (separated(fabs(AD2), fabs(a2), fabs(b0 * c[2][0]) + fabs(b1 * c[2][1]) + fabs(b2 * c[2][2]))) return false;
    if (separated(fabs(D.Dot(B[0])), fabs(a0 * c[0][0]) + fabs(a1 * c[1][0]) + fabs(a2 * c[2][0]), fabs(b0)))
        return false;
    if (separated(fabs(D.Dot(B[1])), fabs(a0 * c[0][1]) + fabs(a1 * c[1][1]) + fabs(a2 * c[2][1]), fabs(b1)))
        return false;
    if (separated(fabs(D.Dot(B[2])), fabs(a0 * c[0][2]) + fabs(a1 * c[1][2]) + fabs(a2 * c[2][2]), fabs(b2)))
        return false;
    // From here on the axes are cross products of one axis from each box, which find gaps between
    // edges. For parallel axes the product vanishes and both sides become 0, so no separation is
    // reported.
    if (separated(fabs(AD2 * c[1][0] - AD1 * c[2][0]), fabs(a1 * c[2][0]) + fabs(a2 * c[1][0]),
                  fabs(b1 * c[0][2]) + fabs(b2 * c[0][1])))
        return false;
    if (separated(fabs(AD2 * c[1][1] - AD1 * c[2][1]), fabs(a1 * c[2][1]) + fabs(a2 * c[1][1]),
                  fabs(b0 * c[0][2]) + fabs(b2 * c[0][0])))
        return false;
    if (separated(fabs(AD2 * c[1][2] - AD1 * c[2][2]), fabs(a1 * c[2][2]) + fabs(a2 * c[1][2]),
                  fabs(b0 * c[0][1]) + fabs(b1 * c[0][0])))
        return false;
    if (separated(fabs(AD0 * c[2][0] - AD2 * c[0][0]), fabs(a0 * c[2][0]) + fabs(a2 * c[0][0]),
                  fabs(b1 * c[1][2]) + fabs(b2 * c[1][1])))
        return false;
    if (separated(fabs(AD0 * c[2][1] - AD2 * c[0][1]), fabs(a0 * c[2][1]) + fabs(a2 * c[0][1]),
                  fabs(b0 * c[1][2]) + fabs(b2 * c[1][0])))
        return false;
    if (separated(fabs(AD0 * c[2][2] - AD2 * c[0][2]), fabs(a0 * c[2][2]) + fabs(a2 * c[0][2]),
                  fabs(b0 * c[1][1]) + fabs(b1 * c[1][0])))
        return false;
    if (separated(fabs(AD1 * c[0][0] - AD0 * c[1][0]), fabs(a0 * c[1][0]) + fabs(a1 * c[0][0]),
                  fabs(b1 * c[2][2]) + fabs(b2 * c[2][1])))
        return false;
    if (separated(fabs(AD1 * c[0][1] - AD0 * c[1][1]), fabs(a0 * c[1][1]) + fabs(a1 * c[0][1]),
                  fabs(b0 * c[2][2]) + fabs(b2 * c[2][0])))
        return false;
    if (separated(fabs(AD1 * c[0][2] - AD0 * c[1][2]), fabs(a0 * c[1][2]) + fabs(a1 * c[0][2]),
                  fabs(b0 * c[2][1]) + fabs(b1 * c[2][0])))
        return false;
    return true;
}

QMbool QMOrientedBoundingBox::PointInBox(const QMVector& point) const
{
    Update();
    // Quick rejection by the enclosing box; the small tolerance keeps rounding from discarding
    // points on its boundary before the planes decide.
    if (!m_aabb.PointInBox(point, 1e-12)) return false;
    for (const QMPlane& plane : m_planes)
        if (plane.Evaluate(point) > 0.0) return false;
    return true;
}

// Projects the point onto the axes and clamps there, so it needs perpendicular unit axes and half
// extents that are not negative. A point inside gives 0 and is its own closest point, up to
// rounding.
QMreal QMOrientedBoundingBox::GetSquaredDistance(const QMVector& point, QMVector* pClosest) const
{
    const QMVector v = point - m_center;
    QMreal sum = 0.0;
    QMreal q[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        q[i] = v.Dot(m_axes[i]);
        const QMreal h = m_halfExtents[i];
        if (q[i] < -h) {
            const QMreal delta = q[i] + h;
            sum += delta * delta;
            q[i] = -h;
        } else if (q[i] > h) {
            const QMreal delta = q[i] - h;
            sum += delta * delta;
            q[i] = h;
        }
    }
    if (pClosest) *pClosest = ((m_center + m_axes[0] * q[0]) + m_axes[1] * q[1]) + m_axes[2] * q[2];
    return sum;
}

QMreal QMOrientedBoundingBox::GetDistance(const QMVector& point, QMVector* pClosest) const
{
    return std::sqrt(GetSquaredDistance(point, pClosest));
}
