// A test program whose one test does what QMFX_PROBE says, for test_server.sh.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{
// Lets a caller choose how the test process ends or what it prints. One environment variable picks
// the branch, and an unset or unknown value matches none, so the test passes. The number after a
// colon is the argument: "exit:7" leaves with status 7.
TEST(Probe, Act)
{
    const char* mode = std::getenv("QMFX_PROBE");
    const std::string what = mode ? mode : "";
    if (what == "report")
    {
        char folder[4096];
        const char* var = std::getenv("QMFX_PROBE_VAR");
        std::printf("cwd=%s\nvar=%s\nppid=%d\nasan=%d\n", getcwd(folder, sizeof folder) ? folder : "?",
                    var ? var : "", static_cast<int>(getppid()),
#if defined(__SANITIZE_ADDRESS__)
                    1
#else
                    0
#endif
        );
    }
    else if (what.rfind("exit:", 0) == 0)
        std::exit(std::atoi(what.c_str() + 5));
    else if (what.rfind("signal:", 0) == 0)
        std::raise(std::atoi(what.c_str() + 7));
    else if (what == "fail")
        ADD_FAILURE() << "probe failure";
    else if (what == "leak")
    {
        char* lost = static_cast<char*>(std::malloc(4096));
        std::memset(lost, 1, 4096);
        lost = nullptr;
    }
    else if (what == "wait")
    {
        std::printf("pid=%d\n", static_cast<int>(getpid()));
        // The loop below never ends, so a line still buffered for a redirected stdout would never
        // reach its reader.
        std::fflush(stdout);
        for (;;) pause();
    }
}
} // namespace
