/*
 * Passes a vertex attribute's layout to OpenGL in one of three ways: normalised floats, plain
 * floats or integers. Both float strategies go through one helper and differ in the normalise
 * flag; the integer strategy first checks the OpenGL version and then calls the integer entry
 * point. A buffer source travels as a byte offset dressed up as a pointer, client memory as a real
 * address. OpenGL tells the two apart by whether a buffer is bound to GL_ARRAY_BUFFER, so the
 * caller must bind or unbind before the call.
 */
#include "qdlAttribSetupStrategy.h"
#include "qdlLog.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"

#include <cstdint>

namespace qdl {

namespace {

OpenGLFunctions* attribSetupFunctions(OpenGLContext* oglContext)
{
    return oglContext ? oglContext->functions() : nullptr;
}

// With a buffer bound, OpenGL reads the pointer argument as a byte offset, so offset 12 becomes
// the address value 12 and is not dereferenced here.
const void* attribSetupOffsetPointer(uint64 offset)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
}

// Integer attributes came with OpenGL 3.0 (OpenGL ES never counts); below it the caller makes
// no call and the error is logged at its location.
bool attribSetupIntegersOrLog(OpenGLContext* oglContext, const CodeLocation& location)
{
    // A missing context or missing capabilities counts as unsupported, so the caller skips its
    // call.
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    if (capabilities && capabilities->supportsOpenGLVer(3, 0)) return true;
    if (Logger* logger = openGLErrorLoggerIfEnabled(oglContext))
        logger->error(String("glVertexAttribIPointer not supported"), location);
    return false;
}

// Without a context or its function table the call is silently skipped.
void attribSetupPointer(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents, GLenum glType,
                        GLboolean normalized, GLsizei stride, const void* pointer)
{
    if (OpenGLFunctions* gl = attribSetupFunctions(oglContext))
        gl->glVertexAttribPointer(attribIndex, numComponents, glType, normalized, stride, pointer);
}

} // namespace

// GL_TRUE maps integer types onto the unit range: an unsigned byte of 51 reaches the shader as 51
// / 255 = 0.2.
void AttribSetupStrategyNormFloat::setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex,
                                                         GLint numComponents, GLenum glType, uint64 stride,
                                                         uint64 offset)
{
    attribSetupPointer(oglContext, attribIndex, numComponents, glType, GL_TRUE, static_cast<GLsizei>(stride),
                       attribSetupOffsetPointer(offset));
}

void AttribSetupStrategyNormFloat::setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex,
                                                         GLint numComponents, GLenum glType, const void* pointer)
{
    // A stride of 0 tells OpenGL that the values are tightly packed, so client arrays cannot be
    // interleaved through this path.
    attribSetupPointer(oglContext, attribIndex, numComponents, glType, GL_TRUE, 0, pointer);
}

// GL_FALSE converts integers to floats by value, so an unsigned byte of 51 arrives as 51.0.
void AttribSetupStrategyFloat::setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex,
                                                     GLint numComponents, GLenum glType, uint64 stride, uint64 offset)
{
    attribSetupPointer(oglContext, attribIndex, numComponents, glType, GL_FALSE, static_cast<GLsizei>(stride),
                       attribSetupOffsetPointer(offset));
}

void AttribSetupStrategyFloat::setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex,
                                                     GLint numComponents, GLenum glType, const void* pointer)
{
    attribSetupPointer(oglContext, attribIndex, numComponents, glType, GL_FALSE, 0, pointer);
}

// There is no normalise flag here because the values stay integers all the way to the shader
// input.
void AttribSetupStrategyInt::setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex,
                                                   GLint numComponents, GLenum glType, uint64 stride, uint64 offset)
{
    if (!attribSetupIntegersOrLog(oglContext, QDL_CODE_LOCATION)) return;
    if (OpenGLFunctions* gl = attribSetupFunctions(oglContext))
        gl->glVertexAttribIPointer(attribIndex, numComponents, glType, static_cast<GLsizei>(stride),
                                   attribSetupOffsetPointer(offset));
}

void AttribSetupStrategyInt::setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex,
                                                   GLint numComponents, GLenum glType, const void* pointer)
{
    if (!attribSetupIntegersOrLog(oglContext, QDL_CODE_LOCATION)) return;
    if (OpenGLFunctions* gl = attribSetupFunctions(oglContext))
        gl->glVertexAttribIPointer(attribIndex, numComponents, glType, 0, pointer);
}

} // namespace qdl
