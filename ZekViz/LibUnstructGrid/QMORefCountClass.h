#pragma once
// QMRefCountClass: the grid library's intrusive, atomically counted reference
// base.
//
// A new object has the count 0; its first holder takes the first reference.
// The release whose atomic decrement reaches 0 deletes the object through its
// virtual destructor. Two ways to hold one:
//  - qdl::ref<T> (members addRef/release/refCount, same names and results as
//    qdl::Object, so one smart pointer template holds objects of both bases);
//  - the null-safe statics AddRef/Release/GetRefCount for raw pointers that may
//    be null (the reference-counting policy of the pointer arrays uses them).

#include "qdlObject.h"

class QMRefCountClass {
public:
    QMRefCountClass() : m_refCount(0) {}
    // A copy is a new object: it starts uncounted; assignment keeps both counts.
    QMRefCountClass(const QMRefCountClass&) : m_refCount(0) {}
    QMRefCountClass& operator=(const QMRefCountClass&) { return *this; }
    // Reports "m_refCount == 0" when the object still has references (and
    // destroys it all the same); never throws.
    virtual ~QMRefCountClass();

    // Asserts "this"; returns the count after the increment.
    int addRef() const;
    // Asserts "this" and "m_refCount > 0"; deletes the object and returns 0
    // when the decrement reaches 0, else returns the count read afterwards.
    // At a count of 0 or below (after the report) the count goes negative,
    // nothing is deleted and the negative count is returned.
    int release() const;
    // Asserts "this"; the current count.
    int refCount() const;

    // Null-safe forms: a null pointer gives 0 and does nothing.
    static int AddRef(const QMRefCountClass* refCountObj);
    // Asserts "refCountObj->m_refCount > 0" for a non-null object.
    static int Release(const QMRefCountClass* refCountObj);
    static int GetRefCount(const QMRefCountClass* refCountObj);

private:
    mutable qdl::AtomicCounter m_refCount;
};
