/*
 * Lets objects carry their own reference count and be shared through pointers that adjust it. A
 * new Object starts at 0; each ref or cref that takes it adds one and gives one back when
 * destroyed or reassigned, and the release that reaches 0 deletes the object. Counted objects must
 * therefore come from new. The smart pointers reach the count through overloaded hooks, so they
 * also accept classes that spell the two methods with capitals.
 */
#pragma once
// Intrusive, atomically counted reference base and its smart pointers.

#include "qdlAssert.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace qdl {

// Signed 32-bit counter; every change is one sequentially consistent atomic op.
class AtomicCounter {
public:
    AtomicCounter(int initialValue = 0) : m_value(initialValue) {}
    ~AtomicCounter() {}
    AtomicCounter(const AtomicCounter&) = delete;
    AtomicCounter& operator=(const AtomicCounter&) = delete;

    // A relaxed snapshot that may be stale at once; to act on a change, use the value the
    // increment or decrement returns.
    operator int() const { return m_value.load(std::memory_order_relaxed); }
    // fetch_add returns the value before the addition, hence the + 1: from 0 this yields 1.
    int operator++() { return m_value.fetch_add(1) + 1; }
    int operator++(int) { return m_value.fetch_add(1); }
    int operator--() { return m_value.fetch_sub(1) - 1; }
    int operator--(int) { return m_value.fetch_sub(1); }
    void add(int delta) { m_value.fetch_add(delta); }

private:
    std::atomic<int> m_value;
};

class Object {
public:
    Object() : m_refCount(0) {}
    // A copy is a new object: it starts uncounted; assignment keeps both counts.
    Object(const Object&) : m_refCount(0) {}
    Object& operator=(const Object&) { return *this; }
    // Virtual because release() deletes through an Object pointer.
    virtual ~Object();

    int addRef() const;
    // Deletes the object when the count reaches 0 and returns 0.
    int release() const;
    int refCount() const;

private:
    // Mutable so that holders of a const object can count it too.
    mutable AtomicCounter m_refCount;
};

namespace internal {
// Counting hooks: members addRef/release, or AddRef/Release of the grid library's base.
template <typename T>
auto refAdd(const T* p, int) -> decltype(p->addRef()) { return p->addRef(); }
template <typename T>
auto refAdd(const T* p, long) -> decltype(const_cast<T*>(p)->AddRef()) { return const_cast<T*>(p)->AddRef(); }
template <typename T>
auto refRelease(const T* p, int) -> decltype(p->release()) { return p->release(); }
template <typename T>
auto refRelease(const T* p, long) -> decltype(const_cast<T*>(p)->Release()) { return const_cast<T*>(p)->Release(); }
// The literal 0 is an int, so the int overload wins whenever the lower-case member exists;
// otherwise it drops out and 0 converts to long.
template <typename T> inline void addRefOf(const T* p) { refAdd(p, 0); }
template <typename T> inline void releaseOf(const T* p) { refRelease(p, 0); }
} // namespace internal

template <typename T>
class ref {
public:
    // Adds its own reference, so a fresh object goes from 0 to 1. The conversion is implicit: a
    // temporary ref made from an uncounted object deletes it when it ends.
    ref(T* object = nullptr) : m_object(object) {
        if (m_object) internal::addRefOf(m_object);
    }
    // Needed beside the template below, which never serves as the copy constructor; the generated
    // one would copy the pointer uncounted.
    ref(const ref& other) : m_object(other.m_object) {
        if (m_object) internal::addRefOf(m_object);
    }
    // Compiles only where U* converts to T*, such as derived to base; the cast removes just the
    // const that p() adds on a const ref.
    template <typename U>
    ref(const ref<U>& other) : m_object(const_cast<U*>(other.p())) {
        if (m_object) internal::addRefOf(m_object);
    }
    ~ref() {
        if (m_object) {
            T* object = m_object;
            // Cleared first, so that a destructor run by the release finds this ref null if it
            // reaches back to it.
            m_object = nullptr;
            internal::releaseOf(object);
        }
    }

    // Both assignments take the new reference before the old one is released.
    ref& operator=(T* rhs) {
        // After the swap tmp holds the old object and releases it on return. Assigning a ref its
        // own pointer at count 1 goes 1, 2, 1 and never touches 0.
        ref tmp(rhs);
        swap(tmp);
        return *this;
    }
    ref& operator=(ref rhs) {
        swap(rhs);
        return *this;
    }

    void swap(ref& other) {
        T* tmp = m_object;
        m_object = other.m_object;
        other.m_object = tmp;
    }

    // Lends the pointer without counting it; it stays valid only while some reference is held.
    T* p() { return m_object; }
    const T* p() const { return m_object; }
    bool notNull() const { return m_object != nullptr; }
    bool isNull() const { return m_object == nullptr; }

    // A null ref reports "m_object" and hands the null pointer on: callers
    // that go on after the report must not dereference it.
    T* operator->() {
        QDL_ASSERT(m_object);
        return m_object;
    }
    const T* operator->() const {
        QDL_ASSERT(m_object);
        return m_object;
    }
    T& operator*() {
        QDL_ASSERT(m_object);
        return *m_object;
    }
    const T& operator*() const {
        QDL_ASSERT(m_object);
        return *m_object;
    }

    bool operator<(const ref& rhs) const {
        QDL_ASSERT((m_object != 0) && (rhs.p() != 0));
        // Orders by address, not content; std::less gives a total order even for unrelated
        // objects, which the built-in < does not promise.
        return std::less<const T*>()(m_object, rhs.p());
    }
    bool operator==(const T* object) const { return m_object == object; }
    bool operator!=(const T* object) const { return m_object != object; }
    bool operator==(const ref& other) const { return m_object == other.m_object; }
    bool operator!=(const ref& other) const { return m_object != other.m_object; }

private:
    T* m_object;
};

// The counterpart of ref for const access: it shares the same count, but hands out only pointers
// and references to const.
template <typename T>
class cref {
public:
    cref(const T* object = nullptr) : m_object(object) {
        if (m_object) internal::addRefOf(m_object);
    }
    cref(const cref& other) : m_object(other.m_object) {
        if (m_object) internal::addRefOf(m_object);
    }
    cref(const ref<T>& other) : m_object(other.p()) {
        if (m_object) internal::addRefOf(m_object);
    }
    ~cref() {
        if (m_object) {
            const T* object = m_object;
            m_object = nullptr;
            internal::releaseOf(object);
        }
    }
    cref& operator=(const T* rhs) {
        cref tmp(rhs);
        swap(tmp);
        return *this;
    }
    cref& operator=(cref rhs) {
        swap(rhs);
        return *this;
    }
    void swap(cref& other) {
        const T* tmp = m_object;
        m_object = other.m_object;
        other.m_object = tmp;
    }
    const T* p() const { return m_object; }
    bool notNull() const { return m_object != nullptr; }
    bool isNull() const { return m_object == nullptr; }
    const T* operator->() const {
        QDL_ASSERT(m_object);
        return m_object;
    }
    const T& operator*() const {
        QDL_ASSERT(m_object);
        return *m_object;
    }
    bool operator==(const T* object) const { return m_object == object; }
    bool operator!=(const T* object) const { return m_object != object; }

private:
    const T* m_object;
};

} // namespace qdl
