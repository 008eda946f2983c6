#include "detail/ZipReplacement.h"

#include "detail/ZipCopyName.h"
#include "detail/ZipReplacementPaths.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipkit::detail {

namespace {

// Whether the process that made a copy may still be writing it: on this
// host and boot, while a process of that number lives (or cannot be asked).
// A copy of another host may be one its writer is making now.
bool MakerMayLive(const CopyMaker& maker)
{
    if (!maker.thisHost)
        return true;
    if (!maker.thisBoot)
        return false;
    if (maker.pid == ::getpid())
        return true;
    return ::kill(maker.pid, 0) == 0 || errno != ESRCH;
}

// Whether any process but this one that this one may look at has the file
// open (its descriptors under /proc).
bool OpenElsewhere(const struct stat& file)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (const struct dirent* p = ::readdir(proc)) {
        const std::string pid = p->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        const int fds = ::open(("/proc/" + pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0)
            continue;  // gone, or another user's
        DIR* dir = ::fdopendir(fds);
        if (!dir) {
            ::close(fds);
            continue;
        }
        while (const struct dirent* f = ::readdir(dir)) {
            struct stat st;
            if (f->d_name[0] != '.' && ::fstatat(fds, f->d_name, &st, 0) == 0 && SameFile(st, file)) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
        if (found)
            break;
    }
    ::closedir(proc);
    return found;
}

// Whether the open file is certainly a copy a killed close left: a regular
// file of one link, of the target's owner or this process's, that starts as
// a zip archive does (or is empty), that no one holds a lock on and no other
// process has open.
bool IsLeftCopy(int fd, const struct stat& named, const struct stat& target)
{
    struct stat held;
    if (::fstat(fd, &held) != 0 || !SameFile(held, named) || !S_ISREG(held.st_mode) || held.st_nlink != 1 ||
        (held.st_uid != target.st_uid && held.st_uid != ::geteuid()))
        return false;
    if (held.st_size > 0) {
        unsigned char start[4] = {0, 0, 0, 0};
        if (held.st_size < 4 || ::pread(fd, start, sizeof start, 0) != 4 || start[0] != 'P' || start[1] != 'K')
            return false;
        const bool record = (start[2] == 3 && start[3] == 4) || (start[2] == 5 && start[3] == 6) ||
                            (start[2] == 6 && start[3] == 6);
        if (!record)
            return false;
    }
    // Locks of any kind: flock, and POSIX or OFD record locks anywhere in it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock probe;
    std::memset(&probe, 0, sizeof probe);
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK)
        return false;
    return !OpenElsewhere(held);
}

} // namespace

void ZipReplacement::RemoveLeftovers(const ZipDiskFile& original) noexcept
{
    try {
        const std::string target = TargetOf(original);
        struct stat was;
        if (target.empty() || ::stat(target.c_str(), &was) != 0)
            return;
        const std::string folder = FolderOf(target), prefix = CopyNamePrefix(target.substr(target.find_last_of('/') + 1));
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        while (const struct dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            CopyMaker maker;
            if (name.compare(0, prefix.size(), prefix) != 0 || !ParseCopyNameRest(name.substr(prefix.size()), &maker) ||
                MakerMayLive(maker))
                continue;
            const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
            struct stat named;
            if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
                continue;
            const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat still;
            if (IsLeftCopy(fd, named, was) && ::lstat(path.c_str(), &still) == 0 && SameFile(still, named))
                ::unlink(path.c_str());
            ::close(fd);
        }
        ::closedir(dir);
    } catch (...) {
        // Memory for a name: what is left stays for the next writer.
    }
}

} // namespace zipkit::detail
