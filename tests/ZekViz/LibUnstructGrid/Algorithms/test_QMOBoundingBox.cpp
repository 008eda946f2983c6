/*
 * Checks an axis-aligned box through its life: growing by points and boxes, being transformed,
 * answering geometric queries, listing its corners and expanding. Two starting states must be kept
 * apart: a default box is valid and holds just the origin, while a reset box is invalid and takes
 * on the first point added. Code that collects bounds therefore has to reset the box first, or the
 * origin stays inside. The adding calls return whether the box grew, and calls with bad arguments
 * raise an assert that the tests record.
 */
#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOMatrix.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test_QMOBoundingBox {

namespace {

// Shared by the tests as a constant. Those that change a box work on a copy.
const QMBoundingBox kUnit(0, 0, 0, 1, 1, 1);

TEST(QMOBoundingBox, DefaultResetAndGrowth)
{
    QMBoundingBox box;
    EXPECT_TRUE(box.IsValid());
    EXPECT_TRUE(box.IsDirty());
    // The default box already contains the origin, so adding (1, 1, 1) stretches it to the unit
    // cube instead of moving it there.
    EXPECT_TRUE(box.Add(QMVector(1, 1, 1)));
    EXPECT_EQ(box, QMBoundingBox(0, 0, 0, 1, 1, 1));

    box.Reset();
    EXPECT_FALSE(box.IsValid());
    // The minimum of a reset box is a huge positive number, so the first ordinary point lies below
    // it and replaces it.
    EXPECT_EQ(box.GetMin().x, 1.0000000150474662e30);
    EXPECT_TRUE(box.Add(QMVector(2, 3, 4)));
    EXPECT_EQ(box, QMBoundingBox(2, 3, 4, 2, 3, 4));
    // A point already inside returns false. So does one with a NaN coordinate, since comparisons
    // with NaN are false and its other coordinates add nothing new.
    EXPECT_FALSE(box.Add(QMVector(2, 3, 4)));
    EXPECT_FALSE(box.Add(QMVector(2, std::nan(""), 4)));

    QMBoundingBox b(kUnit);
    QMBoundingBox reset;
    reset.Reset();
    // A reset box holds nothing, so adding it must not pull its huge limits into the target.
    EXPECT_FALSE(b.Add(reset));
    EXPECT_FALSE(b.Add(QMVector(1, 0.5, 0)));  // on the boundary
    EXPECT_TRUE(b.Add(QMBoundingBox(0, 0, 0, 1, 1, 2)));
    EXPECT_EQ(b.GetMax().z, 2.0);

    QMVectorArray points;
    const QMVector pts[3] = {QMVector(-1, 0, 0), QMVector(5, 5, 5), QMVector(0, 0, 0)};
    points.SetData(pts, 3, 0);
    QMBoundingBox viaIndices;
    viaIndices.Reset();
    QMIntArray idx;
    const int ii[2] = {1, 2};
    idx.SetData(ii, 2, 0);
    // Only points 1 and 2 are used, so the minimum stays at 0 until the whole array is added below
    // and brings in x = -1.
    EXPECT_TRUE(viaIndices.AddIndexedPoints(points, idx));
    EXPECT_EQ(viaIndices, QMBoundingBox(0, 0, 0, 5, 5, 5));
    EXPECT_TRUE(viaIndices.Add(points));
    EXPECT_EQ(viaIndices.GetMin().x, -1.0);

    qdltest::ExpectAsserts expect;
    // Index 3 is one past the last of the three points. It is reported and skipped, while index 0
    // still counts and makes the call return true.
    const int bad[2] = {0, 3};
    idx.SetData(bad, 2, 0);
    QMBoundingBox skip;
    skip.Reset();
    EXPECT_TRUE(skip.AddIndexedPoints(points, idx));
    EXPECT_EQ(skip, QMBoundingBox(-1, 0, 0, -1, 0, 0));
    EXPECT_TRUE(expect.saw("(aiIndices[i] >= 0) && (aiIndices[i] < aPoints.GetNumItems())"));
    const int neg[1] = {-1};
    // This overload gets no point count, so its condition can only test the lower bound of an
    // index.
    EXPECT_FALSE(skip.AddIndexedPoints(pts, neg, 1));
    EXPECT_TRUE(expect.saw("piIndices[i] >= 0"));
    // The cast selects the pointer overload, as a bare null would not name a type.
    EXPECT_FALSE(skip.Add(static_cast<const QMVector*>(nullptr), 2));
    EXPECT_TRUE(expect.saw("pPoints"));
}

TEST(QMOBoundingBox, DirtyMarkAndTransform)
{
    QMBoundingBox clean(kUnit);
    clean.SetDirty(false);
    // Copy construction marks the new box dirty even if the source is not, whereas assignment
    // takes over the source's mark.
    EXPECT_TRUE(QMBoundingBox(clean).IsDirty());
    QMBoundingBox assigned;
    assigned = clean;
    EXPECT_FALSE(assigned.IsDirty());

    QMMatrix4 rot;
    rot.SetIdentity();
    // atan(1) is 45 degrees. The turned unit square has its diagonal along the axes, so the new
    // box measures sqrt(2) in x and y, and z is unchanged.
    rot.Rotate(0, 0, 1, std::atan(1.0));
    QMBoundingBox turned(kUnit);
    turned.SetDirty(false);
    turned.Transform(rot);
    EXPECT_TRUE(turned.IsDirty());
    EXPECT_NEAR(turned.GetExtent().x, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(turned.GetExtent().y, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(turned.GetMin().z, 0.0);
    EXPECT_EQ(turned.GetMax().z, 1.0);

    QMBoundingBox reset;
    reset.Reset();
    reset.SetDirty(false);
    // Transforming a reset box leaves it invalid and does not set the dirty mark.
    reset.Transform(rot);
    EXPECT_FALSE(reset.IsValid());
    EXPECT_FALSE(reset.IsDirty());
}

TEST(QMOBoundingBox, Queries)
{
    QMreal t = -1;
    QMVector hit;
    // From inside: the exit (the ray tests' table covers the other cases).
    EXPECT_TRUE(kUnit.IntersectRay(QMVector(0.5, 0.25, 0.5), QMVector(2, 0, 0), &t, &hit));
    // The ray parameter counts in lengths of the direction vector: from x = 0.5 to the face at 1
    // is 0.5, divided by 2 gives 0.25.
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(hit, QMVector(1, 0.25, 0.5));
    EXPECT_TRUE(kUnit.IntersectRay(QMVector(-1, 0.5, 0.5), QMVector(2, 0, 0), &t, &hit));
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(hit, QMVector(0, 0.5, 0.5));
    // The marker value shows that a miss leaves the output alone.
    t = 42;
    EXPECT_FALSE(kUnit.IntersectRay(QMVector(-1, 0.5, 0.5), QMVector(-1, 0, 0), &t, &hit));
    EXPECT_EQ(t, 42.0);
    EXPECT_TRUE(kUnit.IntersectRay(QMVector(-1, -1, 0.5), QMVector(1, 1, 0), nullptr, nullptr));  // through an edge

    EXPECT_TRUE(kUnit.PointInBox(QMVector(1, 0.5, 0.5), 0.0));
    EXPECT_FALSE(kUnit.PointInBox(QMVector(1.05, 0.5, 0.5), 0.0));
    EXPECT_TRUE(kUnit.PointInBox(QMVector(1.05, 0.5, 0.5), 0.1));
    // Boxes that only share a face count as intersecting.
    EXPECT_TRUE(kUnit.Intersects(QMBoundingBox(1, 0, 0, 2, 1, 1)));
    EXPECT_FALSE(kUnit.Intersects(QMBoundingBox(1.1, 0, 0, 2, 1, 1)));

    const std::pair<QMVector, int> axes[] = {{QMVector(2, 2, 1), 2}, {QMVector(3, 2, 1), 0}, {QMVector(1, 3, 2), 1}};
    for (const auto& c : axes) EXPECT_EQ(QMBoundingBox(QM_ZERO_VECTOR, c.first).GetLongestAxis(), c.second);
    EXPECT_EQ(QMBoundingBox(0, 0, 0, 1, 4, 2).GetMaxExtent(), 4.0);
    EXPECT_EQ(QMBoundingBox(0, 0, 0, 2, 4, 6).GetCenter(), QMVector(1, 2, 3));

    QMBoundingBox reset;
    reset.Reset();
    // A box without points gives an inverted range, with the minimum above the maximum, which a
    // caller can recognise as undefined.
    const QMRealMinMax undefined = reset.GetPlaneDistanceRange(QMPlane(0, 0, 1, 0));
    EXPECT_EQ(undefined.min, 1e300);
    EXPECT_EQ(undefined.max, -1e300);
    const QMRealMinMax range = kUnit.GetPlaneDistanceRange(QMPlane(0, 0, 1, 0));
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 1.0);

    // These planes lie at z = 0.5, -1 and 2. A box wholly above a plane gives 1 and one wholly
    // below gives -1. The flag decides the cut case: true reports it as 0, false counts it as 1.
    const QMPlane half(0, 0, 1, 0.5), below(0, 0, 1, -1), above(0, 0, 1, 2);
    EXPECT_EQ(kUnit.ClassifyPlanes(&half, 1, true), 0);
    EXPECT_EQ(kUnit.ClassifyPlanes(&half, 1, false), 1);
    EXPECT_EQ(kUnit.ClassifyPlanes(&below, 1, true), 1);
    EXPECT_EQ(kUnit.ClassifyPlanes(&above, 1, true), -1);

    QMVector closest;
    EXPECT_EQ(kUnit.GetSquaredDistance(QMVector(2, 0.5, 0.5), &closest), 1.0);
    EXPECT_EQ(closest, QMVector(1, 0.5, 0.5));
    // A point inside is its own closest point, at distance 0.
    EXPECT_EQ(kUnit.GetSquaredDistance(QMVector(0.25, 0.5, 0.75), &closest), 0.0);
    EXPECT_EQ(closest, QMVector(0.25, 0.5, 0.75));
    EXPECT_EQ(kUnit.GetDistance(QMVector(0.5, 0.5, -3), nullptr), 3.0);

    QMVector corner;
    // The result is a squared distance: 0.1² + 0.1² + 1² = 1.02.
    EXPECT_NEAR(kUnit.GetNearestCorner(QMVector(0.9, 0.1, -1), &corner), 1.02, 1e-12);
    EXPECT_EQ(corner, QMVector(1, 0, 0));
}

TEST(QMOBoundingBox, CornersFacesAndGrid)
{
    const QMBoundingBox box(0, 0, 0, 1, 2, 3);
    QMVector first[8];
    box.GetCornerPoints(first);
    EXPECT_EQ(first[2], QMVector(1, 2, 0));
    EXPECT_EQ(first[4], QMVector(0, 0, 3));
    QMVector second[8];
    int faces[24];
    QMVector normals[6];
    // This call numbers the corners differently from GetCornerPoints: (1, 2, 0) is index 6 here
    // and 2 there. The face indices fit only the corners returned with them.
    box.GetCornersAndFaces(second, faces, normals);
    EXPECT_EQ(second[0], QMVector(0, 0, 3));
    EXPECT_EQ(second[6], QMVector(1, 2, 0));
    // Each face's corners run counter-clockwise seen from outside: their polygon normal is the face normal.
    for (int f = 0; f < 6; ++f) {
        const QMVector& a = second[faces[4 * f]];
        const QMVector& b = second[faces[4 * f + 1]];
        const QMVector& c = second[faces[4 * f + 2]];
        QMVector n = Cross(b - a, c - a);
        n.Normalize();
        EXPECT_EQ(n, normals[f]) << f;
    }

    QMVectorArray grid;
    // x runs fastest, then y, then z, so index 1 steps in x and index 2 in y.
    kUnit.GetGridPoints(2, 2, 2, &grid);
    ASSERT_EQ(grid.GetNumItems(), 8);
    EXPECT_EQ(grid[1], QMVector(1, 0, 0));
    EXPECT_EQ(grid[2], QMVector(0, 1, 0));
    EXPECT_EQ(grid[7], QMVector(1, 1, 1));
    // A single point along an axis sits in the middle, while three include both ends. The array is
    // refilled on each call, so its count drops from 8 to 1.
    kUnit.GetGridPoints(1, 1, 1, &grid);
    ASSERT_EQ(grid.GetNumItems(), 1);
    EXPECT_EQ(grid[0], QMVector(0.5, 0.5, 0.5));
    kUnit.GetGridPoints(3, 1, 1, &grid);
    ASSERT_EQ(grid.GetNumItems(), 3);
    EXPECT_EQ(grid[0], QMVector(0, 0.5, 0.5));
    EXPECT_EQ(grid[1], QMVector(0.5, 0.5, 0.5));
    EXPECT_EQ(grid[2], QMVector(1, 0.5, 0.5));

    qdltest::ExpectAsserts expect;
    // Both calls fail their checks and leave the three points of the previous grid in place.
    kUnit.GetGridPoints(0, 1, 1, &grid);
    kUnit.GetGridPoints(1, 1, 1, nullptr);
    EXPECT_TRUE(expect.saw("iNumPoints > 0"));
    EXPECT_TRUE(expect.saw("pNodeArray"));
    EXPECT_EQ(grid.GetNumItems(), 3);
}

TEST(QMOBoundingBox, Expanding)
{
    QMBoundingBox box(0, 0, 0, 2, 4, 6);
    // Each side moves out by the factor times the extent: x by 0.5 * 2 = 1 to -1 and 3, z by 1 * 6
    // = 6 to -6 and 12.
    box.ExpandRelative(0.5, 0, 1);
    EXPECT_EQ(box, QMBoundingBox(-1, 0, -6, 3, 4, 12));
    box.Expand(1);
    EXPECT_EQ(box, QMBoundingBox(-2, -1, -7, 4, 5, 13));
    // The second argument is the full size, so half of it goes to each side: in y, 1 - 2 = -1 and
    // 1 + 2 = 3.
    box.SetCenterExtent(QMVector(1, 1, 1), QMVector(2, 4, 6));
    EXPECT_EQ(box, QMBoundingBox(0, -1, -2, 2, 3, 4));
    box.SetZero();
    // SetZero returns to the default box at the origin, not to the invalid reset state.
    EXPECT_EQ(box, QMBoundingBox());
    EXPECT_EQ(QMBoundingBox(0, 0, 0, 2, 0, 0).GetRadius(), 1.0);
}

} // namespace

} // namespace test_QMOBoundingBox
