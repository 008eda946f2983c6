#pragma once
// Intrusive, atomically changed reference count: the base of the core's shared objects.

#include <atomic>

namespace zek {

class RefCountedObject {
public:
    // A new object, also a copy, starts with the count 0.
    RefCountedObject();
    RefCountedObject(const RefCountedObject& other);
    // Assignment keeps both counts.
    RefCountedObject& operator=(const RefCountedObject& other);
    virtual ~RefCountedObject();

    void addRef() const;
    // Deletes the object when the count reaches 0. Releasing an object whose count is
    // already 0 is reported and changes nothing.
    void release() const;
    int refCount() const;
    // Sets the count to 0 and deletes nothing: for handing an object over uncounted.
    void setRefCountZero() const;

private:
    mutable std::atomic<int> m_refCount;
};

} // namespace zek
