#pragma once
// The function table that talks to no driver: OpenGL 2.0 without fixed function, every entry
// point does nothing, writes no output and returns a fixed value (ids 0, glCreateShader 1).

#include "qdlOpenGLFunctions.h"

namespace qdl {

class OpenGLFunctions_null : public OpenGLFunctions {
public:
    OpenGLFunctions_null();
    ~OpenGLFunctions_null() override;

#define QDL_OPENGL_FUNCTIONS_NULL_DECLARE(number, result, name, params, args, nullResult) result name params override;
    QDL_OPENGL_FUNCTION_SLOTS(QDL_OPENGL_FUNCTIONS_NULL_DECLARE, QDL_OPENGL_FUNCTIONS_NULL_DECLARE,
                              QDL_OPENGL_FUNCTIONS_NULL_DECLARE)
#undef QDL_OPENGL_FUNCTIONS_NULL_DECLARE
};

} // namespace qdl
