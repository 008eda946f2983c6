#pragma once
// Exports of zek::AppLogging, the application's logger and the level presets (static;
// new_AppLogging makes an object with nothing in it).

#include "csCodeLocation.h"
#include "csCore.h"

#include "zekAppLogging.h"

namespace cs {
CS_TYPE_NAME("zek::AppLogging", zek::AppLogging);
} // namespace cs

CS_EXPORT void CS_CORE(AppLogging_initialize)(const zek::Str* appLoggerName);
CS_EXPORT void CS_CORE(AppLogging_logError)(const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(AppLogging_logWarning)(const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(AppLogging_logInfo)(const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(AppLogging_logDebug)(const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(AppLogging_setStandardLogLevels)();
CS_EXPORT void CS_CORE(AppLogging_setNormalDebugLogLevels)();
CS_EXPORT void CS_CORE(AppLogging_setFullInfoLogLevels)();
CS_EXPORT void CS_CORE(AppLogging_setFullDebugLogLevels)();
CS_EXPORT zek::AppLogging* CS_CORE(new_AppLogging)();
CS_EXPORT void CS_CORE(delete_AppLogging)(zek::AppLogging* self);
