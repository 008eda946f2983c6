/*
 * Drives shaders and programs through a real driver: compiling, linking, sending uniforms and
 * switching the current program. The fixture builds programs from the two GLSL texts below and
 * remembers what it made, so that TearDown() can delete it while the context is still there.
 * Values are sent through the program class but read back with OpenGL's own query functions, so an
 * error in the sending code cannot hide behind a matching error in the reading code.
 */
#include "qdlCamera.h"
#include "qdlMatrixState.h"
#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLError.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"
#include "qdlTestSupport.h"
#include "qdlUniformFloat.h"
#include "qdlUniformInt.h"
#include "qdlUniformMatrixf.h"

#include <gtest/gtest.h>

namespace test_mesaShaderProgram {

namespace {

using qdltest::ascii;

// Uses every fixed attribute and uniform, so none is optimised away, plus an array and two
// uniforms of its own.
const char* const kMesaProgramVertex =
    "attribute vec4 qdla_vertex;\n"
    "attribute vec3 qdla_normal;\n"
    "attribute vec4 qdla_color;\n"
    "attribute vec2 qdla_texCoord;\n"
    "uniform mat4 qdlu_projectionMatrix;\n"
    "uniform mat4 qdlu_viewMatrix;\n"
    "uniform mat4 qdlu_viewMatrixInverse;\n"
    "uniform mat4 qdlu_modelMatrix;\n"
    "uniform mat4 qdlu_modelMatrixInverse;\n"
    "uniform mat4 qdlu_modelMatrixInverseTranspose;\n"
    "uniform mat4 qdlu_modelViewMatrix;\n"
    "uniform mat4 qdlu_modelViewMatrixInverse;\n"
    "uniform mat4 qdlu_modelViewProjectionMatrix;\n"
    "uniform mat3 qdlu_normalMatrix;\n"
    "uniform int qdlu_viewportWidth;\n"
    "uniform int qdlu_viewportHeight;\n"
    "uniform float qdlu_pixelHeightAtUnitDistance;\n"
    "uniform float u_weights[3];\n"
    "uniform vec3 u_offset;\n"
    "uniform mat4 u_matrix;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "    mat4 m = qdlu_projectionMatrix + qdlu_viewMatrix + qdlu_viewMatrixInverse + qdlu_modelMatrix\n"
    "           + qdlu_modelMatrixInverse + qdlu_modelMatrixInverseTranspose + qdlu_modelViewMatrix\n"
    "           + qdlu_modelViewMatrixInverse + qdlu_modelViewProjectionMatrix;\n"
    "    float s = float(qdlu_viewportWidth + qdlu_viewportHeight) * qdlu_pixelHeightAtUnitDistance\n"
    "            + u_weights[0] + u_weights[1] + u_weights[2];\n"
    "    v_color = qdla_color + vec4(qdlu_normalMatrix * qdla_normal, s) + vec4(qdla_texCoord, 0.0, 0.0);\n"
    "    gl_Position = m * u_matrix * qdla_vertex + vec4(u_offset, 0.0);\n"
    "}\n";

// Passes the varying straight on. If it went unread, the linker could drop v_color and with it the
// attributes and uniforms that feed only into it.
const char* const kMesaProgramFragment =
    "varying vec4 v_color;\n"
    "void main() { gl_FragColor = v_color; }\n";

// Owns every shader and program made through its helpers until the end of the test, so a test body
// needs no clean-up of its own even when an assertion ends it early.
class MesaShaderProgramTest : public qdltest::MesaTest {
protected:
    // Puts the GLSL header of the current context in front of the body, which lets the same text
    // serve each kind of context, and records the shader for TearDown(). Nothing is compiled yet.
    qdl::ref<qdl::Shader> shader(qdl::Shader::ShaderType type, const char* name, const char* body)
    {
        qdl::ref<qdl::Shader> s = new qdl::Shader(type, qdl::String(name), qdl::String(mesa().glslHeader() + body));
        m_shaders.push_back(s);
        return s;
    }
    // The program of the two texts above, linked.
    qdl::ref<qdl::ShaderProgram> linkedProgram(const char* name)
    {
        qdl::ref<qdl::ShaderProgram> program = new qdl::ShaderProgram(qdl::String(name));
        program->addShader(shader(qdl::Shader::VERTEX_SHADER, "vs", kMesaProgramVertex).p());
        program->addShader(shader(qdl::Shader::FRAGMENT_SHADER, "fs", kMesaProgramFragment).p());
        // A failed link is recorded as a test failure but does not stop the helper, because
        // gtest's ASSERT macros cannot be used in a function that returns a value. The program is
        // registered and returned either way.
        EXPECT_TRUE(program->linkProgram(mesa().context()));
        m_programs.push_back(program);
        return program;
    }
    // The deletions need the context, so they come before the base class's TearDown(). Programs go
    // first, then the shaders they were linked from.
    void TearDown() override
    {
        for (qdl::ref<qdl::ShaderProgram>& p : m_programs) p->deleteProgram(mesa().context());
        for (qdl::ref<qdl::Shader>& s : m_shaders) s->deleteShader(mesa().context());
        qdltest::MesaTest::TearDown();
    }

    // Reads a uniform back from the driver. OpenGL writes as many floats as the uniform has
    // components, whatever count says, so count must be at least that: 1 for a float, 3 for a
    // vec3, 9 for a mat3, 16 for a mat4. The odd fill value makes a read that wrote nothing show
    // up as a mismatch.
    std::vector<float> uniformFloats(qdl::GLuint program, const char* name, size_t count)
    {
        typedef void (*GetUniformfv)(qdl::GLuint, qdl::GLint, qdl::GLfloat*);
        std::vector<float> values(count, -12345.0f);
        const qdl::GLint location = mesa().gl()->glGetUniformLocation(program, name);
        EXPECT_GE(location, 0) << name;
        mesa().proc<GetUniformfv>("glGetUniformfv")(program, location, values.data());
        return values;
    }
    // For single int uniforms. With an unknown name the location is -1, OpenGL raises an error and
    // leaves value alone, so the caller sees -12345 and its comparison fails.
    int uniformInt(qdl::GLuint program, const char* name)
    {
        typedef void (*GetUniformiv)(qdl::GLuint, qdl::GLint, qdl::GLint*);
        qdl::GLint value = -12345;
        mesa().proc<GetUniformiv>("glGetUniformiv")(program, mesa().gl()->glGetUniformLocation(program, name), &value);
        return value;
    }

private:
    std::vector<qdl::ref<qdl::Shader> > m_shaders;
    std::vector<qdl::ref<qdl::ShaderProgram> > m_programs;
};
INSTANTIATE_MESA_TEST_SUITE(MesaShaderProgramTest);

// Covers both outcomes of compile(): the version tick becomes 0 after a success and 0xFFFFFFFF
// after a failure.
TEST_P(MesaShaderProgramTest, ValidShaderCompilesAndABrokenOneFailsWithTheDriversLog)
{
    qdl::ref<qdl::Shader> good = shader(qdl::Shader::FRAGMENT_SHADER, "good", kMesaProgramFragment);
    EXPECT_TRUE(good->compile(mesa().context()));
    EXPECT_EQ(good->versionTick(), 0u);
    EXPECT_TRUE(mesa().isShader(good->shaderOglId()));

    qdl::ref<qdl::Shader> broken =
        shader(qdl::Shader::VERTEX_SHADER, "broken", "void main() { gl_Position = undeclaredThing; }\n");
    // Capturing starts after the good shader has compiled, so the single message expected below
    // belongs to the broken one.
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    EXPECT_FALSE(broken->compile(mesa().context()));
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string head = "Error compiling shader: 'broken'\nGLSL details:\n";
    ASSERT_EQ(messages[0].compare(0, head.size(), head), 0) << messages[0];
    // What follows the fixed heading must be the driver's log unchanged. It is checked twice: it
    // names the undeclared identifier, and it equals what shaderInfoLog() returns.
    const std::string driverLog = messages[0].substr(head.size());
    EXPECT_NE(driverLog.find("undeclaredThing"), std::string::npos) << driverLog;
    EXPECT_EQ(driverLog, ascii(broken->shaderInfoLog(mesa().context())));
    EXPECT_EQ(broken->versionTick(), 0xFFFFFFFFu);
}

TEST_P(MesaShaderProgramTest, LinkBindsTheFixedAttributesAndFindsArraysByBareName)
{
    qdl::ref<qdl::ShaderProgram> program = linkedProgram("attributes");
    EXPECT_TRUE(mesa().isProgram(program->programOglId()));
    // The test binds no locations itself, so these numbers must come from linkProgram(). A driver
    // left to choose could number the four attributes differently.
    const std::pair<const char*, int> attributes[] = {
        {"qdla_vertex", 0}, {"qdla_normal", 2}, {"qdla_color", 3}, {"qdla_texCoord", 8}};
    for (const auto& a : attributes) EXPECT_EQ(program->attributeLocation(mesa().context(), a.first), a.second);

    // OpenGL lists an active array as u_weights[0], while the program files it under the bare
    // name, so looking it up with the suffix gives -1. The raw queries in the next test go to the
    // driver and do use the suffix.
    EXPECT_GE(program->uniformLocation("u_weights"), 0);
    EXPECT_EQ(program->uniformLocation("u_weights[0]"), -1);
    EXPECT_GE(program->uniformLocation("qdlu_normalMatrix"), 0);
    EXPECT_EQ(program->uniformLocation("u_unknown"), -1);
    EXPECT_TRUE(program->validateProgram(mesa().context()));
}

// Sends the shader's own uniforms one at a time, then the fixed ones in a single call, and
// compares each with what the driver holds. The comparisons are exact, since the same floats are
// sent and read back without arithmetic in between.
TEST_P(MesaShaderProgramTest, SentValuesReadBackEqual)
{
    qdl::ref<qdl::ShaderProgram> program = linkedProgram("values");
    // OpenGL's uniform calls write to the program in use, so this has to come before any value is
    // applied.
    ASSERT_TRUE(program->useProgram(mesa().context()));
    const qdl::GLuint id = program->programOglId();

    qdl::ref<qdl::UniformFloat> weights = new qdl::UniformFloat("u_weights");
    weights->setArray(qdl::Array<float>(std::vector<float>{0.5f, 1.25f, -3.0f}));
    // Sixteen different values, so a transposed upload shows: it would swap, for instance, the
    // elements at index 1 and index 4 of data().
    const qdl::Mat4f matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_TRUE(program->applyUniform(mesa().context(), *weights));
    EXPECT_TRUE(program->applyUniform(mesa().context(), qdl::UniformFloat("u_offset", qdl::Vec3f(0.1f, 0.2f, 0.3f))));
    EXPECT_TRUE(program->applyUniform(mesa().context(), qdl::UniformMatrixf("u_matrix", matrix)));
    // A query returns one array element per location, so the three weights are read separately,
    // each by its indexed name.
    EXPECT_EQ(uniformFloats(id, "u_weights[0]", 1), std::vector<float>{0.5f});
    EXPECT_EQ(uniformFloats(id, "u_weights[1]", 1), std::vector<float>{1.25f});
    EXPECT_EQ(uniformFloats(id, "u_weights[2]", 1), std::vector<float>{-3.0f});
    EXPECT_EQ(uniformFloats(id, "u_offset", 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(uniformFloats(id, "u_matrix", 16), std::vector<float>(matrix.data(), matrix.data() + 16));

    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    // Width and height differ so that swapping the two viewport uniforms would be caught.
    camera->setViewport(0, 0, 64, 48);
    camera->setFromLookAt({2, 3, 9}, {0, 1, 0}, {0, 1, 0});
    qdl::MatrixState state(*camera);
    // A model matrix with both a rotation and a translation differs from its inverse and from its
    // inverse transpose. With the identity all three would be equal, and a value sent to the wrong
    // uniform would go unnoticed.
    state.setModelMatrix(qdl::Mat4d::fromTranslation({1, 2, 3}) * qdl::Mat4d::fromRotation({1, 0, 1}, 0.4));
    program->applyFixedUniforms(mesa().context(), state);

    const std::pair<const char*, qdl::Mat4f> matrices[] = {
        {"qdlu_projectionMatrix", state.projectionMatrix()},
        {"qdlu_viewMatrix", state.viewMatrix()},
        {"qdlu_viewMatrixInverse", state.viewMatrixInverse()},
        {"qdlu_modelMatrix", state.modelMatrix()},
        {"qdlu_modelMatrixInverse", state.modelMatrixInverse()},
        {"qdlu_modelMatrixInverseTranspose", state.modelMatrixInverseTranspose()},
        {"qdlu_modelViewMatrix", state.modelViewMatrix()},
        {"qdlu_modelViewMatrixInverse", state.modelViewMatrixInverse()},
        {"qdlu_modelViewProjectionMatrix", state.modelViewProjectionMatrix()},
    };
    for (const auto& m : matrices) {
        EXPECT_EQ(uniformFloats(id, m.first, 16), std::vector<float>(m.second.data(), m.second.data() + 16))
            << m.first;
    }
    const qdl::Mat3f normal = state.normalMatrix();
    EXPECT_EQ(uniformFloats(id, "qdlu_normalMatrix", 9), std::vector<float>(normal.data(), normal.data() + 9));
    EXPECT_EQ(uniformInt(id, "qdlu_viewportWidth"), 64);
    EXPECT_EQ(uniformInt(id, "qdlu_viewportHeight"), 48);
    // Uniforms start at 0 after a link, so the comparison that follows proves a value was sent
    // only if the expected one is not 0.
    EXPECT_GT(state.pixelHeightAtUnitDistance(), 0.0f);
    EXPECT_EQ(uniformFloats(id, "qdlu_pixelHeightAtUnitDistance", 1),
              std::vector<float>{state.pixelHeightAtUnitDistance()});

    // Every active uniform was given a value.
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    // Depends on all the sends above: the three own uniforms through applyUniform() and the rest
    // through applyFixedUniforms(). A uniform added to the vertex text must also be sent in this
    // test.
    program->checkReportAllUniformsApplied(mesa().context());
    EXPECT_TRUE(log.messages().empty());
    // The same logger is still capturing, so an OpenGL error left pending by the sends or the
    // read-backs would appear as a message here.
    qdl::checkOpenGLErrors(mesa().context(), QDL_CODE_LOCATION);
    EXPECT_TRUE(log.messages().empty());
}

TEST_P(MesaShaderProgramTest, IsProgramUsedFollowsTheCurrentProgram)
{
    qdl::ref<qdl::ShaderProgram> first = linkedProgram("first");
    qdl::ref<qdl::ShaderProgram> second = linkedProgram("second");
    // Made directly and never linked, so it is not registered for TearDown(). It must answer false
    // even while another program is current.
    qdl::ref<qdl::ShaderProgram> unlinked = new qdl::ShaderProgram(qdl::String("unlinked"));
    EXPECT_FALSE(first->isProgramUsed(mesa().context()));
    ASSERT_TRUE(first->useProgram(mesa().context()));
    EXPECT_TRUE(first->isProgramUsed(mesa().context()));
    EXPECT_FALSE(second->isProgramUsed(mesa().context()));
    EXPECT_FALSE(unlinked->isProgramUsed(mesa().context()));
    // Switches straight from one program to the other, without useNoProgram() in between, so the
    // first must stop reporting itself as used merely because the second took over.
    ASSERT_TRUE(second->useProgram(mesa().context()));
    EXPECT_FALSE(first->isProgramUsed(mesa().context()));
    EXPECT_TRUE(second->isProgramUsed(mesa().context()));
    // Also leaves no program current for TearDown(); OpenGL puts off deleting a program that is
    // still in use.
    qdl::ShaderProgram::useNoProgram(mesa().context());
    EXPECT_FALSE(second->isProgramUsed(mesa().context()));
}

} // namespace

} // namespace test_mesaShaderProgram
