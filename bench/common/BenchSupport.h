#pragma once
// Shared by the command-line benchmarks: the process's CPU time and the
// failure exit.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// The CPU seconds the process has used so far.
inline double BenchCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Prints "<program>: <what>" and ends the process with exit code 2.
[[noreturn]] inline void BenchFail(const char* szProgram, const char* szWhat)
{
    std::fprintf(stderr, "%s: %s\n", szProgram, szWhat);
    std::exit(2);
}

// The best CPU seconds of iRepeats calls of run; prepare runs untimed before
// each call.
inline double BenchBestCpuSeconds(int iRepeats, const std::function<void()>& prepare, const std::function<void()>& run)
{
    double dBest = 1e30;
    for (int r = 0; r < iRepeats; ++r) {
        prepare();
        const double t0 = BenchCpuSeconds();
        run();
        const double dSeconds = BenchCpuSeconds() - t0;
        dBest = dSeconds < dBest ? dSeconds : dBest;
    }
    return dBest;
}
