#include "qdlGeometryTestArrays.h"
#include "qdlMath.h"
#include "qdlOutlineEdgeExtractor.h"
#include "qdlTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace test_qdlOutlineEdgeExtractor {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::uints;
using qdlgeomtest::vecNear;
typedef std::vector<unsigned int> Indices;

const double kOutlineSixty = qdl::Math::toRadians(60.0);

// The unit square 0 1 2 3 in z = 0, its corner 3 lifted so that the triangle 0 2 3 turns about the
// diagonal 0-2 by the angle.
qdl::Vec3fArray foldedSquare(double angleDeg)
{
    const double a = qdl::Math::toRadians(angleDeg);
    const double h = std::sqrt(0.5);
    // Corner 3 sits at distance h from the diagonal's midpoint (0.5, 0.5, 0), along (-1, 1, 0)/sqrt2.
    const double along = h * std::cos(a);
    const float x = static_cast<float>(0.5 - along * std::sqrt(0.5));
    const float y = static_cast<float>(0.5 + along * std::sqrt(0.5));
    const float z = static_cast<float>(h * std::sin(a));
    return qdl::Vec3fArray(std::vector<qdl::Vec3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {x, y, z}});
}

Indices outline(const qdl::Vec3fArray& vertices, unsigned int k, const Indices& indices, double creaseAngle)
{
    qdl::OutlineEdgeExtractor extractor(creaseAngle, &vertices);
    extractor.insertPrimitives(k, *uints(indices), nullptr);
    return toVector(*extractor.lineIndices());
}

TEST(OutlineEdgeExtractor, BoundaryAndCreasesOfTwoTriangles)
{
    const Indices square{0, 1, 2, 0, 2, 3};
    const Indices boundary{0, 1, 1, 2, 2, 3, 0, 3};
    EXPECT_EQ(outline(foldedSquare(0), 3, square, kOutlineSixty), boundary);
    EXPECT_EQ(outline(foldedSquare(30), 3, square, kOutlineSixty), boundary);
    EXPECT_EQ(outline(foldedSquare(90), 3, square, kOutlineSixty), (Indices{0, 1, 1, 2, 0, 2, 2, 3, 0, 3}));
    // Folded back onto itself: a crease, unless the fold-back angle makes it smooth.
    EXPECT_EQ(outline(foldedSquare(180), 3, square, kOutlineSixty).size(), 10u);
    qdl::Vec3fArray back = foldedSquare(180);
    qdl::OutlineEdgeExtractor extractor(kOutlineSixty, &back);
    extractor.setFoldBackAngle(qdl::Math::toRadians(170.0));
    extractor.insertPrimitives(3, *uints(square), nullptr);
    EXPECT_EQ(toVector(*extractor.lineIndices()), boundary);
}

TEST(OutlineEdgeExtractor, TinyTrianglesHaveNormalsAtEverySize)
{
    // The folded squares scaled down to 1e-14 (a 1e-5 part of a model 1e-9 in
    // size): their float cross products would underflow.
    const Indices square{0, 1, 2, 0, 2, 3};
    for (const double angle : {0.0, 90.0}) {
        qdl::Vec3fArray small = foldedSquare(angle);
        for (size_t i = 0; i < small.size(); ++i) small.set(i, small.get(i) * 1e-14f);
        EXPECT_EQ(outline(small, 3, square, kOutlineSixty), outline(foldedSquare(angle), 3, square, kOutlineSixty))
            << angle;
    }
}

TEST(OutlineEdgeExtractor, ClosedTetrahedronIsAllCreases)
{
    const qdl::Vec3fArray v(std::vector<qdl::Vec3f>{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}});
    const Indices faces{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    EXPECT_EQ(outline(v, 3, faces, kOutlineSixty), (Indices{0, 1, 1, 2, 0, 2, 0, 3, 1, 3, 2, 3}));
    // With a crease angle above 109.5 degrees the closed surface has no outline.
    EXPECT_EQ(outline(v, 3, faces, qdl::Math::toRadians(120.0)), Indices());
}

TEST(OutlineEdgeExtractor, QuadsPolygonsAndLines)
{
    const qdl::Vec3fArray v(std::vector<qdl::Vec3f>{
        {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0}, {2, 1.5f, 0}, {1, 2, 0}});
    EXPECT_EQ(outline(v, 4, {0, 1, 2, 3}, kOutlineSixty), (Indices{0, 1, 1, 2, 2, 3, 0, 3}));

    // A quad and a flat pentagon sharing 1-2: computed normals agree, the shared edge is smooth.
    qdl::OutlineEdgeExtractor extractor(kOutlineSixty, &v);
    extractor.insertFaceList(*uints({4, 0, 1, 2, 3, 5, 1, 4, 5, 6, 2}));
    EXPECT_EQ(toVector(*extractor.lineIndices()), (Indices{0, 1, 2, 3, 0, 3, 1, 4, 4, 5, 5, 6, 2, 6}));
    ASSERT_EQ(extractor.primitiveNormals().size(), 2u);
    EXPECT_TRUE(vecNear(extractor.primitiveNormals()[0], qdl::Vec3f(0, 0, 1)));
    EXPECT_TRUE(vecNear(extractor.primitiveNormals()[1], qdl::Vec3f(0, 0, 1)));

    // A line meets its own edge twice with a zero normal: a crease for crease angles below 90 degrees.
    EXPECT_EQ(outline(v, 2, {0, 4}, kOutlineSixty), (Indices{0, 4}));
    EXPECT_EQ(outline(v, 2, {0, 4}, qdl::Math::toRadians(100.0)), Indices());
    EXPECT_EQ(outline(v, 3, {0, 0, 4}, kOutlineSixty), (Indices{0, 4}));
    EXPECT_EQ(outline(v, 1, {0, 1, 2}, kOutlineSixty), Indices());
}

TEST(OutlineEdgeExtractor, GivenNormalsReplaceComputedOnes)
{
    const qdl::Vec3fArray v = foldedSquare(0);
    qdl::OutlineEdgeExtractor extractor(kOutlineSixty, &v);
    const qdl::Vec3fArray normals(std::vector<qdl::Vec3f>{{0, 0, 1}, {1, 0, 0}});
    const unsigned int square[] = {0, 1, 2, 0, 2, 3};
    extractor.insertPrimitives(3, square, 6, &normals);
    EXPECT_EQ(toVector(*extractor.lineIndices()), (Indices{0, 1, 1, 2, 0, 2, 2, 3, 0, 3}));
    // Later calls number their primitives after the earlier ones and compare with the first.
    extractor.insertPrimitives(3, *uints({0, 2, 1}), nullptr);
    EXPECT_EQ(extractor.primitiveNormals().size(), 3u);
    EXPECT_TRUE(vecNear(extractor.primitiveNormals()[2], qdl::Vec3f(0, 0, -1)));
}

TEST(OutlineEdgeExtractor, RefusedInsertsAddNothing)
{
    const qdl::Vec3fArray v = foldedSquare(0);
    const qdl::Vec3fArray oneNormal(std::vector<qdl::Vec3f>{{0, 0, 1}});
    qdl::OutlineEdgeExtractor extractor(kOutlineSixty, &v);
    {
        qdltest::ExpectAsserts asserts;
        extractor.insertPrimitives(3, *uints({0, 1, 2, 0, 2, 4}), nullptr);
        extractor.insertPrimitives(3, *uints({0, 1, 2, 0, 2, 3}), &oneNormal);
        extractor.insertFaceList(*uints({3, 0, 1, 2, 0, 3, 1, 2}));
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"index < vertexArray->size()",
                                                             "!normals || normals->size() >= numPrims",
                                                             "numVerticesInFace > 0"}));
    }
    // Only the face before the damaged record went in.
    EXPECT_EQ(extractor.primitiveNormals().size(), 1u);
    EXPECT_EQ(toVector(*extractor.lineIndices()), (Indices{0, 1, 1, 2, 0, 2}));

    const qdl::Vec3fArray none;
    qdl::OutlineEdgeExtractor empty(kOutlineSixty, &none);
    qdl::OutlineEdgeExtractor missing(kOutlineSixty, nullptr);
    qdltest::ExpectAsserts asserts;
    empty.insertPrimitives(3, *uints({0, 1, 2}), nullptr);
    missing.insertPrimitives(3, *uints({0, 1, 2}), nullptr);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_numBuckets > 0", "m_numBuckets > 0"}));
    EXPECT_EQ(empty.lineIndices()->size(), 0u);
    EXPECT_TRUE(missing.primitiveNormals().empty());
}

} // namespace

} // namespace test_qdlOutlineEdgeExtractor
