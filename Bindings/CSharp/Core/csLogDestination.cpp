/*
 * Creates log destinations, sends events to them and converts between their base and derived
 * types. A managed destination needs an order of calls: new_LogDestination, then
 * LogDestination_director_connect, and only then events, because its log throws while no callback
 * is connected. The console and file destinations need no such step.
 */
#include "csLogDestination.h"
#include "csExtensions.h"

CS_EXPORT zek::LogDestination* CS_CORE(new_LogDestination)()
{
    // The director has two bases, so the cast fixes which address is handed out: that of the
    // zek::LogDestination part, which the other exports expect.
    return cs::run({}, [] { return static_cast<zek::LogDestination*>(cs::counted(new SwigDirector_LogDestination())); });
}

CS_EXPORT void CS_CORE(delete_LogDestination)(zek::LogDestination* self)
{
    cs::release(self);
}

CS_EXPORT void CS_CORE(LogDestination_log)(zek::LogDestination* self, const zek::LogEvent* event)
{
    cs::run({cs::self(self), cs::cref(event)}, [&] { self->log(*event); });
}

// For a managed destination this ends in a reported error, since the director's targetName throws
// whether or not a callback is connected.
CS_EXPORT zek::Str* CS_CORE(LogDestination_TargetName_get)(const zek::LogDestination* self)
{
    return cs::run({cs::self(self)}, [&] { return self->targetName(); });
}

CS_EXPORT void CS_CORE(LogDestination_director_connect)(zek::LogDestination* self,
                                                        SwigDirector_LogDestination::LogCallback log)
{
    // The pointer may be a console or file destination, so the type has to be tested at run time.
    // A dynamic_cast of null gives null, so a null self is ignored as well.
    if (auto* director = dynamic_cast<SwigDirector_LogDestination*>(self)) director->swig_connect_director(log);
}

CS_EXPORT zek::RefCountedObject* CS_CORE(LogDestination_SWIGUpcast)(zek::LogDestination* self)
{
    return self;
}

CS_EXPORT zek::LogDestinationConsole* CS_CORE(new_LogDestinationConsole)()
{
    return cs::run({}, [] { return cs::counted(new zek::LogDestinationConsole()); });
}

CS_EXPORT void CS_CORE(delete_LogDestinationConsole)(zek::LogDestinationConsole* self)
{
    cs::release(self);
}

CS_EXPORT void CS_CORE(LogDestinationConsole_log)(zek::LogDestination* self, const zek::LogEvent* event)
{
    cs::run({cs::self(self), cs::cref(event)}, [&] { self->log(*event); });
}

// The check list is empty because a null base is a valid question with the answer null, not an
// error.
CS_EXPORT zek::LogDestinationConsole* CS_CORE(LogDestinationConsole_castFromBaseClass)(zek::LogDestination* base)
{
    return cs::run({}, [&] { return cscore::zek_LogDestinationConsole_castFromBaseClass(base); });
}

CS_EXPORT zek::LogDestination* CS_CORE(LogDestinationConsole_SWIGUpcast)(zek::LogDestinationConsole* self)
{
    return self;
}

CS_EXPORT zek::LogDestinationFile* CS_CORE(new_LogDestinationFile)(const zek::Str* fileName)
{
    return cs::run({cs::cref(fileName)}, [&] { return cs::counted(new zek::LogDestinationFile(*fileName)); });
}

// A pointer from LogDestinationFile_castFromBaseClass carries no reference of its own; passing it
// here without taking one would drop a reference that belongs to another holder.
CS_EXPORT void CS_CORE(delete_LogDestinationFile)(zek::LogDestinationFile* self)
{
    cs::release(self);
}

CS_EXPORT void CS_CORE(LogDestinationFile_log)(zek::LogDestination* self, const zek::LogEvent* event)
{
    cs::run({cs::self(self), cs::cref(event)}, [&] { self->log(*event); });
}

CS_EXPORT zek::LogDestinationFile* CS_CORE(LogDestinationFile_castFromBaseClass)(zek::LogDestination* base)
{
    return cs::run({}, [&] { return cscore::zek_LogDestinationFile_castFromBaseClass(base); });
}

CS_EXPORT zek::LogDestination* CS_CORE(LogDestinationFile_SWIGUpcast)(zek::LogDestinationFile* self)
{
    return self;
}
