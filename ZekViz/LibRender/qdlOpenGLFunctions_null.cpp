/*
 * Implements the function table without a driver: initialize and fixedFunctions are written by
 * hand, and the slot list generates the other bodies.
 */
#include "qdlOpenGLFunctions_null.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLInfo.h"

namespace qdl {

OpenGLFunctions_null::OpenGLFunctions_null() {}

OpenGLFunctions_null::~OpenGLFunctions_null() {}

bool OpenGLFunctions_null::initialize(OpenGLContext* /*currentContext*/, OpenGLCapabilities* capabilities,
                                      OpenGLInfo* info)
{
    // Either record may be null and is then skipped; the 2, 0 here must match the "2.0" string
    // below.
    if (capabilities) capabilities->configureOpenGLSupport(2, 0, false);
    if (info) {
        info->setOpenGLStrings(String("2.0"), String("NA"), String("NA"));
        info->setBackendDetails(String("NullFunctions"));
    }
    return true;
}

OpenGLFixedFunctions* OpenGLFunctions_null::fixedFunctions()
{
    return nullptr;
}

// Every other slot ignores its arguments and returns the list's null result.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define QDL_OPENGL_FUNCTIONS_NULL_SKIP(number, result, name, params, args, nullResult)
// A void row has an empty nullResult, leaving a bare return; row 6 returns GL_NO_ERROR, so a loop
// draining errors ends at once.
#define QDL_OPENGL_FUNCTIONS_NULL_DEFINE(number, result, name, params, args, nullResult) \
    result OpenGLFunctions_null::name params { return nullResult; }
// SPECIAL rows expand to nothing here, so a new one needs its own body above.
QDL_OPENGL_FUNCTION_SLOTS(QDL_OPENGL_FUNCTIONS_NULL_SKIP, QDL_OPENGL_FUNCTIONS_NULL_DEFINE,
                          QDL_OPENGL_FUNCTIONS_NULL_DEFINE)
#undef QDL_OPENGL_FUNCTIONS_NULL_DEFINE
#undef QDL_OPENGL_FUNCTIONS_NULL_SKIP
#pragma GCC diagnostic pop

} // namespace qdl
