#pragma once
// Ordered list of shared objects: each entry holds one reference. Entries may be null and an
// object may appear more than once; pointers are compared by identity.

#include "qdlAssert.h"
#include "qdlObject.h"

#include <cstddef>
#include <vector>

namespace qdl {

template <typename T>
class Collection {
public:
    size_t size() const { return m_vector.size(); }

    // The entry itself; assigning null empties the slot without removing it.
    // An index at or beyond size() is reported and gives a detached spare entry.
    ref<T>& operator[](size_t index)
    {
        if (index < m_vector.size()) return m_vector[index];
        QDL_ASSERT(index < m_vector.size());
        static thread_local ref<T> spare;
        spare = nullptr;
        return spare;
    }
    // Null for an empty slot, and for an index at or beyond size().
    T* at(size_t index) { return index < m_vector.size() ? m_vector[index].p() : nullptr; }
    const T* at(size_t index) const { return index < m_vector.size() ? m_vector[index].p() : nullptr; }

    // Appends an entry holding data (a null pointer appends an empty slot).
    void push_back(T* data) { m_vector.push_back(ref<T>(data)); }

    bool contains(const T* data) const { return indexOf(data) != static_cast<size_t>(-1); }

    // The first entry holding exactly that pointer, or all bits set.
    size_t indexOf(const T* data) const
    {
        for (size_t i = 0; i < m_vector.size(); ++i)
            if (m_vector[i].p() == data) return i;
        return static_cast<size_t>(-1);
    }

    // Removes the first entry holding exactly that pointer; nothing when none does.
    void erase(const T* data)
    {
        const size_t index = indexOf(data);
        if (index != static_cast<size_t>(-1)) m_vector.erase(m_vector.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void eraseAt(size_t index)
    {
        QDL_ASSERT(index < m_vector.size());
        if (index < m_vector.size()) m_vector.erase(m_vector.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // Releases every entry, after the collection is already empty.
    void clear()
    {
        std::vector<ref<T>> old;
        old.swap(m_vector);
    }

private:
    std::vector<ref<T>> m_vector;
};

} // namespace qdl
