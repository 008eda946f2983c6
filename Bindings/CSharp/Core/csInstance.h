#pragma once
// Exports of zek::Instance, the component instance that CoreComponent_initialize hands
// over with the count 0.

#include "csCore.h"

#include "zekInstance.h"

// One reference given back; null does nothing.
CS_EXPORT void CS_CORE(delete_Instance)(zek::Instance* self);
// The instance's own options, borrowed for the instance's life.
CS_EXPORT const zek::InitializationOptions* CS_CORE(Instance_initializationOptions)(const zek::Instance* self);
CS_EXPORT unsigned int CS_CORE(Instance_Version_get)(const zek::Instance* self);
CS_EXPORT zek::Str* CS_CORE(Instance_VersionString_get)(const zek::Instance* self);
CS_EXPORT zek::RefCountedObject* CS_CORE(Instance_SWIGUpcast)(zek::Instance* self);
