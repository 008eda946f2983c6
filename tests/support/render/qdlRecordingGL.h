#pragma once
// A context group with the recording table and one current test context, initialised, with the
// initialisation calls cleared from the log. The destructor shuts the context down (the resource
// manager deletes what it still holds) unless the test did so already.

#include "qdlOpenGLContextGroup.h"
#include "qdlRecordingOpenGLFunctions.h"
#include "qdlTestOpenGLContext.h"

namespace qdltest {

class RecordingGL {
public:
    // Reports the null table's OpenGL 2.0 without fixed function unless told otherwise; the
    // fixed-function table is enabled when the capabilities offer fixed function.
    RecordingGL();
    explicit RecordingGL(const qdl::OpenGLCapabilities& capabilities);
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    qdl::OpenGLContextGroup* group() { return m_group.p(); }
    TestOpenGLContext* context() { return m_context.p(); }
    // Owned by the group.
    RecordingOpenGLFunctions& gl() { return *m_gl; }
    RecordingOpenGLFixedFunctions& fixed() { return m_gl->fixed(); }

private:
    qdl::ref<qdl::OpenGLContextGroup> m_group;
    RecordingOpenGLFunctions* m_gl;
    qdl::ref<TestOpenGLContext> m_context;
};

} // namespace qdltest
