// The file-system and timer exports: paths used as given, links never followed out of
// a tree, the caller's lists, 64-bit sizes through pointers, CRC-32 of a prefix.
#include "CsTestSupport.h"

#include "csContainers.h"
#include "csFileSystem.h"
#include "csTimer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace test_csFileSystem {

using namespace cstest;

namespace {

// Runs the C-style file-system and timer exports against real files and a running clock. The
// fixture gives each test a fresh temporary directory and removes it afterwards; the file tests
// fill it with writeFile and name entries through zek::Str objects from pathStr. Lists and sizes
// that an export hands back belong to the test, which frees them with the matching delete_ export.
// A null argument makes an export return a fallback value and leave a report. Reports pile up
// until takeReports hands them over, so each check covers the calls since the previous one.
OwnedStr pathStr(const std::string& path)
{
    return OwnedStr(new zek::Str(path.c_str()));
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before any
// export looks at it.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Copies the list out through the size and getitem exports. The list still belongs to the caller,
// who has to delete it.
std::vector<std::string> names(std::vector<zek::Str>* list)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < CS_CORE(StrArr_size)(list); ++i) out.push_back(utf8(CS_CORE(StrArr_getitem)(list, i)));
    return out;
}

class CsFileSystemTest : public CsTest {
protected:
    void SetUp() override
    {
        CsTest::SetUp();
        // mkdtemp overwrites the six X characters in place, so it needs this writable string
        // rather than a literal.
        std::string dir = testing::TempDir() + "cs-file-system.XXXXXX";
        ASSERT_NE(mkdtemp(&dir[0]), nullptr);
        // The trailing slash lets tests append a name directly, as in m_dir + "src".
        m_dir = dir + "/";
    }
    void TearDown() override
    {
        // The quotes keep the path one shell word. rm removes symbolic links themselves and does
        // not descend through them.
        EXPECT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0);
        CsTest::TearDown();
    }
    std::string m_dir;
};

TEST_F(CsFileSystemTest, PathTexts)
{
    // The path exports share one signature, text in and new text out, so a function pointer per
    // row is enough to drive them from one loop.
    struct Case {
        zek::Str* (*member)(const zek::Str*);
        const char* path;
        const char* expected;
    };
    // For extension, only the text after the last dot of the last component counts: "c.tar.gz"
    // gives "gz", while the dots in "a.d/file" and ".profile" give nothing. An empty path gets no
    // separator, since that would turn it into the root, and the root keeps its own. makeAbsolute
    // leaves the ".." in an absolute path.
    const Case cases[] = {
        {CS_CORE(FileSystem_fileName), "a/b/c.txt", "c.txt"},
        {CS_CORE(FileSystem_fileName), "a/b/", ""},
        {CS_CORE(FileSystem_extension), "a/b/c.tar.gz", "gz"},
        {CS_CORE(FileSystem_extension), "a/.profile", ""},
        {CS_CORE(FileSystem_extension), "a.d/file", ""},
        {CS_CORE(FileSystem_parentPath), "a/b/c.txt", "a/b"},
        {CS_CORE(FileSystem_addTrailingSeparator), "a/b", "a/b/"},
        {CS_CORE(FileSystem_addTrailingSeparator), "a/b/", "a/b/"},
        {CS_CORE(FileSystem_addTrailingSeparator), "", ""},
        {CS_CORE(FileSystem_removeTrailingSeparator), "a/b//", "a/b"},
        {CS_CORE(FileSystem_removeTrailingSeparator), "/", "/"},
        {CS_CORE(FileSystem_toNativeSeparators), "a/b\\c", "a/b\\c"},
        {CS_CORE(FileSystem_fromNativeSeparators), "a/b", "a/b"},
        // No expansion of any kind: the texts are paths as they stand.
        {CS_CORE(FileSystem_fileName), "~/$HOME/*.txt", "*.txt"},
        {CS_CORE(FileSystem_makeAbsolute), "/x/../y", "/x/../y"},
    };
    for (const Case& c : cases) {
        const OwnedStr path = pathStr(c.path);
        EXPECT_EQ(takeText(c.member(path.get())), c.expected) << c.path;
    }
    // The current directory is first checked against getcwd, then used to build the expected
    // absolute path, so the result does not depend on where the test is run.
    const std::string cwd = takeText(CS_CORE(FileSystem_currentPath)());
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(cwd, buffer);
    const OwnedStr relative = pathStr("rel/file");
    EXPECT_EQ(takeText(CS_CORE(FileSystem_makeAbsolute)(relative.get())), cwd + "/rel/file");
    // The exports above take no FileSystem object, so creating and deleting one is checked on its
    // own.
    zek::FileSystem* object = CS_CORE(new_FileSystem)();
    ASSERT_NE(object, nullptr);
    CS_CORE(delete_FileSystem)(object);
}

TEST_F(CsFileSystemTest, CreateCopyDeleteAndList)
{
    const OwnedStr tree = pathStr(m_dir + "t/u/v");
    const OwnedStr single = pathStr(m_dir + "x/y");
    // createDirectory makes the last level only and fails because "x" is missing.
    // createDirectoryTree makes t, t/u and t/u/v in one call.
    EXPECT_EQ(CS_CORE(FileSystem_createDirectory)(single.get()), 0u);  // no parent
    EXPECT_EQ(CS_CORE(FileSystem_createDirectoryTree)(tree.get()), 1u);
    EXPECT_EQ(CS_CORE(FileSystem_directoryExists)(tree.get()), 1u);
    writeFile(m_dir + "t/b.txt", "bee");
    writeFile(m_dir + "t/a.png", "a");
    const OwnedStr b = pathStr(m_dir + "t/b.txt");
    const OwnedStr copy = pathStr(m_dir + "t/c.txt");
    EXPECT_EQ(CS_CORE(FileSystem_copyFile)(b.get(), copy.get()), 1u);
    EXPECT_EQ(CS_CORE(FileSystem_fileExists)(copy.get()), 1u);
    // fileExists is false for a directory, whereas pathExists accepts one.
    EXPECT_EQ(CS_CORE(FileSystem_fileExists)(tree.get()), 0u);
    EXPECT_EQ(CS_CORE(FileSystem_pathExists)(tree.get()), 1u);

    const OwnedStr t = pathStr(m_dir + "t");
    // The test creates both lists and the export fills them; they remain the test's to delete.
    std::vector<zek::Str>* files = CS_CORE(new_StrArr__SWIG_0)();
    std::vector<zek::Str>* dirs = CS_CORE(new_StrArr__SWIG_0)();
    EXPECT_EQ(CS_CORE(FileSystem_getDirectoryContents)(t.get(), files, dirs), 1u);
    // Entries are bare names in sorted order: a.png comes first although b.txt was written before
    // it. Only the direct children of t appear, so v, which lies inside u, is not listed.
    EXPECT_EQ(names(files), (std::vector<std::string>{"a.png", "b.txt", "c.txt"}));
    EXPECT_EQ(names(dirs), std::vector<std::string>{"u"});
    // Null lists are skipped; a path that is no directory leaves the lists alone.
    EXPECT_EQ(CS_CORE(FileSystem_getDirectoryContents)(t.get(), nullptr, nullptr), 1u);
    EXPECT_EQ(CS_CORE(FileSystem_getDirectoryContents)(b.get(), files, dirs), 0u);
    // Still the three names from the first call: the failed call neither cleared the list nor
    // added to it.
    EXPECT_EQ(CS_CORE(StrArr_size)(files), 3u);
    CS_CORE(delete_StrArr)(files);
    CS_CORE(delete_StrArr)(dirs);
    std::vector<zek::Str>* all = CS_CORE(FileSystem_getAllFilesInDirectory)(t.get());
    EXPECT_EQ(names(all), (std::vector<std::string>{"a.png", "b.txt", "c.txt"}));
    CS_CORE(delete_StrArr)(all);
    // The question mark matches exactly one character, so b.txt and c.txt pass and a.png does not.
    const OwnedStr filter = pathStr("?.txt");
    std::vector<zek::Str>* found = CS_CORE(FileSystem_findFilesInDirectory)(t.get(), filter.get());
    EXPECT_EQ(names(found), (std::vector<std::string>{"b.txt", "c.txt"}));
    CS_CORE(delete_StrArr)(found);

    EXPECT_EQ(CS_CORE(FileSystem_deleteFile)(tree.get()), 0u);  // a directory
    EXPECT_EQ(CS_CORE(FileSystem_deleteDirectory)(t.get()), 0u);  // not empty
    // Removes the files directly in t and leaves its subdirectories, which is why u/v can still be
    // found below.
    EXPECT_EQ(CS_CORE(FileSystem_deleteAllFilesInDirectory)(t.get()), 1u);
    all = CS_CORE(FileSystem_getAllFilesInDirectory)(t.get());
    EXPECT_EQ(CS_CORE(StrArr_size)(all), 0u);
    CS_CORE(delete_StrArr)(all);
    EXPECT_EQ(CS_CORE(FileSystem_directoryExists)(tree.get()), 1u);
    // The export that refused t succeeds here because v is empty.
    EXPECT_EQ(CS_CORE(FileSystem_deleteDirectory)(tree.get()), 1u);
    EXPECT_EQ(CS_CORE(FileSystem_directoryExists)(tree.get()), 0u);
}

TEST_F(CsFileSystemTest, RecursiveDeleteNeverFollowsALinkOutOfTheTree)
{
    // Two separate trees: outside holds the file that must survive, and tree holds the link that
    // leads to it.
    ASSERT_EQ(std::system(("mkdir -p '" + m_dir + "outside/keep' '" + m_dir + "tree/sub'").c_str()), 0);
    writeFile(m_dir + "outside/keep/precious", "x");
    writeFile(m_dir + "tree/sub/f", "y");
    // This link sits a level below the directory being deleted, so the recursion itself has to
    // meet it. The second link, dirlink, is passed to the export directly.
    ASSERT_EQ(symlink((m_dir + "outside").c_str(), (m_dir + "tree/sub/link").c_str()), 0);
    ASSERT_EQ(symlink((m_dir + "outside").c_str(), (m_dir + "dirlink").c_str()), 0);

    // A link to a directory is no directory to delete.
    const OwnedStr dirLink = pathStr(m_dir + "dirlink");
    EXPECT_EQ(CS_CORE(FileSystem_deleteDirectoryRecursive)(dirLink.get()), 0u);
    const OwnedStr tree = pathStr(m_dir + "tree");
    EXPECT_EQ(CS_CORE(FileSystem_deleteDirectoryRecursive)(tree.get()), 1u);
    // The whole tree is gone, so the link inside it was removed as an entry of its own while its
    // target stayed.
    EXPECT_EQ(CS_CORE(FileSystem_pathExists)(tree.get()), 0u);
    const OwnedStr precious = pathStr(m_dir + "outside/keep/precious");
    EXPECT_EQ(CS_CORE(FileSystem_fileExists)(precious.get()), 1u);
}

TEST_F(CsFileSystemTest, SizesAndChecksumsCrossAsPointers)
{
    std::string bytes;
    // The unsigned product may wrap, which is well defined. The pattern varies from byte to byte:
    // i = 0 gives 0, and i = 1 gives 7919 >> 3 = 989, whose low byte is 221.
    for (unsigned int i = 0; i < 3000000; ++i) bytes += static_cast<char>((i * 7919u) >> 3);
    writeFile(m_dir + "data", bytes);
    const OwnedStr path = pathStr(m_dir + "data");
    uint64_t* size = CS_CORE(FileSystem_fileSize)(path.get());
    // A second call returns a separate number, so deleting this one must leave the first readable.
    uint64_t* again = CS_CORE(FileSystem_fileSize)(path.get());
    ASSERT_NE(size, nullptr);
    EXPECT_NE(size, again);
    EXPECT_EQ(*size, bytes.size());
    CS_CORE(delete_uint64_t)(again);
    CS_CORE(delete_uint64_t)(nullptr);

    // The expected value comes from zlib over the bytes in memory. The cast to uInt loses nothing,
    // as n is at most 3000000 here.
    const auto crcOf = [&](size_t n) {
        return static_cast<unsigned int>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n)));
    };
    // Covers no bytes, one byte, exactly 1 MiB, one byte more, and the full size. The file is
    // close to 3 MiB, so both lengths around 1 MiB stop inside it.
    for (uint64_t n : {uint64_t(0), uint64_t(1), uint64_t(1) << 20, (uint64_t(1) << 20) + 1, uint64_t(*size)}) {
        EXPECT_EQ(CS_CORE(FileSystem_fileContentsCrc)(path.get(), &n), crcOf(size_t(n))) << n;
    }
    // More than the file holds: all of it.
    const uint64_t beyond = uint64_t(1) << 40;
    // 2^40 has no bits set in its low 32, so a length cut to 32 bits would be 0 and give the CRC
    // of nothing. A match with the whole file shows that the length crossed in full.
    EXPECT_EQ(CS_CORE(FileSystem_fileContentsCrc)(path.get(), &beyond), crcOf(bytes.size()));
    EXPECT_EQ(takeReports(), std::vector<Report>{});
    EXPECT_EQ(CS_CORE(FileSystem_fileContentsCrc)(path.get(), nullptr), 0u);
    // With both arguments null there is one report, for the path; the null length is not reported
    // as well.
    EXPECT_EQ(CS_CORE(FileSystem_fileContentsCrc)(nullptr, nullptr), 0u);
    EXPECT_EQ(takeReports(), (std::vector<Report>{argumentNull("Attempt to dereference null uint64_t"),
                                                  argumentNull("zek::Str const & type is null")}));
    CS_CORE(delete_uint64_t)(size);
}

TEST_F(CsFileSystemTest, RefusedPathsTouchNothing)
{
    writeFile(m_dir + "src", "s");
    const OwnedStr src = pathStr(m_dir + "src");
    EXPECT_EQ(CS_CORE(FileSystem_copyFile)(src.get(), nullptr), 0u);
    EXPECT_EQ(CS_CORE(FileSystem_copyFile)(nullptr, src.get()), 0u);
    EXPECT_EQ(CS_CORE(FileSystem_deleteFile)(nullptr), 0u);
    EXPECT_EQ(CS_CORE(FileSystem_fileSize)(nullptr), nullptr);
    EXPECT_EQ(CS_CORE(FileSystem_fileName)(nullptr), nullptr);
    EXPECT_EQ(CS_CORE(FileSystem_findFilesInDirectory)(src.get(), nullptr), nullptr);
    EXPECT_EQ(CS_CORE(FileSystem_getDirectoryContents)(nullptr, nullptr, nullptr), 0u);
    // Seven refused calls leave seven equal reports, taken together here. A call that reported
    // twice or not at all would change the count.
    EXPECT_EQ(takeReports(), std::vector<Report>(7, argumentNull("zek::Str const & type is null")));
    std::vector<zek::Str>* all = CS_CORE(FileSystem_getAllFilesInDirectory)(pathStr(m_dir).get());
    // The source file is still there and nothing was created beside it.
    EXPECT_EQ(names(all), std::vector<std::string>{"src"});
    CS_CORE(delete_StrArr)(all);
}

TEST_F(CsFileSystemTest, TimerMeasuresForward)
{
    zek::Timer* timer = CS_CORE(new_Timer)();
    const double first = CS_CORE(Timer_Time_get)(timer);
    // No lap has been taken yet, so this one counts from the start and cannot be less than the
    // earlier reading. The comparisons allow equality because two quick reads may see the same
    // clock value.
    const double lap = CS_CORE(Timer_LapTime_get)(timer);
    const double later = CS_CORE(Timer_Time_get)(timer);
    EXPECT_GE(first, 0.0);
    EXPECT_GE(lap, first);
    EXPECT_GE(later, lap);
    // From the lap mark, which is after the start.
    const double secondLap = CS_CORE(Timer_LapTime_get)(timer);
    // The second lap began after the timer did, so it cannot exceed the total time read after it.
    EXPECT_LE(secondLap, CS_CORE(Timer_Time_get)(timer));
    CS_CORE(Timer_restart)(timer);
    // After a restart the old readings no longer bound the new one; only its sign can be checked.
    EXPECT_GE(CS_CORE(Timer_Time_get)(timer), 0.0);
    EXPECT_EQ(CS_CORE(Timer_Time_get)(nullptr), 0.0);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::Timer object is null")});
    CS_CORE(delete_Timer)(timer);
    CS_CORE(delete_Timer)(nullptr);
}

} // namespace

} // namespace test_csFileSystem
