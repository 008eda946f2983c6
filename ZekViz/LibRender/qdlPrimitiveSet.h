#pragma once
// How the vertices of a drawable are joined into points, lines or triangles: a primitive type and
// a run of vertex indices, drawn with one indexed draw call, with face and triangle counts.

#include "qdlArrayTypes.h"
#include "qdlObject.h"

#include <cstddef>

namespace qdl {

class BufferObjectManaged;
class OpenGLContext;
class OpenGLFunctions;

enum PrimitiveType {
    POINTS = 100,
    LINES = 101,
    LINE_LOOP = 102,
    LINE_STRIP = 103,
    TRIANGLES = 104,
    TRIANGLE_STRIP = 105,
    TRIANGLE_FAN = 106
};

class PrimitiveSet : public Object {
public:
    explicit PrimitiveSet(PrimitiveType primitiveType);
    ~PrimitiveSet() override;

    // Draws the set with the indices of the bound vertex data.
    virtual void render(OpenGLContext* oglContext) const = 0;
    // Moves the indices into an OpenGL index buffer.
    virtual void createUploadBufferObjectsGPU(OpenGLContext* oglContext) = 0;
    virtual void releaseBufferObjectsGPU() = 0;
    virtual size_t indexCount() const = 0;
    virtual unsigned int index(size_t i) const = 0;

    PrimitiveType primitiveType() const { return m_primitiveType; }
    // The GL mode; 0xFFFFFFFF for a type outside the enumeration.
    unsigned int openGLPrimitive() const;
    // indexCount / 3 for TRIANGLES, 0 for every other type.
    size_t triangleCount() const;
    // A line strip, strip or fan too short for one face has none.
    size_t faceCount() const;
    // The vertices of one face into indices (emptied first); strips keep one winding.
    void getFaceIndices(size_t indexOfFace, UIntArray* indices) const;

protected:
    // The table of a context that supports managed buffers; null (after the assertions) else.
    static OpenGLFunctions* renderFunctions(OpenGLContext* oglContext, bool assertContext);
    // Binds an uploaded index buffer and gives byteOffset as the index pointer; otherwise unbinds
    // the element-array target and gives the client indices.
    static const void* bindIndexSource(OpenGLContext* oglContext, OpenGLFunctions* gl,
                                       const BufferObjectManaged* indexBuffer, size_t byteOffset,
                                       const void* clientIndices);
    // Asks the context's resource manager for an index buffer of that data; true when one is held
    // in indexBuffer (already uploaded, or made now).
    static bool uploadIndices(OpenGLContext* oglContext, ref<BufferObjectManaged>* indexBuffer, size_t sizeInBytes,
                              const void* data);

    // The same for a whole index array (nothing without one, or when it is empty).
    template <typename T>
    static bool uploadIndexArray(OpenGLContext* oglContext, ref<BufferObjectManaged>* indexBuffer,
                                 const Array<T>* indices)
    {
        return uploadIndices(oglContext, indexBuffer, indices ? indices->size() * sizeof(T) : 0,
                             indices ? indices->data() : nullptr);
    }
    // GL_UNSIGNED_INT for 4 bytes an index, GL_UNSIGNED_SHORT for 2.
    static unsigned int openGLIndexType(size_t bytesPerIndex);

    // Smallest and largest element of a non-empty run, in one pass.
    template <typename T>
    static void scanMinMax(const T* data, size_t count, T* minValue, T* maxValue)
    {
        *minValue = data[0];
        *maxValue = data[0];
        for (size_t i = 1; i < count; ++i) {
            if (data[i] < *minValue) *minValue = data[i];
            if (data[i] > *maxValue) *maxValue = data[i];
        }
    }

private:
    PrimitiveType m_primitiveType;
};

} // namespace qdl
