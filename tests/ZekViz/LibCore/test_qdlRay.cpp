/*
 * Checks picking with a ray: intersection with triangles, quads, boxes, planes, spheres, lines and
 * points, and the filter that limits hits by distance. The filter stores ranges of squared
 * distance, although fromDistances and scale take plain ones. A ray without a filter accepts hits
 * at any distance, while a ray without a pick tolerance never hits lines or points. Copies of a
 * ray own their filter, and transforming a ray rescales it.
 */
#include "qdlRay.h"
#include "qdlTestSupport.h"
#include "qdlVectorExpect.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_qdlRay {

namespace {

using qdl::BoundingBox;
using qdl::DistanceFilter;
using qdl::Range;
using qdl::Ray;
using qdl::Vec3d;

// Turns the ranges into plain pairs so that a whole filter can be compared with a literal list.
std::vector<std::pair<double, double> > rangesOf(const DistanceFilter& f)
{
    std::vector<std::pair<double, double> > out;
    for (const Range<double>& r : f.ranges()) out.push_back(std::make_pair(r.min(), r.max()));
    return out;
}

typedef std::vector<std::pair<double, double> > Ranges;

TEST(DistanceFilter, FromDistancesAndClamps)
{
    // Distances 2 to 3 are kept as squares 4 to 9 with both ends included; 6.25 is the square of
    // 2.5.
    const DistanceFilter f = DistanceFilter::fromDistances(2, 3);
    EXPECT_TRUE(f.contains(4));
    EXPECT_TRUE(f.contains(6.25));
    EXPECT_TRUE(f.contains(9));
    EXPECT_FALSE(f.contains(3.9));
    EXPECT_FALSE(f.contains(9.1));
    // Reversed distances give a filter without ranges, which accepts nothing. A negative start is
    // clamped to 0, so -1 to 2 becomes 0 to 4.
    EXPECT_TRUE(DistanceFilter::fromDistances(3, 2).ranges().empty());
    EXPECT_EQ(rangesOf(DistanceFilter::fromDistances(-1, 2)), (Ranges{{0, 4}}));

    // The square of 1e308 overflows a double, so the end is held at DBL_MAX rather than infinity,
    // and scaling must not push it past that.
    DistanceFilter open = DistanceFilter::fromDistances(0, 1e308);
    EXPECT_EQ(rangesOf(open), (Ranges{{0, DBL_MAX}}));
    open.scale(2);
    EXPECT_EQ(rangesOf(open), (Ranges{{0, DBL_MAX}}));

    DistanceFilter r;
    r.setRange(Range<double>(4, 9));
    // The factor applies to distances, so the squared limits grow by 2 * 2: 4 becomes 16 and 9
    // becomes 36.
    r.scale(2);
    EXPECT_EQ(rangesOf(r), (Ranges{{16, 36}}));
    r.setRange(Range<double>(5, 1));
    EXPECT_TRUE(r.ranges().empty());
    EXPECT_EQ(DistanceFilter::clampDistance(std::nan("")), 0.0);
}

TEST(DistanceFilter, Intersections)
{
    DistanceFilter f;
    // The reversed third range is empty and gets dropped.
    f.setRanges({Range<double>(0, 4), Range<double>(9, 16), Range<double>(3, 1)});
    EXPECT_EQ(rangesOf(f), (Ranges{{0, 4}, {9, 16}}));
    EXPECT_EQ(rangesOf(f.intersection(Range<double>(2, 10))), (Ranges{{2, 4}, {9, 10}}));
    EXPECT_TRUE(f.intersection(Range<double>(5, 8)).ranges().empty());
    DistanceFilter g;
    g.setRanges({Range<double>(1, 2), Range<double>(3, 12)});
    // The range 3 to 12 spans the gap between 4 and 9 and is therefore split into 3 to 4 and 9 to
    // 12.
    EXPECT_EQ(rangesOf(f.intersection(g)), (Ranges{{1, 2}, {3, 4}, {9, 12}}));
    // A filter without ranges accepts nothing, unlike a ray that has no filter at all.
    EXPECT_TRUE(f.intersection(DistanceFilter()).ranges().empty());
}

TEST(Ray, DefaultRayAndCopies)
{
    Ray ray;
    // The default ray starts at the origin and looks along -z. Its zero components are negative
    // zeros, and the text shows their sign.
    EXPECT_EQ(qdltest::ascii(ray.debugString()), "Ray:  origin: x=0 y=0 z=0 direction: x=-0 y=-0 z=-1");
    EXPECT_EQ(ray.distanceFilter(), nullptr);
    EXPECT_EQ(ray.pickTolerance(), nullptr);

    ray.setDistanceFilter(DistanceFilter::fromDistances(0, 1));
    Ray copy(ray);
    // The copy has a filter of its own, so replacing it does not affect the original ray.
    copy.setDistanceFilter(DistanceFilter::fromDistances(5, 6));
    EXPECT_TRUE(ray.distanceFilter()->contains(1));
    EXPECT_FALSE(copy.distanceFilter()->contains(1));
    copy = Ray();
    EXPECT_EQ(copy.distanceFilter(), nullptr);
    copy = ray;
    EXPECT_NE(copy.distanceFilter(), ray.distanceFilter());
    // Freeing the old filter before copying the new one would destroy the source in a
    // self-assignment.
    copy = copy;
    EXPECT_TRUE(copy.distanceFilter()->contains(1));
}

TEST(Ray, TriangleAndQuad)
{
    const Ray ray;
    Vec3d p, n;
    ASSERT_TRUE(ray.triangleIntersect(Vec3d(-1, -1, -5), Vec3d(1, -1, -5), Vec3d(0, 1, -5), &p, &n));
    expectVec(p, 0, 0, -5);
    expectVec(n, 0, 0, 1);
    ASSERT_TRUE(ray.triangleIntersect(Vec3d(0, 1, -5), Vec3d(1, -1, -5), Vec3d(-1, -1, -5), &p, &n));
    expectVec(n, 0, 0, 1);  // turned towards the origin whatever the winding
    EXPECT_FALSE(ray.triangleIntersect(Vec3d(-1, -1, 5), Vec3d(1, -1, 5), Vec3d(0, 1, 5), &p, &n));  // behind
    EXPECT_FALSE(ray.triangleIntersect(Vec3d(0, -1, 0), Vec3d(0, 1, 0), Vec3d(0, 0, -3), &p, &n));  // contains the ray
    EXPECT_TRUE(ray.triangleIntersect(Vec3d(0, 0, -2), Vec3d(1, 0, -2), Vec3d(0, 1, -2), nullptr, nullptr));  // vertex

    Ray filtered;
    // The triangle is hit at distance 5, beyond the filter's limit of 4, so the hit is rejected.
    filtered.setDistanceFilter(DistanceFilter::fromDistances(0, 4));
    EXPECT_FALSE(filtered.triangleIntersect(Vec3d(-1, -1, -5), Vec3d(1, -1, -5), Vec3d(0, 1, -5), &p, nullptr));

    EXPECT_TRUE(ray.quadIntersect(Vec3d(-1, -1, -2), Vec3d(1, -1, -2), Vec3d(1, 1, -2), Vec3d(-1, 1, -2), &p));
    expectVec(p, 0, 0, -2);
    EXPECT_FALSE(ray.quadIntersect(Vec3d(1, 1, -2), Vec3d(2, 1, -2), Vec3d(2, 2, -2), Vec3d(1, 2, -2), &p));
}

TEST(Ray, BoxAndPlane)
{
    const BoundingBox unit(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    Ray ray;
    // From inside the box the hit point is the origin of the ray itself, not the face where it
    // leaves.
    ray.setOrigin(Vec3d(0.5, 0.5, 0.5));
    Vec3d p;
    ASSERT_TRUE(ray.boxIntersect(unit, &p));
    expectVec(p, 0.5, 0.5, 0.5);
    ray.setOrigin(Vec3d(0.5, 0.5, 3));
    ASSERT_TRUE(ray.boxIntersect(unit, &p));
    expectVec(p, 0.5, 0.5, 1);
    ray.setOrigin(Vec3d(0.5, 0.5, -3));
    EXPECT_FALSE(ray.boxIntersect(unit, &p));  // pointing away
    EXPECT_FALSE(ray.boxIntersect(BoundingBox(), &p));

    const Ray down;
    // Both coefficient sets describe z = -5 with opposite normals, so the plane is hit from either
    // side. The last one is z = 5, behind the ray.
    ASSERT_TRUE(down.planeIntersect(qdl::Plane(0, 0, 1, 5), &p));
    expectVec(p, 0, 0, -5);
    ASSERT_TRUE(down.planeIntersect(qdl::Plane(0, 0, -1, -5), &p));
    expectVec(p, 0, 0, -5);
    EXPECT_FALSE(down.planeIntersect(qdl::Plane(0, 0, 1, -5), &p));
    // The centre lies behind the origin and still counts, so only the distance to the infinite
    // line matters here. At distance 1 the sphere is just touched, which is a hit; at 1.1 it is
    // missed.
    EXPECT_TRUE(down.sphereIntersect(Vec3d(1, 0, 10), 1.0));
    EXPECT_FALSE(down.sphereIntersect(Vec3d(1.1, 0, 10), 1.0));
}

TEST(Ray, LinesAndPointsNeedAPickTolerance)
{
    Ray ray;
    Vec3d p;
    // The line passes 0.1 beside the ray, and without a tolerance even such a near miss is no hit.
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0.1, -5), Vec3d(1, 0.1, -5), &p));
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0, 0, -5), &p));

    qdl::PickTolerance tol;
    tol.pickSizeInPixels = 1.0;
    tol.pixelSize = 0.5;  // half size 0.25
    ray.setPickTolerance(tol);
    // The line is 0.1 away, within the half size of 0.25, while the one at 0.3 is not. The point
    // returned lies on the ray, not on the line.
    ASSERT_TRUE(ray.lineIntersect(Vec3d(-1, 0.1, -5), Vec3d(1, 0.1, -5), &p));
    expectVec(p, 0, 0, -5);
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0.3, -5), Vec3d(1, 0.3, -5), &p));
    EXPECT_FALSE(ray.lineIntersect(Vec3d(0.5, 0.1, -5), Vec3d(1, 0.1, -5), &p));  // segment ends before the ray
    ASSERT_TRUE(ray.pointIntersect(Vec3d(0, 0, -5), &p));
    // The hit is reported in front of the point by the half size: -5 + 0.25 = -4.75.
    expectVec(p, 0, 0, -4.75);
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0.3, 0, -5), &p));

    // Perspective: the pick size doubles at a depth of the front-plane distance.
    tol.isPerspective = true;
    // The point is at depth 5, equal to this distance, so the half size grows from 0.25 to 0.5 and
    // an offset of 0.4 is now a hit.
    tol.frontPlaneDistance = 5.0;
    tol.viewDirection = Vec3d(0, 0, -1);
    ray.setPickTolerance(tol);
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0.4, 0, -5), nullptr));
    const BoundingBox grown = ray.pickBoundingBox(BoundingBox(Vec3d(-1, -1, -1), Vec3d(1, 1, 1)));
    EXPECT_GT(grown.max().x(), 1.0);
    // Without a tolerance the box comes back with its size unchanged.
    EXPECT_EQ(Ray().pickBoundingBox(BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 1, 1))).max().x(), 1.0);
}

TEST(Ray, TransformKeepsUnitDirectionAndScalesTheFilter)
{
    Ray ray;
    ray.setOrigin(Vec3d(1, 0, 0));
    ray.setDistanceFilter(DistanceFilter::fromDistances(0, 3));
    qdl::Mat4d scale;
    // A uniform scale by 2 moves the origin from 1 to 2 and would double the direction, which has
    // to be normalised again. The filter must follow, or it would reject hits that were in range
    // before.
    scale.setRowCol(0, 0, 2);
    scale.setRowCol(1, 1, 2);
    scale.setRowCol(2, 2, 2);
    const Ray scaled = ray.getTransformed(scale);
    expectVec(scaled.origin(), 2, 0, 0);
    expectVec(scaled.direction(), 0, 0, -1);
    EXPECT_TRUE(scaled.distanceFilter()->contains(36.0));  // distance 6 = 2 * 3
    // getTransformed works on a copy, so the filter of the source ray still ends at 9.
    EXPECT_FALSE(ray.distanceFilter()->contains(36.0));

    ray.setDirection(Vec3d(0, 3, 4));
    // The direction is stored with unit length: (0, 3, 4) is divided by 5.
    expectVec(ray.direction(), 0, 0.6, 0.8);
}

} // namespace

} // namespace test_qdlRay
