/*
 * Exercises block lookup by index and by id on a container that is first written and then
 * reopened. The fixture writes the model, closes the file, opens it again and hands the tests its
 * single database. Failed lookups return a null reference and log an error, so the tests compare
 * both the result and the exact messages. The remaining tests cover ownership of returned blocks,
 * a database still being written, and reads after the close.
 */
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_zekqmfxRead {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

class ReadTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_path = m_dir.file("read.qmfx");
        {
            // The writing objects live in their own scope, so the database and then the file are
            // destroyed before the same path is opened for reading.
            File file;
            ASSERT_TRUE(file.create(zek::Str(m_path.c_str()), FileSettings()));
            Database database(&file, "Model", 0);
            writeModel(database);
            ASSERT_TRUE(file.close());
        }
        ASSERT_TRUE(m_file.open(zek::Str(m_path.c_str())));
        ASSERT_EQ(m_file.databaseCount(), 1u);
        m_database = m_file.database(0);
        ASSERT_NE(m_database, nullptr);
        // Drops whatever setup logged, because the tests compare the complete list of messages.
        takeErrors();
    }

    std::string m_path;
    File m_file;
    // Borrowed from m_file: closing the file drops the file's reference, so a test that uses the
    // database afterwards must hold its own.
    Database* m_database = nullptr;
};

TEST_F(ReadTest, LookupsOutsideTheListsFindNothing)
{
    const struct {
        Block::BlockType type;
        size_t index;
        std::vector<std::string> messages;
    } rows[] = {
        {Block::NODES, 1, {"Error reading block from file. Block of type 0 with index 1 does not exist"}},
        {Block::SET, static_cast<size_t>(-1),
         {"Error reading block from file. Block of type 9 with index 18446744073709551615 does not exist"}},
        {Block::NODES, size_t(1) << 32,
         {"Error reading block from file. Block of type 0 with index 4294967296 does not exist"}},
        {Block::ILLEGAL, 0, {"Error reading block from file. Block of type 10 with index 0 does not exist"}},
        // Beyond the enumerators, within the values the enumeration can hold.
        {static_cast<Block::BlockType>(15), 0,
         {"Invalid type id 15 given (Block::BlockType).",
          "Error reading block from file. Block of type 15 with index 0 does not exist"}},
    };
    // The large indexes guard against narrowing: 1 << 32 cut to 32 bits would be 0, which is a
    // valid node block index, and the lookup would wrongly succeed.
    for (const auto& row : rows) {
        EXPECT_TRUE(m_database->blockByIndex(row.type, row.index).isNull());
        EXPECT_EQ(takeErrors(), row.messages);
    }
    EXPECT_EQ(m_database->blockCount(Block::ILLEGAL), 0u);
    EXPECT_EQ(m_database->blockCount(static_cast<Block::BlockType>(12)), 0u);
    takeErrors();

    // An id counts only together with its type: 20 belongs to the element block, so asking for it
    // among the nodes finds nothing.
    EXPECT_TRUE(m_database->blockById(Block::NODES, MODEL_ELEMENTS).isNull());
    EXPECT_EQ(takeErrors(),
              std::vector<std::string>{"Error reading block from file. Block of type 0 with id 20 does not exist"});
    EXPECT_TRUE(m_database->blockById(Block::ILLEGAL, MODEL_NODES).isNull());
    EXPECT_EQ(takeErrors(),
              std::vector<std::string>{"Error reading block from file. Block of type 10 with id 10 does not exist"});
}

TEST_F(ReadTest, EachCallGivesAnIndependentObject)
{
    zek::PtrRef<Block> first = m_database->blockById(Block::NODES, MODEL_NODES);
    zek::PtrRef<Block> second = m_database->blockById(Block::NODES, MODEL_NODES);
    ASSERT_TRUE(first.notNull());
    ASSERT_TRUE(second.notNull());
    EXPECT_NE(first.get(), second.get());
    // A count of 1 shows that the caller's reference is the only one; the database keeps none to
    // the object it returned.
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(first->blockId(), MODEL_NODES);
    // Letting one go leaves the other's data in place.
    first.reset();
    EXPECT_EQ(dynamic_cast<NodeBlock*>(second.get())->nodeIds(), (std::vector<int>{1, 2, 3, 4}));
    second.reset();
    // Read again after every object over the block has gone.
    zek::PtrRef<Block> third = m_database->blockByIndex(Block::NODES, 0);
    ASSERT_TRUE(third.notNull());
    EXPECT_EQ(dynamic_cast<NodeBlock*>(third.get())->nodeCount(), 4u);

    zek::PtrRef<Block> set = m_database->blockByIndex(Block::SET, 0);
    ASSERT_TRUE(set.notNull());
    EXPECT_EQ(set->blockType(), Block::SET);
    EXPECT_NE(dynamic_cast<SetBlock*>(set.get()), nullptr);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ReadTest, DatabaseMadeForWritingListsNoBlocks)
{
    File file;
    ASSERT_TRUE(file.create(zek::Str(m_dir.file("new.qmfx").c_str()), FileSettings()));
    Database database(&file, "New", 0);
    writeModel(database);
    // Blocks just written are not listed by the database that wrote them, whatever their type. The
    // loop relies on the enumerators running consecutively from NODES to SET.
    for (int type = Block::NODES; type <= Block::SET; ++type)
        EXPECT_EQ(database.blockCount(static_cast<Block::BlockType>(type)), 0u);
    {
        // Only the lookup by index is expected to raise the assertion, so the capture ends before
        // the lookup by id.
        qdltest::ExpectAsserts asserts;
        EXPECT_TRUE(database.blockByIndex(Block::NODES, 0).isNull());
        EXPECT_TRUE(asserts.saw("m_pBlockDB"));
    }
    EXPECT_TRUE(database.blockById(Block::NODES, MODEL_NODES).isNull());
    EXPECT_EQ(takeErrors(),
              (std::vector<std::string>{"Error reading block from file. Block of type 0 with index 0 does not exist",
                                        "Error reading block from file. Block of type 0 with id 10 does not exist"}));
    EXPECT_TRUE(file.close());
}

TEST_F(ReadTest, NothingIsReadOnceTheFileIsClosed)
{
    // Kept alive past the close, which releases the file's own reference.
    const zek::PtrRef<Database> database(m_database);
    const zek::PtrRef<Block> nodes = database->blockByIndex(Block::NODES, 0);
    ASSERT_TRUE(nodes.notNull());
    ASSERT_TRUE(m_file.close());
    // The element block is still listed after the close, so the message reports a failed read, not
    // a block that does not exist.
    EXPECT_TRUE(database->blockByIndex(Block::ELEMENTS, 0).isNull());
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Error reading block of type 1 with index 0 from file"});
    // A block read before the close keeps its data.
    EXPECT_EQ(dynamic_cast<NodeBlock*>(nodes.get())->nodeCount(), 4u);
}

} // namespace

} // namespace test_zekqmfxRead
