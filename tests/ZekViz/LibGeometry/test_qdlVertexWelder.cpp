#include "qdlTestSupport.h"
#include "qdlVertexWelder.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_qdlVertexWelder {

namespace {

struct Weld {
    unsigned int index;
    bool welded;
};

Weld weld(qdl::VertexWelder& welder, float x, float y, float z)
{
    bool welded = true;
    const unsigned int index = welder.weldVertex(qdl::Vec3f(x, y, z), &welded);
    return {index, welded};
}

TEST(VertexWelder, InitializeChecksItsArguments)
{
    struct Case {
        double distance, cellSize;
        unsigned int buckets;
        std::vector<std::string> asserts;
    };
    const Case cases[] = {
        {0.1, 0.2, 4, {"cellSize > 2*weldingDistance"}},
        {0.1, 0.205, 4, {}},
        {-0.1, 1.0, 4, {"weldingDistance >= 0"}},
        {0.1, 1.0, 0, {"numBuckets > 0"}},
    };
    for (const Case& c : cases) {
        qdl::VertexWelder welder;
        qdltest::ExpectAsserts asserts;
        welder.initialize(c.distance, c.cellSize, c.buckets);
        EXPECT_EQ(asserts.exprs(), c.asserts) << c.distance << " " << c.cellSize << " " << c.buckets;
    }

    // Without buckets (or without initialize) every vertex is appended, unwelded.
    qdl::VertexWelder unset;
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(weld(unset, 1, 2, 3).index, 0u);
    EXPECT_EQ(weld(unset, 1, 2, 3).index, 1u);
    EXPECT_EQ(asserts.count(), 2u);
    EXPECT_TRUE(asserts.saw("m_cellSize > 0 && m_numBuckets > 0"));
}

TEST(VertexWelder, WeldsWithinTheDistanceOnly)
{
    qdl::VertexWelder welder;
    welder.initialize(0.1, 0.25, 16);
    const Weld a = weld(welder, 0, 0, 0);
    EXPECT_EQ(a.index, 0u);
    EXPECT_FALSE(a.welded);
    const Weld b = weld(welder, 0.05f, 0, 0);
    EXPECT_EQ(b.index, 0u);
    EXPECT_TRUE(b.welded);
    EXPECT_EQ(weld(welder, 0.2f, 0, 0).index, 1u);
    EXPECT_EQ(welder.vertexCount(), 2u);
    EXPECT_EQ(welder.vertex(1).x(), 0.2f);

    // Exactly at the distance is not close enough (0.5 and 0.25 are exact).
    qdl::VertexWelder strict;
    strict.initialize(0.5, 2.0, 8);
    EXPECT_EQ(weld(strict, 0, 0, 0).index, 0u);
    EXPECT_EQ(weld(strict, 0.5f, 0, 0).index, 1u);
    EXPECT_EQ(weld(strict, 0, 0.4999f, 0).index, 0u);

    // Distance 0 welds nothing, not even the same position.
    qdl::VertexWelder none;
    none.initialize(0, 1.0, 8);
    EXPECT_EQ(weld(none, 1, 1, 1).index, 0u);
    const Weld again = weld(none, 1, 1, 1);
    EXPECT_EQ(again.index, 1u);
    EXPECT_FALSE(again.welded);

    const qdl::ref<qdl::Vec3fArray> vertices = welder.createVertexArray();
    ASSERT_EQ(vertices->size(), 2u);
    EXPECT_EQ(vertices->get(0).x(), 0.0f);
    EXPECT_EQ(vertices->get(1).x(), 0.2f);
}

// Cells are cut by truncation, so cell 0 spans both sides of zero; neighbours across any cell
// border are still found.
TEST(VertexWelder, FindsNeighboursAcrossCellBorders)
{
    const float pairs[][2] = {{-0.04f, 0.04f}, {0.49f, 0.51f}, {0.24f, 0.26f}, {-0.26f, -0.24f}, {-1.01f, -0.99f}};
    for (unsigned int buckets : {1u, 97u}) {
        for (const auto& p : pairs) {
            for (int axis = 0; axis < 3; ++axis) {
                qdl::VertexWelder welder;
                welder.initialize(0.1, 0.25, buckets);
                float a[3] = {0.3f, 0.3f, 0.3f}, b[3] = {0.3f, 0.3f, 0.3f};
                a[axis] = p[0];
                b[axis] = p[1];
                EXPECT_EQ(weld(welder, a[0], a[1], a[2]).index, 0u);
                EXPECT_TRUE(weld(welder, b[0], b[1], b[2]).welded) << p[0] << " " << p[1] << " axis " << axis;
            }
        }
    }
}

// The first vertex found wins, not the nearest: buckets in cell order (x, then y, then z, each
// upwards), within a bucket the newest vertex first. With 16 buckets the cells (0, 0, 0) and
// (0, 1, 1) share a bucket under the hash's constants, and so do (-1, -1, -1) and (-1, 0, 0)
// (two's-complement coordinates); with 17 buckets neither pair does, with 7 only the first.
TEST(VertexWelder, FirstFoundWinsInCellAndBucketOrder)
{
    struct Case {
        unsigned int buckets;
        unsigned int positive, negative;
    };
    const Case cases[] = {{16, 1, 1}, {17, 0, 0}, {7, 1, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        for (float sign : {1.0f, -1.0f}) {
            // A lies in the lower cells, B (0.113 from A: not welded to it) in the upper ones; the
            // query is 0.057 from both.
            qdl::VertexWelder welder;
            welder.initialize(0.1, 1.0, c.buckets);
            const float shift = sign > 0 ? 0.0f : -2.0f;
            EXPECT_EQ(weld(welder, 0.5f + shift, 0.94f + shift, 0.94f + shift).index, 0u);
            EXPECT_EQ(weld(welder, 0.5f + shift, 1.02f + shift, 1.02f + shift).index, 1u);
            const unsigned int expected = sign > 0 ? c.positive : c.negative;
            EXPECT_EQ(weld(welder, 0.5f + shift, 0.98f + shift, 0.98f + shift).index, expected)
                << c.buckets << " buckets, sign " << sign;
        }
    }

    // Along x: the lower cell is searched first although B is nearer.
    qdl::VertexWelder welder;
    welder.initialize(0.1, 0.25, 16);
    weld(welder, 0.20f, 0, 0);
    EXPECT_EQ(weld(welder, 0.31f, 0, 0).index, 1u);
    EXPECT_EQ(weld(welder, 0.27f, 0, 0).index, 0u);
}

// Cells far from the origin do not fit 32 bits (or 64): identical positions still weld, and
// coordinates that are not numbers are kept apart.
TEST(VertexWelder, FarAndNonFiniteVertices)
{
    const float far[] = {1e8f, -1e8f, 1e10f, 1e30f, -3e38f, std::numeric_limits<float>::max()};
    for (float c : far) {
        qdl::VertexWelder welder;
        welder.initialize(1e-3, 2.1e-3, 64);
        EXPECT_EQ(weld(welder, c, 1, -c).index, 0u);
        EXPECT_EQ(weld(welder, 0, 0, 0).index, 1u);
        const Weld again = weld(welder, c, 1, -c);
        EXPECT_EQ(again.index, 0u) << c;
        EXPECT_TRUE(again.welded) << c;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    qdl::VertexWelder welder;
    welder.initialize(0.5, 2.0, 8);
    EXPECT_EQ(weld(welder, 0, 0, 0).index, 0u);
    const Weld n1 = weld(welder, nan, 0, 0);
    const Weld n2 = weld(welder, nan, 0, 0);
    const Weld i1 = weld(welder, 0, inf, 0);
    const Weld i2 = weld(welder, 0, inf, 0);
    EXPECT_EQ(n1.index, 1u);
    EXPECT_EQ(n2.index, 2u);
    EXPECT_EQ(i1.index, 3u);
    EXPECT_EQ(i2.index, 4u);
    EXPECT_FALSE(n2.welded || i2.welded);
    // The unwelded ones are in no bucket: finite vertices weld as before.
    EXPECT_EQ(weld(welder, 0.1f, 0, 0).index, 0u);
    EXPECT_EQ(welder.vertexCount(), 5u);
}

TEST(VertexWelder, KeepsVerticesAcrossInitialize)
{
    qdl::VertexWelder welder;
    welder.initialize(0.1, 1.0, 8);
    welder.reserveVertices(4);
    weld(welder, 0, 0, 0);
    welder.initialize(0.1, 1.0, 3);
    // The old vertex is kept but no longer in a bucket.
    EXPECT_EQ(welder.vertexCount(), 1u);
    EXPECT_EQ(weld(welder, 0, 0, 0).index, 1u);
    EXPECT_EQ(weld(welder, 0.01f, 0, 0).index, 1u);

    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(welder.vertex(2).x(), 0.0f);
    EXPECT_TRUE(asserts.saw("index < m_vertex.size()"));
}

} // namespace

} // namespace test_qdlVertexWelder
