#pragma once
// A function table for tests: records every call with its arguments and answers as the null
// table does, except that object ids are handed out (1, 2, 3, ... across all kinds) and that
// tests script errors, ids, getter outputs, info logs and results. Fixed-function calls, when
// enabled, go to the same log.

#include "qdlGLCallRecorder.h"
#include "qdlGLTypeNames.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLFunctions_null.h"
#include "qdlOpenGLInfo.h"
#include "qdlRecordingOpenGLFixedFunctions.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qdltest {

class RecordingOpenGLFunctions : public qdl::OpenGLFunctions, public GLCallRecorder {
public:
    struct ActiveUniform {
        std::string name;
        qdl::GLint size;
        qdl::GLenum type;
    };

    RecordingOpenGLFunctions();
    ~RecordingOpenGLFunctions() override;

    // What initialize reports: by default the null table's OpenGL 2.0 without fixed function,
    // "2.0", "NA", "NA", backend "RecordingFunctions".
    void setReported(const qdl::OpenGLCapabilities& capabilities, const qdl::OpenGLInfo& info);
    void setInitializeResult(bool ok) { m_initializeResult = ok; }
    // fixedFunctions() gives the recording fixed-function table while enabled (off by default).
    void setFixedFunctionsEnabled(bool enabled) { m_fixedEnabled = enabled; }
    RecordingOpenGLFixedFunctions& fixed() { return m_fixed; }

    // glGetError answers these, in order, then GL_NO_ERROR.
    void queueErrors(const std::vector<qdl::GLenum>& errors);
    size_t queuedErrorCount() const { return m_errors.size(); }
    // The next ids that slot hands out (0 is a failed creation); fresh ids afterwards.
    void scriptIds(const std::string& slot, const std::vector<qdl::GLuint>& ids);
    // What glGetIntegerv, glGetShaderiv and glGetProgramiv write for a parameter name.
    void setIntegerv(qdl::GLenum pname, const std::vector<qdl::GLint>& values);
    void setShaderiv(qdl::GLenum pname, qdl::GLint value);
    void setProgramiv(qdl::GLenum pname, qdl::GLint value);
    // Written as OpenGL does: at most bufSize - 1 characters and a terminating 0.
    void setShaderInfoLog(const std::string& log) { m_shaderInfoLog = log; }
    void setProgramInfoLog(const std::string& log) { m_programInfoLog = log; }
    // glGetActiveUniform answers by index; GL_ACTIVE_UNIFORMS and GL_ACTIVE_UNIFORM_MAX_LENGTH
    // follow the list unless set apart.
    void setActiveUniforms(const std::vector<ActiveUniform>& uniforms);
    // Locations by name; other names get the null table's 0.
    void setUniformLocation(const std::string& name, qdl::GLint location);
    void setAttribLocation(const std::string& name, qdl::GLint location);

    // Ids handed out and not deleted yet.
    const std::set<qdl::GLuint>& liveIds() const { return m_liveIds; }
    bool isLive(qdl::GLuint id) const { return m_liveIds.count(id) != 0; }

    bool initialize(qdl::OpenGLContext* currentContext, qdl::OpenGLCapabilities* capabilities,
                    qdl::OpenGLInfo* info) override;
    qdl::OpenGLFixedFunctions* fixedFunctions() override;

#define QDL_RECORDING_FUNCTIONS_SKIP(number, result, name, params, args, nullResult)
#define QDL_RECORDING_FUNCTIONS_DECLARE(number, result, name, params, args, nullResult) \
    result name params override;
    QDL_OPENGL_FUNCTION_SLOTS(QDL_RECORDING_FUNCTIONS_SKIP, QDL_RECORDING_FUNCTIONS_DECLARE,
                              QDL_RECORDING_FUNCTIONS_DECLARE)
#undef QDL_RECORDING_FUNCTIONS_DECLARE
#undef QDL_RECORDING_FUNCTIONS_SKIP

private:
    void installBuiltins();
    qdl::GLuint nextId(const std::string& slot);
    void forget(qdl::GLuint id) { m_liveIds.erase(id); }
    static void writeInfoLog(const std::string& log, const GLCall& call);

    qdl::OpenGLFunctions_null m_null;
    RecordingOpenGLFixedFunctions m_fixed;
    bool m_fixedEnabled;
    bool m_initializeResult;
    qdl::OpenGLCapabilities m_reportedCapabilities;
    qdl::OpenGLInfo m_reportedInfo;

    std::deque<qdl::GLenum> m_errors;
    qdl::GLuint m_lastId;
    std::map<std::string, std::deque<qdl::GLuint> > m_scriptedIds;
    std::set<qdl::GLuint> m_liveIds;
    std::map<qdl::GLenum, std::vector<qdl::GLint> > m_integerv;
    std::map<qdl::GLenum, qdl::GLint> m_shaderiv;
    std::map<qdl::GLenum, qdl::GLint> m_programiv;
    std::string m_shaderInfoLog;
    std::string m_programInfoLog;
    std::vector<ActiveUniform> m_activeUniforms;
    bool m_hasActiveUniforms;
    std::map<std::string, qdl::GLint> m_uniformLocations;
    std::map<std::string, qdl::GLint> m_attribLocations;
};

} // namespace qdltest
