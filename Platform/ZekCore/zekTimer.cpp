/*
 * Measures elapsed seconds from two marks; lapTime moves only its own, so time keeps counting from
 * the start.
 */
#include "zekTimer.h"

namespace zek {

Timer::Timer() : m_start(Clock::now()), m_lap(m_start) {}

void Timer::restart()
{
    m_start = Clock::now();
    m_lap = m_start;
}

double Timer::time() const
{
    return std::chrono::duration<double>(Clock::now() - m_start).count();
}

double Timer::lapTime()
{
    // One reading ends this lap and begins the next, so no time is lost between them.
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lap).count();
    m_lap = now;
    return seconds;
}

} // namespace zek
