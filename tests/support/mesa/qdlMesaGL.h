#pragma once
// Real OpenGL for tests: an EGL context on Mesa's surfaceless platform with the software
// rasterizer (desktop compatibility or OpenGL ES 3), current on the calling thread, in a context
// group that uses the Mesa function table, drawing into a 64x64 framebuffer of its own (RGBA8
// colour, 24-bit depth, 8-bit stencil) with a viewport over all of it. EGL headers stay out of
// this header.

#include "qdlGLTypeNames.h"
#include "qdlObject.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLFunctions.h"

#include <string>
#include <utility>
#include <vector>

namespace qdltest {

class OpenGLFunctions_mesa;

enum class MesaApi { DESKTOP, ES };
const char* mesaApiName(MesaApi api);

struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

// A qdl context over one EGL context; current while EGL says so.
class MesaContext : public qdl::OpenGLContext {
public:
    MesaContext(qdl::OpenGLContextGroup* group, void* display, void* eglContext);
    void makeCurrent() override;
    bool isCurrent() const override;
    void* nativeHandle() const override { return m_eglContext; }

private:
    void* m_display;
    void* m_eglContext;
};

class MesaGL {
public:
    static const int SIZE = 64;

    explicit MesaGL(MesaApi api = MesaApi::DESKTOP);
    // Shuts the context down (its group deletes the resources it tracks) and destroys it.
    ~MesaGL();
    MesaGL(const MesaGL&) = delete;
    MesaGL& operator=(const MesaGL&) = delete;

    // False, with the reason in error(), when EGL, the context or the framebuffer did not start.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    MesaApi api() const { return m_api; }
    bool isES() const { return m_api == MesaApi::ES; }

    qdl::OpenGLContextGroup* group() { return m_group.p(); }
    MesaContext* context() { return m_context.p(); }
    qdl::OpenGLFunctions* gl();
    // Null on ES.
    qdl::OpenGLFixedFunctions* fixed();
    OpenGLFunctions_mesa* mesaFunctions() { return m_functions; }

    // Any entry point by name, for what the table has no slot for; null when there is none.
    template <typename F>
    F proc(const char* name) const
    {
        return reinterpret_cast<F>(procAddress(name));
    }

    // The harness framebuffer, bound at start; 0 is the surfaceless default framebuffer, which
    // is incomplete, so a clear or draw raises GL_INVALID_FRAMEBUFFER_OPERATION.
    void bindFramebuffer();
    void bindNoFramebuffer();
    void clear(float r, float g, float b, float a);
    // Lower-left origin, as OpenGL.
    Rgba pixel(int x, int y) const;
    // Row 0 at the bottom.
    std::vector<Rgba> readPixels() const;

    bool isBuffer(GLuint id) const;
    bool isTexture(GLuint id) const;
    bool isRenderbuffer(GLuint id) const;
    bool isFramebuffer(GLuint id) const;
    bool isShader(GLuint id) const;
    bool isProgram(GLuint id) const;

    // The first lines of a GLSL text for this context: "#version 120\n" on desktop,
    // "#version 100\nprecision mediump float;\n" on ES.
    std::string glslHeader() const;
    // Compiles and links the two texts (the header is put before each), binding the attribute
    // names to their locations first; 0, with the driver's logs in log, on failure.
    GLuint buildProgram(const std::string& vertexText, const std::string& fragmentText,
                        const std::vector<std::pair<std::string, GLuint> >& attributes, std::string* log);
    // The same program, deleted again.
    void deleteProgram(GLuint program);

private:
    void* procAddress(const char* name) const;
    bool start();
    void stop();

    MesaApi m_api;
    std::string m_error;
    void* m_display;
    void* m_eglContext;
    GLuint m_framebuffer;
    GLuint m_renderbuffers[2];
    qdl::ref<qdl::OpenGLContextGroup> m_group;
    qdl::ref<MesaContext> m_context;
    OpenGLFunctions_mesa* m_functions;
};

} // namespace qdltest
