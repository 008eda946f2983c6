#pragma once
// Exports of zek::CoreComponent: start-up of the core and its version.

#include "csCore.h"

#include "zekCoreComponent.h"

// Starts the core with the options. The instance arrives with the count 0: the
// receiver takes its reference at once (csCore.h). Null when the core gave none.
CS_EXPORT zek::Instance* CS_CORE(CoreComponent_initialize)(const zek::InitializationOptions* options);
CS_EXPORT unsigned int CS_CORE(CoreComponent_isInitialized)();
CS_EXPORT unsigned int CS_CORE(CoreComponent_version)();
CS_EXPORT zek::Str* CS_CORE(CoreComponent_versionString)();
CS_EXPORT void CS_CORE(CoreComponent_logVersionInfo)();
// The core's log manager, borrowed (it lives as long as the process).
CS_EXPORT zek::LogManager* CS_CORE(CoreComponent_logManager)();
CS_EXPORT void CS_CORE(delete_CoreComponent)(zek::CoreComponent* self);
