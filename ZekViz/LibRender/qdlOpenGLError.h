#pragma once
// Reading the OpenGL error queue through the function table and logging what it holds to the
// context group's logger. Rendering code calls checkOpenGLErrors at its checkpoints; a larger
// operation clears the queue first and treats reportOpenGLErrors returning true as its failure.

#include "qdlCodeLocation.h"
#include "qdlString.h"

namespace qdl {

class Logger;
class OpenGLContext;

// True when the queue held an error; the queue is empty afterwards. Logs nothing.
bool hasOpenGLErrors(OpenGLContext* oglContext);
// Empties the queue; logs nothing.
void clearOpenGLErrors(OpenGLContext* oglContext);
// The error's name ("GL_INVALID_ENUM", ...), else the code as "0x%04x".
String openGLErrorString(unsigned int errorCode);
// Logs every queued error with the operation label; true when there was one.
bool reportOpenGLErrors(OpenGLContext* oglContext, const char* operation, const CodeLocation& codeLocation);
// The checkpoint: logs up to eleven queued errors, then gives up and leaves the rest queued.
// Reads nothing while error checking is disabled.
void checkOpenGLErrors(OpenGLContext* oglContext, const CodeLocation& codeLocation);

// The context group's logger ("zek.qdl.OpenGL") when it logs errors; null otherwise, so that a
// caller builds its message only when it will be written.
Logger* openGLErrorLoggerIfEnabled(OpenGLContext* oglContext);

// Process-wide switch for checkOpenGLErrors; on at start.
void setOpenGLErrorCheckingEnabled(bool enable);
bool isOpenGLErrorCheckingEnabled();

} // namespace qdl
