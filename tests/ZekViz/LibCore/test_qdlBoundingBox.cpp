/*
 * Exercises qdl::BoundingBox from its invalid default state through growing, containment,
 * intersection, corners and transforms. An empty box has its minimum at DBL_MAX and its maximum at
 * -DBL_MAX, so the first point added becomes both bounds. Values that are just copied or compared
 * are checked exactly; a tolerance is used where a rotation brings in square roots.
 */
#include "qdlBoundingBox.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace test_qdlBoundingBox {

namespace {

using qdl::BoundingBox;
using qdl::Vec3d;

BoundingBox unitBox()
{
    return BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
}

TEST(BoundingBox, GrowsFromInvalidByPointsAndBoxes)
{
    BoundingBox box;
    EXPECT_FALSE(box.isValid());
    // One point makes the box valid with zero extent, and the box contains that point.
    box.add(Vec3d(1, 2, 3));
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(box.extent().x(), 0.0);
    EXPECT_EQ(box.radius(), 0.0);
    EXPECT_TRUE(box.contains(Vec3d(1, 2, 3)));

    BoundingBox copy(box);
    copy.add(BoundingBox());  // an invalid box changes nothing
    EXPECT_EQ(copy.min().x(), 1.0);
    EXPECT_EQ(copy.max().z(), 3.0);

    // Adding a box must equal adding its two extreme corners. From (1, 2, 3), both ways give the
    // minimum (-1, 0, 3) and the maximum (1, 4, 6).
    BoundingBox viaBox(box), viaPoints(box);
    const BoundingBox other(Vec3d(-1, 0, 5), Vec3d(0, 4, 6));
    viaBox.add(other);
    viaPoints.add(other.min());
    viaPoints.add(other.max());
    EXPECT_EQ(viaBox.min().x(), viaPoints.min().x());
    EXPECT_EQ(viaBox.max().z(), 6.0);
    EXPECT_EQ(viaBox.min().y(), 0.0);

    qdl::Array<qdl::Vec3f> points(2);
    // Float points go into a box of doubles; -5 and 7.5 are exact in both types, so plain equality
    // works.
    points[0] = qdl::Vec3f(-5.0f, 0.0f, 0.0f);
    points[1] = qdl::Vec3f(0.0f, 7.5f, 0.0f);
    box.add(points);
    EXPECT_EQ(box.min().x(), -5.0);
    EXPECT_EQ(box.max().y(), 7.5);
}

TEST(BoundingBox, InvalidBoxAssertsOnQueries)
{
    // Only x is reversed, 1 against 0. One such axis makes the box invalid, and the constructor
    // does not swap the values.
    const BoundingBox reversed(Vec3d(1, 0, 0), Vec3d(0, 1, 1));
    EXPECT_FALSE(reversed.isValid());
    qdltest::ExpectAsserts expect;
    const BoundingBox empty;
    EXPECT_EQ(empty.min().x(), DBL_MAX);
    EXPECT_FALSE(empty.contains(Vec3d(0, 0, 0)));
    // Here the box itself is valid and the argument is not, so the reported expression is
    // box.isValid().
    unitBox().intersects(empty);
    EXPECT_TRUE(expect.saw("isValid()"));
    EXPECT_TRUE(expect.saw("box.isValid()"));
}

TEST(BoundingBox, ContainsAndIntersectsIncludeFaces)
{
    const BoundingBox a = unitBox();
    EXPECT_TRUE(a.contains(Vec3d(1, 0.5, 0.5)));
    // The faces belong to the box, but there is no tolerance beyond them.
    EXPECT_FALSE(a.contains(Vec3d(1.0000001, 0.5, 0.5)));
    EXPECT_TRUE(a.intersects(BoundingBox(Vec3d(1, 0, 0), Vec3d(2, 1, 1))));  // face
    EXPECT_TRUE(a.intersects(BoundingBox(Vec3d(1, 1, 0), Vec3d(2, 2, 1))));  // edge
    EXPECT_TRUE(a.intersects(BoundingBox(Vec3d(1, 1, 1), Vec3d(2, 2, 2))));  // corner
    EXPECT_FALSE(a.intersects(BoundingBox(Vec3d(1.5, 0, 0), Vec3d(2, 1, 1))));
}

TEST(BoundingBox, CornersExpandAndTransform)
{
    BoundingBox box(Vec3d(0, 0, 0), Vec3d(1, 2, 3));
    Vec3d c[8];
    box.cornerVertices(c);
    // The corner order is pinned: index 2 is (max, max, min) and index 7 is (min, max, max).
    EXPECT_EQ(c[2].x(), 1.0);
    EXPECT_EQ(c[2].y(), 2.0);
    EXPECT_EQ(c[2].z(), 0.0);
    EXPECT_EQ(c[7].x(), 0.0);
    EXPECT_EQ(c[7].y(), 2.0);
    EXPECT_EQ(c[7].z(), 3.0);
    EXPECT_EQ(qdltest::ascii(box.debugString()), "BoundingBox: min: x=0 y=0 z=0 max: x=1 y=2 z=3");

    BoundingBox unit = unitBox();
    // The argument is the growth of the whole side, half of it at each end: 0..1 becomes -1..2.
    unit.expand(2.0);
    EXPECT_EQ(unit.min().x(), -1.0);
    EXPECT_EQ(unit.max().z(), 2.0);

    // Turned by 45 degrees about z, (1, 0) goes to (0.707, 0.707), (0, 1) to (-0.707, 0.707) and
    // (1, 1) to (0, 1.414). The result is the axis-aligned box around the turned corners, so it is
    // wider than the unit box.
    const qdl::Mat4d rot = qdl::Mat4d::fromRotation(Vec3d(0, 0, 1), qdl::Math::PI_D / 4);
    const BoundingBox turned = unitBox().getTransformed(rot);
    EXPECT_NEAR(turned.min().x(), -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(turned.max().x(), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(turned.min().y(), 0.0, 1e-12);
    EXPECT_NEAR(turned.max().y(), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(turned.max().z(), 1.0);

    BoundingBox empty;
    // An invalid box must stay as it is; its bounds are markers, not corners that a matrix could
    // move.
    empty.transform(rot);
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(qdltest::ascii(empty.debugString()),
              "BoundingBox: min: x=1.79769e+308 y=1.79769e+308 z=1.79769e+308 max: x=-1.79769e+308 "
              "y=-1.79769e+308 z=-1.79769e+308");
}

} // namespace

} // namespace test_qdlBoundingBox
