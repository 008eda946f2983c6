// The resource manager's built-in shader programs: made on first request, shared, deleted with
// everything else.
#include "qdlLog.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlShaderProgramGenerator.h"
#include "qdlShaderSourceProvider.h"

namespace qdl {

namespace {

// The nudge program: points of size 3 and vertices pulled a little towards the eye, in a faint
// colour. Without a #version line, so that desktop and ES compilers both take them; the
// fragment text names its float precision, which ES fragment shaders lack by default.
const char* const kBuiltInNudgeVertexText =
    "uniform mat4 qdlu_modelViewMatrix;\n"
    "uniform mat4 qdlu_projectionMatrix;\n"
    "attribute vec4 qdla_vertex;\n"
    "\n"
    "void main()\n"
    "{\n"
    "    gl_PointSize = 3.0;\n"
    "    vec4 ecPosition = qdlu_modelViewMatrix * qdla_vertex;\n"
    "    ecPosition.xyz *= 0.9995;\n"
    "    gl_Position = qdlu_projectionMatrix * ecPosition;\n"
    "}\n";

const char* const kBuiltInNudgeFragmentText =
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "#endif\n"
    "\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = vec4(0.02, 0.02, 0.02, 0.02);\n"
    "}\n";

// Capacity of each snippet list in the table; a row that names more snippets does not compile, and
// this has to be raised first.
const int kBuiltInMaxCodes = 2;

} // namespace

// One built-in program: its generator name, member, snippets in the order added (the nudge
// program has texts instead) and the uniforms exempted from the applied-uniform check.
struct OpenGLResourceManager::BuiltInProgram {
    const char* name;
    // A pointer to member lets one static table serve all managers: each manager applies it to
    // itself to reach its own slot.
    ref<ShaderProgram> OpenGLResourceManager::*member;
    // How many entries of vertexCodes are real. Unused entries are zero-filled and are still valid
    // enumeration storage, so the count, not the content, has to end the loop.
    int vertexCount;
    ShaderSourceRepository::ShaderIdent vertexCodes[kBuiltInMaxCodes];
    int fragmentCount;
    ShaderSourceRepository::ShaderIdent fragmentCodes[kBuiltInMaxCodes];
    const char* vertexText;
    const char* fragmentText;
    // Unused places are null and are skipped.
    const char* exemptUniforms[2];
};

// In member order, which is also the order of deletion.
const OpenGLResourceManager::BuiltInProgram OpenGLResourceManager::kBuiltInPrograms[] = {
    {"TextShaderProgram", &OpenGLResourceManager::m_textShaderProgram,
     1, {ShaderSourceRepository::vs_MinimalTexture},
     1, {ShaderSourceRepository::fs_Text},
     nullptr, nullptr, {"u_texture2D", "u_color"}},
    {"TextAlphaClippedShaderProgram", &OpenGLResourceManager::m_textAlphaClippedShaderProgram,
     1, {ShaderSourceRepository::vs_MinimalTexture},
     1, {ShaderSourceRepository::fs_TextAlphaClipped},
     nullptr, nullptr, {"u_texture2D", "u_color"}},
    {"Nudge Shader", &OpenGLResourceManager::m_nudgeShaderProgram,
     0, {},
     0, {},
     kBuiltInNudgeVertexText, kBuiltInNudgeFragmentText, {nullptr, nullptr}},
    {"UnlitColorShaderProgram", &OpenGLResourceManager::m_unlitColorShaderProgram,
     1, {ShaderSourceRepository::vs_Minimal},
     2, {ShaderSourceRepository::src_Color, ShaderSourceRepository::fs_Unlit},
     nullptr, nullptr, {nullptr, nullptr}},
    {"UnlitTextureShaderProgram", &OpenGLResourceManager::m_unlitTextureShaderProgram,
     1, {ShaderSourceRepository::vs_MinimalTexture},
     2, {ShaderSourceRepository::src_Texture, ShaderSourceRepository::fs_Unlit},
     nullptr, nullptr, {nullptr, nullptr}},
    {"UnlitPointsColorShaderProgram", &OpenGLResourceManager::m_unlitPointsColorShaderProgram,
     2, {ShaderSourceRepository::calc_PointSizeDirect, ShaderSourceRepository::vs_Minimal},
     2, {ShaderSourceRepository::src_Color, ShaderSourceRepository::fs_Unlit},
     nullptr, nullptr, {nullptr, nullptr}},
    {"VectorDrawerShaderProgram", &OpenGLResourceManager::m_vectorDrawerShaderProgram,
     1, {ShaderSourceRepository::vs_VectorDrawer},
     1, {ShaderSourceRepository::fs_VectorDrawer},
     nullptr, nullptr, {"u_transformationMatrix", "u_color"}},
    {"VectorSimpleShaderProgram", &OpenGLResourceManager::m_vectorSimpleShaderProgram,
     1, {ShaderSourceRepository::vs_VectorSimple},
     1, {ShaderSourceRepository::fs_VectorSimple},
     nullptr, nullptr, {"u_transformationMatrix", "u_color"}},
    {"DummyShaderProgram", &OpenGLResourceManager::m_dummyShaderProgram,
     1, {ShaderSourceRepository::vs_Minimal},
     1, {ShaderSourceRepository::fs_Void},
     nullptr, nullptr, {nullptr, nullptr}},
};

// Returns the program in the row's slot, building and linking it when the slot is empty. The
// pointer is borrowed: the manager keeps the reference, and deleteBuiltInShaderPrograms drops it,
// so callers should ask again instead of storing the pointer beyond that.
ShaderProgram* OpenGLResourceManager::builtInShaderProgram(OpenGLContext* oglContext, const BuiltInProgram& builtIn)
{
    // A reference to the slot, so the assignment further down stores the new program in the
    // manager.
    ref<ShaderProgram>& member = this->*builtIn.member;
    // On a hit the context is not looked at, so a null one matters only for the first request.
    if (member.notNull()) return member.p();

    QDL_ASSERT(oglContext);
    if (!oglContext) return nullptr;
    const OpenGLCapabilities* capabilities = oglContext->capabilities();
    // A context without capabilities gets default-constructed ones, so the generator has a set to
    // work from either way.
    ShaderProgramGenerator generator(String(builtIn.name), ShaderSourceProvider::instance(),
                                     capabilities ? *capabilities : OpenGLCapabilities());
    // Snippets go in row order. For UnlitPointsColorShaderProgram that means calc_PointSizeDirect
    // first and vs_Minimal second. The nudge row has counts of 0, so both loops are passed over
    // and its texts are added instead.
    for (int i = 0; i < builtIn.vertexCount; ++i) generator.addVertexSnippet(builtIn.vertexCodes[i]);
    for (int i = 0; i < builtIn.fragmentCount; ++i) generator.addFragmentSnippet(builtIn.fragmentCodes[i]);
    if (builtIn.vertexText) generator.addVertexText(String(builtIn.vertexText));
    if (builtIn.fragmentText) generator.addFragmentText(String(builtIn.fragmentText));

    // The slot is filled before linking, so a failed link is not tried again on each request; the
    // next call finds the slot taken and returns at the top.
    member = generator.buildProgram();
    // A failed link is logged by the program; the program is kept all the same.
    member->linkProgram(oglContext);
    // Runs once per program, on the call that builds it.
    for (const char* uniformName : builtIn.exemptUniforms) {
        if (uniformName) member->excludeUniformFromAppliedCheck(uniformName);
    }
    return member.p();
}

ShaderProgram* OpenGLResourceManager::textShaderProgram(OpenGLContext* oglContext)
{
    // The number is a row position in kBuiltInPrograms. Moving or inserting a row there means
    // renumbering these getters, since nothing ties the two together at compile time.
    return builtInShaderProgram(oglContext, kBuiltInPrograms[0]);
}

ShaderProgram* OpenGLResourceManager::textAlphaClippedShaderProgram(OpenGLContext* oglContext)
{
    // Shares its vertex snippet with row 0 and differs in the fragment snippet.
    return builtInShaderProgram(oglContext, kBuiltInPrograms[1]);
}

ShaderProgram* OpenGLResourceManager::nudgeShaderProgram(OpenGLContext* oglContext)
{
    // The one row built from texts rather than repository snippets.
    return builtInShaderProgram(oglContext, kBuiltInPrograms[2]);
}

ShaderProgram* OpenGLResourceManager::unlitColorShaderProgram(OpenGLContext* oglContext)
{
    return builtInShaderProgram(oglContext, kBuiltInPrograms[3]);
}

ShaderProgram* OpenGLResourceManager::unlitTextureShaderProgram(OpenGLContext* oglContext)
{
    // Ends in the same fs_Unlit as row 3, but takes its colour from src_Texture and uses the
    // vertex snippet with texture support.
    return builtInShaderProgram(oglContext, kBuiltInPrograms[4]);
}

ShaderProgram* OpenGLResourceManager::unlitPointsColorShaderProgram(OpenGLContext* oglContext)
{
    // Row 3 with calc_PointSizeDirect added ahead of the vertex snippet.
    return builtInShaderProgram(oglContext, kBuiltInPrograms[5]);
}

ShaderProgram* OpenGLResourceManager::vectorDrawerShaderProgram(OpenGLContext* oglContext)
{
    return builtInShaderProgram(oglContext, kBuiltInPrograms[6]);
}

ShaderProgram* OpenGLResourceManager::vectorSimpleShaderProgram(OpenGLContext* oglContext)
{
    return builtInShaderProgram(oglContext, kBuiltInPrograms[7]);
}

ShaderProgram* OpenGLResourceManager::dummyShaderProgram(OpenGLContext* oglContext)
{
    // The last of nine rows, so 8 is the highest valid index.
    return builtInShaderProgram(oglContext, kBuiltInPrograms[8]);
}

// Empties each filled slot and deletes its program in the given context, whoever else still
// references it. A later request finds the slot empty and builds the program anew.
void OpenGLResourceManager::deleteBuiltInShaderPrograms(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    for (const BuiltInProgram& builtIn : kBuiltInPrograms) {
        ref<ShaderProgram>& member = this->*builtIn.member;
        if (member.isNull()) continue;
        // This local reference keeps the program alive once the slot is cleared; without it the
        // object could be destroyed before its OpenGL program is deleted.
        ref<ShaderProgram> program = member;
        member = nullptr;
        // OpenGL only marks a program for deletion while it is in use, so it is deselected first
        // and the deletion takes effect at once.
        if (program->isProgramUsed(oglContext)) ShaderProgram::useNoProgram(oglContext);
        program->deleteProgram(oglContext);
    }
}

// A slot counts as soon as it is filled, so a program whose link failed is included and still has
// to be deleted.
bool OpenGLResourceManager::hasAnyBuiltInShaderProgram() const
{
    for (const BuiltInProgram& builtIn : kBuiltInPrograms) {
        if ((this->*builtIn.member).notNull()) return true;
    }
    return false;
}

} // namespace qdl
