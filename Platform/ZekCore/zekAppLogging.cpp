#include "zekAppLogging.h"
#include "zekCoreComponent.h"

#include <mutex>

namespace zek {

namespace {

std::mutex& appLoggingMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

Str& appLoggingName()
{
    static Str* name = new Str("app");
    return *name;
}

} // namespace

void AppLogging::initialize(const Str& appLoggerName)
{
    if (appLoggerName.isEmpty()) return;
    std::lock_guard<std::mutex> lock(appLoggingMutex());
    appLoggingName() = appLoggerName;
}

Str AppLogging::appLoggerName()
{
    std::lock_guard<std::mutex> lock(appLoggingMutex());
    return appLoggingName();
}

void AppLogging::logError(const Str& message, const CodeLocation& location)
{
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
