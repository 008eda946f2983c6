#include "detail/ZipDiskFile.h"

#include "ZipException.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipkit::detail {

namespace {

// Opens that find the path replaced by another file after they locked theirs.
constexpr int kLockTries = 8;

// The byte whose record lock marks a writer: far past any data.
constexpr off_t kWriterMarkAt = std::numeric_limits<off_t>::max() - 1;

struct flock WriterMark(short type)
{
    struct flock l;
    std::memset(&l, 0, sizeof l);
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = kWriterMarkAt;
    l.l_len = 1;
    return l;
}

} // namespace

ZipDiskFile::ZipDiskFile(const std::string& path, Mode mode)
    : m_path(path), m_readOnly(mode == readOnly)
{
    // No O_TRUNC: a file is cut only once it is locked.
    const int flags = O_CLOEXEC | (mode == readOnly ? O_RDONLY : mode == readWrite ? O_RDWR : O_RDWR | O_CREAT);
    try {
        for (int tries = 1;; ++tries) {
            OpenOnce(flags);
            if (mode == readOnly || LockWrite())
                break;
            CloseFd();
            if (tries == kLockTries)
                ThrowBeingWritten();
        }
        if (mode == create) {
            if (::ftruncate(m_fd, 0) != 0)
                Fail("truncate");
            m_length = 0;
        }
    } catch (...) {
        CloseFd();
        throw;
    }
}

ZipDiskFile::ZipDiskFile(const std::string& path, int fd) : m_fd(fd), m_path(path), m_readOnly(false)
{
    try {
        TakeLength();
        if (!LockWrite())
            ZipException::Throw(ZipException::fileError, "The file '" + m_path + "' was replaced while it was made.");
    } catch (...) {
        CloseFd();
        throw;
    }
}

void ZipDiskFile::OpenOnce(int flags)
{
    do {
        m_fd = ::open(m_path.c_str(), flags, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        Fail("open");
    TakeLength();
}

void ZipDiskFile::TakeLength()
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        Fail("stat");
    if (!S_ISREG(st.st_mode))
        ZipException::Throw(ZipException::fileError, "Not a regular file: '" + m_path + "'");
    m_length = static_cast<std::uint64_t>(st.st_size);
}

bool ZipDiskFile::LockWrite()
{
    // flock, not fcntl: its lock belongs to this open file description, so
    // that it conflicts with any other open of the file in this process too,
    // and no close of another descriptor of the file drops it.
    int r;
    do {
        r = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        if (errno == EWOULDBLOCK)
            ThrowBeingWritten();
        // A file system without locks (NFS without its lock service, some
        // FUSE ones) is written unlocked, as any writer did before.
        if (errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
            Fail("lock");
    }
    // The path must still name the file locked: another writer may have
    // put a new file in its place since it was opened.
    struct stat locked, named;
    if (::fstat(m_fd, &locked) != 0)
        Fail("stat");
    if (::stat(m_path.c_str(), &named) != 0) {
        if (errno == ENOENT)
            return false;
        Fail("stat");
    }
    if (locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)
        return false;
    MarkWriter();
    return true;
}

void ZipDiskFile::MarkWriter() noexcept
{
    // An OFD lock, like the flock, belongs to this open file description and
    // goes with its last descriptor; the two locks do not meet on Linux.
    const int e = errno;
    struct flock mark = WriterMark(F_WRLCK);
    while (::fcntl(m_fd, F_OFD_SETLK, &mark) != 0 && errno == EINTR) {
    }
    errno = e;
}

bool ZipDiskFile::BeingWritten() const
{
    struct flock probe = WriterMark(F_RDLCK);
    int r;
    do {
        r = ::fcntl(m_fd, F_OFD_GETLK, &probe);
    } while (r != 0 && errno == EINTR);
    return r == 0 && probe.l_type != F_UNLCK;
}

bool ZipDiskFile::Refresh()
{
    const std::uint64_t before = m_length;
    TakeLength();
    return m_length != before;
}

void ZipDiskFile::ThrowBeingWritten() const
{
    ZipException::Throw(ZipException::fileError,
                        "The file '" + m_path + "' is being written by another writer; it is left as it is.");
}

void ZipDiskFile::CloseFd() noexcept
{
    if (m_fd >= 0) {
        const int e = errno;
        ::close(m_fd);
        errno = e;
        m_fd = -1;
    }
}

ZipDiskFile::~ZipDiskFile() { CloseFd(); }

void ZipDiskFile::Fail(const char* operation) const
{
    ZipException::Throw(ZipException::fileError, std::string("Cannot ") + operation + " '" + m_path +
                                                     "': " + std::strerror(errno));
}

std::size_t ZipDiskFile::ReadAt(std::uint64_t offset, void* buf, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t k = ::pread(m_fd, static_cast<char*>(buf) + done, n - done,
                            static_cast<off_t>(offset + done));
        if (k < 0) {
            if (errno == EINTR)
                continue;
            Fail("read");
        }
        if (k == 0)
            break;
        done += static_cast<std::size_t>(k);
    }
    return done;
}

void ZipDiskFile::WriteAt(std::uint64_t offset, const void* buf, std::size_t n)
{
    if (m_readOnly)
        ZipException::Throw(ZipException::fileError, "File is open read-only: '" + m_path + "'");
    std::size_t done = 0;
    while (done < n) {
        ssize_t k = ::pwrite(m_fd, static_cast<const char*>(buf) + done, n - done,
                             static_cast<off_t>(offset + done));
        if (k < 0) {
            if (errno == EINTR)
                continue;
            // A short write before the failure may have grown the file:
            // the length counts it, so that a cut back to an earlier end
            // takes it away.
            if (offset + done > m_length)
                m_length = offset + done;
            Fail("write");
        }
        done += static_cast<std::size_t>(k);
    }
    if (offset + n > m_length)
        m_length = offset + n;
}

void ZipDiskFile::SetLength(std::uint64_t len)
{
    if (::ftruncate(m_fd, static_cast<off_t>(len)) != 0)
        Fail("truncate");
    m_length = len;
}

struct stat ZipDiskFile::Status() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        Fail("stat");
    return st;
}

void ZipDiskFile::Sync()
{
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        Fail("sync");
}

} // namespace zipkit::detail
