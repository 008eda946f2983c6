/*
 * Tests the acceptance of points, boxes, triangles and line segments by sets of planes. A
 * PartitionPlane sorts a shape into positive side, on plane or negative side and accepts it if its
 * mask holds that class. A Partitioner asks its planes in list order and counts the acceptances
 * against a required number, while a mandatory plane that rejects can veto the result. For
 * segments it also returns the end points or plane crossings that passed, so the plane order
 * shapes the output.
 */
#include "qdlGeometryTestArrays.h"
#include "qdlPartitioner.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace test_qdlPartitioner {

namespace {

using qdl::PartitionPlane;
using qdlgeomtest::vecNear;

// Including ON_PLANE makes the cube below closed: points on its faces belong to it.
const int kInside = PartitionPlane::POSITIVE_SIDE | PartitionPlane::ON_PLANE;

// The unit cube 0 <= x, y, z <= 1 with inward normals.
qdl::ref<qdl::Partitioner> unitCube(int mask = kInside, bool mandatory = false)
{
    // Planes come in pairs per axis: x >= 0, then -x + 1 >= 0, which is x <= 1. Later tests depend
    // on this order, both for the sequence of crossings and for the plane that index 1 names.
    qdl::ref<qdl::Partitioner> p = new qdl::Partitioner;
    p->addPlane(PartitionPlane(qdl::Plane(1, 0, 0, 0), mask, mandatory));
    p->addPlane(PartitionPlane(qdl::Plane(-1, 0, 0, 1), mask, mandatory));
    p->addPlane(PartitionPlane(qdl::Plane(0, 1, 0, 0), mask, mandatory));
    p->addPlane(PartitionPlane(qdl::Plane(0, -1, 0, 1), mask, mandatory));
    p->addPlane(PartitionPlane(qdl::Plane(0, 0, 1, 0), mask, mandatory));
    p->addPlane(PartitionPlane(qdl::Plane(0, 0, -1, 1), mask, mandatory));
    return p;
}

TEST(PartitionPlane, DefaultsAndCopies)
{
    const PartitionPlane p;
    EXPECT_EQ(p.plane(), qdl::Plane(0, 0, 1, 0));
    EXPECT_EQ(p.positionMask(), 0);
    EXPECT_FALSE(p.isMandatory());
    EXPECT_EQ(PartitionPlane::POSITIVE_SIDE, 1);
    EXPECT_EQ(PartitionPlane::ON_PLANE, 2);
    EXPECT_EQ(PartitionPlane::NEGATIVE_SIDE, 4);

    PartitionPlane q(qdl::Plane(1, 0, 0, -2), 4, true);
    PartitionPlane copy(q);
    // Moves the plane from x = 2 to x = 3. Mask 4 is the negative side, so x = 2.5 is accepted and
    // 3.5 is not.
    copy.transform(qdl::Mat4d::fromTranslation(qdl::Vec3d(1, 0, 0)));
    EXPECT_EQ(copy.positionMask(), 4);
    EXPECT_TRUE(copy.isMandatory());
    EXPECT_TRUE(copy.acceptsPoint(qdl::Vec3d(2.5, 0, 0)));
    EXPECT_FALSE(copy.acceptsPoint(qdl::Vec3d(3.5, 0, 0)));
    q = copy;
    EXPECT_EQ(q.plane(), copy.plane());

    qdltest::ExpectAsserts asserts;
    // With mask 0 no class can match, so the query asserts and rejects even a point well in front
    // of the plane.
    EXPECT_FALSE(p.acceptsPoint(qdl::Vec3d(0, 0, 1)));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_positionMask != 0"}));
}

TEST(PartitionPlane, PointClassesWithTheUnnormalisedTolerance)
{
    // The x and y of the tested point drop out because A and B are 0. These cases place the edge
    // of the on-plane band between 1e-11 and 1e-9 of the plane's value: with C = 1000, z = 1e-12
    // gives 1e-9 and is off the plane, z = 1e-14 gives 1e-11 and is on it. A mask of both sides
    // without ON_PLANE therefore still refuses points inside the band.
    const struct {
        qdl::Plane plane;
        int mask;
        double z;
        bool accepted;
    } cases[] = {
        {{0, 0, 1, 0}, PartitionPlane::POSITIVE_SIDE, 0, false},
        {{0, 0, 1, 0}, PartitionPlane::POSITIVE_SIDE, 1e-11, false},
        {{0, 0, 1, 0}, PartitionPlane::POSITIVE_SIDE, 1e-9, true},
        {{0, 0, 1, 0}, PartitionPlane::ON_PLANE, -1e-11, true},
        {{0, 0, 1, 0}, PartitionPlane::NEGATIVE_SIDE, -1e-9, true},
        {{0, 0, 1, 0}, PartitionPlane::NEGATIVE_SIDE, 0, false},
        // The tolerance applies to A*x + B*y + C*z + D: a long normal narrows it.
        {{0, 0, 1000, 0}, PartitionPlane::ON_PLANE, 1e-12, false},
        {{0, 0, 1000, 0}, PartitionPlane::ON_PLANE, 1e-14, true},
        {{0, 0, 1, 0}, PartitionPlane::POSITIVE_SIDE | PartitionPlane::NEGATIVE_SIDE, 1e-11, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PartitionPlane(c.plane, c.mask, false).acceptsPoint(qdl::Vec3d(5, -3, c.z)), c.accepted)
            << c.plane.C() << " mask " << c.mask << " z " << c.z;
    }
}

TEST(PartitionPlane, BoxesAndTriangles)
{
    // A box that merely touches the plane with one face is classed ON_PLANE, as 0..1 and -1..0
    // show. A side class needs the whole box clear of the plane.
    const struct {
        double minZ, maxZ;
        int boxClass;
    } boxes[] = {
        {0, 1, PartitionPlane::ON_PLANE},   {-1, 0, PartitionPlane::ON_PLANE},      {-1, 1, PartitionPlane::ON_PLANE},
        {0.5, 1, PartitionPlane::POSITIVE_SIDE}, {-2, -1, PartitionPlane::NEGATIVE_SIDE},
    };
    // A tilted normal: the nearest and farthest corners differ on every axis.
    const qdl::Plane tilted(0.25, -0.5, 1, 0);
    for (const auto& b : boxes) {
        // The three single-bit masks in turn; exactly one of them may accept a given box.
        for (int mask : {1, 2, 4}) {
            const bool flat = PartitionPlane(qdl::Plane(0, 0, 1, 0), mask, false)
                                  .acceptsBox(qdl::BoundingBox(qdl::Vec3d(-1, -1, b.minZ), qdl::Vec3d(1, 1, b.maxZ)));
            EXPECT_EQ(flat, mask == b.boxClass) << b.minZ << ".." << b.maxZ << " mask " << mask;
        }
    }
    // The lowest value over the box lies at x = -1, y = 1: -0.25 - 0.5 + minZ. With minZ = 0.76
    // that is 0.01, just in front; with 0.74 it is -0.01, so the box straddles the plane.
    const PartitionPlane up(tilted, PartitionPlane::POSITIVE_SIDE, false);
    EXPECT_TRUE(up.acceptsBox(qdl::BoundingBox(qdl::Vec3d(-1, -1, 0.76), qdl::Vec3d(1, 1, 2))));
    EXPECT_FALSE(up.acceptsBox(qdl::BoundingBox(qdl::Vec3d(-1, -1, 0.74), qdl::Vec3d(1, 1, 2))));

    {
        qdltest::ExpectAsserts asserts;
        // Comparisons with NaN are false, so the box fits no class. Mask 7 holds all three bits,
        // which shows that the rejection does not come from the mask.
        const PartitionPlane nan(qdl::Plane(0, 0, 1, std::numeric_limits<double>::quiet_NaN()), 7, false);
        EXPECT_FALSE(nan.acceptsBox(qdl::BoundingBox(qdl::Vec3d(0, 0, 0), qdl::Vec3d(1, 1, 1))));
        EXPECT_EQ(asserts.count(), 1u);
    }

    // With ON_PLANE in the mask one corner in front is enough, here a. With POSITIVE_SIDE alone
    // all three corners must be in front: D = 0 gives 1, -1, -1 and fails, D = 2 gives 3, 1, 1 and
    // passes.
    const qdl::Vec3d a(0, 0, 1), b(1, 0, -1), c(0, 1, -1);
    EXPECT_TRUE(PartitionPlane(qdl::Plane(0, 0, 1, 0), kInside, false).acceptsTriangle(a, b, c));
    EXPECT_FALSE(PartitionPlane(qdl::Plane(0, 0, 1, 0), PartitionPlane::POSITIVE_SIDE, false).acceptsTriangle(a, b, c));
    EXPECT_TRUE(PartitionPlane(qdl::Plane(0, 0, 1, 2), PartitionPlane::POSITIVE_SIDE, false).acceptsTriangle(a, b, c));
}

TEST(Partitioner, NeededCountAndMandatoryPlanes)
{
    const qdl::Vec3d point(0, 0, 0);
    // At the origin yes evaluates to 1, no and veto to -1. The last two differ only in the
    // mandatory flag.
    const PartitionPlane yes(qdl::Plane(1, 0, 0, 1), kInside, false);
    const PartitionPlane no(qdl::Plane(1, 0, 0, -1), kInside, false);
    const PartitionPlane veto(qdl::Plane(1, 0, 0, -1), kInside, true);

    // A required count of 0 demands every plane. Otherwise the scan ends as soon as the count is
    // reached, so a mandatory plane vetoes only if it is asked before that: {yes, yes, veto} with
    // 2 passes, {veto, yes, yes} does not. An empty list rejects even with count 0.
    const struct {
        const char* name;
        std::vector<PartitionPlane> planes;
        size_t required;
        bool accepted;
    } cases[] = {
        {"two of three, the mandatory third not asked", {yes, yes, veto}, 2, true},
        {"all three", {yes, yes, veto}, 0, false},
        {"mandatory first", {veto, yes, yes}, 2, false},
        {"a plain rejection is outvoted", {no, yes, yes}, 2, true},
        {"count above the planes", {yes, yes}, 3, false},
        {"no planes", {}, 0, false},
        {"no planes, count 1", {}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qdl::Partitioner p;
        for (const PartitionPlane& plane : c.planes) p.addPlane(plane);
        p.setRequiredPlaneCount(c.required);
        EXPECT_EQ(p.acceptsPoint(point), c.accepted);
        // The box, triangle and segment stay within 0.1 of x = 0, too little to reach the planes
        // at x = -1 and x = 1, so each must get the same verdict as the point.
        EXPECT_EQ(p.acceptsBox(qdl::BoundingBox(qdl::Vec3d(-0.1, -1, -1), qdl::Vec3d(0.1, 1, 1))), c.accepted);
        EXPECT_EQ(p.acceptsTriangle(point, point + qdl::Vec3d(0, 0.1, 0), point + qdl::Vec3d(0, 0, 0.1)), c.accepted);
        EXPECT_EQ(p.acceptsLineSegment(point, point + qdl::Vec3d(0, 1, 0), nullptr, nullptr), c.accepted);
    }
}

TEST(Partitioner, PlaneListCopyAndTransform)
{
    qdl::ref<qdl::Partitioner> cube = unitCube();
    cube->setRequiredPlaneCount(6);
    qdl::ref<qdl::Partitioner> copy = new qdl::Partitioner(*cube);
    EXPECT_EQ(copy->planeCount(), 6u);
    EXPECT_EQ(copy->requiredPlaneCount(), 6u);

    // The copy must have planes of its own: moving it by 10 in x leaves the original cube where it
    // was.
    copy->transform(qdl::Mat4d::fromTranslation(qdl::Vec3d(10, 0, 0)));
    EXPECT_TRUE(copy->acceptsPoint(qdl::Vec3d(10.5, 0.5, 0.5)));
    EXPECT_FALSE(copy->acceptsPoint(qdl::Vec3d(0.5, 0.5, 0.5)));
    EXPECT_TRUE(cube->acceptsPoint(qdl::Vec3d(0.5, 0.5, 0.5)));

    // The non-const accessor gives access to the stored plane itself, so the change shows up
    // through the const one.
    copy->plane(0)->setPositionMask(PartitionPlane::NEGATIVE_SIDE);
    EXPECT_EQ(static_cast<const qdl::Partitioner&>(*copy).plane(0)->positionMask(), PartitionPlane::NEGATIVE_SIDE);
    // Later planes move down by one, so index 1 now names y >= 0, which the shift along x left
    // unchanged.
    copy->removePlane(1);
    EXPECT_EQ(copy->planeCount(), 5u);
    EXPECT_EQ(copy->plane(1)->plane(), qdl::Plane(0, 1, 0, 0));
    {
        qdltest::ExpectAsserts asserts;
        // Index 5 is one past the last of the five remaining planes: the lookup yields null, and
        // the removal leaves the list alone.
        EXPECT_EQ(copy->plane(5), nullptr);
        copy->removePlane(5);
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"index < planeCount()", "index < planeCount()"}));
    }
    EXPECT_EQ(copy->planeCount(), 5u);
    copy->removeAllPlanes();
    EXPECT_EQ(copy->planeCount(), 0u);
    EXPECT_FALSE(copy->acceptsPoint(qdl::Vec3d(0, 0, 0)));
}

TEST(Partitioner, TrianglesWithOnPlaneMasksNeedAnEdgeInside)
{
    qdl::ref<qdl::Partitioner> cube = unitCube();
    // An edge through the cube.
    EXPECT_TRUE(cube->acceptsTriangle(qdl::Vec3d(-1, 0.5, 0.5), qdl::Vec3d(2, 0.5, 0.5), qdl::Vec3d(0.5, 5, 0.5)));
    // Every plane has a corner inside, but no edge reaches the cube (its middle pierces the
    // triangle): the edges decide.
    EXPECT_FALSE(
        cube->acceptsTriangle(qdl::Vec3d(-10, -10, 0.5), qdl::Vec3d(10, -10, 0.5), qdl::Vec3d(0.5, 20, 0.5)));

    // Without ON_PLANE each plane wants all three corners strictly in front, so the corner at x =
    // 1.9 fails x <= 1 although part of the triangle lies in the cube.
    qdl::ref<qdl::Partitioner> strict = unitCube(PartitionPlane::POSITIVE_SIDE);
    EXPECT_TRUE(strict->acceptsTriangle(qdl::Vec3d(0.1, 0.1, 0.5), qdl::Vec3d(0.9, 0.1, 0.5), qdl::Vec3d(0.5, 0.9, 0.5)));
    EXPECT_FALSE(strict->acceptsTriangle(qdl::Vec3d(0.1, 0.1, 0.5), qdl::Vec3d(1.9, 0.1, 0.5), qdl::Vec3d(0.5, 0.9, 0.5)));
}

TEST(Partitioner, SegmentsKeepEndPointsThenCrossingsInPlaneOrder)
{
    // Lies outside the cube and on none of the segments, so finding it afterwards proves that a
    // rejected segment leaves the outputs untouched.
    const qdl::Vec3d marker(-7, -7, -7);
    // The outputs are filled with accepted end points first, then with crossings, so start need
    // not be nearer to p0. For "outside to inside" p0 fails, start becomes p1, and the crossing at
    // y = 1 becomes end.
    const struct {
        const char* name;
        qdl::Vec3d p0, p1;
        bool accepted;
        qdl::Vec3d start, end;
    } cases[] = {
        {"inside to outside", {0.5, 0.5, 0.5}, {2, 0.5, 0.5}, true, {0.5, 0.5, 0.5}, {1, 0.5, 0.5}},
        {"outside to inside", {0.5, 2, 0.5}, {0.5, 0.5, 0.5}, true, {0.5, 0.5, 0.5}, {0.5, 1, 0.5}},
        {"inside", {0.25, 0.5, 0.5}, {0.75, 0.5, 0.5}, true, {0.25, 0.5, 0.5}, {0.75, 0.5, 0.5}},
        // Crossings come in plane order: x = 1 (the second plane) after x = 0.
        {"through", {2, 0.5, 0.5}, {-1, 0.5, 0.5}, true, {0, 0.5, 0.5}, {1, 0.5, 0.5}},
        {"outside", {2, 2, 0.5}, {3, 0.5, 0.5}, false, marker, marker},
    };
    qdl::ref<qdl::Partitioner> cube = unitCube();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qdl::Vec3d start = marker, end = marker;
        EXPECT_EQ(cube->acceptsLineSegment(c.p0, c.p1, &start, &end), c.accepted);
        EXPECT_TRUE(vecNear(start, c.start, 1e-12));
        EXPECT_TRUE(vecNear(end, c.end, 1e-12));
    }

    // One point only: the undefined vector ends it.
    qdl::Partitioner onPlane;
    // The end points have z = -1 and z = 3 and both miss the plane; only the crossing a quarter of
    // the way along, at z = 0, is accepted.
    onPlane.addPlane(PartitionPlane(qdl::Plane(0, 0, 1, 0), PartitionPlane::ON_PLANE, false));
    qdl::Vec3d start, end;
    EXPECT_TRUE(onPlane.acceptsLineSegment(qdl::Vec3d(1, 2, -1), qdl::Vec3d(1, 2, 3), &start, &end));
    EXPECT_TRUE(vecNear(start, qdl::Vec3d(1, 2, 0), 1e-12));
    EXPECT_EQ(end.x(), std::numeric_limits<double>::max());
    EXPECT_TRUE(vecNear(end, qdl::Vec3d::UNDEFINED, 0));

    // A crossing that reaches the count is still vetoed by a later mandatory plane.
    qdl::Partitioner veto;
    // The crossing (1, 2, 0) lies on the first plane and so meets the count of 1, but the
    // mandatory plane wants x < 0. Point queries differ: there a mandatory plane behind the count
    // is not asked.
    veto.setRequiredPlaneCount(1);
    veto.addPlane(PartitionPlane(qdl::Plane(0, 0, 1, 0), PartitionPlane::ON_PLANE, false));
    veto.addPlane(PartitionPlane(qdl::Plane(1, 0, 0, 0), PartitionPlane::NEGATIVE_SIDE, true));
    EXPECT_FALSE(veto.acceptsLineSegment(qdl::Vec3d(1, 2, -1), qdl::Vec3d(1, 2, 3), nullptr, nullptr));
}

TEST(Partitioner, SegmentInAPlaneGivesNoCrossing)
{
    // The segment lies in z = 0 beyond x = 0: its end points fail the second plane, and the first
    // plane, parallel to it, must not yield the undefined crossing 0/0.
    qdl::Partitioner p;
    p.addPlane(PartitionPlane(qdl::Plane(0, 0, 1, 0), PartitionPlane::ON_PLANE, false));
    p.addPlane(PartitionPlane(qdl::Plane(1, 0, 0, 0), PartitionPlane::NEGATIVE_SIDE, false));
    qdl::Vec3d start(9, 9, 9);
    // The second plane's crossing, x = 0, lies before the segment's start at x = 1 and so does not
    // count either.
    EXPECT_FALSE(p.acceptsLineSegment(qdl::Vec3d(1, 0, 0), qdl::Vec3d(2, 0, 0), &start, nullptr));
    EXPECT_TRUE(vecNear(start, qdl::Vec3d(9, 9, 9), 0));
    // Parallel above the plane: also no crossing.
    EXPECT_FALSE(p.acceptsLineSegment(qdl::Vec3d(1, 0, 1), qdl::Vec3d(2, 0, 1), nullptr, nullptr));
}

} // namespace

} // namespace test_qdlPartitioner
