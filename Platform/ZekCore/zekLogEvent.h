#pragma once
// One log record as a destination receives it: the logger's name (source), the level
// (1 error, 2 warning, 3 info, 4 debug), the message and where it was logged.

#include "zekCodeLocation.h"
#include "zekStr.h"

namespace zek {

class LogEvent {
public:
    LogEvent();
    LogEvent(const Str& source, int level, const Str& message, const CodeLocation& location);

    Str source() const { return m_source; }
    int level() const { return m_level; }
    Str message() const { return m_message; }
    CodeLocation location() const { return m_location; }

private:
    Str m_source;
    int m_level;
    Str m_message;
    CodeLocation m_location;
};

} // namespace zek
