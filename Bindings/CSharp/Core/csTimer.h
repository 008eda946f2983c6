#pragma once
// Exports of zek::Timer, a stopwatch value class (new_ and delete_ own the object).

#include "csCore.h"

#include "zekTimer.h"

namespace cs {
CS_TYPE_NAME("zek::Timer", zek::Timer);
} // namespace cs

CS_EXPORT zek::Timer* CS_CORE(new_Timer)();
CS_EXPORT void CS_CORE(delete_Timer)(zek::Timer* self);
CS_EXPORT void CS_CORE(Timer_restart)(zek::Timer* self);
CS_EXPORT double CS_CORE(Timer_Time_get)(const zek::Timer* self);
CS_EXPORT double CS_CORE(Timer_LapTime_get)(zek::Timer* self);
