/*
 * Creates, binds and deletes a single OpenGL buffer whose id also serves as its state: nonzero
 * means uploaded, zero means gone. An object is built after its upload has succeeded, so callers
 * of create get either a usable buffer or null. Deleting needs a context, which the destructor
 * does not have, so deleteBuffer must run before the last reference is dropped.
 */
#include "qdlBufferObjectManaged.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLFunctions.h"

namespace qdl {

namespace {

OpenGLFunctions* bufferObjectFunctions(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    return oglContext ? oglContext->functions() : nullptr;
}

} // namespace

BufferObjectManaged::BufferObjectManaged() : m_bufferType(0), m_bufferId(0), m_sizeInBytes(0) {}

BufferObjectManaged::~BufferObjectManaged()
{
    QDL_ASSERT_NOTHROW(m_bufferId == 0);
}

ref<BufferObjectManaged> BufferObjectManaged::create(OpenGLContext* oglContext, unsigned int bufferType,
                                                     uint64 sizeInBytes, const void* data)
{
    OpenGLFunctions* gl = bufferObjectFunctions(oglContext);
    if (!gl) return ref<BufferObjectManaged>();

    GLuint id = 0;
    gl->glGenBuffers(1, &id);
    // OpenGL does not hand out 0 as a buffer name, so an id still at 0 means that nothing was
    // generated.
    if (id == 0) return ref<BufferObjectManaged>();

    // An error left by an earlier call must not fail this upload.
    while (gl->glGetError() != GL_NO_ERROR) {
    }

    gl->glBindBuffer(bufferType, id);
    gl->glBufferData(bufferType, static_cast<GLsizeiptr>(sizeInBytes), data, GL_STATIC_DRAW);
    // Unbinding keeps later client-memory pointers from being read as offsets into this buffer.
    gl->glBindBuffer(bufferType, 0);

    if (gl->glGetError() != GL_NO_ERROR) {
        // No object owns the id yet, so it has to be released here or it would leak.
        gl->glDeleteBuffers(1, &id);
        return ref<BufferObjectManaged>();
    }

    ref<BufferObjectManaged> buffer(new BufferObjectManaged);
    buffer->m_bufferType = bufferType;
    buffer->m_bufferId = id;
    buffer->m_sizeInBytes = sizeInBytes;
    return buffer;
}

bool BufferObjectManaged::isUploaded() const
{
    return m_bufferId != 0;
}

bool BufferObjectManaged::bindBuffer(OpenGLContext* oglContext) const
{
    if (m_bufferId == 0) return false;
    OpenGLFunctions* gl = bufferObjectFunctions(oglContext);
    if (!gl) return false;
    gl->glBindBuffer(m_bufferType, m_bufferId);
    return true;
}

void BufferObjectManaged::unbindBuffer(OpenGLContext* oglContext) const
{
    // Clears whatever is bound to this target, even if it is another buffer, and still works after
    // deletion because the type is kept.
    if (OpenGLFunctions* gl = bufferObjectFunctions(oglContext)) gl->glBindBuffer(m_bufferType, 0);
}

void BufferObjectManaged::unbindAllBuffers(OpenGLContext* oglContext)
{
    if (OpenGLFunctions* gl = bufferObjectFunctions(oglContext)) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

uint64 BufferObjectManaged::byteCount() const
{
    return m_sizeInBytes;
}

void BufferObjectManaged::deleteBuffer(OpenGLContext* oglContext)
{
    if (m_bufferId != 0) {
        OpenGLFunctions* gl = bufferObjectFunctions(oglContext);
        if (gl) {
            gl->glDeleteBuffers(1, &m_bufferId);
            // The id is cleared only once the delete call was made; without OpenGL functions it
            // stays, and the destructor's assertion still sees it.
            m_bufferId = 0;
        }
    }
    m_sizeInBytes = 0;
}

bool BufferObjectManaged::supportedOpenGL(OpenGLContext* oglContext)
{
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    return capabilities && capabilities->supportsShaderBasedPipeline();
}

} // namespace qdl
