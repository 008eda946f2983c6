// A writer opened by a relative path writes, checks and closes the file it
// opened, whatever the working folder becomes: an append in place and one
// whose close writes the file anew, with another file of the name in the new
// working folder or none, and with the opened file's folder renamed. A file
// removed while a writer has it open (or its folder, or replaced by another
// file) is not written to: the close says so. A file bound over the path it
// was opened by (mount --bind) is still there when its own name goes, and is
// written.

#include "ZipTestSupport.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_ZipFileItOpened {

using namespace zipkit;
using namespace zktest;

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// Goes back to the working folder it found when it ends.
class WorkingFolder {
public:
    WorkingFolder() : m_back(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~WorkingFolder()
    {
        EXPECT_EQ(::fchdir(m_back), 0);
        ::close(m_back);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    int m_back;
};

constexpr const char kNoBindMount[] = "a bind mount is not permitted here";

// A file bound over another path, in a mount namespace of this process's own
// (nothing outside sees it); unmounted when the object goes. Empty why()
// once mounted.
class BindMount {
public:
    BindMount(const std::string& file, const std::string& over) : m_over(over)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(file.c_str(), over.c_str(), nullptr, MS_BIND, nullptr) != 0)
            m_why = std::string(kNoBindMount) + " (" + std::strerror(errno) + ")";
    }
    ~BindMount() { Unmount(); }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    const std::string& why() const { return m_why; }
    void Unmount()
    {
        if (m_why.empty() && !m_gone)
            ::umount2(m_over.c_str(), MNT_DETACH);
        m_gone = true;
    }

private:
    std::string m_over, m_why;
    bool m_gone = false;
};

std::string Removed(const std::string& path)
{
    return "The file '" + path + "' was removed while this session had it open; the session is in no file.";
}

} // namespace

TEST(ZipKitFileItOpened, ARelativePathStaysTheFileOpenedWhateverTheWorkingFolderBecomes)
{
    struct Case {
        const char* name;
        std::size_t big;     // over 1 MiB: the close writes the file anew
        bool otherFile;      // the new working folder holds another file of the name
        bool folderRenamed;  // the folder of the file opened is renamed while it is open
    };
    const Case cases[] = {
        {"in place, another file there", 512 << 10, true, false},
        {"in place, none there", 512 << 10, false, false},
        {"anew, another file there", 1536 << 10, true, false},
        {"anew, none there", 1536 << 10, false, false},
        {"in place, folder renamed", 512 << 10, true, true},
        {"anew, folder renamed", 1536 << 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.File("a").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("b").c_str(), 0755), 0);
        WriteBase(dir.File("a/x.zip"), c.big);
        const ino_t before = InodeOf(dir.File("a/x.zip"));
        const std::string other = dir.File("b/x.zip");
        if (c.otherFile)
            WriteBase(other, 100);
        const std::string otherBytes = c.otherFile ? ReadFile(other) : std::string();
        {
            WorkingFolder back;
            ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
            ZipArchive zip;
            ASSERT_TRUE(zip.Open("a/x.zip", ZipArchive::zipOpen));
            zip.RemoveFile(zip.FindFile("big.bin"));
            ASSERT_TRUE(Add(zip, "big.bin", AppendedEntries()["big.bin"]));
            ASSERT_TRUE(Add(zip, "new.txt", AppendedEntries()["new.txt"]));
            if (c.folderRenamed) {
                ASSERT_EQ(::rename("a", "renamed"), 0);
            }
            ASSERT_EQ(::chdir("b"), 0);
            ASSERT_EQ(::mkdir("a", 0755), 0);  // "a/x.zip" names nothing here, or another file
            if (c.otherFile) {
                ASSERT_EQ(::link("x.zip", "a/x.zip"), 0);
            }
            EXPECT_NO_THROW(zip.Close());
            EXPECT_TRUE(zip.CloseWarnings().empty()) << zip.CloseWarnings().front();
        }
        const std::string folder = dir.File(c.folderRenamed ? "renamed" : "a"), opened = folder + "/x.zip";
        EXPECT_TRUE(Entries(opened) == AppendedEntries());
        EXPECT_EQ(InodeOf(opened) != before, c.big > (1u << 20));
        EXPECT_EQ(FilesIn(folder), std::set<std::string>{"x.zip"});
        const std::set<std::string> inB = c.otherFile ? std::set<std::string>{"a", "x.zip"} : std::set<std::string>{"a"};
        EXPECT_EQ(FilesIn(dir.File("b")), inB);
        EXPECT_TRUE(ReadFile(other) == otherBytes);
        const RunResult unzip = Shell("unzip -tq '" + opened + "'");
        EXPECT_EQ(unzip.rc, 0) << unzip.out;
    }
}

TEST(ZipKitFileItOpened, ACloseAfterTheFileWasRemovedFailsAndSaysSo)
{
    struct Case {
        const char* name;
        int mode;
        std::size_t big;  // over 1 MiB: the close would write the file anew
        bool folder;      // the folder goes with it
        bool replaced = false;  // another file takes its name
    };
    const Case cases[] = {
        {"created", ZipArchive::zipCreate, 0, false},
        {"in place", ZipArchive::zipOpen, 512 << 10, false},
        {"anew", ZipArchive::zipOpen, 1536 << 10, false},
        {"in place, folder removed", ZipArchive::zipOpen, 512 << 10, true},
        {"anew, folder removed", ZipArchive::zipOpen, 1536 << 10, true},
        {"in place, another file put there", ZipArchive::zipOpen, 512 << 10, false, true},
        {"anew, another file put there", ZipArchive::zipOpen, 1536 << 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.File("a").c_str(), 0755), 0);
        const std::string path = dir.File("a/x.zip");
        if (c.mode == ZipArchive::zipOpen)
            WriteBase(path, c.big);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, c.mode));
        if (c.mode == ZipArchive::zipOpen)
            zip.RemoveFile(zip.FindFile("big.bin"));
        ASSERT_TRUE(Add(zip, "new.txt", AppendedEntries()["new.txt"]));
        ASSERT_EQ(Shell(c.folder ? "rm -rf '" + dir.File("a") + "'" : "rm '" + path + "'").rc, 0);
        if (c.replaced)
            WriteBase(path, 100);
        const std::string other = c.replaced ? ReadFile(path) : std::string();
        std::string said;
        try {
            zip.Close();
        } catch (const ZipException& e) {
            EXPECT_EQ(e.GetCause(), ZipException::fileRemoved);
            said = e.GetErrorDescription();
        }
        EXPECT_EQ(said, Removed(path));
        EXPECT_TRUE(zip.IsClosed());
        EXPECT_FALSE(zip.CloseWroteNewState());
        EXPECT_EQ(FilesIn(dir.Path()), c.folder ? std::set<std::string>{} : std::set<std::string>{"a"});
        if (!c.folder) {
            EXPECT_EQ(FilesIn(dir.File("a")), c.replaced ? std::set<std::string>{"x.zip"} : std::set<std::string>{});
        }
        EXPECT_TRUE(ReadFile(path) == other);
    }
}

// A file bound over another path, opened there, whose own name goes while
// the session has it open: the path still opens it, so the close writes it
// (in place: a mount point is not written anew). Where neither its own name
// nor the path the session opened reaches it any more, it is removed.
TEST(ZipKitFileItOpened, AFileBoundOverItsPathIsThereWhenItsOwnNameGoes)
{
    struct Case {
        const char* name;
        std::size_t big;    // over 1 MiB: the close would write the file anew
        bool atOwnName;     // opened by its own name, not the path bound over
        bool unmounted;     // the mount goes too
    };
    const Case cases[] = {
        {"in place", 512 << 10, false, false},
        {"anew", 1536 << 10, false, false},
        {"the mount gone too", 512 << 10, false, true},
        {"opened by its own name", 512 << 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string real = dir.File("real.zip"), bound = dir.File("bound.zip");
        WriteBase(real, c.big);
        WriteFile(bound, "");
        BindMount mount(real, bound);
        if (!mount.why().empty()) {
            GTEST_SKIP() << mount.why();
        }
        const std::string opened = c.atOwnName ? real : bound;
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(opened, ZipArchive::zipOpen));
        ChangeBase(zip);
        if (c.unmounted)
            mount.Unmount();
        ASSERT_EQ(::unlink(real.c_str()), 0);
        const bool removed = c.atOwnName || c.unmounted;
        std::string said;
        try {
            zip.Close();
        } catch (const ZipException& e) {
            EXPECT_EQ(e.GetCause(), ZipException::fileRemoved);
            said = e.GetErrorDescription();
        }
        EXPECT_TRUE(zip.IsClosed());
        EXPECT_EQ(zip.CloseWroteNewState(), !removed);
        if (removed) {
            EXPECT_EQ(said, Removed(opened));
            // What the mount still shows is the state before.
            EXPECT_TRUE(c.unmounted ? ReadFile(bound).empty() : Entries(bound) == BaseEntries(c.big));
            continue;
        }
        EXPECT_EQ(said, "");
        const std::vector<std::string>& warned = zip.CloseWarnings();
        if (c.big > (1u << 20)) {
            ASSERT_EQ(warned.size(), 1u);
            EXPECT_NE(warned[0].find("it is a mount point"), std::string::npos) << warned[0];
        } else {
            EXPECT_TRUE(warned.empty()) << warned.front();
        }
        EXPECT_TRUE(Entries(bound) == AppendedEntries());
        PeersRead(bound);
    }
}

} // namespace test_ZipFileItOpened
