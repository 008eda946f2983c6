#include "zekLogDestinationConsole.h"
#include "zekLogDispatch.h"

namespace zek {

Str LogDestinationConsole::targetName() const
{
    return Str("Console");
}

void LogDestinationConsole::log(const LogEvent& event)
{
    // Under the stream's own lock, which a fork never waits for.
    qdl::LogDestinationConsole::writeToConsole(internal::formatLogEvent(event) + "\n");
}

} // namespace zek
