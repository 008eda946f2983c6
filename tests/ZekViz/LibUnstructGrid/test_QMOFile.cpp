/*
 * Tests file access through QMFile and QMBinaryFile against real files, and the path functions
 * purely on strings. Tests that touch the disk use a fixture that makes a temporary directory,
 * hands out paths in it and deletes them at the end. They often write with one object, let it go
 * out of scope, then read the raw bytes back through the standard library, so that the class is
 * not checked against itself. The path tests use tables of input and expected text with Windows
 * rules, although the host is a POSIX system.
 */
#include "QMOFile.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_QMOFile {

namespace {

// Gives wide text as UTF-8, so that failure messages can print the path of the failing case.
std::string Narrow(const QMString& s)
{
    return qdl::String(s.CStr()).toStdUtf8();
}

// A fresh directory per test, removed with its files afterwards.
class QMFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/qmofile_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_dir = templ;
    }
    void TearDown() override
    {
        // The files go first because rmdir removes only an empty directory. Anything a test
        // creates without PathOf has to be deleted by that test.
        for (const std::string& f : m_files) std::remove(f.c_str());
        rmdir(m_dir.c_str());
    }
    // A path in the test directory (UTF-8), recorded for removal.
    std::string PathOf(const std::string& name)
    {
        // Only the name is recorded and no file is created, so a test can start from a missing
        // path.
        m_files.push_back(m_dir + "/" + name);
        return m_files.back();
    }
    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<unsigned char> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_dir;
    std::vector<std::string> m_files;
};

TEST(QMOFile, AccessModes)
{
    EXPECT_FALSE(QMFile::IsValidAccessMode(0));
    EXPECT_FALSE(QMFile::IsValidAccessMode(QM_FILE_TEXT));
    EXPECT_FALSE(QMFile::IsValidAccessMode(128));
    int iValid = 0;
    for (unsigned m = 1; m <= 127; ++m)
        if (QMFile::IsValidAccessMode(m)) ++iValid;
    // Three of the seven mode bits grant access. The other four allow 16 combinations without any
    // of them, counting zero, which leaves 128 - 16 = 112.
    EXPECT_EQ(iValid, 112);  // every mode with read, write or append
}

TEST_F(QMFileTest, OpenAlwaysCreatesOrKeepsContents)
{
    const std::string path = PathOf("always.bin");
    {
        QMFile f(QMString(path.c_str()), QM_FILE_WRITE | QM_FILE_OPEN_ALWAYS);
        ASSERT_TRUE(f.Open());  // missing: created
        EXPECT_EQ(f.Write("abcd", 1, 4), 4);
    }
    {
        QMFile f(QMString(path.c_str()), QM_FILE_WRITE | QM_FILE_OPEN_ALWAYS);
        ASSERT_TRUE(f.Open());  // existing: opened without truncation
        // The kept contents are followed by the new bytes only because of this seek. The file
        // opens at its start, where "ef" would overwrite "ab".
        EXPECT_TRUE(f.SeekToEnd());
        EXPECT_EQ(f.Write("ef", 1, 2), 2);
    }
    EXPECT_EQ(ReadBytes(path), (std::vector<unsigned char>{'a', 'b', 'c', 'd', 'e', 'f'}));

    // QM_FILE_CREATE alone would suggest a new file, but together with QM_FILE_OPEN_ALWAYS the six
    // bytes written above must still be there to read.
    const unsigned int rwCreateAlways = QM_FILE_READ | QM_FILE_WRITE | QM_FILE_CREATE | QM_FILE_OPEN_ALWAYS;
    QMFile rw(QMString(path.c_str()), rwCreateAlways);
    ASSERT_TRUE(rw.Open());
    char buf[6] = {};
    EXPECT_EQ(rw.Read(buf, 1, 6), 6);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST_F(QMFileTest, OpenAlwaysNeverTruncatesAFileItCannotOpen)
{
    // The first attempt ("r+") fails on a file without read permission; the
    // retry may only create, never truncate. Root reads everything, so root
    // tries as "nobody".
    const std::string path = PathOf("writeonly.bin");
    WriteBytes(path, {1, 2, 3});
    ASSERT_EQ(chmod(path.c_str(), S_IWUSR), 0);
    const bool bRoot = geteuid() == 0;
    if (bRoot) {
        // mkdtemp makes the directory accessible to its owner only. The other user needs search
        // permission here, or the open would fail on the directory and never reach the file's own
        // permissions.
        ASSERT_EQ(chmod(m_dir.c_str(), 0711), 0);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    // A child process does the attempt because giving up root cannot be undone, and the parent
    // still needs its rights to check and clean up.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to change first, since after setuid the process no longer has the right to
        // change it. Exit code 2 means the switch failed, 1 that the file opened unexpectedly and
        // 0 that it was refused. _exit skips the exit handlers and stream flushing inherited from
        // the test runner.
        if (bRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        QMFile f(QMString(path.c_str()), QM_FILE_WRITE | QM_FILE_OPEN_ALWAYS);
        _exit(f.Open() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The refusal alone is not enough: the three bytes must still be there. stat needs no read
    // permission on the file itself.
    EXPECT_EQ(st.st_size, 3);
}

TEST_F(QMFileTest, OpenAlwaysNeverTruncatesADirectory)
{
    const std::string dir = m_dir + "/sub";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    QMFile f(QMString(dir.c_str()), QM_FILE_READ | QM_FILE_WRITE | QM_FILE_CREATE | QM_FILE_OPEN_ALWAYS);
    EXPECT_FALSE(f.Open());
    // This directory is not in m_files, so it is removed here to let TearDown delete its parent.
    rmdir(dir.c_str());
}

TEST_F(QMFileTest, ModesTextAppendAndUnicode)
{
    const std::string path = PathOf("text.txt");
    {
        QMFile f(QMString(path.c_str()), QM_FILE_WRITE | QM_FILE_TEXT);
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(f.Write("one\n", 1, 4), 4);
    }
    {
        QMFile f(QMString(path.c_str()), QM_FILE_APPEND | QM_FILE_READ);
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(f.Write("two\n", 1, 4), 4);
        // Append mode writes at the end, so reading from the start needs this call. C also demands
        // a repositioning or flush between writing and reading on one stream.
        EXPECT_TRUE(f.Rewind());
        char buf[8];
        EXPECT_EQ(f.Read(buf, 1, 8), 8);
        EXPECT_EQ(std::string(buf, 8), "one\ntwo\n");
    }
    // Read mode does not create a missing file, and an empty name cannot be opened either.
    QMFile missing(QMString((m_dir + "/none.txt").c_str()), QM_FILE_READ);
    EXPECT_FALSE(missing.Open());
    QMFile empty(QMString(L""), QM_FILE_READ);
    EXPECT_FALSE(empty.Open());
}

TEST_F(QMFileTest, UnicodeTextMode)
{
    // Under LeakSanitizer: glibc keeps the stream's converter (tests/lsan.supp).
    const std::string path = PathOf("unicode.txt");
    QMFile f(QMString(path.c_str()), QM_FILE_WRITE | QM_FILE_TEXT | QM_FILE_UNICODE);
    ASSERT_TRUE(f.Open());
}

TEST_F(QMFileTest, ClosedFileDoesNothing)
{
    QMFile f(QMString(PathOf("closed.bin").c_str()), QM_FILE_READ);
    // Collects the assertion messages raised while it is in scope, so it has to exist before the
    // first misuse. Each check below needs both the harmless return value and the reported
    // condition.
    qdltest::ExpectAsserts expect;
    char c;
    EXPECT_EQ(f.Read(&c, 1, 1), 0);
    EXPECT_FALSE(f.Flush());
    EXPECT_FALSE(f.Skip(1));
    EXPECT_TRUE(expect.saw("m_pFile"));
    // The invalid mode is reported by the constructor already, before Open is called.
    QMFile bad(QMString(L"x"), 0);
    EXPECT_TRUE(expect.saw("IsValidAccessMode(uiMode)"));
    EXPECT_FALSE(bad.Open());
    // The static helpers accept a null stream and answer with 0 or false.
    EXPECT_EQ(QMFile::GetFileLength(nullptr), 0);
    EXPECT_FALSE(QMFile::SkipBytes(nullptr, 1));
    EXPECT_FALSE(QMBinaryFile::NeedsByteSwap(nullptr, 0, 1));
}

TEST_F(QMFileTest, LengthsAndPositionsAre64Bit)
{
    const std::string path = PathOf("big.bin");
    QMBinaryFile f(QMString(path.c_str()), QM_FILE_READ | QM_FILE_WRITE | QM_FILE_CREATE, false);
    ASSERT_TRUE(f.Open());
    // A sparse file beyond 4 GiB: only two bytes are written.
    const std::int64_t far = (std::int64_t(1) << 32) + 10;
    if (!f.Skip(far)) GTEST_SKIP() << "no large files here";
    // The flush makes the byte visible to the second stream opened below, which sees the file and
    // not this object's buffer. A file system that refuses such sizes skips the test instead of
    // failing it.
    if (f.Write("z", 1, 1) != 1 || !f.Flush()) GTEST_SKIP() << "no large files here";
    FILE* fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(QMFile::GetFileLength(fp), far + 1);
    EXPECT_TRUE(QMFile::SeekToEndOfFile(fp));
    std::int64_t pos = 0;
    EXPECT_TRUE(QMFile::GetFilePosition(fp, &pos));
    EXPECT_EQ(pos, far + 1);
    // From the end, one step back lands on the single byte written after the gap.
    EXPECT_TRUE(QMFile::SkipBytes(fp, -1));
    EXPECT_EQ(std::fgetc(fp), 'z');
    // The position is already far + 1, so adding INT64_MAX would overflow. The call has to refuse
    // that, as it does a negative absolute position.
    EXPECT_FALSE(QMFile::SkipBytes(fp, INT64_MAX));
    EXPECT_FALSE(QMFile::SetFilePosition(fp, -1));
    std::fclose(fp);
    f.Close();
    truncate(path.c_str(), 0);
}

TEST_F(QMFileTest, ByteOrderProbes)
{
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The arguments are the element size and the count: two elements of four bytes are each
    // reversed on their own.
    QMBinaryFile::SwapBytes(bytes, 4, 2);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 8), (std::vector<unsigned char>{4, 3, 2, 1, 8, 7, 6, 5}));
    // Elements of one byte have nothing to swap, and a size of 33 is refused. Acting on it would
    // run past the eight bytes of the buffer.
    QMBinaryFile::SwapBytes(bytes, 1, 2);
    QMBinaryFile::SwapBytes(bytes, 33, 1);
    EXPECT_EQ(bytes[0], 4);
    // Pairs are swapped this time, starting from the result above: 4, 3 becomes 3, 4 and 2, 1
    // becomes 1, 2.
    QMBinaryFile::SwapBytesOfMany(bytes, 2, std::size_t{4});
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 8), (std::vector<unsigned char>{3, 4, 1, 2, 7, 8, 5, 6}));
    QMBinaryFile::SwapBytesOfMany(nullptr, 2, std::size_t{4});

    // 231272 is 0x00038768. The first header stores it with the high byte first, so a
    // little-endian host has to swap, while the second is in host order. The third has only three
    // bytes, too few for an int, and gives false.
    struct Case {
        std::vector<unsigned char> bytes;
        bool swap;
    } cases[] = {{{0x00, 0x03, 0x87, 0x68}, true}, {{0x68, 0x87, 0x03, 0x00}, false}, {{0x00, 0x03, 0x87}, false}};
    const std::string path = PathOf("header.bin");
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        FILE* fp = std::fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(QMBinaryFile::NeedsByteSwap(fp, 231272, 231272), c.swap);
        std::fclose(fp);
    }

    std::vector<unsigned char> text(2000, 'a');
    // Index 1023 is the last byte the probe looks at, so this pair of cases pins its length to
    // 1024 bytes. A tab in that place still counts as text.
    text[1023] = 255;
    WriteBytes(path, text);
    FILE* fp = std::fopen(path.c_str(), "rb");
    EXPECT_TRUE(QMBinaryFile::IsBinaryFile(fp));
    std::fclose(fp);
    text[1023] = '\t';
    text[1024] = 255;  // beyond the probe
    WriteBytes(path, text);
    fp = std::fopen(path.c_str(), "rb");
    EXPECT_FALSE(QMBinaryFile::IsBinaryFile(fp));
    std::fclose(fp);
}

TEST_F(QMFileTest, SwappedWritesReadBackSwapped)
{
    const std::string path = PathOf("swapped.bin");
    const int values[3] = {0x01020304, -2, 231272};
    {
        QMBinaryFile f(QMString(path.c_str()), QM_FILE_WRITE, true);
        ASSERT_TRUE(f.Open());
        // The swap is done on a copy, as the check of values[0] confirms. Three ints and one float
        // make the 16 bytes expected below.
        EXPECT_EQ(f.Write(values, 4, 3), 3);
        EXPECT_TRUE(f.WriteFloat(1.5f));
        EXPECT_EQ(values[0], 0x01020304);  // the caller's buffer is not changed
    }
    const std::vector<unsigned char> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 0x01);  // big-endian bytes on this little-endian host
    EXPECT_EQ(bytes[3], 0x04);

    FILE* fp = std::fopen(path.c_str(), "rb");
    // The first int is 0x01020304, which is not 231272 in either byte order. An unknown number
    // therefore gives no swap.
    EXPECT_FALSE(QMBinaryFile::NeedsByteSwap(fp, 231272, 231272));
    std::fclose(fp);

    // Reading with the same swap flag undoes the swap, so the values come back unchanged, negative
    // ones and floats included.
    QMBinaryFile f(QMString(path.c_str()), QM_FILE_READ, true);
    ASSERT_TRUE(f.Open());
    int back[3] = {};
    EXPECT_EQ(f.Read(back, 4, 3), 3);
    EXPECT_EQ(back[0], values[0]);
    EXPECT_EQ(back[1], -2);
    float fv = 0;
    EXPECT_TRUE(f.ReadFloat(&fv));
    EXPECT_EQ(fv, 1.5f);
    int more = 0;
    // All 16 bytes are used up, so this read fails and sets the end-of-file state checked next.
    EXPECT_FALSE(f.ReadInt(&more));
    EXPECT_TRUE(f.IsEof());
}

TEST_F(QMFileTest, AccessTests)
{
    const std::string path = PathOf("exists.bin");
    WriteBytes(path, {1});
    const QMString sPath(path.c_str());
    EXPECT_TRUE(QMFile::Exists(sPath));
    EXPECT_TRUE(QMFile::CheckAccess(sPath.CStr(), QM_ACCESS_READ_WRITE));
    // Mode 4 is rejected although the file exists and can be read: only the access modes the class
    // knows are accepted.
    EXPECT_FALSE(QMFile::CheckAccess(sPath.CStr(), 4));
    EXPECT_FALSE(QMFile::Exists(QMString((m_dir + "/missing").c_str())));
    EXPECT_TRUE(QMFile::IsAccessible(sPath.CStr(), QM_ACCESS_EXISTS));
    EXPECT_FALSE(QMFile::IsAccessible(QMString((m_dir + "/missing").c_str()).CStr(), QM_ACCESS_READ));
    // A missing file in a writable directory (here the current one) is writable.
    EXPECT_TRUE(QMFile::IsAccessible(L"qmofile-never-created.tmp", QM_ACCESS_WRITE));
}

TEST(QMOFile, FileNamesAndExtensions)
{
    const QMString p(L"C:\\dir\\model.ext");
    EXPECT_EQ(QMFile::GetFileName(p, true), QMString(L"model.ext"));
    EXPECT_EQ(QMFile::GetFileName(p, false), QMString(L"model"));
    // A dot at the start of the name belongs to the name and does not begin an extension.
    EXPECT_EQ(QMFile::GetFileName(QMString(L".profile"), false), QMString(L".profile"));
    EXPECT_EQ(QMFile::GetFileName(QMString(L"\"C:\\a b\\x.dat\""), true), QMString(L"x.dat"));
    EXPECT_EQ(QMFile::GetFilePath(p, true), QMString(L"C:\\dir\\"));
    EXPECT_EQ(QMFile::GetFilePath(p, false), QMString(L"C:\\dir"));
    EXPECT_EQ(QMFile::GetFilePath(QMString(L"model.ext"), true), QMString(L""));
    // A bare server name has neither a path nor a file name and gives a null string, unlike a
    // plain file name above, whose path is empty but not null.
    EXPECT_TRUE(QMFile::GetFilePath(QMString(L"\\\\server"), true).IsNull());
    EXPECT_TRUE(QMFile::GetFileName(QMString(L"\\\\server"), true).IsNull());

    EXPECT_EQ(QMFile::GetFileExtension(p), QMString(L".ext"));
    // Only a dot after the last separator counts, and both kinds of slash are separators.
    EXPECT_EQ(QMFile::GetFileExtension(QMString(L"C:\\dir.x\\model")), QMString(L""));
    EXPECT_EQ(QMFile::GetFileExtension(QMString(L"/data/dir.x/model")), QMString(L""));
    EXPECT_EQ(QMFile::GetFileExtension(QMString(L"Database001\\Nodes.DAT")), QMString(L".DAT"));
    EXPECT_EQ(QMFile::GetFileExtension(QMString(L"")), QMString(L""));

    QMString s(L"C:\\dir.x\\model");
    // False means there was nothing to remove, and the string is left as it was.
    EXPECT_FALSE(QMFile::RemoveFileExtension(&s));
    EXPECT_EQ(s, QMString(L"C:\\dir.x\\model"));
    s = L"C:\\dir.x/model";
    EXPECT_FALSE(QMFile::RemoveFileExtension(&s));
    s = L"C:\\dir\\.profile";
    EXPECT_FALSE(QMFile::RemoveFileExtension(&s));
    // Replacing needs an existing extension. Since ".profile" has none, the name stays as it is
    // and gets no ".txt".
    QMFile::ReplaceFileExtension(&s, QMString(L"txt"));
    EXPECT_EQ(s, QMString(L"C:\\dir\\.profile"));

    struct Case {
        const wchar_t* name;
        const wchar_t* ext;
        bool replace;
        const wchar_t* expected;
    } cases[] = {
        {L"model.EXT", L"ext", false, L"model.ext"},
        {L"model.a", L"b", false, L"model.a.b"},
        {L"model.a", L".b", true, L"model.b"},
        {L"model", L"qmfx", false, L"model.qmfx"},
        {L"model", L" ", false, L"model"},
    };
    // An extension that matches apart from case is rewritten in the case asked for. A different
    // one is kept and followed by the new one unless replace is set. A missing dot is supplied,
    // and a blank extension adds nothing.
    for (const Case& c : cases) {
        QMString name(c.name);
        QMFile::AddFileExtension(&name, QMString(c.ext), c.replace);
        EXPECT_EQ(name, QMString(c.expected)) << Narrow(QMString(c.name));
    }
}

TEST(QMOFile, QuotingJoiningAndComparing)
{
    // Outer blanks go, and quotes already present are not doubled.
    EXPECT_EQ(QMFile::GetQuotedPath(QMString(L"  \"C:\\a b\"  ")), QMString(L"\"C:\\a b\""));
    // Exactly one separator joins the parts whether or not the folder ends in one, and an empty
    // folder adds none.
    EXPECT_EQ(QMFile::CombinePath(QMString(L"C:\\a"), QMString(L"x.dat")), QMString(L"C:\\a\\x.dat"));
    EXPECT_EQ(QMFile::CombinePath(QMString(L"C:\\a\\"), QMString(L"x.dat")), QMString(L"C:\\a\\x.dat"));
    EXPECT_EQ(QMFile::CombinePath(QMString(L""), QMString(L"x.dat")), QMString(L"x.dat"));
    EXPECT_EQ(QMFile::ToBackslashes(QMString(L"a/b\\c/d")), QMString(L"a\\b\\c\\d"));
    // The comparison ignores outer blanks, letter case and the kind of slash.
    EXPECT_TRUE(QMFile::IsSamePath(QMString(L" C:/Data/X.dat "), QMString(L"c:\\data\\x.DAT")));
    EXPECT_FALSE(QMFile::IsSamePath(QMString(L"C:\\a"), QMString(L"C:\\b")));
    EXPECT_EQ(QMFile::GetPathSeparator(), QMString(L"\\"));

    struct Case {
        const wchar_t* path;
        bool relative;
    } cases[] = {{L"C:\\x", false}, {L"\\x", false}, {L"C:x", true}, {L"x", true}, {L"/x", true}, {L"", true}, {L"C:", true}};
    // Only a leading backslash, or a drive followed by one, makes a path absolute. "C:x" depends
    // on the current folder of that drive, and "/x" counts as relative here too.
    for (const Case& c : cases) EXPECT_EQ(QMFile::IsRelativePath(QMString(c.path)), c.relative) << Narrow(QMString(c.path));
}

// A path, a base file and the expected result of a path function of both.
struct PathCase {
    const wchar_t* path;
    const wchar_t* base;
    const wchar_t* expected;
};

// Taking the table by reference keeps its size N, which the range loop needs, so a new case only
// has to be added to the table.
template <size_t N>
void ExpectPaths(QMString (*fn)(const QMString&, const QMString&), const PathCase (&cases)[N])
{
    for (const PathCase& c : cases)
        EXPECT_EQ(fn(QMString(c.path), QMString(c.base)), QMString(c.expected))
            << Narrow(QMString(c.path)) << " with " << Narrow(QMString(c.base));
}

TEST(QMOFile, RelativeAndAbsolutePathsWorkOnWholeComponents)
{
    // The base is a file, so its last component is dropped before comparing. For the first case,
    // "C:\a\c" against "C:\a\b" shares "C:\a", so one ".." leaves b and "c\x.dat" follows. With
    // another drive or server nothing is shared and the path is returned unchanged.
    const PathCase relative[] = {
        {L"C:\\a\\c\\x.dat", L"C:\\a\\b\\y.ext", L"..\\c\\x.dat"},
        {L"C:\\a\\c\\x.dat", L"C:\\a\\y.ext", L"c\\x.dat"},
        {L"C:\\a\\c\\x.dat", L"D:\\y.ext", L"C:\\a\\c\\x.dat"},
        {L"C:\\ab\\x.dat", L"C:\\abc\\y.ext", L"..\\ab\\x.dat"},    // "ab" is not a part of "abc"
        {L"C:\\a\\x.dat", L"C:\\ab\\y.ext", L"..\\a\\x.dat"},
        {L"C:\\A\\x.dat", L"c:\\a/y.ext", L"x.dat"},              // case and either separator
        {L"\\\\srv1\\s\\x.dat", L"\\\\srv2\\s\\y.ext", L"\\\\srv1\\s\\x.dat"},
        {L"x.dat", L"C:\\a\\y.ext", L"x.dat"},
    };
    ExpectPaths(QMFile::MakeRelativePath, relative);
    // Each leading ".." removes one folder of the base, and climbing stops at the drive root:
    // three of them from "C:\a" still give "C:\x.dat".
    const PathCase absolute[] = {
        {L"..\\x.dat", L"C:\\a\\b.ext", L"C:\\x.dat"},
        {L"../x.dat", L"C:\\a\\b.ext", L"C:\\x.dat"},
        {L"x.dat", L"C:\\a\\b.ext", L"C:\\a\\x.dat"},
        {L"..\\..\\..\\x.dat", L"C:\\a\\b.ext", L"C:\\x.dat"},
        {L"sub\\..\\x.dat", L"C:\\a\\b.ext", L"C:\\a\\sub\\..\\x.dat"},  // only leading ".." climbs
        {L"C:\\x.dat", L"C:\\a\\b.ext", L"C:\\x.dat"},
    };
    ExpectPaths(QMFile::MakeAbsolutePath, absolute);
    // Round trip.
    const QMString base(L"C:\\proj\\run\\model.qmfx");
    const QMString target(L"C:\\proj\\images\\shot.jpg");
    // The relative form in between is "..\images\shot.jpg".
    EXPECT_EQ(QMFile::MakeAbsolutePath(QMFile::MakeRelativePath(target, base), base), target);
}

TEST(QMOFile, DisplayPath)
{
    const QMString path(L"C:\\data\\proj\\run1\\case\\out\\model.dat");
    ASSERT_EQ(path.Length(), 36);
    struct Case {
        int max;
        const wchar_t* expected;
    } cases[] = {
        {37, L"C:\\data\\proj\\run1\\case\\out\\model.dat"},
        {36, L"C:\\data\\...\\run1\\case\\out\\model.dat"},
        {30, L"C:\\data\\...\\case\\out\\model.dat"},
        {25, L"C:\\data\\...\\out\\model.dat"},
        {20, L"C:\\data\\...\\model.dat"},
        {10, L"C:\\data\\...\\model.dat"},
        {9, L"model.dat"},
    };
    // The whole path stays only while it is shorter than the limit: its 36 characters pass at 37
    // but not at 36. Folders after the first are then dropped from the left until the rest fits,
    // giving exactly 30 and 25 characters at those limits. The form without middle folders has 21
    // characters and is returned even at 20 and 10; at 9 only the file name is left.
    for (const Case& c : cases)
        EXPECT_EQ(QMFile::GetDisplayPath(path, QMString(L""), c.max), QMString(c.expected)) << c.max;
    // When the given folder is the file's own, the name alone is shown, whatever the limit and
    // with or without a trailing backslash.
    for (int max : {5, 30, 100}) {
        EXPECT_EQ(QMFile::GetDisplayPath(path, QMString(L"C:\\data\\proj\\run1\\case\\out"), max), QMString(L"model.dat"));
        EXPECT_EQ(QMFile::GetDisplayPath(path, QMString(L"C:\\data\\proj\\run1\\case\\out\\"), max), QMString(L"model.dat"));
    }
    // Server and share together act as the root and are not dropped. The result has exactly the 25
    // characters allowed.
    EXPECT_EQ(QMFile::GetDisplayPath(QMString(L"\\\\srv\\share\\dir\\sub\\model.dat"), QMString(L""), 25),
              QMString(L"\\\\srv\\share\\...\\model.dat"));
    EXPECT_EQ(QMFile::GetDisplayPath(QMString(L" "), QMString(L""), 10), QMString(L""));
}

} // namespace

} // namespace test_QMOFile
