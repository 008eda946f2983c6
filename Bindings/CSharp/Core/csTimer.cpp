/*
 * Passes stopwatch calls to the core object, which holds all the timing state.
 */
#include "csTimer.h"

CS_EXPORT zek::Timer* CS_CORE(new_Timer)()
{
    return cs::run({}, [] { return new zek::Timer(); });
}

CS_EXPORT void CS_CORE(delete_Timer)(zek::Timer* self)
{
    cs::destroy(self);
}

CS_EXPORT void CS_CORE(Timer_restart)(zek::Timer* self)
{
    cs::run({cs::self(self)}, [&] { self->restart(); });
}

CS_EXPORT double CS_CORE(Timer_Time_get)(const zek::Timer* self)
{
    return cs::run({cs::self(self)}, [&] { return self->time(); });
}

// Self is non-const here, unlike in Timer_Time_get, so treat reading a lap as a call that may
// change the timer.
CS_EXPORT double CS_CORE(Timer_LapTime_get)(zek::Timer* self)
{
    return cs::run({cs::self(self)}, [&] { return self->lapTime(); });
}
