#pragma once
// Exports of zek::LogEvent, the event a managed destination's callback receives
// (borrowed for the call: never deleted by the receiver). Each getter gives a new object
// the caller frees; delete_LogEvent is only for events the managed side owns.

#include "csCore.h"
#include "csLogDestination.h"

#include "zekLogEvent.h"

namespace cs {
CS_TYPE_NAME("zek::CodeLocation", zek::CodeLocation);
} // namespace cs

CS_EXPORT void CS_CORE(delete_LogEvent)(zek::LogEvent* self);
CS_EXPORT zek::Str* CS_CORE(LogEvent_Source_get)(const zek::LogEvent* self);
CS_EXPORT int CS_CORE(LogEvent_Level_get)(const zek::LogEvent* self);
CS_EXPORT zek::Str* CS_CORE(LogEvent_Message_get)(const zek::LogEvent* self);
CS_EXPORT zek::CodeLocation* CS_CORE(LogEvent_Location_get)(const zek::LogEvent* self);
