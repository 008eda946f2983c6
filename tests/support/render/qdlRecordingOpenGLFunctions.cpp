/*
 * Implements the OpenGL slots by recording each call, taking the null table's result as default
 * and letting respond override it. The built-ins installed by the constructor answer from the
 * state that the setters fill, writing through the recorded output pointers. Object creation and
 * deletion meet in one set of live ids, shared by all kinds of objects. Hooks run after the
 * built-ins, so they see and can change those answers.
 */
#include "qdlRecordingOpenGLFunctions.h"
#include "qdlOpenGLConstants.h"

#include <algorithm>
#include <cstring>

namespace qdltest {

namespace {

// Runs the null table's slot and keeps its result as the call's default.
template <typename R>
struct RecordingNullDefault {
    template <typename F>
    static void run(GLCall& call, F nullCall)
    {
        call.result = static_cast<std::int64_t>(nullCall());
    }
};
// A void slot has no value to keep, so the null call is only made and the result stays 0.
template <>
struct RecordingNullDefault<void> {
    template <typename F>
    static void run(GLCall&, F nullCall)
    {
        nullCall();
    }
};

// At most this many bytes of glBufferData are kept.
const size_t kRecordingMaxBufferBytes = 1 << 20;

} // namespace

// The GLCallRecorder base is already constructed when m_fixed receives this, so both tables can
// share its log.
RecordingOpenGLFunctions::RecordingOpenGLFunctions()
    : m_fixed(this), m_fixedEnabled(false), m_initializeResult(true), m_lastId(0), m_hasActiveUniforms(false)
{
    m_reportedCapabilities.configureOpenGLSupport(2, 0, false);
    m_reportedInfo.setOpenGLStrings(qdl::String("2.0"), qdl::String("NA"), qdl::String("NA"));
    m_reportedInfo.setBackendDetails(qdl::String("RecordingFunctions"));
    installBuiltins();
}

RecordingOpenGLFunctions::~RecordingOpenGLFunctions() {}

void RecordingOpenGLFunctions::setReported(const qdl::OpenGLCapabilities& capabilities, const qdl::OpenGLInfo& info)
{
    m_reportedCapabilities = capabilities;
    m_reportedInfo = info;
}

void RecordingOpenGLFunctions::queueErrors(const std::vector<GLenum>& errors)
{
    m_errors.insert(m_errors.end(), errors.begin(), errors.end());
}

void RecordingOpenGLFunctions::scriptIds(const std::string& slot, const std::vector<GLuint>& ids)
{
    std::deque<GLuint>& queue = m_scriptedIds[slot];
    queue.insert(queue.end(), ids.begin(), ids.end());
}

void RecordingOpenGLFunctions::setIntegerv(GLenum pname, const std::vector<GLint>& values)
{
    // Replaces the earlier list. glGetIntegerv writes all of it, so four values need room for four
    // GLints at the caller's pointer.
    m_integerv[pname] = values;
}

void RecordingOpenGLFunctions::setShaderiv(GLenum pname, GLint value)
{
    m_shaderiv[pname] = value;
}

void RecordingOpenGLFunctions::setProgramiv(GLenum pname, GLint value)
{
    m_programiv[pname] = value;
}

void RecordingOpenGLFunctions::setActiveUniforms(const std::vector<ActiveUniform>& uniforms)
{
    // The flag tells an empty list from no list: after an empty one, glGetProgramiv reports 0
    // uniforms instead of leaving the null table's answer.
    m_activeUniforms = uniforms;
    m_hasActiveUniforms = true;
}

void RecordingOpenGLFunctions::setUniformLocation(const std::string& name, GLint location)
{
    // A location of -1 plays a uniform that the program does not have.
    m_uniformLocations[name] = location;
}

void RecordingOpenGLFunctions::setAttribLocation(const std::string& name, GLint location)
{
    m_attribLocations[name] = location;
}

// Scripted ids go first and do not advance the counter. On a new table with {7, 0} scripted for
// glGenBuffers, a request for three buffers gets 7, 0 and 1.
GLuint RecordingOpenGLFunctions::nextId(const std::string& slot)
{
    GLuint id = 0;
    std::map<std::string, std::deque<GLuint> >::iterator scripted = m_scriptedIds.find(slot);
    if (scripted != m_scriptedIds.end() && !scripted->second.empty()) {
        id = scripted->second.front();
        scripted->second.pop_front();
    } else {
        id = ++m_lastId;
    }
    // 0 names no object, so a scripted failure never counts as live.
    if (id != 0) m_liveIds.insert(id);
    return id;
}

void RecordingOpenGLFunctions::writeInfoLog(const std::string& log, const GLCall& call)
{
    const GLsizei bufSize = static_cast<GLsizei>(call.i(1));
    GLsizei* length = call.out<GLsizei>(2);
    GLchar* text = call.out<GLchar>(3);
    // Also keeps bufSize - 1 from going negative and turning into a huge size_t below. The length
    // output is left alone too.
    if (!text || bufSize <= 0) return;
    // With a bufSize of 4, the log "error" is written as "err" plus the terminator, and length
    // becomes 3.
    const size_t n = std::min(log.size(), static_cast<size_t>(bufSize - 1));
    std::memcpy(text, log.data(), n);
    text[n] = '\0';
    if (length) *length = static_cast<GLsizei>(n);
}

void RecordingOpenGLFunctions::installBuiltins()
{
    setBuiltin("glGetError", [this](GLCall& c) {
        // With no queued error, the null table's result stands.
        if (m_errors.empty()) return;
        c.result = m_errors.front();
        m_errors.pop_front();
    });

    // The slot name picks the queue of scripted ids, while fresh ids come from the one counter. A
    // null array or a count of 0 or less hands out nothing.
    for (const char* slot : {"glGenBuffers", "glGenTextures", "glGenRenderbuffers", "glGenFramebuffers"}) {
        const std::string name(slot);
        setBuiltin(name, [this, name](GLCall& c) {
            GLuint* ids = c.out<GLuint>(1);
            for (std::int64_t k = 0; ids && k < c.i(0); ++k) ids[k] = nextId(name);
        });
    }
    // Deleting 0 or an id that is not live changes nothing.
    for (const char* slot : {"glDeleteBuffers", "glDeleteTextures", "glDeleteRenderbuffers", "glDeleteFramebuffers"}) {
        setBuiltin(slot, [this](GLCall& c) {
            const GLuint* ids = static_cast<const GLuint*>(c.p(1));
            for (std::int64_t k = 0; ids && k < c.i(0); ++k) forget(ids[k]);
        });
    }
    // The id joins the live set before hooks and queued results run. A value from scriptReturns
    // changes what the caller gets, not what is live; scriptIds changes both.
    setBuiltin("glCreateShader", [this](GLCall& c) { c.result = nextId("glCreateShader"); });
    setBuiltin("glCreateProgram", [this](GLCall& c) { c.result = nextId("glCreateProgram"); });
    setBuiltin("glDeleteShader", [this](GLCall& c) { forget(static_cast<GLuint>(c.u(0))); });
    setBuiltin("glDeleteProgram", [this](GLCall& c) { forget(static_cast<GLuint>(c.u(0))); });

    // For a parameter name without a script, the output stays as the null table left it.
    setBuiltin("glGetIntegerv", [this](GLCall& c) {
        std::map<GLenum, std::vector<GLint> >::const_iterator it = m_integerv.find(static_cast<GLenum>(c.u(0)));
        GLint* data = c.out<GLint>(1);
        if (it == m_integerv.end() || !data) return;
        std::copy(it->second.begin(), it->second.end(), data);
    });
    // Answers depend on the parameter name alone, so every shader gets the same value.
    setBuiltin("glGetShaderiv", [this](GLCall& c) {
        std::map<GLenum, GLint>::const_iterator it = m_shaderiv.find(static_cast<GLenum>(c.u(1)));
        if (it != m_shaderiv.end() && c.out<GLint>(2)) *c.out<GLint>(2) = it->second;
    });
    setBuiltin("glGetProgramiv", [this](GLCall& c) {
        const GLenum pname = static_cast<GLenum>(c.u(1));
        GLint* out = c.out<GLint>(2);
        if (!out) return;
        // A value from setProgramiv wins over one derived from the uniform list.
        std::map<GLenum, GLint>::const_iterator it = m_programiv.find(pname);
        if (it != m_programiv.end()) {
            *out = it->second;
        } else if (m_hasActiveUniforms && pname == qdl::GL_ACTIVE_UNIFORMS) {
            *out = static_cast<GLint>(m_activeUniforms.size());
        } else if (m_hasActiveUniforms && pname == qdl::GL_ACTIVE_UNIFORM_MAX_LENGTH) {
            size_t longest = 0;
            // The extra 1 counts the terminator: "mvp" and "color" give 6.
            for (const ActiveUniform& u : m_activeUniforms) longest = std::max(longest, u.name.size() + 1);
            *out = static_cast<GLint>(longest);
        }
    });
    setBuiltin("glGetShaderInfoLog", [this](GLCall& c) { writeInfoLog(m_shaderInfoLog, c); });
    setBuiltin("glGetProgramInfoLog", [this](GLCall& c) { writeInfoLog(m_programInfoLog, c); });
    setBuiltin("glGetActiveUniform", [this](GLCall& c) {
        const size_t index = static_cast<size_t>(c.u(1));
        // An index past the list leaves all outputs untouched.
        if (index >= m_activeUniforms.size()) return;
        const ActiveUniform& u = m_activeUniforms[index];
        const GLsizei bufSize = static_cast<GLsizei>(c.i(2));
        // Size and type are written before the name buffer is checked, so a caller that passes no
        // buffer still gets them.
        if (c.out<GLint>(4)) *c.out<GLint>(4) = u.size;
        if (c.out<GLenum>(5)) *c.out<GLenum>(5) = u.type;
        GLchar* name = c.out<GLchar>(6);
        if (!name || bufSize <= 0) return;
        const size_t n = std::min(u.name.size(), static_cast<size_t>(bufSize - 1));
        std::memcpy(name, u.name.data(), n);
        name[n] = '\0';
        if (c.out<GLsizei>(3)) *c.out<GLsizei>(3) = static_cast<GLsizei>(n);
    });
    // Looks up the copy of the name that record made; the program argument plays no part.
    setBuiltin("glGetUniformLocation", [this](GLCall& c) {
        std::map<std::string, GLint>::const_iterator it = m_uniformLocations.find(c.text(1));
        if (it != m_uniformLocations.end()) c.result = it->second;
    });
    setBuiltin("glGetAttribLocation", [this](GLCall& c) {
        std::map<std::string, GLint>::const_iterator it = m_attribLocations.find(c.text(1));
        if (it != m_attribLocations.end()) c.result = it->second;
    });

    // Joins the pieces while the caller's strings are still valid. A null lengths array or a
    // negative length means the piece ends at its terminator: "ab" and "cd" with lengths 1 and -1
    // give "acd".
    setBuiltin("glShaderSource", [](GLCall& c) {
        const std::int64_t count = c.i(1);
        const GLchar* const* strings = static_cast<const GLchar* const*>(c.p(2));
        const GLint* lengths = static_cast<const GLint*>(c.p(3));
        for (std::int64_t k = 0; strings && k < count; ++k) {
            if (!strings[k]) continue;
            if (lengths && lengths[k] >= 0) c.data.append(strings[k], static_cast<size_t>(lengths[k]));
            else c.data.append(strings[k]);
        }
    });
    // Copies the bytes, since the recorded pointer may not outlive the call. A null pointer, which
    // only reserves storage, leaves data empty.
    setBuiltin("glBufferData", [](GLCall& c) {
        const char* bytes = static_cast<const char*>(c.p(2));
        if (bytes && c.i(1) > 0) c.data.assign(bytes, std::min(static_cast<size_t>(c.i(1)), kRecordingMaxBufferBytes));
    });
}

bool RecordingOpenGLFunctions::initialize(qdl::OpenGLContext* currentContext, qdl::OpenGLCapabilities* capabilities,
                                          qdl::OpenGLInfo* info)
{
    GLCall& call = record(1, "initialize", std::make_tuple(currentContext, capabilities, info));
    // Set before respond, so a hook or queued result can still turn success into failure.
    call.result = m_initializeResult ? 1 : 0;
    respond(call);
    // Written after the hooks, so these values replace whatever a hook put there, and they are
    // written even when the result is false.
    if (capabilities) *capabilities = m_reportedCapabilities;
    if (info) *info = m_reportedInfo;
    return call.result != 0;
}

qdl::OpenGLFixedFunctions* RecordingOpenGLFunctions::fixedFunctions()
{
    GLCall& call = record(2, "fixedFunctions", std::make_tuple());
    // Hooks run here, but the returned pointer depends only on m_fixedEnabled.
    respond(call);
    return m_fixedEnabled ? &m_fixed : nullptr;
}

// The first group of slots expands to nothing here; initialize and fixedFunctions are written out
// above.
#define QDL_RECORDING_FUNCTIONS_SKIP(number, result, name, params, args, nullResult)
// The null call must come before respond, or its result would overwrite the scripted one. The
// entry stays valid if a hook makes further calls, because appending to a deque does not move its
// elements.
#define QDL_RECORDING_FUNCTIONS_DEFINE(number, result, name, params, args, nullResult)          \
    result RecordingOpenGLFunctions::name params                                                \
    {                                                                                           \
        GLCall& call = record(number, #name, std::make_tuple args);                             \
        RecordingNullDefault<result>::run(call, [&]() { return m_null.name args; });            \
        respond(call);                                                                          \
        return GLCallResult<result>::get(call);                                                 \
    }
QDL_OPENGL_FUNCTION_SLOTS(QDL_RECORDING_FUNCTIONS_SKIP, QDL_RECORDING_FUNCTIONS_DEFINE, QDL_RECORDING_FUNCTIONS_DEFINE)
#undef QDL_RECORDING_FUNCTIONS_DEFINE
#undef QDL_RECORDING_FUNCTIONS_SKIP

} // namespace qdltest
