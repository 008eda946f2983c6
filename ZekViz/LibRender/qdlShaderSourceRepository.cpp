/*
 * Finds a built-in shader text by using its identifier as an index into a constant table, and puts
 * the version header in front of it on request. rawSourceText is the one step a derived class can
 * replace; versionedSource fetches through it, so the header rule applies to replaced texts too.
 * Two compile-time checks tie the table to the enum, which is what allows a lookup without a
 * search. Name and text lookups share one range-checked helper, so both treat the same identifiers
 * as unknown.
 */
#include "qdlShaderSourceRepository.h"
#include "qdlAssert.h"
#include "qdlOpenGLCapabilities.h"

#include <cstddef>

namespace qdl {

namespace {

// kShaderSource_<name>: the padded texts, generated from shaders/*.glsl.
#include "qdlShaderSourceTexts.inc"

// Both pointers refer to constants that live as long as the program, so an entry owns nothing and
// can be handed out by address.
struct ShaderSourceEntry {
    ShaderSourceRepository::ShaderIdent ident;
    const char* name;
    const char* text;
};

// Builds all three fields from one word, so an identifier can't be paired with another one's name
// or text: src_Color gives ShaderSourceRepository::src_Color, "src_Color" and
// kShaderSource_src_Color.
#define QDL_SHADER_SOURCE_ENTRY(name) {ShaderSourceRepository::name, #name, kShaderSource_##name}

// In identifier order: entry i holds identifier i (checked below).
constexpr ShaderSourceEntry kShaderSourceEntries[] = {
    QDL_SHADER_SOURCE_ENTRY(calc_PointSizeDirect),
    QDL_SHADER_SOURCE_ENTRY(calcClipDistances),
    QDL_SHADER_SOURCE_ENTRY(calcShadowCoord),
    QDL_SHADER_SOURCE_ENTRY(src_Color),
    QDL_SHADER_SOURCE_ENTRY(src_TwoSidedColor),
    QDL_SHADER_SOURCE_ENTRY(src_Texture),
    QDL_SHADER_SOURCE_ENTRY(src_TextureGlobalAlpha),
    QDL_SHADER_SOURCE_ENTRY(src_TextureFromPointCoord),
    QDL_SHADER_SOURCE_ENTRY(src_TextureMultiSample),
    QDL_SHADER_SOURCE_ENTRY(src_TextureRectFromFragCoord_v33),
    QDL_SHADER_SOURCE_ENTRY(src_TextureModulateGlobalAlpha),
    QDL_SHADER_SOURCE_ENTRY(src_TextureFringes),
    QDL_SHADER_SOURCE_ENTRY(src_TextureFringesGlobalAlpha),
    QDL_SHADER_SOURCE_ENTRY(src_MultiTexture_SG2),
    QDL_SHADER_SOURCE_ENTRY(src_MultiTexture_Fringes_SG2),
    QDL_SHADER_SOURCE_ENTRY(light_PassThrough),
    QDL_SHADER_SOURCE_ENTRY(light_Phong),
    QDL_SHADER_SOURCE_ENTRY(light_PhongDual),
    QDL_SHADER_SOURCE_ENTRY(light_SimpleHeadlight),
    QDL_SHADER_SOURCE_ENTRY(light_Headlight),
    QDL_SHADER_SOURCE_ENTRY(checkDiscard_ClipDistances),
    QDL_SHADER_SOURCE_ENTRY(vs_Standard),
    QDL_SHADER_SOURCE_ENTRY(vs_EnvironmentMapping),
    QDL_SHADER_SOURCE_ENTRY(vs_FullScreenQuad),
    QDL_SHADER_SOURCE_ENTRY(vs_Minimal),
    QDL_SHADER_SOURCE_ENTRY(vs_MinimalTexture),
    QDL_SHADER_SOURCE_ENTRY(vs_VectorDrawer),
    QDL_SHADER_SOURCE_ENTRY(vs_VectorSimple),
    QDL_SHADER_SOURCE_ENTRY(vs_DistanceScaledPoints),
    QDL_SHADER_SOURCE_ENTRY(vs_ParticleTraceArrows),
    QDL_SHADER_SOURCE_ENTRY(vs_ParticleTraceComets),
    QDL_SHADER_SOURCE_ENTRY(vs_FixedPixelSize),
    QDL_SHADER_SOURCE_ENTRY(vs_Standard_WorldPos),
    QDL_SHADER_SOURCE_ENTRY(vs_Standard_ModeShape),
    QDL_SHADER_SOURCE_ENTRY(vs_Standard_NoTexture_ModeShape),
    QDL_SHADER_SOURCE_ENTRY(vs_EnvironmentMapping_ModeShape),
    QDL_SHADER_SOURCE_ENTRY(vs_Minimal_ModeShape),
    QDL_SHADER_SOURCE_ENTRY(vs_MinimalTexture_ModeShape),
    QDL_SHADER_SOURCE_ENTRY(fs_Standard),
    QDL_SHADER_SOURCE_ENTRY(fs_Shadow_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_Unlit),
    QDL_SHADER_SOURCE_ENTRY(fs_Void),
    QDL_SHADER_SOURCE_ENTRY(fs_FixedColorMagenta),
    QDL_SHADER_SOURCE_ENTRY(fs_Text),
    QDL_SHADER_SOURCE_ENTRY(fs_TextAlphaClipped),
    QDL_SHADER_SOURCE_ENTRY(fs_VectorDrawer),
    QDL_SHADER_SOURCE_ENTRY(fs_VectorSimple),
    QDL_SHADER_SOURCE_ENTRY(fs_UnlitInstancedDrawer),
    QDL_SHADER_SOURCE_ENTRY(fs_CenterLitSpherePoints),
    QDL_SHADER_SOURCE_ENTRY(fs_ParticleTraceArrows),
    QDL_SHADER_SOURCE_ENTRY(fs_ParticleTraceComets),
    QDL_SHADER_SOURCE_ENTRY(fs_GradientTopBottom),
    QDL_SHADER_SOURCE_ENTRY(fs_GradientTopMiddleBottom),
    QDL_SHADER_SOURCE_ENTRY(fs_HighlightStencilBlur_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_HighlightStencilDraw),
    QDL_SHADER_SOURCE_ENTRY(fs_HighlightStencilMix_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_GaussianBlur),
    QDL_SHADER_SOURCE_ENTRY(fs_HighlightMix),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeeling_Init),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeeling_Peel_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeeling_Blend_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeeling_Final_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeelingFront_Init),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeelingFront_Peel_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeelingFront_Blend_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_DepthPeelingFront_Final_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_TransparentWeightedAverage_Init_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_TransparentWeightedAverage_Final_v33),
    QDL_SHADER_SOURCE_ENTRY(fs_TransparentWeightedAverage_Final_Multisample_v33),
    QDL_SHADER_SOURCE_ENTRY(gs_PassThroughTriangle_v33),
};

#undef QDL_SHADER_SOURCE_ENTRY

// Taken from the array itself, so it follows the table; an int, to compare directly with
// identifier values.
constexpr int kShaderSourceEntryCount = static_cast<int>(sizeof(kShaderSourceEntries) / sizeof(kShaderSourceEntries[0]));

// Runs at compile time only for the check below. If src_Color (3) and src_TwoSidedColor (4)
// changed places, entry 3 would hold identifier 4 and the build would stop.
constexpr bool shaderSourceEntriesInOrder()
{
    for (int i = 0; i < kShaderSourceEntryCount; ++i) {
        if (static_cast<int>(kShaderSourceEntries[i].ident) != i) return false;
    }
    return true;
}

// Compares with the last enumerator: 69 + 1 = 70 entries. An identifier added behind it must get a
// table entry and take its place here; added to the enum alone, it would pass this check and be
// reported as unknown at run time.
static_assert(kShaderSourceEntryCount == ShaderSourceRepository::gs_PassThroughTriangle_v33 + 1,
              "one text per identifier");
static_assert(shaderSourceEntriesInOrder(), "the texts stand in identifier order");

// Tests both ends because an identifier can be any int: 0 to 69 give an entry, -1 and 70 give
// null. The callers decide how to report the null.
const ShaderSourceEntry* shaderSourceEntry(ShaderSourceRepository::ShaderIdent ident)
{
    const int index = static_cast<int>(ident);
    return index >= 0 && index < kShaderSourceEntryCount ? &kShaderSourceEntries[index] : nullptr;
}

} // namespace

ShaderSourceRepository::ShaderSourceRepository() {}

ShaderSourceRepository::~ShaderSourceRepository() {}

// The result is the table's own string, valid for the whole run and not to be freed by the caller.
const char* ShaderSourceRepository::nameOfIdent(ShaderIdent ident)
{
    const ShaderSourceEntry* entry = shaderSourceEntry(ident);
    if (!entry) {
        QDL_FAIL_MSG("Unhandled shader ident");
        return nullptr;
    }
    return entry->name;
}

// Both failures return before the assignment, which is what keeps the caller's content intact. The
// null test after the assertion covers the case that a failed assertion lets the program go on.
bool ShaderSourceRepository::rawSourceText(ShaderIdent ident, CharArray* source)
{
    QDL_ASSERT(source);
    if (!source) return false;
    const ShaderSourceEntry* entry = shaderSourceEntry(ident);
    if (!entry) {
        QDL_FAIL_MSG("Unhandled shader source ident");
        return false;
    }
    *source = CharArray(entry->text);
    return true;
}

String ShaderSourceRepository::versionedSource(ShaderIdent ident, const OpenGLCapabilities& capabilities)
{
    CharArray rawSource;
    // The size test has to come before the first character is read below.
    if (!rawSourceText(ident, &rawSource) || rawSource.size() == 0) return String();

    const char* text = rawSource.data();
    String header;
    // Only the very first character is examined on desktop, so a text with its own version line
    // must start with it, without a blank or comment ahead. "void main()" gets the 120 line in
    // front, "#version 330" stays as it is. OpenGL ES is decided first and doesn't look at the
    // text.
    if (capabilities.isOpenGLES()) header = String("#version 100\nprecision highp float;\n");
    else if (text[0] != '#') header = String("#version 120\n");
    return header + String(text);
}

} // namespace qdl
