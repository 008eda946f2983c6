/*
 * Applies a viewport with a colour clear and checks both the pixels and the OpenGL state left
 * behind. It runs with the scissor test off and on, since a clear limited to a rectangle depends
 * on that state.
 */
#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlViewport.h"

#include <gtest/gtest.h>

namespace test_mesaViewport {

namespace {

class MesaViewportTest : public qdltest::MesaTest {};
INSTANTIATE_MESA_TEST_SUITE(MesaViewportTest);

// The clear colours the rectangle only and leaves the scissor test and box as they were.
TEST_P(MesaViewportTest, ColourClearOfASubRectangle)
{
    for (const bool scissorOn : {false, true}) {
        SCOPED_TRACE(scissorOn ? "scissor on" : "scissor off");
        qdl::OpenGLFunctions* gl = mesa().gl();
        // glClear obeys the scissor, so the test is switched off first to make the whole
        // framebuffer black. The odd box 1, 2, 3, 4 is easy to recognise afterwards.
        gl->glDisable(qdl::GL_SCISSOR_TEST);
        mesa().clear(0, 0, 0, 1);
        gl->glScissor(1, 2, 3, 4);
        if (scissorOn) gl->glEnable(qdl::GL_SCISSOR_TEST);

        qdl::ref<qdl::Viewport> viewport = new qdl::Viewport;
        viewport->set(10, 20, 16, 8);
        viewport->setClearColor(qdl::Color4f(1, 0, 0, 1));
        viewport->applyOpenGL(mesa().context(), qdl::Viewport::CLEAR_COLOR);
        EXPECT_EQ(gl->glGetError(), qdl::GL_NO_ERROR);

        const std::vector<qdltest::Rgba> pixels = mesa().readPixels();
        int red = 0;
        for (int y = 0; y < qdltest::MesaGL::SIZE; ++y) {
            for (int x = 0; x < qdltest::MesaGL::SIZE; ++x) {
                // The far edges are excluded: x runs from 10 to 25 and y from 20 to 27, which
                // makes 16 * 8 = 128 red pixels.
                const bool inside = x >= 10 && x < 26 && y >= 20 && y < 28;
                const qdltest::Rgba expected = inside ? qdltest::Rgba{255, 0, 0, 255} : qdltest::Rgba{0, 0, 0, 255};
                const qdltest::Rgba& actual = pixels[static_cast<size_t>(y * qdltest::MesaGL::SIZE + x)];
                if (actual == expected) {
                    if (inside) ++red;
                } else {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << actual;
                    // Leaves the current row only, so a wrong clear reports at most one pixel per
                    // row.
                    break;
                }
            }
        }
        EXPECT_EQ(red, 16 * 8);

        EXPECT_EQ(gl->glIsEnabled(qdl::GL_SCISSOR_TEST) != 0, scissorOn);
        qdl::GLint box[4] = {0, 0, 0, 0};
        gl->glGetIntegerv(qdl::GL_SCISSOR_BOX, box);
        EXPECT_EQ(std::vector<qdl::GLint>(box, box + 4), (std::vector<qdl::GLint>{1, 2, 3, 4}));
        // Unlike the scissor box, the viewport is meant to stay changed.
        qdl::GLint view[4] = {0, 0, 0, 0};
        gl->glGetIntegerv(qdl::GL_VIEWPORT, view);
        EXPECT_EQ(std::vector<qdl::GLint>(view, view + 4), (std::vector<qdl::GLint>{10, 20, 16, 8}));
    }
}

} // namespace

} // namespace test_mesaViewport
