#pragma once
// Writes each event as one formatted line to standard output ("ERROR: ...", "warn:  ...",
// "info:  ...", "debug: ..."; errors add the function and file lines), in UTF-8 whatever
// the process locale and the stream's orientation, whole among the lines other threads
// write to it.

#include "zekLogDestination.h"

namespace zek {

class LogDestinationConsole : public LogDestination {
public:
    Str targetName() const override;
    void log(const LogEvent& event) override;
};

} // namespace zek
