#pragma once
// Shared by the command-line benchmarks: the process's CPU time and the
// failure exit.
#include <time.h>

#include <cstdio>
#include <cstdlib>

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
