#pragma once
// Exports of the log destinations: the managed one (new_LogDestination makes a director,
// csLogDestinationDirector.h), the console and the file destination. new_ takes one
// reference for the caller, delete_ gives it back. The log exports and
// LogDestination_TargetName_get call the virtual member, so they reach whatever class
// the object is; the console's and the file's log take any destination (the same
// address: every class has the destination as its first base), so that the call stays
// a call through the base. The casts take no reference and give null for another class or null.

#include "csCore.h"
#include "csLogDestinationDirector.h"

#include "zekLogDestinationConsole.h"
#include "zekLogDestinationFile.h"

namespace cs {
CS_TYPE_NAME("zek::LogDestination", zek::LogDestination);
CS_TYPE_NAME("zek::LogDestinationConsole", zek::LogDestinationConsole);
CS_TYPE_NAME("zek::LogDestinationFile", zek::LogDestinationFile);
CS_TYPE_NAME("zek::LogEvent", zek::LogEvent);
} // namespace cs

CS_EXPORT zek::LogDestination* CS_CORE(new_LogDestination)();
CS_EXPORT void CS_CORE(delete_LogDestination)(zek::LogDestination* self);
CS_EXPORT void CS_CORE(LogDestination_log)(zek::LogDestination* self, const zek::LogEvent* event);
CS_EXPORT zek::Str* CS_CORE(LogDestination_TargetName_get)(const zek::LogDestination* self);
// No guard and no report: an object that is no director ignores the callback.
CS_EXPORT void CS_CORE(LogDestination_director_connect)(zek::LogDestination* self,
                                                        SwigDirector_LogDestination::LogCallback log);
CS_EXPORT zek::RefCountedObject* CS_CORE(LogDestination_SWIGUpcast)(zek::LogDestination* self);

CS_EXPORT zek::LogDestinationConsole* CS_CORE(new_LogDestinationConsole)();
CS_EXPORT void CS_CORE(delete_LogDestinationConsole)(zek::LogDestinationConsole* self);
CS_EXPORT void CS_CORE(LogDestinationConsole_log)(zek::LogDestination* self, const zek::LogEvent* event);
CS_EXPORT zek::LogDestinationConsole* CS_CORE(LogDestinationConsole_castFromBaseClass)(zek::LogDestination* base);
CS_EXPORT zek::LogDestination* CS_CORE(LogDestinationConsole_SWIGUpcast)(zek::LogDestinationConsole* self);

CS_EXPORT zek::LogDestinationFile* CS_CORE(new_LogDestinationFile)(const zek::Str* fileName);
CS_EXPORT void CS_CORE(delete_LogDestinationFile)(zek::LogDestinationFile* self);
CS_EXPORT void CS_CORE(LogDestinationFile_log)(zek::LogDestination* self, const zek::LogEvent* event);
CS_EXPORT zek::LogDestinationFile* CS_CORE(LogDestinationFile_castFromBaseClass)(zek::LogDestination* base);
CS_EXPORT zek::LogDestination* CS_CORE(LogDestinationFile_SWIGUpcast)(zek::LogDestinationFile* self);
