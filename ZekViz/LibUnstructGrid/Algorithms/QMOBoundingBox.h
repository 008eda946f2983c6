#pragma once
// The grid library's axis-aligned box of doubles, with a dirty mark for the
// owner of a cached box.
//
// A plain value (no heap memory). Valid when min is not above max on x, y and
// z (a NaN never makes a box invalid). The reset (empty) state is
// min = (R, R, R), max = (-R, -R, -R) with R = 1e30 as a single-precision
// constant (1.0000000150474662e30). Default construction gives the valid point
// box at the origin, not a reset box: code that accumulates points resets first.
//
// Two corner numberings: GetCornerPoints, Transform and GetPlaneDistanceRange
// use 0 (min.x, min.y, min.z), 1 (max, min, min), 2 (max, max, min),
// 3 (min, max, min) and 4..7 the same at max.z; GetCornersAndFaces and
// GetNearestCorner use the oriented box's numbering, listed in the source.
//
// No operation checks validity unless it says so; on an invalid box the
// formulas run as written.
//
// QMOrientedBoundingBox, below, is the oriented box: a centre, three axes and
// three half extents, with its face planes and enclosing box as a cache.

#include "QMOPlane.h"
#include "QMORange.h"
#include "QMOTypes.h"
#include "QMOVector.h"

class QMIntArray;
class QMMatrix4;
class QMVectorArray;

// 1e30 in single precision, widened: the coordinate of a reset box.
constexpr QMreal QM_BBOX_RESET_VALUE = static_cast<QMreal>(1e30f);

class QMBoundingBox {
public:
    // min = max = (0, 0, 0); every constructor sets the dirty mark.
    QMBoundingBox();
    // Stored unchecked.
    QMBoundingBox(const QMVector& min, const QMVector& max);
    QMBoundingBox(QMreal minX, QMreal minY, QMreal minZ, QMreal maxX, QMreal maxY, QMreal maxZ);
    // Copies min and max; the mark is set, not copied.
    QMBoundingBox(const QMBoundingBox& other);
    // Copies min, max and the mark.
    QMBoundingBox& operator=(const QMBoundingBox& other);
    // Exact equality of the corners; the mark is not compared.
    QMbool operator==(const QMBoundingBox& other) const;
    QMbool operator!=(const QMBoundingBox& other) const { return !(*this == other); }

    QMbool IsDirty() const { return m_bDirty; }
    void SetDirty(QMbool bDirty) { m_bDirty = bDirty; }
    // The reset state; the mark stays.
    void Reset();
    void SetZero();
    QMbool IsValid() const;
    const QMVector& GetMin() const { return m_min; }
    const QMVector& GetMax() const { return m_max; }
    void SetCenterExtent(const QMVector& center, const QMVector& extent);

    // Widening by strict comparisons; true when the box changed.
    QMbool Add(const QMVector& point);
    // The other box's min and max (its validity is not tested).
    QMbool Add(const QMBoundingBox& box);
    QMbool Add(const QMVectorArray& points);
    // Asserts "pPoints".
    QMbool Add(const QMVector* pPoints, int iCount);
    // Asserts each index before it is used and skips a bad one.
    QMbool AddIndexedPoints(const QMVectorArray& aPoints, const QMIntArray& aiIndices);
    // Asserts "pPoints", "piIndices" and "piIndices[i] >= 0" (an index beyond
    // the caller's points cannot be detected).
    QMbool AddIndexedPoints(const QMVector* pPoints, const int* piIndices, int iCount);

    // min -= extent * f, max += extent * f per axis (extent taken before).
    void ExpandRelative(QMreal fx, QMreal fy, QMreal fz);
    void Expand(QMreal amount);

    QMVector GetCenter() const;
    QMVector GetExtent() const;
    QMreal GetMaxExtent() const;
    // 0 or 1 only when strictly largest; 2 otherwise (also on ties).
    int GetLongestAxis() const;
    QMreal GetRadius() const;
    // Asserts "pCornerPoints" (8 vectors).
    void GetCornerPoints(QMVector* pCornerPoints) const;
    // Corners (8), and when given the 24 face corner indices and 6 face normals.
    void GetCornersAndFaces(QMVector* pCorners, int* piFaceCorners, QMVector* pFaceNormals) const;
    // Squared distance to the nearest corner (ties keep the lower index).
    QMreal GetNearestCorner(const QMVector& point, QMVector* pCorner) const;

    // The box of the eight transformed corners; valid boxes only.
    void Transform(const QMMatrix4& m);
    // Slab test; t in multiples of direction, hits at t >= 0 only. An origin
    // inside reports the exit: t and the point where the ray leaves the box;
    // one on a face the ray enters by, or a zero direction, hits at t = 0.
    QMbool IntersectRay(const QMVector& origin, const QMVector& direction, QMreal* pT, QMVector* pHitPoint) const;
    QMbool PointInBox(const QMVector& point, const QMreal& tolerance) const;
    // Closed overlap: touching boxes intersect.
    QMbool Intersects(const QMBoundingBox& other) const;
    // -1 outside some plane, 0 straddling (when counted), 1 inside all, with the
    // inner side a*x + b*y + c*z >= d.
    int ClassifyPlanes(const QMPlane* pPlanes, int iCount, QMbool bCountStraddling) const;
    // Range of the signed corner distances; undefined for an invalid box.
    QMRealMinMax GetPlaneDistanceRange(const QMPlane& plane) const;
    QMreal GetSquaredDistance(const QMVector& point, QMVector* pClosest) const;
    QMreal GetDistance(const QMVector& point, QMVector* pClosest) const;
    // nx * ny * nz points from min to max in equal steps (x fastest), at the
    // centre on an axis with a count of 1: the points of the oriented box Set
    // from this box, bit for bit. Asserts "pNodeArray" and "iNumPoints > 0"
    // (a count below 1, or a product beyond the int range) and then writes
    // nothing.
    void GetGridPoints(int nx, int ny, int nz, QMVectorArray* pNodeArray) const;

private:
    QMbool AddMinMax(const QMVector& min, const QMVector& max);
    // Eight corners in the order of piOrder (bit 0 max.x, bit 1 max.y, bit 2 max.z).
    void WriteCorners(const int* piOrder, QMVector* pCorners) const;

    QMbool m_bDirty;
    QMVector m_min;
    QMVector m_max;
};

// The grid library's oriented box: a plain value (no heap memory, no virtual
// operations). The axes are taken as stored: neither unit length nor
// orthogonality is enforced, and the half extents may be negative until
// MakeHalfExtentsPositive runs.
//
// Corners, with X, Y, Z the axes times their half extents:
//   0 c-X-Y+Z  1 c+X-Y+Z  2 c+X-Y-Z  3 c-X-Y-Z
//   4 c-X+Y+Z  5 c+X+Y+Z  6 c+X+Y-Z  7 c-X+Y-Z
// Faces (corners counter-clockwise from outside for right-handed axes; the
// normal is the stored axis, not normalised; the face plane passes through
// the first corner listed):
//   0 (0 3 2 1) -axis1   1 (4 5 6 7) +axis1   2 (0 1 5 4) +axis2
//   3 (2 3 7 6) -axis2   4 (3 0 4 7) -axis0   5 (1 2 6 5) +axis0
//
// Cache: the six face planes (unit normals, positive outside) and the
// enclosing axis-aligned box, recomputed by Update when the box is dirty.
// Every setter marks the box dirty; the queries that read the cache
// (GetMinMax of the enclosing box, GetPlanes, GetFaceCenters, PointInBox)
// update it first, so one box is for one thread at a time even when only
// read.
class QMOrientedBoundingBox {
public:
    // Centre 0, axes x, y, z, half extents 0, planes zero, corner indices -1,
    // dirty.
    QMOrientedBoundingBox();
    // Centre, axes, half extents, the enclosing box and the corner indices;
    // the planes stay zero and the copy is dirty.
    QMOrientedBoundingBox(const QMOrientedBoundingBox& other);
    // Every field, the planes and the dirty mark included.
    QMOrientedBoundingBox& operator=(const QMOrientedBoundingBox& other);

    void SetCenter(QMreal x, QMreal y, QMreal z);
    void SetHalfExtents(QMreal x, QMreal y, QMreal z);
    void SetAxes(const QMVector& a0, const QMVector& a1, const QMVector& a2);
    // The axis-aligned box with p1 and p2 at opposite corners; afterwards the
    // corner with the first stored index lies at p1, the one with the second
    // at p2 (5 and 3 for p1 = p2).
    void Set(const QMVector& p1, const QMVector& p2);
    void Set(const QMBoundingBox& box);
    // centre += axis0 * dx, then axis1 * dy, then axis2 * dz.
    void MoveAlongAxes(QMreal dx, QMreal dy, QMreal dz);
    void ScaleHalfExtents(QMreal fx, QMreal fy, QMreal fz);
    void GrowHalfExtents(QMreal amount);
    // Half extents times the axis lengths, then unit axes (a zero axis stays zero).
    void NormalizeAxes();
    // Centre as a point, axes as directions; half extents unchanged.
    void Transform(const QMMatrix4& m);
    // Moves the corner onto the point along the axes that are not fixed,
    // keeping the opposite corner; returns the corner's index after the half
    // extents turned positive. An index outside 0..7 is returned unchanged
    // and nothing changes.
    int MoveCorner(int corner, const QMVector& point, QMbool fixAxis0, QMbool fixAxis1, QMbool fixAxis2);
    // Negates negative half extents (axis 0, 1, 2 in turn) and mirrors the
    // corner index across each such axis; -1 for an index outside 0..7. The
    // stored corner indices stay.
    int MakeHalfExtentsPositive(int corner);
    void SetDirty() { m_bDirty = true; }
    // Recomputes the planes and the enclosing box when dirty.
    void Update() const;

    const QMVector& GetCenter() const { return m_center; }
    // The three axes.
    const QMVector* GetAxes() const { return m_axes; }
    const QMVector& GetHalfExtents() const { return m_halfExtents; }
    // The indices of the corners Set placed at p1 and p2 (-1 until Set).
    void GetCornerIndices(int* piFirst, int* piSecond) const;
    QMbool IsDirty() const { return m_bDirty; }

    // The eight corners; when given, the 24 face corner indices and the six
    // face normals of the table above.
    void GetCornersAndFaces(QMVector* pCorners, int* piFaceCorners, QMVector* pFaceNormals) const;
    // The enclosing box when axisAligned or before Set, else the corners with
    // the two stored indices (after a rotation: the transformed p1 and p2).
    // Null outputs are skipped; the box form leaves the box's mark alone.
    void GetMinMax(QMVector* pMin, QMVector* pMax, QMbool axisAligned) const;
    void GetMinMax(QMBoundingBox* pBox, QMbool axisAligned) const;
    // index -1: all six planes (copied when pPlanes is given), the first
    // returned; 0..5: that plane; any other index: null.
    const QMPlane* GetPlanes(int index, QMPlane* pPlanes) const;
    // centre + unit face normal * half extent for each face; false for null.
    QMbool GetFaceCenters(QMVector* pPoints) const;
    // nx * ny * nz points across the box (x index fastest), equally spaced
    // from face to face, on the centre plane of an axis with a count of 1.
    // Asserts "pNodeArray" and "iNumPoints > 0" (the product is formed in 64
    // bits; a count below 1 or a product beyond the int range) and then
    // writes nothing.
    void GetGridPoints(int nx, int ny, int nz, QMVectorArray* pNodeArray) const;
    // The rotation from the reference's axes 0 and 1 (a default box when
    // null) to this box's, followed by the translation by the difference of
    // the centres. Asserts "pM" and returns false for a null matrix; true
    // otherwise.
    QMbool GetTransformation(const QMOrientedBoundingBox* pReference, QMMatrix4* pMatrix) const;
    // The nearest face hit at t >= 0 (t in multiples of direction); the
    // outputs of that hit where given: t (1e30 as a single-precision value,
    // widened, without a hit), the face's corner nearest the hit, the face,
    // the point.
    QMbool IntersectRay(const QMVector& origin, const QMVector& direction, QMreal* pT, int* pNearestCorner,
                        int* pFace, QMVector* pPoint) const;
    // Separating-axis test on the fifteen axes, without tolerance: touching
    // boxes intersect, and a not-a-number never separates. Exact for unit,
    // orthogonal axes.
    QMbool Intersects(const QMOrientedBoundingBox& other) const;
    // Inside or on a face.
    QMbool PointInBox(const QMVector& point) const;
    // 0 inside; exact for unit, orthogonal axes.
    QMreal GetSquaredDistance(const QMVector& point, QMVector* pClosest) const;
    QMreal GetDistance(const QMVector& point, QMVector* pClosest) const;

private:
    void ComputeCorners(QMVector* pCorners) const;

    QMVector m_center;
    QMVector m_axes[3];
    QMVector m_halfExtents;
    mutable QMPlane m_planes[6];
    mutable QMBoundingBox m_aabb;
    int m_iMinCorner;
    int m_iMaxCorner;
    mutable QMbool m_bDirty;
};
