// One writer per file: an archive opened for writing from a path holds the
// file exclusively until its descriptor closes; a second writer fails at once
// and changes nothing, readers go on. An open that finds the path replaced by
// another file once it has locked its own opens again.
//
// This program stands in for flock (passing it to the kernel), so that a test
// can put another file in the path's place between an open and its lock.

#include "ZipTestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_ZipWriterLock {

namespace {

// Runs before each lock while set (not before those it takes itself).
std::function<void()> g_beforeLock;
bool g_inHook = false;
// When set, each lock fails with this error instead.
int g_lockError = 0;

} // namespace

} // namespace test_ZipWriterLock

extern "C" int flock(int fd, int operation)
{
    using namespace test_ZipWriterLock;
    if (g_beforeLock && !g_inHook) {
        g_inHook = true;
        g_beforeLock();
        g_inHook = false;
    }
    if (g_lockError) {
        errno = g_lockError;
        return -1;
    }
    return static_cast<int>(syscall(SYS_flock, fd, operation));
}

namespace test_ZipWriterLock {

using namespace zipkit;
using namespace zktest;

namespace {

// A file the test opens itself, read-only, that takes no lock and no mark.
class PlainFile : public ZipAbstractFile {
public:
    explicit PlainFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~PlainFile() override { ::close(m_fd); }
    std::size_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override
    {
        const ssize_t k = ::pread(m_fd, buf, n, static_cast<off_t>(offset));
        return k < 0 ? 0 : static_cast<std::size_t>(k);
    }
    void WriteAt(std::uint64_t, const void*, std::size_t) override { throw std::logic_error("read-only"); }
    std::uint64_t GetLength() const override
    {
        struct stat st;
        return ::fstat(m_fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
    void SetLength(std::uint64_t) override { throw std::logic_error("read-only"); }
    bool IsReadOnly() const override { return true; }

private:
    int m_fd;
};

std::string BeingWritten(const std::string& path)
{
    return "The file '" + path + "' is being written by another writer; it is left as it is.";
}

// The description of the ZipException the open throws ("" when it opens).
std::string OpenFailure(ZipArchive& zip, const std::string& path, int mode)
{
    try {
        EXPECT_TRUE(zip.Open(path, mode));
    } catch (const ZipException& e) {
        EXPECT_EQ(e.GetCause(), ZipException::fileError);
        EXPECT_TRUE(zip.IsClosed());
        return e.GetErrorDescription();
    }
    return "";
}

// An archive of one entry at path.
void WriteArchive(const std::string& path, const std::string& name, const std::string& data)
{
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
    ASSERT_TRUE(Add(zip, name, data));
    zip.Close();
}

// Python's zipfile: "name=content" per entry (the size for a long one),
// after its own CRC test.
std::string PeerListing(const TempDir& dir, const std::string& path)
{
    const RunResult r = Python(dir, "import zipfile\n"
                                    "z = zipfile.ZipFile('" + path + "')\n"
                                    "assert z.testzip() is None\n"
                                    "d = [(n, z.read(n)) for n in z.namelist()]\n"
                                    "print(';'.join('%s=%s' % (n, b.decode() if len(b) < 100 else len(b)) for n, b in d))\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    return r.out;
}

} // namespace

TEST(ZipKitWriterLock, SecondWriterFailsAtOnceAndChangesNothingWhileReadersGoOn)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    const int writers[] = {ZipArchive::zipOpen, ZipArchive::zipCreate};
    for (const int first : writers) {
        for (const int second : writers) {
            SCOPED_TRACE(testing::Message() << "held in mode " << first << ", opened again in mode " << second);
            WriteArchive(path, "old.txt", "old");
            ZipArchive reader;  // open before the writer: takes no lock
            ASSERT_TRUE(reader.Open(path, ZipArchive::zipOpenReadOnly));
            ZipArchive holder;
            ASSERT_TRUE(holder.Open(path, first));
            ASSERT_TRUE(Add(holder, "big.txt", Compressible(3 << 20, 5)));  // on disk before close
            const std::string held = ReadFile(path);

            ZipArchive other;
            EXPECT_EQ(OpenFailure(other, path, second), BeingWritten(path));
            EXPECT_TRUE(ReadFile(path) == held) << "the file changed";
            if (first == ZipArchive::zipOpen) {
                // Readers, old and new, read the last complete state.
                ZipArchive late;
                ASSERT_TRUE(late.Open(path, ZipArchive::zipOpenReadOnly));
                EXPECT_EQ(Read(late, "old.txt"), "old");
                EXPECT_EQ(Read(reader, "old.txt"), "old");
            }

            ASSERT_TRUE(Add(holder, "new.txt", "new"));
            holder.Close();
            EXPECT_EQ(PeerListing(dir, path), std::string(first == ZipArchive::zipOpen ? "old.txt=old;" : "") +
                                                  "big.txt=" + std::to_string(3 << 20) + ";new.txt=new\n");
            EXPECT_EQ(OpenFailure(other, path, second), "");  // free again
            other.Close();
        }
    }
}

TEST(ZipKitWriterLock, EveryWayTheWriterEndsFreesTheFile)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    const std::string notZip = dir.File("b.zip");
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"normal close",
         [&] {
             ZipArchive zip;
             ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
             ASSERT_TRUE(Add(zip, "x", "y"));
             zip.Close();
         }},
        {"abort close",
         [&] {
             ZipArchive zip;
             ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
             ASSERT_TRUE(Add(zip, "x", Compressible(3 << 20, 1)));
             zip.Close(ZipArchive::afAfterException);
             EXPECT_TRUE(zip.IsClosed());
         }},
        {"destructor",
         [&] {
             ZipArchive zip;
             ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
             ASSERT_TRUE(Add(zip, "x", "y"));
         }},
        {"open that fails on the archive",
         [&] {
             WriteFile(notZip, "not a zip archive at all, only text");
             ZipArchive zip;
             EXPECT_EQ(CauseOf([&] { zip.Open(notZip, ZipArchive::zipOpen); }), ZipException::badZipFile);
             EXPECT_TRUE(zip.IsClosed());
         }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        WriteArchive(path, "old.txt", "old");
        end();
        const std::string target = std::string(what).find("fails") != std::string::npos ? notZip : path;
        ZipArchive next;
        EXPECT_EQ(OpenFailure(next, target, ZipArchive::zipCreate), "");
        ASSERT_TRUE(Add(next, "after", "after"));
        next.Close();
        EXPECT_EQ(PeerListing(dir, target), "after=after\n");
    }
}

TEST(ZipKitWriterLock, PathReplacedBeforeTheLockIsOpenedAgain)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    const std::string other = dir.File("other.zip");
    for (const int mode : {ZipArchive::zipOpen, ZipArchive::zipCreate}) {
        SCOPED_TRACE(mode);
        WriteArchive(path, "old.txt", "old");
        WriteArchive(other, "replacing.txt", "replacing");
        // The old file is kept open (another link) to see that it stays as it was.
        ASSERT_EQ(::link(path.c_str(), dir.File("old-link.zip").c_str()), 0);
        const std::string oldBytes = ReadFile(path);
        int locks = 0;
        g_beforeLock = [&] {
            if (locks++ == 0) {
                ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
            }
        };
        ZipArchive zip;
        EXPECT_EQ(OpenFailure(zip, path, mode), "");
        g_beforeLock = nullptr;
        EXPECT_EQ(locks, 2);
        if (mode == ZipArchive::zipOpen) {
            ASSERT_EQ(zip.GetCount(), 1u);
            EXPECT_EQ(Read(zip, "replacing.txt"), "replacing");
        }
        ASSERT_TRUE(Add(zip, "added.txt", "added"));
        zip.Close();
        EXPECT_EQ(PeerListing(dir, path),
                  mode == ZipArchive::zipOpen ? "replacing.txt=replacing;added.txt=added\n" : "added.txt=added\n");
        EXPECT_TRUE(ReadFile(dir.File("old-link.zip")) == oldBytes) << "the replaced file changed";
        ASSERT_EQ(::unlink(dir.File("old-link.zip").c_str()), 0);
    }

    // A path replaced before every lock: the open gives up, the file untouched.
    WriteArchive(path, "old.txt", "old");
    int locks = 0;
    g_beforeLock = [&] {
        ++locks;
        WriteArchive(other, "replacing.txt", std::to_string(locks));
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    };
    ZipArchive zip;
    EXPECT_EQ(OpenFailure(zip, path, ZipArchive::zipCreate), BeingWritten(path));
    g_beforeLock = nullptr;
    EXPECT_GT(locks, 1);
    EXPECT_LT(locks, 100);
    EXPECT_EQ(PeerListing(dir, path), "replacing.txt=" + std::to_string(locks) + "\n");
}

// A file system without locks is written unlocked; any other failure to lock
// refuses the open and leaves the file as it was.
TEST(ZipKitWriterLock, FileSystemWithoutLocksIsWrittenUnlocked)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        WriteArchive(path, "old.txt", "old");
        g_lockError = error;
        ZipArchive zip;
        EXPECT_EQ(OpenFailure(zip, path, ZipArchive::zipOpen), "");
        ASSERT_TRUE(Add(zip, "added.txt", "added"));
        zip.Close();
        g_lockError = 0;
        EXPECT_EQ(PeerListing(dir, path), "old.txt=old;added.txt=added\n");
    }
    const std::string oldBytes = ReadFile(path);
    g_lockError = EIO;
    ZipArchive zip;
    EXPECT_EQ(OpenFailure(zip, path, ZipArchive::zipCreate), "Cannot lock '" + path + "': " + std::strerror(EIO));
    g_lockError = 0;
    EXPECT_TRUE(ReadFile(path) == oldBytes);
}

TEST(ZipKitWriterLock, ReadersSeeTheWritersMarkAndWhatItsAppendReplaced)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "kept.txt", "kept"));
        ASSERT_TRUE(Add(zip, "replaced.txt", "old"));
        zip.Close();
    }
    // The mark, as any process sees it with a descriptor of its own.
    const auto marked = [&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock l;
        std::memset(&l, 0, sizeof l);
        l.l_type = F_RDLCK;
        l.l_whence = SEEK_SET;
        l.l_start = std::numeric_limits<off_t>::max() - 1;
        l.l_len = 1;
        const bool seen = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
        ::close(fd);
        return seen;
    };
    EXPECT_FALSE(marked());
    // A reader of the kit marks itself; one on a file of its own does not.
    ZipArchive before, blind;
    ASSERT_TRUE(before.Open(path, ZipArchive::zipOpenReadOnly));
    PlainFile plain(path);
    ASSERT_TRUE(blind.Open(plain, ZipArchive::zipOpenReadOnly));
    {
        ZipArchive writer;
        ASSERT_TRUE(writer.Open(path, ZipArchive::zipOpen));
        EXPECT_TRUE(marked());
        ASSERT_TRUE(Add(writer, "big.bin", Random(256 << 10, 3), 0));  // on disk, past the end record
        // A reader now reads the last complete state: an append going on,
        // not one that did not finish.
        ZipArchive during;
        ASSERT_TRUE(during.Open(path, ZipArchive::zipOpenReadOnly));
        EXPECT_FALSE(during.WasInterrupted());
        EXPECT_EQ(during.GetCount(), 2u);
        EXPECT_EQ(Read(during, "replaced.txt"), "old");
        ASSERT_TRUE(writer.RemoveFile(writer.FindFile("replaced.txt")));
        ASSERT_TRUE(Add(writer, "replaced.txt", "new"));
        EXPECT_FALSE(before.ChangedSinceOpen());
        writer.Close();
    }
    EXPECT_FALSE(marked());
    // The readers of the old state: the old directory is gone, but what the
    // append replaced stays for them while a marked reader has the file open.
    EXPECT_TRUE(before.ChangedSinceOpen());
    EXPECT_EQ(Read(before, "replaced.txt"), "old");
    EXPECT_EQ(Read(blind, "replaced.txt"), "old");
    EXPECT_EQ(Read(before, "kept.txt"), "kept");
    ZipArchive after;
    ASSERT_TRUE(after.Open(path, ZipArchive::zipOpenReadOnly));
    EXPECT_FALSE(after.ChangedSinceOpen());
    EXPECT_EQ(Read(after, "replaced.txt"), "new");
    before.Close();
    after.Close();
    // The next append that finds no marked reader overwrites the records left:
    // the reader that did not mark itself is told what it can no longer read.
    {
        ZipArchive writer;
        ASSERT_TRUE(writer.Open(path, ZipArchive::zipOpen));
        ASSERT_TRUE(Add(writer, "more.txt", "more"));
        writer.Close();
    }
    EXPECT_EQ(ReadFile(path).find("old"), std::string::npos);
    try {
        Read(blind, "replaced.txt");
        ADD_FAILURE() << "a replaced entry read";
    } catch (const ZipException& e) {
        EXPECT_EQ(e.GetCause(), ZipException::fileChanged);
        EXPECT_EQ(e.GetErrorDescription(),
                  "'replaced.txt' was replaced by a later write of the file ''; open the file again to read it.");
    }
    EXPECT_EQ(Read(blind, "kept.txt"), "kept");
    // Bytes after the end record with no writer: an append that did not finish.
    {
        FILE* f = std::fopen(path.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        const std::string tail = Random(100 << 10, 4);
        std::fwrite(tail.data(), 1, tail.size(), f);
        std::fclose(f);
    }
    ZipArchive cut;
    ASSERT_TRUE(cut.Open(path, ZipArchive::zipOpenReadOnly));
    EXPECT_TRUE(cut.WasInterrupted());
}

TEST(ZipKitWriterLock, AFileBeingCreatedIsBeingWrittenForItsReaders)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    WriteArchive(path, "old.txt", "old");
    ZipArchive maker;
    ASSERT_TRUE(maker.Open(path, ZipArchive::zipCreate));
    for (const bool withEntry : {false, true}) {
        SCOPED_TRACE(withEntry);
        if (withEntry) {
            ASSERT_TRUE(Add(maker, "big.bin", Random(256 << 10, 5), 0));
        }
        // A reader in this process, and one in another.
        ZipArchive reader;
        EXPECT_EQ(OpenFailure(reader, path, ZipArchive::zipOpenReadOnly),
                  "The file '" + path + "' is being written in this program; try again once it is written.");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ZipArchive other;
            _exit(OpenFailure(other, path, ZipArchive::zipOpenReadOnly) ==
                          "The file '" + path + "' is being written by another program; try again once it is written."
                      ? 0
                      : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    maker.Close();
    ZipArchive reader;
    ASSERT_TRUE(reader.Open(path, ZipArchive::zipOpenReadOnly));
    EXPECT_EQ(reader.GetCount(), 1u);
}

} // namespace test_ZipWriterLock
