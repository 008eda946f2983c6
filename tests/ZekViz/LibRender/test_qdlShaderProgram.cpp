/*
 * Follows a shader program from naming through linking and uniform discovery to use, validation
 * and deletion, on a recording OpenGL. Linking compiles the attached shaders where needed,
 * attaches them, binds the attribute locations, links, and then stores the locations of the active
 * uniforms. A program can be used only while its last link succeeded and still matches its
 * shaders, so adding a shader or deleting the program makes a new link due first. The helper
 * ShaderTestProgram holds a program with a vertex and a fragment shader and prepares the
 * recorder's answers, so most tests change just the answer they are about.
 */
#include "qdlCamera.h"
#include "qdlMatrixState.h"
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlShaderTestProgram.h"
#include "qdlTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace test_qdlShaderProgram {

namespace {

using qdltest::ascii;
using qdltest::ShaderTestProgram;

TEST(ShaderProgram, NameHash)
{
    // The hash starts at 0 and takes hash * 31 + byte for each character. For "ab" that is 97 * 31
    // + 98 = 3105. The accented letter is byte 233, read as a signed -23, so alone it gives
    // 4294967296 - 23 = 4294967273, and after an "a" it gives 3007 - 23 = 2984.
    const struct {
        qdl::String name;
        unsigned hash;
    } cases[] = {
        {qdl::String("ab"), 3105u},
        {qdl::String(""), 0u},
        // A byte above 127 adds a negative number.
        {qdl::String(u"\u00e9"), 4294967273u},
        {qdl::String(u"a\u00e9"), 2984u},
        // Wraps around in 32 bits.
        {qdl::String("qdlStandardProgram"), 1028051726u},
    };
    for (const auto& c : cases) {
        qdl::ref<qdl::ShaderProgram> program = new qdl::ShaderProgram(c.name);
        EXPECT_EQ(program->programNameHash(), c.hash) << ascii(c.name);
    }
    qdl::ref<qdl::ShaderProgram> program = new qdl::ShaderProgram(qdl::String("x"));
    // The hash must follow the name. A stale one would still be 120, the value for "x".
    program->setProgramName(qdl::String("ab"));
    EXPECT_EQ(program->programNameHash(), 3105u);
    EXPECT_EQ(ascii(program->programName()), "ab");
}

TEST(ShaderProgram, UnnamedProgramIsNamedByItsShaders)
{
    qdl::ref<qdl::ShaderProgram> program = new qdl::ShaderProgram(qdl::String());
    EXPECT_EQ(ascii(program->programName()), "");
    // Without a name of its own the program joins the names of its shaders with " # " in the order
    // they are added, so its log messages can still tell it apart.
    program->addShader(new qdl::Shader(qdl::Shader::VERTEX_SHADER, qdl::String("Vertex_Std")));
    program->addShader(new qdl::Shader(qdl::Shader::FRAGMENT_SHADER, qdl::String("Frag_Unlit")));
    EXPECT_EQ(ascii(program->programName()), "Vertex_Std # Frag_Unlit");
    EXPECT_EQ(program->shaderCount(), 2u);
    EXPECT_EQ(ascii(program->shader(1)->shaderName()), "Frag_Unlit");

    qdltest::ExpectAsserts asserts;
    // The two misuses each raise one assertion and then do nothing harmful: an index equal to the
    // count gives null, and adding null leaves the count at 2.
    EXPECT_EQ(program->shader(2), nullptr);
    program->addShader(nullptr);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"index < shaderCount()", "shader"}));
    EXPECT_EQ(program->shaderCount(), 2u);
}

TEST(ShaderProgram, LinkAttachesBindsLinksAndLearnsUniforms)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {});
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    // The ids are read after the link because the objects do not exist before it. The expected
    // texts are built from them, so the test does not depend on how the recorder numbers objects.
    const std::string p = std::to_string(t.program->programOglId());
    const std::string v = std::to_string(t.vertex->shaderOglId());
    const std::string f = std::to_string(t.fragment->shaderOglId());
    // Each shader is compiled and attached before the next one is touched. The attribute locations
    // must be bound before glLinkProgram, since a binding takes effect only at the next link.
    // 35714 is GL_LINK_STATUS, 35718 is GL_ACTIVE_UNIFORMS and 35719 is
    // GL_ACTIVE_UNIFORM_MAX_LENGTH; the last two start the uniform discovery, which finds nothing
    // to ask for here.
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{
                                        "glCreateProgram()",
                                        "glCreateShader(35633)",
                                        "glShaderSource(" + v + ", 1, ptr, null)",
                                        "glGetError()",
                                        "glCompileShader(" + v + ")",
                                        "glGetShaderiv(" + v + ", 35713, ptr)",
                                        "glAttachShader(" + p + ", " + v + ")",
                                        "glGetError()",
                                        "glCreateShader(35632)",
                                        "glShaderSource(" + f + ", 1, ptr, null)",
                                        "glGetError()",
                                        "glCompileShader(" + f + ")",
                                        "glGetShaderiv(" + f + ", 35713, ptr)",
                                        "glAttachShader(" + p + ", " + f + ")",
                                        "glGetError()",
                                        "glBindAttribLocation(" + p + ", 0, ptr)",
                                        "glBindAttribLocation(" + p + ", 2, ptr)",
                                        "glBindAttribLocation(" + p + ", 3, ptr)",
                                        "glBindAttribLocation(" + p + ", 8, ptr)",
                                        "glGetError()",
                                        "glLinkProgram(" + p + ")",
                                        "glGetProgramiv(" + p + ", 35714, ptr)",
                                        "glGetProgramiv(" + p + ", 35718, ptr)",
                                        "glGetProgramiv(" + p + ", 35719, ptr)",
                                    }));
    std::vector<std::string> attributes;
    // The names are hidden behind "ptr" in the texts above, so they are compared on their own.
    // Read together, the lists pair location 0 with qdla_vertex, 2 with qdla_normal, 3 with
    // qdla_color and 8 with qdla_texCoord. Vertex data is fed by these numbers, so a swapped pair
    // would draw wrongly without any OpenGL error.
    for (const qdltest::GLCall& c : rec.gl().callsNamed("glBindAttribLocation")) attributes.push_back(c.text(2));
    EXPECT_EQ(attributes, (std::vector<std::string>{"qdla_vertex", "qdla_normal", "qdla_color", "qdla_texCoord"}));

    // Linked and unchanged: nothing is sent.
    rec.gl().clearCalls();
    EXPECT_TRUE(t.program->linkProgram(rec.context()));
    EXPECT_TRUE(rec.gl().calls().empty());
}

TEST(ShaderProgram, RebuiltShaderRelinksOnANewProgramObject)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {});
    ASSERT_TRUE(t.link());
    const qdl::GLuint first = t.program->programOglId();

    // The program was linked while the vertex shader had tick 0. Deleting and compiling it again
    // moves the tick to 1, and that difference is what makes linkProgram act, as nothing was
    // called on the program itself.
    t.vertex->deleteShader(rec.context());
    ASSERT_TRUE(t.vertex->compile(rec.context()));
    EXPECT_EQ(t.vertex->versionTick(), 1u);
    // The record is cleared after the compile above, so the counts below cover the relink alone.
    rec.gl().clearCalls();
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    EXPECT_EQ(rec.gl().callsNamed("glDeleteProgram").at(0).u(0), first);
    const qdl::GLuint second = t.program->programOglId();
    EXPECT_NE(second, first);
    EXPECT_FALSE(rec.gl().isLive(first));
    // Both shaders attached again; the compiled ones are not compiled anew.
    EXPECT_EQ(rec.gl().count("glAttachShader"), 2u);
    EXPECT_EQ(rec.gl().count("glCompileShader"), 0u);

    // An added shader makes a link due too.
    qdl::ref<qdl::Shader> extra =
        new qdl::Shader(qdl::Shader::FRAGMENT_SHADER, qdl::String("extra"), qdl::String("void f() {}"));
    t.program->addShader(extra.p());
    // useProgram does not link on its own. It refuses while a link is due, so callers have to run
    // linkProgram first.
    EXPECT_FALSE(t.program->useProgram(rec.context()));
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    EXPECT_NE(t.program->programOglId(), second);
    // This shader is not one of the helper's two, so the test deletes it itself.
    extra->deleteShader(rec.context());
}

TEST(ShaderProgram, LinkFailuresAreLoggedAndKeepTheLinkDue)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    {
        ShaderTestProgram t(rec, {});
        // The single scripted id of 0 is how OpenGL reports that it could not create a program.
        rec.gl().scriptIds("glCreateProgram", {0});
        EXPECT_FALSE(t.program->linkProgram(rec.context()));
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Unable to create program 'prog'"});
    }
    {
        ShaderTestProgram t(rec, {});
        // Drops the message of the block before, since each block compares the complete list.
        log.take();
        rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_FALSE);
        t.fragment = new qdl::Shader(qdl::Shader::FRAGMENT_SHADER, qdl::String("fs"));
        // The program has no name and one shader, so it is called 'fs' in its own message too. The
        // shader reports its error first, then the program adds which shader stopped the link.
        qdl::ref<qdl::ShaderProgram> program = new qdl::ShaderProgram(qdl::String());
        program->addShader(t.fragment.p());
        EXPECT_FALSE(program->linkProgram(rec.context()));
        EXPECT_EQ(log.messages(), (std::vector<std::string>{"Error compiling shader: 'fs'\nShader source is empty",
                                                            "Error compiling shader 'fs' attached to program 'fs'"}));
        EXPECT_FALSE(program->useProgram(rec.context()));
        program->deleteProgram(rec.context());
    }
    {
        ShaderTestProgram t(rec, {});
        log.take();
        // The block above left the compile status at false. The link error expected here can only
        // be reached because a fresh helper answers compiles with success again.
        rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_FALSE);
        // The reported length is larger than needed: the text has 33 characters and takes 34 with
        // its terminator. The message must end at the terminator and not carry the rest of the
        // buffer along.
        rec.gl().setProgramiv(qdl::GL_INFO_LOG_LENGTH, 40);
        rec.gl().setProgramInfoLog("error: vertex shader lacks `main'");
        EXPECT_FALSE(t.program->linkProgram(rec.context()));
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{"Error linking shader program 'prog', GLSL details:\n"
                                           "error: vertex shader lacks `main'"});
        EXPECT_FALSE(t.program->useProgram(rec.context()));
        // Uniforms are learned only after a successful link, so each name is unknown here.
        EXPECT_EQ(t.program->uniformLocation("anything"), -1);

        // The next link starts again from a new program object.
        const qdl::GLuint failed = t.program->programOglId();
        rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_TRUE);
        EXPECT_TRUE(t.program->linkProgram(rec.context()));
        EXPECT_NE(t.program->programOglId(), failed);
        EXPECT_FALSE(rec.gl().isLive(failed));
    }
}

TEST(ShaderProgram, ActiveUniformsByBareNameFixedApart)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_color", 4}, {"u_weights[0]", 7}, {"qdlu_modelViewMatrix", 2}, {"u_gone", -1}});
    // Before the first link no locations are stored, and -1 is the answer for an unknown name, the
    // same value OpenGL uses.
    EXPECT_EQ(t.program->uniformLocation("u_color"), -1);
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    EXPECT_EQ(t.program->uniformLocation("u_color"), 4);
    EXPECT_EQ(t.program->uniformLocation("u_weights"), 7);
    // The "[0]" that OpenGL adds to array names is cut off during discovery, not during lookup.
    // Callers therefore have to ask for the bare name.
    EXPECT_EQ(t.program->uniformLocation("u_weights[0]"), -1);
    EXPECT_EQ(t.program->uniformLocation("qdlu_modelViewMatrix"), 2);
    EXPECT_EQ(t.program->uniformLocation("u_gone"), -1);
    // Names are compared with their case, and a null name is answered with -1 like an unknown one.
    EXPECT_EQ(t.program->uniformLocation("u_Color"), -1);
    EXPECT_EQ(t.program->uniformLocation(nullptr), -1);

    std::vector<std::string> located;
    for (const qdltest::GLCall& c : rec.gl().callsNamed("glGetUniformLocation")) located.push_back(c.text(1));
    // Four queries for four active uniforms, although seven lookups ran after the link: lookups
    // read the stored locations and send nothing to OpenGL.
    EXPECT_EQ(located, (std::vector<std::string>{"u_color", "u_weights", "qdlu_modelViewMatrix", "u_gone"}));
    // The buffer size handed over is the longest name with its terminator.
    EXPECT_EQ(rec.gl().callsNamed("glGetActiveUniform").at(0).i(2), 21);
}

// A driver that reports wrong lengths or fills the buffer without a terminator: names are taken
// from inside the buffer only, and a length of 0 skips the index.
TEST(ShaderProgram, UniformNamesStayInsideTheirBuffer)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_a", 1}, {"u_b", 2}, {"u_c", 3}});
    // Arguments 1, 2, 3 and 6 are the uniform index, the buffer size, the returned length and the
    // name buffer. The longest declared name has 3 characters, so the size handed over is 4 and
    // index 0 fills all of it with 'z'.
    rec.gl().onCall("glGetActiveUniform", [](qdltest::GLCall& c) {
        const qdl::GLsizei bufSize = static_cast<qdl::GLsizei>(c.i(2));
        switch (c.u(1)) {
        case 0:
            std::memset(c.out<char>(6), 'z', static_cast<size_t>(bufSize));
            *c.out<qdl::GLsizei>(3) = 1000;
            break;
        case 1: *c.out<qdl::GLsizei>(3) = 0; break;
        // A length of 2 for "u_c" is believed, because it lies inside the buffer, and the name
        // becomes "u_".
        default: *c.out<qdl::GLsizei>(3) = 2; break;
        }
    });
    // The changed names need locations of their own, since the helper knows only the declared
    // ones. The claimed length of 1000 is cut to the 4 bytes there are, which gives "zzzz".
    rec.gl().setUniformLocation("zzzz", 9);
    rec.gl().setUniformLocation("u_", 5);
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    EXPECT_EQ(t.program->uniformLocation("zzzz"), 9);
    EXPECT_EQ(t.program->uniformLocation("u_b"), -1);
    EXPECT_EQ(t.program->uniformLocation("u_"), 5);
    // Index 1 is skipped before its location is asked for, so three uniforms lead to two queries.
    EXPECT_EQ(rec.gl().count("glGetUniformLocation"), 2u);
}

TEST(ShaderProgram, NoActiveUniformsStopsDiscovery)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_a", 1}});
    // The helper still declares one uniform. A longest name of 0 leaves no room for a name buffer,
    // so discovery ends before the first glGetActiveUniform, and the link still counts as a
    // success.
    rec.gl().setProgramiv(qdl::GL_ACTIVE_UNIFORM_MAX_LENGTH, 0);
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    EXPECT_EQ(rec.gl().count("glGetActiveUniform"), 0u);
    EXPECT_EQ(t.program->uniformLocation("u_a"), -1);
}

TEST(ShaderProgram, FixedUniformsAreSentFromTheMatrixState)
{
    // The position in this list is the sending order the test expects, and location 18 + i belongs
    // to entry i. Entries 0 to 8 are 4x4 matrices, 9 is the 3x3 normal matrix, 10 and 11 are
    // integers and 12 is a float. The loops and fixed numbers below rely on this layout.
    const char* const names[] = {
        "qdlu_projectionMatrix",     "qdlu_viewMatrix",          "qdlu_viewMatrixInverse",
        "qdlu_modelMatrix",          "qdlu_modelMatrixInverse",  "qdlu_modelMatrixInverseTranspose",
        "qdlu_modelViewMatrix",      "qdlu_modelViewMatrixInverse", "qdlu_modelViewProjectionMatrix",
        "qdlu_normalMatrix",         "qdlu_viewportWidth",       "qdlu_viewportHeight",
        "qdlu_pixelHeightAtUnitDistance",
    };
    // Discovered in reverse order at locations 30, 29, ...: sent in enumerator order all the same.
    std::vector<qdltest::ShaderTestUniform> uniforms;
    for (int i = 12; i >= 0; --i) uniforms.push_back({names[i], 18 + i});
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, uniforms);
    // link() leaves the call record empty, so the comparison below sees only what
    // applyFixedUniforms sends.
    ASSERT_TRUE(t.link());

    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, 320, 240);
    // An eye off the axes and a model matrix that both moves and rotates keep the model and view
    // matrices apart from their inverses and transposes. With identity matrices, a value sent to
    // the wrong location could go unnoticed.
    camera->setFromLookAt({1, 2, 8}, {0, 0, 0}, {0, 1, 0});
    qdl::MatrixState state(*camera);
    state.setModelMatrix(qdl::Mat4d::fromTranslation({1, 0, 0}) * qdl::Mat4d::fromRotation({0, 0, 1}, 0.3));

    std::map<qdl::GLint, std::vector<float> > sent;
    // Makes a handler that copies the values while the call is running. The recorded pointer may
    // refer to a temporary that is gone once applyFixedUniforms returns, so reading it later would
    // not be valid. The value pointer is the last argument in both matrix calls, and only the
    // number of floats differs, 16 or 9.
    auto keep = [&sent](size_t count) {
        return [&sent, count](qdltest::GLCall& c) {
            const float* values = static_cast<const float*>(c.p(c.args.size() - 1));
            EXPECT_EQ(c.i(1), 1);
            sent[static_cast<qdl::GLint>(c.i(0))] = std::vector<float>(values, values + count);
        };
    };
    rec.gl().onCall("glUniformMatrix4fv", keep(16));
    rec.gl().onCall("glUniformMatrix3fv", keep(9));
    t.program->applyFixedUniforms(rec.context(), state);

    std::vector<std::string> order;
    // Each error check is shortened to a dot, so the list shows that every value sent is followed
    // by its own check.
    for (const qdltest::GLCall& c : rec.gl().calls()) order.push_back(c.name == "glGetError" ? "." : c.str());
    std::vector<std::string> expected;
    for (int i = 0; i < 9; ++i) {
        // The 1 is the number of matrices and the 0 means no transposing, so the floats must
        // already be in the column order OpenGL expects.
        expected.push_back("glUniformMatrix4fv(" + std::to_string(18 + i) + ", 1, 0, ptr)");
        expected.push_back(".");
    }
    expected.insert(expected.end(), {"glUniformMatrix3fv(27, 1, 0, ptr)", ".", "glUniform1i(28, 320)", ".",
                                     "glUniform1i(29, 240)", "."});
    char pixel[64];
    // Formatted with %g to match the way the recorder writes floats, as in "glLineWidth(2.5)". The
    // comparison therefore covers about six significant digits.
    std::snprintf(pixel, sizeof(pixel), "glUniform1f(30, %g)", static_cast<double>(state.pixelHeightAtUnitDistance()));
    expected.insert(expected.end(), {pixel, "."});
    EXPECT_EQ(order, expected);

    const qdl::Mat4f matrices[] = {
        state.projectionMatrix(),       state.viewMatrix(),
        state.viewMatrixInverse(),      state.modelMatrix(),
        state.modelMatrixInverse(),     state.modelMatrixInverseTranspose(),
        state.modelViewMatrix(),        state.modelViewMatrixInverse(),
        state.modelViewProjectionMatrix(),
    };
    for (int i = 0; i < 9; ++i) {
        // Exact comparison of floats works here because both sides come from the same state
        // without further arithmetic. It also shows that the values go out in the order data()
        // holds them.
        EXPECT_EQ(sent[18 + i], std::vector<float>(matrices[i].data(), matrices[i].data() + 16)) << names[i];
    }
    const qdl::Mat3f normal = state.normalMatrix();
    EXPECT_EQ(sent[27], std::vector<float>(normal.data(), normal.data() + 9));
}

TEST(ShaderProgram, ProgramWithoutFixedUniformsSendsNone)
{
    qdltest::RecordingGL rec;
    // 0 is a valid uniform location, so it must not be mistaken for a fixed uniform or for a
    // missing one.
    ShaderTestProgram t(rec, {{"u_color", 0}});
    ASSERT_TRUE(t.link());
    const qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(1, 1), qdl::Mat4d(), qdl::Mat4d());
    t.program->applyFixedUniforms(rec.context(), state);
    EXPECT_TRUE(rec.gl().calls().empty());
}

TEST(ShaderProgram, UseProgramTurnsAnOpenGLErrorIntoFalse)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {});
    // A program that was never linked is refused before OpenGL is called, so whatever program is
    // current stays current.
    EXPECT_FALSE(t.program->useProgram(rec.context()));
    EXPECT_TRUE(rec.gl().calls().empty());

    ASSERT_TRUE(t.link());
    const std::string p = std::to_string(t.program->programOglId());
    EXPECT_TRUE(t.program->useProgram(rec.context()));
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{"glGetError()", "glUseProgram(" + p + ")", "glGetError()"}));

    // An error left over before is cleared first; one raised by the switch fails it.
    rec.gl().queueErrors({qdl::GL_INVALID_VALUE});
    // The leftover error is taken by the first glGetError, before the switch, and so is not blamed
    // on it.
    EXPECT_TRUE(t.program->useProgram(rec.context()));
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    // Queuing the error inside the handler places it after the clearing read, where only the check
    // following glUseProgram can find it.
    rec.gl().onCall("glUseProgram", [&rec](qdltest::GLCall&) { rec.gl().queueErrors({qdl::GL_INVALID_OPERATION}); });
    EXPECT_FALSE(t.program->useProgram(rec.context()));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Operation: Use shader program\nOGL(GL_INVALID_OPERATION): "});

    rec.gl().clearCalls();
    qdl::ShaderProgram::useNoProgram(rec.context());
    // Unlike useProgram, this sends the one call and makes no error check around it.
    EXPECT_EQ(rec.gl().callTexts(), std::vector<std::string>{"glUseProgram(0)"});
}

TEST(ShaderProgram, IsProgramUsedReadsTheCurrentProgram)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {});
    // The unlinked program has id 0, the same number OpenGL reports when no program is current. A
    // plain comparison would call it used, so the missing object has to be ruled out as well.
    rec.gl().setIntegerv(qdl::GL_CURRENT_PROGRAM, {0});
    EXPECT_FALSE(t.program->isProgramUsed(rec.context()));
    ASSERT_TRUE(t.link());
    const qdl::GLint id = static_cast<qdl::GLint>(t.program->programOglId());
    rec.gl().setIntegerv(qdl::GL_CURRENT_PROGRAM, {id});
    EXPECT_TRUE(t.program->isProgramUsed(rec.context()));
    rec.gl().setIntegerv(qdl::GL_CURRENT_PROGRAM, {id + 1});
    EXPECT_FALSE(t.program->isProgramUsed(rec.context()));
    // 35725 is GL_CURRENT_PROGRAM. The answer is read from OpenGL and not remembered, so it stays
    // right when other code switches programs.
    EXPECT_EQ(rec.gl().callTexts().back(), "glGetIntegerv(35725, ptr)");
}

TEST(ShaderProgram, ValidateAndInfoLog)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {});
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    // Without an object, validation fails without logging or calling OpenGL, and the info log is a
    // fixed text.
    EXPECT_FALSE(t.program->validateProgram(rec.context()));
    EXPECT_EQ(ascii(t.program->programInfoLog(rec.context())), "Program object not created.");
    EXPECT_TRUE(rec.gl().calls().empty());

    ASSERT_TRUE(t.link());
    rec.gl().setProgramiv(qdl::GL_VALIDATE_STATUS, qdl::GL_TRUE);
    EXPECT_TRUE(t.program->validateProgram(rec.context()));
    // A successful validation reads just the status. The info log is fetched only after a failure.
    EXPECT_EQ(rec.gl().callNames(), (std::vector<std::string>{"glValidateProgram", "glGetProgramiv"}));

    rec.gl().setProgramiv(qdl::GL_VALIDATE_STATUS, qdl::GL_FALSE);
    rec.gl().setProgramiv(qdl::GL_INFO_LOG_LENGTH, 30);
    rec.gl().setProgramInfoLog("sampler units conflict");
    EXPECT_FALSE(t.program->validateProgram(rec.context()));
    // The driver's text is logged as it is, with no heading and no program name, unlike a link
    // error.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"sampler units conflict"});
    // The reported length is handed on as the buffer size. The text takes 23 bytes with its
    // terminator, and the message above ends there.
    EXPECT_EQ(rec.gl().callsNamed("glGetProgramInfoLog").back().i(1), 30);

    rec.gl().scriptReturns("glIsProgram", {qdl::GL_FALSE});
    EXPECT_EQ(ascii(t.program->programInfoLog(rec.context())),
              "Program object identifier does not correspond to a shader program object.");
}

TEST(ShaderProgram, LocationsAndIdsWithoutAProgramObject)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {});
    EXPECT_EQ(t.program->attributeLocation(rec.context(), "qdla_vertex"), -1);
    EXPECT_EQ(t.program->programOglId(), 0u);
    EXPECT_TRUE(rec.gl().calls().empty());

    ASSERT_TRUE(t.link());
    // The location is set after the link and is still found, so attribute locations are asked from
    // OpenGL at the time of the call, while uniform locations are stored at link time.
    rec.gl().setAttribLocation("qdla_normal", 2);
    EXPECT_EQ(t.program->attributeLocation(rec.context(), "qdla_normal"), 2);

    // Deleted, the program is due for linking again and cannot be used.
    t.program->deleteProgram(rec.context());
    EXPECT_EQ(t.program->programOglId(), 0u);
    EXPECT_FALSE(t.program->useProgram(rec.context()));
    // Deleting twice is allowed. With the id already 0 nothing is sent, and the count stays at 1.
    t.program->deleteProgram(rec.context());
    EXPECT_EQ(rec.gl().count("glDeleteProgram"), 1u);
}

TEST(ShaderProgram, NeedsTheShaderPipeline)
{
    qdl::OpenGLCapabilities old;
    old.configureOpenGLSupport(1, 5, true);
    qdltest::RecordingGL rec(old);
    qdl::ref<qdl::ShaderProgram> program = new qdl::ShaderProgram(qdl::String("p"));
    qdltest::ExpectAsserts asserts;
    program->createProgram(rec.context());
    qdl::ShaderProgram::useNoProgram(rec.context());
    // One assertion comes from createProgram and one from the static useNoProgram, so both check
    // the context on their own. They are compared before the cleanup below, which keeps
    // deleteProgram out of the list.
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"ShaderProgram::supportedOpenGL(oglContext)",
                                                         "ShaderProgram::supportedOpenGL(oglContext)"}));
    program->deleteProgram(rec.context());
}

} // namespace

} // namespace test_qdlShaderProgram
