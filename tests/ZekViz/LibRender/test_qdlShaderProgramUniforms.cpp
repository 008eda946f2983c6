/*
 * Sends uniforms to a linked program over a recording GL and checks the GL calls, their data and
 * the log. Each test lists the active uniforms with their locations and must call link() before
 * applying anything. An apply call looks up the location by name, sends the value and marks the
 * name as applied; checkReportAllUniformsApplied() later logs the active names without such a
 * mark. Log messages are seen only while a CaptureLogger is in scope, so it is created just before
 * the calls of interest.
 */
#include "qdlMatrixState.h"
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlShaderTestProgram.h"
#include "qdlTestSupport.h"
#include "qdlUniformFloat.h"
#include "qdlUniformInt.h"
#include "qdlUniformMatrixf.h"

#include <gtest/gtest.h>

namespace test_qdlShaderProgramUniforms {

namespace {

using qdltest::ShaderTestProgram;

// The values a glUniform*v call handed over: count values of width floats (or ints).
template <typename T>
std::vector<T> uniformsSent(const qdltest::GLCall& c, size_t width)
{
    // The data pointer is the last argument in every glUniform*v form, also in the matrix form
    // with its extra transpose flag. T must match the call: int for the iv forms, float for the
    // others.
    const T* values = static_cast<const T*>(c.p(c.args.size() - 1));
    // Argument 1 is the count of values, not of components: glUniform3fv(4, 3, ptr) with width 3
    // gives 9 floats.
    return std::vector<T>(values, values + width * static_cast<size_t>(c.i(1)));
}

TEST(ShaderProgramUniforms, UnknownUniformIsLoggedAndNotSent)
{
    qdltest::RecordingGL rec;
    // Each pair is the name of an active uniform and the location reported for it, so sending
    // u_color must show 3 as the first argument.
    ShaderTestProgram t(rec, {{"u_color", 3}});
    ASSERT_TRUE(t.link());
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    EXPECT_FALSE(t.program->applyUniform(rec.context(), qdl::UniformFloat("u_nope", 1.0f)));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"In program 'prog', error applying uniform: u_nope"});
    // This also shows that linking leaves no recorded calls behind, so the lists compared
    // afterwards hold only what applying did.
    EXPECT_TRUE(rec.gl().calls().empty());

    EXPECT_TRUE(t.program->applyUniform(rec.context(), qdl::UniformFloat("u_color", qdl::Color4f(1, 0, 0, 1))));
    // A colour goes out as one value of four floats, and a sent uniform is followed by an error
    // check.
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{"glUniform4fv(3, 1, ptr)", "glGetError()"}));
}

// GL expects the number of vectors or matrices. Passing the number of floats instead would make it
// read beyond the end of the array.
TEST(ShaderProgramUniforms, SendTableCountsValuesNotFloats)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_i", 1}, {"u_f", 2}, {"u_v2", 3}, {"u_v3", 4}, {"u_v4", 5}, {"u_m", 6}});
    ASSERT_TRUE(t.link());

    qdl::ref<qdl::UniformInt> ints = new qdl::UniformInt("u_i");
    ints->setArray(qdl::Array<int>(std::vector<int>{4, 5, 6}));
    qdl::ref<qdl::UniformFloat> v2 = new qdl::UniformFloat("u_v2", qdl::Vec2f(1, 2));
    qdl::ref<qdl::UniformFloat> v3 = new qdl::UniformFloat("u_v3");
    // Three vectors of three floats: the count must be 3, not 9.
    v3->setArray(qdl::Array<qdl::Vec3f>(std::vector<qdl::Vec3f>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    qdl::ref<qdl::UniformMatrixf> m = new qdl::UniformMatrixf("u_m");
    // Two matrices of 16 floats: the count must be 2, and the data must follow each other without
    // gaps.
    m->setArray(qdl::Array<qdl::Mat4f>(std::vector<qdl::Mat4f>{qdl::Mat4f::IDENTITY, qdl::Mat4f::ZERO}));
    qdl::ref<qdl::UniformSet> set = new qdl::UniformSet;
    set->setUniform(ints.p());
    set->setUniform(new qdl::UniformFloat("u_f", 0.25f));
    set->setUniform(v2.p());
    set->setUniform(v3.p());
    set->setUniform(new qdl::UniformFloat("u_v4", qdl::Vec4f(1, 2, 3, 4)));
    set->setUniform(m.p());
    EXPECT_TRUE(t.program->applyUniforms(rec.context(), *set));

    std::vector<std::string> sends;
    // The error checks are left out so that the list shows the sends alone; they are counted
    // further down.
    for (const qdltest::GLCall& c : rec.gl().calls())
        if (c.name != "glGetError") sends.push_back(c.str());
    // The sends follow the order in which the uniforms were put into the set. The 0 in the matrix
    // call is the transpose flag.
    EXPECT_EQ(sends, (std::vector<std::string>{"glUniform1iv(1, 3, ptr)", "glUniform1fv(2, 1, ptr)",
                                               "glUniform2fv(3, 1, ptr)", "glUniform3fv(4, 3, ptr)",
                                               "glUniform4fv(5, 1, ptr)", "glUniformMatrix4fv(6, 2, 0, ptr)"}));
    // One error check per uniform: six uniforms, six checks.
    EXPECT_EQ(rec.gl().count("glGetError"), 6u);
    EXPECT_EQ(uniformsSent<int>(rec.gl().callsNamed("glUniform1iv").at(0), 1), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(uniformsSent<float>(rec.gl().callsNamed("glUniform3fv").at(0), 3),
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const std::vector<float> matrices = uniformsSent<float>(rec.gl().callsNamed("glUniformMatrix4fv").at(0), 16);
    // Two matrices of 16 floats give 32; the indices up to 31 may be read only after this has
    // held.
    ASSERT_EQ(matrices.size(), 32u);
    // Indices 0, 5 and 15 lie on the diagonal of the identity, and 31 is the last element of the
    // zero matrix, which shows that the second matrix was handed over too.
    EXPECT_EQ(matrices[0], 1.0f);
    EXPECT_EQ(matrices[5], 1.0f);
    EXPECT_EQ(matrices[15], 1.0f);
    EXPECT_EQ(matrices[31], 0.0f);
}

TEST(ShaderProgramUniforms, ApplyUniformsTriesAll)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_a", 0}, {"u_b", 1}, {"u_c", 2}});
    ASSERT_TRUE(t.link());
    qdl::ref<qdl::UniformSet> set = new qdl::UniformSet;
    set->setUniform(new qdl::UniformFloat("u_a", 1.0f));
    // The unknown name comes second, so the sends of u_b and u_c prove that the loop goes on after
    // a failure while the result still turns false.
    set->setUniform(new qdl::UniformFloat("u_x", 1.0f));
    set->setUniform(new qdl::UniformFloat("u_b", 1.0f));
    set->setUniform(new qdl::UniformFloat("u_c", 1.0f));
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    EXPECT_FALSE(t.program->applyUniforms(rec.context(), *set));
    EXPECT_EQ(rec.gl().count("glUniform1fv"), 3u);
    EXPECT_EQ(log.messages().size(), 1u);
    // An empty set has nothing that can fail, so the result is true.
    EXPECT_TRUE(t.program->applyUniforms(rec.context(), qdl::UniformSet()));

    // Only the active ones, silently, with one checkpoint at the end.
    rec.gl().clearCalls();
    t.program->applyActiveUniformsOnly(rec.context(), *set);
    EXPECT_EQ(rec.gl().callNames(),
              (std::vector<std::string>{"glUniform1fv", "glUniform1fv", "glUniform1fv", "glGetError"}));
    // Still the one message from applyUniforms() above: reading the log does not empty it, and
    // applyActiveUniformsOnly() added none for u_x.
    EXPECT_EQ(log.messages().size(), 1u);
}

TEST(ShaderProgramUniforms, DefaultUniforms)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_a", 0}, {"u_b", 1}});
    ASSERT_TRUE(t.link());
    // The default set does not exist before the first default is given. Applying the defaults then
    // succeeds without a GL call.
    EXPECT_EQ(t.program->defaultUniformSet(), nullptr);
    EXPECT_TRUE(t.program->applyDefaultUniforms(rec.context()));
    EXPECT_TRUE(rec.gl().calls().empty());

    qdl::ref<qdl::UniformFloat> first = new qdl::UniformFloat("u_a", 1.0f);
    qdl::ref<qdl::UniformFloat> second = new qdl::UniformFloat("u_a", 2.0f);
    t.program->setDefaultUniform(first.p());
    // The same name again replaces the earlier uniform, so the count stays 1 and the pointer is
    // that of the second.
    t.program->setDefaultUniform(second.p());
    ASSERT_NE(t.program->defaultUniformSet(), nullptr);
    EXPECT_EQ(t.program->defaultUniformSet()->count(), 1u);
    EXPECT_EQ(t.program->defaultUniformSet()->uniform("u_a"), second.p());

    qdl::ref<qdl::UniformSet> more = new qdl::UniformSet;
    more->setUniform(new qdl::UniformFloat("u_b", 3.0f));
    more->setUniform(new qdl::UniformFloat("u_z", 3.0f));
    // The given set is merged into the defaults and does not replace them: u_a stays, u_b and u_z
    // join, which makes 3.
    t.program->setDefaultUniforms(more.p());
    EXPECT_EQ(t.program->defaultUniformSet()->count(), 3u);
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    EXPECT_FALSE(t.program->applyDefaultUniforms(rec.context()));
    // u_a and u_b are sent. u_z is not active, so it is logged and makes the result false.
    EXPECT_EQ(rec.gl().count("glUniform1fv"), 2u);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"In program 'prog', error applying uniform: u_z"});
}

// Unsent uniforms are reported by name, the others before the fixed ones; exemptions cover only
// the others, and a uniform whose location is -1 counts as active too.
TEST(ShaderProgramUniforms, ReportOfUniformsNotSet)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_zeta", 0},
                              {"qdlu_viewMatrix", 1},
                              {"u_alpha", 2},
                              {"qdlu_modelMatrix", 3},
                              {"u_exempt", 4},
                              {"u_unlocated", -1}});
    // Exemptions may be given before the link, as here, and must still hold after it.
    t.program->excludeUniformFromAppliedCheck("u_exempt");
    t.program->excludeUniformFromAppliedCheck("qdlu_modelMatrix");
    ASSERT_TRUE(t.link());
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    t.program->checkReportAllUniformsApplied(rec.context());
    // Within each group the names are sorted, whatever order the program lists them in. The
    // exemption of qdlu_modelMatrix has no effect because it is a fixed uniform.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"In program 'prog', uniform not set: u_alpha",
                                                        "In program 'prog', uniform not set: u_unlocated",
                                                        "In program 'prog', uniform not set: u_zeta",
                                                        "In program 'prog', fixed uniform not set: qdlu_modelMatrix",
                                                        "In program 'prog', fixed uniform not set: qdlu_viewMatrix"}));
    log.take();

    const qdl::MatrixState state(qdl::Vec2i(0, 0), qdl::Vec2ui(1, 1), qdl::Mat4d(), qdl::Mat4d());
    // The fixed uniforms take their values from the matrix state, so this one call marks both the
    // view and the model matrix as applied.
    t.program->applyFixedUniforms(rec.context(), state);
    for (const char* name : {"u_zeta", "u_alpha", "u_exempt"}) {
        EXPECT_TRUE(t.program->applyUniform(rec.context(), qdl::UniformFloat(name, 1.0f)));
    }
    t.program->checkReportAllUniformsApplied(rec.context());
    // u_unlocated was never applied, so it alone remains of the five names.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"In program 'prog', uniform not set: u_unlocated"});
    log.take();

    // Cleared tracking reports again; a new link clears it too, and keeps the exemptions.
    t.program->clearUniformApplyTracking();
    t.program->checkReportAllUniformsApplied(rec.context());
    EXPECT_EQ(log.messages().size(), 5u);
    log.take();
    // One uniform is applied before the new link: had the link kept the tracking, the report below
    // would hold 4 names, not 5. Had it lost the exemption of u_exempt, there would be 6.
    t.program->applyUniform(rec.context(), qdl::UniformFloat("u_alpha", 1.0f));
    t.vertex->deleteShader(rec.context());
    ASSERT_TRUE(t.program->linkProgram(rec.context()));
    t.program->checkReportAllUniformsApplied(rec.context());
    EXPECT_EQ(log.messages().size(), 5u);
}

TEST(ShaderProgramUniforms, EveryActiveUniformSentReportsNothing)
{
    qdltest::RecordingGL rec;
    // One ordinary and one fixed uniform, because they are applied through different calls and
    // both have to be marked for the report to stay empty.
    ShaderTestProgram t(rec, {{"u_a", 0}, {"qdlu_viewportWidth", 1}});
    ASSERT_TRUE(t.link());
    t.program->applyUniform(rec.context(), qdl::UniformFloat("u_a", 1.0f));
    t.program->applyFixedUniforms(rec.context(),
                                  qdl::MatrixState(qdl::Vec2i(0, 0), qdl::Vec2ui(8, 8), qdl::Mat4d(), qdl::Mat4d()));
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    t.program->checkReportAllUniformsApplied(rec.context());
    EXPECT_TRUE(log.messages().empty());
}

TEST(ShaderProgramUniforms, UniformWithoutValueIsReportedAndNotSent)
{
    qdltest::RecordingGL rec;
    ShaderTestProgram t(rec, {{"u_a", 0}});
    ASSERT_TRUE(t.link());
    // The assertion's text, with its explanation, as logged on "zek.qdl".
    qdltest::CaptureLogger asserts("zek.qdl");
    // The uniform has a name but no value. The result is true because the name was found; the
    // missing data is reported by the assertion instead.
    EXPECT_TRUE(t.program->applyUniform(rec.context(), qdl::UniformFloat("u_a")));
    EXPECT_EQ(asserts.messages(), std::vector<std::string>{"ASSERT:  (valCount > 0) 'No data set for uniform'"});
    // The error check still runs, though no glUniform call came before it.
    EXPECT_EQ(rec.gl().callNames(), std::vector<std::string>{"glGetError"});
}

} // namespace

} // namespace test_qdlShaderProgramUniforms
