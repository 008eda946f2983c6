// An append whose close fails says so, and leaves a file that every peer
// reads: a sync that fails after the new directory is written makes
// File::close false, with the storage's error telling that the file holds
// the new state; an append that runs out of space on a small file system
// (a tmpfs of 5 MiB, where mounting one is permitted) leaves the last good
// state, cut back to its end, or the new one.
//
// This program stands in for fdatasync (the zip kit's sync before it
// overwrites old bytes), passing it to the kernel or failing it as a test asks.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxAppendFailures {

namespace {

int g_fdatasyncErrno = 0;  // 0: fdatasync passes

} // namespace

extern "C" int fdatasync(int fd)
{
    if (g_fdatasyncErrno) {
        errno = g_fdatasyncErrno;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

const char kStorageLogger[] = "zek.qdl.unstruct.qmfx";

class AppendFailureTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_storage.reset(new qdltest::CaptureLogger(kStorageLogger));
    }
    void TearDown() override
    {
        g_fdatasyncErrno = 0;
        m_storage.reset();
        ApiTest::TearDown();
    }

    void writeBase(const std::string& path)
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.addUserTextFile("notes", "the first notes"));
        ASSERT_TRUE(file.close());
    }

    // An append that replaces the notes and adds a large text and a small
    // one (which the kit holds until close); the result of close.
    static bool append(const std::string& path)
    {
        File file;
        if (!file.openForAppend(zek::Str(path.c_str()))) return false;
        if (!file.addUserTextFile("notes", "the second notes") ||
            !file.addUserTextFile("large", zek::Str(randomLetters(150000, 1).c_str())) ||
            !file.addUserTextFile("small", zek::Str(randomLetters(20000, 2).c_str())))
            return false;
        return file.close();
    }

    // 0: the file holds the base, 1: the appended state, -1: neither.
    static int stateOf(const std::string& path)
    {
        File file;
        if (!file.open(zek::Str(path.c_str())) || file.databaseCount() != 1) return -1;
        std::map<std::string, std::string> texts;
        for (size_t i = 0; i < file.userTextFileCount(); ++i)
            texts[file.userTextFileName(i).toStdString()] = file.userTextFileContent(i).toStdString();
        if (texts == std::map<std::string, std::string>{{"notes", "the first notes"}}) return 0;
        const std::map<std::string, std::string> appended = {
            {"notes", "the second notes"}, {"large", randomLetters(150000, 1)}, {"small", randomLetters(20000, 2)}};
        return texts == appended ? 1 : -1;
    }

    std::vector<std::string> storageMessages()
    {
        std::vector<std::string> texts;
        for (const qdl::LogEvent& e : m_storage->take()) texts.push_back(e.message().toStdUtf8());
        return texts;
    }

    std::unique_ptr<qdltest::CaptureLogger> m_storage;
};

TEST_F(AppendFailureTest, ASyncThatFailsAfterTheNewDirectoryMakesCloseFalse)
{
    const std::string path = m_dir.file("synced.qmfx");
    writeBase(path);
    g_fdatasyncErrno = EIO;
    EXPECT_FALSE(append(path));
    g_fdatasyncErrno = 0;
    const std::vector<std::string> said = storageMessages();
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind("Error returned from file access library : Cannot sync '" + path +
                                "': Input/output error. The file holds the archive's new state; ",
                            0),
              0u)
        << said[0];
    EXPECT_NE(said[0].find("were not overwritten and may still be read from it."), std::string::npos) << said[0];
    EXPECT_TRUE(logged("Error writing file."));
    takeErrors();
    EXPECT_EQ(stateOf(path), 1);
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
}

TEST_F(AppendFailureTest, AnAppendOutOfSpaceLeavesAFileEveryPeerReads)
{
    const std::string base = m_dir.file("base.qmfx");
    writeBase(base);
    // A file system of 5 MiB of this process's own.
    SmallFileSystem small(m_dir.file("small"), "5m");
    if (!small.ok()) {
        GTEST_SKIP() << kNoTmpfs;
    }
    const std::string fs = small.path(), path = small.file("appended.qmfx"), filler = small.file("filler");

    // What the append needs, then free space from none to more than that.
    std::filesystem::copy_file(base, path);
    ASSERT_TRUE(append(path));
    const std::uint64_t needs = fileSize(path) - fileSize(base);
    takeErrors();
    storageMessages();
    int failed = 0, old = 0;
    for (int k = 0; k < 8; ++k) {
        const std::uint64_t space = needs * k / 7 + (k == 7 ? 64 << 10 : 0);
        SCOPED_TRACE(testing::Message() << space << " bytes free");
        std::filesystem::remove(path);
        std::filesystem::remove(filler);
        std::filesystem::copy_file(base, path);
        struct statvfs vfs;
        ASSERT_EQ(::statvfs(fs.c_str(), &vfs), 0);
        const std::uint64_t avail = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        ASSERT_GT(avail, space);
        {
            std::ofstream fill(filler, std::ios::binary);
            const std::vector<char> block(avail - space, 'x');
            fill.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        const bool closed = append(path);
        std::filesystem::remove(filler);
        const int state = stateOf(path);
        EXPECT_NE(state, -1);
        if (!closed) {
            ++failed;
            EXPECT_FALSE(storageMessages().empty());
        }
        if (state == 0) {
            ++old;
            EXPECT_FALSE(closed);
            EXPECT_EQ(fileSize(path), fileSize(base));  // cut back to the last good end
        }
        const RunResult unzip = Shell("unzip -tq '" + path + "'");
        EXPECT_EQ(unzip.rc, 0) << unzip.out;
        takeErrors();
    }
    std::printf("of 8 appends to a full file system, %d failed, %d of them left the base\n", failed, old);
    EXPECT_GT(old, 2);
    EXPECT_LT(failed, 8);
}

} // namespace

} // namespace test_zekqmfxAppendFailures
