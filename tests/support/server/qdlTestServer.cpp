#include "qdlTestServer.h"

#include "qdlTestProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" void __cxa_finalize(void* dso);

namespace qdltest
{
namespace
{
// Read before main: a request that sets any of them otherwise runs in a fresh process.
const char* const g_testServerStartVariables[] = {
    "ASAN_OPTIONS",   "LSAN_OPTIONS",  "UBSAN_OPTIONS", "TSAN_OPTIONS",   "MSAN_OPTIONS",
    "LD_PRELOAD",     "LD_LIBRARY_PATH", "LD_BIND_NOW", "LD_AUDIT",       "GLIBC_TUNABLES",
    "MALLOC_CHECK_",  "MALLOC_PERTURB_", "GCOV_PREFIX", "GCOV_PREFIX_STRIP",
};

int g_testServerChildPipe[2] = {-1, -1};

// A served child's arguments and environment, kept to its exit as a fresh process keeps its own.
std::vector<std::string>* g_testServerArguments = nullptr;
std::vector<std::string>* g_testServerEnvironment = nullptr;
std::vector<char*>* g_testServerArgv = nullptr;

void testServerOnChild(int)
{
    const int saved = errno;
    const char byte = 0;
    (void)!write(g_testServerChildPipe[1], &byte, 1);
    errno = saved;
}

struct TestServerRun
{
    pid_t pid = -1;
    int connection = -1;
};

std::optional<std::string> testServerVariable(const std::vector<std::string>& environment, const char* name)
{
    const size_t length = std::strlen(name);
    for (const std::string& entry : environment)
        if (entry.size() > length && entry.compare(0, length, name) == 0 && entry[length] == '=')
            return entry.substr(length + 1);
    return std::nullopt;
}

bool testServerReadAll(int fd, char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void testServerSend(int fd, const void* data, size_t size)
{
    (void)!send(fd, data, size, MSG_NOSIGNAL);
}

// A served child ends as exit() would end it, the handlers registered with
// atexit (static destructors, the leak check) and the flushing of streams
// included, but without unloading: a sanitizer build's unload unregisters every
// instrumented global, which checks nothing and in a forked child copies every
// shadow page it writes (a sixth of a served test's time).
[[noreturn]] void testServerChildExit(int code)
{
    __cxa_finalize(nullptr);
    std::fflush(nullptr);
    _exit(code);
}

// In the forked child: takes over the request's process state, or answers
// "run yourself" and ends. Returns the exit code of run().
int testServerChild(int connection, const std::vector<std::optional<std::string>>& startValues,
                    int (*run)(int, char**))
{
    uint32_t length = 0;
    int fds[3] = {-1, -1, -1};
    {
        char control[CMSG_SPACE(sizeof fds)];
        iovec io{&length, sizeof length};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t n;
        do
            n = recvmsg(connection, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
        while (n < 0 && errno == EINTR);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (n != static_cast<ssize_t>(sizeof length) || !header || header->cmsg_type != SCM_RIGHTS ||
            header->cmsg_len != CMSG_LEN(sizeof fds) || length > QDL_TEST_MAX_PAYLOAD)
        {
            std::fprintf(stderr, "test server: malformed request\n");
            _exit(2);
        }
        std::memcpy(fds, CMSG_DATA(header), sizeof fds);
    }
    std::string payload(length, '\0');
    if (!testServerReadAll(connection, payload.data(), length) || (length > 0 && payload.back() != '\0'))
    {
        std::fprintf(stderr, "test server: malformed request\n");
        _exit(2);
    }
    std::vector<std::string> fields;
    for (size_t at = 0; at < payload.size();)
    {
        const size_t end = payload.find('\0', at);
        fields.emplace_back(payload, at, end - at);
        at = end + 1;
    }
    char* argcEnd = nullptr;
    const long argc = fields.size() >= 3 ? std::strtol(fields[2].c_str(), &argcEnd, 10) : -1;
    if (argc < 1 || !argcEnd || *argcEnd || static_cast<size_t>(argc) > fields.size() - 3)
    {
        std::fprintf(stderr, "test server: malformed request\n");
        _exit(2);
    }
    g_testServerArguments = new std::vector<std::string>(fields.begin() + 3, fields.begin() + 3 + argc);
    g_testServerEnvironment = new std::vector<std::string>(fields.begin() + 3 + argc, fields.end());
    std::vector<std::string>& environment = *g_testServerEnvironment;

    struct stat requested{}, self{};
    bool same = stat(fields[0].c_str(), &requested) == 0 && stat("/proc/self/exe", &self) == 0 &&
                requested.st_dev == self.st_dev && requested.st_ino == self.st_ino;
    for (size_t i = 0; same && i < startValues.size(); ++i)
        same = testServerVariable(environment, g_testServerStartVariables[i]) == startValues[i];
    if (!same)
    {
        const char reply = QDL_TEST_REPLY_RUN_YOURSELF;
        testServerSend(connection, &reply, 1);
        _exit(0);
    }
    close(connection);

    for (int i = 0; i < 3; ++i)
    {
        if (dup2(fds[i], i) < 0) _exit(2);
        if (fds[i] > 2) close(fds[i]);
    }
    if (chdir(fields[1].c_str()) != 0)
    {
        std::fprintf(stderr, "test server: cannot enter %s: %s\n", fields[1].c_str(), std::strerror(errno));
        _exit(2);
    }
    clearenv();
    for (std::string& entry : environment)
        putenv(entry.data());
    g_testServerArgv = new std::vector<char*>();
    for (std::string& argument : *g_testServerArguments)
        g_testServerArgv->push_back(argument.data());
    g_testServerArgv->push_back(nullptr);
    testServerChildExit(run(static_cast<int>(argc), g_testServerArgv->data()));
}

int testServerListen(const char* socketPath)
{
    const std::string pending = std::string(socketPath) + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (pending.size() >= sizeof address.sun_path)
    {
        std::fprintf(stderr, "test server: socket path too long: %s\n", socketPath);
        return -1;
    }
    std::memcpy(address.sun_path, pending.c_str(), pending.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unlink(pending.c_str());
    // Only this user may connect: the socket is made without rights for others.
    const mode_t oldMask = umask(077);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(oldMask);
    // Appears under its own name only when it accepts, so a client either finds a
    // listening server or none.
    if (!bound || listen(fd, 128) != 0 || rename(pending.c_str(), socketPath) != 0)
    {
        std::fprintf(stderr, "test server: cannot listen on %s: %s\n", socketPath, std::strerror(errno));
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}
} // namespace

int serveTests(const char* socketPath, int (*run)(int argc, char** argv))
{
    std::vector<std::optional<std::string>> startValues;
    for (const char* name : g_testServerStartVariables)
    {
        const char* value = std::getenv(name);
        startValues.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // A server outlives no script that started it, even one killed outright.
    const pid_t starter = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != starter) return 2;
    const int listener = testServerListen(socketPath);
    if (listener < 0 || pipe2(g_testServerChildPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 2;
    // Told on standard output, for whoever waits for it to serve.
    std::printf("serving %s\n", socketPath);
    std::fflush(stdout);
    struct sigaction onChild{};
    onChild.sa_handler = testServerOnChild;
    onChild.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&onChild.sa_mask);
    sigaction(SIGCHLD, &onChild, nullptr);

    std::vector<TestServerRun> runs;
    for (;;)
    {
        std::vector<pollfd> watched{{listener, POLLIN, 0}, {g_testServerChildPipe[0], POLLIN, 0}};
        for (const TestServerRun& r : runs)
            // Only the client's hang-up: its request is the child's to read.
            watched.push_back({r.connection, static_cast<short>(r.connection >= 0 ? POLLRDHUP : 0), 0});
        if (poll(watched.data(), watched.size(), -1) < 0)
        {
            if (errno == EINTR) continue;
            std::perror("test server: poll");
            return 2;
        }
        for (size_t i = 0; i < runs.size(); ++i)
        {
            TestServerRun& r = runs[i];
            if (r.connection >= 0 && (watched[i + 2].revents & (POLLRDHUP | POLLHUP | POLLERR)))
            {
                // The client was stopped (a ctest time-out): so is its test.
                kill(-r.pid, SIGKILL);
                kill(r.pid, SIGKILL);
                close(r.connection);
                r.connection = -1;
            }
        }
        if (watched[1].revents & POLLIN)
        {
            char drain[64];
            while (read(g_testServerChildPipe[0], drain, sizeof drain) > 0) {}
            int status = 0;
            pid_t pid;
            while ((pid = waitpid(-1, &status, WNOHANG)) > 0)
            {
                for (size_t i = 0; i < runs.size(); ++i)
                {
                    if (runs[i].pid != pid) continue;
                    if (runs[i].connection >= 0)
                    {
                        char reply[1 + sizeof(int32_t)];
                        reply[0] = QDL_TEST_REPLY_STATUS;
                        const int32_t wire = status;
                        std::memcpy(reply + 1, &wire, sizeof wire);
                        testServerSend(runs[i].connection, reply, sizeof reply);
                        close(runs[i].connection);
                    }
                    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
        if (watched[0].revents & POLLIN)
        {
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0)
            {
                // The child: nothing of the server's own state stays open or installed.
                close(listener);
                close(g_testServerChildPipe[0]);
                close(g_testServerChildPipe[1]);
                for (const TestServerRun& r : runs)
                    if (r.connection >= 0) close(r.connection);
                // As a process ctest starts: no signal ignored (a shell ignores SIGINT
                // and SIGQUIT in the jobs it starts in the background), the
                // sanitizers' own handlers kept.
                signal(SIGCHLD, SIG_DFL);
                for (int number = 1; number < NSIG; ++number)
                {
                    struct sigaction current{};
                    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
                        signal(number, SIG_DFL);
                }
                setpgid(0, 0);
                std::vector<TestServerRun>().swap(runs);
                return testServerChild(connection, startValues, run);
            }
            if (pid < 0)
            {
                std::perror("test server: fork");
                close(connection);
                continue;
            }
            setpgid(pid, pid);
            runs.push_back({pid, connection});
        }
    }
}
} // namespace qdltest
