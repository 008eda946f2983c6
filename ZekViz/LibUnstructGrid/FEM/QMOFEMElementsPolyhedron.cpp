// The element collection: faces and edges of polyhedron elements.
#include "QMOFEMElements.h"

#include "qdlAssert.h"

#include <cstdint>

namespace {

// Shared by the two methods here that assert an element index, so both report the same condition
// text.
const char* const kPolyhedronIndexText = "iElementIndex >= 0 && iElementIndex < GetNumElements()";

} // namespace

// Resets the element-to-polyhedron mapping but keeps the per-polyhedron entries that still fit,
// because resize fills only new slots: growing from 2 to 5 leaves entries 0 and 1 and zeroes 2 to
// 4. A negative count is taken as 0. Call it before mapping elements, since the assign below sets
// them back to -1. The face and edge node lists are not touched.
void QMDataFEMElements::SetNumPolyhedrons(int iNumPolyhedrons)
{
    if (iNumPolyhedrons < 0) iNumPolyhedrons = 0;
    m_elementPolyhedronIndexArray.assign(static_cast<size_t>(GetNumElements()), -1);
    const size_t n = static_cast<size_t>(iNumPolyhedrons);
    m_polyhedronFaceCounts.resize(n, 0);
    m_polyhedronFaceLocalNodesStart.resize(n, 0);
    m_polyhedronFaceNodeCountsStart.resize(n, 0);
    m_polyhedronEdgeCounts.resize(n, 0);
    m_polyhedronEdgeLocalNodesStart.resize(n, 0);
    SetModified();
}

// Both indices are checked against the current counts, so elements and polyhedra must exist before
// they are linked. A bad index changes nothing.
void QMDataFEMElements::SetElementPolyhedronIndex(int iElementIndex, int iPolyhedronIndex)
{
    const bool bElement = iElementIndex >= 0 && iElementIndex < GetNumElements();
    const bool bPoly = iPolyhedronIndex >= 0 && iPolyhedronIndex < GetNumPolyhedrons();
    QDL_ASSERT_EXPR(bElement, kPolyhedronIndexText);
    QDL_ASSERT_EXPR(bPoly, "iPolyhedronIndex >= 0 && iPolyhedronIndex < GetNumPolyhedrons()");
    if (!bElement || !bPoly) return;
    // The mapping can be shorter than the element count when elements were added after it was
    // sized. The gap is filled with -1, meaning no polyhedron.
    if (m_elementPolyhedronIndexArray.size() < static_cast<size_t>(GetNumElements()))
        m_elementPolyhedronIndexArray.resize(static_cast<size_t>(GetNumElements()), -1);
    m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] = iPolyhedronIndex;
    SetModified();
}

// Replaces the whole mapping and needs one entry per element. The values themselves are not
// checked here; PolyhedronOf tests them when they are read.
void QMDataFEMElements::SetElementPolyhedronIndices(const std::vector<QMint>& polyhedronIndices)
{
    const bool bFits = static_cast<QMint>(polyhedronIndices.size()) == GetNumElements();
    QDL_ASSERT_EXPR(bFits, "static_cast<QMint>(polyhedronIndices.size()) == GetNumElements()");
    if (!bFits) return;
    m_elementPolyhedronIndexArray = polyhedronIndices;
    SetModified();
}

// Does not resize the start lists or the edge counts. ComputePolyhedronEdges brings them to the
// length of this list, but it leaves early while the edge counts are empty, so SetNumPolyhedrons
// has to come first with a positive count.
void QMDataFEMElements::SetPolyhedronFaceCounts(const std::vector<unsigned char>& faceCounts)
{
    m_polyhedronFaceCounts = faceCounts;
    SetModified();
}

// Holds the faces back to back as positions within the element's own nodes, not as global node
// numbers. The start positions and edges derived from it stay as they were until
// ComputePolyhedronEdges runs.
void QMDataFEMElements::SetPolyhedronFaceLocalNodes(const std::vector<unsigned char>& faceLocalNodes)
{
    m_polyhedronFaceLocalNodes = faceLocalNodes;
    SetModified();
}

// Holds one entry per face, in the same face order as the local node list; the sum of the entries
// before a face gives that face's offset.
void QMDataFEMElements::SetPolyhedronFaceNodeCounts(const std::vector<unsigned char>& faceNodeCounts)
{
    m_polyhedronFaceNodeCounts = faceNodeCounts;
    SetModified();
}

// Returns the stored index as it is, or -1 for an element the mapping does not cover. PolyhedronOf
// additionally checks the index against the per-polyhedron lists.
int QMDataFEMElements::GetElementPolyhedronIndex(int iElementIndex) const
{
    const bool bElement = iElementIndex >= 0 && iElementIndex < GetNumElements();
    QDL_ASSERT_EXPR(bElement, kPolyhedronIndexText);
    if (!bElement || static_cast<size_t>(iElementIndex) >= m_elementPolyhedronIndexArray.size()) return -1;
    return m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)];
}

// Gives an index that the other methods may use on the per-polyhedron lists without further range
// tests, or -1. An element without a polyhedron also trips the assertion.
int QMDataFEMElements::PolyhedronOf(int iElementIndex) const
{
    int iPolyIdx = -1;
    if (iElementIndex >= 0 && static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size())
        iPolyIdx = m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)];
    // A polyhedron index must name an entry of every per-polyhedron list.
    const size_t p = static_cast<size_t>(iPolyIdx);
    // The sign test must come first: -1 converted to size_t is a huge number, and the size
    // comparisons are meaningful only for a non-negative index.
    const bool bValid = iPolyIdx >= 0 && p < m_polyhedronFaceCounts.size() &&
                        p < m_polyhedronFaceNodeCountsStart.size() && p < m_polyhedronFaceLocalNodesStart.size() &&
                        p < m_polyhedronEdgeCounts.size() && p < m_polyhedronEdgeLocalNodesStart.size();
    QDL_ASSERT_EXPR(bValid, "iPolyIdx >= 0");
    return bValid ? iPolyIdx : -1;
}

// Finds a face by adding up the node counts of the faces before it. On success the pointer leads
// into m_polyhedronFaceLocalNodes, so it is valid only until that vector changes; on failure the
// outputs are 0 and null. The start lists must cover iPoly, which PolyhedronOf ensures.
bool QMDataFEMElements::PolyhedronFace(int iPoly, int iFace, int* piNumNodes, const unsigned char** ppubNodes) const
{
    *piNumNodes = 0;
    *ppubNodes = nullptr;
    const size_t p = static_cast<size_t>(iPoly);
    if (iPoly < 0 || p >= m_polyhedronFaceCounts.size() || iFace < 0 || iFace >= m_polyhedronFaceCounts[p])
        return false;
    // Checking the position of the requested face is enough for the loop below as well, since the
    // earlier faces lie between a non-negative start and this position.
    const std::int64_t llCountPos = static_cast<std::int64_t>(m_polyhedronFaceNodeCountsStart[p]) + iFace;
    if (m_polyhedronFaceNodeCountsStart[p] < 0 || llCountPos >= static_cast<std::int64_t>(m_polyhedronFaceNodeCounts.size()))
        return false;
    std::int64_t llNodePos = m_polyhedronFaceLocalNodesStart[p];
    // With a node start of 12 and face node counts 4, 3, 4, face 2 begins at 12 + 4 + 3 = 19 and
    // ends before 23.
    for (int f = 0; f < iFace; ++f) llNodePos += m_polyhedronFaceNodeCounts[static_cast<size_t>(m_polyhedronFaceNodeCountsStart[p] + f)];
    const int iNumNodes = m_polyhedronFaceNodeCounts[static_cast<size_t>(llCountPos)];
    if (llNodePos < 0 || llNodePos + iNumNodes > static_cast<std::int64_t>(m_polyhedronFaceLocalNodes.size()))
        return false;
    *piNumNodes = iNumNodes;
    *ppubNodes = m_polyhedronFaceLocalNodes.data() + llNodePos;
    return true;
}

// Derives the size from the distance to the next polyhedron's start, so it relies on the starts
// rising with the polyhedron index. With starts 0, 16, 30 and 42 list entries, polyhedron 1 has 14
// and the last one 12. An index of -1 gives 0, which lets callers pass the result of PolyhedronOf
// directly.
int QMDataFEMElements::PolyhedronFaceNodeTotal(int iPoly) const
{
    const size_t p = static_cast<size_t>(iPoly);
    if (iPoly < 0 || p >= m_polyhedronFaceLocalNodesStart.size()) return 0;
    const std::int64_t llStart = m_polyhedronFaceLocalNodesStart[p];
    const std::int64_t llEnd = (p + 1 < m_polyhedronFaceLocalNodesStart.size())
                                   ? m_polyhedronFaceLocalNodesStart[p + 1]
                                   : static_cast<std::int64_t>(m_polyhedronFaceLocalNodes.size());
    return llEnd > llStart ? static_cast<int>(llEnd - llStart) : 0;
}

// Rebuilds the start positions and the edge list in one pass over the elements. Faces are consumed
// in the order in which elements refer to their polyhedra, so the face lists must be laid out in
// that order. It returns true on every path; a refused polyhedron shows up as an edge count of 0.
bool QMDataFEMElements::ComputePolyhedronEdges()
{
    // With one of these lists empty there is nothing to derive, and the existing starts and edges
    // are left alone.
    if (m_elementPolyhedronIndexArray.empty() || m_polyhedronFaceCounts.empty() || m_polyhedronFaceLocalNodes.empty() ||
        m_polyhedronFaceNodeCounts.empty() || m_polyhedronEdgeCounts.empty())
        return true;
    QDL_ASSERT(m_polyhedronFaceCounts.size() == m_polyhedronFaceNodeCountsStart.size());
    QDL_ASSERT(m_polyhedronFaceCounts.size() == m_polyhedronFaceLocalNodesStart.size());
    QDL_ASSERT(m_polyhedronEdgeCounts.size() == m_polyhedronEdgeLocalNodesStart.size());
    QDL_ASSERT(m_elementPolyhedronIndexArray.size() == static_cast<size_t>(GetNumElements()));
    // The per-polyhedron lists must all have an entry per polyhedron.
    const size_t nPoly = m_polyhedronFaceCounts.size();
    m_polyhedronFaceNodeCountsStart.resize(nPoly, 0);
    m_polyhedronFaceLocalNodesStart.resize(nPoly, 0);
    m_polyhedronEdgeCounts.resize(nPoly, 0);
    m_polyhedronEdgeLocalNodesStart.resize(nPoly, 0);

    // Only the edge list is rebuilt from empty. The reserve is a size guess and sets no limit.
    m_polyhedronEdgeLocalNodes.clear();
    m_polyhedronEdgeLocalNodes.reserve(nPoly * 10);
    size_t iFacePos = 0;
    size_t iFaceNodePos = 0;
    const size_t nElements = m_elementPolyhedronIndexArray.size() < static_cast<size_t>(GetNumElements())
                                 ? m_elementPolyhedronIndexArray.size()
                                 : static_cast<size_t>(GetNumElements());
    for (size_t e = 0; e < nElements; ++e) {
        const int iPoly = m_elementPolyhedronIndexArray[e];
        if (iPoly < 0) continue;
        const size_t p = static_cast<size_t>(iPoly);
        int iStart = 0;
        int iNumNodes = 0;
        const bool bNodes = GetElementRun(static_cast<int>(e), &iStart, &iNumNodes) && iNumNodes > 0;
        const int* piNodes = bNodes ? m_aiConnects.GetDataPointer() + iStart : nullptr;
        QDL_ASSERT(piNodes);
        // The face count of such a polyhedron is unknown, so the running positions cannot advance
        // for it.
        if (p >= nPoly) continue;
        const size_t iEdgeStart = m_polyhedronEdgeLocalNodes.size();
        m_polyhedronFaceNodeCountsStart[p] = static_cast<QMint>(iFacePos);
        m_polyhedronFaceLocalNodesStart[p] = static_cast<QMint>(iFaceNodePos);
        m_polyhedronEdgeLocalNodesStart[p] = static_cast<QMint>(iEdgeStart);

        // The faces must lie within the lists and name nodes of the element;
        // the positions advance over every face all the same, so that the
        // polyhedra after a refused one keep their faces.
        bool bFacesFit = piNodes != nullptr;
        // The loop also runs when the element has no nodes, purely to move the positions forward.
        for (int f = 0; f < m_polyhedronFaceCounts[p]; ++f) {
            // Without a node count there is nothing to advance by, so this face ends the walk for
            // the polyhedron.
            if (iFacePos >= m_polyhedronFaceNodeCounts.size()) {
                bFacesFit = false;
                break;
            }
            const size_t n = m_polyhedronFaceNodeCounts[iFacePos];
            if (iFaceNodePos + n > m_polyhedronFaceLocalNodes.size()) bFacesFit = false;
            // Walks the face as a closed loop, so the last node pairs with the first. A pair is
            // kept only when its global node number rises. In a closed, consistently oriented
            // polyhedron two faces cross an edge in opposite directions, so it is stored once. For
            // global nodes 10, 14, 12 this face stores 10-14 and leaves 14-12 and 12-10 to its
            // neighbours.
            for (size_t k = 0; k < n && bFacesFit; ++k) {
                const int a = m_polyhedronFaceLocalNodes[iFaceNodePos + k];
                const int b = m_polyhedronFaceLocalNodes[iFaceNodePos + (k + 1 < n ? k + 1 : 0)];
                if (a >= iNumNodes || b >= iNumNodes) {
                    bFacesFit = false;
                } else if (piNodes[a] < piNodes[b]) {
                    m_polyhedronEdgeLocalNodes.push_back(static_cast<unsigned char>(a));
                    m_polyhedronEdgeLocalNodes.push_back(static_cast<unsigned char>(b));
                }
            }
            iFaceNodePos += n;
            ++iFacePos;
        }
        QDL_ASSERT(bFacesFit);
        // Two bytes are stored per edge, hence the halving. The count itself must fit in one byte.
        const size_t iNumEdges = (m_polyhedronEdgeLocalNodes.size() - iEdgeStart) / 2;
        QDL_ASSERT(iNumEdges <= 255);
        // Cutting the list back to iEdgeStart removes edges already pushed, so the next polyhedron
        // starts at the same position.
        if (!bFacesFit || iNumEdges > 255) {
            // Refused: a polyhedron whose edges cannot be described has none.
            m_polyhedronEdgeLocalNodes.resize(iEdgeStart);
            m_polyhedronEdgeCounts[p] = 0;
            continue;
        }
        m_polyhedronEdgeCounts[p] = static_cast<unsigned char>(iNumEdges);
    }
    return true;
}

// The count is cleared before the lookup, so a null result comes with 0 nodes. The pointer belongs
// to the collection and must not be freed; pubNumNodes may be null.
const unsigned char* QMDataFEMElements::GetPolyhedronFace(int iElementIndex, unsigned char ubFace,
                                                          unsigned char* pubNumNodes) const
{
    if (pubNumNodes) *pubNumNodes = 0;
    const int iPolyIdx = PolyhedronOf(iElementIndex);
    int iNumNodes = 0;
    const unsigned char* pubNodes = nullptr;
    if (iPolyIdx < 0 || !PolyhedronFace(iPolyIdx, ubFace, &iNumNodes, &pubNodes)) return nullptr;
    if (pubNumNodes) *pubNumNodes = static_cast<unsigned char>(iNumNodes);
    return pubNodes;
}

// The caller supplies the type, and iElementIndex matters only for polyhedra, whose face count
// varies from one to the next.
int QMDataFEMElements::GetNumElementSurfaces(int iElementIndex, QMFEMElementType type) const
{
    if (type != QMFEM_POLYHEDRONS) return QMFEMGetNumElementSurfaces(type);
    QDL_ASSERT(iElementIndex >= 0 && static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size());
    const int iPolyIdx = PolyhedronOf(iElementIndex);
    return iPolyIdx >= 0 ? m_polyhedronFaceCounts[static_cast<size_t>(iPolyIdx)] : 0;
}

// For polyhedra the count is the one stored by ComputePolyhedronEdges, so it stays 0 for a new
// polyhedron until that has run.
int QMDataFEMElements::GetNumElementEdges(int iElementIndex, QMFEMElementType type) const
{
    if (type != QMFEM_POLYHEDRONS) return QMFEMGetNumElementEdges(type);
    const int iPolyIdx = PolyhedronOf(iElementIndex);
    return iPolyIdx >= 0 ? m_polyhedronEdgeCounts[static_cast<size_t>(iPolyIdx)] : 0;
}
