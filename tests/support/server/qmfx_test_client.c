/* qmfx_test_client PROGRAM [ARGUMENTS...]: runs a test program, through the
 * program's test server when one serves it (qdlTestServer.h), else by itself.
 * The test's outcome is the same either way: the server's child takes over this
 * process's standard streams, working folder, environment and arguments, and its
 * exit status or signal becomes this process's own. */
#define _GNU_SOURCE
#include "qdlTestProtocol.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

/* Asks a server to run the program and otherwise becomes the program by exec. main connects, packs
   program path, working folder, argument count, arguments and environment into NUL-terminated
   strings, sends their total length along with descriptors 0 to 2, then the strings, and waits for
   a one-byte reply. It falls back to exec only before the request is fully sent or when the reply
   asks for it. Past that point a lost connection gives 125, since the test may already have run. */
extern char** environ;

/* Never returns: execv replaces this process, and a failed exec ends it with 127. Callers rely on
   that and continue without a check. */
static void runYourself(char** argv)
{
    execv(argv[0], argv);
    fprintf(stderr, "qmfx_test_client: cannot run %s: %s\n", argv[0], strerror(errno));
    exit(127);
}

/* Returns a connected socket, or -1 on each failure, which main takes as "run it directly". With
   folder /tmp/s, the program build/foo is looked up at /tmp/s/foo.sock. */
static int connectServer(const char* program)
{
    const char* folder = getenv("QMFX_TEST_SERVERS");
    if (!folder || !*folder) return -1;
    const char* name = strrchr(program, '/');
    name = name ? name + 1 : program;
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    int length = snprintf(address.sun_path, sizeof address.sun_path, "%s/%s.sock", folder, name);
    /* snprintf returns the length it needed without the NUL, so a result equal to the array size
       already means a cut path. */
    if (length < 0 || (size_t)length >= sizeof address.sun_path) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

struct Buffer
{
    char* data;
    size_t size, capacity;
};

/* Copies the NUL too, as it is what separates the strings. On 0 the buffer keeps its old contents
   and the caller still frees it. */
static int append(struct Buffer* b, const char* text)
{
    size_t n = strlen(text) + 1;
    if (b->size + n > QDL_TEST_MAX_PAYLOAD) return 0;
    if (b->size + n > b->capacity)
    {
        /* Doubling once may not be enough: at capacity 65536, a need of 160000 goes to 131072 and
           then 262144. */
        size_t capacity = b->capacity ? b->capacity * 2 : 65536;
        while (capacity < b->size + n) capacity *= 2;
        char* grown = realloc(b->data, capacity);
        if (!grown) return 0;
        b->data = grown;
        b->capacity = capacity;
    }
    memcpy(b->data + b->size, text, n);
    b->size += n;
    return 1;
}

static int writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        /* MSG_NOSIGNAL turns a closed peer into an error return; SIGPIPE would end the client
           before it could fall back. */
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

static int readAll(int fd, char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: qmfx_test_client PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    char** program = argv + 1;
    int fd = connectServer(program[0]);
    if (fd < 0) runYourself(program);

    char path[PATH_MAX], folder[PATH_MAX], count[32];
    struct Buffer payload = {0, 0, 0};
    int ok = realpath(program[0], path) && getcwd(folder, sizeof folder) && append(&payload, path) &&
             append(&payload, folder);
    /* Counts the program name as well, and marks where the arguments stop and the environment
       begins. */
    snprintf(count, sizeof count, "%d", argc - 1);
    ok = ok && append(&payload, count);
    for (int i = 0; ok && i < argc - 1; ++i) ok = append(&payload, program[i]);
    for (char** e = environ; ok && *e; ++e) ok = append(&payload, *e);
    if (!ok)
    {
        close(fd);
        free(payload.data);
        runYourself(program);
    }

    uint32_t length = (uint32_t)payload.size;
    int fds[3] = {0, 1, 2};
    char control[CMSG_SPACE(sizeof fds)];
    memset(control, 0, sizeof control);
    /* Descriptors on a stream socket need at least one byte of ordinary data to travel with; the
       length serves as that. */
    struct iovec io = {&length, sizeof length};
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    struct cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof fds);
    memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t sent;
    do
        sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != (ssize_t)sizeof length || !writeAll(fd, payload.data, payload.size))
    {
        /* Nothing of the test has run: run it here. */
        close(fd);
        free(payload.data);
        runYourself(program);
    }
    free(payload.data);

    char reply;
    if (!readAll(fd, &reply, 1))
    {
        fprintf(stderr, "qmfx_test_client: the test server of %s ended during the test\n", program[0]);
        return 125;
    }
    if (reply == QDL_TEST_REPLY_RUN_YOURSELF)
    {
        close(fd);
        runYourself(program);
    }
    int32_t status = 0;
    if (reply != QDL_TEST_REPLY_STATUS || !readAll(fd, (char*)&status, sizeof status))
    {
        fprintf(stderr, "qmfx_test_client: the test server of %s ended during the test\n", program[0]);
        return 125;
    }
    close(fd);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
    {
        /* End by the same signal, so that ctest reports it as it would the program's own. */
        struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        /* An ignored signal stays ignored across exec, so the default action is restored before
           raising. */
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        /* Reached only if the signal did not end the process; signal 11 then gives 139, as a shell
           would report it. */
        return 128 + WTERMSIG(status);
    }
    return 125;
}
