/*
 * Runs OpenGL in software without a window and lets tests draw, read pixels back and query
 * objects. Two sets of entry points are in play: a process-wide table of the harness's own for the
 * framebuffer, clears, readback and queries, and the function table under test, reached through
 * gl() and used to build programs. The constructor runs start(), which stops at the first failure
 * and leaves the reason in m_error; the destructor runs stop(), which also copes with a partial
 * start. GL calls act on whichever context is current on the thread, so with several MesaGL
 * objects the right one must be made current first.
 */
#include "qdlMesaGL.h"
#include "qdlMesaProcLoader.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLFunctions_mesa.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace qdltest {

namespace {

// The entry points the harness uses for itself, apart from the table under test.
struct MesaHarnessProcs {
    void (*genFramebuffers)(GLsizei, GLuint*);
    void (*deleteFramebuffers)(GLsizei, const GLuint*);
    void (*bindFramebuffer)(GLenum, GLuint);
    void (*genRenderbuffers)(GLsizei, GLuint*);
    void (*deleteRenderbuffers)(GLsizei, const GLuint*);
    void (*bindRenderbuffer)(GLenum, GLuint);
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    GLenum (*checkFramebufferStatus)(GLenum);
    void (*viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*clearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*clear)(GLbitfield);
    void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void (*finish)();
    GLboolean (*isBuffer)(GLuint);
    GLboolean (*isTexture)(GLuint);
    GLboolean (*isRenderbuffer)(GLuint);
    GLboolean (*isFramebuffer)(GLuint);
    GLboolean (*isShader)(GLuint);
    GLboolean (*isProgram)(GLuint);
};

// F is deduced from the member's type and the address is simply cast to it, so the compiler cannot
// notice a signature that does not fit the name.
template <typename F>
bool mesaLoad(F* target, const char* name)
{
    *target = reinterpret_cast<F>(mesaProcAddress(name));
    return *target != nullptr;
}

bool mesaLoadHarnessProcs(MesaHarnessProcs* p)
{
    return mesaLoad(&p->genFramebuffers, "glGenFramebuffers") &&
           mesaLoad(&p->deleteFramebuffers, "glDeleteFramebuffers") &&
           mesaLoad(&p->bindFramebuffer, "glBindFramebuffer") &&
           mesaLoad(&p->genRenderbuffers, "glGenRenderbuffers") &&
           mesaLoad(&p->deleteRenderbuffers, "glDeleteRenderbuffers") &&
           mesaLoad(&p->bindRenderbuffer, "glBindRenderbuffer") &&
           mesaLoad(&p->renderbufferStorage, "glRenderbufferStorage") &&
           mesaLoad(&p->framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           mesaLoad(&p->checkFramebufferStatus, "glCheckFramebufferStatus") &&
           mesaLoad(&p->viewport, "glViewport") && mesaLoad(&p->clearColor, "glClearColor") &&
           mesaLoad(&p->clear, "glClear") && mesaLoad(&p->readPixels, "glReadPixels") &&
           mesaLoad(&p->finish, "glFinish") && mesaLoad(&p->isBuffer, "glIsBuffer") &&
           mesaLoad(&p->isTexture, "glIsTexture") && mesaLoad(&p->isRenderbuffer, "glIsRenderbuffer") &&
           mesaLoad(&p->isFramebuffer, "glIsFramebuffer") && mesaLoad(&p->isShader, "glIsShader") &&
           mesaLoad(&p->isProgram, "glIsProgram");
}

// Shared by all MesaGL objects and zeroed until a start() gets as far as loading it. The methods
// that call through it do not check for null, so test ok() before using them.
MesaHarnessProcs& mesaProcs()
{
    static MesaHarnessProcs procs = {};
    return procs;
}

// eglGetError also resets the error, so call this directly after the failing EGL call and only
// once for it.
std::string mesaEglError(const char* what)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buffer;
}

// The surfaceless display, initialised once for the process; null with the reason when it fails.
EGLDisplay mesaDisplay(std::string* error)
{
    // Declared before display because the lambda writes to it while display is being initialised.
    // Both are static: a failure is not retried, and later callers get the same reason.
    static std::string failure;
    static EGLDisplay display = [] {
        // The software rasterizer, whatever the machine offers.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) {
            failure = mesaEglError("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            failure = mesaEglError("eglInitialize");
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    if (display == EGL_NO_DISPLAY) *error = failure;
    return display;
}

} // namespace

MesaProc mesaProcAddress(const char* name)
{
    // GLU is asked first because its function lives in the linked library and is no GL entry
    // point. For other names a non-null address does not prove that the context supports the
    // function.
    if (MesaProc glu = mesaGluProcAddress(name)) return glu;
    return reinterpret_cast<MesaProc>(eglGetProcAddress(name));
}

const char* mesaApiName(MesaApi api)
{
    return api == MesaApi::ES ? "ES" : "Desktop";
}

std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    // Without the casts the stream would print the bytes as characters. Opaque red gives "(255, 0,
    // 0, 255)".
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// Only stores the two handles; MesaGL::stop() destroys the EGL context.
MesaContext::MesaContext(qdl::OpenGLContextGroup* group, void* display, void* eglContext)
    : qdl::OpenGLContext(group), m_display(display), m_eglContext(eglContext)
{
}

void MesaContext::makeCurrent()
{
    eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(m_eglContext));
}

bool MesaContext::isCurrent() const
{
    // EGL reports a null context when none is current, so without the first test a null handle
    // would count as current.
    return m_eglContext && eglGetCurrentContext() == static_cast<EGLContext>(m_eglContext);
}

MesaGL::MesaGL(MesaApi api)
    : m_api(api), m_display(nullptr), m_eglContext(nullptr), m_framebuffer(0), m_renderbuffers{0, 0},
      m_functions(nullptr)
{
    // ok() looks only at the error text, so a failed start must never leave it empty.
    if (!start() && m_error.empty()) m_error = "Mesa did not start";
}

MesaGL::~MesaGL()
{
    stop();
}

bool MesaGL::start()
{
    EGLDisplay display = mesaDisplay(&m_error);
    if (display == EGL_NO_DISPLAY) return false;
    m_display = display;

    // The bound API is state of the calling thread and decides which kind of context
    // eglCreateContext makes, so it has to be set first.
    if (!eglBindAPI(isES() ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        m_error = mesaEglError("eglBindAPI");
        return false;
    }
    // Desktop: the highest compatibility context. ES: version 3 or later.
    const EGLint desktopAttributes[] = {EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    // No config is needed because there is no EGL surface; the pixel formats come from the
    // renderbuffers below.
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, isES() ? esAttributes : desktopAttributes);
    if (context == EGL_NO_CONTEXT) {
        m_error = mesaEglError("eglCreateContext");
        return false;
    }
    // Stored before the context is made current, so that stop() destroys it even if a later step
    // fails.
    m_eglContext = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        m_error = mesaEglError("eglMakeCurrent without a surface");
        return false;
    }

    MesaHarnessProcs& p = mesaProcs();
    if (!mesaLoadHarnessProcs(&p)) {
        m_error = "an OpenGL entry point of the harness is missing";
        return false;
    }
    p.genFramebuffers(1, &m_framebuffer);
    p.genRenderbuffers(2, m_renderbuffers);
    // Storage goes to the bound renderbuffer and attachments go to the bound framebuffer, so each
    // binding must come before the calls that use it. The first renderbuffer holds colour, the
    // second depth and stencil together.
    p.bindFramebuffer(qdl::GL_FRAMEBUFFER, m_framebuffer);
    p.bindRenderbuffer(qdl::GL_RENDERBUFFER, m_renderbuffers[0]);
    p.renderbufferStorage(qdl::GL_RENDERBUFFER, qdl::GL_RGBA8, SIZE, SIZE);
    p.framebufferRenderbuffer(qdl::GL_FRAMEBUFFER, qdl::GL_COLOR_ATTACHMENT0, qdl::GL_RENDERBUFFER, m_renderbuffers[0]);
    p.bindRenderbuffer(qdl::GL_RENDERBUFFER, m_renderbuffers[1]);
    p.renderbufferStorage(qdl::GL_RENDERBUFFER, qdl::GL_DEPTH24_STENCIL8, SIZE, SIZE);
    p.framebufferRenderbuffer(qdl::GL_FRAMEBUFFER, qdl::GL_DEPTH_STENCIL_ATTACHMENT, qdl::GL_RENDERBUFFER,
                              m_renderbuffers[1]);
    // The attachments survive this unbinding, and the framebuffer stays bound for the tests.
    p.bindRenderbuffer(qdl::GL_RENDERBUFFER, 0);
    if (p.checkFramebufferStatus(qdl::GL_FRAMEBUFFER) != qdl::GL_FRAMEBUFFER_COMPLETE) {
        // The text spells out SIZE, so the two must change together.
        m_error = "the 64x64 framebuffer is not complete";
        return false;
    }
    // A context first made current without a surface starts with an empty viewport, so nothing
    // would be drawn without this call.
    p.viewport(0, 0, SIZE, SIZE);

    m_group = new qdl::OpenGLContextGroup;
    m_functions = new OpenGLFunctions_mesa(isES());
    // The group needs its function table before it is initialised. m_functions is a plain pointer
    // for mesaFunctions(); stop() clears it along with the group and does not delete it.
    m_group->setFunctions(m_functions);
    m_context = new MesaContext(m_group.p(), m_display, m_eglContext);
    if (!m_group->initializeContextGroup(m_context.p())) {
        m_error = "the Mesa function table did not initialise";
        return false;
    }
    return true;
}

void MesaGL::stop()
{
    // Makes a second call, or a start that never got a context, a no-op.
    if (!m_eglContext) return;
    EGLDisplay display = static_cast<EGLDisplay>(m_display);
    // Another context may be current by now, and the deletions below would then hit that one's
    // objects.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_eglContext));
    // Done while the EGL context is still alive and current, since the group deletes its GL
    // resources here. It is skipped when the context no longer belongs to this group.
    if (m_context.notNull() && m_context->group() == m_group.p()) m_group->contextAboutToBeShutdown(m_context.p());

    MesaHarnessProcs& p = mesaProcs();
    // The name stays 0 when start() failed before generating the objects.
    if (m_framebuffer && p.deleteFramebuffers) {
        p.bindFramebuffer(qdl::GL_FRAMEBUFFER, 0);
        p.deleteFramebuffers(1, &m_framebuffer);
        p.deleteRenderbuffers(2, m_renderbuffers);
    }
    // These references are dropped before the EGL context goes, so whatever their release triggers
    // still finds it current.
    m_context = nullptr;
    m_group = nullptr;
    m_functions = nullptr;

    // EGL puts off destroying a context that is current, so it is released first. Afterwards the
    // thread has no current context, even if another one was current before stop(); a remaining
    // MesaGL must be made current again.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(m_eglContext));
    m_eglContext = nullptr;
}

qdl::OpenGLFunctions* MesaGL::gl()
{
    // Null when start() failed before creating the context object. A non-null table alone does not
    // mean that the start succeeded.
    return m_context.notNull() ? m_context->functions() : nullptr;
}

qdl::OpenGLFixedFunctions* MesaGL::fixed()
{
    qdl::OpenGLFunctions* functions = gl();
    return functions ? functions->fixedFunctions() : nullptr;
}

void* MesaGL::procAddress(const char* name) const
{
    return reinterpret_cast<void*>(mesaProcAddress(name));
}

void MesaGL::bindFramebuffer()
{
    mesaProcs().bindFramebuffer(qdl::GL_FRAMEBUFFER, m_framebuffer);
}

void MesaGL::bindNoFramebuffer()
{
    mesaProcs().bindFramebuffer(qdl::GL_FRAMEBUFFER, 0);
}

void MesaGL::clear(float r, float g, float b, float a)
{
    // The clear colour stays set afterwards. The clear obeys the scissor box and write masks left
    // by the test, and uses the current depth and stencil clear values.
    mesaProcs().clearColor(r, g, b, a);
    mesaProcs().clear(qdl::GL_COLOR_BUFFER_BIT | qdl::GL_DEPTH_BUFFER_BIT | qdl::GL_STENCIL_BUFFER_BIT);
}

Rgba MesaGL::pixel(int x, int y) const
{
    // Stays all zero if the read raises a GL error, so a failed read looks like transparent black.
    // The read fills the struct directly, which relies on its four bytes being in RGBA order.
    Rgba c = {0, 0, 0, 0};
    mesaProcs().readPixels(x, y, 1, 1, qdl::GL_RGBA, qdl::GL_UNSIGNED_BYTE, &c);
    return c;
}

std::vector<Rgba> MesaGL::readPixels() const
{
    // Pixel (x, y) is at index y * SIZE + x, so (3, 2) is at 2 * 64 + 3 = 131. A row takes 256
    // bytes, so pack alignment adds no padding.
    std::vector<Rgba> pixels(SIZE * SIZE);
    mesaProcs().finish();
    mesaProcs().readPixels(0, 0, SIZE, SIZE, qdl::GL_RGBA, qdl::GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool MesaGL::isBuffer(GLuint id) const
{
    // A name that was generated but never bound is not yet an object and gives false; the same
    // holds for textures, renderbuffers and framebuffers.
    return mesaProcs().isBuffer(id) != 0;
}

bool MesaGL::isTexture(GLuint id) const
{
    return mesaProcs().isTexture(id) != 0;
}

bool MesaGL::isRenderbuffer(GLuint id) const
{
    return mesaProcs().isRenderbuffer(id) != 0;
}

bool MesaGL::isFramebuffer(GLuint id) const
{
    return mesaProcs().isFramebuffer(id) != 0;
}

bool MesaGL::isShader(GLuint id) const
{
    // A deleted shader still counts as one while it is attached to a program.
    return mesaProcs().isShader(id) != 0;
}

bool MesaGL::isProgram(GLuint id) const
{
    // A deleted program still counts as one while it is in use by a context.
    return mesaProcs().isProgram(id) != 0;
}

std::string MesaGL::glslHeader() const
{
    // GLSL ES 1.00 has no default float precision in fragment shaders, hence the extra line. As
    // #version must come first, the texts given to buildProgram must not bring their own.
    return isES() ? "#version 100\nprecision mediump float;\n" : "#version 120\n";
}

GLuint MesaGL::buildProgram(const std::string& vertexText, const std::string& fragmentText,
                            const std::vector<std::pair<std::string, GLuint> >& attributes, std::string* log)
{
    qdl::OpenGLFunctions* f = gl();
    const std::string texts[2] = {glslHeader() + vertexText, glslHeader() + fragmentText};
    const GLenum types[2] = {qdl::GL_VERTEX_SHADER, qdl::GL_FRAGMENT_SHADER};
    const GLuint program = f->glCreateProgram();
    bool ok = true;
    // A compile error does not end the loop, so the log can collect messages from both shaders and
    // from the link.
    for (int s = 0; s < 2; ++s) {
        const GLuint shader = f->glCreateShader(types[s]);
        const GLchar* source = texts[s].c_str();
        f->glShaderSource(shader, 1, &source, nullptr);
        f->glCompileShader(shader);
        GLint compiled = 0;
        f->glGetShaderiv(shader, qdl::GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            char buffer[2048] = {0};
            f->glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
            if (log) *log += buffer;
            ok = false;
        }
        f->glAttachShader(program, shader);
        // Only marks the attached shader for deletion; it goes away together with the program.
        f->glDeleteShader(shader);
    }
    // Locations bound here take effect at the next link, so this must come before glLinkProgram.
    for (const std::pair<std::string, GLuint>& a : attributes) f->glBindAttribLocation(program, a.second, a.first.c_str());
    f->glLinkProgram(program);
    GLint linked = 0;
    f->glGetProgramiv(program, qdl::GL_LINK_STATUS, &linked);
    if (!linked) {
        // A longer log is cut to 2047 characters and the terminating null.
        char buffer[2048] = {0};
        f->glGetProgramInfoLog(program, sizeof(buffer), nullptr, buffer);
        if (log) *log += buffer;
        ok = false;
    }
    if (!ok) {
        f->glDeleteProgram(program);
        return 0;
    }
    return program;
}

void MesaGL::deleteProgram(GLuint program)
{
    // OpenGL ignores program 0, so the result of a failed buildProgram may be passed here.
    gl()->glDeleteProgram(program);
}

} // namespace qdltest
