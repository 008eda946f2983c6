/*
 * Checks how shader sources are read line by line and joined into one stage. The first tests call
 * the static helpers: reading a version, telling declaration and extension lines by their first
 * word, and moving extension code out of the body. The later ones build an assembler from two
 * parallel lists, codes and names, and compare the whole output text. That text has a fixed order:
 * version, header defines, extension lines, then each code behind its banner. Since the comparison
 * is exact, even a changed blank line fails here.
 */
#include "qdlShaderStageAssembler.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_qdlShaderStageAssembler {

namespace {

using qdl::ShaderStageAssembler;
using qdltest::ascii;

const std::string kAssemblerBanner =
    "\n//=========================================================================================================\n"
    "//\n";

// An empty name still gives a full banner, with nothing after the colon and its blank; the last
// test counts on that.
std::string banner(const std::string& name)
{
    return kAssemblerBanner + "// File: " + name + "\n//-------------------------------------\n\n";
}

std::vector<qdl::String> strings(const std::vector<std::string>& texts)
{
    return std::vector<qdl::String>(texts.begin(), texts.end());
}

std::vector<std::string> asciis(const std::vector<qdl::String>& texts)
{
    std::vector<std::string> out;
    for (const qdl::String& s : texts) out.push_back(ascii(s));
    return out;
}

TEST(ShaderStageAssembler, VersionOfTextReadsTheFirstLine)
{
    // A version counts only when the first line ends in a line break and starts with the word
    // #version followed by a number. Blanks before and between the words are skipped, so the third
    // case gives 140 and ignores the word core.
    const std::pair<const char*, int> cases[] = {
        {"#version 330\nvoid main() {}\n", 330},
        {"#version 120    \n", 120},
        {"   #version   140 core  \n", 140},
        {"#version 330", 0},  // no line break
        {"#version\n", 0},
        {"#version abc\n", 0},
        {"#extension GL_ARB_texture_rectangle : enable\n", 0},
        {"\n#version 330\n", 0},
        {"   \n", 0},
        {"#version\t330\n", 0},  // words are split at blanks only
    };
    for (const auto& c : cases) EXPECT_EQ(ShaderStageAssembler::versionOfText(qdl::String(c.first)), c.second) << c.first;
}

TEST(ShaderStageAssembler, DeclarationAndExtensionLinesByTheirFirstWord)
{
    // The keyword needs a blank or tab behind it: "varying " passes with nothing else on the line,
    // while "uniform" alone does not. A qualifier in front, as in flat varying, also rules a line
    // out, which is why such lines are not merged in the assembled text below.
    const char* const declarations[] = {"uniform mat4 m;", "  attribute vec4 a;", "\tvarying\tvec2 v;", "varying "};
    const char* const others[] = {"uniform", "  varying", "flat varying vec3 n;", "in vec2 v;", "const float x = 1.0;",
                                  "uniforms x;", "", "   ", "#extension GL_X : enable"};
    for (const char* line : declarations) EXPECT_TRUE(ShaderStageAssembler::isDeclarationLine(qdl::String(line))) << line;
    for (const char* line : others) EXPECT_FALSE(ShaderStageAssembler::isDeclarationLine(qdl::String(line))) << line;

    EXPECT_TRUE(ShaderStageAssembler::isExtensionLine(qdl::String("#extension GL_X : enable")));
    EXPECT_TRUE(ShaderStageAssembler::isExtensionLine(qdl::String("   #extension\tGL_X : require   ")));
    for (const char* line : {"#extension", "# extension GL_X : enable", "// #extension GL_X : enable", ""}) {
        EXPECT_FALSE(ShaderStageAssembler::isExtensionLine(qdl::String(line))) << line;
    }
}

TEST(ShaderStageAssembler, ExtensionSectionsAndLinesAreTakenOut)
{
    // Between the two markers every line moves to the extension lines, even the uniform; the
    // markers themselves vanish, with or without a blank after the slashes. Extension lines
    // outside a section are picked out singly and keep their leading blanks.
    const std::vector<qdl::String> lines = strings({
        "first",
        "#extension GL_A : enable",
        "// !QDL_BEGIN_EXTENSION_SECTION",
        "#if defined(X)",
        "uniform int inside;",
        "#endif",
        "//!QDL_END_EXTENSION_SECTION",
        "  #extension GL_B : require",
        "last",
    });
    // Starts with one entry to show that found lines are appended and existing ones stay.
    std::vector<qdl::String> extensionLines = strings({"kept"});
    const std::vector<qdl::String> other = ShaderStageAssembler::splitExtensionLines(lines, &extensionLines);
    EXPECT_EQ(asciis(other), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(asciis(extensionLines), (std::vector<std::string>{"kept", "#extension GL_A : enable", "#if defined(X)",
                                                                "uniform int inside;", "#endif",
                                                                "  #extension GL_B : require"}));

    // A null output list raises the assert, yet the remaining lines are still returned without the
    // extension code.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(asciis(ShaderStageAssembler::splitExtensionLines(lines, nullptr)),
              (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"extensionRelatedSourceLines"});
}

TEST(ShaderStageAssembler, HeaderBannersAndBody)
{
    // The two uniform lines differ in blanks, a tab and trailing space, yet count as the same
    // declaration, so the second is dropped.
    const std::vector<qdl::String> codes = strings({
        "#version 120\nuniform mat4 qdlu_modelViewMatrix;\n\n\n   \n#define A_IMPL\n",
        "#version 330\n#extension GL_B : enable\n#ifdef A_IMPL\nuniform   mat4\tqdlu_modelViewMatrix;  \n#endif\n"
        "flat varying vec3 n;\nflat varying vec3 n;\nvoid main() {} // #version\n",
    });
    const std::vector<qdl::String> names = strings({"first", "second"});
    ShaderStageAssembler assembler(&codes, &names);
    // The larger of 120 and 330; assemble() uses it for the version line as long as setVersion()
    // has not been called.
    EXPECT_EQ(assembler.highestVersion(), 330u);
    assembler.setOpenGLES(true);
    assembler.addHeaderLine(qdl::String("#define QDL_X"));

    // The first declaration wins, also over one inside an #ifdef; lines of blanks stay; only
    // declarations merge; a line mentioning #version anywhere goes.
    EXPECT_EQ(ascii(assembler.assemble()), "#version 330\n\n"
                                           "#define QDL_GLSL_OPENGL_ES\n"
                                           "#define QDL_X\n"
                                           "#extension GL_B : enable\n"
                                           "\n" +
                                               banner("first") +
                                               "uniform mat4 qdlu_modelViewMatrix;\n"
                                               "   \n"
                                               "#define A_IMPL\n" +
                                               banner("second") +
                                               "#ifdef A_IMPL\n"
                                               "#endif\n"
                                               "flat varying vec3 n;\n"
                                               "flat varying vec3 n;\n");

    // The same assembler runs again: a set version wins even when it is lower than the highest one
    // found, the added define persists, and the extension line still appears just once.
    assembler.setVersion(150);
    assembler.setFileBanners(false);
    assembler.setOpenGLES(false);
    EXPECT_EQ(ascii(assembler.assemble()), "#version 150\n\n"
                                           "#define QDL_X\n"
                                           "#extension GL_B : enable\n"
                                           "\n"
                                           "uniform mat4 qdlu_modelViewMatrix;\n"
                                           "   \n"
                                           "#define A_IMPL\n"
                                           "#ifdef A_IMPL\n"
                                           "#endif\n"
                                           "flat varying vec3 n;\n"
                                           "flat varying vec3 n;\n");
}

TEST(ShaderStageAssembler, WithoutVersionOrHeaderTheBodyStandsAlone)
{
    // Neither code has a version, define or extension line, so the header's blank line is left out
    // too. The empty code still gets its banner.
    const std::vector<qdl::String> codes = strings({"void main() {}\n", ""});
    const std::vector<qdl::String> names = strings({"Vert", ""});
    ShaderStageAssembler assembler(&codes, &names);
    EXPECT_EQ(assembler.highestVersion(), 0u);
    EXPECT_EQ(ascii(assembler.assemble()), banner("Vert") + "void main() {}\n" + banner(""));

    const std::vector<qdl::String> none;
    ShaderStageAssembler empty(&none, &none);
    EXPECT_EQ(ascii(empty.assemble()), "");
}

} // namespace

} // namespace test_qdlShaderStageAssembler
