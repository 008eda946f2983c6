#pragma once
// Exports of zek::LogManager, the core's log manager (CoreComponent_logManager, borrowed).
// The logging members pass the logger's name first, then the message. An exception a
// destination throws (an unconnected managed destination's) is reported by the logging
// export after the event went to the logger's destination.

#include "csCodeLocation.h"
#include "csCore.h"
#include "csLogDestination.h"

#include "zekLogManager.h"

CS_EXPORT zek::RefCountedObject* CS_CORE(LogManager_SWIGUpcast)(zek::LogManager* self);
CS_EXPORT void CS_CORE(delete_LogManager)(zek::LogManager* self);
CS_EXPORT void CS_CORE(LogManager_setLevel)(zek::LogManager* self, const zek::Str* loggerName, int level);
// Every logger; null makes them log nothing.
CS_EXPORT void CS_CORE(LogManager_setDestination)(zek::LogManager* self, zek::LogDestination* destination);
CS_EXPORT void CS_CORE(LogManager_logError__SWIG_0)(zek::LogManager* self, const zek::Str* loggerName,
                                                    const zek::Str* message);
CS_EXPORT void CS_CORE(LogManager_logError__SWIG_1)(zek::LogManager* self, const zek::Str* loggerName,
                                                    const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(LogManager_logWarning__SWIG_0)(zek::LogManager* self, const zek::Str* loggerName,
                                                      const zek::Str* message);
CS_EXPORT void CS_CORE(LogManager_logWarning__SWIG_1)(zek::LogManager* self, const zek::Str* loggerName,
                                                      const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(LogManager_logInfo__SWIG_0)(zek::LogManager* self, const zek::Str* loggerName,
                                                   const zek::Str* message);
CS_EXPORT void CS_CORE(LogManager_logInfo__SWIG_1)(zek::LogManager* self, const zek::Str* loggerName,
                                                   const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(LogManager_logDebug__SWIG_0)(zek::LogManager* self, const zek::Str* loggerName,
                                                    const zek::Str* message);
CS_EXPORT void CS_CORE(LogManager_logDebug__SWIG_1)(zek::LogManager* self, const zek::Str* loggerName,
                                                    const zek::Str* message, const zek::CodeLocation* location);
CS_EXPORT void CS_CORE(LogManager_logInfoForced)(zek::LogManager* self, const zek::Str* loggerName,
                                                 const zek::Str* message);
