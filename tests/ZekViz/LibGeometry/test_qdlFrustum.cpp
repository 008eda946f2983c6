/*
 * Checks a volume bounded by up to six inward-facing planes: which points and boxes it rejects,
 * and how it treats absent sides, bad arguments, copies and transforms. One helper builds a cube
 * from -1 to 1, so the expected answers can be read off the coordinates. A point or box is outside
 * when a single plane has it wholly on its negative side. Misuse is observed through a recorder
 * declared before the offending calls, whose list of failed check expressions is compared along
 * with the results.
 */
#include "qdlFrustum.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_qdlFrustum {

namespace {

// The cube -1 <= x, y, z <= 1, normals pointing in.
qdl::Frustum unitCubeFrustum()
{
    // A plane (a, b, c, d) keeps the points with ax + by + cz + d >= 0. BOTTOM is therefore y + 1
    // >= 0, and TOP is -y + 1 >= 0.
    qdl::Frustum f;
    f.setPlane(qdl::Frustum::BOTTOM, qdl::Plane(0, 1, 0, 1));
    f.setPlane(qdl::Frustum::TOP, qdl::Plane(0, -1, 0, 1));
    f.setPlane(qdl::Frustum::LEFT, qdl::Plane(1, 0, 0, 1));
    f.setPlane(qdl::Frustum::RIGHT, qdl::Plane(-1, 0, 0, 1));
    f.setPlane(qdl::Frustum::FRONT, qdl::Plane(0, 0, 1, 1));
    f.setPlane(qdl::Frustum::BACK, qdl::Plane(0, 0, -1, 1));
    return f;
}

TEST(Frustum, SidesAreNumberedZeroToFive)
{
    // The numbers matter to callers that loop over sides as integers, as the equality test below
    // does when it copies sides 0 to 4 and leaves out BACK.
    EXPECT_EQ(qdl::Frustum::BOTTOM, 0);
    EXPECT_EQ(qdl::Frustum::TOP, 1);
    EXPECT_EQ(qdl::Frustum::LEFT, 2);
    EXPECT_EQ(qdl::Frustum::RIGHT, 3);
    EXPECT_EQ(qdl::Frustum::FRONT, 4);
    EXPECT_EQ(qdl::Frustum::BACK, 5);
    EXPECT_EQ(qdl::Frustum::COUNT, 6);
}

TEST(Frustum, PointsAgainstTheCube)
{
    const qdl::Frustum f = unitCubeFrustum();
    // On the RIGHT plane x = 1 gives -1 + 1 = 0, which still counts as inside, while x = 1.0001
    // gives -0.0001 and is outside.
    const struct {
        qdl::Vec3d point;
        bool outside;
    } cases[] = {
        {{0, 0, 0}, false},       {{1, 0, 0}, false},  {{1.0001, 0, 0}, true}, {{-1, -1, -1}, false},
        {{0, -1.0001, 0}, true},  {{0, 0, 1.5}, true}, {{0, 0, -2}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.isOutside(c.point), c.outside) << c.point.x() << " " << c.point.y() << " " << c.point.z();
    }
}

TEST(Frustum, BoxesAgainstTheCubeByTheirFarthestCorner)
{
    const qdl::Frustum f = unitCubeFrustum();
    // Only the corner farthest along a plane's normal decides. For the box with y from 1.5 to 3,
    // the TOP plane gives at best -1.5 + 1 = -0.5, so the box is outside although the LEFT plane
    // accepts it.
    const struct {
        qdl::Vec3d min, max;
        bool outside;
    } cases[] = {
        {{0.5, 0.5, 0.5}, {3, 3, 3}, false},
        {{1.5, -1, -1}, {2, 1, 1}, true},
        // The farthest corner lies on the plane x = -1: touching counts as inside.
        {{-3, 0, 0}, {-1, 0.5, 0.5}, false},
        {{-3, 0, 0}, {-1.01, 0.5, 0.5}, true},
        {{-5, -5, -5}, {5, 5, 5}, false},
        // Beyond the top plane only, then overlapping the corner of the left and top planes.
        {{-3, 1.5, 0}, {-0.5, 3, 0.5}, true},
        {{-1.8, 0.8, 0}, {-0.8, 1.8, 0.5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.isOutside(qdl::BoundingBox(c.min, c.max)), c.outside)
            << c.min.x() << " " << c.min.y() << " .. " << c.max.x() << " " << c.max.y();
    }
}

TEST(Frustum, IncompleteFrustumReportsAndTestsThePlanesPresent)
{
    qdl::Frustum f;
    EXPECT_EQ(f.plane(qdl::Frustum::BOTTOM), qdl::Plane());
    {
        // With no planes nothing can reject, so both answers are false, and each call reports the
        // incomplete set once.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(f.isOutside(qdl::Vec3d(100, 0, 0)));
        EXPECT_FALSE(f.isOutside(qdl::BoundingBox(qdl::Vec3d(0, 0, 0), qdl::Vec3d(1, 1, 1))));
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_planes.size() == 6", "m_planes.size() == 6"}));
    }
    f.setPlane(qdl::Frustum::LEFT, qdl::Plane(1, 0, 0, 1));
    qdltest::ExpectAsserts asserts;
    // The single plane x + 1 >= 0 gives -1 for x = -2 and 3 for x = 2. The second point passes
    // because no RIGHT plane is there to reject it.
    EXPECT_TRUE(f.isOutside(qdl::Vec3d(-2, 0, 0)));
    EXPECT_FALSE(f.isOutside(qdl::Vec3d(2, 0, 0)));
    EXPECT_EQ(asserts.count(), 2u);
}

TEST(Frustum, BadSideOrPlaneIsReportedAndStored)
{
    qdl::Frustum f;
    {
        qdltest::ExpectAsserts asserts;
        f.setPlane(qdl::Frustum::COUNT, qdl::Plane(1, 0, 0, 0));
        // A side of -1 fails the same upper-bound check as COUNT, which can only happen if it is
        // compared as an unsigned number.
        f.setPlane(-1, qdl::Plane(1, 0, 0, 0));
        f.setPlane(qdl::Frustum::TOP, qdl::Plane());
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"side < COUNT", "side < COUNT", "plane.isValid()"}));
    }
    // A report does not stop the store: the plane given for side COUNT can be read back, and it
    // makes the frustum differ from an empty one.
    EXPECT_EQ(f.plane(qdl::Frustum::COUNT), qdl::Plane(1, 0, 0, 0));
    EXPECT_EQ(f.plane(qdl::Frustum::TOP), qdl::Plane());
    EXPECT_NE(f, qdl::Frustum());
}

TEST(Frustum, EqualityCopyAndAssignment)
{
    const qdl::Frustum cube = unitCubeFrustum();
    qdl::Frustum copy(cube);
    EXPECT_EQ(copy, cube);
    EXPECT_EQ(qdl::Frustum(), qdl::Frustum());
    EXPECT_NE(qdl::Frustum(), cube);

    copy.setPlane(qdl::Frustum::BACK, qdl::Plane(0, 0, -1, 1.5));
    EXPECT_NE(copy, cube);

    // Assignment replaces every plane, also sides the source does not hold.
    qdl::Frustum partial;
    partial.setPlane(qdl::Frustum::FRONT, qdl::Plane(0, 0, 1, 7));
    copy = partial;
    EXPECT_EQ(copy, partial);
    EXPECT_EQ(copy.plane(qdl::Frustum::BACK), qdl::Plane());
    copy = cube;
    EXPECT_EQ(copy, cube);

    // A side held by one frustum only.
    qdl::Frustum five = cube;
    qdl::Frustum other;
    // Copies sides 0 to 4, so the two frustums agree wherever both hold a plane and differ only by
    // the absent BACK.
    for (int side = 0; side < 5; ++side) other.setPlane(side, cube.plane(side));
    EXPECT_NE(other, five);
}

TEST(Frustum, TransformMovesEveryPlane)
{
    qdl::Frustum f = unitCubeFrustum();
    // The cube now spans x from 9 to 11, so the old centre falls outside and the corner (11, 1,
    // -1) lies exactly on three planes.
    f.transform(qdl::Mat4d::fromTranslation(qdl::Vec3d(10, 0, 0)));
    EXPECT_FALSE(f.isOutside(qdl::Vec3d(10.5, 0, 0)));
    EXPECT_TRUE(f.isOutside(qdl::Vec3d(0, 0, 0)));
    EXPECT_FALSE(f.isOutside(qdl::Vec3d(11, 1, -1)));
}

} // namespace

} // namespace test_qdlFrustum
