// Pick results: the collection of pick items, all of them or the closest.
#include "QMOPickResult.h"

#include "QMOArray.h"
#include "qdlAssert.h"

#include <memory>
#include <vector>

QMPickResult::QMPickResult() : m_bKeepAllItems(true) {}

QMPickResult::~QMPickResult() { RemoveAllItems(); }

QMPickItem* QMPickResult::GetFirstItem() { return m_apItems.GetSize() > 0 ? m_apItems[0] : nullptr; }

const QMPickItem* QMPickResult::GetFirstItem() const { return m_apItems.GetSize() > 0 ? m_apItems[0] : nullptr; }

QMPickItem* QMPickResult::GetItem(int iItem)
{
    const QMPickResult* pThis = this;
    // Casting const away is sound here because this overload runs on a non-const object.
    return const_cast<QMPickItem*>(pThis->GetItem(iItem));
}

const QMPickItem* QMPickResult::GetItem(int iItem) const
{
    const bool bInside = iItem >= 0 && iItem < m_apItems.GetSize();
    QDL_ASSERT_EXPR(bInside, "iItem >= 0 && iItem < m_apItems.GetSize()");
    return bInside ? m_apItems[iItem] : nullptr;
}

bool QMPickResult::AddItem(const QMPickItem& item)
{
    if (m_bKeepAllItems || m_apItems.GetSize() == 0) {
        // The smart pointer owns the copy until the array has accepted it, so a failed Add frees
        // it; release() then leaves the array as sole owner.
        std::unique_ptr<QMPickItem> pCopy(new QMPickItem(item));
        if (m_apItems.Add(pCopy.get()) < 0) return false;
        pCopy.release();
        return true;
    }
    // Only non-null copies are ever stored.
    *m_apItems[0] = item;
    return true;
}

bool QMPickResult::AddItems(const QMPickResult& other)
{
    // Counted first: adding a result to itself copies its items once.
    const int n = other.m_apItems.GetSize();
    for (int i = 0; i < n; ++i) {
        const QMPickItem* pItem = other.m_apItems[i];
        if (!pItem) continue;
        // Items added before the failure stay in the list.
        if (!AddItem(*pItem)) return false;
        // Without this stop, each further item would overwrite slot 0 and the last one would
        // remain instead of the first.
        if (!m_bKeepAllItems) break;
    }
    return true;
}

bool QMPickResult::MakeRoomForCloser(const QMPickItem& item)
{
    const QMPickItem* pFirst = GetFirstItem();
    // Distances are compared exactly, and a tie keeps the present items. With a first item at 5, a
    // new one at 5 joins, one at 3 empties the list, and one at 8 is refused.
    if (!pFirst || pFirst->m_dDistance == item.m_dDistance) return true;
    if (pFirst->m_dDistance < item.m_dDistance) return false;
    RemoveAllItems();
    return true;
}

bool QMPickResult::AddClosestItem(const QMPickItem& item)
{
    // A farther item is not a failure, so true does not tell the caller that the item was stored.
    if (!MakeRoomForCloser(item)) return true;
    return AddItem(item);
}

bool QMPickResult::AddClosestItems(const QMPickResult& other)
{
    const QMPickItem* pOtherFirst = other.GetFirstItem();
    if (other.GetNumItems() == 0) return true;
    // One test decides for the whole batch; the other's later items are added without a look at
    // their distance. Its first item must therefore be its closest: with 5 held, a batch of 3 and
    // 9 leaves both 3 and 9 here.
    if (pOtherFirst && !MakeRoomForCloser(*pOtherFirst)) return true;
    return AddItems(other);
}

void QMPickResult::KeepFirstItemOnly()
{
    // The size test keeps an empty list from being grown to one slot without an item.
    if (m_apItems.GetSize() > 1) m_apItems.SetSize(1);
}

void QMPickResult::RemoveAllItems() { m_apItems.RemoveAll(); }

// The statement is pasted into the loop body and refers to the current item as pItem. There is no
// null test, which relies on AddItem storing nothing but real copies.
#define QM_PICK_RESULT_FOR_ITEMS(statement)                 \
    for (int i = 0; i < m_apItems.GetSize(); ++i) {         \
        QMPickItem* pItem = m_apItems[i];                   \
        statement;                                          \
    }

void QMPickResult::SetItemsFrameIndex(int iFrameIndex) { QM_PICK_RESULT_FOR_ITEMS(pItem->m_frame.iIndex = iFrameIndex) }
void QMPickResult::SetItemsFrameID(int iFrameID) { QM_PICK_RESULT_FOR_ITEMS(pItem->m_frame.iID = iFrameID) }
void QMPickResult::SetItemsPart(const QMIndexID& part) { QM_PICK_RESULT_FOR_ITEMS(pItem->m_part = part) }
void QMPickResult::SetItemsGeometryID(int iGeometryID) { QM_PICK_RESULT_FOR_ITEMS(pItem->m_iGeometryID = iGeometryID) }
void QMPickResult::SetItemsFEMModelID(int iFEMModelID) { QM_PICK_RESULT_FOR_ITEMS(pItem->m_iFEMModelID = iFEMModelID) }
void QMPickResult::SetItemsPartTypeItem(const QMIndexID& partTypeItem)
{
    QM_PICK_RESULT_FOR_ITEMS(pItem->m_partTypeItem = partTypeItem)
}
void QMPickResult::SetItemsPartItemVersion(int iPartItemVersion)
{
    QM_PICK_RESULT_FOR_ITEMS(pItem->m_iPartItemVersion = iPartItemVersion)
}

#undef QM_PICK_RESULT_FOR_ITEMS

void QMPickResult::SortByDistance()
{
    const int n = m_apItems.GetSize();
    if (n < 2) return;
    QMRealArray adDistances;
    adDistances.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i) {
        // Slot i holds the distance of item i, so the sorted indices can be read as item
        // positions.
        adDistances.Set(i, m_apItems[i]->m_dDistance);
    }
    // Entry i names the item that belongs at place i: distances 7, 2, 4 give the order 1, 2, 0.
    // The index array is owned here and freed on every return.
    std::unique_ptr<int[]> piOrder(adDistances.GetSortedIndices(true));
    if (!piOrder) return;
    // Pointers are gathered in a second list because writing in place would overwrite ones still
    // to be read. It also leaves m_apItems untouched if the loop below returns early.
    std::vector<QMPickItem*> apSorted(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int iFrom = piOrder[i];
        if (iFrom < 0 || iFrom >= n) return;  // not a permutation: keep the order
        apSorted[static_cast<size_t>(i)] = m_apItems[iFrom];
    }
    // A permutation of the owned pointers: moved through the base array, so
    // nothing is released.
    for (int i = 0; i < n; ++i) m_apItems.ElementAt(i) = apSorted[static_cast<size_t>(i)];
}
