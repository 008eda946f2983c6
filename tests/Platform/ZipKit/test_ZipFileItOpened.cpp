// A writer opened by a relative path writes, checks and closes the file it
// opened, whatever the working folder becomes: an append in place and one
// whose close writes the file anew, with another file of the name in the new
// working folder or none, and with the opened file's folder renamed. A file
// removed while a writer has it open (or its folder) is not written to: the
// close says so.

#include "ZipTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <set>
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
    };
    const Case cases[] = {
        {"created", ZipArchive::zipCreate, 0, false},
        {"in place", ZipArchive::zipOpen, 512 << 10, false},
        {"anew", ZipArchive::zipOpen, 1536 << 10, false},
        {"in place, folder removed", ZipArchive::zipOpen, 512 << 10, true},
        {"anew, folder removed", ZipArchive::zipOpen, 1536 << 10, true},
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
        std::string said;
        try {
            zip.Close();
        } catch (const ZipException& e) {
            EXPECT_EQ(e.GetCause(), ZipException::fileRemoved);
            said = e.GetErrorDescription();
        }
        EXPECT_EQ(said, "The file '" + path + "' was removed while this session had it open; the session is in no file.");
        EXPECT_TRUE(zip.IsClosed());
        EXPECT_FALSE(zip.CloseWroteNewState());
        EXPECT_EQ(FilesIn(dir.Path()), c.folder ? std::set<std::string>{} : std::set<std::string>{"a"});
        if (!c.folder) {
            EXPECT_TRUE(FilesIn(dir.File("a")).empty());
        }
    }
}

} // namespace test_ZipFileItOpened
