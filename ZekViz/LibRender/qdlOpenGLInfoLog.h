#pragma once
// Reading the info log of a shader or program object: GL_INFO_LOG_LENGTH through the object's
// getter, then the log into a zero-filled buffer one byte longer than that length, with the
// length as the buffer size, so the text ends within the buffer whatever the driver writes.

#include "qdlOpenGLFunctions.h"
#include "qdlString.h"

namespace qdl {

// The text up to the first zero; empty for a length of 0 or less.
String openGLInfoLog(OpenGLFunctions* gl, GLuint objectId, void (OpenGLFunctions::*getObjectiv)(GLuint, GLenum, GLint*),
                     void (OpenGLFunctions::*getInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*));

} // namespace qdl
