// Intersection polygons of a part's elements with a surface.
#include "QMODataFEMPart.h"

#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOElementEdgeHardTab.h"
#include "QMOFEMElements.h"
#include "QMOGeometryMath.h"
#include "QMOSort.h"
#include "QMOSurfaceIntersector.h"
#include "qdlAssert.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A vertex closer than this (in edge parameter) to an edge end is that node.
constexpr double QM_INTERSECT_EXACT_NODE = 1e-10;
// Limits how many unmerged vertices are held at once. The end of a range is inclusive, so a full
// chunk spans one element more than this: 2500 elements are handled as 0 to 1000, 1001 to 2001 and
// 2002 to 2499.
constexpr int QM_INTERSECT_CHUNK = 1000;

// Reserves room without changing the count.
template <class ARRAY>
void IntersectReserve(ARRAY* pArray, int iCapacity, int iGrowBy)
{
    // The capacity asked for is on top of the items already present. With 10 items, room for 12
    // and a request for 5, the array is resized to 15. A null array, meaning a field that is not
    // wanted, is skipped.
    if (pArray && pArray->GetNumAllocated() < pArray->GetNumItems() + iCapacity)
        pArray->Resize(pArray->GetNumItems() + iCapacity, iGrowBy);
}

// The unmerged polygons of one chunk of elements, reused chunk after chunk.
struct QMElementIntersectionBuffer {
    // One entry per cut point. Neighbouring elements that share an edge each add their own copy,
    // which IntersectMerge later joins.
    QMVectorArray vertices;
    // Parallel to vertices: the mesh node at the nearer end of the edge that was cut. It serves as
    // the hash key when vertices are merged.
    QMIntArray nearestNodes;
    // Indices into this buffer's vertices, not into the merged output.
    QMIntArray connects;
    QMUbyteArray numVerts;
    QMIntArray sourceElements;
    // The three value arrays hold one entry per vertex whatever the mapping is; the mapping is
    // applied only on merging. Null means the field was not asked for.
    QMRealArray* pScalars = nullptr;
    QMVectorArray* pVectors = nullptr;
    QMRealArray* pContour = nullptr;

    QMElementIntersectionBuffer() = default;
    // Copying is ruled out because the destructor deletes the value arrays, and two copies would
    // delete them twice.
    QMElementIntersectionBuffer(const QMElementIntersectionBuffer&) = delete;
    QMElementIntersectionBuffer& operator=(const QMElementIntersectionBuffer&) = delete;
    ~QMElementIntersectionBuffer()
    {
        delete pScalars;
        delete pVectors;
        delete pContour;
    }
    void Init(bool bScalars, bool bVectors, bool bContour)
    {
        // An array that already exists is kept, so calling this again neither leaks nor loses
        // data.
        if (bScalars && !pScalars) pScalars = new QMRealArray;
        if (bVectors && !pVectors) pVectors = new QMVectorArray;
        if (bContour && !pContour) pContour = new QMRealArray;
    }
    void Reserve(int iPolygons, int iVertices)
    {
        // A part with a single element would otherwise ask for room for zero polygons, as 1 / 2 is
        // 0.
        iPolygons = std::max(iPolygons, 1);
        iVertices = std::max(iVertices, 1);
        IntersectReserve(&vertices, iVertices, -1);
        IntersectReserve(&nearestNodes, iVertices, -1);
        IntersectReserve(&connects, iVertices, -1);
        IntersectReserve(&numVerts, iPolygons, -1);
        IntersectReserve(&sourceElements, iPolygons, -1);
        IntersectReserve(pScalars, iVertices, -1);
        IntersectReserve(pVectors, iVertices, -1);
        IntersectReserve(pContour, iVertices, -1);
    }
    void Clear()
    {
        // Every array has to be emptied together, since connects count from the start of vertices
        // and the values are read by vertex index.
        vertices.SetNumItems(0);
        nearestNodes.SetNumItems(0);
        connects.SetNumItems(0);
        numVerts.SetNumItems(0);
        sourceElements.SetNumItems(0);
        if (pScalars) pScalars->SetNumItems(0);
        if (pVectors) pVectors->SetNumItems(0);
        if (pContour) pContour->SetNumItems(0);
    }
};

// Per-vertex values: mapped by nodes (one per merged vertex), by element
// (one per polygon: its first vertex's) or by element nodes (one per connect).
template <class ARRAY>
void IntersectMergeValues(const QMElementIntersectionBuffer& buffer, const ARRAY* pSource, ARRAY* pTarget,
                          QMFEMResultMappingType mapping)
{
    if (!pSource || !pTarget) return;
    if (mapping == QMFEM_RESMAPPING_ELEMENT) {
        // iConn is the place of each polygon's first connect: for counts of 4 and 3 it is 0 and
        // then 4. Node-mapped values are not handled here, because IntersectMerge appends them
        // together with the new vertices.
        int iConn = 0;
        for (int p = 0; p < buffer.numVerts.GetNumItems(); ++p) {
            pTarget->Append(pSource->Get(buffer.connects.Get(iConn)));
            iConn += buffer.numVerts.Get(p);
        }
    } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        // The values follow the order of the connects, so one offset finds both a corner and its
        // value in the output.
        for (int c = 0; c < buffer.connects.GetNumItems(); ++c) pTarget->Append(pSource->Get(buffer.connects.Get(c)));
    }
}

// Merges the chunk into the outputs: a vertex within tol of an earlier
// vertex born at the same nearest node is that vertex.
void IntersectMerge(const QMElementIntersectionBuffer& buffer, const QMSurfaceIntersector& intersector,
                    QMIntHashTable& hash, double fTolerance2, QMVectorArray* paRetNodes, QMIntArray* paiRetConn,
                    QMUbyteArray* paubRetNumVertsInPoly, QMIntArray* paiRetSourcElIndices, QMRealArray* pafRetScalars,
                    QMVectorArray* paRetVectors, QMRealArray* pafRetContour)
{
    // Node values may be appended only along with a new vertex, so this case is kept apart from
    // the two element mappings, which are handled after the loop.
    const bool bNodeScalars = pafRetScalars && buffer.pScalars &&
                              intersector.GetMapScalarMapping() == QMFEM_RESMAPPING_NODES;
    const bool bNodeVectors = paRetVectors && buffer.pVectors &&
                              intersector.GetVectorMapping() == QMFEM_RESMAPPING_NODES;
    const bool bNodeContour = pafRetContour && buffer.pContour &&
                              intersector.GetContourMapping() == QMFEM_RESMAPPING_NODES;
    // Goes over connects and not vertices, so each polygon corner gives exactly one output
    // connect, in the same order.
    for (int i = 0; i < buffer.connects.GetNumItems(); ++i) {
        const int c = buffer.connects.Get(i);
        const QMVector& p = buffer.vertices.Get(c);
        // Only vertices with the same nearest node are compared, which keeps the search short. Two
        // close points with different nearest nodes stay separate.
        const int iKey = buffer.nearestNodes.Get(c);
        int iFound = -1;
        for (const QMIntHashEntry* pEntry = hash.GetFirstEntry(iKey); pEntry; pEntry = pEntry->pNext) {
            // The distance is squared on both sides to avoid a root. Equality counts, so with a
            // tolerance of zero identical points still merge.
            if (paRetNodes->Get(pEntry->iValue).SquaredDistance(p) <= fTolerance2) {
                iFound = pEntry->iValue;
                break;
            }
        }
        if (iFound < 0) {
            // Only the first of several merged vertices contributes its values. They are appended
            // exactly when the vertex is, which keeps their indices equal.
            if (bNodeScalars) pafRetScalars->Append(buffer.pScalars->Get(c));
            if (bNodeVectors) paRetVectors->Append(buffer.pVectors->Get(c));
            if (bNodeContour) pafRetContour->Append(buffer.pContour->Get(c));
            iFound = paRetNodes->Append(p);
            // The table outlives the chunk, so polygons of later chunks find this vertex as well.
            hash.Insert(iKey, iFound);
        }
        paiRetConn->Append(iFound);
    }
    IntersectMergeValues(buffer, buffer.pScalars, pafRetScalars, intersector.GetMapScalarMapping());
    IntersectMergeValues(buffer, buffer.pVectors, paRetVectors, intersector.GetVectorMapping());
    if (intersector.GetContourMapping() == QMFEM_RESMAPPING_ELEMENT_NODES)
        IntersectMergeValues(buffer, buffer.pContour, pafRetContour, QMFEM_RESMAPPING_ELEMENT_NODES);
    // Merging drops no corner, so the counts can be copied unchanged, though a polygon may now
    // name one vertex twice. BuildSurfaceResult removes such repeats.
    paubRetNumVertsInPoly->Append(buffer.numVerts);
    paiRetSourcElIndices->Append(buffer.sourceElements);
}

// The arrays one polygon is appended to, with the counts before it.
struct QMIntersectPolygonArrays {
    QMVectorArray* paNodes;
    QMIntArray* paiNearestNodes;
    QMIntArray* paiConn;
    QMRealArray* pafScalars;
    QMVectorArray* paVectors;
    QMRealArray* pafContour;
    // Sizes of the arrays before the polygon was begun. Everything from here to the end belongs to
    // the polygon, which therefore has to be the last one in the arrays.
    int iVertexBase;
    int iConnBase;

    // Takes the polygon back by cutting each array to its earlier size. Polygons before it are
    // untouched.
    void Truncate() const
    {
        paNodes->SetNumItems(iVertexBase);
        paiConn->SetNumItems(iConnBase);
        if (paiNearestNodes) paiNearestNodes->SetNumItems(iVertexBase);
        if (pafScalars) pafScalars->SetNumItems(iVertexBase);
        if (paVectors) paVectors->SetNumItems(iVertexBase);
        if (pafContour) pafContour->SetNumItems(iVertexBase);
    }
    // Keeps only the polygon's vertices at the given positions, in that order.
    void Reorder(const QMIntArray& aiOrder) const
    {
        // The polygon is copied out first, since writing a new order in place would overwrite
        // entries still to be read.
        const int n = paNodes->GetNumItems() - iVertexBase;
        std::vector<QMVector> points, vectors;
        std::vector<int> nearest;
        std::vector<double> scalars, contour;
        for (int i = 0; i < n; ++i) {
            points.push_back(paNodes->Get(iVertexBase + i));
            if (paiNearestNodes) nearest.push_back(paiNearestNodes->Get(iVertexBase + i));
            if (pafScalars) scalars.push_back(pafScalars->Get(iVertexBase + i));
            if (paVectors) vectors.push_back(paVectors->Get(iVertexBase + i));
            if (pafContour) contour.push_back(pafContour->Get(iVertexBase + i));
        }
        Truncate();
        for (int k = 0; k < aiOrder.GetNumItems(); ++k) {
            const size_t j = static_cast<size_t>(aiOrder.Get(k));
            // Connects are numbered afresh. With a vertex base of 20 and the order 2 0 3 1, they
            // become 20 21 22 23, and vertex 20 is the former 22.
            paiConn->Append(paNodes->GetNumItems());
            paNodes->Append(points[j]);
            if (paiNearestNodes) paiNearestNodes->Append(nearest[j]);
            if (pafScalars) pafScalars->Append(scalars[j]);
            if (paVectors) paVectors->Append(vectors[j]);
            if (pafContour) pafContour->Append(contour[j]);
        }
    }
};

// A unit normal of the polygon's vertices, or false when they lie on a line.
bool IntersectPolygonNormal(const QMVector* pPoints, int n, QMVector* pNormal)
{
    // Sorts the points by distance from point 0, which stays in front even when others coincide
    // with it. The farthest point then gives one long side, and the next farthest are tried first
    // for the other, since short sides would make the direction unreliable. The sign of the normal
    // depends on the order of the points and carries no meaning. At least one point is required.
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < n; ++i) order.emplace_back(i == 0 ? 0.0 : pPoints[i].SquaredDistance(pPoints[0]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
    const QMVector far = pPoints[order.back().second] - pPoints[0];
    for (int k = n - 2; k >= 0; --k) {
        QMVector normal = QMVector::Cross(pPoints[order[static_cast<size_t>(k)].second] - pPoints[0], far);
        normal.Normalize();
        // When the two sides are parallel or one is zero, normalizing does not give length one,
        // and the next point is tried.
        if (QMFeq(normal.GetLength(), 1.0, 1e-12)) {
            *pNormal = normal;
            return true;
        }
    }
    return false;
}

// Positions 0 .. n-1 of the vertices in turning order about the unit normal
// (counter-clockwise seen from its tip), by their angle about the centroid in
// the plane across the normal, starting at the vertex farthest from it. Every
// vertex is kept, also one on the line of its neighbours, for the polygon of
// the neighbouring element keeps it too.
QMIntArray IntersectPolygonOrder(const QMVector* pPoints, int n, const QMVector& normal)
{
    // The mean of the vertices is the point about which the angles are measured.
    QMVector centre(0, 0, 0);
    for (int i = 0; i < n; ++i) centre += pPoints[i];
    centre = centre * (1.0 / n);
    int iFar = 0;
    double fFar = -1.0;
    for (int i = 0; i < n; ++i) {
        const QMVector d = pPoints[i] - centre;
        // Only the distance across the normal counts, so a vertex that sticks out of the plane
        // does not seem farther away.
        const double f = (d - normal * d.Dot(normal)).GetLength();
        // Strictly greater, so the first of several equally far vertices wins. The start value of
        // -1 makes sure that one is chosen.
        if (f > fFar) {
            fFar = f;
            iFar = i;
        }
    }
    QMVector u = pPoints[iFar] - centre;
    u = u - normal * u.Dot(normal);
    u.Normalize();
    // u, w and the normal form a right-handed frame, which is why growing angles run
    // counter-clockwise.
    const QMVector w = QMVector::Cross(normal, u);
    // From the farthest vertex on, which the triangle fan then starts at: a
    // bent polygon is split along its longest diagonal.
    std::vector<std::pair<double, int>> angles;
    for (int i = 0; i < n; ++i) {
        const QMVector d = pPoints[i] - centre;
        // Negative angles are moved up by a full turn, so -90 degrees becomes 270. The farthest
        // vertex gets -1 to sort before all others, even if rounding would put its angle just
        // below a full turn. Take (1,1), (-1,-1), (1,-1), (-1,1) with the normal along z: vertex 0
        // starts, the others lie at 180, 270 and 90 degrees, and the order is 0 3 1 2.
        double a = std::atan2(d.Dot(w), d.Dot(u));
        if (a < 0) a += 2 * M_PI;
        angles.emplace_back(i == iFar ? -1.0 : a, i);
    }
    std::stable_sort(angles.begin(), angles.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
    QMIntArray aiOrder;
    for (const std::pair<double, int>& a : angles) aiOrder.Append(a.second);
    return aiOrder;
}

} // namespace

// Cuts all visible elements chunk by chunk and merges each chunk into the outputs, so that
// neighbouring polygons share vertices. Connects index paRetNodes, while counts and source
// elements have one entry per polygon. The three value arrays may be null. A part without elements
// succeeds and adds nothing.
bool QMDataFEMPart::IntersectElements(const QMSurfaceIntersector& intersector, const unsigned char* pubFlags,
                                      unsigned char ubMask, unsigned char ubCriterion, QMVectorArray* paRetNodes,
                                      QMIntArray* paiRetConn, QMUbyteArray* paubRetNumVertsInPoly,
                                      QMIntArray* paiRetSourcElIndices, QMRealArray* pafRetScalars,
                                      QMVectorArray* paRetVectors, QMRealArray* pafRetContour) const
{
    QDL_ASSERT(paRetNodes);
    QDL_ASSERT(paiRetConn);
    QDL_ASSERT(paubRetNumVertsInPoly);
    QDL_ASSERT(paiRetSourcElIndices);
    if (!paRetNodes || !paiRetConn || !paubRetNumVertsInPoly || !paiRetSourcElIndices) return false;
    const int n = GetNumElements();
    if (n == 0) return true;

    // A first guess at the output size, one polygon of four vertices for every tenth element. With
    // 5000 elements g is 500 and there is room for 2000 vertices; the arrays can still grow.
    const int g = std::max(n / 10, 10);
    IntersectReserve(paRetNodes, 4 * g, 4 * g);
    IntersectReserve(paiRetConn, 4 * g, 4 * g);
    IntersectReserve(pafRetScalars, 4 * g, 4 * g);
    IntersectReserve(paRetVectors, 4 * g, 4 * g);
    IntersectReserve(pafRetContour, 4 * g, 4 * g);
    IntersectReserve(paubRetNumVertsInPoly, g, g);
    IntersectReserve(paiRetSourcElIndices, g, g);

    QMBoundingBox box;
    intersector.GetBoundingBox(&box);
    // The intersector's tolerance is relative, so it is scaled by the box diagonal: 1e-6 on a
    // diagonal of 200 merges points up to 2e-4 apart. Without a valid box the distance is zero and
    // only identical points merge.
    const double fDiagonal = box.IsValid() ? box.GetMin().Distance(box.GetMax()) : 0.0;
    const double fTolerance = fDiagonal * intersector.GetTolerance();
    const double fTolerance2 = fTolerance * fTolerance;

    QMIntHashTable hash;
    // Keys are mesh node indices, so the table is sized by the number of nodes, with one as the
    // minimum.
    hash.Init(-1, std::max(intersector.GetNumNodes(), 1));

    // Small parts get a buffer of their own size instead of that for a full chunk.
    const int h = std::min(n, QM_INTERSECT_CHUNK);
    QMElementIntersectionBuffer buffer;
    buffer.Init(pafRetScalars != nullptr, paRetVectors != nullptr, pafRetContour != nullptr);
    buffer.Reserve(h / 2, 2 * h);
    int iMaxNumEdges = 0;
    for (int m = 0; m < n;) {
        const int iStartElIdx = m;
        // The last index is inclusive, hence the limit n - 1 here and the step to iEndElIdx + 1
        // below.
        const int iEndElIdx = std::min(m + h, n - 1);
        QDL_ASSERT(iStartElIdx <= iEndElIdx);
        buffer.Clear();
        // On failure the outputs may already hold earlier chunks, so a caller has to discard them.
        if (!IntersectElementRange(intersector, iStartElIdx, iEndElIdx, pubFlags, ubMask, ubCriterion,
                                   &buffer.vertices, &buffer.nearestNodes, &buffer.connects, &buffer.numVerts,
                                   &buffer.sourceElements, buffer.pScalars, buffer.pVectors, buffer.pContour,
                                   &iMaxNumEdges))
            return false;
        IntersectMerge(buffer, intersector, hash, fTolerance2, paRetNodes, paiRetConn, paubRetNumVertsInPoly,
                       paiRetSourcElIndices, pafRetScalars, paRetVectors, pafRetContour);
        m = iEndElIdx + 1;
    }
    return true;
}

// Appends the polygons of the elements from iFirstElIdx to iLastElIdx, both included, without
// merging any vertices. Hidden and uncut elements leave no entry, so the source index is the only
// link from a polygon back to its element.
bool QMDataFEMPart::IntersectElementRange(const QMSurfaceIntersector& intersector, int iFirstElIdx, int iLastElIdx,
                                          const unsigned char* pubFlags, unsigned char ubMask,
                                          unsigned char ubCriterion, QMVectorArray* paNodes,
                                          QMIntArray* paiNearestNodes, QMIntArray* paiConn,
                                          QMUbyteArray* paubNumVertsInPoly, QMIntArray* paiSourcElIndices,
                                          QMRealArray* pafScalars, QMVectorArray* paVectors, QMRealArray* pafContour,
                                          int* piMaxNumEdgesIntersected) const
{
    const int iNumElements = GetNumElements();
    QDL_ASSERT(paNodes);
    QDL_ASSERT(paiConn);
    QDL_ASSERT(paubNumVertsInPoly);
    QDL_ASSERT(paiSourcElIndices);
    QDL_ASSERT(piMaxNumEdgesIntersected);
    QDL_ASSERT(iFirstElIdx >= 0 && iFirstElIdx < iNumElements);
    QDL_ASSERT(iLastElIdx >= 0 && iLastElIdx < iNumElements);
    QDL_ASSERT(iFirstElIdx <= iLastElIdx);
    if (!paNodes || !paiConn || !paubNumVertsInPoly || !paiSourcElIndices || !piMaxNumEdgesIntersected)
        return false;
    if (iFirstElIdx < 0 || iFirstElIdx >= iNumElements || iLastElIdx < 0 || iLastElIdx >= iNumElements ||
        iFirstElIdx > iLastElIdx)
        return false;
    const QMDataFEMElements& elements = *m_pElements;
    QMUbyteArray aubEdges;
    for (int i = iFirstElIdx; i <= iLastElIdx; ++i) {
        if (!elements.MatchesFlags(i, pubFlags, ubMask, ubCriterion)) continue;
        // A volume element is cut in an area, which needs three vertices; other elements are cut
        // in a segment, for which two are enough.
        const int iMinNumVerts = QMFEMIsVolumeElement(elements.GetElementType(i)) ? 3 : 2;
        int iHardTabIndex = -1;
        // The cut edges come back either as an entry of the edge table or, for polyhedra, as a
        // list in aubEdges.
        const int iNumEdges = intersector.FindIntersectedEdges(elements, i, &iHardTabIndex, &aubEdges);
        *piMaxNumEdgesIntersected = std::max(*piMaxNumEdgesIntersected, iNumEdges);
        if (iNumEdges < iMinNumVerts) continue;
        // Polyhedra have no fixed set of edges, so a table index must not be used for them.
        if (elements.GetElementType(i) == QMFEM_POLYHEDRONS) iHardTabIndex = -1;
        const int v = IntersectElement(iMinNumVerts, intersector, i, &aubEdges, iNumEdges, iHardTabIndex, paNodes,
                                       paiNearestNodes, paiConn, pafScalars, paVectors, pafContour);
        // When too few vertices remain, IntersectElement has already taken them back, so leaving
        // out the count and the source keeps all arrays in step.
        if (v >= iMinNumVerts) {
            paubNumVertsInPoly->Append(static_cast<unsigned char>(v));
            paiSourcElIndices->Append(i);
        }
    }
    return true;
}

// Appends the cut polygon of one element and returns its number of vertices, or 0 with the arrays
// as they were. It computes a point on each cut edge, keeps a mesh node only once, puts more than
// three points in turning order and finally orients the polygon.
int QMDataFEMPart::IntersectElement(int iMinNumVerts, const QMSurfaceIntersector& intersector, int iElementIdx,
                                    const QMUbyteArray* paubEdgesIntersected, int iNumEdgesIntersected,
                                    int iHardTabIndex, QMVectorArray* paNodes, QMIntArray* paiNearestNodes,
                                    QMIntArray* paiConn, QMRealArray* pafScalars, QMVectorArray* paVectors,
                                    QMRealArray* pafContour) const
{
    QDL_ASSERT(m_pElements);
    if (!m_pElements) return 0;
    QDL_ASSERT(iElementIdx < m_pElements->GetNumElements());
    QDL_ASSERT(paNodes && paiConn);
    QDL_ASSERT(paubEdgesIntersected);
    QDL_ASSERT(iNumEdgesIntersected >= 2);
    QDL_ASSERT(iHardTabIndex < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES);
    if (iElementIdx < 0 || iElementIdx >= m_pElements->GetNumElements() || !paNodes || !paiConn ||
        !paubEdgesIntersected || iNumEdgesIntersected < 2 || iHardTabIndex >= QM_ELEMENTEDGE_HARDTAB_NUMENTRIES)
        return 0;
    const QMDataFEMElements& elements = *m_pElements;
    const bool bPolyhedron = elements.GetElementType(iElementIdx) == QMFEM_POLYHEDRONS;
    const int iStart = elements.GetStartNode(iElementIdx);
    // A field is written only when the caller has an array for it and the intersector can supply
    // it.
    const bool bScalars = pafScalars && intersector.HasMapScalars();
    const bool bVectors = paVectors && intersector.HasVectors();
    const bool bContour = pafContour && intersector.HasContourScalars();
    // Arrays that are kept parallel to the vertices.
    const QMIntersectPolygonArrays arrays = {paNodes, paiNearestNodes, paiConn, bScalars ? pafScalars : nullptr,
                                             bVectors ? paVectors : nullptr, bContour ? pafContour : nullptr,
                                             paNodes->GetNumItems(), paiConn->GetNumItems()};

    // Sum of the directions reported for the kept points. It shows which way the surface faces,
    // both as a fallback for ordering and for the final orientation.
    QMVector directionSum(0, 0, 0);
    // A plane through a corner of a hexahedron meets three edges in the same node. Remembering the
    // node keeps it from becoming three vertices.
    std::vector<int> exactNodes;
    for (int j = 0; j < iNumEdgesIntersected; ++j) {
        // A polyhedron reads its edge numbers from the list, other elements from the table entry.
        // An edge that cannot be found is left out.
        const int iEdge = bPolyhedron ? (j < paubEdgesIntersected->GetNumItems() ? paubEdgesIntersected->Get(j) : -1)
                                      : (iHardTabIndex >= 0 ? QMGetHardTabEdge(iHardTabIndex, j) : -1);
        QDL_ASSERT(iEdge != -1);
        if (iEdge == -1) continue;
        unsigned char ubFirst = 0, ubSecond = 0;
        if (!elements.GetElementEdgeNodes(iElementIdx, static_cast<unsigned char>(iEdge), &ubFirst, &ubSecond))
            continue;
        // Each edge is cut from its lower node index on, so that the elements
        // sharing it get the same point.
        if (elements.GetConnect(iStart + ubFirst) > elements.GetConnect(iStart + ubSecond))
            std::swap(ubFirst, ubSecond);
        const int iNode1 = elements.GetConnect(iStart + ubFirst);
        const int iNode2 = elements.GetConnect(iStart + ubSecond);
        QMVector point, vector, direction;
        double fScalar = 0.0, fContour = 0.0, t = 0.0;
        // The values are looked up by position in the connects, for fields stored per element
        // node, as well as by node. t runs from 0 at iNode1 to 1 at iNode2.
        intersector.ComputeEdgeIntersection(iNode1, iNode2, iElementIdx, iStart + ubFirst, iStart + ubSecond, &point,
                                            bScalars ? &fScalar : nullptr, bVectors ? &vector : nullptr,
                                            bContour ? &fContour : nullptr, &direction, &t);
        int iExact = -1;
        if (std::fabs(t) < QM_INTERSECT_EXACT_NODE) iExact = iNode1;
        else if (std::fabs(t - 1.0) < QM_INTERSECT_EXACT_NODE) iExact = iNode2;
        if (iExact >= 0) {
            // The skip comes before anything is appended, so a repeated node adds neither a vertex
            // nor a direction.
            if (std::find(exactNodes.begin(), exactNodes.end(), iExact) != exactNodes.end()) continue;
            exactNodes.push_back(iExact);
            // The node itself with its own values, whichever edge found it.
            const int iPosition = iStart + (iExact == iNode1 ? ubFirst : ubSecond);
            QMVector ignored;
            // Passing the node as both ends gives the node's own position and values instead of
            // ones interpolated from a nearby point. The direction of the original edge is kept,
            // and t is not asked for because the next line sets it.
            intersector.ComputeEdgeIntersection(iExact, iExact, iElementIdx, iPosition, iPosition, &point,
                                                bScalars ? &fScalar : nullptr, bVectors ? &vector : nullptr,
                                                bContour ? &fContour : nullptr, &ignored, nullptr);
            t = iExact == iNode1 ? 0.0 : 1.0;
        }
        // The present count is the index the vertex is about to get, so this has to come before
        // the vertex is appended.
        paiConn->Append(paNodes->GetNumItems());
        paNodes->Append(point);
        // A point exactly in the middle goes to iNode2. As each edge runs from its lower node
        // index, all elements sharing it choose the same node and their points can merge.
        if (paiNearestNodes) paiNearestNodes->Append(t < 0.5 ? iNode1 : iNode2);
        if (bScalars) pafScalars->Append(fScalar);
        if (bVectors) paVectors->Append(vector);
        if (bContour) pafContour->Append(fContour);
        directionSum += direction;
    }
    int v = paNodes->GetNumItems() - arrays.iVertexBase;

    // Three points form a triangle in whichever order they come, so only larger polygons need
    // sorting. The edges arrive in table or list order, which may cross over itself.
    if (v > 3) {
        // Ordered about the plane's normal or the summed directions (the
        // field's rising side); about the vertices' own normal when those
        // cancel. Vertices on one line give no polygon.
        const QMVector* pPoints = paNodes->GetItemPointer(arrays.iVertexBase);
        QMVector normal;
        if (!IntersectPolygonNormal(pPoints, v, &normal)) {
            arrays.Truncate();
            return 0;
        }
        QMVector given = intersector.GetNormal();
        // Normalizing is part of the test, so a zero normal falls back to the summed directions.
        // If those cancel as well, the normal of the vertices stays in use.
        if (!(intersector.IsOriented() && given.Normalize())) given = directionSum;
        if (given.Normalize()) normal = given;
        // The order is complete before Reorder changes the arrays that pPoints refers to; pPoints
        // must not be used after this line.
        arrays.Reorder(IntersectPolygonOrder(pPoints, v, normal));
    }
    // Skipped edges and repeated nodes can leave fewer points than there were cut edges, for
    // instance when a plane only touches a corner.
    if (v < iMinNumVerts) {
        arrays.Truncate();
        return 0;
    }
    if (intersector.IsOriented()) {
        QMVector polygonNormal;
        QMComputePolygonNormal(paiConn->GetItemPointer(arrays.iConnBase), v, paNodes->GetDataPointer(),
                               &polygonNormal);
        // Turns the polygon over when it faces against the summed directions. For triangles this
        // is the only step that sets the orientation. Only the connects are reversed, 20 21 22 to
        // 22 21 20, and the values stay right because they are read through the connects.
        if (polygonNormal.Dot(directionSum) < 0) paiConn->Reverse(arrays.iConnBase, arrays.iConnBase + v - 1);
    }
    return v;
}
