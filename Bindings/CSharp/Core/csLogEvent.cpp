/*
 * Reads the parts of a log event for managed code.
 */
#include "csLogEvent.h"

// Events have no reference count, so this ends the object at once; used on an event lent to a
// callback, it would free memory the logging call still refers to.
CS_EXPORT void CS_CORE(delete_LogEvent)(zek::LogEvent* self)
{
    cs::destroy(self);
}

CS_EXPORT zek::Str* CS_CORE(LogEvent_Source_get)(const zek::LogEvent* self)
{
    return cs::run({cs::self(self)}, [&] { return self->source(); });
}

CS_EXPORT int CS_CORE(LogEvent_Level_get)(const zek::LogEvent* self)
{
    return cs::run({cs::self(self)}, [&] { return self->level(); });
}

CS_EXPORT zek::Str* CS_CORE(LogEvent_Message_get)(const zek::LogEvent* self)
{
    return cs::run({cs::self(self)}, [&] { return self->message(); });
}

CS_EXPORT zek::CodeLocation* CS_CORE(LogEvent_Location_get)(const zek::LogEvent* self)
{
    return cs::run({cs::self(self)}, [&] { return self->location(); });
}
