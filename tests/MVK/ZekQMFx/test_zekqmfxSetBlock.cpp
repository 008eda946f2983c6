/*
 * Exercises a set block and the item groups it lists: how items reach a group by block id, who
 * keeps a group alive, and what bad arguments do. A block finds or makes groups itself, or takes
 * groups from the caller, and both kinds are reference counted objects that can be read after the
 * block is gone. Since block and caller work on the same group, a change on one side shows on the
 * other. Misuse shows up in two ways, as logged errors fetched with takeErrors or as failed
 * assertions caught by ExpectAsserts.
 */
#include "QMFxSetBlock.h"
#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxSetBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace test_zekqmfxSetBlock {

using namespace zek::qmfx;
using zek::PtrRef;

namespace {

class SetBlockTest : public qmfxapitest::ApiTest {};

// A null group gives an empty vector, because the loop condition tests the pointer before it asks
// for the count.
std::vector<int> itemsOf(const SetItemGroup* group)
{
    std::vector<int> items;
    for (size_t i = 0; group && i < group->itemCount(); ++i) items.push_back(group->itemIdOrIndex(i));
    return items;
}

// Pass at least one item: setItems asserts on an empty list, as GroupItemsAndTypes shows.
PtrRef<SetItemGroup> makeGroup(int blockId, const std::vector<int>& items)
{
    PtrRef<SetItemGroup> group(new SetItemGroup);
    group->setBlockId(blockId);
    group->setBlockType(Block::ELEMENTS);
    group->setItems(items);
    return group;
}

} // namespace

TEST_F(SetBlockTest, NewBlockAndBaseRule)
{
    PtrRef<SetBlock> block(new SetBlock(5, true));
    EXPECT_EQ(5, block->blockId());
    EXPECT_EQ(Block::SET, block->blockType());
    EXPECT_EQ(-1, block->setId());
    EXPECT_TRUE(block->setName().isEmpty());
    EXPECT_EQ(SetBlock::ELEMENT, block->itemType());
    EXPECT_EQ(0, block->itemGroupCount());
    // Without a group the total is INT_MAX, not 0. Once a group exists the total is the sum of its
    // items, so one empty group gives 0, as AddItemsReadsTheCountGiven shows.
    EXPECT_EQ(static_cast<size_t>(INT_MAX), block->totalItemCount());
    EXPECT_TRUE(block->checkValidity());

    block->setSetId(12);
    block->setSetName(zek::Str(L"Fl\u00e4che \u03a3"));
    // The unknown type is ignored without a logged error, and ELEMENT stays.
    block->setItemType(SetBlock::UNKNOWN_ITEM_TYPE);
    EXPECT_EQ(12, block->setId());
    EXPECT_EQ(zek::Str(L"Fl\u00e4che \u03a3"), block->setName());
    EXPECT_EQ(SetBlock::ELEMENT, block->itemType());
    EXPECT_TRUE(takeErrors().empty());

    // Construction and checkValidity together log the message twice.
    PtrRef<SetBlock> negative(new SetBlock(-1, false));
    EXPECT_FALSE(negative->checkValidity());
    EXPECT_EQ((std::vector<std::string>{"Negative block id -1 supplied.", "Negative block id -1 supplied."}),
              takeErrors());
}

TEST_F(SetBlockTest, AddItemFindsOrMakesTheGroupOfABlockId)
{
    struct Step {
        int item, groupId;
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<int> groupIds;
        std::vector<std::vector<int>> items;
    };
    // Groups stand in the order their ids first appear. In the second case items 1 and 3 go to id
    // 3 and item 2 to id 4, giving {1, 3} and {2}. The third case shows that -1 and 0 are ids like
    // others, each with its own group.
    const Case cases[] = {
        {{{7, 3}, {8, 3}}, {3}, {{7, 8}}},
        {{{1, 3}, {2, 4}, {3, 3}}, {3, 4}, {{1, 3}, {2}}},
        {{{0, -1}, {5, 0}}, {-1, 0}, {{0}, {5}}},
    };
    for (const Case& c : cases) {
        PtrRef<SetBlock> block(new SetBlock(1, false));
        size_t total = 0;
        for (const Step& s : c.steps) {
            block->addItem(s.item, s.groupId);
            ++total;
        }
        // Stops the test on a wrong count, since itemGroup asserts on an index out of range.
        ASSERT_EQ(static_cast<int>(c.groupIds.size()), block->itemGroupCount());
        EXPECT_EQ(total, block->totalItemCount());
        for (size_t g = 0; g < c.groupIds.size(); ++g) {
            const SetItemGroup* group = block->itemGroup(g);
            ASSERT_NE(nullptr, group);
            EXPECT_EQ(c.groupIds[g], group->blockId());
            // A group made by the block gets this type, while a group built directly starts as
            // ILLEGAL.
            EXPECT_EQ(Block::ELEMENTS, group->blockType());
            EXPECT_EQ(c.items[g], itemsOf(group));
        }
    }
}

TEST_F(SetBlockTest, AddItemsReadsTheCountGiven)
{
    PtrRef<SetBlock> block(new SetBlock(1, true));
    // A null array is allowed with a count of 0, and the call still makes the empty group for id
    // 9.
    block->addItems(nullptr, 0, 9);
    ASSERT_EQ(1, block->itemGroupCount());
    EXPECT_EQ(9, block->itemGroup(0)->blockId());
    EXPECT_EQ(0u, block->totalItemCount());

    // The 99 lies beyond the count of 3 and must not turn up in the group.
    const int items[] = {4, 5, 6, 99};
    block->addItems(items, 3, 9);
    block->addItems(items, 1, 2);
    EXPECT_EQ(2, block->itemGroupCount());
    EXPECT_EQ((std::vector<int>{4, 5, 6}), itemsOf(block->itemGroup(0)));
    EXPECT_EQ(std::vector<int>{4}, itemsOf(block->itemGroup(1)));
    EXPECT_EQ(4u, block->totalItemCount());

    qdltest::ExpectAsserts asserts;
    // Null with a nonzero count is refused before a group for id 7 is made, so both counts stay as
    // they were.
    block->addItems(nullptr, 2, 7);
    EXPECT_TRUE(asserts.saw("itemIdOrIndices || itemCount == 0"));
    EXPECT_EQ(2, block->itemGroupCount());
    EXPECT_EQ(4u, block->totalItemCount());
}

TEST_F(SetBlockTest, CallerGroupsAreSharedWithTheBlock)
{
    PtrRef<SetBlock> block(new SetBlock(1, true));
    PtrRef<SetItemGroup> first = makeGroup(3, {1});
    // Both groups carry id 3 and are not merged; addItem below goes to the first match, so 9 lands
    // beside 1.
    PtrRef<SetItemGroup> second = makeGroup(3, {2});
    block->addItemGroup(first.get());
    block->addItemGroup(second.get());
    EXPECT_EQ(static_cast<const SetItemGroup*>(first.get()), block->itemGroup(0));

    block->addItem(9, 3);
    EXPECT_EQ((std::vector<int>{1, 9}), itemsOf(first.get()));
    EXPECT_EQ(std::vector<int>{2}, itemsOf(second.get()));

    // Changes after adding are what the block counts (and writes).
    second->addItems({5, 6});
    // The total is 2 items in the first group and 3 in the second, so it follows changes made
    // through the caller's pointer.
    EXPECT_EQ(5u, block->totalItemCount());
    EXPECT_EQ(second->internal_qmfxSetBlockItems(),
              const_cast<SetItemGroup*>(block->itemGroup(1))->internal_qmfxSetBlockItems());
}

TEST_F(SetBlockTest, GroupItemsAndTypes)
{
    PtrRef<SetItemGroup> group(new SetItemGroup);
    EXPECT_EQ(-1, group->blockId());
    EXPECT_EQ(Block::ILLEGAL, group->blockType());
    EXPECT_EQ(0u, group->itemCount());
    EXPECT_TRUE(takeErrors().empty());

    group->addItems({1, 2, 3});
    // setItems replaces the earlier 1, 2, 3, whereas addItems and addItem append.
    group->setItems({4, 5});
    EXPECT_EQ((std::vector<int>{4, 5}), itemsOf(group.get()));
    group->addItems({6});
    group->addItem(7);
    group->addItems({});
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7}), itemsOf(group.get()));

    group->setBlockType(Block::SET);
    EXPECT_EQ(Block::SET, group->blockType());
    group->setBlockType(Block::ILLEGAL);
    EXPECT_EQ(Block::ILLEGAL, group->blockType());
    // ILLEGAL itself is accepted silently; only the value 12 accounts for the single message
    // expected below.
    group->setBlockType(static_cast<Block::BlockType>(12));
    EXPECT_EQ(Block::ILLEGAL, group->blockType());
    EXPECT_EQ(std::vector<std::string>{"Invalid type id 12 given (Block::BlockType)."}, takeErrors());

    qdltest::ExpectAsserts asserts;
    // Index 4 is one past the last of four items: the assertion is reported and 0 comes back.
    EXPECT_EQ(0, group->itemIdOrIndex(4));
    EXPECT_TRUE(asserts.saw("iIndex < static_cast<size_t>(m_iNumItems)"));
    // An empty list trips an assertion here, yet the four items are still dropped. addItems with
    // an empty list changes nothing.
    group->setItems({});
    EXPECT_TRUE(asserts.saw("iNumItems > 0"));
    EXPECT_EQ(0u, group->itemCount());
}

TEST_F(SetBlockTest, OutOfRangeGroupAndNullGroupAreReported)
{
    PtrRef<SetBlock> block(new SetBlock(1, false));
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(nullptr, block->itemGroup(0));
    // The const reference selects the const overload, so the two asserts counted come from one
    // call to each.
    const SetBlock& constBlock = *block;
    EXPECT_EQ(nullptr, constBlock.itemGroup(3));
    EXPECT_EQ(2u, asserts.count());
    EXPECT_TRUE(asserts.saw("index < m_itemGroups.size()"));
    block->addItemGroup(nullptr);
    EXPECT_TRUE(asserts.saw("itemGroup"));
    EXPECT_EQ(0, block->itemGroupCount());

    // Under the throwing action the report leaves the block as it was.
    setFailedAssertAction(3);
    EXPECT_THROW(block->itemGroup(0), std::logic_error);
    EXPECT_THROW(block->addItemGroup(nullptr), std::logic_error);
    // Restored before the block is used again. The count of 1 afterwards shows that the refused
    // null group left no entry behind.
    setFailedAssertAction(0);
    block->addItem(1, 1);
    EXPECT_EQ(1, block->itemGroupCount());
}

// The group owns its items record; a set block only lists it. These run
// under AddressSanitizer: no record is freed twice or used after it is freed.
TEST_F(SetBlockTest, GroupOutlivesItsBlock)
{
    PtrRef<SetItemGroup> group = makeGroup(3, {1, 2});
    {
        PtrRef<SetBlock> block(new SetBlock(1, true));
        block->addItemGroup(group.get());
        block->addItem(8, 3);
        EXPECT_EQ(3u, block->totalItemCount());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 8}), itemsOf(group.get()));
    // The group still accepts items after its block is destroyed, because the outer reference
    // keeps it and its record alive.
    group->addItem(9);
    EXPECT_EQ(4u, group->itemCount());
    EXPECT_EQ(3, group->internal_qmfxSetBlockItems()->m_iBlockID);
}

TEST_F(SetBlockTest, GroupInTwoBlocksAndTwiceInOne)
{
    PtrRef<SetItemGroup> group = makeGroup(3, {1, 2});
    PtrRef<SetBlock> a(new SetBlock(1, true));
    PtrRef<SetBlock> b(new SetBlock(2, true));
    a->addItemGroup(group.get());
    a->addItemGroup(group.get());
    b->addItemGroup(group.get());
    EXPECT_EQ(2, a->itemGroupCount());
    // A group listed twice is counted twice: 2 items times 2 entries.
    EXPECT_EQ(4u, a->totalItemCount());
    // From here only the blocks hold the group.
    group.reset();

    // Destroying one block leaves the shared group, with its items, to the other.
    a.reset();
    ASSERT_EQ(1, b->itemGroupCount());
    EXPECT_EQ((std::vector<int>{1, 2}), itemsOf(b->itemGroup(0)));
    // Finds the shared group by id 3 and appends to it, so the total goes from 2 to 3.
    b->addItem(5, 3);
    EXPECT_EQ(3u, b->totalItemCount());
}

TEST_F(SetBlockTest, GroupNeverAddedAndBlockMadeGroupsAreFreed)
{
    PtrRef<SetItemGroup> loose = makeGroup(1, {1, 2, 3});
    PtrRef<SetItemGroup> kept;
    {
        PtrRef<SetBlock> block(new SetBlock(1, true));
        block->addItem(4, 6);
        // The reference must be taken while the block lives; afterwards it alone keeps the block's
        // own group.
        kept = block->itemGroup(0);
    }
    EXPECT_EQ(std::vector<int>{4}, itemsOf(kept.get()));
    EXPECT_EQ(6, kept->blockId());
}

} // namespace test_zekqmfxSetBlock
