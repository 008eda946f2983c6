/*
 * Checks the functions that generate discs, spheres, cylinders, cones, boxes and patches, and the
 * helpers for grid indices, convexity, normals, index compaction and window projection. Most shape
 * tests run a generator on an empty builder, copy the result into a plain mesh, and then check
 * counts, a few chosen vertices and the direction the triangles face. Facing is judged by the sign
 * of a dot product, so triangles without area count for neither side. Bad arguments are expected
 * to leave the outputs untouched and to produce an exact list of reports.
 */
#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryTestArrays.h"
#include "qdlGeometryUtils.h"
#include "qdlTestSupport.h"

#include <cmath>
#include <functional>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace test_qdlGeometryUtils {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::uints;
using qdlgeomtest::vecNear;
typedef std::vector<unsigned int> Indices;
typedef qdl::GeometryBuilderTriangles Builder;

// Plain copies of a builder's output, so that a mesh stays usable after its builder is gone.
struct Mesh {
    std::vector<qdl::Vec3f> vertices;
    Indices triangles;
};

Mesh meshOf(const Builder& builder)
{
    return Mesh{toVector(*builder.vertices()), toVector(*builder.triangles())};
}

Mesh build(const std::function<void(qdl::GeometryBuilder*)>& generator)
{
    // The builder starts empty, so the indices in the returned mesh count from 0 and can be
    // compared with literal lists.
    Builder builder;
    generator(&builder);
    return meshOf(builder);
}

qdl::Vec3f triangleNormal(const Mesh& m, size_t t)
{
    // The cross product is not normalised: its direction follows the winding, and its length is
    // twice the area. The calls to at() throw on an index without a vertex, so a generator that
    // points past its vertices fails the test.
    const qdl::Vec3f& a = m.vertices.at(m.triangles.at(3 * t));
    const qdl::Vec3f& b = m.vertices.at(m.triangles.at(3 * t + 1));
    const qdl::Vec3f& c = m.vertices.at(m.triangles.at(3 * t + 2));
    return (b - a).cross(c - a);
}

qdl::Vec3f triangleCentre(const Mesh& m, size_t t)
{
    // The mean of the three corners, which lies inside the triangle and so tells on which side of
    // a reference point the triangle is.
    return (m.vertices.at(m.triangles.at(3 * t)) + m.vertices.at(m.triangles.at(3 * t + 1)) +
            m.vertices.at(m.triangles.at(3 * t + 2))) /
           3.0f;
}

// Triangles of nonzero area whose normal points away from (outwards) or along (facing) a reference.
size_t countOutwards(const Mesh& m, const qdl::Vec3f& centre)
{
    size_t n = 0;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t) {
        // The test works for a convex shape with the reference point inside it. The strict
        // comparison leaves out triangles of zero area, so a count equal to the number of
        // triangles also rules those out.
        if (triangleNormal(m, t).dot(triangleCentre(m, t) - centre) > 0) ++n;
    }
    return n;
}

size_t countFacing(const Mesh& m, const qdl::Vec3f& direction)
{
    size_t n = 0;
    for (size_t t = 0; t < m.triangles.size() / 3; ++t) {
        // Here the reference is a direction and not a point, which suits flat shapes, where one
        // normal direction is expected throughout.
        if (triangleNormal(m, t).dot(direction) > 0) ++n;
    }
    return n;
}

TEST(GeometryUtils, DiscAndRingWindAroundZFromPlusY)
{
    const Mesh disc = build([](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createDisc(1.0, 4, b); });
    // The centre comes first, then the rim from +y towards -x, so the rim point at angle t is
    // (-sin t, cos t, 0).
    const qdl::Vec3f discVertices[] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    ASSERT_EQ(disc.vertices.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(vecNear(disc.vertices[i], discVertices[i]));
    // The fan runs through the rim backwards, 1 4 3 2, which is what turns the normals towards -z.
    EXPECT_EQ(disc.triangles, (Indices{0, 1, 4, 0, 4, 3, 0, 3, 2, 0, 2, 1}));
    EXPECT_EQ(countFacing(disc, qdl::Vec3f(0, 0, -1)), 4u);

    const Mesh ring = build([](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createRing(2.0, 1.0, 4, b); });
    // Inner and outer points alternate: slice k has its inner point at 2k and its outer point at
    // 2k + 1. Slice 1 is thus vertices 2 and 3, at radii 1 and 2.
    ASSERT_EQ(ring.vertices.size(), 8u);
    EXPECT_TRUE(vecNear(ring.vertices[2], qdl::Vec3f(-1, 0, 0)));
    EXPECT_TRUE(vecNear(ring.vertices[3], qdl::Vec3f(-2, 0, 0)));
    // The last two triangles join slice 3 (vertices 6 and 7) back to slice 0 (vertices 0 and 1),
    // so the seam needs no duplicate vertices.
    EXPECT_EQ(ring.triangles, (Indices{0, 3, 1, 2, 3, 0, 2, 5, 3, 4, 5, 2, 4, 7, 5, 6, 7, 4, 0, 1, 7, 0, 7, 6}));
    EXPECT_EQ(countFacing(ring, qdl::Vec3f(0, 0, -1)), 8u);
}

TEST(GeometryUtils, GeneratorsOffsetTheirIndicesInAFilledBuilder)
{
    const std::function<void(qdl::GeometryBuilder*)> generators[] = {
        [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createDisc(1.0, 6, b); },
        [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createRing(2.0, 1.0, 5, b); },
        [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSegmentedDisc(1.0, 4, 3, b); },
        [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSphere(1.0, 8, 6, b); },
        [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createCylinder(1, 1, 2, 0, 0, 8, true, true, true, 2, b); },
        [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createCone(1, 2, 8, true, true, false, b); },
        [](qdl::GeometryBuilder* b) {
            qdl::GeometryUtils::createPatch(qdl::Vec3f(0, 0, 0), qdl::Vec3f(1, 0, 0), qdl::Vec3f(0, 1, 0), 2, 3, b);
        },
    };
    for (const auto& generator : generators) {
        const Mesh alone = build(generator);
        Builder builder;
        // The seven filler vertices occupy indices 0 to 6. A generator that numbered its vertices
        // from 0 would tie its triangles to the fillers.
        builder.appendVertices(qdl::Vec3fArray(std::vector<qdl::Vec3f>(7, qdl::Vec3f(9, 9, 9))));
        generator(&builder);
        const Mesh after = meshOf(builder);
        ASSERT_EQ(after.vertices.size(), alone.vertices.size() + 7);
        ASSERT_EQ(after.triangles.size(), alone.triangles.size());
        // Both runs must agree apart from the shift of 7 in the indices. For the positions only z
        // is compared.
        for (size_t i = 0; i < alone.triangles.size(); ++i) EXPECT_EQ(after.triangles[i], alone.triangles[i] + 7);
        for (size_t i = 0; i < alone.vertices.size(); ++i) EXPECT_EQ(after.vertices[i + 7].z(), alone.vertices[i].z());
    }
}

TEST(GeometryUtils, PatchIsVMajorWithQuadsFacingUCrossV)
{
    const Mesh patch = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createPatch(qdl::Vec3f(1, 1, 0), qdl::Vec3f(1, 0, 0), qdl::Vec3f(0, 2, 0), 2, 1, b);
    });
    // The two direction vectors are steps per cell, not whole edges: two cells of (1, 0, 0)
    // starting at x = 1 end at x = 3. There is one more point than cells each way, so 2 by 1 cells
    // need 3 * 2 = 6 vertices.
    const qdl::Vec3f expected[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {1, 3, 0}, {2, 3, 0}, {3, 3, 0}};
    ASSERT_EQ(patch.vertices.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(vecNear(patch.vertices[i], expected[i]));
    // The quads 3 0 1 4 and 4 1 2 5.
    EXPECT_EQ(patch.triangles, (Indices{3, 0, 1, 3, 1, 4, 4, 1, 2, 4, 2, 5}));
    // u x v is (1, 0, 0) x (0, 2, 0) = (0, 0, 2), so the two quads give four triangles facing +z.
    EXPECT_EQ(countFacing(patch, qdl::Vec3f(0, 0, 1)), 4u);
}

TEST(GeometryUtils, BoxesHaveTwentyFourVerticesAndFaceOutwards)
{
    const Mesh box = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createBox(qdl::Vec3f(0, 0, 0), qdl::Vec3f(1, 1, 1), b);
    });
    // The six faces do not share corners, so 6 * 4 = 24 vertices. Two triangles per face make 12
    // triangles, or 36 indices.
    ASSERT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.triangles.size(), 36u);
    const qdl::Vec3f first[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(vecNear(box.vertices[i], first[i], 0));
    EXPECT_EQ(countOutwards(box, qdl::Vec3f(0.5f, 0.5f, 0.5f)), 12u);

    const Mesh centred = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createBox(qdl::Vec3f(0.5f, 0.5f, 0.5f), 1.0f, 1.0f, 1.0f, b);
    });
    EXPECT_EQ(centred.triangles, box.triangles);
    // The form with a centre and side lengths must give the same box as the form with two corners.
    // 0.5 - 0.5 and 0.5 + 0.5 are exact in float, so no tolerance is needed.
    for (size_t i = 0; i < 24; ++i) EXPECT_TRUE(vecNear(centred.vertices[i], box.vertices[i], 0));
}

TEST(GeometryUtils, SphereCountsAndOutwardTriangles)
{
    const Mesh sphere = build([](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSphere(2.0, 8, 6, b); });
    // Six stacks have five rings between the poles: 5 * 8 + 2 = 42 vertices. The two polar fans
    // give 8 triangles each and the four bands 16 each, 80 together.
    ASSERT_EQ(sphere.vertices.size(), 42u);
    EXPECT_EQ(sphere.triangles.size(), 3u * 80);
    // The highest index is the last vertex, the lower pole, so the triangles reach the end of the
    // vertex array and not beyond it.
    EXPECT_EQ(*std::max_element(sphere.triangles.begin(), sphere.triangles.end()), 41u);
    EXPECT_EQ(countOutwards(sphere, qdl::Vec3f(0, 0, 0)), 80u);
    EXPECT_TRUE(vecNear(sphere.vertices.front(), qdl::Vec3f(0, 0, 2)));
    EXPECT_TRUE(vecNear(sphere.vertices.back(), qdl::Vec3f(0, 0, -2)));
    // Ring 0 at polar angle 30 degrees, its vertex 2 at azimuth 90 degrees (towards -x).
    EXPECT_TRUE(vecNear(sphere.vertices[3], qdl::Vec3f(-1, 0, static_cast<float>(std::sqrt(3.0)))));
    // Each vertex must lie at the radius, which also covers the rings that are not checked one by
    // one.
    for (const qdl::Vec3f& v : sphere.vertices) EXPECT_NEAR(v.length(), 2.0f, 1e-5f);
}

TEST(GeometryUtils, CylindersAndConesCountsCapsAndFacing)
{
    const Mesh open = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCylinder(1, 1, 2, 0, 0, 8, true, false, false, 1, b);
    });
    // Without caps there are two rings of 8 vertices, and 8 quads of two triangles each. The
    // reference point (0, 0, 1) is half way up the axis.
    EXPECT_EQ(open.vertices.size(), 16u);
    EXPECT_EQ(open.triangles.size(), 3u * 16);
    EXPECT_EQ(countOutwards(open, qdl::Vec3f(0, 0, 1)), 16u);

    const Mesh inwards = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCylinder(1, 1, 2, 0, 0, 8, false, false, false, 1, b);
    });
    // The first flag after the slice count chooses the facing: with false, not one wall triangle
    // points outwards.
    EXPECT_EQ(countOutwards(inwards, qdl::Vec3f(0, 0, 1)), 0u);

    // Both caps, a narrower top offset in x: the top disc faces +z around the top centre.
    const Mesh capped = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCylinder(1, 0.5f, 2, 3, 0, 8, true, true, true, 1, b);
    });
    // The wall takes vertices 0 to 15. Each cap adds a centre and a rim of 8 of its own, so the
    // bottom centre is vertex 16 and the top centre 25, 34 in total.
    ASSERT_EQ(capped.vertices.size(), 34u);
    EXPECT_EQ(capped.triangles.size(), 3u * 32);
    EXPECT_TRUE(vecNear(capped.vertices[16], qdl::Vec3f(0, 0, 0)));
    EXPECT_TRUE(vecNear(capped.vertices[25], qdl::Vec3f(3, 0, 2)));
    EXPECT_TRUE(vecNear(capped.vertices[26], qdl::Vec3f(3, 0.5f, 2)));
    // The top disc is mirrored in x: its vertex at 90 degrees lies towards +x.
    EXPECT_TRUE(vecNear(capped.vertices[28], qdl::Vec3f(3.5f, 0, 2)));
    size_t up = 0, down = 0;
    // The 16 wall triangles come first, so 16 to 31 are the caps. Eight must face down and eight
    // up. Mirroring a disc in x while keeping its index order reverses its winding, and so turns
    // it from -z to +z.
    for (size_t t = 16; t < 32; ++t) {
        const float z = triangleNormal(capped, t).z();
        if (z > 0) ++up;
        if (z < 0) ++down;
    }
    EXPECT_EQ(down, 8u);
    EXPECT_EQ(up, 8u);

    const Mesh levels = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCylinder(2, 1, 4, 0, 0, 6, true, false, false, 2, b);
    });
    // Two levels need three rings of 6 vertices, and 2 * 6 quads give 24 triangles.
    ASSERT_EQ(levels.vertices.size(), 18u);
    EXPECT_EQ(levels.triangles.size(), 3u * 24);
    // Vertex 6 starts the middle ring. Half way up, the radius is the mean of 2 and 1, hence 1.5
    // at z = 2.
    EXPECT_TRUE(vecNear(levels.vertices[6], qdl::Vec3f(0, 1.5f, 2)));

    const Mesh faceted = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createFacetedCylinder(1, 1, 2, 0, 0, 8, true, false, false, 1, b);
    });
    // Each of the 8 facets has four vertices of its own, which gives 32 where the smooth wall has
    // 16. The number of triangles stays the same.
    EXPECT_EQ(faceted.vertices.size(), 32u);
    EXPECT_EQ(faceted.triangles.size(), 3u * 16);
    EXPECT_EQ(countOutwards(faceted, qdl::Vec3f(0, 0, 1)), 16u);
    // The first quad A B C E: bottom at 0 and 45 degrees, then top at 45 and 0 degrees.
    EXPECT_TRUE(vecNear(faceted.vertices[0], open.vertices[0]));
    EXPECT_TRUE(vecNear(faceted.vertices[1], open.vertices[1]));
    EXPECT_TRUE(vecNear(faceted.vertices[2], open.vertices[9]));
    EXPECT_TRUE(vecNear(faceted.vertices[3], open.vertices[8]));

    const Mesh shared = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCone(1, 2, 8, true, false, true, b);
    });
    // The last flag makes the slices share one apex: 8 rim vertices and 1 apex. Without it there
    // is an apex per slice, hence the 16 vertices below.
    EXPECT_EQ(shared.vertices.size(), 9u);
    EXPECT_EQ(shared.triangles.size(), 3u * 8);
    EXPECT_EQ(countOutwards(shared, qdl::Vec3f(0, 0, 0.5f)), 8u);
    const Mesh apexes = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCone(1, 2, 8, false, false, false, b);
    });
    EXPECT_EQ(apexes.vertices.size(), 16u);
    // The apexes follow the 8 rim vertices, so the first triangle ends at 8 and the last at 15.
    EXPECT_EQ(apexes.triangles[2], 8u);
    EXPECT_EQ(apexes.triangles.back(), 15u);
    EXPECT_EQ(countOutwards(apexes, qdl::Vec3f(0, 0, 0.5f)), 0u);
}

TEST(GeometryUtils, SegmentedDiscFacesMinusZThroughout)
{
    const Mesh disc = build([](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSegmentedDisc(2.0, 4, 2, b); });
    // One centre and two rings of 4 make 9 vertices. The inner ring starts at index 1 with radius
    // 1, the outer at index 5 with radius 2.
    ASSERT_EQ(disc.vertices.size(), 9u);
    EXPECT_TRUE(vecNear(disc.vertices[1], qdl::Vec3f(0, 1, 0)));
    EXPECT_TRUE(vecNear(disc.vertices[5], qdl::Vec3f(0, 2, 0)));
    // The centre fan has 4 triangles and the outer band 4 quads, so 4 + 8 = 12.
    EXPECT_EQ(disc.triangles.size(), 3u * 12);
    // The fan takes the first 12 indices, so this slice of the list is the first quad of the band,
    // 1 2 6 5.
    EXPECT_EQ(Indices(disc.triangles.begin() + 12, disc.triangles.begin() + 18), (Indices{1, 2, 6, 1, 6, 5}));
    EXPECT_EQ(countFacing(disc, qdl::Vec3f(0, 0, -1)), 12u);
}

TEST(GeometryUtils, TooFewSegmentsAddNothingAfterAReport)
{
    // The minimum depends on the shape: discs and rings need 4 slices, while a wall alone needs 3,
    // and asking for a cap raises that to 4. The segmented disc of 0 sectors fails two checks in
    // one call, so its first report does not end the call.
    const struct {
        const char* name;
        std::function<void(qdl::GeometryBuilder*)> generator;
        std::vector<std::string> asserts;
    } cases[] = {
        {"disc of 3", [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createDisc(1, 3, b); }, {"numSlices >= 4"}},
        {"ring of 0", [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createRing(2, 1, 0, b); }, {"numSlices >= 4"}},
        {"segmented disc without rings",
         [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSegmentedDisc(1, 4, 0, b); },
         {"numRings >= 1"}},
        {"segmented disc of 0 sectors",
         [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSegmentedDisc(1, 0, 1, b); },
         {"numSectors >= 4", "numSectors >= 1"}},
        {"sphere of 0 stacks", [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSphere(1, 8, 0, b); },
         {"numStacks >= 2"}},
        {"sphere of 1 stack", [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSphere(1, 8, 1, b); },
         {"numStacks >= 2"}},
        {"sphere of 0 slices", [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createSphere(1, 0, 4, b); },
         {"numSlices >= 3"}},
        {"cylinder of 0 levels",
         [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createCylinder(1, 1, 1, 0, 0, 8, true, false, false, 0, b); },
         {"levelCount >= 1"}},
        {"faceted cylinder of 2 slices",
         [](qdl::GeometryBuilder* b) {
             qdl::GeometryUtils::createFacetedCylinder(1, 1, 1, 0, 0, 2, true, false, false, 1, b);
         },
         {"numSlices >= 3"}},
        {"capped cylinder of 3 slices",
         [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createCylinder(1, 1, 1, 0, 0, 3, true, false, true, 1, b); },
         {"numSlices >= 4"}},
        {"cone of 0 slices", [](qdl::GeometryBuilder* b) { qdl::GeometryUtils::createCone(1, 1, 0, true, false, true, b); },
         {"numSlices >= 3"}},
        {"patch of no cells",
         [](qdl::GeometryBuilder* b) {
             qdl::GeometryUtils::createPatch(qdl::Vec3f(0, 0, 0), qdl::Vec3f(1, 0, 0), qdl::Vec3f(0, 1, 0), 0, 1, b);
         },
         {"uCellCount > 0"}},
        {"no builder", [](qdl::GeometryBuilder*) { qdl::GeometryUtils::createDisc(1, 8, nullptr); }, {"builder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qdltest::ExpectAsserts asserts;
        // The vertices are checked as well as the triangles, so a refused call may not leave half
        // a shape behind, such as a wall without its cap. In the last case the generator ignores
        // the builder it is given, which stays empty.
        const Mesh m = build(c.generator);
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.triangles.empty());
        EXPECT_EQ(asserts.exprs(), c.asserts);
    }
    // Three slices without caps make a prism.
    const Mesh prism = build([](qdl::GeometryBuilder* b) {
        qdl::GeometryUtils::createCylinder(1, 1, 1, 0, 0, 3, true, false, false, 1, b);
    });
    // Two rings of three vertices, accepted where the capped form above is refused.
    EXPECT_EQ(prism.vertices.size(), 6u);
}

TEST(GeometryUtils, GridIndicesInBothWindings)
{
    // The grid has 3 by 2 points starting at index 10: the row 10 11 12 and the next row 13 14 15.
    // The first cell is 13 10 11 14 counter-clockwise and 10 13 14 11 clockwise. For triangles, a
    // cell a b c d splits into a b c and a c d.
    const struct {
        bool triangles;
        bool counterClockwise;
        Indices expected;
    } cases[] = {
        {false, true, {13, 10, 11, 14, 14, 11, 12, 15}},
        {false, false, {10, 13, 14, 11, 11, 14, 15, 12}},
        {true, true, {13, 10, 11, 13, 11, 14, 14, 11, 12, 14, 12, 15}},
        {true, false, {10, 13, 14, 10, 14, 11, 11, 14, 15, 11, 15, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.triangles ? "triangles" : "quads");
        // The array already holds a 7, which must survive in front: the functions append and do
        // not replace.
        qdl::ref<qdl::UIntArray> indices = uints({7});
        if (c.triangles) {
            qdl::GeometryUtils::appendGridTriangleIndices(3, 2, 10, c.counterClockwise, indices.p());
        } else {
            qdl::GeometryUtils::appendGridQuadIndices(3, 2, 10, c.counterClockwise, indices.p());
        }
        Indices expected{7};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(toVector(*indices), expected);
    }

    qdl::UIntArray untouched;
    qdltest::ExpectAsserts asserts;
    // A single point along one direction spans no cell, so the call is reported and the array
    // stays empty. The same goes for zero points in v.
    qdl::GeometryUtils::appendGridQuadIndices(1, 5, 0, true, &untouched);
    qdl::GeometryUtils::appendGridTriangleIndices(4, 0, 0, true, &untouched);
    EXPECT_EQ(untouched.size(), 0u);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"pointCountU >= 2", "pointCountV >= 2"}));
}

TEST(GeometryUtils, ConvexQuadsByTheirDiagonals)
{
    // Large but still finite as a float, so the corners are valid numbers and only the difference
    // between two of them overflows.
    const float big = 3e38f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A quad is convex when each diagonal has the other two corners strictly on opposite sides. In
    // the dart, b-d is the line x + y = 2, and both a with sum 0 and c with sum 1 lie on the same
    // side. A corner on a diagonal is not separated, so that quad is not convex.
    const struct {
        const char* name;
        qdl::Vec3f a, b, c, d;
        bool convex;
    } cases[] = {
        {"square", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, true},
        {"square clockwise", {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, true},
        {"dart", {0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}, false},
        {"bow tie", {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, false},
        {"corner on a diagonal", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, false},
        // b-d overflows to infinity: its products give NaN, which counts as separating.
        {"diamond of overflowing width", {0, -1, 0}, {-big, 0, 0}, {0, 1, 0}, {big, 0, 0}, true},
        {"NaN corner", {nan, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qdl::GeometryUtils::isConvexQuad(c.a, c.b, c.c, c.d), c.convex) << c.name;
    }
}

TEST(GeometryUtils, QuadAndPolygonNormals)
{
    // The sides have length 2, yet a normal of length 1 is expected, so the result is normalised.
    // Corners running counter-clockwise as seen from +z give +z.
    EXPECT_TRUE(vecNear(qdl::GeometryUtils::quadNormal(qdl::Vec3f(0, 0, 0), qdl::Vec3f(2, 0, 0), qdl::Vec3f(2, 2, 0),
                                                       qdl::Vec3f(0, 2, 0)),
                        qdl::Vec3f(0, 0, 1)));
    EXPECT_TRUE(vecNear(qdl::GeometryUtils::quadNormal(qdl::Vec3f(0, 0, 0), qdl::Vec3f(0, 0, 1), qdl::Vec3f(0, 1, 1),
                                                       qdl::Vec3f(0, 1, 0)),
                        qdl::Vec3f(-1, 0, 0)));

    // A pentagon in the plane x + z = 0, read through indices out of storage order.
    const qdl::Vec3fArray vertices(std::vector<qdl::Vec3f>{
        {9, 9, 9}, {0, 0, 0}, {1, 0, -1}, {1, 1, -1}, {0.5f, 2, -0.5f}, {0, 1, 0}});
    // Vertex 0 at (9, 9, 9) is not referred to. A normal computed from the stored order instead of
    // the indices would take it in and miss the plane.
    const unsigned int ccw[] = {1, 2, 3, 4, 5};
    const unsigned int cw[] = {5, 4, 3, 2, 1};
    // The plane x + z = 0 has the normal (1, 0, 1), which has length sqrt(2), so each nonzero
    // component becomes sqrt(0.5). Reversing the indices only flips the sign.
    const float s = static_cast<float>(std::sqrt(0.5));
    EXPECT_TRUE(vecNear(qdl::GeometryUtils::polygonNormal(vertices, ccw, 5), qdl::Vec3f(s, 0, s)));
    EXPECT_TRUE(vecNear(qdl::GeometryUtils::polygonNormal(vertices, cw, 5), qdl::Vec3f(-s, 0, -s)));
    // Fewer than three corners span no plane, and the result is the zero vector, not NaN from
    // dividing by a zero length.
    EXPECT_TRUE(qdl::GeometryUtils::polygonNormal(vertices, ccw, 0).isZero());
    EXPECT_TRUE(qdl::GeometryUtils::polygonNormal(vertices, ccw, 2).isZero());
}

TEST(GeometryUtils, CompactVertexIndices)
{
    qdl::UIntArray remapped;
    qdl::UIntArray oldOfNew;
    // Used vertices get new numbers in ascending order of the old ones: 2 becomes 0 and 5 becomes
    // 1. The input 5 2 5 thus maps to 1 0 1, with the repeated entry sharing one number.
    qdl::GeometryUtils::compactVertexIndices(*uints({5, 2, 5}), &remapped, &oldOfNew, 6);
    EXPECT_EQ(toVector(oldOfNew), (Indices{2, 5}));
    EXPECT_EQ(toVector(remapped), (Indices{1, 0, 1}));

    // No entries or no vertices: both outputs untouched.
    qdl::GeometryUtils::compactVertexIndices(qdl::UIntArray(), &remapped, &oldOfNew, 6);
    qdl::GeometryUtils::compactVertexIndices(*uints({0}), &remapped, &oldOfNew, 0);
    EXPECT_EQ(toVector(oldOfNew), (Indices{2, 5}));
    EXPECT_EQ(toVector(remapped), (Indices{1, 0, 1}));

    // An entry beyond the vertices is reported, maps to the undefined index and is not flagged.
    qdltest::ExpectAsserts asserts;
    // Entry 6 is the first value past the 6 vertices. It and 4000000000 both map to the undefined
    // index, with one report for the call. Only 1 and 3 are kept, and the earlier contents of both
    // outputs are replaced.
    qdl::GeometryUtils::compactVertexIndices(*uints({3, 4000000000u, 1, 6}), &remapped, &oldOfNew, 6);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"oldIndex < totalVertexCount"}));
    EXPECT_EQ(toVector(oldOfNew), (Indices{1, 3}));
    EXPECT_EQ(toVector(remapped), (Indices{1, qdl::UNDEFINED_UINT, 0, qdl::UNDEFINED_UINT}));
}

TEST(GeometryUtils, ProjectToWindow)
{
    qdl::Vec3d out(-1, -1, -1);
    // With an identity matrix the origin lands in the middle of the window: x = 10 + 100 / 2 = 60,
    // y = 20 + 50 / 2 = 45, and the depth range -1 to 1 maps to 0 to 1, giving 0.5.
    EXPECT_TRUE(qdl::GeometryUtils::projectToWindow(qdl::Mat4d(), qdl::Vec2i(10, 20), qdl::Vec2ui(100, 50),
                                                    qdl::Vec3d(0, 0, 0), &out));
    EXPECT_TRUE(vecNear(out, qdl::Vec3d(60, 45, 0.5), 1e-12));

    // w divides: the point (2, 2, 2) with w = 2 is (1, 1, 1), the upper right far corner.
    qdl::Mat4d half;
    half.setRowCol(3, 3, 2.0);
    EXPECT_TRUE(qdl::GeometryUtils::projectToWindow(half, qdl::Vec2i(-10, 0), qdl::Vec2ui(100, 50),
                                                    qdl::Vec3d(2, 2, 2), &out));
    // The projected (1, 1, 1) is the end of each range: x = -10 + 100 = 90, y = 0 + 50 = 50 and
    // depth 1.
    EXPECT_TRUE(vecNear(out, qdl::Vec3d(90, 50, 1), 1e-12));

    qdl::Mat4d flat;
    // This makes w zero for the point below, so there is nothing to divide by. The call returns
    // false without a report and leaves the output at its earlier value.
    flat.setRowCol(3, 3, 0.0);
    out = qdl::Vec3d(7, 7, 7);
    EXPECT_FALSE(qdl::GeometryUtils::projectToWindow(flat, qdl::Vec2i(0, 0), qdl::Vec2ui(100, 50),
                                                     qdl::Vec3d(1, 2, 3), &out));
    EXPECT_TRUE(vecNear(out, qdl::Vec3d(7, 7, 7), 0));

    // A null output is a caller error, so unlike the zero w above it is reported as well as
    // answered with false.
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(qdl::GeometryUtils::projectToWindow(qdl::Mat4d(), qdl::Vec2i(0, 0), qdl::Vec2ui(1, 1),
                                                     qdl::Vec3d(0, 0, 0), nullptr));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"out"}));
}

} // namespace

} // namespace test_qdlGeometryUtils
