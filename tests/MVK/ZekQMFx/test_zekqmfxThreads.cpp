// Several threads at once: the start-up of the components, independent files
// each written, read back and appended to by its own thread (large blocks
// deflate on the kit's shared worker threads), one file read by many
// threads, and readers of kept objects beside their file's end. Run under
// ThreadSanitizer by scripts/tsan.sh, which finds any state the threads share
// without a lock.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlAssert.h"
#include "qdlLog.h"
#include "zekCoreComponent.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_zekqmfxThreads {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

class ThreadsTest : public ApiTest {};

// Runs body(i) on n threads that all start once every one of them is ready.
template <class F>
void runTogether(int n, F body)
{
    std::atomic<int> waiting{n};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&waiting, &body, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            body(i);
        });
    for (std::thread& t : threads) t.join();
}

// ---------------------------------------------------------------------------
// Start-up

int answerIgnore(const char*)
{
    return 0;
}

// Eight threads start the core and the component at once, each with its own
// failed-assertion action, while each reports a failed assertion; then eight
// threads start them again. Every call answers as the headers say; the exit
// code (0) tells the parent. In a fresh process: the component starts once.
int startUpRace()
{
    qdl::internal::AssertHandlerWinDialog::setAnswerFunction(answerIgnore);
    const zek::InitializationOptions::FailedAssertAction actions[] = {
        zek::InitializationOptions::FAILED_ASSERT_CONTINUE, zek::InitializationOptions::FAILED_ASSERT_DIALOG,
        zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION};
    std::atomic<int> failures{0};
    for (int round = 0; round < 2; ++round) {
        runTogether(8, [&](int i) {
            zek::InitializationOptions options;
            options.setFailedAssertAction(actions[i % 3]);
            const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
            if (!instance || !zek::qmfx::QMFxComponent::initialize(instance.get()) ||
                !zek::qmfx::QMFxComponent::isInitialized() || !zek::CoreComponent::isInitialized())
                ++failures;
            // Reported under whichever action another thread has just set:
            // continue, the dialog answered "Ignore", or the exception.
            try {
                QDL_ASSERT(i < 0);
            } catch (const std::logic_error&) {
            }
        });
    }
    const int action = qdl::Assert::failedAssertAction();
    const bool known =
        action == qdl::FAILED_ASSERT_CONTINUE || action == qdl::FAILED_ASSERT_DIALOG || action == qdl::FAILED_ASSERT_THROW;
    const bool sameManager = qdl::LogManager::instance() == zek::CoreComponent::logManager()->internal_qdlLogManager();
    return failures.load() == 0 && known && sameManager ? 0 : 1;
}

TEST(ThreadsStartUpDeathTest, EightThreadsStartTheComponentsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 12; ++run)
        EXPECT_EXIT(std::exit(startUpRace()), ::testing::ExitedWithCode(0), "") << "run " << run;
}

// ---------------------------------------------------------------------------
// One file read by many threads

const int kSharedNodes = 11;
const int kSharedNodeCount = 60000;
const int kStates = 3;

std::vector<float> sharedCoordinates()
{
    return randomFloats(3 * kSharedNodeCount, 7, 100003, 0.125f);
}

std::vector<int> sharedNodeIds()
{
    std::vector<int> ids(kSharedNodeCount);
    for (int i = 0; i < kSharedNodeCount; ++i) ids[i] = 3 * i + 5;
    return ids;
}

std::vector<float> stateValues(int state)
{
    return {1.0f * state, -0.5f * state, 2.0f + state, 1e6f * state};
}

// The model, then states 1 to 3 with a temperature values block each (the
// model's values block for state 1) and the large node block.
void writeStatesDatabase(Database& database)
{
    writeModel(database);
    StateInfoBlock states;
    for (int s = 1; s <= kStates; ++s)
        ASSERT_TRUE(states.addStateInfo(s, zek::Str(("Step " + std::to_string(s)).c_str()), 0.25f * s,
                                        StateInfoBlock::TIME));
    ASSERT_TRUE(database.writeBlock(&states));
    ResultBlock result(MODEL_RESULT + 1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Pressure");
    result.setResultId(8);
    for (int s = 1; s <= kStates; ++s) {
        ResultValuesBlock values(MODEL_RESULT_VALUES + 10 * s, ResultValuesBlock::SCALAR1D, false);
        ASSERT_TRUE(values.setMapToBlockId(MODEL_NODES, Block::NODES));
        ASSERT_TRUE(values.setResultValues(stateValues(s)));
        ASSERT_TRUE(database.writeBlock(&values));
        ASSERT_TRUE(result.addResultValuesBlock(MODEL_RESULT_VALUES + 10 * s, s));
    }
    ASSERT_TRUE(database.writeBlock(&result));
    NodeBlock nodes(kSharedNodes, true);
    ASSERT_TRUE(nodes.setNodes(sharedCoordinates(), sharedNodeIds()));
    ASSERT_TRUE(database.writeBlock(&nodes));
}

// Every value of the states database, read by index and by id.
void checkStatesDatabase(Database& database, const std::vector<float>& xyz, const std::vector<int>& ids, int thread)
{
    zek::PtrRef<Block> stateBlock = database.blockById(Block::STATEINFO, 1);
    auto* states = dynamic_cast<StateInfoBlock*>(stateBlock.get());
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->stateCount(), static_cast<size_t>(kStates));
    for (int s = 1; s <= kStates; ++s) {
        EXPECT_EQ(states->stateId(s - 1), s);
        EXPECT_EQ(states->stateName(s - 1), zek::Str(("Step " + std::to_string(s)).c_str()));
        EXPECT_EQ(states->stateReferenceValue(s - 1), 0.25f * s);
    }
    zek::PtrRef<Block> resultBlock = database.blockById(Block::RESULT, MODEL_RESULT + 1);
    auto* result = dynamic_cast<ResultBlock*>(resultBlock.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), zek::Str("Pressure"));
    ASSERT_EQ(result->stateCount(), static_cast<size_t>(kStates));
    for (int s = 1; s <= kStates; ++s) {
        ASSERT_EQ(result->resultValuesBlocks(result->stateIndex(s)), std::vector<int>{MODEL_RESULT_VALUES + 10 * s});
        zek::PtrRef<Block> valuesBlock = database.blockById(Block::RESULTVALUES, MODEL_RESULT_VALUES + 10 * s);
        auto* values = dynamic_cast<ResultValuesBlock*>(valuesBlock.get());
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->resultValues(), stateValues(s));
    }
    // The large block by index (its place among the node blocks) or by id.
    const size_t index = database.blockCount(Block::NODES) - 1;
    zek::PtrRef<Block> nodeBlock =
        thread % 2 ? database.blockById(Block::NODES, kSharedNodes) : database.blockByIndex(Block::NODES, index);
    auto* nodes = dynamic_cast<NodeBlock*>(nodeBlock.get());
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->blockId(), kSharedNodes);
    ASSERT_EQ(nodes->nodeCount(), static_cast<size_t>(kSharedNodeCount));
    EXPECT_EQ(nodes->nodeIds(), ids);
    const std::vector<zek::Vec3f> got = nodes->nodes();
    ASSERT_EQ(got.size(), static_cast<size_t>(kSharedNodeCount));
    size_t wrong = 0;
    for (size_t i = 0; i < got.size(); ++i)
        wrong += got[i].x() != xyz[3 * i] || got[i].y() != xyz[3 * i + 1] || got[i].z() != xyz[3 * i + 2];
    EXPECT_EQ(wrong, 0u);
    for (int k = thread; k < kSharedNodeCount; k += 997) EXPECT_EQ(nodes->nodeIndex(ids[k]), k);
}

// Eight threads read every block of one open file, its databases, user text
// and case, again and again: blocks are read while other threads drop theirs
// (the last holder unloads the block) and look nodes up by id. Every value is
// compared with what was written.
TEST_F(ThreadsTest, EightThreadsReadOneFile)
{
    const zek::Str name = m_dir.str("shared.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(name, FileSettings()));
        Database model(&file, "Model", 0);
        writeModel(model);
        Database states(&file, "States", 1);
        writeStatesDatabase(states);
        ASSERT_TRUE(file.addUserTextFile("notes", "shared by eight threads"));
        Case view(&file, "View", 0, 1);
        view.setDescription("<p>Three states</p>");
        ASSERT_TRUE(file.close());
    }
    const std::vector<float> xyz = sharedCoordinates();
    const std::vector<int> ids = sharedNodeIds();
    File file;
    ASSERT_TRUE(file.open(name));
    runTogether(8, [&](int i) {
        zek::PtrRef<Block> kept;
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(file.databaseCount(), 2u);
            Database* model = file.database(0);
            Database* states = file.database(1);
            ASSERT_TRUE(model && states);
            EXPECT_EQ(model->name(), zek::Str("Model"));
            EXPECT_EQ(states->id(), 1);
            if ((i + round) % 2) checkModel(*model);
            checkStatesDatabase(*states, xyz, ids, i + round);
            ASSERT_EQ(file.userTextFileCount(), 1u);
            EXPECT_EQ(file.userTextFileName(0), zek::Str("notes"));
            EXPECT_EQ(file.userTextFileContent(0), zek::Str("shared by eight threads"));
            ASSERT_EQ(file.fileCaseCount(), 1u);
            const Case* view = file.fileCase(0);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->name(), zek::Str("View"));
            EXPECT_EQ(view->databaseId(), 1);
            EXPECT_EQ(view->description(), zek::Str("<p>Three states</p>"));
            // Half the threads keep a node block across rounds, so that the
            // last holder of a block changes from round to round.
            if (i % 2) kept = states->blockById(Block::NODES, kSharedNodes);
        }
    });
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(takeErrors().empty());
}

// Writes, reads and appends to one file; binary or text, signed or not.
void writeAndReadFile(const std::string& path, bool binary)
{
    const zek::Str name(path.c_str());
    {
        FileSettings settings;
        settings.binary = binary;
        settings.createDigitalSignature = !binary;
        File file;
        ASSERT_TRUE(file.create(name, settings));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.addUserTextFile("notes", path.c_str()));
        ASSERT_TRUE(file.close());
    }
    {
        File file;
        ASSERT_TRUE(file.openForAppend(name));
        Database added(&file, "Added", 1);
        writeModel(added);
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(name));
    ASSERT_EQ(file.databaseCount(), 2u);
    checkModel(*file.database(0));
    checkModel(*file.database(1));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str(path.c_str()));
}

TEST_F(ThreadsTest, FourThreadsWriteAndReadFourFilesAtOnce)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        const std::string path = m_dir.file("file" + std::to_string(i) + ".qmfx");
        threads.emplace_back([path, i] { writeAndReadFile(path, i % 2 == 0); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(takeErrors().empty());
}

const int kLargeNodes = 1000;

// A node block whose coordinate entry (6 MiB) deflates in pieces on the
// worker threads that every writing thread shares; with a password or not.
void writeAndReadLargeNodes(const std::string& path, int seed, bool encrypted)
{
    const size_t count = 512 * 1024;
    std::vector<float> xyz(3 * count);
    std::vector<int> ids(count);
    for (size_t i = 0; i < count; ++i) {
        ids[i] = static_cast<int>(i) + 1;
        for (size_t c = 0; c < 3; ++c)
            xyz[3 * i + c] = static_cast<float>((i * (c + 2) + static_cast<size_t>(seed)) % 4099) * 0.25f;
    }
    const zek::Str name(path.c_str());
    const zek::Str password(encrypted ? "large blocks" : "");
    {
        FileSettings settings;
        settings.compressionLevel = 1 + seed % 9;
        settings.password = password;
        File file;
        ASSERT_TRUE(file.create(name, settings));
        Database database(&file, "Large", 0);
        NodeBlock nodes(kLargeNodes, true);
        ASSERT_TRUE(nodes.setNodes(xyz, ids));
        ASSERT_TRUE(database.writeBlock(&nodes));
        writeModel(database);  // the rest a database needs
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(encrypted ? file.open(name, password) : file.open(name));
    ASSERT_EQ(file.databaseCount(), 1u);
    zek::PtrRef<Block> block = file.database(0)->blockById(Block::NODES, kLargeNodes);
    auto* nodes = dynamic_cast<NodeBlock*>(block.get());
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->nodeIds(), ids);
    const std::vector<zek::Vec3f> got = nodes->nodes();
    ASSERT_EQ(got.size(), count);
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        wrong += got[i].x() != xyz[3 * i] || got[i].y() != xyz[3 * i + 1] || got[i].z() != xyz[3 * i + 2];
    EXPECT_EQ(wrong, 0u);
}

TEST_F(ThreadsTest, ThreeThreadsWriteLargeBlocksThroughTheSharedDeflateThreads)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        const std::string path = m_dir.file("large" + std::to_string(i) + ".qmfx");
        threads.emplace_back([path, i] { writeAndReadLargeNodes(path, i * 4, i == 1); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(takeErrors().empty());
}

// Readers through a database, a case and a block they hold references on
// while the main thread closes the file, opens it again, and destroys it:
// each call answers as on the open file or as on one without a container,
// never from freed memory (AddressSanitizer) and never racing the close
// (ThreadSanitizer).
TEST_F(ThreadsTest, ReadersOfKeptObjectsBesideCloseOpenAndDestruction)
{
    const zek::Str name = m_dir.str("kept.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(name, FileSettings()));
        Database model(&file, "Model", 0);
        writeModel(model);
        Case view(&file, "View", 0, 0);
        ASSERT_TRUE(file.close());
    }
    for (int round = 0; round < 6; ++round) {
        std::unique_ptr<File> file(new File);
        ASSERT_TRUE(file->open(name));
        const zek::PtrRef<Database> database(file->database(0));
        const zek::PtrRef<Case> view(file->fileCase(0));
        const zek::PtrRef<Block> nodes = database->blockByIndex(Block::NODES, 0);
        ASSERT_TRUE(database.notNull() && view.notNull() && nodes.notNull());
        std::atomic<int> started{0};
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 3; ++t)
            readers.emplace_back([&, t] {
                started.fetch_add(1);
                for (int i = 0; i < 300; ++i) {
                    wrong += database->name() != zek::Str("Model") || database->blockCount(Block::SET) != 1u;
                    const zek::PtrRef<Block> read = database->blockByIndex(t % 2 ? Block::SET : Block::NODES, 0);
                    wrong += read.notNull() && read->blockId() != (t % 2 ? MODEL_SET : MODEL_NODES);
                    wrong += view->name() != zek::Str("View") || nodes->blockType() != Block::NODES;
                }
            });
        while (started.load() < 3) std::this_thread::yield();
        switch (round % 3) {
        case 0: EXPECT_TRUE(file->close()); break;
        case 1: EXPECT_TRUE(file->open(name)); break;
        default: file.reset(); break;
        }
        for (std::thread& t : readers) t.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(dynamic_cast<NodeBlock*>(nodes.get())->nodeCount(), 4u);
        takeErrors();  // the reads after the end say they found no container
    }
}

} // namespace

} // namespace test_zekqmfxThreads
