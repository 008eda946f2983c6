#include "detail/ZipReplacement.h"

#include "ZipException.h"
#include "detail/ZipCopyName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zipkit::detail {

namespace {

// Whether the place is the root of a mount (a file bound over another):
// a rename over it fails.
bool IsMountPoint(const ZipPlace& place)
{
    struct statx sx;
    return ::statx(place.Folder(), place.Name().c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
           (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// The start of the names this process gives its copies beside the target:
// ".NAME.zipkit-copy-HHHHHHHHBBBBBBBB-PID-".
std::string CopyNameStem(const ZipPlace& target)
{
    return CopyNamePrefix(target.Name()) + ThisCopyMaker() + "-";
}

// Makes a name of its own beside the target: make(stem + six random letters
// or digits) is tried until it fails otherwise than with EEXIST. The name
// made; empty (errno set) when none could be.
std::string MakeNewName(const std::string& stem, const std::function<int(const std::string&)>& make)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return std::string();
        std::string name = stem;
        for (unsigned char c : random)
            name += kLetters[c % 62];
        if (make(name) == 0)
            return name;
        if (errno != EEXIST)
            return std::string();
    }
    errno = EEXIST;
    return std::string();
}

} // namespace

ZipReplacement::ZipReplacement(ZipPlace target, std::unique_ptr<ZipDiskFile> file, const struct stat& original,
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
    return ::fstat(m_file->Descriptor(), &mine) == 0 ? RemoveIfStill(m_file->Place(), mine) : std::string();
}

std::string ZipReplacement::RemoveIfStill(const ZipPlace& place, const struct stat& made)
{
    // Only the file made here goes, should another have taken its name.
    struct stat named;
    if (!place.Stat(&named) || !SameFile(made, named) ||
        ::unlinkat(place.Folder(), place.Name().c_str(), 0) == 0)
        return std::string();
    return "the new file '" + place.Path() + "' could not be removed: " + std::strerror(errno);
}

void ZipReplacement::Fail(const char* operation, const std::string& path)
{
    ZipException::Throw(ZipException::fileError,
                        std::string("Cannot ") + operation + " '" + path + "': " + std::strerror(errno));
}

std::unique_ptr<ZipReplacement> ZipReplacement::Begin(const ZipDiskFile& original, std::string* why)
{
    const struct stat was = original.Status();
    if (was.st_nlink > 1) {
        *why = "it has other hard links, which a new file would part from it";
        return nullptr;
    }
    const ZipPlace& target = original.Place();
    struct stat named;
    if (target.Empty() || !target.Stat(&named) || !SameFile(named, was)) {
        *why = "its path no longer names it";
        return nullptr;
    }
    if (IsMountPoint(target)) {
        *why = "it is a mount point, which a new file cannot replace";
        return nullptr;
    }

    // Unnamed where the file system allows: a kill before the rename leaves
    // nothing. Else a name only this kit makes, created exclusively.
    const std::string stem = CopyNameStem(target);
    std::string name = stem + "(unnamed)";
    bool hasName = false;
    int fd = ::openat(target.Folder(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        name = MakeNewName(stem, [&](const std::string& n) {
            fd = ::openat(target.Folder(), n.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
            return fd < 0 ? -1 : 0;
        });
        hasName = true;
    }
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            *why = std::string("its folder takes no new file (") + std::strerror(errno) + ")";
            return nullptr;
        }
        ZipException::Throw(ZipException::fileError,
                            "Cannot create a file next to '" + target.Path() + "': " + std::strerror(errno));
    }
    ZipPlace place = target.Beside(name);
    struct stat made;
    if (::fstat(fd, &made) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        Fail("stat", place.Path());
    }
    std::unique_ptr<ZipDiskFile> file;
    try {
        file.reset(new ZipDiskFile(place, fd, hasName));
    } catch (...) {
        if (hasName)
            RemoveIfStill(place, made);
        throw;
    }
    std::unique_ptr<ZipReplacement> r(new ZipReplacement(target, std::move(file), was, hasName));
    // The owner first: a change of owner clears the set-user and set-group bits.
    if ((made.st_uid != was.st_uid || made.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0) {
        *why = "its owner or group cannot be given to a new file";
        return nullptr;
    }
    if (::fchmod(fd, was.st_mode & 07777) != 0)
        Fail("set the mode of", place.Path());
    return r;
}

void ZipReplacement::Link()
{
    const int fd = m_file->Descriptor(), folder = m_target.Folder();
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    const std::string name = MakeNewName(CopyNameStem(m_target), [&](const std::string& n) {
        int r = ::linkat(AT_FDCWD, fdPath.c_str(), folder, n.c_str(), AT_SYMLINK_FOLLOW);
        if (r != 0 && errno == ENOENT)  // no /proc: the empty path, which needs privilege
            r = ::linkat(fd, "", folder, n.c_str(), AT_EMPTY_PATH);
        return r;
    });
    if (name.empty())
        Fail("give a name to", m_file->Path());
    m_file->Named(m_target.Beside(name));
    m_named = true;
}

void ZipReplacement::Commit()
{
    if (::fsync(m_file->Descriptor()) != 0)
        Fail("sync", m_file->Path());
    struct stat named;
    if (!m_target.Stat(&named) || !SameFile(named, m_original))
        ZipException::Throw(ZipException::fileError, "The file '" + m_target.Path() + "' was replaced by another.");
    if (!m_named)
        Link();
    if (::renameat(m_target.Folder(), m_file->Place().Name().c_str(), m_target.Folder(), m_target.Name().c_str()) != 0)
        Fail("rename a file over", m_target.Path());
    m_renamed = true;
    const int dir = ::openat(m_target.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        Fail("open the folder", m_target.FolderPath());
    const int synced = ::fsync(dir);
    const int e = errno;
    ::close(dir);
    errno = e;
    if (synced != 0 && e != EINVAL)
        Fail("sync the folder", m_target.FolderPath());
}

} // namespace zipkit::detail
