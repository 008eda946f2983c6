/*
 * Asks an object for its log length, then for the text; the caller passes the getter pair, so one
 * routine serves shaders and programs.
 */
#include "qdlOpenGLInfoLog.h"
#include "qdlOpenGLConstants.h"

#include <vector>

namespace qdl {

String openGLInfoLog(OpenGLFunctions* gl, GLuint objectId, void (OpenGLFunctions::*getObjectiv)(GLuint, GLenum, GLint*),
                     void (OpenGLFunctions::*getInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*))
{
    GLint length = 0;
    (gl->*getObjectiv)(objectId, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return String();

    // A length of 10 gives 11 zeros, so the last byte stays zero.
    std::vector<GLchar> buffer(static_cast<size_t>(length) + 1, 0);
    (gl->*getInfoLog)(objectId, length, nullptr, buffer.data());
    return String(buffer.data());
}

} // namespace qdl
