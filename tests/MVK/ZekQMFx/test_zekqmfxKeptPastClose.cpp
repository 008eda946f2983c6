// What a caller keeps past its file's end (close, an open of another file,
// the File's destruction): databases and cases it holds a reference on, blocks
// and item groups; and the long-work notice a binding sets around a call.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxLongWorkNotice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test_zekqmfxKeptPastClose {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

class KeptPastCloseTest : public ApiTest {
protected:
    // The model in database 0 and a case on it, closed.
    zek::Str writeFile(const std::string& name)
    {
        const zek::Str path = m_dir.str(name);
        File file;
        EXPECT_TRUE(file.create(path, FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        Case view(&file, "View", 4, 0);
        view.setDescription("<p>kept</p>");
        EXPECT_TRUE(file.close());
        return path;
    }
};

enum class End { CLOSE, OPEN_ANOTHER, DESTROY };

// Each way a file ends: the database and case taken by reference, the blocks
// and the item group read from it answer from what they hold, and nothing
// reaches freed memory (AddressSanitizer, in the sanitizer run).
TEST_F(KeptPastCloseTest, DatabaseCaseBlocksAndGroupsOutliveEachEndOfTheirFile)
{
    const zek::Str path = writeFile("model.qmfx");
    const zek::Str other = writeFile("other.qmfx");
    for (End end : {End::CLOSE, End::OPEN_ANOTHER, End::DESTROY}) {
        SCOPED_TRACE(static_cast<int>(end));
        std::unique_ptr<File> file(new File);
        ASSERT_TRUE(file->open(path));
        zek::PtrRef<Database> database(file->database(0));
        zek::PtrRef<Case> view(file->fileCase(0));
        ASSERT_TRUE(database.notNull() && view.notNull());
        zek::PtrRef<NodeBlock> nodes = readFirst<NodeBlock>(*database, Block::NODES);
        zek::PtrRef<SetBlock> set = readFirst<SetBlock>(*database, Block::SET);
        ASSERT_TRUE(nodes.notNull() && set.notNull());
        zek::PtrRef<SetItemGroup> group(set->itemGroup(0));
        set.reset();  // the group alone keeps the set's record
        switch (end) {
        case End::CLOSE: ASSERT_TRUE(file->close()); break;
        case End::OPEN_ANOTHER: ASSERT_TRUE(file->open(other)); break;
        case End::DESTROY: file.reset(); break;
        }
        takeErrors();
        EXPECT_EQ(database->id(), 0);
        EXPECT_EQ(database->name(), zek::Str("Model"));
        EXPECT_EQ(database->blockCount(Block::RESULTVALUES), 1u);
        EXPECT_TRUE(database->blockByIndex(Block::NODES, 0).isNull());
        EXPECT_TRUE(database->blockById(Block::NODES, MODEL_NODES).isNull());
        EXPECT_FALSE(takeErrors().empty());  // each read that found no container says so
        EXPECT_FALSE(database->writeBlock(nodes.get()));
        EXPECT_TRUE(logged("Database (id 0) is not open for writing: it was not created, or its file is closed."));
        EXPECT_EQ(view->id(), 4);
        EXPECT_EQ(view->databaseId(), 0);
        EXPECT_EQ(view->name(), zek::Str("View"));
        EXPECT_EQ(view->description(), zek::Str("<p>kept</p>"));
        EXPECT_EQ(nodes->nodeIds(), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(nodes->nodeCount(), 4u);
        EXPECT_EQ(group->blockId(), MODEL_ELEMENTS);
        ASSERT_EQ(group->itemCount(), 2u);
        EXPECT_EQ(group->itemIdOrIndex(1), 102);
        if (file) {
            // The file's entry is empty after a close, the other file's after the open.
            ASSERT_EQ(file->databaseCount(), 1u);
            EXPECT_EQ(file->database(0) != nullptr, end == End::OPEN_ANOTHER);
            EXPECT_NE(file->database(0), database.get());
        }
        takeErrors();
    }
}

// Counts the calls of the long-work handler.
void countCall(void* context)
{
    ++*static_cast<int*>(context);
}

// The notice's handler is called once a call has read or written 256 KiB of
// entries, and only then; a notice inside another takes its place until it
// goes; without a notice nothing is announced.
TEST_F(KeptPastCloseTest, LongWorkIsAnnouncedOnceItsEntriesReachTheLimit)
{
    const zek::Str path = m_dir.str("long.qmfx");
    const size_t large = 32 * 1024;  // 384 KiB of coordinates
    std::vector<float> xyz = randomFloats(3 * large, 5, 100003, 0.5f);
    std::vector<int> ids(large);
    for (size_t i = 0; i < large; ++i) ids[i] = static_cast<int>(i) + 1;
    {
        File file;
        ASSERT_TRUE(file.create(path, FileSettings()));
        Database database(&file, "Model", 0);
        int calls = 0;
        {
            const LongWorkNotice notice(countCall, &calls);
            writeModel(database);
            EXPECT_EQ(calls, 0);  // many small entries, 2 KiB in all
            NodeBlock nodes(MODEL_NODES + 1, true);
            ASSERT_TRUE(nodes.setNodes(xyz, ids));
            ASSERT_TRUE(database.writeBlock(&nodes));
            EXPECT_EQ(calls, 1);
            ASSERT_TRUE(database.writeBlock(&nodes));
            EXPECT_EQ(calls, 1);  // once a notice
        }
        NodeBlock again(MODEL_NODES + 2, true);
        ASSERT_TRUE(again.setNodes(xyz, ids));
        ASSERT_TRUE(database.writeBlock(&again));
        EXPECT_EQ(calls, 1);  // no notice, no call
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(path));
    Database* database = file.database(0);
    ASSERT_NE(database, nullptr);
    int outer = 0;
    int inner = 0;
    const LongWorkNotice outerNotice(countCall, &outer);
    {
        const LongWorkNotice innerNotice(countCall, &inner);
        EXPECT_TRUE(database->blockById(Block::NODES, MODEL_NODES).notNull());
        EXPECT_EQ(inner, 0);
        EXPECT_TRUE(database->blockById(Block::NODES, MODEL_NODES + 1).notNull());
        EXPECT_EQ(inner, 1);
    }
    EXPECT_EQ(outer, 0);
    zek::PtrRef<Block> read = database->blockById(Block::NODES, MODEL_NODES + 2);
    ASSERT_TRUE(read.notNull());
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(dynamic_cast<NodeBlock*>(read.get())->nodeIds(), ids);
    EXPECT_TRUE(takeErrors().empty());
}

} // namespace

} // namespace test_zekqmfxKeptPastClose
