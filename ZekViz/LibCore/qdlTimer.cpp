/*
 * Measures elapsed time by subtracting stored tick marks from a fresh reading and dividing by the
 * clock's frequency. Each timer picks up the current clock when constructed, so setClock() affects
 * only timers created later.
 */
#include "qdlTimer.h"

#include <chrono>

namespace qdl {

namespace {

int64 steadyTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64 steadyFrequency()
{
    return 1000000000;
}

const Timer::Clock g_steadyClock = {steadyTicks, steadyFrequency};
const Timer::Clock* g_clock = &g_steadyClock;

} // namespace

struct Timer::TimerState {
    const Clock* clock = nullptr;
    int64 frequency = 0;
    int64 startTick = 0;
    int64 lapTick = 0;
};

void Timer::setClock(const Clock* clock)
{
    // Only the pointer is kept, so a replacement clock must outlive the timers that use it.
    g_clock = clock ? clock : &g_steadyClock;
}

Timer::Timer() : m_timerState(new TimerState)
{
    m_timerState->clock = g_clock;
    m_timerState->frequency = g_clock->frequency();
    // Must follow the clock assignment, because restart() reads ticks through it.
    restart();
}

Timer::~Timer()
{
    delete m_timerState;
}

void Timer::restart()
{
    QDL_ASSERT(m_timerState);
    if (!m_timerState) return;
    const int64 now = m_timerState->clock->ticks();
    m_timerState->startTick = now;
    m_timerState->lapTick = now;
}

double Timer::time() const
{
    if (!m_timerState || m_timerState->frequency == 0) return 0.0;
    const int64 now = m_timerState->clock->ticks();
    return static_cast<double>(now - m_timerState->startTick) / static_cast<double>(m_timerState->frequency);
}

double Timer::lapTime()
{
    if (!m_timerState || m_timerState->frequency == 0) return 0.0;
    const int64 now = m_timerState->clock->ticks();
    const double t = static_cast<double>(now - m_timerState->lapTick) / static_cast<double>(m_timerState->frequency);
    // The same reading ends this lap and starts the next, so no time is lost between laps.
    m_timerState->lapTick = now;
    return t;
}

} // namespace qdl
