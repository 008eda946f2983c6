#pragma once
// Test helpers: every test runs with the "continue" assertion action and fails
// when an assertion is reported that the test did not expect with ExpectAsserts.

#include "qdlLog.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qdltest {

// Collects events; thread-safe.
class CaptureDestination : public qdl::LogDestination {
public:
    void log(const qdl::LogEvent& e) override;
    qdl::String name() const override { return qdl::String("Capture"); }
    std::vector<qdl::LogEvent> take();
    std::vector<std::string> messages() const;  // ASCII texts of the messages

private:
    mutable std::mutex m_mutex;
    std::vector<qdl::LogEvent> m_events;
};

// The failed assertions reported so far in this test ("ASSERT: ..." texts), taken
// so that the end-of-test check does not flag them.
std::vector<std::string> takeAsserts();

// Scope in which assertions are expected; asserts() gives them.
class ExpectAsserts {
public:
    ExpectAsserts();
    ~ExpectAsserts();
    // The assertion expressions seen so far in this scope, e.g. "pos < size()".
    std::vector<std::string> exprs();
    bool saw(const std::string& expr);
    size_t count();

private:
    std::vector<std::string> m_seen;
    void collect();
};

// Installs a capture destination on a logger for the scope.
class CaptureLogger {
public:
    explicit CaptureLogger(const char* loggerName, int level = 4);
    ~CaptureLogger();
    std::vector<std::string> messages() const { return m_dest->messages(); }
    std::vector<qdl::LogEvent> take() { return m_dest->take(); }

private:
    qdl::Logger* m_logger;
    qdl::ref<qdl::LogDestination> m_old;
    int m_oldLevel;
    qdl::ref<CaptureDestination> m_dest;
};

std::string ascii(const qdl::String& s);

// True when QMFX_BIG_TESTS=1: tests then also run their exhaustive or
// large-file forms, which the normal suite (and CI) leaves out.
bool bigTestsWanted();

// Seconds a test waits for a state that another thread or process brings about:
// far more than busy cores take, so that only a state that never comes reaches it.
constexpr double kWaitSeconds = 60;

// Until state() holds, checked every millisecond, for at most the seconds given;
// whether it held.
bool waitUntil(const std::function<bool()>& state, double seconds = kWaitSeconds);

// Whether the thread of this process with the kernel id given sleeps in a futex
// wait: it waits for a lock or a condition.
bool threadWaitsInFutex(int tid);

// The processor time (user and system) this process has used so far, in seconds:
// unlike the wall time, the work of other processes on its cores does not count.
double processorSeconds();

// What a forked child measured of one piece of work: its outcome, the
// growth of its peak resident memory (a child's peak starts at what the
// parent held) and the processor and wall time it took.
struct Measured {
    bool asExpected = false;
    long peakGrowthKiB = -1;
    double seconds = -1;
    double wallSeconds = -1;
};
// Runs work in a forked child, which ends with _exit; all -1 when the child
// told nothing (it crashed).
Measured measureInChild(const std::function<bool()>& work);

// What a forked child wrote to its standard output and standard error (a pipe each,
// the bytes as written), and how it ended (the status of waitpid, -1 when no child
// started). The child runs the work and ends with _exit; one that has not closed its
// pipes after kWaitSeconds is killed.
struct ChildOutput {
    int status = -1;
    std::string out;
    std::string err;
};
ChildOutput outputOfChild(const std::function<void()>& work);

// A tmpfs of its own for a test: mounted at the path (a folder it makes) in a mount
// namespace of this process (so nothing outside sees it), unmounted when the object
// goes. ok() is false where mounting is not permitted; the test then skips with
// kNoTmpfs, a reason the test command allows.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& path, const char* size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool ok() const { return m_mounted; }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Fills what is free with a ballast file at that path (written until the
    // file system has no byte left); its length.
    std::uint64_t fill(const std::string& ballast) const;
    // The bytes still free.
    std::uint64_t available() const;

private:
    std::string m_path;
    bool m_mounted = false;
};
constexpr const char kNoTmpfs[] = "mounting a tmpfs is not permitted here";

// A folder holding the locale "de_DE.ISO-8859-1" that localedef builds once for
// all test processes of this user (below $TMPDIR), for LOCPATH; empty when it
// cannot be built.
std::string germanLocaleFolder();

// Switches the process to a German locale (decimal comma) for the scope: an
// installed one, else one that localedef builds once into a folder of this
// user's below $TMPDIR (kept for later test processes, found through LOCPATH
// for the scope). active() tells whether it is in
// force; without it a test skips its locale case and says so.
class GermanLocale {
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
    std::string m_oldLocale;
    bool m_hadLocPath = false;
    std::string m_oldLocPath;
    bool m_setLocPath = false;
};

} // namespace qdltest
