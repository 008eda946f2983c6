#pragma once
// The function table over Mesa, for tests only: every entry slot calls the OpenGL function of
// its name, loaded with eglGetProcAddress when the table is made (with the context current);
// reserved slots and missing entry points answer as the null table. initialize reads the
// version, vendor and renderer of the current context. Desktop contexts get the fixed-function
// table; ES contexts have none, and their glClearDepth goes to glClearDepthf.

#include "qdlGLTypeNames.h"
#include "qdlOpenGLFixedFunctions_mesa.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLFunctions_null.h"

#include <string>
#include <vector>

namespace qdltest {

class OpenGLFunctions_mesa : public qdl::OpenGLFunctions {
public:
    // isES: the current context is OpenGL ES.
    explicit OpenGLFunctions_mesa(bool isES);
    ~OpenGLFunctions_mesa() override;

    // Entry slots whose function the driver did not give.
    const std::vector<std::string>& missingEntryPoints() const { return m_missing; }

    bool initialize(qdl::OpenGLContext* currentContext, qdl::OpenGLCapabilities* capabilities,
                    qdl::OpenGLInfo* info) override;
    qdl::OpenGLFixedFunctions* fixedFunctions() override;

#define QDL_MESA_FUNCTIONS_SKIP(number, result, name, params, args, nullResult)
#define QDL_MESA_FUNCTIONS_DECLARE(number, result, name, params, args, nullResult) result name params override;
    QDL_OPENGL_FUNCTION_SLOTS(QDL_MESA_FUNCTIONS_SKIP, QDL_MESA_FUNCTIONS_DECLARE, QDL_MESA_FUNCTIONS_DECLARE)
#undef QDL_MESA_FUNCTIONS_DECLARE

private:
    struct EntryPoints {
#define QDL_MESA_FUNCTIONS_POINTER(number, result, name, params, args, nullResult) result(*name) params = nullptr;
        QDL_OPENGL_FUNCTION_SLOTS(QDL_MESA_FUNCTIONS_SKIP, QDL_MESA_FUNCTIONS_POINTER, QDL_MESA_FUNCTIONS_SKIP)
#undef QDL_MESA_FUNCTIONS_POINTER
    };
#undef QDL_MESA_FUNCTIONS_SKIP

    bool m_isES;
    EntryPoints m_entry;
    const GLubyte* (*m_glGetString)(GLenum name);
    std::vector<std::string> m_missing;
    qdl::OpenGLFunctions_null m_null;
    OpenGLFixedFunctions_mesa m_fixed;
};

} // namespace qdltest
