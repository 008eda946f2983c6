#pragma once
// The core's log manager: named loggers in a dotted tree, held by the core's framework
// log manager. Components that share it (qdl::LogManager::setInstance) log through the
// same loggers. The framework's manager is declared only: callers of
// internal_qdlLogManager include qdlLog.h.

#include "zekCodeLocation.h"
#include "zekLogDestination.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

namespace qdl {
class LogManager;
} // namespace qdl

namespace zek {

class CoreComponent;

class LogManager : public RefCountedObject {
public:
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;
    ~LogManager() override;

    // Levels: 0 nothing, 1 errors, 2 warnings, 3 info, 4 debug. Sets the level of the
    // logger of that name (made if it is not known yet, so that loggers made below it later
    // take the level) and of every logger below it; the empty name is the root, the whole
    // tree. A level outside 0..4 is reported and changes nothing.
    void setLevelRecursive(const Str& baseLoggerName, int level);
    // The same.
    void setLevel(const Str& baseLoggerName, int level);

    // Every logger, and every logger made later, sends its events to the destination
    // (counted by the loggers); null makes them send nothing.
    void setDestination(LogDestination* destination);

    // Logs the message on the named logger when its level lets the message's level pass
    // (logInfoForced whatever the level). An exception a destination throws does not
    // stop the dispatch: it is rethrown here afterwards. (Logged from anywhere else, as
    // by the components, such an exception is dropped with one line on standard error.)
    void logError(const Str& loggerName, const Str& message);
    void logError(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logWarning(const Str& loggerName, const Str& message);
    void logWarning(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logInfo(const Str& loggerName, const Str& message);
    void logInfo(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logDebug(const Str& loggerName, const Str& message);
    void logDebug(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logInfoForced(const Str& loggerName, const Str& message);

    // The framework log manager behind this one; never null.
    qdl::LogManager* internal_qdlLogManager() const;

private:
    friend class CoreComponent;
    explicit LogManager(qdl::LogManager* qdlLogManager);
    void dispatch(const Str& loggerName, int level, const Str& message, const CodeLocation& location, bool forced);

    // Counted: one reference taken by the constructor, given back by the destructor.
    qdl::LogManager* const m_qdlLogManager;
};

} // namespace zek
