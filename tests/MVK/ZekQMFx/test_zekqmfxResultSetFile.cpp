// Result, result values and set blocks written through a real file, then read
// back through a database of the opened file and checked with Python's zipfile.
#include "QMFxResultBlock.h"
#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace test_zekqmfxResultSetFile {

using namespace zek::qmfx;
using zek::PtrRef;

namespace {

// A null group gives an empty vector, since the loop condition tests the pointer before it asks
// for the count. A missing group therefore shows up as a failed comparison and not as a crash.
std::vector<int> itemsOf(const SetItemGroup* group)
{
    std::vector<int> items;
    for (size_t i = 0; group && i < group->itemCount(); ++i) items.push_back(group->itemIdOrIndex(i));
    return items;
}

// Gives the tests one file path that write, reopen and document share. A test first calls write,
// which closes the file, then reopen, and reads blocks through the database that returns. That
// database pointer comes from m_file, so it must not be used after m_file is reset or reopen is
// called again.
class ResultSetFileTest : public qmfxapitest::ApiTest {
protected:
    // Writes the blocks, with what a database needs to close, into a new file.
    void write(const std::vector<const Block*>& blocks)
    {
        // The database is built on a pointer to this file. Declaring the file first means the
        // database is destroyed first, while the file still exists.
        File file;
        ASSERT_TRUE(file.create(zek::Str(path().c_str()), FileSettings()));
        Database database(&file, "Model", 1);
        // The states the results of the tests name.
        StateInfoBlock states;
        // State 1 gets the value 0.5 and state 2 gets 1.0.
        for (int id : {1, 2}) ASSERT_TRUE(states.addStateInfo(id, "", 0.5f * static_cast<float>(id), StateInfoBlock::TIME));
        const qmfxapitest::TestGeometryBlock geometry(1);
        ASSERT_TRUE(database.writeBlock(&states));
        ASSERT_TRUE(database.writeBlock(&geometry));
        // The blocks go out in the order of the list, after the states and the geometry. A failed
        // ASSERT leaves this helper but not the test that called it, so such a test goes on and
        // fails again when it reads.
        for (const Block* block : blocks) ASSERT_TRUE(database.writeBlock(block));
        ASSERT_TRUE(file.close());
    }

    // The written file opened (for appending when asked); its database or null.
    Database* reopen(bool append = false)
    {
        // The new object replaces the one held from an earlier call, so tests that open for
        // appending close and reset m_file themselves before they come back here.
        m_file = new File;
        const zek::Str name(path().c_str());
        // Asks for the database at index 0, the one that write creates. A failed open gives null,
        // which read accepts.
        return (append ? m_file->openForAppend(name) : m_file->open(name)) ? m_file->database(0) : nullptr;
    }

    // A new object over the block read from the database.
    template <class T>
    PtrRef<T> read(Database* db, Block::BlockType type, int id)
    {
        // A null database is turned into a null block, so a failed reopen is reported here as a
        // missing block with its type and id. Callers still have to check the result before they
        // use it.
        PtrRef<Block> block = db ? db->blockById(type, id) : PtrRef<Block>();
        EXPECT_TRUE(block.get()) << type << " " << id;
        // A block of another class than T makes the cast null, so the caller's check fails as it
        // does for a missing block. The returned reference is built before the local one goes, so
        // the object stays alive in between.
        return PtrRef<T>(dynamic_cast<T*>(block.get()));
    }

    // Returns the content of the first zip entry whose name ends in the suffix, so callers need
    // not give the folder. If there is none, the placeholder text is returned and printed by a
    // failing check.
    std::string document(const std::string& suffix)
    {
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix.
        for (const std::string& name : qmfxapitest::ZipEntryNames(m_dir, path()))
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return qmfxapitest::ZipEntry(m_dir, path(), name);
        return "<missing>";
    }

    std::string path() const { return m_dir.file("results.qmfx"); }

    // Keeps the opened file alive while a test uses its database. Some tests reset it early to
    // check what outlives the file.
    PtrRef<File> m_file;
};

} // namespace

TEST_F(ResultSetFileTest, ResultValuesOfEachDimensionWithAndWithoutIds)
{
    struct Case {
        int blockId;
        ResultValuesBlock::ResultValueDimension dimension;
        std::vector<float> values;
        std::vector<int> ids;
    };
    // The number of values is the number of items times the components of the dimension. Block 15
    // has 12 floats, two tensors of six, and block 16 has six floats for the one id 9. The ids 100
    // and 7 are not ascending, so the comparison also shows that their order is kept.
    const std::vector<Case> cases = {
        {11, ResultValuesBlock::SCALAR1D, {1.5f, -2.0f, 3.25f}, {}},
        {12, ResultValuesBlock::SCALAR1D, {4.0f, 5.0f}, {100, 7}},
        {13, ResultValuesBlock::VECTOR3D, {1, 2, 3, 4, 5, 6}, {}},
        {14, ResultValuesBlock::VECTOR3D, {0.5f, 0, -1}, {42}},
        {15, ResultValuesBlock::TENSOR6D, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
        {16, ResultValuesBlock::TENSOR6D, {6, 5, 4, 3, 2, 1}, {9}},
    };
    // Holds the references that keep the blocks alive, while toWrite has plain pointers to the
    // same blocks. This vector must last until write returns. When it grows, the references move
    // but the blocks stay where they are.
    std::vector<PtrRef<ResultValuesBlock>> blocks;
    std::vector<const Block*> toWrite;
    for (const Case& c : cases) {
        // Whether the block uses item ids is fixed at construction and must agree with the later
        // setResultValues call, so it is derived from the case's id list.
        blocks.emplace_back(new ResultValuesBlock(c.blockId, c.dimension, !c.ids.empty()));
        ASSERT_TRUE(blocks.back()->setMapToBlockId(2, Block::NODES));
        ASSERT_TRUE(blocks.back()->setResultValues(c.values, c.ids));
        toWrite.push_back(blocks.back().get());
    }
    // Filled one item at a time, within the reserved room.
    PtrRef<ResultValuesBlock> added(new ResultValuesBlock(17, ResultValuesBlock::VECTOR3D, true));
    ASSERT_TRUE(added->setMapToBlockId(3, Block::ELEMENTS));
    // The room is counted in items, not floats: two vectors take six values and two ids.
    ASSERT_TRUE(added->allocateResultValues(2));
    // The first three arguments are the components and the last is the item id.
    ASSERT_TRUE(added->addResultValue3d(1, 2, 3, 5));
    ASSERT_TRUE(added->addResultValue3d(4, 5, 6, 6));
    toWrite.push_back(added.get());

    PtrRef<ResultBlock> result(new ResultBlock(1, ResultBlock::VECTOR, ResultBlock::NODE_MAPPING));
    result->setResultId(12);
    // Blocks 11, 12 and 13 go to state 1 in one call, then block 14 is added for state 2, which
    // makes a second state. Blocks 15, 16 and 17 are named by no result and are still written and
    // read back.
    ASSERT_TRUE(result->setResultValuesBlocks({11, 12, 13}, 1));
    ASSERT_TRUE(result->addResultValuesBlock(14, 2));
    toWrite.push_back(result.get());
    write(toWrite);

    Database* db = reopen();
    ASSERT_TRUE(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockId);
        PtrRef<ResultValuesBlock> back = read<ResultValuesBlock>(db, Block::RESULTVALUES, c.blockId);
        ASSERT_TRUE(back.get());
        EXPECT_EQ(c.blockId, back->blockId());
        EXPECT_EQ(c.dimension, back->dimension());
        EXPECT_EQ(2, back->mapToBlockId());
        EXPECT_EQ(!c.ids.empty(), back->hasMapToItemIds());
        // For a case without ids this compares two empty lists, so a block that gained ids on the
        // way through the file would fail.
        EXPECT_EQ(c.ids, back->mapToItemIds());
        EXPECT_EQ(c.values, back->resultValues());
    }
    PtrRef<ResultValuesBlock> addedBack = read<ResultValuesBlock>(db, Block::RESULTVALUES, 17);
    ASSERT_TRUE(addedBack.get());
    EXPECT_EQ((std::vector<int>{5, 6}), addedBack->mapToItemIds());
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), addedBack->resultValues());

    PtrRef<ResultBlock> resultBack = read<ResultBlock>(db, Block::RESULT, 1);
    ASSERT_TRUE(resultBack.get());
    // No name was set above. The name read back is made up of the result type and the result id.
    EXPECT_EQ(zek::Str("Vector result 12"), resultBack->name());
    EXPECT_EQ(12, resultBack->resultId());
    EXPECT_EQ(ResultBlock::VECTOR, resultBack->resultType());
    ASSERT_EQ(2u, resultBack->stateCount());
    // This call takes the position of a state, whereas setResultValuesBlocks took its id: position
    // 0 is state 1.
    EXPECT_EQ((std::vector<int>{11, 12, 13}), resultBack->resultValuesBlocks(0));
    // State id 2 is at position 1, as it was added second.
    EXPECT_EQ(1u, resultBack->stateIndex(2));
    EXPECT_TRUE(resultBack->checkValidity());
    EXPECT_TRUE(takeErrors().empty());
}

// Asking for element mapping on a displacement result is reported, and the block goes on with node
// mapping. The test checks that the corrected mapping is the one stored, along with the strain
// type and an attribute.
TEST_F(ResultSetFileTest, DisplacementIsStoredNodeMapped)
{
    PtrRef<ResultBlock> result(new ResultBlock(3, ResultBlock::DISPLACEMENT, ResultBlock::ELEMENT_MAPPING));
    EXPECT_TRUE(logged("Invalid result mapping type for displacements supplied (NODE_MAPPING required)."));
    result->setResultId(1);
    // No state id is passed here, so the default of the parameter is used.
    result->addResultValuesBlock(1);
    result->addAttribute(zek::Str("Unit"), zek::Str("mm"));
    result->setStrainType(ResultBlock::STRAINTYPE_ENGINEERING);
    write({result.get()});
    // Drops what was logged while the block was built and written, so the last check of the test
    // covers the reading alone.
    takeErrors();

    PtrRef<ResultBlock> back = read<ResultBlock>(reopen(), Block::RESULT, 3);
    ASSERT_TRUE(back.get());
    EXPECT_EQ(ResultBlock::NODE_MAPPING, back->resultMapping());
    EXPECT_EQ(ResultBlock::DISPLACEMENT, back->resultType());
    EXPECT_EQ(ResultBlock::STRAINTYPE_ENGINEERING, back->strainType());
    EXPECT_EQ(zek::Str("mm"), back->attribute(zek::Str("Unit")));
    EXPECT_EQ(zek::Str("Displacement result 1"), back->name());
    EXPECT_TRUE(takeErrors().empty());
}

// A stored result whose only state has no id takes the ids of any state.
TEST_F(ResultSetFileTest, ReadResultWithOneStateWithoutId)
{
    // The block is filled through the internal class, which lets the test store a state without an
    // id.
    qmfxapitest::TestBlock<QMFxResultBlock> stored(5);
    QMFxResultState* state = new QMFxResultState;
    state->m_aiBlockIDs.Append(2);
    ASSERT_TRUE(stored.internal()->AddState(state));
    stored.internal()->SetResultID(QMResultID(1, -1));
    write({&stored});

    PtrRef<ResultBlock> back = read<ResultBlock>(reopen(), Block::RESULT, 5);
    ASSERT_TRUE(back.get());
    ASSERT_EQ(1u, back->stateCount());
    EXPECT_EQ(-1, back->stateId(0));
    // The one state takes blocks under the ids 3, 4 and 6 in turn. Its list goes from {2} to {2,
    // 7}, is replaced by {8, 9}, and ends as {8, 9, 10}, with no second state made.
    EXPECT_TRUE(back->addResultValuesBlock(7, 3));
    EXPECT_TRUE(back->setResultValuesBlocks({8, 9}, 4));
    EXPECT_TRUE(back->addResultValuesBlock(10, 6));
    EXPECT_EQ(1u, back->stateCount());
    EXPECT_EQ((std::vector<int>{8, 9, 10}), back->resultValuesBlocks(0));
    // Taking blocks under id 3 did not give the state that id, so a lookup by 3 still finds
    // nothing and returns the largest size_t.
    EXPECT_EQ(static_cast<size_t>(-1), back->stateIndex(3));
}

// A set refers to the group it is given and does not copy its items. An item added to the group
// after addItemGroup is therefore written too, and another set that held the same group can go
// away without emptying it.
TEST_F(ResultSetFileTest, SetWritesWhatItsSharedGroupsHoldAtWriteTime)
{
    PtrRef<SetItemGroup> shared(new SetItemGroup);
    shared->setBlockId(4);
    shared->setBlockType(Block::ELEMENTS);
    shared->setItems({1, 2});
    PtrRef<SetBlock> set(new SetBlock(2, true));
    set->setSetId(9);
    set->setSetName(zek::Str(L"Weld \u00e4"));
    {
        // Another block over the same group goes first: the group keeps its items.
        PtrRef<SetBlock> other(new SetBlock(3, true));
        other->addItemGroup(shared.get());
        set->addItemGroup(shared.get());
    }
    // The group is already in the set when it gets its third item.
    shared->addItem(3);
    // Item 70 belongs to block 5, for which the set has no group, so a second group is made. The
    // total is then 3 + 1 = 4.
    set->addItem(70, 5);
    write({set.get()});
    // The test lets go of the written objects before it looks at the file, so what follows rests
    // on the stored data.
    shared.reset();
    set.reset();

    // The entry is named after the block id 2, not the set id 9.
    const std::string xml = document("Set0002.xml");
    EXPECT_NE(std::string::npos, xml.find("SetID=\"9\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("ItemsSpecifiedAsIDs=\"true\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("TotalNumItems=\"4\"")) << xml;

    PtrRef<SetBlock> back = read<SetBlock>(reopen(), Block::SET, 2);
    ASSERT_TRUE(back.get());
    EXPECT_EQ(9, back->setId());
    EXPECT_EQ(zek::Str(L"Weld \u00e4"), back->setName());
    EXPECT_EQ(4u, back->totalItemCount());
    ASSERT_EQ(2, back->itemGroupCount());
    EXPECT_EQ(4, back->itemGroup(0)->blockId());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), itemsOf(back->itemGroup(0)));
    EXPECT_EQ(5, back->itemGroup(1)->blockId());
    // The type of this group was not set in the test: addItem made it a group of element type.
    EXPECT_EQ(Block::ELEMENTS, back->itemGroup(1)->blockType());
    EXPECT_EQ(std::vector<int>{70}, itemsOf(back->itemGroup(1)));
}

// A set block read from a file lends its stored groups; they stay usable after
// the block object, the other objects over the block and the file are gone.
TEST_F(ResultSetFileTest, GroupsOfAReadSetBlock)
{
    PtrRef<SetBlock> set(new SetBlock(2, false));
    set->addItem(1, 4);
    set->addItem(2, 4);
    write({set.get()});
    set.reset();

    Database* db = reopen();
    PtrRef<SetBlock> first = read<SetBlock>(db, Block::SET, 2);
    // Two objects over one stored block. The checks below change the set through one of them and
    // look at it through the other.
    PtrRef<SetBlock> second = read<SetBlock>(db, Block::SET, 2);
    ASSERT_TRUE(first.get() && second.get());
    // A second reference to the stored group, which keeps it usable after the set objects have
    // gone.
    PtrRef<SetItemGroup> lent(first->itemGroup(0));
    PtrRef<SetItemGroup> own(new SetItemGroup);
    own->setItems({8});
    first->addItemGroup(own.get());
    // The group given to the first object is seen through the second: two stored items and one of
    // its own make three.
    EXPECT_EQ(3u, second->totalItemCount());
    // Block 4 already has a group, so the item joins it. The lent reference sees items 1, 2 and 3,
    // the group count stays at 2 and the total becomes 3 + 1 = 4.
    first->addItem(3, 4);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), itemsOf(lent.get()));
    EXPECT_EQ(2, second->itemGroupCount());
    EXPECT_EQ(4u, second->totalItemCount());
    PtrRef<SetBlock> third = read<SetBlock>(db, Block::SET, 2);
    // Setting the same three items again replaces the list and does not append to it, so the total
    // stays at 4. It is asked of an object made before the change.
    lent->setItems({1, 2, 3});
    EXPECT_EQ(4u, third->totalItemCount());
    third.reset();

    // The first object unlists the group it was given; the lent one keeps its items.
    first.reset();
    EXPECT_EQ(1, second->itemGroupCount());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), itemsOf(second->itemGroup(0)));
    // Taking the group out of the set leaves its item alone, as the test still holds a reference
    // to it.
    EXPECT_EQ(std::vector<int>{8}, itemsOf(own.get()));
    second->addItem(4, 4);
    // The file is closed and released first, and the last set object only after it, so that object
    // has to be released without its file. The lent group must still have all four items
    // afterwards.
    ASSERT_TRUE(m_file->close());
    m_file.reset();
    second.reset();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), itemsOf(lent.get()));
    // Released before the log is checked, so an error raised while the group goes away would be
    // caught as well.
    lent.reset();
    EXPECT_TRUE(takeErrors().empty());
}

// Appending: a set block read back, given one more item and written again
// replaces its stored form.
TEST_F(ResultSetFileTest, AppendedSetBlockKeepsItsItems)
{
    PtrRef<SetBlock> set(new SetBlock(2, true));
    set->addItem(1, 4);
    write({set.get()});
    set.reset();
    {
        // This pointer belongs to m_file and is not used after the reset at the end of the block.
        Database* db = reopen(true);
        ASSERT_TRUE(db);
        PtrRef<SetBlock> appended = read<SetBlock>(db, Block::SET, 2);
        ASSERT_TRUE(appended.get());
        // A second object over the same block is made and dropped before the changes. Its release
        // must not take the stored group away from the first.
        PtrRef<SetBlock> other = read<SetBlock>(db, Block::SET, 2);
        other.reset();
        // Item 5 joins the group of block 4, while item 6 needs a new group for block 9. That
        // makes two groups and three items in all.
        appended->addItem(5, 4);
        appended->addItem(6, 9);
        // The block has to be written before the file is closed, since the additions so far are in
        // memory.
        ASSERT_TRUE(db->writeBlock(appended.get()));
        ASSERT_TRUE(m_file->close());
        m_file.reset();
    }
    PtrRef<SetBlock> back = read<SetBlock>(reopen(), Block::SET, 2);
    ASSERT_TRUE(back.get());
    ASSERT_EQ(2, back->itemGroupCount());
    EXPECT_EQ((std::vector<int>{1, 5}), itemsOf(back->itemGroup(0)));
    EXPECT_EQ(std::vector<int>{6}, itemsOf(back->itemGroup(1)));
    EXPECT_EQ(3u, back->totalItemCount());
    const std::string xml = document("Set0002.xml");
    EXPECT_NE(std::string::npos, xml.find("TotalNumItems=\"3\"")) << xml;
}

// A set holds items of element blocks: one with a group of another block
// type (or of none) is refused by writeBlock, naming the set, the group and
// the type, and the stored set stays as it was.
TEST_F(ResultSetFileTest, SetWithAGroupOfAnotherBlockTypeIsRefused)
{
    PtrRef<SetBlock> stored(new SetBlock(2, true));
    stored->setSetId(9);
    stored->setSetName("Weld");
    stored->addItem(1, 4);
    write({stored.get()});
    stored.reset();
    // Pairs a block type with the name the error message uses for it. A group without a type is
    // reported as none.
    const struct {
        Block::BlockType type;
        const char* text;
    } cases[] = {{Block::NODES, "Nodes"}, {Block::ILLEGAL, "none"}, {Block::RESULT, "Results"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The file is opened again for each case and must read as first written, because the write
        // refused in the case before left it alone.
        Database* db = reopen(true);
        ASSERT_TRUE(db);
        PtrRef<SetBlock> set = read<SetBlock>(db, Block::SET, 2);
        ASSERT_TRUE(set.get());
        PtrRef<SetItemGroup> group(new SetItemGroup);
        group->setBlockId(7);
        group->setBlockType(c.type);
        group->setItems({10, 20});
        // The stored element group is the first, so this one is group 2 in the message, which
        // counts from one.
        set->addItemGroup(group.get());
        // An allowed change made together with the refused group. It must not reach the file
        // either, which the final check of a single item 1 shows.
        set->addItem(2, 4);
        takeErrors();
        EXPECT_FALSE(db->writeBlock(set.get()));
        // The set's own reason comes first, followed by the general report of the database.
        // Comparing the whole list also rules out further messages.
        EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                    std::string("Set block 2 (set 9, \"Weld\"): item group 2 (block 7) is of block type ") +
                                        c.text + ", but a set holds items of element blocks only (block type Elements).",
                                    "Error writing block to database. (block id 2, database id 1)."}));
        // A refused write does not keep the file from being closed in good order.
        ASSERT_TRUE(m_file->close());
        m_file.reset();
    }
    const std::string xml = document("Set0002.xml");
    EXPECT_EQ(std::string::npos, xml.find("BlockID=\"7\"")) << xml;
    PtrRef<SetBlock> back = read<SetBlock>(reopen(), Block::SET, 2);
    ASSERT_TRUE(back.get());
    ASSERT_EQ(1, back->itemGroupCount());
    EXPECT_EQ(std::vector<int>{1}, itemsOf(back->itemGroup(0)));
}

// A file that holds groups of other block types (this SDK wrote them before
// they were refused: tests/data/set_node_group.qmfx holds an element group,
// a node group and one of no type) reads its element groups, with a warning
// naming each group left out; the set written again in an append holds the
// element group alone.
TEST_F(ResultSetFileTest, StoredGroupsOfOtherBlockTypesAreLeftOutWithAWarning)
{
    const char* data = std::getenv("QMFX_TEST_DATA");
    // Checked before the pointer is made into a string, which is undefined for null.
    ASSERT_NE(data, nullptr) << "QMFX_TEST_DATA is not set";
    // The test works on a copy at its own path, because the append pass below rewrites the file.
    ASSERT_EQ(qmfxapitest::Shell("cp '" + std::string(data) + "/set_node_group.qmfx' '" + path() + "'").rc, 0);
    const std::vector<std::string> warnings = {
        "Set block 1 (set 3, \"Corner\"): item group 2 (block 1) is of block type Nodes, which a set does not hold; "
        "the group is left out.",
        "Set block 1 (set 3, \"Corner\"): item group 3 (block 1) is of block type INVALID_BLOCK, which a set does not "
        "hold; the group is left out."};
    // The order matters. The first pass only reads, so the second still finds the three stored
    // groups. The append pass then writes the set with one group, after which no warnings would be
    // left to find.
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append);
        // The warnings go to this named logger, so a capture of its own is made before the file is
        // opened.
        qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
        Database* db = reopen(append);
        ASSERT_TRUE(db);
        PtrRef<SetBlock> set = read<SetBlock>(db, Block::SET, 1);
        ASSERT_TRUE(set.get());
        // Comparing the whole list means that a group reported twice would fail as well.
        EXPECT_EQ(storage.messages(), warnings);
        EXPECT_EQ(3, set->setId());
        EXPECT_EQ(zek::Str("Corner"), set->setName());
        ASSERT_EQ(1, set->itemGroupCount());
        EXPECT_EQ(1, set->itemGroup(0)->blockId());
        EXPECT_EQ(Block::ELEMENTS, set->itemGroup(0)->blockType());
        EXPECT_EQ(std::vector<int>{7}, itemsOf(set->itemGroup(0)));
        EXPECT_EQ(1u, set->totalItemCount());
        if (append) {
            EXPECT_TRUE(db->writeBlock(set.get()));
        }
        // The set is released before its file is closed, and the next pass starts without either.
        set.reset();
        ASSERT_TRUE(m_file->close());
        m_file.reset();
    }
    // Python's zipfile: one group, one data entry.
    const std::string xml = document("Set0001.xml");
    EXPECT_EQ(std::string::npos, xml.find("BlockType=\"Nodes\"")) << xml;
    std::vector<std::string> setEntries;
    for (const std::string& name : qmfxapitest::ZipEntryNames(m_dir, path()))
        if (name.find("/Set/") != std::string::npos) setEntries.push_back(name);
    // The whole list is compared, so a data entry left over from one of the dropped groups would
    // fail the test.
    EXPECT_EQ(setEntries, (std::vector<std::string>{"Database000/Set/Set0001-0001.dat", "Database000/Set/Set0001.xml"}));
    qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
    PtrRef<SetBlock> back = read<SetBlock>(reopen(), Block::SET, 1);
    ASSERT_TRUE(back.get());
    // The rewritten set has no foreign group left, so reading it gives no warning.
    EXPECT_TRUE(storage.messages().empty());
    ASSERT_EQ(1, back->itemGroupCount());
    EXPECT_EQ(std::vector<int>{7}, itemsOf(back->itemGroup(0)));
    EXPECT_EQ(1u, back->totalItemCount());
    EXPECT_TRUE(takeErrors().empty());
}

// Shows where writeBlock draws the line: a result without states and a negative block id are
// refused, whereas values without a target block are written and the missing target is logged. It
// uses its own file and database because the write helper expects its blocks to be accepted.
TEST_F(ResultSetFileTest, DatabaseRefusesInvalidBlocks)
{
    File file;
    ASSERT_TRUE(file.create(m_dir.str("refused.qmfx"), FileSettings()));
    Database database(&file, "Model", 1);
    PtrRef<ResultBlock> noStates(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    noStates->setResultId(1);
    EXPECT_FALSE(database.writeBlock(noStates.get()));
    EXPECT_TRUE(logged("No states defined for result block (block id 1)."));
    PtrRef<ResultValuesBlock> negative(new ResultValuesBlock(-2, ResultValuesBlock::SCALAR1D, false));
    EXPECT_FALSE(database.writeBlock(negative.get()));
    PtrRef<ResultValuesBlock> noTarget(new ResultValuesBlock(1, ResultValuesBlock::SCALAR1D, false));
    noTarget->setResultValues({1.0f});
    EXPECT_TRUE(database.writeBlock(noTarget.get()));
    EXPECT_TRUE(logged("Target block id for mapping not set on result values block (block id 1)"));
    takeErrors();
}

} // namespace test_zekqmfxResultSetFile
