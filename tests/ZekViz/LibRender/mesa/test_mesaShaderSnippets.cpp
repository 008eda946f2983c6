/*
 * Builds shader programs from the library's own snippets on a Mesa context and checks that the
 * driver accepts them. The fixture holds on to generated programs and frees them in TearDown,
 * while the context still exists. Built-in programs come from the context group's resource manager
 * and are tested for linking, sharing and clean deletion. Other programs come from a
 * ShaderProgramGenerator: the set-up tests link whole programs, while the snippet tables compile
 * just the stage under test, beside a trivial partner. Vertex, fragment and geometry stages are
 * then found by their index in the program.
 */
#include "qdlMesaTest.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"
#include "qdlShaderProgramGenerator.h"
#include "qdlShaderSourceProvider.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_mesaShaderSnippets {

namespace {

using qdl::ShaderProgramGenerator;
using qdl::ShaderSourceRepository;
using qdltest::ascii;
typedef ShaderSourceRepository::ShaderIdent Ident;

// What a generated program says when it does not link: the driver's logs of every stage.
std::string snippetProgramLog(qdltest::MesaGL& mesa, qdl::ShaderProgram& program)
{
    // The link log comes first and the compile logs follow, because a link failure often has its
    // cause in a stage that did not compile.
    std::string log = ascii(program.programInfoLog(mesa.context()));
    for (unsigned i = 0; i < program.shaderCount(); ++i) {
        log += "\n" + ascii(program.shader(i)->shaderName()) + ": " +
               ascii(program.shader(i)->shaderInfoLog(mesa.context()));
    }
    return log;
}

// Owns the clean-up for the tests below. A program handed to keep() stays referenced until
// TearDown, so a test may drop its own reference or stop at a failed ASSERT without leaving OpenGL
// objects behind.
class MesaShaderSnippetsTest : public qdltest::MesaTest {
protected:
    void TearDown() override
    {
        // Programs go before their shaders: OpenGL only marks a shader for deletion while it is
        // attached to a program, and deleting the program detaches it. The base class's TearDown
        // comes last, since the deletions here still need the context.
        for (qdl::ref<qdl::ShaderProgram>& p : m_programs) p->deleteProgram(mesa().context());
        for (qdl::ref<qdl::ShaderProgram>& p : m_programs) {
            for (unsigned i = 0; i < p->shaderCount(); ++i) p->shader(i)->deleteShader(mesa().context());
        }
        // The group and its manager are both tested for null before use. The built-in programs are
        // not in m_programs, so the manager has to delete them itself.
        if (qdl::OpenGLContextGroup* group = mesa().group()) {
            if (group->resourceManager()) group->resourceManager()->deleteAllOpenGLResources(mesa().context());
        }
        qdltest::MesaTest::TearDown();
    }
    const qdl::OpenGLCapabilities& capabilities() { return *mesa().context()->capabilities(); }
    qdl::ref<qdl::ShaderProgram> keep(const qdl::ref<qdl::ShaderProgram>& program)
    {
        // The list shares ownership with the caller. The same pointer is returned so that a call
        // can wrap buildProgram() directly.
        m_programs.push_back(program);
        return program;
    }
    void expectLinks(qdl::ref<qdl::ShaderProgram> program, const std::string& what)
    {
        // Kept before linking, so a program that fails to link is cleaned up too. The check is an
        // EXPECT, which lets the loops of the callers go on to the next combination, and the logs
        // after << are gathered only on failure.
        keep(program);
        EXPECT_TRUE(program->linkProgram(mesa().context())) << what << "\n" << snippetProgramLog(mesa(), *program);
    }

private:
    std::vector<qdl::ref<qdl::ShaderProgram> > m_programs;
};
INSTANTIATE_MESA_TEST_SUITE(MesaShaderSnippetsTest);

TEST_P(MesaShaderSnippetsTest, BuiltInProgramsLinkAndAreShared)
{
    // Set up before the first getter runs, so that messages logged while the programs are built
    // and linked are caught for the check after the loop.
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::OpenGLResourceManager* manager = mesa().group()->resourceManager();
    // A pointer to a member function lets one loop call all the getters. A new getter fits the
    // table if it takes just the context and returns a plain ShaderProgram pointer.
    typedef qdl::ShaderProgram* (qdl::OpenGLResourceManager::*Getter)(qdl::OpenGLContext*);
    // The text is compared with the program's own programName(), so it must match to the letter:
    // one entry is \"Nudge Shader\", with a space, unlike its neighbours.
    const std::pair<const char*, Getter> getters[] = {
        {"TextShaderProgram", &qdl::OpenGLResourceManager::textShaderProgram},
        {"TextAlphaClippedShaderProgram", &qdl::OpenGLResourceManager::textAlphaClippedShaderProgram},
        {"Nudge Shader", &qdl::OpenGLResourceManager::nudgeShaderProgram},
        {"UnlitColorShaderProgram", &qdl::OpenGLResourceManager::unlitColorShaderProgram},
        {"UnlitTextureShaderProgram", &qdl::OpenGLResourceManager::unlitTextureShaderProgram},
        {"UnlitPointsColorShaderProgram", &qdl::OpenGLResourceManager::unlitPointsColorShaderProgram},
        {"VectorDrawerShaderProgram", &qdl::OpenGLResourceManager::vectorDrawerShaderProgram},
        {"VectorSimpleShaderProgram", &qdl::OpenGLResourceManager::vectorSimpleShaderProgram},
        {"DummyShaderProgram", &qdl::OpenGLResourceManager::dummyShaderProgram},
    };
    for (const auto& g : getters) {
        qdl::ShaderProgram* program = (manager->*g.second)(mesa().context());
        // An ASSERT, because the next lines dereference the pointer.
        ASSERT_NE(program, nullptr) << g.first;
        EXPECT_EQ(ascii(program->programName()), g.first);
        // Linked already: this only checks.
        EXPECT_TRUE(program->linkProgram(mesa().context())) << g.first << "\n" << snippetProgramLog(mesa(), *program);
        EXPECT_NE(program->programOglId(), 0u) << g.first;
        // A second call has to give the same pointer, which shows that the manager shares one
        // program instead of building another.
        EXPECT_EQ((manager->*g.second)(mesa().context()), program) << g.first;
    }
    EXPECT_TRUE(log.messages().empty());

    // The one in use is deselected before it goes.
    qdl::ShaderProgram* used = manager->unlitColorShaderProgram(mesa().context());
    // The id is read now because it is needed after the deletion, when the program can no longer
    // be asked for it.
    const unsigned int usedId = used->programOglId();
    ASSERT_TRUE(used->useProgram(mesa().context()));
    // OpenGL only marks a program for deletion while it is current, and its id stays valid until
    // then. The two checks at the end therefore belong together: no program is current, and the
    // old id no longer names one.
    manager->deleteAllOpenGLResources(mesa().context());
    EXPECT_FALSE(manager->hasAnyOpenGLResources());
    // Starts at -1 so that a query that writes nothing cannot pass for the expected 0.
    qdl::GLint current = -1;
    mesa().gl()->glGetIntegerv(qdl::GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(mesa().isProgram(usedId));
}

TEST_P(MesaShaderSnippetsTest, SetupsLinkWithAndWithoutFlatNormals)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    // The position in this table is the number printed after \"set-up\" on failure, and the loop
    // bound of 3 below has to follow its length.
    void (ShaderProgramGenerator::*const setups[])() = {&ShaderProgramGenerator::setupHeadlightColor,
                                                          &ShaderProgramGenerator::setupHeadlightColorClipped,
                                                          &ShaderProgramGenerator::setupHeadlightTexture};
    // Flat interpolation only on desktop: on ES, which never counts as desktop 3.0, the
    // generator asks for GL_EXT_gpu_shader4, which ES lacks.
    enum Normals { SMOOTH, COMPUTED, FLAT };
    // On desktop the flat normals take the branch that raises the version to 130.
    if (!mesa().isES()) {
        ASSERT_TRUE(capabilities().supportsOpenGLVer(3, 3));
    }
    for (int s = 0; s < 3; ++s) {
        // SMOOTH adds nothing to the set-up. Desktop runs 3 x 3 = 9 combinations, and ES runs 6
        // because FLAT is skipped there.
        for (Normals normals : {SMOOTH, COMPUTED, FLAT}) {
            if (normals == FLAT && mesa().isES()) continue;
            // A new generator for each combination, so that snippets and normal settings from the
            // one before do not carry over.
            ShaderProgramGenerator generator(qdl::String("setup"), qdl::ShaderSourceProvider::instance(), capabilities());
            (generator.*setups[s])();
            if (normals == COMPUTED) generator.enableFragmentComputedFlatNormals();
            if (normals == FLAT) generator.enableFlatNormalInterpolation();
            // The enum prints as its number: \"set-up 1 normals 2\" means
            // setupHeadlightColorClipped with FLAT.
            expectLinks(generator.buildProgram(), "set-up " + std::to_string(s) + " normals " + std::to_string(normals));
        }
    }
}

// One stage of the table: snippets before the main one, and the main one.
struct SnippetStage {
    // Kept in the order in which they are added to the stage, ahead of the main snippet. It may be
    // empty.
    std::vector<Ident> before;
    Ident main;
};

std::string snippetStageName(const SnippetStage& stage)
{
    // Joins the names in the order they are added, with the main one last. With nothing before it,
    // the main's name stands alone without a \" + \".
    std::string name;
    for (Ident ident : stage.before) name += std::string(ShaderSourceRepository::nameOfIdent(ident)) + " + ";
    return name + ShaderSourceRepository::nameOfIdent(stage.main);
}

// Adds the single-stage compile check to the fixture and keeps the inherited clean-up. The tests
// of the base suite are not run again under this one, as TEST_P ties them to the suite they name.
class MesaShaderSnippetsDesktopTest : public MesaShaderSnippetsTest {
protected:
    // The stage joined by the generator against a trivial other stage, compiled at the version
    // the generator picks.
    void expectCompiles(const SnippetStage& stage, bool vertex, const char* otherText = nullptr)
    {
        ShaderProgramGenerator generator(qdl::String("snippets"), qdl::ShaderSourceProvider::instance(), capabilities());
        // Despite its name, this text goes into the stage under test and not into the trivial one.
        // It is added ahead of the snippets, so that #define lines in it come before the code that
        // reads them.
        if (otherText) {
            if (vertex) generator.addVertexText(qdl::String(otherText));
            else generator.addFragmentText(qdl::String(otherText));
        }
        for (Ident ident : stage.before) {
            if (vertex) generator.addVertexSnippet(ident);
            else generator.addFragmentSnippet(ident);
        }
        // The trivial stage completes the pair, so the program has a vertex and a fragment shader
        // whichever one is tested.
        if (vertex) {
            generator.addVertexSnippet(stage.main);
            generator.addFragmentText(qdl::String("void main() {}\n"));
        } else {
            generator.addVertexText(qdl::String("void main() { gl_Position = vec4(0.0); }\n"));
            generator.addFragmentSnippet(stage.main);
        }
        qdl::ref<qdl::ShaderProgram> program = keep(generator.buildProgram());
        // The vertex shader is at index 0 and the fragment shader at 1. Only the chosen one is
        // compiled and nothing is linked, so its inputs and outputs need no match in the trivial
        // stage.
        qdl::Shader* shader = program->shader(vertex ? 0 : 1);
        EXPECT_TRUE(shader->compile(mesa().context()))
            << snippetStageName(stage) << "\n" << ascii(shader->shaderInfoLog(mesa().context())) << "\n"
            << ascii(shader->source());
    }
};
// With DESKTOP as the single value, the tests of this suite run once each and not on ES.
INSTANTIATE_TEST_SUITE_P(Mesa, MesaShaderSnippetsDesktopTest, ::testing::Values(qdltest::MesaApi::DESKTOP),
                         qdltest::mesaTestName);

TEST_P(MesaShaderSnippetsDesktopTest, EveryVertexMainCompilesWithItsHooks)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    const Ident shadow = ShaderSourceRepository::calcShadowCoord;
    const Ident pointSize = ShaderSourceRepository::calc_PointSizeDirect;
    // The first member lists the hook that goes with the main, or nothing. Each row is compiled
    // twice, so the 17 rows give 34 compiles.
    const SnippetStage mains[] = {
        {{shadow}, ShaderSourceRepository::vs_Standard},
        {{shadow}, ShaderSourceRepository::vs_EnvironmentMapping},
        {{}, ShaderSourceRepository::vs_FullScreenQuad},
        {{pointSize}, ShaderSourceRepository::vs_Minimal},
        {{pointSize}, ShaderSourceRepository::vs_MinimalTexture},
        {{}, ShaderSourceRepository::vs_VectorDrawer},
        {{}, ShaderSourceRepository::vs_VectorSimple},
        {{}, ShaderSourceRepository::vs_DistanceScaledPoints},
        {{}, ShaderSourceRepository::vs_ParticleTraceArrows},
        {{}, ShaderSourceRepository::vs_ParticleTraceComets},
        {{}, ShaderSourceRepository::vs_FixedPixelSize},
        {{shadow}, ShaderSourceRepository::vs_Standard_WorldPos},
        {{shadow}, ShaderSourceRepository::vs_Standard_ModeShape},
        {{shadow}, ShaderSourceRepository::vs_Standard_NoTexture_ModeShape},
        {{shadow}, ShaderSourceRepository::vs_EnvironmentMapping_ModeShape},
        {{pointSize}, ShaderSourceRepository::vs_Minimal_ModeShape},
        {{pointSize}, ShaderSourceRepository::vs_MinimalTexture_ModeShape},
    };
    for (const SnippetStage& stage : mains) {
        // First the main without its hook, which has to compile by itself as well.
        expectCompiles({{}, stage.main}, true);
        SnippetStage clipped = stage;
        // The table is const, so the hook is put into a copy. Clip distances go to the front:
        // vs_Standard becomes calcClipDistances, calcShadowCoord, vs_Standard. Rows without a hook
        // get just the clip snippet before the main.
        clipped.before.insert(clipped.before.begin(), ShaderSourceRepository::calcClipDistances);
        expectCompiles(clipped, true);
    }
}

TEST_P(MesaShaderSnippetsDesktopTest, EveryFragmentMainCompilesWithItsSourceAndLighting)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    // Every source and every lighting snippet is used at least once; mains that call neither
    // stand alone.
    const Ident sources[] = {
        ShaderSourceRepository::src_Color,
        ShaderSourceRepository::src_TwoSidedColor,
        ShaderSourceRepository::src_Texture,
        ShaderSourceRepository::src_TextureGlobalAlpha,
        ShaderSourceRepository::src_TextureFromPointCoord,
        ShaderSourceRepository::src_TextureMultiSample,
        ShaderSourceRepository::src_TextureRectFromFragCoord_v33,
        ShaderSourceRepository::src_TextureModulateGlobalAlpha,
        ShaderSourceRepository::src_TextureFringes,
        ShaderSourceRepository::src_TextureFringesGlobalAlpha,
        ShaderSourceRepository::src_MultiTexture_SG2,
        ShaderSourceRepository::src_MultiTexture_Fringes_SG2,
    };
    const Ident lights[] = {
        ShaderSourceRepository::light_PassThrough,     ShaderSourceRepository::light_Phong,
        ShaderSourceRepository::light_PhongDual,       ShaderSourceRepository::light_SimpleHeadlight,
        ShaderSourceRepository::light_Headlight,
    };
    // The flags tell whether a source and a lighting snippet are to be put before the main. They
    // must agree with what the main calls, or the stage would lack a function it needs.
    struct Main {
        Ident main;
        bool source;
        bool lighting;
    } const mains[] = {
        {ShaderSourceRepository::fs_Standard, true, true},
        {ShaderSourceRepository::fs_Shadow_v33, true, true},
        {ShaderSourceRepository::fs_Unlit, true, false},
        {ShaderSourceRepository::fs_Void, false, false},
        {ShaderSourceRepository::fs_FixedColorMagenta, false, false},
        {ShaderSourceRepository::fs_Text, false, false},
        {ShaderSourceRepository::fs_TextAlphaClipped, false, false},
        {ShaderSourceRepository::fs_VectorDrawer, false, false},
        {ShaderSourceRepository::fs_VectorSimple, false, false},
        {ShaderSourceRepository::fs_UnlitInstancedDrawer, false, false},
        {ShaderSourceRepository::fs_CenterLitSpherePoints, true, false},
        {ShaderSourceRepository::fs_ParticleTraceArrows, true, false},
        {ShaderSourceRepository::fs_ParticleTraceComets, true, false},
        {ShaderSourceRepository::fs_GradientTopBottom, false, false},
        {ShaderSourceRepository::fs_GradientTopMiddleBottom, false, false},
        {ShaderSourceRepository::fs_HighlightStencilBlur_v33, false, false},
        {ShaderSourceRepository::fs_HighlightStencilDraw, false, false},
        {ShaderSourceRepository::fs_HighlightStencilMix_v33, false, false},
        {ShaderSourceRepository::fs_HighlightMix, false, false},
        {ShaderSourceRepository::fs_DepthPeeling_Init, false, false},
        {ShaderSourceRepository::fs_DepthPeeling_Peel_v33, true, true},
        {ShaderSourceRepository::fs_DepthPeeling_Blend_v33, false, false},
        {ShaderSourceRepository::fs_DepthPeeling_Final_v33, false, false},
        {ShaderSourceRepository::fs_DepthPeelingFront_Init, true, true},
        {ShaderSourceRepository::fs_DepthPeelingFront_Peel_v33, true, true},
        {ShaderSourceRepository::fs_DepthPeelingFront_Blend_v33, false, false},
        {ShaderSourceRepository::fs_DepthPeelingFront_Final_v33, false, false},
        {ShaderSourceRepository::fs_TransparentWeightedAverage_Init_v33, true, true},
        {ShaderSourceRepository::fs_TransparentWeightedAverage_Final_v33, false, false},
        {ShaderSourceRepository::fs_TransparentWeightedAverage_Final_Multisample_v33, false, false},
    };
    // A source and a lighting snippet where the main calls them, the sources and lights in turn.
    size_t nextSource = 0, nextLight = 0;
    // The counters move on once per main, so both compiles of a main use the same source and
    // light. Six mains take a light and there are five, so the sixth,
    // fs_TransparentWeightedAverage_Init_v33, wraps to 5 % 5 = 0, light_PassThrough. The 12 and
    // the 5 have to follow the array lengths.
    for (const Main& m : mains) {
        std::vector<Ident> before;
        if (m.source) before.push_back(sources[nextSource++ % 12]);
        if (m.lighting) before.push_back(lights[nextLight++ % 5]);
        expectCompiles({before, m.main}, false);
        // The discard check goes in front, giving the order check, source, light, main. The list
        // is local to this round, so it can be changed in place.
        before.insert(before.begin(), ShaderSourceRepository::checkDiscard_ClipDistances);
        expectCompiles({before, m.main}, false);
    }
    // The sources and lights not reached above, before the plain unlit and standard mains.
    for (; nextSource < 12; ++nextSource) expectCompiles({{sources[nextSource]}, ShaderSourceRepository::fs_Unlit}, false);
    for (; nextLight < 5; ++nextLight) {
        expectCompiles({{ShaderSourceRepository::src_Color, lights[nextLight]}, ShaderSourceRepository::fs_Standard}, false);
    }
}

TEST_P(MesaShaderSnippetsDesktopTest, GaussianBlurInBothDirectionsAndBothSamplers)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    // Two directions times two samplers give four compiles of the same snippet, which differ only
    // in the defines put before it.
    for (const char* direction : {"VERTICAL_BLUR", "HORIZONTAL_BLUR"}) {
        for (bool rect : {false, true}) {
            // The rectangle switch in an extension section, so that it reaches the header
            // before the blur's own section.
            std::string defines = std::string("#define ") + direction + "\n#define KERNEL_SIZE 9.0\n";
            if (rect) {
                defines = "//!QDL_BEGIN_EXTENSION_SECTION\n#define USE_TEXTURE_RECT\n//!QDL_END_EXTENSION_SECTION\n" +
                          defines;
            }
            // The defines are passed as the extra text, which expectCompiles adds to the fragment
            // stage before fs_GaussianBlur.
            expectCompiles({{}, ShaderSourceRepository::fs_GaussianBlur}, false, defines.c_str());
        }
    }
}

TEST_P(MesaShaderSnippetsDesktopTest, PassThroughGeometryStageCompiles)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    ShaderProgramGenerator generator(qdl::String("geometry"), qdl::ShaderSourceProvider::instance(), capabilities());
    // The set-up supplies the vertex and fragment stages, and the geometry snippet adds the third.
    generator.setupHeadlightColor();
    generator.addGeometrySnippet(ShaderSourceRepository::gs_PassThroughTriangle_v33);
    qdl::ref<qdl::ShaderProgram> program = keep(generator.buildProgram());
    // An ASSERT, since shader(2) is used next. The geometry shader comes after the vertex and
    // fragment shaders, and it alone is compiled here.
    ASSERT_EQ(program->shaderCount(), 3u);
    qdl::Shader* geometry = program->shader(2);
    EXPECT_TRUE(geometry->compile(mesa().context()))
        << ascii(geometry->shaderInfoLog(mesa().context())) << "\n" << ascii(geometry->source());
}

} // namespace

} // namespace test_mesaShaderSnippets
