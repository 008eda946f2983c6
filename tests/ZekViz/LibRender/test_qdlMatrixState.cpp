/*
 * Checks the matrices that a qdl::MatrixState derives from a projection, a view and an optional
 * model matrix against the same products and inverses computed in double precision. Tests build a
 * state from the shared constants below, change its model or view matrix and read the derived
 * matrices back, so a result left over from before the setter call would show. The state returns
 * floats, so such comparisons go through matrixStateNear, while exact equality is kept for cases
 * that allow it. Singular matrices, the pixel height at distance one and construction from a
 * camera are covered as well.
 */
#include "qdlCamera.h"
#include "qdlMatrixState.h"
#include "qdlViewport.h"

#include <gtest/gtest.h>

namespace test_qdlMatrixState {

namespace {

::testing::AssertionResult matrixStateNear(const qdl::Mat4f& actual, const qdl::Mat4d& expected, double tolerance)
{
    for (int i = 0; i < 16; ++i) {
        // The allowed error is absolute near zero and relative for large elements: with tolerance
        // 1e-5, an expected 99 may be off by 1e-3. Writing it as a negated <= makes a NaN fail,
        // since every comparison with NaN is false.
        if (!(std::abs(actual.data()[i] - expected.data()[i]) <= tolerance * (1.0 + std::abs(expected.data()[i])))) {
            return ::testing::AssertionFailure() << "element " << i << ": " << actual.data()[i] << " vs "
                                                 << expected.data()[i];
        }
    }
    return ::testing::AssertionSuccess();
}

qdl::Mat3f matrixStateUpper3(const qdl::Mat4d& m)
{
    // Rounds to float first, so the expected values have the same precision as the state's own
    // normal matrix.
    return qdl::Mat4f(m).toMatrix3();
}

const qdl::Mat4d kMatrixStateProjection = qdl::Camera::createPerspectiveMatrix(0.8, 1.5, 0.1, 100);
const qdl::Mat4d kMatrixStateView = qdl::Camera::createLookAtMatrix({3, 4, 10}, {0, 1, 0}, {0, 1, 0}).getInverted();
// The scale by 2, 3 and 0.5 is deliberately uneven: with a pure rotation the inverse transpose
// would equal the matrix itself, and a wrong normal matrix would go unnoticed.
const qdl::Mat4d kMatrixStateModel = qdl::Mat4d::fromTranslation({1, -2, 3}) *
                                     qdl::Mat4d::fromRotation({1, 1, 0}, 0.7) *
                                     qdl::Mat4d(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1);

TEST(MatrixState, VersionTick)
{
    qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(10, 10), kMatrixStateProjection, kMatrixStateView);
    EXPECT_EQ(state.versionTick(), 1u);
    state.setModelMatrix(kMatrixStateModel);
    EXPECT_EQ(state.versionTick(), 2u);
    state.clearModelMatrix();
    EXPECT_EQ(state.versionTick(), 3u);
    state.clearModelMatrix();
    // Clearing a model matrix that is already cleared changes nothing, so the tick stays at 3.
    EXPECT_EQ(state.versionTick(), 3u);
    state.setViewMatrix(kMatrixStateView);
    // Setting the view counts as a change even though the matrix equals the present one; values
    // are not compared.
    EXPECT_EQ(state.versionTick(), 4u);
}

TEST(MatrixState, DerivedMatricesWithAModelMatrix)
{
    qdl::MatrixState state(qdl::Vec2i(5, 6), qdl::Vec2ui(300, 200), kMatrixStateProjection, kMatrixStateView);
    state.setModelMatrix(kMatrixStateModel);
    const qdl::Mat4d& p = kMatrixStateProjection;
    const qdl::Mat4d& v = kMatrixStateView;
    const qdl::Mat4d& m = kMatrixStateModel;
    const double tol = 1e-5;

    EXPECT_TRUE(matrixStateNear(state.projectionMatrix(), p, tol));
    EXPECT_TRUE(matrixStateNear(state.viewMatrix(), v, tol));
    EXPECT_TRUE(matrixStateNear(state.viewMatrixInverse(), v.getInverted(), tol));
    EXPECT_TRUE(matrixStateNear(state.modelMatrix(), m, tol));
    EXPECT_TRUE(matrixStateNear(state.modelMatrixInverse(), m.getInverted(), tol));
    EXPECT_TRUE(matrixStateNear(state.modelMatrixInverseTranspose(), m.getInverted().getTransposed(), tol));
    EXPECT_TRUE(matrixStateNear(state.modelViewMatrix(), v * m, tol));
    EXPECT_TRUE(matrixStateNear(state.modelViewMatrixInverse(), (v * m).getInverted(), tol));
    EXPECT_TRUE(matrixStateNear(state.modelViewProjectionMatrix(), p * v * m, tol));
    // Inverting a projection with a far to near ratio of 1000 magnifies float rounding, hence the
    // looser tolerance.
    EXPECT_TRUE(matrixStateNear(state.modelViewProjectionMatrixInverse(), (p * v * m).getInverted(), 1e-4));

    // For an affine model-view, the upper 3x3 of the 4x4 inverse transpose equals the inverse
    // transpose of the upper 3x3, so translation has no influence here.
    qdl::Mat3f normal = matrixStateUpper3((v * m).getInverted().getTransposed());
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(state.normalMatrix().data()[i], normal.data()[i], 1e-5) << i;

    EXPECT_EQ(state.viewportPosition().x(), 5);
    EXPECT_EQ(state.viewportPosition().y(), 6);
    EXPECT_EQ(state.viewportSize().x(), 300u);
    EXPECT_EQ(state.viewportSize().y(), 200u);

    // The view changes the compound matrices, not the projection.
    state.setViewMatrix(qdl::Mat4d());
    // With an identity view, p * v * m shrinks to p * m. The compound matrices were already read
    // above, so this fails if an earlier result is kept.
    EXPECT_TRUE(matrixStateNear(state.modelViewProjectionMatrix(), p * m, tol));
    EXPECT_TRUE(matrixStateNear(state.modelViewMatrix(), m, tol));
}

TEST(MatrixState, WithoutAModelMatrixTheIdentityStandsIn)
{
    qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(10, 10), kMatrixStateProjection, kMatrixStateView);
    state.setModelMatrix(kMatrixStateModel);
    state.clearModelMatrix();
    // Compares addresses: the accessor must return the shared identity itself, not an equal copy.
    EXPECT_EQ(&state.modelMatrix(), &qdl::Mat4f::IDENTITY);
    EXPECT_TRUE(state.modelMatrixInverse().isIdentity());
    EXPECT_TRUE(state.modelMatrixInverseTranspose().isIdentity());
    EXPECT_TRUE(matrixStateNear(state.modelViewMatrix(), kMatrixStateView, 1e-6));
    const qdl::Mat4f viewProjection = state.projectionMatrix() * state.viewMatrix();
    // Exact equality holds only if the state forms the same float product, projection times view;
    // another order or precision could differ in the last bits.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(state.modelViewProjectionMatrix().data()[i], viewProjection.data()[i]);
}

// A singular model-view leaves the 3x3 as it is and only transposes it; the 4x4 inverses are zero.
TEST(MatrixState, SingularMatricesInvertToZeroOrStayTransposed)
{
    // The zero third row makes the determinant 0, and the lone 2 off the diagonal makes a
    // transposition visible.
    const qdl::Mat4d flatten(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(10, 10), kMatrixStateProjection, qdl::Mat4d());
    state.setModelMatrix(flatten);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(state.modelMatrixInverse().data()[i], 0.0f);
        EXPECT_EQ(state.modelViewMatrixInverse().data()[i], 0.0f);
    }
    const qdl::Mat3f normal = state.normalMatrix();
    const qdl::Mat3f expected(1, 0, 0, 2, 1, 0, 0, 0, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(normal.data()[i], expected.data()[i]) << i;
}

TEST(MatrixState, PixelHeightAtUnitDistance)
{
    const struct {
        const char* name;
        qdl::Mat4d projection;
        unsigned viewportHeight;
        // Expected value is the visible height at distance one divided by the viewport height: 10
        // / 500 = 0.02 for the first case. A zero height, a negative result such as -10 / 500, or
        // a w of 0 yields 0 instead.
        float pixelHeight;
    } cases[] = {
        {"ortho of height 10", qdl::Camera::createOrthoMatrix(-5, 5, -5, 5, 0, 10), 500, 0.02f},
        {"perspective of 40 degrees", qdl::Camera::createPerspectiveMatrix(qdl::Math::toRadians(40.0), 1, 1, 10),
         100, static_cast<float>(2 * std::tan(qdl::Math::toRadians(20.0)) / 100)},
        {"zero viewport height", qdl::Camera::createOrthoMatrix(-5, 5, -5, 5, 0, 10), 0, 0.0f},
        {"y flipped", qdl::Camera::createOrthoMatrix(-5, 5, 5, -5, 0, 10), 500, 0.0f},
        {"w of 0", qdl::Mat4d::ZERO, 500, 0.0f},
    };
    for (const auto& c : cases) {
        const qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(400, c.viewportHeight), c.projection, qdl::Mat4d());
        EXPECT_NEAR(state.pixelHeightAtUnitDistance(), c.pixelHeight, 1e-7) << c.name;
    }
    // The view does not change it.
    qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(400, 500), cases[0].projection, qdl::Mat4d());
    state.setViewMatrix(kMatrixStateView);
    EXPECT_NEAR(state.pixelHeightAtUnitDistance(), 0.02f, 1e-7);
}

TEST(MatrixState, TakenFromACamera)
{
    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(3, 4, 640, 480);
    camera->setFromLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    const qdl::MatrixState state(*camera);
    EXPECT_TRUE(matrixStateNear(state.projectionMatrix(), camera->projectionMatrix(), 1e-6));
    EXPECT_TRUE(matrixStateNear(state.viewMatrix(), camera->viewMatrix(), 1e-6));
    EXPECT_EQ(state.viewportPosition().x(), 3);
    EXPECT_EQ(state.viewportPosition().y(), 4);
    EXPECT_EQ(state.viewportSize().x(), 640u);
    EXPECT_EQ(state.viewportSize().y(), 480u);
    // Construction from a camera starts the tick at 1, just like construction from separate
    // matrices.
    EXPECT_EQ(state.versionTick(), 1u);
    // For a perspective camera: the front plane's pixel height divided by the near distance.
    EXPECT_NEAR(state.pixelHeightAtUnitDistance(), camera->frontPlanePixelHeight() / camera->nearPlane(), 1e-8);
}

} // namespace

} // namespace test_qdlMatrixState
