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
    // Slab test; t in multiples of direction. An origin inside hits at t = 0.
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
    // centre on an axis with a count of 1. Asserts "pNodeArray" and
    // "iNumPoints > 0" and then writes nothing.
    void GetGridPoints(int nx, int ny, int nz, QMVectorArray* pNodeArray) const;

private:
    QMbool AddMinMax(const QMVector& min, const QMVector& max);
    // Eight corners in the order of piOrder (bit 0 max.x, bit 1 max.y, bit 2 max.z).
    void WriteCorners(const int* piOrder, QMVector* pCorners) const;

    QMbool m_bDirty;
    QMVector m_min;
    QMVector m_max;
};
