// The element collection: construction, copies, sizing and element access.
#include "QMOFEMElements.h"

#include "QMOElementExpansion.h"
#include "QMOOwnedPointer.h"
#include "qdlAssert.h"

#include <cstdint>
#include <cstring>

namespace {

// The checks below run on bools computed beforehand, so these texts give the reports the full
// condition instead of a variable name.
const char* const kIndexText = "(iIndex >= 0) && (iIndex < GetNumElements())";
const char* const kElementIndexText = "(iElementIndex >= 0) && (iElementIndex < GetNumElements())";
const char* const kPropertyText = "(iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES)";

// Reports a bad property number and also returns the verdict, so that callers can leave before
// they index m_paiUserProperties.
bool ValidProperty(int iProperty)
{
    const bool bValid = (iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES);
    QDL_ASSERT_EXPR(bValid, kPropertyText);
    return bValid;
}

// A per-element array that held iOldCount items follows a new element count.
void FollowElementCount(QMIntArray* pai, int iOldCount, int iNewCount, int iFill)
{
    // Only an array that held exactly one item per old element is followed, so an array that is
    // still empty stays empty. The capacity test means that nothing grows here: SetNumElements has
    // to call SetNumAllocatedElements first.
    if (!pai || pai->GetNumItems() != iOldCount || iNewCount > pai->GetNumAllocated()) return;
    pai->SetNumItems(iNewCount);
    // Runs only on growth: going from 3 to 5 elements fills items 3 and 4, while going from 5 to 3
    // writes nothing.
    for (int i = iOldCount; i < iNewCount; ++i) pai->Set(i, iFill);
}

} // namespace

// ===========================================================================
// Construction and copies
// ===========================================================================

QMDataFEMElements::QMDataFEMElements()
    : m_paiIDs(nullptr), m_paiGlobalIndices(nullptr), m_pElementTypes(nullptr), m_iNumTypeSlots(0),
      m_commonElementType(QMFEM_NULL_ELEMENT), m_paiSurfaceNeighbours(nullptr), m_paiElementSurfaceStart(nullptr),
      m_bNoVolumeElements(false), m_paiUserProperties{nullptr, nullptr, nullptr}, m_iChangeCount(0),
      m_pElementExpansions(nullptr)
{
}

QMDataFEMElements::QMDataFEMElements(bool bElementTypes, bool bIDs, bool bGlobalIndices, int iNumUserProperties)
    : QMDataFEMElements()
{
    // A non-null m_pElementTypes is what marks the collection as having one type per element. The
    // single NULL slot sets that mark before any element exists; EnsureTypeSlots and
    // SetNumAllocatedElements enlarge an existing array but do not create one.
    if (bElementTypes) {
        m_pElementTypes = new QMFEMElementType[1];
        m_pElementTypes[0] = QMFEM_NULL_ELEMENT;
        m_iNumTypeSlots = 1;
    }
    if (bIDs) m_paiIDs = new QMIntArray;
    if (bGlobalIndices) m_paiGlobalIndices = new QMIntArray;
    const bool bValid = (iNumUserProperties >= 0) && (iNumUserProperties <= QM_NUM_ELEMENT_USER_PROPERTIES);
    QDL_ASSERT_EXPR(bValid, "(iNumUserProperties >= 0) && (iNumUserProperties <= QM_NUM_ELEMENT_USER_PROPERTIES)");
    // Both limits are tested because the assertion above only reports: a negative count creates no
    // arrays, and one that is too large stops at QM_NUM_ELEMENT_USER_PROPERTIES.
    for (int p = 0; p < QM_NUM_ELEMENT_USER_PROPERTIES && p < iNumUserProperties; ++p)
        m_paiUserProperties[p] = new QMIntArray;
}

// The collection owns its type array, which must come from new[], and its expansion list, unless
// TakeElementExpansions has handed the list out before.
QMDataFEMElements::~QMDataFEMElements()
{
    QMDeleteAndNull(m_paiIDs);
    QMDeleteAndNull(m_paiGlobalIndices);
    delete[] m_pElementTypes;
    QMDeleteAndNull(m_paiSurfaceNeighbours);
    QMDeleteAndNull(m_paiElementSurfaceStart);
    delete m_pElementExpansions;
    for (QMIntArray*& pai : m_paiUserProperties) QMDeleteAndNull(pai);
}

void QMDataFEMElements::DeletePolyhedronLists()
{
    m_elementPolyhedronIndexArray.clear();
    m_polyhedronFaceCounts.clear();
    m_polyhedronFaceNodeCounts.clear();
    m_polyhedronFaceNodeCountsStart.clear();
    m_polyhedronFaceLocalNodes.clear();
    m_polyhedronFaceLocalNodesStart.clear();
    m_polyhedronEdgeCounts.clear();
    m_polyhedronEdgeLocalNodes.clear();
    m_polyhedronEdgeLocalNodesStart.clear();
}

// Drops the elements and also the optional arrays themselves, so afterwards the collection no
// longer has per-element types, IDs, global indices or user properties until they are set up
// again. The expansion list is the one owned object that stays.
void QMDataFEMElements::Free()
{
    m_aiConnects.Free();
    m_aiStartNodes.Free();
    QMDeleteAndNull(m_paiIDs);
    QMDeleteAndNull(m_paiGlobalIndices);
    ClearNeighbourInformation();
    for (QMIntArray*& pai : m_paiUserProperties) QMDeleteAndNull(pai);
    delete[] m_pElementTypes;
    m_pElementTypes = nullptr;
    m_iNumTypeSlots = 0;
    m_commonElementType = QMFEM_NULL_ELEMENT;
    m_bNoVolumeElements = false;
    DeletePolyhedronLists();
    SetModified();
}

void QMDataFEMElements::Clear()
{
    Free();
    SetModified();
}

// Replaces the contents with copies of the other collection's arrays. The expansion list takes no
// part: this object keeps the one it had.
bool QMDataFEMElements::CopyFrom(const QMDataFEMElements& other)
{
    // Without this test, Free would destroy the source before anything was copied from it.
    if (this == &other) return true;
    Free();
    m_aiConnects = other.m_aiConnects;
    m_aiStartNodes = other.m_aiStartNodes;
    m_paiIDs = QMCopyOrNull(other.m_paiIDs);
    m_paiGlobalIndices = QMCopyOrNull(other.m_paiGlobalIndices);
    m_paiSurfaceNeighbours = QMCopyOrNull(other.m_paiSurfaceNeighbours);
    m_paiElementSurfaceStart = QMCopyOrNull(other.m_paiElementSurfaceStart);
    for (int p = 0; p < QM_NUM_ELEMENT_USER_PROPERTIES; ++p)
        m_paiUserProperties[p] = QMCopyOrNull(other.m_paiUserProperties[p]);
    m_commonElementType = other.m_commonElementType;
    m_bNoVolumeElements = other.m_bNoVolumeElements;
    const int iNumElements = other.GetNumElements();
    if (other.m_pElementTypes && iNumElements > 0) {
        // One slot per element of capacity, so that appends find their slot.
        const int iSlots = GetNumAllocatedElements() > iNumElements ? GetNumAllocatedElements() : iNumElements;
        m_pElementTypes = new QMFEMElementType[iSlots];
        m_iNumTypeSlots = iSlots;
        // Reading through GetElementType rather than from the raw array covers a source with fewer
        // type slots than elements: the missing ones come back as NULL.
        for (int i = 0; i < iSlots; ++i) m_pElementTypes[i] = i < iNumElements ? other.GetElementType(i) : QMFEM_NULL_ELEMENT;
    }
    // Has to come after Free, which calls SetModified; this way the copy ends with the same change
    // count as its source.
    m_iChangeCount = other.m_iChangeCount;
    m_elementPolyhedronIndexArray = other.m_elementPolyhedronIndexArray;
    m_polyhedronFaceCounts = other.m_polyhedronFaceCounts;
    m_polyhedronFaceNodeCounts = other.m_polyhedronFaceNodeCounts;
    m_polyhedronFaceNodeCountsStart = other.m_polyhedronFaceNodeCountsStart;
    m_polyhedronFaceLocalNodes = other.m_polyhedronFaceLocalNodes;
    m_polyhedronFaceLocalNodesStart = other.m_polyhedronFaceLocalNodesStart;
    m_polyhedronEdgeCounts = other.m_polyhedronEdgeCounts;
    m_polyhedronEdgeLocalNodes = other.m_polyhedronEdgeLocalNodes;
    m_polyhedronEdgeLocalNodesStart = other.m_polyhedronEdgeLocalNodesStart;
    return true;
}

// The caller owns the new object. It starts without an expansion list, since CopyFrom does not
// transfer one.
QMDataFEMElements* QMDataFEMElements::Clone() const
{
    QMDataFEMElements* pCopy = new QMDataFEMElements;
    if (!pCopy->CopyFrom(*this)) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

// ===========================================================================
// Sizing
// ===========================================================================

void QMDataFEMElements::Allocate(int iNumElements, int iNumElementNodes, bool bElementTypes, bool bIDs,
                                 bool bGlobalIndices, int iNumUserProperties, bool bSetNumItems)
{
    QDL_ASSERT(iNumElements >= 0);
    QDL_ASSERT(iNumElementNodes >= 0);
    QDL_ASSERT((iNumUserProperties >= 0) && (iNumUserProperties <= QM_NUM_ELEMENT_USER_PROPERTIES));
    // The old contents go before the arguments are tested, so a call with a negative count also
    // leaves the collection empty.
    Free();
    if (iNumElements < 0 || iNumElementNodes < 0) return;
    // With no elements the flags have no effect: no type, ID, global index or property array is
    // created.
    if (iNumElements == 0) {
        QDL_ASSERT(iNumElementNodes == 0);
        return;
    }
    // The count was only reported above; clamping it keeps the property loop below inside the
    // pointer array.
    if (iNumUserProperties < 0) iNumUserProperties = 0;
    if (iNumUserProperties > QM_NUM_ELEMENT_USER_PROPERTIES) iNumUserProperties = QM_NUM_ELEMENT_USER_PROPERTIES;

    // Every new item holds a neutral value: readers overwrite what they use.
    if (iNumElementNodes > 0) {
        m_aiConnects.Alloc(iNumElementNodes, -1, bSetNumItems);
        m_aiConnects.SetAll(0);
    }
    m_aiStartNodes.Alloc(iNumElements, -1, bSetNumItems);
    m_aiStartNodes.SetAll(0);
    if (bElementTypes) {
        m_pElementTypes = new QMFEMElementType[iNumElements];
        // The type array gets a slot for each element whatever bSetNumItems says, because it is a
        // plain array whose slot count is tracked separately from the element count.
        m_iNumTypeSlots = iNumElements;
        for (int i = 0; i < iNumElements; ++i) m_pElementTypes[i] = QMFEM_NULL_ELEMENT;
    }
    if (bIDs) {
        m_paiIDs = new QMIntArray;
        m_paiIDs->Alloc(iNumElements, -1, bSetNumItems);
        // GetElementID also returns -1 when there is no ID array, so for callers an unset ID looks
        // the same as a missing one.
        m_paiIDs->SetAll(-1);
    }
    if (bGlobalIndices) {
        m_paiGlobalIndices = new QMIntArray;
        m_paiGlobalIndices->Alloc(iNumElements, -1, bSetNumItems);
        m_paiGlobalIndices->SetAll(-1);
    }
    for (int p = 0; p < iNumUserProperties; ++p) {
        m_paiUserProperties[p] = new QMIntArray;
        m_paiUserProperties[p]->Alloc(iNumElements, -1, bSetNumItems);
        m_paiUserProperties[p]->SetAll(0);
    }
    SetModified();
}

// Changes the element count in a fixed order: capacity first, then the start nodes, then the
// optional arrays, which can only follow once there is room. The connect list keeps its length;
// SetNumConnects sizes it separately.
void QMDataFEMElements::SetNumElements(int iNumElements)
{
    // Read before any resizing, because the later steps need the old count to find the first new
    // element and to recognise the arrays that were in step with it.
    const int iOld = GetNumElements();
    if (iNumElements != iOld) {
        if (iNumElements > 0) {
            SetNumAllocatedElements(iNumElements);
        } else {
            // A count of zero or less is a full reset: the optional arrays go too, so a later
            // growth starts with the common type and without IDs.
            Free();
        }
        if (iNumElements > 0) {
            m_aiStartNodes.SetNumItems(iNumElements);
            // New elements start at the end of the connect list and are therefore empty. With 7
            // connects, growing from 2 to 4 elements sets starts 2 and 3 to 7, and both runs have
            // 7 - 7 = 0 nodes. Connects appended later count for the last element until the starts
            // are set.
            for (int i = iOld; i < iNumElements; ++i) m_aiStartNodes.Set(i, GetNumConnects());
            // The per-element arrays keep one item per element.
            FollowElementCount(m_paiIDs, iOld, iNumElements, -1);
            FollowElementCount(m_paiGlobalIndices, iOld, iNumElements, -1);
            for (QMIntArray* pai : m_paiUserProperties) FollowElementCount(pai, iOld, iNumElements, 0);
            // An empty index list means that no polyhedron data is in use, and it stays empty;
            // otherwise it keeps one entry per element, with -1 for new ones.
            if (!m_elementPolyhedronIndexArray.empty())
                m_elementPolyhedronIndexArray.resize(static_cast<size_t>(iNumElements), -1);
        }
    }
    SetModified();
}

// Grows the type array, never shrinks it, and fills the new slots with NULL. Without an array it
// does nothing, so a collection that uses the common type stays that way.
void QMDataFEMElements::EnsureTypeSlots(int iNumSlots)
{
    if (!m_pElementTypes || iNumSlots <= m_iNumTypeSlots) return;
    QMFEMElementType* pTypes = new QMFEMElementType[iNumSlots];
    for (int i = 0; i < iNumSlots; ++i) pTypes[i] = i < m_iNumTypeSlots ? m_pElementTypes[i] : QMFEM_NULL_ELEMENT;
    delete[] m_pElementTypes;
    m_pElementTypes = pTypes;
    m_iNumTypeSlots = iNumSlots;
}

// Sets the capacity to the given number, which may be lower than before; Reserve is the variant
// that only grows. Zero and negative numbers are reported and ignored.
void QMDataFEMElements::SetNumAllocatedElements(int iNumElements)
{
    QDL_ASSERT(iNumElements > 0);
    if (iNumElements <= 0 || iNumElements == GetNumAllocatedElements()) return;
    if (m_pElementTypes) {
        const int iKeep = GetNumElements() < iNumElements ? GetNumElements() : iNumElements;
        QMFEMElementType* pTypes = new QMFEMElementType[iNumElements];
        // The second test is needed because the array can have fewer slots than there are
        // elements, for example the single slot made by the constructor; slots beyond it become
        // NULL.
        for (int i = 0; i < iNumElements; ++i) pTypes[i] = (i < iKeep && i < m_iNumTypeSlots) ? m_pElementTypes[i] : QMFEM_NULL_ELEMENT;
        delete[] m_pElementTypes;
        m_pElementTypes = pTypes;
        m_iNumTypeSlots = iNumElements;
    }
    if (m_paiIDs) m_paiIDs->Resize(iNumElements, -1, false);
    if (m_paiGlobalIndices) m_paiGlobalIndices->Resize(iNumElements, -1, false);
    for (QMIntArray* pai : m_paiUserProperties) {
        if (pai) pai->Resize(iNumElements, -1, false);
    }
    m_aiStartNodes.Resize(iNumElements, -1, false);
    // One polyhedron index per element, not per element of capacity.
    if (m_elementPolyhedronIndexArray.size() > static_cast<size_t>(iNumElements))
        m_elementPolyhedronIndexArray.resize(static_cast<size_t>(iNumElements));
}

void QMDataFEMElements::Reserve(int iNumElements, int iNumConnects)
{
    // The comparison matters, since SetNumAllocatedElements would otherwise cut a larger capacity
    // down to the requested one.
    if (GetNumAllocatedElements() < iNumElements) SetNumAllocatedElements(iNumElements);
    if (GetNumConnects() < iNumConnects && m_aiConnects.GetNumAllocated() < iNumConnects)
        m_aiConnects.Resize(iNumConnects, -1, false);
}

// The last element's run ends at the connect count, so changing the count also changes how many
// nodes that element has.
void QMDataFEMElements::SetNumConnects(int iNumConnects)
{
    m_aiConnects.SetNumItems(iNumConnects);
    SetModified();
}

// The start nodes are not touched, so the new list has to fit them. GetElementRun rejects runs
// that would end beyond iNumConnects.
void QMDataFEMElements::SetSharedConnects(int* piConnects, int iNumConnects)
{
    m_aiConnects.SetSharedData(piConnects, iNumConnects);
}

// ===========================================================================
// Element access
// ===========================================================================

bool QMDataFEMElements::GetElementRun(int iIndex, int* piStart, int* piCount) const
{
    const int iNumElements = GetNumElements();
    if (iIndex < 0 || iIndex >= iNumElements) return false;
    const int* piStarts = m_aiStartNodes.GetDataPointer();
    const int iStart = piStarts[iIndex];
    // An element ends where the next one starts, and the last ends with the connect list. With
    // starts 0, 4, 7 and 10 connects, element 1 covers positions 4 to 6 and element 2 covers 7 to
    // 9.
    const int iEnd = (iIndex + 1 < iNumElements) ? piStarts[iIndex + 1] : GetNumConnects();
    // Inconsistent start nodes give false instead of a run outside the connects. The outputs are
    // then left as they were, so callers must test the result.
    if (iStart < 0 || iEnd < iStart || iEnd > GetNumConnects()) return false;
    *piStart = iStart;
    *piCount = iEnd - iStart;
    return true;
}

int QMDataFEMElements::GetNumElementNodes(int iIndex) const
{
    // A negative index asks for the node count of the whole collection.
    if (iIndex < 0) return GetNumConnects();
    const int iNumElements = GetNumElements();
    const int iStart = m_aiStartNodes.Get(iIndex);
    if (iIndex >= iNumElements) return 0;
    const int iEnd = (iIndex + 1 < iNumElements) ? m_aiStartNodes.Get(iIndex + 1) : GetNumConnects();
    // The difference is taken in 64 bits because arbitrary start values could overflow an int; a
    // negative result counts as no nodes.
    const std::int64_t llCount = static_cast<std::int64_t>(iEnd) - iStart;
    return llCount > 0 ? static_cast<int>(llCount) : 0;
}

// Sums the nodes of elements iFirst to iLast, both included; a negative bound means the first or
// last element. With starts 0, 4, 7 and 10 connects, (0, 1) gives 7 - 0 = 7 and (1, -1) gives 10 -
// 4 = 6.
int QMDataFEMElements::GetNumElementNodes(int iFirst, int iLast) const
{
    const int iNumElements = GetNumElements();
    if (iNumElements == 0) return 0;
    if (iFirst < 0) iFirst = 0;
    if (iLast < 0) iLast = iNumElements - 1;
    if (iFirst >= iNumElements || iLast < iFirst) return 0;
    if (iLast >= iNumElements) iLast = iNumElements - 1;
    const int iEnd = (iLast == iNumElements - 1) ? GetNumConnects() : m_aiStartNodes.Get(iLast + 1);
    const std::int64_t llCount = static_cast<std::int64_t>(iEnd) - m_aiStartNodes.Get(iFirst);
    return llCount > 0 ? static_cast<int>(llCount) : 0;
}

// iNode is the local number within the element and is not compared with its node count: in an
// element of 4 nodes, 4 would address the first node of the next one.
int QMDataFEMElements::GetElementNode(int iIndex, int iNode) const
{
    const std::int64_t llPos = static_cast<std::int64_t>(m_aiStartNodes.Get(iIndex)) + iNode;
    // A sum outside the int range is passed on as -1, so that a truncated value cannot hit some
    // unrelated valid position.
    if (llPos < 0 || llPos > 0x7fffffff) return m_aiConnects.Get(-1);
    return m_aiConnects.Get(static_cast<int>(llPos));
}

// Null for a bad index, an inconsistent run or an empty connect list. The pointer leads into the
// connect array itself, so it must not be kept across calls that resize that array.
const int* QMDataFEMElements::GetElementNodes(int iIndex) const
{
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kIndexText);
    int iStart = 0;
    int iCount = 0;
    if (!bValid || !GetElementRun(iIndex, &iStart, &iCount)) return nullptr;
    const int* piData = m_aiConnects.GetDataPointer();
    return piData ? piData + iStart : nullptr;
}

// Removing const is legitimate here because this object is not const. Writes through the pointer
// bypass SetModified, so the caller has to call it.
int* QMDataFEMElements::GetElementNodes(int iIndex)
{
    return const_cast<int*>(static_cast<const QMDataFEMElements*>(this)->GetElementNodes(iIndex));
}

// Returns the position in the connect list, not the local number: for nodes 9, 5, 8 starting at 4,
// searching for 5 gives 4 + 1 = 5. The first match wins, and -1 means not found.
int QMDataFEMElements::GetElementNodeIndex(int iIndex, int iNode) const
{
    int iStart = 0;
    int iCount = 0;
    if (!GetElementRun(iIndex, &iStart, &iCount)) return -1;
    const int* piData = m_aiConnects.GetDataPointer();
    for (int k = 0; k < iCount; ++k) {
        if (piData[iStart + k] == iNode) return iStart + k;
    }
    return -1;
}

void QMDataFEMElements::SetElementNode(int iIndex, int iNode, int iNodeIndex)
{
    const std::int64_t llPos = static_cast<std::int64_t>(m_aiStartNodes.Get(iIndex)) + iNode;
    m_aiConnects.Set(llPos >= 0 && llPos <= 0x7fffffff ? static_cast<int>(llPos) : -1, iNodeIndex);
    SetModified();
}

void QMDataFEMElements::SetElementNodes(int iElementIndex, int iNumValues, const int* piValues)
{
    // Comes before the assertions, so a null pointer with zero values is accepted silently.
    if (iNumValues == 0) return;
    QDL_ASSERT(iNumValues > 0);
    QDL_ASSERT(piValues);
    const bool bValidIndex = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValidIndex, kElementIndexText);
    if (iNumValues < 0 || !piValues || !bValidIndex) return;
    const int iStart = m_aiStartNodes.Get(iElementIndex);
    QDL_ASSERT_EXPR(iStart >= 0, "m_aiStartNodes[iElementIndex] >= 0");
    if (iStart < 0) return;
    // The count is not compared with the element's own length; a larger one would run on into the
    // connects of the following element.
    m_aiConnects.SetData(piValues, iNumValues, iStart);
    SetModified();
}

// ===========================================================================
// Types
// ===========================================================================

QMFEMElementType QMDataFEMElements::GetElementType(int iIndex) const
{
    // Without a type array the common type answers for any index, which is not range-checked in
    // this case.
    if (!m_pElementTypes) return m_commonElementType;
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kIndexText);
    if (!bValid || iIndex >= m_iNumTypeSlots) return QMFEM_NULL_ELEMENT;
    return m_pElementTypes[iIndex];
}

void QMDataFEMElements::SetElementType(int iIndex, QMFEMElementType type)
{
    QDL_ASSERT(m_pElementTypes);
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kIndexText);
    if (!m_pElementTypes || !bValid) return;
    // The array may have fewer slots than there are elements, so room up to this index is made
    // before writing.
    EnsureTypeSlots(iIndex + 1);
    m_pElementTypes[iIndex] = type;
    SetModified();
}

void QMDataFEMElements::SetCommonElementType(QMFEMElementType type)
{
    // Lookups use this value only while there is no type array; with one, GetElementType and
    // HasElementType ignore it.
    m_commonElementType = type;
    SetModified();
}

// Takes ownership of pTypes, which must come from new[]. A negative iNumTypes means that it has
// one entry per element of capacity; null switches back to the common type.
void QMDataFEMElements::SetElementTypes(QMFEMElementType* pTypes, int iNumTypes)
{
    if (pTypes != m_pElementTypes) delete[] m_pElementTypes;
    m_pElementTypes = pTypes;
    m_iNumTypeSlots = 0;
    if (pTypes) {
        m_iNumTypeSlots = iNumTypes >= 0 ? iNumTypes : GetNumAllocatedElements();
        const int iNeeded = GetNumAllocatedElements() > GetNumElements() ? GetNumAllocatedElements() : GetNumElements();
        // This may replace the array just passed in: 3 types for a capacity of 8 are copied into 8
        // slots, the last five NULL, and the original is deleted. Callers must not use pTypes
        // afterwards.
        EnsureTypeSlots(iNeeded);
    }
    SetModified();
}

bool QMDataFEMElements::HasElementType(QMFEMElementType type) const
{
    if (!m_pElementTypes) return m_commonElementType == type;
    // Taking the smaller count keeps spare slots beyond the last element from matching, and avoids
    // reading past a short array.
    const int iNum = GetNumElements() < m_iNumTypeSlots ? GetNumElements() : m_iNumTypeSlots;
    for (int i = 0; i < iNum; ++i) {
        if (m_pElementTypes[i] == type) return true;
    }
    return false;
}

// ===========================================================================
// IDs, global indices, filtering
// ===========================================================================

void QMDataFEMElements::SetElementID(int iElementIndex, int iID)
{
    QDL_ASSERT(iID >= 0);
    QDL_ASSERT(m_paiIDs);
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kElementIndexText);
    if (m_paiIDs && bValid) m_paiIDs->Set(iElementIndex, iID);
}

int QMDataFEMElements::GetElementID(int iElementIndex) const
{
    return m_paiIDs ? m_paiIDs->Get(iElementIndex) : -1;
}

// A linear search, so looking up many IDs costs a pass each. With duplicates the lowest index
// wins, and searching for -1 finds the first element whose ID was never set.
int QMDataFEMElements::FindElementIndex(int iID) const
{
    if (!m_paiIDs) return -1;
    const int iNum = m_paiIDs->GetNumItems() < GetNumElements() ? m_paiIDs->GetNumItems() : GetNumElements();
    const int* piIDs = m_paiIDs->GetDataPointer();
    for (int i = 0; i < iNum; ++i) {
        if (piIDs[i] == iID) return i;
    }
    return -1;
}

void QMDataFEMElements::SetGlobalIndex(int iElementIndex, int iGlobalIndex)
{
    QDL_ASSERT(m_paiGlobalIndices);
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kElementIndexText);
    if (!m_paiGlobalIndices || !bValid) return;
    m_paiGlobalIndices->Set(iElementIndex, iGlobalIndex);
    SetModified();
}

int QMDataFEMElements::GetGlobalIndex(int iElementIndex) const
{
    return m_paiGlobalIndices ? m_paiGlobalIndices->Get(iElementIndex) : -1;
}

bool QMDataFEMElements::MatchesFlags(int iIndex, const unsigned char* pubFlags, unsigned char ubMask,
                                     unsigned char ubValue) const
{
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kIndexText);
    // No flag array means no filter, so everything matches.
    if (!pubFlags) return true;
    if (!bValid) return false;
    // ubMask picks the bits to compare: with mask 5 and value 1, flags 11 match (11 & 5 = 1) and
    // flags 15 do not (15 & 5 = 5). A value with bits outside the mask never matches.
    return (pubFlags[iIndex] & ubMask) == ubValue;
}

// ===========================================================================
// User properties
// ===========================================================================

const QMIntArray* QMDataFEMElements::GetUserPropertyArray(int iProperty) const
{
    // Null means either a bad property number, which is reported, or a property that has no array.
    return ValidProperty(iProperty) ? m_paiUserProperties[iProperty] : nullptr;
}

const int* QMDataFEMElements::GetUserPropertyData(int iProperty) const
{
    const QMIntArray* pai = GetUserPropertyArray(iProperty);
    return pai ? pai->GetDataPointer() : nullptr;
}

// Returns 0 on failure as well, which looks the same as a stored 0; GetUserPropertyByID tells the
// two apart through its result.
int QMDataFEMElements::GetUserProperty(int iProperty, int iElementIndex) const
{
    if (!ValidProperty(iProperty)) return 0;
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kElementIndexText);
    QDL_ASSERT(m_paiUserProperties[iProperty]);
    if (!bValid || !m_paiUserProperties[iProperty]) return 0;
    return m_paiUserProperties[iProperty]->Get(iElementIndex);
}

void QMDataFEMElements::SetUserProperty(int iProperty, int iElementIndex, int iValue)
{
    if (!ValidProperty(iProperty)) return;
    const bool bValid = (iElementIndex >= 0) && (iElementIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kElementIndexText);
    QDL_ASSERT(m_paiUserProperties[iProperty]);
    if (!bValid || !m_paiUserProperties[iProperty]) return;
    m_paiUserProperties[iProperty]->Set(iElementIndex, iValue);
}

bool QMDataFEMElements::GetUserPropertyByID(int iProperty, int iElementID, int* pValue) const
{
    if (!ValidProperty(iProperty)) return false;
    QDL_ASSERT(iElementID >= 0);
    QDL_ASSERT(pValue);
    QDL_ASSERT(m_paiUserProperties[iProperty]);
    if (!pValue || !m_paiUserProperties[iProperty]) return false;
    const int iIndex = FindElementIndex(iElementID);
    if (iIndex < 0) return false;
    *pValue = m_paiUserProperties[iProperty]->Get(iIndex);
    return true;
}

bool QMDataFEMElements::SetUserPropertyByID(int iProperty, int iElementID, int iValue)
{
    if (!ValidProperty(iProperty)) return false;
    QDL_ASSERT(iElementID >= 0);
    const int iIndex = FindElementIndex(iElementID);
    if (iIndex < 0) return false;
    SetUserProperty(iProperty, iIndex, iValue);
    return true;
}

int QMDataFEMElements::GetNumUserProperties() const
{
    int iNum = 0;
    for (const QMIntArray* pai : m_paiUserProperties) {
        if (pai) ++iNum;
    }
    return iNum;
}

// Makes the first iNumProperties properties exist and removes the rest. Properties that are kept
// lose their values: with elements present their arrays are reset to 0, otherwise emptied but
// still present.
void QMDataFEMElements::SetNumUserProperties(int iNumProperties)
{
    const bool bValid = (iNumProperties >= 0) && (iNumProperties <= QM_NUM_ELEMENT_USER_PROPERTIES);
    QDL_ASSERT_EXPR(bValid, "(iNumProperties >= 0) && (iNumProperties <= QM_NUM_ELEMENT_USER_PROPERTIES)");
    if (!bValid) return;
    const int iNumElements = GetNumElements();
    for (int p = 0; p < QM_NUM_ELEMENT_USER_PROPERTIES; ++p) {
        if (p >= iNumProperties) {
            QMDeleteAndNull(m_paiUserProperties[p]);
            continue;
        }
        if (!m_paiUserProperties[p]) m_paiUserProperties[p] = new QMIntArray;
        if (iNumElements > 0) {
            m_paiUserProperties[p]->Alloc(iNumElements, -1, true);
            m_paiUserProperties[p]->SetAll(0);
        } else {
            m_paiUserProperties[p]->Free();
        }
    }
}

// Copies the values into the first free property. The list needs exactly one value per element;
// false means a wrong length or no free property.
bool QMDataFEMElements::AddUserProperty(const QMIntArray& aiValues)
{
    if (aiValues.GetNumItems() != GetNumElements()) return false;
    for (QMIntArray*& pai : m_paiUserProperties) {
        if (pai) continue;
        pai = new QMIntArray(aiValues);
        SetModified();
        return true;
    }
    return false;
}

// ===========================================================================
// Element-expansion list and neighbour table
// ===========================================================================

void QMDataFEMElements::SetElementExpansions(QMElementExpansionList* pList)
{
    // Setting the same list again must not delete it, as the pointer kept would then be dangling.
    // Otherwise the old list is deleted, the new one is owned from here on, and null just removes
    // the old.
    if (pList == m_pElementExpansions) return;
    delete m_pElementExpansions;
    m_pElementExpansions = pList;
}

// Hands the list to the caller, who must delete it; the member becomes null so that the destructor
// does not delete it a second time.
QMElementExpansionList* QMDataFEMElements::TakeElementExpansions()
{
    QMElementExpansionList* pList = m_pElementExpansions;
    m_pElementExpansions = nullptr;
    return pList;
}

// The two tables and the flag are reset together so that none of them outlives the elements it was
// derived from; Free relies on this.
void QMDataFEMElements::ClearNeighbourInformation()
{
    QMDeleteAndNull(m_paiSurfaceNeighbours);
    QMDeleteAndNull(m_paiElementSurfaceStart);
    m_bNoVolumeElements = false;
}
