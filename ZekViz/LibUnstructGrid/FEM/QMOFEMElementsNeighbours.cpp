// The element collection: neighbours across surfaces and the surface face set.
#include "QMOFEMElements.h"

#include "QMOIFS.h"
#include "QMOLogger.h"
#include "QMOSort.h"
#include "qdlAssert.h"
#include "qdlTimer.h"

#include <cstdint>
#include <vector>

namespace {

// Room for the nodes of any surface (a polyhedron face has at most 255).
constexpr int kNeighbourMaxSurfaceNodes = 256;

// A table entry below -1 names the surface's own, still unmatched element.
inline int NeighbourUnmatchedElement(int iEntry) { return -iEntry - 2; }

} // namespace

// ===========================================================================
// Surface node lists
// ===========================================================================

int QMDataFEMElements::SurfaceGlobalNodes(int iElementIndex, QMFEMElementType type, int iSurface, const int* piRun,
                                          int iCount, int* piNodes) const
{
    // Translates a surface's local node numbers into global ones and returns their count. -1 means
    // there is no such surface record, -2 that the run is too short. The caller must provide room
    // for the largest surface, and after -2 the buffer may be partly filled.
    if (iSurface < 0 || iSurface >= QMFEM_NO_SURFACE) return -1;
    int iNumNodes = 0;
    const unsigned char* pubLoop = nullptr;
    if (type == QMFEM_POLYHEDRONS) {
        const int iPoly = PolyhedronOf(iElementIndex);
        if (iPoly < 0 || !PolyhedronFace(iPoly, iSurface, &iNumNodes, &pubLoop)) return -1;
    } else {
        if (!QMFEMIsValidElementType(type) || iSurface >= QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces) return -1;
        const QMFEMElementSurface& surface = QMFEM_ELEMENT_DESCRIPTIONS[type].pSurfaces[iSurface];
        iNumNodes = surface.ubNumNodes;
        pubLoop = surface.aubNodes;
    }
    for (int k = 0; k < iNumNodes; ++k) {
        if (pubLoop[k] >= iCount) return -2;
        piNodes[k] = piRun[pubLoop[k]];
    }
    return iNumNodes;
}

// Tells whether the run holds each local node the element's surfaces refer to. BuildSurfaceIFS
// asks this before it adds polygons from the run.
bool QMDataFEMElements::ElementNodesFitRun(int iElementIndex, QMFEMElementType type) const
{
    int iStart = 0;
    int iCount = 0;
    if (!GetElementRun(iElementIndex, &iStart, &iCount)) return false;
    // A fixed type has a known node count, so comparing lengths is enough; a longer run is
    // accepted. A polyhedron needs its face lists walked instead.
    if (type != QMFEM_POLYHEDRONS) return iCount >= QMFEMGetNumElementNodes(type);
    const int iPoly = PolyhedronOf(iElementIndex);
    if (iPoly < 0) return false;
    const int iNumFaces = GetNumElementSurfaces(iElementIndex, type);
    for (int f = 0; f < iNumFaces; ++f) {
        int iNumNodes = 0;
        const unsigned char* pubLoop = nullptr;
        if (!PolyhedronFace(iPoly, f, &iNumNodes, &pubLoop)) return false;
        for (int k = 0; k < iNumNodes; ++k)
            if (pubLoop[k] >= iCount) return false;
    }
    return true;
}

// ===========================================================================
// The table
// ===========================================================================

bool QMDataFEMElements::HasNeighbourInformation() const
{
    // Having found no volume elements also counts as information, so the search for them is not
    // repeated. Otherwise the two arrays merely have to exist; their contents are not looked at.
    return (m_paiSurfaceNeighbours && m_paiElementSurfaceStart) || m_bNoVolumeElements;
}

bool QMDataFEMElements::HasVolumeElements() const
{
    // Without a type buffer the common type speaks for the whole collection, so no loop is needed.
    if (!m_pElementTypes) return QMFEMIsVolumeElement(m_commonElementType);
    const int iNumElements = GetNumElements();
    for (int e = 0; e < iNumElements; ++e)
        if (QMFEMIsVolumeElement(GetElementType(e))) return true;
    return false;
}

// Pairs up the surfaces of one hash bucket. The entries are first loaded into flat records and
// then compared in pairs. During this work a table value below -1 means unmatched, -1 no
// neighbour, and 0 or more the neighbour's element index.
void QMDataFEMElements::MatchSurfaces(const QMIntHashEntry* pFirst, std::vector<int>* paiEntries,
                                      std::vector<int>* paiNodes)
{
    int* piTable = m_paiSurfaceNeighbours->GetDataPointer();
    if (!pFirst->pNext) {
        // Surfaces with the same nodes have the same sum and hence the same bucket, so a lone
        // entry cannot have a partner.
        piTable[pFirst->iValue] = -1;
        return;
    }
    const int* piStarts = m_paiElementSurfaceStart->GetDataPointer();
    const int iNumElements = GetNumElements();
    // Per entry, in list order: surface number, element, local surface (-1:
    // the entry names no surface of its element), node count (or
    // SurfaceGlobalNodes' failure value) and the position of its nodes. The
    // bucket's entries are all unmatched yet.
    enum { kSurface, kElement, kLocal, kCount, kNodes, kFields };
    std::vector<int>& aiEntries = *paiEntries;
    std::vector<int>& aiNodes = *paiNodes;
    aiEntries.clear();
    aiNodes.clear();
    int aiBuffer[kNeighbourMaxSurfaceNodes];
    for (const QMIntHashEntry* p = pFirst; p; p = p->pNext) {
        const int iSurfaceNumber = p->iValue;
        // The table still holds -e - 2 for the surface's own element e: -7 decodes to element 5,
        // and -2 to element 0.
        const int iElement = NeighbourUnmatchedElement(piTable[iSurfaceNumber]);
        const bool bElementValid = (iElement >= 0) && (iElement < iNumElements);
        QDL_ASSERT_EXPR(bElementValid, p == pFirst ? "(iElement1 >= 0) && (iElement1 < GetNumElements())"
                                                   : "(iElement2 >= 0) && (iElement2 < GetNumElements())");
        const QMFEMElementType type = bElementValid ? GetElementType(iElement) : QMFEM_NULL_ELEMENT;
        // Surfaces are numbered consecutively per element, so with start 12 the surface number 15
        // is local surface 3.
        const int iSurface = bElementValid ? iSurfaceNumber - piStarts[iElement] : -1;
        const bool bSurfaceValid = bElementValid && (iSurface >= 0) && (iSurface < GetNumElementSurfaces(iElement, type));
        QDL_ASSERT_EXPR(!bElementValid || bSurfaceValid,
                        p == pFirst
                            ? "(iSurface1 >= 0) && (iSurface1 < GetNumElementSurfaces(iElement1, GetElementType(iElement1)))"
                            : "(iSurface2 >= 0) && (iSurface2 < GetNumElementSurfaces(iElement2, GetElementType(iElement2)))");
        int iStart = 0;
        int iCount = 0;
        // Kept when the surface is invalid or the run is missing. Being negative it rules out a
        // match, and unlike -1 it does not trip the assertions in sameSurface.
        int iNumNodes = -2;
        if (bSurfaceValid && GetElementRun(iElement, &iStart, &iCount))
            iNumNodes = SurfaceGlobalNodes(iElement, type, iSurface, m_aiConnects.GetDataPointer() + iStart, iCount,
                                           aiBuffer);
        // The node position is stored as an index, because aiNodes may move while it grows and a
        // pointer would not survive that.
        aiEntries.insert(aiEntries.end(), {iSurfaceNumber, iElement, bSurfaceValid ? iSurface : -1, iNumNodes,
                                           static_cast<int>(aiNodes.size())});
        if (iNumNodes > 0) aiNodes.insert(aiNodes.end(), aiBuffer, aiBuffer + iNumNodes);
    }

    // Same node count, every node of the first among those of the second.
    auto sameSurface = [&](const int* pA, const int* pB) {
        QDL_ASSERT_EXPR(pA[kCount] != -1, "pSurface1");
        QDL_ASSERT_EXPR(pB[kCount] != -1, "pSurface2");
        const int n = pA[kCount];
        if (n < 0 || n != pB[kCount]) return false;
        const int* piA = aiNodes.data() + pA[kNodes];
        const int* piB = aiNodes.data() + pB[kNodes];
        // Order does not matter, since two neighbours may walk their shared surface in opposite
        // directions: 1, 2, 3, 4 matches 4, 3, 2, 1. Checking one way is enough when a surface's
        // nodes are distinct.
        for (int i = 0; i < n; ++i) {
            int k = 0;
            while (k < n && piB[k] != piA[i]) ++k;
            if (k == n) return false;
        }
        return true;
    };
    const size_t nEntries = aiEntries.size() / kFields;
    for (size_t i = 0; i < nEntries; ++i) {
        const int* pA = aiEntries.data() + i * kFields;
        if (piTable[pA[kSurface]] >= -1 || pA[kLocal] < 0) continue;
        for (size_t j = i + 1; j < nEntries; ++j) {
            const int* pB = aiEntries.data() + j * kFields;
            // Two surfaces of the same element are not paired, even with equal nodes, so an
            // element does not become its own neighbour.
            if (piTable[pB[kSurface]] >= -1 || pB[kLocal] < 0 || pA[kElement] == pB[kElement]) continue;
            if (!sameSurface(pA, pB)) continue;
            piTable[pA[kSurface]] = pB[kElement];
            piTable[pB[kSurface]] = pA[kElement];
        }
    }
}

// Builds the neighbour table in three steps: number the surfaces, sort them into buckets by node
// sum, and match within each bucket. If the information is already there it returns at once, so
// edits must clear it first.
void QMDataFEMElements::ComputeNeighbourInformation()
{
    qdl::Timer timer;
    if (HasNeighbourInformation()) return;
    if (!HasVolumeElements()) {
        m_bNoVolumeElements = true;
        return;
    }
    m_paiSurfaceNeighbours = new QMIntArray;
    m_paiElementSurfaceStart = new QMIntArray;
    // The surfaces counted element by element, as they are numbered below
    // (polyhedron lists that two elements share would make GetNumSurfaces
    // count fewer); a collection beyond the int range gets no table.
    const int iNumElements = GetNumElements();
    std::int64_t llNumSurfaces = 0;
    for (int e = 0; e < iNumElements; ++e) {
        const int k = GetNumElementSurfaces(e, GetElementType(e));
        if (k > 0) llNumSurfaces += k;
    }
    // The two arrays already exist at this point, so HasNeighbourInformation holds and later calls
    // do not try again.
    if (llNumSurfaces <= 0 || llNumSurfaces > 0x7fffffff) return;
    const int iNumSurfaces = static_cast<int>(llNumSurfaces);

    m_paiSurfaceNeighbours->Alloc(iNumSurfaces, -1, true);
    m_paiElementSurfaceStart->Alloc(iNumElements, -1, true);
    int* piTable = m_paiSurfaceNeighbours->GetDataPointer();
    int* piStarts = m_paiElementSurfaceStart->GetDataPointer();
    int iSurfaceNumber = 0;
    for (int e = 0; e < iNumElements; ++e) {
        const int k = GetNumElementSurfaces(e, GetElementType(e));
        if (k <= 0) {
            // Marks an element without surfaces, so that it is skipped below and lookups give no
            // neighbour.
            piStarts[e] = -1;
            continue;
        }
        piStarts[e] = iSurfaceNumber;
        // Elements with 4, 0 and 6 surfaces get the starts 0, -1 and 4. Entries 0 to 3 then hold
        // -2 and entries 4 to 9 hold -4.
        for (int s = 0; s < k; ++s) piTable[iSurfaceNumber++] = -e - 2;
    }

    // Each surface of a volume element goes to the bucket of its node sum
    // (unsigned, so that large indices never give a negative bucket; a
    // surface without a record, or with a node outside the run, to bucket 0).
    const int iNumBuckets = iNumSurfaces / 2 > 0 ? iNumSurfaces / 2 : 1;
    QMIntHashTable hashTable;
    hashTable.Init(iNumSurfaces, iNumBuckets);
    int aiNodes[kNeighbourMaxSurfaceNodes];
    for (int e = 0; e < iNumElements; ++e) {
        const QMFEMElementType type = GetElementType(e);
        int iStart = 0;
        int iCount = 0;
        // Surfaces of other elements keep their numbers but do not enter the hash table, so they
        // end without a neighbour.
        if (piStarts[e] < 0 || !QMFEMIsVolumeElement(type) || !GetElementRun(e, &iStart, &iCount)) continue;
        const int* piRun = m_aiConnects.GetDataPointer() + iStart;
        const int k = GetNumElementSurfaces(e, type);
        for (int s = 0; s < k; ++s) {
            const int iNumNodes = SurfaceGlobalNodes(e, type, s, piRun, iCount, aiNodes);
            // A sum does not depend on node order, so both sides of a shared surface reach the
            // same bucket: 3, 7, 9 and 9, 3, 7 both give 19, which is bucket 3 of 8. Different
            // surfaces can collide, and MatchSurfaces tells them apart.
            std::uint64_t ullSum = 0;
            for (int n = 0; n < iNumNodes; ++n) ullSum += static_cast<std::uint32_t>(aiNodes[n]);
            hashTable.Insert(static_cast<int>(ullSum % static_cast<std::uint64_t>(iNumBuckets)), piStarts[e] + s);
        }
    }
    // Both vectors are shared by the buckets, which saves an allocation per bucket.
    std::vector<int> aiEntries;
    std::vector<int> aiBucketNodes;
    for (int b = 0; b < iNumBuckets; ++b) {
        const QMIntHashEntry* pFirst = hashTable.GetFirstEntry(b);
        if (pFirst) MatchSurfaces(pFirst, &aiEntries, &aiBucketNodes);
    }
    // Entries still holding -e - 2 found no partner and become the plain -1 that the lookups
    // expect.
    for (int i = 0; i < iNumSurfaces; ++i)
        if (piTable[i] < 0) piTable[i] = -1;

    QDL_LOG_DEBUG(QMUnstructLogger(),
                  qdl::String("ComputeNeighbourInformation(): time used: %2").arg(timer.time(), 0, 'g', -1, L' '));
}

// Without volume elements the element index itself serves as the surface number. Otherwise -1
// stands for a bad index, a missing table or an element without surfaces.
int QMDataFEMElements::GetElementSurfaceStart(int iElementIndex) const
{
    if (m_bNoVolumeElements) return iElementIndex;
    if (!m_paiElementSurfaceStart || !m_paiElementSurfaceStart->IsValidIndex(iElementIndex)) return -1;
    return m_paiElementSurfaceStart->Get(iElementIndex);
}

// Returns the neighbour's element index, or -1 when none is known. iSurface is checked against the
// whole table, not against the element's own surfaces, so a number that is too large can reach the
// next element's entries; callers have to keep it in range.
int QMDataFEMElements::NeighbourEntry(int iElementIndex, int iSurface) const
{
    const int iStart = GetElementSurfaceStart(iElementIndex);
    if (m_bNoVolumeElements || iStart < 0 || !m_paiSurfaceNeighbours ||
        !m_paiSurfaceNeighbours->IsValidIndex(iStart + iSurface))
        return -1;
    return m_paiSurfaceNeighbours->Get(iStart + iSurface);
}

// Returns false just when the table has not been computed. A boundary surface or an invalid index
// returns true with the outputs at -1, so callers must look at the outputs as well.
bool QMDataFEMElements::GetNeighbour(int iElementIndex, int iSurfaceIndex, int* piNeighbourElementIndex,
                                     int* piNeighbourSurfaceIndex) const
{
    QDL_ASSERT(piNeighbourElementIndex);
    QDL_ASSERT(iElementIndex >= 0);
    QDL_ASSERT(iSurfaceIndex >= 0);
    QDL_ASSERT(iElementIndex < GetNumElements());
    const bool bElementValid = iElementIndex >= 0 && iElementIndex < GetNumElements();
    const bool bSurfaceValid =
        bElementValid && iSurfaceIndex >= 0 &&
        iSurfaceIndex < GetNumElementSurfaces(iElementIndex, GetElementType(iElementIndex));
    QDL_ASSERT_EXPR(!bElementValid || bSurfaceValid,
                    "iSurfaceIndex < GetNumElementSurfaces(iElementIndex, GetElementType(iElementIndex))");
    if (piNeighbourElementIndex) *piNeighbourElementIndex = -1;
    if (piNeighbourSurfaceIndex) *piNeighbourSurfaceIndex = -1;
    // Tested before HasNeighbourInformation, as no neighbours is a complete answer for such a
    // collection.
    if (m_bNoVolumeElements) return true;
    if (!HasNeighbourInformation()) return false;
    if (!piNeighbourElementIndex || !bSurfaceValid) return true;

    const int iNeighbour = NeighbourEntry(iElementIndex, iSurfaceIndex);
    *piNeighbourElementIndex = iNeighbour;
    if (!piNeighbourSurfaceIndex || iNeighbour < 0 || iNeighbour >= GetNumElements()) return true;
    const int iNumSurfaces = GetNumElementSurfaces(iNeighbour, GetElementType(iNeighbour));
    for (int s = 0; s < iNumSurfaces; ++s) {
        // The table stores elements but not their surfaces, so the other side is found by looking
        // for the entry that points back. If element 2 names 5, the surfaces of 5 are searched for
        // a 2. Where several point back, the lowest is returned.
        if (NeighbourEntry(iNeighbour, s) == iElementIndex) {
            *piNeighbourSurfaceIndex = s;
            return true;
        }
    }
    QDL_FAIL_MSG("Unexpected loop termination");
    return true;
}

// A surface shows when no neighbour covers it or when the neighbour fails the flag test, as then
// that neighbour is not drawn. Without a computed table each surface counts as visible.
bool QMDataFEMElements::IsSurfaceVisible(int iElementIndex, int iSurfaceIndex, const unsigned char* pubFlags,
                                         unsigned char ubMask, unsigned char ubValue) const
{
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, "(iElementIndex >= 0) && (iElementIndex < GetNumElements())");
    if (m_bNoVolumeElements || !bValid || iSurfaceIndex < 0) return true;
    const int iNeighbour = NeighbourEntry(iElementIndex, iSurfaceIndex);
    if (iNeighbour < 0 || iNeighbour >= GetNumElements()) return true;
    return !MatchesFlags(iNeighbour, pubFlags, ubMask, ubValue);
}

// ===========================================================================
// The surface face set
// ===========================================================================

bool QMDataFEMElements::BuildSurfaceIFS(QMIFS* pIFS, const unsigned char* pubFlags, unsigned char ubMask,
                                        unsigned char ubValue, bool bExteriorOnly, bool bCornerNodesOnly)
{
    QDL_ASSERT(pIFS);
    if (!pIFS) return false;
    // Has to come before wanted is used, since IsSurfaceVisible reads the table.
    ComputeNeighbourInformation();
    const int iNumElements = GetNumElements();
    // When interior surfaces are requested too, the neighbour test is skipped altogether.
    auto wanted = [&](int e, int s) { return !bExteriorOnly || IsSurfaceVisible(e, s, pubFlags, ubMask, ubValue); };

    // Count pass: what the fill pass below adds, from the same lists.
    std::int64_t llNumPolygons = 0;
    // Counted in 64 bits, so that the range check before Allocate sees the true totals rather than
    // wrapped ones.
    std::int64_t llNumConnects = 0;
    for (int e = 0; e < iNumElements; ++e) {
        if (!MatchesFlags(e, pubFlags, ubMask, ubValue)) continue;
        const QMFEMElementType type = GetElementType(e);
        const int k = GetNumElementSurfaces(e, type);
        int iNumPolys = 0;
        int iNumConnects = 0;
        if (k >= 1) {
            for (int s = 0; s < k; ++s) {
                if (!wanted(e, s)) continue;
                GetNumElementSurfacePolygons(e, type, s, &iNumPolys, &iNumConnects, bCornerNodesOnly);
                llNumPolygons += iNumPolys;
                llNumConnects += iNumConnects;
            }
        } else {
            QDL_ASSERT(type != QMFEM_POLYHEDRONS);
            if (type == QMFEM_POLYHEDRONS) continue;
            // Elements without surfaces are handled as a whole, with -1 in place of a surface
            // number.
            QMFEMCountElementPolygonsToIFS(type, -1, bCornerNodesOnly, &iNumPolys, &iNumConnects);
            llNumPolygons += iNumPolys;
            llNumConnects += iNumConnects;
        }
    }
    // Nothing to show is not an error. The face set is then left as the caller passed it, and no
    // source flags are set.
    if (llNumPolygons < 1 || llNumConnects < 1) return true;
    if (llNumPolygons > 0x7fffffff || llNumConnects > 0x7fffffff) return false;

    if (!pIFS->Allocate(static_cast<int>(llNumPolygons), static_cast<int>(llNumConnects), true, iNumElements, true,
                        false, false))
        return false;

    // Fill pass.
    for (int e = 0; e < iNumElements; ++e) {
        // Compared with the count after the element, this tells whether it added any polygons.
        const int iNumBefore = pIFS->GetNumPolygons();
        if (MatchesFlags(e, pubFlags, ubMask, ubValue)) {
            const QMFEMElementType type = GetElementType(e);
            const int k = GetNumElementSurfaces(e, type);
            // -1 until checked: whether the element's run holds the nodes its polygons use.
            int iFits = -1;
            auto add = [&](int iSurf) {
                // The check runs at most once per element, and not at all for an element whose
                // surfaces are all hidden.
                if (iFits < 0) iFits = ElementNodesFitRun(e, type) ? 1 : 0;
                return iFits == 1 && AddElementPolygonsToIFS(e, type, GetElementNodes(e), pIFS, iSurf, bCornerNodesOnly);
            };
            bool bOk = true;
            if (k >= 1) {
                for (int s = 0; s < k && bOk; ++s)
                    if (wanted(e, s)) bOk = add(s);
            } else if (type != QMFEM_POLYHEDRONS) {
                int iNumPolys = 0;
                // Counted again so that an element with no polygons skips add, whose false result
                // would abandon the whole face set.
                QMFEMCountElementPolygonsToIFS(type, -1, bCornerNodesOnly, &iNumPolys, nullptr);
                if (iNumPolys > 0) bOk = add(-1);
            }
            if (!bOk) {
                // A failure part way through would leave an incomplete set, so it is emptied
                // before returning false.
                pIFS->Clear();
                return false;
            }
        }
        const unsigned char ubNothingAdded = pIFS->GetNumPolygons() == iNumBefore ? 1 : 0;
        // Elements that were filtered out are flagged too, so the flags cover the whole
        // collection. Bit 0 means that the element gave no polygons and is combined with the
        // caller's flags: flags 4 with nothing added gives 5.
        pIFS->SetSourceFlag(e, static_cast<unsigned char>(ubNothingAdded | (pubFlags ? pubFlags[e] : 0)));
    }
    return true;
}
