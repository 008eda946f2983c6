/*
 * Lets C# create, share and give up counted core objects. For example, new gives count 1, addRef
 * 2, release 1, and delete_RefCountedObject then gives up the last reference.
 */
#include "csRefCountedObject.h"

CS_EXPORT zek::RefCountedObject* CS_CORE(new_RefCountedObject)()
{
    return cs::run({}, [&] { return cs::counted(new zek::RefCountedObject()); });
}

CS_EXPORT void CS_CORE(delete_RefCountedObject)(zek::RefCountedObject* self)
{
    cs::release(self);
}

CS_EXPORT void CS_CORE(RefCountedObject_addRef)(const zek::RefCountedObject* self)
{
    cs::run({cs::self(self)}, [&] { self->addRef(); });
}

CS_EXPORT void CS_CORE(RefCountedObject_release)(const zek::RefCountedObject* self)
{
    // If this was the last reference, the object is gone and self must not be used again.
    cs::run({cs::self(self)}, [&] { self->release(); });
}

CS_EXPORT int CS_CORE(RefCountedObject_refCount)(const zek::RefCountedObject* self)
{
    return cs::run({cs::self(self)}, [&] { return self->refCount(); });
}

CS_EXPORT void CS_CORE(RefCountedObject_setRefCountZero)(const zek::RefCountedObject* self)
{
    cs::run({cs::self(self)}, [&] { self->setRefCountZero(); });
}
