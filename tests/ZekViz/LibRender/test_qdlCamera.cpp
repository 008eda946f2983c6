/*
 * Checks the camera's projection and view matrices, and the values derived from them: view
 * frustum, front plane height and size of a pixel on that plane. Expected matrices come from
 * closed formulas or from the static builder functions, which are themselves tested with numbers
 * worked out by hand. The setters depend on their order, since a new viewport rebuilds the
 * built-in projections but keeps a custom one. Bad input is followed through logged errors,
 * assertions and zero matrices. The last test loads the finished matrices into a recorded
 * fixed-function pipeline.
 */
#include "qdlCamera.h"
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"
#include "qdlTestVectors.h"
#include "qdlViewport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace test_qdlCamera {

namespace {

using qdltest::ascii;

// Cotangent of half the default 40 degree field of view, about 2.7475: the vertical scale in the
// default projection matrix.
const double kCameraCot20 = 1.0 / std::tan(20.0 * M_PI / 180.0);

::testing::AssertionResult cameraMatNear(const qdl::Mat4d& actual, const qdl::Mat4d& expected, double tolerance = 1e-12)
{
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN element fails. With a plain > the comparison would
        // be false for NaN and the matrix would pass. A tolerance of 0 asks for equal values.
        if (!(std::abs(actual.data()[i] - expected.data()[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "element " << i << ": " << actual.data()[i] << " vs "
                                                 << expected.data()[i];
        }
    }
    return ::testing::AssertionSuccess();
}

bool cameraIsZero(const qdl::Mat4d& m)
{
    for (int i = 0; i < 16; ++i)
        if (m.data()[i] != 0.0) return false;
    return true;
}

// Transforms a point and divides by w, so that it also holds for projective matrices. The caller
// must pass a point whose w does not become 0.
qdl::Vec3d cameraApply(const qdl::Mat4d& m, const qdl::Vec3d& p)
{
    const qdl::Vec4d v = m * qdl::Vec4d(p, 1.0);
    return qdl::Vec3d(v.x() / v.w(), v.y() / v.w(), v.z() / v.w());
}

TEST(Camera, Defaults)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    EXPECT_EQ(camera->projection(), qdl::Camera::PERSPECTIVE);
    EXPECT_EQ(camera->fieldOfViewYDeg(), 40.0);
    EXPECT_EQ(camera->nearPlane(), 0.05);
    EXPECT_EQ(camera->farPlane(), 10000.0);
    // 2 * 0.05 * tan(20 degrees) is about 0.036397, the height of the view volume at the near
    // plane.
    EXPECT_NEAR(camera->frontPlaneFrustumHeight(), 2 * 0.05 * std::tan(20.0 * M_PI / 180.0), 1e-15);
    EXPECT_NEAR(camera->frontPlaneFrustumHeight(), 0.036397, 1e-6);
    // The default viewport has no height, so the pixel height is 0 instead of the result of a
    // division by zero. The projection below uses an aspect ratio of 1 in that state.
    EXPECT_EQ(camera->frontPlanePixelHeight(), 0.0);
    EXPECT_NEAR(camera->projectionMatrix().rowCol(0, 0), kCameraCot20, 1e-12);
    EXPECT_NEAR(camera->projectionMatrix().rowCol(1, 1), kCameraCot20, 1e-12);
    EXPECT_TRUE(camera->viewMatrix().isIdentity());
    EXPECT_TRUE(camera->invertedViewMatrix().isIdentity());
    ASSERT_NE(camera->viewport(), nullptr);
    EXPECT_EQ(camera->viewport()->width(), 0u);
    // Looking down -z from the origin.
    EXPECT_FALSE(camera->frustum().isOutside(qdl::Vec3d(0, 0, -1)));
    EXPECT_TRUE(camera->frustum().isOutside(qdl::Vec3d(0, 0, 1)));
}

TEST(Camera, ViewportFollowsTheAspectRatio)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 800, 600);
    // The field of view is vertical, so the aspect ratio only changes the horizontal scale: 2.7475
    // / (800 / 600) is about 2.0606.
    EXPECT_NEAR(camera->projectionMatrix().rowCol(0, 0), kCameraCot20 / (4.0 / 3.0), 1e-12);
    EXPECT_NEAR(camera->projectionMatrix().rowCol(1, 1), kCameraCot20, 1e-12);
    EXPECT_DOUBLE_EQ(camera->frontPlanePixelHeight(), camera->frontPlaneFrustumHeight() / 600);
    EXPECT_DOUBLE_EQ(camera->aspectRatio(), 4.0 / 3.0);

    camera->setViewport(0, 0, 800, 0);
    EXPECT_EQ(camera->frontPlanePixelHeight(), 0.0);
}

TEST(Camera, LookAt)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    // The view matrix takes world to camera space, so an eye at z = 10 shows up as a translation
    // by -10.
    EXPECT_TRUE(cameraMatNear(camera->viewMatrix(), qdl::Mat4d::fromTranslation({0, 0, -10})));
    EXPECT_TRUE(qdltest::vecNear(camera->position(), {0, 0, 10}));
    EXPECT_TRUE(qdltest::vecNear(camera->direction(), {0, 0, -1}));
    EXPECT_TRUE(qdltest::vecNear(camera->up(), {0, 1, 0}));
    EXPECT_TRUE(qdltest::vecNear(camera->right(), {1, 0, 0}));

    // A slanted up vector is made orthogonal; toLookAt writes what it is given.
    camera->setFromLookAt({1, 2, 3}, {1, 2, -7}, {0, 5, 5});
    qdl::Vec3d eye, vrp, up;
    camera->toLookAt(&eye, &vrp, &up);
    // The direction is (0, 0, -1), so removing its part from the up vector (0, 5, 5) leaves (0, 1,
    // 0). The reference point comes back one unit in front of the eye, at (1, 2, 2), and not as
    // the (1, 2, -7) that was passed in.
    EXPECT_TRUE(qdltest::vecNear(eye, {1, 2, 3}));
    EXPECT_TRUE(qdltest::vecNear(vrp, {1, 2, 2}));
    EXPECT_TRUE(qdltest::vecNear(up, {0, 1, 0}));
    // Outputs that are not wanted may be null.
    camera->toLookAt(nullptr, &vrp, nullptr);
    // createLookAtMatrix gives the camera-to-world matrix, which is why it is compared with the
    // inverted view matrix and not with the view matrix.
    EXPECT_TRUE(cameraMatNear(camera->invertedViewMatrix(),
                              qdl::Camera::createLookAtMatrix({1, 2, 3}, {1, 2, -7}, {0, 5, 5})));
}

TEST(Camera, IllegalLookAtLogsAndLeavesZeroMatrices)
{
    // In the first case eye and reference point coincide, so there is no view direction. In the
    // second the up vector is parallel to the view direction, so there is no right vector.
    const struct {
        qdl::Vec3d eye, vrp, up;
    } cases[] = {
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}},
        {{0, 0, 5}, {0, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        qdl::ref<qdl::Camera> camera = new qdl::Camera;
        qdltest::CaptureLogger log("zek.qdl");
        camera->setFromLookAt(c.eye, c.vrp, c.up);
        const std::vector<qdl::LogEvent> events = log.take();
        // One call logs twice: first for the view matrix that cannot be inverted, then for the
        // frustum computed from the zero matrix. It is an ASSERT because both events are indexed
        // below.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(ascii(events[0].message()), "Not able to invert view matrix. Illegal eye, center or up vector");
        EXPECT_GT(events[0].location().lineNumber(), 0);
        EXPECT_EQ(ascii(events[1].message()), "Invalid modelViewMatrix, cannot compute View Frustum");
        EXPECT_TRUE(cameraIsZero(camera->viewMatrix()));
        EXPECT_TRUE(cameraIsZero(camera->invertedViewMatrix()));
        // The frustum falls back to a default one, so no planes of the earlier view survive.
        EXPECT_EQ(camera->frustum(), qdl::Frustum());
    }
}

// The off-centre frustum by hand, for left 0, right 2, bottom 1, top 2, near 1, far 3: the scales
// are 2 * 1 / 2 = 1 and 2 * 1 / 1 = 2, the offsets 2 / 2 = 1 and 3 / 1 = 3, and the depth terms
// -(3 + 1) / 2 = -2 and -2 * 3 * 1 / 2 = -3.
TEST(Camera, PerspectiveAndFrustumBuilders)
{
    const double fov = qdl::Math::toRadians(50.0);
    const qdl::Mat4d p = qdl::Camera::createPerspectiveMatrix(fov, 2.0, 1.0, 11.0);
    const double c = 1.0 / std::tan(fov / 2);
    // Mat4d takes its elements row by row. With near 1 and far 11 the depth terms are -(11 + 1) /
    // 10 = -1.2 and -2 * 11 * 1 / 10 = -2.2, and the -1 in the last row makes w the distance in
    // front of the eye.
    EXPECT_TRUE(cameraMatNear(p, qdl::Mat4d(c / 2, 0, 0, 0, 0, c, 0, 0, 0, 0, -1.2, -2.2, 0, 0, -1, 0)));
    // The symmetric frustum of the same volume is the same matrix.
    const double top = std::tan(fov / 2);
    EXPECT_TRUE(cameraMatNear(qdl::Camera::createFrustumMatrix(-2 * top, 2 * top, -top, top, 1.0, 11.0), p));
    // An off-centre one.
    EXPECT_TRUE(cameraMatNear(qdl::Camera::createFrustumMatrix(0, 2, 1, 2, 1, 3),
                              qdl::Mat4d(1, 0, 1, 0, 0, 2, 3, 0, 0, 0, -2, -3, 0, 0, -1, 0)));

    // Near equal to far, a zero field of view and a zero aspect ratio would each divide by zero.
    // The builder answers with a zero matrix, which callers can test for.
    const qdl::Mat4d zeroPerspective[] = {
        qdl::Camera::createPerspectiveMatrix(fov, 1, 2, 2),
        qdl::Camera::createPerspectiveMatrix(0, 1, 1, 2),
        qdl::Camera::createPerspectiveMatrix(fov, 0, 1, 2),
    };
    for (const qdl::Mat4d& m : zeroPerspective) EXPECT_TRUE(cameraIsZero(m));
    // In turn: near 0, far 0, near equal to far, no width, no height, and a negative near plane.
    // All of them give the zero matrix.
    const qdl::Mat4d zeroFrustum[] = {
        qdl::Camera::createFrustumMatrix(-1, 1, -1, 1, 0, 2),  qdl::Camera::createFrustumMatrix(-1, 1, -1, 1, 1, 0),
        qdl::Camera::createFrustumMatrix(-1, 1, -1, 1, 1, 1),  qdl::Camera::createFrustumMatrix(1, 1, -1, 1, 1, 2),
        qdl::Camera::createFrustumMatrix(-1, 1, 2, 2, 1, 2),   qdl::Camera::createFrustumMatrix(-1, 1, -1, 1, -1, 2),
    };
    for (const qdl::Mat4d& m : zeroFrustum) EXPECT_TRUE(cameraIsZero(m));
}

TEST(Camera, OrthoBuilderMapsTheBoxOntoTheUnitCube)
{
    const qdl::Mat4d unit = qdl::Camera::createOrthoMatrix(0, 1, 0, 1, -1, 1);
    EXPECT_TRUE(qdltest::vecNear(cameraApply(unit, {1, 1, 0}), {1, 1, 0}));
    EXPECT_TRUE(qdltest::vecNear(cameraApply(unit, {0, 0, 0}), {-1, -1, 0}));
    // Near and far are distances along the view direction, which is -z. So near 1 and far 5 mean
    // the planes z = -1 and z = -5, mapped to depth -1 and +1.
    const qdl::Mat4d box = qdl::Camera::createOrthoMatrix(-2, 6, 1, 3, 1, 5);
    EXPECT_TRUE(qdltest::vecNear(cameraApply(box, {-2, 1, -1}), {-1, -1, -1}));
    EXPECT_TRUE(qdltest::vecNear(cameraApply(box, {6, 3, -5}), {1, 1, 1}));
    EXPECT_EQ(box.rowCol(3, 3), 1.0);
}

TEST(Camera, ViewFrustumPlanesFromTheRows)
{
    const qdl::Frustum f = qdl::Camera::computeViewFrustum(qdl::Mat4d());
    // Each plane is row 3 plus or minus one of the other rows. For the identity, left is (0, 0, 0,
    // 1) + (1, 0, 0, 0) and right is (0, 0, 0, 1) - (1, 0, 0, 0). The normals point into the
    // volume.
    EXPECT_EQ(f.plane(qdl::Frustum::LEFT), qdl::Plane(1, 0, 0, 1));
    EXPECT_EQ(f.plane(qdl::Frustum::RIGHT), qdl::Plane(-1, 0, 0, 1));
    EXPECT_EQ(f.plane(qdl::Frustum::BOTTOM), qdl::Plane(0, 1, 0, 1));
    EXPECT_EQ(f.plane(qdl::Frustum::TOP), qdl::Plane(0, -1, 0, 1));
    EXPECT_EQ(f.plane(qdl::Frustum::FRONT), qdl::Plane(0, 0, 1, 1));
    EXPECT_EQ(f.plane(qdl::Frustum::BACK), qdl::Plane(0, 0, -1, 1));

    // Rows 0 and 3 alike give a left plane without normal: no planes at all.
    qdltest::CaptureLogger log("zek.qdl");
    // Row 0 is (-1, 0, 0, 0) and row 3 is (1, 0, 0, 1), so their sum is (0, 0, 0, 1), a plane with
    // a zero normal. One bad plane is enough to drop the other five.
    const qdl::Frustum none =
        qdl::Camera::computeViewFrustum(qdl::Mat4d(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1));
    EXPECT_EQ(none, qdl::Frustum());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Invalid modelViewMatrix, cannot compute View Frustum"});
}

TEST(Camera, FrustumCullsAroundTheView)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    const qdl::Frustum f = camera->frustum();
    // In the plane z = 0, 10 units from the eye, the half extent is 10 * tan(20 degrees), about
    // 3.64. So 3 is inside and 4 is outside, and z = -20000 lies beyond the default far plane of
    // 10000.
    EXPECT_FALSE(f.isOutside(qdl::Vec3d(0, 0, 0)));
    EXPECT_FALSE(f.isOutside(qdl::Vec3d(3, 3, 0)));
    EXPECT_TRUE(f.isOutside(qdl::Vec3d(4, 0, 0)));
    EXPECT_TRUE(f.isOutside(qdl::Vec3d(0, 0, 20)));
    EXPECT_TRUE(f.isOutside(qdl::Vec3d(0, 0, -20000)));
    // The box starts at x = 3.5, inside the 3.64 limit, and ends beyond it. A box that is partly
    // visible is not outside.
    EXPECT_FALSE(f.isOutside(qdl::BoundingBox(qdl::Vec3d(3.5, -1, -1), qdl::Vec3d(5, 1, 1))));
}

TEST(Camera, PerspectiveAndOrthoAssertions)
{
    // Each row breaks a single condition, so one assertion is expected per row. The limits
    // themselves are refused: 0 and 180 degrees, near 0, and far equal to near.
    const struct {
        double fov, nearPlane, farPlane;
        const char* expr;
    } cases[] = {
        {0, 1, 2, "fieldOfViewYDeg > 0 && fieldOfViewYDeg < 180"},
        {180, 1, 2, "fieldOfViewYDeg > 0 && fieldOfViewYDeg < 180"},
        {40, 0, 2, "nearPlane > 0"},
        {40, 2, 2, "farPlane > nearPlane"},
    };
    for (const auto& c : cases) {
        qdl::ref<qdl::Camera> camera = new qdl::Camera;
        qdltest::ExpectAsserts asserts;
        camera->setProjectionAsPerspective(c.fov, c.nearPlane, c.farPlane);
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{c.expr});
        // It goes on with the values given.
        EXPECT_EQ(camera->fieldOfViewYDeg(), c.fov);
        EXPECT_EQ(camera->nearPlane(), c.nearPlane);
    }
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    qdltest::ExpectAsserts asserts;
    camera->setProjectionAsOrtho(0, 1, 2);
    camera->setClipPlanesFromBoundingBox(qdl::BoundingBox(qdl::Vec3d(0, 0, 0), qdl::Vec3d(1, 1, 1)), 0);
    // Looks for the two expressions instead of comparing the whole list, so further assertions
    // from the same calls would not fail the test.
    EXPECT_TRUE(asserts.saw("height > 0"));
    EXPECT_TRUE(asserts.saw("minNearPlaneDistance > 0"));
}

TEST(Camera, OrthographicProjections)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 200, 100);

    camera->setProjectionAsOrtho(4, 1, 9);
    EXPECT_EQ(camera->projection(), qdl::Camera::ORTHO);
    // An orthographic projection has no field of view, and the largest double marks that.
    EXPECT_EQ(camera->fieldOfViewYDeg(), std::numeric_limits<double>::max());
    // Height 4 with the 200 x 100 viewport gives width 8, so the box runs from -4 to 4 and from -2
    // to 2.
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), qdl::Camera::createOrthoMatrix(-4, 4, -2, 2, 1, 9)));
    EXPECT_DOUBLE_EQ(camera->frontPlanePixelHeight(), 4.0 / 100);

    camera->setProjectionAsOrthoRegion({1, 2}, {5, 4}, 0, 10);
    // The height comes from the corners, 4 - 2 = 2. The near plane may be 0 here, unlike in
    // perspective, because nothing is divided by it.
    EXPECT_EQ(camera->frontPlaneFrustumHeight(), 2.0);
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), qdl::Camera::createOrthoMatrix(1, 5, 2, 4, 0, 10)));
    // A new viewport turns the region into a centred box of the same height.
    camera->setViewport(0, 0, 300, 100);
    // The aspect ratio is now 3, so height 2 gives width 6. The region's offset is lost, and a
    // caller who needs it has to set the region again after a resize.
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), qdl::Camera::createOrthoMatrix(-3, 3, -1, 1, 0, 10)));

    camera->setProjectionAsPixelExact2D();
    EXPECT_EQ(camera->frontPlaneFrustumHeight(), 100.0);
    EXPECT_EQ(camera->nearPlane(), -1.0);
    EXPECT_EQ(camera->farPlane(), 1.0);
    // One world unit is one pixel, with the origin in the lower left corner of the 300 x 100
    // viewport.
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), qdl::Camera::createOrthoMatrix(0, 300, 0, 100, -1, 1)));
    EXPECT_DOUBLE_EQ(camera->frontPlanePixelHeight(), 1.0);

    camera->setProjectionAsUnitOrtho();
    EXPECT_EQ(camera->frontPlaneFrustumHeight(), 1.0);
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), qdl::Camera::createOrthoMatrix(0, 1, 0, 1, -1, 1)));
    camera->setViewport(0, 0, 200, 100);
    // The unit box does not survive a new viewport either: height 1 at aspect ratio 2 becomes -1
    // to 1 by -0.5 to 0.5. Set the projection after the viewport, not before.
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), qdl::Camera::createOrthoMatrix(-1, 1, -0.5, 0.5, -1, 1)));

    qdl::ref<qdl::Camera> empty = new qdl::Camera;
    empty->setProjectionAsPixelExact2D();
    // Without a viewport the pixel-exact height is 1 and not 0, which would leave a box without
    // extent.
    EXPECT_EQ(empty->frontPlaneFrustumHeight(), 1.0);
}

// A given projection matrix refreshes the derived values at once, and so does a new viewport.
TEST(Camera, CustomProjectionRefreshesTheDerivedValues)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 100, 50);
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    const qdl::Mat4d ortho = qdl::Camera::createOrthoMatrix(-1, 1, -1, 1, 1, 20);
    camera->setProjectionMatrix(ortho);
    EXPECT_EQ(camera->projection(), qdl::Camera::CUSTOM);
    // The frustum is in world space, so it is taken from projection times view, in that order.
    EXPECT_EQ(camera->frustum(), qdl::Camera::computeViewFrustum(ortho * camera->viewMatrix()));
    EXPECT_TRUE(camera->frustum().isOutside(qdl::Vec3d(1.5, 0, 0)));

    // Taken before the resize, because a custom projection keeps its front plane height: 100 x 200
    // pixels change the size of a pixel but not the matrix.
    const double frontHeight = camera->frontPlaneFrustumHeight();
    camera->setViewport(0, 0, 100, 200);
    EXPECT_EQ(camera->projection(), qdl::Camera::CUSTOM);
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), ortho, 0));
    EXPECT_DOUBLE_EQ(camera->frontPlanePixelHeight(), frontHeight / 200);
}

TEST(Camera, ClipPlanesFromABoundingBox)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    const qdl::Vec3d point(0, 0, 5);
    camera->setClipPlanesFromBoundingBox(qdl::BoundingBox(point, point), 0.1);
    EXPECT_EQ(camera->projection(), qdl::Camera::PERSPECTIVE);
    // The point is 5 in front of the eye. A box without extent gets half a unit on either side, so
    // that far stays greater than near.
    EXPECT_DOUBLE_EQ(camera->nearPlane(), 4.5);
    EXPECT_DOUBLE_EQ(camera->farPlane(), 5.5);
    EXPECT_EQ(camera->fieldOfViewYDeg(), 40.0);

    // Around the eye: near is the minimum.
    camera->setClipPlanesFromBoundingBox(qdl::BoundingBox(qdl::Vec3d(-1, -1, 9), qdl::Vec3d(1, 1, 13)), 0.1);
    EXPECT_DOUBLE_EQ(camera->nearPlane(), 0.1);
    // The box centre is at z = 11, which is -1 along the view direction, and half the diagonal of
    // a 2 x 2 x 4 box is sqrt(24) / 2, about 2.449. So far is about 1.449, while near would be
    // about -3.449 and is raised to 0.1.
    EXPECT_NEAR(camera->farPlane(), -1 + std::sqrt(24.0) / 2, 1e-12);
    // Behind the eye: far is near + 1.
    camera->setClipPlanesFromBoundingBox(qdl::BoundingBox(qdl::Vec3d(-1, -1, 19), qdl::Vec3d(1, 1, 21)), 0.25);
    // The centre is at -10 along the view direction with a radius of about 1.73, so even the far
    // value would be negative, about -8.27.
    EXPECT_DOUBLE_EQ(camera->nearPlane(), 0.25);
    EXPECT_DOUBLE_EQ(camera->farPlane(), 1.25);

    // An orthographic camera keeps its height.
    camera->setProjectionAsOrtho(4, 1, 2);
    camera->setClipPlanesFromBoundingBox(qdl::BoundingBox(qdl::Vec3d(-1, -1, -1), qdl::Vec3d(1, 1, 1)), 0.1);
    EXPECT_EQ(camera->projection(), qdl::Camera::ORTHO);
    EXPECT_EQ(camera->frontPlaneFrustumHeight(), 4.0);
    // The centre is 10 away and half the diagonal of the 2 x 2 x 2 box is sqrt(3), so the planes
    // are at about 8.27 and 11.73.
    EXPECT_NEAR(camera->nearPlane(), 10 - std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(camera->farPlane(), 10 + std::sqrt(3.0), 1e-12);
}

TEST(Camera, FitViewPlacesTheEyeForTheFieldOfView)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 100, 100);
    // Kept for comparison: fitView moves the camera and must leave the projection, clip planes
    // included, untouched.
    const qdl::Mat4d projection = camera->projectionMatrix();
    const qdl::BoundingBox box(qdl::Vec3d(-1, -1, -1), qdl::Vec3d(1, 1, 1));
    camera->fitView(box, {0, 0, -1}, {0, 1, 0}, 1.0);
    // The near face's edges touch the 20 degree half angle.
    const double distance = 1 / std::tan(20.0 * M_PI / 180.0) + 1;
    // Half the box height is 1, which needs 1 / tan(20 degrees), about 2.75, from the eye to the
    // near face. Half the depth, 1, is added to reach the centre, so the eye is at about z = 3.75.
    EXPECT_TRUE(qdltest::vecNear(camera->position(), {0, 0, distance}));
    EXPECT_TRUE(qdltest::vecNear(camera->direction(), {0, 0, -1}));
    EXPECT_TRUE(cameraMatNear(camera->projectionMatrix(), projection, 0));
    EXPECT_FALSE(camera->frustum().isOutside(qdl::Vec3d(0.999, 0.999, 0.999)));

    // Half the coverage, twice the distance; a wide viewport leaves the height deciding.
    EXPECT_TRUE(qdltest::vecNear(
        qdl::Camera::computeFitViewEyePosition(box, {0, 0, -1}, {0, 1, 0}, 0.5, 40, 2.0), {0, 0, 2 * distance}));
    // A point box gives distance 1 along the direction, however long it is.
    const qdl::Vec3d point(2, 3, 4);
    EXPECT_TRUE(qdltest::vecNear(
        qdl::Camera::computeFitViewEyePosition(qdl::BoundingBox(point, point), {0, 0, -2}, {0, 1, 0}, 1, 40, 1),
        {2, 3, 5}));
    // Looking along x, the box's y-z extent counts.
    const qdl::BoundingBox slab(qdl::Vec3d(5, -1, -3), qdl::Vec3d(7, 1, 3));
    // The centre is (6, 0, 0) and the up vector is z, so the half extent of 3 along z is the
    // visible height. The distance is 3 / tan(20 degrees) + 1, about 9.24, with 1 as half the
    // depth along x, which puts the eye near x = -3.24.
    const qdl::Vec3d eye = qdl::Camera::computeFitViewEyePosition(slab, {1, 0, 0}, {0, 0, 1}, 1, 40, 1);
    EXPECT_TRUE(qdltest::vecNear(eye, {6 - (3 / std::tan(20.0 * M_PI / 180.0) + 1), 0, 0}, 1e-9));
}

TEST(Camera, FitViewOrthoCoversTheBox)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 200, 100);
    camera->fitViewOrtho(qdl::BoundingBox(qdl::Vec3d(-1, -2, -3), qdl::Vec3d(1, 2, 3)), 10, {0, 0, -1}, {0, 1, 0}, 1);
    EXPECT_EQ(camera->projection(), qdl::Camera::ORTHO);
    // Seen along z the box is 2 wide and 4 high. A height of 4 is 8 wide at aspect ratio 2, so the
    // height decides. The depth of 6 has no influence.
    EXPECT_DOUBLE_EQ(camera->frontPlaneFrustumHeight(), 4.0);
    EXPECT_TRUE(qdltest::vecNear(camera->position(), {0, 0, 10}));

    // Wider than the viewport: the width decides, then the coverage.
    camera->fitViewOrtho(qdl::BoundingBox(qdl::Vec3d(6, -1, 0), qdl::Vec3d(14, 1, 2)), 5, {0, -2, 0}, {0, 0, 1},
                         0.5);
    // Seen along y the box is 8 wide and 2 high. The width needs a height of 8 / 2 = 4, more than
    // 2, and a coverage of 0.5 doubles that to 8.
    EXPECT_DOUBLE_EQ(camera->frontPlaneFrustumHeight(), 8.0);
    // The eye is 5 back from the centre (10, 0, 1). The direction (0, -2, 0) is normalized first,
    // or the eye would be 10 away.
    EXPECT_TRUE(qdltest::vecNear(camera->position(), {10, 5, 1}));
    EXPECT_TRUE(qdltest::vecNear(camera->direction(), {0, -1, 0}));
}

TEST(Camera, RotateAboutAPoint)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    camera->rotate(M_PI / 2, {0, 3, 0}, {0, 0, 0});
    // The axis need not have unit length. A positive angle turns the camera clockwise as seen from
    // the tip of the axis, as if the scene turned the other way: the eye goes from +z to -x and
    // still faces the pivot.
    EXPECT_TRUE(qdltest::vecNear(camera->position(), {-10, 0, 0}));
    EXPECT_TRUE(qdltest::vecNear(camera->direction(), {1, 0, 0}));

    // Rotations add up on the current view, so the camera is put back before the next one.
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    camera->rotate(M_PI / 2, {0, 1, 0}, {0, 0, 5});
    // The pivot is subtracted first: the offset (0, 0, 5) turns into (-5, 0, 0), and adding (0, 0,
    // 5) gives (-5, 0, 5).
    EXPECT_TRUE(qdltest::vecNear(camera->position(), {-5, 0, 5}));

    const struct {
        int axis;
        qdl::Vec3d position, up;
    } cases[] = {
        {0, {0, 10, 0}, {0, 0, -1}},  // right
        {1, {-10, 0, 0}, {0, 1, 0}},  // up
        {2, {0, 0, 10}, {1, 0, 0}},   // back, towards the eye
        {3, {0, 0, 10}, {0, 1, 0}},   // nothing
    };
    for (const auto& c : cases) {
        camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
        camera->rotateAroundCameraAxis(M_PI / 2, c.axis, {0, 0, 0});
        EXPECT_TRUE(qdltest::vecNear(camera->position(), c.position)) << c.axis;
        EXPECT_TRUE(qdltest::vecNear(camera->up(), c.up)) << c.axis;
    }
}

TEST(Camera, ApplyLoadsBothMatricesIntoTheFixedFunctionPipeline)
{
    qdl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureOpenGLSupport(2, 1, true);
    qdltest::RecordingGL rec(fixedFunction);
    std::vector<std::vector<double> > loaded;
    // The call log shows pointers just as "ptr", so the hook copies the 16 doubles while the call
    // is running.
    rec.gl().onCall("glLoadMatrixd", [&loaded](qdltest::GLCall& c) {
        const double* m = static_cast<const double*>(c.p(0));
        loaded.push_back(std::vector<double>(m, m + 16));
    });
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setFromLookAt({1, 2, 10}, {0, 0, 0}, {0, 1, 0});
    camera->applyOpenGL(rec.context());
    // 5889 is GL_PROJECTION and 5888 is GL_MODELVIEW. The modelview matrix comes last, so its mode
    // is the one left current.
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{"glGetError()", "fixedFunctions()", "glMatrixMode(5889)",
                                                              "glLoadMatrixd(ptr)", "glMatrixMode(5888)",
                                                              "glLoadMatrixd(ptr)"}));
    ASSERT_EQ(loaded.size(), 2u);
    const double* p = camera->projectionMatrix().data();
    const double* v = camera->viewMatrix().data();
    // Compared without tolerance and in data() order, so a transposed or rounded matrix would
    // fail.
    EXPECT_EQ(loaded[0], std::vector<double>(p, p + 16));
    EXPECT_EQ(loaded[1], std::vector<double>(v, v + 16));

    // Without a fixed-function table only the checkpoint runs.
    qdltest::RecordingGL shaderOnly;
    camera->applyOpenGL(shaderOnly.context());
    EXPECT_EQ(shaderOnly.gl().callNames(), (std::vector<std::string>{"glGetError", "fixedFunctions"}));
}

} // namespace

} // namespace test_qdlCamera
