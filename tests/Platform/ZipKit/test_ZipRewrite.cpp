// An append that leaves more dead bytes than live ones (plus 1 MiB) writes
// the archive anew next to it and renames it over the old file: the file
// keeps its name, mode, owner and group, a symbolic link to it stays one, a
// file of several hard links is left as it is, and a reader that opened the
// file before reads the old state on.

#include "ZipTestSupport.h"

#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace test_ZipRewrite {

using namespace zipkit;
using namespace zktest;

namespace {

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// A group of the process other than its own, where it has one: a file may be
// given it without privileges.
gid_t OtherGroup()
{
    gid_t groups[64];
    const int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != getegid())
            return groups[i];
    return getegid();
}

std::string Layout(const std::string& path)
{
    const RunResult layout = Shell("/usr/bin/python3 '" QMFX_ZIP_LAYOUT_SCRIPT "' '" + path + "'");
    EXPECT_EQ(layout.rc, 0) << layout.out;
    return layout.out;
}

} // namespace

TEST(ZipKitRewrite, AMostlyDeadFileIsWrittenAnewAsTheFileItWas)
{
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        std::size_t big;      // the large entry of the base
        mode_t mode;
        bool otherOwner;      // another user (as root) or group
        bool throughLink;     // appended through a symbolic link in another folder
        bool hardLinked;      // a second name for the file
        bool writtenAnew;
    };
    const Case cases[] = {
        {"plain", 1536 << 10, 0644, false, false, false, true},
        {"mode and owner", 1536 << 10, 02640, true, false, false, true},
        {"through a link", 1536 << 10, 0600, false, true, false, true},
        {"hard-linked", 1536 << 10, 0644, false, false, true, false},
        {"few dead bytes", 512 << 10, 0644, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.File("data").c_str(), 0755), 0);
        const std::string target = dir.File("data/archive.zip");
        WriteBase(target, c.big);
        const uid_t uid = c.otherOwner && root ? 4242 : geteuid();
        const gid_t gid = c.otherOwner ? (root ? 4343 : OtherGroup()) : getegid();
        ASSERT_EQ(::chown(target.c_str(), uid, gid), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        std::string path = target;
        if (c.throughLink) {
            path = dir.File("link.zip");
            ASSERT_EQ(::symlink("data/archive.zip", path.c_str()), 0);
        }
        if (c.hardLinked) {
            ASSERT_EQ(::link(target.c_str(), dir.File("data/second.zip").c_str()), 0);
        }
        const std::set<std::string> files = FilesIn(dir.File("data"));
        const struct stat before = StatOf(target);

        AppendToBase(path);

        const struct stat after = StatOf(target);
        EXPECT_EQ(after.st_ino != before.st_ino, c.writtenAnew);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, uid);
        EXPECT_EQ(after.st_gid, gid);
        EXPECT_EQ(FilesIn(dir.File("data")), files);  // nothing left beside it
        EXPECT_TRUE(Entries(path) == AppendedEntries());
        if (c.throughLink) {
            struct stat link {};
            ASSERT_EQ(::lstat(path.c_str(), &link), 0);
            EXPECT_TRUE(S_ISLNK(link.st_mode));
            EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"data", "link.zip"}));
        }
        if (c.hardLinked) {
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(StatOf(dir.File("data/second.zip")).st_ino, after.st_ino);
        }
        // Written anew, the records lie one after the other; else the old
        // ones are zeros.
        const std::string layout = Layout(target);
        if (c.writtenAnew) {
            EXPECT_EQ(layout, "accounted\n");
            EXPECT_LT(static_cast<std::size_t>(after.st_size), 20000u);
        } else {
            EXPECT_EQ(layout.find("bytes of data"), std::string::npos) << layout;
            EXPECT_GT(static_cast<std::size_t>(after.st_size), c.big);
        }
        const RunResult unzip = Shell("unzip -tq '" + path + "'");
        EXPECT_EQ(unzip.rc, 0) << unzip.out;
    }
}

TEST(ZipKitRewrite, AReaderThatOpenedBeforeReadsTheOldStateOn)
{
    TempDir dir;
    const std::string path = dir.File("archive.zip");
    WriteBase(path, 1536 << 10);
    const ino_t before = StatOf(path).st_ino;
    ZipArchive reader;
    ASSERT_TRUE(reader.Open(path, ZipArchive::zipOpenReadOnly));

    AppendToBase(path);
    ASSERT_NE(StatOf(path).st_ino, before);

    for (const auto& [name, data] : BaseEntries(1536 << 10))
        EXPECT_EQ(Read(reader, name), data) << name;
    reader.Close();
    EXPECT_TRUE(Entries(path) == AppendedEntries());
}

} // namespace test_ZipRewrite
