#pragma once
// The application's own logging: messages on one logger named by initialize ("app"
// until then), and presets of the levels of the whole logger tree.

#include "zekCodeLocation.h"
#include "zekStr.h"

namespace zek {

class AppLogging {
public:
    // The logger the log members use from now on; an empty name keeps the current one.
    static void initialize(const Str& appLoggerName);
    static Str appLoggerName();

    // Through the core's log manager (LogManager::logError ... logDebug), so an exception
    // of a destination reaches the caller.
    static void logError(const Str& message, const CodeLocation& location);
    static void logWarning(const Str& message, const CodeLocation& location);
    static void logInfo(const Str& message, const CodeLocation& location);
    static void logDebug(const Str& message, const CodeLocation& location);

    // Level presets (0 nothing ... 4 debug), for every logger:
    // standard: warnings (2) everywhere;
    // normal debug: warnings everywhere, debug (4) on the application's logger;
    // full info: info (3) everywhere; full debug: debug (4) everywhere.
    static void setStandardLogLevels();
    static void setNormalDebugLogLevels();
    static void setFullInfoLogLevels();
    static void setFullDebugLogLevels();
};

} // namespace zek
