/*
 * Holds an index array with its smallest and largest value and draws it with one range call.
 * setIndices stores array and bounds together; createUploadBufferObjectsGPU can then put the
 * indices into a buffer, and renderRange draws from it or falls back to the array. The buffer
 * belongs to the array held, so a new array needs a new upload.
 */
#include "qdlPrimitiveSetIndexed.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"

namespace qdl {

template <typename T>
PrimitiveSetIndexed<T>::PrimitiveSetIndexed(PrimitiveType primitiveType)
    : PrimitiveSet(primitiveType), m_minIndex(0), m_maxIndex(0)
{
}

template <typename T>
PrimitiveSetIndexed<T>::~PrimitiveSetIndexed()
{
    // In a destructor the virtual call runs this class's own version, whatever a derived class
    // overrides.
    releaseBufferObjectsGPU();
}

template <typename T>
void PrimitiveSetIndexed<T>::setIndices(const Array<T>* indices)
{
    m_indices = indices;
    // Reset first, since an empty or null array is not scanned and would otherwise keep the old
    // bounds. Indices 4, 7, 5 give 4 and 7.
    m_minIndex = 0;
    m_maxIndex = 0;
    if (indices && indices->size() > 0) scanMinMax(indices->data(), indices->size(), &m_minIndex, &m_maxIndex);
    m_indicesBO = nullptr;
}

template <typename T>
void PrimitiveSetIndexed<T>::setIndices(const Array<T>* indices, T minIndex, T maxIndex)
{
    m_indices = indices;
    m_minIndex = minIndex;
    m_maxIndex = maxIndex;
    m_indicesBO = nullptr;
}

template <typename T>
const Array<T>* PrimitiveSetIndexed<T>::indices() const
{
    return m_indices.p();
}

template <typename T>
size_t PrimitiveSetIndexed<T>::indexCount() const
{
    return m_indices.notNull() ? m_indices->size() : 0;
}

template <typename T>
unsigned int PrimitiveSetIndexed<T>::index(size_t i) const
{
    QDL_ASSERT(m_indices.notNull());
    return m_indices.notNull() ? m_indices->get(i) : 0;
}

template <typename T>
unsigned int PrimitiveSetIndexed<T>::minIndex() const
{
    // An empty set may hold 0 as its bound, which would look like a use of vertex 0.
    return indexCount() > 0 ? m_minIndex : UNDEFINED_UINT;
}

template <typename T>
unsigned int PrimitiveSetIndexed<T>::maxIndex() const
{
    return indexCount() > 0 ? m_maxIndex : UNDEFINED_UINT;
}

template <typename T>
void PrimitiveSetIndexed<T>::renderRange(OpenGLContext* oglContext, bool assertContext, bool checkErrors) const
{
    OpenGLFunctions* gl = renderFunctions(oglContext, assertContext);
    if (!gl || m_indices.isNull()) return;
    const GLsizei count = static_cast<GLsizei>(m_indices->size());
    if (count <= 0) return;

    const void* pointer = bindIndexSource(oglContext, gl, m_indicesBO.p(), 0, m_indices->data());
    // OpenGL requires the indices to lie within these two bounds, so bounds passed in by a caller
    // must not be too tight.
    gl->glDrawRangeElements(openGLPrimitive(), m_minIndex, m_maxIndex, count, openGLIndexType(sizeof(T)), pointer);
    if (checkErrors) checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

template <typename T>
void PrimitiveSetIndexed<T>::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    uploadIndexArray(oglContext, &m_indicesBO, m_indices.p());
}

template <typename T>
void PrimitiveSetIndexed<T>::releaseBufferObjectsGPU()
{
    m_indicesBO = nullptr;
}

// The bodies live in this source file, so another index type needs a line here and an extern line
// in the header.
template class PrimitiveSetIndexed<unsigned int>;
template class PrimitiveSetIndexed<unsigned short>;

} // namespace qdl
