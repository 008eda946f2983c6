/*
 * Draws a window of an index array and reads elements relative to its start. setIndices and
 * setScope both pass their window to acceptWindow, which decides whether it is stored; indexCount,
 * index and render then work from the stored pair. Uploading sends the whole array, so render
 * reaches the window by an offset and moving the window needs no new upload.
 */
#include "qdlPrimitiveSetIndexedScoped.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"

namespace qdl {

template <typename T>
PrimitiveSetIndexedScoped<T>::PrimitiveSetIndexedScoped(PrimitiveType primitiveType)
    : PrimitiveSet(primitiveType), m_firstElement(0), m_elementCount(0)
{
}

template <typename T>
PrimitiveSetIndexedScoped<T>::~PrimitiveSetIndexedScoped()
{
    releaseBufferObjectsGPU();
}

template <typename T>
void PrimitiveSetIndexedScoped<T>::setIndices(const Array<T>* indices, size_t firstElement, size_t elementCount)
{
    m_indices = indices;
    // The array and an empty window go in before acceptWindow, which checks against the array held
    // and leaves the window alone when it refuses.
    m_firstElement = 0;
    m_elementCount = 0;
    m_indicesBO = nullptr;
    acceptWindow(firstElement, elementCount, "firstElement < indices->size()",
                 "firstElement + elementCount <= indices->size()");
}

template <typename T>
void PrimitiveSetIndexedScoped<T>::setScope(size_t firstElement, size_t elementCount)
{
    acceptWindow(firstElement, elementCount, "firstElement < m_indices->size()",
                 "firstElement + elementCount <= m_indices->size()");
}

template <typename T>
void PrimitiveSetIndexedScoped<T>::acceptWindow(size_t firstElement, size_t elementCount, const char* firstText,
                                                const char* endText)
{
    if (m_indices.isNull()) {
        QDL_ASSERT(firstElement == 0);
        QDL_ASSERT(elementCount == 0);
        return;
    }
    const size_t size = m_indices->size();
    QDL_ASSERT_EXPR(firstElement < size, firstText);
    QDL_ASSERT_EXPR(firstElement + elementCount <= size, endText);
    // Written as a subtraction so that a huge count cannot wrap round. With size 10, window (4, 6)
    // fits since 6 <= 10 - 4, and (4, 7) is refused. An empty array refuses every window, as no
    // firstElement is below 0.
    if (firstElement < size && elementCount <= size - firstElement) {
        m_firstElement = firstElement;
        m_elementCount = elementCount;
    }
}

template <typename T>
const Array<T>* PrimitiveSetIndexedScoped<T>::indices() const
{
    return m_indices.p();
}

template <typename T>
size_t PrimitiveSetIndexedScoped<T>::firstElement() const
{
    return m_firstElement;
}

template <typename T>
size_t PrimitiveSetIndexedScoped<T>::elementCount() const
{
    return m_elementCount;
}

template <typename T>
size_t PrimitiveSetIndexedScoped<T>::indexCount() const
{
    return m_elementCount;
}

template <typename T>
unsigned int PrimitiveSetIndexedScoped<T>::index(size_t i) const
{
    QDL_ASSERT(m_indices.notNull());
    // i counts from the window's start: with firstElement 100, i = 2 reads element 102. The caller
    // keeps i below elementCount().
    return m_indices.notNull() ? m_indices->get(m_firstElement + i) : 0;
}

template <typename T>
void PrimitiveSetIndexedScoped<T>::render(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = renderFunctions(oglContext, false);
    if (!gl || m_indices.isNull()) return;
    const GLsizei count = static_cast<GLsizei>(m_elementCount);
    if (count <= 0) return;

    // The same start in two forms: a byte offset into the index buffer and an address in client
    // memory. A 16-bit window from element 6 starts at byte 12.
    const void* pointer = bindIndexSource(oglContext, gl, m_indicesBO.p(), m_firstElement * sizeof(T),
                                          m_indices->data() + m_firstElement);
    gl->glDrawElements(openGLPrimitive(), count, openGLIndexType(sizeof(T)), pointer);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

template <typename T>
void PrimitiveSetIndexedScoped<T>::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    uploadIndexArray(oglContext, &m_indicesBO, m_indices.p());
}

template <typename T>
void PrimitiveSetIndexedScoped<T>::releaseBufferObjectsGPU()
{
    m_indicesBO = nullptr;
}

template class PrimitiveSetIndexedScoped<unsigned int>;
template class PrimitiveSetIndexedScoped<unsigned short>;

} // namespace qdl
