#pragma once
// Exports of zek::InitializationOptions, the core's start-up options (not counted).

#include "csCore.h"

#include "zekInitializationOptions.h"

CS_EXPORT zek::InitializationOptions* CS_CORE(new_InitializationOptions__SWIG_0)(
    const zek::InitializationOptions* other);
// Options whose failed assertions throw (action 1).
CS_EXPORT zek::InitializationOptions* CS_CORE(new_InitializationOptions__SWIG_1)();
CS_EXPORT void CS_CORE(delete_InitializationOptions)(zek::InitializationOptions* self);
CS_EXPORT int CS_CORE(InitializationOptions_failedAssertAction)(const zek::InitializationOptions* self);
// Any integer is passed on unchecked.
CS_EXPORT void CS_CORE(InitializationOptions_setFailedAssertAction)(zek::InitializationOptions* self, int action);
