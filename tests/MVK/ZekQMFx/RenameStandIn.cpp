// The stand-ins for rename, renameat and renameat2 (RenameStandIn.h).

#include "RenameStandIn.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qmfxapitest {

void (*g_beforeRename)() = nullptr;

namespace {

int renameFile(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    if (g_beforeRename) g_beforeRename();
    // With flags 0, renameat2 does what renameat does, and AT_FDCWD resolves relative paths from
    // the working directory as rename does, so one system call serves the three entry points. The
    // raw call also keeps it from coming back to the definitions below.
    return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

} // namespace

} // namespace qmfxapitest

extern "C" {

int rename(const char* from, const char* to) { return qmfxapitest::renameFile(AT_FDCWD, from, AT_FDCWD, to, 0); }

int renameat(int fromDir, const char* from, int toDir, const char* to) { return qmfxapitest::renameFile(fromDir, from, toDir, to, 0); }

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    return qmfxapitest::renameFile(fromDir, from, toDir, to, flags);
}

} // extern "C"
