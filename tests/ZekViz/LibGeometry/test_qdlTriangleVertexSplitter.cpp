/*
 * Runs TriangleVertexSplitter on small hand-made meshes and compares its new indices, positions,
 * normals and source indices with literals. The helper split() feeds plain vectors in and copies
 * all four results out, so most cases reduce to one call and a few comparisons. The flat and the
 * folded square share one index list, so the differences between their results come from the fold
 * alone. Only the test about repeated calls keeps the splitter itself, since it compares array
 * addresses.
 */
#include "qdlGeometryTestArrays.h"
#include "qdlMath.h"
#include "qdlTestSupport.h"
#include "qdlTriangleVertexSplitter.h"

#include <gtest/gtest.h>

namespace test_qdlTriangleVertexSplitter {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::uints;
using qdlgeomtest::vecNear;
typedef std::vector<unsigned int> Indices;

const double kSplitterSixty = qdl::Math::toRadians(60.0);

// The last three vectors run in parallel: entry i describes output vertex i, and sources[i] is the
// input vertex it was copied from.
struct Split {
    Indices indices;
    std::vector<qdl::Vec3f> vertices;
    std::vector<qdl::Vec3f> normals;
    Indices sources;
};

// The splitter is given pointers to local arrays, so everything is copied out before they go away.
Split split(double creaseAngle, const Indices& triangles, const std::vector<qdl::Vec3f>& vertices)
{
    const qdl::ref<qdl::UIntArray> indices = uints(triangles);
    const qdl::Vec3fArray positions(vertices);
    qdl::TriangleVertexSplitter splitter(creaseAngle, indices.p(), &positions);
    return Split{toVector(*splitter.resultIndices()), toVector(*splitter.resultVertices()),
                 toVector(*splitter.resultNormals()), toVector(*splitter.resultSourceIndices())};
}

const std::vector<qdl::Vec3f> kFlatSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// The triangle 0 2 3 turned up by 90 degrees about the diagonal 0-2.
const std::vector<qdl::Vec3f> kFoldedSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0.70710678f}};

TEST(TriangleVertexSplitter, CreasesCopyVertices)
{
    const Split flat = split(kSplitterSixty, {0, 1, 2, 0, 2, 3}, kFlatSquare);
    EXPECT_EQ(flat.indices, (Indices{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(flat.vertices.size(), 4u);
    EXPECT_EQ(flat.sources, (Indices{0, 1, 2, 3}));
    for (const qdl::Vec3f& n : flat.normals) EXPECT_TRUE(vecNear(n, qdl::Vec3f(0, 0, 1)));

    // The second triangle's normal is (0.707, -0.707, 0), whose dot product with (0, 0, 1) is 0,
    // below cos 60 = 0.5. The shared vertices 0 and 2 are therefore copied, which makes 4 + 2 = 6.
    const Split folded = split(kSplitterSixty, {0, 1, 2, 0, 2, 3}, kFoldedSquare);
    EXPECT_EQ(folded.indices, (Indices{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(folded.vertices.size(), 6u);
    EXPECT_EQ(folded.sources, (Indices{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(vecNear(folded.vertices[3], kFoldedSquare[0], 0));
    EXPECT_TRUE(vecNear(folded.vertices[4], kFoldedSquare[2], 0));
    EXPECT_TRUE(vecNear(folded.normals[0], qdl::Vec3f(0, 0, 1)));
    const float s = 0.70710678f;
    EXPECT_TRUE(vecNear(folded.normals[3], qdl::Vec3f(s, -s, 0)));

    // A dot product equal to the crease cosine does not share: with angle 0 even a plane splits.
    const Split strict = split(0.0, {0, 1, 2, 0, 2, 3}, kFlatSquare);
    // Both normals are (0, 0, 1), so their dot product of 1 equals cos 0 and nothing is shared.
    EXPECT_EQ(strict.indices, (Indices{0, 1, 2, 3, 4, 5}));
}

TEST(TriangleVertexSplitter, CopiesAreNumberedByFirstUseAndChainedInOrder)
{
    const Split one = split(kSplitterSixty, {5, 3, 4},
                            {{0, 0, 0}, {9, 9, 9}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}});
    // Output numbers follow the order of use, not the input order: vertex 5 comes first and
    // becomes 0. The unused vertices 1 and 2 are left out.
    EXPECT_EQ(one.indices, (Indices{0, 1, 2}));
    EXPECT_EQ(one.sources, (Indices{5, 3, 4}));
    EXPECT_TRUE(vecNear(one.vertices[0], qdl::Vec3f(0, 0, 0.5f), 0));

    // Three faces of a cube corner at vertex 0, then a fourth triangle in the first face's plane:
    // it joins the first copies of 0 and 1, not the later ones.
    const Split corner = split(kSplitterSixty, {0, 2, 1, 0, 1, 3, 0, 3, 2, 0, 4, 1},
                               {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}});
    // The last triangle 0 4 1 faces (0, 0, -1) like the first. Its vertex 0 finds copy 0 (not 3 or
    // 6), vertex 4 is new and becomes 9, and vertex 1 finds copy 2 (not 4).
    EXPECT_EQ(corner.indices, (Indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 2}));
    EXPECT_EQ(corner.sources, (Indices{0, 2, 1, 0, 1, 3, 0, 3, 2, 4}));
    ASSERT_EQ(corner.normals.size(), 10u);
    EXPECT_TRUE(vecNear(corner.normals[0], qdl::Vec3f(0, 0, -1)));
    EXPECT_TRUE(vecNear(corner.normals[3], qdl::Vec3f(0, -1, 0)));
    EXPECT_TRUE(vecNear(corner.normals[6], qdl::Vec3f(-1, 0, 0)));
}

TEST(TriangleVertexSplitter, ResultsRepeatAndShareTheIndexArray)
{
    const qdl::ref<qdl::UIntArray> indices = uints({0, 1, 2, 0, 2, 3});
    const qdl::Vec3fArray positions(kFoldedSquare);
    qdl::TriangleVertexSplitter splitter(kSplitterSixty, indices.p(), &positions);
    const Indices sources = toVector(*splitter.resultSourceIndices());
    EXPECT_EQ(toVector(*splitter.resultSourceIndices()), sources);
    EXPECT_EQ(sources, (Indices{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(splitter.resultIndices().p(), splitter.resultIndices().p());
    // Both temporary refs live until the end of the statement, so the second array cannot reuse
    // the address of the first.
    EXPECT_NE(splitter.resultVertices().p(), splitter.resultVertices().p());
}

TEST(TriangleVertexSplitter, EmptyOrOutOfRangeInputGivesEmptyResults)
{
    const struct {
        const char* name;
        Indices triangles;
        std::vector<qdl::Vec3f> vertices;
        std::vector<std::string> asserts;
    } cases[] = {
        {"empty", {}, kFlatSquare, {}},
        {"index beyond the vertices", {0, 1, 2, 0, 2, 4}, kFlatSquare, {"triangleIndices[i] < vertices.size()"}},
        {"no vertices", {0, 1, 2}, {}, {"triangleIndices[i] < vertices.size()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qdltest::ExpectAsserts asserts;
        const Split s = split(kSplitterSixty, c.triangles, c.vertices);
        // One assert is expected even where all three indices are out of range: the check stops at
        // the first bad index. A valid triangle ahead of it yields no output either.
        EXPECT_EQ(asserts.exprs(), c.asserts);
        EXPECT_TRUE(s.indices.empty());
        EXPECT_TRUE(s.vertices.empty());
        EXPECT_TRUE(s.normals.empty());
        EXPECT_TRUE(s.sources.empty());
    }
}

} // namespace

} // namespace test_qdlTriangleVertexSplitter
