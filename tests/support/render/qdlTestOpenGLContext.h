#pragma once
// A context for tests without a platform context: current until the test says otherwise.

#include "qdlOpenGLContext.h"

namespace qdltest {

class TestOpenGLContext : public qdl::OpenGLContext {
public:
    explicit TestOpenGLContext(qdl::OpenGLContextGroup* contextGroup) : qdl::OpenGLContext(contextGroup) {}

    void makeCurrent() override { m_current = true; }
    bool isCurrent() const override { return m_current; }
    void setCurrent(bool current) { m_current = current; }

private:
    bool m_current = true;
};

} // namespace qdltest
