/*
 * Assembles vertex, fragment and geometry stages from repository snippets, literal texts and
 * files, and checks the source text that comes out. A test fills a generator with codes in a
 * chosen order, may switch on flat normals, calls buildProgram() and then reads the stages through
 * sourceOf(). That text is a header of version, defines and extension lines, followed by one
 * banner and body for each added code, so the helpers cut it into lines, banner names and header.
 * Nothing is compiled or linked here. Misuse is counted through ExpectAsserts, which must be in
 * scope before the call that asserts.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"
#include "qdlShaderProgramGenerator.h"
#include "qdlShaderSourceProvider.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_qdlShaderProgramGenerator {

namespace {

using qdl::ShaderProgramGenerator;
using qdl::ShaderSourceRepository;
using qdltest::ascii;

// The version given here is what the context offers, not what the shaders ask for: with (3, 3) a
// program of plain snippets still starts with "#version 120".
qdl::OpenGLCapabilities generatorDesktop(unsigned major, unsigned minor)
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLSupport(major, minor, false);
    return capabilities;
}

// On this context a stage starts with "#version 100", and the vertex and fragment stages may carry
// the define QDL_GLSL_OPENGL_ES.
qdl::OpenGLCapabilities generatorES()
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLESSupport(3, 0);
    return capabilities;
}

// Index 0 is the vertex stage, 1 the fragment stage and 2 the geometry stage, which exists only if
// a geometry code was added. The shader is dereferenced at once, so the index must be below
// shaderCount().
std::string sourceOf(qdl::ShaderProgram& program, unsigned index)
{
    return ascii(program.shader(index)->source());
}

// Lines with their trailing blanks removed.
std::vector<std::string> generatorLines(const std::string& text)
{
    std::vector<std::string> lines;
    // A text ending in a line break gives no empty last line, because start then equals the size:
    // "a\n\nb\n" gives "a", "" and "b".
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line break; start then moves one past the size, which ends
        // the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // On a blank line find_last_not_of() returns npos, and npos + 1 wraps to 0, so the whole
        // line is erased. Only spaces count as blanks.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Whole lines are compared, so a longer line that merely contains the wanted one does not count.
// The wanted line must be given without trailing blanks, or nothing matches.
size_t linesEqualTo(const std::string& text, const std::string& line)
{
    const std::vector<std::string> lines = generatorLines(text);
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The names of the banners, in order.
std::vector<std::string> bannerNames(const std::string& text)
{
    std::vector<std::string> names;
    // A banner's middle line reads "// File: vs_Minimal": eight characters of prefix, one blank,
    // and the name from index 9 on.
    for (const std::string& line : generatorLines(text)) {
        // An empty name leaves "// File:" once the trailing blank is gone.
        if (line.compare(0, 8, "// File:") == 0) names.push_back(line.size() > 9 ? line.substr(9) : std::string());
    }
    return names;
}

// The header: everything before the first banner.
std::string headerOf(const std::string& text)
{
    // The cut falls on the line break in front of the banner's rule, so that break is not part of
    // the header. Without a banner find() gives npos and the whole text is returned.
    return text.substr(0, text.find("\n//===="));
}

// The plain case: one vertex snippet and two fragment snippets give two shaders, named after the
// program with "-vert" and "-frag" appended.
TEST(ShaderProgramGenerator, UnlitColourProgramOnADesktop)
{
    ShaderProgramGenerator generator(qdl::String("Unlit"), qdl::ShaderSourceProvider::instance(), generatorDesktop(2, 0));
    generator.addVertexSnippet(ShaderSourceRepository::vs_Minimal);
    generator.addFragmentSnippet(ShaderSourceRepository::src_Color);
    generator.addFragmentSnippet(ShaderSourceRepository::fs_Unlit);
    qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();

    // The later lines index shaders 0 and 1, so a wrong count has to stop the test here.
    ASSERT_EQ(program->shaderCount(), 2u);
    EXPECT_EQ(ascii(program->programName()), "Unlit");
    EXPECT_EQ(program->shader(0)->shaderType(), qdl::Shader::VERTEX_SHADER);
    EXPECT_EQ(program->shader(1)->shaderType(), qdl::Shader::FRAGMENT_SHADER);
    EXPECT_EQ(ascii(program->shader(0)->shaderName()), "Unlit-vert");
    EXPECT_EQ(ascii(program->shader(1)->shaderName()), "Unlit-frag");

    const std::string vertex = sourceOf(*program, 0);
    // The version line and three empty lines, then the banner, whose rule is "//" followed by 105
    // equal signs. A change in the header's blank lines shows up here first.
    const std::string start = "#version 120\n\n\n\n//" + std::string(105, '=') + "\n//\n// File: vs_Minimal\n";
    EXPECT_EQ(vertex.compare(0, start.size(), start), 0) << vertex;
    EXPECT_EQ(bannerNames(vertex), std::vector<std::string>{"vs_Minimal"});
    // The search starts at index 1 to step over the directive at index 0. GLSL accepts #version
    // only at the start of a shader, so the version lines of the single snippets must not survive
    // in the body.
    EXPECT_EQ(vertex.find("#version", 1), std::string::npos);
    EXPECT_EQ(bannerNames(sourceOf(*program, 1)), (std::vector<std::string>{"src_Color", "fs_Unlit"}));
    EXPECT_EQ(linesEqualTo(sourceOf(*program, 1), "#version 120"), 1u);

    // Nothing is cleared: a second build gives a second, equal program.
    qdl::ref<qdl::ShaderProgram> again = generator.buildProgram();
    EXPECT_NE(again.p(), program.p());
    EXPECT_EQ(sourceOf(*again, 0), vertex);
}

// The snippets are joined into one stage, so the functions that main() calls have to come first,
// and a declaration used by several snippets may remain only once.
TEST(ShaderProgramGenerator, AuxiliarySnippetsStandBeforeTheMainAndShareDeclarations)
{
    ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorDesktop(2, 0));
    generator.addVertexSnippet(ShaderSourceRepository::calc_PointSizeDirect);
    generator.addVertexSnippet(ShaderSourceRepository::calcShadowCoord);
    generator.addVertexSnippet(ShaderSourceRepository::vs_Standard);
    generator.addFragmentSnippet(ShaderSourceRepository::fs_Void);
    const std::string vertex = sourceOf(*generator.buildProgram(), 0);

    // A missing define would give npos, the largest size_t, so the comparison fails in that case
    // too.
    EXPECT_LT(vertex.find("#define QDL_CALC_POINT_SIZE_IMPL"), vertex.find("void main()"));
    EXPECT_LT(vertex.find("#define QDL_CALC_SHADOW_COORD_IMPL"), vertex.find("void main()"));
    // Exactly 1 is expected: 0 would mean that merging dropped the declaration altogether, 2 that
    // it was repeated.
    EXPECT_EQ(linesEqualTo(vertex, "uniform mat4 qdlu_modelViewMatrix;"), 1u);
    EXPECT_EQ(linesEqualTo(vertex, "attribute vec4 qdla_vertex;"), 1u);
    EXPECT_EQ(linesEqualTo(vertex, "attribute vec3 qdla_normal;"), 1u);
}

TEST(ShaderProgramGenerator, BothStagesTakeTheHigherVersion)
{
    {
        ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorDesktop(4, 5));
        generator.addVertexSnippet(ShaderSourceRepository::vs_Standard);
        generator.addFragmentSnippet(ShaderSourceRepository::src_Color);
        generator.addFragmentSnippet(ShaderSourceRepository::light_Phong);
        // This text opens with "#version 330" of its own, while vs_Standard gets 120 from the
        // repository. Both stages must end at max(120, 330) = 330; the 4.5 context does not raise
        // them further.
        generator.addFragmentSnippet(ShaderSourceRepository::fs_Shadow_v33);
        qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
        for (unsigned s = 0; s < 2; ++s) {
            // The compared prefix has 14 characters: 12 for "#version 330" and two line breaks.
            EXPECT_EQ(sourceOf(*program, s).compare(0, 14, "#version 330\n\n"), 0) << s;
            EXPECT_EQ(sourceOf(*program, s).find("#version", 1), std::string::npos) << s;
        }
    }
    {
        // A literal text without a version counts 0.
        ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorDesktop(2, 0));
        // The vertex stage has version 0 here and fs_Void brings 120, so the vertex stage takes
        // 120 from the other stage.
        generator.addVertexText(qdl::String("void main() { gl_Position = vec4(0.0); }\n"));
        generator.addFragmentSnippet(ShaderSourceRepository::fs_Void);
        qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
        EXPECT_EQ(sourceOf(*program, 0).compare(0, 14, "#version 120\n\n"), 0);
        // A literal text has no name of its own; its banner reads "Vert" in the vertex stage and
        // "Frag" in the fragment stage.
        EXPECT_EQ(bannerNames(sourceOf(*program, 0)), std::vector<std::string>{"Vert"});
    }
}

TEST(ShaderProgramGenerator, FlatNormalInterpolationByContext)
{
    // The version is the one expected in both stages, and extension tells whether the header must
    // request GL_EXT_gpu_shader4. GLSL has the flat qualifier built in from 1.30 on, so desktop
    // 3.3 is raised from 120 to 130 and needs no extension, while desktop 2.1 stays at 120 and
    // does.
    struct Case {
        const char* what;
        qdl::OpenGLCapabilities capabilities;
        const char* version;
        bool extension;
    } const cases[] = {
        {"desktop 2.1", generatorDesktop(2, 1), "#version 120", true},
        {"desktop 3.3", generatorDesktop(3, 3), "#version 130", false},
        {"ES 3.0", generatorES(), "#version 100", true},
    };
    for (const Case& c : cases) {
        ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), c.capabilities);
        generator.setupHeadlightColor();
        generator.enableFlatNormalInterpolation();
        qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
        // The qualifier concerns a value that passes from the vertex to the fragment stage, so
        // both headers must carry the same define.
        for (unsigned s = 0; s < 2; ++s) {
            // Only the header is searched, so a define or extension line left in a snippet's body
            // would not satisfy the checks.
            const std::string header = headerOf(sourceOf(*program, s));
            EXPECT_EQ(generatorLines(header).at(0), c.version) << c.what;
            EXPECT_EQ(linesEqualTo(header, "#extension GL_EXT_gpu_shader4 : require"), c.extension ? 1u : 0u) << c.what;
            EXPECT_EQ(linesEqualTo(header, "#define QDL_NORMAL_INTERPOLATION_FLAT"), 1u) << c.what;
        }
    }

    // A stage above 130 keeps its version.
    ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorDesktop(3, 3));
    generator.addVertexSnippet(ShaderSourceRepository::vs_Standard);
    // This text starts at 140, which the vertex stage takes over. Flat normals need at least 130,
    // and 140 already meets that, so the version must not drop to 130.
    generator.addFragmentSnippet(ShaderSourceRepository::fs_DepthPeeling_Blend_v33);
    generator.enableFlatNormalInterpolation();
    EXPECT_EQ(generatorLines(sourceOf(*generator.buildProgram(), 0)).at(0), "#version 140");
}

TEST(ShaderProgramGenerator, ComputedFlatNormalsInTheFragmentStage)
{
    // Flat normals computed from screen-space derivatives depend on the context: desktop GLSL 1.20
    // has these functions built in, GLSL ES 1.00 has them only through
    // GL_OES_standard_derivatives.
    for (bool es : {false, true}) {
        ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(),
                                         es ? generatorES() : generatorDesktop(3, 3));
        generator.setupHeadlightColor();
        generator.enableFragmentComputedFlatNormals();
        qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
        // The whole header is compared, so the order counts as well: version, empty line, ES
        // define, extension, and the define that switches the computation on.
        const std::vector<std::string> expected =
            es ? std::vector<std::string>{"#version 100", "", "#define QDL_GLSL_OPENGL_ES",
                                          "#extension GL_OES_standard_derivatives : enable",
                                          "#define QDL_FRAGMENT_COMPUTED_FLAT_NORMALS", ""}
               : std::vector<std::string>{"#version 120", "", "#define QDL_FRAGMENT_COMPUTED_FLAT_NORMALS", ""};
        EXPECT_EQ(generatorLines(headerOf(sourceOf(*program, 1))), expected);
        // Derivatives exist in the fragment stage, so the vertex stage is left without the define.
        EXPECT_EQ(sourceOf(*program, 0).find("QDL_FRAGMENT_COMPUTED_FLAT_NORMALS"), std::string::npos);
    }
}

// GLSL wants #extension lines before any other code, yet here they come from snippets that end up
// in the middle of the stage. They are therefore lifted into the header, in the order in which the
// codes were added.
TEST(ShaderProgramGenerator, ExtensionSectionsMoveToTheHeaderInOrder)
{
    ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorDesktop(3, 3));
    generator.addVertexSnippet(ShaderSourceRepository::vs_FullScreenQuad);
    // USE_TEXTURE_RECT stands inside the section because fs_GaussianBlur tests it in its own
    // section; it must be added before that snippet or the #if in the header would not see it.
    // VERTICAL_BLUR stands outside and stays in the body.
    generator.addFragmentText(qdl::String("//!QDL_BEGIN_EXTENSION_SECTION\n#define USE_TEXTURE_RECT\n"
                                          "//!QDL_END_EXTENSION_SECTION\n#define VERTICAL_BLUR\n"));
    generator.addFragmentSnippet(ShaderSourceRepository::fs_GaussianBlur);
    // This text opens with its #extension line and has no section marker before it, yet the line
    // is lifted all the same.
    generator.addFragmentSnippet(ShaderSourceRepository::fs_HighlightStencilMix_v33);
    qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
    const std::string fragment = sourceOf(*program, 1);

    // The first #extension line belongs to fs_GaussianBlur and the second to
    // fs_HighlightStencilMix_v33. Equal header lines are kept, not merged: the first one sits
    // inside an #if, so it cannot stand in for the second.
    EXPECT_EQ(generatorLines(headerOf(fragment)),
              (std::vector<std::string>{"#version 120", "", "#define USE_TEXTURE_RECT", "#if defined(USE_TEXTURE_RECT)",
                                        "#extension GL_ARB_texture_rectangle : enable", "#endif",
                                        "#extension GL_ARB_texture_rectangle : enable", ""}));
    // The markers only steer the split and are dropped, from the header as well as from the body.
    EXPECT_EQ(fragment.find("QDL_BEGIN_EXTENSION_SECTION"), std::string::npos);
    EXPECT_EQ(fragment.find("QDL_END_EXTENSION_SECTION"), std::string::npos);
    EXPECT_EQ(linesEqualTo(fragment, "#define VERTICAL_BLUR"), 1u);
    EXPECT_EQ(bannerNames(fragment), (std::vector<std::string>{"Frag", "fs_GaussianBlur", "fs_HighlightStencilMix_v33"}));
}

TEST(ShaderProgramGenerator, GeometryStageStandsOnItsOwn)
{
    ShaderProgramGenerator generator(qdl::String("geo"), qdl::ShaderSourceProvider::instance(), generatorES());
    generator.setupHeadlightColor();
    // Both flat normal modes are switched on so that the geometry header can be seen to stay free
    // of their lines.
    generator.enableFlatNormalInterpolation();
    generator.enableFragmentComputedFlatNormals();
    generator.addGeometrySnippet(ShaderSourceRepository::gs_PassThroughTriangle_v33);
    qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
    // The geometry stage comes third, after the two stages set up above; the checks below read
    // index 2.
    ASSERT_EQ(program->shaderCount(), 3u);
    EXPECT_EQ(program->shader(2)->shaderType(), qdl::Shader::GEOMETRY_SHADER);
    EXPECT_EQ(ascii(program->shader(2)->shaderName()), "geo-geo");
    // The ES header's version, and no ES define and no header lines.
    const std::string geometry = sourceOf(*program, 2);
    EXPECT_EQ(generatorLines(headerOf(geometry)), (std::vector<std::string>{"#version 100", "", ""}));
    EXPECT_EQ(bannerNames(geometry), std::vector<std::string>{"gs_PassThroughTriangle_v33"});
}

TEST(ShaderProgramGenerator, SetupsAddTheirSnippetsInOrder)
{
    struct Case {
        // A pointer to member lets one loop run all the setups. Each starts from a fresh
        // generator, since setups add to what is there already.
        void (ShaderProgramGenerator::*setup)();
        // Expected banner names, in source order. Helpers stand before the snippet that uses them:
        // calcClipDistances before vs_Standard, checkDiscard_ClipDistances at the head of the
        // fragment stage.
        std::vector<std::string> vertex;
        std::vector<std::string> fragment;
    } const cases[] = {
        {&ShaderProgramGenerator::setupHeadlightColor, {"vs_Standard"},
         {"src_Color", "light_SimpleHeadlight", "fs_Standard"}},
        {&ShaderProgramGenerator::setupHeadlightColorClipped, {"calcClipDistances", "vs_Standard"},
         {"checkDiscard_ClipDistances", "src_Color", "light_SimpleHeadlight", "fs_Standard"}},
        {&ShaderProgramGenerator::setupHeadlightTexture, {"vs_Standard"},
         {"src_Texture", "light_SimpleHeadlight", "fs_Standard"}},
    };
    for (const Case& c : cases) {
        ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorDesktop(2, 0));
        (generator.*c.setup)();
        qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
        EXPECT_EQ(bannerNames(sourceOf(*program, 0)), c.vertex);
        EXPECT_EQ(bannerNames(sourceOf(*program, 1)), c.fragment);
    }
}

TEST(ShaderProgramGenerator, MissingTextsLeaveTheirBanner)
{
    // A provider of its own keeps the search directory out of the shared instance. The ref must
    // outlive the generator, which is given the plain pointer.
    qdl::ref<qdl::ShaderSourceProvider> provider = new qdl::ShaderSourceProvider;
    provider->addSearchDirectory(qdl::String("/nonexistent/"));
    ShaderProgramGenerator generator(qdl::String("p"), provider.p(), generatorDesktop(2, 0));
    generator.addVertexFile(qdl::String("absent"));
    {
        qdltest::ExpectAsserts asserts;
        // The identifiers run from 0 to 69, so 70 is the first one without a name or a text.
        // Looking up the name and looking up the text assert once each, hence a count of 2.
        generator.addFragmentSnippet(static_cast<ShaderSourceRepository::ShaderIdent>(70));
        EXPECT_EQ(asserts.count(), 2u);
    }
    generator.addFragmentFile(qdl::String("absent too"));
    qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
    // No code in either stage has a text, so both versions are 0 and no #version line is written:
    // the source starts directly with the banner.
    EXPECT_EQ(sourceOf(*program, 0), "\n//" + std::string(105, '=') + "\n//\n// File: absent\n//" +
                                         std::string(37, '-') + "\n\n");
    // The unknown identifier leaves a banner with an empty name, so the number of banners still
    // equals the number of codes added.
    EXPECT_EQ(bannerNames(sourceOf(*program, 1)), (std::vector<std::string>{"", "absent too"}));
}

TEST(ShaderProgramGenerator, MisuseIsReported)
{
    {
        // The collector is created before the generator so that an assertion in the constructor is
        // caught as well.
        qdltest::ExpectAsserts asserts;
        ShaderProgramGenerator generator(qdl::String("p"), nullptr, generatorDesktop(2, 0));
        generator.addVertexSnippet(ShaderSourceRepository::vs_Minimal);
        generator.addFragmentFile(qdl::String("x"));
        // One report for the generator, although two codes were added without a provider.
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"sourceProvider"});
        // A program with both its stages is still returned, so callers can go on without a null
        // check.
        EXPECT_EQ(generator.buildProgram()->shaderCount(), 2u);
    }
    qdltest::ExpectAsserts asserts;
    ShaderProgramGenerator generator(qdl::String("p"), qdl::ShaderSourceProvider::instance(), generatorES());
    generator.addVertexSnippet(ShaderSourceRepository::vs_Minimal);
    qdl::ref<qdl::ShaderProgram> program = generator.buildProgram();
    // Both lists must be non-empty; here only the vertex list is. The program is built
    // nonetheless, with an empty fragment stage at index 1.
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"(m_vertexCodes.size() > 0) && (m_fragmentCodes.size() > 0)"});
    // The empty stage holds only its header.
    EXPECT_EQ(sourceOf(*program, 1), "#version 100\n\n#define QDL_GLSL_OPENGL_ES\n\n");
}

} // namespace

} // namespace test_qdlShaderProgramGenerator
