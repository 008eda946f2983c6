// The indexed face set's whole-set clean-up: used nodes, repeated vertices,
// polygon order and coincident polygons.
#include "QMOIFS.h"
#include "QMONodes.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOIFSCleanup {

namespace {

using namespace qmfemtest;

typedef std::vector<std::vector<int>> PolygonList;

// Reads the source indices in polygon order, so one vector comparison tells both which polygons
// are left and in what order they stand.
std::vector<int> Sources(const QMIFS& ifs)
{
    std::vector<int> v;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) v.push_back(ifs.GetSourceIndex(i));
    return v;
}

// Same walk for the sub-indices. When MakeIFS is given sources, the checks below expect polygon i
// to start with sub-index 10 + i.
std::vector<int> SubIndices(const QMIFS& ifs)
{
    std::vector<int> v;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) v.push_back(ifs.GetSourceSubIndex(i));
    return v;
}

// Twenty nodes i at (i, 0, 0) with ID 100 + i and source index 200 + i.
qdl::ref<QMNodes> TwentyNodes()
{
    // The first flag asks for the ID array and the second for the source index array; without them
    // the getters report -1.
    qdl::ref<QMNodes> nodes(new QMNodes(true, true));
    for (int i = 0; i < 20; ++i) nodes->AddNode(QMVector(i, 0, 0), 100 + i, 200 + i);
    return nodes;
}

} // namespace

TEST(QMOIFSCleanup, CompactUsedNodesKeepsTheNodesInUse)
{
    struct Case {
        const char* name;
        bool bSameSet;
        bool bTargetIDs;
    };
    for (const Case& c : {Case{"other set", false, true}, Case{"same set", true, true},
                          Case{"other set without IDs", false, false}}) {
        SCOPED_TRACE(c.name);
        qdl::ref<QMIFS> ifs(MakeIFS({{7, 9, 9, 12}}));
        qdl::ref<QMNodes> nodes = TwentyNodes();
        // In the same-set case source and target are one object, so the nodes are compacted in
        // place. A separate target is made without source indices, and in the last case without
        // IDs as well.
        qdl::ref<QMNodes> used = c.bSameSet ? nodes : qdl::ref<QMNodes>(new QMNodes(c.bTargetIDs, false));
        ASSERT_TRUE(ifs->CompactUsedNodes(nodes.p(), used.p()));
        // The nodes in use are 7, 9 and 12 and get the new indices 0, 1 and 2. Both connects that
        // named node 9 become 1: renumbering does not drop a repeated vertex.
        EXPECT_EQ((std::vector<int>{0, 1, 1, 2}), Items(ifs->GetConnects()));
        ASSERT_EQ(3, used->GetNumNodes());
        EXPECT_EQ(QMVector(7, 0, 0), used->Get(0));
        EXPECT_EQ(QMVector(9, 0, 0), used->Get(1));
        EXPECT_EQ(QMVector(12, 0, 0), used->Get(2));
        // New node 2 is old node 12, so its ID is 112 if the target can hold IDs and -1 if it
        // cannot.
        EXPECT_EQ(c.bTargetIDs ? 112 : -1, used->GetNodeID(2));
        EXPECT_EQ(c.bSameSet ? 212 : -1, used->GetSourceIndex(2));
        EXPECT_EQ(1, ifs->GetNumPolygons());
    }
}

TEST(QMOIFSCleanup, CompactUsedNodesRefusesConnectsOutsideTheNodes)
{
    // Only 25 lies outside the valid indices 0 to 19. The 3 before it is valid, so the connects
    // must not be rewritten until the whole list has been checked.
    qdl::ref<QMIFS> ifs(MakeIFS({{3, 25, 4}}));
    qdl::ref<QMNodes> nodes = TwentyNodes();
    qdl::ref<QMNodes> used(new QMNodes);
    // One node is put in the target beforehand, so that a refused call that touched the target
    // would show, and so that the later call has something to empty.
    used->AddNode(QMVector(1, 2, 3));
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(ifs->CompactUsedNodes(nodes.p(), used.p()));
    }
    EXPECT_EQ((std::vector<int>{3, 25, 4}), Items(ifs->GetConnects()));
    EXPECT_EQ(1, used->GetNumNodes());

    // No polygons: the target is emptied.
    qdl::ref<QMIFS> empty(new QMIFS);
    EXPECT_TRUE(empty->CompactUsedNodes(nodes.p(), used.p()));
    EXPECT_EQ(0, used->GetNumNodes());
}

TEST(QMOIFSCleanup, RemoveRepeatedVertices)
{
    struct Case {
        bool bRemoveRepeated;
        PolygonList polygons;
        PolygonList expected;
        // Positions of the surviving polygons in the input list, because the loop below uses each
        // polygon's position as its source index.
        std::vector<int> expectedSources;
        int iType;
    };
    // In the first case 1 1 2 3 shrinks to a triangle, while 5 5 5 is left with one vertex and is
    // dropped. With the flag off, repeats stay in polygons that are kept, but 5 5 5 and the single
    // vertex 8 still go. The type follows the result: triangles, quads or mixed.
    const Case cases[] = {
        {true, {{1, 1, 2, 3}, {5, 5, 5}}, {{1, 2, 3}}, {0}, QM_POLYTYPE_TRIANGLES},
        {false, {{1, 1, 2, 3}, {5, 5, 5}, {8}}, {{1, 1, 2, 3}}, {0}, QM_POLYTYPE_QUADS},
        // Closed loops lose the repeated end; a collapsed quad stays as a line.
        {true, {{4}, {6, 7, 7, 6}, {1, 2, 3, 1}}, {{6, 7}, {1, 2, 3}}, {1, 2}, QM_POLYTYPE_MIXED},
    };
    for (const Case& c : cases) {
        std::vector<int> sources;
        for (size_t i = 0; i < c.polygons.size(); ++i) sources.push_back(static_cast<int>(i));
        qdl::ref<QMIFS> ifs(MakeIFS(c.polygons, sources));
        EXPECT_TRUE(ifs->RemoveRepeatedVertices(c.bRemoveRepeated));
        EXPECT_EQ(c.expected, Polygons(*ifs));
        EXPECT_EQ(c.expectedSources, Sources(*ifs));
        EXPECT_EQ(static_cast<int>(c.expected.size()), static_cast<int>(SubIndices(*ifs).size()));
        EXPECT_EQ(c.iType, ifs->GetPolygonType());
    }

    // Nothing to remove: the set stays as it was.
    qdl::ref<QMIFS> clean(MakeIFS({{1, 2, 3}, {3, 4}}));
    // Read before the call, so the later comparison does not depend on which type MakeIFS sets.
    const int iType = clean->GetPolygonType();
    EXPECT_TRUE(clean->RemoveRepeatedVertices(true));
    EXPECT_EQ((PolygonList{{1, 2, 3}, {3, 4}}), Polygons(*clean));
    EXPECT_EQ(iType, clean->GetPolygonType());
}

TEST(QMOIFSCleanup, SortAndReorderPolygons)
{
    // Counts 4 3 6 3 1 give the order 4 1 3 0 2.
    qdl::ref<QMIFS> ifs(MakeIFS({{0, 1, 2, 3}, {4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15}, {16}},
                                {50, 51, 52, 53, 54}));
    ifs->SetPolygonType(QM_POLYTYPE_MIXED);
    ASSERT_TRUE(ifs->SortPolygonsByNumVertices());
    // Polygons with equal counts keep their order: of the two triangles, old polygon 1 still comes
    // before old polygon 3.
    EXPECT_EQ((PolygonList{{16}, {4, 5, 6}, {13, 14, 15}, {0, 1, 2, 3}, {7, 8, 9, 10, 11, 12}}), Polygons(*ifs));
    // Source indices and sub-indices have to move with their polygon. Old polygon 4 now stands
    // first and brings 54 and 14 with it.
    EXPECT_EQ((std::vector<int>{54, 51, 53, 50, 52}), Sources(*ifs));
    EXPECT_EQ((std::vector<int>{14, 11, 13, 10, 12}), SubIndices(*ifs));
    EXPECT_EQ(QM_POLYTYPE_MIXED, ifs->GetPolygonType());

    // Only a permutation is taken; the set stays as it was otherwise.
    const PolygonList before = Polygons(*ifs);
    // Each order breaks another rule for five polygons: one entry too few, 0 given twice so that 4
    // is missing, 5 past the last polygon, and a negative index.
    for (const std::vector<int>& order :
         {std::vector<int>{0, 1, 2, 3}, std::vector<int>{0, 0, 1, 2, 3}, std::vector<int>{0, 1, 2, 3, 5},
          std::vector<int>{4, 3, -1, 1, 0}}) {
        EXPECT_FALSE(ifs->ReorderPolygons(Ints(order)));
        EXPECT_EQ(before, Polygons(*ifs));
    }
    // Reverses the sorted set, so the sources 54 51 53 50 52 become 52 50 53 51 54.
    EXPECT_TRUE(ifs->ReorderPolygons(Ints({4, 3, 2, 1, 0})));
    EXPECT_EQ((std::vector<int>{52, 50, 53, 51, 54}), Sources(*ifs));
    EXPECT_EQ((PolygonList{{7, 8, 9, 10, 11, 12}, {0, 1, 2, 3}, {13, 14, 15}, {4, 5, 6}, {16}}), Polygons(*ifs));

    // A set of one type is not reordered.
    qdl::ref<QMIFS> triangles(MakeIFS({{3, 4, 5}, {0, 1, 2}}));
    triangles->ComputePolygonType();
    EXPECT_TRUE(triangles->SortPolygonsByNumVertices());
    EXPECT_EQ((PolygonList{{3, 4, 5}, {0, 1, 2}}), Polygons(*triangles));
}

TEST(QMOIFSCleanup, RemoveCoincidentPolygons)
{
    // Three such indices add up to 6000000003, while a 32-bit int ends at 2147483647.
    const int b = 2000000000; // sums beyond the int range
    struct Case {
        const char* name;
        PolygonList polygons;
        // False when all polygons coincide and nothing would be left; the set then keeps its
        // polygons.
        bool bResult;
        PolygonList expected;
    };
    // Coincident polygons remove each other, and no copy is kept. Neither the starting vertex nor
    // the direction matters: 0 1 2 and 2 1 0 both go. In the last case the node sums are all 6, so
    // an equal sum alone must not count as a match.
    const Case cases[] = {
        {"two of three", {{0, 1, 2}, {2, 1, 0}, {0, 1, 3}}, true, {{0, 1, 3}}},
        {"three alike and another", {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {5, 6, 7, 8}}, true, {{5, 6, 7, 8}}},
        {"one polygon", {{4, 5, 6}}, true, {{4, 5, 6}}},
        {"all alike", {{0, 1, 2}, {2, 0, 1}}, false, {{0, 1, 2}, {2, 0, 1}}},
        {"large indices", {{b, b + 1, b + 2}, {0, 1, 2}, {b + 2, b, b + 1}}, true, {{0, 1, 2}}},
        {"same sum, other nodes", {{0, 1, 5}, {0, 2, 4}, {1, 2, 3}}, true, {{0, 1, 5}, {0, 2, 4}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> sources;
        for (size_t i = 0; i < c.polygons.size(); ++i) sources.push_back(static_cast<int>(i) + 30);
        qdl::ref<QMIFS> ifs(MakeIFS(c.polygons, sources));
        EXPECT_EQ(c.bResult, ifs->RemoveCoincidentPolygons());
        EXPECT_EQ(c.expected, Polygons(*ifs));
        ASSERT_EQ(c.expected.size(), Sources(*ifs).size());
    }
    // The kept polygon keeps its source index and sub-index.
    qdl::ref<QMIFS> ifs(MakeIFS({{0, 1, 2}, {0, 1, 3}, {2, 1, 0}}, {30, 31, 32}));
    EXPECT_TRUE(ifs->RemoveCoincidentPolygons());
    // Polygons 0 and 2 go as a pair, which leaves the middle one with its own values 31 and 11.
    EXPECT_EQ(std::vector<int>{31}, Sources(*ifs));
    EXPECT_EQ(std::vector<int>{11}, SubIndices(*ifs));
    qdl::ref<QMIFS> empty(new QMIFS);
    // A set that is empty from the start counts as success, unlike one whose polygons are all
    // alike.
    EXPECT_TRUE(empty->RemoveCoincidentPolygons());
}

} // namespace test_QMOIFSCleanup
