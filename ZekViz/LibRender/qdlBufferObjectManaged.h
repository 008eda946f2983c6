#pragma once
// One OpenGL buffer object (vertices or indices), uploaded once and shared by reference. Made by
// the resource manager through create; only the manager deletes the GL buffer, and the object
// must hold no buffer when it dies.

#include "qdlObject.h"
#include "qdlOpenGLTypes.h"
#include "qdlTypes.h"

namespace qdl {

class OpenGLContext;

class BufferObjectManaged : public Object {
public:
    // Uploads sizeInBytes of data to a new buffer of that target; null when OpenGL gives no
    // buffer or the upload raised an error (errors pending before it do not count).
    static ref<BufferObjectManaged> create(OpenGLContext* oglContext, unsigned int bufferType, uint64 sizeInBytes,
                                           const void* data);
    // Asserts that the buffer was deleted.
    ~BufferObjectManaged() override;

    bool isUploaded() const;
    // False, and no call, once the buffer was deleted.
    bool bindBuffer(OpenGLContext* oglContext) const;
    void unbindBuffer(OpenGLContext* oglContext) const;
    // The array target first, then the element-array target.
    static void unbindAllBuffers(OpenGLContext* oglContext);
    uint64 byteCount() const;
    // Deletes the GL buffer, if any; the size becomes 0 either way.
    void deleteBuffer(OpenGLContext* oglContext);

    // Managed buffers need the shader-based pipeline.
    static bool supportedOpenGL(OpenGLContext* oglContext);

private:
    BufferObjectManaged();

    GLenum m_bufferType;
    GLuint m_bufferId;
    uint64 m_sizeInBytes;
};

} // namespace qdl
