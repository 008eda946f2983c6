/*
 * Keeps a line width and a smoothing flag and sends them to OpenGL when applyOpenGL runs. The
 * setters only store, so a change shows after the next apply.
 */
#include "qdlRenderStateLine.h"
#include "qdlAssert.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLFunctions.h"

namespace qdl {

RenderStateLine::RenderStateLine(float lineWidth) : RenderState(LINE), m_lineWidth(lineWidth), m_smooth(false) {}

RenderStateLine::~RenderStateLine() {}

void RenderStateLine::setWidth(float lineWidth)
{
    m_lineWidth = lineWidth;
}

void RenderStateLine::setSmooth(bool smooth)
{
    m_smooth = smooth;
}

void RenderStateLine::applyOpenGL(OpenGLContext* oglContext) const
{
    QDL_ASSERT(oglContext);
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    gl->glLineWidth(m_lineWidth);
    const OpenGLCapabilities* capabilities = oglContext->capabilities();
    if (capabilities && capabilities->isDesktopOpenGL()) {
        // Both branches are needed: smoothing is context state, and without the disable it would
        // stay on from a state applied earlier.
        if (m_smooth) gl->glEnable(GL_LINE_SMOOTH);
        else gl->glDisable(GL_LINE_SMOOTH);
    }
}

} // namespace qdl
