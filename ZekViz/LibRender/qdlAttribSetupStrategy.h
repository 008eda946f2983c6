#pragma once
// How a vertex attribute points OpenGL at its values: normalised or plain floats through
// glVertexAttribPointer, or integers through glVertexAttribIPointer (OpenGL 3.0 and later; below
// it, or on OpenGL ES, no call is made and an error is logged). Chosen at compile time by
// VertexAttributeImpl. The stride travels in 64 bits and is narrowed to the GL stride.

#include "qdlOpenGLTypes.h"
#include "qdlTypes.h"

namespace qdl {

class OpenGLContext;

class AttribSetupStrategyNormFloat {
public:
    // From the buffer object bound to GL_ARRAY_BUFFER, at that byte offset.
    static void setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents,
                                      GLenum glType, uint64 stride, uint64 offset);
    static void setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents,
                                      GLenum glType, const void* pointer);
};

class AttribSetupStrategyFloat {
public:
    static void setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents,
                                      GLenum glType, uint64 stride, uint64 offset);
    static void setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents,
                                      GLenum glType, const void* pointer);
};

class AttribSetupStrategyInt {
public:
    static void setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents,
                                      GLenum glType, uint64 stride, uint64 offset);
    static void setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex, GLint numComponents,
                                      GLenum glType, const void* pointer);
};

} // namespace qdl
