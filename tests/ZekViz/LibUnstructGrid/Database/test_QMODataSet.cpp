// Data sets: sorted unique items, lower-bound search, the set algebra, type
// changes and equality.
#include "QMODataSet.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace test_QMODataSet {

typedef std::vector<QMDataSetItem> Items;

Items ItemsOf(const QMDataSet& set) { return set.GetItems(); }

// Items go in through AddItem, so the set is sorted and unique whatever the order of the list. Its
// type stays 0.
QMDataSet SetOf(const Items& items)
{
    QMDataSet set;
    for (const QMDataSetItem& item : items) set.AddItem(item);
    return set;
}

} // namespace test_QMODataSet

// Readable items in failure messages.
inline void PrintTo(const QMDataSetItem& i, std::ostream* os)
{
    *os << "(" << i.GetGeometryID() << "," << i.GetPartID() << "," << i.GetElementIndex() << ")";
}

namespace test_QMODataSet {

TEST(QMODataSet, ItemsOrderByGeometryThenPartThenElement)
{
    const QMDataSetItem a(1, 2, 3);
    // The geometry decides first: 0 is below 1 although part and element are larger.
    EXPECT_TRUE(QMDataSetItem(0, 9, 9) < a);
    EXPECT_TRUE(QMDataSetItem(1, 1, 9) < a);
    EXPECT_TRUE(QMDataSetItem(1, 2, 2) < a);
    EXPECT_TRUE(QMDataSetItem(1, 2, 4) > a);
    // The order must be strict, because sorting and the lower-bound search rely on it.
    EXPECT_FALSE(a < a);
    EXPECT_EQ(a, QMDataSetItem(QMGeoPartID(1, 2), 3));
    // The third to fifth arguments supply geometry, part and element; 7, 8 and 5 don't enter the
    // item.
    EXPECT_EQ(a, QMDataSetItem(QMPartItem(7, 8, 1, 2, 3, 5)));
    QMDataSetItem b;
    b.Set(QMGeoPartID(1, 2), 0);
    b.SetElementIndex(3);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, QMDataSetItem(1, 2, 4));
}

TEST(QMODataSet, AddItemKeepsTheItemsSortedAndUnique)
{
    QMDataSet set;
    EXPECT_TRUE(set.AddItem(QMDataSetItem(1, 2, 5)));
    EXPECT_TRUE(set.AddItem(QMDataSetItem(1, 2, 3)));
    EXPECT_TRUE(set.AddItem(QMDataSetItem(0, 9, 9)));
    // A duplicate is refused with false and the set stays as it was.
    EXPECT_FALSE(set.AddItem(QMDataSetItem(1, 2, 5)));
    EXPECT_EQ((Items{{0, 9, 9}, {1, 2, 3}, {1, 2, 5}}), ItemsOf(set));
    EXPECT_EQ(1, set.FindItem(QMDataSetItem(1, 2, 3)));
    EXPECT_EQ(QMDataSetItem(1, 2, 5), set.GetItem(2));

    // Absent items: between, before and after the stored ones.
    for (const QMDataSetItem& absent : {QMDataSetItem(1, 2, 4), QMDataSetItem(-1, 0, 0), QMDataSetItem(2, 0, 0)}) {
        // A lower bound only gives a position, so the item there must still be compared: (1, 2, 4)
        // lands on (1, 2, 5). For (2, 0, 0) the position is the end, where there is no item to
        // read.
        EXPECT_EQ(-1, set.FindItem(absent));
        EXPECT_FALSE(set.RemoveItem(absent));
    }
    EXPECT_EQ(3, set.GetNumItems());
    EXPECT_TRUE(set.RemoveItem(QMDataSetItem(1, 2, 3)));
    EXPECT_EQ((Items{{0, 9, 9}, {1, 2, 5}}), ItemsOf(set));

    qdltest::ExpectAsserts asserts;
    // Two items are left, so index 2 is just outside; it is reported and a default item comes
    // back.
    EXPECT_EQ(QMDataSetItem(), set.GetItem(2));
    EXPECT_TRUE(asserts.saw("iIndex >= 0 && iIndex < GetNumItems()"));
}

TEST(QMODataSet, AppendedItemsAreSortedOnRequest)
{
    QMDataSet set;
    // AppendItem neither sorts nor drops duplicates. Until SortItems has run, the order that
    // FindItem depends on isn't there.
    set.AppendItem(QMDataSetItem(1, 1, 4));
    set.AppendItem(QMDataSetItem(1, 1, 2));
    set.AppendItem(QMDataSetItem(1, 1, 4));
    EXPECT_EQ(3, set.GetNumItems());
    set.SortItems();
    EXPECT_EQ((Items{{1, 1, 2}, {1, 1, 4}, {1, 1, 4}}), ItemsOf(set));
    // Of the two equal items at 1 and 2, the lower bound gives the first.
    EXPECT_EQ(1, set.FindItem(QMDataSetItem(1, 1, 4)));
    set.ClearItems();
    EXPECT_EQ(0, set.GetNumItems());
}

TEST(QMODataSet, UnionIntersectAndSubtractMergeTheSequences)
{
    const QMDataSet other = SetOf({{1, 1, 2}, {1, 1, 3}});
    struct Case {
        const char* szName;
        // A pointer to member lets one loop run all three operations on the same input: {1, 3} as
        // the set and {2, 3} as the argument, by element index.
        void (QMDataSet::*pfnOperation)(const QMDataSet&);
        Items expected;
    };
    const Case cases[] = {
        {"union", &QMDataSet::Union, {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
        {"intersect", &QMDataSet::Intersect, {{1, 1, 3}}},
        {"subtract", &QMDataSet::Subtract, {{1, 1, 1}}},
    };
    for (const Case& c : cases) {
        QMDataSet set;
        set.SetID(7);
        // The type must be set before the items are added, since changing it empties the set.
        set.SetType(QM_ITEM_ELEMENT);
        set.AddItems(SetOf({{1, 1, 1}, {1, 1, 3}}));
        (set.*c.pfnOperation)(other);
        EXPECT_EQ(c.expected, ItemsOf(set)) << c.szName;
        EXPECT_EQ(7, set.GetID()) << c.szName;
        EXPECT_EQ(QM_ITEM_ELEMENT, set.GetType()) << c.szName;
    }
    // With itself and with an empty set.
    QMDataSet set = SetOf({{0, 0, 1}, {0, 0, 2}});
    // The set is its own argument here, so an operation must not overwrite items it has yet to
    // read.
    set.Union(set);
    EXPECT_EQ(2, set.GetNumItems());
    set.Intersect(set);
    EXPECT_EQ(2, set.GetNumItems());
    set.Subtract(QMDataSet());
    EXPECT_EQ(2, set.GetNumItems());
    set.Subtract(set);
    EXPECT_EQ(0, set.GetNumItems());
}

TEST(QMODataSet, AddItemsAndRemoveItemsGoItemByItem)
{
    QMDataSet set = SetOf({{0, 0, 1}, {0, 0, 5}});
    // Element 5 is already present and is skipped; 3 is inserted between the others.
    set.AddItems(SetOf({{0, 0, 3}, {0, 0, 5}}));
    EXPECT_EQ((Items{{0, 0, 1}, {0, 0, 3}, {0, 0, 5}}), ItemsOf(set));
    set.AddItems(set);
    EXPECT_EQ(3, set.GetNumItems());
    // Element 9 isn't in the set and is ignored, while 1 is removed.
    set.RemoveItems(SetOf({{0, 0, 1}, {0, 0, 9}}));
    EXPECT_EQ((Items{{0, 0, 3}, {0, 0, 5}}), ItemsOf(set));
    // The argument shrinks along with the set, yet every item must go; a plain walk by index would
    // skip some.
    set.RemoveItems(set);
    EXPECT_EQ(0, set.GetNumItems());
}

TEST(QMODataSet, TypeChangesEmptyTheSetAndIntersectionIsRefused)
{
    QMDataSet set = SetOf({{0, 0, 1}});
    EXPECT_EQ(0, set.GetType());
    // Setting the type it already has keeps the items; only a real change, as to QM_ITEM_ELEMENT
    // below, empties the set.
    set.SetType(0);
    EXPECT_EQ(1, set.GetNumItems());
    set.AddItem(QMDataSetItem(0, 0, 2));
    set.SetType(QM_ITEM_ELEMENT);
    EXPECT_EQ(0, set.GetNumItems());
    set.AddItem(QMDataSetItem(0, 0, 2));
    {
        qdltest::ExpectAsserts asserts;
        // The refused type leaves both the old type and the item in place.
        set.SetType(QM_ITEM_INTERSECTION);
        EXPECT_TRUE(asserts.saw("type != QM_ITEM_INTERSECTION"));
    }
    EXPECT_EQ(QM_ITEM_ELEMENT, set.GetType());
    EXPECT_EQ(1, set.GetNumItems());
}

TEST(QMODataSet, CopiesTakeIDAndItemsAndEqualityComparesItemsOnly)
{
    QMDataSet a = SetOf({{0, 0, 1}, {0, 1, 0}});
    a.SetID(3);
    a.SetType(QM_ITEM_ELEMENT);
    // The type change above emptied the set, so the same two items are added again.
    a.AddItem(QMDataSetItem(0, 0, 1));
    a.AddItem(QMDataSetItem(0, 1, 0));
    QMDataSet b(a);
    EXPECT_EQ(3, b.GetID());
    // The copy starts with type 0 and no parent, although the source has the element type.
    EXPECT_EQ(0, b.GetType());
    EXPECT_EQ(nullptr, b.GetParent());
    EXPECT_TRUE(a == b);

    QMDataSet c;
    c.SetType(5);
    // Assignment takes over ID 3 and the items but keeps the target's own type 5.
    c = a;
    EXPECT_EQ(5, c.GetType());
    EXPECT_EQ(3, c.GetID());
    // The IDs now differ, 4 against 3, and the sets still compare equal.
    c.SetID(4);
    EXPECT_TRUE(a == c);
    c.RemoveItem(QMDataSetItem(0, 1, 0));
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(c.HasID(4));
    EXPECT_FALSE(c.HasID(3));
}

} // namespace test_QMODataSet
