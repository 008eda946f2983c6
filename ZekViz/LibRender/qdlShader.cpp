/*
 * Compiles one GLSL stage and reports what went wrong. compile gets a shader object from the
 * resource manager, sends the source and reads the compile status; a program then attaches the
 * object by shaderOglId and compares versionTick to learn whether its link is out of date.
 * Deleting the object needs a context, so deleteShader has to be called while one is at hand,
 * before the shader is destroyed.
 */
#include "qdlShader.h"
#include "qdlLog.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLInfoLog.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlShaderProgram.h"
#include "qdlTypes.h"

namespace qdl {

namespace {

GLenum shaderOpenGLType(Shader::ShaderType shaderType)
{
    switch (shaderType) {
    case Shader::VERTEX_SHADER: return GL_VERTEX_SHADER;
    case Shader::FRAGMENT_SHADER: return GL_FRAGMENT_SHADER;
    case Shader::GEOMETRY_SHADER: return GL_GEOMETRY_SHADER;
    }
    // Reached only by a value outside the enumeration, as the switch returns for each known stage.
    QDL_FAIL_MSG("Unhandled shader type");
    return GL_VERTEX_SHADER;
}

} // namespace

Shader::Shader(ShaderType shaderType, const String& shaderName)
    : m_shaderType(shaderType), m_shaderName(shaderName), m_isCompiled(false), m_versionTick(UNDEFINED_UINT)
{
}

Shader::Shader(ShaderType shaderType, const String& shaderName, const String& source)
    : m_shaderType(shaderType), m_shaderName(shaderName), m_source(source), m_isCompiled(false),
      m_versionTick(UNDEFINED_UINT)
{
}

Shader::~Shader()
{
    // Deleting needs a context, which a destructor does not have, so this only checks that no
    // OpenGL object is left.
    QDL_ASSERT_NOTHROW(OglRc::isSafeToRelease(m_oglRcShader.p()));
}

bool Shader::compile(OpenGLContext* oglContext)
{
    QDL_ASSERT(ShaderProgram::supportedOpenGL(oglContext));
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return false;

    // The source is fixed at construction, so a compiled object stays up to date and asking for
    // its status is enough.
    if (m_oglRcShader.notNull() && m_isCompiled) {
        GLint status = 0;
        gl->glGetShaderiv(m_oglRcShader->oglId(), GL_COMPILE_STATUS, &status);
        QDL_ASSERT(status == GL_TRUE);
        return true;
    }

    m_isCompiled = false;

    if (m_oglRcShader.isNull()) {
        const GLenum openGLType = shaderOpenGLType(m_shaderType);
        QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcShader.p()));
        OpenGLResourceManager* resourceManager = oglContext->resourceManager();
        if (resourceManager) m_oglRcShader = resourceManager->createOglRcShader(oglContext, openGLType);
        if (m_oglRcShader.isNull()) return false;
    }

    const GLuint myOglId = m_oglRcShader->oglId();
    QDL_ASSERT(myOglId != 0);

    if (m_source.isEmpty()) {
        const String message =
            String("Error compiling shader: '%1'\n").arg(m_shaderName) + String("Shader source is empty");
        if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) logger->error(message, QDL_CODE_LOCATION);
        return false;
    }

    // Kept in a local so that text stays valid through glShaderSource, which copies it. The null
    // length argument makes OpenGL read up to the terminating zero.
    const CharArray source = m_source.toAscii();
    const GLchar* text = source.data();
    gl->glShaderSource(myOglId, 1, &text, nullptr);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);

    gl->glCompileShader(myOglId);
    GLint status = 0;
    gl->glGetShaderiv(myOglId, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        // The tick starts at UNDEFINED_UINT (0xFFFFFFFF), so the first success wraps it to 0 and
        // the next gives 1.
        ++m_versionTick;
        m_isCompiled = true;
        return true;
    }

    const String message = String("Error compiling shader: '%1'\n").arg(m_shaderName) + String("GLSL details:\n") +
                           shaderInfoLog(oglContext);
    if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) logger->error(message, QDL_CODE_LOCATION);
    return false;
}

unsigned int Shader::versionTick() const
{
    // Without a compiled object the answer is UNDEFINED_UINT, which ShaderProgram::isLinkNeeded
    // takes as a reason to link.
    return m_isCompiled && m_oglRcShader.notNull() ? m_versionTick : UNDEFINED_UINT;
}

unsigned int Shader::shaderOglId() const
{
    return OglRc::safeOglId(m_oglRcShader.p());
}

void Shader::deleteShader(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    if (m_oglRcShader.isNull()) return;

    // The resource is deleted in the context before the reference is dropped, as the release check
    // expects. m_versionTick is kept, so compiling again gives a new number rather than one a
    // program has already stored.
    m_oglRcShader->deleteResource(oglContext);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcShader.p()));
    m_oglRcShader = nullptr;
    m_isCompiled = false;
}

String Shader::shaderInfoLog(OpenGLContext* oglContext) const
{
    const GLuint id = shaderOglId();
    if (id == 0) return String("Shader object not created.");
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl || gl->glIsShader(id) == GL_FALSE) {
        return String("Shader object identifier does not correspond to a shader object.");
    }
    return openGLInfoLog(gl, id, &OpenGLFunctions::glGetShaderiv, &OpenGLFunctions::glGetShaderInfoLog);
}

} // namespace qdl
