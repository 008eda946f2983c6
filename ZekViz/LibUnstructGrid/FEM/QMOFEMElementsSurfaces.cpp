// The element collection: per-element surfaces and edges.
#include "QMOFEMElements.h"

#include "QMOIFS.h"
#include "qdlAssert.h"

#include <cstdint>

namespace {

// Assertion text shared by the methods that test the polyhedron mapping directly before they look
// up a face.
const char* const kPolyIndexText = "m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0";

// Node count of all full surfaces of a table type, from the lists (the
// row's surface-node column undercounts Brick and Thick shell).
int TableSurfaceNodeTotal(QMFEMElementType type, int iNumSurfaces)
{
    // Polyhedra have no fixed surfaces to add up, so they give 0 here and are counted from their
    // own lists by the callers.
    if (!QMFEMIsValidElementType(type) || type == QMFEM_POLYHEDRONS) return 0;
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    int iTotal = 0;
    // A limit below the row's surface count gives the node total of the leading surfaces, which
    // GetElementSurfaceNodeStart uses as an offset. A larger limit stops at the end of the row.
    for (int s = 0; s < iNumSurfaces && s < row.ubNumSurfaces; ++s) iTotal += row.pSurfaces[s].ubNumNodes;
    return iTotal;
}

} // namespace

// ===========================================================================
// Counts
// ===========================================================================

int QMDataFEMElements::GetNumSurfaces(int iElementIndex) const
{
    // The element index is forwarded together with its type, so for table types the answer comes
    // from the type alone.
    if (iElementIndex >= 0) return GetNumElementSurfaces(iElementIndex, GetElementType(iElementIndex));
    const int iNumElements = GetNumElements();
    std::int64_t llTotal = 0;
    // Mixed collections need a walk over the elements. A collection made up of polyhedra adds the
    // per-polyhedron counts instead, and a single table type needs one multiplication.
    if (m_pElementTypes) {
        for (int e = 0; e < iNumElements; ++e) llTotal += GetNumElementSurfaces(e, GetElementType(e));
    } else if (m_commonElementType == QMFEM_POLYHEDRONS) {
        for (unsigned char ubCount : m_polyhedronFaceCounts) llTotal += ubCount;
    } else {
        llTotal = static_cast<std::int64_t>(QMFEMGetNumElementSurfaces(m_commonElementType)) * iNumElements;
    }
    // The sum is kept in 64 bits and capped at the largest int, so a huge collection cannot turn
    // into a negative count.
    return llTotal < 0x7fffffff ? static_cast<int>(llTotal) : 0x7fffffff;
}

// Follows the same scheme as GetNumSurfaces. The polyhedron part depends on ComputePolyhedronEdges
// having filled the edge counts.
int QMDataFEMElements::GetNumEdges(int iElementIndex) const
{
    if (iElementIndex >= 0) return GetNumElementEdges(iElementIndex, GetElementType(iElementIndex));
    const int iNumElements = GetNumElements();
    std::int64_t llTotal = 0;
    if (m_pElementTypes) {
        for (int e = 0; e < iNumElements; ++e) llTotal += GetNumElementEdges(e, GetElementType(e));
    } else if (m_commonElementType == QMFEM_POLYHEDRONS) {
        for (unsigned char ubCount : m_polyhedronEdgeCounts) llTotal += ubCount;
    } else {
        llTotal = static_cast<std::int64_t>(QMFEMGetNumElementEdges(m_commonElementType)) * iNumElements;
    }
    return llTotal < 0x7fffffff ? static_cast<int>(llTotal) : 0x7fffffff;
}

// For polyhedra this counts face nodes as stored, not the nodes of the triangles the faces are
// split into.
int QMDataFEMElements::GetNumPolygonConnects(int iElementIndex) const
{
    if (iElementIndex >= 0) {
        const QMFEMElementType type = GetElementType(iElementIndex);
        if (type != QMFEM_POLYHEDRONS) return QMFEMGetNumElementPolygonConnects(type);
        // An element without a usable polyhedron passes -1 on, which yields 0.
        return PolyhedronFaceNodeTotal(PolyhedronOf(iElementIndex));
    }
    const int iNumElements = GetNumElements();
    const std::int64_t llFaceNodes = static_cast<std::int64_t>(m_polyhedronFaceLocalNodes.size());
    std::int64_t llTotal = 0;
    if (m_pElementTypes) {
        // Polyhedra are skipped in the loop because the size of their shared face-node list is
        // added once afterwards. Adding them here too would count them twice.
        for (int e = 0; e < iNumElements; ++e) {
            const QMFEMElementType type = GetElementType(e);
            if (type != QMFEM_POLYHEDRONS) llTotal += QMFEMGetNumElementPolygonConnects(type);
        }
        llTotal += llFaceNodes;
    } else if (m_commonElementType == QMFEM_POLYHEDRONS) {
        llTotal = llFaceNodes;
    } else {
        llTotal = static_cast<std::int64_t>(QMFEMGetNumElementPolygonConnects(m_commonElementType)) * iNumElements;
    }
    return llTotal < 0x7fffffff ? static_cast<int>(llTotal) : 0x7fffffff;
}

unsigned char QMDataFEMElements::GetNumElementCornerNodes(int iElementIndex) const
{
    const bool bValid = iElementIndex >= 0 && iElementIndex < GetNumElements();
    QDL_ASSERT_EXPR(bValid, "iElementIndex >= 0 && iElementIndex < GetNumElements()");
    if (!bValid) return 0;
    const QMFEMElementType type = GetElementType(iElementIndex);
    // Table types know which of their nodes are corners. For a polyhedron each node counts as a
    // corner, and the number is capped at 255 to fit the return type.
    if (type != QMFEM_POLYHEDRONS) return static_cast<unsigned char>(QMFEMGetNumElementCornerNodes(type));
    const int iNum = GetNumElementNodes(iElementIndex);
    QDL_ASSERT(iNum <= 255);
    return static_cast<unsigned char>(iNum <= 255 ? iNum : 255);
}

// Returns the connect count as well as storing it. For polyhedra the result describes the triangle
// fan that the triangle methods below build, and bCornerNodesOnly has no effect.
int QMDataFEMElements::GetNumElementSurfacePolygons(int iElementIndex, QMFEMElementType type, int iSurf,
                                                    int* piNumPolys, int* piNumConnects, bool bCornerNodesOnly) const
{
    if (type != QMFEM_POLYHEDRONS) {
        QMFEMGetNumSurfacePolygons(type, iSurf, piNumPolys, piNumConnects, bCornerNodesOnly);
        return piNumConnects ? *piNumConnects : 0;
    }
    QDL_ASSERT(piNumPolys && piNumConnects);
    if (!piNumPolys || !piNumConnects) return 0;
    *piNumPolys = 0;
    *piNumConnects = 0;
    const bool bHasPoly = iElementIndex >= 0 &&
                          static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size() &&
                          m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0;
    QDL_ASSERT_EXPR(bHasPoly, kPolyIndexText);
    int iNumNodes = 0;
    const unsigned char* pubLoop = nullptr;
    // The upper bound is needed because the surface is narrowed to a byte: without it 256 would
    // wrap round and be answered as surface 0.
    if (!bHasPoly || iSurf < 0 || iSurf > 255 ||
        !SurfaceLoop(iElementIndex, static_cast<unsigned char>(iSurf), false, &iNumNodes, &pubLoop))
        return 0;
    // A fan over n nodes has n - 2 triangles with three connects each, so a pentagon gives 3
    // polygons and 9 connects. A face with fewer than three nodes leaves both at 0.
    if (iNumNodes >= 3) {
        *piNumPolys = iNumNodes - 2;
        *piNumConnects = 3 * iNumNodes - 6;
    }
    return *piNumConnects;
}

// ===========================================================================
// Node lists
// ===========================================================================

bool QMDataFEMElements::SurfaceLoop(int iElementIndex, unsigned char ubSurface, bool bCornerNodesOnly,
                                    int* piNumNodes, const unsigned char** ppubNodes) const
{
    *piNumNodes = 0;
    *ppubNodes = nullptr;
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (type == QMFEM_POLYHEDRONS) {
        const int iPoly = PolyhedronOf(iElementIndex);
        return iPoly >= 0 && PolyhedronFace(iPoly, ubSurface, piNumNodes, ppubNodes);
    }
    const QMFEMElementSurface* pSurf =
        bCornerNodesOnly ? QMFEMGetElementCornerSurface(type, ubSurface) : QMFEMGetElementSurface(type, ubSurface);
    QDL_ASSERT(pSurf);
    if (!pSurf) return false;
    *piNumNodes = pSurf->ubNumNodes;
    *ppubNodes = pSurf->aubNodes;
    return true;
}

// Returns the global node numbers of a full surface in loop order.
bool QMDataFEMElements::GetElementSurfaceNodes(int iElementIndex, unsigned char ubSurface,
                                               QMIntArray* paiConnects) const
{
    QDL_ASSERT(paiConnects);
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, "(iElementIndex >= 0) && (iElementIndex < GetNumElements())");
    if (!paiConnects || !bValid || ubSurface == QMFEM_NO_SURFACE) return false;
    int iNumNodes = 0;
    const unsigned char* pubLoop = nullptr;
    if (!SurfaceLoop(iElementIndex, ubSurface, false, &iNumNodes, &pubLoop)) return false;
    int iStart = 0;
    int iCount = 0;
    // A count of 0 makes the check in the loop reject every position, so piNodes is not read when
    // the element has no run.
    if (!GetElementRun(iElementIndex, &iStart, &iCount)) iCount = 0;
    const int* piNodes = m_aiConnects.GetDataPointer() + iStart;
    if (iNumNodes > 0) paiConnects->Alloc(iNumNodes, -1, false);
    else paiConnects->Free();
    for (int k = 0; k < iNumNodes; ++k) {
        // A position outside the element is left out rather than replaced, so the array can end up
        // shorter than the surface although the method returns true.
        if (QDL_CHECK(pubLoop[k] < iCount)) paiConnects->Add(piNodes[pubLoop[k]]);
    }
    return true;
}

// Does the work of GetElementSurfaceNodes for a caller-owned buffer, with the choice of corner
// nodes for table types.
bool QMDataFEMElements::GetElementSurfaceConnects(int elementIndex, unsigned char ubSurface, int* connectArr,
                                                  int connectArrSize, int* numConnects, bool bCornerNodesOnly) const
{
    QDL_ASSERT(connectArr && numConnects);
    const bool bValid = (elementIndex >= 0) && (elementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, "(elementIndex >= 0) && (elementIndex < GetNumElements())");
    if (!connectArr || !numConnects) return false;
    *numConnects = 0;
    if (!bValid || ubSurface == QMFEM_NO_SURFACE) return false;
    int iNumNodes = 0;
    const unsigned char* pubLoop = nullptr;
    // A polyhedron face is its own corner loop.
    if (!SurfaceLoop(elementIndex, ubSurface, bCornerNodesOnly, &iNumNodes, &pubLoop)) return false;
    QDL_ASSERT_EXPR(iNumNodes < connectArrSize, "*numConnects < connectArrSize");
    int iStart = 0;
    int iCount = 0;
    if (!GetElementRun(elementIndex, &iStart, &iCount)) iCount = 0;
    const int* piNodes = m_aiConnects.GetDataPointer() + iStart;
    int iWritten = 0;
    // The bound is on entries written, so a rejected position does not use up a slot in the
    // buffer.
    for (int k = 0; k < iNumNodes && iWritten < connectArrSize; ++k) {
        if (QDL_CHECK(pubLoop[k] < iCount)) connectArr[iWritten++] = piNodes[pubLoop[k]];
    }
    *numConnects = iWritten;
    // False here means the loop did not fit: a surface of 4 nodes in a buffer of 3 leaves three
    // entries, *numConnects at 3 and a false result.
    return iNumNodes <= connectArrSize;
}

// Appends global node numbers in threes and does not clear the vector. Polyhedron faces are split
// into a fan, while table types use the triangles listed in their description. True means the
// lookup worked, not that triangles were added.
bool QMDataFEMElements::CollectSurfaceTriangles(int iElementIndex, unsigned char ubSurface,
                                                std::vector<int>* paiTriangles) const
{
    int iStart = 0;
    int iCount = 0;
    if (!GetElementRun(iElementIndex, &iStart, &iCount)) return false;
    const int* piNodes = m_aiConnects.GetDataPointer() + iStart;
    const QMFEMElementType type = GetElementType(iElementIndex);
    auto addTriangle = [&](int a, int b, int c) {
        // The triangle is dropped as a whole if one corner is outside the element, so the vector's
        // length stays a multiple of three.
        if (!QDL_CHECK(a < iCount && b < iCount && c < iCount)) return;
        paiTriangles->push_back(piNodes[a]);
        paiTriangles->push_back(piNodes[b]);
        paiTriangles->push_back(piNodes[c]);
    };

    if (type == QMFEM_POLYHEDRONS) {
        const bool bHasPoly = static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size() &&
                              m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0;
        QDL_ASSERT_EXPR(bHasPoly, kPolyIndexText);
        int iNumNodes = 0;
        const unsigned char* pubLoop = nullptr;
        if (!bHasPoly || !SurfaceLoop(iElementIndex, ubSurface, false, &iNumNodes, &pubLoop)) return false;
        // Every triangle shares the first node of the loop. Five nodes give (0,1,2), (0,2,3) and
        // (0,3,4); fewer than three give none.
        for (int j = 0; j + 2 < iNumNodes; ++j) addTriangle(pubLoop[0], pubLoop[j + 1], pubLoop[j + 2]);
        return true;
    }
    if (!QMFEMIsValidElementType(type)) return false;
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    // The polygon list covers the whole element, so the entries are filtered by surface number.
    for (int i = 0; i < row.ubNumPolygons; ++i) {
        const QMFEMElementPolygon* elementPoly = row.pPolygons + i;
        if (elementPoly->ubSurface != ubSurface) continue;
        QDL_ASSERT(elementPoly->ubNumNodes == 3);
        // The lists downstream have no room for a node count per polygon, so only triangles may
        // enter them.
        if (elementPoly->ubNumNodes != 3) continue;
        addTriangle(elementPoly->aubNodes[0], elementPoly->aubNodes[1], elementPoly->aubNodes[2]);
    }
    return true;
}

// Always returns a new array, which the caller must delete. The result of the collection step is
// not passed on, so an unknown surface looks the same as one without triangles: an empty array.
QMIntArray* QMDataFEMElements::GetElementSurfaceTriangles(int iElementIndex, unsigned char ubSurface) const
{
    std::vector<int> aiTriangles;
    CollectSurfaceTriangles(iElementIndex, ubSurface, &aiTriangles);
    QMIntArray* paiTriangles = new QMIntArray;
    if (!aiTriangles.empty()) {
        paiTriangles->Alloc(static_cast<int>(aiTriangles.size()), -1, false);
        paiTriangles->Add(aiTriangles.data(), static_cast<int>(aiTriangles.size()));
    }
    return paiTriangles;
}

bool QMDataFEMElements::GetElementSurfaceTriangles(int iElementIndex, unsigned char ubSurface,
                                                   int* surfaceTriangleIndices, int surfaceTriangleIndicesSize,
                                                   int* numIndices) const
{
    QDL_ASSERT(surfaceTriangleIndices && numIndices);
    if (!surfaceTriangleIndices || !numIndices) return false;
    *numIndices = 0;
    std::vector<int> aiTriangles;
    CollectSurfaceTriangles(iElementIndex, ubSurface, &aiTriangles);
    // Copies whole triangles only. With 6 slots two triangles fit; at a third the test 6 <= 6 + 2
    // returns false and *numIndices stays 6, so the first two remain usable. A surface without
    // triangles returns true with a count of 0.
    for (size_t t = 0; t + 2 < aiTriangles.size(); t += 3) {
        QDL_ASSERT(surfaceTriangleIndicesSize > (*numIndices) + 2);
        if (surfaceTriangleIndicesSize <= (*numIndices) + 2) return false;
        for (size_t k = 0; k < 3; ++k) surfaceTriangleIndices[(*numIndices)++] = aiTriangles[t + k];
    }
    return true;
}

// Appends to paiTriangles without clearing it, so several faces can be gathered in one array. The
// numbers come from piNodeIndices, which is indexed by position within the element, and the return
// value is the number of triangles, not of indices.
int QMDataFEMElements::GetPolyhedronFaceTriangles(QMIntArray* paiTriangles, const int* piNodeIndices,
                                                  int iElementIndex, int iSurf) const
{
    QDL_ASSERT(piNodeIndices);
    QDL_ASSERT(iSurf >= 0);
    const bool bHasPoly = iElementIndex >= 0 &&
                          static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size() &&
                          m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0;
    QDL_ASSERT_EXPR(bHasPoly, kPolyIndexText);
    if (!paiTriangles || !piNodeIndices || iSurf < 0 || iSurf > 255 || !bHasPoly) return 0;
    int iNumNodes = 0;
    const unsigned char* pubLoop = nullptr;
    const int iPoly = PolyhedronOf(iElementIndex);
    if (iPoly < 0 || !PolyhedronFace(iPoly, iSurf, &iNumNodes, &pubLoop)) return 0;
    // Positions are checked against this count, so piNodeIndices must hold at least that many
    // entries.
    const int iElementNodes = GetNumElementNodes(iElementIndex);
    int iNumTriangles = 0;
    for (int j = 0; j + 2 < iNumNodes; ++j) {
        const int a = pubLoop[0];
        const int b = pubLoop[j + 1];
        const int c = pubLoop[j + 2];
        // A skipped triangle is not counted, so the return value matches what was appended.
        if (!QDL_CHECK(a < iElementNodes && b < iElementNodes && c < iElementNodes)) continue;
        paiTriangles->Append(piNodeIndices[a]);
        paiTriangles->Append(piNodeIndices[b]);
        paiTriangles->Append(piNodeIndices[c]);
        ++iNumTriangles;
    }
    return iNumTriangles;
}

// The caller owns the returned array, which is also created when there are no edges. Entries come
// in pairs, one pair per edge. For polyhedra they are positions within the element; for table
// types they are node numbers from m_aiConnects.
QMIntArray* QMDataFEMElements::GetElementEdges(int iElementIndex) const
{
    QMIntArray* paiEdges = new QMIntArray;
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (type == QMFEM_POLYHEDRONS) {
        const int iPolyIdx = PolyhedronOf(iElementIndex);
        if (iPolyIdx < 0) return paiEdges;
        const size_t p = static_cast<size_t>(iPolyIdx);
        const std::int64_t llStart = m_polyhedronEdgeLocalNodesStart[p];
        const int iNum = 2 * m_polyhedronEdgeCounts[p];
        // Refused polyhedra have a count of 0 and end here. The range test covers starts that no
        // longer match the edge list.
        if (iNum == 0 || llStart < 0 || llStart + iNum > static_cast<std::int64_t>(m_polyhedronEdgeLocalNodes.size()))
            return paiEdges;
        paiEdges->Alloc(iNum, -1, true);
        for (int k = 0; k < iNum; ++k) paiEdges->Set(k, m_polyhedronEdgeLocalNodes[static_cast<size_t>(llStart + k)]);
        return paiEdges;
    }
    int iStart = 0;
    int iCount = 0;
    const int iNumEdges = QMFEMGetNumElementEdges(type);
    if (iNumEdges <= 0 || !GetElementRun(iElementIndex, &iStart, &iCount)) return paiEdges;
    const QMFEMElementEdge* pEdges = QMFEM_ELEMENT_DESCRIPTIONS[type].pEdges;
    const int* piNodes = m_aiConnects.GetDataPointer() + iStart;
    paiEdges->Alloc(2 * iNumEdges, -1, true);
    // An end that fails the check below keeps -1, so edge e is still found at entries 2e and 2e +
    // 1.
    paiEdges->SetAll(-1);
    for (int e = 0; e < iNumEdges; ++e) {
        for (int k = 0; k < 2; ++k) {
            const int iLocal = pEdges[e].aubNodes[k];
            if (QDL_CHECK(iLocal < iCount)) paiEdges->Set(2 * e + k, piNodes[iLocal]);
        }
    }
    return paiEdges;
}

// Gives positions within the element for both kinds of type. The outputs are written only on
// success.
bool QMDataFEMElements::GetElementEdgeNodes(int iElementIndex, unsigned char ubEdge, unsigned char* pubFirst,
                                            unsigned char* pubSecond) const
{
    if (!pubFirst || !pubSecond) return false;
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (type == QMFEM_POLYHEDRONS) {
        const int iPolyIdx = PolyhedronOf(iElementIndex);
        if (iPolyIdx < 0) return false;
        const size_t p = static_cast<size_t>(iPolyIdx);
        const bool bInRange = ubEdge < m_polyhedronEdgeCounts[p];
        QDL_ASSERT(bInRange);
        // Edges take two bytes, so with a start of 20, edge 3 is read from positions 26 and 27.
        const std::int64_t llPos = static_cast<std::int64_t>(m_polyhedronEdgeLocalNodesStart[p]) + 2 * ubEdge;
        if (!bInRange || llPos < 0 || llPos + 2 > static_cast<std::int64_t>(m_polyhedronEdgeLocalNodes.size()))
            return false;
        *pubFirst = m_polyhedronEdgeLocalNodes[static_cast<size_t>(llPos)];
        *pubSecond = m_polyhedronEdgeLocalNodes[static_cast<size_t>(llPos + 1)];
        return true;
    }
    const QMFEMElementEdge* pEdge = QMFEMGetElementEdge(type, ubEdge);
    if (!pEdge) return false;
    *pubFirst = pEdge->aubNodes[0];
    *pubSecond = pEdge->aubNodes[1];
    return true;
}

// ===========================================================================
// Surface numbering
// ===========================================================================

int QMDataFEMElements::SurfaceNodeTotal(int iElementIndex) const
{
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (type == QMFEM_POLYHEDRONS) return PolyhedronFaceNodeTotal(PolyhedronOf(iElementIndex));
    return TableSurfaceNodeTotal(type, QM_MAX_ELEMENT_SURFACE_NODES);
}

// Gives the offset of a surface in a list that holds the nodes of the surfaces element by element.
// If element 0 has six surfaces of 4 nodes and element 1 the same, surface 2 of element 1 starts
// at 24 + 4 + 4 = 32. An invalid element gives 0.
int QMDataFEMElements::GetElementSurfaceNodeStart(int iElementIndex, unsigned char ubSurface) const
{
    if (iElementIndex < 0 || iElementIndex >= GetNumElements()) return 0;
    std::int64_t llStart = 0;
    // The cost grows with the element index. To get the offsets of the whole collection,
    // GetSurfaceNodeStarts needs a single pass.
    for (int e = 0; e < iElementIndex; ++e) llStart += SurfaceNodeTotal(e);
    const QMFEMElementType type = GetElementType(iElementIndex);
    if (type == QMFEM_POLYHEDRONS) {
        const int iPoly = PolyhedronOf(iElementIndex);
        for (int f = 0; iPoly >= 0 && f < ubSurface; ++f) {
            int iNumNodes = 0;
            const unsigned char* pubLoop = nullptr;
            // A face that cannot be read ends the sum, leaving the offset reached so far.
            if (!PolyhedronFace(iPoly, f, &iNumNodes, &pubLoop)) break;
            llStart += iNumNodes;
        }
    } else {
        llStart += TableSurfaceNodeTotal(type, ubSurface);
    }
    return llStart < 0x7fffffff ? static_cast<int>(llStart) : 0x7fffffff;
}

// Fills one entry per surface, numbered through the collection in the order that GetSurfaceElement
// reverses. The array is left untouched when there are no surfaces.
void QMDataFEMElements::GetSurfaceNodeStarts(QMIntArray* paiElementSurfaceNodeStart) const
{
    QDL_ASSERT(paiElementSurfaceNodeStart);
    if (!paiElementSurfaceNodeStart) return;
    const int iNumElements = GetNumElements();
    const int iNumSurfaces = GetNumSurfaces(-1);
    if (iNumElements == 0 || iNumSurfaces <= 0) return;
    paiElementSurfaceNodeStart->Alloc(iNumSurfaces, -1, true);
    int iSurface = 0;
    std::int64_t llStart = 0;
    // The walk is also bounded by iSurface, because for a polyhedron collection the total comes
    // from the polyhedron list while the walk goes by elements, and the two may differ.
    for (int e = 0; e < iNumElements && iSurface < iNumSurfaces; ++e) {
        const QMFEMElementType type = GetElementType(e);
        const int iNumElementSurfaces = GetNumElementSurfaces(e, type);
        for (int s = 0; s < iNumElementSurfaces && iSurface < iNumSurfaces; ++s) {
            // The start is stored before the surface's own nodes are added: surfaces of 4, 4 and 3
            // nodes get 0, 4 and 8.
            paiElementSurfaceNodeStart->Set(iSurface++, static_cast<int>(llStart));
            int iNumNodes = 0;
            const unsigned char* pubLoop = nullptr;
            if (type == QMFEM_POLYHEDRONS) {
                // If the face cannot be read, iNumNodes remains 0 and the next surface gets the
                // same start.
                PolyhedronFace(PolyhedronOf(e), s, &iNumNodes, &pubLoop);
            } else if (QMFEMIsValidElementType(type) && s < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces) {
                iNumNodes = QMFEM_ELEMENT_DESCRIPTIONS[type].pSurfaces[s].ubNumNodes;
            }
            llStart += iNumNodes;
        }
    }
    // Surfaces the walk could not place (inconsistent lists) start at the end.
    while (iSurface < iNumSurfaces) paiElementSurfaceNodeStart->Set(iSurface++, static_cast<int>(llStart));
}

// Turns a collection-wide surface number back into an element and its local surface. A number
// outside the collection leaves -1 and QMFEM_NO_SURFACE.
void QMDataFEMElements::GetSurfaceElement(int iSurface, int* piElement, unsigned char* pubSurface) const
{
    if (!piElement || !pubSurface) return;
    *piElement = -1;
    *pubSurface = QMFEM_NO_SURFACE;
    if (iSurface < 0) return;
    const int iNumElements = GetNumElements();
    if (m_pElementTypes || m_commonElementType == QMFEM_POLYHEDRONS) {
        std::int64_t llFirst = 0;
        for (int e = 0; e < iNumElements; ++e) {
            const int iNum = GetNumElementSurfaces(e, GetElementType(e));
            // Takes the first element whose range ends beyond iSurface; an element without
            // surfaces can never match. With counts 4, 6, 5, surface 7 is past the first 4 and
            // below 10, so it is surface 3 of element 1.
            if (iSurface < llFirst + iNum) {
                *piElement = e;
                *pubSurface = static_cast<unsigned char>(iSurface - llFirst);
                return;
            }
            llFirst += iNum;
        }
        return;
    }
    // With one table type every element has the same number of surfaces, so division replaces the
    // walk: at 6 per element, surface 20 is surface 2 of element 3. The test for a positive count
    // also prevents a division by zero.
    const int iPerElement = QMFEMGetNumElementSurfaces(m_commonElementType);
    if (iPerElement <= 0 || iSurface / iPerElement >= iNumElements) return;
    *piElement = iSurface / iPerElement;
    *pubSurface = static_cast<unsigned char>(iSurface % iPerElement);
}

// Table types are handed on whole. A polyhedron face goes into pIFS as a triangle fan, and
// bCornerNodesOnly does not affect it.
bool QMDataFEMElements::AddElementPolygonsToIFS(int iElementIndex, QMFEMElementType type, const int* piNodeIndices,
                                                QMIFS* pIFS, int iSurf, bool bCornerNodesOnly) const
{
    if (type != QMFEM_POLYHEDRONS)
        return QMFEMAddElementPolygonsToIFS(type, piNodeIndices, pIFS, iElementIndex, iSurf, bCornerNodesOnly);
    QDL_ASSERT(piNodeIndices);
    QDL_ASSERT(pIFS);
    QDL_ASSERT(iSurf >= 0);
    if (!piNodeIndices || !pIFS || iSurf < 0 || iSurf > 255) return false;
    const int iPoly = PolyhedronOf(iElementIndex);
    int iNumNodes = 0;
    const unsigned char* pubLoop = nullptr;
    // Positions in the loop are not compared with a node count here, so piNodeIndices must cover
    // every position the face uses.
    if (iPoly < 0 || !PolyhedronFace(iPoly, iSurf, &iNumNodes, &pubLoop)) return false;
    for (int j = 0; j + 2 < iNumNodes; ++j) {
        const unsigned char aubTriangle[3] = {pubLoop[0], pubLoop[j + 1], pubLoop[j + 2]};
        // Each triangle of the fan carries the same element and surface number, which ties it to
        // the face it came from. A failure stops the loop, and triangles added before it are not
        // taken back here.
        if (!pIFS->AddPolygonIndirect(piNodeIndices, aubTriangle, 3, iElementIndex, static_cast<unsigned char>(iSurf)))
            return false;
    }
    return true;
}
