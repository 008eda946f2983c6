#pragma once
// Smart pointer holding one reference on a RefCountedObject (or any class with
// addRef() and release()).

#include <cstddef>

namespace zek {

template <typename T>
class PtrRef {
public:
    PtrRef(T* object = nullptr) : m_object(object)
    {
        if (m_object) m_object->addRef();
    }
    PtrRef(const PtrRef& other) : PtrRef(other.m_object) {}
    template <typename U>
    PtrRef(const PtrRef<U>& other) : PtrRef(other.get())
    {
    }
    PtrRef(PtrRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~PtrRef() { reset(); }

    // The new reference is taken before the old one is released.
    PtrRef& operator=(PtrRef other) noexcept
    {
        swap(other);
        return *this;
    }
    PtrRef& operator=(T* object)
    {
        PtrRef tmp(object);
        swap(tmp);
        return *this;
    }

    void reset(T* object = nullptr)
    {
        T* old = m_object;
        m_object = object;
        if (m_object) m_object->addRef();
        if (old) old->release();
    }

    // Empties the pointer without releasing: the caller takes over the reference.
    T* detach()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

    void swap(PtrRef& other) noexcept
    {
        T* tmp = m_object;
        m_object = other.m_object;
        other.m_object = tmp;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    bool isNull() const { return m_object == nullptr; }
    bool notNull() const { return m_object != nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

    bool operator==(const T* object) const { return m_object == object; }
    bool operator!=(const T* object) const { return m_object != object; }
    bool operator==(const PtrRef& other) const { return m_object == other.m_object; }
    bool operator!=(const PtrRef& other) const { return m_object != other.m_object; }

private:
    T* m_object;
};

} // namespace zek
