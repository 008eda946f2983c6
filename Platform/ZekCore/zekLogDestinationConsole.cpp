#include "zekLogDestinationConsole.h"
#include "zekLogDispatch.h"

#include <cstdio>

namespace zek {

Str LogDestinationConsole::targetName() const
{
    return Str("Console");
}

void LogDestinationConsole::log(const LogEvent& event)
{
    const std::string text = internal::formatLogEvent(event);
    // The stream's lock keeps the line whole among threads; a fork never waits
    // for it, and the C library makes it anew in the child.
    flockfile(stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    funlockfile(stdout);
}

} // namespace zek
