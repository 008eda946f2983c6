#include "qdlDrawableGeo.h"
#include "qdlDrawableGeoTestHelpers.h"
#include "qdlHitDetailDrawableGeo.h"
#include "qdlHitDetailDrawableVectors.h"
#include "qdlRay.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_qdlDrawableGeoRayIntersect {

namespace {

using qdltest::uintSet;
using qdltest::xyz;

// Straight down the z axis through (0.25, 0.25), with a pick tolerance of 0.1 for lines and points.
qdl::ref<qdl::Ray> downRay()
{
    qdl::ref<qdl::Ray> ray = new qdl::Ray;
    ray->setOrigin(qdl::Vec3d(0.25, 0.25, 10));
    ray->setDirection(qdl::Vec3d(0, 0, -1));
    qdl::PickTolerance tolerance;
    tolerance.pixelSize = 0.2;
    ray->setPickTolerance(tolerance);
    return ray;
}

// The unit triangle (0, 0), (1, 0), (0, 1) at heights z = 0, 1, 2 (vertices 3k .. 3k + 2), and
// far away at x = 100 (vertices 9 .. 11).
qdl::ref<qdl::DrawableGeo> layers()
{
    std::vector<qdl::Vec3f> points;
    for (float z : {0.0f, 1.0f, 2.0f, 0.0f}) {
        const float x = z == 0.0f && !points.empty() ? 100.0f : 0.0f;
        points.push_back(qdl::Vec3f(x, 0, z));
        points.push_back(qdl::Vec3f(x + 1, 0, z));
        points.push_back(qdl::Vec3f(x, 1, z));
    }
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(qdltest::vec3fArray(points).p());
    return geo;
}

TEST(DrawableGeoRayIntersect, NearestHitWhateverTheOrder)
{
    for (const qdltest::Indices& order : {qdltest::Indices{0, 1, 2, 3, 4, 5}, qdltest::Indices{3, 4, 5, 0, 1, 2}}) {
        qdl::ref<qdl::DrawableGeo> geo = layers();
        geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, order).p());
        qdl::Vec3d point(0, 0, 0), normal(0, 0, 0);
        unsigned int face = 77;
        ASSERT_TRUE(geo->rayIntersect(*downRay(), &point, &normal, &face));
        EXPECT_EQ(xyz(point), (std::vector<double>{0.25, 0.25, 1}));
        EXPECT_EQ(xyz(normal), (std::vector<double>{0, 0, 1}));
        EXPECT_EQ(face, order[0] == 3 ? 0u : 1u);
    }

    // Two faces at the same distance: the first one met.
    qdl::ref<qdl::DrawableGeo> twins = layers();
    twins->addPrimitiveSet(uintSet(qdl::TRIANGLES, {9, 10, 11, 3, 4, 5, 5, 4, 3}).p());
    unsigned int face = 0;
    ASSERT_TRUE(twins->rayIntersect(*downRay(), nullptr, nullptr, &face));
    EXPECT_EQ(face, 1u);
}

// A miss leaves every output as it was; null outputs still get an answer.
TEST(DrawableGeoRayIntersect, MissAndNullOutputs)
{
    qdl::ref<qdl::DrawableGeo> geo = layers();
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {9, 10, 11}).p());
    qdl::Vec3d point(7, 7, 7);
    qdl::ref<qdl::HitDetail> detail = new qdl::HitDetailDrawableVectors(3);
    qdl::HitDetail* before = detail.p();
    EXPECT_FALSE(geo->rayIntersectCreateDetail(*downRay(), &point, &detail));
    EXPECT_EQ(xyz(point), (std::vector<double>{7, 7, 7}));
    EXPECT_EQ(detail.p(), before);
    EXPECT_FALSE(geo->rayIntersectCreateDetail(*downRay(), nullptr, nullptr));

    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {0, 1, 2}).p());
    EXPECT_TRUE(geo->rayIntersectCreateDetail(*downRay(), nullptr, nullptr));

    // Nothing to hit: no vertices, or no sets.
    qdl::ref<qdl::DrawableGeo> empty = new qdl::DrawableGeo;
    EXPECT_FALSE(empty->rayIntersect(*downRay(), &point, nullptr, nullptr));
    empty->addPrimitiveSet(uintSet(qdl::TRIANGLES, {0, 1, 2}).p());
    EXPECT_FALSE(empty->rayIntersect(*downRay(), &point, nullptr, nullptr));
}

// Faces run on across the sets; a line or point hit has no normal.
TEST(DrawableGeoRayIntersect, FaceNumbersAndDetails)
{
    qdl::ref<qdl::DrawableGeo> geo = layers();
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {9, 10, 11, 9, 11, 10, 9, 10, 11, 9, 11, 10, 9, 10, 11}).p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {0, 1, 2}).p());
    qdl::Vec3d point(0, 0, 0);
    qdl::ref<qdl::HitDetail> detail = new qdl::HitDetailDrawableVectors(3);
    ASSERT_TRUE(geo->rayIntersectCreateDetail(*downRay(), &point, &detail));
    const qdl::HitDetailDrawableGeo* geoDetail = dynamic_cast<const qdl::HitDetailDrawableGeo*>(detail.p());
    ASSERT_NE(geoDetail, nullptr);
    EXPECT_EQ(geoDetail->faceIndex(), 5u);
    EXPECT_EQ(xyz(point), (std::vector<double>{0.25, 0.25, 0}));
    EXPECT_EQ(qdl::HitDetailDrawableVectors(12).vectorIndex(), 12u);

    // A strip's faces (read face by face; the hit is its sixth, after degenerate ones), then a line
    // within the tolerance, then a point, each nearer than the set before.
    struct Case {
        qdl::PrimitiveType type;
        qdltest::Indices indices;
        unsigned int face;
        std::vector<double> normal;
    };
    qdl::ref<qdl::DrawableGeo> mixed = new qdl::DrawableGeo;
    mixed->setVertexArray(qdltest::vec3fArray({{5, 5, 0}, {6, 5, 0}, {5, 6, 0}, {6, 6, 0}, {0.2f, 0.3f, 3},
                                               {0.3f, 0.2f, 3}, {0.25f, 0.27f, 4}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}})
                              .p());
    const Case cases[] = {
        {qdl::TRIANGLE_STRIP, {0, 1, 2, 2, 7, 7, 8, 9}, 5, {0, 0, 1}},
        {qdl::LINES, {0, 1, 4, 5}, 7, {0, 0, 0}},
        {qdl::POINTS, {0, 6}, 9, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        mixed->addPrimitiveSet(uintSet(c.type, c.indices).p());
        qdl::Vec3d normal(9, 9, 9);
        unsigned int face = 99;
        ASSERT_TRUE(mixed->rayIntersect(*downRay(), nullptr, &normal, &face)) << c.type;
        EXPECT_EQ(face, c.face) << c.type;
        EXPECT_EQ(xyz(normal), c.normal) << c.type;
    }
}

TEST(DrawableGeoRayIntersect, AllHits)
{
    qdl::ref<qdl::DrawableGeo> geo = layers();
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {0, 1, 2, 9, 10, 11, 6, 7, 8}).p());

    // The lists keep what they held; the distance is not squared.
    std::vector<qdl::Vec3d> points(1, qdl::Vec3d(0, 0, 0));
    std::vector<qdl::Vec3d> normals(1, qdl::Vec3d(0, 0, 0));
    std::vector<unsigned int> faces(1, 42);
    std::vector<double> distances(1, -1.0);
    ASSERT_TRUE(geo->rayIntersectAll(*downRay(), &points, &normals, &faces, &distances));
    EXPECT_EQ(faces, (std::vector<unsigned int>{42, 0, 2}));
    EXPECT_EQ(distances, (std::vector<double>{-1, 10, 8}));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(xyz(points[2]), (std::vector<double>{0.25, 0.25, 2}));
    EXPECT_EQ(xyz(normals[1]), (std::vector<double>{0, 0, 1}));
    EXPECT_TRUE(geo->rayIntersectAll(*downRay(), nullptr, nullptr, nullptr, nullptr));

    // Into arrays: emptied first, left empty on a miss.
    qdl::ref<qdl::Vec3dArray> hitPoints = new qdl::Vec3dArray(4);
    qdl::ref<qdl::UIntArray> hitFaces = new qdl::UIntArray(std::vector<unsigned int>{5, 5});
    ASSERT_TRUE(geo->rayIntersect(*downRay(), hitPoints.p(), hitFaces.p()));
    EXPECT_EQ(qdltest::values(*hitFaces), (std::vector<unsigned int>{0, 2}));
    EXPECT_EQ(hitPoints->size(), 2u);
    qdl::ref<qdl::Ray> away = downRay();
    away->setDirection(qdl::Vec3d(0, 0, 1));
    EXPECT_FALSE(geo->rayIntersect(*away, hitPoints.p(), hitFaces.p()));
    EXPECT_EQ(hitPoints->size(), 0u);
    EXPECT_EQ(hitFaces->size(), 0u);
}

// A face with an index outside the vertices is skipped with an assertion; the numbering goes on.
TEST(DrawableGeoRayIntersect, FacesOutsideTheVerticesAreSkipped)
{
    qdl::ref<qdl::DrawableGeo> geo = layers();
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {6, 7, 12, 0, 1, 2}).p());
    geo->addPrimitiveSet(uintSet(qdl::LINES, {4000000000u, 1}).p());
    qdltest::ExpectAsserts asserts;
    unsigned int face = 9;
    qdl::Vec3d point(0, 0, 0);
    ASSERT_TRUE(geo->rayIntersect(*downRay(), &point, nullptr, &face));
    EXPECT_EQ(face, 1u);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>(2, "vertexIndex < vertexCount")));
}

} // namespace

} // namespace test_qdlDrawableGeoRayIntersect
