#pragma once
// What the 32-bit and 16-bit indexed primitive sets share: a shared index array that the set
// never changes, its smallest and largest value, and an index buffer once uploaded. Built for
// unsigned int and unsigned short only.

#include "qdlArray.h"
#include "qdlBufferObjectManaged.h"
#include "qdlPrimitiveSet.h"

namespace qdl {

template <typename T>
class PrimitiveSetIndexed : public PrimitiveSet {
public:
    ~PrimitiveSetIndexed() override;

    // Stores the array (null empties the set), scans its bounds and drops the index buffer, so a
    // buffer uploaded for the old indices is never drawn again.
    void setIndices(const Array<T>* indices);
    // The same with bounds the caller vouches for; nothing is scanned.
    void setIndices(const Array<T>* indices, T minIndex, T maxIndex);
    const Array<T>* indices() const;

    size_t indexCount() const override;
    unsigned int index(size_t i) const override;
    // The stored bounds; UNDEFINED_UINT while the set has no indices.
    unsigned int minIndex() const;
    unsigned int maxIndex() const;

    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

protected:
    explicit PrimitiveSetIndexed(PrimitiveType primitiveType);
    // One glDrawRangeElements from the index buffer when uploaded, else from client memory.
    void renderRange(OpenGLContext* oglContext, bool assertContext, bool checkErrors) const;

private:
    cref<Array<T> > m_indices;
    T m_minIndex;
    T m_maxIndex;
    ref<BufferObjectManaged> m_indicesBO;
};

extern template class PrimitiveSetIndexed<unsigned int>;
extern template class PrimitiveSetIndexed<unsigned short>;

} // namespace qdl
