// The StateInfoBlock exports: states and groups, indexes cut to 32 bits, and names and
// id lists as new objects also where the API finds nothing.
#include "CsQmfxSupport.h"

#include "csStateInfoBlock.h"

namespace test_csStateInfoBlock {

using namespace cstest;
using zek::qmfx::StateInfoBlock;

namespace {

class CsStateInfoBlockTest : public CsQmfxTest {};

TEST_F(CsStateInfoBlockTest, StatesAndGroups)
{
    StateInfoBlock* block = CS_QMFX(new_StateInfoBlock)();
    EXPECT_EQ(CS_QMFX(StateInfoBlock_StateCount_get)(block), 0u);
    // A new block has no states and is therefore invalid; the reason arrives as an API error, not
    // as a managed exception.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_checkValidity)(block), 0u);
    EXPECT_TRUE(oneError("No state information supplied to state info block."));

    const OwnedStr name = makeStr(u"Full load");
    const OwnedStr empty = makeStr(u"");
    EXPECT_EQ(CS_QMFX(StateInfoBlock_addStateInfo)(block, 2, name.get(), 1.5f, StateInfoBlock::FREQUENCY), 1u);
    // An empty name is accepted and replaced by one built from the id, which is why index 1 reads
    // "State 3" below.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_addStateInfo)(block, 3, empty.get(), 0.0f, StateInfoBlock::TIME), 1u);
    // The type crosses as a plain int, so a value outside the enum gets as far as the API, which
    // refuses it. No state is added and the count stays at 2.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_addStateInfo)(block, 4, name.get(), 0.0f, 9), 0u);
    EXPECT_TRUE(oneError("Invalid reference value type 9 supplied."));
    EXPECT_EQ(CS_QMFX(StateInfoBlock_StateCount_get)(block), 2u);
    // Indexes follow the order of adding: id 2 is at 0 and id 3 at 1.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateIndex)(block, 3), 1u);
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateId)(block, 0), 2);
    EXPECT_EQ(takeText(CS_QMFX(StateInfoBlock_stateName)(block, 1)), "State 3");
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateReferenceValue)(block, 0), 1.5f);
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateReferenceValueType)(block, 0), int(StateInfoBlock::FREQUENCY));

    // Absent ids and indexes past the states.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateIndex)(block, 99), 4294967295u);
    // With two states the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateId)(block, 2), -1);
    EXPECT_TRUE(oneError("State info index 2 does not exist."));
    EXPECT_EQ(takeText(CS_QMFX(StateInfoBlock_stateName)(block, 2)), "");
    EXPECT_TRUE(oneError("State info index 2 does not exist."));
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateReferenceValue)(block, 2), -1.0f);
    EXPECT_EQ(CS_QMFX(StateInfoBlock_stateReferenceValueType)(block, 2), int(StateInfoBlock::OTHER));
    // Empties the list of errors left by the two calls above, so that the next single-error check
    // sees only its own.
    takeErrors();

    // No state has the id 7. Adding the group still succeeds, and the block passes its validity
    // check at the end.
    const std::vector<int> members{2, 7};
    const std::vector<int> nobody;
    EXPECT_EQ(CS_QMFX(StateInfoBlock_addGroupInfo)(block, 10, empty.get(), &members), 1u);
    EXPECT_EQ(CS_QMFX(StateInfoBlock_addGroupInfo)(block, 11, name.get(), &nobody), 1u);
    // Id 2 is taken by a state, and states and groups share one range of ids, so this group is
    // refused and the count remains 2.
    EXPECT_EQ(CS_QMFX(StateInfoBlock_addGroupInfo)(block, 2, name.get(), &nobody), 0u);
    EXPECT_TRUE(oneError("Group/state id 2 already exist. Note that state and group ids cannot overlap."));
    EXPECT_EQ(CS_QMFX(StateInfoBlock_groupCount)(block), 2u);
    EXPECT_EQ(CS_QMFX(StateInfoBlock_groupId)(block, 1), 11);
    EXPECT_EQ(takeText(CS_QMFX(StateInfoBlock_groupName)(block, 0)), "Group 10");
    EXPECT_EQ(takeInts(CS_QMFX(StateInfoBlock_groupStateIds)(block, 0)), members);
    // A group without members gives an empty list object, not null, and the caller has to free it
    // like a filled one.
    EXPECT_TRUE(takeEmpty(CS_QMFX(StateInfoBlock_groupStateIds)(block, 1)));
    EXPECT_EQ(CS_QMFX(StateInfoBlock_groupId)(block, 2), -1);
    EXPECT_EQ(CS_QMFX(StateInfoBlock_checkValidity)(block), 1u);
    CS_QMFX(delete_StateInfoBlock)(block);
    // API errors do not become managed exceptions: after the refusals above nothing is pending,
    // and the delete adds nothing.
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csStateInfoBlock
