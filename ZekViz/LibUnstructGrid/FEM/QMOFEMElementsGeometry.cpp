// The element collection: geometric queries that combine the connectivity
// with node coordinates.
#include "QMOFEMElements.h"

#include "QMOBoundingBox.h"
#include "QMOMatrix.h"
#include "QMOPlane.h"
#include "qdlAssert.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Answers geometric questions by combining element node runs with a separate set of node
// coordinates: centroids, volume, boxes and the element that holds a point, and it also finds
// elements by node or by edge. Surfaces come as loops of local node numbers, which are mapped
// through the element's run to global node indices. Point location first applies a cheap node box
// test and then compares signed distances to the surface planes. Connects are checked against the
// number of coordinates before coordinates are read through them. The queries are const and hand
// results back through return values and output pointers.
const char* const kGeometryIndexText = "(iElementIndex >= 0) && (iElementIndex < GetNumElements())";
// 1e30 in single precision, widened: the start of the surface distance search.
constexpr double kGeometryDistanceStart = static_cast<double>(1e30f);
// Used by FindElementsContainingPoints for its box tests and its element test. The other searches
// take their tolerance from the caller.
constexpr double kGeometryPointTolerance = 1e-12;

// Whether every one of the iCount connects indexes the iNumCoords nodes.
bool GeometryConnectsInNodes(const int* piNodes, int iCount, int iNumCoords)
{
    // A missing run passes just when it is meant to be empty, so callers that need nodes also test
    // the count.
    if (!piNodes) return iCount == 0;
    for (int k = 0; k < iCount; ++k)
        if (piNodes[k] < 0 || piNodes[k] >= iNumCoords) return false;
    return true;
}

// The box of the iCount indexed points, from a reset box.
QMBoundingBox GeometryNodesBox(const QMVector* pCoords, const int* piNodes, int iCount)
{
    QMBoundingBox box;
    box.Reset();
    for (int k = 0; k < iCount; ++k) box.Add(pCoords[piNodes[k]]);
    return box;
}

// Whether the box of the iCount indexed points (from a reset box) holds the
// point within the tolerance: QMBoundingBox::PointInBox without building the
// box object, for the per-point searches. False also when an index lies
// outside the iNumCoords points.
bool GeometryNodesBoxHolds(const QMVector* pCoords, int iNumCoords, const int* piNodes, int iCount,
                           const QMVector& point, double tolerance)
{
    // The box starts inverted, so the first point sets both limits. Without points it stays
    // inverted and holds nothing, provided the reset value lies beyond the coordinates in use.
    double lo[3] = {QM_BBOX_RESET_VALUE, QM_BBOX_RESET_VALUE, QM_BBOX_RESET_VALUE};
    double hi[3] = {-QM_BBOX_RESET_VALUE, -QM_BBOX_RESET_VALUE, -QM_BBOX_RESET_VALUE};
    for (int k = 0; k < iCount; ++k) {
        const int iNode = piNodes[k];
        // The index check sits in the same loop as the box, which spares the per-point searches a
        // separate pass over the connects.
        if (iNode < 0 || iNode >= iNumCoords) return false;
        const double* q = pCoords[iNode].Ptr();
        for (int a = 0; a < 3; ++a) {
            if (q[a] < lo[a]) lo[a] = q[a];
            if (q[a] > hi[a]) hi[a] = q[a];
        }
    }
    const double* p = point.Ptr();
    // The point is widened by the tolerance on both sides. With limits 0 and 1 and tolerance 0.1,
    // 1.05 is held because 0.95 is not above 1, while 1.2 is not.
    for (int a = 0; a < 3; ++a)
        if (lo[a] > p[a] + tolerance || p[a] - tolerance > hi[a]) return false;
    return true;
}

// Signed distance of the point to the plane through a, b and c (normal
// (b - a) x (c - a)); the largest double for a degenerate plane.
double GeometryPlaneDistance(const QMVector& a, const QMVector& b, const QMVector& c, const QMVector& point)
{
    QMPlane plane;
    plane.Set(a, b, c);
    return plane.Distance(point);
}

} // namespace

// ===========================================================================
// Centroids, volume, box
// ===========================================================================

bool QMDataFEMElements::ComputeElementCentroid(int iElementIndex, const QMNodes* pNodes, QMVector* pCentroid) const
{
    QDL_ASSERT(pNodes && pCentroid);
    if (!pNodes || !pCentroid) return false;
    // Zeroed before the element is checked, so a failure leaves a zero vector instead of an old
    // value.
    pCentroid->SetZero();
    const int* piNodes = GetElementNodes(iElementIndex);
    const int iCount = piNodes ? GetNumElementNodes(iElementIndex) : 0;
    if (iCount <= 0 || !GeometryConnectsInNodes(piNodes, iCount, pNodes->GetNumNodes())) return false;
    const QMVector* pCoords = pNodes->GetNodePointer();
    // This is the plain mean of the nodes in the run, with mid-side nodes counting as much as
    // corners. It is not weighted by volume.
    for (int k = 0; k < iCount; ++k) *pCentroid += pCoords[piNodes[k]];
    *pCentroid /= static_cast<double>(iCount);
    return true;
}

// Averages the nodes of the surface's full loop, including mid-side nodes. With a shrink factor,
// each node is first moved by that fraction towards the element centroid.
bool QMDataFEMElements::ComputeSurfaceCentroid(int iElementIndex, unsigned char ubSurface, const QMNodes* pNodes,
                                               QMVector* pCentroid, const double* pdShrinkFactor) const
{
    QDL_ASSERT(pNodes && pCentroid);
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kGeometryIndexText);
    if (!pNodes || !pCentroid) return false;
    pCentroid->SetZero();
    if (!bValid) return false;
    // The shrink factor has no effect in this case: moving the element centroid towards itself
    // would change nothing.
    if (ubSurface == QMFEM_NO_SURFACE) return ComputeElementCentroid(iElementIndex, pNodes, pCentroid);

    const int* piNodes = GetElementNodes(iElementIndex);
    const int iCount = piNodes ? GetNumElementNodes(iElementIndex) : 0;
    if (!GeometryConnectsInNodes(piNodes, iCount, pNodes->GetNumNodes())) return false;
    QMVector center(0.0, 0.0, 0.0);
    if (pdShrinkFactor && !ComputeElementCentroid(iElementIndex, pNodes, &center)) return false;

    int iNumLoop = 0;
    const unsigned char* pubLoop = nullptr;
    if (!SurfaceLoop(iElementIndex, ubSurface, false, &iNumLoop, &pubLoop) || iNumLoop <= 0) return false;
    const QMVector* pCoords = pNodes->GetNodePointer();
    QMVector sum(0.0, 0.0, 0.0);
    for (int k = 0; k < iNumLoop; ++k) {
        // A local number beyond the run ends the call with the centroid still zero, because the
        // sum is stored after the loop.
        if (pubLoop[k] >= iCount) return false;
        QMVector q = pCoords[piNodes[pubLoop[k]]];
        // With node coordinate 2, centre 6 and factor 0.25 the node moves to 3. Factor 0 leaves it
        // in place and factor 1 puts it on the centre.
        if (pdShrinkFactor) q += (center - q) * (*pdShrinkFactor);
        sum += q;
    }
    *pCentroid = sum / static_cast<double>(iNumLoop);
    return true;
}

// Uses the divergence theorem: the volume is a third of the sum of centroid times area normal over
// the surface triangles. For the unit corner tetrahedron the three faces through the origin give
// 0, the slanted one gives 3 * (1/3 * 1/2) = 1/2, and a third of that is 1/6. Outward normals give
// a positive result, inward ones a negative one.
double QMDataFEMElements::ComputeElementVolume(int iElementIndex, const QMNodes* nodes) const
{
    QDL_ASSERT(nodes);
    if (!nodes) return 0.0;
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (!QMFEMIsValidElementType(type) || !QMFEMIsVolumeElement(type)) return 0.0;
    const int* piNodes = GetElementNodes(iElementIndex);
    const int iCount = piNodes ? GetNumElementNodes(iElementIndex) : 0;
    // Checked once for the whole run. The triangle nodes below are used without another check, so
    // they have to come from this run.
    if (iCount <= 0 || !GeometryConnectsInNodes(piNodes, iCount, nodes->GetNumNodes())) return 0.0;

    // The triangle list of each surface is sized from the surface itself (a
    // polyhedron face of 255 nodes gives 253 triangles).
    const QMVector* pCoords = nodes->GetNodePointer();
    std::vector<int> aiTriangles;
    QMVector sum(0.0, 0.0, 0.0);
    const int iNumSurfaces = GetNumSurfaces(iElementIndex);
    // Surface numbers are passed as unsigned char and QMFEM_NO_SURFACE is reserved, so the loop
    // stops before it.
    for (int s = 0; s < iNumSurfaces && s < QMFEM_NO_SURFACE; ++s) {
        aiTriangles.clear();
        CollectSurfaceTriangles(iElementIndex, static_cast<unsigned char>(s), &aiTriangles);
        // Writing the test as t + 2 < size avoids an unsigned underflow for an empty list and
        // ignores an incomplete last triangle.
        for (size_t t = 0; t + 2 < aiTriangles.size(); t += 3) {
            const QMVector& p0 = pCoords[aiTriangles[t]];
            const QMVector& p1 = pCoords[aiTriangles[t + 1]];
            const QMVector& p2 = pCoords[aiTriangles[t + 2]];
            const QMVector c = (p0 + p1 + p2) / 3.0;
            const QMVector n = 0.5 * Cross(p1 - p0, p2 - p0);
            sum.x += c.x * n.x;
            sum.y += c.y * n.y;
            sum.z += c.z * n.z;
        }
    }
    return (sum.x + sum.y + sum.z) / 3.0;
}

bool QMDataFEMElements::ComputeElementBoundingBox(int iElementIndex, const QMNodes* pNodes, QMBoundingBox* pBox) const
{
    QDL_ASSERT(pNodes);
    QDL_ASSERT(pBox);
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kGeometryIndexText);
    if (!pNodes || !pBox || !bValid) return false;
    const int* piNodes = GetElementNodes(iElementIndex);
    const QMVector* pNodesPtr = pNodes->GetNodePointer();
    QDL_ASSERT(piNodes);
    QDL_ASSERT(pNodesPtr);
    if (!piNodes || !pNodesPtr) return false;
    const int iCount = GetNumElementNodes(iElementIndex);
    // AddIndexedPoints is not told how many nodes there are, so the indices have to be checked
    // here. The box is passed on as the caller left it, without a reset.
    if (!GeometryConnectsInNodes(piNodes, iCount, pNodes->GetNumNodes())) return false;
    return pBox->AddIndexedPoints(pNodesPtr, piNodes, iCount);
}

// ===========================================================================
// Point location
// ===========================================================================

bool QMDataFEMElements::PointInElementTest(const QMVector& point, const QMVector* pNodes, const int* piNodes,
                                           int iNumNodes, QMFEMElementType type, int iElementIndex,
                                           int* piSurfaceIndex, const double& tolerance, double* pDistance) const
{
    // Measures the signed distance to each surface plane, with normals taken as pointing outward,
    // so an inner point is negative to all of them. This suits convex elements. The global indices
    // in piNodes are not range-checked here; the callers in this file check them beforehand.
    QDL_ASSERT(pNodes);
    QDL_ASSERT(piNodes);
    QDL_ASSERT(iNumNodes > 2);
    QDL_ASSERT(QMFEMIsValidElementType(type) && QMFEMIsVolumeElement(type));
    QDL_ASSERT(piSurfaceIndex);
    if (!pNodes || !piNodes || !piSurfaceIndex || iNumNodes <= 2) return false;
    *piSurfaceIndex = -1;
    const int k = static_cast<unsigned char>(GetNumSurfaces(iElementIndex));
    if (k == 0) return false;

    // The two limits start crossed over, so that the first surface sets both.
    double maxD = -kGeometryDistanceStart;
    double minD = kGeometryDistanceStart;
    for (int i = 0; i < k; ++i) {
        int n = 0;
        const unsigned char* pubLoop = nullptr;
        if (!SurfaceLoop(iElementIndex, static_cast<unsigned char>(i), true, &n, &pubLoop) || n < 3) return false;
        for (int j = 0; j < n; ++j)
            if (pubLoop[j] >= iNumNodes) return false;
        auto at = [&](int j) -> const QMVector& { return pNodes[piNodes[pubLoop[j]]]; };
        // A surface with more than three corners is split into a fan from corner 0: five corners
        // give 0-1-2, 0-2-3 and 0-3-4.
        double d = GeometryPlaneDistance(at(0), at(1), at(2), point);
        for (int j = 1; j <= n - 3; ++j) {
            const double dj = GeometryPlaneDistance(at(0), at(j + 1), at(j + 2), point);
            // The smallest distance counts, so on a warped surface it is enough to lie inside one
            // of the planes. A degenerate triangle yields the largest double and drops out as long
            // as another triangle is usable.
            if (dj < d) d = dj;
        }
        // Remembers the surface the point lies furthest outside of, or nearest to from within. On
        // equal distances the first surface stays.
        if (d > maxD) {
            maxD = d;
            *piSurfaceIndex = i;
        }
        if (d < minD) minD = d;
    }
    // Strictly inside all surfaces: no surface is reported and the distance is 0, whatever the
    // tolerance.
    if (maxD < 0.0) {
        *piSurfaceIndex = -1;
        if (pDistance) *pDistance = 0.0;
        return true;
    }
    // For a point 0.05 beyond one side of a unit cube, maxD is 0.05 and minD is -1.05, so D is
    // 0.05 and a tolerance of 0.1 accepts it. A point exactly on a surface gives D = 0, which
    // needs a positive tolerance.
    const double D = minD > 0.0 ? minD : maxD;
    if (pDistance) *pDistance = D;
    return tolerance > D;
}

bool QMDataFEMElements::IsPointInElement(int iElementIndex, const QMVector& point, const QMNodes* pNodes,
                                         int* piSurfaceIndex, const double& tolerance) const
{
    QDL_ASSERT(pNodes);
    QDL_ASSERT(piSurfaceIndex);
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kGeometryIndexText);
    if (!pNodes || !piSurfaceIndex) return false;
    *piSurfaceIndex = -1;
    if (!bValid) return false;

    const QMVector* pNodesPtr = pNodes->GetNodePointer();
    int iStart = 0;
    int iCount = 0;
    const int* piConnects = m_aiConnects.GetDataPointer();
    const int* piNodes = GetElementRun(iElementIndex, &iStart, &iCount) && piConnects ? piConnects + iStart : nullptr;
    QDL_ASSERT(pNodesPtr);
    if (!pNodesPtr) return false;
    // Besides sparing the plane tests for distant points, this rejects connects outside the node
    // set, which PointInElementTest relies on. A missing run goes in with count 0.
    if (!GeometryNodesBoxHolds(pNodesPtr, pNodes->GetNumNodes(), piNodes, piNodes ? iCount : 0, point, tolerance))
        return false;
    QDL_ASSERT(piNodes);
    if (!piNodes) return false;
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (iCount <= 2 || !QMFEMIsValidElementType(type) || !QMFEMIsVolumeElement(type)) return false;
    return PointInElementTest(point, pNodesPtr, piNodes, iCount, type, iElementIndex, piSurfaceIndex, tolerance);
}

// Searches in two passes. The first returns the lowest-numbered element that PointInElementTest
// accepts; the second takes the nearest surface plane among the elements whose box holds the
// point.
bool QMDataFEMElements::FindElementAndSurface(const QMVector& point, const QMNodes* pNodes, int* piElementIndex,
                                              int* piSurfaceIndex, double tolerance, double* pDistance) const
{
    QDL_ASSERT(pNodes);
    QDL_ASSERT(piElementIndex);
    QDL_ASSERT(piSurfaceIndex);
    if (!pNodes || !piElementIndex || !piSurfaceIndex) return false;
    *piElementIndex = -1;
    *piSurfaceIndex = -1;
    const int* piNodes = m_aiConnects.GetDataPointer();
    const int* piStartNodes = m_aiStartNodes.GetDataPointer();
    const QMVector* pPoints = pNodes->GetNodePointer();
    QDL_ASSERT(piNodes);
    QDL_ASSERT(piStartNodes);
    QDL_ASSERT(pPoints);
    if (!piNodes || !piStartNodes || !pPoints) return false;
    const int iNumCoords = pNodes->GetNumNodes();

    std::vector<int> aiCandidates;
    const int iNumElements = GetNumElements();
    for (int e = 0; e < iNumElements; ++e) {
        const QMFEMElementType type = GetElementType(e);
        if (!QMFEMIsValidElementType(type) || !QMFEMIsVolumeElement(type)) continue;
        int iStart = 0;
        int iCount = 0;
        if (!GetElementRun(e, &iStart, &iCount) ||
            !GeometryNodesBoxHolds(pPoints, iNumCoords, piNodes + iStart, iCount, point, tolerance))
            continue;
        // On success the surface index is what the test left: -1 for a point strictly inside,
        // otherwise the surface within tolerance.
        if (iCount > 2 && PointInElementTest(point, pPoints, piNodes + iStart, iCount, type, e, piSurfaceIndex,
                                             tolerance, pDistance)) {
            *piElementIndex = e;
            return true;
        }
        aiCandidates.push_back(e);
    }

    // Near a surface of an element whose box holds the point. The plane goes
    // through nodes 0, 1, 2 of the corner loop: those of the full loop of a
    // quadratic element (corner, mid-side, corner) are collinear.
    double best = DBL_MAX;
    for (int e : aiCandidates) {
        const int k = static_cast<unsigned char>(GetNumSurfaces(e));
        int iStart = 0;
        int iCount = 0;
        GetElementRun(e, &iStart, &iCount);
        for (int s = 0; s < k; ++s) {
            int n = 0;
            const unsigned char* pubLoop = nullptr;
            if (!SurfaceLoop(e, static_cast<unsigned char>(s), true, &n, &pubLoop) || n < 3) return false;
            if (pubLoop[0] >= iCount || pubLoop[1] >= iCount || pubLoop[2] >= iCount) continue;
            const int* piRun = piNodes + iStart;
            // The absolute value accepts points on either side of the plane. The distance is to
            // the unbounded plane, and the earlier box test is what keeps the point near the
            // element.
            const double x = std::fabs(GeometryPlaneDistance(pPoints[piRun[pubLoop[0]]], pPoints[piRun[pubLoop[1]]],
                                                             pPoints[piRun[pubLoop[2]]], point));
            // On equal distances the first surface found stays. A degenerate plane gives the
            // largest double and so cannot win.
            if (x < tolerance && x < best) {
                best = x;
                *piElementIndex = e;
                *piSurfaceIndex = s;
            }
        }
    }
    // When no surface lies within the tolerance, this hands back DBL_MAX.
    if (pDistance) *pDistance = best;
    return *piElementIndex >= 0 && *piSurfaceIndex >= 0;
}

// Gives one result per point: an element index, -1 for a point within the box of all nodes but in
// no element found, or -999 for a point outside that box. With no points the result array is left
// as it was.
void QMDataFEMElements::FindElementsContainingPoints(const QMVectorArray* pPoints, const QMMatrix4* pMatrix,
                                                     const QMNodes* pNodes, QMIntArray* paiElementIndices) const
{
    QDL_ASSERT(pPoints);
    QDL_ASSERT(pNodes);
    QDL_ASSERT(paiElementIndices);
    if (!pPoints || !pNodes || !paiElementIndices) return;
    const int iNumPoints = pPoints->GetNumItems();
    if (iNumPoints <= 0) return;
    paiElementIndices->Alloc(iNumPoints, -1, true);
    // Set before the remaining checks, so an early return still leaves a full array of -1.
    paiElementIndices->SetAll(-1);
    const int* piNodes = m_aiConnects.GetDataPointer();
    const int* piStartNodes = m_aiStartNodes.GetDataPointer();
    const QMVectorArray* pNodeArray = pNodes->GetNodeArray();
    QDL_ASSERT(piNodes);
    QDL_ASSERT(piStartNodes);
    QDL_ASSERT(pNodeArray);
    if (!piNodes || !piStartNodes || !pNodeArray) return;
    const QMVector* pCoords = pNodeArray->GetDataPointer();
    const int iNumCoords = pNodeArray->GetNumItems();

    QMBoundingBox nodeBox;
    nodeBox.Reset();
    nodeBox.Add(*pNodeArray);
    QMVectorArray aTransformed;
    if (pMatrix) {
        // The transform works on a copy, so the caller's points keep their values.
        aTransformed = *pPoints;
        aTransformed.Transform(*pMatrix);
    }
    const QMVector* pQuery = pMatrix ? aTransformed.GetDataPointer() : pPoints->GetDataPointer();
    int* piResult = paiElementIndices->GetDataPointer();
    for (int p = 0; p < iNumPoints; ++p)
        if (!nodeBox.PointInBox(pQuery[p], kGeometryPointTolerance)) piResult[p] = -999;

    const int iNumElements = GetNumElements();
    // Elements form the outer loop, so the index check and the box are done once per element
    // rather than once per point.
    for (int e = 0; e < iNumElements; ++e) {
        const QMFEMElementType type = GetElementType(e);
        if (!QMFEMIsValidElementType(type) || !QMFEMIsVolumeElement(type)) continue;
        int iStart = 0;
        int iCount = 0;
        if (!GetElementRun(e, &iStart, &iCount) || iCount <= 2 ||
            !GeometryConnectsInNodes(piNodes + iStart, iCount, iNumCoords))
            continue;
        const QMBoundingBox box = GeometryNodesBox(pCoords, piNodes + iStart, iCount);
        for (int p = 0; p < iNumPoints; ++p) {
            // Only points still at -1 are tested, which skips both the -999 points and those
            // already placed. A point on a shared surface therefore goes to the lower element
            // index.
            if (piResult[p] != -1 || !box.PointInBox(pQuery[p], kGeometryPointTolerance)) continue;
            int iSurface = -1;
            if (PointInElementTest(pQuery[p], pCoords, piNodes + iStart, iCount, type, e, &iSurface,
                                   kGeometryPointTolerance))
                piResult[p] = e;
        }
    }
}

// ===========================================================================
// Elements by node and by edge
// ===========================================================================

bool QMDataFEMElements::FindElementsUsingNode(int iNodeIndex, QMIntArray* paiElementIndices) const
{
    QDL_ASSERT(paiElementIndices);
    if (!paiElementIndices) return false;
    const int* piNodes = m_aiConnects.GetDataPointer();
    const int iNumElements = GetNumElements();
    for (int e = 0; e < iNumElements; ++e) {
        int iStart = 0;
        int iCount = 0;
        if (!GetElementRun(e, &iStart, &iCount)) continue;
        // Appends one entry per occurrence, so an element that holds the node twice in its run
        // appears twice. Entries already in the array are kept.
        for (int k = 0; k < iCount; ++k)
            if (piNodes[iStart + k] == iNodeIndex) paiElementIndices->Append(e);
    }
    return true;
}

// An edge is a pair of successive corners in a surface loop, in either direction. Elements without
// surfaces are not found, and mid-side nodes do not count as edge ends.
bool QMDataFEMElements::FindElementsUsingEdge(int iNodeA, int iNodeB, QMIntArray* paiElementIndices) const
{
    QDL_ASSERT(paiElementIndices);
    if (!paiElementIndices) return false;
    const int* piNodes = m_aiConnects.GetDataPointer();
    const int iNumElements = GetNumElements();
    for (int e = 0; e < iNumElements; ++e) {
        int iStart = 0;
        int iCount = 0;
        if (!GetElementRun(e, &iStart, &iCount)) continue;
        const int* piRun = piNodes + iStart;
        const int iNumSurfaces = GetNumSurfaces(e);
        bool bFound = false;
        // Two surfaces can share the edge, so bFound ends both loops and the element is appended
        // once.
        for (int s = 0; s < iNumSurfaces && s < QMFEM_NO_SURFACE && !bFound; ++s) {
            int n = 0;
            const unsigned char* pubLoop = nullptr;
            if (!SurfaceLoop(e, static_cast<unsigned char>(s), true, &n, &pubLoop)) continue;
            for (int k = 0; k < n && !bFound; ++k) {
                const int a = pubLoop[k];
                // The modulo closes the loop: with 4 corners, k = 3 pairs the last corner with the
                // first.
                const int b = pubLoop[(k + 1) % n];
                if (a >= iCount || b >= iCount) continue;
                bFound = (piRun[a] == iNodeA && piRun[b] == iNodeB) || (piRun[a] == iNodeB && piRun[b] == iNodeA);
            }
        }
        if (bFound) paiElementIndices->Append(e);
    }
    return true;
}
