/*
 * Checks the built-in shader programs that the resource manager makes on request: what they are
 * built from, that they are made once, and how they are released. A table pairs each getter with
 * its expected program name and snippets, and one loop drives them all through a pointer to
 * member. Compile and link results are scripted in the recording function table, so programs link
 * without a real compiler. The later tests follow the programs through deletion, through the
 * manager's destructor, and through a group that has only the null table.
 */
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlRecordingGL.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_qdlOpenGLResourceManagerShaderPrograms {

namespace {

using qdl::OpenGLResourceManager;
using qdltest::ascii;
// Pointer to one of the manager's getters. It is called as (manager->*getter)(context), which lets
// one loop run over getters that differ only in name.
typedef qdl::ShaderProgram* (OpenGLResourceManager::*BuiltInGetter)(qdl::OpenGLContext*);

// One row of expectations for a built-in program.
struct BuiltIn {
    const char* name;
    BuiltInGetter getter;
    // Banner names expected in the vertex shader source, in the order the snippets are joined. The
    // comparison is on whole lists, so an extra snippet or a changed order fails.
    std::vector<std::string> vertexFiles;
    std::vector<std::string> fragmentFiles;
};

// In member order; the banners name the snippets each stage is made of.
const BuiltIn kBuiltIns[] = {
    {"TextShaderProgram", &OpenGLResourceManager::textShaderProgram, {"vs_MinimalTexture"}, {"fs_Text"}},
    {"TextAlphaClippedShaderProgram", &OpenGLResourceManager::textAlphaClippedShaderProgram, {"vs_MinimalTexture"},
     {"fs_TextAlphaClipped"}},
    {"Nudge Shader", &OpenGLResourceManager::nudgeShaderProgram, {"Vert"}, {"Frag"}},
    {"UnlitColorShaderProgram", &OpenGLResourceManager::unlitColorShaderProgram, {"vs_Minimal"},
     {"src_Color", "fs_Unlit"}},
    {"UnlitTextureShaderProgram", &OpenGLResourceManager::unlitTextureShaderProgram, {"vs_MinimalTexture"},
     {"src_Texture", "fs_Unlit"}},
    {"UnlitPointsColorShaderProgram", &OpenGLResourceManager::unlitPointsColorShaderProgram,
     {"calc_PointSizeDirect", "vs_Minimal"}, {"src_Color", "fs_Unlit"}},
    {"VectorDrawerShaderProgram", &OpenGLResourceManager::vectorDrawerShaderProgram, {"vs_VectorDrawer"},
     {"fs_VectorDrawer"}},
    {"VectorSimpleShaderProgram", &OpenGLResourceManager::vectorSimpleShaderProgram, {"vs_VectorSimple"},
     {"fs_VectorSimple"}},
    {"DummyShaderProgram", &OpenGLResourceManager::dummyShaderProgram, {"vs_Minimal"}, {"fs_Void"}},
};

// Collects the snippet names from the banner lines of a shader source, in source order. A source
// without banners gives an empty list.
std::vector<std::string> builtInBanners(const qdl::String& source)
{
    std::vector<std::string> names;
    const std::string text = ascii(source);
    for (size_t at = text.find("// File: "); at != std::string::npos; at = text.find("// File: ", at + 1)) {
        // The banner text is 9 characters long, so the name starts at at + 9 and runs to the line
        // end. For "// File: fs_Text" at position 0 the newline is at 16, and 16 - 0 - 9 = 7
        // characters give "fs_Text". Without a newline the length is huge and substr stops at the
        // end of the text.
        names.push_back(text.substr(at + 9, text.find('\n', at) - at - 9));
    }
    return names;
}

// Every getter builds its program once, from its snippets, and links it.
TEST(OpenGLResourceManagerShaderPrograms, MadeOnceFromTheirSnippets)
{
    qdltest::RecordingGL rec;
    // Both status queries have to answer true, or the programs would count as failed and the log
    // checked at the end would not stay empty.
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_TRUE);
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    OpenGLResourceManager* manager = rec.group()->resourceManager();
    EXPECT_FALSE(manager->hasAnyOpenGLResources());

    for (const BuiltIn& b : kBuiltIns) {
        // The call counter runs on through the whole loop, so each row compares with its own
        // starting value.
        const size_t programsBefore = rec.gl().count("glCreateProgram");
        qdl::ShaderProgram* program = (manager->*b.getter)(rec.context());
        // A null program has to end the test here, because the next lines dereference it.
        ASSERT_NE(program, nullptr) << b.name;
        EXPECT_EQ(ascii(program->programName()), b.name);
        ASSERT_EQ(program->shaderCount(), 2u) << b.name;
        // Shader 0 is the vertex stage and shader 1 the fragment stage. For the unlit colour
        // program the second list must read src_Color, then fs_Unlit.
        EXPECT_EQ(builtInBanners(program->shader(0)->source()), b.vertexFiles) << b.name;
        EXPECT_EQ(builtInBanners(program->shader(1)->source()), b.fragmentFiles) << b.name;
        EXPECT_EQ(rec.gl().count("glCreateProgram"), programsBefore + 1) << b.name;
        EXPECT_NE(program->programOglId(), 0u) << b.name;

        // A second request has to return the same pointer without another glCreateProgram.
        EXPECT_EQ((manager->*b.getter)(rec.context()), program) << b.name;
        EXPECT_EQ(rec.gl().count("glCreateProgram"), programsBefore + 1) << b.name;
    }
    EXPECT_TRUE(manager->hasAnyOpenGLResources());
    EXPECT_TRUE(log.messages().empty());
}

// The text and vector programs do not report their two own uniforms as unset; the others do.
TEST(OpenGLResourceManagerShaderPrograms, TextAndVectorProgramsExemptTheirUniforms)
{
    qdltest::RecordingGL rec;
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_TRUE);
    // These settings belong to the function table and not to one program, so every program made
    // below reports the same three active uniforms. What differs in the results then comes from
    // the exemptions alone.
    rec.gl().setActiveUniforms({{"u_texture2D", 1, qdl::GL_FLOAT},
                                {"u_color", 1, qdl::GL_FLOAT},
                                {"u_transformationMatrix", 1, qdl::GL_FLOAT}});
    // The locations are distinct and not negative, since OpenGL answers -1 for a uniform it cannot
    // find.
    rec.gl().setUniformLocation("u_texture2D", 1);
    rec.gl().setUniformLocation("u_color", 2);
    rec.gl().setUniformLocation("u_transformationMatrix", 3);
    OpenGLResourceManager* manager = rec.group()->resourceManager();

    // Each row lists the uniforms still reported as unset. The text programs exempt u_texture2D
    // and u_color, the vector programs u_color and u_transformationMatrix. The unlit program
    // exempts none, and its names come out in alphabetical order, not in the order they were set
    // above.
    const std::pair<BuiltInGetter, std::vector<std::string> > cases[] = {
        {&OpenGLResourceManager::textShaderProgram, {"u_transformationMatrix"}},
        {&OpenGLResourceManager::textAlphaClippedShaderProgram, {"u_transformationMatrix"}},
        {&OpenGLResourceManager::vectorDrawerShaderProgram, {"u_texture2D"}},
        {&OpenGLResourceManager::vectorSimpleShaderProgram, {"u_texture2D"}},
        {&OpenGLResourceManager::unlitColorShaderProgram, {"u_color", "u_texture2D", "u_transformationMatrix"}},
    };
    for (const auto& c : cases) {
        qdl::ShaderProgram* program = (manager->*c.first)(rec.context());
        // The capture starts after the getter has run, so messages from building the program
        // cannot mix with the report.
        qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
        program->checkReportAllUniformsApplied(rec.context());
        std::vector<std::string> unset;
        // The uniform name is the last word of each message, so the text after the last space is
        // kept.
        for (const std::string& m : log.messages()) unset.push_back(m.substr(m.rfind(' ') + 1));
        EXPECT_EQ(unset, c.second) << ascii(program->programName());
    }
}

// A program in use is deselected before it is deleted; afterwards no member holds a program.
TEST(OpenGLResourceManagerShaderPrograms, DeletedWithEverythingElse)
{
    qdltest::RecordingGL rec;
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_TRUE);
    OpenGLResourceManager* manager = rec.group()->resourceManager();
    // The ids are copied as numbers now, because the programs themselves go with the deletion.
    const unsigned int textId = manager->textShaderProgram(rec.context())->programOglId();
    const unsigned int dummyId = manager->dummyShaderProgram(rec.context())->programOglId();
    // The table now names the dummy program as the current one, so that it alone needs to be
    // deselected before its deletion.
    rec.gl().setIntegerv(qdl::GL_CURRENT_PROGRAM, {static_cast<qdl::GLint>(dummyId)});
    rec.gl().clearCalls();

    manager->deleteAllOpenGLResources(rec.context());
    EXPECT_FALSE(manager->hasAnyOpenGLResources());
    std::vector<std::string> programCalls;
    for (const std::string& call : rec.gl().callTexts()) {
        // The numbers are the lengths of the two function names, so the comparison matches the
        // start of a call text and ignores its arguments. Other calls, such as those for shaders,
        // are left out.
        if (call.compare(0, 12, "glUseProgram") == 0 || call.compare(0, 15, "glDeleteProgram") == 0)
            programCalls.push_back(call);
    }
    // The text program is not in use and is deleted directly. For the dummy program
    // glUseProgram(0) has to come first, as OpenGL only marks a program that is still in use for
    // later deletion.
    EXPECT_EQ(programCalls, (std::vector<std::string>{"glDeleteProgram(" + std::to_string(textId) + ")", "glUseProgram(0)",
                                                      "glDeleteProgram(" + std::to_string(dummyId) + ")"}));
    EXPECT_FALSE(rec.gl().isLive(textId));
    EXPECT_FALSE(rec.gl().isLive(dummyId));

    // Made again on the next request.
    EXPECT_NE(manager->textShaderProgram(rec.context()), nullptr);
    EXPECT_TRUE(manager->hasAnyOpenGLResources());
}

// A manager destroyed with programs still held names each member that was not deleted.
TEST(OpenGLResourceManagerShaderPrograms, DestructorReportsProgramsLeftBehind)
{
    qdltest::RecordingGL rec;
    rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
    rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_TRUE);
    // Declared outside the inner block, so it is still collecting when the manager is destroyed at
    // the end of that block.
    qdltest::ExpectAsserts asserts;
    {
        // A manager of its own: the program objects stay tracked by the group's manager.
        qdl::ref<OpenGLResourceManager> own = new OpenGLResourceManager;
        own->textShaderProgram(rec.context());
        own->dummyShaderProgram(rec.context());
    }
    // Only the two members that were filled are reported, text before dummy. The members whose
    // getters were not called are null and pass their check.
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_textShaderProgram.isNull()", "m_dummyShaderProgram.isNull()"}));
}

// The null table makes no program object: the getter still gives the program, logs why it could
// not link, and does not try again.
TEST(OpenGLResourceManagerShaderPrograms, NullTableStillGivesAProgram)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<qdltest::TestOpenGLContext> context = new qdltest::TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    OpenGLResourceManager* manager = group->resourceManager();

    qdl::ShaderProgram* program = manager->unlitColorShaderProgram(context.p());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->programOglId(), 0u);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Unable to create program 'UnlitColorShaderProgram'"});
    EXPECT_EQ(manager->unlitColorShaderProgram(context.p()), program);
    // The count is still 1 after the second request, which shows that the failed link was not
    // tried again.
    EXPECT_EQ(log.messages().size(), 1u);
    // The manager holds a program without a GL name, and that still counts as a resource.
    EXPECT_TRUE(manager->hasAnyOpenGLResources());

    // This is the group's only context, so its shutdown has to empty the manager, including the
    // program whose id is 0.
    group->contextAboutToBeShutdown(context.p());
    EXPECT_FALSE(manager->hasAnyOpenGLResources());
}

} // namespace

} // namespace test_qdlOpenGLResourceManagerShaderPrograms
