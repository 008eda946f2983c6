// What File::close answers is what the file holds: a close that fails on a
// full disk can be called again and then writes the whole session or fails
// again with the reason; a close whose new state stands says true, with a
// warning, when only its tidy-up fails (the copy that writes the file anew
// finds no space, the file is a bind mount, or is one that is never written
// anew; a bind-mounted one stays there when its own name goes). Each runs on
// a real file system of its own (a tmpfs in this process's own mount
// namespace).

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxCloseAnswers {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

const char kStorageLogger[] = "zek.qdl.unstruct.qmfx";

// The names in a folder that start with a dot: the hidden copies a close
// that writes a file anew makes beside it.
std::vector<std::string> HiddenFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name[0] == '.') names.push_back(name);
    }
    return names;
}

bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// The values of step k of the solver (one per node of the model).
std::vector<float> StepValues(int k)
{
    return {1.5f * static_cast<float>(k), -static_cast<float>(k), static_cast<float>(k * k), 0.25f};
}

// What a solver writes for step k (k >= 2) into the model's database: the
// state info and the result with every state, and the values of the new one.
void WriteStep(Database& database, int k)
{
    StateInfoBlock states;
    for (int s = 1; s <= k; ++s)
        ASSERT_TRUE(states.addStateInfo(s, zek::Str(("Step " + std::to_string(s)).c_str()), 0.25f * s,
                                        StateInfoBlock::TIME));
    ASSERT_TRUE(database.writeBlock(&states));
    ResultBlock result(MODEL_RESULT, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Temperature");
    result.setResultId(5);
    for (int s = 1; s <= k; ++s) ASSERT_TRUE(result.addResultValuesBlock(MODEL_RESULT_VALUES + s - 1, s));
    ASSERT_TRUE(database.writeBlock(&result));
    ResultValuesBlock values(MODEL_RESULT_VALUES + k - 1, ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(values.setMapToBlockId(MODEL_NODES, Block::NODES));
    ASSERT_TRUE(values.setResultValues(StepValues(k)));
    ASSERT_TRUE(database.writeBlock(&values));
}

// The steps the file holds, each with its values read back exactly (the
// first one's are the model's); -1 when it does not open or a step's values
// differ.
int StepsIn(const std::string& path)
{
    File file;
    if (!file.open(zek::Str(path.c_str())) || file.databaseCount() != 1) return -1;
    Database* database = file.database(0);
    zek::PtrRef<Block> block = database->blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(block.get());
    if (!states) return -1;
    const int count = static_cast<int>(states->stateCount());
    for (int k = 2; k <= count; ++k) {
        zek::PtrRef<Block> read = database->blockById(Block::RESULTVALUES, MODEL_RESULT_VALUES + k - 1);
        const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(read.get());
        if (!values || values->resultValues() != StepValues(k)) return -1;
    }
    return count;
}

class CloseAnswersTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_storage.reset(new qdltest::CaptureLogger(kStorageLogger));
    }
    void TearDown() override
    {
        m_storage.reset();
        ApiTest::TearDown();
    }

    // The model (one state) and, when asked, a text "big" of that many
    // letters and one "keep" of keep letters.
    static void WriteBase(const std::string& path, std::size_t letters = 0, std::size_t keep = 0)
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        if (letters) {
            ASSERT_TRUE(file.addUserTextFile("big", zek::Str(randomLetters(letters, 7).c_str())));
        }
        if (keep) {
            ASSERT_TRUE(file.addUserTextFile("keep", zek::Str(randomLetters(keep, 8).c_str())));
        }
        ASSERT_TRUE(file.close());
    }

    // Everything logged since the last call, API and storage together.
    std::vector<std::string> Said()
    {
        std::vector<std::string> texts = takeErrors();
        for (const qdl::LogEvent& e : m_storage->take()) texts.push_back(e.message().toStdUtf8());
        return texts;
    }

    std::unique_ptr<qdltest::CaptureLogger> m_storage;
};

// An append of one step and a create, each closed on a file system with no
// byte free: the close fails, a second one with the disk still full fails
// again with the reason, and one after space was freed writes the whole
// session.
TEST_F(CloseAnswersTest, ACloseThatFailedOnAFullDiskCanBeCalledAgain)
{
    SmallFileSystem fs(m_dir.file("small"), "4m");
    if (!fs.ok()) {
        GTEST_SKIP() << kNoTmpfs;
    }
    const std::string appended = fs.file("appended.qmfx"), created = fs.file("created.qmfx"),
                      ballast = fs.file("ballast");
    WriteBase(appended);

    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(appended.c_str())));
        WriteStep(*file.database(0), 2);
        ASSERT_GT(fs.fill(ballast), 0u);
        Said();
        // Two sentences: what happened, and what the archive is now.
        const std::vector<std::string> full = {
            "Error writing file.", "Error returned from file access library : Cannot write '" + appended +
                                       "': No space left on device. The archive stays open as it was: its close "
                                       "can be tried again."};
        EXPECT_FALSE(file.close());
        EXPECT_EQ(Said(), full);
        EXPECT_FALSE(file.close()) << "the disk is still full";
        EXPECT_EQ(Said(), full);
        EXPECT_EQ(StepsIn(appended), 1) << "the file keeps its last good state meanwhile";
        std::filesystem::remove(ballast);
        EXPECT_TRUE(file.close()) << testing::PrintToString(Said());
        EXPECT_FALSE(file.close()) << "nothing is open any more";
        EXPECT_EQ(Said(), std::vector<std::string>{"The file '" + appended + "' is already closed."});
    }
    EXPECT_EQ(StepsIn(appended), 2);
    expectZipToolsPass(m_dir, appended);
    Said();

    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(created.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        // Large enough to go to the file at once, before the disk fills.
        ASSERT_TRUE(file.addUserTextFile("big", zek::Str(randomLetters(300000, 3).c_str())));
        ASSERT_GT(fs.fill(ballast), 0u);
        Said();
        EXPECT_FALSE(file.close());
        EXPECT_TRUE(Contains(Said(), "No space left on device"));
        EXPECT_FALSE(file.close());
        EXPECT_TRUE(Contains(Said(), "No space left on device"));
        std::filesystem::remove(ballast);
        EXPECT_TRUE(file.close()) << testing::PrintToString(Said());
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(created.c_str())));
    ASSERT_EQ(file.databaseCount(), 1u);
    checkModel(*file.database(0));
    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileContent(0).toStdString(), randomLetters(300000, 3));
    file.close();
    expectZipToolsPass(m_dir, created);
}

// A session lost to a failed write before close (here: a block that does not
// fit) is not reported as written by any later close.
TEST_F(CloseAnswersTest, ASessionLostBeforeCloseIsNeverReportedAsWritten)
{
    SmallFileSystem fs(m_dir.file("small"), "4m");
    if (!fs.ok()) {
        GTEST_SKIP() << kNoTmpfs;
    }
    const std::string path = fs.file("appended.qmfx"), ballast = fs.file("ballast");
    WriteBase(path);
    const std::uint64_t before = fileSize(path);
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
    ASSERT_GT(fs.fill(ballast), 0u);
    // Over the kit's output buffer of 1 MiB: written before close.
    EXPECT_FALSE(file.addUserTextFile("big", zek::Str(randomLetters(2500000, 5).c_str())));
    std::filesystem::remove(ballast);
    Said();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(file.close());
        const std::vector<std::string> said = Said();
        EXPECT_TRUE(Contains(said, "No space left on device")) << testing::PrintToString(said);
        EXPECT_TRUE(Contains(said, "Nothing of this session is in the file")) << testing::PrintToString(said);
    }
    EXPECT_EQ(fileSize(path), before);
    EXPECT_EQ(StepsIn(path), 1);
}

// Appends whose close would write the file anew, and cannot: the new state
// stands, close says true and warns that the file keeps its dead bytes.
class TidyUpTest : public CloseAnswersTest {
protected:
    // Replaces the base's big text by a small one, so that the file becomes
    // mostly dead bytes, and adds step 2.
    static bool AppendAndShrink(const std::string& path)
    {
        File file;
        if (!file.openForAppend(zek::Str(path.c_str()))) return false;
        WriteStep(*file.database(0), 2);
        if (!file.addUserTextFile("big", "small now")) return false;
        return file.close();
    }
    // The text "big" of the file.
    static std::string TextOf(const std::string& path)
    {
        File file;
        if (!file.open(zek::Str(path.c_str()))) return "<unreadable>";
        for (size_t i = 0; i < file.userTextFileCount(); ++i)
            if (file.userTextFileName(i).toStdString() == "big") return file.userTextFileContent(i).toStdString();
        return "<missing>";
    }
};

TEST_F(TidyUpTest, ACopyWithoutSpaceLeavesTheNewStateInPlace)
{
    SmallFileSystem fs(m_dir.file("small"), "8m");
    if (!fs.ok()) {
        GTEST_SKIP() << kNoTmpfs;
    }
    const std::string path = fs.file("solver.qmfx"), ballast = fs.file("ballast"), reserve = fs.file("reserve");
    // Live bytes of 1.2 MB (the text kept), dead ones of 3 MB after the append.
    WriteBase(path, 5000000, 2000000);
    const std::uint64_t base = fileSize(path);
    // 256 KiB stay free: enough for the append, not for the copy.
    { std::ofstream(reserve, std::ios::binary) << std::string(256 << 10, 'r'); }
    fs.fill(ballast);
    std::filesystem::remove(reserve);
    Said();
    EXPECT_TRUE(AppendAndShrink(path));
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Contains(said, "No space left on device")) << testing::PrintToString(said);
    EXPECT_TRUE(Contains(said, "keeps the")) << testing::PrintToString(said);
    EXPECT_GE(fileSize(path), base) << "written in place";
    EXPECT_EQ(HiddenFiles(fs.path()), std::vector<std::string>()) << "the copy is gone";
    EXPECT_EQ(StepsIn(path), 2);
    EXPECT_EQ(TextOf(path), "small now");
    expectZipToolsPass(m_dir, path);

    // With room again, the next append writes it anew.
    std::filesystem::remove(ballast);
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
    ASSERT_TRUE(file.addUserTextFile("big", "smaller"));
    EXPECT_TRUE(file.close());
    EXPECT_LT(fileSize(path), base / 2);
    EXPECT_EQ(StepsIn(path), 2);
    expectZipToolsPass(m_dir, path);
}

TEST_F(TidyUpTest, ABindMountedFileIsWrittenInPlace)
{
    SmallFileSystem fs(m_dir.file("small"), "16m");
    if (!fs.ok()) {
        GTEST_SKIP() << kNoTmpfs;
    }
    const std::string real = fs.file("real.qmfx"), bound = fs.file("bound.qmfx");
    WriteBase(real, 4000000);
    { std::ofstream(bound, std::ios::binary); }
    ASSERT_EQ(::mount(real.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    const std::uint64_t base = fileSize(real);
    Said();
    EXPECT_TRUE(AppendAndShrink(bound));
    const std::vector<std::string> said = Said();
    EXPECT_TRUE(Contains(said, "mount point")) << testing::PrintToString(said);
    EXPECT_EQ(HiddenFiles(fs.path()), std::vector<std::string>());
    EXPECT_GE(fileSize(real), base);
    EXPECT_EQ(StepsIn(bound), 2);
    EXPECT_EQ(StepsIn(real), 2) << "the mount still shows the file it binds";
    expectZipToolsPass(m_dir, real);

    // Its own name removed while a session has it open at the path bound
    // over, which still opens it: the close writes it there.
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(bound.c_str())));
        WriteStep(*file.database(0), 3);
        ASSERT_EQ(::unlink(real.c_str()), 0);
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(StepsIn(bound), 3);
    expectZipToolsPass(m_dir, bound);
    ::umount2(bound.c_str(), MNT_DETACH);
}

// The files that are never written anew say so, once, at the close that
// would have.
TEST_F(TidyUpTest, AFileNotWrittenAnewSaysWhy)
{
    const std::string path = m_dir.file("linked.qmfx"), link = m_dir.file("link.qmfx");
    WriteBase(path, 4000000);
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    Said();
    EXPECT_TRUE(AppendAndShrink(path));
    std::vector<std::string> said = Said();
    EXPECT_TRUE(Contains(said, "other hard links")) << testing::PrintToString(said);
    EXPECT_TRUE(Contains(said, "keeps the")) << testing::PrintToString(said);
    EXPECT_EQ(StepsIn(link), 2);

    // A path that names another file by the close.
    const std::string moved = m_dir.file("moved.qmfx"), renamed = m_dir.file("renamed.qmfx");
    WriteBase(moved, 4000000);
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(moved.c_str())));
    ASSERT_TRUE(file.addUserTextFile("big", "small now"));
    ASSERT_EQ(::rename(moved.c_str(), renamed.c_str()), 0);
    Said();
    EXPECT_TRUE(file.close());
    said = Said();
    EXPECT_TRUE(Contains(said, "no longer names it")) << testing::PrintToString(said);
    EXPECT_EQ(TextOf(renamed), "small now");
}

// A file removed while a session has it open (or its folder, rm -rf): the
// close, in place or one that would write the file anew, fails and says so,
// and so does a second one.
TEST_F(TidyUpTest, AFileRemovedWhileOpenFailsItsClose)
{
    struct Case {
        const char* name;
        std::size_t big;  // the base's big text: the append leaves mostly dead bytes
        bool folder;
    };
    const Case cases[] = {
        {"in place", 0, false},
        {"anew", 4000000, false},
        {"in place, folder removed", 0, true},
        {"anew, folder removed", 4000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir.file(c.name);
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/solver.qmfx";
        WriteBase(path, c.big);
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        WriteStep(*file.database(0), 2);
        ASSERT_TRUE(file.addUserTextFile("big", "small now"));
        std::filesystem::remove_all(c.folder ? folder : path);
        Said();
        const std::string removed =
            "The file '" + path + "' was removed while this session had it open; the session is in no file.";
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(file.close());
            const std::vector<std::string> said = Said();
            EXPECT_TRUE(Contains(said, removed)) << testing::PrintToString(said);
            EXPECT_FALSE(Contains(said, "hard links")) << testing::PrintToString(said);
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

} // namespace

} // namespace test_zekqmfxCloseAnswers
