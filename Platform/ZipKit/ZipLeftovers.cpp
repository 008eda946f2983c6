#include "detail/ZipReplacement.h"

#include "detail/ZipCopyName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zipkit::detail {

namespace {

// What the last look beside the file found, in an extended attribute of
// the file: "v1", then "/NAME" for each copy of the kit's form of name that
// stayed, to be looked at again; "v1*" when they are too many to list.
const char kRecordName[] = "user.zipkit.leftovers";
const char kRecordTag[] = "v1";
constexpr std::size_t kRecordMax = 2048;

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

// Whether another open of the file exists, in any process (this one's other
// descriptors too): a write lease is granted only while none does. Unknown
// where no lease is granted (another owner's file without CAP_LEASE, a file
// system without leases).
enum class OtherOpens { none, some, unknown };
OtherOpens LeaseOpens(int fd)
{
    // The lease goes with fd. An open by another process while it is held
    // waits for that and signals the holder: SIGURG, ignored unless handled,
    // and no signal once the lease is held.
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return OtherOpens::unknown;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETOWN, 0);
        return OtherOpens::none;
    }
    return errno == EAGAIN ? OtherOpens::some : OtherOpens::unknown;
}

// Whether the open file is certainly a copy a killed close left: a regular
// file of one link, of the target's owner or this process's, that starts as
// a zip archive does (or is empty), that no one holds a lock on and that is
// open (or mapped) nowhere else.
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
    switch (LeaseOpens(fd)) {
    case OtherOpens::none:
        return true;
    case OtherOpens::some:
        return false;
    default:
        return !OpenElsewhere(held);
    }
}

// Looks at a name of a copy's form beside the target and removes what it
// names when that is certainly a copy a killed close left (in the folder
// held, while the file's lease, where granted, keeps others from opening
// it). True when the name is gone.
bool Take(int folder, const std::string& name, const CopyMaker& maker, const struct stat& target)
{
    if (MakerMayLive(maker))
        return false;
    struct stat named;
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(named.st_mode))
        return false;
    // O_NONBLOCK: fails at once instead of waiting on another's lease.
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

// The record of the last look (kRecordName); known: false where there is
// none or it cannot be read or its names are not listed.
struct Record {
    bool supported = true;  // the file system keeps extended attributes
    bool known = false;
    std::vector<std::string> names;  // of the copies that stayed
};

Record ReadRecord(int fd)
{
    Record r;
    char buf[kRecordMax + 1];
    const ssize_t n = ::fgetxattr(fd, kRecordName, buf, sizeof buf);
    if (n < 0) {
        r.supported = errno != ENOTSUP;
        return r;
    }
    const std::string value(buf, static_cast<std::size_t>(n));
    const std::size_t tag = sizeof kRecordTag - 1;
    if (value.size() > kRecordMax || value.compare(0, tag, kRecordTag) != 0 ||
        (value.size() != tag && value[tag] != '/'))
        return r;
    for (std::size_t at = tag; at < value.size();) {
        const std::size_t end = std::min(value.find('/', at + 1), value.size());
        r.names.push_back(value.substr(at + 1, end - at - 1));
        at = end;
    }
    r.known = true;
    return r;
}

void WriteRecord(int fd, const std::vector<std::string>& kept)
{
    std::string value = kRecordTag;
    for (const std::string& name : kept)
        value += "/" + name;
    if (value.size() > kRecordMax)
        value = std::string(kRecordTag) + "*";
    (void)::fsetxattr(fd, kRecordName, value.data(), value.size(), 0);
}

bool Earlier(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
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
        const Record record = ReadRecord(original.Descriptor());
        // A copy is named beside the file after the file's last write (a
        // close makes it once it has written the file, and a kill leaves it
        // there): while the folder's last change is older than that write,
        // and the record of the last look holds, only the copies that look
        // kept are looked at again. Else the folder is read whole.
        struct stat folder;
        const bool whole = !record.known || ::fstat(place.Folder(), &folder) != 0 ||
                           !Earlier(folder.st_mtim, was.st_mtim);
        std::vector<std::string> names;
        if (!whole)
            names = record.names;
        else if (!NamesStarting(place.Folder(), prefix, &names))
            return;
        std::vector<std::string> kept;
        for (const std::string& name : names) {
            CopyMaker maker;
            if (name.size() > NAME_MAX || name.compare(0, prefix.size(), prefix) != 0 ||
                !ParseCopyNameRest(name.substr(prefix.size()), &maker))
                continue;
            if (!Take(place.Folder(), name, maker, was))
                kept.push_back(name);
        }
        if (record.supported && (!record.known || kept != record.names))
            WriteRecord(original.Descriptor(), kept);
    } catch (...) {
        // Memory for a name: what is left stays for the next writer.
    }
}

} // namespace zipkit::detail
