#pragma once
// The rectangle of the window a camera renders into (window pixels, origin at the lower left) and
// the values the colour, depth and stencil buffers are cleared to. applyOpenGL sets the OpenGL
// viewport and clears the chosen buffers inside the rectangle only.

#include "qdlColor4.h"
#include "qdlObject.h"
#include "qdlString.h"

namespace qdl {

class OpenGLContext;

class Viewport : public Object {
public:
    // Any int is a value of the type, so an unknown mode can be reported.
    enum ClearMode : int {
        CLEAR_NONE = 0,
        CLEAR_COLOR = 1,
        CLEAR_DEPTH = 2,
        CLEAR_STENCIL = 3,
        CLEAR_COLOR_DEPTH = 4,
        CLEAR_COLOR_STENCIL = 5,
        CLEAR_DEPTH_STENCIL = 6,
        CLEAR_COLOR_DEPTH_STENCIL = 7
    };

    // Empty (0 by 0 at the origin), clear colour (0.69, 0.77, 0.87, 1), depth 1, stencil 0.
    Viewport();
    ~Viewport() override;

    void set(int x, int y, unsigned int width, unsigned int height);
    int x() const { return m_x; }
    int y() const { return m_y; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    // Width / height; 1.0 at height 0.
    double aspectRatio() const;

    void setClearColor(const Color4f& color);
    Color4f clearColor() const;
    void setClearDepth(double depth);
    double clearDepth() const;

    // With the context current: the viewport, then the buffers of the mode cleared inside the
    // rectangle. The scissor test and box are restored; the write masks are left on.
    void applyOpenGL(OpenGLContext* oglContext, ClearMode clearMode);

    String debugString() const;

    // The OpenGL clear mask; a value outside the enumeration is reported and gives 0.
    static unsigned int clearFlagsOpenGL(ClearMode clearMode);

private:
    int m_x;
    int m_y;
    unsigned int m_width;
    unsigned int m_height;
    Color4f m_clearColor;
    double m_clearDepth;
    int m_clearStencil;
};

} // namespace qdl
