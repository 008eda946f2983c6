/*
 * Checks the built-in shader texts and the version header put before them. The tests walk all
 * identifiers in order, read each text raw through rawSourceText() and compare names, layout and
 * first line with the tables kept here. versionedSource() adds a header that depends on the
 * context and, on the desktop, on the first line of the text, which is why that line is checked so
 * closely. A new, moved or removed identifier has to be matched in the name table and the fixed
 * counts.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlShaderSourceRepository.h"
#include "qdlShaderStageAssembler.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test_qdlShaderSourceRepository {

namespace {

using qdl::ShaderSourceRepository;
using qdltest::ascii;

// Every identifier's name, in identifier order.
const char* const kRepositoryNames[] = {
    "calc_PointSizeDirect", "calcClipDistances", "calcShadowCoord", "src_Color", "src_TwoSidedColor",
    "src_Texture", "src_TextureGlobalAlpha", "src_TextureFromPointCoord", "src_TextureMultiSample",
    "src_TextureRectFromFragCoord_v33", "src_TextureModulateGlobalAlpha", "src_TextureFringes",
    "src_TextureFringesGlobalAlpha", "src_MultiTexture_SG2", "src_MultiTexture_Fringes_SG2", "light_PassThrough",
    "light_Phong", "light_PhongDual", "light_SimpleHeadlight", "light_Headlight", "checkDiscard_ClipDistances",
    "vs_Standard", "vs_EnvironmentMapping", "vs_FullScreenQuad", "vs_Minimal", "vs_MinimalTexture",
    "vs_VectorDrawer", "vs_VectorSimple", "vs_DistanceScaledPoints", "vs_ParticleTraceArrows",
    "vs_ParticleTraceComets", "vs_FixedPixelSize", "vs_Standard_WorldPos", "vs_Standard_ModeShape",
    "vs_Standard_NoTexture_ModeShape", "vs_EnvironmentMapping_ModeShape", "vs_Minimal_ModeShape",
    "vs_MinimalTexture_ModeShape", "fs_Standard", "fs_Shadow_v33", "fs_Unlit", "fs_Void", "fs_FixedColorMagenta",
    "fs_Text", "fs_TextAlphaClipped", "fs_VectorDrawer", "fs_VectorSimple", "fs_UnlitInstancedDrawer",
    "fs_CenterLitSpherePoints", "fs_ParticleTraceArrows", "fs_ParticleTraceComets", "fs_GradientTopBottom",
    "fs_GradientTopMiddleBottom", "fs_HighlightStencilBlur_v33", "fs_HighlightStencilDraw",
    "fs_HighlightStencilMix_v33", "fs_GaussianBlur", "fs_HighlightMix", "fs_DepthPeeling_Init",
    "fs_DepthPeeling_Peel_v33", "fs_DepthPeeling_Blend_v33", "fs_DepthPeeling_Final_v33",
    "fs_DepthPeelingFront_Init", "fs_DepthPeelingFront_Peel_v33", "fs_DepthPeelingFront_Blend_v33",
    "fs_DepthPeelingFront_Final_v33", "fs_TransparentWeightedAverage_Init_v33",
    "fs_TransparentWeightedAverage_Final_v33", "fs_TransparentWeightedAverage_Final_Multisample_v33",
    "gs_PassThroughTriangle_v33",
};
// Taken from the table itself, so the loops cannot run past its end; a test compares it with the
// expected 70.
const int kRepositoryCount = static_cast<int>(sizeof(kRepositoryNames) / sizeof(kRepositoryNames[0]));

// The cast does no range check, which lets the tests pass 70 and -1 as well.
ShaderSourceRepository::ShaderIdent ident(int value)
{
    return static_cast<ShaderSourceRepository::ShaderIdent>(value);
}

// A failed read is recorded as a test failure together with the identifier's number, and an empty
// string is returned.
std::string rawText(ShaderSourceRepository& repository, int value)
{
    qdl::CharArray text;
    EXPECT_TRUE(repository.rawSourceText(ident(value), &text)) << value;
    return std::string(text.data(), text.size());
}

// The lines without their line breaks; a text ending in "\n" gives no empty last line.
std::vector<std::string> repositoryLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string rightTrimmed(const std::string& s)
{
    // A line of blanks only has no such position, so npos is turned into an empty string before it
    // is used as a length.
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// On this context a text without a leading directive gets "#version 120", although the context
// itself is 3.3.
qdl::OpenGLCapabilities desktopCapabilities()
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLSupport(3, 3, false);
    return capabilities;
}

// On this context each text gets "#version 100" and a precision line, whatever its first line is.
qdl::OpenGLCapabilities esCapabilities()
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLESSupport(3, 0);
    return capabilities;
}

TEST(ShaderSourceRepository, EveryIdentifierHasItsNameAndAText)
{
    ASSERT_EQ(kRepositoryCount, 70);
    ShaderSourceRepository repository;
    for (int i = 0; i < kRepositoryCount; ++i) {
        // A null name would make the text comparison useless, so the test stops here and prints
        // the identifier.
        ASSERT_NE(ShaderSourceRepository::nameOfIdent(ident(i)), nullptr) << i;
        EXPECT_STREQ(ShaderSourceRepository::nameOfIdent(ident(i)), kRepositoryNames[i]) << i;
        EXPECT_FALSE(rawText(repository, i).empty()) << kRepositoryNames[i];
    }
    // Two numbers are fixed outright, one in the middle and the last, so that inserting an
    // identifier cannot pass by changing only the name table.
    EXPECT_EQ(ShaderSourceRepository::fs_GaussianBlur, 56);
    EXPECT_EQ(ShaderSourceRepository::gs_PassThroughTriangle_v33, 69);
}

TEST(ShaderSourceRepository, IdentifiersOutsideTheTableAreReported)
{
    ShaderSourceRepository repository;
    // One past the last identifier and one below the first: both ends of the range are tested.
    for (int value : {70, -1}) {
        // A new collector for each value, so that the three reports expected below belong to this
        // value alone.
        qdltest::ExpectAsserts asserts;
        EXPECT_EQ(ShaderSourceRepository::nameOfIdent(ident(value)), nullptr);
        qdl::CharArray text("untouched");
        EXPECT_FALSE(repository.rawSourceText(ident(value), &text));
        // A failed read must not clear or change the caller's text.
        EXPECT_STREQ(text.data(), "untouched");
        EXPECT_TRUE(repository.versionedSource(ident(value), desktopCapabilities()).isEmpty());
        const std::vector<std::string> reported = asserts.exprs();
        // Three calls, three reports, in call order: the name, the raw text, and the versioned
        // source, which fails on the same missing text. The count must hold before the elements
        // are indexed.
        ASSERT_EQ(reported.size(), 3u) << value;
        EXPECT_NE(reported[0].find("'Unhandled shader ident'"), std::string::npos) << reported[0];
        EXPECT_NE(reported[1].find("'Unhandled shader source ident'"), std::string::npos) << reported[1];
        EXPECT_NE(reported[2].find("'Unhandled shader source ident'"), std::string::npos) << reported[2];
    }
}

// The layout the generator relies on: one width per text, blanks to it, final line breaks, and
// the first line that decides the version header.
TEST(ShaderSourceRepository, TextsHaveTheirLayoutAndFirstLines)
{
    // Texts whose first line is a directive. The version has to be looked up here and cannot be
    // told from the name: fs_DepthPeeling_Peel_v33 starts with 140 and
    // fs_DepthPeelingFront_Blend_v33 with 130.
    const std::map<std::string, std::string> directives = {
        {"src_TextureMultiSample", "#version 330"},
        {"src_TextureRectFromFragCoord_v33", "#version 330"},
        {"fs_Shadow_v33", "#version 330"},
        {"fs_HighlightStencilBlur_v33", "#extension GL_ARB_texture_rectangle : enable"},
        {"fs_HighlightStencilMix_v33", "#extension GL_ARB_texture_rectangle : enable"},
        {"fs_DepthPeeling_Peel_v33", "#version 140"},
        {"fs_DepthPeeling_Blend_v33", "#version 140"},
        {"fs_DepthPeeling_Final_v33", "#version 140"},
        {"fs_DepthPeelingFront_Init", "#version 140"},
        {"fs_DepthPeelingFront_Peel_v33", "#version 140"},
        {"fs_DepthPeelingFront_Blend_v33", "#version 130"},
        {"fs_DepthPeelingFront_Final_v33", "#version 130"},
        {"fs_TransparentWeightedAverage_Final_Multisample_v33", "#version 330"},
        {"gs_PassThroughTriangle_v33", "#version 330"},
    };
    ASSERT_EQ(directives.size(), 14u);
    // These texts start directly with a declaration, with no empty line before it.
    const std::vector<std::string> declarationFirst = {"light_Phong", "vs_MinimalTexture",
                                                       "vs_MinimalTexture_ModeShape",
                                                       "fs_TransparentWeightedAverage_Final_v33"};
    const std::vector<std::string> commentFirst = {"fs_HighlightMix", "fs_DepthPeeling_Init"};

    ShaderSourceRepository repository;
    for (int i = 0; i < kRepositoryCount; ++i) {
        const std::string name = kRepositoryNames[i];
        const std::string text = rawText(repository, i);
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.back(), '\n') << name;
        // A tab or carriage return would count as one character and spoil the width check below.
        EXPECT_EQ(text.find_first_of("\t\r"), std::string::npos) << name;

        const std::vector<std::string> lines = repositoryLines(text);
        size_t longest = 0;
        for (const std::string& line : lines) longest = std::max(longest, rightTrimmed(line).size());
        // Each line is padded to the longest line plus two blanks, but to no less than 102: a
        // longest line of 90 gives 102, one of 120 gives 122.
        const size_t width = std::max<size_t>(102, longest + 2);
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].size(), width) << name << " line " << k + 1;
        }

        // The padding is removed first, or the comparisons with the unpadded table entries would
        // fail.
        const std::string first = rightTrimmed(lines[0]);
        if (directives.count(name)) {
            EXPECT_EQ(first, directives.at(name)) << name;
        } else if (std::count(declarationFirst.begin(), declarationFirst.end(), name)) {
            EXPECT_TRUE(qdl::ShaderStageAssembler::isDeclarationLine(qdl::String(first))) << name << ": " << first;
        } else if (std::count(commentFirst.begin(), commentFirst.end(), name)) {
            EXPECT_EQ(first.compare(0, 2, "//"), 0) << name << ": " << first;
        } else {
            // A text in none of the three lists must begin with a blank line, so a new text with
            // another kind of first line has to be entered above.
            EXPECT_TRUE(first.empty()) << name << ": " << first;
        }
    }
}

TEST(ShaderSourceRepository, GaussianBlurSectionHoldsItsThreeLines)
{
    ShaderSourceRepository repository;
    std::vector<qdl::String> lines;
    for (const std::string& line : repositoryLines(rawText(repository, ShaderSourceRepository::fs_GaussianBlur))) {
        lines.push_back(qdl::String(line));
    }
    std::vector<qdl::String> section;
    // The lines go in with their padding and come out with it, so they are trimmed before the
    // comparison.
    qdl::ShaderStageAssembler::splitExtensionLines(lines, &section);
    std::vector<std::string> trimmed;
    for (const qdl::String& line : section) trimmed.push_back(rightTrimmed(ascii(line)));
    // Only the lines between the markers are in the section, not the markers themselves.
    EXPECT_EQ(trimmed, (std::vector<std::string>{"#if defined(USE_TEXTURE_RECT)",
                                                 "#extension GL_ARB_texture_rectangle : enable", "#endif"}));
}

TEST(ShaderSourceRepository, VersionHeadersFollowTheContext)
{
    ShaderSourceRepository repository;
    // The version line has 13 characters with its break, and the blank first line of the text has
    // 102 plus one, so the compared part is 116 characters long. It shows that the header is put
    // in front and the text left as it is.
    EXPECT_EQ(ascii(repository.versionedSource(ShaderSourceRepository::vs_Standard, desktopCapabilities()))
                  .substr(0, 13 + 103),
              "#version 120\n" + std::string(102, ' ') + "\n");
    // One text starts with #version and one with #extension. Either directive keeps the desktop
    // header away, so the result equals the raw text.
    for (int own : {ShaderSourceRepository::fs_Shadow_v33, ShaderSourceRepository::fs_HighlightStencilBlur_v33}) {
        EXPECT_EQ(ascii(repository.versionedSource(ident(own), desktopCapabilities())), rawText(repository, own))
            << kRepositoryNames[own];
    }
    // OpenGL ES: before every text, also one with a #version line of its own.
    for (int i = 0; i < kRepositoryCount; ++i) {
        // The precision line follows the version line directly, and the raw text comes after both,
        // unchanged.
        EXPECT_EQ(ascii(repository.versionedSource(ident(i), esCapabilities())),
                  "#version 100\nprecision highp float;\n" + rawText(repository, i))
            << kRepositoryNames[i];
    }
}

// A repository of other texts: the header rule reads them through the virtual slot.
class ReplacingRepository : public ShaderSourceRepository {
public:
    // The identifier is ignored: whichever is asked for, the current text is returned. The output
    // is replaced here, not appended to.
    bool rawSourceText(ShaderIdent, qdl::CharArray* source) override
    {
        *source = qdl::CharArray(text.c_str());
        return true;
    }
    // Set by the test before each call; versionedSource() must read it anew each time.
    std::string text;
};

TEST(ShaderSourceRepository, DerivedTextsGetTheSameHeaders)
{
    qdl::ref<ReplacingRepository> repository = new ReplacingRepository;
    repository->text = "void main() {}\n";
    EXPECT_EQ(ascii(repository->versionedSource(ShaderSourceRepository::fs_Void, desktopCapabilities())),
              "#version 120\nvoid main() {}\n");
    // The text changes between two calls for the same identifier, so a remembered header or text
    // would be noticed.
    repository->text = "#version 140\n";
    EXPECT_EQ(ascii(repository->versionedSource(ShaderSourceRepository::fs_Void, desktopCapabilities())),
              "#version 140\n");
    // An empty text stays empty and gets no header, even on OpenGL ES. Callers can therefore tell
    // a missing text by isEmpty().
    repository->text = "";
    EXPECT_TRUE(repository->versionedSource(ShaderSourceRepository::fs_Void, esCapabilities()).isEmpty());
}

} // namespace

} // namespace test_qdlShaderSourceRepository
