#pragma once
// QMDataSetItem: one element of a data set as a value record (geometry ID,
// part ID, element index), ordered lexicographically in that order, so that
// the items of one part lie together in a sorted set, ascending by element
// index. QMItemType names the kinds of set items.

#include "QMOIds.h"

#include <vector>

// The kind of a set, selection or pick item, 0 to 13; 0 is no type.
typedef int QMItemType;
const QMItemType QM_ITEM_ELEMENT = 4;
// Never the type of a set.
const QMItemType QM_ITEM_INTERSECTION = 10;

class QMDataSetItem {
public:
    // Geometry, part and element all -1 until the item is filled.
    QMDataSetItem() : m_iGeometryID(-1), m_iPartID(-1), m_iElementIndex(-1) {}
    QMDataSetItem(int iGeometryID, int iPartID, int iElementIndex)
        : m_iGeometryID(iGeometryID), m_iPartID(iPartID), m_iElementIndex(iElementIndex)
    {
    }
    QMDataSetItem(const QMGeoPartID& part, int iElementIndex)
        : m_iGeometryID(part.iGeometryID), m_iPartID(part.iPartID), m_iElementIndex(iElementIndex)
    {
    }
    // The geometry ID, part ID and item index; state, FEM model and sub-item
    // are dropped.
    explicit QMDataSetItem(const QMPartItem& item)
        : m_iGeometryID(item.iGeometryID), m_iPartID(item.iPartID), m_iElementIndex(item.iItemIndex)
    {
    }

    int GetGeometryID() const { return m_iGeometryID; }
    int GetPartID() const { return m_iPartID; }
    int GetElementIndex() const { return m_iElementIndex; }
    void SetElementIndex(int iElementIndex) { m_iElementIndex = iElementIndex; }
    void Set(const QMGeoPartID& part, int iElementIndex)
    {
        m_iGeometryID = part.iGeometryID;
        m_iPartID = part.iPartID;
        m_iElementIndex = iElementIndex;
    }

    bool operator==(const QMDataSetItem& o) const
    {
        return m_iGeometryID == o.m_iGeometryID && m_iPartID == o.m_iPartID && m_iElementIndex == o.m_iElementIndex;
    }
    bool operator!=(const QMDataSetItem& o) const { return !(*this == o); }
    bool operator<(const QMDataSetItem& o) const
    {
        if (m_iGeometryID != o.m_iGeometryID) return m_iGeometryID < o.m_iGeometryID;
        if (m_iPartID != o.m_iPartID) return m_iPartID < o.m_iPartID;
        return m_iElementIndex < o.m_iElementIndex;
    }
    bool operator>(const QMDataSetItem& o) const { return o < *this; }

private:
    int m_iGeometryID;
    int m_iPartID;
    int m_iElementIndex;
};

// The items of a set: one contiguous, growable sequence.
typedef std::vector<QMDataSetItem> QMDataSetItemArray;
