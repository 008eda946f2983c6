#pragma once
// QMPickResult: the pick items of one pick, owned copies. With
// m_bKeepAllItems (the default) every added item is kept; without it the
// result holds at most one item, which each addition overwrites.

#include "QMOIds.h"
#include "QMOPickItem.h"
#include "QMOTemplateArrayEx.h"

class QMPickResult {
public:
    QMPickResult();
    ~QMPickResult();
    QMPickResult(const QMPickResult&) = delete;
    QMPickResult& operator=(const QMPickResult&) = delete;

    int GetNumItems() const { return m_apItems.GetSize(); }
    // Null when empty.
    QMPickItem* GetFirstItem();
    const QMPickItem* GetFirstItem() const;
    // Reports "iItem >= 0 && iItem < m_apItems.GetSize()" and gives null
    // outside the list.
    QMPickItem* GetItem(int iItem);
    const QMPickItem* GetItem(int iItem) const;

    // Appends a copy when all items are kept or the list is empty, else
    // overwrites the first item; false when the append fails.
    bool AddItem(const QMPickItem& item);
    // AddItem of each item of the other in order (only its first one when a
    // single item is kept); false at the first failure.
    bool AddItems(const QMPickResult& other);
    // Adds only when the item is not farther than the first item: a nearer
    // one empties the list first, a farther one is dropped (true).
    bool AddClosestItem(const QMPickItem& item);
    // The same test with the other's first item, then AddItems.
    bool AddClosestItems(const QMPickResult& other);
    void KeepFirstItemOnly();
    void RemoveAllItems();

    // Applied to every item.
    void SetItemsFrameIndex(int iFrameIndex);
    void SetItemsFrameID(int iFrameID);
    void SetItemsPart(const QMIndexID& part);
    void SetItemsGeometryID(int iGeometryID);
    void SetItemsFEMModelID(int iFEMModelID);
    void SetItemsPartTypeItem(const QMIndexID& partTypeItem);
    void SetItemsPartItemVersion(int iPartItemVersion);

    // Ascending distance; a sorted list keeps its order.
    void SortByDistance();

private:
    typedef QMAEX<QMPickItem*, QMANRC<QMPickItem*>, QMADP*, QMANP<QMPickItem*, QMADP*> > ItemArray;

    // True when the list should take the other item by distance (emptied
    // first when it is nearer than the first item).
    bool MakeRoomForCloser(const QMPickItem& item);

    ItemArray m_apItems;

public:
    // Keep every added item (true) or only one; set before adding.
    bool m_bKeepAllItems;
};
