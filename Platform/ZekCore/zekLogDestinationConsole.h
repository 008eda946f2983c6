#pragma once
// Writes each event as one formatted line to standard output ("ERROR: ...", "warn:  ...",
// "info:  ...", "debug: ..."; errors add the function and file lines).

#include "zekLogDestination.h"

#include <mutex>

namespace zek {

class LogDestinationConsole : public LogDestination {
public:
    Str targetName() const override;
    void log(const LogEvent& event) override;

private:
    std::mutex m_mutex;
};

} // namespace zek
