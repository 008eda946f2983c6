// Failures of the system calls under a disk file, injected where the kit
// calls them: the program is linked with --wrap for pwrite, fdatasync, fsync,
// renameat, fcntl and the extended attribute calls, and the stand-ins below pass each call on or fail it as a test
// arms them. An append whose new state may not last a crash fails its close,
// saying that the file holds the new state and what may remain of the old;
// one whose tidy-up fails after the sync warns instead; a close that found
// no space can be called again; a write cut short by a full disk leaves the
// last good state, cut back to its end; a failed rewrite leaves the new
// state in the old file. Without leases or extended attributes, the look for
// copies that killed closes left keeps what another process has open.

#include "ZipTestSupport.h"
#include "detail/ZipFormat.h"

#include "detail/ZipCopyName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <functional>
#include <set>

namespace test_ZipSysFaults {

using namespace zipkit;
using namespace zktest;

namespace {

// What the stand-ins do; everything passes while nothing is armed.
struct Faults {
    // Bytes all files together may still grow by (-1: any): the write that
    // passes it is cut short there, and every later one that grows a file
    // fails with ENOSPC.
    long long growthLeft = -1;
    // Writes that pass before one fails with EIO, counted from the first
    // fdatasync on (-1: none fails).
    int writesAfterSync = -1;
    int fdatasyncErrno = 0;
    int fsyncErrno = 0;
    bool fsyncOfFolders = false;  // which fsync fails: of a folder or of a file
    int renameErrno = 0;
    std::function<void()> afterRename;  // runs after a rename that passed
    std::function<void()> afterSync;    // runs after an fdatasync that passed
    int leaseErrno = 0;  // of every F_SETLEASE
    int xattrErrno = 0;  // of every fgetxattr and fsetxattr
    bool synced = false;
};
Faults g_faults;

off_t SizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

class ArmedFaults {
public:
    explicit ArmedFaults(const Faults& f) { g_faults = f; }
    ~ArmedFaults() { g_faults = Faults(); }
};

} // namespace

extern "C" {

ssize_t __real_pwrite(int fd, const void* buf, size_t n, off_t offset);
int __real_fdatasync(int fd);
int __real_fsync(int fd);
int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);
int __real_fcntl(int fd, int cmd, ...);
ssize_t __real_fgetxattr(int fd, const char* name, void* value, size_t size);
int __real_fsetxattr(int fd, const char* name, const void* value, size_t size, int flags);

ssize_t __wrap_pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    Faults& f = g_faults;
    if (f.synced && f.writesAfterSync >= 0 && f.writesAfterSync-- == 0) {
        errno = EIO;
        return -1;
    }
    if (f.growthLeft >= 0) {
        const long long end = static_cast<long long>(offset) + static_cast<long long>(n);
        const long long size = SizeOf(fd);
        const long long growth = end > size ? end - std::max<long long>(offset, size) : 0;
        if (growth > f.growthLeft) {
            const size_t part = static_cast<size_t>(static_cast<long long>(n) - growth + f.growthLeft);
            f.growthLeft = 0;
            if (part == 0) {
                errno = ENOSPC;
                return -1;
            }
            return __real_pwrite(fd, buf, part, offset);  // short: what fitted
        }
        f.growthLeft -= growth;
    }
    return __real_pwrite(fd, buf, n, offset);
}

ssize_t __real_pwrite64(int fd, const void* buf, size_t n, off_t offset);
ssize_t __wrap_pwrite64(int fd, const void* buf, size_t n, off_t offset) { return __wrap_pwrite(fd, buf, n, offset); }

int __wrap_fdatasync(int fd)
{
    g_faults.synced = true;
    if (g_faults.fdatasyncErrno) {
        errno = g_faults.fdatasyncErrno;
        return -1;
    }
    const int r = __real_fdatasync(fd);
    if (r == 0 && g_faults.afterSync)
        g_faults.afterSync();
    return r;
}

int __wrap_fsync(int fd)
{
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (g_faults.fsyncErrno && folder == g_faults.fsyncOfFolders) {
        errno = g_faults.fsyncErrno;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (g_faults.renameErrno) {
        errno = g_faults.renameErrno;
        return -1;
    }
    const int r = __real_renameat(fromFolder, from, toFolder, to);
    if (r == 0 && g_faults.afterRename)
        g_faults.afterRename();
    return r;
}

// Every command of fcntl takes one argument or none: an int or a pointer.
int __wrap_fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (cmd == F_SETLEASE && g_faults.leaseErrno) {
        errno = g_faults.leaseErrno;
        return -1;
    }
    return __real_fcntl(fd, cmd, arg);
}

ssize_t __wrap_fgetxattr(int fd, const char* name, void* value, size_t size)
{
    if (g_faults.xattrErrno) {
        errno = g_faults.xattrErrno;
        return -1;
    }
    return __real_fgetxattr(fd, name, value, size);
}

int __wrap_fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    if (g_faults.xattrErrno) {
        errno = g_faults.xattrErrno;
        return -1;
    }
    return __real_fsetxattr(fd, name, value, size, flags);
}

} // extern "C"

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What the append with the faults armed threw (the description), or what
// its close warned of when it threw nothing.
struct Outcome {
    std::string thrown, warned;
    bool wroteNewState = false;  // as the close tells it
};
Outcome Append(const std::string& path, const Faults& faults = Faults())
{
    ArmedFaults armed(faults);
    Outcome o;
    try {
        o.warned = AppendToBase(path, &o.wroteNewState);
    } catch (const ZipException& e) {
        EXPECT_EQ(e.GetCause(), ZipException::fileError);
        o.thrown = e.GetErrorDescription();
    }
    return o;
}

} // namespace

// A failed sync of the new state fails the close: it may not last a crash.
// Zeroing that fails after the sync leaves the new state standing: the close
// succeeds and warns that replaced bytes may remain.
TEST(ZipKitSysFaults, ASyncThatFailsFailsTheCloseAndZeroingThatFailsWarns)
{
    // Few dead bytes: the append overwrites them in place.
    const std::size_t big = 256 << 10;
    const std::string replaced = BaseEntries(big)["big.bin"];
    struct Case {
        const char* name;
        Faults faults;
        const char* says;  // what the description tells of the old bytes
        bool thrown;
    };
    Faults syncFails, zeroingFails;
    syncFails.fdatasyncErrno = EIO;
    zeroingFails.writesAfterSync = 1;
    const Case cases[] = {
        {"sync", syncFails, "Cannot sync", true},
        {"zeroing", zeroingFails, "Cannot write", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("archive.zip");
        WriteBase(path, big);
        const Outcome o = Append(path, c.faults);
        const std::string& failure = c.thrown ? o.thrown : o.warned;
        EXPECT_EQ((c.thrown ? o.warned : o.thrown), "");
        if (c.thrown) {
            EXPECT_NE(failure.find("it may not last a crash"), std::string::npos) << failure;
        }
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        EXPECT_NE(failure.find("The file holds the archive's new state"), std::string::npos) << failure;
        EXPECT_NE(failure.find("were not overwritten and may still be read from it"), std::string::npos) << failure;
        EXPECT_TRUE(o.wroteNewState);
        EXPECT_TRUE(Entries(path) == AppendedEntries());
        const std::string bytes = ReadFile(path);
        EXPECT_NE(bytes.find(replaced.substr(big - 4096, 64)), std::string::npos);
        PeersRead(path);
    }
    // Without a fault nothing of the replaced entry is left.
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteBase(path, big);
    const Outcome o = Append(path);
    EXPECT_EQ(o.thrown, "");
    EXPECT_EQ(o.warned, "");
    EXPECT_EQ(ReadFile(path).find(replaced.substr(big - 4096, 64)), std::string::npos);
}

// With Zip64 end records (their bound lowered for the small archive), the
// append that replaced the first record copies a small one to the file's
// start: a write of the copy, or of the directory that lists it there, that
// fails only warns, and the fillers still go over what the append freed.
TEST(ZipKitSysFaults, ACopyToTheFileStartThatFailsOnlyWarns)
{
    const std::size_t big = 256 << 10;
    const std::string replaced = BaseEntries(big)["big.bin"];
    struct Zip64From {
        std::uint64_t saved = detail::Zip64Threshold();
        Zip64From() { detail::Zip64Threshold() = 1000; }
        ~Zip64From() { detail::Zip64Threshold() = saved; }
    } zip64;
    // The writes after the sync of the new state: the old end record's
    // signature, the filler over the old directory (a first header, zeros,
    // its header), the filler behind the copy (a first header, four pieces
    // of zeros, its header), the copy, then (after its sync) the directory.
    for (int writes : {4, 10, 11}) {
        SCOPED_TRACE(writes);
        TempDir dir;
        const std::string path = dir.File("archive.zip");
        WriteBase(path, big);
        Faults f;
        f.writesAfterSync = writes;
        const Outcome o = Append(path, f);
        EXPECT_EQ(o.thrown, "");
        EXPECT_TRUE(o.wroteNewState);
        EXPECT_NE(o.warned.find("The record of 'keep.txt' was not copied to the start of the file"), std::string::npos)
            << o.warned;
        EXPECT_NE(o.warned.find("Cannot write"), std::string::npos) << o.warned;
        EXPECT_TRUE(Entries(path) == AppendedEntries());
        EXPECT_EQ(ReadFile(path).find(replaced.substr(big - 4096, 64)), std::string::npos);
        PeersRead(path);
    }
    // Without a fault the copy stands first.
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteBase(path, big);
    const Outcome o = Append(path);
    EXPECT_EQ(o.warned, "");
    EXPECT_EQ(ReadFile(path).compare(30, 8, "keep.txt"), 0);
}

// A reader that opens once the copy to the file's start is synced reads the
// directory that names the record's old copy, which the close then leaves;
// the next append of the same process fills it (the close that left it did
// not note the file as filled).
TEST(ZipKitSysFaults, TheRecordsOldCopyKeptForAReaderIsFilledByTheNextAppend)
{
    const std::size_t big = 256 << 10;
    struct Zip64From {
        std::uint64_t saved = detail::Zip64Threshold();
        Zip64From() { detail::Zip64Threshold() = 1000; }
        ~Zip64From() { detail::Zip64Threshold() = saved; }
    } zip64;
    // The local headers of keep.txt in the file.
    const auto copies = [](const std::string& bytes) {
        int n = 0;
        for (std::size_t at = bytes.find("PK\3\4"); at != std::string::npos; at = bytes.find("PK\3\4", at + 1))
            n += bytes.compare(at + 26, 2, "\10\0", 2) == 0 && bytes.compare(at + 30, 8, "keep.txt") == 0;
        return n;
    };
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteBase(path, big);
    ZipArchive reader;
    Faults f;
    f.afterSync = [&] {
        if (reader.IsClosed() && ReadFile(path).compare(30, 8, "keep.txt") == 0) {
            EXPECT_TRUE(reader.Open(path, ZipArchive::zipOpenReadOnly));
        }
    };
    const Outcome o = Append(path, f);
    EXPECT_EQ(o.thrown, "");
    EXPECT_EQ(o.warned, "");
    ASSERT_FALSE(reader.IsClosed());
    EXPECT_EQ(Read(reader, "keep.txt"), AppendedEntries()["keep.txt"]);
    reader.Close();
    EXPECT_EQ(copies(ReadFile(path)), 2);
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        ASSERT_TRUE(Add(zip, "more.txt", "more"));
        zip.Close();
        EXPECT_TRUE(zip.CloseWarnings().empty());
    }
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.compare(30, 8, "keep.txt"), 0);
    EXPECT_EQ(copies(bytes), 1);
    std::map<std::string, std::string> expect = AppendedEntries();
    expect["more.txt"] = "more";
    EXPECT_TRUE(Entries(path) == expect);
    PeersRead(path);
}

TEST(ZipKitSysFaults, ZeroingThatFailsHalfwayTellsTheBytesLeft)
{
    const std::size_t big = 256 << 10;
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteBase(path, big);
    // The old end record's signature goes first, then the filler over the
    // old directory and end record, then those over the records of the
    // replaced entries: each a first header, its zeros in pieces of 64 KiB,
    // then its own header.
    const std::string base = ReadFile(path);
    const std::size_t oldDirectory = base.size() - (static_cast<unsigned char>(base[base.size() - 6]) |
                                                    static_cast<unsigned char>(base[base.size() - 5]) << 8 |
                                                    static_cast<unsigned char>(base[base.size() - 4]) << 16);
    Faults f;
    f.writesAfterSync = 1 + 3 + 1 + 2;
    const std::string failure = Append(path, f).warned;
    // "N of the M bytes", N the bytes of data that remain among the gaps.
    unsigned long long left = 0, total = 0;
    const std::size_t at = failure.find("The file holds the archive's new state; ");
    ASSERT_NE(at, std::string::npos) << failure;
    ASSERT_EQ(std::sscanf(failure.c_str() + at, "The file holds the archive's new state; %llu of the %llu bytes", &left,
                          &total), 2)
        << failure;
    EXPECT_EQ(total - left, (2u << 16) + oldDirectory);
    const std::string bytes = ReadFile(path);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) nonZero += bytes[i] != 0;
    EXPECT_GE(nonZero, left);
    EXPECT_TRUE(Entries(path) == AppendedEntries());
}

TEST(ZipKitSysFaults, AWriteCutShortByAFullDiskLeavesTheLastGoodState)
{
    // Over free space from none to more than the append needs: the append
    // in place (few dead bytes), and the one that writes the file anew.
    for (std::size_t big : {std::size_t(64) << 10, std::size_t(1536) << 10}) {
        SCOPED_TRACE(big);
        TempDir dir;
        const std::string base = dir.File("base.zip"), path = dir.File("archive.zip");
        WriteBase(base, big);
        const std::string baseBytes = ReadFile(base);
        int old = 0, fresh = 0, freshButFailed = 0;
        for (long long space = 0; space < 16000; space += space < 3000 ? 67 : 1009) {
            SCOPED_TRACE(space);
            WriteFile(path, baseBytes);
            Faults f;
            f.growthLeft = space;
            const Outcome o = Append(path, f);
            EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"archive.zip", "base.zip"}));
            int* seen = nullptr;
            if (ReadFile(path) == baseBytes) {
                // Failed before the new directory: the last good state.
                seen = &old;
                EXPECT_NE(o.thrown.find("No space left on device"), std::string::npos) << o.thrown;
                EXPECT_FALSE(o.wroteNewState);
            } else {
                // The new state stands; a copy that found no space only warns.
                EXPECT_EQ(o.thrown, "");
                EXPECT_TRUE(o.wroteNewState);
                EXPECT_TRUE(Entries(path) == AppendedEntries());
                seen = o.warned.empty() ? &fresh : &freshButFailed;
                if (!o.warned.empty()) {
                    EXPECT_NE(o.warned.find("it is not written anew, since writing it anew failed: Cannot write"),
                              std::string::npos)
                        << o.warned;
                    EXPECT_NE(o.warned.find("No space left on device"), std::string::npos) << o.warned;
                }
            }
            if ((*seen)++ == 0) PeersRead(path);  // the first file of each outcome
        }
        EXPECT_GT(old, 10);
        EXPECT_GT(fresh, 0);
        EXPECT_EQ(freshButFailed > 0, big > (1u << 20));
    }
}

// A close that found no space before its new directory stood leaves the
// archive open as it was: called again once there is room, it writes the
// whole session; an abort close instead leaves the last good state.
TEST(ZipKitSysFaults, ACloseThatFoundNoSpaceCanBeCalledAgain)
{
    for (std::size_t big : {std::size_t(64) << 10, std::size_t(1536) << 10}) {
        SCOPED_TRACE(big);
        TempDir dir;
        const std::string base = dir.File("base.zip"), path = dir.File("archive.zip");
        WriteBase(base, big);
        const std::string baseBytes = ReadFile(base);
        int retried = 0;
        for (long long space = 0; space < 4000; space += 53) {
            SCOPED_TRACE(space);
            WriteFile(path, baseBytes);
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
            zip.RemoveFile(zip.FindFile("big.bin"));
            ASSERT_TRUE(Add(zip, "big.bin", AppendedEntries()["big.bin"]));
            ASSERT_TRUE(Add(zip, "new.txt", AppendedEntries()["new.txt"]));
            std::string failure;
            {
                Faults f;
                f.growthLeft = space;
                ArmedFaults armed(f);
                try {
                    zip.Close();
                } catch (const ZipException& e) {
                    failure = e.GetErrorDescription();
                }
            }
            if (failure.empty()) {
                EXPECT_TRUE(zip.IsClosed());
                continue;
            }
            ++retried;
            EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
            ASSERT_FALSE(zip.IsClosed());
            EXPECT_FALSE(zip.CloseWroteNewState());
            EXPECT_TRUE(Entries(path) == BaseEntries(big)) << "the last good state";
            EXPECT_NO_THROW(zip.Close());
            EXPECT_TRUE(zip.IsClosed());
            EXPECT_TRUE(zip.CloseWroteNewState());
            EXPECT_TRUE(Entries(path) == AppendedEntries());
            EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"archive.zip", "base.zip"}));
            if (retried == 1) PeersRead(path);
        }
        EXPECT_GT(retried, 10);
    }
}

// A rewrite that fails before its rename leaves the new state in the old
// file, synced there: the close succeeds and warns that the file keeps its
// dead bytes. Only a rename that may not last a crash fails the close.
TEST(ZipKitSysFaults, AFailedRewriteLeavesTheNewStateInTheOldFile)
{
    struct Case {
        const char* name;
        Faults faults;
        const char* says;
        bool renamed;
    };
    Faults copySync, rename, busy, folderSync;
    copySync.fsyncErrno = EIO;
    rename.renameErrno = EXDEV;
    busy.renameErrno = EBUSY;
    folderSync.fsyncErrno = EIO;
    folderSync.fsyncOfFolders = true;
    const Case cases[] = {
        {"sync of the new file", copySync, "writing it anew failed: Cannot sync", false},
        {"rename", rename, "writing it anew failed: Cannot rename a file over", false},
        {"rename over a mount", busy, "Device or resource busy", false},
        {"sync of the folder", folderSync, "Cannot sync the folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("archive.zip");
        WriteBase(path, 1536 << 10);
        const ino_t before = InodeOf(path);
        const Outcome o = Append(path, c.faults);
        const std::string& failure = c.renamed ? o.thrown : o.warned;
        EXPECT_EQ((c.renamed ? o.warned : o.thrown), "");
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.renamed ? "The file holds the archive's new state" : "keeps the"), std::string::npos)
            << failure;
        EXPECT_NE(failure.find(c.renamed ? "the rename may not last a crash" : "bytes that no entry uses any more"),
                  std::string::npos)
            << failure;
        EXPECT_TRUE(o.wroteNewState);
        EXPECT_EQ(InodeOf(path) != before, c.renamed);
        EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"archive.zip"});
        EXPECT_TRUE(Entries(path) == AppendedEntries());
        PeersRead(path);
    }
}

// The file written anew is held from before its rename until the close ends:
// a writer that opens the path in between finds it being written.
TEST(ZipKitSysFaults, TheFileWrittenAnewIsHeldUntilTheCloseEnds)
{
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteBase(path, 1536 << 10);
    const ino_t before = InodeOf(path);
    std::string second;
    Faults faults;
    faults.afterRename = [&] {
        ZipArchive other;
        try {
            other.Open(path, ZipArchive::zipOpen);
            second = "opened";
            other.Close(ZipArchive::afAfterException);
        } catch (const ZipException& e) {
            second = e.GetErrorDescription();
        }
    };
    EXPECT_EQ(Append(path, faults).thrown, "");
    EXPECT_NE(InodeOf(path), before) << "the append did not write the file anew";
    EXPECT_EQ(second, "The file '" + path + "' is being written by another writer; it is left as it is.");
    EXPECT_TRUE(Entries(path) == AppendedEntries());
    ZipArchive after;
    EXPECT_TRUE(after.Open(path, ZipArchive::zipOpen));
    after.Close();
    PeersRead(path);
}

// Where no lease is granted (a file of another owner, a file system without
// leases), the look for copies that killed closes left walks the processes'
// descriptors; where the file system keeps no extended attributes, it reads
// the whole folder at every open. Either way a copy that another process has
// open stays, and the first writer's open after that process closed it
// removes it, though the folder has not changed since.
TEST(ZipKitSysFaults, WithoutLeasesOrAttributesACopyOpenElsewhereStaysUntilClosed)
{
    struct Case {
        const char* name;
        int leaseErrno, xattrErrno;
    };
    const Case cases[] = {{"no lease", EINVAL, 0}, {"no attributes", 0, ENOTSUP}, {"neither", EACCES, ENOTSUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("archive.zip");
        WriteBase(path, 1000);
        const std::string archive = ReadFile(path);
        const std::string stem = dir.File(detail::CopyNamePrefix("archive.zip")) +
                                 detail::ThisCopyMaker().substr(0, 16) + "-" + std::to_string(GonePid()) + "-";
        const std::string free = stem + "Free00", open = stem + "Open00";
        WriteFile(free, archive);
        WriteFile(open, archive);
        int gate[2], ready[2];
        ASSERT_EQ(::pipe(gate), 0);
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::close(gate[1]);
            char ch = ::open(open.c_str(), O_RDONLY) >= 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ch, 1);
            (void)!::read(gate[0], &ch, 1);  // until the test closes its end
            _exit(0);
        }
        ::close(gate[0]);
        ::close(ready[1]);
        char opened = 0;
        ASSERT_EQ(::read(ready[0], &opened, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(opened, 'y');
        Faults faults;
        faults.leaseErrno = c.leaseErrno;
        faults.xattrErrno = c.xattrErrno;
        EXPECT_EQ(Append(path, faults).thrown, "");
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"archive.zip", open.substr(dir.Path().size() + 1)}));
        ::close(gate[1]);
        ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
        AgeFolder(dir.Path());
        {
            ArmedFaults armed(faults);
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
            zip.Close();
        }
        EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"archive.zip"});
        PeersRead(path);
    }
}

} // namespace test_ZipSysFaults
