#include "detail/ZipReplacement.h"

#include "detail/ZipCopyName.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Looks at a name of a copy's form beside the target and removes what it
// names when that is certainly a copy a killed close left (in the folder
// held). True when the name is gone.
bool Take(int folder, const std::string& name, const CopyMaker& maker, const struct stat& target)
{
    if (MakerMayLive(maker))
        return false;
    struct stat named;
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(named.st_mode))
        return false;
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat still;
    const bool gone = IsLeftCopy(fd, named, target) &&
                      ::fstatat(folder, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(still, named) &&
                      ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return gone;
}

// The names in the folder that start with prefix: a read of the whole folder.
bool NamesStarting(int folder, const std::string& prefix, std::vector<std::string>* names)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const struct dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            names->push_back(e->d_name);
    ::closedir(dir);
    return true;
}

} // namespace

void ZipReplacement::RemoveLeftovers(const ZipDiskFile& original) noexcept
{
    try {
        const ZipPlace& place = original.Place();
        if (place.Empty())
            return;
        const struct stat& was = original.StatusAtOpen();
        const std::string prefix = CopyNamePrefix(place.Name());
        std::vector<std::string> names;
        if (!NamesStarting(place.Folder(), prefix, &names))
            return;
        for (const std::string& name : names) {
            CopyMaker maker;
            if (ParseCopyNameRest(name.substr(prefix.size()), &maker))
                Take(place.Folder(), name, maker, was);
        }
    } catch (...) {
        // Memory for a name: what is left stays for the next writer.
    }
}

} // namespace zipkit::detail
