// The data sets of one database.
#include "QMODataSetManager.h"

#include "qdlAssert.h"

#include <algorithm>

// Manages the sets of one database in an array of slots and keeps their IDs distinct on entry:
// AddSet and SetSet first give a set without ID a free one, then refuse an ID already present.
// Removal by ID is turned into removal by slot. MarkSetElements and FindSetWithItem search inside
// the sets by bisection, so they rely on ascending items.
QMDataSetManager::QMDataSetManager(QMDatabase* pParent) : m_iReserved(0), m_pParent(pParent)
{
    QDL_ASSERT(m_pParent);
    m_apSets.SetParent(this);
}

QMDataSetManager::~QMDataSetManager() { m_apSets.RemoveAll(); }

// Tries 0 up to the number of slots minus one. IDs 0, 1, 3 give 2; IDs 0, 1, 2 use up all three
// candidates, so the count 3 itself must be free.
int QMDataSetManager::GetNextFreeSetID() const
{
    const int iNumSets = GetNumSets();
    for (int k = 0; k < iNumSets; ++k) {
        if (FindSetIndex(k) < 0) return k;
    }
    return iNumSets;
}

int QMDataSetManager::AddSet(QMDataSet* pSet)
{
    QDL_ASSERT(pSet);
    if (!pSet) return -1;
    if (pSet->GetID() < 0) pSet->SetID(GetNextFreeSetID());
    if (FindSetIndex(pSet->GetID()) >= 0) return -1;
    return m_apSets.Add(pSet);
}

void QMDataSetManager::SetSet(int iIndex, QMDataSet* pSet)
{
    QDL_ASSERT(pSet);
    if (!pSet) return;
    if (iIndex >= 0 && iIndex < GetNumSets() && m_apSets.GetAt(iIndex) == pSet) return;
    if (pSet->GetID() < 0) pSet->SetID(GetNextFreeSetID());
    // The set about to be replaced counts too: a new set carrying the ID of the one in the slot is
    // refused.
    if (FindSetIndex(pSet->GetID()) >= 0) return;
    // A slot outside is reported by the array, which stores nothing.
    const bool bInside = iIndex >= 0 && iIndex < GetNumSets();
    m_apSets.SetAt(iIndex, pSet, true);
    // Only a set that went into a slot is linked; one offered for a slot outside keeps its former
    // link.
    if (bInside) pSet->SetParent(this);
}

bool QMDataSetManager::RemoveSet(int iIndex)
{
    // Also catches the -1 that FindSetIndex gives for an unknown ID, which makes RemoveSetByID
    // return false.
    if (iIndex < 0 || iIndex >= GetNumSets()) return false;
    m_apSets.RemoveAt(iIndex, 1, true);
    return true;
}

bool QMDataSetManager::RemoveSets(const QMIntArray* paiSetIDs)
{
    if (!paiSetIDs) {
        RemoveAllSets();
        return true;
    }
    // Each ID is looked up afresh, so earlier removals cannot misdirect later ones, and unknown or
    // repeated IDs have no effect.
    for (int i = 0; i < paiSetIDs->GetNumItems(); ++i) RemoveSetByID(paiSetIDs->Get(i));
    return true;
}

void QMDataSetManager::GetSetIDs(QMIntArray* paiSetIDs) const
{
    QDL_ASSERT(paiSetIDs);
    if (!paiSetIDs) return;
    for (int i = 0; i < GetNumSets(); ++i) {
        if (const QMDataSet* pSet = m_apSets.GetAt(i)) paiSetIDs->Append(pSet->GetID());
    }
}

int QMDataSetManager::GetTotalNumItems() const
{
    int iTotal = 0;
    for (int i = 0; i < GetNumSets(); ++i) {
        if (const QMDataSet* pSet = m_apSets.GetAt(i)) iTotal += pSet->GetNumItems();
    }
    return iTotal;
}

void QMDataSetManager::MarkSetElements(const QMGeoPartID& part, const QMIntArray& aiSetIDs, QMUbyteArray* paubFlags,
                                       int iNumElements) const
{
    QDL_ASSERT(m_pParent);
    QDL_ASSERT(paubFlags);
    if (!paubFlags) return;
    std::vector<int> aiSorted;
    for (int i = 0; i < aiSetIDs.GetNumItems(); ++i) aiSorted.push_back(aiSetIDs.Get(i));
    // The binary search below needs ascending IDs, and the caller's list may come in any order.
    if (!std::is_sorted(aiSorted.begin(), aiSorted.end())) std::sort(aiSorted.begin(), aiSorted.end());
    // The smaller bound limits the writes. With 10 elements but 8 flags, element 9 is skipped
    // without a report, while element 12 is reported and skipped.
    const int iNumFlags = std::min(iNumElements, paubFlags->GetNumItems());
    for (int s = 0; s < GetNumSets(); ++s) {
        const QMDataSet* pSet = m_apSets.GetAt(s);
        if (!pSet || pSet->GetType() != QM_ITEM_ELEMENT) continue;
        if (!std::binary_search(aiSorted.begin(), aiSorted.end(), pSet->GetID())) continue;
        const QMDataSetItemArray& aItems = pSet->GetItems();
        // Items of one part lie together, so the scan starts at the part's first item with index 0
        // or above and ends at the first item of another part.
        auto it = std::lower_bound(aItems.begin(), aItems.end(), QMDataSetItem(part, 0));
        for (; it != aItems.end() && it->GetPartID() == part.iPartID && it->GetGeometryID() == part.iGeometryID;
             ++it) {
            QDL_ASSERT(it->GetElementIndex() < iNumElements);
            const int iElement = it->GetElementIndex();
            if (iElement < 0 || iElement >= iNumFlags) continue;
            (*paubFlags)[iElement] |= 4;
        }
    }
}

int QMDataSetManager::FindSetWithItem(const QMDataSetItem& item, const QMIntArray* paiSetIndices) const
{
    const int iNumVisits = paiSetIndices ? paiSetIndices->GetNumItems() : GetNumSets();
    for (int v = 0; v < iNumVisits; ++v) {
        const int iSlot = paiSetIndices ? paiSetIndices->Get(v) : v;
        // Listed slots that do not exist are passed over. The list order decides: for slots 2 and
        // 0, both holding the item, the ID of the set in slot 2 is returned.
        if (iSlot < 0 || iSlot >= GetNumSets()) continue;
        const QMDataSet* pSet = m_apSets.GetAt(iSlot);
        if (pSet && pSet->FindItem(item) >= 0) return pSet->GetID();
    }
    return -1;
}
