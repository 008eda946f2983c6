#pragma once
// One GLSL shader stage with its display name and source text, compiled on demand into an OpenGL
// shader object of the current context (made through the context's resource manager). The
// version tick rises with every successful compile, so programs see that a shader was rebuilt.
// Before the last reference goes, deleteShader must remove the OpenGL object.

#include "qdlObject.h"
#include "qdlOglRc.h"
#include "qdlString.h"

namespace qdl {

class OpenGLContext;

class Shader : public Object {
public:
    // Any int is a value of the type, so an unknown stage can be reported.
    enum ShaderType : int {
        VERTEX_SHADER = 0,
        FRAGMENT_SHADER = 1,
        GEOMETRY_SHADER = 2
    };

    // An empty source.
    Shader(ShaderType shaderType, const String& shaderName);
    Shader(ShaderType shaderType, const String& shaderName, const String& source);
    // Asserts that the OpenGL object was deleted.
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    ShaderType shaderType() const { return m_shaderType; }
    String shaderName() const { return m_shaderName; }
    const String& source() const { return m_source; }

    // With the context current: true when a compiled object exists afterwards. An already
    // compiled shader is only checked. Failures are logged to the group's logger; the object
    // stays, and the next compile sends the source again.
    bool compile(OpenGLContext* oglContext);
    // Successful compiles minus 1 while compiled, 0xFFFFFFFF otherwise.
    unsigned int versionTick() const;
    unsigned int shaderOglId() const;
    void deleteShader(OpenGLContext* oglContext);
    // The compiler's log, or why there is none.
    String shaderInfoLog(OpenGLContext* oglContext) const;

private:
    ShaderType m_shaderType;
    String m_shaderName;
    String m_source;
    bool m_isCompiled;
    unsigned int m_versionTick;
    ref<OglRcShader> m_oglRcShader;
};

} // namespace qdl
