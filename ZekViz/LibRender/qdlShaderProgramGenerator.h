#pragma once
// Builds a shader program from snippets of the repository, GLSL files and literal texts, added
// per stage in the order they must appear. Each stage is joined into one source (see
// ShaderStageAssembler); vertex and fragment stage share one #version. The program and its
// shaders are made, not compiled or linked. A short-lived local; the provider is not owned.

#include "qdlObject.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlShaderSourceRepository.h"
#include "qdlString.h"

#include <vector>

namespace qdl {

class ShaderProgram;
class ShaderSourceProvider;

class ShaderProgramGenerator {
public:
    ShaderProgramGenerator(const String& programName, ShaderSourceProvider* sourceProvider,
                           const OpenGLCapabilities& capabilities);
    ~ShaderProgramGenerator();
    ShaderProgramGenerator(const ShaderProgramGenerator&) = delete;
    ShaderProgramGenerator& operator=(const ShaderProgramGenerator&) = delete;

    // The snippet with its version header, named after its identifier.
    void addVertexSnippet(ShaderSourceRepository::ShaderIdent ident);
    void addFragmentSnippet(ShaderSourceRepository::ShaderIdent ident);
    void addGeometrySnippet(ShaderSourceRepository::ShaderIdent ident);
    // Unchanged, named "Vert" and "Frag".
    void addVertexText(const String& code);
    void addFragmentText(const String& code);
    // The provider's file of that name (empty when there is none), named after it.
    void addVertexFile(String name);
    void addFragmentFile(String name);

    // Vertex vs_Standard; fragment src_Color, light_SimpleHeadlight, fs_Standard.
    void setupHeadlightColor();
    // As the colour set-up, with calcClipDistances and checkDiscard_ClipDistances first.
    void setupHeadlightColorClipped();
    // Vertex vs_Standard; fragment src_Texture, light_SimpleHeadlight, fs_Standard.
    void setupHeadlightTexture();

    // Flat interpolation of the eye-space normal (GL_EXT_gpu_shader4 below OpenGL 3.0, else
    // GLSL 1.30 or later) and "#define QDL_NORMAL_INTERPOLATION_FLAT" in both stages.
    void enableFlatNormalInterpolation();
    // Normals from screen-space derivatives: "#define QDL_FRAGMENT_COMPUTED_FLAT_NORMALS" in the
    // fragment stage, with GL_OES_standard_derivatives on OpenGL ES.
    void enableFragmentComputedFlatNormals();

    // A new program of shaders "<name>-vert", "<name>-frag" and, with geometry texts,
    // "<name>-geo". Clears nothing, so a second call builds a second, equal program.
    ref<ShaderProgram> buildProgram();

private:
    void addSnippet(ShaderSourceRepository::ShaderIdent ident, std::vector<String>* codes,
                    std::vector<String>* codeNames);

    ShaderSourceProvider* m_sourceProvider;
    String m_programName;
    OpenGLCapabilities m_capabilities;
    std::vector<String> m_vertexCodes;
    std::vector<String> m_fragmentCodes;
    std::vector<String> m_geometryCodes;
    std::vector<String> m_vertexCodeNames;
    std::vector<String> m_fragmentCodeNames;
    std::vector<String> m_geometryCodeNames;
    bool m_flatNormalInterpolation;
    bool m_fragmentComputedFlatNormals;
};

} // namespace qdl
