/*
 * Checks qdl::Viewport through its getters, its static mask function, its debug text and the
 * OpenGL calls it issues. The apply tests pass the context of a RecordingGL to applyOpenGL and
 * then compare the recorded calls, so order and arguments count as much as the result. Replies to
 * GL queries can be prepared beforehand, which lets a test choose the scissor state that the
 * viewport finds. Invalid clear modes run under ExpectAsserts, which collects the assertions for
 * counting.
 */
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"
#include "qdlViewport.h"

#include <gtest/gtest.h>

namespace test_qdlViewport {

namespace {

using qdltest::ascii;

TEST(Viewport, DefaultsAndAspectRatio)
{
    qdl::ref<qdl::Viewport> vp = new qdl::Viewport;
    EXPECT_EQ(vp->x(), 0);
    EXPECT_EQ(vp->y(), 0);
    EXPECT_EQ(vp->width(), 0u);
    EXPECT_EQ(vp->height(), 0u);
    EXPECT_EQ(vp->clearColor(), qdl::Color4f(0.69f, 0.77f, 0.87f, 1.0f));
    EXPECT_EQ(vp->clearDepth(), 1.0);

    // A zero height gives 1.0 whatever the width, which avoids the division, while a zero width
    // over a real height gives 0.0. The last case, 4000000000 / 2 = 2e9, does not fit a signed
    // 32-bit int, so it fails if the width passes through one.
    const struct {
        unsigned width, height;
        double aspect;
    } cases[] = {{0, 0, 1.0}, {800, 0, 1.0}, {0, 600, 0.0}, {800, 600, 800.0 / 600.0}, {4000000000u, 2, 2e9}};
    for (const auto& c : cases) {
        vp->set(-5, 7, c.width, c.height);
        EXPECT_DOUBLE_EQ(vp->aspectRatio(), c.aspect) << c.width << "x" << c.height;
    }
    // The loop's last set() left these values; a negative origin must survive unchanged.
    EXPECT_EQ(vp->x(), -5);
    EXPECT_EQ(vp->y(), 7);
}

TEST(Viewport, ClearMasks)
{
    // Indexed by the enum's numeric value, so reordering ClearMode breaks this table. The bits are
    // GL's colour 0x4000, depth 0x0100 and stencil 0x0400; the last entry is all three, 0x4500.
    const unsigned masks[] = {0, 0x4000, 0x0100, 0x0400, 0x4100, 0x4400, 0x0500, 0x4500};
    for (int mode = 0; mode < 8; ++mode) {
        EXPECT_EQ(qdl::Viewport::clearFlagsOpenGL(static_cast<qdl::Viewport::ClearMode>(mode)), masks[mode]) << mode;
    }
    // Created after the valid modes, so the count of 1 belongs to mode 8 alone, the first value
    // past the table.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(qdl::Viewport::clearFlagsOpenGL(static_cast<qdl::Viewport::ClearMode>(8)), 0u);
    ASSERT_EQ(asserts.count(), 1u);
    EXPECT_NE(asserts.exprs()[0].find("'Unhandled clear mode'"), std::string::npos);
}

// Every buffer cleared with the scissor test off before: the test is switched off again and the
// box the getter gave is put back.
TEST(Viewport, ApplyClearsInsideTheRectangleAndRestoresTheScissor)
{
    qdltest::RecordingGL rec;
    rec.gl().setIntegerv(qdl::GL_SCISSOR_BOX, {1, 2, 3, 4});
    rec.gl().scriptReturns("glIsEnabled", {qdl::GL_FALSE});
    qdl::ref<qdl::Viewport> vp = new qdl::Viewport;
    vp->set(10, 20, 30, 40);
    // Differs from the default of 1.0, so the log shows that the set value reaches glClearDepth.
    vp->setClearDepth(0.5);
    vp->applyOpenGL(rec.context(), qdl::Viewport::CLEAR_COLOR_DEPTH_STENCIL);
    // The order matters: glClear obeys the write masks, so they are opened first, and it ignores
    // the viewport, so the scissor box must limit it to the rectangle. The old box is read before
    // glScissor overwrites it. 17664 is 0x4500, all three buffers.
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{
                                        "glGetError()",
                                        "glViewport(10, 20, 30, 40)",
                                        "glGetError()",
                                        "glColorMask(1, 1, 1, 1)",
                                        "glClearColor(0.69, 0.77, 0.87, 1)",
                                        "glDepthMask(1)",
                                        "glClearDepth(0.5)",
                                        "glStencilMask(4294967295)",
                                        "glClearStencil(0)",
                                        "glIsEnabled(3089)",
                                        "glGetIntegerv(3088, ptr)",
                                        "glScissor(10, 20, 30, 40)",
                                        "glEnable(3089)",
                                        "glClear(17664)",
                                        "glDisable(3089)",
                                        "glScissor(1, 2, 3, 4)",
                                        "glGetError()",
                                    }));
}

TEST(Viewport, ApplyWithScissorOnAndNothingWrittenToTheBox)
{
    // No replies are prepared here; the missing glDisable below shows that the scissor test is
    // taken as already on.
    qdltest::RecordingGL rec;
    qdl::ref<qdl::Viewport> vp = new qdl::Viewport;
    vp->set(1, 2, 3, 4);
    vp->applyOpenGL(rec.context(), qdl::Viewport::CLEAR_DEPTH_STENCIL);
    EXPECT_EQ(rec.gl().count("glColorMask"), 0u);
    EXPECT_EQ(rec.gl().count("glClearColor"), 0u);
    EXPECT_EQ(rec.gl().count("glDisable"), 0u);
    EXPECT_EQ(rec.gl().callsNamed("glClear").at(0).u(0), 0x0500u);
    // The preset box goes back when the getter writes nothing.
    EXPECT_EQ(rec.gl().callsNamed("glScissor").back().str(), "glScissor(0, 0, -1, -1)");
}

TEST(Viewport, ClearNoneOnlySetsTheViewport)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::Viewport> vp = new qdl::Viewport;
    vp->set(0, 0, 64, 32);
    vp->applyOpenGL(rec.context(), qdl::Viewport::CLEAR_NONE);
    // Without buffers to clear, no mask, clear value or scissor state is touched.
    EXPECT_EQ(rec.gl().callTexts(),
              (std::vector<std::string>{"glGetError()", "glViewport(0, 0, 64, 32)", "glGetError()"}));

    // An unknown mode clears nothing either.
    rec.gl().clearCalls();
    // The mode -1 raises one assertion, yet the viewport itself is still set.
    qdltest::ExpectAsserts asserts;
    vp->applyOpenGL(rec.context(), static_cast<qdl::Viewport::ClearMode>(-1));
    EXPECT_EQ(rec.gl().callNames(), (std::vector<std::string>{"glGetError", "glViewport", "glGetError"}));
    EXPECT_EQ(asserts.count(), 1u);
}

TEST(Viewport, DebugString)
{
    qdl::ref<qdl::Viewport> vp = new qdl::Viewport;
    // The size line labels width and height as x and y; the text is compared exactly, padding
    // included.
    EXPECT_EQ(ascii(vp->debugString()), "Viewport: "
                                        "\n Pos:            x=0, y=0"
                                        "\n Size:           x=0, y=0"
                                        "\n ClearColor:     0.69, 0.77, 0.87, 1"
                                        "\n m_clearDepth:   1"
                                        "\n m_clearStencil: 0");
    vp->set(-3, 4, 640, 480);
    vp->setClearColor(qdl::Color4f(0.25f, 0.5f, 0, 0.125f));
    vp->setClearDepth(0.75);
    EXPECT_EQ(ascii(vp->debugString()), "Viewport: "
                                        "\n Pos:            x=-3, y=4"
                                        "\n Size:           x=640, y=480"
                                        "\n ClearColor:     0.25, 0.5, 0, 0.125"
                                        "\n m_clearDepth:   0.75"
                                        "\n m_clearStencil: 0");
}

} // namespace

} // namespace test_qdlViewport
