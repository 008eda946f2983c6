/*
 * Checks a state info block in memory, without any file: entries go in through addStateInfo and
 * addGroupInfo and are read back by index. States and groups share one range of ids but are
 * counted and indexed separately. A refused entry returns false, leaves the block as it was and
 * reports either an error text or a failed assertion. Calls to takeErrors compare the whole list
 * of texts in order, so the sequence of calls in a test matters.
 */
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test_zekqmfxStateInfoBlock {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

// The largest size_t, which stateIndex returns for an id that is not a state.
const size_t kNotFound = static_cast<size_t>(-1);

// Gives each test a new, empty block, so ids and counts start afresh.
class StateInfoBlockTest : public ApiTest {
protected:
    void SetUp() override
    {
        // The base class is set up before the block is created.
        ApiTest::SetUp();
        block = new StateInfoBlock;
    }

    zek::PtrRef<StateInfoBlock> block;
};

} // namespace

TEST_F(StateInfoBlockTest, StatesKeepTheirValuesAndGetDefaultNames)
{
    EXPECT_EQ(1, block->blockId());
    EXPECT_EQ(Block::STATEINFO, block->blockType());
    EXPECT_TRUE(block->addStateInfo(1, "", 0.5f, StateInfoBlock::TIME));
    EXPECT_TRUE(block->addStateInfo(2, zek::Str(L"Mode \u03bb"), 12.25f, StateInfoBlock::FREQUENCY));
    // Id 0 and a negative reference value are both accepted. States keep the order in which they
    // were added, so id 0 ends up at index 2.
    EXPECT_TRUE(block->addStateInfo(0, "Load", -3.0f, StateInfoBlock::LOADCASE));
    ASSERT_EQ(3u, block->stateCount());
    EXPECT_EQ(zek::Str("State 1"), block->stateName(0));
    EXPECT_EQ(0.5f, block->stateReferenceValue(0));
    EXPECT_EQ(StateInfoBlock::TIME, block->stateReferenceValueType(0));
    EXPECT_EQ(std::wstring(L"Mode \u03bb"), block->stateName(1).toStdWString());
    EXPECT_EQ(StateInfoBlock::FREQUENCY, block->stateReferenceValueType(1));
    EXPECT_EQ(0, block->stateId(2));
    EXPECT_EQ(StateInfoBlock::LOADCASE, block->stateReferenceValueType(2));
    EXPECT_EQ(2u, block->stateIndex(0));
    EXPECT_TRUE(block->checkValidity());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(StateInfoBlockTest, RefusedEntriesAddNothing)
{
    EXPECT_TRUE(block->addStateInfo(1, "", 0.0f, StateInfoBlock::TIME));
    EXPECT_TRUE(block->addGroupInfo(7, "", {}));
    // The clash is tried in both directions: a group with a state's id, then a state with a
    // group's id, then a state added twice.
    EXPECT_FALSE(block->addGroupInfo(1, "g", {}));
    EXPECT_FALSE(block->addStateInfo(7, "s", 0.0f, StateInfoBlock::OTHER));
    EXPECT_FALSE(block->addStateInfo(1, "s", 0.0f, StateInfoBlock::OTHER));
    // The cast passes 4, a value that the block refuses as a type. Id 3 is still free, so only the
    // type can be the reason.
    EXPECT_FALSE(block->addStateInfo(3, "s", 0.0f, static_cast<StateInfoBlock::ReferenceValueType>(4)));
    EXPECT_EQ((std::vector<std::string>{
                  "Group/state id 1 already exist. Note that state and group ids cannot overlap.",
                  "State/group 7 already exist. Note that state and group ids cannot overlap.",
                  "State/group 1 already exist. Note that state and group ids cannot overlap.",
                  "Invalid reference value type 4 supplied.",
              }),
              takeErrors());
    {
        // Negative ids fail an assertion instead of adding an error text. Collected here, the
        // assertions let the calls go on and return false.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(block->addStateInfo(-1, "s", 0.0f, StateInfoBlock::TIME));
        EXPECT_FALSE(block->addGroupInfo(-2, "g", {1}));
        EXPECT_TRUE(asserts.saw("stateId >= 0"));
        EXPECT_EQ(2u, asserts.count());
    }
    EXPECT_EQ(1u, block->stateCount());
    EXPECT_EQ(1u, block->groupCount());
    EXPECT_TRUE(block->groupStateIds(0).empty());

    // With this action the same failed assertion throws. It is still recorded, so it is taken out
    // afterwards.
    setFailedAssertAction(3);
    EXPECT_THROW(block->addGroupInfo(-2, "g", {}), std::logic_error);
    EXPECT_EQ(1u, qdltest::takeAsserts().size());
}

TEST_F(StateInfoBlockTest, GroupsCollectStatesInBlockOrderThenListedIds)
{
    for (int id : {1, 2, 3}) ASSERT_TRUE(block->addStateInfo(id, "", 0.0f, StateInfoBlock::TIME));
    // States already in the block come first, in block order: 1, then 3. Id 99 is no state yet and
    // follows; the second 3 is dropped.
    EXPECT_TRUE(block->addGroupInfo(10, "", {3, 1, 99, 3}));
    EXPECT_EQ(zek::Str("Group 10"), block->groupName(0));
    EXPECT_EQ(10, block->groupId(0));
    EXPECT_EQ((std::vector<int>{1, 3, 99}), block->groupStateIds(0));

    // A later group takes state 1 over.
    EXPECT_TRUE(block->addGroupInfo(11, "Second", {1}));
    // A state belongs to one group at a time, so group 10 loses state 1 but keeps 3 and the
    // unknown 99.
    EXPECT_EQ((std::vector<int>{3, 99}), block->groupStateIds(0));
    EXPECT_EQ((std::vector<int>{1}), block->groupStateIds(1));

    // A state listed before it exists joins the group when it is added.
    EXPECT_TRUE(block->addGroupInfo(20, "", {5}));
    EXPECT_TRUE(block->addStateInfo(5, "", 0.0f, StateInfoBlock::TIME));
    EXPECT_EQ((std::vector<int>{5}), block->groupStateIds(2));

    // States 1, 2, 3 and 5; the listed but never added 99 does not count.
    EXPECT_EQ(4u, block->stateCount());
    EXPECT_EQ(3u, block->groupCount());
    // Index 3 is one past the last group. The group getters return empty values or -1 without
    // reporting an error, unlike the state getters in the next test.
    EXPECT_TRUE(block->groupStateIds(3).empty());
    EXPECT_EQ(-1, block->groupId(3));
    EXPECT_EQ(zek::Str(), block->groupName(3));
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(StateInfoBlockTest, StatesAndGroupsAreIndexedApart)
{
    block->addStateInfo(1, "", 0.0f, StateInfoBlock::TIME);
    // Placed between the two states on purpose: state 2 must still get state index 1, not 2.
    block->addGroupInfo(10, "", {});
    block->addStateInfo(2, "", 0.0f, StateInfoBlock::TIME);
    EXPECT_EQ(2u, block->stateCount());
    EXPECT_EQ(1u, block->groupCount());
    EXPECT_EQ(2, block->stateId(1));
    EXPECT_EQ(1u, block->stateIndex(2));
    EXPECT_EQ(kNotFound, block->stateIndex(10));
    EXPECT_TRUE(takeErrors().empty());

    // Each state getter answers a bad index with its own fallback value and reports one error, so
    // four calls leave four texts.
    EXPECT_EQ(-1, block->stateId(5));
    EXPECT_EQ(zek::Str(), block->stateName(2));
    EXPECT_EQ(-1.0f, block->stateReferenceValue(5));
    EXPECT_EQ(StateInfoBlock::OTHER, block->stateReferenceValueType(5));
    EXPECT_EQ((std::vector<std::string>{"State info index 5 does not exist.", "State info index 2 does not exist.",
                                        "State info index 5 does not exist.", "State info index 5 does not exist."}),
              takeErrors());
}

TEST_F(StateInfoBlockTest, GroupsAloneAreNotValid)
{
    EXPECT_FALSE(block->checkValidity());
    // Listing state 1 in a group does not create it, so the block still has no state and the
    // second check fails like the first.
    block->addGroupInfo(10, "", {1});
    EXPECT_FALSE(block->checkValidity());
    EXPECT_EQ((std::vector<std::string>{"No state information supplied to state info block.",
                                        "No state information supplied to state info block."}),
              takeErrors());
}

} // namespace test_zekqmfxStateInfoBlock
