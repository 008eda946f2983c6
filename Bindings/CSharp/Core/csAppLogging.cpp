/*
 * Forwards logging calls from the managed side to the static members of zek::AppLogging: naming
 * the logger, writing one message at one of four levels, or choosing a level preset. The
 * forwarding goes through cs::run, which takes the arguments to check and a lambda with the core
 * call, so a failed check keeps the lambda from running.
 */
#include "csAppLogging.h"

CS_EXPORT void CS_CORE(AppLogging_initialize)(const zek::Str* appLoggerName)
{
    cs::run({cs::cref(appLoggerName)}, [&] { zek::AppLogging::initialize(*appLoggerName); });
}

// The level exports differ only in the member name, so logError yields AppLogging_logError calling
// zek::AppLogging::logError. Message and location are both listed for checking because the lambda
// dereferences both.
#define CS_APP_LOGGING_LOG(member)                                                                       \
    CS_EXPORT void CS_CORE(AppLogging_##member)(const zek::Str* message, const zek::CodeLocation* location) \
    {                                                                                                    \
        cs::run({cs::cref(message), cs::cref(location)},                                                \
                [&] { zek::AppLogging::member(*message, *location); });                                 \
    }

CS_APP_LOGGING_LOG(logError)
CS_APP_LOGGING_LOG(logWarning)
CS_APP_LOGGING_LOG(logInfo)
CS_APP_LOGGING_LOG(logDebug)

#undef CS_APP_LOGGING_LOG

CS_EXPORT void CS_CORE(AppLogging_setStandardLogLevels)()
{
    cs::run({}, [] { zek::AppLogging::setStandardLogLevels(); });
}

CS_EXPORT void CS_CORE(AppLogging_setNormalDebugLogLevels)()
{
    cs::run({}, [] { zek::AppLogging::setNormalDebugLogLevels(); });
}

CS_EXPORT void CS_CORE(AppLogging_setFullInfoLogLevels)()
{
    cs::run({}, [] { zek::AppLogging::setFullInfoLogLevels(); });
}

CS_EXPORT void CS_CORE(AppLogging_setFullDebugLogLevels)()
{
    cs::run({}, [] { zek::AppLogging::setFullDebugLogLevels(); });
}

CS_EXPORT zek::AppLogging* CS_CORE(new_AppLogging)()
{
    return cs::run({}, [] { return new zek::AppLogging(); });
}

CS_EXPORT void CS_CORE(delete_AppLogging)(zek::AppLogging* self)
{
    cs::destroy(self);
}
