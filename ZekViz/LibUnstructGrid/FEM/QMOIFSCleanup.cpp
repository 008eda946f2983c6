// The indexed face set: whole-set clean-up of nodes and polygons.
#include "QMOIFS.h"

#include "QMOGeometryMathConnects.h"
#include "QMONodes.h"
#include "QMOOwnedPointer.h"
#include "QMOSort.h"
#include "qdlAssert.h"

#include <cstdint>
#include <vector>

namespace {

// A new array holding exactly the values (empty for none).
template <class ARRAY, class VALUE>
ARRAY* CleanupNewArray(const std::vector<VALUE>& values)
{
    ARRAY* pArray = new ARRAY;
    // Alloc is skipped for an empty vector, yet the caller still gets an array object it owns, so
    // a present but empty array stays distinct from an absent one.
    if (!values.empty()) {
        pArray->Alloc(static_cast<int>(values.size()), -1, false);
        for (const VALUE& v : values) pArray->Add(v);
    }
    return pArray;
}

// Replaces a present per-polygon array by one holding the values.
template <class ARRAY, class VALUE>
void CleanupReplace(ARRAY*& pArray, const std::vector<VALUE>& values)
{
    // Null means the set does not carry this array, and it stays that way. The parameter is a
    // reference to the pointer, so the member itself receives the new array.
    if (!pArray) return;
    delete pArray;
    pArray = CleanupNewArray<ARRAY>(values);
}

// Whether every vertex of polygon p occurs among the vertices of polygon q
// (same vertex count).
bool CleanupHasSameVertices(const QMIFS& ifs, int p, int q)
{
    const int n = ifs.GetNumPolygonVertices(p);
    if (n != ifs.GetNumPolygonVertices(q)) return false;
    const int* piP = ifs.GetPolygonConnects(p);
    const int* piQ = ifs.GetPolygonConnects(q);
    if (!piP || !piQ) return false;
    for (int i = 0; i < n; ++i) {
        // Each vertex of p is searched from the start of q, so order and starting vertex do not
        // matter: 3 1 2 matches 1 2 3.
        int k = 0;
        while (k < n && piQ[k] != piP[i]) ++k;
        if (k == n) return false;
    }
    return true;
}

} // namespace

// ===========================================================================
// Nodes
// ===========================================================================

bool QMIFS::CompactUsedNodes(const QMNodes* pNodes, QMNodes* pUsedNodes)
{
    QDL_ASSERT(pUsedNodes);
    if (!pUsedNodes) return false;
    // This case comes before any use of pNodes, so a set without polygons may be given a null
    // pNodes.
    if (m_iNumPolygons <= 0) {
        pUsedNodes->SetNumNodes(0);
        return true;
    }
    QDL_ASSERT(m_aiConnects.GetNumItems() > 0);
    QDL_ASSERT(pNodes);
    const int iNumNodes = pNodes ? pNodes->GetNumNodes() : 0;
    QDL_ASSERT(iNumNodes);
    if (iNumNodes <= 0 || m_aiConnects.GetNumItems() <= 0) return false;

    // Every connect must name a node; nothing changes otherwise.
    QMIntArray aiMap;
    int iNewMaxIndex = -1;
    // Checks and renumbers in one call; aiMap gives the new index of each old node, or -1 for an
    // unused one. Connects 7 2 7 5 become 2 0 2 1, with 2->0, 5->1, 7->2 and a new maximum of 2.
    // Once this succeeds the connects already use the new numbers, so the node copy below has to
    // be carried through.
    if (!m_aiConnects.CompactValues(iNumNodes - 1, &aiMap, &iNewMaxIndex)) return false;

    const bool bIDs = pNodes->HasIDs() && pUsedNodes->HasIDs();
    const bool bSourceIndices = pNodes->HasSourceIndices() && pUsedNodes->HasSourceIndices();
    qdl::ref<QMNodes> temporary;
    QMNodes* pTarget = pUsedNodes;
    // With one set as source and target, SetNumNodes below would resize the very records the loop
    // still has to read. The copy therefore goes to a temporary that carries the same optional
    // arrays as pNodes, which keeps bIDs and bSourceIndices valid for it.
    if (pUsedNodes == pNodes) {
        temporary = new QMNodes(pNodes->HasIDs(), pNodes->HasSourceIndices());
        pTarget = temporary.p();
    }
    pTarget->SetNumNodes(iNewMaxIndex + 1);
    for (int i = 0; i < iNumNodes; ++i) {
        const int iMap = aiMap.Get(i);
        if (iMap == -1) continue;
        QDL_ASSERT(iMap <= iNewMaxIndex);
        if (iMap > iNewMaxIndex) continue;
        pTarget->SetNode(iMap, pNodes->Get(i));
        if (bIDs) pTarget->SetNodeID(iMap, pNodes->GetNodeID(i));
        if (bSourceIndices) pTarget->SetSourceIndex(iMap, pNodes->GetSourceIndex(i));
    }
    // The contents are assigned back, so the caller's pUsedNodes pointer still refers to the same
    // object.
    if (temporary.notNull()) *pUsedNodes = *temporary;
    return true;
}

// ===========================================================================
// Repeated vertices
// ===========================================================================

bool QMIFS::RemoveRepeatedVertices(bool bRemoveRepeated)
{
    if (m_iNumPolygons <= 0) return true;
    QDL_ASSERT(m_aiConnects.GetNumItems() > 0);
    const int iNumConnects = m_aiConnects.GetNumItems();

    // The reduced connects go to a buffer of their own, read from the
    // unchanged starts and counts.
    QMIntArray aiNewConnects;
    // The old connect count is enough room, because a polygon is only ever written at its old
    // length or shorter.
    if (iNumConnects > 0) aiNewConnects.Alloc(iNumConnects, -1, true);
    QMUbyteArray* paubNumPolyVerts = new QMUbyteArray;
    paubNumPolyVerts->Alloc(m_iNumPolygons, -1, false);
    int iNewNumConnects = 0; // the write position w
    int iPoly = 0;           // the kept count k
    int iNumPolysDeleted = 0;
    int iNumPolysChanged = 0;
    for (int p = 0; p < m_iNumPolygons; ++p) {
        const int iSrcNumPolyVerts = GetNumPolygonVertices(p);
        const int* piSrc = GetPolygonConnects(p);
        // A polygon whose connects cannot be read, or that would run past the buffer, takes the
        // count 0 and is dropped like one with nothing left.
        const bool bFits = piSrc && iNewNumConnects + iSrcNumPolyVerts <= iNumConnects;
        const int iNewNumPolyVerts =
            bFits ? QMRemoveRepeatedConnects(piSrc, iSrcNumPolyVerts, bRemoveRepeated,
                                             aiNewConnects.GetDataPointer() + iNewNumConnects)
                  : 0;
        if (iNewNumPolyVerts == 0) {
            // Entries of earlier dropped polygons are already gone, so the current polygon's entry
            // sits at the kept count, not at p. If polygons 1 and 3 of four are dropped, the
            // second removal is at index 2, where the entry of polygon 3 has moved.
            if (m_paiSourceIndices && m_paiSourceIndices->IsValidIndex(iPoly)) m_paiSourceIndices->Remove(iPoly, 1);
            if (m_paubSourceSubIndices && m_paubSourceSubIndices->IsValidIndex(iPoly))
                m_paubSourceSubIndices->Remove(iPoly, 1);
            ++iNumPolysDeleted;
            continue;
        }
        if (iNewNumPolyVerts != iSrcNumPolyVerts) {
            QDL_ASSERT(iNewNumPolyVerts < iSrcNumPolyVerts);
            ++iNumPolysChanged;
        }
        QDL_ASSERT(iNewNumPolyVerts > 1 && iNewNumPolyVerts < 256);
        paubNumPolyVerts->Add(static_cast<unsigned char>(iNewNumPolyVerts));
        // Only kept polygons advance the write position, which closes the gaps. Triangles reduced
        // to 3, 0 and 2 connects move it 0, 3, 3, 5 and leave the counts 3 and 2.
        iNewNumConnects += iNewNumPolyVerts;
        ++iPoly;
    }
    QDL_ASSERT(iNewNumConnects <= m_aiConnects.GetNumItems());

    // With nothing dropped or shortened the members are left alone, so a fixed-form set keeps its
    // form. Only the local count array has to be freed.
    if (iNumPolysDeleted == 0 && iNumPolysChanged == 0) {
        QDL_ASSERT(iNewNumConnects == m_aiConnects.GetNumItems());
        delete paubNumPolyVerts;
        return true;
    }
    QDL_ASSERT(m_iNumPolygons - iNumPolysDeleted == iPoly);
    m_iNumPolygons = iPoly;
    QDL_ASSERT(paubNumPolyVerts->GetNumItems() == m_iNumPolygons);
    aiNewConnects.SetNumItems(iNewNumConnects);
    m_aiConnects.Free();
    if (iNewNumConnects > 0) m_aiConnects = aiNewConnects;
    // The old starts refer to positions in the old connects. ComputePolygonStart rebuilds them
    // from the new counts, and ComputePolygonType reads those starts, so the calls must keep this
    // order. A fixed-form set thus ends up in the variable form.
    QMDeleteAndNull(m_paiPolygonStart);
    delete m_paubNumVerticesInPolygon;
    m_paubNumVerticesInPolygon = paubNumPolyVerts;
    ComputePolygonStart();
    ComputePolygonType();
    return true;
}

// ===========================================================================
// Polygon order
// ===========================================================================

bool QMIFS::SortPolygonsByNumVertices()
{
    // The other types already have one vertex count for the whole set, so there is nothing to
    // sort.
    if (m_polygonType != QM_POLYTYPE_UNKNOWN && m_polygonType != QM_POLYTYPE_MIXED) return true;
    QDL_ASSERT(m_iNumPolygons > 0);
    if (m_iNumPolygons <= 0) return true;
    QMIntArray aiOrder;
    aiOrder.Alloc(m_iNumPolygons, -1, false);
    // One pass per count keeps index order among equals: counts 4 3 5 3 give the order 1 3 0 2. A
    // polygon with no vertices enters no pass, which leaves the order too short and makes
    // ReorderPolygons return false.
    for (int iNumVerts = 1; iNumVerts <= 4; ++iNumVerts) {
        for (int p = 0; p < m_iNumPolygons; ++p)
            if (GetNumPolygonVertices(p) == iNumVerts) aiOrder.Add(p);
    }
    for (int p = 0; p < m_iNumPolygons; ++p)
        if (GetNumPolygonVertices(p) > 4) aiOrder.Add(p);
    return ReorderPolygons(aiOrder);
}

// Works in two phases: the order is checked in full, then the new arrays are built beside the old
// ones and swapped in at the end, so a refused order leaves the set as it was.
bool QMIFS::ReorderPolygons(const QMIntArray& aiOrder)
{
    QDL_ASSERT(m_paiPolygonStart);
    const int n = m_iNumPolygons;
    if (aiOrder.GetNumItems() != n) return false;
    // Only a permutation keeps every polygon once.
    std::vector<bool> abSeen(static_cast<size_t>(n), false);
    // Summed in 64 bits because 8421505 polygons of 255 vertices already exceed the int range; the
    // total is tested before it is narrowed for Alloc.
    std::int64_t llNumConnects = 0;
    for (int i = 0; i < n; ++i) {
        const int p = aiOrder.Get(i);
        // With exactly n entries, each in range and none seen twice, every polygon must occur
        // once. A polygon whose connects cannot be read also refuses the order.
        if (p < 0 || p >= n || abSeen[static_cast<size_t>(p)] || !GetPolygonConnects(p)) return false;
        abSeen[static_cast<size_t>(p)] = true;
        llNumConnects += GetNumPolygonVertices(p);
    }
    if (n == 0) return true;
    if (llNumConnects > 0x7fffffff) return false;

    QMIntArray aiNewConnects;
    if (llNumConnects > 0) aiNewConnects.Alloc(static_cast<int>(llNumConnects), -1, false);
    std::vector<int> aiStarts;
    std::vector<int> aiSources;
    std::vector<unsigned char> aubSubIndices;
    aiStarts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int p = aiOrder.Get(i);
        if (m_paiSourceIndices) aiSources.push_back(GetSourceIndex(p));
        if (m_paubSourceSubIndices) aubSubIndices.push_back(GetSourceSubIndex(p));
        // The length before the connects are added is the new start. Counts 3 4 2 in the order 2 0
        // 1 give the starts 0 2 5.
        aiStarts.push_back(aiNewConnects.GetNumItems());
        const int iNumVerts = GetNumPolygonVertices(p);
        if (iNumVerts > 0) aiNewConnects.Add(GetPolygonConnects(p), iNumVerts);
    }
    // From here on the getters no longer describe the old polygons, so everything read by old
    // index has to be collected above.
    delete m_paiPolygonStart;
    m_paiPolygonStart = CleanupNewArray<QMIntArray>(aiStarts);
    CleanupReplace(m_paiSourceIndices, aiSources);
    CleanupReplace(m_paubSourceSubIndices, aubSubIndices);
    m_aiConnects.Free();
    if (aiNewConnects.GetNumItems() > 0) m_aiConnects = aiNewConnects;
    // Must follow the connect swap: the starts hold one entry per polygon, so the last count can
    // only come from the new connect total.
    ComputeNumVerticesInPolygon();
    return true;
}

// ===========================================================================
// Coincident polygons
// ===========================================================================

bool QMIFS::RemoveCoincidentPolygons()
{
    const int n = m_iNumPolygons;
    if (n <= 0) return true;
    // 255 unseen, 1 alone in its bucket, 0 coincides with another polygon.
    std::vector<unsigned char> aubVisiblePolygons(static_cast<size_t>(n), 255);
    // One bucket at least: a single polygon is kept.
    const int iNumBuckets = n / 2 > 0 ? n / 2 : 1;
    QMIntHashTable hashTable;
    hashTable.Init(n, iNumBuckets);
    for (int i = 0; i < n; ++i) {
        const int* piConnects = GetPolygonConnects(i);
        const int iNumVerts = piConnects ? GetNumPolygonVertices(i) : 0;
        // Unsigned, so that large node indices never give a negative bucket.
        std::uint64_t ullSum = 0;
        for (int k = 0; k < iNumVerts; ++k) ullSum += static_cast<std::uint32_t>(piConnects[k]);
        // A sum ignores vertex order, so coincident polygons share a bucket. With 8 polygons and 4
        // buckets, 1 2 3 and 3 1 2 both sum to 6 and go to bucket 2; so does 0 2 4, which the
        // vertex comparison then tells apart.
        hashTable.Insert(static_cast<int>(ullSum % static_cast<std::uint64_t>(iNumBuckets)), i);
    }
    for (int b = 0; b < iNumBuckets; ++b) {
        const QMIntHashEntry* pFirst = hashTable.GetFirstEntry(b);
        if (!pFirst) continue;
        if (!pFirst->pNext) {
            aubVisiblePolygons[static_cast<size_t>(pFirst->iValue)] = 1;
            continue;
        }
        // Each polygon is compared only with those after it in the chain, since earlier pairs are
        // already done. The scan goes on after a match, so of three coincident polygons the first
        // marks both others and all three go.
        for (const QMIntHashEntry* p = pFirst; p; p = p->pNext) {
            if (aubVisiblePolygons[static_cast<size_t>(p->iValue)] != 255) continue;
            for (const QMIntHashEntry* q = p->pNext; q; q = q->pNext) {
                if (aubVisiblePolygons[static_cast<size_t>(q->iValue)] != 255 || q->iValue == p->iValue) continue;
                if (!CleanupHasSameVertices(*this, p->iValue, q->iValue)) continue;
                aubVisiblePolygons[static_cast<size_t>(p->iValue)] = 0;
                aubVisiblePolygons[static_cast<size_t>(q->iValue)] = 0;
            }
        }
    }

    int iNumKept = 0;
    // Both 1 and 255 count as kept: 255 remains on a polygon that shared a bucket but matched
    // nothing in it.
    for (unsigned char ubFlag : aubVisiblePolygons) iNumKept += ubFlag != 0;
    // Two identical triangles alone end here, before any member has been touched.
    if (iNumKept == 0) return false;
    if (iNumKept == n) return true;

    QMIntArray aiNewConnects;
    std::vector<int> aiStarts;
    std::vector<unsigned char> aubCounts;
    std::vector<int> aiSources;
    std::vector<unsigned char> aubSubIndices;
    for (int i = 0; i < n; ++i) {
        if (aubVisiblePolygons[static_cast<size_t>(i)] == 0) continue;
        const int* piConnects = GetPolygonConnects(i);
        const int iNumVerts = piConnects ? GetNumPolygonVertices(i) : 0;
        // Kept polygons are packed without gaps while the getters still read the old layout, so
        // the members are replaced only after this loop.
        aiStarts.push_back(aiNewConnects.GetNumItems());
        aubCounts.push_back(static_cast<unsigned char>(iNumVerts));
        if (m_paiSourceIndices) aiSources.push_back(GetSourceIndex(i));
        if (m_paubSourceSubIndices) aubSubIndices.push_back(GetSourceSubIndex(i));
        if (iNumVerts > 0) aiNewConnects.Append(piConnects, iNumVerts);
    }
    m_aiConnects.Free();
    if (aiNewConnects.GetNumItems() > 0) m_aiConnects = aiNewConnects;
    // A fixed-form set gets no start array here. Its kept polygons all have the type's vertex
    // count, so packing alone keeps polygon i at i * type.
    if (m_paiPolygonStart) SetPolygonStart(CleanupNewArray<QMIntArray>(aiStarts));
    CleanupReplace(m_paubNumVerticesInPolygon, aubCounts);
    CleanupReplace(m_paiSourceIndices, aiSources);
    CleanupReplace(m_paubSourceSubIndices, aubSubIndices);
    // Needed for the fixed form, where SetPolygonStart was not called to update the count. The
    // source flags are per source item, not per polygon, and stay as they are.
    m_iNumPolygons = iNumKept;
    return true;
}
