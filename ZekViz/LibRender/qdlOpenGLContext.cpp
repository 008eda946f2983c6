/*
 * Gives access to the state a context shares with its group by forwarding to the group. The
 * constructor joins the group, and the group clears the back pointer when the context shuts down
 * or the group itself dies.
 */
#include "qdlOpenGLContext.h"
#include "qdlOpenGLContextGroup.h"

namespace qdl {

OpenGLContext::OpenGLContext(OpenGLContextGroup* contextGroup) : m_contextGroup(contextGroup)
{
    QDL_ASSERT(m_contextGroup);
    // The member already points at the group here, which addContext accepts because it is the same
    // group.
    if (m_contextGroup) m_contextGroup->addContext(this);
}

OpenGLContext::~OpenGLContext()
{
    QDL_ASSERT_NOTHROW(m_contextGroup == NULL);
}

void* OpenGLContext::nativeHandle() const
{
    return nullptr;
}

bool OpenGLContext::deprecatedQuery() const
{
    QDL_FAIL_MSG("Deprecated, will be removed.");
    return false;
}

void OpenGLContext::deprecatedOperation()
{
    QDL_FAIL_MSG("Deprecated, will be removed.");
}

bool OpenGLContext::isContextValid() const
{
    return m_contextGroup && m_contextGroup->isContextGroupInitialized();
}

const OpenGLCapabilities* OpenGLContext::capabilities() const
{
    QDL_ASSERT(m_contextGroup);
    return m_contextGroup ? m_contextGroup->capabilities() : nullptr;
}

OpenGLFunctions* OpenGLContext::functions()
{
    QDL_ASSERT(m_contextGroup);
    // Passes this context along because the group may have to re-initialise its table against it.
    return m_contextGroup ? m_contextGroup->functions(this) : nullptr;
}

OpenGLResourceManager* OpenGLContext::resourceManager()
{
    QDL_ASSERT(m_contextGroup);
    return m_contextGroup ? m_contextGroup->resourceManager() : nullptr;
}

} // namespace qdl
