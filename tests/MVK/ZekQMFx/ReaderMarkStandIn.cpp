// The stand-in for fcntl (ReaderMarkStandIn.h).

#include "ReaderMarkStandIn.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qmfxapitest {

bool g_readerMarksFail = false;

namespace {

int control(int fd, int cmd, void* arg)
{
    // The command is checked before arg is read as a struct flock, since other commands pass an
    // int or nothing there. Write locks and unlocks still reach the kernel.
    if (g_readerMarksFail && cmd == F_OFD_SETLK && static_cast<struct flock*>(arg)->l_type == F_RDLCK) {
        errno = ENOLCK;
        return -1;
    }
    // Calling fcntl here would come back to the definition below without end.
    return static_cast<int>(syscall(SYS_fcntl, fd, cmd, arg));
}

} // namespace

} // namespace qmfxapitest

extern "C" {

int fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    return qmfxapitest::control(fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));

} // extern "C"
