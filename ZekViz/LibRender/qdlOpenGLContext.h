#pragma once
// The library's handle on one OpenGL rendering context. The window or off-screen layer that owns
// the real context derives from it and answers isCurrent. A context joins its group when it is
// made and leaves it through OpenGLContextGroup::contextAboutToBeShutdown before it dies.

#include "qdlObject.h"

namespace qdl {

class OpenGLCapabilities;
class OpenGLContextGroup;
class OpenGLFunctions;
class OpenGLResourceManager;

class OpenGLContext : public Object {
public:
    explicit OpenGLContext(OpenGLContextGroup* contextGroup);
    // Asserts that the context has left its group.
    ~OpenGLContext() override;

    // Makes the context current on the calling thread (no caller in the library).
    virtual void makeCurrent() = 0;
    virtual bool isCurrent() const = 0;
    // A native handle of the platform context, 0 when there is none (no caller in the library).
    virtual void* nativeHandle() const;
    // Kept for the slot layout of older callers: each reports "Deprecated, will be removed.".
    virtual bool deprecatedQuery() const;
    virtual void deprecatedOperation();

    OpenGLContextGroup* group() { return m_contextGroup; }
    const OpenGLContextGroup* group() const { return m_contextGroup; }
    // The group is set and initialised.
    bool isContextValid() const;

    // Each forwards to the group; null (after the assertion) without a group.
    const OpenGLCapabilities* capabilities() const;
    OpenGLFunctions* functions();
    OpenGLResourceManager* resourceManager();

private:
    friend class OpenGLContextGroup;

    OpenGLContextGroup* m_contextGroup;
};

} // namespace qdl
