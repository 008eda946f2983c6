#pragma once
// The abstract OpenGL function table: every OpenGL call of the library goes through one of its
// slots. The context group owns the table and deletes it through slot 0. Callers preset every
// output parameter, since an implementation may write none (the null table writes nothing).

#include "qdlOpenGLFunctionSlots.h"
#include "qdlOpenGLTypes.h"

namespace qdl {

class OpenGLCapabilities;
class OpenGLContext;
class OpenGLFixedFunctions;
class OpenGLInfo;

class OpenGLFunctions {
public:
    OpenGLFunctions() {}
    virtual ~OpenGLFunctions();
    OpenGLFunctions(const OpenGLFunctions&) = delete;
    OpenGLFunctions& operator=(const OpenGLFunctions&) = delete;

    // Slot 1: called with currentContext current; fills both records, false on failure.
    // Slot 2: the fixed-function table, null when there is none.
#define QDL_OPENGL_FUNCTIONS_DECLARE(number, result, name, params, args, nullResult) virtual result name params = 0;
    QDL_OPENGL_FUNCTION_SLOTS(QDL_OPENGL_FUNCTIONS_DECLARE, QDL_OPENGL_FUNCTIONS_DECLARE, QDL_OPENGL_FUNCTIONS_DECLARE)
#undef QDL_OPENGL_FUNCTIONS_DECLARE
};

} // namespace qdl
