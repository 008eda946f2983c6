/*
 * Checks how undirected edges are gathered from mesh primitives, made distinct and handed back as
 * index pairs. A VertexPair puts its smaller index first, so 1-2 and 2-1 are one edge, and it
 * packs into a 64-bit key that can be unpacked again. The extractor is fed fixed-size primitives
 * or a face list that stores a count before each face; calls add up, and lineIndices returns the
 * sorted edges gathered so far.
 */
#include "qdlGeometryTestArrays.h"
#include "qdlMeshEdgeExtractor.h"
#include "qdlTestSupport.h"
#include "qdlVertexPair.h"

#include <gtest/gtest.h>

namespace test_qdlMeshEdgeExtractor {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::uints;
typedef std::vector<unsigned int> Indices;

TEST(VertexPair, OrderedPairAndPackedKey)
{
    const qdl::VertexPair pair(9, 3);
    EXPECT_EQ(pair.lowIndex(), 3u);
    EXPECT_EQ(pair.highIndex(), 9u);
    EXPECT_EQ(pair, qdl::VertexPair(3, 9));
    EXPECT_EQ(pair.packed(), (qdl::int64(3) << 32) | 9);
    EXPECT_EQ(qdl::VertexPair::unpack((qdl::int64(3) << 32) | 9), pair);
    // A key with the larger index in its upper half still yields the ordered pair, because
    // unpacking sorts the two halves again.
    EXPECT_EQ(qdl::VertexPair::unpack((qdl::int64(9) << 32) | 3), pair);

    EXPECT_TRUE(qdl::VertexPair(1, 5) < qdl::VertexPair(2, 3));
    EXPECT_FALSE(qdl::VertexPair(2, 3) < qdl::VertexPair(3, 2));
    EXPECT_TRUE(qdl::VertexPair(2, 3) < qdl::VertexPair(2, 4));
    // The unsigned order and the signed key part ways from 2^31 on.
    const qdl::VertexPair wide(0x80000000u, 0x80000001u);
    EXPECT_TRUE(qdl::VertexPair(1, 2) < wide);
    EXPECT_LT(wide.packed(), qdl::VertexPair(1, 2).packed());
    // The key is negative here, so the upper half has to come back as an unsigned index.
    EXPECT_EQ(qdl::VertexPair::unpack(wide.packed()), wide);
}

TEST(MeshEdgeExtractor, DistinctSortedEdgesOfPrimitives)
{
    // The expected lines are flat pairs sorted by low, then high index. Two triangles have six
    // sides, but 1-2 belongs to both, so five pairs remain.
    const struct {
        const char* name;
        unsigned int verticesPerPrimitive;
        Indices indices;
        Indices lines;
    } cases[] = {
        {"two triangles", 3, {0, 1, 2, 2, 1, 3}, {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
        {"degenerate edge skipped", 3, {5, 5, 7}, {5, 7}},
        {"points", 1, {0, 1, 2}, {}},
        {"seventh index ignored", 3, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 0, 2, 1, 2, 3, 4, 3, 5, 4, 5}},
        {"line met twice counts once", 2, {4, 1, 1, 4}, {1, 4}},
        {"closed quad", 4, {3, 2, 1, 0}, {0, 1, 0, 3, 1, 2, 2, 3}},
        {"fewer indices than one primitive", 4, {0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qdl::MeshEdgeExtractor extractor;
        extractor.insertPrimitives(c.verticesPerPrimitive, *uints(c.indices));
        EXPECT_EQ(toVector(*extractor.lineIndices()), c.lines);
    }
}

TEST(MeshEdgeExtractor, FaceListsAndCallsAccumulate)
{
    qdl::MeshEdgeExtractor extractor;
    // Reads as 4 | 0 1 2 3 and 3 | 2 3 4. Side 2-3 occurs in both faces, so seven sides give six
    // lines.
    extractor.insertFaceList(*uints({4, 0, 1, 2, 3, 3, 2, 3, 4}));
    EXPECT_EQ(toVector(*extractor.lineIndices()), (Indices{0, 1, 0, 3, 1, 2, 2, 3, 2, 4, 3, 4}));

    const unsigned int more[] = {0, 9, 4, 1};
    extractor.insertPrimitives(2, more, 4);
    // The new edges 0-9 and 1-4 take their sorted places among the old ones, and the earlier
    // lineIndices call did not end the collecting.
    EXPECT_EQ(toVector(*extractor.lineIndices()), (Indices{0, 1, 0, 3, 0, 9, 1, 2, 1, 4, 2, 3, 2, 4, 3, 4}));
}

TEST(MeshEdgeExtractor, DamagedFaceListStopsTheReading)
{
    // A record's start follows from the counts before it, so nothing after a bad count is read: 3,
    // 4, 5, 6 behind the zero would form a valid triangle. In the last case 5 + 4294967295 wraps
    // to 4 in 32 bits, which a plain bound test against 6 entries would let through.
    const struct {
        const char* name;
        Indices faceList;
        Indices lines;
        std::vector<std::string> asserts;
    } cases[] = {
        {"count 0", {3, 0, 1, 2, 0, 3, 4, 5, 6}, {0, 1, 0, 2, 1, 2}, {"numVerticesInFace > 0"}},
        {"face past the end", {2, 7, 8, 4, 1, 2, 3}, {7, 8}, {"i + numVerticesInFace <= numFaceListEntries"}},
        {"count that wraps", {3, 0, 1, 2, 4294967295u, 5}, {0, 1, 0, 2, 1, 2},
         {"i + numVerticesInFace <= numFaceListEntries"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qdl::MeshEdgeExtractor extractor;
        qdltest::ExpectAsserts asserts;
        extractor.insertFaceList(*uints(c.faceList));
        EXPECT_EQ(asserts.exprs(), c.asserts);
        EXPECT_EQ(toVector(*extractor.lineIndices()), c.lines);
    }
}

TEST(MeshEdgeExtractor, BadArgumentsAreReported)
{
    qdl::MeshEdgeExtractor extractor;
    const unsigned int tri[] = {0, 1, 2};
    qdltest::ExpectAsserts asserts;
    // Each call reports just the first condition it breaks and adds no edge; the array overload
    // applies the same check as the pointer one.
    extractor.insertPrimitives(3, nullptr, 3);
    extractor.insertPrimitives(0, tri, 3);
    extractor.insertPrimitives(3, tri, 0);
    extractor.insertPrimitives(0, *uints({0, 1}));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"indices", "verticesPerPrimitive > 0", "indexCount > 0",
                                                         "verticesPerPrimitive > 0"}));
    EXPECT_EQ(extractor.lineIndices()->size(), 0u);
}

} // namespace

} // namespace test_qdlMeshEdgeExtractor
