#pragma once
// Helpers for objects held through owning raw pointers, where null means none.

// A new copy of *p, or null for null.
template <class T>
T* QMCopyOrNull(const T* p)
{
    return p ? new T(*p) : nullptr;
}

// Deletes *p and leaves the pointer null.
template <class T>
void QMDeleteAndNull(T*& p)
{
    delete p;
    p = nullptr;
}
