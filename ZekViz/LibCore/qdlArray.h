#pragma once
// Reference-counted array of plain values that never grows by itself, and the read-only
// interface ValueArray<T>. Every new slot is value-initialised (numbers and vectors are zero,
// colours have their defaults), so no uninitialised heap memory can reach a file.

#include "qdlAssert.h"
#include "qdlObject.h"
#include "qdlSystem.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace qdl {

template <typename T>
class ValueArray {
public:
    virtual ~ValueArray() {}
    virtual T val(size_t index) const = 0;
    virtual size_t size() const = 0;
};

template <typename T>
class Array : public Object, public ValueArray<T> {
public:
    Array() : m_size(0), m_capacity(0), m_data(nullptr), m_sharedData(false) {}
    explicit Array(size_t size) : Array()
    {
        QDL_ASSERT(size > 0);
        resize(size);
    }
    Array(const T* data, size_t size) : Array()
    {
        QDL_ASSERT(data);
        QDL_ASSERT(size > 0);
        assign(data, size);
    }
    Array(const Array& other) : Object(), ValueArray<T>(), m_size(0), m_capacity(0), m_data(nullptr), m_sharedData(false)
    {
        if (other.size() > 0) assign(other.m_data, other.m_size);
    }
    explicit Array(const ValueArray<T>& other) : Array()
    {
        const size_t n = other.size();
        if (n > 0) {
            resize(n);
            for (size_t i = 0; i < n; ++i) set(i, other.val(i));
        }
    }
    explicit Array(const std::vector<T>& data) : Array()
    {
        if (!data.empty()) assign(data);
    }
    ~Array() override { clear(); }

    size_t size() const override { return m_size; }
    size_t capacity() const { return m_capacity; }

    T val(size_t index) const override
    {
        QDL_ASSERT(index < m_size);
        return index < m_size ? m_data[index] : T();
    }
    const T& get(size_t index) const
    {
        QDL_ASSERT(index < m_size);
        return index < m_size ? m_data[index] : sink();
    }
    void set(size_t index, const T& value)
    {
        QDL_ASSERT(index < m_size);
        if (index < m_size) m_data[index] = value;
    }
    // Out of range (after the report) these give a spare element outside the array.
    const T& operator[](size_t index) const { return const_cast<Array*>(this)->at(index); }
    T& operator[](size_t index) { return at(index); }

    const T* data() const
    {
        QDL_ASSERT_THIS();
        return internal::isNullPointer(this) ? nullptr : m_data;
    }
    T* data()
    {
        QDL_ASSERT_THIS();
        return internal::isNullPointer(this) ? nullptr : m_data;
    }
    // Null after a failed index check.
    const T* data(size_t index) const { return const_cast<Array*>(this)->data(index); }
    T* data(size_t index)
    {
        QDL_ASSERT_THIS();
        if (internal::isNullPointer(this)) return nullptr;
        QDL_ASSERT(index < m_size);
        return index < m_size ? m_data + index : nullptr;
    }

    // Size and capacity become exactly size; a new buffer on every call with a non-zero size.
    void resize(size_t size)
    {
        QDL_ASSERT(!m_sharedData);
        if (size == 0) {
            clear();
            return;
        }
        T* buffer = new T[size]();
        if (m_data) {
            const size_t keep = m_size < size ? m_size : size;
            System::memcpy(buffer, size * sizeof(T), m_data, keep * sizeof(T));
            freeBuffer();
        }
        m_data = buffer;
        m_size = size;
        m_capacity = size;
    }

    // Enlarges the capacity only; never shrinks.
    void reserve(size_t capacity)
    {
        QDL_ASSERT(!m_sharedData);
        if (capacity <= m_size || capacity <= m_capacity) return;
        QDL_ASSERT(capacity > 0);
        QDL_ASSERT(capacity > m_size);
        T* buffer = new T[capacity]();
        if (m_data) {
            System::memcpy(buffer, capacity * sizeof(T), m_data, m_size * sizeof(T));
            freeBuffer();
        }
        m_data = buffer;
        m_capacity = capacity;
        QDL_ASSERT(m_size <= m_capacity);
    }

    // Trims the capacity to the size.
    void squeeze()
    {
        QDL_ASSERT(!m_sharedData);
        if (!m_data || m_size >= m_capacity) return;
        if (m_size == 0) {
            clear();
            return;
        }
        T* buffer = new T[m_size]();
        System::memcpy(buffer, m_size * sizeof(T), m_data, m_size * sizeof(T));
        freeBuffer();
        m_data = buffer;
        m_capacity = m_size;
    }

    // Keeps the buffer, so add() can refill it.
    void setSizeZero()
    {
        QDL_ASSERT(!m_sharedData);
        m_size = 0;
    }

    void clear()
    {
        if (!m_sharedData) freeBuffer();
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
        m_sharedData = false;
    }

    // Appends into capacity reserved before; never allocates.
    void add(const T& value)
    {
        QDL_ASSERT(!m_sharedData);
        QDL_ASSERT(m_size < m_capacity);
        if (m_size < m_capacity) m_data[m_size++] = value;
    }

    void assign(const T* data, size_t size)
    {
        QDL_ASSERT(data);
        QDL_ASSERT(size > 0);
        QDL_ASSERT(!m_sharedData);
        clear();
        if (!data || size == 0) return;
        resize(size);
        System::memcpy(m_data, m_size * sizeof(T), data, size * sizeof(T));
    }
    void assign(const std::vector<T>& data)
    {
        QDL_ASSERT(!m_sharedData);
        clear();
        if (data.empty()) return;
        resize(data.size());
        System::memcpy(m_data, m_size * sizeof(T), data.data(), data.size() * sizeof(T));
    }

    void copyData(const T* pSource, size_t numElementsToCopy, size_t destIndex)
    {
        QDL_ASSERT(pSource);
        QDL_ASSERT(numElementsToCopy > 0);
        QDL_ASSERT(destIndex < m_size);
        QDL_ASSERT(destIndex + numElementsToCopy <= m_size);
        if (!pSource || !fitsAt(destIndex, numElementsToCopy)) return;
        System::memcpy(m_data + destIndex, (m_size - destIndex) * sizeof(T), pSource, numElementsToCopy * sizeof(T));
    }
    // Also checks that the source holds sourceIndex + numElementsToCopy elements.
    void copyData(const Array& source, size_t numElementsToCopy, size_t destIndex, size_t sourceIndex)
    {
        QDL_ASSERT(numElementsToCopy > 0);
        QDL_ASSERT(destIndex < m_size);
        QDL_ASSERT(numElementsToCopy + destIndex <= m_size);
        const T* src = source.data();
        if (!src || !fitsAt(destIndex, numElementsToCopy)) return;
        QDL_ASSERT(sourceIndex < source.m_size && numElementsToCopy <= source.m_size - sourceIndex);
        if (sourceIndex >= source.m_size || numElementsToCopy > source.m_size - sourceIndex) return;
        System::memcpy(m_data + destIndex, (m_size - destIndex) * sizeof(T), src + sourceIndex,
                       numElementsToCopy * sizeof(T));
    }

    // Copy and swap: the target owns a buffer of its own.
    Array& operator=(Array rhs)
    {
        QDL_ASSERT(!m_sharedData);
        swap(rhs);
        return *this;
    }

    // Exchanges the contents; the reference counts stay with their objects.
    void swap(Array& other)
    {
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_data, other.m_data);
        std::swap(m_sharedData, other.m_sharedData);
    }

    void setAll(const T& value)
    {
        for (size_t i = 0; i < m_size; ++i) set(i, value);
    }
    // startValue, startValue + 1, ... in index order.
    void setConsecutive(const T& startValue)
    {
        T v = startValue;
        for (size_t i = 0; i < m_size; ++i) {
            set(i, v);
            ++v;
        }
    }

private:
    T& at(size_t index)
    {
        QDL_ASSERT_EXPR(!internal::isNullPointer(this) && m_data, "(this != 0) && m_data");
        if (internal::isNullPointer(this) || !m_data) return sink();
        QDL_ASSERT(index < m_size);
        return index < m_size ? m_data[index] : sink();
    }
    bool fitsAt(size_t destIndex, size_t count) const
    {
        return count > 0 && destIndex < m_size && count <= m_size - destIndex;
    }
    void freeBuffer()
    {
        delete[] m_data;
        m_data = nullptr;
    }
    // The element handed out after a failed index check: reset on every use, never part of an array.
    static T& sink()
    {
        static thread_local T spare;
        spare = T();
        return spare;
    }

    size_t m_size;
    size_t m_capacity;
    T* m_data;
    bool m_sharedData;
};

} // namespace qdl
