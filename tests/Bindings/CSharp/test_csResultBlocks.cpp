// The ResultBlock and ResultValuesBlock exports: the forms that pass the state id 1, the
// item id -1 or an empty id list, state indexes cut to 32 bits, attributes, and values
// read back as new lists.
#include "CsQmfxSupport.h"

#include "csResultBlock.h"
#include "csResultValuesBlock.h"

namespace test_csResultBlocks {

using namespace cstest;
using zek::qmfx::ResultBlock;
using zek::qmfx::ResultValuesBlock;

namespace {

// Adds nothing to the base fixture; it exists to give these tests a suite name of their own.
class CsResultBlocksTest : public CsQmfxTest {};

TEST_F(CsResultBlocksTest, StatesOfAResultAndTheDefaultStateId)
{
    ResultBlock* block = CS_QMFX(new_ResultBlock)(7, ResultBlock::VECTOR, ResultBlock::ELEMENT_MAPPING);
    // Enum values cross the boundary as plain integers, hence the conversion of the expected side.
    EXPECT_EQ(CS_QMFX(ResultBlock_Type_get)(block), int(ResultBlock::VECTOR));
    EXPECT_EQ(CS_QMFX(ResultBlock_Mapping_get)(block), int(ResultBlock::ELEMENT_MAPPING));
    EXPECT_EQ(CS_QMFX(ResultBlock_ResultId_get)(block), -1);
    CS_QMFX(ResultBlock_ResultId_set)(block, 12);
    // With no name set, the name is made from the type and the result id. This has to be read
    // after the id is set to 12 and before "Stress" replaces it.
    EXPECT_EQ(takeText(CS_QMFX(ResultBlock_Name_get)(block)), "Vector result 12");
    const OwnedStr name = makeStr(u"Stress");
    CS_QMFX(ResultBlock_Name_set)(block, name.get());
    EXPECT_EQ(takeText(CS_QMFX(ResultBlock_Name_get)(block)), "Stress");

    const std::vector<int> ids{4, 5, 6};
    // The shorter form files the list under state id 1. The block had no states, so state 1 is
    // created at index 0.
    EXPECT_EQ(CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_1)(block, &ids), 1u);
    EXPECT_EQ(CS_QMFX(ResultBlock_StateCount_get)(block), 1u);
    EXPECT_EQ(CS_QMFX(ResultBlock_stateId)(block, 0), 1);
    EXPECT_EQ(takeInts(CS_QMFX(ResultBlock_resultValuesBlocks)(block, 0)), ids);
    // Block 8 joins the existing state 1, while the next two calls open states 3 and 4. That gives
    // three states: index 0 holds {4, 5, 6, 8}, and state id 4 is at index 2.
    EXPECT_EQ(CS_QMFX(ResultBlock_addResultValuesBlock__SWIG_1)(block, 8), 1u);
    EXPECT_EQ(CS_QMFX(ResultBlock_addResultValuesBlock__SWIG_0)(block, 9, 3), 1u);
    EXPECT_EQ(CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_0)(block, &ids, 4), 1u);
    EXPECT_EQ(CS_QMFX(ResultBlock_StateCount_get)(block), 3u);
    EXPECT_EQ(takeInts(CS_QMFX(ResultBlock_resultValuesBlocks)(block, 0)), (std::vector<int>{4, 5, 6, 8}));
    EXPECT_EQ(CS_QMFX(ResultBlock_stateIndex)(block, 4), 2u);

    // Absent or negative state ids and indexes past the states.
    EXPECT_EQ(CS_QMFX(ResultBlock_stateIndex)(block, 99), 4294967295u);
    EXPECT_EQ(CS_QMFX(ResultBlock_stateIndex)(block, -1), 4294967295u);
    // Index 3 is the first one past the three states. The answer is -1 for the id and an empty
    // list for the blocks, and the last line of the test confirms that no lookup was reported as
    // an exception.
    EXPECT_EQ(CS_QMFX(ResultBlock_stateId)(block, 3), -1);
    EXPECT_TRUE(takeEmpty(CS_QMFX(ResultBlock_resultValuesBlocks)(block, 3)));
    EXPECT_EQ(CS_QMFX(ResultBlock_checkValidity)(block), 1u);
    CS_QMFX(delete_ResultBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsResultBlocksTest, DisplayHintsAndAttributes)
{
    ResultBlock* block = CS_QMFX(new_ResultBlock)(1, ResultBlock::DISPLACEMENT, ResultBlock::NODE_MAPPING);
    // Any non-zero integer counts as true and comes back as 1, so the 3 is not preserved.
    CS_QMFX(ResultBlock_RelativeDisplacementResults_set)(block, 3);
    EXPECT_EQ(CS_QMFX(ResultBlock_RelativeDisplacementResults_get)(block), 1u);
    EXPECT_EQ(CS_QMFX(ResultBlock_defaultDisplacementScaleFactor)(block), 1.0f);
    CS_QMFX(ResultBlock_setDefaultDisplacementScaleFactor)(block, 50.0f);
    EXPECT_EQ(CS_QMFX(ResultBlock_defaultDisplacementScaleFactor)(block), 50.0f);
    EXPECT_EQ(CS_QMFX(ResultBlock_strainType)(block), -1);
    CS_QMFX(ResultBlock_setStrainType)(block, 1);
    EXPECT_EQ(CS_QMFX(ResultBlock_strainType)(block), 1);
    CS_QMFX(ResultBlock_setStrainType)(block, 5);  // reaches the API, which stores none
    EXPECT_TRUE(oneError("Invalid type id 5 given (ResultBlock::StrainType)."));
    // The refused 5 also discards the 1 stored before it: the block is back to -1, its value when
    // no strain type has been set.
    EXPECT_EQ(CS_QMFX(ResultBlock_strainType)(block), -1);

    const OwnedStr unit = makeStr(u"unit");
    const OwnedStr mm = makeStr(u"mm");
    const OwnedStr kind = makeStr(u"kind");
    // The three strings serve as names and as values. After these calls "unit" maps to "mm" and
    // "kind" maps to "unit"; the third call repeats a name and changes nothing.
    CS_QMFX(ResultBlock_addAttribute)(block, unit.get(), mm.get());
    CS_QMFX(ResultBlock_addAttribute)(block, kind.get(), unit.get());
    CS_QMFX(ResultBlock_addAttribute)(block, unit.get(), kind.get());  // the first value stays
    EXPECT_EQ(takeText(CS_QMFX(ResultBlock_attribute)(block, unit.get())), "mm");
    // "mm" was only ever a value, so looking it up as a name gives an empty text and no error.
    EXPECT_EQ(takeText(CS_QMFX(ResultBlock_attribute)(block, mm.get())), "");
    // The names come back in sorted order, with "kind" first although "unit" was added before it,
    // and the repeated name is listed once.
    EXPECT_EQ(takeTexts(CS_QMFX(ResultBlock_attributeNames)(block)), (std::vector<std::string>{"kind", "unit"}));
    CS_QMFX(delete_ResultBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsResultBlocksTest, ValuesWithAndWithoutItemIds)
{
    ResultValuesBlock* plain = CS_QMFX(new_ResultValuesBlock)(11, 3, 0);
    ResultValuesBlock* withIds = CS_QMFX(new_ResultValuesBlock)(12, 1, 2);  // non-zero is true
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_Dimension_get)(plain), 3);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_mapToBlockId)(plain), -1);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_setMapToBlockId)(plain, 4, zek::qmfx::Block::ELEMENTS), 1u);
    // A result can't be mapped to a geometry block. The call returns 0 and raises one core assert,
    // and the mapping to block 4 made just before survives.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_setMapToBlockId)(plain, 5, zek::qmfx::Block::GEOMETRY), 0u);
    EXPECT_EQ(takeCoreAsserts().size(), 1u);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_mapToBlockId)(plain), 4);

    // The empty id list of the shorter form: right without ids, refused with them.
    const std::vector<float> values{1, 2, 3, 4, 5, 6};
    // Six floats at dimension 3 are two values.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(plain, &values), 1u);
    EXPECT_EQ(takeFloats(CS_QMFX(ResultValuesBlock_resultValues)(plain)), values);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(withIds, &values), 0u);
    const std::vector<std::string> refusal = takeCoreAsserts();
    // Fatal, because the next line reads the first entry. That line searches for the message, as
    // the recorded assert may hold more text around it.
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_NE(refusal[0].find("ResultValuesBlock configured to use mapToItemIds, but no IDs provided"),
              std::string::npos);
    // Tells whether item ids are stored, not whether the block was made to use them: it is 0 here
    // in spite of the constructor flag, and 1 once the six ids are set below.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_HasMapToItemIds_get)(withIds), 0u);
    const std::vector<int> ids{1, 2, 3, 4, 5, 6};
    // At dimension 1 the six floats are six values, so six ids are needed, one for each.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_setResultValues__SWIG_0)(withIds, &values, &ids), 1u);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_HasMapToItemIds_get)(withIds), 1u);
    EXPECT_EQ(takeInts(CS_QMFX(ResultValuesBlock_mapToItemIds)(withIds)), ids);

    // One value at a time into reserved room; the item id -1 of the shorter form.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_allocateResultValues)(withIds, 2), 1u);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue1d__SWIG_0)(withIds, 0.5f, 7), 1u);
    // There is still room for a second value, so the refusal is due to the id -1, which a block
    // with item ids doesn't accept.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue1d__SWIG_1)(withIds, 0.5f), 0u);
    EXPECT_EQ(takeCoreAsserts().size(), 1u);
    // Reserves one value of three floats. The first add fills it and the second finds no room.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_allocateResultValues)(plain, 1), 1u);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_1)(plain, 1, 2, 3), 1u);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_1)(plain, 1, 2, 3), 0u);  // full
    // Refused as well: this block has no item ids, but the call gives it the id 4. The two
    // refusals together raise a single core assert, which is why one count follows both.
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_0)(plain, 1, 2, 3, 4), 0u);
    EXPECT_EQ(takeCoreAsserts().size(), 1u);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_checkValidity)(plain), 1u);
    CS_QMFX(delete_ResultValuesBlock)(plain);
    CS_QMFX(delete_ResultValuesBlock)(withIds);
    // The errors logged along the way are dropped without being compared.
    takeErrors();
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csResultBlocks
