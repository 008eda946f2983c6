#pragma once
// Line width and smoothing, applied to the current context. Nothing restores the state before.

#include "qdlRenderState.h"

namespace qdl {

class RenderStateLine : public RenderState {
public:
    // Smoothing off.
    explicit RenderStateLine(float lineWidth);
    ~RenderStateLine() override;

    void setWidth(float lineWidth);
    float width() const { return m_lineWidth; }
    void setSmooth(bool smooth);
    bool isSmooth() const { return m_smooth; }

    // glLineWidth; on desktop OpenGL also GL_LINE_SMOOTH on or off (OpenGL ES has no line
    // smoothing). No error check.
    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    float m_lineWidth;
    bool m_smooth;
};

} // namespace qdl
