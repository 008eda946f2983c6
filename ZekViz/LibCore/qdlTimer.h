#pragma once
// Elapsed wall-clock seconds on a monotonic clock.

#include "qdlObject.h"
#include "qdlTypes.h"

namespace qdl {

class Timer : public Object {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void restart();
    double time() const;
    // Seconds since the last restart or lap; moves the lap mark.
    double lapTime();

    // Clock source: ticks and their frequency (0 when none). Tests may replace it.
    struct Clock {
        int64 (*ticks)();
        int64 (*frequency)();
    };
    static void setClock(const Clock* clock);

private:
    struct TimerState;
    TimerState* m_timerState;
};

} // namespace qdl
