// The oriented box: corner numbering and Set, corner drags, grid points (also
// those of the axis-aligned box), ray, point and distance queries, the cache,
// and the separating-axis test against an independent solver's verdicts.
#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOMatrix.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace test_QMOOrientedBoundingBox {

namespace {

void ExpectNear(const QMVector& v, const QMVector& expected, double eps = 1e-12)
{
    EXPECT_NEAR(v.x, expected.x, eps);
    EXPECT_NEAR(v.y, expected.y, eps);
    EXPECT_NEAR(v.z, expected.z, eps);
}

// The result is indexed by the box's own corner numbers. Null pointers tell GetCornersAndFaces to
// skip faces and normals.
std::vector<QMVector> Corners(const QMOrientedBoundingBox& box)
{
    std::vector<QMVector> c(8);
    box.GetCornersAndFaces(c.data(), nullptr, nullptr);
    return c;
}

// The unit cube centred at the origin.
QMOrientedBoundingBox UnitCube()
{
    // Only the half extents are set; the centre at the origin and the unit axes come from the
    // default constructor.
    QMOrientedBoundingBox box;
    box.SetHalfExtents(0.5, 0.5, 0.5);
    return box;
}

QMMatrix4 RotationZ(double angle)
{
    QMMatrix4 m;
    m.SetIdentity();
    m.Rotate(0, 0, 1, angle);
    return m;
}

TEST(QMOOrientedBoundingBox, DefaultBoxIsAPointAtTheOrigin)
{
    const QMOrientedBoundingBox box;
    // The nines make sure that zeros in the result were really written.
    QMVector min(9, 9, 9), max(9, 9, 9);
    box.GetMinMax(&min, &max, false);
    EXPECT_EQ(min, QM_ZERO_VECTOR);
    EXPECT_EQ(max, QM_ZERO_VECTOR);
    for (const QMVector& c : Corners(box)) EXPECT_EQ(c, QM_ZERO_VECTOR);
    EXPECT_TRUE(box.PointInBox(QM_ZERO_VECTOR));
    int first = 0, second = 0;
    // Without a call to Set no corners are stored, and both indices read -1.
    box.GetCornerIndices(&first, &second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
}

TEST(QMOOrientedBoundingBox, CornersAndFacesFollowTheTables)
{
    QMOrientedBoundingBox box;
    box.SetCenter(1, 2, 3);
    box.SetHalfExtents(1, 2, 3);
    const std::vector<QMVector> c = Corners(box);
    // Each corner is the centre plus or minus the half extents. Corner 0 has the signs (-, -, +),
    // giving (1 - 1, 2 - 2, 3 + 3) = (0, 0, 6); corners 3 and 5 are the all-minus and all-plus
    // ones.
    const QMVector expected[8] = {{0, 0, 6}, {2, 0, 6}, {2, 0, 0}, {0, 0, 0}, {0, 4, 6}, {2, 4, 6}, {2, 4, 0}, {0, 4, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c[static_cast<size_t>(i)], expected[i]) << "corner " << i;

    QMVector corners[8];
    int faces[24];
    QMVector normals[6];
    // Axes of lengths 2, 3 and 4 show that the face normals are the signed axes at their own
    // length, while the planes further down are scaled to unit normals.
    box.SetAxes(QMVector(2, 0, 0), QMVector(0, 3, 0), QMVector(0, 0, 4));
    box.GetCornersAndFaces(corners, faces, normals);
    // Four corner indices for each of six faces. Face 0 lists 0, 3, 2, 1, the four corners on the
    // low side of the second axis, which fits its normal of (0, -3, 0).
    const int expectedFaces[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(faces[i], expectedFaces[i]);
    const QMVector expectedNormals[6] = {{0, -3, 0}, {0, 3, 0}, {0, 0, 4}, {0, 0, -4}, {-2, 0, 0}, {2, 0, 0}};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(normals[f], expectedNormals[f]);

    // Planes: unit normals through the face's first corner, positive outside.
    QMPlane planes[6];
    // Index -1 asks for all six planes at once.
    ASSERT_NE(box.GetPlanes(-1, planes), nullptr);
    for (int f = 0; f < 6; ++f) {
        EXPECT_DOUBLE_EQ(QMVector(planes[f].a, planes[f].b, planes[f].c).GetLength(), 1.0);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(planes[f].Evaluate(corners[faces[4 * f + k]]), 0.0, 1e-12);
        // Going 100 normals out from the centre passes the face, so a positive value shows that
        // the plane's normal points outward.
        EXPECT_GT(planes[f].Evaluate(QMVector(1, 2, 3) + normals[f] * 100.0), 0.0);
    }
}

TEST(QMOOrientedBoundingBox, SetPlacesTheStoredCornersOnTheTwoPoints)
{
    struct Case {
        QMVector p1, p2;
        QMVector center, half;
        int first, second;
    };
    // In the second case p1 is high in x and low in y and z, which is corner 2, and p2 is the
    // opposite corner 4. In the third the points coincide, and p1 counts as the high side on each
    // axis, giving 5 and 3.
    const Case cases[] = {
        {{0, 0, 0}, {2, 4, 6}, {1, 2, 3}, {1, 2, 3}, 3, 5},
        {{2, 0, 0}, {0, 1, 1}, {1, 0.5, 0.5}, {1, 0.5, 0.5}, 2, 4},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 5, 3},
    };
    for (const Case& c : cases) {
        QMOrientedBoundingBox box;
        box.Set(c.p1, c.p2);
        EXPECT_EQ(box.GetCenter(), c.center);
        EXPECT_EQ(box.GetHalfExtents(), c.half);
        int first = 0, second = 0;
        box.GetCornerIndices(&first, &second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        QMVector min, max;
        // With false the two stored corners come back as they were given, unsorted: in the second
        // case min.x is 2 and max.x is 0.
        box.GetMinMax(&min, &max, false);
        EXPECT_EQ(min, c.p1);
        EXPECT_EQ(max, c.p2);
    }
    // Every relative position of the two points: the stored corners are p1 and p2.
    for (int signs = 0; signs < 8; ++signs) {
        const QMVector p1(1, 2, 3);
        // Each bit of signs puts p2 above or below p1 on one axis. The distances 1, 2 and 3 stay
        // the same, so the half extents are (0.5, 1, 1.5) in all eight rounds.
        const QMVector p2(p1.x + ((signs & 1) ? 1 : -1), p1.y + ((signs & 2) ? 2 : -2), p1.z + ((signs & 4) ? 3 : -3));
        QMOrientedBoundingBox box;
        box.Set(QMBoundingBox(p1, p2));
        int first = 0, second = 0;
        box.GetCornerIndices(&first, &second);
        const std::vector<QMVector> corners = Corners(box);
        EXPECT_EQ(corners[static_cast<size_t>(first)], p1) << signs;
        EXPECT_EQ(corners[static_cast<size_t>(second)], p2) << signs;
        EXPECT_EQ(box.GetHalfExtents(), QMVector(0.5, 1, 1.5));
    }
}

TEST(QMOOrientedBoundingBox, TransformKeepsTheDefiningCornersAndWidensTheEnclosingBox)
{
    QMOrientedBoundingBox box;
    box.Set(QMVector(0, 0, 0), QMVector(2, 1, 1));
    // A quarter turn about z takes (x, y) to (-y, x), so the corner (2, 1, 1) goes to (-1, 2, 1).
    box.Transform(RotationZ(M_PI / 2));
    QMVector min, max;
    box.GetMinMax(&min, &max, false);
    ExpectNear(min, QMVector(0, 0, 0));
    ExpectNear(max, QMVector(-1, 2, 1));
    // The starting box from 5 to 6 lies clear of the result. Merging instead of replacing would
    // leave a maximum of 6.
    QMBoundingBox aabb(5, 5, 5, 6, 6, 6);
    aabb.SetDirty(false);
    box.GetMinMax(&aabb, true);
    ExpectNear(aabb.GetMin(), QMVector(-1, 0, 0));
    ExpectNear(aabb.GetMax(), QMVector(0, 2, 1));
    EXPECT_FALSE(aabb.IsDirty());
}

TEST(QMOOrientedBoundingBox, MoveCornerDragsOneCornerAndRenumbersAcrossTheOppositeFace)
{
    QMOrientedBoundingBox box;
    box.Set(QMVector(0, 0, 0), QMVector(1, 1, 1));
    QMOrientedBoundingBox moved = box;
    // The opposite corner 3 stays at the origin, so the box now runs from 0 to 2: centre 1 and
    // half extent 1 on each axis.
    EXPECT_EQ(moved.MoveCorner(5, QMVector(2, 2, 2), false, false, false), 5);
    EXPECT_EQ(moved.GetCenter(), QMVector(1, 1, 1));
    EXPECT_EQ(moved.GetHalfExtents(), QMVector(1, 1, 1));

    moved = box;
    // The flags lock y and z, so only x = -1 is used. The corner passes the fixed face at x = 0
    // and is now on the low side, which turns number 5 into 4; the extent from -1 to 0 gives a
    // half of 0.5.
    EXPECT_EQ(moved.MoveCorner(5, QMVector(-1, 0.5, 0.5), false, true, true), 4);
    EXPECT_EQ(moved.GetHalfExtents(), QMVector(0.5, 0.5, 0.5));
    EXPECT_EQ(Corners(moved)[4], QMVector(-1, 1, 1));
    EXPECT_EQ(Corners(moved)[2], QMVector(0, 0, 0)); // the fixed opposite corner

    moved = box;
    // Update clears the dirty flag first, so the last check can show that a refused corner index
    // leaves even the cache state alone. The index passed in is returned as it came.
    moved.Update();
    EXPECT_EQ(moved.MoveCorner(8, QMVector(7, 7, 7), false, false, false), 8);
    EXPECT_EQ(moved.MoveCorner(-1, QMVector(7, 7, 7), false, false, false), -1);
    EXPECT_EQ(moved.GetCenter(), box.GetCenter());
    EXPECT_EQ(moved.GetHalfExtents(), box.GetHalfExtents());
    EXPECT_FALSE(moved.IsDirty());
}

TEST(QMOOrientedBoundingBox, MakeHalfExtentsPositiveMirrorsTheCornerPerAxis)
{
    QMOrientedBoundingBox box;
    box.SetHalfExtents(-1, -1, -1);
    EXPECT_EQ(box.MakeHalfExtentsPositive(0), 6); // 0 -> 1 -> 5 -> 6
    EXPECT_EQ(box.GetHalfExtents(), QMVector(1, 1, 1));
    box.SetHalfExtents(1, -2, 1);
    // An index outside 0 to 7 yields -1, but the negative extent is still corrected.
    EXPECT_EQ(box.MakeHalfExtentsPositive(9), -1);
    EXPECT_EQ(box.GetHalfExtents(), QMVector(1, 2, 1));
}

TEST(QMOOrientedBoundingBox, GridPointsRunFaceToFaceWithXFastest)
{
    QMOrientedBoundingBox box;
    box.Set(QMVector(0, 0, 0), QMVector(1, 1, 1));
    QMVectorArray grid;
    box.GetGridPoints(2, 2, 2, &grid);
    // Point i is ix + 2 * iy + 4 * iz, so index 3 is (1, 1, 0).
    const QMVector corners[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    ASSERT_EQ(grid.GetNumItems(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(grid[i], corners[i]);
    // (The single-point and one-axis grids are tested through the
    // axis-aligned box, which makes its grid with this box.)

    // Along rotated axes.
    box.Transform(RotationZ(M_PI / 2));
    // The box's first axis now points along y and the box spans -1 to 0 in x. The two points run
    // along that axis from y = 0 to 1, while the axes with a single point sit at their centres, x
    // = -0.5 and z = 0.5.
    box.GetGridPoints(2, 1, 1, &grid);
    ASSERT_EQ(grid.GetNumItems(), 2);
    ExpectNear(grid[0], QMVector(-0.5, 0.0, 0.5));
    ExpectNear(grid[1], QMVector(-0.5, 1.0, 0.5));
}

TEST(QMOOrientedBoundingBox, GridPointsRefuseCountsBelowOneAndBeyondTheIntRange)
{
    const QMOrientedBoundingBox box = UnitCube();
    QMVectorArray grid;
    // Filling the array with three points first lets the loop see that refused calls do not resize
    // it.
    box.GetGridPoints(3, 1, 1, &grid);
    // The product alone is no sufficient check: -1 * -1 * 1 is positive, and 65536 * 65536 is
    // 2^32, which wraps to 0 in 32 bits.
    const int counts[][3] = {{0, 1, 1}, {-1, -1, 1}, {65536, 65536, 1}, {1, 1, -5}};
    for (const auto& n : counts) {
        // A new recorder in each round keeps an earlier assert from satisfying the current check.
        qdltest::ExpectAsserts expect;
        box.GetGridPoints(n[0], n[1], n[2], &grid);
        EXPECT_TRUE(expect.saw("iNumPoints > 0")) << n[0] << " " << n[1] << " " << n[2];
        EXPECT_EQ(grid.GetNumItems(), 3);
    }
    qdltest::ExpectAsserts expect;
    box.GetGridPoints(1, 1, 1, nullptr);
    QMBoundingBox(0, 0, 0, 1, 1, 1).GetGridPoints(1, 1, 1, nullptr);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"pNodeArray", "pNodeArray"}));
}

TEST(QMOOrientedBoundingBox, AxisAlignedGridPointsEqualThoseOfTheOrientedBoxBitForBit)
{
    // The seed is fixed so that a failing trial number can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    for (int trial = 0; trial < 200; ++trial) {
        // Inverted boxes (min above max) included.
        const QMBoundingBox aabb(u(rng), u(rng), u(rng), u(rng), u(rng), u(rng));
        QMOrientedBoundingBox box;
        box.Set(aabb);
        // The counts cycle through 1 to 4, 1 to 3 and 2 to 3, which mixes single-point axes with
        // divided ones.
        const int nx = 1 + trial % 4, ny = 1 + trial % 3, nz = 2 + trial % 2;
        QMVectorArray a, b;
        aabb.GetGridPoints(nx, ny, nz, &a);
        box.GetGridPoints(nx, ny, nz, &b);
        ASSERT_EQ(a.GetNumItems(), nx * ny * nz);
        ASSERT_EQ(b.GetNumItems(), a.GetNumItems());
        // Comparing bytes is stricter than ==, since it also tells 0.0 from -0.0. The count checks
        // above are fatal, which keeps memcmp from reading past a shorter array.
        EXPECT_EQ(std::memcmp(a.GetDataPointer(), b.GetDataPointer(), sizeof(QMVector) * static_cast<size_t>(nx * ny * nz)), 0)
            << "trial " << trial;
        // The centre is (min + max) / 2: the point of a single-point axis.
        if (nx == 1) {
            EXPECT_EQ(a[0].x, (aabb.GetMin().x + aabb.GetMax().x) / 2);
        }
    }
}

TEST(QMOOrientedBoundingBox, IntersectRayTakesTheNearestFaceAndReportsAMiss)
{
    const QMOrientedBoundingBox box = UnitCube();
    double t = 0;
    int corner = -7, face = -7;
    QMVector point(9, 9, 9);
    // The ray starts at x = -5 and enters at x = -0.5, hence t = 4.5.
    EXPECT_TRUE(box.IntersectRay(QMVector(-5, 0, 0), QMVector(1, 0, 0), &t, &corner, &face, &point));
    EXPECT_DOUBLE_EQ(t, 4.5);
    EXPECT_EQ(face, 4);
    EXPECT_EQ(corner, 3); // all four corners of face 4 are equally near: the first listed wins
    EXPECT_EQ(point, QMVector(-0.5, 0, 0));
    // t counts multiples of the direction as given, not normalised: 4.5 / 2 = 2.25. The hit at
    // (-0.5, 0.4, 0.3) is off the middle of the face, so the nearest corner is unique.
    EXPECT_TRUE(box.IntersectRay(QMVector(-5, 0.4, 0.3), QMVector(2, 0, 0), &t, &corner, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(t, 2.25);
    EXPECT_EQ(corner, 4); // (-0.5, 0.5, 0.5)
    // From inside, the face ahead.
    EXPECT_TRUE(box.IntersectRay(QM_ZERO_VECTOR, QMVector(0, 0, -1), &t, nullptr, &face, nullptr));
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(face, 3);

    corner = face = -7;
    point.Set(9, 9, 9);
    // At y = 2 the ray passes above the box. A miss still overwrites t with a huge value, but
    // corner, face and point keep what they held, so callers have to look at the return value.
    EXPECT_FALSE(box.IntersectRay(QMVector(-5, 2, 0), QMVector(1, 0, 0), &t, &corner, &face, &point));
    EXPECT_EQ(t, 1.0000000150474662e30);
    EXPECT_EQ(corner, -7);
    EXPECT_EQ(face, -7);
    EXPECT_EQ(point, QMVector(9, 9, 9));
    // The line does cross the box, but behind the start of the ray, and that counts as a miss.
    EXPECT_FALSE(box.IntersectRay(QMVector(-5, 0, 0), QMVector(-1, 0, 0), &t, nullptr, nullptr, nullptr));
}

TEST(QMOOrientedBoundingBox, PointDistanceAndFaceCentres)
{
    QMOrientedBoundingBox box = UnitCube();
    QMVector closest;
    // The nearest point is on the face at x = 0.5, so the distance is 2.5 and its square 6.25.
    EXPECT_EQ(box.GetSquaredDistance(QMVector(3, 0, 0), &closest), 6.25);
    EXPECT_EQ(closest, QMVector(0.5, 0, 0));
    // The differences to the clamped point are 0, 3 and -4, which gives a distance of exactly 5.
    EXPECT_EQ(box.GetDistance(QMVector(0.5, 3.5, -4.5), &closest), 5.0);
    EXPECT_EQ(closest, QMVector(0.5, 0.5, -0.5));
    EXPECT_EQ(box.GetSquaredDistance(QMVector(0.1, 0.2, 0.3), nullptr), 0.0);

    QMVector centres[6];
    ASSERT_TRUE(box.GetFaceCenters(centres));
    const QMVector expected[6] = {{0, -0.5, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0, 0, -0.5}, {-0.5, 0, 0}, {0.5, 0, 0}};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(centres[f], expected[f]);
    EXPECT_FALSE(box.GetFaceCenters(nullptr));

    EXPECT_TRUE(box.PointInBox(QMVector(0.5, 0.5, 0.5)));
    // The surface belongs to the box, but there is no tolerance beyond it: 1e-9 outside is already
    // out.
    EXPECT_FALSE(box.PointInBox(QMVector(0.5 + 1e-9, 0, 0)));
    // Rotated 45 degrees about z: inside its enclosing box but outside a face.
    box.Transform(RotationZ(M_PI / 4));
    // After the turn a corner edge lies on the x axis at about 0.707, so 0.7 is inside. The point
    // (0.5, 0.5, 0) is at 0.707 along a box axis, past the half extent of 0.5.
    EXPECT_TRUE(box.PointInBox(QMVector(0.7, 0, 0)));
    EXPECT_FALSE(box.PointInBox(QMVector(0.5, 0.5, 0)));
}

TEST(QMOOrientedBoundingBox, CopyRecomputesTheCacheAssignmentCarriesIt)
{
    QMOrientedBoundingBox source;
    source.Set(QMVector(0, 0, 0), QMVector(2, 4, 6));
    QMPlane sourcePlanes[6];
    // Asking for planes brings the cache up to date, which is what makes the source clean for the
    // comparison of copying with assigning.
    source.GetPlanes(-1, sourcePlanes);
    ASSERT_FALSE(source.IsDirty());

    const QMOrientedBoundingBox copy(source);
    EXPECT_TRUE(copy.IsDirty());
    QMPlane planes[6];
    // The pointer returned for -1 is that of plane 0, so the six planes can be reached from it; a
    // null output just means no copy is wanted.
    EXPECT_EQ(copy.GetPlanes(-1, planes), copy.GetPlanes(0, nullptr));
    for (int f = 0; f < 6; ++f) EXPECT_EQ(planes[f], sourcePlanes[f]);
    int first = 0, second = 0;
    copy.GetCornerIndices(&first, &second);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 5);

    QMOrientedBoundingBox assigned;
    assigned = source;
    EXPECT_FALSE(assigned.IsDirty());
    const QMPlane* pPlane = assigned.GetPlanes(5, nullptr);
    ASSERT_NE(pPlane, nullptr);
    EXPECT_EQ(*pPlane, sourcePlanes[5]);

    QMPlane untouched(1, 2, 3, 4);
    // An index outside -1 to 5 returns null and leaves the output plane as it was.
    EXPECT_EQ(assigned.GetPlanes(6, &untouched), nullptr);
    EXPECT_EQ(assigned.GetPlanes(-2, &untouched), nullptr);
    EXPECT_EQ(untouched.d, 4.0);
    EXPECT_NE(assigned.GetPlanes(2, &untouched), nullptr);
    EXPECT_EQ(untouched, sourcePlanes[2]);
}

TEST(QMOOrientedBoundingBox, NormalizeScaleAndGrowKeepTheBoxConsistent)
{
    QMOrientedBoundingBox box;
    box.SetAxes(QMVector(2, 0, 0), QMVector(0, 3, 0), QMVector(0, 0, 4));
    box.SetHalfExtents(1, 1, 1);
    const std::vector<QMVector> before = Corners(box);
    box.NormalizeAxes();
    // Normalising moves the axis lengths into the half extents, 1 * 2, 1 * 3 and 1 * 4, so the
    // corners do not change.
    EXPECT_EQ(box.GetHalfExtents(), QMVector(2, 3, 4));
    EXPECT_EQ(box.GetAxes()[1], QM_Y_AXIS);
    EXPECT_EQ(Corners(box), before);
    box.ScaleHalfExtents(0.5, 1, 2);
    box.GrowHalfExtents(1);
    // Scaling turns (2, 3, 4) into (1, 3, 8), and growing adds 1 to each.
    EXPECT_EQ(box.GetHalfExtents(), QMVector(2, 4, 9));
    // The axes have unit length by now, so the steps along them equal the coordinates of the new
    // centre.
    box.MoveAlongAxes(1, 2, 3);
    EXPECT_EQ(box.GetCenter(), QMVector(1, 2, 3));
}

TEST(QMOOrientedBoundingBox, GetTransformationCarriesTheReferenceOntoTheBox)
{
    QMOrientedBoundingBox box = UnitCube();
    box.Transform(RotationZ(M_PI / 2));
    box.SetCenter(1, 2, 3);
    QMMatrix4 m;
    // A null reference stands for the unit cube at the origin. Corners are compared number by
    // number, so a matrix that only maps the box onto the same volume with other corners swapped
    // would fail.
    ASSERT_TRUE(box.GetTransformation(nullptr, &m));
    const std::vector<QMVector> reference = Corners(UnitCube());
    const std::vector<QMVector> target = Corners(box);
    for (size_t i = 0; i < 8; ++i) {
        QMVector p = reference[i];
        p.Transform(m);
        ExpectNear(p, target[i]);
    }
    const QMOrientedBoundingBox same = box;
    ASSERT_TRUE(box.GetTransformation(&same, &m));
    EXPECT_TRUE(m.IsIdentity());

    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(box.GetTransformation(nullptr, nullptr));
    EXPECT_TRUE(expect.saw("pM"));
}

TEST(QMOOrientedBoundingBox, IntersectsWithoutTolerance)
{
    const QMOrientedBoundingBox a = UnitCube();
    struct Case {
        double dx, angle;
        bool intersects;
    };
    // At distance 1.0 the faces just touch, which counts as intersecting. Turned by 45 degrees the
    // second cube reaches 0.707 towards the first, so the limit is 0.5 + 0.707 = 1.207: 1.2
    // intersects and 1.25 does not.
    const Case cases[] = {
        {1.0, 0.0, true},           {1.0000001, 0.0, false},   {1.2, M_PI / 4, true},
        {1.25, M_PI / 4, false},    {0.0, M_PI / 3, true},     {-1.0, 0.0, true},
    };
    for (const Case& c : cases) {
        QMOrientedBoundingBox b = UnitCube();
        b.Transform(RotationZ(c.angle));
        b.SetCenter(c.dx, 0, 0);
        EXPECT_EQ(a.Intersects(b), c.intersects) << c.dx << " " << c.angle;
        // The verdict must not depend on which box is asked.
        EXPECT_EQ(b.Intersects(a), c.intersects) << c.dx << " " << c.angle;
    }
    // Negative half extents act like their magnitudes; a NaN never separates.
    QMOrientedBoundingBox b = UnitCube();
    b.SetHalfExtents(-0.5, -0.5, -0.5);
    b.SetCenter(0.9, 0, 0);
    EXPECT_TRUE(a.Intersects(b));
    // Projecting the centre offset multiplies the NaN even by zero components, so it spreads to
    // each axis tested. Comparisons with NaN are false, and so the 100 units in y and z do not
    // separate the boxes.
    b.SetCenter(std::numeric_limits<double>::quiet_NaN(), 100, 100);
    EXPECT_TRUE(a.Intersects(b));
}

// The axes of a rotation given as a quaternion (w, x, y, z), normalised first,
// in the generator's formula (scripts/gen_obb_cases.py).
void SetFromQuaternion(QMOrientedBoundingBox* pBox, double w, double x, double y, double z)
{
    // Any nonzero length is accepted here; all zeros would divide by zero and give NaN axes.
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    w /= n;
    x /= n;
    y /= n;
    z /= n;
    // Each argument is the image of one coordinate axis. For w = z = 0.707 and x = y = 0 the first
    // is (1 - 1, 2 * 0.5, 0) = (0, 1, 0), a quarter turn about z.
    pBox->SetAxes(QMVector(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)),
                  QMVector(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)),
                  QMVector(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)));
}

TEST(QMOOrientedBoundingBox, IntersectsAgreesWithLinearProgrammingOnRandomPairs)
{
    const char* dir = std::getenv("QMFX_TEST_DATA");
    // The check must be fatal, because building a std::string from a null pointer below is
    // undefined.
    ASSERT_NE(dir, nullptr) << "QMFX_TEST_DATA is not set";
    std::ifstream in(std::string(dir) + "/obb_pairs.txt");
    ASSERT_TRUE(in) << "obb_pairs.txt is missing";
    std::string line;
    int pairs = 0, overlapping = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // A line holds 21 numbers: ten for each box (centre, quaternion with w first, half
        // extents) and then the expected verdict.
        double v[21];
        for (double& f : v) fields >> f;
        // A short or unreadable line sets the fail state and stops the test, so leftover values
        // are not taken for a box. pairs is incremented at the end of the loop, hence the + 1 for
        // the line number.
        ASSERT_FALSE(fields.fail()) << "line " << pairs + 1;
        QMOrientedBoundingBox box[2];
        for (int k = 0; k < 2; ++k) {
            const double* b = v + 10 * k;
            box[k].SetCenter(b[0], b[1], b[2]);
            SetFromQuaternion(&box[k], b[3], b[4], b[5], b[6]);
            box[k].SetHalfExtents(b[7], b[8], b[9]);
        }
        const bool expected = v[20] != 0.0;
        EXPECT_EQ(box[0].Intersects(box[1]), expected) << "line " << pairs + 1;
        EXPECT_EQ(box[1].Intersects(box[0]), expected) << "line " << pairs + 1;
        ++pairs;
        if (expected) ++overlapping;
    }
    // An empty or truncated data file would pass the loop without a failure; the exact count
    // catches that.
    EXPECT_EQ(pairs, 2000);
    // Both verdicts are well represented.
    EXPECT_GT(overlapping, 400);
    // A test that gave one answer too often would go unnoticed on a lopsided set, so between 401
    // and 1599 of the 2000 pairs must overlap.
    EXPECT_LT(overlapping, 1600);
}

} // namespace

} // namespace test_QMOOrientedBoundingBox
