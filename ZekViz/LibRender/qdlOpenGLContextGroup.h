#pragma once
// The contexts that share OpenGL objects, and what they share: one function table, the
// capabilities and strings it reported, the logger "zek.qdl.OpenGL" and the resource manager.
// Initialised with the first current context, uninitialised when the last context shuts down.

#include "qdlCollection.h"
#include "qdlLog.h"
#include "qdlObject.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLInfo.h"

#include <cstddef>

namespace qdl {

class OpenGLContext;
class OpenGLFunctions;
class OpenGLResourceManager;

class OpenGLContextGroup : public Object {
public:
    OpenGLContextGroup();
    ~OpenGLContextGroup() override;

    bool isContextGroupInitialized() const;
    // Creates the table when none is set and initialises it against currentContext.
    bool initializeContextGroup(OpenGLContext* currentContext);
    void uninitializeContextGroup();
    // Removes the context from the group; the last one deletes the shared resources first (with
    // it current) and uninitialises the group.
    void contextAboutToBeShutdown(OpenGLContext* currentContextToShutdown);
    // Called by the context's constructor only.
    void addContext(OpenGLContext* contextToAdd);

    size_t contextCount() const;
    OpenGLContext* context(size_t index);
    bool containsContext(const OpenGLContext* context) const;

    Logger* logger();
    OpenGLResourceManager* resourceManager();

    // The forced record when one is set, else what the table reported.
    const OpenGLCapabilities* capabilities() const;
    void forceCapabilities(const OpenGLCapabilities& capabilities);
    OpenGLInfo info() const;

    // Null while the group was never initialised. Re-initialises the table against
    // currentContext when the context it was initialised with has left.
    OpenGLFunctions* functions(OpenGLContext* currentContext);
    // Takes ownership; a different table held before is deleted.
    void setFunctions(OpenGLFunctions* functions);
    // A new null table.
    static OpenGLFunctions* createOpenGLFunctions();

private:
    bool m_isInitialized;
    Collection<OpenGLContext> m_contexts;
    ref<OpenGLResourceManager> m_resourceManager;
    ref<Logger> m_logger;
    OpenGLCapabilities m_capabilities;
    OpenGLInfo m_info;
    OpenGLFunctions* m_functions;
    OpenGLContext* m_initializingContext;
    bool m_reinitializePending;
    bool m_hasForcedCapabilities;
    OpenGLCapabilities m_forcedCapabilities;
};

} // namespace qdl
