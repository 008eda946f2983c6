/*
 * Supplies the assertion check that surrounds each test, and scoped helpers for logs, locales,
 * child processes and a small file system. A listener registered before main points the assertion
 * logger at one shared sink when a test starts, and reports what is still in it when the test
 * ends. takeAsserts empties that sink, which is how ExpectAsserts keeps expected assertions from
 * becoming failures. The child helpers fork and read the results back through pipes. Logger,
 * locale and mount helpers change state outside themselves and undo it in their destructors, so
 * nested ones must end in reverse order.
 */
#include "qdlTestSupport.h"
#include "qdlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qdltest {

std::string ascii(const qdl::String& s)
{
    return s.toStdString();
}

void CaptureDestination::log(const qdl::LogEvent& e)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(e);
}

std::vector<qdl::LogEvent> CaptureDestination::take()
{
    // Swapping under the lock hands out each event once: one logged meanwhile by another thread
    // lands in this result or the next.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<qdl::LogEvent> out;
    out.swap(m_events);
    return out;
}

std::vector<std::string> CaptureDestination::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const qdl::LogEvent& e : m_events) out.push_back(e.message().toStdString());
    return out;
}

namespace {

// A function-local static is made on first use, so it does not depend on the order of static
// initialisation; it holds null until the first install.
qdl::ref<CaptureDestination>& assertSink()
{
    static qdl::ref<CaptureDestination> sink;
    return sink;
}

// Repeating the whole setup before each test undoes any change an earlier test made to the action,
// level or destination. The final take drops events logged between tests, which would otherwise
// count against the next one.
void installAssertSink()
{
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    if (assertSink().isNull()) assertSink() = new CaptureDestination;
    qdl::Logger* logger = qdl::LogManager::instance()->logger(qdl::String("zek.qdl"));
    logger->setLevel(4);
    logger->setDestination(assertSink().p());
    assertSink()->take();
}

// GoogleTest sends end events to listeners in reverse order of adding, so failures added here are
// recorded before the default printer reports the test.
class AssertListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { installAssertSink(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::vector<std::string> left = takeAsserts();
        for (const std::string& s : left) ADD_FAILURE() << "unexpected failed assertion: " << s;
    }
};

// The listener list takes ownership of the listener, so nothing here deletes it.
struct Registration {
    Registration()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new AssertListener);
    }
};

} // namespace

std::vector<std::string> takeAsserts()
{
    std::vector<std::string> out;
    if (assertSink().isNull()) return out;
    // The take empties the sink completely; messages without the prefix are dropped and do not
    // fail the test.
    for (const qdl::LogEvent& e : assertSink()->take()) {
        const std::string m = e.message().toStdString();
        if (m.compare(0, 7, "ASSERT:") == 0) out.push_back(m);
    }
    return out;
}

// Assertions reported before the scope are taken and dropped, so count() starts at 0.
ExpectAsserts::ExpectAsserts()
{
    collect();
    m_seen.clear();
}

// Takes what was reported since the last query, so that the end-of-test check does not flag it.
ExpectAsserts::~ExpectAsserts()
{
    collect();
}

void ExpectAsserts::collect()
{
    for (const std::string& s : takeAsserts()) m_seen.push_back(s);
}

std::vector<std::string> ExpectAsserts::exprs()
{
    collect();
    std::vector<std::string> out;
    for (const std::string& s : m_seen) {
        // Searching for the last parenthesis keeps those inside the expression: "ASSERT: f (pos <
        // size())" has b = 9 and e = 23, which gives the 12 characters "pos < size()". A text
        // without such a pair is returned whole.
        const size_t b = s.find(" (");
        const size_t e = s.rfind(')');
        if (b != std::string::npos && e != std::string::npos && e > b) out.push_back(s.substr(b + 2, e - b - 2));
        else out.push_back(s);
    }
    return out;
}

bool ExpectAsserts::saw(const std::string& expr)
{
    for (const std::string& e : exprs())
        if (e == expr) return true;
    return false;
}

size_t ExpectAsserts::count()
{
    collect();
    return m_seen.size();
}

CaptureLogger::CaptureLogger(const char* loggerName, int level)
    : m_logger(qdl::LogManager::instance()->logger(qdl::String(loggerName))), m_dest(new CaptureDestination)
{
    m_old = m_logger->destination();
    m_oldLevel = m_logger->level();
    m_logger->setLevel(level);
    m_logger->setDestination(m_dest.p());
}

CaptureLogger::~CaptureLogger()
{
    m_logger->setDestination(m_old.p());
    m_logger->setLevel(m_oldLevel);
}

bool bigTestsWanted()
{
    const char* v = std::getenv("QMFX_BIG_TESTS");
    return v && std::string(v) == "1";
}

bool waitUntil(const std::function<bool()>& state, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The state is checked before the deadline, so it is tested at least once even when seconds is
    // 0.
    while (!state()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool threadWaitsInFutex(int tid)
{
    // The first field is the number of the system call the thread sleeps in, or "running".
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string call;
    // A thread that has ended has no such file; the read then fails and the answer is false.
    return static_cast<bool>(in >> call) && call == std::to_string(SYS_futex);
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The microsecond sums may pass one million without a carry: 1 s + 2 s and 700000 + 600000
    // microseconds give 3 + 1.3 = 4.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

namespace {

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

Measured measureInChild(const std::function<bool()>& work)
{
    Measured m;
    int fds[2];
    if (pipe(fds) != 0) return m;
    // Text still buffered at the fork would be copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Measured child;
        // The peak never falls, so only growth beyond it shows: 50000 KiB before and 58000 after
        // give 8000, while work that stays below 50000 gives 0.
        const long peak = PeakKiB();
        const double start = processorSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        child.asExpected = work();
        child.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        child.seconds = processorSeconds() - start;
        child.peakGrowthKiB = PeakKiB() - peak;
        const bool written = write(fds[1], &child, sizeof child) == static_cast<ssize_t>(sizeof child);
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors that the child inherited from the
        // test program.
        _exit(written ? 0 : 1);
    }
    // While the parent held a write end, the read below would not see the end of the pipe if the
    // child died without writing.
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = Measured();
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return m;
}

ChildOutput outputOfChild(const std::function<void()>& work)
{
    ChildOutput result;
    int out[2], err[2];
    if (pipe(out) != 0) return result;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0) _exit(125);
        for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        work();
        std::fflush(nullptr);
        _exit(0);
    }
    close(out[1]);
    close(err[1]);
    if (pid > 0) {
        // Both pipes read as the child fills them, until it closes them.
        struct pollfd pipes[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* into[2] = {&result.out, &result.err};
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
        for (int open = 2; open > 0;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // A negative timeout would make poll wait without limit, hence the clamp to 0. The
            // time left is worked out anew from a fixed end, so interrupted calls do not extend
            // the wait.
            const int ready = poll(pipes, 2, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                kill(pid, SIGKILL);
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (pipes[i].fd < 0 || !pipes[i].revents) continue;
                char buffer[4096];
                const ssize_t n = read(pipes[i].fd, buffer, sizeof buffer);
                if (n > 0) into[i]->append(buffer, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR) {
                    // poll ignores negative descriptors, so the finished pipe drops out while the
                    // other is still read; out and err keep the real numbers for closing.
                    pipes[i].fd = -1;
                    --open;
                }
            }
        }
        waitpid(pid, &result.status, 0);
    }
    close(out[0]);
    close(err[0]);
    return result;
}

SmallFileSystem::SmallFileSystem(const std::string& path, const char* size) : m_path(path)
{
    const std::string options = std::string("size=") + size;
    // The order matters: the namespace must be separate before the mounts change, and the tree
    // must be private before the tmpfs is mounted, or the mount could spread outside. The first
    // failure ends the chain, including a folder that already exists.
    m_mounted = ::mkdir(m_path.c_str(), 0755) == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // A detached unmount succeeds even while files in it are open; the folder itself stays.
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
}

std::uint64_t SmallFileSystem::fill(const std::string& ballast) const
{
    const int fd = ::open(ballast.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    const std::vector<char> block(4096, 'b');
    std::uint64_t written = 0;
    for (;;) {
        const ssize_t k = ::write(fd, block.data(), block.size());
        if (k <= 0 && errno != EINTR) break;
        // A short write counts only the bytes it took, and the loop goes on until a write takes
        // none.
        if (k > 0) written += static_cast<std::uint64_t>(k);
    }
    ::close(fd);
    return written;
}

std::uint64_t SmallFileSystem::available() const
{
    struct statvfs vfs;
    if (::statvfs(m_path.c_str(), &vfs) != 0) return 0;
    // Widening before the product keeps it in 64 bits; 16 blocks of 4096 bytes give 65536. A
    // result of 0 can also mean that the query failed.
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

std::string germanLocaleFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qmfx-test-locale-" + std::to_string(getuid());
    const std::string locale = dir + "/de_DE.ISO-8859-1";
    struct stat st;
    // lstat does not follow links, so a link at this predictable path is refused, as is a folder
    // of another user.
    const auto ours = [](const std::string& path, struct stat& s) {
        return lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == getuid();
    };
    if (ours(dir, st) && ours(locale, st)) return dir;
    // Built in a folder of its own, then renamed into place, so that a process
    // never sees a half-built locale.
    std::string work = dir + ".XXXXXX";
    // mkdtemp replaces the X characters in the string itself. The folder lies beside its target,
    // so the rename stays within one file system.
    if (!mkdtemp(&work[0])) return std::string();
    const std::string cmd = "localedef -i de_DE -f ISO-8859-1 '" + work + "/de_DE.ISO-8859-1' >/dev/null 2>&1";
    const bool built = std::system(cmd.c_str()) == 0;
    if (!built || rename(work.c_str(), dir.c_str()) != 0) {
        // Another process may have put its copy in place first.
        if (std::system(("rm -rf '" + work + "'").c_str()) != 0) return std::string();
    }
    // Checked again because the folder in place may be the copy of another process.
    return ours(dir, st) && ours(locale, st) ? dir : std::string();
}

GermanLocale::GermanLocale()
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, since later setlocale calls may overwrite the text behind the pointer.
    m_oldLocale = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE.ISO-8859-1", "de_DE"}) {
        if (std::setlocale(LC_ALL, name)) {
            m_active = true;
            return;
        }
    }
    const std::string dir = germanLocaleFolder();
    if (dir.empty()) return;
    const char* oldPath = std::getenv("LOCPATH");
    // An unset LOCPATH is remembered apart from an empty one, so the destructor can remove the
    // variable instead of setting it to nothing.
    m_hadLocPath = oldPath != nullptr;
    if (oldPath) m_oldLocPath = oldPath;
    m_setLocPath = true;
    setenv("LOCPATH", dir.c_str(), 1);
    m_active = std::setlocale(LC_ALL, "de_DE.ISO-8859-1") != nullptr;
}

GermanLocale::~GermanLocale()
{
    std::setlocale(LC_ALL, m_oldLocale.c_str());
    if (!m_setLocPath) return;
    if (m_hadLocPath) setenv("LOCPATH", m_oldLocPath.c_str(), 1);
    else unsetenv("LOCPATH");
}

// Registered before main, in every test program that links this file.
static Registration g_registration;

} // namespace qdltest
