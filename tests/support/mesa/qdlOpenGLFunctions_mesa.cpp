/*
 * Builds a table of OpenGL functions from the driver and describes the current context to the
 * caller. The constructor fills the entry pointers once, so the context must already be current
 * then, and initialize later calls through them to read strings and the profile. Slots without a
 * pointer fall back to the null table. The replacement for glClearDepth on ES goes through one
 * pointer shared by all tables in the process, since a plain function pointer cannot carry an
 * object.
 */
#include "qdlOpenGLFunctions_mesa.h"
#include "qdlMesaProcLoader.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLInfo.h"

#include <cstdio>
#include <cstring>

namespace qdltest {

namespace {

const GLenum kMesaContextProfileMask = 0x9126;
const GLenum kMesaContextCompatibilityProfileBit = 0x2;

// ES has only the single-precision form of glClearDepth.
void (*g_mesaClearDepthf)(GLfloat depth) = nullptr;

void mesaClearDepthES(GLdouble depth)
{
    if (g_mesaClearDepthf) g_mesaClearDepthf(static_cast<GLfloat>(depth));
}

std::string mesaString(const GLubyte* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

OpenGLFunctions_mesa::OpenGLFunctions_mesa(bool isES) : m_isES(isES), m_glGetString(nullptr)
{
#define QDL_MESA_FUNCTIONS_SKIP(number, result, name, params, args, nullResult)
#define QDL_MESA_FUNCTIONS_LOAD(number, result, name, params, args, nullResult)      \
    m_entry.name = reinterpret_cast<decltype(m_entry.name)>(mesaProcAddress(#name)); \
    if (!m_entry.name) m_missing.push_back(#name);
    QDL_OPENGL_FUNCTION_SLOTS(QDL_MESA_FUNCTIONS_SKIP, QDL_MESA_FUNCTIONS_LOAD, QDL_MESA_FUNCTIONS_SKIP)
#undef QDL_MESA_FUNCTIONS_LOAD

    m_glGetString = reinterpret_cast<const GLubyte* (*)(GLenum)>(mesaProcAddress("glGetString"));
    // This must follow the general loading, because it replaces whatever the lookup stored for
    // glClearDepth.
    if (m_isES) {
        g_mesaClearDepthf = reinterpret_cast<void (*)(GLfloat)>(mesaProcAddress("glClearDepthf"));
        m_entry.glClearDepth = mesaClearDepthES;
    }
}

OpenGLFunctions_mesa::~OpenGLFunctions_mesa() {}

bool OpenGLFunctions_mesa::initialize(qdl::OpenGLContext* /*currentContext*/, qdl::OpenGLCapabilities* capabilities,
                                      qdl::OpenGLInfo* info)
{
    if (!m_glGetString) return false;
    const std::string version = mesaString(m_glGetString(qdl::GL_VERSION));
    if (version.empty()) return false;

    unsigned major = 0;
    unsigned minor = 0;
    // The prefix is 10 characters long, so "OpenGL ES 3.2 Mesa" is scanned from "3.2" and gives 3
    // and 2, while a desktop text such as "4.5 (Compatibility Profile)" is scanned from its start.
    const bool isES = version.compare(0, 10, "OpenGL ES ") == 0;
    if (std::sscanf(version.c_str() + (isES ? 10 : 0), "%u.%u", &major, &minor) != 2) return false;

    if (capabilities) {
        if (isES) {
            capabilities->configureOpenGLESSupport(major, minor);
        } else {
            // Below 3.2 every context is a compatibility one.
            bool fixedFunction = true;
            if (major > 3 || (major == 3 && minor >= 2)) {
                // Starting from 0 means that a query which writes nothing counts as a context
                // without fixed functions.
                GLint profile = 0;
                glGetIntegerv(kMesaContextProfileMask, &profile);
                fixedFunction = (profile & kMesaContextCompatibilityProfileBit) != 0;
            }
            capabilities->configureOpenGLSupport(major, minor, fixedFunction);
        }
        // Framebuffer objects are core from desktop 3.0 on, so a 2.1 context does not get the
        // capability here, even if an extension offers it.
        if (isES || major >= 3) capabilities->addCapabilities(qdl::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    }
    if (info) {
        info->setOpenGLStrings(qdl::String(version), qdl::String(mesaString(m_glGetString(qdl::GL_VENDOR))),
                               qdl::String(mesaString(m_glGetString(qdl::GL_RENDERER))));
        info->setBackendDetails(
            qdl::String(isES ? "Mesa EGL surfaceless, OpenGL ES" : "Mesa EGL surfaceless, desktop OpenGL"));
    }
    return true;
}

qdl::OpenGLFixedFunctions* OpenGLFunctions_mesa::fixedFunctions()
{
    // The table is a member, so the pointer is valid only as long as this object and the caller
    // must not delete it.
    return m_isES ? nullptr : &m_fixed;
}

// The same slot list drives these definitions and the declarations in the header, so a changed
// signature reaches both.
#define QDL_MESA_FUNCTIONS_ENTRY(number, result, name, params, args, nullResult) \
    result OpenGLFunctions_mesa::name params                                     \
    {                                                                            \
        if (!m_entry.name) return m_null.name args;                              \
        return m_entry.name args;                                                \
    }
#define QDL_MESA_FUNCTIONS_RESERVED(number, result, name, params, args, nullResult) \
    result OpenGLFunctions_mesa::name params                                        \
    {                                                                               \
        return m_null.name args;                                                    \
    }
QDL_OPENGL_FUNCTION_SLOTS(QDL_MESA_FUNCTIONS_SKIP, QDL_MESA_FUNCTIONS_ENTRY, QDL_MESA_FUNCTIONS_RESERVED)
#undef QDL_MESA_FUNCTIONS_RESERVED
#undef QDL_MESA_FUNCTIONS_ENTRY
#undef QDL_MESA_FUNCTIONS_SKIP

} // namespace qdltest
