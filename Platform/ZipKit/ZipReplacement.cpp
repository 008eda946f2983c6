#include "detail/ZipReplacement.h"

#include "ZipException.h"
#include "detail/ZipCopyName.h"
#include "detail/ZipReplacementPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zipkit::detail {

namespace {

// Whether the path is the root of a mount (a file bound over another):
// a rename over it fails.
bool IsMountPoint(const std::string& path)
{
    struct statx sx;
    return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
           (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// The start of the names this process gives its copies beside the target:
// "FOLDER/.NAME.zipkit-copy-HHHHHHHHBBBBBBBB-PID-".
std::string CopyPathStem(const std::string& target)
{
    const std::size_t slash = target.find_last_of('/');
    return target.substr(0, slash + 1) + CopyNamePrefix(target.substr(slash + 1)) + ThisCopyMaker() + "-";
}

} // namespace

ZipReplacement::ZipReplacement(std::string target, std::unique_ptr<ZipDiskFile> file, const struct stat& original,
                               bool named)
    : m_target(std::move(target)), m_file(std::move(file)), m_original(original), m_named(named),
      m_maker(::getpid())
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
    if (!m_named)
        return std::string();  // goes with its descriptor
    struct stat mine;
    return ::fstat(m_file->Descriptor(), &mine) == 0 ? RemoveIfStill(m_file->Path(), mine) : std::string();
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

    // Unnamed where the file system allows: a kill before the rename leaves
    // nothing. Else a name only this kit makes (mkostemp creates it
    // exclusively).
    const std::string folder = FolderOf(target);
    const std::string namePrefix = CopyPathStem(target);
    std::string path = namePrefix + "XXXXXX";
    bool hasName = false;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        fd = ::mkostemp(&path[0], O_CLOEXEC);
        hasName = true;
    }
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            *why = std::string("its folder takes no new file (") + std::strerror(errno) + ")";
            return nullptr;
        }
        ZipException::Throw(ZipException::fileError,
                            "Cannot create a file next to '" + target + "': " + std::strerror(errno));
    }
    if (!hasName)
        path = namePrefix + "(unnamed)";
    struct stat made;
    if (::fstat(fd, &made) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        Fail("stat", path);
    }
    std::unique_ptr<ZipDiskFile> file;
    try {
        file.reset(new ZipDiskFile(path, fd, hasName));
    } catch (...) {
        if (hasName)
            RemoveIfStill(path, made);
        throw;
    }
    std::unique_ptr<ZipReplacement> r(new ZipReplacement(target, std::move(file), was, hasName));
    // The owner first: a change of owner clears the set-user and set-group bits.
    if ((made.st_uid != was.st_uid || made.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0) {
        *why = "its owner or group cannot be given to a new file";
        return nullptr;
    }
    if (::fchmod(fd, was.st_mode & 07777) != 0)
        Fail("set the mode of", path);
    return r;
}

void ZipReplacement::Link()
{
    const std::string named = CopyPathStem(m_target);
    const std::string fdPath = "/proc/self/fd/" + std::to_string(m_file->Descriptor());
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            Fail("name", named + "XXXXXX");
        std::string path = named;
        for (unsigned char c : random)
            path += kLetters[c % 62];
        int r = ::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        if (r != 0 && errno == ENOENT)  // no /proc: the empty path, which needs privilege
            r = ::linkat(m_file->Descriptor(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
        if (r == 0) {
            m_file->Named(path);
            m_named = true;
            return;
        }
        if (errno != EEXIST)
            Fail("give a name to", path);
    }
    errno = EEXIST;
    Fail("give a name to", named + "XXXXXX");
}

void ZipReplacement::Commit()
{
    if (::fsync(m_file->Descriptor()) != 0)
        Fail("sync", m_file->Path());
    struct stat named;
    if (::stat(m_target.c_str(), &named) != 0 || !SameFile(named, m_original))
        ZipException::Throw(ZipException::fileError, "The file '" + m_target + "' was replaced by another.");
    if (!m_named)
        Link();
    if (::rename(m_file->Path().c_str(), m_target.c_str()) != 0)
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
