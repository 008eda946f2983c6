// QMResultIDArray and QMGeometryPartIDArray.

#include "QMOArray.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <climits>
#include <initializer_list>
#include <utility>
#include <vector>

namespace test_QMOArrayIds {

namespace {

// The first number of a pair becomes iID, the second iSectionID.
QMResultIDArray Ids(std::initializer_list<std::pair<int, int>> values)
{
    QMResultIDArray a;
    for (const auto& v : values) a.Append(QMResultID(v.first, v.second));
    return a;
}

// Turns the array into plain pairs, so that one comparison checks count, order and both parts of
// the IDs.
std::vector<std::pair<int, int>> Items(const QMResultIDArray& a)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.emplace_back(a.Get(i).iID, a.Get(i).iSectionID);
    return v;
}

TEST(QMResultIDArray, PairsAndUniqueInsertion)
{
    QMResultIDArray a = Ids({{3, 1}, {1, 2}});
    EXPECT_EQ(a.GetNumItems(), 2);
    EXPECT_TRUE(a.Get(1) == QMResultID(1, 2));

    QMResultIDArray u = Ids({{3, 1}});
    // Starts as true so that the test proves the single-item form clears the flag for a duplicate.
    bool b = true;
    u.AppendUnique(QMResultID(3, 1), &b);
    EXPECT_FALSE(b);
    EXPECT_EQ(u.GetNumItems(), 1);
    u.AppendUnique(QMResultID(3, 2), &b);
    EXPECT_TRUE(b);

    bool bAny = true;  // not cleared by the array form
    // Nothing is added here and the flag stays true. A caller who wants to know about one call
    // must clear it first, as done below.
    u.AddUnique(Ids({{3, 1}}), &bAny);
    EXPECT_TRUE(bAny);
    bAny = false;
    // (3, 1) is already there, so just (8, 8) is appended; one new item is enough to set the flag.
    u.AppendUnique(Ids({{3, 1}, {8, 8}}), &bAny);
    EXPECT_TRUE(bAny);
    EXPECT_EQ(Items(u), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {8, 8}}));

    // The search starts at item 1 and so passes over the match at item 0.
    EXPECT_EQ(Ids({{1, 2}, {5, 5}}).Find(QMResultID(1, 2), 1), -1);
    EXPECT_EQ(Ids({{1, 2}, {5, 5}}).Find(QMResultID(5, 5), 0), 1);

    QMResultIDArray r = Ids({{-1, 0}, {4, 1}, {-1, 3}});
    // An iID of -1 marks an item as undefined whatever its section, so both (-1, 0) and (-1, 3)
    // go.
    r.RemoveUndefined();
    EXPECT_EQ(Items(r), (std::vector<std::pair<int, int>>{{4, 1}}));

    QMResultIDArray copy(u);
    EXPECT_TRUE(copy == u);
    copy.Remove(0, 1);
    EXPECT_FALSE(copy == u);

    qdltest::ExpectAsserts expect;
    // Index 2 is one past the last item: the read asserts and yields a default QMResultID.
    EXPECT_TRUE(a.Get(2) == QMResultID());
    EXPECT_TRUE(expect.saw("iIndex < GetNumItems()"));
    QMResultIDArray full;
    full.Alloc(1, -1, false);
    full.Add(QMResultID(1, 1));
    // The Add forms do not grow the array. With its single slot taken, the call asserts and must
    // report false, although b was true before.
    full.AddUnique(QMResultID(2, 2), &b);
    EXPECT_FALSE(b);
    EXPECT_TRUE(expect.saw("GetNumItems() < GetNumAllocated()"));
    full.Remove(0, 2);
    EXPECT_TRUE(expect.saw("iStartIndex + iNumItems <= GetNumItems()"));
}

TEST(QMResultIDArray, SortByResultThenSection)
{
    QMResultIDArray a = Ids({{5, 2}, {1, 9}, {5, 1}});
    EXPECT_FALSE(a.IsSorted());
    a.Sort(false);
    EXPECT_EQ(Items(a), (std::vector<std::pair<int, int>>{{1, 9}, {5, 1}, {5, 2}}));
    // Sort(false) leaves exactly as many slots as items, while the step for later growth is still
    // 4.
    EXPECT_EQ(a.GetNumAllocated(), 3);
    EXPECT_EQ(a.GetResultIDs().GetGrowBy(), 4);
    EXPECT_TRUE(a.IsSorted());

    // The extreme values need a real comparison: a difference such as INT_MAX - INT_MIN would
    // overflow and could reverse the order.
    QMResultIDArray extremes = Ids({{INT_MAX, INT_MIN}, {-7, INT_MAX}, {INT_MIN, 0}, {-7, -1}, {INT_MAX, -3}});
    extremes.Sort(true);
    EXPECT_EQ(Items(extremes), (std::vector<std::pair<int, int>>{
                                   {INT_MIN, 0}, {-7, -1}, {-7, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX, -3}}));

    QMResultIDArray one = Ids({{4, 4}});
    one.Sort(false);
    EXPECT_EQ(Items(one), (std::vector<std::pair<int, int>>{{4, 4}}));
    // For equal result IDs the section decides, so 2 before 1 is unsorted; in the next case the
    // rising ID outweighs the falling section.
    EXPECT_FALSE(Ids({{1, 2}, {1, 1}}).IsSorted());
    EXPECT_TRUE(Ids({{1, 1}, {2, 0}}).IsSorted());
}

TEST(QMGeometryPartIDArray, AppendAndWildcardSearch)
{
    QMGeometryPartIDArray a;
    a.Append(QMStatePartID(3, 4, 1, 2));  // state 3, FEM model 4, geometry 1, part 2
    a.Append(QMStatePartID(0, 0, 1, -1));
    EXPECT_EQ(a.GetNumItems(), 2);
    EXPECT_EQ(a.Find(QMStatePartID(3, 4, 1, 2), true, true, false), 0);
    EXPECT_EQ(a.Find(QMStatePartID(4, 3, 1, 2), true, true, false), -1);  // state and model kept apart
    // With both flags off, state and model are ignored, so geometry 1, part 2 is enough for a
    // match.
    EXPECT_EQ(a.Find(QMStatePartID(4, 3, 1, 2), false, false, false), 0);

    // Geometry 1, part -1: with the wildcard any part; without, only part -1.
    EXPECT_EQ(a.Find(QMStatePartID(9, 9, 1, -1), false, false, true), 0);
    EXPECT_EQ(a.Find(QMStatePartID(9, 9, 1, -1), false, false, false), 1);

    QMGeometryPartIDArray b(a);
    EXPECT_EQ(b.Find(QMStatePartID(0, 0, 1, -1), true, true, false), 1);
    // A size of -1 fits the allocation to the two items present.
    b.Resize(-1, -1, false);
    EXPECT_EQ(b.GetNumAllocated(), 2);
    b.Free();
    EXPECT_EQ(b.GetNumItems(), 0);
    // The last argument makes the new slots count as items at once; with false the array would
    // start with none.
    b.Alloc(3, -1, true);
    EXPECT_EQ(b.GetNumItems(), 3);

    qdltest::ExpectAsserts expect;
    b.SetNumItems(-1);
    EXPECT_TRUE(expect.saw("iNumItems >= 0"));
    // A rejected size must leave the existing three slots in place.
    b.Alloc(0, -1, false);
    EXPECT_TRUE(expect.saw("iNumItems > 0"));
    EXPECT_EQ(b.GetNumAllocated(), 3);
}

} // namespace

} // namespace test_QMOArrayIds
