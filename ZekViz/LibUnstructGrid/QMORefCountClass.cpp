/*
 * Keeps the reference count inside the object. The member and static calls work on the same
 * counter, so one object can be held through both at once. The release that reaches 0 ends with
 * delete, so a counted object must come from new, and a caller must not touch it after getting 0
 * back.
 */
#include "QMORefCountClass.h"

QMRefCountClass::~QMRefCountClass()
{
    // A destructor must not throw, whatever the failed-assertion action.
    if (qdl::internal::isNullPointer(this)) {
        if (qdl::Assert::reportFailedAssertNoThrow(__FILE__, __LINE__, "this", nullptr)) QDL_DEBUG_BREAK();
    }
    QDL_ASSERT_NOTHROW(m_refCount == 0);
}

int QMRefCountClass::addRef() const
{
    QDL_ASSERT_THIS();
    return ++m_refCount;
}

int QMRefCountClass::release() const
{
    QDL_ASSERT_THIS();
    QDL_ASSERT(m_refCount > 0);
    // Deletion is decided on the value the decrement itself returns, so exactly
    // one releaser sees 0.
    if (--m_refCount == 0) {
        delete this;
        return 0;
    }
    return m_refCount;
}

int QMRefCountClass::refCount() const
{
    QDL_ASSERT_THIS();
    return m_refCount;
}

int QMRefCountClass::AddRef(const QMRefCountClass* refCountObj)
{
    if (!refCountObj) return 0;
    return ++refCountObj->m_refCount;
}

int QMRefCountClass::Release(const QMRefCountClass* refCountObj)
{
    if (!refCountObj) return 0;
    QDL_ASSERT(refCountObj->m_refCount > 0);
    if (--refCountObj->m_refCount == 0) {
        delete refCountObj;
        return 0;
    }
    // Reads the counter again, so another thread's change can show in the result.
    return refCountObj->m_refCount;
}

int QMRefCountClass::GetRefCount(const QMRefCountClass* refCountObj)
{
    if (!refCountObj) return 0;
    return refCountObj->m_refCount;
}
