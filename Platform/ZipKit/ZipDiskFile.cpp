#include "detail/ZipDiskFile.h"
#include "detail/ZipForkHandlers.h"

#include "ZipException.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <set>
#include <tuple>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zipkit::detail {

namespace {

// Opens that find the path replaced by another file after they locked theirs.
constexpr int kLockTries = 8;

// The bytes whose record locks mark a writer and the readers: far past any data.
constexpr off_t kWriterMarkAt = std::numeric_limits<off_t>::max() - 1;
constexpr off_t kReaderMarkAt = std::numeric_limits<off_t>::max() - 2;

struct flock MarkLock(short type, off_t at)
{
    struct flock l;
    std::memset(&l, 0, sizeof l);
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    return l;
}

// Whether another open file description holds a lock on the byte at that
// conflicts with a lock of the given type.
bool MarkHeld(int fd, short type, off_t at)
{
    struct flock probe = MarkLock(type, at);
    int r;
    do {
        r = ::fcntl(fd, F_OFD_GETLK, &probe);
    } while (r != 0 && errno == EINTR);
    return r == 0 && probe.l_type != F_UNLCK;
}

void TakeMark(int fd, short type, off_t at) noexcept
{
    // An OFD lock, like the flock, belongs to this open file description and
    // goes with its last descriptor; the two locks do not meet on Linux.
    const int e = errno;
    struct flock mark = MarkLock(type, at);
    while (::fcntl(fd, F_OFD_SETLK, &mark) != 0 && errno == EINTR) {
    }
    errno = e;
}

// The files this process's writers hold (device, inode and the process, so
// that a forked child does not count its parent's), for readers' messages.
// Never destroyed: archives may close while the process exits (the mutex has
// nothing to destroy), and the set is made under the mutex.
std::mutex g_writersLock;
const int g_writersForkHandlers = HoldAcrossFork<g_writersLock>();

std::mutex& WritersLock()
{
    return g_writersLock;
}

using WriterKey = std::tuple<dev_t, ino_t, pid_t>;

std::multiset<WriterKey>& Writers()
{
    static auto* s = new std::multiset<WriterKey>;
    return *s;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_writersAtLoad = (Writers(), true);

} // namespace

ZipDiskFile::ZipDiskFile(const std::string& path, Mode mode)
    : m_path(path), m_readOnly(mode == readOnly), m_guarded(mode != readOnly)
{
    // No O_TRUNC: a file is cut only once it is locked.
    const int flags = O_CLOEXEC | (mode == readOnly ? O_RDONLY : mode == readWrite ? O_RDWR : O_RDWR | O_CREAT);
    try {
        for (int tries = 1;; ++tries) {
            OpenOnce(flags);
            if (mode == readOnly || LockWrite(true))
                break;
            CloseFd();
            m_place = ZipPlace();
            if (tries == kLockTries)
                ThrowBeingWritten();
        }
        if (mode == create)
            CutTo(0);
    } catch (...) {
        CloseFd();
        throw;
    }
}

ZipDiskFile::ZipDiskFile(ZipPlace place, int fd, bool named)
    : m_fd(fd), m_path(place.Path()), m_place(std::move(place)), m_readOnly(false)
{
    try {
        TakeLength();
        if (!LockWrite(named))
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
    // A reader is marked before it reads anything: a writer that does not
    // see it yet has written all that the reader will find.
    if (m_readOnly)
        MarkReader();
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

bool ZipDiskFile::LockWrite(bool named)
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
    struct stat locked, atPath;
    if (::fstat(m_fd, &locked) != 0)
        Fail("stat");
    if (named) {
        const bool given = !m_place.Empty();
        if (!(given ? m_place.Stat(&atPath) : ::stat(m_path.c_str(), &atPath) == 0)) {
            if (errno == ENOENT)
                return false;
            Fail("stat");
        }
        if (!SameFile(locked, atPath))
            return false;
        if (!given) {
            // Found once: the working folder may change while the file is open.
            m_place = ZipPlace::Of(m_path);
            if (!m_place.Empty() && !(m_place.Stat(&atPath) && SameFile(locked, atPath)))
                return false;
        }
    }
    m_atOpen = locked;
    MarkWriter();
    m_dev = locked.st_dev;
    m_ino = locked.st_ino;
    std::lock_guard<std::mutex> hold(WritersLock());
    m_registeredBy = ::getpid();
    Writers().emplace(m_dev, m_ino, m_registeredBy);
    m_registered = true;
    return true;
}

void ZipDiskFile::Named(ZipPlace place)
{
    m_path = place.Path();
    m_place = std::move(place);
}

void ZipDiskFile::MarkWriter() noexcept { TakeMark(m_fd, F_WRLCK, kWriterMarkAt); }

void ZipDiskFile::MarkReader() noexcept { TakeMark(m_fd, F_RDLCK, kReaderMarkAt); }

bool ZipDiskFile::BeingWritten() const { return MarkHeld(m_fd, F_RDLCK, kWriterMarkAt); }

bool ZipDiskFile::ReadersPresent() const { return MarkHeld(m_fd, F_WRLCK, kReaderMarkAt); }

bool ZipDiskFile::WrittenInThisProcess(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    std::lock_guard<std::mutex> hold(WritersLock());
    return Writers().count(WriterKey(st.st_dev, st.st_ino, ::getpid())) != 0;
}

void ZipDiskFile::Watch(std::uint64_t offset, const std::string& bytes)
{
    m_watchAt = offset;
    m_watched = bytes;
}

void ZipDiskFile::ThrowOtherWriter()
{
    m_foreign = true;
    ZipException::Throw(ZipException::otherWriter,
                        "The file '" + m_path +
                            "' was changed by another writer while this one had it open (the file system did not "
                            "keep the lock); this session is not written.");
}

void ZipDiskFile::Guard()
{
    if (!m_guarded)
        return;
    if (m_foreign)
        ThrowOtherWriter();
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        Fail("stat");
    bool changed = static_cast<std::uint64_t>(st.st_size) != m_length;
    if (!changed && !m_watched.empty()) {
        std::string now(m_watched.size(), '\0');
        changed = ReadAt(m_watchAt, &now[0], now.size()) != now.size() || now != m_watched;
    }
    if (changed)
        ThrowOtherWriter();
}

void ZipDiskFile::CheckUnchanged()
{
    Guard();
    if (!m_guarded)
        return;
    // A place that holds no file any more (moved, removed) leaves this one
    // the writer's; one that holds another file was replaced under it.
    struct stat atPath;
    if (m_place.Stat(&atPath) && (atPath.st_dev != m_dev || atPath.st_ino != m_ino))
        ThrowOtherWriter();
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
    if (m_registered) {
        std::lock_guard<std::mutex> hold(WritersLock());
        auto it = Writers().find(WriterKey(m_dev, m_ino, m_registeredBy));
        if (it != Writers().end())
            Writers().erase(it);
        m_registered = false;
    }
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
    Guard();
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
    Guard();
    CutTo(len);
}

void ZipDiskFile::CutTo(std::uint64_t len)
{
    // A file that has the length already is left alone: ext4 takes a cut to zero
    // as a file replaced by truncation, and then writes the whole file back at its
    // close, in the closing thread (a new file of 700 MiB: a third of a second).
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        Fail("stat");
    if (static_cast<std::uint64_t>(st.st_size) != len && ::ftruncate(m_fd, static_cast<off_t>(len)) != 0)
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

bool ZipDiskFile::Unlinked() const
{
    struct stat st, named;
    if (::fstat(m_fd, &st) != 0 || st.st_nlink != 0)
        return false;
    // A file bound over its path (mount --bind) is still there when its own
    // name goes: the path opens it yet.
    return !(m_place.Stat(&named) && SameFile(named, st));
}

void ZipDiskFile::Sync()
{
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        Fail("sync");
}

} // namespace zipkit::detail
