// What a writer's open removes beside its file: a copy that a killed close of
// the kit left (its form of name, a maker that is gone, one link, a zip or
// nothing in it, no lock, open or mapped nowhere else), and nothing else. Each
// planted file is checked for its bytes and inode after an open for append and
// a create of the target. Where the folder has not changed since the file's
// last write, the open looks only at the copies the last look left, named in
// a record on the file, which names nothing else.

#include "ZipTestSupport.h"

#include "detail/ZipCopyName.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace test_ZipLeftovers {

using namespace zipkit;
using namespace zktest;

namespace {

// A child that holds what it is given until the test ends it.
class Holder {
public:
    // hold runs in the child before it waits.
    template <typename F>
    explicit Holder(F hold)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            hold();
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            for (;;)
                ::pause();
        }
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Holder() { Release(); }
    // Ends the child and waits for it.
    void Release()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

struct Planted {
    std::string path;
    std::string bytes;
    ino_t inode = 0;
};

Planted Plant(const std::string& path, const std::string& bytes)
{
    WriteFile(path, bytes);
    struct stat st;
    ::stat(path.c_str(), &st);
    return {path, bytes, st.st_ino};
}

void ExpectKept(const Planted& p)
{
    struct stat st;
    ASSERT_EQ(::lstat(p.path.c_str(), &st), 0) << p.path;
    EXPECT_EQ(st.st_ino, p.inode) << p.path;
    EXPECT_TRUE(ReadFile(p.path) == p.bytes) << p.path;
}

void WriteArchive(const std::string& path, const std::string& name, const std::string& data)
{
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
    ASSERT_TRUE(Add(zip, name, data));
    zip.Close();
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

TEST(ZipKitLeftovers, OnlyCopiesThatKilledClosesLeftGo)
{
    TempDir dir;
    // Two targets whose names share their first 230 bytes (239 bytes long).
    const std::string shared(230, 'n');
    const std::string target = dir.File(shared + "-one.qmfx"), other = dir.File(shared + "-two.qmfx");
    WriteArchive(target, "a.txt", "a");
    WriteArchive(other, "a.txt", "a");
    const std::string archive = ReadFile(target);
    const std::string prefix = dir.File(detail::CopyNamePrefix(shared + "-one.qmfx"));
    const std::string here = detail::ThisCopyMaker().substr(0, 16);  // this host and boot
    ASSERT_NE(prefix, dir.File(detail::CopyNamePrefix(shared + "-two.qmfx")));
    const auto copyName = [&](const std::string& maker, pid_t pid, const char* x) {
        return prefix + maker + "-" + std::to_string(pid) + "-" + x;
    };
    const pid_t gone = GonePid();

    // What goes: copies of the target by gone makers, whole or empty.
    const std::vector<std::string> removed = {copyName(here, gone, "Abc123"), copyName(here, gone, "Empty0")};
    Plant(removed[0], archive);
    Plant(removed[1], "");

    // What stays.
    std::vector<Planted> kept;
    kept.push_back(Plant(dir.File("." + shared + "-one.qmfx.Abc123"), archive));  // rsync's and mkstemp's form
    kept.push_back(Plant(dir.File("." + shared + "-one.qmfx.backup"), archive));
    kept.push_back(Plant(dir.File(detail::CopyNamePrefix(shared + "-two.qmfx") + here + "-" + std::to_string(gone) +
                                  "-Other1"),
                         archive));  // the other target's copy
    kept.push_back(Plant(copyName(here, gone, "NotZip"), "not an archive"));
    kept.push_back(Plant(copyName("0123456789abcdef", gone, "Remote"), archive));  // another host's
    kept.push_back(Plant(copyName(here, gone, "Linked"), archive));
    ASSERT_EQ(::link(kept.back().path.c_str(), dir.File("link").c_str()), 0);
    kept.push_back(Plant(copyName(here, gone, "Owner0"), archive));
    const bool chowned = ::chown(kept.back().path.c_str(), 65534, 65534) == 0;
    kept.push_back(Plant(copyName(here, gone, "Flockd"), archive));
    kept.push_back(Plant(copyName(here, gone, "Posixl"), archive));
    kept.push_back(Plant(copyName(here, gone, "Opened"), archive));
    kept.push_back(Plant(copyName(here, gone, "Mapped"), archive));
    kept.push_back(Plant(copyName(here, gone, "Tail12") + "x", archive));  // more after the form
    const std::string symlinkPath = copyName(here, gone, "Symlnk"), fifoPath = copyName(here, gone, "Fifo00"),
                      folderPath = copyName(here, gone, "Folder");
    ASSERT_EQ(::symlink(removed[0].c_str(), symlinkPath.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifoPath.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(folderPath.c_str(), 0700), 0);
    const std::string fd0 = kept[7].path, fd1 = kept[8].path, fd2 = kept[9].path, mapped = kept[10].path;
    // A copy whose maker runs, and copies another process holds or has open.
    Holder running([] {});
    kept.push_back(Plant(copyName(here, running.Pid(), "Runnin"), archive));
    Holder flocked([&] {
        const int fd = ::open(fd0.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
    });
    Holder posix([&] {
        const int fd = ::open(fd1.c_str(), O_RDWR);
        struct flock l = {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        ::fcntl(fd, F_SETLK, &l);
    });
    Holder open([&] { (void)::open(fd2.c_str(), O_RDWR | O_APPEND); });
    Holder map([&] {  // mapped, its descriptor closed
        const int fd = ::open(mapped.c_str(), O_RDONLY);
        (void)::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
    });

    for (const int mode : {ZipArchive::zipOpen, ZipArchive::zipCreate}) {
        SCOPED_TRACE(mode);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(target, mode));
        ASSERT_TRUE(Add(zip, "b.txt", "b"));
        zip.Close();
        for (const std::string& r : removed)
            EXPECT_FALSE(Exists(r)) << r;
        for (const Planted& k : kept) {
            if (k.path != kept[6].path || chowned)
                ExpectKept(k);
        }
        EXPECT_TRUE(Exists(symlinkPath) && Exists(fifoPath) && Exists(folderPath));
    }
    // The copy whose maker ran goes once it has ended.
    const std::string ranCopy = kept.back().path;
    running.Release();
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(target, ZipArchive::zipOpen));
        zip.Close();
    }
    EXPECT_FALSE(Exists(ranCopy));
    // A writer of the other target removes its copy, and none of this one's.
    const std::string otherCopy = kept[2].path;
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(other, ZipArchive::zipOpen));
        zip.Close();
    }
    EXPECT_FALSE(Exists(otherCopy));
    ExpectKept(kept[3]);
}

// An open reads the whole folder where it may hold a copy no look has seen
// (a file no writer of the kit looked beside, however old the folder's last
// change), and looks again at the copies the last look left, though the
// folder has not changed since. What the record of that look names beyond
// the file's own copies is left alone.
TEST(ZipKitLeftovers, AnOpenLooksAtWhatNoLookSawAndAgainAtWhatTheLastLeft)
{
    TempDir dir;
    const std::string target = dir.File("x.qmfx");
    const RunResult made =
        Python(dir, "import zipfile\nwith zipfile.ZipFile('" + target + "', 'w') as z: z.writestr('a.txt', 'a')\n");
    ASSERT_EQ(made.rc, 0) << made.out;
    const std::string archive = ReadFile(target);
    const std::string prefix = dir.File(detail::CopyNamePrefix("x.qmfx"));
    const std::string here = detail::ThisCopyMaker().substr(0, 16);
    const std::string gone = std::to_string(GonePid());
    const std::string left = prefix + here + "-" + gone + "-Left00";
    Plant(left, archive);
    Holder running([] {});
    const Planted held = Plant(prefix + here + "-" + std::to_string(running.Pid()) + "-Runnin", archive);
    // Whole archives, as a copy is, under names that are no copy of the file.
    const std::vector<Planted> others = {
        Plant(dir.File("notes.txt"), archive),
        Plant(dir.File(detail::CopyNamePrefix("y.qmfx") + here + "-" + gone + "-Other0"), archive),
        Plant(prefix + here + "-" + gone + "-Seven00", archive),
    };
    const auto append = [&] {
        AgeFolder(dir.Path());
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(target, ZipArchive::zipOpen));
        zip.Close();
    };

    append();
    EXPECT_FALSE(Exists(left));
    ExpectKept(held);
    running.Release();
    append();
    EXPECT_FALSE(Exists(held.path));

    // A record made by hand, or copied in with the file from elsewhere.
    std::string record = "v1";
    for (const Planted& o : others)
        record += "/" + o.path.substr(dir.Path().size() + 1);
    record += "/./../";
    if (::setxattr(target.c_str(), "user.zipkit.leftovers", record.data(), record.size(), 0) != 0) {
        EXPECT_EQ(errno, ENOTSUP);
    }
    append();
    for (const Planted& o : others)
        ExpectKept(o);
    const RunResult unzip = Shell("unzip -tq '" + target + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
}

} // namespace test_ZipLeftovers
