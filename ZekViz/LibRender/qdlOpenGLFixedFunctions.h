#pragma once
// The abstract fixed-function (immediate-mode and client-array) table, reached only through
// OpenGLFunctions::fixedFunctions(). The system has no implementation of it.

#include "qdlOpenGLFixedFunctionSlots.h"
#include "qdlOpenGLTypes.h"

namespace qdl {

class OpenGLFixedFunctions {
public:
    OpenGLFixedFunctions() {}
    virtual ~OpenGLFixedFunctions();
    OpenGLFixedFunctions(const OpenGLFixedFunctions&) = delete;
    OpenGLFixedFunctions& operator=(const OpenGLFixedFunctions&) = delete;

#define QDL_OPENGL_FIXED_FUNCTIONS_DECLARE(number, result, name, params, args, nullResult) \
    virtual result name params = 0;
    QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_OPENGL_FIXED_FUNCTIONS_DECLARE)
#undef QDL_OPENGL_FIXED_FUNCTIONS_DECLARE
};

} // namespace qdl
