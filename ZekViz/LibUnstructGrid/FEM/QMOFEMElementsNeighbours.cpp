// The element collection: neighbours across surfaces and the surface face set.
#include "QMOFEMElements.h"

#include "QMOIFS.h"
#include "QMOLogger.h"
#include "QMOSort.h"
#include "qdlAssert.h"
#include "qdlTimer.h"

#include <cstdint>

namespace {

// Room for the nodes of any surface (a polyhedron face has at most 255).
constexpr int kNeighbourMaxSurfaceNodes = 256;

// A table entry below -1 names the surface's own, still unmatched element.
inline int NeighbourUnmatchedElement(int iEntry) { return -iEntry - 2; }

} // namespace

// ===========================================================================
// Surface node lists
// ===========================================================================

int QMDataFEMElements::SurfaceGlobalNodes(int iElementIndex, int iSurface, int* piNodes) const
{
    int iStart = 0;
    int iCount = 0;
    if (iSurface < 0 || iSurface >= QMFEM_NO_SURFACE || !GetElementRun(iElementIndex, &iStart, &iCount)) return -1;
    const QMFEMElementType type = GetElementType(iElementIndex);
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
    const int* piRun = m_aiConnects.GetDataPointer() + iStart;
    for (int k = 0; k < iNumNodes; ++k) {
        if (pubLoop[k] >= iCount) return -2;
        piNodes[k] = piRun[pubLoop[k]];
    }
    return iNumNodes;
}

bool QMDataFEMElements::ElementNodesFitRun(int iElementIndex, QMFEMElementType type) const
{
    int iStart = 0;
    int iCount = 0;
    if (!GetElementRun(iElementIndex, &iStart, &iCount)) return false;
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

int QMDataFEMElements::GetSurfaceHashKey(int iElementIndex, int iSurface, int iNumBuckets) const
{
    int aiNodes[kNeighbourMaxSurfaceNodes];
    const int iNumNodes = SurfaceGlobalNodes(iElementIndex, iSurface, aiNodes);
    if (iNumNodes <= 0 || iNumBuckets <= 0) return 0;
    // Unsigned: a sum of large indices never turns negative.
    std::uint64_t ullSum = 0;
    for (int k = 0; k < iNumNodes; ++k) ullSum += static_cast<std::uint32_t>(aiNodes[k]);
    return static_cast<int>(ullSum % static_cast<std::uint64_t>(iNumBuckets));
}

bool QMDataFEMElements::IsSameSurface(int iElement1, int iSurface1, int iElement2, int iSurface2) const
{
    int aiNodes1[kNeighbourMaxSurfaceNodes];
    int aiNodes2[kNeighbourMaxSurfaceNodes];
    const int iNum1 = SurfaceGlobalNodes(iElement1, iSurface1, aiNodes1);
    const int iNum2 = SurfaceGlobalNodes(iElement2, iSurface2, aiNodes2);
    QDL_ASSERT_EXPR(iNum1 != -1, "pSurface1");
    QDL_ASSERT_EXPR(iNum2 != -1, "pSurface2");
    if (iNum1 < 0 || iNum2 < 0 || iNum1 != iNum2) return false;
    for (int i = 0; i < iNum1; ++i) {
        int k = 0;
        while (k < iNum2 && aiNodes2[k] != aiNodes1[i]) ++k;
        if (k == iNum2) return false;
    }
    return true;
}

// ===========================================================================
// The table
// ===========================================================================

bool QMDataFEMElements::HasNeighbourInformation() const
{
    return (m_paiSurfaceNeighbours && m_paiElementSurfaceStart) || m_bNoVolumeElements;
}

bool QMDataFEMElements::HasVolumeElements() const
{
    if (!m_pElementTypes) return QMFEMIsVolumeElement(m_commonElementType);
    const int iNumElements = GetNumElements();
    for (int e = 0; e < iNumElements; ++e)
        if (QMFEMIsVolumeElement(GetElementType(e))) return true;
    return false;
}

void QMDataFEMElements::MatchSurfaces(const QMIntHashEntry* pFirst)
{
    int* piTable = m_paiSurfaceNeighbours->GetDataPointer();
    const int* piStarts = m_paiElementSurfaceStart->GetDataPointer();
    const int iNumElements = GetNumElements();
    if (!pFirst->pNext) {
        piTable[pFirst->iValue] = -1;
        return;
    }
    // The element and local surface of an unmatched entry; false when the
    // entry does not name a surface of its element.
    auto unmatched = [&](int iSurfaceNumber, int* piElement, int* piSurface, const char* szElementText,
                         const char* szSurfaceText) {
        const int iElement = NeighbourUnmatchedElement(piTable[iSurfaceNumber]);
        const bool bElementValid = (iElement >= 0) && (iElement < iNumElements);
        QDL_ASSERT_EXPR(bElementValid, szElementText);
        if (!bElementValid) return false;
        const int iSurface = iSurfaceNumber - piStarts[iElement];
        const bool bSurfaceValid =
            (iSurface >= 0) && (iSurface < GetNumElementSurfaces(iElement, GetElementType(iElement)));
        QDL_ASSERT_EXPR(bSurfaceValid, szSurfaceText);
        *piElement = iElement;
        *piSurface = iSurface;
        return bSurfaceValid;
    };
    for (const QMIntHashEntry* p = pFirst; p; p = p->pNext) {
        if (piTable[p->iValue] >= -1) continue;
        int e1 = 0;
        int s1 = 0;
        if (!unmatched(p->iValue, &e1, &s1, "(iElement1 >= 0) && (iElement1 < GetNumElements())",
                       "(iSurface1 >= 0) && (iSurface1 < GetNumElementSurfaces(iElement1, GetElementType(iElement1)))"))
            continue;
        for (const QMIntHashEntry* r = p->pNext; r; r = r->pNext) {
            if (piTable[r->iValue] >= -1) continue;
            int e2 = 0;
            int s2 = 0;
            if (!unmatched(r->iValue, &e2, &s2, "(iElement2 >= 0) && (iElement2 < GetNumElements())",
                           "(iSurface2 >= 0) && (iSurface2 < GetNumElementSurfaces(iElement2, GetElementType(iElement2)))"))
                continue;
            if (e1 == e2 || !IsSameSurface(e1, s1, e2, s2)) continue;
            piTable[p->iValue] = e2;
            piTable[r->iValue] = e1;
        }
    }
}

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
    const int iNumSurfaces = GetNumSurfaces(-1);
    const int iNumElements = GetNumElements();
    // The total is clamped to the int range: a larger collection gets no table.
    if (iNumSurfaces <= 0 || iNumSurfaces == 0x7fffffff || iNumElements <= 0) return;

    m_paiSurfaceNeighbours->Alloc(iNumSurfaces, -1, true);
    m_paiElementSurfaceStart->Alloc(iNumElements, -1, true);
    int* piTable = m_paiSurfaceNeighbours->GetDataPointer();
    int* piStarts = m_paiElementSurfaceStart->GetDataPointer();
    int iSurfaceNumber = 0;
    for (int e = 0; e < iNumElements; ++e) {
        const int k = GetNumElementSurfaces(e, GetElementType(e));
        if (k <= 0) {
            piStarts[e] = -1;
            continue;
        }
        piStarts[e] = iSurfaceNumber;
        for (int s = 0; s < k; ++s) piTable[iSurfaceNumber++] = -e - 2;
    }

    const int iNumBuckets = iNumSurfaces / 2 > 0 ? iNumSurfaces / 2 : 1;
    QMIntHashTable hashTable;
    hashTable.Init(iNumSurfaces, iNumBuckets);
    for (int e = 0; e < iNumElements; ++e) {
        const QMFEMElementType type = GetElementType(e);
        if (piStarts[e] < 0 || !QMFEMIsVolumeElement(type)) continue;
        const int k = GetNumElementSurfaces(e, type);
        for (int s = 0; s < k; ++s) hashTable.Insert(GetSurfaceHashKey(e, s, iNumBuckets), piStarts[e] + s);
    }
    for (int b = 0; b < iNumBuckets; ++b) {
        const QMIntHashEntry* pFirst = hashTable.GetFirstEntry(b);
        if (pFirst) MatchSurfaces(pFirst);
    }
    for (int i = 0; i < iNumSurfaces; ++i)
        if (piTable[i] < 0) piTable[i] = -1;

    QDL_LOG_DEBUG(QMUnstructLogger(),
                  qdl::String("ComputeNeighbourInformation(): time used: %2").arg(timer.time(), 0, 'g', -1, L' '));
}

int QMDataFEMElements::GetElementSurfaceStart(int iElementIndex) const
{
    if (m_bNoVolumeElements) return iElementIndex;
    if (!m_paiElementSurfaceStart || !m_paiElementSurfaceStart->IsValidIndex(iElementIndex)) return -1;
    return m_paiElementSurfaceStart->Get(iElementIndex);
}

int QMDataFEMElements::NeighbourEntry(int iElementIndex, int iSurface) const
{
    const int iStart = GetElementSurfaceStart(iElementIndex);
    if (m_bNoVolumeElements || iStart < 0 || !m_paiSurfaceNeighbours ||
        !m_paiSurfaceNeighbours->IsValidIndex(iStart + iSurface))
        return -1;
    return m_paiSurfaceNeighbours->Get(iStart + iSurface);
}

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
    if (m_bNoVolumeElements) return true;
    if (!HasNeighbourInformation()) return false;
    if (!piNeighbourElementIndex || !bSurfaceValid) return true;

    const int iNeighbour = NeighbourEntry(iElementIndex, iSurfaceIndex);
    *piNeighbourElementIndex = iNeighbour;
    if (!piNeighbourSurfaceIndex || iNeighbour < 0 || iNeighbour >= GetNumElements()) return true;
    const int iNumSurfaces = GetNumElementSurfaces(iNeighbour, GetElementType(iNeighbour));
    for (int s = 0; s < iNumSurfaces; ++s) {
        if (NeighbourEntry(iNeighbour, s) == iElementIndex) {
            *piNeighbourSurfaceIndex = s;
            return true;
        }
    }
    QDL_FAIL_MSG("Unexpected loop termination");
    return true;
}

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
    ComputeNeighbourInformation();
    const int iNumElements = GetNumElements();
    auto wanted = [&](int e, int s) { return !bExteriorOnly || IsSurfaceVisible(e, s, pubFlags, ubMask, ubValue); };

    // Count pass: what the fill pass below adds, from the same lists.
    std::int64_t llNumPolygons = 0;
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
            QMFEMCountElementPolygonsToIFS(type, -1, bCornerNodesOnly, &iNumPolys, &iNumConnects);
            llNumPolygons += iNumPolys;
            llNumConnects += iNumConnects;
        }
    }
    if (llNumPolygons < 1 || llNumConnects < 1) return true;
    if (llNumPolygons > 0x7fffffff || llNumConnects > 0x7fffffff) return false;

    if (!pIFS->Allocate(static_cast<int>(llNumPolygons), static_cast<int>(llNumConnects), true, iNumElements, true,
                        false, false))
        return false;

    // Fill pass.
    for (int e = 0; e < iNumElements; ++e) {
        const int iNumBefore = pIFS->GetNumPolygons();
        if (MatchesFlags(e, pubFlags, ubMask, ubValue)) {
            const QMFEMElementType type = GetElementType(e);
            const int k = GetNumElementSurfaces(e, type);
            // -1 until checked: whether the element's run holds the nodes its polygons use.
            int iFits = -1;
            auto add = [&](int iSurf) {
                if (iFits < 0) iFits = ElementNodesFitRun(e, type) ? 1 : 0;
                return iFits == 1 && AddElementPolygonsToIFS(e, type, GetElementNodes(e), pIFS, iSurf, bCornerNodesOnly);
            };
            bool bOk = true;
            if (k >= 1) {
                for (int s = 0; s < k && bOk; ++s)
                    if (wanted(e, s)) bOk = add(s);
            } else if (type != QMFEM_POLYHEDRONS) {
                int iNumPolys = 0;
                QMFEMCountElementPolygonsToIFS(type, -1, bCornerNodesOnly, &iNumPolys, nullptr);
                if (iNumPolys > 0) bOk = add(-1);
            }
            if (!bOk) {
                pIFS->Clear();
                return false;
            }
        }
        const unsigned char ubNothingAdded = pIFS->GetNumPolygons() == iNumBefore ? 1 : 0;
        pIFS->SetSourceFlag(e, static_cast<unsigned char>(ubNothingAdded | (pubFlags ? pubFlags[e] : 0)));
    }
    return true;
}
