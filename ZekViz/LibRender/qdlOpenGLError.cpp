/*
 * Reads OpenGL's queued errors through the context's function table and logs them through the
 * group's logger. Reading an error removes it, so the functions that look for errors also consume
 * them. hasOpenGLErrors and clearOpenGLErrors discard what they read, reportOpenGLErrors names the
 * operation in the log, and checkOpenGLErrors limits how many it reads. Only checkOpenGLErrors
 * obeys the global switch.
 */
#include "qdlOpenGLError.h"
#include "qdlLog.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLFunctions.h"
#include "qdlSystem.h"

namespace qdl {

namespace {

bool g_openGLErrorCheckingEnabled = true;

// The next queued error; GL_NO_ERROR without a context or a table.
GLenum openGLErrorReadNext(OpenGLContext* oglContext)
{
    // A missing table reads as no error, which also ends the loops that call this.
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    return gl ? gl->glGetError() : GL_NO_ERROR;
}

// Asserts the conditions every reader needs; false when the queue cannot be read.
bool openGLErrorCanRead(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    if (!oglContext) return false;
    QDL_ASSERT(oglContext->isCurrent());
    return true;
}

Logger* openGLErrorLogger(OpenGLContext* oglContext)
{
    OpenGLContextGroup* group = oglContext ? oglContext->group() : nullptr;
    return group ? group->logger() : nullptr;
}

void openGLErrorDrain(OpenGLContext* oglContext)
{
    while (openGLErrorReadNext(oglContext) != GL_NO_ERROR) {
    }
}

} // namespace

bool hasOpenGLErrors(OpenGLContext* oglContext)
{
    if (!openGLErrorCanRead(oglContext)) return false;
    if (openGLErrorReadNext(oglContext) == GL_NO_ERROR) return false;
    // The rest is thrown away too, so a second call right after returns false unless new errors
    // arose.
    openGLErrorDrain(oglContext);
    return true;
}

void clearOpenGLErrors(OpenGLContext* oglContext)
{
    if (!openGLErrorCanRead(oglContext)) return;
    openGLErrorDrain(oglContext);
}

String openGLErrorString(unsigned int errorCode)
{
    switch (errorCode) {
    case GL_NO_ERROR: return String("GL_NO_ERROR");
    case GL_INVALID_ENUM: return String("GL_INVALID_ENUM");
    case GL_INVALID_VALUE: return String("GL_INVALID_VALUE");
    case GL_INVALID_OPERATION: return String("GL_INVALID_OPERATION");
    case GL_STACK_OVERFLOW: return String("GL_STACK_OVERFLOW");
    case GL_STACK_UNDERFLOW: return String("GL_STACK_UNDERFLOW");
    case GL_OUT_OF_MEMORY: return String("GL_OUT_OF_MEMORY");
    default: break;
    }
    char buffer[100];
    // Unlisted codes come out in hex, padded to at least four digits: 1286 gives 0x0506.
    System::sprintf(buffer, sizeof(buffer), "0x%04x", errorCode);
    return String(buffer);
}

bool reportOpenGLErrors(OpenGLContext* oglContext, const char* operation, const CodeLocation& codeLocation)
{
    if (!openGLErrorCanRead(oglContext)) return false;

    GLenum error = openGLErrorReadNext(oglContext);
    if (error == GL_NO_ERROR) return false;

    Logger* logger = openGLErrorLogger(oglContext);
    // Errors are consumed and the result is true even when there is no logger or its error level
    // is off.
    while (error != GL_NO_ERROR) {
        if (logger && logger->isErrorEnabled()) {
            logger->error(String("Operation: ") + String(operation) + String("\nOGL(") + openGLErrorString(error) +
                              String("): "),
                          codeLocation);
        }
        error = openGLErrorReadNext(oglContext);
    }
    return true;
}

void checkOpenGLErrors(OpenGLContext* oglContext, const CodeLocation& codeLocation)
{
    if (!g_openGLErrorCheckingEnabled) return;
    // Without a context there is no queue to read; report the misuse.
    QDL_ASSERT(oglContext);
    if (!oglContext) return;

    int reportCount = 0;
    GLenum error = openGLErrorReadNext(oglContext);
    while (error != GL_NO_ERROR) {
        // Checked only once an error has been read, so a call that finds none doesn't ask the
        // context.
        QDL_ASSERT(oglContext->isCurrent());

        Logger* logger = openGLErrorLogger(oglContext);
        if (logger && logger->isErrorEnabled()) {
            logger->error(String("OGL(") + openGLErrorString(error) + String("): "), codeLocation);
        }

        ++reportCount;
        // The eleventh error is still logged, then the notice follows and the rest stay unread.
        // This ends the loop when errors keep coming.
        if (reportCount > 10) {
            if (logger && logger->isErrorEnabled()) {
                logger->error(String("Too many OpenGL errors, aborting error detection!"));
            }
            return;
        }
        error = openGLErrorReadNext(oglContext);
    }
}

// Lets a caller skip building a message that wouldn't be logged.
Logger* openGLErrorLoggerIfEnabled(OpenGLContext* oglContext)
{
    Logger* logger = openGLErrorLogger(oglContext);
    return logger && logger->isErrorEnabled() ? logger : nullptr;
}

void setOpenGLErrorCheckingEnabled(bool enable)
{
    g_openGLErrorCheckingEnabled = enable;
}

bool isOpenGLErrorCheckingEnabled()
{
    return g_openGLErrorCheckingEnabled;
}

} // namespace qdl
