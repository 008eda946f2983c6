#include "detail/ZipReplacement.h"

#include "ZipException.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

} // namespace

ZipReplacement::ZipReplacement(std::string target, std::unique_ptr<ZipDiskFile> file, const struct stat& original)
    : m_target(std::move(target)), m_file(std::move(file)), m_original(original)
{
}

ZipReplacement::~ZipReplacement()
{
    struct stat mine;
    if (!m_renamed && ::fstat(m_file->Descriptor(), &mine) == 0)
        RemoveIfStill(m_file->Path(), mine);
}

void ZipReplacement::RemoveIfStill(const std::string& path, const struct stat& made) noexcept
{
    // Only the file made here goes, should another have taken its name.
    struct stat named;
    if (::stat(path.c_str(), &named) == 0 && SameFile(made, named))
        ::unlink(path.c_str());
}

void ZipReplacement::Fail(const char* operation, const std::string& path)
{
    ZipException::Throw(ZipException::fileError,
                        std::string("Cannot ") + operation + " '" + path + "': " + std::strerror(errno));
}

std::unique_ptr<ZipReplacement> ZipReplacement::Begin(const ZipDiskFile& original)
{
    const struct stat was = original.Status();
    if (was.st_nlink != 1)
        return nullptr;  // a rename would part it from its other names
    char* resolved = ::realpath(original.Path().c_str(), nullptr);
    if (!resolved)
        return nullptr;
    const std::string target(resolved);
    std::free(resolved);
    struct stat named;
    if (::stat(target.c_str(), &named) != 0 || !SameFile(named, was))
        return nullptr;

    // A hidden name beside the target that no other file has (mkostemp
    // creates it exclusively).
    const std::size_t slash = target.find_last_of('/');
    std::string base = target.substr(slash + 1);
    if (base.size() > NAME_MAX - 16)
        base.resize(NAME_MAX - 16);
    std::string path = target.substr(0, slash + 1) + "." + base + ".XXXXXX";
    const int fd = ::mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return nullptr;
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
    if ((made.st_uid != was.st_uid || made.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0)
        return nullptr;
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
