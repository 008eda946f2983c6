#include "detail/ZipReplacement.h"

#include "ZipException.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zipkit::detail {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder of an absolute path ("/" for a file at the root).
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The target of a file's path, symbolic links resolved; empty when it
// cannot be found.
std::string TargetOf(const ZipDiskFile& file)
{
    char* resolved = ::realpath(file.Path().c_str(), nullptr);
    if (!resolved)
        return std::string();
    const std::string target(resolved);
    std::free(resolved);
    return target;
}

// The start of the names of the new files beside a target: ".NAME." (the
// name cut so that the whole fits), followed by six letters or digits.
std::string CopyPrefix(const std::string& target)
{
    std::string base = target.substr(target.find_last_of('/') + 1);
    if (base.size() > NAME_MAX - 16)
        base.resize(NAME_MAX - 16);
    return "." + base + ".";
}

// Whether the path is the root of a mount (a file bound over another):
// a rename over it fails.
bool IsMountPoint(const std::string& path)
{
    struct statx sx;
    return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
           (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

} // namespace

ZipReplacement::ZipReplacement(std::string target, std::unique_ptr<ZipDiskFile> file, const struct stat& original)
    : m_target(std::move(target)), m_file(std::move(file)), m_original(original), m_maker(::getpid())
{
}

ZipReplacement::~ZipReplacement()
{
    // A forked child that gives up its parent's archive leaves the parent's new file alone.
    if (m_maker == ::getpid())
        Remove();
}

std::string ZipReplacement::Remove()
{
    if (m_renamed || m_removed)
        return std::string();
    m_removed = true;
    struct stat mine;
    return ::fstat(m_file->Descriptor(), &mine) == 0 ? RemoveIfStill(m_file->Path(), mine) : std::string();
}

void ZipReplacement::RemoveLeftovers(const ZipDiskFile& original) noexcept
{
    try {
        const std::string target = TargetOf(original);
        if (target.empty())
            return;
        const std::string folder = FolderOf(target), prefix = CopyPrefix(target);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        while (const struct dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
                continue;
            bool letters = true;
            for (std::size_t i = prefix.size(); i < name.size(); ++i)
                letters = letters && std::isalnum(static_cast<unsigned char>(name[i]));
            if (!letters)
                continue;
            const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
            const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            // Locked: a writer is making it now.
            struct stat held, named;
            if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
                ::unlink(path.c_str());
            ::close(fd);
        }
        ::closedir(dir);
    } catch (...) {
        // Memory for a name: what is left stays for the next writer.
    }
}

std::string ZipReplacement::RemoveIfStill(const std::string& path, const struct stat& made)
{
    // Only the file made here goes, should another have taken its name.
    struct stat named;
    if (::stat(path.c_str(), &named) != 0 || !SameFile(made, named) || ::unlink(path.c_str()) == 0)
        return std::string();
    return "the new file '" + path + "' could not be removed: " + std::strerror(errno);
}

void ZipReplacement::Fail(const char* operation, const std::string& path)
{
    ZipException::Throw(ZipException::fileError,
                        std::string("Cannot ") + operation + " '" + path + "': " + std::strerror(errno));
}

std::unique_ptr<ZipReplacement> ZipReplacement::Begin(const ZipDiskFile& original, std::string* why)
{
    const struct stat was = original.Status();
    if (was.st_nlink != 1) {
        *why = "it has other hard links, which a new file would part from it";
        return nullptr;
    }
    const std::string target = TargetOf(original);
    struct stat named;
    if (target.empty() || ::stat(target.c_str(), &named) != 0 || !SameFile(named, was)) {
        *why = "its path no longer names it";
        return nullptr;
    }
    if (IsMountPoint(target)) {
        *why = "it is a mount point, which a new file cannot replace";
        return nullptr;
    }

    // A hidden name beside the target that no other file has (mkostemp
    // creates it exclusively).
    std::string path = target.substr(0, target.find_last_of('/') + 1) + CopyPrefix(target) + "XXXXXX";
    const int fd = ::mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            *why = std::string("its folder takes no new file (") + std::strerror(errno) + ")";
            return nullptr;
        }
        ZipException::Throw(ZipException::fileError,
                            "Cannot create a file next to '" + target + "': " + std::strerror(errno));
    }
    struct stat made;
    if (::fstat(fd, &made) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        Fail("stat", path);
    }
    std::unique_ptr<ZipDiskFile> file;
    try {
        file.reset(new ZipDiskFile(path, fd));
    } catch (...) {
        RemoveIfStill(path, made);
        throw;
    }
    std::unique_ptr<ZipReplacement> r(new ZipReplacement(target, std::move(file), was));
    // The owner first: a change of owner clears the set-user and set-group bits.
    if ((made.st_uid != was.st_uid || made.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0) {
        *why = "its owner or group cannot be given to a new file";
        return nullptr;
    }
    if (::fchmod(fd, was.st_mode & 07777) != 0)
        Fail("set the mode of", path);
    return r;
}

void ZipReplacement::Commit()
{
    const std::string& path = m_file->Path();
    if (::fsync(m_file->Descriptor()) != 0)
        Fail("sync", path);
    struct stat named;
    if (::stat(m_target.c_str(), &named) != 0 || !SameFile(named, m_original))
        ZipException::Throw(ZipException::fileError, "The file '" + m_target + "' was replaced by another.");
    if (::rename(path.c_str(), m_target.c_str()) != 0)
        Fail("rename a file over", m_target);
    m_renamed = true;
    const std::string folder = FolderOf(m_target);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        Fail("open the folder", folder);
    const int synced = ::fsync(dir);
    const int e = errno;
    ::close(dir);
    errno = e;
    if (synced != 0 && e != EINVAL)
        Fail("sync the folder", folder);
}

} // namespace zipkit::detail
