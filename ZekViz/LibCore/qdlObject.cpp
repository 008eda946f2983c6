/*
 * Keeps the count inside the object, which deletes itself when the last reference goes.
 */
#include "qdlObject.h"

namespace qdl {

Object::~Object()
{
    QDL_ASSERT_NOTHROW(m_refCount == 0);
}

int Object::addRef() const
{
    QDL_ASSERT_THIS();
    return ++m_refCount;
}

int Object::release() const
{
    QDL_ASSERT_THIS();
    QDL_ASSERT(m_refCount > 0);
    // Decide on this result: a second read could see another thread's change.
    const int count = --m_refCount;
    if (count == 0) {
        delete this;
        return 0;
    }
    return count;
}

int Object::refCount() const
{
    QDL_ASSERT_THIS();
    return m_refCount;
}

} // namespace qdl
