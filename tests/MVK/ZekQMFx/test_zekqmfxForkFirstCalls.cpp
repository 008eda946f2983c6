// Children forked while another thread makes the process's first calls (the components'
// start, a name's upper case, a failed open, an open) use the SDK at once: what those
// calls make on first use was made when the libraries loaded, so no child waits for
// something a thread of its parent was making. Each parent is a fresh process (this
// program run again for this test alone), whose worker thread makes the first calls in
// an order and from a step that change from parent to parent, while its main thread
// forks children back to back; each child upper-cases a name, starts the components,
// writes and reads back a file and fails to open a missing one. A child that does not
// end within its alarm counts as hung. 50 parents of 20 children: 1,000 children.
//
// Under AddressSanitizer or ThreadSanitizer, whose allocators keep no fork handlers (a
// child forked while another thread is inside malloc may hang there), the worker parks
// before each step while its share of the children is forked: the forks fall between
// its first calls.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "QMOString.h"
#include "zekCoreComponent.h"
#include "zekInitializationOptions.h"
#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxQMFxComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxForkFirstCalls {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kForksBetweenSteps = true;
#else
constexpr bool kForksBetweenSteps = false;
#endif
constexpr int kParents = 50;
constexpr int kChildrenEach = 20;
constexpr int kParentsAtOnce = 4;
// A child ends within a fraction of a second (under the sanitizers too); a parent
// within its children's alarms.
constexpr unsigned kChildSeconds = 30;
constexpr unsigned kParentSeconds = 120;

const char* const kRoleVariable = "QMFX_FORK_FIRST_CALLS_PARENT";
const char* const kFolderVariable = "QMFX_FORK_FIRST_CALLS_FOLDER";

// Exit codes of a child and of a parent.
enum End { done = 0, upperWrong = 10, startFailed, writeFailed, openFailed, missingOpened };
enum ParentEnd { allRan = 0, someHung = 3, someFailed = 4, parentBroken = 5 };

std::string str(const char* text)
{
    return text ? text : "";
}

bool upperCaseRight()
{
    return QMString(L"bracket").Upper() == QMString(L"BRACKET");
}

// The components started with the "continue" action (an already started one stays).
bool startComponents()
{
    zek::InitializationOptions options;
    options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
    const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
    return instance && QMFxComponent::initialize(instance.get());
}

bool writeFile(const std::string& path)
{
    File file;
    if (!file.create(zek::Str(path.c_str()), FileSettings())) return false;
    Database database(&file, "Model", 0);
    writeModel(database);
    return file.close();
}

int childWork(const std::string& folder, int parent, int child)
{
    if (!upperCaseRight()) return upperWrong;
    if (!startComponents()) return startFailed;
    const std::string path = folder + "/p" + std::to_string(parent) + "-c" + std::to_string(child) + ".qmfx";
    if (!writeFile(path)) return writeFailed;
    {
        File file;
        if (!file.open(zek::Str(path.c_str())) || file.databaseCount() != 1) return openFailed;
    }
    {
        File file;
        if (file.open(zek::Str((folder + "/missing.qmfx").c_str()))) return missingOpened;
    }
    ::unlink(path.c_str());
    return done;
}

// The first calls of the parent's worker thread: the components' start, then the other
// three in the parent's order.
std::vector<bool (*)(const std::string&)> firstCalls(int parent)
{
    std::vector<bool (*)(const std::string&)> rest = {
        [](const std::string&) { return upperCaseRight(); },
        [](const std::string& folder) { return !File().open(zek::Str((folder + "/missing.qmfx").c_str())); },
        [](const std::string& folder) {
            File file;
            return file.open(zek::Str((folder + "/stored.qmfx").c_str())) && file.databaseCount() == 1;
        }};
    std::vector<bool (*)(const std::string&)> calls = {[](const std::string&) { return startComponents(); }};
    for (size_t i = 0; i < rest.size(); ++i) calls.push_back(rest[(i + static_cast<size_t>(parent)) % rest.size()]);
    return calls;
}

// A parent: forks its children while the worker makes the first calls. Its exit code.
int parentWork(const std::string& folder, int parent)
{
    ::alarm(kParentSeconds);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto calls = firstCalls(parent);
    const int firstForkStep = parent % static_cast<int>(calls.size() + 1);
    std::atomic<int> step{0};
    std::atomic<bool> go{false};
    std::atomic<bool> callsRight{true};
    // Between steps: the worker parks before step i until the main thread let it go on.
    std::atomic<int> parked{-1};
    std::atomic<int> released{0};
    const int steps = static_cast<int>(calls.size());
    std::thread worker([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < steps; ++i) {
            if (kForksBetweenSteps) {
                parked = i;
                while (released.load() <= i) std::this_thread::yield();
            }
            if (!calls[static_cast<size_t>(i)](folder)) callsRight = false;
            step = i + 1;
        }
        parked = steps;
    });
    go = true;
    std::vector<pid_t> children;
    std::vector<int> stepAtFork;
    auto forkChild = [&](int child) {
        stepAtFork.push_back(step.load());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(kChildSeconds);
            ::dup2(quiet, 1);  // the logged failed open
            ::_exit(childWork(folder, parent, child));
        }
        if (pid > 0) children.push_back(pid);
    };
    if (kForksBetweenSteps) {
        // The children spread over the step boundaries from the parent's first one on.
        int child = 0;
        for (int boundary = 0; boundary <= steps; ++boundary) {
            while (parked.load() < boundary) std::this_thread::yield();
            if (boundary == steps) worker.join();  // (a thread that ends frees what it had)
            const int share = boundary < firstForkStep ? 0
                              : boundary == steps ? kChildrenEach - child
                                                  : kChildrenEach / (steps + 1 - firstForkStep);
            for (int k = 0; k < share && child < kChildrenEach; ++k) forkChild(child++);
            released = boundary + 1;
        }
    } else {
        while (step.load() < firstForkStep) std::this_thread::yield();
        for (int child = 0; child < kChildrenEach; ++child) forkChild(child);
    }
    if (worker.joinable()) worker.join();
    int hung = 0, failed = 0;
    std::string ends;
    for (size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        if (::waitpid(children[i], &status, 0) != children[i]) status = -1;
        const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == done;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
            ++hung;
        else if (!ran)
            ++failed;
        if (!ran)
            ends += " child " + std::to_string(i) + " (forked at step " + std::to_string(stepAtFork[i]) + "): " +
                    (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                       : "signal " + std::to_string(WTERMSIG(status))) + ";";
    }
    std::fprintf(stderr, "parent %d: %zu children, %d hung, %d failed, first calls %s;%s\n", parent,
                 children.size(), hung, failed, callsRight ? "right" : "wrong", ends.c_str());
    if (hung) return someHung;
    if (failed || children.size() != kChildrenEach || !callsRight) return someFailed;
    return allRan;
}

std::string testFilter()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
}

TEST(ForkFirstCalls, ChildrenForkedWhileAThreadMakesTheFirstCallsRun)
{
    if (const char* role = std::getenv(kRoleVariable)) {
        std::fflush(stdout);
        ::_exit(parentWork(str(std::getenv(kFolderVariable)), std::atoi(role)));
    }
    ASSERT_TRUE(initializeComponent());
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("stored.qmfx")));

    // Each parent this program again, for this test alone, in an environment of its own.
    const std::string self = "/proc/self/exe";
    char exe[4096] = {};
    const ssize_t n = ::readlink(self.c_str(), exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const std::string filter = testFilter();
    std::vector<std::string> baseEnvironment;
    // (not served: the test server's socket is this program's)
    for (char** e = environ; *e; ++e) {
        const std::string variable(*e);
        const std::string name = variable.substr(0, variable.find('='));
        if (name != kRoleVariable && name != kFolderVariable && name != "QMFX_TEST_SERVE")
            baseEnvironment.push_back(variable);
    }
    baseEnvironment.push_back(std::string(kFolderVariable) + "=" + dir.path());

    int running = 0, next = 0, allRanCount = 0;
    std::vector<std::string> failures;
    while (next < kParents || running > 0) {
        if (next < kParents && running < kParentsAtOnce) {
            std::vector<std::string> environment = baseEnvironment;
            environment.push_back(std::string(kRoleVariable) + "=" + std::to_string(next));
            const std::string log = dir.file("parent-" + std::to_string(next) + ".log");
            std::vector<char*> argv = {exe, const_cast<char*>(filter.c_str()), nullptr};
            std::vector<char*> envp;
            for (std::string& e : environment) envp.push_back(&e[0]);
            envp.push_back(nullptr);
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::execve(exe, argv.data(), envp.data());
                ::_exit(parentBroken);
            }
            ++running;
            ++next;
            continue;
        }
        int status = 0;
        const pid_t ended = ::wait(&status);
        ASSERT_GT(ended, 0);
        --running;
        if (WIFEXITED(status) && WEXITSTATUS(status) == allRan)
            ++allRanCount;
        else
            failures.push_back("a parent ended with " + std::to_string(status));
    }
    for (int parent = 0; parent < kParents; ++parent) {
        FILE* f = std::fopen(dir.file("parent-" + std::to_string(parent) + ".log").c_str(), "r");
        if (!f) continue;
        char line[4096];
        while (std::fgets(line, sizeof line, f))
            if (std::strstr(line, " hung, ") && !std::strstr(line, " 0 hung, 0 failed, first calls right;")) failures.push_back(line);
        std::fclose(f);
    }
    EXPECT_EQ(allRanCount, kParents);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

} // namespace

} // namespace test_zekqmfxForkFirstCalls
