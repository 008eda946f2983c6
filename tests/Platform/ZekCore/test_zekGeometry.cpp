// The core's matrix operations, bounding box, plane and ray.
#include "CoreTestSupport.h"
#include "zekBoundingBox.h"
#include "zekMat4d.h"
#include "zekPlane.h"
#include "zekRay.h"
#include "zekVec3d.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace test_zekGeometry {

using coretest::CoreTest;

namespace {

// Compares one component at a time with an absolute tolerance of 1e-12, so a failure names the
// component that is off and the others are still checked. Rotations need this slack: cos(M_PI / 2)
// comes out near 6e-17, not 0.
void geometryExpectNear(const zek::Vec3d& v, double x, double y, double z, const char* what = "")
{
    EXPECT_NEAR(v.x(), x, 1e-12) << what;
    EXPECT_NEAR(v.y(), y, 1e-12) << what;
    EXPECT_NEAR(v.z(), z, 1e-12) << what;
}

// Adds nothing to CoreTest; the name groups the tests, and the base starts the core and fails a
// test that leaves an assertion report untaken.
class CoreMatrixTest : public CoreTest {};

TEST_F(CoreMatrixTest, IdentityZeroAndTheFactories)
{
    zek::Mat4d m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_FALSE(m.isIdentity());
    EXPECT_FALSE(m.isZero());
    m.setZero();
    EXPECT_TRUE(m.isZero());
    // Negative zero equals 0.0 by value but differs in its sign bit, so isZero() has to compare
    // numbers, not bytes.
    m.setRowCol(3, 3, -0.0);
    EXPECT_TRUE(m.isZero());
    m.setIdentity();
    EXPECT_TRUE(m.isIdentity());
    EXPECT_TRUE(zek::Mat4d().isIdentity());

    // The translation sits in column 3; points move, directions do not.
    const zek::Mat4d t = zek::Mat4d::fromTranslation(zek::Vec3d(1, 2, 3));
    EXPECT_EQ(t.rowCol(0, 3), 1.0);
    EXPECT_EQ(t.rowCol(2, 3), 3.0);
    zek::Vec3d p(1, 1, 1);
    // Column 3 is added to the point: (1, 1, 1) + (1, 2, 3) = (2, 3, 4).
    p.transformPoint(t);
    geometryExpectNear(p, 2, 3, 4);

    const zek::Mat4d s = zek::Mat4d::fromScaling(zek::Vec3d(2, 3, 4));
    zek::Vec3d q(1, 1, 1);
    q.transformVector(s);
    geometryExpectNear(q, 2, 3, 4);
    EXPECT_EQ(s.rowCol(3, 3), 1.0);

    // Radians, right-handed, about an axis that need not have unit length.
    const zek::Mat4d r = zek::Mat4d::fromRotation(zek::Vec3d(0, 0, 5), M_PI / 2);
    // The x axis turned by a quarter about z lands on +y; a left-handed rotation would give -y.
    // The axis of length 5 must not scale the result.
    zek::Vec3d x(1, 0, 0);
    x.transformVector(r);
    geometryExpectNear(x, 0, 1, 0);
    EXPECT_EQ(r.rowCol(3, 3), 1.0);
}

TEST_F(CoreMatrixTest, InverseOrUnchanged)
{
    // Translation, rotation and an uneven scale together fill the upper three rows, and the
    // determinant is 2 * 2 * 0.5 = 2, so an inverse exists.
    const zek::Mat4d m = zek::Mat4d::fromTranslation(zek::Vec3d(1, -2, 3)) *
                         zek::Mat4d::fromRotation(zek::Vec3d(1, 1, 0), 0.7) *
                         zek::Mat4d::fromScaling(zek::Vec3d(2, 2, 0.5));
    zek::Mat4d inverse(m);
    ASSERT_TRUE(inverse.invert());
    const zek::Mat4d product = m * inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.rowCol(r, c), r == c ? 1.0 : 0.0, 1e-12) << r << c;

    // A scale of 0 in y makes the determinant 0. The 7 in the translation column gives the matrix
    // an entry that a reset to identity or a half-finished inversion would lose, and the
    // comparison below is exact for that reason.
    zek::Mat4d singular = zek::Mat4d::fromScaling(zek::Vec3d(1, 0, 1));
    singular.setRowCol(0, 3, 7.0);
    const zek::Mat4d before(singular);
    EXPECT_FALSE(singular.invert());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(singular.rowCol(r, c), before.rowCol(r, c));
}

class CoreBoundingBoxTest : public CoreTest {};

TEST_F(CoreBoundingBoxTest, GrowsFromPointsAndBoxes)
{
    zek::BoundingBox box;
    EXPECT_FALSE(box.isValid());
    // The first point becomes both corners, so a box holding one point is valid and has radius 0.
    box.add(zek::Vec3d(1, 2, 3));
    EXPECT_TRUE(box.isValid());
    geometryExpectNear(box.minimum(), 1, 2, 3);
    geometryExpectNear(box.maximum(), 1, 2, 3);
    EXPECT_EQ(box.radius(), 0.0);

    zek::BoundingBox other(zek::Vec3d(-1, 0, 0), zek::Vec3d(0, 4, 3));
    // The union takes the smaller minimum and the larger maximum per axis: x runs from min(1, -1)
    // = -1 to max(1, 0) = 1, y from 0 to 4, z from 0 to 3.
    box.add(other);
    geometryExpectNear(box.minimum(), -1, 0, 0);
    geometryExpectNear(box.maximum(), 1, 4, 3);
    geometryExpectNear(box.center(), 0, 2, 1.5);
    geometryExpectNear(box.extent(), 2, 4, 3);
    // The radius is half the diagonal: the extent (2, 4, 3) gives sqrt(4 + 16 + 9) / 2.
    EXPECT_DOUBLE_EQ(box.radius(), std::sqrt(29.0) / 2);

    // An invalid box adds nothing; a reset empties.
    box.add(zek::BoundingBox());
    // Had the empty box's corners been added as points, its minimum of DBL_MAX would have become
    // the maximum here.
    geometryExpectNear(box.maximum(), 1, 4, 3);
    box.reset();
    EXPECT_FALSE(box.isValid());
    box.add(zek::Vec3d(5, 5, 5));
    geometryExpectNear(box.minimum(), 5, 5, 5);

    // Corners stored as given: a minimum above the maximum is invalid, and a point fixes it.
    zek::BoundingBox crossed(zek::Vec3d(2, 0, 0), zek::Vec3d(0, 1, 1));
    EXPECT_FALSE(crossed.isValid());
    // On x the minimum drops from 2 to 1 and the maximum rises from 0 to 1, so the two meet. On y
    // and z 0.5 already lies between 0 and 1, which leaves the minimum at (1, 0, 0).
    crossed.add(zek::Vec3d(1, 0.5, 0.5));
    EXPECT_TRUE(crossed.isValid());
    geometryExpectNear(crossed.minimum(), 1, 0, 0);
}

TEST_F(CoreBoundingBoxTest, TransformAndAnInvalidBox)
{
    zek::BoundingBox box(zek::Vec3d(0, 0, 0), zek::Vec3d(2, 1, 1));
    // The quarter turn sends (x, y) to (-y, x), so x in 0..2 and y in 0..1 become x in -1..0 and y
    // in 0..2. The corners have to be sorted anew per axis, since the turned minimum corner is no
    // longer the minimum.
    box.transform(zek::Mat4d::fromRotation(zek::Vec3d(0, 0, 1), M_PI / 2));
    geometryExpectNear(box.minimum(), -1, 0, 0);
    geometryExpectNear(box.maximum(), 0, 2, 1);

    zek::BoundingBox empty;
    empty.transform(zek::Mat4d::fromTranslation(zek::Vec3d(1, 1, 1)));
    EXPECT_FALSE(empty.isValid());
    // Reading an invalid box is reported; it gives what the box holds.
    EXPECT_EQ(empty.minimum().x(), DBL_MAX);
    // Takes the one report that minimum() made above. Left untaken it would fail the test in
    // TearDown, and a second read of the invalid box before this line would make two reports.
    EXPECT_TRUE(oneCoreAssert("isValid()"));
}

class CorePlaneTest : public CoreTest {};

TEST_F(CorePlaneTest, CoefficientsDistancesAndProjections)
{
    // z = 2 with the normal up: 0 x + 0 y + 3 z - 6 = 0.
    const zek::Plane p = zek::Plane::createFromPointAndNormal(zek::Vec3d(5, 5, 2), zek::Vec3d(0, 0, 3));
    // The normal is kept at its given length, so C is 3 and D = -(3 * 2) = -6.
    EXPECT_EQ(p.A(), 0.0);
    EXPECT_EQ(p.C(), 3.0);
    EXPECT_EQ(p.D(), -6.0);
    EXPECT_TRUE(p.isValid());
    // The distance is signed and divided by the normal's length: (3 * 5 - 6) / 3 = 3 above the
    // plane, (3 * 1 - 6) / 3 = -1 below it.
    EXPECT_DOUBLE_EQ(p.distance(zek::Vec3d(0, 0, 5)), 3.0);
    EXPECT_DOUBLE_EQ(p.distance(zek::Vec3d(0, 0, 1)), -1.0);
    EXPECT_DOUBLE_EQ(p.distanceSquared(zek::Vec3d(0, 0, 1)), 1.0);
    geometryExpectNear(p.normal(), 0, 0, 3);
    geometryExpectNear(p.pointInPlane(), 0, 0, 2);
    geometryExpectNear(p.projectPoint(zek::Vec3d(1, 2, 7)), 1, 2, 2);

    zek::Vec3d projected(9, 9, 9);
    // Removes the part along the normal: (1, 2, 3) loses its z and becomes (1, 2, 0).
    EXPECT_TRUE(p.projectVector(zek::Vec3d(1, 2, 3), &projected));
    geometryExpectNear(projected, 1, 2, 0);
    // Along the normal, or without an output: false and nothing written.
    projected.set(9, 9, 9);
    EXPECT_FALSE(p.projectVector(zek::Vec3d(0, 0, -4), &projected));
    geometryExpectNear(projected, 9, 9, 9);
    EXPECT_FALSE(p.projectVector(zek::Vec3d(1, 0, 0), nullptr));

    const zek::Plane three = zek::Plane::createFromPoints(zek::Vec3d(0, 0, 0), zek::Vec3d(1, 0, 0), zek::Vec3d(0, 1, 0));
    geometryExpectNear(three.normal(), 0, 0, 1);
    // Points on one line have a zero cross product and so give no normal; the factory has no bool
    // to return and signals this by an invalid plane.
    EXPECT_FALSE(zek::Plane::createFromPoints(zek::Vec3d(), zek::Vec3d(1, 1, 1), zek::Vec3d(2, 2, 2)).isValid());
}

TEST_F(CorePlaneTest, SettersLeaveThePlaneOnFailure)
{
    zek::Plane p(1, 0, 0, -1);
    // Three points on a line, then a zero normal: both must be refused before a coefficient is
    // written, so the plane is still x = 1 afterwards.
    EXPECT_FALSE(p.setFromPoints(zek::Vec3d(), zek::Vec3d(1, 1, 1), zek::Vec3d(3, 3, 3)));
    EXPECT_FALSE(p.setFromPointAndNormal(zek::Vec3d(1, 1, 1), zek::Vec3d()));
    EXPECT_EQ(p.A(), 1.0);
    EXPECT_EQ(p.D(), -1.0);
    EXPECT_TRUE(p.setFromPointAndNormal(zek::Vec3d(0, 2, 0), zek::Vec3d(0, 1, 0)));
    EXPECT_EQ(p.D(), -2.0);

    // Unlike the setFrom methods, set() reports a zero normal but stores the values all the same,
    // which is why D reads 1 below.
    p.set(0, 0, 0, 1);
    EXPECT_TRUE(oneCoreAssert("!(A == 0.0 && B == 0.0 && C == 0.0)"));
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.D(), 1.0);

    // Moved up by 3: x = 1 becomes the plane through (4, 0, 0).
    zek::Plane moved(1, 0, 0, -1);
    moved.transform(zek::Mat4d::fromTranslation(zek::Vec3d(3, 0, 0)));
    EXPECT_DOUBLE_EQ(moved.distance(zek::Vec3d(4, 0, 0)), 0.0);
}

TEST_F(CorePlaneTest, RayCrossingsFromEitherSide)
{
    const zek::Plane p(0, 0, 1, -2);  // z = 2
    zek::Ray ray;
    ray.setOrigin(zek::Vec3d(1, 1, 10));
    ray.setDirection(zek::Vec3d(0, 0, -4));
    zek::Vec3d hit;
    double distance = -1.0;
    ASSERT_TRUE(p.rayIntersect(ray, &hit));
    geometryExpectNear(hit, 1, 1, 2);
    ASSERT_TRUE(p.rayIntersect(ray, &distance));
    // The ray normalizes its direction, so the distance is 10 - 2 = 8 in units of length, not the
    // 2 steps of (0, 0, -4).
    EXPECT_DOUBLE_EQ(distance, 8.0);

    // From below, facing up.
    ray.setOrigin(zek::Vec3d(0, 0, -1));
    ray.setDirection(zek::Vec3d(0, 0, 1));
    ASSERT_TRUE(p.rayIntersect(ray, &distance));
    EXPECT_DOUBLE_EQ(distance, 3.0);

    // Away from the plane, parallel to it, or with no output: false, nothing written.
    const struct {
        zek::Vec3d origin;
        zek::Vec3d direction;
    } misses[] = {{zek::Vec3d(0, 0, 5), zek::Vec3d(0, 0, 1)}, {zek::Vec3d(0, 0, 5), zek::Vec3d(1, 0, 0)}};
    for (const auto& m : misses) {
        ray.setOrigin(m.origin);
        ray.setDirection(m.direction);
        // The outputs are refilled for each miss, so a write by either overload shows up as a
        // value other than 7.
        hit.set(7, 7, 7);
        distance = 7.0;
        EXPECT_FALSE(p.rayIntersect(ray, &hit));
        EXPECT_FALSE(p.rayIntersect(ray, &distance));
        geometryExpectNear(hit, 7, 7, 7);
        EXPECT_EQ(distance, 7.0);
    }
    // The origin is still (0, 0, 5) from the last miss, and facing down the ray does hit z = 2;
    // the null output alone makes these calls return false. The casts choose the overload, as a
    // bare nullptr would fit both.
    ray.setDirection(zek::Vec3d(0, 0, -1));
    EXPECT_FALSE(p.rayIntersect(ray, static_cast<zek::Vec3d*>(nullptr)));
    EXPECT_FALSE(p.rayIntersect(ray, static_cast<double*>(nullptr)));
}

// A plain TEST: the ray is used here without the fixture that starts the core.
TEST(CoreRayTest, DefaultsAndAUnitDirection)
{
    zek::Ray ray;
    geometryExpectNear(ray.origin(), 0, 0, 0);
    geometryExpectNear(ray.direction(), 0, 0, -1);
    EXPECT_EQ(ray.pointAndLineSizeInPixels(), 1.0);
    ray.setDirection(zek::Vec3d(0, 3, 4));
    geometryExpectNear(ray.direction(), 0, 0.6, 0.8);
    // A zero vector has no unit form; it is kept as zero where dividing by its length would give
    // NaN.
    ray.setDirection(zek::Vec3d());
    geometryExpectNear(ray.direction(), 0, 0, 0);
    ray.setPointAndLineSizeInPixels(4.5);
    const zek::Ray copy(ray);
    EXPECT_EQ(copy.pointAndLineSizeInPixels(), 4.5);
}

} // namespace

} // namespace test_zekGeometry
