/*
 * Tests the extraction of region borders from triangle meshes in which each triangle carries a
 * key. An edge remembers the key of the first triangle that brought it, and a later triangle with
 * the same key cancels it, so lines remain at open borders and between regions. Calls accumulate,
 * and lineIndices lists the remaining edges in the order they were first met, lower index first.
 */
#include "qdlGeometryTestArrays.h"
#include "qdlTestSupport.h"
#include "qdlTriangleMeshEdgeExtractor.h"

#include <gtest/gtest.h>

namespace test_qdlTriangleMeshEdgeExtractor {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::uints;
typedef std::vector<unsigned int> Indices;

Indices meshLines(const Indices& indices, const Indices& keys)
{
    qdl::TriangleMeshEdgeExtractor extractor;
    extractor.addTriangles(*uints(indices), *uints(keys));
    return toVector(*extractor.lineIndices());
}

TEST(TriangleMeshEdgeExtractor, EdgesInsideARegionCancel)
{
    // Both triangles share edge 0-2. Equal keys 5, 5 remove it; keys 5, 6 keep it in the place
    // where the first triangle brought it.
    EXPECT_EQ(meshLines({0, 1, 2, 0, 2, 3}, {5, 5}), (Indices{0, 1, 1, 2, 2, 3, 0, 3}));
    EXPECT_EQ(meshLines({0, 1, 2, 0, 2, 3}, {5, 6}), (Indices{0, 1, 1, 2, 0, 2, 2, 3, 0, 3}));
    // A triangle with two equal corners brings its one real edge twice with its own key.
    EXPECT_EQ(meshLines({0, 0, 5}, {1}), Indices());
    EXPECT_EQ(meshLines({}, {}), Indices());
    // Trailing indices are ignored.
    EXPECT_EQ(meshLines({0, 1, 2, 3, 4}, {1}), (Indices{0, 1, 1, 2, 0, 2}));
}

TEST(TriangleMeshEdgeExtractor, ComparisonIsWithTheFirstTrianglesKey)
{
    // Three triangles on the edge 0-1.
    const Indices triangles{0, 1, 2, 1, 0, 3, 0, 1, 4};
    // The six sides that belong to one triangle each, in the order of first meeting; they stay
    // whatever the keys are.
    const Indices others{1, 2, 0, 2, 0, 3, 1, 3, 1, 4, 0, 4};
    Indices withEdge{0, 1};
    withEdge.insert(withEdge.end(), others.begin(), others.end());

    // For 1, 2, 1 the third triangle matches the first and the edge goes, despite the different
    // key between them. For 1, 2, 2 the later two agree only with each other, so it stays.
    const struct {
        Indices keys;
        bool edgeStays;
    } cases[] = {{{1, 2, 1}, false}, {{1, 1, 2}, false}, {{1, 2, 2}, true}, {{1, 1, 1}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(meshLines(triangles, c.keys), c.edgeStays ? withEdge : others)
            << c.keys[0] << " " << c.keys[1] << " " << c.keys[2];
    }
}

TEST(TriangleMeshEdgeExtractor, LaterCallsFindTheEdgesOfEarlierOnes)
{
    // The edge 2-4 of the first call lies in bucket 0 of 2; the later calls change the bucket count.
    const Indices first{2, 3, 4, 5, 6, 7};
    const Indices firstKeys{7, 8};
    const Indices second{2, 4, 9, 10, 11, 12, 13, 14, 15};
    // The triangle 2 4 9 repeats key 7 of the triangle 2 3 4, so edge 2-4 has to cancel across the
    // two calls.
    const Indices secondKeys{7, 9, 9};

    qdl::TriangleMeshEdgeExtractor extractor;
    extractor.addTriangles(*uints(first), *uints(firstKeys));
    extractor.addTriangles(*uints(second), *uints(secondKeys));
    // An empty call must leave the gathered edges as they are.
    extractor.addTriangles(qdl::UIntArray(), qdl::UIntArray());
    const Indices lines = toVector(*extractor.lineIndices());

    Indices all = first;
    all.insert(all.end(), second.begin(), second.end());
    Indices allKeys = firstKeys;
    allKeys.insert(allKeys.end(), secondKeys.begin(), secondKeys.end());
    // Splitting the input over several calls must give the same lines in the same order as one
    // call.
    EXPECT_EQ(lines, meshLines(all, allKeys));
    EXPECT_EQ(Indices(lines.begin(), lines.begin() + 4), (Indices{2, 3, 3, 4}));
    // Five triangles have 15 sides; the two that are edge 2-4 cancel, which leaves 13 lines of two
    // indices.
    EXPECT_EQ(lines.size(), 2u * 13);
    // lineIndices does not change the tables.
    EXPECT_EQ(toVector(*extractor.lineIndices()), lines);
}

TEST(TriangleMeshEdgeExtractor, TooFewKeysAddNothing)
{
    qdl::TriangleMeshEdgeExtractor extractor;
    qdltest::ExpectAsserts asserts;
    // Two triangles need two keys. The whole call is refused, including the first triangle, which
    // does have a key.
    extractor.addTriangles(*uints({0, 1, 2, 2, 1, 3}), *uints({4}));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"triangleKeys.size() >= numTris"}));
    EXPECT_EQ(extractor.lineIndices()->size(), 0u);
}

} // namespace

} // namespace test_qdlTriangleMeshEdgeExtractor
