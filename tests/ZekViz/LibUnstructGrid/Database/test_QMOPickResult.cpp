// Pick items and pick results: defaults, keep-all and keep-one collection,
// the closest-item rules, trimming, the item setters and the distance sort.
#include "QMOPickResult.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOPickResult {

// Collects pick items in a result and compares the list of distances after each operation. The
// keep-all flag decides whether a new item is appended or overwrites the single one, and the
// closest-item calls add a comparison with the first item in the list before that. Since first
// means first in order and not nearest, many expected values depend on the order of adding. The
// tag given to an item lets the tests recognise it after it has been copied, replaced or sorted.
QMPickItem ItemAt(double dDistance, int iTag = 0)
{
    QMPickItem item;
    item.m_dDistance = dDistance;
    item.m_iTag2 = iTag;
    return item;
}

// Reads the distances in list order, so comparing two vectors checks the order as well as the
// contents.
std::vector<double> Distances(const QMPickResult& result)
{
    std::vector<double> d;
    for (int i = 0; i < result.GetNumItems(); ++i) d.push_back(result.GetItem(i)->m_dDistance);
    return d;
}

TEST(QMOPickResult, PickItemDefaults)
{
    const QMPickItem item;
    // This is 1e30 rounded to float and widened to double; an exact comparison with the double
    // 1e30 would fail.
    EXPECT_EQ(item.m_dDistance, 1.0000000150474662e30);
    EXPECT_EQ(item.m_iTag1, 1);
    EXPECT_EQ(item.m_iTag2, 0);
    EXPECT_EQ(item.m_iTag3, 0);
    // The cast limits the comparison to the base part, leaving out the distance and tags checked
    // above.
    EXPECT_TRUE(static_cast<const QMSelectItem&>(item) == QMSelectItem());
    QMPickItem copy;
    copy = ItemAt(2.5, 7);
    copy.m_element.Set(3, 4);
    const QMPickItem copied(copy);
    EXPECT_EQ(copied.m_dDistance, 2.5);
    EXPECT_EQ(copied.m_iTag2, 7);
    EXPECT_EQ(copied.m_element, QMIndexID(3, 4));
}

TEST(QMOPickResult, KeepAllAppendsCopiesKeepOneOverwrites)
{
    QMPickResult all;
    EXPECT_TRUE(all.m_bKeepAllItems);
    EXPECT_EQ(all.GetNumItems(), 0);
    EXPECT_EQ(all.GetFirstItem(), nullptr);
    QMPickItem item = ItemAt(3);
    EXPECT_TRUE(all.AddItem(item));
    item.m_dDistance = 1;  // the result holds a copy
    EXPECT_TRUE(all.AddItem(item));
    EXPECT_EQ(Distances(all), (std::vector<double>{3, 1}));
    EXPECT_EQ(all.GetFirstItem(), all.GetItem(0));

    QMPickResult one;
    one.m_bKeepAllItems = false;
    EXPECT_TRUE(one.AddItem(ItemAt(3)));
    const QMPickItem* pFirst = one.GetFirstItem();
    // AddItem does not compare distances: the farther 5 replaces 3. It is written into the
    // existing item, so the pointer taken earlier stays valid and sees the new values.
    EXPECT_TRUE(one.AddItem(ItemAt(5, 9)));
    EXPECT_EQ(one.GetNumItems(), 1);
    EXPECT_EQ(one.GetFirstItem(), pFirst);
    EXPECT_EQ(pFirst->m_dDistance, 5);
    EXPECT_EQ(pFirst->m_iTag2, 9);

    // Adding another result: all of it, or only its first item.
    EXPECT_TRUE(all.AddItems(QMPickResult()));
    EXPECT_TRUE(one.AddItems(all));
    // The source holds 3 and 1. Keep-one takes its first item, 3, although 1 is nearer.
    EXPECT_EQ(Distances(one), (std::vector<double>{3}));
    QMPickResult both;
    EXPECT_TRUE(both.AddItems(all));
    EXPECT_TRUE(both.AddItems(all));
    EXPECT_EQ(Distances(both), (std::vector<double>{3, 1, 3, 1}));
    // A result added to itself copies its items once.
    EXPECT_TRUE(all.AddItems(all));
    EXPECT_EQ(Distances(all), (std::vector<double>{3, 1, 3, 1}));
    // Compared with itself the first distance is equal, and equal appends under keep-all, so four
    // items become eight.
    EXPECT_TRUE(all.AddClosestItems(all));
    EXPECT_EQ(all.GetNumItems(), 8);
}

TEST(QMOPickResult, ClosestItemRules)
{
    struct Case {
        const char* what;
        bool keepAll;
        std::vector<double> before;
        double added;
        std::vector<double> after;
    };
    // Only the front item is compared. With 3, 1 in the list an added 2 beats 3 and empties the
    // list, so the nearer 1 is lost as well.
    const Case cases[] = {
        {"empty takes any", true, {}, 4, {4}},
        {"nearer empties the list first", true, {3, 5}, 2, {2}},
        {"farther is dropped", true, {3, 1}, 4, {3, 1}},
        {"equal appends with keep-all", true, {3, 5}, 3, {3, 5, 3}},
        {"only the first item is compared", true, {3, 1}, 2, {2}},
        {"nearer replaces the single item", false, {3}, 2, {2}},
        {"farther leaves the single item", false, {3}, 4, {3}},
        {"equal overwrites the single item", false, {3}, 3, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs every rule twice, once with a single item and once with a result holding that item,
        // as both forms must agree.
        for (bool bResultForm : {false, true}) {
            QMPickResult result;
            for (double d : c.before) result.AddItem(ItemAt(d));
            // Set after filling, so the starting items are appended under the default keep-all
            // whatever the case asks for.
            result.m_bKeepAllItems = c.keepAll;
            if (bResultForm) {
                QMPickResult other;
                other.AddItem(ItemAt(c.added, 1));
                EXPECT_TRUE(result.AddClosestItems(other));
            } else {
                EXPECT_TRUE(result.AddClosestItem(ItemAt(c.added, 1)));
            }
            EXPECT_EQ(Distances(result), c.after);
        }
    }

    // The other result's first item decides; then every item is added.
    QMPickResult result;
    result.AddItem(ItemAt(4));
    QMPickResult other;
    other.AddItem(ItemAt(2));
    other.AddItem(ItemAt(6));
    // The 2 beats 4 and empties the list, then both items are added, including 6, which is farther
    // than the item removed.
    EXPECT_TRUE(result.AddClosestItems(other));
    EXPECT_EQ(Distances(result), (std::vector<double>{2, 6}));
    // An empty result has no first item to compare, so the list stays as it is and the call still
    // succeeds.
    EXPECT_TRUE(result.AddClosestItems(QMPickResult()));
    EXPECT_EQ(result.GetNumItems(), 2);
}

TEST(QMOPickResult, TrimmingAndRemoval)
{
    QMPickResult result;
    result.KeepFirstItemOnly();
    EXPECT_EQ(result.GetNumItems(), 0);
    for (double d : {3.0, 1.0, 2.0}) result.AddItem(ItemAt(d));
    // Keeps the item added first, 3, and not the nearest, 1.
    result.KeepFirstItemOnly();
    EXPECT_EQ(Distances(result), (std::vector<double>{3}));
    result.AddItem(ItemAt(1));
    result.RemoveAllItems();
    EXPECT_EQ(result.GetNumItems(), 0);
    EXPECT_EQ(result.GetFirstItem(), nullptr);
    result.AddItem(ItemAt(8));
    EXPECT_EQ(Distances(result), (std::vector<double>{8}));
}

TEST(QMOPickResult, GetItemOutsideTheListReportsAndGivesNull)
{
    QMPickResult result;
    result.AddItem(ItemAt(1));
    const QMPickResult& constResult = result;
    // With one item in the list these are the nearest indices outside it on either side.
    for (int i : {-1, 1}) {
        qdltest::ExpectAsserts asserts;
        EXPECT_EQ(result.GetItem(i), nullptr);
        EXPECT_EQ(constResult.GetItem(i), nullptr);
        // One report from the const and one from the non-const overload. The collector is made
        // anew for each index, so the count starts at zero.
        EXPECT_EQ(asserts.count(), 2u);
        EXPECT_TRUE(asserts.saw("iItem >= 0 && iItem < m_apItems.GetSize()"));
    }
}

TEST(QMOPickResult, SettersReachEveryItem)
{
    QMPickResult result;
    result.AddItem(ItemAt(1));
    result.AddItem(ItemAt(2));
    // Index and ID of the frame are set by separate calls that must not overwrite each other;
    // together they give the pair 3, 30 checked below.
    result.SetItemsFrameIndex(3);
    result.SetItemsFrameID(30);
    result.SetItemsPart(QMIndexID(4, 40));
    result.SetItemsGeometryID(5);
    result.SetItemsFEMModelID(6);
    result.SetItemsPartTypeItem(QMIndexID(7, 70));
    result.SetItemsPartItemVersion(8);
    for (int i = 0; i < 2; ++i) {
        const QMPickItem& item = *result.GetItem(i);
        EXPECT_EQ(item.m_frame, QMIndexID(3, 30));
        EXPECT_EQ(item.m_part, QMIndexID(4, 40));
        EXPECT_EQ(item.m_iGeometryID, 5);
        EXPECT_EQ(item.m_iFEMModelID, 6);
        EXPECT_EQ(item.m_partTypeItem, QMIndexID(7, 70));
        EXPECT_EQ(item.m_iPartItemVersion, 8);
        // None of the setters above touches the element, so it keeps its default.
        EXPECT_EQ(item.m_element, QMIndexID());
    }
}

TEST(QMOPickResult, SortByDistanceReordersTheItems)
{
    struct Case {
        std::vector<double> before;
        std::vector<double> after;
    };
    const Case cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{3, 1, 2}, {1, 2, 3}},
        {{1, 2, 3}, {1, 2, 3}},
        {{9, 1e30, -1, 4}, {-1, 4, 9, 1e30}},
    };
    for (const Case& c : cases) {
        QMPickResult result;
        // The tag records the position before sorting, so the loop below can tell whether whole
        // items moved or just their distances.
        for (size_t i = 0; i < c.before.size(); ++i) result.AddItem(ItemAt(c.before[i], static_cast<int>(i)));
        result.SortByDistance();
        EXPECT_EQ(Distances(result), c.after);
        // The items move with their distances.
        for (int i = 0; i < result.GetNumItems(); ++i)
            EXPECT_EQ(c.before[static_cast<size_t>(result.GetItem(i)->m_iTag2)], result.GetItem(i)->m_dDistance);
    }
    // An already sorted list with equal distances keeps its order.
    QMPickResult result;
    // Three equal distances in sorted order must not be swapped. This covers a list that is
    // already sorted and says nothing about ties in an unsorted one.
    for (int tag : {0, 1, 2}) result.AddItem(ItemAt(1, tag));
    result.SortByDistance();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(result.GetItem(i)->m_iTag2, i);
}

} // namespace test_QMOPickResult
