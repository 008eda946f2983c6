// Ray and line tests: segments, triangles, polygons, discs, spheres, closest
// points, segment picks, cylinders, clipping by two planes and edge picks.
#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOGeometryMathRays.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace test_QMOGeometryMathRays {

namespace {

// Unit axes serve as directions in most cases, so the parameter t of a hit is also a distance
// there; cases with longer directions show that t counts multiples of the direction vector.
const QMVector kZ(0, 0, 1);
const QMVector kX(1, 0, 0);
// Marker preloaded into output arguments. No expected result here equals it, so finding it after a
// failed call proves that the call wrote nothing.
const QMVector kUntouched(9, 9, 9);
// A finite bound, not an IEEE infinity. The infinite cylinder test compares its range ends with
// this value by EXPECT_EQ, so every digit counts and rounding it to 1e30 would fail.
const double kInf = 1.0000000150474662e30;

// The tolerance is absolute and applies to each component separately. It serves results that pass
// through rounding; where the arithmetic is expected to come out exactly, the tests use EXPECT_EQ
// instead.
void ExpectNear(const QMVector& v, const QMVector& e, double eps = 1e-12)
{
    EXPECT_NEAR(v.x, e.x, eps);
    EXPECT_NEAR(v.y, e.y, eps);
    EXPECT_NEAR(v.z, e.z, eps);
}

TEST(QMOGeometryMathRays, PointOnLineSegment)
{
    struct Case {
        QMVector start, end, point;
        bool on;
    };
    // Both ends belong to the segment. The misses lie beyond either end or 0.1 to the side. The
    // last two rows have equal ends: such a segment contains its own point and nothing else.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, true},  {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, false},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, true},    {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, true},
        {{0, 0, 0}, {1, 0, 0}, {0.5, 0.1, 0}, false}, {{0, 0, 0}, {1, 0, 0}, {-0.5, 0, 0}, false},
        {{0, 0, 0}, {0, 2, 0}, {0, 0.5, 0}, true},  {{0, 0, 0}, {0, 0, 2}, {0, 0, 3}, false},
        {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}, false},   {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMIsPointOnLineSegment(c.start, c.end, c.point), c.on)
            << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(QMOGeometryMathRays, RayTriangleKeepsThePlaneHit)
{
    const QMVector triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    QMVector hit;
    double t = 0;
    // The start is 1 below the plane z = 0 and the direction has length 1, so t = 1 and the hit
    // keeps the x and y of the start.
    EXPECT_TRUE(QMIntersectRayTriangle(triangle, kZ, QMVector(0.2, 0.2, -1), kZ, &hit, &t));
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(hit, QMVector(0.2, 0.2, 0));
    // With the direction reversed the plane lies behind. The result is false, yet t still receives
    // the plane's parameter, -1, so a caller must go by the return value and not by t.
    EXPECT_FALSE(QMIntersectRayTriangle(triangle, kZ, QMVector(0.2, 0.2, -1), -kZ, &hit, &t));
    EXPECT_EQ(t, -1.0);
    // The ray meets the plane at (2, 2, 0), outside the triangle. Point and parameter of that
    // plane hit are written all the same, although the call returns false.
    EXPECT_FALSE(QMIntersectRayTriangle(triangle, kZ, QMVector(2, 2, -1), kZ, &hit, &t));
    EXPECT_EQ(hit, QMVector(2, 2, 0));
    EXPECT_EQ(t, 1.0);
    // A start on the plane is a hit at t = 0.
    EXPECT_TRUE(QMIntersectRayTriangle(triangle, kZ, QMVector(0.2, 0.2, 0), kZ, &hit, &t));
    EXPECT_EQ(t, 0.0);

    // The indices 3, 4, 1 pick (0, 0, 0), (1, 0, 0), (0, 1, 0), the same triangle as above. The
    // (9, 9, 9) entries are decoys: an overload that read the first three points would miss.
    const QMVector points[5] = {{9, 9, 9}, {0, 1, 0}, {9, 9, 9}, {0, 0, 0}, {1, 0, 0}};
    const int indices[3] = {3, 4, 1};
    EXPECT_TRUE(QMIntersectRayTriangle(points, indices, kZ, QMVector(0.2, 0.2, 1), -kZ, &hit, &t));
    EXPECT_EQ(t, 1.0);

    // A required output missing: false, nothing written.
    hit = kUntouched;
    EXPECT_FALSE(QMIntersectRayTriangle(triangle, kZ, QMVector(0.2, 0.2, -1), kZ, &hit, nullptr));
    EXPECT_FALSE(QMIntersectRayTriangle(points, indices, kZ, QMVector(0.2, 0.2, 1), -kZ, &hit, nullptr));
    // Set anew because earlier calls wrote t. The two checks below then cover all three calls: the
    // point had to survive a missing t, and t a missing point.
    t = 7;
    EXPECT_FALSE(QMIntersectRayTriangle(triangle, kZ, QMVector(0.2, 0.2, -1), kZ, nullptr, &t));
    EXPECT_EQ(hit, kUntouched);
    EXPECT_EQ(t, 7.0);
}

// The fan starts at point 0, giving triangles 0-1-2, 0-2-3 and 0-3-4. A normal taken from the
// first three points would be zero here, so a degenerate triangle must be passed over without
// ending the search.
TEST(QMOGeometryMathRays, RayPolygonTriesTheFanTriangles)
{
    // Points 0, 1, 2 are collinear: the first fan triangle is degenerate.
    const QMVector points[5] = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int polygon[5] = {0, 1, 2, 3, 4};
    QMVector hit;
    double t = 0;
    // The point (0.9, 0.5) is below the diagonal y = x and so in triangle 0-2-3. The later ray at
    // (0.1, 0.8) is above it, in 0-3-4, so both remaining triangles are reached.
    EXPECT_TRUE(QMIntersectRayPolygon(points, polygon, 5, QMVector(0.9, 0.5, 2), -kZ, &hit, &t));
    EXPECT_EQ(t, 2.0);
    EXPECT_EQ(hit, QMVector(0.9, 0.5, 0));
    EXPECT_TRUE(QMIntersectRayPolygon(points, polygon, 5, QMVector(0.1, 0.8, 2), -kZ, &hit, &t));
    EXPECT_FALSE(QMIntersectRayPolygon(points, polygon, 5, QMVector(1.5, 0.5, 2), -kZ, &hit, &t));
    // Two points make no triangle, so the count alone causes the miss; the same ray hits with all
    // five points.
    EXPECT_FALSE(QMIntersectRayPolygon(points, polygon, 2, QMVector(0.9, 0.5, 2), -kZ, &hit, &t));
    EXPECT_FALSE(QMIntersectRayPolygon(points, polygon, 5, QMVector(0.9, 0.5, 2), -kZ, nullptr, &t));
}

TEST(QMOGeometryMathRays, LineDiscAcceptsNegativeParameters)
{
    QMVector hit = kUntouched;
    double t = 0;
    // A line extends both ways: from z = 2 along +z the disc at z = 0 is met at t = -2. The ray
    // functions report a miss in the same position.
    EXPECT_TRUE(QMIntersectLineDisc(QM_ZERO_VECTOR, kZ, 1.0, QMVector(0.5, 0, 2), kZ, &hit, &t));
    EXPECT_EQ(t, -2.0);
    EXPECT_EQ(hit, QMVector(0.5, 0, 0));
    // The point is exactly 1 from the centre, so the rim counts as part of the disc. Both outputs
    // may be left out.
    EXPECT_TRUE(QMIntersectLineDisc(QM_ZERO_VECTOR, kZ, 1.0, QMVector(1, 0, 2), kZ, nullptr, nullptr));
    hit = kUntouched;
    EXPECT_FALSE(QMIntersectLineDisc(QM_ZERO_VECTOR, kZ, 1.0, QMVector(2, 0, 2), kZ, &hit, &t));
    EXPECT_EQ(t, -2.0); // the plane was hit
    EXPECT_EQ(hit, kUntouched);
    // The direction lies in the plane of the disc, so the line is parallel to it and there is no
    // crossing to report.
    EXPECT_FALSE(QMIntersectLineDisc(QM_ZERO_VECTOR, kZ, 1.0, QMVector(0, 0, 2), kX, &hit, &t));
}

TEST(QMOGeometryMathRays, RaySphere)
{
    QMVector hit;
    double t = 0;
    // From x = -5 to the entry at x = -1 is a distance of 4; with a direction of length 2 that
    // gives t = 2.
    EXPECT_TRUE(QMIntersectRaySphere(QM_ZERO_VECTOR, 1.0, QMVector(-5, 0, 0), QMVector(2, 0, 0), 0.0, &hit, &t));
    EXPECT_EQ(hit, QMVector(-1, 0, 0));
    EXPECT_EQ(t, 2.0);
    // The fifth argument widens the sphere with distance: 0.1 times the 5 units to the centre adds
    // 0.5 to the radius, hence the hit at x = -1.5. The factor works on distance, not on t, which
    // is 2.5 at the centre and would add only 0.25.
    EXPECT_TRUE(QMIntersectRaySphere(QM_ZERO_VECTOR, 1.0, QMVector(-5, 0, 0), QMVector(2, 0, 0), 0.1, &hit, &t));
    EXPECT_EQ(hit, QMVector(-1.5, 0, 0));
    // From inside: the exit.
    EXPECT_TRUE(QMIntersectRaySphere(QM_ZERO_VECTOR, 1.0, QM_ZERO_VECTOR, kX, 0.0, &hit, &t));
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(hit, QMVector(1, 0, 0));
    // Grazing (disc 0) hits; passing by misses.
    EXPECT_TRUE(QMIntersectRaySphere(QM_ZERO_VECTOR, 1.0, QMVector(-5, 1, 0), kX, 0.0, nullptr, &t));
    EXPECT_EQ(t, 5.0);
    EXPECT_FALSE(QMIntersectRaySphere(QM_ZERO_VECTOR, 1.0, QMVector(-5, 1.5, 0), kX, 0.0, nullptr, nullptr));
    // Comparisons with a not-a-number are false, so a test written as "reject if outside" would
    // let this radius through. The call has to end as a miss.
    EXPECT_FALSE(QMIntersectRaySphere(QM_ZERO_VECTOR, std::numeric_limits<double>::quiet_NaN(), QMVector(-5, 0, 0),
                                      kX, 0.0, nullptr, nullptr));
}

TEST(QMOGeometryMathRays, LineSphere)
{
    QMVectorArray points;
    // The line touches the sphere at y = 1. A tangent counts as one point, not as two equal ones.
    EXPECT_EQ(QMIntersectLineSphere(QMVector(-2, 1, 0), QMVector(2, 1, 0), QM_ZERO_VECTOR, 1.0, &points), 1);
    ASSERT_EQ(points.GetNumItems(), 1);
    EXPECT_EQ(points[0], QMVector(0, 1, 0));
    // The array still holds the tangent point from the call before. Two items afterwards, not
    // three, show that the function replaces the contents instead of appending.
    EXPECT_EQ(QMIntersectLineSphere(QMVector(-2, 0, 0), QMVector(2, 0, 0), QM_ZERO_VECTOR, 1.0, &points), 2);
    ASSERT_EQ(points.GetNumItems(), 2);
    // The order is fixed: the point farther along the direction from the first to the second line
    // point comes first.
    EXPECT_EQ(points[0], QMVector(1, 0, 0));
    EXPECT_EQ(points[1], QMVector(-1, 0, 0));
    // The array is optional; the count is returned without it.
    EXPECT_EQ(QMIntersectLineSphere(QMVector(-2, 0, 0), QMVector(2, 0, 0), QM_ZERO_VECTOR, 1.0, nullptr), 2);
    // One point for a line: no direction, no points (and no not-a-number).
    EXPECT_EQ(QMIntersectLineSphere(QMVector(1, 0, 0), QMVector(1, 0, 0), QM_ZERO_VECTOR, 1.0, &points), 0);
    EXPECT_EQ(points.GetNumItems(), 0);
    // The previous call left the array empty, so an item is put in first. Only then does the zero
    // below show that a miss clears old contents.
    points.Append(kUntouched);
    EXPECT_EQ(QMIntersectLineSphere(QMVector(-2, 3, 0), QMVector(2, 3, 0), QM_ZERO_VECTOR, 1.0, &points), 0);
    EXPECT_EQ(points.GetNumItems(), 0);
}

TEST(QMOGeometryMathRays, ClosestPointsOfLines)
{
    QMVector a, b;
    double pa = 5, pb = 5;
    // The first line is the x axis, the second runs along y through x = 0, z = 1. Its parameter is
    // 0 at its first point (0, 1, 1) and 1 at the second, so (0, 0, 1) lies at -1. Lines are not
    // cut off at their defining points.
    EXPECT_TRUE(QMClosestPointsOfLines(QM_ZERO_VECTOR, kX, QMVector(0, 1, 1), QMVector(0, 2, 1), &a, &b, &pa, &pb));
    EXPECT_EQ(a, QMVector(0, 0, 0));
    EXPECT_EQ(b, QMVector(0, 0, 1));
    EXPECT_EQ(pa, 0.0);
    EXPECT_EQ(pb, -1.0);
    // This variant takes a direction in place of a second point. Parameters count multiples of it:
    // from y = 1 with a direction of length 2, y = 0 is reached at -0.5. Either parameter output
    // may be null.
    EXPECT_TRUE(QMClosestPointsOfLinesByDirection(QM_ZERO_VECTOR, kX, QMVector(3, 1, 1), QMVector(0, 2, 0), &a, &b,
                                                  nullptr, &pb));
    EXPECT_EQ(a, QMVector(3, 0, 0));
    EXPECT_EQ(pb, -0.5);

    a = kUntouched;
    // Three inputs without a unique answer: parallel lines, a line given by two equal points, and
    // a direction of length 1e-31, which is treated as no direction. None of them may write the
    // points.
    EXPECT_FALSE(QMClosestPointsOfLines(QM_ZERO_VECTOR, kX, QMVector(0, 1, 0), QMVector(5, 1, 0), &a, &b, &pa, &pb));
    EXPECT_FALSE(QMClosestPointsOfLines(QM_ZERO_VECTOR, QM_ZERO_VECTOR, QMVector(0, 1, 0), QMVector(0, 1, 1), &a, &b,
                                        nullptr, nullptr));
    EXPECT_FALSE(QMClosestPointsOfLinesByDirection(QM_ZERO_VECTOR, kX, QMVector(0, 1, 0), QMVector(0, 1e-31, 0), &a,
                                                   &b, nullptr, nullptr));
    EXPECT_EQ(a, kUntouched);
    pa = 5;
    // Unlike the parameters, both points are required. With one missing, neither the other point
    // nor the parameter is written.
    EXPECT_FALSE(QMClosestPointsOfLines(QM_ZERO_VECTOR, kX, QMVector(0, 1, 1), QMVector(0, 2, 1), &a, nullptr, &pa,
                                        nullptr));
    EXPECT_EQ(a, kUntouched);
    EXPECT_EQ(pa, 5.0);
}

TEST(QMOGeometryMathRays, RayNearASegment)
{
    const QMVector s0(0, 0, 0), s1(1, 0, 0);
    QMVector hit = kUntouched;
    double t = 0;
    // The ray passes the segment at a distance of 0.05, within the tolerance of 0.1. The reported
    // point lies on the segment, not on the ray, while t is the closest approach at 5 brought
    // forward by the tolerance.
    EXPECT_TRUE(QMIntersectRayLineSegment(s0, s1, 0.1, QMVector(0.5, 0.05, -5), kZ, 0.0, &hit, &t));
    ExpectNear(hit, QMVector(0.5, 0, 0));
    EXPECT_DOUBLE_EQ(t, 5.0 - 0.1);
    // The tolerance grows along the ray: 0.01 + 0.01 * 5 = 0.06 reaches 0.05.
    EXPECT_FALSE(QMIntersectRayLineSegment(s0, s1, 0.01, QMVector(0.5, 0.05, -5), kZ, 0.0, nullptr, &t));
    EXPECT_TRUE(QMIntersectRayLineSegment(s0, s1, 0.01, QMVector(0.5, 0.05, -5), kZ, 0.01, nullptr, &t));
    EXPECT_DOUBLE_EQ(t, 5.0 - 0.06);
    // Beyond the segment's end; the ray parameter is still written.
    EXPECT_FALSE(QMIntersectRayLineSegment(s0, s1, 0.1, QMVector(1.5, 0, -3), kZ, 0.0, nullptr, &t));
    // On this miss t is the plain parameter of the closest approach, 3, without the 0.1 taken off
    // as it is for a hit.
    EXPECT_DOUBLE_EQ(t, 3.0);
    hit = kUntouched;
    // The ray parameter is required and the point optional, so this ray, which hits above, now
    // fails and leaves the point alone.
    EXPECT_FALSE(QMIntersectRayLineSegment(s0, s1, 0.1, QMVector(0.5, 0.05, -5), kZ, 0.0, &hit, nullptr));
    EXPECT_EQ(hit, kUntouched);
}

TEST(QMOGeometryMathRays, RayCylinder)
{
    const QMVector a0(0, 0, 0), a1(0, 0, 1);
    QMVector hit;
    double t = 0;
    // The cylinder has radius 1 and reaches from z = 0 to z = 1. This ray meets the side at x =
    // -1, 4 units from its start.
    EXPECT_TRUE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(-5, 0, 0.5), kX, &hit, &t));
    EXPECT_DOUBLE_EQ(t, 4.0);
    ExpectNear(hit, QMVector(-1, 0, 0.5));
    // A ray along the axis never crosses the side, so the hit must come from the caps alone.
    EXPECT_TRUE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(0, 0, -5), kZ, &hit, &t));
    EXPECT_DOUBLE_EQ(t, 5.0); // through the bottom cap
    ExpectNear(hit, QMVector(0, 0, 0));
    EXPECT_TRUE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(0.5, 0, 3), -kZ, nullptr, &t));
    EXPECT_DOUBLE_EQ(t, 2.0); // through the top cap
    EXPECT_TRUE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(0, 0, 0.5), kX, nullptr, &t));
    EXPECT_DOUBLE_EQ(t, 1.0); // from inside: the exit
    EXPECT_TRUE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(0, 0, 0.5), kZ, nullptr, &t));
    EXPECT_DOUBLE_EQ(t, 0.5); // from inside through the top cap
    // Each miss fails for its own reason: the first passes beside the cylinder at y = 2, the
    // second crosses the endless side but above the top cap, and the third runs parallel to the
    // axis at a distance of 3, outside both caps.
    EXPECT_FALSE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(-5, 2, 0.5), kX, nullptr, nullptr));
    EXPECT_FALSE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(-5, 0, 2), kX, nullptr, nullptr));
    EXPECT_FALSE(QMIntersectRayCylinder(a0, a1, 1.0, QMVector(3, 0, -5), kZ, nullptr, nullptr));
}

TEST(QMOGeometryMathRays, InfiniteCylinder)
{
    double in = 7, out = 7;
    // Parallel to the axis and inside the radius, the ray never enters or leaves, so the range is
    // the full one from -kInf to kInf. The same direction at a distance of 2 is a miss.
    EXPECT_TRUE(QMIntersectRayInfiniteCylinder(QMVector(0.5, 0, 9), kZ, QM_ZERO_VECTOR, kZ, 1.0, &in, &out));
    EXPECT_EQ(in, -kInf);
    EXPECT_EQ(out, kInf);
    EXPECT_FALSE(QMIntersectRayInfiniteCylinder(QMVector(2, 0, 9), kZ, QM_ZERO_VECTOR, kZ, 1.0, &in, &out));
    // Entry at x = -1 and exit at x = 1 are 4 and 6 units from the start; the direction of length
    // 2 turns them into 2 and 3.
    EXPECT_TRUE(QMIntersectRayInfiniteCylinder(QMVector(-5, 0, 3), QMVector(2, 0, 0), QM_ZERO_VECTOR, kZ, 1.0, &in,
                                               &out));
    EXPECT_DOUBLE_EQ(in, 2.0);
    EXPECT_DOUBLE_EQ(out, 3.0);
    in = out = 7;
    EXPECT_FALSE(QMIntersectRayInfiniteCylinder(QMVector(-5, 3, 0), kX, QM_ZERO_VECTOR, kZ, 1.0, &in, &out));
    EXPECT_EQ(in, 7.0);
    EXPECT_EQ(out, 7.0);
    EXPECT_FALSE(QMIntersectRayInfiniteCylinder(QMVector(-5, 0, 0), kX, QM_ZERO_VECTOR, kZ, 1.0, &in, nullptr));
    // From inside the range starts behind; wholly behind is a miss.
    EXPECT_TRUE(QMIntersectRayInfiniteCylinder(QMVector(0.5, 0, 0), kX, QM_ZERO_VECTOR, kZ, 1.0, &in, &out));
    // The entry is not clamped to 0. From x = 0.5 the cylinder reaches back to x = -1, so a caller
    // wanting the first point ahead must use the exit when the entry is negative.
    EXPECT_DOUBLE_EQ(in, -1.5);
    EXPECT_DOUBLE_EQ(out, 0.5);
    in = out = 7;
    // Both crossings lie behind the start, at -6 and -4. The range is rejected as a whole and the
    // outputs stay as they were.
    EXPECT_FALSE(QMIntersectRayInfiniteCylinder(QMVector(-5, 0, 0), -kX, QM_ZERO_VECTOR, kZ, 1.0, &in, &out));
    EXPECT_EQ(in, 7.0);
    EXPECT_EQ(out, 7.0);
}

TEST(QMOGeometryMathRays, ClipRayByPlanes)
{
    // The kept side of a plane is where its equation is zero or negative: -z <= 0 for the bottom
    // and z - 1 <= 0 for the top.
    const QMPlane bottom(0, 0, -1, 0), top(0, 0, 1, -1); // 0 <= z <= 1
    double in = 0, out = 0;
    int sIn = 9, sOut = 9;
    // The last two outputs name what set each end of the range: 1 for the first plane, 2 for the
    // second, 0 for the limit passed in. Here the ray enters through the bottom at 5 and leaves
    // through the top at 6.
    EXPECT_TRUE(QMClipRayByPlanes(QMVector(0, 0, -5), kZ, bottom, top, -kInf, kInf, &in, &out, &sIn, &sOut));
    EXPECT_EQ(in, 5.0);
    EXPECT_EQ(out, 6.0);
    EXPECT_EQ(sIn, 1);
    EXPECT_EQ(sOut, 2);
    // The ray runs parallel between the planes, so neither cuts it. The limits -1 and 3 come back
    // unchanged, both marked 0.
    EXPECT_TRUE(QMClipRayByPlanes(QMVector(0, 0, 0.5), kX, bottom, top, -1, 3, &in, &out, &sIn, &sOut));
    EXPECT_EQ(in, -1.0);
    EXPECT_EQ(out, 3.0);
    EXPECT_EQ(sIn, 0);
    EXPECT_EQ(sOut, 0);

    // Parallel outside a plane; the range ending before the entry.
    in = out = 7;
    EXPECT_FALSE(QMClipRayByPlanes(QMVector(0, 0, 2), kX, bottom, top, -kInf, kInf, &in, &out, &sIn, &sOut));
    // The slab begins at t = 5 but the allowed range ends at 2, so nothing is left, although the
    // unlimited ray passes through.
    EXPECT_FALSE(QMClipRayByPlanes(QMVector(0, 0, -5), kZ, bottom, top, -kInf, 2.0, &in, &out, &sIn, &sOut));
    EXPECT_EQ(in, 7.0);
    EXPECT_EQ(out, 7.0);
    EXPECT_FALSE(QMClipRayByPlanes(QMVector(0, 0, -5), kZ, bottom, top, -kInf, kInf, &in, &out, nullptr, &sOut));
}

// Wraps ray tests with differing signatures in one form, so that one table of rays can run against
// many shapes. The start, direction and parameter are all that vary.
struct RayShape {
    const char* name;
    std::function<bool(const QMVector& start, const QMVector& direction, double* pT)> test;
};
// The value of t matters only when hit is true; the rows for misses hold 0.0 as filler.
struct RayCase {
    const char* what;
    QMVector start, direction;
    bool hit;
    double t;
};

void ExpectRays(const std::vector<RayShape>& shapes, const std::vector<RayCase>& rays)
{
    for (const RayShape& shape : shapes) {
        for (const RayCase& ray : rays) {
            // A value that no row expects, so a test that reports a hit without writing t fails
            // the comparison.
            double t = -99;
            const bool hit = shape.test(ray.start, ray.direction, &t);
            EXPECT_EQ(hit, ray.hit) << shape.name << ", " << ray.what << ": t = " << t;
            // On a miss some functions still write a parameter and others do not, so t is compared
            // only when both sides say hit.
            if (hit && ray.hit) {
                EXPECT_NEAR(t, ray.t, 1e-12) << shape.name << ", " << ray.what;
            }
        }
    }
}

// Every ray test of the family, each against one shape around the origin: a
// ray that points at it hits at its entry, one that points away misses (the
// shape lies wholly behind: these gave t = -6 and -5.1 once), one that starts
// inside reports its exit, one that starts on its surface hits there, at
// t = 0, whichever way it points (flat shapes: lies on it). Directions have length 2, so t is half the
// distance.
TEST(QMOGeometryMathRays, RaysLookForward)
{
    const QMVector square[4] = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
    const int squareIndices[4] = {0, 1, 2, 3};
    const QMBoundingBox box(QMVector(-1, -1, -1), QMVector(1, 1, 1));
    // The axes are the coordinate axes in rotated order and the half extents are all 1, so this
    // box fills the same cube as the axis-aligned one and must give the same answers.
    QMOrientedBoundingBox obb;
    obb.SetCenter(0, 0, 0);
    obb.SetAxes(QMVector(0, 1, 0), QMVector(0, 0, 1), QMVector(1, 0, 0));
    obb.SetHalfExtents(1, 1, 1);
    const std::vector<RayShape> shapes = {
        {"sphere",
         [](const QMVector& s, const QMVector& d, double* t) {
             return QMIntersectRaySphere(QM_ZERO_VECTOR, 1.0, s, d, 0.0, nullptr, t);
         }},
        {"cylinder",
         [](const QMVector& s, const QMVector& d, double* t) {
             return QMIntersectRayCylinder(QMVector(0, 0, -1), QMVector(0, 0, 1), 1.0, s, d, nullptr, t);
         }},
        {"infinite cylinder (entry of its range)",
         [](const QMVector& s, const QMVector& d, double* t) {
             // This function returns a range rather than one parameter, so it is reduced to the
             // first point at or after the start. For the ray from x = 0.5 with direction 2 the
             // range is -0.75 to 0.25, and the exit is taken.
             double in = 0, out = 0;
             if (!QMIntersectRayInfiniteCylinder(s, d, QM_ZERO_VECTOR, kZ, 1.0, &in, &out)) return false;
             *t = in >= 0.0 ? in : out;
             return true;
         }},
        {"segment pick (tolerance 1)",
         [](const QMVector& s, const QMVector& d, double* t) {
             // The tolerance of 1 makes the segment act like a cylinder of radius 1 for these
             // rays, which all run along the x axis.
             return QMIntersectRayLineSegment(QMVector(0, 0, -1), QMVector(0, 0, 1), 1.0, s, d, 0.0, nullptr, t);
         }},
        {"axis-aligned box",
         [&box](const QMVector& s, const QMVector& d, double* t) { return box.IntersectRay(s, d, t, nullptr); }},
        {"oriented box",
         [&obb](const QMVector& s, const QMVector& d, double* t) {
             return obb.IntersectRay(s, d, t, nullptr, nullptr, nullptr);
         }},
    };
    // One table fits every shape because each spans x = -1 to 1 along the x axis. From x = 0.5 the
    // exit is 0.5 away forwards and 1.5 backwards, giving t = 0.25 and 0.75. A new shape needs the
    // same extent.
    const std::vector<RayCase> rays = {
        {"towards", {-5, 0, 0}, {2, 0, 0}, true, 2.0},
        {"away", {-5, 0, 0}, {-2, 0, 0}, false, 0.0},
        {"from inside", {0.5, 0, 0}, {2, 0, 0}, true, 0.25},
        {"from inside, backwards", {0.5, 0, 0}, {-2, 0, 0}, true, 0.75},
        {"from the surface, leaving", {1, 0, 0}, {2, 0, 0}, true, 0.0},
        {"from the surface, entering", {1, 0, 0}, {-2, 0, 0}, true, 0.0},
        {"beyond, away", {5, 0, 0}, {2, 0, 0}, false, 0.0},
    };
    ExpectRays(shapes, rays);

    // The flat shapes: triangle, polygon, edge pick (planes x = 0).
    const QMVector triangle[3] = {{0, -1, -1}, {0, 3, -1}, {0, -1, 3}};
    const std::vector<RayShape> flats = {
        {"triangle",
         [&triangle](const QMVector& s, const QMVector& d, double* t) {
             // The triangle and polygon tests fail without a point output, so a local one is
             // passed and dropped.
             QMVector hit;
             return QMIntersectRayTriangle(triangle, kX, s, d, &hit, t);
         }},
        {"polygon",
         [&](const QMVector& s, const QMVector& d, double* t) {
             QMVector hit;
             return QMIntersectRayPolygon(square, squareIndices, 4, s, d, &hit, t);
         }},
    };
    // These shapes have no inside, and their plane is at x = 0 rather than x = -1, so the distance
    // is 5 and t = 2.5.
    const std::vector<RayCase> flatRays = {
        {"towards", {-5, 0, 0}, {2, 0, 0}, true, 2.5},
        {"away", {-5, 0, 0}, {-2, 0, 0}, false, 0.0},
        {"from the other side, away", {5, 0, 0}, {2, 0, 0}, false, 0.0},
        {"from the other side, towards", {5, 0, 0}, {-2, 0, 0}, true, 2.5},
        {"on it", {0, 0, 0}, {2, 0, 0}, true, 0.0},
    };
    ExpectRays(flats, flatRays);
    QMVector point;
    int first = -1, second = -1;
    // An edge's plane is spanned by the edge and the given normal. With the z axis as normal, the
    // two edges along y give the plane x = 0, which lies ahead of the first ray and behind the
    // second.
    EXPECT_TRUE(QMPickPolygonEdge(QMVector(-5, 0.5, 1), kX, kZ, squareIndices, 4, square, &point, &first, &second));
    EXPECT_FALSE(QMPickPolygonEdge(QMVector(-5, 0.5, 1), -kX, kZ, squareIndices, 4, square, &point, &first, &second));
}

// Random rays (starts outside, inside and on all sides; aimed at, away from
// and past the shape; direction lengths 0.01 to 100) against brute-force
// answers from numpy (tests/data/ray_cases.py): hit or miss agree exactly
// wherever the answer is decidable at double precision, t within 1e-9.
TEST(QMOGeometryMathRays, RandomRaysAgreeWithBruteForce)
{
    const char* dir = std::getenv("QMFX_TEST_DATA");
    // Must stop the test here: building a std::string from a null pointer further down is
    // undefined.
    ASSERT_NE(dir, nullptr) << "QMFX_TEST_DATA is not set";
    // A writable array, because mkdtemp replaces the trailing X characters in place with the name
    // it made.
    char folder[] = "/tmp/qmfx_rays_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string cases = std::string(folder) + "/cases.bin";
    const int perShape = 4000;
    // The quotes keep paths with spaces in one piece. Error output is merged into the pipe so that
    // the script's own message appears when the status check fails.
    const std::string command = "/usr/bin/python3 '" + std::string(dir) + "/ray_cases.py' '" + cases + "' " +
                                std::to_string(perShape) + " 2>&1";
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), p)) output += buffer;
    // The pipe has been read to its end before this, so the script cannot stall on a full pipe.
    // pclose waits for it to finish, and only then is the case file complete.
    ASSERT_EQ(pclose(p), 0) << output;
    std::ifstream in(cases, std::ios::binary);
    // Five shapes with 4000 rows of 26 doubles make 520000 values. These sizes must match what the
    // script writes; a shorter file sets the stream's fail state and is caught below.
    std::vector<double> rows(static_cast<size_t>(5 * perShape * 26));
    in.read(reinterpret_cast<char*>(rows.data()), static_cast<std::streamsize>(rows.size() * sizeof(double)));
    ASSERT_TRUE(in) << "short case file";
    // The file goes first because rmdir removes only empty directories. The rows are already in
    // memory.
    std::remove(cases.c_str());
    rmdir(folder);

    const char* const names[5] = {"sphere", "cylinder", "triangle", "axis-aligned box", "oriented box"};
    int hits[5] = {}, decided[5] = {};
    for (size_t r = 0; r < rows.size() / 26; ++r) {
        // Columns as read here: 0 the shape kind, 1 to 15 its parameters, 16 to 18 the start, 19
        // to 21 the direction, 22 hit or miss, 23 the expected t, 24 the grazing mark.
        const double* v = rows.data() + 26 * r;
        const int kind = static_cast<int>(v[0]);
        // The kind indexes the arrays of five below, so a bad value has to end the test before it
        // is used.
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, 5);
        const double* q = v + 1;
        const QMVector start(v[16], v[17], v[18]), direction(v[19], v[20], v[21]);
        const bool expectHit = v[22] != 0.0;
        // Skipped rows are not counted as decided either, so the shares checked at the end refer
        // only to rows that were compared.
        if (v[24] != 0.0) continue;  // grazing
        double t = -99;
        bool hit = false;
        switch (kind) {
        case 0: hit = QMIntersectRaySphere(QMVector(q[0], q[1], q[2]), q[3], start, direction, 0.0, nullptr, &t); break;
        case 1:
            hit = QMIntersectRayCylinder(QMVector(q[0], q[1], q[2]), QMVector(q[3], q[4], q[5]), q[6], start,
                                         direction, nullptr, &t);
            break;
        case 2: {
            const QMVector corners[3] = {{q[0], q[1], q[2]}, {q[3], q[4], q[5]}, {q[6], q[7], q[8]}};
            // The cross product is passed without scaling it to length 1; t does not depend on the
            // normal's length.
            const QMVector normal = Cross(corners[1] - corners[0], corners[2] - corners[0]);
            QMVector point;
            hit = QMIntersectRayTriangle(corners, normal, start, direction, &point, &t);
            break;
        }
        case 3:
            hit = QMBoundingBox(QMVector(q[0], q[1], q[2]), QMVector(q[3], q[4], q[5]))
                      .IntersectRay(start, direction, &t, nullptr);
            break;
        // Kind 4, the only value left after the range check. It uses all 15 parameters: centre,
        // three axes, half extents.
        default: {
            QMOrientedBoundingBox box;
            box.SetCenter(q[0], q[1], q[2]);
            box.SetAxes(QMVector(q[3], q[4], q[5]), QMVector(q[6], q[7], q[8]), QMVector(q[9], q[10], q[11]));
            box.SetHalfExtents(q[12], q[13], q[14]);
            hit = box.IntersectRay(start, direction, &t, nullptr, nullptr, nullptr);
            break;
        }
        }
        ++decided[kind];
        // Stops at the first disagreement, and the row number in the message identifies the case.
        ASSERT_EQ(hit, expectHit) << names[kind] << ", case " << r << ": t = " << t << ", expected " << v[23];
        if (!hit) continue;
        ++hits[kind];
        // The tolerance is relative to the expected t, since direction lengths from 0.01 to 100
        // spread t over several orders of magnitude.
        ASSERT_NEAR(t, v[23], 1e-9 * std::fabs(v[23])) << names[kind] << ", case " << r;
    }
    // The draw covers each shape with both answers.
    for (int k = 0; k < 5; ++k) {
        // Both hits and misses must exceed about a twentieth of the decided rows. With 4000
        // decided, hits must lie between 201 and 3799; otherwise a function that gave one constant
        // answer could nearly pass.
        EXPECT_GT(hits[k], decided[k] / 20) << names[k];
        EXPECT_LT(hits[k], decided[k] - decided[k] / 20) << names[k];
    }
}

TEST(QMOGeometryMathRays, PickPolygonEdgeTakesTheFarthestCandidate)
{
    const QMVector points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int polygon[4] = {0, 1, 2, 3};
    QMVector point;
    int first = -1, second = -1;
    // The ray crosses the planes of edges 0 (t = 1) and 2 (t = 2).
    EXPECT_TRUE(QMPickPolygonEdge(QMVector(0.5, -1, 0.3), QMVector(0, 1, 0), kZ, polygon, 4, points, &point, &first,
                                  &second));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    // The ray runs at z = 0.3, but the point has z = 0: it is reported on the edge itself, not
    // where the ray crosses the edge's plane.
    EXPECT_EQ(point, QMVector(0.5, 1, 0));
    // The closing edge runs from the last position to 0.
    EXPECT_TRUE(QMPickPolygonEdge(QMVector(0.5, 0.5, 0), QMVector(-1, 0, 0), kZ, polygon, 4, points, &point, &first,
                                  &second));
    // From the middle of the square towards -x, the plane of edge 3 lies ahead at t = 0.5 and that
    // of edge 1 behind at -0.5, so only edge 3 qualifies.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
    // At y = 5 the ray crosses the planes x = 0 and x = 1 far beyond the ends of their edges, and
    // it is parallel to the other two. Crossing a plane is not enough for a pick.
    EXPECT_FALSE(QMPickPolygonEdge(QMVector(-1, 5, 0), kX, kZ, polygon, 4, points, &point, &first, &second));
    EXPECT_FALSE(QMPickPolygonEdge(QMVector(0.5, -1, 0), QMVector(0, 1, 0), kZ, polygon, 0, points, &point, &first,
                                   &second));
    EXPECT_FALSE(QMPickPolygonEdge(QMVector(0.5, -1, 0), QMVector(0, 1, 0), kZ, polygon, 4, points, &point, nullptr,
                                   &second));
}

} // namespace

} // namespace test_QMOGeometryMathRays
