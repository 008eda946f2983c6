// The bounding-box tree over plain boxes: tree boxes, building (split,
// fallbacks, leaf groups), statistics, point and pair queries.
#include "QMOBBTree.h"
#include "QMOBoundingBox.h"
#include "QMOMatrix.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test_QMOBBTree {

namespace {

QMAABBTreeBox Box(const QMVector& center, const QMVector& extent)
{
    QMAABBTreeBox b;
    b.m_center = center;
    b.m_extent = extent;
    return b;
}

// A tree over a list of boxes; item i is box i.
class BoxTree : public QMAABBTree {
public:
    void AddBox(const QMVector& center, const QMVector& extent) { m_boxes.push_back(Box(center, extent)); }
    void Reserve(size_t n) { m_boxes.reserve(n); }
    void AddCube(double x, double y = 0.0, double z = 0.0, double half = 0.5)
    {
        AddBox(QMVector(x, y, z), QMVector(half, half, half));
    }
    QMAABBTreeNode* Root() const { return m_pRoot; }
    // The item in each leaf slot, -1 for a slot packed into a group.
    std::vector<int> SlotItems() const
    {
        std::vector<int> v;
        for (int i = 0; i < m_iNumLeaves; ++i) v.push_back(m_ppLeaves[i] ? m_ppLeaves[i]->m_iItemIndex : -1);
        return v;
    }
    QMAABBTreeNode* Slot(int i) const { return m_ppLeaves[i]; }

protected:
    void CreateLeaves() override
    {
        if (m_boxes.empty()) return;
        m_iNumLeaves = static_cast<int>(m_boxes.size());
        m_ppLeaves = new QMAABBTreeNodeLeaf*[m_boxes.size()];
        for (int i = 0; i < m_iNumLeaves; ++i) {
            m_ppLeaves[i] = new QMAABBTreeNodeLeaf;
            m_ppLeaves[i]->m_boundingBox = m_boxes[static_cast<size_t>(i)];
            m_ppLeaves[i]->m_iItemIndex = i;
        }
    }

private:
    std::vector<QMAABBTreeBox> m_boxes;
};

// The hierarchy as text: a leaf is its item, a group its items in brackets,
// an internal node its two children in parentheses.
std::string Describe(const QMAABBTreeNode* pNode)
{
    if (!pNode) return "null";
    if (pNode->m_cNodeType == QM_AB_LEAF) return std::to_string(static_cast<const QMAABBTreeNodeLeaf*>(pNode)->m_iItemIndex);
    if (pNode->m_cNodeType == QM_AB_LEAF_GROUP) {
        const QMIntArray& a = static_cast<const QMAABBTreeNodeLeafGroup*>(pNode)->m_aiItemIndices;
        std::string s = "[";
        for (int i = 0; i < a.GetNumItems(); ++i) s += (i ? " " : "") + std::to_string(a[i]);
        return s + "]";
    }
    const QMAABBTreeNodeInternal* p = static_cast<const QMAABBTreeNodeInternal*>(pNode);
    return "(" + Describe(p->m_pLeft) + " " + Describe(p->m_pRight) + ")";
}

std::string Ascii(const QMString& s)
{
    std::string out;
    for (const wchar_t* p = s.CStr(); *p; ++p) out += static_cast<char>(*p);
    return out;
}

// The Max height of the statistics text.
int MaxHeight(const QMAABBTree& tree)
{
    const std::string info = Ascii(tree.GetTreeInfo());
    int iMin = -1, iMax = -1;
    const size_t at = info.find("Tree height:");
    if (at == std::string::npos || std::sscanf(info.c_str() + at, "Tree height: Min: %d - Max: %d", &iMin, &iMax) != 2)
        return -1;
    return iMax;
}

std::set<int> Items(const QMAABBTreeNodeArray& a)
{
    std::set<int> s;
    for (int i = 0; i < a.GetSize(); ++i) {
        const QMAABBTreeNode* p = a.GetAt(i);
        if (p->m_cNodeType == QM_AB_LEAF) s.insert(static_cast<const QMAABBTreeNodeLeaf*>(p)->m_iItemIndex);
    }
    return s;
}

std::set<std::pair<int, int>> Pairs(const QMAABBTreeNodeArray& a, const QMAABBTreeNodeArray& b)
{
    std::set<std::pair<int, int>> s;
    for (int i = 0; i < a.GetSize() && i < b.GetSize(); ++i)
        s.insert({static_cast<const QMAABBTreeNodeLeaf*>(a.GetAt(i))->m_iItemIndex,
                  static_cast<const QMAABBTreeNodeLeaf*>(b.GetAt(i))->m_iItemIndex});
    return s;
}

QMMatrix4 Identity()
{
    QMMatrix4 m;
    m.SetIdentity();
    return m;
}

QMMatrix4 Translation(double x, double y, double z)
{
    QMMatrix4 m = Identity();
    m.Translate(x, y, z);
    return m;
}

TEST(QMOBBTree, TreeBoxResetAddAndConversions)
{
    QMAABBTreeBox b;
    EXPECT_EQ(b.m_center, QMVector(0, 0, 0));
    EXPECT_EQ(b.m_extent.x, -1.0000000150474662e30);
    EXPECT_EQ(b.m_extent, QMVector(QM_AABBTREE_RESET_EXTENT, QM_AABBTREE_RESET_EXTENT, QM_AABBTREE_RESET_EXTENT));

    // An empty box takes the other; an empty box added changes nothing.
    const QMAABBTreeBox unit = Box(QMVector(1, 2, 3), QMVector(1, 1, 1));
    b.Add(unit);
    EXPECT_EQ(b.m_center, unit.m_center);
    b.Add(QMAABBTreeBox());
    EXPECT_EQ(b.m_center, QMVector(1, 2, 3));
    EXPECT_EQ(b.m_extent, QMVector(1, 1, 1));
    b.Add(Box(QMVector(5, 2, 3), QMVector(0.5, 0.5, 4)));
    EXPECT_EQ(b.GetMin(0), 0.0);
    EXPECT_EQ(b.GetMax(0), 5.5);
    EXPECT_EQ(b.GetMin(2), -1.0);
    EXPECT_EQ(b.GetMax(2), 7.0);
    b.Reset();
    EXPECT_EQ(b.m_extent.y, QM_AABBTREE_RESET_EXTENT);

    // Through QMBoundingBox, keeping the output's dirty mark.
    QMAABBTreeBox c;
    c.SetFromBoundingBox(QMBoundingBox(0, -2, 1, 4, 2, 2));
    EXPECT_EQ(c.m_center, QMVector(2, 0, 1.5));
    EXPECT_EQ(c.m_extent, QMVector(2, 2, 0.5));
    QMBoundingBox out;
    out.SetDirty(false);
    c.GetBoundingBox(&out);
    EXPECT_EQ(out, QMBoundingBox(0, -2, 1, 4, 2, 2));
    EXPECT_FALSE(out.IsDirty());
    // A reset QMBoundingBox gives the reset tree box.
    QMBoundingBox reset;
    reset.Reset();
    c.SetFromBoundingBox(reset);
    EXPECT_EQ(c.m_center, QMVector(0, 0, 0));
    EXPECT_EQ(c.m_extent.x, QM_AABBTREE_RESET_EXTENT);
    qdltest::ExpectAsserts expect;
    c.GetBoundingBox(nullptr);
    EXPECT_TRUE(expect.saw("pBox"));
}

TEST(QMOBBTree, LongestAxisTiesMaxExtentPointInBoxAndOverlap)
{
    struct Case {
        QMVector extent;
        int axis;
    };
    const Case cases[] = {
        {{3, 2, 1}, 0}, {{1, 3, 2}, 1}, {{1, 2, 3}, 2}, {{2, 2, 1}, 0}, {{1, 2, 2}, 2},
        {{2, 1, 2}, 2}, {{2, 2, 2}, 2}, {{2, 1, 1}, 0}, {{1, 2, 1}, 1},
    };
    for (const Case& c : cases) {
        const QMAABBTreeBox b = Box(QMVector(0, 0, 0), c.extent);
        EXPECT_EQ(b.GetLongestAxis(), c.axis) << c.extent.x << c.extent.y << c.extent.z;
        EXPECT_EQ(b.GetMaxExtent(), std::max(c.extent.x, std::max(c.extent.y, c.extent.z)));
    }

    const QMAABBTreeBox b = Box(QMVector(0, 0, 0), QMVector(1, 1, 1));
    EXPECT_TRUE(b.PointInBox(QMVector(1, -1, 1), 0.0));
    EXPECT_FALSE(b.PointInBox(QMVector(1.001, 0, 0), 0.0));
    EXPECT_TRUE(b.PointInBox(QMVector(1.001, 0, -1.001), 0.002));
    EXPECT_FALSE(QMAABBTreeBox().PointInBox(QMVector(0, 0, 0), 1.0));

    EXPECT_TRUE(b.Overlaps(Box(QMVector(2, 0, 0), QMVector(1, 1, 1))));
    EXPECT_FALSE(b.Overlaps(Box(QMVector(2, 0, 2.5), QMVector(1, 1, 1))));
}

TEST(QMOBBTree, TransformedBoxTestUsesTheFaceAxesOnly)
{
    BoxTree tree;
    const QMAABBTreeBox a = Box(QMVector(0, 0, 0), QMVector(2, 0.1, 0.1));
    const QMAABBTreeBox b = Box(QMVector(0, 0, 0), QMVector(0.1, 2, 0.1));
    // B turned 45 degrees about (1, 1, 0) and moved along the cross product
    // of the two long axes: only that edge-pair axis separates them.
    QMMatrix4 b2a = Identity();
    b2a.Rotate(QMVector(1, 1, 0), std::acos(-1.0) / 4.0);
    b2a.Translate(0.0, -0.25, 0.45);
    EXPECT_TRUE(tree.Intersect(a, b, b2a));
    EXPECT_FALSE(tree.Intersect(a, b, Translation(0, 0, 3)));
    EXPECT_TRUE(tree.Intersect(a, b, Translation(0, 0, 0.2)));
    EXPECT_FALSE(tree.Intersect(a, b, Translation(4.2, 0, 0)));
    EXPECT_EQ(tree.GetNumBoxTests(), 4);
    tree.ResetTestCounters();
    EXPECT_EQ(tree.GetNumBoxTests(), 0);
}

TEST(QMOBBTree, EmptyAndSingleItemTrees)
{
    BoxTree empty;
    empty.BuildTree();
    QMAABBTreeNodeArray nodes;
    QMBoundingBox box(1, 1, 1, 2, 2, 2);
    EXPECT_EQ(empty.Root(), nullptr);
    EXPECT_FALSE(empty.FindLeafNodes(QMVector(0, 0, 0), &nodes, 1.0));
    EXPECT_EQ(empty.GetTreeSize(), 0);
    EXPECT_FALSE(empty.GetBoundingBox(&box));
    EXPECT_EQ(box, QMBoundingBox(1, 1, 1, 2, 2, 2));
    EXPECT_EQ(Ascii(empty.GetTreeInfo()), "Tree size: 0\nNum leaves: 0\n"
                                          "Tree height: Min: 0 - Max: 0 - Avg: 0 - Ideal: 0\n"
                                          "Bounding box: 0 0 0 -> 0 0 0");

    BoxTree one;
    one.AddCube(1, 2, 3);
    one.BuildTree();
    ASSERT_NE(one.Root(), nullptr);
    EXPECT_EQ(one.Root()->m_cNodeType, QM_AB_LEAF);
    QMAABBTreeNodeLeaf leaf;
    EXPECT_EQ(one.GetTreeSize(), one.GetNodeSize(&leaf));
    EXPECT_EQ(Ascii(one.GetTreeInfo()), "Tree size: " + std::to_string(one.GetNodeSize(&leaf)) +
                                            "\nNum leaves: 1\nTree height: Min: 1 - Max: 1 - Avg: 1 - Ideal: 0\n"
                                            "Bounding box: 0.5 1.5 2.5 -> 1.5 2.5 3.5");
    EXPECT_TRUE(one.FindLeafNodes(QMVector(1, 2, 3.5), &nodes, 0.0));
    EXPECT_EQ(nodes.GetSize(), 1);

    // Two items: an internal root over two leaves, also with leaf groups on.
    for (bool bGroups : {false, true}) {
        BoxTree two;
        two.SetUseLeafGroups(bGroups);
        two.AddCube(0);
        two.AddCube(3);
        two.BuildTree();
        EXPECT_EQ(Describe(two.Root()), "(0 1)");
    }
}

TEST(QMOBBTree, SplitPartitionsInPlaceAroundTheCentreWithTheMiddleFallback)
{
    // Centres 3, 0, 2, 1 along x. The root splits at 1.5: the slot where the
    // pass stops is not compared and keeps item 2 (centre 2) on the left;
    // below, all-left and all-right passes fall back to the middle slot.
    BoxTree tree;
    for (double x : {3.0, 0.0, 2.0, 1.0}) tree.AddCube(x);
    tree.BuildTree();
    EXPECT_EQ(Describe(tree.Root()), "(((1 2) 3) 0)");
    EXPECT_EQ(tree.SlotItems(), (std::vector<int>{1, 2, 3, 0}));

    QMAABBTreeNodeInternal internal;
    QMAABBTreeNodeLeaf leaf;
    const int iSize = 3 * tree.GetNodeSize(&internal) + 4 * tree.GetNodeSize(&leaf);
    const int iIdeal = static_cast<int>(std::ceil(std::log(4.0f) / std::log(2.0f)));
    EXPECT_EQ(Ascii(tree.GetTreeInfo()), "Tree size: " + std::to_string(iSize) +
                                             "\nNum leaves: 4\nTree height: Min: 2 - Max: 4 - Avg: 3 - Ideal: " +
                                             std::to_string(iIdeal) + "\nBounding box: -0.5 -0.5 -0.5 -> 3.5 0.5 0.5");

    // With leaf groups the left part becomes one group, its slots empty; Avg
    // divides the terminal depths (2 + 2) by the four leaves.
    BoxTree grouped;
    grouped.SetUseLeafGroups(true);
    for (double x : {3.0, 0.0, 2.0, 1.0}) grouped.AddCube(x);
    grouped.BuildTree();
    EXPECT_EQ(Describe(grouped.Root()), "([1 2 3] 0)");
    EXPECT_EQ(grouped.SlotItems(), (std::vector<int>{-1, -1, -1, 0}));
    QMAABBTreeNodeLeafGroup group;
    group.m_aiItemIndices.Append(1);
    group.m_aiItemIndices.Append(2);
    group.m_aiItemIndices.Append(3);
    EXPECT_EQ(grouped.GetTreeSize(), grouped.GetNodeSize(&internal) + grouped.GetNodeSize(&group) +
                                         grouped.GetNodeSize(&leaf));
    EXPECT_EQ(grouped.GetNodeSize(&group), static_cast<int>(sizeof(QMAABBTreeNodeLeafGroup)) + 12);
    const std::string info = Ascii(grouped.GetTreeInfo());
    EXPECT_NE(info.find("Tree height: Min: 2 - Max: 2 - Avg: 1 - "), std::string::npos) << info;

    // The longest axis decides: the same centres along y, stretched in y.
    BoxTree alongY;
    for (double y : {3.0, 0.0, 2.0, 1.0}) alongY.AddBox(QMVector(0, y, 0), QMVector(0.5, 0.5, 0.5));
    alongY.BuildTree();
    EXPECT_EQ(Describe(alongY.Root()), "(((1 2) 3) 0)");
}

TEST(QMOBBTree, LeafGroupsHoldTwoToThirtyTwoItemsAscending)
{
    // Equal centres: every split falls back to the middle slot.
    struct Case {
        int iNumItems;
        bool bRootHasGroups;
    };
    for (const Case& c : {Case{64, true}, Case{66, false}}) {
        BoxTree tree;
        tree.SetUseLeafGroups(true);
        for (int i = 0; i < c.iNumItems; ++i) tree.AddCube(0.0);
        tree.BuildTree();
        ASSERT_EQ(tree.Root()->m_cNodeType, QM_AB_INTERNAL);
        const QMAABBTreeNodeInternal* pRoot = static_cast<const QMAABBTreeNodeInternal*>(tree.Root());
        const short expected = c.bRootHasGroups ? QM_AB_LEAF_GROUP : QM_AB_INTERNAL;
        EXPECT_EQ(pRoot->m_pLeft->m_cNodeType, expected);
        EXPECT_EQ(pRoot->m_pRight->m_cNodeType, expected);
        // Every slot is packed; every item sits in exactly one group, in order.
        EXPECT_EQ(tree.SlotItems(), std::vector<int>(static_cast<size_t>(c.iNumItems), -1));
        QMAABBTreeNodeArray nodes;
        EXPECT_TRUE(tree.FindLeafNodes(QMVector(0, 0, 0), &nodes, 0.0));
        std::vector<int> all;
        for (int k = 0; k < nodes.GetSize(); ++k) {
            ASSERT_EQ(nodes.GetAt(k)->m_cNodeType, QM_AB_LEAF_GROUP);
            const QMIntArray& a = static_cast<const QMAABBTreeNodeLeafGroup*>(nodes.GetAt(k))->m_aiItemIndices;
            EXPECT_GE(a.GetNumItems(), 2);
            EXPECT_LE(a.GetNumItems(), 32);
            for (int i = 0; i < a.GetNumItems(); ++i) {
                if (i) {
                    EXPECT_LT(a[i - 1], a[i]);
                }
                all.push_back(a[i]);
            }
        }
        std::sort(all.begin(), all.end());
        std::vector<int> expectedItems(static_cast<size_t>(c.iNumItems));
        for (int i = 0; i < c.iNumItems; ++i) expectedItems[static_cast<size_t>(i)] = i;
        EXPECT_EQ(all, expectedItems);
    }

    // Without groups equal centres still give a balanced tree.
    BoxTree balanced;
    for (int i = 0; i < 64; ++i) balanced.AddCube(0.0);
    balanced.BuildTree();
    EXPECT_NE(Ascii(balanced.GetTreeInfo()).find("Tree height: Min: 7 - Max: 7 - Avg: 7 - Ideal: 6"),
              std::string::npos);

    // A custom threshold and rebuilding; Clear keeps the settings.
    BoxTree small;
    small.SetUseLeafGroups(true);
    small.SetLeafGroupThreshold(3);
    for (int i = 0; i < 4; ++i) small.AddCube(0.0);
    small.BuildTree();
    EXPECT_EQ(Describe(small.Root()), "([1 2] [0 3])");
    small.Clear();
    EXPECT_EQ(small.Root(), nullptr);
    EXPECT_EQ(small.GetNumLeaves(), 0);
    EXPECT_TRUE(small.GetUseLeafGroups());
    EXPECT_EQ(small.GetLeafGroupThreshold(), 3);
    small.BuildTree();
    small.BuildTree();
    EXPECT_EQ(small.GetNumLeaves(), 4);
}

TEST(QMOBBTree, FindLeafNodesWalksDepthFirstAndAppends)
{
    BoxTree tree;
    for (double x : {3.0, 0.0, 2.0, 1.0}) tree.AddCube(x, 0.0, 0.0, 1.0);
    tree.BuildTree(); // "(((1 2) 3) 0)"
    QMAABBTreeNodeArray nodes;
    nodes.Add(nullptr);
    EXPECT_TRUE(tree.FindLeafNodes(QMVector(1, 0, 0), &nodes, 0.0));
    ASSERT_EQ(nodes.GetSize(), 4);
    std::vector<int> order;
    for (int k = 1; k < nodes.GetSize(); ++k)
        order.push_back(static_cast<const QMAABBTreeNodeLeaf*>(nodes.GetAt(k))->m_iItemIndex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Entries held before count for the result.
    EXPECT_TRUE(tree.FindLeafNodes(QMVector(50, 0, 0), &nodes, 0.0));
    QMAABBTreeNodeArray fresh;
    EXPECT_FALSE(tree.FindLeafNodes(QMVector(50, 0, 0), &fresh, 0.0));
    EXPECT_TRUE(tree.FindLeafNodes(QMVector(4.5, 0, 0), &fresh, 0.5));
    EXPECT_EQ(Items(fresh), (std::set<int>{0}));
}

struct DeepRun {
    int iNumItems = 0;
    int iNumLeaves = 0;
    int iMaxHeight = 0;
    int iFound = 0;
    int iExpected = 0;
};

void* BuildDeepTree(void* pArg)
{
    DeepRun* pRun = static_cast<DeepRun*>(pArg);
    const int n = pRun->iNumItems;
    BoxTree tree;
    tree.Reserve(static_cast<size_t>(n));
    // Listed from k = n - 1 down to 0, item k centred at x = k with half-extent
    // 2k: each centre split would cut off one or two items only.
    for (int k = n - 1; k >= 0; --k) tree.AddBox(QMVector(k, 0, 0), QMVector(2.0 * k, 0.5, 0.5));
    tree.BuildTree();
    pRun->iNumLeaves = tree.GetNumLeaves();
    pRun->iMaxHeight = MaxHeight(tree);
    QMAABBTreeNodeArray nodes;
    tree.FindLeafNodes(QMVector(500, 0, 0), &nodes, 0.0);
    pRun->iFound = nodes.GetSize();
    for (int k = 0; k < n; ++k)
        if (-k <= 500 && 500 <= 3 * k) ++pRun->iExpected;
    return nullptr;
}

TEST(QMOBBTree, DegenerateItemsKeepTheTreeShallowOnASmallStack)
{
    DeepRun run;
    run.iNumItems = 100000;
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, BuildDeepTree, &run), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(run.iNumLeaves, 100000);
    // 32 + 2 * ceil(log2 n) centre-split levels, then middle splits.
    EXPECT_LE(run.iMaxHeight, 32 + 2 * 17 + 17 + 1);
    EXPECT_GT(run.iMaxHeight, 17);
    EXPECT_EQ(run.iFound, run.iExpected);
}

// Two rows of unit cubes; pairs overlap where the centres lie within 1.
void FillRows(BoxTree* pA, BoxTree* pB)
{
    for (double x : {0.0, 2.0, 4.0, 6.0}) pA->AddCube(x);
    for (double x : {2.2, 5.9, 10.0}) pB->AddCube(x);
    pA->BuildTree();
    pB->BuildTree();
}

TEST(QMOBBTree, PairQueriesAgreeWithBruteForceAndFollowTheMatrices)
{
    BoxTree a, b;
    FillRows(&a, &b);
    const std::set<std::pair<int, int>> expected = {{1, 0}, {3, 1}};

    QMAABBTreeNodeArray na, nb;
    EXPECT_TRUE(a.IntersectTrees(&b, Identity(), Identity(), &na, &nb));
    EXPECT_EQ(Pairs(na, nb), expected);
    EXPECT_GT(a.GetNumLeafTests(), 0);
    EXPECT_GT(a.GetNumBoxTests(), 0);
    EXPECT_EQ(b.GetNumBoxTests(), 0);
    EXPECT_TRUE(a.TreesIntersect(&b, Identity(), Identity()));

    // Only the relative placement counts.
    QMAABBTreeNodeArray ta, tb;
    EXPECT_TRUE(a.IntersectTrees(&b, Translation(5, 1, 2), Translation(5, 1, 2), &ta, &tb));
    EXPECT_EQ(Pairs(ta, tb), expected);
    // B moved by 0.3 along x: 2.5 and 6.2 meet 2 and 6; by 100: nothing.
    QMAABBTreeNodeArray sa, sb;
    EXPECT_TRUE(a.IntersectTrees(&b, Identity(), Translation(0.3, 0, 0), &sa, &sb));
    EXPECT_EQ(Pairs(sa, sb), expected);
    QMAABBTreeNodeArray fa, fb;
    EXPECT_FALSE(a.IntersectTrees(&b, Identity(), Translation(100, 0, 0), &fa, &fb));
    EXPECT_EQ(fa.GetSize(), 0);
    EXPECT_FALSE(a.TreesIntersect(&b, Identity(), Translation(100, 0, 0)));
    EXPECT_FALSE(a.TreesIntersect(&b, Translation(-100, 0, 0), Identity()));

    // Brute force gives the same pairs and asks the hook only about pairs
    // whose boxes meet (no failed assertion from the base hook).
    a.ResetTestCounters();
    QMAABBTreeNodeArray ba, bb;
    EXPECT_TRUE(a.IntersectAllLeaves(&b, Identity(), Identity(), &ba, &bb));
    EXPECT_EQ(Pairs(ba, bb), expected);
    EXPECT_EQ(a.GetNumLeafTests(), 12);
    EXPECT_FALSE(a.IntersectAllLeaves(&b, Identity(), Translation(100, 0, 0), &fa, &fb));

    // Singular matrices: false, lists untouched.
    const QMMatrix4 zero(0.0);
    QMAABBTreeNodeArray za, zb;
    EXPECT_FALSE(a.IntersectTrees(&b, zero, Identity(), &za, &zb));
    EXPECT_FALSE(a.IntersectTrees(&b, Identity(), zero, &za, &zb));
    EXPECT_FALSE(a.TreesIntersect(&b, zero, Identity()));
    EXPECT_FALSE(a.TreesIntersect(&b, Identity(), zero));
    EXPECT_FALSE(a.IntersectAllLeaves(&b, zero, Identity(), &za, &zb));
    EXPECT_EQ(za.GetSize() + zb.GetSize(), 0);

    // Trees without a root.
    BoxTree empty;
    empty.BuildTree();
    EXPECT_FALSE(a.IntersectTrees(&empty, Identity(), Identity(), &za, &zb));
    EXPECT_FALSE(empty.TreesIntersect(&a, Identity(), Identity()));

    // Counters survive Clear and rebuilding.
    const int iTests = a.GetNumLeafTests();
    a.BuildTree();
    EXPECT_EQ(a.GetNumLeafTests(), iTests);
}

TEST(QMOBBTree, PairQueriesCountTheirTests)
{
    // A: two leaves under an internal root; B: one leaf meeting A's first.
    BoxTree a, b;
    a.AddCube(0.0);
    a.AddCube(5.0);
    b.AddCube(0.5);
    a.BuildTree();
    b.BuildTree();
    QMAABBTreeNodeArray na, nb;
    EXPECT_TRUE(a.IntersectTrees(&b, Identity(), Identity(), &na, &nb));
    // Root against the leaf: a box test and a box-leaf test (its own box
    // test); then both children: two box tests, one leaf test and the base
    // hook's box test.
    EXPECT_EQ(a.GetNumBoxTests(), 5);
    EXPECT_EQ(a.GetNumBoxLeafTests(), 1);
    EXPECT_EQ(a.GetNumLeafTests(), 1);
    EXPECT_EQ(Pairs(na, nb), (std::set<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(b.GetNumBoxTests() + b.GetNumBoxLeafTests() + b.GetNumLeafTests(), 0);

    // The any-pair test stops at the first pair: A's second child is never
    // tested.
    a.ResetTestCounters();
    EXPECT_TRUE(a.TreesIntersect(&b, Identity(), Identity()));
    EXPECT_EQ(a.GetNumLeafTests(), 1);
    EXPECT_EQ(a.GetNumBoxTests(), 4);
}

TEST(QMOBBTree, PairQueriesTreatLeafGroupsAsTerminals)
{
    BoxTree a, b;
    a.SetUseLeafGroups(true);
    FillRows(&a, &b);
    QMAABBTreeNodeArray na, nb;
    EXPECT_TRUE(a.IntersectTrees(&b, Identity(), Identity(), &na, &nb));
    bool bGroup = false;
    for (int i = 0; i < na.GetSize(); ++i) bGroup = bGroup || na.GetAt(i)->m_cNodeType == QM_AB_LEAF_GROUP;
    EXPECT_TRUE(bGroup);
    // The brute force skips the packed slots.
    QMAABBTreeNodeArray ba, bb;
    EXPECT_FALSE(a.IntersectAllLeaves(&b, Identity(), Identity(), &ba, &bb));
}

// A leaf-pair hook that writes each pair's A centre as a line point.
class LineTree : public BoxTree {
protected:
    bool IntersectLeaves(QMAABBTreeNode* pA, QMAABBTreeNode*, const QMMatrix4&, QMVectorArray* paLines) override
    {
        if (paLines) paLines->Append(pA->m_boundingBox.m_center);
        return true;
    }
};

TEST(QMOBBTree, IntersectionLinesComeInWorldCoordinates)
{
    BoxTree a, b;
    FillRows(&a, &b);
    QMAABBTreeNodeArray na, nb;
    a.IntersectTrees(&b, Identity(), Identity(), &na, &nb);

    // The base hook writes no lines.
    QMVectorArray lines;
    EXPECT_FALSE(a.ComputeIntersectionLines(na, nb, Identity(), Identity(), &lines));
    EXPECT_EQ(lines.GetNumItems(), 0);
    QMAABBTreeNodeArray shorter;
    shorter.Add(na.GetAt(0));
    EXPECT_FALSE(a.ComputeIntersectionLines(shorter, nb, Identity(), Identity(), &lines));

    LineTree la;
    for (double x : {0.0, 2.0, 4.0, 6.0}) la.AddCube(x);
    la.BuildTree();
    QMAABBTreeNodeArray pa, pb;
    la.IntersectTrees(&b, Identity(), Identity(), &pa, &pb);
    EXPECT_TRUE(la.ComputeIntersectionLines(pa, pb, Translation(10, 0, 0), Identity(), &lines));
    std::set<double> xs;
    for (int i = 0; i < lines.GetNumItems(); ++i) xs.insert(lines[i].x);
    EXPECT_TRUE(xs.count(12.0) && xs.count(16.0)) << lines.GetNumItems();

    QMVectorArray one;
    EXPECT_FALSE(la.IntersectLeafPair(pa.GetAt(0), pb.GetAt(0), QMMatrix4(0.0), Identity(), &one));
    EXPECT_EQ(one.GetNumItems(), 0);
    qdltest::ExpectAsserts expect;
    EXPECT_TRUE(la.IntersectLeafPair(pa.GetAt(0), pb.GetAt(0), Identity(), Identity(), nullptr));
    EXPECT_TRUE(expect.saw("paLines"));
}

} // namespace

} // namespace test_QMOBBTree
