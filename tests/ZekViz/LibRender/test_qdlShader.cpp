/*
 * Drives single shader objects through compiling, deleting and reading the info log, against a
 * recording OpenGL whose answers are set before the call under test. A compile creates the object
 * if there is none, sends the source, compiles and reads the status, and a failure can stop it at
 * several of these steps. The version tick changes on success and on deletion, which lets a user
 * of the shader notice that it was rebuilt.
 */
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlShader.h"
#include "qdlTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace test_qdlShader {

namespace {

using qdltest::ascii;

// The name 'vs' given here comes back in the expected log messages. The default source is plain
// text that no real compiler sees, since the result depends on the status the recorder is told to
// answer.
qdl::ref<qdl::Shader> shaderVertex(const char* source = "void main() { gl_Position = vec4(0.0); }")
{
    return new qdl::Shader(qdl::Shader::VERTEX_SHADER, qdl::String("vs"), qdl::String(source));
}

TEST(Shader, CompileSendsTheSourceOnceAndCountsVersions)
{
    qdltest::RecordingGL rec;
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    qdl::ref<qdl::Shader> shader = shaderVertex();
    // All bits set means not compiled. The first success gives 0, and deletion shows this value
    // again without resetting the count behind it.
    EXPECT_EQ(shader->versionTick(), 0xFFFFFFFFu);
    EXPECT_EQ(shader->shaderOglId(), 0u);

    ASSERT_TRUE(shader->compile(rec.context()));
    const qdl::GLuint id = shader->shaderOglId();
    ASSERT_NE(id, 0u);
    const std::string sid = std::to_string(id);
    // 35633 is GL_VERTEX_SHADER and 35713 is GL_COMPILE_STATUS. The null length array tells OpenGL
    // to read the source up to its terminating zero.
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{
                                        "glCreateShader(35633)",
                                        "glShaderSource(" + sid + ", 1, ptr, null)",
                                        "glGetError()",
                                        "glCompileShader(" + sid + ")",
                                        "glGetShaderiv(" + sid + ", 35713, ptr)",
                                    }));
    // Pointers appear only as "ptr" in the call texts, so the source itself has to be compared
    // through the recorded data.
    EXPECT_EQ(rec.gl().callsNamed("glShaderSource").at(0).data, "void main() { gl_Position = vec4(0.0); }");
    EXPECT_EQ(shader->versionTick(), 0u);

    // Already compiled: only the status is read.
    rec.gl().clearCalls();
    EXPECT_TRUE(shader->compile(rec.context()));
    EXPECT_EQ(rec.gl().callTexts(), std::vector<std::string>{"glGetShaderiv(" + sid + ", 35713, ptr)"});
    EXPECT_EQ(shader->versionTick(), 0u);

    rec.gl().clearCalls();
    shader->deleteShader(rec.context());
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{"glDeleteShader(" + sid + ")", "glGetError()"}));
    EXPECT_EQ(shader->versionTick(), 0xFFFFFFFFu);
    EXPECT_EQ(shader->shaderOglId(), 0u);
    // With the id back at 0, a second deletion sends nothing. The count below covers both calls
    // and stays at 1.
    shader->deleteShader(rec.context());
    EXPECT_EQ(rec.gl().count("glDeleteShader"), 1u);

    // A new object, and the count goes on.
    ASSERT_TRUE(shader->compile(rec.context()));
    EXPECT_NE(shader->shaderOglId(), id);
    EXPECT_EQ(shader->versionTick(), 1u);
    shader->deleteShader(rec.context());
}

TEST(Shader, TypesMapToOpenGLShaderTypes)
{
    qdltest::RecordingGL rec;
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    // 7 is no declared shader type. It raises one assertion and then falls back to a vertex
    // shader, 0x8B31, so the compile still succeeds.
    const std::pair<int, qdl::GLenum> types[] = {
        {qdl::Shader::VERTEX_SHADER, 0x8B31}, {qdl::Shader::FRAGMENT_SHADER, 0x8B30},
        {qdl::Shader::GEOMETRY_SHADER, 0x8DD9}, {7, 0x8B31}};
    for (const auto& t : types) {
        // Without clearing, at(0) below would find the glCreateShader call of the first pass each
        // time.
        rec.gl().clearCalls();
        qdl::ref<qdl::Shader> shader =
            new qdl::Shader(static_cast<qdl::Shader::ShaderType>(t.first), qdl::String("s"), qdl::String("x"));
        qdltest::ExpectAsserts asserts;
        EXPECT_TRUE(shader->compile(rec.context()));
        EXPECT_EQ(rec.gl().callsNamed("glCreateShader").at(0).u(0), t.second) << t.first;
        EXPECT_EQ(asserts.count(), t.first == 7 ? 1u : 0u);
        shader->deleteShader(rec.context());
    }
}

TEST(Shader, EmptySourceFailsButKeepsTheObject)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdl::ref<qdl::Shader> shader = new qdl::Shader(qdl::Shader::FRAGMENT_SHADER, qdl::String("empty"));
    EXPECT_FALSE(shader->compile(rec.context()));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Error compiling shader: 'empty'\nShader source is empty"});
    // The source is checked after the object is created but before glShaderSource, so a failed
    // compile leaves a live object that must still be deleted.
    EXPECT_EQ(rec.gl().callNames(), std::vector<std::string>{"glCreateShader"});
    EXPECT_NE(shader->shaderOglId(), 0u);
    EXPECT_EQ(shader->versionTick(), 0xFFFFFFFFu);
    shader->deleteShader(rec.context());
    EXPECT_TRUE(rec.gl().liveIds().empty());
}

TEST(Shader, CompilerErrorIsLoggedWithTheDriversText)
{
    qdltest::RecordingGL rec;
    const std::string driverLog = "0:1(10): error: syntax error, unexpected '}'";
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_FALSE);
    // OpenGL counts the terminating zero in the reported log length, hence the one added to the
    // text size.
    rec.gl().setShaderiv(qdl::GL_INFO_LOG_LENGTH, static_cast<qdl::GLint>(driverLog.size() + 1));
    rec.gl().setShaderInfoLog(driverLog);
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdl::ref<qdl::Shader> shader = shaderVertex("void main() { }}");
    EXPECT_FALSE(shader->compile(rec.context()));
    const std::vector<qdl::LogEvent> events = log.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(ascii(events[0].message()), "Error compiling shader: 'vs'\nGLSL details:\n" + driverLog);
    EXPECT_GT(events[0].location().lineNumber(), 0);
    EXPECT_EQ(shader->versionTick(), 0xFFFFFFFFu);

    // The next compile sends the source again to the same object.
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    // The failure kept the object and did not advance the count, so this success needs no second
    // glCreateShader and gets tick 0 rather than 1.
    EXPECT_TRUE(shader->compile(rec.context()));
    EXPECT_EQ(rec.gl().count("glCreateShader"), 1u);
    EXPECT_EQ(rec.gl().count("glShaderSource"), 2u);
    EXPECT_EQ(shader->versionTick(), 0u);
    shader->deleteShader(rec.context());
}

// The message is built, the log read, also when nothing is logged.
TEST(Shader, FailureReadsTheLogEvenWhenErrorsAreNotLogged)
{
    qdltest::RecordingGL rec;
    rec.gl().setShaderiv(qdl::GL_INFO_LOG_LENGTH, 4);
    // The threshold of 0 keeps the error from being captured. The status is left unset, which
    // compile takes as a failure.
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 0);
    qdl::ref<qdl::Shader> shader = shaderVertex();
    EXPECT_FALSE(shader->compile(rec.context()));
    EXPECT_EQ(rec.gl().count("glGetShaderInfoLog"), 1u);
    EXPECT_TRUE(log.messages().empty());
    shader->deleteShader(rec.context());
}

TEST(Shader, InfoLogAnswers)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::Shader> shader = shaderVertex();
    // With no object the answer is a fixed text, given before any OpenGL call, not even
    // glIsShader.
    EXPECT_EQ(ascii(shader->shaderInfoLog(rec.context())), "Shader object not created.");
    EXPECT_EQ(rec.gl().calls().size(), 0u);

    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    ASSERT_TRUE(shader->compile(rec.context()));
    // A driver that writes no log.
    EXPECT_EQ(ascii(shader->shaderInfoLog(rec.context())), "");

    // This script holds a single answer. The last read below gets past the glIsShader check again
    // and reaches the log.
    rec.gl().scriptReturns("glIsShader", {qdl::GL_FALSE});
    EXPECT_EQ(ascii(shader->shaderInfoLog(rec.context())),
              "Shader object identifier does not correspond to a shader object.");

    // The buffer is the reported length plus a zero, handed over as the length: a driver that
    // fills all of it without a terminator still gives a text that ends inside.
    rec.gl().setShaderiv(qdl::GL_INFO_LOG_LENGTH, 6);
    // Starts at -1 so that a handler that never ran cannot pass the check for 6.
    qdl::GLsizei bufSize = -1;
    rec.gl().onCall("glGetShaderInfoLog", [&bufSize](qdltest::GLCall& c) {
        bufSize = static_cast<qdl::GLsizei>(c.i(1));
        EXPECT_EQ(c.p(2), nullptr);
        std::memset(c.out<char>(3), 'x', static_cast<size_t>(bufSize));
    });
    EXPECT_EQ(ascii(shader->shaderInfoLog(rec.context())), "xxxxxx");
    EXPECT_EQ(bufSize, 6);
    shader->deleteShader(rec.context());
}

TEST(Shader, NoObjectFromOpenGLFailsQuietly)
{
    qdltest::RecordingGL rec;
    // glCreateShader returns 0 when it fails. The compile must stop there, because later calls
    // would be made on object 0.
    rec.gl().scriptIds("glCreateShader", {0});
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdl::ref<qdl::Shader> shader = shaderVertex();
    EXPECT_FALSE(shader->compile(rec.context()));
    EXPECT_EQ(shader->shaderOglId(), 0u);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(rec.gl().callNames(), std::vector<std::string>{"glCreateShader"});
}

TEST(Shader, NeedsTheShaderPipeline)
{
    qdl::OpenGLCapabilities old;
    // Shader objects entered core OpenGL with 2.0, so 1.5 lacks the pipeline. Only the assertion
    // is checked here, not the result of the compile.
    old.configureOpenGLSupport(1, 5, true);
    qdltest::RecordingGL rec(old);
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    qdl::ref<qdl::Shader> shader = shaderVertex();
    qdltest::ExpectAsserts asserts;
    shader->compile(rec.context());
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"ShaderProgram::supportedOpenGL(oglContext)"});
    shader->deleteShader(rec.context());
}

} // namespace

} // namespace test_qdlShader
