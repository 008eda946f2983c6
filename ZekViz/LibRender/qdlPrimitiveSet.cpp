/*
 * Works out everything that follows from the primitive type: the OpenGL mode, the number of faces
 * and the vertices of each face. It reads the indices through the virtual indexCount() and
 * index(), so subclasses may store them as they like. The static helpers serve the subclasses'
 * drawing and uploading: uploadIndices obtains a shared index buffer, and bindIndexSource then
 * picks that buffer or client memory for the draw call.
 */
#include "qdlPrimitiveSet.h"
#include "qdlBufferObjectManaged.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLResourceManager.h"

#include <cstdint>

namespace qdl {

PrimitiveSet::PrimitiveSet(PrimitiveType primitiveType) : m_primitiveType(primitiveType) {}

PrimitiveSet::~PrimitiveSet() {}

unsigned int PrimitiveSet::openGLPrimitive() const
{
    switch (m_primitiveType) {
    case POINTS: return GL_POINTS;
    case LINES: return GL_LINES;
    case LINE_LOOP: return GL_LINE_LOOP;
    case LINE_STRIP: return GL_LINE_STRIP;
    case TRIANGLES: return GL_TRIANGLES;
    case TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    }
    QDL_FAIL_MSG("Unhandled primitive type");
    return 0xFFFFFFFFu;
}

size_t PrimitiveSet::triangleCount() const
{
    if (m_primitiveType != TRIANGLES) return 0;
    // With 7 indices this reports the stray one, and the division still gives 2 whole triangles.
    QDL_ASSERT(indexCount() % 3 == 0);
    return indexCount() / 3;
}

// Five indices make 5 points, 2 lines, 5 loop segments, 4 strip segments, or 3 triangles in a
// strip or fan.
size_t PrimitiveSet::faceCount() const
{
    const size_t n = indexCount();
    switch (m_primitiveType) {
    case POINTS: return n;
    case LINES: return n / 2;
    case LINE_LOOP: return n;
    // Tested first because the size is unsigned: 0 - 1 would wrap to a huge count.
    case LINE_STRIP: return n >= 1 ? n - 1 : 0;
    case TRIANGLES: return triangleCount();
    case TRIANGLE_STRIP:
    case TRIANGLE_FAN: return n >= 2 ? n - 2 : 0;
    }
    QDL_FAIL_MSG("Unhandled primitive type");
    return 0;
}

void PrimitiveSet::getFaceIndices(size_t indexOfFace, UIntArray* indices) const
{
    QDL_ASSERT(indexOfFace < faceCount());
    QDL_ASSERT(indices);
    if (!indices) return;
    indices->setSizeZero();
    // The output is already emptied, so an index out of range yields an empty face and not the
    // previous one.
    if (indexOfFace >= faceCount()) return;

    const size_t f = indexOfFace;
    switch (m_primitiveType) {
    case POINTS:
        indices->reserve(1);
        indices->add(index(f));
        break;
    case LINES:
        indices->reserve(2);
        indices->add(index(2 * f));
        indices->add(index(2 * f + 1));
        break;
    case LINE_LOOP:
        indices->reserve(2);
        indices->add(index(f));
        // The last segment closes the loop: with 4 indices, face 3 joins index 3 to index 0.
        indices->add(index(f + 1 < indexCount() ? f + 1 : 0));
        break;
    case LINE_STRIP:
        indices->reserve(2);
        indices->add(index(f));
        indices->add(index(f + 1));
        break;
    case TRIANGLES:
        indices->reserve(3);
        indices->add(index(3 * f));
        indices->add(index(3 * f + 1));
        indices->add(index(3 * f + 2));
        break;
    case TRIANGLE_STRIP:
        indices->reserve(3);
        // Odd triangles swap their first two vertices to keep the winding: face 0 reads 0, 1, 2
        // and face 1 reads 2, 1, 3.
        indices->add(index(f % 2 == 0 ? f : f + 1));
        indices->add(index(f % 2 == 0 ? f + 1 : f));
        indices->add(index(f + 2));
        break;
    case TRIANGLE_FAN:
        indices->reserve(3);
        indices->add(index(0));
        indices->add(index(f + 1));
        indices->add(index(f + 2));
        break;
    default: QDL_FAIL_MSG("Not implemented"); break;
    }
}

OpenGLFunctions* PrimitiveSet::renderFunctions(OpenGLContext* oglContext, bool assertContext)
{
    if (assertContext) QDL_ASSERT(oglContext);
    QDL_ASSERT(BufferObjectManaged::supportedOpenGL(oglContext));
    return oglContext ? oglContext->functions() : nullptr;
}

const void* PrimitiveSet::bindIndexSource(OpenGLContext* oglContext, OpenGLFunctions* gl,
                                          const BufferObjectManaged* indexBuffer, size_t byteOffset,
                                          const void* clientIndices)
{
    if (indexBuffer && indexBuffer->isUploaded()) {
        indexBuffer->bindBuffer(oglContext);
        // While an index buffer is bound, OpenGL takes the pointer argument of the draw call as a
        // byte offset into it.
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(byteOffset));
    }
    // With a buffer still bound, the client address would be taken as an offset. byteOffset is not
    // applied to the client indices.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return clientIndices;
}

unsigned int PrimitiveSet::openGLIndexType(size_t bytesPerIndex)
{
    // Any size other than 2 is treated as 4 bytes.
    return bytesPerIndex == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
}

bool PrimitiveSet::uploadIndices(OpenGLContext* oglContext, ref<BufferObjectManaged>* indexBuffer,
                                 size_t sizeInBytes, const void* data)
{
    QDL_ASSERT(oglContext);
    QDL_ASSERT(BufferObjectManaged::supportedOpenGL(oglContext));
    if (!oglContext) return false;

    // An uploaded buffer is kept without comparing data, so changed indices need the old buffer
    // released first.
    if (indexBuffer->notNull() && (*indexBuffer)->isUploaded()) return true;
    if (!data || sizeInBytes == 0) return false;

    OpenGLResourceManager* resources = oglContext->resourceManager();
    if (resources) {
        *indexBuffer = resources->getOrCreateManagedBufferObject(oglContext, GL_ELEMENT_ARRAY_BUFFER, sizeInBytes,
                                                                 data);
    }
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    return indexBuffer->notNull();
}

} // namespace qdl
