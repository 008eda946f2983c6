#pragma once
// Exports of zek::RefCountedObject: reference counting on any counted core object,
// reached through its class's upcast.

#include "csCore.h"

#include "zekRefCountedObject.h"

// A plain counted object holding one reference for the caller (count 1).
CS_EXPORT zek::RefCountedObject* CS_CORE(new_RefCountedObject)();
// One reference given back; the object goes with the last one. Null does nothing.
CS_EXPORT void CS_CORE(delete_RefCountedObject)(zek::RefCountedObject* self);
CS_EXPORT void CS_CORE(RefCountedObject_addRef)(const zek::RefCountedObject* self);
CS_EXPORT void CS_CORE(RefCountedObject_release)(const zek::RefCountedObject* self);
CS_EXPORT int CS_CORE(RefCountedObject_refCount)(const zek::RefCountedObject* self);
CS_EXPORT void CS_CORE(RefCountedObject_setRefCountZero)(const zek::RefCountedObject* self);
