// One writer per file: while a File has a container open for writing (create
// or openForAppend), a second create or openForAppend of it, from this
// process or another, fails at once with an error that names the file, and
// changes nothing; the first writer's work is unaffected. Readers take no
// lock: one that had the file open before an append still reads what the
// append left alone, and what it replaced reads as an error.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlTestSupport.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxOneWriter {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const int kNodeBlock = 1;
// Enough nodes that the block's entries go to the file while it is written,
// not only at close.
const size_t kNodeCount = 100000;

std::vector<float> coordinates(unsigned seed)
{
    return randomFloats(3 * kNodeCount, seed, 1000000, 0.001f);
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child's end: 0 for a normal exit with status 0, else the status.
int childStatus(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
}

class OneWriterTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_path = m_dir.file("model.qmfx");
        File file;
        ASSERT_TRUE(file.create(zek::Str(m_path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.close());
    }

    zek::Str path() const { return zek::Str(m_path.c_str()); }

    // Writes node block 1 with the nodes of the seed into the file's database.
    static bool writeNodes(File& file, unsigned seed)
    {
        NodeBlock nodes(kNodeBlock, false);
        return file.databaseCount() == 1 && nodes.setNodes(coordinates(seed)) && file.database(0)->writeBlock(&nodes);
    }

    // The coordinates of node block 1 as read back (empty when it is not there).
    std::vector<float> storedNodes()
    {
        File file;
        if (!file.open(path()) || file.databaseCount() != 1) return {-1.0f};  // not even opened
        const zek::PtrRef<Block> block = file.database(0)->blockById(Block::NODES, kNodeBlock);
        const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
        std::vector<float> xyz;
        if (nodes)
            for (const zek::Vec3f& v : nodes->nodes()) xyz.insert(xyz.end(), {v.x(), v.y(), v.z()});
        return xyz;
    }

    // The file holds the base model (values read back exact) and is sound
    // for Python's zipfile and unzip.
    void expectBaseModel(size_t nodeBlocks)
    {
        {
            File file;
            ASSERT_TRUE(file.open(path()));
            ASSERT_EQ(file.databaseCount(), 1u);
            Database& database = *file.database(0);
            EXPECT_EQ(database.blockCount(Block::NODES), nodeBlocks);
            zek::PtrRef<Block> block = database.blockById(Block::NODES, MODEL_NODES);
            const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
            ASSERT_NE(nodes, nullptr);
            EXPECT_EQ(nodes->nodeIds(), (std::vector<int>{1, 2, 3, 4}));
            block = database.blockById(Block::RESULTVALUES, MODEL_RESULT_VALUES);
            const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
            ASSERT_NE(values, nullptr);
            EXPECT_EQ(values->resultValues(), (std::vector<float>{1.5f, -2.25f, 3e10f, 0.0f}));
        }
        expectZipToolsPass(m_dir, m_path);
    }

    // The storage logger's messages since the last call hold one that names
    // the file as being written.
    ::testing::AssertionResult refusedAsBeingWritten()
    {
        const std::string wanted = "The file '" + m_path + "' is being written by another writer";
        std::vector<std::string> messages = m_storage.messages();
        m_storage.take();
        for (const std::string& m : messages)
            if (m.find(wanted) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no message with \"" << wanted << "\" in "
                                             << ::testing::PrintToString(messages);
    }

    std::string m_path;
    qdltest::CaptureLogger m_storage{"zek.qdl.unstruct.qmfx"};
};

TEST_F(OneWriterTest, SecondWriterInTheSameProcessIsRefusedAndChangesNothing)
{
    // The first writer holds the file by append, then by create; the second
    // tries both ways each time.
    for (const bool firstCreates : {false, true}) {
        SCOPED_TRACE(firstCreates ? "held by create" : "held by append");
        File first;
        std::unique_ptr<Database> created;
        if (firstCreates) {
            ASSERT_TRUE(first.create(path(), FileSettings()));
            created.reset(new Database(&first, "Model", 0));
            writeModel(*created);
        } else {
            ASSERT_TRUE(first.openForAppend(path()));
        }
        ASSERT_TRUE(writeNodes(first, 1));
        m_storage.take();
        takeErrors();
        const std::string before = bytesOf(m_path);

        File second;
        EXPECT_FALSE(second.openForAppend(path()));
        EXPECT_TRUE(refusedAsBeingWritten());
        EXPECT_TRUE(logged("Error opening file for append."));
        EXPECT_FALSE(second.create(path(), FileSettings()));
        EXPECT_TRUE(refusedAsBeingWritten());
        EXPECT_TRUE(logged("Error creating file."));
        EXPECT_TRUE(bytesOf(m_path) == before) << "the file changed";
        EXPECT_EQ(second.databaseCount(), 0u);
        takeErrors();

        // The first writer goes on and closes with its block.
        ASSERT_TRUE(first.close());
        EXPECT_EQ(storedNodes(), coordinates(1));
        expectBaseModel(2);

        // Once it is closed, the file takes a writer again.
        ASSERT_TRUE(second.openForAppend(path()));
        ASSERT_TRUE(writeNodes(second, 2));
        ASSERT_TRUE(second.close());
        EXPECT_EQ(storedNodes(), coordinates(2));
        takeErrors();
    }
}

TEST_F(OneWriterTest, WriterInAnotherProcessIsRefusedUntilItCloses)
{
    // The child appends and holds the file until the parent lets it close.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(go[1]);
        File file;
        const bool held = file.openForAppend(path()) && writeNodes(file, 7);
        char c = held ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
        _exit(held && file.close() ? 0 : 2);
    }
    close(ready[1]);
    close(go[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    m_storage.take();
    const std::string before = bytesOf(m_path);
    {
        File file;
        EXPECT_FALSE(file.openForAppend(path()));
        EXPECT_TRUE(refusedAsBeingWritten());
        EXPECT_FALSE(file.create(path(), FileSettings()));
        EXPECT_TRUE(refusedAsBeingWritten());
        // A reader is not held back.
        File reader;
        EXPECT_TRUE(reader.open(path()));
        EXPECT_TRUE(reader.close());
    }
    EXPECT_TRUE(bytesOf(m_path) == before) << "the file changed";
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_EQ(childStatus(child), 0);
    close(ready[0]);
    close(go[1]);

    EXPECT_EQ(storedNodes(), coordinates(7));
    expectBaseModel(2);
    File file;
    EXPECT_TRUE(file.openForAppend(path()));
    EXPECT_TRUE(file.close());
    takeErrors();
}

TEST_F(OneWriterTest, KilledWriterLeavesTheLastGoodStateAndTheFileFree)
{
    // The child has written a node block of its append when it is killed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const size_t baseLength = bytesOf(m_path).size();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        File file;
        const char c = file.openForAppend(path()) && writeNodes(file, 3) ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, 'y');
    EXPECT_GT(bytesOf(m_path).size(), baseLength);  // the block's entries are in the file
    {
        File file;
        EXPECT_FALSE(file.openForAppend(path()));
        EXPECT_TRUE(refusedAsBeingWritten());
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    EXPECT_EQ(childStatus(child), 1000 + SIGKILL);

    // The lock went with the process: the next append opens the last good
    // state, and its close leaves a sound file with its own block.
    {
        File file;
        ASSERT_TRUE(file.openForAppend(path()));
        EXPECT_EQ(file.database(0)->blockCount(Block::NODES), 1u);
        ASSERT_TRUE(writeNodes(file, 4));
        ASSERT_TRUE(file.close());
    }
    EXPECT_EQ(storedNodes(), coordinates(4));
    expectBaseModel(2);
    takeErrors();
}

TEST_F(OneWriterTest, ReaderOpenBeforeAnAppendReadsTheStateItOpened)
{
    File reader;
    ASSERT_TRUE(reader.open(path()));
    ASSERT_EQ(reader.databaseCount(), 1u);
    Database& seen = *reader.database(0);
    {
        File writer;
        ASSERT_TRUE(writer.openForAppend(path()));
        ResultValuesBlock values(MODEL_RESULT_VALUES, ResultValuesBlock::SCALAR1D, false);
        ASSERT_TRUE(values.setMapToBlockId(MODEL_NODES, Block::NODES));
        ASSERT_TRUE(values.setResultValues({7.0f, 8.0f, 9.0f, 10.0f}));
        ASSERT_TRUE(writer.database(0)->writeBlock(&values));
        ASSERT_TRUE(writeNodes(writer, 5));
        ASSERT_TRUE(writer.close());
    }
    m_storage.take();
    takeErrors();

    // The replaced block reads as the reader's state had it, never the new
    // values or other bytes: the append left its bytes for the reader.
    zek::PtrRef<Block> block = seen.blockById(Block::RESULTVALUES, MODEL_RESULT_VALUES);
    const ResultValuesBlock* old = dynamic_cast<const ResultValuesBlock*>(block.get());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->resultValues(), (std::vector<float>{1.5f, -2.25f, 3e10f, 0.0f}));
    EXPECT_TRUE(m_storage.take().empty());
    // What the append did not touch reads, exact.
    block = seen.blockById(Block::NODES, MODEL_NODES);
    const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
    ASSERT_NE(nodes, nullptr);
    std::vector<float> xyz;
    for (const zek::Vec3f& v : nodes->nodes()) xyz.insert(xyz.end(), {v.x(), v.y(), v.z()});
    EXPECT_EQ(xyz, modelCoordinates());
    block = seen.blockById(Block::ELEMENTS, MODEL_ELEMENTS);
    const ElementBlock* elements = dynamic_cast<const ElementBlock*>(block.get());
    ASSERT_NE(elements, nullptr);
    std::vector<int> connectivity, ids;
    ASSERT_TRUE(elements->elementGroup(1, &connectivity, &ids));
    EXPECT_EQ(connectivity, (std::vector<int>{1, 2, 3, 2, 3, 4}));
    EXPECT_EQ(ids, (std::vector<int>{101, 102}));
    // The block the append added is not in the reader's directory.
    EXPECT_TRUE(seen.blockById(Block::NODES, kNodeBlock).isNull());
    EXPECT_TRUE(reader.close());

    // A reader opened now sees the append.
    File now;
    ASSERT_TRUE(now.open(path()));
    block = now.database(0)->blockById(Block::RESULTVALUES, MODEL_RESULT_VALUES);
    const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->resultValues(), (std::vector<float>{7.0f, 8.0f, 9.0f, 10.0f}));
    takeErrors();
    m_storage.take();
}

} // namespace

} // namespace test_zekqmfxOneWriter
