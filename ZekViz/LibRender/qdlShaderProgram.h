#pragma once
// A named GLSL program of shared shaders. It owns one OpenGL program object of the context group,
// links on demand (a relink starts from a new program object, and happens only when a shader was
// added or rebuilt), binds the four fixed vertex attributes before each link, learns the
// locations of the active uniforms after it, and sends the fixed "qdlu_" uniforms from a matrix
// state and other uniforms from uniform objects and sets. Messages go to the group's logger.
// Before the last reference goes, deleteProgram must remove the OpenGL object.

#include "qdlCollection.h"
#include "qdlObject.h"
#include "qdlOglRc.h"
#include "qdlShader.h"
#include "qdlString.h"
#include "qdlUniform.h"
#include "qdlUniformSet.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qdl {

class MatrixState;
class OpenGLContext;

class ShaderProgram : public Object {
public:
    // The uniforms set from a matrix state, in the order they are sent.
    enum FixedUniform : int {
        PROJECTION_MATRIX = 0,
        VIEW_MATRIX = 1,
        VIEW_MATRIX_INVERSE = 2,
        MODEL_MATRIX = 3,
        MODEL_MATRIX_INVERSE = 4,
        MODEL_MATRIX_INVERSE_TRANSPOSE = 5,
        MODEL_VIEW_MATRIX = 6,
        MODEL_VIEW_MATRIX_INVERSE = 7,
        MODEL_VIEW_PROJECTION_MATRIX = 8,
        NORMAL_MATRIX = 9,
        VIEWPORT_WIDTH = 10,
        VIEWPORT_HEIGHT = 11,
        PIXEL_HEIGHT_AT_UNIT_DISTANCE = 12
    };

    explicit ShaderProgram(const String& programName);
    // Asserts that the OpenGL object was deleted.
    ~ShaderProgram() override;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void setProgramName(const String& programName);
    // The name, or without one the shaders' names joined by " # ".
    String programName() const;
    // h = h * 31 + byte over the name's 8-bit characters, bytes taken as signed.
    unsigned int programNameHash() const { return m_programNameHash; }

    // Shaders are shared; there is no removal. Adding one makes a link due.
    void addShader(Shader* shader);
    unsigned int shaderCount() const;
    Shader* shader(unsigned int index);

    // OpenGL 2 or later (desktop or ES).
    static bool supportedOpenGL(OpenGLContext* oglContext);
    bool createProgram(OpenGLContext* oglContext);
    // Compiles the shaders as needed and links when due; true when the program is linked.
    bool linkProgram(OpenGLContext* oglContext);
    void deleteProgram(OpenGLContext* oglContext);
    // False until linked, and when OpenGL reports an error for the switch.
    bool useProgram(OpenGLContext* oglContext) const;
    static void useNoProgram(OpenGLContext* oglContext);
    // OpenGL's current program is this one.
    bool isProgramUsed(OpenGLContext* oglContext) const;
    unsigned int programOglId() const;
    // False without a program object; a failed validation logs the program's info log.
    bool validateProgram(OpenGLContext* oglContext) const;
    String programInfoLog(OpenGLContext* oglContext) const;

    // The location the last link found, -1 for a name that is not an active uniform. An array is
    // found under its bare name.
    int uniformLocation(const char* uniformName) const;
    // -1 without a program object; else what OpenGL answers.
    int attributeLocation(OpenGLContext* oglContext, const char* attributeName) const;
    // Sends every fixed uniform the program uses; the program must be in use.
    void applyFixedUniforms(OpenGLContext* oglContext, const MatrixState& matrixState);

    // Uniform values; the program must be in use. applyUniform logs and gives false for a
    // uniform the program does not have; applyUniforms tries all and is true when all went.
    bool applyUniform(OpenGLContext* oglContext, const Uniform& uniform);
    bool applyUniforms(OpenGLContext* oglContext, const UniformSet& uniformSet);
    // Skips, silently, what the program does not have.
    void applyActiveUniformsOnly(OpenGLContext* oglContext, const UniformSet& uniformSet);

    // The program's own uniforms, only ever added to (a uniform replaces one of the same name).
    void setDefaultUniform(Uniform* uniform);
    void setDefaultUniforms(UniformSet* sourceUniformSet);
    // Null when none was ever given.
    const UniformSet* defaultUniformSet() const;
    // True when there is no default set.
    bool applyDefaultUniforms(OpenGLContext* oglContext);

    // Which uniforms were sent since the last link or clearing: checkReportAllUniformsApplied
    // logs every active uniform that was not, the others before the fixed ones, each in name
    // order. Exempted names (kept across links) do not cover fixed uniforms.
    void clearUniformApplyTracking();
    void excludeUniformFromAppliedCheck(const char* uniformName);
    void checkReportAllUniformsApplied(OpenGLContext* oglContext) const;

private:
    bool isLinkNeeded() const;
    void bindFixedAttributes(OpenGLContext* oglContext);
    void discoverActiveUniforms(OpenGLContext* oglContext);
    static bool fixedUniformFromName(const char* uniformName, FixedUniform* fixedUniform);
    static void setUniformValue(OpenGLContext* oglContext, int location, const Uniform& uniform);
    void updateProgramNameHash();

    String m_programName;
    unsigned int m_programNameHash;
    ref<OglRcProgram> m_oglRcProgram;
    Collection<Shader> m_shaders;
    std::vector<unsigned int> m_linkedShaderVersionTicks;
    bool m_needsLinking;
    ref<UniformSet> m_defaultUniforms;
    std::map<FixedUniform, int> m_fixedUniformLocations;
    std::map<std::string, int> m_fixedUniformNameLocations;
    std::map<std::string, int> m_uniformNameLocations;
    std::set<int> m_appliedUniformLocations;
    std::set<std::string> m_uniformNamesExemptFromCheck;
};

} // namespace qdl
