#pragma once
// QMPartitionerPlanes: a partitioner whose region is described by an ordered
// list of partition planes combined by a count rule.
//
// Count rule (point, point-set and polygon tests, and the first stage of the
// reaching tests): the planes are asked in order; a mandatory plane that
// rejects rejects the item; each accepting plane counts, and as soon as the
// count reaches need (the number required, or the number of planes when it is
// negative) the item is accepted and later planes are not asked. An empty list
// rejects everything.
//
// A polygon or element with a node index outside aCoords is rejected (and
// reported). Planes are held by value: a clone is independent of its source.

#include "QMOPartitionPlane.h"
#include "QMOPartitioner.h"
#include "QMOTemplateArray.h"

class QMBoundingBox;
class QMDataFEMElements;
class QMFloatRect;

class QMPartitionerPlanes : public QMPartitioner {
public:
    // No planes, all required.
    QMPartitionerPlanes();
    ~QMPartitionerPlanes() override;

    // The same number required and copies of all planes in order.
    QMPartitionerPlanes* Clone() const override;
    // Transforms every plane.
    void Transform(const QMMatrix4& matrix) override;
    // Count rule with each plane's test of the indexed points as one set.
    bool IsPolygonInside(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const override;
    // Count rule with each plane's test of all points as one set.
    bool ArePointsInside(const QMVectorArray& aCoords) const override;
    // Count rule with each plane's point test.
    bool IsPointInside(const QMVector& point) const override;
    // The count rule as IsPolygonInside, then an edge of the closed polygon
    // must reach the region (IsLineIntersecting). A polygon enclosing a small
    // region without an edge reaching it is rejected.
    bool IsPolygonIntersecting(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const override;

    // Appends a copy; its index, -1 when the list cannot grow.
    int AddPlane(const QMPartitionPlane& plane);
    int GetNumPlanes() const { return m_aPlanes.GetSize(); }
    // The stored plane (changeable in place); null after the index report.
    QMPartitionPlane* GetPlane(int iIndex) { return m_aPlanes.GetItemPointer(iIndex); }
    const QMPartitionPlane* GetPlane(int iIndex) const { return m_aPlanes.GetItemPointer(iIndex); }
    // The first plane with the ID, or null / -1.
    QMPartitionPlane* FindPlane(int iID);
    const QMPartitionPlane* FindPlane(int iID) const;
    int FindPlaneIndex(int iID) const;
    // Later planes move down by one.
    void RemovePlane(int iIndex);
    // Removes the first plane with the ID; false when there is none.
    bool RemovePlaneByID(int iID);
    void RemoveAllPlanes();
    void SetNumRequired(int iNumRequired) { m_iNumRequired = iNumRequired; }

    // Appends the six planes (mask POSITIVE, mandatory) of the view frustum
    // whose window at the near distance is rect (x1, y1, x2, y2 in eye
    // coordinates, the eye looking along -z), moves every plane by the
    // inverse of viewMatrix (world to eye) and requires 6. False, nothing
    // changed, when near is 0 or viewMatrix cannot be inverted.
    bool SetViewFrustum(const QMFloatRect& rect, float fNear, float fFar, const QMMatrix4& viewMatrix);
    // Moves every plane by fDistance against its unit normal: its positive
    // side grows by fDistance.
    void OffsetPlanes(float fDistance);
    // The point lies on the positive side of every plane or within fTolerance
    // of it (masks, mandatory flags and the number required play no part).
    // Reports "pPartPlane" and "pP".
    bool IsPointWithinDistance(const QMVector& point, float fTolerance) const;
    // Both ends accepted, or the segment crosses a plane at a point that the
    // other planes accept by the count rule (every plane asked there: a
    // mandatory plane rejecting it rejects it).
    bool IsLineIntersecting(const QMVector& p1, const QMVector& p2) const;
    // The box's corners accepted as one set, or one of its faces reaching the
    // region. Every plane's mask must hold ON (reported
    // "GetPlane(i)->GetPositionMask() & QMPartitionPlane::ON").
    bool IsBoxIntersecting(const QMBoundingBox& box) const;
    // IsPolygonIntersecting for an element: the count rule over its nodes,
    // then its edges (QMDataFEMElements::GetElementEdgeNodes). Reports
    // "pElements".
    bool IsElementIntersecting(const QMDataFEMElements* pElements, int iElementIndex,
                               const QMVectorArray& aCoords) const;

private:
    int NumNeeded() const { return m_iNumRequired >= 0 ? m_iNumRequired : GetNumPlanes(); }
    // The count rule with the plane test bAccepts(plane).
    template <class ACCEPTS>
    bool CountRule(ACCEPTS bAccepts) const;
    // Whether the crossing point q of plane iCrossed passes every other plane.
    bool CrossingAccepted(const QMVector& q, int iCrossed) const;

    QMOArray<QMPartitionPlane, const QMPartitionPlane&> m_aPlanes;
    int m_iNumRequired;
};
