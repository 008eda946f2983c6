/*
 * Keeps a window rectangle with its clear values and applies both to OpenGL. applyOpenGL sets the
 * viewport, turns the clear mode into a bit mask and, unless that is 0, clears under a temporary
 * scissor box. The setters only store values, so nothing reaches OpenGL before that call.
 */
#include "qdlViewport.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"

namespace qdl {

Viewport::Viewport()
    : m_x(0), m_y(0), m_width(0), m_height(0), m_clearColor(0.69f, 0.77f, 0.87f, 1.0f), m_clearDepth(1.0),
      m_clearStencil(0)
{
}

Viewport::~Viewport() {}

void Viewport::set(int x, int y, unsigned int width, unsigned int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

double Viewport::aspectRatio() const
{
    if (m_height == 0) return 1.0;
    // Converted before dividing: 1920 by 1080 gives about 1.78, where whole numbers would give 1.
    return static_cast<double>(m_width) / static_cast<double>(m_height);
}

void Viewport::setClearColor(const Color4f& color)
{
    m_clearColor = color;
}

Color4f Viewport::clearColor() const
{
    return m_clearColor;
}

void Viewport::setClearDepth(double depth)
{
    m_clearDepth = depth;
}

double Viewport::clearDepth() const
{
    return m_clearDepth;
}

// The modes are consecutive numbers, not bits, and must not be combined with "or": CLEAR_COLOR |
// CLEAR_DEPTH is 3, which is CLEAR_STENCIL.
unsigned int Viewport::clearFlagsOpenGL(ClearMode clearMode)
{
    switch (clearMode) {
    case CLEAR_NONE: return 0;
    case CLEAR_COLOR: return GL_COLOR_BUFFER_BIT;
    case CLEAR_DEPTH: return GL_DEPTH_BUFFER_BIT;
    case CLEAR_STENCIL: return GL_STENCIL_BUFFER_BIT;
    case CLEAR_COLOR_DEPTH: return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    case CLEAR_COLOR_STENCIL: return GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    case CLEAR_DEPTH_STENCIL: return GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    case CLEAR_COLOR_DEPTH_STENCIL: return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    // Reached only by a value that is none of the enumerators.
    QDL_FAIL_MSG("Unhandled clear mode");
    return 0;
}

void Viewport::applyOpenGL(OpenGLContext* oglContext, ClearMode clearMode)
{
    // Picks up errors raised by earlier calls, so that the next check concerns glViewport alone.
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;

    gl->glViewport(m_x, m_y, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);

    const GLbitfield mask = clearFlagsOpenGL(clearMode);
    // CLEAR_NONE ends here: the viewport is set, while write masks and scissor state are
    // untouched.
    if (mask == 0) return;

    if (mask & GL_COLOR_BUFFER_BIT) {
        // glClear obeys the write masks, so a channel masked off by an earlier draw would keep its
        // old contents.
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl->glClearColor(m_clearColor.r(), m_clearColor.g(), m_clearColor.b(), m_clearColor.a());
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        gl->glDepthMask(GL_TRUE);
        gl->glClearDepth(m_clearDepth);
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        gl->glStencilMask(0xFFFFFFFF);
        // No method changes this value, so the stencil is cleared to 0.
        gl->glClearStencil(m_clearStencil);
    }

    // Clear inside the rectangle only, then put the scissor state back.
    const bool scissorWasOn = gl->glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    // If the query wrote nothing, the negative size would make glScissor reject the box instead of
    // setting it.
    GLint box[4] = {0, 0, -1, -1};
    gl->glGetIntegerv(GL_SCISSOR_BOX, box);

    // glClear ignores the viewport; only the scissor test confines it to the rectangle.
    gl->glScissor(m_x, m_y, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glClear(mask);

    if (!scissorWasOn) gl->glDisable(GL_SCISSOR_TEST);
    gl->glScissor(box[0], box[1], box[2], box[3]);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

String Viewport::debugString() const
{
    String s("Viewport: ");
    s += String("\n Pos:            x=") + String(m_x) + String(", y=") + String(m_y);
    s += String("\n Size:           x=") + String(m_width) + String(", y=") + String(m_height);
    s += String("\n ClearColor:     ") + String(m_clearColor.r()) + String(", ") + String(m_clearColor.g()) +
         String(", ") + String(m_clearColor.b()) + String(", ") + String(m_clearColor.a());
    s += String("\n m_clearDepth:   ") + String(m_clearDepth);
    s += String("\n m_clearStencil: ") + String(m_clearStencil);
    return s;
}

} // namespace qdl
