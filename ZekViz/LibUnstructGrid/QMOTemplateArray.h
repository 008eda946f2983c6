#pragma once
// QMOArray<TYPE, ARG_TYPE>: the grid library's growable array template
//.
//
// Elements live by value in one contiguous buffer of raw storage. They are
// relocated as raw bytes on growth, insertion and removal, so TYPE must be
// bytewise relocatable: QMIsRelocatable<TYPE> must hold (trivially copyable
// types hold it; a type that is relocatable without being trivially copyable
// opts in with QM_DECLARE_RELOCATABLE). New slots are zero-filled and then
// default-constructed, so pointer elements start null.
//
// The array never owns what pointer elements point to; the owning pointer
// arrays of QMOTemplateArrayEx.h add that.
//
// Preconditions are reported through the framework's assertion (qdlAssert.h).
// When the failed-assertion action lets execution continue, the operation
// leaves the array unchanged and returns its failure value (false, -1, a
// value-initialised element, a null pointer); ElementAt and the non-const
// operator[] then return a reference to a scratch element outside the array.
// No failed precondition reads or writes outside the buffer.

#include "qdlAssert.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// Whether T may be moved in memory with a raw byte copy (and its source bytes
// then forgotten without running its destructor).
template <class T>
struct QMIsRelocatable : std::integral_constant<bool, std::is_trivially_copyable<T>::value> {};

// Declares a type relocatable bytewise that is not trivially copyable, for
// example one that owns a heap buffer through a plain pointer. Use at global
// scope, after the type's definition.
#define QM_DECLARE_RELOCATABLE(T) \
    template <>                   \
    struct QMIsRelocatable<T> : std::true_type {}

// Zero-fills nCount slots, then default-constructs an element in each.
template <class TYPE>
inline void ConstructElements(TYPE* pElements, int nCount)
{
    if (!pElements || nCount <= 0) return;
    std::memset(static_cast<void*>(pElements), 0, static_cast<size_t>(nCount) * sizeof(TYPE));
    // The zero bytes must survive into the constructors: without this barrier
    // the compiler may drop the fill as a dead store before a constructor that
    // begins the element's lifetime (GCC's lifetime DSE).
    __asm__ __volatile__("" : : "r"(pElements) : "memory");
    // Value-initialisation: the default constructor for a class with one of its
    // own (the zero bytes stay where it leaves members alone), zero otherwise.
    for (int i = 0; i < nCount; ++i) ::new (static_cast<void*>(pElements + i)) TYPE();
}

// Runs the destructor of nCount elements.
template <class TYPE>
inline void DestructElements(TYPE* pElements, int nCount)
{
    if (!pElements) return;
    for (int i = 0; i < nCount; ++i) pElements[i].~TYPE();
}

template <class TYPE, class ARG_TYPE>
class QMOArray {
public:
    QMOArray() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) { CheckElementType(); }
    // A deep copy: each element is copied with TYPE's assignment (pointer
    // elements are copied as pointers; the pointees stay shared).
    QMOArray(const QMOArray& other) : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0)
    {
        CheckElementType();
        Copy(other);
    }
    QMOArray& operator=(const QMOArray& other)
    {
        if (this != &other) Copy(other);
        return *this;
    }
    ~QMOArray()
    {
        CheckElementType();
        if (m_pData) {
            DestructElements(m_pData, m_nSize);
            delete[] reinterpret_cast<unsigned char*>(m_pData);
        }
    }

    int GetSize() const { return m_nSize; }

    // A copy of the element; a value-initialised TYPE after a failed check.
    TYPE GetAt(int nIndex) const
    {
        if (!IndexValid(nIndex)) return TYPE();
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        if (!IndexValid(nIndex)) return;
        m_pData[nIndex] = newElement;
    }
    // The stored element; a scratch element after a failed check.
    TYPE& ElementAt(int nIndex)
    {
        if (!IndexValid(nIndex)) return Scratch();
        return m_pData[nIndex];
    }
    // The element's address; null after a failed check.
    const TYPE* GetItemPointer(int iIndex) const
    {
        if (!ItemIndexValid(iIndex)) return nullptr;
        return m_pData + iIndex;
    }
    TYPE* GetItemPointer(int iIndex)
    {
        if (!ItemIndexValid(iIndex)) return nullptr;
        return m_pData + iIndex;
    }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    // Resizes to nNewSize elements; nGrowBy -1 keeps the grow step, 0 selects
    // the automatic step (one eighth of the current size, 4 to 1024). Shrinking
    // keeps the buffer; 0 releases it. False only for a negative size (array
    // unchanged); exhausted memory throws std::bad_alloc with the array intact.
    bool SetSize(int nNewSize, int nGrowBy = -1);
    // SetSize (0, -1): destroys every element and releases the buffer.
    bool RemoveAll() { return SetSize(0, -1); }
    // Stores at nIndex, first growing to nIndex + 1 elements when needed.
    bool SetAtGrow(int nIndex, ARG_TYPE newElement);
    // Appends; the new element's index, or -1.
    int Add(ARG_TYPE newElement)
    {
        const int nIndex = m_nSize;
        return SetAtGrow(nIndex, newElement) ? nIndex : -1;
    }
    // Inserts nCount copies of newElement before nIndex; past the end, the
    // slots in between are new (zero-filled, default-constructed) elements.
    bool InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    // Removes nCount elements from nIndex; the buffer keeps its size.
    void RemoveAt(int nIndex, int nCount = 1);

    // Makes this array a copy of src (elements assigned one by one).
    void Copy(const QMOArray& src);
    // Appends copies of src's elements; the index of the first, or -1 when src is empty.
    int Append(const QMOArray& src);

    // Number of allocated slots and the grow step (0: automatic).
    int GetAllocatedSize() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }

protected:
    TYPE* m_pData;
    int m_nSize;
    int m_nMaxSize;
    int m_nGrowBy;

    bool IndexValid(int nIndex) const
    {
        const bool bValid = nIndex >= 0 && nIndex < m_nSize;
        QDL_ASSERT_EXPR(bValid, "nIndex >= 0 && nIndex < m_nSize");
        return bValid;
    }
    bool ItemIndexValid(int iIndex) const
    {
        const bool bValid = iIndex >= 0 && iIndex < m_nSize;
        QDL_ASSERT_EXPR(bValid, "iIndex >= 0 && iIndex < m_nSize");
        return bValid;
    }

private:
    static void CheckElementType()
    {
        static_assert(QMIsRelocatable<TYPE>::value,
                      "QMOArray moves its elements as raw bytes: TYPE must be bytewise relocatable "
                      "(trivially copyable, or declared with QM_DECLARE_RELOCATABLE)");
        static_assert(alignof(TYPE) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "QMOArray's raw buffer is aligned for ordinary types only");
    }
    static TYPE* AllocateSlots(int nCount)
    {
        return reinterpret_cast<TYPE*>(new unsigned char[static_cast<size_t>(nCount) * sizeof(TYPE)]);
    }
    // Where ElementAt points after a failed index check: reset on every use,
    // one per thread.
    static TYPE& Scratch()
    {
        static thread_local TYPE s_scratch{};
        s_scratch = TYPE();
        return s_scratch;
    }
};

template <class TYPE, class ARG_TYPE>
bool QMOArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    QDL_ASSERT(nNewSize >= 0);
    if (nNewSize < 0) return false;
    if (nGrowBy != -1) m_nGrowBy = nGrowBy;

    if (nNewSize == 0) {
        if (m_pData) {
            DestructElements(m_pData, m_nSize);
            delete[] reinterpret_cast<unsigned char*>(m_pData);
            m_pData = nullptr;
        }
        m_nMaxSize = 0;
        m_nSize = 0;
        return true;
    }

    if (!m_pData) {
        // The first allocation is exact, whatever the grow step.
        TYPE* pNew = AllocateSlots(nNewSize);
        ConstructElements(pNew, nNewSize);
        m_pData = pNew;
        m_nMaxSize = nNewSize;
        m_nSize = nNewSize;
        return true;
    }

    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize) ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        else if (nNewSize < m_nSize) DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
        return true;
    }

    int nStep = m_nGrowBy;
    if (nStep == 0) {
        nStep = m_nSize / 8;
        if (nStep < 4) nStep = 4;
        else if (nStep > 1024) nStep = 1024;
    }
    // In 64 bits: capacity + step may pass INT_MAX.
    const std::int64_t nSum = static_cast<std::int64_t>(m_nMaxSize) + nStep;
    const int nNewMax = (nNewSize < nSum) ? static_cast<int>(nSum) : nNewSize;
    QDL_ASSERT(nNewMax >= m_nMaxSize);

    TYPE* pNew = AllocateSlots(nNewMax);
    std::memcpy(static_cast<void*>(pNew), static_cast<const void*>(m_pData), static_cast<size_t>(m_nSize) * sizeof(TYPE));
    QDL_ASSERT(nNewSize > m_nSize);
    ConstructElements(pNew + m_nSize, nNewSize - m_nSize);
    // The elements now live in the new buffer: release the old one without
    // destroying them.
    delete[] reinterpret_cast<unsigned char*>(m_pData);
    m_pData = pNew;
    m_nSize = nNewSize;
    m_nMaxSize = nNewMax;
    return true;
}

template <class TYPE, class ARG_TYPE>
bool QMOArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    QDL_ASSERT(nIndex >= 0);
    if (nIndex < 0) return false;
    if (nIndex >= m_nSize) {
        if (nIndex == INT_MAX) return false;  // nIndex + 1 elements cannot be counted
        // newElement may refer to an element of this array: keep a copy across the growth.
        TYPE keep(newElement);
        if (!SetSize(nIndex + 1, -1)) return false;
        m_pData[nIndex] = keep;
        return true;
    }
    m_pData[nIndex] = newElement;
    return true;
}

template <class TYPE, class ARG_TYPE>
bool QMOArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    QDL_ASSERT(nIndex >= 0);
    QDL_ASSERT(nCount > 0);
    if (nIndex < 0 || nCount <= 0) return false;
    const int nBase = (nIndex >= m_nSize) ? nIndex : m_nSize;
    if (nCount > INT_MAX - nBase) return false;  // the new size cannot be counted

    // newElement may refer to an element of this array, which moves below.
    TYPE keep(newElement);
    if (nIndex >= m_nSize) {
        if (!SetSize(nIndex + nCount, -1)) return false;
    } else {
        const int nOldSize = m_nSize;
        if (!SetSize(nOldSize + nCount, -1)) return false;
        DestructElements(m_pData + nOldSize, nCount);
        std::memmove(static_cast<void*>(m_pData + nIndex + nCount), static_cast<const void*>(m_pData + nIndex),
                     static_cast<size_t>(nOldSize - nIndex) * sizeof(TYPE));
        ConstructElements(m_pData + nIndex, nCount);
    }
    QDL_ASSERT(nIndex + nCount <= m_nSize);
    for (int i = 0; i < nCount; ++i) m_pData[nIndex + i] = keep;
    return true;
}

template <class TYPE, class ARG_TYPE>
void QMOArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    QDL_ASSERT(nIndex >= 0);
    QDL_ASSERT(nCount >= 0);
    const bool bInRange = static_cast<std::int64_t>(nIndex) + nCount <= m_nSize;
    QDL_ASSERT_EXPR(bInRange, "nIndex + nCount <= m_nSize");
    if (nIndex < 0 || nCount < 0 || !bInRange) return;

    const int nMoveCount = m_nSize - (nIndex + nCount);
    DestructElements(m_pData + nIndex, nCount);
    if (nMoveCount != 0) {
        std::memmove(static_cast<void*>(m_pData + nIndex), static_cast<const void*>(m_pData + nIndex + nCount),
                     static_cast<size_t>(nMoveCount) * sizeof(TYPE));
    }
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void QMOArray<TYPE, ARG_TYPE>::Copy(const QMOArray& src)
{
    if (this == &src) return;
    SetSize(src.m_nSize, -1);
    for (int i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
int QMOArray<TYPE, ARG_TYPE>::Append(const QMOArray& src)
{
    const int nOldSize = m_nSize;
    const int nCount = src.m_nSize;
    if (nCount == 0) return -1;
    if (nCount > INT_MAX - nOldSize) return -1;
    SetSize(nOldSize + nCount, -1);
    // src may be this array: its first nCount elements are still the old ones.
    for (int i = 0; i < nCount; ++i) m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}
