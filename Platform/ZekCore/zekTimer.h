#pragma once
// Stopwatch on the monotonic clock, in seconds. Started when made; a copy keeps the
// original's marks.

#include <chrono>

namespace zek {

class Timer {
public:
    Timer();
    // Starts again from now (also the lap mark).
    void restart();
    // Seconds since the start.
    double time() const;
    // Seconds since the last lap (the start at first); moves the lap mark to now.
    double lapTime();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start;
    Clock::time_point m_lap;
};

} // namespace zek
