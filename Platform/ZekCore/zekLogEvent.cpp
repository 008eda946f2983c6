/*
 * Builds log records; a default one has level 1 and default-constructed texts and location.
 */
#include "zekLogEvent.h"

namespace zek {

LogEvent::LogEvent() : m_level(1) {}

LogEvent::LogEvent(const Str& source, int level, const Str& message, const CodeLocation& location)
    : m_source(source), m_level(level), m_message(message), m_location(location)
{
}

} // namespace zek
