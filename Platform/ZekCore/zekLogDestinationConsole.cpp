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
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace zek
