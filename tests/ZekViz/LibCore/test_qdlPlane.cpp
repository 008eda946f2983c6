/*
 * Checks the plane given by the coefficients A, B, C and D: signed distances, construction from
 * points, side tests, projection, intersection and transformation. Points on the plane satisfy Ax
 * + By + Cz + D = 0, and the normal need not have unit length. Failing operations are expected to
 * return false, and several tests check that the plane or the output stays as it was.
 */
#include "qdlPlane.h"
#include "qdlTestSupport.h"
#include "qdlVectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_qdlPlane {

namespace {

using qdl::Plane;
using qdl::Vec3d;

TEST(Plane, DistancesDoNotDependOnNormalLength)
{
    EXPECT_FALSE(Plane().isValid());
    const Plane p(0, 0, 1, -5);
    const Plane p2(0, 0, 2, -10);
    // p2 describes the same plane with doubled coefficients: the raw value 2 * 7 - 10 = 4 is
    // divided by the normal length 2, giving 2.
    EXPECT_EQ(p.distance(Vec3d(0, 0, 7)), 2.0);
    EXPECT_EQ(p2.distance(Vec3d(0, 0, 7)), 2.0);
    EXPECT_EQ(p2.distanceUnnormalized(Vec3d(0, 0, 7)), 2 * p.distanceUnnormalized(Vec3d(0, 0, 7)));
    EXPECT_EQ(p.distanceToOrigin(), 5.0);
    expectVec(p2.pointInPlane(), 0, 0, 5);

    Plane flipped(p);
    flipped.flip();
    EXPECT_EQ(flipped.distance(Vec3d(0, 0, 7)), -2.0);
    // The flipped plane contains the same points but faces the other way, and equality takes that
    // into account.
    EXPECT_NE(flipped, p);
}

TEST(Plane, ConstructionFailuresKeepThePlane)
{
    Plane p(1, 2, 3, 4);
    // The three points lie on one line and the next normal is zero, so neither defines a plane and
    // p keeps its coefficients.
    EXPECT_FALSE(p.setFromPoints(Vec3d(0, 0, 0), Vec3d(1, 1, 1), Vec3d(2, 2, 2)));
    EXPECT_FALSE(p.setFromPointAndNormal(Vec3d(1, 1, 1), Vec3d(0, 0, 0)));
    EXPECT_EQ(p, Plane(1, 2, 3, 4));
    EXPECT_EQ(Plane::fromPoints(Vec3d(0, 0, 0), Vec3d(1, 1, 1), Vec3d(2, 2, 2)), Plane());

    ASSERT_TRUE(p.setFromPoints(Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(0, 1, 1)));  // counter-clockwise from +z
    EXPECT_EQ(p, Plane(0, 0, 1, -1));

    qdltest::ExpectAsserts expect;
    Plane zero;
    // The coefficients are stored although the normal is zero, so D reads back as 3; set and
    // normal() together raise the two assertions checked below.
    zero.set(0, 0, 0, 3);
    EXPECT_EQ(zero.D(), 3.0);
    zero.normal();
    EXPECT_TRUE(expect.saw("!(A == 0.0 && B == 0.0 && C == 0.0)"));
    EXPECT_TRUE(expect.saw("!normal.isZero()"));
}

TEST(Plane, Sides)
{
    const Plane p(0, 0, 1, 0);
    EXPECT_EQ(p.side(Vec3d(5, 5, 0)), Plane::ON);
    EXPECT_EQ(p.side(Vec3d(0, 0, 1)), Plane::FRONT);
    // A NaN distance is neither greater nor less than zero, so the point falls through to ON.
    EXPECT_EQ(p.side(Vec3d(0, 0, std::nan(""))), Plane::ON);

    qdl::Array<Vec3d> none;
    EXPECT_EQ(p.side(none), Plane::ON);
    qdl::Array<Vec3d> pts(3);
    pts[0] = Vec3d(0, 0, 0);
    pts[1] = Vec3d(0, 0, -1);
    pts[2] = Vec3d(0, 0, -2);
    // A point on the plane does not affect the result, so 0, -1 and -2 give BACK. BOTH needs
    // points on each side.
    EXPECT_EQ(p.side(pts), Plane::BACK);
    pts[2] = Vec3d(0, 0, 2);
    EXPECT_EQ(p.side(pts), Plane::BOTH);
}

TEST(Plane, ProjectionsAndIntersections)
{
    const Plane xy(0, 0, 1, 0);
    Vec3d out(9, 9, 9);
    // A vector along the normal has no part in the plane, so the call fails and out keeps its 9s.
    EXPECT_FALSE(xy.projectVector(Vec3d(0, 0, 3), &out));
    expectVec(out, 9, 9, 9);
    ASSERT_TRUE(xy.projectVector(Vec3d(1, 1, 1), &out));
    expectVec(out, 1, 1, 0);
    expectVec(Plane(0, 0, 1, -1).projectPoint(Vec3d(3, 4, 7)), 3, 4, 1);

    Vec3d point, dir;
    ASSERT_TRUE(xy.intersect(Plane(1, 0, 0, 0), &point, &dir));
    expectVec(point, 0, 0, 0);
    // The direction is the cross product of the normals in call order, (0, 0, 1) x (1, 0, 0);
    // swapping the planes would reverse it.
    expectVec(dir, 0, 1, 0);
    EXPECT_FALSE(xy.intersect(Plane(0, 0, 2, -4), &point, &dir));

    const Plane z5(0, 0, 1, -5);
    ASSERT_TRUE(z5.intersect(Vec3d(1, 1, 5), Vec3d(1, 1, 9), &point));  // end point on the plane
    expectVec(point, 1, 1, 5);
    EXPECT_FALSE(z5.intersect(Vec3d(0, 0, 0), Vec3d(1, 0, 0), &point));  // parallel
    EXPECT_FALSE(z5.intersect(Vec3d(0, 0, 0), Vec3d(0, 0, 4), &point));  // short of it

    Plane moved(xy);
    moved.transform(qdl::Mat4d::fromTranslation(Vec3d(0, 0, 3)));
    EXPECT_EQ(moved.distance(Vec3d(0, 0, 3)), 0.0);
    // The plane moved from z = 0 to z = 3 and still faces +z, so z = 5 is 2 in front.
    EXPECT_EQ(moved.distance(Vec3d(0, 0, 5)), 2.0);
}

} // namespace

} // namespace test_qdlPlane
