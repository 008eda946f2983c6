/*
 * Checks that the OpenGL function tables reach a working driver, by comparing what the context
 * reports about itself and what calls through the tables really do. Pixels are read back after a
 * clear and after an immediate mode draw, and one test provokes an error to see it logged. The
 * parameterised tests serve both ES and desktop contexts, so expectations that differ are written
 * against isES(); the fixed-function test uses a desktop fixture of its own.
 */
#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions_mesa.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qdltest::ascii;

class MesaFunctionsTest : public qdltest::MesaTest {};
INSTANTIATE_MESA_TEST_SUITE(MesaFunctionsTest);

TEST_P(MesaFunctionsTest, InitialiseReportsTheContext)
{
    const qdl::OpenGLCapabilities* caps = mesa().context()->capabilities();
    const qdl::OpenGLInfo info = mesa().group()->info();
    EXPECT_TRUE(caps->supportsShaderBasedPipeline());
    EXPECT_TRUE(caps->hasCapability(qdl::OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    EXPECT_GE(caps->majorVersion(), 3u);
    EXPECT_EQ(caps->isOpenGLES(), mesa().isES());
    EXPECT_EQ(caps->supportsFixedFunction(), !mesa().isES());
    EXPECT_EQ(mesa().fixed() != nullptr, !mesa().isES());
    EXPECT_NE(ascii(info.version()).find("Mesa"), std::string::npos);
    EXPECT_NE(ascii(info.renderer()).find("llvmpipe"), std::string::npos);
    // Only the first 21 characters, the length of the expected prefix, are compared; whatever
    // follows the comma is free to vary.
    EXPECT_EQ(ascii(info.backendDetails()).compare(0, 21, "Mesa EGL surfaceless,"), 0);
    EXPECT_TRUE(mesa().mesaFunctions()->missingEntryPoints().empty());
}

// Without a framebuffer (surfaceless), a clear raises an error the checkpoint names.
TEST_P(MesaFunctionsTest, ClearWithoutAFramebufferIsLogged)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdl::OpenGLFunctions* gl = mesa().gl();
    // The logger is already capturing, so an error left over from earlier calls would appear here
    // as an extra message and fail the exact comparison below.
    qdl::checkOpenGLErrors(mesa().context(), QDL_CODE_LOCATION);
    mesa().bindNoFramebuffer();
    gl->glClear(qdl::GL_COLOR_BUFFER_BIT);
    qdl::checkOpenGLErrors(mesa().context(), QDL_CODE_LOCATION);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"OGL(0x0506): "});
    mesa().bindFramebuffer();
}

TEST_P(MesaFunctionsTest, ClearColoursTheFramebuffer)
{
    qdl::OpenGLFunctions* gl = mesa().gl();
    gl->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gl->glClearDepth(1.0);
    gl->glClear(qdl::GL_COLOR_BUFFER_BIT | qdl::GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(gl->glGetError(), qdl::GL_NO_ERROR);
    EXPECT_EQ(mesa().pixel(0, 0), (qdltest::Rgba{0, 255, 0, 255}));
    // Opposite corners of the 64 by 64 framebuffer, so a clear limited to part of it would show.
    EXPECT_EQ(mesa().pixel(63, 63), (qdltest::Rgba{0, 255, 0, 255}));
}

// The fixed-function table reaches the driver: immediate mode draws, GLU builds mipmaps.
class MesaFixedFunctionsTest : public qdltest::MesaDesktopTest {};

TEST_F(MesaFixedFunctionsTest, FixedFunctionsDrawAndBuildMipmaps)
{
    qdl::OpenGLFixedFunctions* ff = mesa().fixed();
    ASSERT_NE(ff, nullptr);
    mesa().clear(0, 0, 0, 1);
    ff->glMatrixMode(qdl::GL_PROJECTION);
    ff->glLoadIdentity();
    ff->glMatrixMode(qdl::GL_MODELVIEW);
    ff->glLoadIdentity();
    ff->glBegin(qdl::GL_TRIANGLES);
    ff->glColor3f(0, 0, 1);
    // With both matrices identity these are clip coordinates. The long edge runs along x + y = 2
    // and meets the view square only at (1, 1), so this one triangle covers every pixel.
    ff->glVertex3f(-1, -1, 0);
    ff->glVertex3f(3, -1, 0);
    ff->glVertex3f(-1, 3, 0);
    ff->glEnd();
    EXPECT_EQ(mesa().pixel(32, 32), (qdltest::Rgba{0, 0, 255, 255}));

    qdl::OpenGLFunctions* gl = mesa().gl();
    qdl::GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(qdl::GL_TEXTURE_2D, texture);
    // Neither 300 nor 200 is a power of two, so GLU has to rescale the image: 300 lies nearer to
    // 256 than to 512, which gives the width of 256 expected at level 0.
    std::vector<unsigned char> image(300 * 200 * 4, 128);
    EXPECT_EQ(ff->gluBuild2DMipmaps(qdl::GL_TEXTURE_2D, qdl::GL_RGBA, 300, 200, qdl::GL_RGBA, qdl::GL_UNSIGNED_BYTE,
                                    image.data()),
              0);
    qdl::GLint width = 0;
    mesa().proc<void (*)(qdl::GLenum, qdl::GLint, qdl::GLenum, qdl::GLint*)>("glGetTexLevelParameteriv")(qdl::GL_TEXTURE_2D, 0, qdl::GL_TEXTURE_WIDTH,
                                                                                       &width);
    EXPECT_EQ(width, 256);
    gl->glDeleteTextures(1, &texture);
    EXPECT_EQ(gl->glGetError(), qdl::GL_NO_ERROR);
}

} // namespace
