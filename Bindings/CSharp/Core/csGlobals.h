#pragma once
// Exports of the undefined-value markers and the data-less class zek::Globals.

#include "csCore.h"

#include "zekGlobals.h"
#include "zekVec3d.h"

CS_EXPORT int CS_CORE(UNDEFINED_INT_get)();
// The float threshold widened to double (2.9899999662667713e38).
CS_EXPORT double CS_CORE(UNDEFINED_FLOAT_THRESHOLD_get)();
// The library's one undefined vector: the same address on every call, not to be
// changed or freed.
CS_EXPORT zek::Vec3d* CS_CORE(UNDEFINED_VECTOR_get)();
// The all-ones size_t as its low 32 bits: 4294967295.
CS_EXPORT unsigned int CS_CORE(Globals_UNDEFINED_UINT_get)();
CS_EXPORT double CS_CORE(Globals_UNDEFINED_DOUBLE_get)();
CS_EXPORT double CS_CORE(Globals_UNDEFINED_DOUBLE_THRESHOLD_get)();
CS_EXPORT float CS_CORE(Globals_UNDEFINED_FLOAT_get)();
CS_EXPORT zek::Globals* CS_CORE(new_Globals)();
CS_EXPORT void CS_CORE(delete_Globals)(zek::Globals* self);
