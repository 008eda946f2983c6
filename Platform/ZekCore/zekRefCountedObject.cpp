/*
 * Keeps an atomic count of references; the release that takes it from 1 to 0 deletes the object,
 * so counted objects must be created with new.
 */
#include "zekRefCountedObject.h"

#include "qdlAssert.h"

namespace zek {

RefCountedObject::RefCountedObject() : m_refCount(0) {}

RefCountedObject::RefCountedObject(const RefCountedObject&) : m_refCount(0) {}

RefCountedObject& RefCountedObject::operator=(const RefCountedObject&)
{
    return *this;
}

RefCountedObject::~RefCountedObject() {}

void RefCountedObject::addRef() const
{
    m_refCount.fetch_add(1);
}

void RefCountedObject::release() const
{
    int count = m_refCount.load();
    // A failed exchange reloads count, so each retry checks the current value.
    do {
        // Release runs in destructors: the report must not throw.
        QDL_ASSERT_NOTHROW(count > 0);
        if (count <= 0) return;
    } while (!m_refCount.compare_exchange_weak(count, count - 1));
    // count still holds the value before the decrement.
    if (count == 1) delete this;
}

int RefCountedObject::refCount() const
{
    return m_refCount.load();
}

void RefCountedObject::setRefCountZero() const
{
    m_refCount.store(0);
}

} // namespace zek
