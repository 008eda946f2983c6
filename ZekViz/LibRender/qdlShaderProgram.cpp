/*
 * Links a list of shaders into an OpenGL program and feeds it matrices and viewport values. When a
 * link is due, linkProgram deletes the old program, creates another, compiles and attaches the
 * shaders, binds the fixed attributes, links, and has discoverActiveUniforms record the uniform
 * locations. After that useProgram makes the program current and applyFixedUniforms writes the
 * fixed uniforms, in that order. m_needsLinking and the version tick stored for each shader decide
 * whether a link is due; m_shaders and m_linkedShaderVersionTicks run in parallel, one tick per
 * shader.
 */
#include "qdlShaderProgram.h"
#include "qdlLog.h"
#include "qdlMatrixState.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLInfoLog.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlSystem.h"
#include "qdlTypes.h"

#include <algorithm>
#include <cstring>

namespace qdl {

namespace {

// The fixed vertex attributes, bound before every link, in this order.
const struct {
    // Must match the attribute name in the GLSL source; binding a name that no shader uses is not
    // an error.
    const char* name;
    // The generic attribute index the name gets, so vertex data for it must be supplied at the
    // same index.
    GLuint index;
} kShaderProgramFixedAttributes[] = {
    {"qdla_vertex", 0},
    {"qdla_normal", 2},
    {"qdla_color", 3},
    {"qdla_texCoord", 8},
};

// The names of the fixed uniforms, by enumerator.
const char* const kShaderProgramFixedUniformNames[] = {
    "qdlu_projectionMatrix",
    "qdlu_viewMatrix",
    "qdlu_viewMatrixInverse",
    "qdlu_modelMatrix",
    "qdlu_modelMatrixInverse",
    "qdlu_modelMatrixInverseTranspose",
    "qdlu_modelViewMatrix",
    "qdlu_modelViewMatrixInverse",
    "qdlu_modelViewProjectionMatrix",
    "qdlu_normalMatrix",
    "qdlu_viewportWidth",
    "qdlu_viewportHeight",
    "qdlu_pixelHeightAtUnitDistance",
};

OpenGLFunctions* shaderProgramFunctions(OpenGLContext* oglContext)
{
    return oglContext ? oglContext->functions() : nullptr;
}

} // namespace

ShaderProgram::ShaderProgram(const String& programName)
    : m_programName(programName), m_programNameHash(0), m_needsLinking(true)
{
    updateProgramNameHash();
}

ShaderProgram::~ShaderProgram()
{
    // Only a check: deleteProgram needs a context and must have run before if a program was
    // created.
    QDL_ASSERT_NOTHROW(OglRc::isSafeToRelease(m_oglRcProgram.p()));
}

void ShaderProgram::setProgramName(const String& programName)
{
    m_programName = programName;
    updateProgramNameHash();
}

String ShaderProgram::programName() const
{
    // An unnamed program is described by its shaders: two shaders called basic and phong give
    // "basic # phong".
    if (!m_programName.isEmpty()) return m_programName;
    String joined;
    for (size_t i = 0; i < m_shaders.size(); ++i) {
        if (i > 0) joined += String(" # ");
        if (const Shader* s = m_shaders.at(i)) joined += s->shaderName();
    }
    return joined;
}

void ShaderProgram::updateProgramNameHash()
{
    // Hashes the name that was set, not the joined shader names that programName may return.
    const CharArray bytes = m_programName.toAscii();
    unsigned int hash = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast fixes the sign of bytes above 127, since plain char is signed on some platforms
        // and unsigned on others.
        const signed char c = static_cast<signed char>(bytes[i]);
        // Unsigned arithmetic lets long names wrap without undefined behaviour. The name ab gives
        // 97 * 31 + 98 = 3105.
        hash = hash * 31u + static_cast<unsigned int>(static_cast<int>(c));
    }
    m_programNameHash = hash;
}

void ShaderProgram::addShader(Shader* shader)
{
    QDL_ASSERT(shader);
    if (!shader) return;
    m_shaders.push_back(shader);
    // The two lists grow together, so one index names the same shader in both. UNDEFINED_UINT
    // marks the shader as not yet linked.
    m_linkedShaderVersionTicks.push_back(UNDEFINED_UINT);
    m_needsLinking = true;
}

unsigned int ShaderProgram::shaderCount() const
{
    return static_cast<unsigned int>(m_shaders.size());
}

Shader* ShaderProgram::shader(unsigned int index)
{
    QDL_ASSERT(index < shaderCount());
    return m_shaders.at(index);
}

bool ShaderProgram::supportedOpenGL(OpenGLContext* oglContext)
{
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    return capabilities && capabilities->supportsShaderBasedPipeline();
}

bool ShaderProgram::isLinkNeeded() const
{
    if (m_needsLinking) return true;
    const unsigned int numShaders = shaderCount();
    QDL_ASSERT(numShaders == static_cast<uint>(m_linkedShaderVersionTicks.size()));
    for (unsigned int i = 0; i < numShaders && i < m_linkedShaderVersionTicks.size(); ++i) {
        const unsigned int tick = m_shaders.at(i)->versionTick();
        // A shader recompiled since the link has another tick, for example 1 against the stored 0.
        // UNDEFINED_UINT is tested on its own because it could equal a stored UNDEFINED_UINT and
        // yet means that nothing is compiled.
        if (tick != m_linkedShaderVersionTicks[i] || tick == UNDEFINED_UINT) return true;
    }
    return false;
}

bool ShaderProgram::createProgram(OpenGLContext* oglContext)
{
    QDL_ASSERT(ShaderProgram::supportedOpenGL(oglContext));
    if (m_oglRcProgram.notNull()) return true;

    QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcProgram.p()));
    OpenGLResourceManager* resourceManager = oglContext ? oglContext->resourceManager() : nullptr;
    if (resourceManager) m_oglRcProgram = resourceManager->createOglRcProgram(oglContext);
    if (m_oglRcProgram.isNull()) {
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
        return false;
    }
    // A new program object has no shaders and no link, whatever the flag said before.
    m_needsLinking = true;
    return true;
}

bool ShaderProgram::linkProgram(OpenGLContext* oglContext)
{
    QDL_ASSERT(ShaderProgram::supportedOpenGL(oglContext));
    if (m_oglRcProgram.notNull() && !isLinkNeeded()) return true;

    // A new program object has no shaders attached, so none has to be detached. m_needsLinking is
    // set from here until the link succeeds, so after a failure below the next call starts again.
    deleteProgram(oglContext);
    if (!createProgram(oglContext)) {
        if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) {
            logger->error(String("Unable to create program '%1'").arg(programName()), QDL_CODE_LOCATION);
        }
        return false;
    }
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (!gl) return false;
    const GLuint programId = m_oglRcProgram->oglId();

    const unsigned int numShaders = shaderCount();
    QDL_ASSERT(numShaders == static_cast<uint>(m_linkedShaderVersionTicks.size()));
    for (unsigned int i = 0; i < numShaders && i < m_linkedShaderVersionTicks.size(); ++i) {
        Shader* shader = m_shaders.at(i);
        // compile only checks a shader that is already compiled, so a shader shared between
        // programs is not built again for each.
        if (!shader->compile(oglContext)) {
            if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) {
                logger->error(String("Error compiling shader '") + shader->shaderName() +
                                  String("' attached to program '") + programName() + String("'"),
                              QDL_CODE_LOCATION);
            }
            return false;
        }
        QDL_ASSERT(shader->shaderOglId() != 0);
        gl->glAttachShader(programId, shader->shaderOglId());
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
        // Read after compile, which may have raised the tick; an earlier value would make
        // isLinkNeeded ask for another link.
        m_linkedShaderVersionTicks[i] = shader->versionTick();
    }

    // Attribute bindings take effect only at the next link, so this must come before
    // glLinkProgram.
    bindFixedAttributes(oglContext);

    gl->glLinkProgram(programId);
    GLint status = 0;
    gl->glGetProgramiv(programId, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        m_needsLinking = false;
        // Uniform locations are assigned by the link and may differ from those of the link before,
        // so they are read again.
        discoverActiveUniforms(oglContext);
        return true;
    }

    if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) {
        logger->error(String("Error linking shader program '") + programName() + String("', GLSL details:\n") +
                          programInfoLog(oglContext),
                      QDL_CODE_LOCATION);
    }
    return false;
}

void ShaderProgram::bindFixedAttributes(OpenGLContext* oglContext)
{
    QDL_ASSERT(OglRc::safeOglId(m_oglRcProgram.p()) != 0);
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (!gl) return;
    const GLuint programId = OglRc::safeOglId(m_oglRcProgram.p());
    for (const auto& attribute : kShaderProgramFixedAttributes) {
        gl->glBindAttribLocation(programId, attribute.index, attribute.name);
    }
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

void ShaderProgram::discoverActiveUniforms(OpenGLContext* oglContext)
{
    // Locations from an earlier link mean nothing for this one, so the maps are emptied before the
    // early returns.
    m_fixedUniformLocations.clear();
    m_fixedUniformNameLocations.clear();
    m_uniformNameLocations.clear();
    m_appliedUniformLocations.clear();

    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    const GLuint programId = OglRc::safeOglId(m_oglRcProgram.p());
    if (!gl || programId == 0) return;

    GLint numUniforms = 0;
    GLint maxNameLength = 0;
    gl->glGetProgramiv(programId, GL_ACTIVE_UNIFORMS, &numUniforms);
    gl->glGetProgramiv(programId, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxNameLength);
    if (numUniforms <= 0 || maxNameLength <= 0) return;

    // One byte more than the driver may write, so a name always ends inside the buffer.
    std::vector<GLchar> buffer(static_cast<size_t>(maxNameLength) + 1, 0);
    for (GLint index = 0; index < numUniforms; ++index) {
        std::fill(buffer.begin(), buffer.end(), 0);
        GLsizei nameLength = 0;
        GLint size = 0;
        GLenum type = 0;
        gl->glGetActiveUniform(programId, static_cast<GLuint>(index), maxNameLength, &nameLength, &size, &type,
                               buffer.data());
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
        if (nameLength <= 0) continue;

        // Within the buffer, whatever length the driver reported; an array without its "[0]".
        const size_t reported = std::min(static_cast<size_t>(nameLength), static_cast<size_t>(maxNameLength));
        std::string name(buffer.data(), ::strnlen(buffer.data(), reported));
        const size_t bracket = name.find('[');
        if (bracket != std::string::npos) name.erase(bracket);

        // The index in the list of active uniforms is not the location, which has to be asked for
        // by name.
        const GLint location = gl->glGetUniformLocation(programId, name.c_str());
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);

        FixedUniform fixedUniform;
        // Fixed uniforms are kept by enumerator for applyFixedUniforms and by name for
        // uniformLocation; the others by name only.
        if (fixedUniformFromName(name.c_str(), &fixedUniform)) {
            m_fixedUniformLocations[fixedUniform] = location;
            m_fixedUniformNameLocations[name] = location;
        } else {
            m_uniformNameLocations[name] = location;
        }
    }
}

bool ShaderProgram::fixedUniformFromName(const char* uniformName, FixedUniform* fixedUniform)
{
    QDL_ASSERT(uniformName);
    QDL_ASSERT(fixedUniform);
    if (!uniformName || !fixedUniform) return false;
    // The enumerator is the position in the name table, so both must keep the same order. A
    // uniform added after PIXEL_HEIGHT_AT_UNIT_DISTANCE would also need a new loop bound.
    for (int i = PROJECTION_MATRIX; i <= PIXEL_HEIGHT_AT_UNIT_DISTANCE; ++i) {
        if (System::strcmp(uniformName, kShaderProgramFixedUniformNames[i]) == 0) {
            *fixedUniform = static_cast<FixedUniform>(i);
            return true;
        }
    }
    return false;
}

void ShaderProgram::deleteProgram(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    if (m_oglRcProgram.notNull()) {
        m_oglRcProgram->deleteResource(oglContext);
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
        QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcProgram.p()));
        m_oglRcProgram = nullptr;
        std::fill(m_linkedShaderVersionTicks.begin(), m_linkedShaderVersionTicks.end(), UNDEFINED_UINT);
        m_needsLinking = true;
    }
    // Holds without a program too, because only a successful link clears the flag.
    QDL_ASSERT(m_needsLinking);
}

bool ShaderProgram::useProgram(OpenGLContext* oglContext) const
{
    QDL_ASSERT(ShaderProgram::supportedOpenGL(oglContext));
    // Version ticks are not compared here, so a caller who wants recompiled shaders picked up
    // calls linkProgram first.
    if (m_needsLinking) return false;
    QDL_ASSERT(OglRc::safeOglId(m_oglRcProgram.p()) != 0);
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (!gl) return false;

    // Old errors are cleared first, so that the result tells about glUseProgram alone.
    clearOpenGLErrors(oglContext);
    gl->glUseProgram(OglRc::safeOglId(m_oglRcProgram.p()));
    return !reportOpenGLErrors(oglContext, "Use shader program", QDL_CODE_LOCATION);
}

void ShaderProgram::useNoProgram(OpenGLContext* oglContext)
{
    QDL_ASSERT(ShaderProgram::supportedOpenGL(oglContext));
    if (OpenGLFunctions* gl = shaderProgramFunctions(oglContext)) gl->glUseProgram(0);
}

bool ShaderProgram::isProgramUsed(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (!gl) return false;
    GLint current = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // The test for 0 keeps a program without an OpenGL object, whose id is 0, from counting as
    // used when no program is current.
    return current != 0 && static_cast<GLuint>(current) == programOglId();
}

unsigned int ShaderProgram::programOglId() const
{
    return OglRc::safeOglId(m_oglRcProgram.p());
}

bool ShaderProgram::validateProgram(OpenGLContext* oglContext) const
{
    const GLuint programId = programOglId();
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (programId == 0 || !gl) return false;

    // Validation tests the program against the current OpenGL state, so the answer can change when
    // that state does.
    gl->glValidateProgram(programId);
    GLint status = 0;
    gl->glGetProgramiv(programId, GL_VALIDATE_STATUS, &status);
    if (status == GL_TRUE) return true;

    if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) {
        logger->error(programInfoLog(oglContext), QDL_CODE_LOCATION);
    }
    return false;
}

String ShaderProgram::programInfoLog(OpenGLContext* oglContext) const
{
    const GLuint programId = programOglId();
    if (programId == 0) return String("Program object not created.");
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (!gl || gl->glIsProgram(programId) == GL_FALSE) {
        return String("Program object identifier does not correspond to a shader program object.");
    }
    return openGLInfoLog(gl, programId, &OpenGLFunctions::glGetProgramiv, &OpenGLFunctions::glGetProgramInfoLog);
}

int ShaderProgram::uniformLocation(const char* uniformName) const
{
    if (!uniformName) return -1;
    const std::string name(uniformName);
    // The link filled these maps, so no context is needed, and before the first link the answer is
    // -1. Arrays are found by their bare name, weights rather than weights[0]. OpenGL's glUniform
    // calls ignore location -1.
    std::map<std::string, int>::const_iterator it = m_uniformNameLocations.find(name);
    if (it != m_uniformNameLocations.end()) return it->second;
    it = m_fixedUniformNameLocations.find(name);
    if (it != m_fixedUniformNameLocations.end()) return it->second;
    return -1;
}

int ShaderProgram::attributeLocation(OpenGLContext* oglContext, const char* attributeName) const
{
    const GLuint programId = programOglId();
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (programId == 0 || !gl) return -1;
    return gl->glGetAttribLocation(programId, attributeName);
}

void ShaderProgram::applyFixedUniforms(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    OpenGLFunctions* gl = shaderProgramFunctions(oglContext);
    if (!gl) return;

    // glUniform calls write to the current program, so useProgram must have succeeded first. Only
    // fixed uniforms found active at the link are visited, so values the shaders do not use are
    // not sent.
    for (const std::pair<const FixedUniform, int>& entry : m_fixedUniformLocations) {
        const GLint location = entry.second;
        QDL_ASSERT(location >= 0);
        switch (entry.first) {
        case PROJECTION_MATRIX:
            // GL_FALSE means no transposing, so data() has to deliver the matrix column by column.
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.projectionMatrix().data());
            break;
        case VIEW_MATRIX: gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.viewMatrix().data()); break;
        case VIEW_MATRIX_INVERSE:
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.viewMatrixInverse().data());
            break;
        case MODEL_MATRIX: gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.modelMatrix().data()); break;
        case MODEL_MATRIX_INVERSE:
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.modelMatrixInverse().data());
            break;
        case MODEL_MATRIX_INVERSE_TRANSPOSE:
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.modelMatrixInverseTranspose().data());
            break;
        case MODEL_VIEW_MATRIX:
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.modelViewMatrix().data());
            break;
        case MODEL_VIEW_MATRIX_INVERSE:
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.modelViewMatrixInverse().data());
            break;
        case MODEL_VIEW_PROJECTION_MATRIX:
            gl->glUniformMatrix4fv(location, 1, GL_FALSE, matrixState.modelViewProjectionMatrix().data());
            break;
        case NORMAL_MATRIX: gl->glUniformMatrix3fv(location, 1, GL_FALSE, matrixState.normalMatrix().data()); break;
        // Sent as an integer, so the shader must declare the viewport uniforms as int; for a float
        // uniform OpenGL would report an error.
        case VIEWPORT_WIDTH: gl->glUniform1i(location, static_cast<GLint>(matrixState.viewportSize().x())); break;
        case VIEWPORT_HEIGHT: gl->glUniform1i(location, static_cast<GLint>(matrixState.viewportSize().y())); break;
        case PIXEL_HEIGHT_AT_UNIT_DISTANCE: gl->glUniform1f(location, matrixState.pixelHeightAtUnitDistance()); break;
        default: QDL_FAIL_MSG("Unhandled fixed uniform"); break;
        }
        // Records that this location has been given a value since the link; discoverActiveUniforms
        // empties the set.
        m_appliedUniformLocations.insert(location);
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    }
}

} // namespace qdl
