/*
 * Keeps a set of contexts with one function table, resource manager and capability record between
 * them. Contexts add themselves when constructed, one of them is then passed to
 * initializeContextGroup, and each leaves through contextAboutToBeShutdown. Membership is stored
 * twice, in the list here and in the context's back pointer, and both must change together. When
 * the context that initialised the table leaves, a pending flag makes the next functions call
 * initialise it again against the context given. The last to leave deletes the OpenGL resources
 * while it still belongs to the group.
 */
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLFunctions_null.h"
#include "qdlOpenGLResourceManager.h"

namespace qdl {

OpenGLContextGroup::OpenGLContextGroup()
    : m_isInitialized(false), m_resourceManager(new OpenGLResourceManager),
      m_logger(LogManager::instance()->logger(String("zek.qdl.OpenGL"))), m_functions(nullptr),
      m_initializingContext(nullptr), m_reinitializePending(false), m_hasForcedCapabilities(false)
{
}

OpenGLContextGroup::~OpenGLContextGroup()
{
    QDL_ASSERT_NOTHROW(m_resourceManager.notNull());
    QDL_ASSERT_NOTHROW(m_resourceManager.isNull() || !m_resourceManager->hasAnyOpenGLResources());

    // Back pointers go first: clearing the list can drop the last reference to a context, whose
    // destructor asserts that its group is null.
    for (size_t i = 0; i < m_contexts.size(); ++i) {
        OpenGLContext* context = m_contexts.at(i);
        if (context) context->m_contextGroup = NULL;
    }
    m_contexts.clear();

    // What uninitializeContextGroup does; its two checks were made above.
    if (m_isInitialized) {
        m_capabilities = OpenGLCapabilities();
        m_isInitialized = false;
    }

    delete m_functions;
    m_functions = nullptr;
}

bool OpenGLContextGroup::isContextGroupInitialized() const
{
    return m_isInitialized;
}

// Returns true at once for a member of an initialised group. After a failure the table is kept and
// the group stays uninitialised, so a later call tries again with the same table.
bool OpenGLContextGroup::initializeContextGroup(OpenGLContext* currentContext)
{
    QDL_ASSERT(currentContext);
    if (!currentContext) return false;
    const bool isMember = containsContext(currentContext);
    QDL_ASSERT_EXPR(isMember, "containsContext(currentContext)");
    if (!isMember) return false;

    if (m_isInitialized) return true;

    if (!m_functions) m_functions = createOpenGLFunctions();

    if (!m_functions->initialize(currentContext, &m_capabilities, &m_info)) {
        QDL_LOG_ERROR(m_logger.p(), String("Failed to intitialize OpenGL functions in context group"));
        return false;
    }

    // Remembered for comparison only, to notice when this context leaves.
    m_initializingContext = currentContext;
    m_reinitializePending = false;

    Logger* logger = m_logger.p();
    QDL_LOG_DEBUG(logger, String("OpenGL functions initialized in context group"));
    QDL_LOG_DEBUG(logger, String("  version:  ") + m_info.version());
    QDL_LOG_DEBUG(logger, String("  vendor:   ") + m_info.vendor());
    QDL_LOG_DEBUG(logger, String("  renderer: ") + m_info.renderer());
    QDL_LOG_DEBUG(logger, String("  backend:  ") + m_info.backendDetails());

    m_isInitialized = true;
    return true;
}

// Resets the reported capabilities but keeps the function table, the strings and any forced
// capabilities.
void OpenGLContextGroup::uninitializeContextGroup()
{
    QDL_ASSERT(m_contexts.size() == 0);
    QDL_ASSERT_EXPR(m_resourceManager.notNull() && !m_resourceManager->hasAnyOpenGLResources(),
                    "!m_resourceManager->hasAnyOpenGLResources()");
    m_capabilities = OpenGLCapabilities();
    m_isInitialized = false;
}

void OpenGLContextGroup::contextAboutToBeShutdown(OpenGLContext* currentContextToShutdown)
{
    QDL_ASSERT(currentContextToShutdown);
    if (!currentContextToShutdown) return;
    const bool isMember = containsContext(currentContextToShutdown);
    QDL_ASSERT_EXPR(isMember, "containsContext(currentContextToShutdown)");
    if (!isMember) return;

    // Someone besides the group must hold the context. The local reference keeps it alive until
    // this call is done, even when that check fails and the removal drops the last other one.
    const bool heldElsewhere = currentContextToShutdown->refCount() > 1;
    // The count was read before this line because keepAlive adds a reference of its own.
    ref<OpenGLContext> keepAlive(currentContextToShutdown);

    bool uninitialize = false;
    // Resources are shared, so they stay until the last context leaves. Deletion comes before the
    // back pointer is cleared, as isContextValid and the function table are reached through it.
    if (m_contexts.size() == 1) {
        QDL_ASSERT(m_resourceManager.notNull());
        if (m_resourceManager.notNull() && m_resourceManager->hasAnyOpenGLResources() &&
            currentContextToShutdown->isContextValid()) {
            m_resourceManager->deleteAllOpenGLResources(currentContextToShutdown);
        }
        uninitialize = true;
    }

    QDL_ASSERT_EXPR(heldElsewhere, "currentContextToShutdown->refCount() > 1");

    currentContextToShutdown->m_contextGroup = NULL;
    m_contexts.erase(currentContextToShutdown);

    // Has to follow the erase, since it asserts that the list is empty.
    if (uninitialize) uninitializeContextGroup();

    if (currentContextToShutdown == m_initializingContext) {
        m_reinitializePending = true;
        m_initializingContext = nullptr;
    }
}

void OpenGLContextGroup::addContext(OpenGLContext* contextToAdd)
{
    QDL_ASSERT(contextToAdd);
    if (!contextToAdd) return;
    // Tests the list directly, because containsContext would assert here: a context under
    // construction already points at this group but isn't listed yet.
    QDL_ASSERT(!m_contexts.contains(contextToAdd));
    QDL_ASSERT(contextToAdd->group() == NULL || contextToAdd->group() == this);
    if (m_contexts.contains(contextToAdd)) return;
    if (contextToAdd->group() != NULL && contextToAdd->group() != this) return;

    m_contexts.push_back(contextToAdd);
    contextToAdd->m_contextGroup = this;
}

size_t OpenGLContextGroup::contextCount() const
{
    return m_contexts.size();
}

OpenGLContext* OpenGLContextGroup::context(size_t index)
{
    QDL_ASSERT(index < m_contexts.size());
    return m_contexts.at(index);
}

// Also asserts that the list and the back pointer agree, whichever way the answer goes.
bool OpenGLContextGroup::containsContext(const OpenGLContext* context) const
{
    if (!context) return false;
    if (m_contexts.contains(context)) {
        QDL_ASSERT(context->group() == this);
        return true;
    }
    QDL_ASSERT(context->group() != this);
    return false;
}

Logger* OpenGLContextGroup::logger()
{
    return m_logger.p();
}

OpenGLResourceManager* OpenGLContextGroup::resourceManager()
{
    QDL_ASSERT(m_resourceManager.notNull());
    return m_resourceManager.p();
}

// A pointer obtained before forceCapabilities keeps showing the reported record.
const OpenGLCapabilities* OpenGLContextGroup::capabilities() const
{
    return m_hasForcedCapabilities ? &m_forcedCapabilities : &m_capabilities;
}

void OpenGLContextGroup::forceCapabilities(const OpenGLCapabilities& capabilities)
{
    m_hasForcedCapabilities = true;
    m_forcedCapabilities = capabilities;
}

OpenGLInfo OpenGLContextGroup::info() const
{
    if (!m_hasForcedCapabilities) return m_info;

    OpenGLInfo forced(m_info);
    // Forcing 2.1 with fixed function over a reported 4.6 gives "FORCED ver: 2.1, ff: true [org:
    // 4.6]".
    const String version = String("FORCED ver: %1.%2, ff: %3 [org: %4]")
                               .arg(m_forcedCapabilities.majorVersion())
                               .arg(m_forcedCapabilities.minorVersion())
                               .arg(m_forcedCapabilities.supportsFixedFunction() ? "true" : "false")
                               .arg(m_info.version());
    forced.setOpenGLStrings(version, m_info.vendor(), m_info.renderer());
    return forced;
}

OpenGLFunctions* OpenGLContextGroup::functions(OpenGLContext* currentContext)
{
    // Without a context the flag stays set, so the next call that has one does the work.
    if (m_functions && m_reinitializePending) {
        QDL_ASSERT(currentContext);
        if (currentContext) {
            QDL_ASSERT(currentContext->isCurrent());
            QDL_LOG_DEBUG(m_logger.p(), String("Re-initializing OpenGL functions in context group"));
            OpenGLCapabilities newCapabilities;
            OpenGLInfo newInfo;
            // Results go to local copies, which are only compared: the contexts of a group are
            // expected to report the same version, strings and features.
            m_functions->initialize(currentContext, &newCapabilities, &newInfo);
            QDL_ASSERT(newCapabilities == m_capabilities);
            QDL_ASSERT(newInfo.version() == m_info.version());
            QDL_ASSERT(newInfo.vendor() == m_info.vendor());
            QDL_ASSERT(newInfo.renderer() == m_info.renderer());
            QDL_ASSERT(newInfo.backendDetails() == m_info.backendDetails());
            m_initializingContext = currentContext;
            m_reinitializePending = false;
        }
    }
    return m_functions;
}

void OpenGLContextGroup::setFunctions(OpenGLFunctions* functions)
{
    // Setting the table already held must not delete it. A null argument leaves none, and the next
    // initialisation then creates one.
    if (functions != m_functions) delete m_functions;
    m_functions = functions;
}

OpenGLFunctions* OpenGLContextGroup::createOpenGLFunctions()
{
    return new OpenGLFunctions_null;
}

} // namespace qdl
