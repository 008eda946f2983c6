#pragma once
// What the two scoped primitive sets share: a window (first position, count) onto an index array
// that other sets may share. The set draws and answers for the window only; its index buffer
// holds the whole array, so windows onto one array share one buffer. Built for unsigned int and
// unsigned short only.

#include "qdlArray.h"
#include "qdlBufferObjectManaged.h"
#include "qdlPrimitiveSet.h"

namespace qdl {

template <typename T>
class PrimitiveSetIndexedScoped : public PrimitiveSet {
public:
    ~PrimitiveSetIndexedScoped() override;

    // The window must lie inside the array; a window refused by its assertions is stored as
    // (0, 0). A null array takes the window (0, 0) only. Drops the index buffer.
    void setIndices(const Array<T>* indices, size_t firstElement, size_t elementCount);
    // Moves the window over the array held; a refused window changes nothing. The index buffer
    // stays.
    void setScope(size_t firstElement, size_t elementCount);
    const Array<T>* indices() const;
    size_t firstElement() const;
    size_t elementCount() const;

    size_t indexCount() const override;
    // Element firstElement + i of the array.
    unsigned int index(size_t i) const override;

    void render(OpenGLContext* oglContext) const override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

protected:
    explicit PrimitiveSetIndexedScoped(PrimitiveType primitiveType);

private:
    // Stores a window that fits the array held (asserted with the two texts); a window without
    // an array must be (0, 0) and stores nothing.
    void acceptWindow(size_t firstElement, size_t elementCount, const char* firstText, const char* endText);

    cref<Array<T> > m_indices;
    size_t m_firstElement;
    size_t m_elementCount;
    ref<BufferObjectManaged> m_indicesBO;
};

extern template class PrimitiveSetIndexedScoped<unsigned int>;
extern template class PrimitiveSetIndexedScoped<unsigned short>;

} // namespace qdl
