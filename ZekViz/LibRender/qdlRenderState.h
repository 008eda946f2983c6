#pragma once
// The base of render-state objects that apply themselves to the current context. The only kind
// is RenderStateLine (type LINE).

#include "qdlObject.h"

namespace qdl {

class OpenGLContext;

class RenderState : public Object {
public:
    // The kinds of state; only LINE has a class. COUNT bounds the type.
    enum Type : int {
        LINE = 5,
        COUNT = 19
    };

    // Asserts "type < COUNT".
    explicit RenderState(int type);
    ~RenderState() override;

    virtual void applyOpenGL(OpenGLContext* oglContext) const = 0;
    // Whether the state is the one OpenGL starts with; false for every kind so far, and unused.
    virtual bool isFixedFunction() const;

    int type() const { return m_type; }

private:
    int m_type;
};

} // namespace qdl
