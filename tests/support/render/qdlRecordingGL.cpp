/*
 * Builds a context group around a recording table and shuts it down again. The table gets its
 * reported capabilities before the group is initialised, and the log is cleared last.
 */
#include "qdlRecordingGL.h"
#include "qdlOpenGLConstants.h"

namespace qdltest {

namespace {

qdl::OpenGLCapabilities recordingDefaultCapabilities()
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLSupport(2, 0, false);
    return capabilities;
}

} // namespace

RecordingGL::RecordingGL() : RecordingGL(recordingDefaultCapabilities()) {}

RecordingGL::RecordingGL(const qdl::OpenGLCapabilities& capabilities)
    : m_group(new qdl::OpenGLContextGroup), m_gl(new RecordingOpenGLFunctions)
{
    qdl::OpenGLInfo info;
    info.setOpenGLStrings(qdl::String("2.0"), qdl::String("NA"), qdl::String("NA"));
    info.setBackendDetails(qdl::String("RecordingFunctions"));
    m_gl->setReported(capabilities, info);
    m_gl->setFixedFunctionsEnabled(capabilities.supportsFixedFunction());
    m_group->setFunctions(m_gl);
    m_context = new TestOpenGLContext(m_group.p());
    m_group->initializeContextGroup(m_context.p());
    m_gl->clearCalls();
}

RecordingGL::~RecordingGL()
{
    // A context that no longer belongs to the group needs no second shutdown. A test may have left
    // it not current, so it is made current first.
    if (m_context->group() == m_group.p()) {
        m_context->setCurrent(true);
        m_group->contextAboutToBeShutdown(m_context.p());
    }
}

} // namespace qdltest
