/*
 * Checks the way between window pixels and world space: projecting and unprojecting points,
 * picking rays, planes and selection volumes made from window shapes, and estimates of projected
 * size. Two cameras serve nearly all cases, an orthographic one with 100 pixels per world unit,
 * where results can be read off, and a perspective one, where points are mostly found by
 * unprojecting pixels. Conversions that cannot work must return false, null or 0 and leave the
 * caller's outputs as they were.
 */
#include "qdlCamera.h"
#include "qdlTestSupport.h"
#include "qdlTestVectors.h"
#include "qdlViewport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace test_qdlCameraWindowMapping {

namespace {

using qdl::PartitionPlane;

// A polygon over a fixed list of window points, kept as a copy. An index past the end throws,
// through at(), instead of reading beyond the list.
class PointPolygon : public qdl::Polygon2d {
public:
    explicit PointPolygon(const std::vector<qdl::Vec2d>& points) : m_points(points) {}
    qdl::Vec2d vertex(size_t index) const override { return m_points.at(index); }
    size_t vertexCount() const override { return m_points.size(); }

private:
    std::vector<qdl::Vec2d> m_points;
};

// Identity view, 100 x 100 pixels at the origin over the unit square; window depth 0 is z = 1,
// depth 1 is z = -1.
qdl::ref<qdl::Camera> unitOrthoCamera()
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    // The viewport has to come before the projection, because a later setViewport turns the unit
    // square into a centred box. With this order pixel 50 is world 0.5.
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsUnitOrtho();
    return camera;
}

// 200 x 100 pixels, 40 degrees, near 1, far 100, the eye at z = 10 looking at the origin.
qdl::ref<qdl::Camera> perspectiveCamera()
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 200, 100);
    camera->setProjectionAsPerspective(40.0, 1.0, 100.0);
    camera->setFromLookAt(qdl::Vec3d(0, 0, 10), qdl::Vec3d(0, 0, 0), qdl::Vec3d(0, 1, 0));
    return camera;
}

// The world point seen at a window position and depth.
qdl::Vec3d worldAt(const qdl::Camera& camera, double x, double y, double depth)
{
    qdl::Vec3d p(0, 0, 0);
    // A function that returns a value cannot use ASSERT_TRUE. On failure the test is marked as
    // failed and goes on, normally with the origin as the point.
    EXPECT_TRUE(camera.unproject(qdl::Vec3d(x, y, depth), &p));
    return p;
}

TEST(CameraWindowMapping, UnprojectAndProjectAreInverse)
{
    qdl::ref<qdl::Camera> ortho = unitOrthoCamera();
    EXPECT_TRUE(qdltest::vecNear(worldAt(*ortho, 50, 50, 0), qdl::Vec3d(0.5, 0.5, 1)));
    EXPECT_TRUE(qdltest::vecNear(worldAt(*ortho, 50, 50, 1), qdl::Vec3d(0.5, 0.5, -1)));
    qdl::Vec3d window;
    ASSERT_TRUE(ortho->project(qdl::Vec3d(0.5, 0.5, -1), &window));
    EXPECT_TRUE(qdltest::vecNear(window, qdl::Vec3d(50, 50, 1)));

    // An offset viewport shifts window coordinates only.
    ortho->setViewport(10, 20, 100, 100);
    // Set again because the new viewport has replaced the unit box. Pixel (35, 45) less the offset
    // (10, 20) is (25, 25), so world (0.25, 0.25).
    ortho->setProjectionAsUnitOrtho();
    EXPECT_TRUE(qdltest::vecNear(worldAt(*ortho, 35, 45, 0.5), qdl::Vec3d(0.25, 0.25, 0)));

    qdl::ref<qdl::Camera> persp = perspectiveCamera();
    // The window centre at depth 0 lies on the near plane, one unit in front of the eye.
    EXPECT_TRUE(qdltest::vecNear(worldAt(*persp, 100, 50, 0), qdl::Vec3d(0, 0, 9)));
    const qdl::Vec3d samples[] = {{0, 0, 0}, {1, 2, -3}, {-2, 0.5, 5}};
    // There and back: each world point goes to window coordinates and must return. The tolerance
    // is wider because perspective depth is not linear and enlarges rounding errors.
    for (const qdl::Vec3d& p : samples) {
        ASSERT_TRUE(persp->project(p, &window));
        EXPECT_TRUE(qdltest::vecNear(worldAt(*persp, window.x(), window.y(), window.z()), p, 1e-7));
    }
}

TEST(CameraWindowMapping, ConversionsFailSoftly)
{
    qdl::ref<qdl::Camera> noArea = new qdl::Camera;
    qdl::ref<qdl::Camera> singular = unitOrthoCamera();
    {
        // Takes up the errors logged for the zero matrix. The block ends the capture before the
        // conversions are tried.
        qdltest::CaptureLogger log("zek.qdl");
        singular->setViewMatrix(qdl::Mat4d::ZERO);
    }
    const PointPolygon square({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    // One camera has no viewport area, the other a view matrix without an inverse. Both must fail
    // in the same way in all five conversions, and the 7s show that the output point is not
    // written.
    for (qdl::Camera* camera : {noArea.p(), singular.p()}) {
        qdl::Vec3d out(7, 7, 7);
        EXPECT_FALSE(camera->unproject(qdl::Vec3d(0, 0, 0), &out));
        EXPECT_TRUE(qdltest::vecNear(out, qdl::Vec3d(7, 7, 7), 0));
        EXPECT_TRUE(camera->rayFromWindowCoordinates(1, 1).isNull());
        EXPECT_TRUE(camera->planeFromLineWindowCoordinates(qdl::Vec2i(0, 0), qdl::Vec2i(5, 5)).isNull());
        EXPECT_TRUE(camera->partitionerFromWindowRect(0, 0, 5, 5, 3).isNull());
        std::vector<qdl::ref<qdl::Partitioner> > volumes;
        EXPECT_FALSE(camera->partitionersFromWindowPolygon(square, &volumes, nullptr));
        EXPECT_TRUE(volumes.empty());
    }
    // A perspective point in the eye plane has w = 0.
    qdl::Vec3d out(7, 7, 7);
    // The eye is at z = 10, so this point is beside it, at distance 0 along the view direction,
    // and the division by w is impossible.
    EXPECT_FALSE(perspectiveCamera()->project(qdl::Vec3d(3, 1, 10), &out));
    EXPECT_TRUE(qdltest::vecNear(out, qdl::Vec3d(7, 7, 7), 0));

    qdltest::ExpectAsserts asserts;
    // A null output is a caller's mistake, unlike the failures above, so it asserts as well as
    // returning false.
    EXPECT_FALSE(unitOrthoCamera()->unproject(qdl::Vec3d(0, 0, 0), nullptr));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"out"}));
}

TEST(CameraWindowMapping, RayFromWindowCoordinatesCarriesItsTolerance)
{
    qdl::ref<qdl::Camera> camera = perspectiveCamera();
    const qdl::ref<qdl::Ray> ray = camera->rayFromWindowCoordinates(100, 50);
    ASSERT_TRUE(ray.notNull());
    EXPECT_TRUE(qdltest::vecNear(ray->origin(), qdl::Vec3d(0, 0, 9)));
    EXPECT_TRUE(qdltest::vecNear(ray->direction(), qdl::Vec3d(0, 0, -1)));
    const qdl::PickTolerance* tolerance = ray->pickTolerance();
    ASSERT_NE(tolerance, nullptr);
    EXPECT_TRUE(tolerance->isPerspective);
    // The height of the near plane over 100 pixel rows: 2 * tan(20 degrees) / 100, about 0.00728.
    EXPECT_DOUBLE_EQ(tolerance->pixelSize, camera->frontPlaneFrustumHeight() / 100.0);
    EXPECT_EQ(tolerance->frontPlaneDistance, 1.0);
    EXPECT_TRUE(qdltest::vecNear(tolerance->viewDirection, qdl::Vec3d(0, 0, -1)));
    EXPECT_EQ(tolerance->pickSizeInPixels, 5.0);
    // At the origin, 9 in front of the near plane: half of 5 pixels, ten times a near-plane pixel.
    const double radius = 0.5 * 5.0 * tolerance->pixelSize * 10.0;
    // The radius is about 0.182. The points at 0.9 and 1.1 times that lie on either side of the
    // limit, so an error of more than a tenth in the tolerance shows.
    EXPECT_TRUE(ray->pointIntersect(qdl::Vec3d(0.9 * radius, 0, 0), nullptr));
    EXPECT_FALSE(ray->pointIntersect(qdl::Vec3d(1.1 * radius, 0, 0), nullptr));

    // Off centre the ray points away from the eye through the pixel.
    const qdl::ref<qdl::Ray> corner = camera->rayFromWindowCoordinates(150, 75);
    ASSERT_TRUE(corner.notNull());
    // A positive dot product rules out a ray that runs back through the eye, which the pixel check
    // below might not notice.
    EXPECT_GT((corner->origin() - camera->position()).dot(corner->direction()), 0);
    qdl::Vec3d window;
    // Any point on the ray must land on the pixel it was made from; this one is 20 units along.
    ASSERT_TRUE(camera->project(corner->origin() + corner->direction() * 20.0, &window));
    EXPECT_NEAR(window.x(), 150, 1e-9);
    EXPECT_NEAR(window.y(), 75, 1e-9);

    const qdl::ref<qdl::Ray> orthoRay = unitOrthoCamera()->rayFromWindowCoordinates(10, 20);
    ASSERT_TRUE(orthoRay.notNull());
    EXPECT_FALSE(orthoRay->pickTolerance()->isPerspective);
    // The ray starts on the near plane, which is z = 1 for this camera.
    EXPECT_TRUE(qdltest::vecNear(orthoRay->origin(), qdl::Vec3d(0.1, 0.2, 1)));
}

TEST(CameraWindowMapping, PlaneThroughAWindowLine)
{
    qdl::ref<qdl::Camera> camera = unitOrthoCamera();
    const qdl::ref<qdl::Plane> plane = camera->planeFromLineWindowCoordinates(qdl::Vec2i(10, 50), qdl::Vec2i(90, 50));
    ASSERT_TRUE(plane.notNull());
    EXPECT_NEAR(plane->distanceUnnormalized(qdl::Vec3d(0.3, 0.5, 0.2)), 0, 1e-12);
    // The plane is y = 0.5, so the distances are 0.2 and 0.1 in the plane's own scale. Their ratio
    // cancels that scale and the sign of the normal. The different z values show that depth does
    // not matter.
    EXPECT_NEAR(plane->distanceUnnormalized(qdl::Vec3d(0.3, 0.7, 0.2)) /
                    plane->distanceUnnormalized(qdl::Vec3d(0.3, 0.6, -0.9)),
                2.0, 1e-9);
    // Two equal pixels give no line and so no plane.
    EXPECT_TRUE(camera->planeFromLineWindowCoordinates(qdl::Vec2i(30, 30), qdl::Vec2i(30, 30)).isNull());
}

TEST(CameraWindowMapping, RectangleVolumeHasSixInwardMandatoryPlanes)
{
    qdl::ref<qdl::Camera> camera = unitOrthoCamera();
    // Pixels 20 to 60 by 30 to 50, so world x from 0.2 to 0.6 and y from 0.3 to 0.5.
    const qdl::ref<qdl::Partitioner> box = camera->partitionerFromWindowRect(20, 30, 40, 20, 3);
    ASSERT_TRUE(box.notNull());
    ASSERT_EQ(box->planeCount(), 6u);
    // Left, right, top, bottom, near, far.
    const qdl::Vec3d inward[] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(box->plane(i)->isMandatory());
        EXPECT_EQ(box->plane(i)->positionMask(), 3);
        EXPECT_GT(box->plane(i)->plane().normal().getNormalized().dot(inward[i]), 0.999) << i;
    }
    EXPECT_TRUE(box->acceptsPoint(qdl::Vec3d(0.3, 0.4, 0)));
    // A corner of the volume, on three planes at once: the boundary counts as inside.
    EXPECT_TRUE(box->acceptsPoint(qdl::Vec3d(0.6, 0.5, -1)));
    // One point each beyond the left, right, bottom and top side, and one in front of the near
    // plane.
    const qdl::Vec3d outside[] = {{0.1, 0.4, 0}, {0.7, 0.4, 0}, {0.3, 0.2, 0}, {0.3, 0.6, 0}, {0.3, 0.4, 1.5}};
    for (const qdl::Vec3d& p : outside) EXPECT_FALSE(box->acceptsPoint(p)) << p.x() << " " << p.y() << " " << p.z();

    // A rectangle left of the window: x + width stays negative instead of wrapping in 32 bits.
    const qdl::ref<qdl::Partitioner> left = camera->partitionerFromWindowRect(-30, 10, 10, 20, 3);
    ASSERT_TRUE(left.notNull());
    // Pixels -30 to -20 are world x from -0.3 to -0.2, so -0.25 is inside.
    EXPECT_TRUE(left->acceptsPoint(qdl::Vec3d(-0.25, 0.2, 0)));
    EXPECT_FALSE(left->acceptsPoint(qdl::Vec3d(0.5, 0.2, 0)));

    // In perspective the sides open up with the distance.
    qdl::ref<qdl::Camera> persp = perspectiveCamera();
    const qdl::ref<qdl::Partitioner> cone = persp->partitionerFromWindowRect(90, 40, 20, 20, 3);
    ASSERT_TRUE(cone.notNull());
    EXPECT_TRUE(cone->acceptsPoint(worldAt(*persp, 95, 45, 0.9)));
    EXPECT_TRUE(cone->acceptsPoint(worldAt(*persp, 105, 58, 0.1)));
    EXPECT_FALSE(cone->acceptsPoint(worldAt(*persp, 112, 50, 0.5)));
    // The volume starts at the near plane, so the eye is not part of it.
    EXPECT_FALSE(cone->acceptsPoint(persp->position()));
}

TEST(CameraWindowMapping, PolygonVolumesPerTriangleAndEdge)
{
    qdl::ref<qdl::Camera> camera = unitOrthoCamera();
    // Clockwise in the window, so the triangulator turns it round.
    const PointPolygon square({{20, 20}, {20, 80}, {80, 80}, {80, 20}});
    std::vector<qdl::ref<qdl::Partitioner> > triangles;
    std::vector<qdl::ref<qdl::Partitioner> > edges;
    ASSERT_TRUE(camera->partitionersFromWindowPolygon(square, &triangles, &edges));
    // Four corners make two triangles. Each volume has five planes, three for the sides and two
    // for near and far, and the polygon has four edges.
    ASSERT_EQ(triangles.size(), 2u);
    ASSERT_EQ(edges.size(), 4u);
    for (const qdl::ref<qdl::Partitioner>& t : triangles) {
        ASSERT_EQ(t->planeCount(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(t->plane(i)->isMandatory());
            EXPECT_EQ(t->plane(i)->positionMask(), 3);
        }
    }
    // Which triangle holds a point depends on the diagonal the triangulator picks, so either one
    // will do.
    const auto inSome = [&](const qdl::Vec3d& p) {
        return triangles[0]->acceptsPoint(p) || triangles[1]->acceptsPoint(p);
    };
    EXPECT_TRUE(inSome(qdl::Vec3d(0.3, 0.6, 0)));
    EXPECT_TRUE(inSome(qdl::Vec3d(0.7, 0.25, -0.9)));
    EXPECT_FALSE(inSome(qdl::Vec3d(0.9, 0.5, 0)));
    EXPECT_FALSE(inSome(qdl::Vec3d(0.5, 0.5, 1.1)));

    // Edge 0 runs from (20, 20) to (20, 80): what lies on its plane between its ends.
    ASSERT_EQ(edges[0]->planeCount(), 3u);
    // The first plane holds the edge itself and accepts just what lies on it. The other two cut it
    // off at its ends, y = 0.2 and y = 0.8, which the points at 0.9 and 0.1 check.
    EXPECT_EQ(edges[0]->plane(0)->positionMask(), PartitionPlane::ON_PLANE);
    EXPECT_TRUE(edges[0]->acceptsPoint(qdl::Vec3d(0.2, 0.5, 0.3)));
    EXPECT_FALSE(edges[0]->acceptsPoint(qdl::Vec3d(0.25, 0.5, 0.3)));
    EXPECT_FALSE(edges[0]->acceptsPoint(qdl::Vec3d(0.2, 0.9, 0.3)));
    EXPECT_FALSE(edges[0]->acceptsPoint(qdl::Vec3d(0.2, 0.1, 0.3)));
    // Edge 3 closes the polygon from the last vertex (80, 20) back to the first (20, 20).
    EXPECT_TRUE(edges[3]->acceptsPoint(qdl::Vec3d(0.5, 0.2, -0.5)));

    // In perspective too, a triangle's volume holds what is seen through it.
    qdl::ref<qdl::Camera> persp = perspectiveCamera();
    const PointPolygon triangle({{60, 20}, {140, 20}, {100, 90}});
    std::vector<qdl::ref<qdl::Partitioner> > cones;
    // The edge list is optional and may be null. The triangle list is not, as the assertion at the
    // end of this test shows.
    ASSERT_TRUE(persp->partitionersFromWindowPolygon(triangle, &cones, nullptr));
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_TRUE(cones[0]->acceptsPoint(worldAt(*persp, 100, 40, 0.7)));
    // At row 80 the triangle's left side is at about x = 94.3, so pixel 70 is outside although it
    // lies within the triangle's overall width.
    EXPECT_FALSE(cones[0]->acceptsPoint(worldAt(*persp, 70, 80, 0.7)));

    // Fewer than three vertices: false, both lists as they were.
    const PointPolygon line({{0, 0}, {10, 10}});
    EXPECT_FALSE(camera->partitionersFromWindowPolygon(line, &triangles, &edges));
    EXPECT_EQ(triangles.size(), 2u);
    EXPECT_EQ(edges.size(), 4u);

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(camera->partitionersFromWindowPolygon(square, nullptr, &edges));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"triangleVolumes"}));
}

TEST(CameraWindowMapping, ProjectedSizeEstimates)
{
    qdl::ref<qdl::Camera> persp = perspectiveCamera();
    // At that distance an extent of 2 covers 10 pixels vertically.
    const double d = persp->distanceWhereObjectProjectsToPixelExtent(2.0, 10.0);
    // About 27.47: a near-plane pixel is 0.00728 high, and 10 of them must grow to an extent of 2.
    EXPECT_NEAR(d, 2.0 * 1.0 / (persp->frontPlanePixelHeight() * 10.0), 1e-12);
    qdl::Vec3d top, bottom;
    ASSERT_TRUE(persp->project(qdl::Vec3d(0, 1, 10 - d), &top));
    ASSERT_TRUE(persp->project(qdl::Vec3d(0, -1, 10 - d), &bottom));
    // Confirms the formula by projecting the two ends of an upright line of length 2 at that
    // distance.
    EXPECT_NEAR(top.y() - bottom.y(), 10.0, 1e-9);

    // The box of diameter 2 around that point is just as large; farther away it is smaller.
    const double r = std::sqrt(1.0 / 3.0);
    const qdl::Vec3d h(r, r, r);
    const qdl::Vec3d nearCentre(0, 0, 10 - d + 0.5);
    const qdl::Vec3d farCentre(0, 0, 10 - d - 1.5);
    // Half the box diagonal is 1, as r * r * 3 = 1. Moved 0.5 nearer it covers about 10.2 pixels,
    // and moved 1.5 farther about 9.5, so the limit of 10 lies between the two.
    EXPECT_FALSE(persp->isProjectedSmallerThan(qdl::BoundingBox(nearCentre - h, nearCentre + h), 10.0));
    EXPECT_TRUE(persp->isProjectedSmallerThan(qdl::BoundingBox(farCentre - h, farCentre + h), 10.0));

    // A sphere's area from its projected radius.
    const qdl::Vec3d centre(0, 0, 0);
    ASSERT_TRUE(persp->project(centre + qdl::Vec3d(0, 0.5, 0), &top));
    ASSERT_TRUE(persp->project(centre, &bottom));
    const double pixels = top.y() - bottom.y();
    // At distance 10 a radius of 0.5 is about 6.87 pixels, which gives an area of about 148.
    EXPECT_NEAR(persp->computeProjectedSphereArea(centre, 0.5), M_PI * pixels * pixels, 1e-6);
    // With the centre in the eye there is no distance to divide by. The largest double makes the
    // sphere count as huge, not as invisible.
    EXPECT_EQ(persp->computeProjectedSphereArea(persp->position(), 1.0), std::numeric_limits<double>::max());
    EXPECT_EQ(qdl::ref<qdl::Camera>(new qdl::Camera)->computeProjectedSphereArea(centre, 1.0), 0.0);

    qdl::ref<qdl::Camera> ortho = unitOrthoCamera();
    // 0.2 units wide and 0.5 high, at 100 pixels per unit.
    EXPECT_NEAR(ortho->computeProjectedBoundingBoxArea(
                    qdl::BoundingBox(qdl::Vec3d(0.2, 0.1, -0.5), qdl::Vec3d(0.4, 0.6, 0.5))),
                20.0 * 50.0, 1e-9);
    // No corner maps (all in the eye plane), or no box at all: 0.
    EXPECT_EQ(persp->computeProjectedBoundingBoxArea(qdl::BoundingBox(qdl::Vec3d(-1, -1, 10), qdl::Vec3d(1, 1, 10))),
              0.0);
    EXPECT_EQ(persp->computeProjectedBoundingBoxArea(qdl::BoundingBox()), 0.0);

    // Without a viewport a pixel has no size, so the answer is 0 and nothing is asserted. A pixel
    // extent of 0, below, is the caller's mistake and does assert.
    EXPECT_EQ(qdl::ref<qdl::Camera>(new qdl::Camera)->distanceWhereObjectProjectsToPixelExtent(1.0, 1.0), 0.0);
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(persp->distanceWhereObjectProjectsToPixelExtent(1.0, 0.0), 0.0);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"objectExtentPixels > 0"}));
}

} // namespace

} // namespace test_qdlCameraWindowMapping
