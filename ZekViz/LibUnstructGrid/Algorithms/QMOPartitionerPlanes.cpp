// The partitioner by planes: count rule, reaching tests, frustum and offset.
#include "QMOPartitionerPlanes.h"

#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOCoord.h"
#include "QMOFEMElements.h"
#include "QMOMatrix.h"
#include "qdlAssert.h"

#include <cmath>

namespace {

// Whether every index lies in the coordinates; reports the first that does not.
bool PartitionerIndicesInCoords(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices)
{
    // A null list passes when the count is 0, as no index is read then.
    if (iNumIndices > 0 && !piIndices) return false;
    const int iNumPoints = aCoords.GetNumItems();
    for (int i = 0; i < iNumIndices; ++i) {
        const bool bInside = piIndices[i] >= 0 && piIndices[i] < iNumPoints;
        QDL_ASSERT_EXPR(bInside, "(piIndices[i] >= 0) && (piIndices[i] < aCoords.GetNumItems())");
        if (!bInside) return false;
    }
    return true;
}

} // namespace

QMPartitionerPlanes::QMPartitionerPlanes() : m_iNumRequired(-1) {}

QMPartitionerPlanes::~QMPartitionerPlanes() {}

QMPartitionerPlanes* QMPartitionerPlanes::Clone() const
{
    QMPartitionerPlanes* pClone = new QMPartitionerPlanes;
    pClone->m_iNumRequired = m_iNumRequired;
    // Adds the planes in index order, so each has the same index in the clone.
    for (int i = 0; i < GetNumPlanes(); ++i) pClone->AddPlane(m_aPlanes.GetAt(i));
    return pClone;
}

void QMPartitionerPlanes::Transform(const QMMatrix4& matrix)
{
    // Moves only the planes themselves; their masks, IDs and mandatory flags and the required
    // number stay as they are.
    for (int i = 0; i < GetNumPlanes(); ++i) m_aPlanes.ElementAt(i).Transform(matrix);
}

// ===========================================================================
// Planes
// ===========================================================================

int QMPartitionerPlanes::AddPlane(const QMPartitionPlane& plane) { return m_aPlanes.Add(plane); }

QMPartitionPlane* QMPartitionerPlanes::FindPlane(int iID)
{
    const int i = FindPlaneIndex(iID);
    return i >= 0 ? GetPlane(i) : nullptr;
}

const QMPartitionPlane* QMPartitionerPlanes::FindPlane(int iID) const
{
    const int i = FindPlaneIndex(iID);
    return i >= 0 ? GetPlane(i) : nullptr;
}

int QMPartitionerPlanes::FindPlaneIndex(int iID) const
{
    // IDs need not be unique: the first match wins. The six planes from SetViewFrustum all carry
    // -1, as does a plane never given an ID, so -1 does not single one out.
    for (int i = 0; i < GetNumPlanes(); ++i)
        if (GetPlane(i)->GetID() == iID) return i;
    return -1;
}

// The planes behind it move down by one, so indices kept by a caller no longer fit. The required
// number is not adjusted.
void QMPartitionerPlanes::RemovePlane(int iIndex) { m_aPlanes.RemoveAt(iIndex, 1); }

bool QMPartitionerPlanes::RemovePlaneByID(int iID)
{
    const int i = FindPlaneIndex(iID);
    if (i < 0) return false;
    RemovePlane(i);
    return true;
}

void QMPartitionerPlanes::RemoveAllPlanes() { m_aPlanes.RemoveAll(); }

// ===========================================================================
// Count rule and the tests built on it
// ===========================================================================

template <class ACCEPTS>
bool QMPartitionerPlanes::CountRule(ACCEPTS bAccepts) const
{
    // Counts the accepting planes and compares the count with the need after each one. For
    // ordinary planes and a need of 2, the answers yes, no, yes count 1, 1, 2 and give true.
    // Without planes the loop never runs and the result is false.
    const int iNeed = NumNeeded();
    int iCount = 0;
    for (int i = 0; i < GetNumPlanes(); ++i) {
        const QMPartitionPlane* pPlane = GetPlane(i);
        QDL_ASSERT(pPlane);
        if (!pPlane) continue;
        const bool bAccepted = bAccepts(*pPlane);
        if (pPlane->IsMandatory() && !bAccepted) return false;
        if (bAccepted) ++iCount;
        if (iCount >= iNeed) return true;
    }
    return false;
}

bool QMPartitionerPlanes::IsPointInside(const QMVector& point) const
{
    return CountRule([&point](const QMPartitionPlane& p) { return p.IsPointInside(point); });
}

bool QMPartitionerPlanes::ArePointsInside(const QMVectorArray& aCoords) const
{
    // Each plane judges all points as one set, so this is not the same as calling IsPointInside
    // for each point: different points may have different planes accepting them.
    return CountRule([&aCoords](const QMPartitionPlane& p) { return p.ArePointsInside(aCoords); });
}

bool QMPartitionerPlanes::IsPolygonInside(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const
{
    // An empty list passes this check, but the planes then reject it.
    if (!PartitionerIndicesInCoords(aCoords, piIndices, iNumIndices)) return false;
    return CountRule(
        [&](const QMPartitionPlane& p) { return p.ArePointsInside(aCoords, piIndices, iNumIndices); });
}

bool QMPartitionerPlanes::IsPolygonIntersecting(const QMVectorArray& aCoords, const int* piIndices,
                                                int iNumIndices) const
{
    // Rejects cheaply before any edge is looked at, and also proves the indices valid for the
    // direct reads below. A plane must accept ON for a polygon on both sides of it to get its
    // vote.
    if (!IsPolygonInside(aCoords, piIndices, iNumIndices)) return false;
    const QMVector* pPoints = aCoords.GetDataPointer();
    for (int k = 0; k < iNumIndices; ++k) {
        // The last point is joined to the first: with four indices, the edge for k = 3 runs from 3
        // to 0.
        const int iNext = k + 1 < iNumIndices ? k + 1 : 0;
        if (IsLineIntersecting(pPoints[piIndices[k]], pPoints[piIndices[iNext]])) return true;
    }
    return false;
}

bool QMPartitionerPlanes::IsElementIntersecting(const QMDataFEMElements* pElements, int iElementIndex,
                                                const QMVectorArray& aCoords) const
{
    QDL_ASSERT(pElements);
    if (!pElements) return false;
    const int* piNodes = pElements->GetElementNodes(iElementIndex);
    const int iNumNodes = piNodes ? pElements->GetNumElementNodes(iElementIndex) : 0;
    if (!piNodes || !PartitionerIndicesInCoords(aCoords, piNodes, iNumNodes)) return false;
    // The same set test as for polygons, using the element's nodes as the index list; the indices
    // were checked just above.
    if (!CountRule([&](const QMPartitionPlane& p) { return p.ArePointsInside(aCoords, piNodes, iNumNodes); }))
        return false;
    const QMVector* pPoints = aCoords.GetDataPointer();
    const unsigned char ubNumEdges = static_cast<unsigned char>(pElements->GetNumEdges(iElementIndex));
    for (unsigned char ubEdge = 0; ubEdge < ubNumEdges; ++ubEdge) {
        unsigned char ubFirst = 255;
        unsigned char ubSecond = 255;
        pElements->GetElementEdgeNodes(iElementIndex, ubEdge, &ubFirst, &ubSecond);
        // Edge ends are positions within the element's node list, not indices into aCoords. An
        // edge with an end outside that list is skipped, which for elements of up to 255 nodes
        // includes the start value 255.
        if (ubFirst >= iNumNodes || ubSecond >= iNumNodes) continue;
        if (IsLineIntersecting(pPoints[piNodes[ubFirst]], pPoints[piNodes[ubSecond]])) return true;
    }
    return false;
}

bool QMPartitionerPlanes::CrossingAccepted(const QMVector& q, int iCrossed) const
{
    const int iNeed = NumNeeded();
    int iCount = 0;
    bool bPassed = false;
    for (int k = 0; k < GetNumPlanes(); ++k) {
        if (k == iCrossed) {
            // The point q was computed to lie on this plane, so the plane counts as accepting
            // without being asked, whatever its mask. Evaluating it could give a tiny value other
            // than zero through rounding and so put q on one side.
            ++iCount;
        } else {
            const QMPartitionPlane* pPlane = GetPlane(k);
            QDL_ASSERT(pPlane);
            if (!pPlane) continue;
            const bool bAccepted = pPlane->IsPointInside(q);
            if (pPlane->IsMandatory() && !bAccepted) return false;
            if (bAccepted) ++iCount;
        }
        // Only notes the success and goes on, since a mandatory plane further along can still
        // reject q.
        if (iCount >= iNeed) bPassed = true;
    }
    return bPassed;
}

bool QMPartitionerPlanes::IsLineIntersecting(const QMVector& p1, const QMVector& p2) const
{
    // A segment wholly inside may cross no plane, so the ends are tested first. Otherwise the
    // segment counts only if it meets some plane at a point that the other planes let pass.
    if (IsPointInside(p1) && IsPointInside(p2)) return true;
    const QMVector dir = p2 - p1;
    for (int i = 0; i < GetNumPlanes(); ++i) {
        const QMPartitionPlane* pPlane = GetPlane(i);
        QDL_ASSERT(pPlane);
        if (!pPlane) continue;
        // Evaluate adds d, which must not count for a direction, so it is taken off again in the
        // divisor. For the plane z - 1 = 0 and a segment from z = 0 to z = 4, t is 1 / (3 + 1) =
        // 0.25, which is the point at z = 1.
        const QMPlane& plane = pPlane->GetPlane();
        // A segment parallel to the plane gives an infinite or undefined t.
        const QMreal t = -plane.Evaluate(p1) / (plane.Evaluate(dir) - plane.d);
        // Written as a negated range so that an undefined t, for which every comparison is false,
        // is skipped as well.
        if (!(t >= 0.0 && t <= 1.0)) continue;
        if (CrossingAccepted(p1 + t * dir, i)) return true;
    }
    return false;
}

bool QMPartitionerPlanes::IsBoxIntersecting(const QMBoundingBox& box) const
{
    // A box partly inside has corners on both sides of a plane and so counts as ON; a plane whose
    // mask lacks that bit would reject it. The report does not stop the test.
    for (int i = 0; i < GetNumPlanes(); ++i)
        QDL_ASSERT_EXPR(GetPlane(i)->GetPositionMask() & QMPartitionPlane::ON,
                        "GetPlane(i)->GetPositionMask() & QMPartitionPlane::ON");
    QMVector aCorners[8];
    int aiFaces[24];
    box.GetCornersAndFaces(aCorners, aiFaces, nullptr);
    QMVectorArray aCoords;
    aCoords.Append(aCorners, 8);
    if (ArePointsInside(aCoords)) return true;
    // Each face takes four consecutive entries of aiFaces, so the last one uses entries 20 to 23.
    for (int f = 0; f < 6; ++f)
        if (IsPolygonIntersecting(aCoords, aiFaces + 4 * f, 4)) return true;
    return false;
}

// ===========================================================================
// Frustum, offset, distance
// ===========================================================================

bool QMPartitionerPlanes::SetViewFrustum(const QMFloatRect& rect, float fNear, float fFar,
                                         const QMMatrix4& viewMatrix)
{
    // The near distance is the divisor when the window is scaled below. This check and the
    // inversion come before any plane is added, so a failure leaves the partitioner unchanged.
    if (fNear == 0.0f) return false;
    QMMatrix4 toWorld;
    if (!viewMatrix.Invert(&toWorld)) return false;

    // The window at the far distance, in single precision.
    const float fX0 = rect.x1 * fFar / fNear;
    // The window grows in proportion to the distance: an edge at -1 with near 1 and far 10 lies at
    // -10 on the far plane.
    const float fY0 = rect.y1 * fFar / fNear;
    const float fX1 = rect.x2 * fFar / fNear;
    const float fY1 = rect.y2 * fFar / fNear;
    // The view looks along negative z, so both distances are negated.
    const QMreal n = -static_cast<QMreal>(fNear);
    const QMreal f = -static_cast<QMreal>(fFar);
    const QMVector near00(rect.x1, rect.y1, n), near10(rect.x2, rect.y1, n);
    const QMVector near01(rect.x1, rect.y2, n), near11(rect.x2, rect.y2, n);
    const QMVector far00(fX0, fY0, f), far10(fX1, fY0, f), far01(fX0, fY1, f), far11(fX1, fY1, f);
    // The order of the points in a triple decides which side of its plane is POSITIVE, the only
    // side accepted below. Swapping two of them would turn that plane round.
    const QMVector aaTriples[6][3] = {
        {near00, far00, far01},  // left
        {near11, far11, far10},  // right
        {near11, near01, far01}, // top
        {near00, near10, far10}, // bottom
        {near10, near00, near01}, // near
        {far11, far01, far00},   // far
    };
    for (const QMVector(&p)[3] : aaTriples) {
        QMPlane plane;
        plane.Set(p[0], p[1], p[2]);
        QMPartitionPlane partitionPlane;
        partitionPlane.SetID(-1);
        partitionPlane.SetPlane(plane);
        partitionPlane.SetPositionMask(QMPartitionPlane::POSITIVE);
        partitionPlane.SetMandatory(true);
        AddPlane(partitionPlane);
    }
    // The planes were built in view space, and the inverse of the view matrix takes them to world
    // space. This moves every plane held, including those added before the call.
    Transform(toWorld);
    m_iNumRequired = 6;
    return true;
}

void QMPartitionerPlanes::OffsetPlanes(float fDistance)
{
    for (int i = 0; i < GetNumPlanes(); ++i) {
        QMPartitionPlane& plane = m_aPlanes.ElementAt(i);
        QMVector n;
        plane.GetPlane().GetNormal(&n);
        // A unit normal makes fDistance a true length, whatever the scale of the plane's
        // coefficients.
        n.Normalize();
        QMMatrix4 m;
        m.SetIdentity();
        // Moves against the normal, so a positive distance enlarges the positive side: the plane z
        // = 0 offset by 2 becomes z = -2, and a point at z = -1 is now POSITIVE.
        m.Translate(-static_cast<QMreal>(fDistance) * n);
        plane.Transform(m);
    }
}

// Takes the positive side of every plane as inside and ignores masks, mandatory flags and the
// required number, so without planes the result is true. Each plane is measured alone: a point 3
// behind each of two perpendicular planes passes a tolerance of 3, though it is about 4.24 from
// their common line.
bool QMPartitionerPlanes::IsPointWithinDistance(const QMVector& point, float fTolerance) const
{
    for (int i = 0; i < GetNumPlanes(); ++i) {
        const QMPartitionPlane* pPartPlane = GetPlane(i);
        QDL_ASSERT(pPartPlane);
        if (!pPartPlane) continue;
        const QMPlane* pP = &pPartPlane->GetPlane();
        QDL_ASSERT(pP);
        const QMreal e = pP->Evaluate(point);
        if (e < 0.0) {
            const float fLength = std::sqrt(static_cast<float>(pP->a * pP->a + pP->b * pP->b + pP->c * pP->c));
            // Dividing by the normal's length turns e into a distance: for 2z = 0 and a point at z
            // = -3, -6 / 2 gives 3. A plane with a zero normal has no distance and cannot reject.
            if (fLength > 0.0f && std::fabs(e / fLength) > fTolerance) return false;
        }
    }
    return true;
}
