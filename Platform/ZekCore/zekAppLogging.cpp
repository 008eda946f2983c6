/*
 * Sends the application's messages to the core's log manager under one process-wide logger name,
 * and sets level presets there. The mutex guards only that name: log calls take a copy of it and
 * then work without the lock.
 */
#include "zekAppLogging.h"
#include "zekCoreComponent.h"

#include "qdlProcessMutex.h"

#include <mutex>

namespace zek {

namespace {

// Guards the name; free in a forked child (handlers registered at load).
qdl::ProcessMutex appLoggingMutex;
const int appLoggingForkHandlers = qdl::registerForkHandlers<appLoggingMutex>();

// Never destroyed; made under the mutex.
Str& appLoggingName()
{
    static Str* name = new Str("app");
    return *name;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool appLoggingNameAtLoad = (appLoggingName(), true);

} // namespace

void AppLogging::initialize(const Str& appLoggerName)
{
    if (appLoggerName.isEmpty()) return;
    std::lock_guard<qdl::ProcessMutex> lock(appLoggingMutex);
    appLoggingName() = appLoggerName;
}

Str AppLogging::appLoggerName()
{
    // The copy is made under the lock, so an initialize on another thread cannot change the text
    // while it is read.
    std::lock_guard<qdl::ProcessMutex> lock(appLoggingMutex);
    return appLoggingName();
}

void AppLogging::logError(const Str& message, const CodeLocation& location)
{
    // The mutex is free again before the log manager runs, so a destination that calls back into
    // AppLogging does not block on it.
    CoreComponent::logManager()->logError(appLoggerName(), message, location);
}

void AppLogging::logWarning(const Str& message, const CodeLocation& location)
{
    CoreComponent::logManager()->logWarning(appLoggerName(), message, location);
}

void AppLogging::logInfo(const Str& message, const CodeLocation& location)
{
    CoreComponent::logManager()->logInfo(appLoggerName(), message, location);
}

void AppLogging::logDebug(const Str& message, const CodeLocation& location)
{
    CoreComponent::logManager()->logDebug(appLoggerName(), message, location);
}

void AppLogging::setStandardLogLevels()
{
    CoreComponent::logManager()->setLevel(Str(), 2);
}

void AppLogging::setNormalDebugLogLevels()
{
    CoreComponent::logManager()->setLevel(Str(), 2);
    // Set after the tree-wide level, so that 4 is the last word for this logger. The name is read
    // now: a later initialize does not carry the level over to the new logger.
    CoreComponent::logManager()->setLevel(appLoggerName(), 4);
}

void AppLogging::setFullInfoLogLevels()
{
    CoreComponent::logManager()->setLevel(Str(), 3);
}

void AppLogging::setFullDebugLogLevels()
{
    CoreComponent::logManager()->setLevel(Str(), 4);
}

} // namespace zek
