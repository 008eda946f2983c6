/*
 * Puts the core's logging interface in front of the framework's log manager, converting names,
 * messages and locations on the way. The methods for the single levels all go through dispatch,
 * which opens a scope, lets the framework's logger deliver the event and then rethrows the first
 * exception a destination threw. That works because setDestination wraps the core destination in
 * the bridge that reports to the scope.
 */
#include "zekLogManager.h"
#include "zekConvert.h"
#include "zekLogDispatch.h"

#include "qdlAssert.h"
#include "qdlLog.h"

namespace zek {

// The pointer must not be null: it is used unchecked here and in every later call.
LogManager::LogManager(qdl::LogManager* qdlLogManager) : m_qdlLogManager(qdlLogManager)
{
    m_qdlLogManager->addRef();
}

LogManager::~LogManager()
{
    m_qdlLogManager->release();
}

void LogManager::setLevelRecursive(const Str& baseLoggerName, int level)
{
    QDL_ASSERT(level >= 0 && level <= 4);
    // Needed where the assertion lets execution go on: -1 or 5 then leaves the levels alone.
    if (level < 0 || level > 4) return;
    const qdl::String name = Convert::toQdlString(baseLoggerName);
    // The result is dropped; the lookup is there to make the logger before its level is set.
    m_qdlLogManager->logger(name);
    m_qdlLogManager->setLevelRecursive(name, level);
}

void LogManager::setLevel(const Str& baseLoggerName, int level)
{
    setLevelRecursive(baseLoggerName, level);
}

void LogManager::setDestination(LogDestination* destination)
{
    qdl::ref<qdl::LogDestination> bridge;
    if (destination) bridge = new internal::LogDestinationBridge(destination);
    // The empty name is the root, so the whole tree changes; without a destination the bridge
    // stays null.
    m_qdlLogManager->setDestinationRecursive(qdl::String(), bridge.p());
}

void LogManager::dispatch(const Str& loggerName, int level, const Str& message, const CodeLocation& location,
                          bool forced)
{
    // Must stand before the log call, since the bridge finds it through the thread's innermost
    // pointer.
    internal::LogDispatchScope scope;
    qdl::Logger* logger = m_qdlLogManager->logger(Convert::toQdlString(loggerName));
    if (!logger) return;
    // The framework's location borrows the texts of ours, which outlive the call.
    const qdl::CodeLocation at(location.fileName(), location.functionName(), location.functionName(),
                               location.lineNumber());
    // The forced path hands over the message alone; level and location are not passed on.
    if (forced) logger->logInfoForced(Convert::toQdlString(message));
    else logger->log(Convert::toQdlString(message), level, at);
    // Comes after the framework's logger has returned, so a destination's exception does not
    // unwind through framework code.
    scope.rethrow();
}

void LogManager::logError(const Str& loggerName, const Str& message)
{
    dispatch(loggerName, 1, message, CodeLocation(), false);
}

void LogManager::logError(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    dispatch(loggerName, 1, message, location, false);
}

void LogManager::logWarning(const Str& loggerName, const Str& message)
{
    dispatch(loggerName, 2, message, CodeLocation(), false);
}

void LogManager::logWarning(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    dispatch(loggerName, 2, message, location, false);
}

void LogManager::logInfo(const Str& loggerName, const Str& message)
{
    dispatch(loggerName, 3, message, CodeLocation(), false);
}

void LogManager::logInfo(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    dispatch(loggerName, 3, message, location, false);
}

void LogManager::logDebug(const Str& loggerName, const Str& message)
{
    dispatch(loggerName, 4, message, CodeLocation(), false);
}

void LogManager::logDebug(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    dispatch(loggerName, 4, message, location, false);
}

void LogManager::logInfoForced(const Str& loggerName, const Str& message)
{
    dispatch(loggerName, 3, message, CodeLocation(), true);
}

// Borrowed: no reference is added for the caller.
qdl::LogManager* LogManager::internal_qdlLogManager() const
{
    return m_qdlLogManager;
}

} // namespace zek
