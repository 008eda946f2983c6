// Children forked while three other threads log, start the components and
// write a file (holding its lock) use the SDK on files of their own at once:
// each creates a file, writes the model, reads it back and fails to open a
// missing file, whose error it finds in its own standard output. A child
// that does not finish within its alarm counts as hung. Fresh processes,
// counted: 1,000 children (100 under AddressSanitizer).
//
// AddressSanitizer (of GCC 12) keeps no fork handlers for its allocator: a
// child forked while another thread is inside malloc may hang there. Under it
// the busy threads stop between two rounds for each fork, so that the run
// checks what the children do after a fork from a process whose other
// threads used the SDK, and the normal run the locks held at the fork.

#include "FilesBeside.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlLog.h"
#include "zekCoreComponent.h"
#include "zekLogDestinationConsole.h"
#include "zekLogManager.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxQMFxComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <stdio_ext.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxForkBesideThreads {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

// A child normally ends within a fraction of a second, under the sanitizers too.
constexpr unsigned kChildSeconds = 30;
#ifdef __SANITIZE_ADDRESS__
constexpr bool kQuietForks = true;
constexpr int kChildren = 100;
constexpr int kWave = 10;
#else
constexpr bool kQuietForks = false;
constexpr int kChildren = 1000;
constexpr int kWave = 4;
#endif

// Child exit codes.
enum ChildEnd { done = 0, createFailed = 10, closeFailed, openFailed, modelWrong, missingOpened, errorNotLogged };

// Standard output (fd 1) sent to a file for the scope, so that the busy
// threads' messages stay out of the test's output.
class StdoutTo {
public:
    explicit StdoutTo(const std::string& path)
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~StdoutTo()
    {
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
    }

private:
    int m_saved;
};

// The failures this test has recorded so far (in this process).
int FailuresSoFar()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// What a child does; its exit code.
int ChildWork(const TempDir& dir, int child)
{
    // The parent's partial line, if a thread was writing one, is not the child's.
    __fpurge(stdout);
    const std::string out = dir.file("child-" + std::to_string(child) + ".out");
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);

    const std::string path = dir.file("child-" + std::to_string(child) + ".qmfx");
    {
        File file;
        if (!file.create(zek::Str(path.c_str()), FileSettings())) return createFailed;
        Database database(&file, "Model", 0);
        writeModel(database);
        if (!file.close()) return closeFailed;
    }
    {
        File file;
        if (!file.open(zek::Str(path.c_str())) || file.databaseCount() != 1) return openFailed;
        const int failuresBefore = FailuresSoFar();
        checkModel(*file.database(0));
        if (FailuresSoFar() != failuresBefore) return modelWrong;
    }
    {
        File file;
        if (file.open(zek::Str(dir.file("missing.qmfx").c_str()))) return missingOpened;
    }
    std::fflush(stdout);
    if (filesbeside::bytesOf(out).find("ERROR: Error opening file.\n") == std::string::npos) return errorNotLogged;
    ::unlink(out.c_str());
    ::unlink(path.c_str());
    return done;
}

// The three busy threads, running until the object goes; pause() stops them
// between two rounds until resume().
class BusyThreads {
public:
    explicit BusyThreads(const TempDir& dir)
    {
        // Failed opens, each logged from the hold of File::open, and messages
        // of the core's log manager.
        m_threads.emplace_back([this, &dir] {
            const zek::Str missing(dir.file("missing-busy.qmfx").c_str());
            const zek::PtrRef<zek::LogManager> log = zek::CoreComponent::logManager();
            while (next()) {
                File file;
                file.open(missing);
                log->logWarning("zek.fork.busy", "a busy warning");
                m_rounds[0].fetch_add(1);
            }
        });
        // The start-up of the core and the component, new loggers, and the
        // destinations of every logger replaced, now by the core's console
        // destination, now by the framework's.
        m_threads.emplace_back([this] {
            zek::InitializationOptions options;
            options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
            const zek::PtrRef<zek::LogManager> log = zek::CoreComponent::logManager();
            for (unsigned n = 0; next(); ++n) {
                const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
                QMFxComponent::initialize(instance.get());
                log->setLevel(zek::Str(("zek.fork.logger" + std::to_string(n % 64)).c_str()), 2);
                if (n % 16 == 0) log->setDestination(new zek::LogDestinationConsole);
                if (n % 16 == 8)
                    qdl::LogManager::instance()->setDestinationRecursive(qdl::String(), new qdl::LogDestinationConsole);
                m_rounds[1].fetch_add(1);
            }
            qdl::LogManager::instance()->setDestinationRecursive(qdl::String(), new qdl::LogDestinationConsole);
        });
        // Files written one after another: their calls hold their lock, and
        // a refused block logs under it. (A child holds the lock of the file
        // being written when it was forked until it ends: each round writes
        // a file of its own.)
        m_threads.emplace_back([this, &dir] {
            for (unsigned n = 0; next(); ++n) {
                const std::string path = dir.file("busy-" + std::to_string(n) + ".qmfx");
                File file;
                file.create(zek::Str(path.c_str()), FileSettings());
                Database database(&file, "Model", 0);
                writeModel(database);
                ElementBlock noNodeBlock(MODEL_ELEMENTS + 1, true, true);
                database.writeBlock(&noNodeBlock);
                file.close();
                ::unlink(path.c_str());
                m_rounds[2].fetch_add(1);
            }
        });
    }
    ~BusyThreads()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_paused = false;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    void pause()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_paused = true;
        m_changed.wait(lock, [this] { return m_parked == 3; });
    }
    void resume()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_paused = false;
        }
        m_changed.notify_all();
    }
    // Whether each thread has done a round since the last call.
    bool allMoved()
    {
        bool moved = true;
        for (int i = 0; i < 3; ++i) {
            const unsigned now = m_rounds[i].load();
            moved = moved && now != m_seen[i];
            m_seen[i] = now;
        }
        return moved;
    }

private:
    // Whether a thread goes on with another round, after a pause if one is asked.
    bool next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_paused) {
            ++m_parked;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_paused; });
            --m_parked;
        }
        return !m_stop;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_paused = false;
    int m_parked = 0;
    std::atomic<unsigned> m_rounds[3] = {};
    unsigned m_seen[3] = {};
    std::vector<std::thread> m_threads;
};

class ForkBesideThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initializeComponent()); }
    TempDir m_dir;
};

TEST_F(ForkBesideThreadsTest, ChildrenUseTheSdkAtOnce)
{
    const int children = kChildren;
    std::map<std::string, int> ends;  // how the children that did not end well ended
    int hung = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        StdoutTo busyOut(m_dir.file("busy.out"));
        BusyThreads busy(m_dir);
        while (!busy.allMoved()) std::this_thread::yield();
        // Waves of children, forked together and waited for.
        for (int forked = 0; forked < children;) {
            const int wave = std::min(kWave, children - forked);
            if (kQuietForks) busy.pause();
            for (int i = 0; i < wave; ++i, ++forked) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::alarm(kChildSeconds);
                    _exit(ChildWork(m_dir, forked));
                }
                if (pid < 0) ++ends["a failed fork"];
            }
            if (kQuietForks) busy.resume();
            int status = 0;
            for (pid_t pid; (pid = ::wait(&status)) != 0;) {
                if (pid < 0 && errno == EINTR) continue;
                if (pid < 0) break;
                if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) ++hung;
                else if (!WIFEXITED(status) || WEXITSTATUS(status) != done)
                    ++ends[WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                             : "signal " + std::to_string(WTERMSIG(status))];
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d children in %.1f s%s: %d hung\n", children, seconds, kQuietForks ? " (quiet forks)" : "", hung);
    EXPECT_EQ(hung, 0) << "of " << children << " children";
    for (const auto& [end, count] : ends) ADD_FAILURE() << count << " children: " << end;
}

} // namespace
} // namespace test_zekqmfxForkBesideThreads
