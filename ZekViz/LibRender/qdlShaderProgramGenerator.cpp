/*
 * Collects GLSL text for each stage in parallel lists of codes and names, then turns the lists
 * into a program of shaders. The add methods fetch snippet and file text at once through the
 * source provider, and the setup methods are fixed series of such calls. The enable methods only
 * set flags, so they may come before or after the texts. buildProgram reads lists and flags,
 * settles one version for the vertex and fragment stages, adds header lines and assembles the
 * sources, so whatever the program needs must be added before that call.
 */
#include "qdlShaderProgramGenerator.h"
#include "qdlAssert.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"
#include "qdlShaderSourceProvider.h"
#include "qdlShaderStageAssembler.h"

#include <algorithm>

namespace qdl {

ShaderProgramGenerator::ShaderProgramGenerator(const String& programName, ShaderSourceProvider* sourceProvider,
                                               const OpenGLCapabilities& capabilities)
    : m_sourceProvider(sourceProvider), m_programName(programName), m_capabilities(capabilities),
      m_flatNormalInterpolation(false), m_fragmentComputedFlatNormals(false)
{
    // The provider is held as a plain pointer, so it must stay alive for as long as snippets or
    // files are added; buildProgram no longer uses it.
    QDL_ASSERT(sourceProvider);
}

ShaderProgramGenerator::~ShaderProgramGenerator() {}

// Both lists grow together, so the name at an index belongs to the code at the same index. Without
// a provider an empty text still takes its slot and the pairing holds.
void ShaderProgramGenerator::addSnippet(ShaderSourceRepository::ShaderIdent ident, std::vector<String>* codes,
                                        std::vector<String>* codeNames)
{
    codes->push_back(m_sourceProvider ? m_sourceProvider->repositorySource(ident, m_capabilities) : String());
    codeNames->push_back(String(ShaderSourceRepository::nameOfIdent(ident)));
}

void ShaderProgramGenerator::addVertexSnippet(ShaderSourceRepository::ShaderIdent ident)
{
    addSnippet(ident, &m_vertexCodes, &m_vertexCodeNames);
}

void ShaderProgramGenerator::addFragmentSnippet(ShaderSourceRepository::ShaderIdent ident)
{
    addSnippet(ident, &m_fragmentCodes, &m_fragmentCodeNames);
}

void ShaderProgramGenerator::addGeometrySnippet(ShaderSourceRepository::ShaderIdent ident)
{
    addSnippet(ident, &m_geometryCodes, &m_geometryCodeNames);
}

void ShaderProgramGenerator::addVertexText(const String& code)
{
    m_vertexCodes.push_back(code);
    m_vertexCodeNames.push_back(String("Vert"));
}

void ShaderProgramGenerator::addFragmentText(const String& code)
{
    m_fragmentCodes.push_back(code);
    m_fragmentCodeNames.push_back(String("Frag"));
}

void ShaderProgramGenerator::addVertexFile(String name)
{
    m_vertexCodes.push_back(m_sourceProvider ? m_sourceProvider->fileSource(name) : String());
    m_vertexCodeNames.push_back(name);
}

void ShaderProgramGenerator::addFragmentFile(String name)
{
    m_fragmentCodes.push_back(m_sourceProvider ? m_sourceProvider->fileSource(name) : String());
    m_fragmentCodeNames.push_back(name);
}

// Appends to both stages and clears nothing: texts added earlier come before these snippets, and
// calling two setups would put both series into the same sources.
void ShaderProgramGenerator::setupHeadlightColor()
{
    addVertexSnippet(ShaderSourceRepository::vs_Standard);
    addFragmentSnippet(ShaderSourceRepository::src_Color);
    addFragmentSnippet(ShaderSourceRepository::light_SimpleHeadlight);
    addFragmentSnippet(ShaderSourceRepository::fs_Standard);
}

void ShaderProgramGenerator::setupHeadlightColorClipped()
{
    addVertexSnippet(ShaderSourceRepository::calcClipDistances);
    addVertexSnippet(ShaderSourceRepository::vs_Standard);
    addFragmentSnippet(ShaderSourceRepository::checkDiscard_ClipDistances);
    addFragmentSnippet(ShaderSourceRepository::src_Color);
    addFragmentSnippet(ShaderSourceRepository::light_SimpleHeadlight);
    addFragmentSnippet(ShaderSourceRepository::fs_Standard);
}

void ShaderProgramGenerator::setupHeadlightTexture()
{
    addVertexSnippet(ShaderSourceRepository::vs_Standard);
    addFragmentSnippet(ShaderSourceRepository::src_Texture);
    addFragmentSnippet(ShaderSourceRepository::light_SimpleHeadlight);
    addFragmentSnippet(ShaderSourceRepository::fs_Standard);
}

void ShaderProgramGenerator::enableFlatNormalInterpolation()
{
    m_flatNormalInterpolation = true;
}

void ShaderProgramGenerator::enableFragmentComputedFlatNormals()
{
    m_fragmentComputedFlatNormals = true;
}

ref<ShaderProgram> ShaderProgramGenerator::buildProgram()
{
    // Vertex and fragment texts are both required; geometry texts are optional and handled at the
    // end.
    QDL_ASSERT((m_vertexCodes.size() > 0) && (m_fragmentCodes.size() > 0));

    ShaderStageAssembler vertexAssembler(&m_vertexCodes, &m_vertexCodeNames);
    ShaderStageAssembler fragmentAssembler(&m_fragmentCodes, &m_fragmentCodeNames);

    // Both stages carry the same version.
    int version = static_cast<int>(std::max(vertexAssembler.highestVersion(), fragmentAssembler.highestVersion()));
    // With highest versions 110 and 120 in the two stages, both get 120.
    vertexAssembler.setVersion(version);
    fragmentAssembler.setVersion(version);
    vertexAssembler.setOpenGLES(m_capabilities.isOpenGLES());
    fragmentAssembler.setOpenGLES(m_capabilities.isOpenGLES());

    // Only the fragment stage can take screen-space derivatives, so the vertex source stays as it
    // is. Desktop GLSL has these functions built in, while OpenGL ES 2 needs the extension.
    if (m_fragmentComputedFlatNormals) {
        if (m_capabilities.isOpenGLES()) {
            fragmentAssembler.addHeaderLine(String("#extension GL_OES_standard_derivatives : enable"));
        }
        fragmentAssembler.addHeaderLine(String("#define QDL_FRAGMENT_COMPUTED_FLAT_NORMALS"));
    }

    // The flat qualifier entered GLSL with 1.30. Below OpenGL 3.0 the version is left alone and
    // the extension supplies it; from 3.0 on, a version of 120 is raised to 130 and one of 150
    // stays. Both stages get the same lines because the normal is written in one and read in the
    // other.
    if (m_flatNormalInterpolation) {
        if (!m_capabilities.supportsOpenGLVer(3, 0)) {
            vertexAssembler.addHeaderLine(String("#extension GL_EXT_gpu_shader4 : require"));
            fragmentAssembler.addHeaderLine(String("#extension GL_EXT_gpu_shader4 : require"));
        } else if (version < 130) {
            version = 130;
            vertexAssembler.setVersion(version);
            fragmentAssembler.setVersion(version);
        }
        vertexAssembler.addHeaderLine(String("#define QDL_NORMAL_INTERPOLATION_FLAT"));
        fragmentAssembler.addHeaderLine(String("#define QDL_NORMAL_INTERPOLATION_FLAT"));
    }

    // Versions and header lines must be settled by now, since the source strings are produced here
    // and handed to the shaders.
    const String vertexSource = vertexAssembler.assemble();
    const String fragmentSource = fragmentAssembler.assemble();

    ref<ShaderProgram> program = new ShaderProgram(m_programName);
    ref<Shader> vertexShader = new Shader(Shader::VERTEX_SHADER, m_programName + String("-vert"), vertexSource);
    ref<Shader> fragmentShader =
        new Shader(Shader::FRAGMENT_SHADER, m_programName + String("-frag"), fragmentSource);
    program->addShader(vertexShader.p());
    program->addShader(fragmentShader.p());

    if (!m_geometryCodes.empty()) {
        // The geometry stage on its own: its texts' own version, no ES define, no header lines.
        ShaderStageAssembler geometryAssembler(&m_geometryCodes, &m_geometryCodeNames);
        ref<Shader> geometryShader =
            new Shader(Shader::GEOMETRY_SHADER, m_programName + String("-geo"), geometryAssembler.assemble());
        program->addShader(geometryShader.p());
    }

    return program;
}

} // namespace qdl
