// ShaderProgram: sending uniform objects and sets, the default uniform set, and the report of
// active uniforms that were never given a value.
#include "qdlLog.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"
#include "qdlShaderProgram.h"

namespace qdl {

// Looks the name up among the locations found by the last link, so before a link, or for a uniform
// that is not active, it takes the failure path and sends nothing.
bool ShaderProgram::applyUniform(OpenGLContext* oglContext, const Uniform& uniform)
{
    const int location = uniformLocation(uniform.name());
    if (location == -1) {
        if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext)) {
            logger->error(String("In program '") + programName() + String("', error applying uniform: ") +
                              String(uniform.name()),
                          QDL_CODE_LOCATION);
        }
        return false;
    }
    setUniformValue(oglContext, location, uniform);
    // The location is recorded, not the name, because checkReportAllUniformsApplied compares by
    // location. Sending the same uniform again adds no second entry.
    m_appliedUniformLocations.insert(location);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    return true;
}

bool ShaderProgram::applyUniforms(OpenGLContext* oglContext, const UniformSet& uniformSet)
{
    bool allApplied = true;
    for (size_t i = 0; i < uniformSet.count(); ++i) {
        const Uniform* uniform = uniformSet.uniform(i);
        // A null entry counts as a failure, and the loop goes on so that one missing uniform does
        // not hold back the rest.
        if (!uniform || !applyUniform(oglContext, *uniform)) allApplied = false;
    }
    return allApplied;
}

void ShaderProgram::applyActiveUniformsOnly(OpenGLContext* oglContext, const UniformSet& uniformSet)
{
    for (size_t i = 0; i < uniformSet.count(); ++i) {
        const Uniform* uniform = uniformSet.uniform(i);
        if (!uniform) continue;
        const int location = uniformLocation(uniform->name());
        if (location == -1) continue;
        setUniformValue(oglContext, location, *uniform);
        m_appliedUniformLocations.insert(location);
    }
    // One check covers the whole batch, so a reported error does not tell which uniform caused it;
    // applyUniform checks after each one.
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

void ShaderProgram::setDefaultUniform(Uniform* uniform)
{
    QDL_ASSERT(uniform);
    if (!uniform) return;
    // The set is made on first use, so a null pointer keeps meaning that no default was given.
    if (m_defaultUniforms.isNull()) m_defaultUniforms = new UniformSet;
    m_defaultUniforms->setUniform(uniform);
}

void ShaderProgram::setDefaultUniforms(UniformSet* sourceUniformSet)
{
    QDL_ASSERT(sourceUniformSet);
    if (!sourceUniformSet) return;
    if (m_defaultUniforms.isNull()) m_defaultUniforms = new UniformSet;
    // The uniforms go into the program's own set and the source set is not kept, so uniforms added
    // to the source later do not become defaults.
    m_defaultUniforms->setUniforms(sourceUniformSet);
}

const UniformSet* ShaderProgram::defaultUniformSet() const
{
    return m_defaultUniforms.p();
}

bool ShaderProgram::applyDefaultUniforms(OpenGLContext* oglContext)
{
    if (m_defaultUniforms.isNull()) return true;
    // A default uniform the program does not have makes this false, as for any other set.
    return applyUniforms(oglContext, *m_defaultUniforms);
}

void ShaderProgram::clearUniformApplyTracking()
{
    // Only the record is emptied: the values already sent stay in the OpenGL program, and exempted
    // names stay exempt.
    m_appliedUniformLocations.clear();
}

void ShaderProgram::excludeUniformFromAppliedCheck(const char* uniformName)
{
    if (uniformName) m_uniformNamesExemptFromCheck.insert(uniformName);
}

void ShaderProgram::checkReportAllUniformsApplied(OpenGLContext* oglContext) const
{
    // Quick way out when everything was sent: with 5 other and 3 fixed active uniforms, 8 recorded
    // locations end the check. An exempted uniform left unset gives 7, so the loops run and pass
    // over it by name.
    if (m_appliedUniformLocations.size() == m_uniformNameLocations.size() + m_fixedUniformNameLocations.size()) return;
    Logger* logger = openGLErrorLoggerIfEnabled(oglContext);
    if (!logger) return;

    for (const std::pair<const std::string, int>& entry : m_uniformNameLocations) {
        if (m_appliedUniformLocations.count(entry.second) != 0) continue;
        if (m_uniformNamesExemptFromCheck.count(entry.first) != 0) continue;
        logger->error(String("In program '") + programName() + String("', uniform not set: ") + String(entry.first),
                      QDL_CODE_LOCATION);
    }
    for (const std::pair<const std::string, int>& entry : m_fixedUniformNameLocations) {
        if (m_appliedUniformLocations.count(entry.second) != 0) continue;
        logger->error(String("In program '") + programName() + String("', fixed uniform not set: ") +
                          String(entry.first),
                      QDL_CODE_LOCATION);
    }
}

// Sends through the glUniform calls, which act on OpenGL's current program and not on a program
// passed in, so the location must belong to the program in use.
void ShaderProgram::setUniformValue(OpenGLContext* oglContext, int location, const Uniform& uniform)
{
    QDL_ASSERT(location >= 0);
    const unsigned int valCount = uniform.valueCount();
    QDL_ASSERT_MSG(valCount > 0, "No data set for uniform");
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    // Nothing to send, and no data to read.
    if (!gl || location < 0 || valCount == 0) return;

    // The count is in array elements, not in single numbers: a FLOAT_VEC3 with 2 values reads 6
    // floats, a FLOAT_MAT4 with 2 values reads 32.
    const GLsizei n = static_cast<GLsizei>(valCount);
    switch (uniform.type()) {
    case Uniform::INT: gl->glUniform1iv(location, n, uniform.intData()); break;
    case Uniform::FLOAT: gl->glUniform1fv(location, n, uniform.floatData()); break;
    case Uniform::FLOAT_VEC2: gl->glUniform2fv(location, n, uniform.floatData()); break;
    case Uniform::FLOAT_VEC3: gl->glUniform3fv(location, n, uniform.floatData()); break;
    case Uniform::FLOAT_VEC4: gl->glUniform4fv(location, n, uniform.floatData()); break;
    // GL_FALSE means no transposing, so the matrix data must already be in column-major order.
    case Uniform::FLOAT_MAT4: gl->glUniformMatrix4fv(location, n, GL_FALSE, uniform.floatData()); break;
    default: QDL_FAIL_MSG("Unhandled type"); break;
    }
}

} // namespace qdl
