#include "detail/ZipDiskFile.h"

#include "ZipException.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipkit::detail {

ZipDiskFile::ZipDiskFile(const std::string& path, Mode mode)
    : m_path(path), m_readOnly(mode == readOnly)
{
    int flags = O_CLOEXEC;
    if (mode == readOnly)
        flags |= O_RDONLY;
    else if (mode == readWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    do {
        m_fd = ::open(path.c_str(), flags, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        Fail("open");
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        int e = errno;
        ::close(m_fd);
        m_fd = -1;
        errno = e;
        Fail("stat");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        ZipException::Throw(ZipException::fileError, "Not a regular file: '" + path + "'");
    }
    m_length = static_cast<std::uint64_t>(st.st_size);
}

ZipDiskFile::~ZipDiskFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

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
