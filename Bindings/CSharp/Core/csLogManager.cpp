/*
 * Lets managed code set log levels and destinations and write messages through the core's log
 * manager. A logging call can lead back into managed code: when the logger's destination is a
 * SwigDirector_LogDestination, the callback runs inside the export, and what it throws for a
 * missing callback ends up in cs::run.
 */
#include "csLogManager.h"

CS_EXPORT zek::RefCountedObject* CS_CORE(LogManager_SWIGUpcast)(zek::LogManager* self)
{
    return self;
}

// CoreComponent_logManager lends the manager without a reference, so call this only to match a
// reference taken separately.
CS_EXPORT void CS_CORE(delete_LogManager)(zek::LogManager* self)
{
    cs::release(self);
}

CS_EXPORT void CS_CORE(LogManager_setLevel)(zek::LogManager* self, const zek::Str* loggerName, int level)
{
    cs::run({cs::self(self), cs::cref(loggerName)}, [&] { self->setLevel(*loggerName, level); });
}

CS_EXPORT void CS_CORE(LogManager_setDestination)(zek::LogManager* self, zek::LogDestination* destination)
{
    // The destination is not in the check list because null is meaningful here: it silences the
    // loggers.
    cs::run({cs::self(self)}, [&] { self->setDestination(destination); });
}

// The two forms of each logging member: without and with a location.
#define CS_LOG_MANAGER_LOGGING(Member, member)                                                                    \
    CS_EXPORT void CS_CORE(LogManager_##Member##__SWIG_0)(zek::LogManager* self, const zek::Str* loggerName,     \
                                                          const zek::Str* message)                               \
    {                                                                                                             \
        cs::run({cs::self(self), cs::cref(loggerName), cs::cref(message)},                                       \
                [&] { self->member(*loggerName, *message); });                                                   \
    }                                                                                                             \
    CS_EXPORT void CS_CORE(LogManager_##Member##__SWIG_1)(zek::LogManager* self, const zek::Str* loggerName,     \
                                                          const zek::Str* message,                               \
                                                          const zek::CodeLocation* location)                     \
    {                                                                                                             \
        cs::run({cs::self(self), cs::cref(loggerName), cs::cref(message), cs::cref(location)},                   \
                [&] { self->member(*loggerName, *message, *location); });                                        \
    }

// Each line defines two exports, here LogManager_logError__SWIG_0 and LogManager_logError__SWIG_1.
// The first argument forms the export's name and must match the header; the second is the member
// called. In the second form a null location is an error, not a way to leave it out, so callers
// without one must use the first.
CS_LOG_MANAGER_LOGGING(logError, logError)
CS_LOG_MANAGER_LOGGING(logWarning, logWarning)
CS_LOG_MANAGER_LOGGING(logInfo, logInfo)
CS_LOG_MANAGER_LOGGING(logDebug, logDebug)

#undef CS_LOG_MANAGER_LOGGING

CS_EXPORT void CS_CORE(LogManager_logInfoForced)(zek::LogManager* self, const zek::Str* loggerName,
                                                 const zek::Str* message)
{
    // Written out by hand because it has just the form without a location, while the macro would
    // define both.
    cs::run({cs::self(self), cs::cref(loggerName), cs::cref(message)},
            [&] { self->logInfoForced(*loggerName, *message); });
}
