// The element collection: element-by-element editing through element records.
#include "QMOFEMElements.h"

#include "QMOMath.h"
#include "qdlAssert.h"

#include <vector>

namespace {

// Appends, reads, replaces and removes elements while keeping the collection's parallel arrays in
// step. An element's nodes form a run in the shared connects array, located by its start offset,
// so an edit that changes a run's length also shifts the starts behind it. IDs, global indices,
// user properties and polyhedron indices are optional and get one entry per element once they
// exist. Types are held as one common type until a differing one arrives, then in a per-element
// buffer. Polyhedrons are refused throughout, and an edit that succeeds drops the neighbour
// information.
const char* const kExchangeIndexText = "(iIndex >= 0) && (iIndex < GetNumElements())";

// Gives a per-element array exactly iNumElements items (new ones iFill).
void FitToCount(QMIntArray* pai, int iNumElements, int iFill)
{
    // At most one of the two steps does work: with 5 elements, 7 items are cut to 5, while 3 items
    // get two fill values.
    if (pai->GetNumItems() > iNumElements) pai->SetNumItems(iNumElements);
    while (pai->GetNumItems() < iNumElements) pai->Append(iFill);
}

// Creates a missing per-element array (with bCreate: iNumElements items of
// -1, room for iCapacity).
void EnsurePerElement(QMIntArray*& pai, bool bCreate, int iNumElements, int iCapacity)
{
    // The pointer comes in by reference, so a new array lands directly in the caller's member.
    // Without bCreate a missing array stays missing.
    if (!pai) {
        if (!bCreate) return;
        pai = new QMIntArray;
        pai->Alloc(iCapacity > 0 ? iCapacity : 1, -1, false);
    }
    // This also runs for an array that already existed. The caller's next Append then lands
    // exactly at index iNumElements, the new element's place.
    FitToCount(pai, iNumElements, -1);
}

} // namespace

// Reserves room with slack, so that a series of appends does not reallocate each time. The slack
// is an eighth of the capacity, held between 4 and 1024: capacity 80 with 79 elements and one more
// gives 79 + 10 + 1 = 90.
void QMDataFEMElements::GrowForAppend(int iNumNew, bool bSingle)
{
    const int iNumElements = GetNumElements();
    const int iCapacity = GetNumAllocatedElements();
    // The comparison is strict, so an append that would exactly fill the capacity already makes it
    // grow.
    if (iNumElements + iNumNew < iCapacity) return;
    int iStep = iCapacity / 8;
    QMClamp(iStep, 4, 1024);
    SetNumAllocatedElements(bSingle ? iNumElements + iStep + 1 : iNumElements + iNumNew + iStep);
}

// Switches from the common type to one type per slot. Existing elements receive the common type
// and spare slots the null type, so it has to run before the common type is overwritten.
void QMDataFEMElements::MakeTypeBuffer()
{
    const int n = GetNumElements();
    int iSlots = GetNumAllocatedElements() > n ? GetNumAllocatedElements() : n;
    if (iSlots < 1) iSlots = 1;
    delete[] m_pElementTypes;
    m_pElementTypes = new QMFEMElementType[iSlots];
    m_iNumTypeSlots = iSlots;
    for (int i = 0; i < iSlots; ++i) m_pElementTypes[i] = i < n ? m_commonElementType : QMFEM_NULL_ELEMENT;
    // A null common type marks the buffer as the source of types. A real type then differs from
    // it, which is why SetElement keeps writing to the buffer.
    m_commonElementType = QMFEM_NULL_ELEMENT;
}

// Appends one element at index n, the count before the append, and extends each per-element array
// that exists. A polyhedron is refused before anything changes.
bool QMDataFEMElements::AddElement(QMFEMElementType elementType, const int* piNodeIndices, int iNumElementNodes,
                                   int iID, int iGlobalIndex)
{
    QDL_ASSERT(elementType != QMFEM_POLYHEDRONS);
    if (elementType == QMFEM_POLYHEDRONS) return false;
    QDL_ASSERT(iNumElementNodes == QMFEMGetNumElementNodes(elementType));
    if (iNumElementNodes < 0) iNumElementNodes = 0;
    // The node indices may lie in this collection's connects, which may move.
    std::vector<int> aiNodes;
    if (piNodeIndices && iNumElementNodes > 0) aiNodes.assign(piNodeIndices, piNodeIndices + iNumElementNodes);

    const int n = GetNumElements();
    GrowForAppend(1, true);
    const int iCapacity = GetNumAllocatedElements();
    // The first element of an empty collection sets the common type, so a collection of one type
    // needs no buffer.
    if (!m_pElementTypes && n == 0) m_commonElementType = elementType;

    // The start is the connect count before this element's nodes go in: with 8 connects stored,
    // the new run begins at 8. Appending the nodes first would point it past its own run.
    m_aiStartNodes.Append(GetNumConnects());
    if (!aiNodes.empty()) m_aiConnects.Append(aiNodes.data(), static_cast<int>(aiNodes.size()));

    // An ID of 0 or more creates the array, and earlier elements get -1. Once the array exists, a
    // negative ID is appended too, because skipping it would shift later entries.
    EnsurePerElement(m_paiIDs, iID >= 0, n, iCapacity);
    if (m_paiIDs) m_paiIDs->Append(iID);
    EnsurePerElement(m_paiGlobalIndices, iGlobalIndex >= 0, n, iCapacity);
    if (m_paiGlobalIndices) m_paiGlobalIndices->Append(iGlobalIndex);

    if (m_pElementTypes || elementType != m_commonElementType) {
        if (!m_pElementTypes) MakeTypeBuffer();
        EnsureTypeSlots(n + 1);
        m_pElementTypes[n] = elementType;
        m_commonElementType = QMFEM_NULL_ELEMENT;
    }
    for (QMIntArray*& pai : m_paiUserProperties) {
        EnsurePerElement(pai, false, n, iCapacity);
        if (pai) pai->Append(-1);
    }
    if (!m_elementPolyhedronIndexArray.empty()) {
        // Bringing the list to n entries first makes the push land at index n.
        m_elementPolyhedronIndexArray.resize(static_cast<size_t>(n), -1);
        m_elementPolyhedronIndexArray.push_back(-1);
    }
    ClearNeighbourInformation();
    SetModified();
    return true;
}

// Appends a block, deciding once for all records which optional arrays and whether a type buffer
// are needed.
bool QMDataFEMElements::AddElements(const QMElement* pElements, int iNumElements)
{
    QDL_ASSERT(pElements && (iNumElements > 0));
    if (!pElements || iNumElements <= 0) return false;
    // Every record is checked before anything changes.
    bool bAnyID = m_paiIDs != nullptr;
    bool bAnyGlobalIndex = m_paiGlobalIndices != nullptr;
    bool bValid = true;
    for (int i = 0; i < iNumElements; ++i) {
        const QMElement* pElmt = pElements + i;
        QDL_ASSERT(pElmt->GetType() != QMFEM_POLYHEDRONS);
        if (pElmt->GetType() == QMFEM_POLYHEDRONS) {
            bValid = false;
            continue;
        }
        QDL_ASSERT(pElmt->GetNumNodes() == QMFEMGetNumElementNodes(pElmt->GetType()));
        QDL_ASSERT(!pElmt->GetNodes());
        // The append loop reads nodes through GetConnects, so a record that has GetNodes set
        // refuses the whole block.
        if (pElmt->GetNodes()) bValid = false;
        bAnyID = bAnyID || pElmt->GetID() >= 0;
        bAnyGlobalIndex = bAnyGlobalIndex || pElmt->GetGlobalIndex() >= 0;
    }
    if (!bValid) return false;

    const int n = GetNumElements();
    GrowForAppend(iNumElements, false);
    const int iCapacity = GetNumAllocatedElements();
    if (!m_pElementTypes && n == 0) m_commonElementType = pElements[0].GetType();
    bool bAnyOtherType = false;
    for (int i = 0; i < iNumElements; ++i) bAnyOtherType = bAnyOtherType || pElements[i].GetType() != m_commonElementType;
    // This comes before the first start is appended, while the element count is still n, so just
    // the old elements inherit the common type.
    if (!m_pElementTypes && bAnyOtherType) MakeTypeBuffer();
    EnsurePerElement(m_paiIDs, bAnyID, n, iCapacity);
    EnsurePerElement(m_paiGlobalIndices, bAnyGlobalIndex, n, iCapacity);
    for (QMIntArray*& pai : m_paiUserProperties) EnsurePerElement(pai, false, n, iCapacity);
    // The loop below writes slots n to n + iNumElements - 1 without growing the buffer.
    EnsureTypeSlots(n + iNumElements);
    if (!m_elementPolyhedronIndexArray.empty()) m_elementPolyhedronIndexArray.resize(static_cast<size_t>(n), -1);

    for (int i = 0; i < iNumElements; ++i) {
        const QMElement& element = pElements[i];
        m_aiStartNodes.Append(GetNumConnects());
        const QMIntArray* paiConnects = element.GetConnects();
        if (paiConnects && paiConnects->GetNumItems() > 0)
            m_aiConnects.Append(paiConnects->GetDataPointer(), paiConnects->GetNumItems());
        if (m_paiIDs) m_paiIDs->Append(element.GetID());
        if (m_paiGlobalIndices) m_paiGlobalIndices->Append(element.GetGlobalIndex());
        if (m_pElementTypes) m_pElementTypes[n + i] = element.GetType();
        for (int p = 0; p < QM_NUM_ELEMENT_USER_PROPERTIES; ++p) {
            if (m_paiUserProperties[p]) m_paiUserProperties[p]->Append(element.GetUserProperty(p));
        }
        // One polyhedron index per element, kept in step.
        if (!m_elementPolyhedronIndexArray.empty()) m_elementPolyhedronIndexArray.push_back(-1);
    }
    ClearNeighbourInformation();
    return true;
}

void QMDataFEMElements::GetElement(int iIndex, QMElement* pElement) const
{
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    const QMFEMElementType type = bValid ? GetElementType(iIndex) : QMFEM_NULL_ELEMENT;
    QDL_ASSERT(GetElementType(iIndex) != QMFEM_POLYHEDRONS);
    QDL_ASSERT(pElement);
    QDL_ASSERT_EXPR(bValid, kExchangeIndexText);
    if (!bValid || !pElement || type == QMFEM_POLYHEDRONS) return;

    int iStart = 0;
    int iCount = 0;
    if (!GetElementRun(iIndex, &iStart, &iCount)) iCount = 0;
    // The type's node count, but never more than the element's own run.
    int iNumNodes = QMFEMGetNumElementNodes(type);
    if (iNumNodes > iCount) iNumNodes = iCount;
    const int* piNodes = iNumNodes > 0 ? m_aiConnects.GetDataPointer() + iStart : nullptr;
    const int iID = (m_paiIDs && m_paiIDs->IsValidIndex(iIndex)) ? m_paiIDs->Get(iIndex) : -1;
    const int iGlobalIndex =
        (m_paiGlobalIndices && m_paiGlobalIndices->IsValidIndex(iIndex)) ? m_paiGlobalIndices->Get(iIndex) : -1;
    // Missing IDs and global indices read as -1. Absent user property arrays read as 0 below,
    // unlike the -1 that AddElement stores in existing ones.
    pElement->Set(type, piNodes, iNumNodes, iID, iGlobalIndex);
    for (int p = 0; p < QM_NUM_ELEMENT_USER_PROPERTIES; ++p) {
        const QMIntArray* pai = m_paiUserProperties[p];
        pElement->SetUserProperty(p, (pai && pai->IsValidIndex(iIndex)) ? pai->Get(iIndex) : 0);
    }
}

// Replaces an element in place. A negative ID or global index in the record leaves the stored
// value as it was.
void QMDataFEMElements::SetElement(int iIndex, const QMElement& element)
{
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kExchangeIndexText);
    QDL_ASSERT(element.GetType() != QMFEM_POLYHEDRONS);
    QDL_ASSERT(element.GetType() != QMFEM_NULL_ELEMENT);
    if (element.GetType() != QMFEM_POLYHEDRONS && element.GetType() != QMFEM_NULL_ELEMENT)
        QDL_ASSERT(element.GetNumNodes() == QMFEMGetNumElementNodes(element.GetType()));
    QDL_ASSERT(element.GetConnects());
    if (!bValid || element.GetType() == QMFEM_POLYHEDRONS || element.GetType() == QMFEM_NULL_ELEMENT ||
        !element.GetConnects())
        return;
    int iStart = 0;
    int iOld = 0;
    if (!QDL_CHECK(GetElementRun(iIndex, &iStart, &iOld))) return;

    // The element's own run is replaced, so the following elements keep theirs.
    const QMIntArray& aiNew = *element.GetConnects();
    const int iNew = aiNew.GetNumItems();
    if (iOld > 0) m_aiConnects.Remove(iStart, iOld);
    if (iNew > 0) m_aiConnects.Insert(iStart, aiNew);
    if (iNew != iOld) {
        // Later runs moved by the difference in length: going from 4 to 6 nodes adds 2 to each
        // following start.
        for (int i = iIndex + 1; i < GetNumElements(); ++i) m_aiStartNodes.Set(i, m_aiStartNodes.Get(i) + iNew - iOld);
    }

    const int n = GetNumElements();
    if (element.GetID() >= 0) {
        EnsurePerElement(m_paiIDs, true, n, GetNumAllocatedElements());
        m_paiIDs->Set(iIndex, element.GetID());
    }
    if (element.GetGlobalIndex() >= 0) {
        EnsurePerElement(m_paiGlobalIndices, true, n, GetNumAllocatedElements());
        m_paiGlobalIndices->Set(iIndex, element.GetGlobalIndex());
    }
    if (element.GetType() != m_commonElementType) {
        if (!m_pElementTypes) MakeTypeBuffer();
        EnsureTypeSlots(iIndex + 1);
        m_pElementTypes[iIndex] = element.GetType();
        m_commonElementType = QMFEM_NULL_ELEMENT;
    }
    for (int p = 0; p < QM_NUM_ELEMENT_USER_PROPERTIES; ++p) {
        QMIntArray* pai = m_paiUserProperties[p];
        if (pai && pai->IsValidIndex(iIndex)) pai->Set(iIndex, element.GetUserProperty(p));
    }
    // The new type is no polyhedron, so a former link to one is cut.
    if (static_cast<size_t>(iIndex) < m_elementPolyhedronIndexArray.size())
        m_elementPolyhedronIndexArray[static_cast<size_t>(iIndex)] = -1;
    ClearNeighbourInformation();
}

// Removes the element's run, its start and its entry in each array, so later elements move down by
// one index.
bool QMDataFEMElements::RemoveElement(int iIndex)
{
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, kExchangeIndexText);
    if (!bValid) return false;
    QDL_ASSERT(GetElementType(iIndex) != QMFEM_POLYHEDRONS);
    if (GetElementType(iIndex) == QMFEM_POLYHEDRONS) return false;
    int iStart = 0;
    int iCount = 0;
    if (!QDL_CHECK(GetElementRun(iIndex, &iStart, &iCount))) return false;

    if (iCount > 0) m_aiConnects.Remove(iStart, iCount);
    m_aiStartNodes.Remove(iIndex, 1);
    // After the removal, index iIndex holds the next element. Starts 0, 4, 12 without the middle
    // element of 8 nodes become 0, 12 and then 0, 4.
    for (int i = iIndex; i < GetNumElements(); ++i) m_aiStartNodes.Set(i, m_aiStartNodes.Get(i) - iCount);
    // The user properties are listed by hand here, so a change of QM_NUM_ELEMENT_USER_PROPERTIES
    // must be followed in this list.
    QMIntArray* apaiPerElement[] = {m_paiIDs, m_paiGlobalIndices, m_paiUserProperties[0], m_paiUserProperties[1],
                                    m_paiUserProperties[2]};
    for (QMIntArray* pai : apaiPerElement) {
        if (pai && pai->IsValidIndex(iIndex)) pai->Remove(iIndex, 1);
    }
    if (m_pElementTypes) {
        for (int i = iIndex; i + 1 < m_iNumTypeSlots; ++i) m_pElementTypes[i] = m_pElementTypes[i + 1];
        if (m_iNumTypeSlots > 0) m_pElementTypes[m_iNumTypeSlots - 1] = QMFEM_NULL_ELEMENT;
    }
    if (static_cast<size_t>(iIndex) < m_elementPolyhedronIndexArray.size())
        m_elementPolyhedronIndexArray.erase(m_elementPolyhedronIndexArray.begin() + iIndex);
    ClearNeighbourInformation();
    return true;
}

bool QMDataFEMElements::RemoveElements(int iFirst, int iCount)
{
    // Going from high to low keeps the remaining indices valid: iFirst 3 and iCount 2 remove 4,
    // then 3. A count of zero or less removes nothing and returns true. After a failure the
    // elements already removed stay removed.
    for (int i = iFirst + iCount - 1; i >= iFirst; --i) {
        if (!RemoveElement(i)) return false;
    }
    return true;
}
