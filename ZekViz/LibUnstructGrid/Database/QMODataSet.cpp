// A numbered, sorted collection of set items.
#include "QMODataSet.h"

#include "qdlAssert.h"

#include <algorithm>
#include <iterator>

// Keeps the items of a set in one sorted vector and does lookup, editing and set algebra on it.
// AddItem, FindItem and RemoveItem use binary search, while Union, Intersect and Subtract merge
// two sequences, so they depend on ascending items. After AppendItem has put items out of order,
// SortItems must run before these methods are used again.
QMDataSet::QMDataSet(const QMDataSet& other) : QMDataSet() { *this = other; }

QMDataSet::~QMDataSet() {}

QMDataSet& QMDataSet::operator=(const QMDataSet& other)
{
    if (&other == this) return *this;
    m_iID = other.m_iID;
    m_aItems = other.m_aItems;
    return *this;
}

void QMDataSet::SetType(QMItemType type)
{
    QDL_ASSERT(type != QM_ITEM_INTERSECTION);
    // Returns ahead of the clearing below, so a refused type leaves both the old type and the
    // items in place.
    if (type == QM_ITEM_INTERSECTION) return;
    if (type != m_itemType) m_aItems.clear();
    m_itemType = type;
}

QMDataSetItem QMDataSet::GetItem(int iIndex) const
{
    QDL_ASSERT(iIndex >= 0 && iIndex < GetNumItems());
    // An index equal to the item count is already outside. The item returned then has -1 in all
    // three fields.
    if (iIndex < 0 || iIndex >= GetNumItems()) return QMDataSetItem();
    return m_aItems[static_cast<size_t>(iIndex)];
}

bool QMDataSet::AddItem(const QMDataSetItem& item)
{
    // Finds the first item not less than the new one, which is either its equal or the place to
    // insert. With elements 2, 5, 9 of one part, 7 goes in before 9, while 5 stops at its equal
    // and is refused.
    const auto it = std::lower_bound(m_aItems.begin(), m_aItems.end(), item);
    if (it != m_aItems.end() && *it == item) return false;
    m_aItems.insert(it, item);
    return true;
}

void QMDataSet::SortItems() { std::stable_sort(m_aItems.begin(), m_aItems.end()); }

int QMDataSet::FindItem(const QMDataSetItem& item) const
{
    const auto it = std::lower_bound(m_aItems.begin(), m_aItems.end(), item);
    return it != m_aItems.end() && *it == item ? static_cast<int>(it - m_aItems.begin()) : -1;
}

bool QMDataSet::RemoveItem(const QMDataSetItem& item)
{
    const auto it = std::lower_bound(m_aItems.begin(), m_aItems.end(), item);
    if (it == m_aItems.end() || *it != item) return false;
    m_aItems.erase(it);
    return true;
}

void QMDataSet::AddItems(const QMDataSet& other)
{
    // A copy first: other may be this set.
    const QMDataSetItemArray aItems = other.m_aItems;
    for (const QMDataSetItem& item : aItems) AddItem(item);
}

void QMDataSet::RemoveItems(const QMDataSet& other)
{
    // Iterates over a copy because RemoveItem erases from m_aItems, which would invalidate the
    // loop's iterators when other is this set. Removing a set from itself thus empties it.
    const QMDataSetItemArray aItems = other.m_aItems;
    for (const QMDataSetItem& item : aItems) RemoveItem(item);
}

void QMDataSet::Union(const QMDataSet& other)
{
    // The result is built apart and swapped in at the end, since the merge must not write into a
    // sequence it is still reading.
    QMDataSetItemArray aResult;
    aResult.reserve(m_aItems.size() + other.m_aItems.size());
    std::set_union(m_aItems.begin(), m_aItems.end(), other.m_aItems.begin(), other.m_aItems.end(),
                   std::back_inserter(aResult));
    m_aItems.swap(aResult);
}

void QMDataSet::Intersect(const QMDataSet& other)
{
    QMDataSetItemArray aResult;
    aResult.reserve(std::min(m_aItems.size(), other.m_aItems.size()));
    std::set_intersection(m_aItems.begin(), m_aItems.end(), other.m_aItems.begin(), other.m_aItems.end(),
                          std::back_inserter(aResult));
    m_aItems.swap(aResult);
}

void QMDataSet::Subtract(const QMDataSet& other)
{
    QMDataSetItemArray aResult;
    aResult.reserve(m_aItems.size());
    std::set_difference(m_aItems.begin(), m_aItems.end(), other.m_aItems.begin(), other.m_aItems.end(),
                        std::back_inserter(aResult));
    m_aItems.swap(aResult);
}
