#pragma once
// QMDataSet: a numbered collection of items of one kind (in practice
// elements of FEM parts), kept ascending and free of duplicates by every
// operation except AppendItem, whose caller keeps the order or calls
// SortItems. Counted; held by its set manager, which links it back.

#include "QMODataSetItem.h"
#include "QMOArray.h"
#include "QMORange.h"
#include "QMORefCountClass.h"
#include "QMOString.h"

class QMDataSetManager;

class QMDataSet : public QMRefCountClass {
public:
    // No manager, no items, ID -1, type 0.
    QMDataSet() : m_pParent(nullptr), m_iID(-1), m_itemType(0), m_iReserved(0) {}
    // A new set (no manager, type 0) with other's ID and items.
    QMDataSet(const QMDataSet& other);
    ~QMDataSet() override;
    // Copies the ID and the items; type and manager link stay.
    QMDataSet& operator=(const QMDataSet& other);
    // Equal item sequences; ID and type are not compared.
    bool operator==(const QMDataSet& other) const { return m_aItems == other.m_aItems; }
    bool operator!=(const QMDataSet& other) const { return !(*this == other); }

    QMDataSetManager* GetParent() const { return m_pParent; }
    // The manager's link, set when a manager takes the set.
    void SetParent(QMDataSetManager* pParent) { m_pParent = pParent; }

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMItemType GetType() const { return m_itemType; }
    // Another type empties the set; the same type keeps the items. Reports
    // "type != QM_ITEM_INTERSECTION" (nothing changed then).
    void SetType(QMItemType type);

    int GetNumItems() const { return static_cast<int>(m_aItems.size()); }
    // Item iIndex; reports "iIndex >= 0 && iIndex < GetNumItems()" (an
    // unfilled item then).
    QMDataSetItem GetItem(int iIndex) const;
    const QMDataSetItemArray& GetItems() const { return m_aItems; }
    void ClearItems() { m_aItems.clear(); }

    // Sorted insert; false, nothing changed, when an equal item is present.
    bool AddItem(const QMDataSetItem& item);
    // Appends without search or duplicate check.
    void AppendItem(const QMDataSetItem& item) { m_aItems.push_back(item); }
    // Ascending; equal items stay.
    void SortItems();
    // The index of the item, -1 when absent.
    int FindItem(const QMDataSetItem& item) const;
    // False when absent.
    bool RemoveItem(const QMDataSetItem& item);
    // AddItem (RemoveItem) for each item of other, in its order.
    void AddItems(const QMDataSet& other);
    void RemoveItems(const QMDataSet& other);

    // One merge pass over both ascending sequences: the items in either, in
    // both, or in this set and not in other. ID, type and link stay.
    void Union(const QMDataSet& other);
    void Intersect(const QMDataSet& other);
    void Subtract(const QMDataSet& other);

    // The name and description of the set info with this set's ID in the
    // meta data of the manager's database; empty without a manager or such
    // an info. Report "m_pParent->GetParent()".
    QMString GetName() const;
    QMString GetDescription() const;
    // Let every model of the listed states and models (null lists select
    // nothing) add its elements of the part (-1: every part) whose scalar
    // value lies in the range, or whose element property takes one of the
    // values. Report "m_pParent" (and "pDatabase"); AddElementsWithProperty
    // is false, changing nothing, unless the set holds elements.
    bool AddElementsInScalarRange(const QMResultID& id, const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs,
                                  int iPartID, const QMRealMinMax& range);
    bool AddElementsWithProperty(int iProperty, const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs,
                                 int iPartID, const QMIntArray& aiValues);

private:
    QMDataSetManager* m_pParent;
    QMDataSetItemArray m_aItems;
    int m_iID;
    QMItemType m_itemType;
    int m_iReserved;
};
