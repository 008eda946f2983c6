/*
 * Tests two implementations of the OpenGL function table: the null table, which returns fixed
 * answers and leaves output arguments alone, and the recording table that the other tests rely on.
 * The recording table logs each call with its arguments and gives default answers unless a test
 * scripts others. Its optional fixed-function table writes to the same log, so the order across
 * both can be checked.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLFunctions_null.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLInfo.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

using qdltest::ascii;

TEST(OpenGLFunctionsNull, InitializeReportsOpenGL20WithoutFixedFunction)
{
    qdl::OpenGLFunctions_null gl;
    qdl::OpenGLCapabilities capabilities;
    qdl::OpenGLInfo info;
    // The null table needs no context, so a null pointer is accepted here.
    EXPECT_TRUE(gl.initialize(nullptr, &capabilities, &info));
    qdl::OpenGLCapabilities expected;
    expected.configureOpenGLSupport(2, 0, false);
    EXPECT_TRUE(capabilities == expected);
    EXPECT_EQ(ascii(info.version()), "2.0");
    EXPECT_EQ(ascii(info.vendor()), "NA");
    EXPECT_EQ(ascii(info.renderer()), "NA");
    EXPECT_EQ(ascii(info.backendDetails()), "NullFunctions");
    EXPECT_EQ(gl.fixedFunctions(), nullptr);
}

TEST(OpenGLFunctionsNull, FixedResultsAndNoOutputs)
{
    qdl::OpenGLFunctions_null gl;
    EXPECT_EQ(gl.glCreateShader(qdl::GL_VERTEX_SHADER), 1u);
    // Zero is OpenGL's answer for a failed creation, so no program object can be obtained from
    // this table, unlike a shader.
    EXPECT_EQ(gl.glCreateProgram(), 0u);
    EXPECT_EQ(gl.glIsShader(5), qdl::GL_TRUE);
    EXPECT_EQ(gl.glIsProgram(5), qdl::GL_TRUE);
    EXPECT_EQ(gl.glIsEnabled(qdl::GL_SCISSOR_TEST), qdl::GL_TRUE);
    EXPECT_EQ(gl.glCheckFramebufferStatus(0x1234), 0x8CD5u);
    EXPECT_EQ(gl.glGetError(), 0u);
    EXPECT_EQ(gl.glGetUniformLocation(1, "u"), 0);
    EXPECT_EQ(gl.reserved3(), 0u);

    // Outputs keep what the caller preset.
    qdl::GLuint id = 77;
    gl.glGenBuffers(1, &id);
    gl.glGenTextures(1, &id);
    gl.glGenRenderbuffers(1, &id);
    gl.glGenFramebuffers(1, &id);
    // The preset 77 survives four glGen calls, so callers must initialise their ids if they want
    // to notice that none was made.
    EXPECT_EQ(id, 77u);
    qdl::GLint box[4] = {0, 0, -1, -1};
    gl.glGetIntegerv(qdl::GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[3], -1);
}

// The recording table goes through the same slot list: arguments arrive in order and typed.
TEST(RecordingOpenGLFunctions, RecordsArgumentsAndScriptedAnswers)
{
    qdltest::RecordingOpenGLFunctions gl;
    // Calls go through the base class, as in production code, while scripting and inspection use
    // the concrete object.
    qdl::OpenGLFunctions& table = gl;
    static const unsigned short indices[3] = {0, 1, 2};
    table.glDrawRangeElements(qdl::GL_TRIANGLES, 0, 2, 3, qdl::GL_UNSIGNED_SHORT, indices);
    table.glClearColor(0.5f, 0.25f, 1.0f, 0.0f);
    EXPECT_EQ(table.glGetUniformLocation(3, "u_color"), 0);
    gl.setUniformLocation("u_color", 7);
    EXPECT_EQ(table.glGetUniformLocation(3, "u_color"), 7);

    // The draw call, the clear colour and two location queries; setUniformLocation only scripts an
    // answer and is not logged.
    ASSERT_EQ(gl.calls().size(), 4u);
    const qdltest::GLCall& draw = gl.calls()[0];
    EXPECT_EQ(draw.slot, 23);
    EXPECT_EQ(draw.str(), "glDrawRangeElements(4, 0, 2, 3, 5123, ptr)");
    EXPECT_EQ(draw.p(5), indices);
    EXPECT_EQ(gl.calls()[1].f(1), 0.25);
    EXPECT_EQ(gl.calls()[3].text(1), "u_color");

    gl.queueErrors({qdl::GL_INVALID_ENUM});
    // A scripted answer is used once, then the default returns: glIsEnabled gives false and then
    // true. The error queue and the scripted ids run out in the same way.
    gl.scriptReturns("glIsEnabled", {0});
    gl.scriptIds("glGenTextures", {0});
    EXPECT_EQ(table.glGetError(), qdl::GL_INVALID_ENUM);
    EXPECT_EQ(table.glGetError(), qdl::GL_NO_ERROR);
    EXPECT_EQ(table.glIsEnabled(qdl::GL_SCISSOR_TEST), qdl::GL_FALSE);
    EXPECT_EQ(table.glIsEnabled(qdl::GL_SCISSOR_TEST), qdl::GL_TRUE);
    qdl::GLuint ids[2] = {9, 9};
    table.glGenTextures(1, ids);
    EXPECT_EQ(ids[0], 0u);
    // The scripted 0 is used up, so these two ids are newly made and count as live until they are
    // deleted.
    table.glGenTextures(2, ids);
    EXPECT_TRUE(gl.isLive(ids[0]) && gl.isLive(ids[1]));
    table.glDeleteTextures(2, ids);
    EXPECT_TRUE(gl.liveIds().empty());
}

TEST(RecordingOpenGLFunctions, WritesInfoLogsWithinTheBuffer)
{
    qdltest::RecordingOpenGLFunctions gl;
    gl.setShaderInfoLog("0:1: error");
    char buffer[6];
    std::memset(buffer, 'x', sizeof(buffer));
    qdl::GLsizei length = -1;
    // The size of 5 includes the terminating zero, so four characters fit and the reported length
    // is 4. The sixth byte is a guard that must keep its 'x'.
    gl.glGetShaderInfoLog(1, 5, &length, buffer);
    EXPECT_EQ(std::string(buffer), "0:1:");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(buffer[5], 'x');
}

} // namespace

namespace {

// With fixed function offered, the fixed-function calls stand in the same log as the others.
TEST(RecordingOpenGLFunctions, FixedFunctionCallsShareTheLog)
{
    qdl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureOpenGLSupport(2, 1, true);
    qdltest::RecordingGL rec(fixedFunction);
    // A recorder made without capabilities offers no fixed-function table.
    EXPECT_EQ(qdltest::RecordingGL().gl().fixedFunctions(), nullptr);
    qdl::OpenGLFixedFunctions* ff = rec.context()->functions()->fixedFunctions();
    ASSERT_EQ(ff, &rec.fixed());
    // Empties the log so that the full comparison below sees only the calls made from here on.
    rec.gl().clearCalls();

    const qdl::GLdouble matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ff->glMatrixMode(qdl::GL_PROJECTION);
    ff->glLoadMatrixd(matrix);
    rec.gl().glClear(qdl::GL_COLOR_BUFFER_BIT);
    // Scripted for one call: the first returns 100, the second the default 0.
    rec.gl().scriptReturns("gluBuild2DMipmaps", {100});
    EXPECT_EQ(ff->gluBuild2DMipmaps(qdl::GL_TEXTURE_2D, 4, 2, 2, qdl::GL_RGBA, qdl::GL_UNSIGNED_BYTE, nullptr), 100);
    EXPECT_EQ(ff->gluBuild2DMipmaps(qdl::GL_TEXTURE_2D, 4, 2, 2, qdl::GL_RGBA, qdl::GL_UNSIGNED_BYTE, nullptr), 0);
    EXPECT_EQ(rec.gl().callTexts(),
              (std::vector<std::string>{"glMatrixMode(5889)", "glLoadMatrixd(ptr)", "glClear(16384)",
                                        "gluBuild2DMipmaps(3553, 4, 2, 2, 6408, 5121, null)",
                                        "gluBuild2DMipmaps(3553, 4, 2, 2, 6408, 5121, null)"}));
    EXPECT_EQ(rec.gl().calls()[1].slot, 33);
    // Only the pointer is recorded, not the sixteen values, so the array has to live as long as a
    // test wants to look at it.
    EXPECT_EQ(rec.gl().calls()[1].p(0), matrix);
}

} // namespace
