#pragma once
// What the C# benchmarks share: CPU time, callbacks that note a failed export, and a
// pair of measured and baseline work timed in turn, best of several runs.

#include "csCore.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace csbench {

inline double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline bool& failed()
{
    static bool value = false;
    return value;
}

inline void failure(const char* message)
{
    std::fprintf(stderr, "export failed: %s\n", message ? message : "(no message)");
    failed() = true;
}

inline void argumentFailure(const char* message, const char* param)
{
    std::fprintf(stderr, "export failed: %s (%s)\n", message ? message : "", param ? param : "");
    failed() = true;
}

// Every report of the core library counts as a failure.
inline void registerCoreCallbacks()
{
    SWIGRegisterExceptionCallbacks_core(failure, failure, failure, failure, failure, failure, failure, failure, failure,
                                        failure, failure);
    SWIGRegisterExceptionArgumentCallbacks_core(argumentFailure, argumentFailure, argumentFailure);
}

struct Pair {
    const char* name;
    std::function<void()> measured;
    std::function<void()> baseline;
    double measuredBest = 1e30;
    double baselineBest = 1e30;
};

inline double timeOnce(const std::function<void()>& f)
{
    const double start = cpuSeconds();
    f();
    return cpuSeconds() - start;
}

// Both sides of each pair, in turn, runs times; the best of each kept.
template <size_t N>
void timePairs(Pair (&pairs)[N], int runs)
{
    for (Pair& p : pairs) {
        for (int r = 0; r < runs; ++r) {
            p.measuredBest = std::min(p.measuredBest, timeOnce(p.measured));
            p.baselineBest = std::min(p.baselineBest, timeOnce(p.baseline));
        }
    }
}

// Prints each ratio; true when one passes the limit.
template <size_t N>
bool reportPairs(const Pair (&pairs)[N], double limit)
{
    bool over = false;
    for (const Pair& p : pairs) {
        const double ratio = p.measuredBest / p.baselineBest;
        std::printf("%-28s %8.4f s   baseline %8.4f s   ratio %.3f%s\n", p.name, p.measuredBest, p.baselineBest,
                    ratio, ratio > limit ? "  (over the limit)" : "");
        over = over || ratio > limit;
    }
    return over;
}

} // namespace csbench
