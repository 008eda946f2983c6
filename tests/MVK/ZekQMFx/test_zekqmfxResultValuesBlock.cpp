/*
 * Checks in memory, without a file, how a block of result values accepts and refuses data. A block
 * is made with a dimension and a choice of using item ids, and is then filled in one call or item
 * by item into room reserved before. The tests for refused calls capture the failed assertions,
 * compare their text or number, and then check that the content is unchanged. Messages that go to
 * the log are read with takeErrors, which also clears them for the next check.
 */
#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_zekqmfxResultValuesBlock {

using namespace zek::qmfx;
using zek::PtrRef;

namespace {

class ResultValuesBlockTest : public qmfxapitest::ApiTest {};

PtrRef<ResultValuesBlock> makeBlock(ResultValuesBlock::ResultValueDimension dimension, bool ids)
{
    return PtrRef<ResultValuesBlock>(new ResultValuesBlock(1, dimension, ids));
}

// Logged when ids are asked of a block that is set up to use them but has none yet. A block made
// without ids returns an empty list and logs nothing.
const char* const kNoIdsYet = "Requested item ids of a result value block, but no IDs were available.";

} // namespace

TEST_F(ResultValuesBlockTest, NewBlock)
{
    PtrRef<ResultValuesBlock> block = makeBlock(ResultValuesBlock::VECTOR3D, true);
    EXPECT_EQ(Block::RESULTVALUES, block->blockType());
    EXPECT_EQ(ResultValuesBlock::VECTOR3D, block->dimension());
    EXPECT_EQ(-1, block->mapToBlockId());
    EXPECT_TRUE(block->resultValues().empty());
    // The block was made to use ids, yet this is false until there is an id list, which
    // allocateResultValues or setResultValues brings.
    EXPECT_FALSE(block->hasMapToItemIds());
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(block->mapToItemIds().empty());
    EXPECT_EQ(std::vector<std::string>{kNoIdsYet}, takeErrors());
    EXPECT_TRUE(makeBlock(ResultValuesBlock::SCALAR1D, false)->mapToItemIds().empty());
    EXPECT_TRUE(takeErrors().empty());

    // The value 2 is not one of the dimensions. The constructor cannot return a failure, so it
    // logs one message and falls back to scalars.
    PtrRef<ResultValuesBlock> bad = makeBlock(static_cast<ResultValuesBlock::ResultValueDimension>(2), false);
    EXPECT_EQ(std::vector<std::string>{"Invalid dimension supplied."}, takeErrors());
    EXPECT_EQ(ResultValuesBlock::SCALAR1D, bad->dimension());
}

TEST_F(ResultValuesBlockTest, TargetBlockIsNodesOrElements)
{
    PtrRef<ResultValuesBlock> block = makeBlock(ResultValuesBlock::SCALAR1D, false);
    // Captures the failed assertions, so the refused calls return false and the test can go on.
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(block->setMapToBlockId(4, Block::GEOMETRY));
    EXPECT_TRUE(asserts.saw("(blockType == Block::ELEMENTS) || (blockType == Block::NODES)"));
    // The block type is right here and the id alone is at fault, so a different assertion is seen.
    EXPECT_FALSE(block->setMapToBlockId(-1, Block::NODES));
    EXPECT_TRUE(asserts.saw("blockId >= 0"));
    EXPECT_EQ(-1, block->mapToBlockId());
    EXPECT_TRUE(block->setMapToBlockId(4, Block::NODES));
    // A second accepted target replaces the first.
    EXPECT_TRUE(block->setMapToBlockId(5, Block::ELEMENTS));
    EXPECT_EQ(5, block->mapToBlockId());
    // The two refused calls account for both assertions, so the accepted ones raised none.
    EXPECT_EQ(2u, asserts.count());
}

// A missing target is logged but leaves the block valid, while a negative block id makes it
// invalid. Id 0 counts as valid.
TEST_F(ResultValuesBlockTest, ValidityLogsAMissingTargetOnly)
{
    PtrRef<ResultValuesBlock> zero(new ResultValuesBlock(0, ResultValuesBlock::SCALAR1D, false));
    EXPECT_TRUE(zero->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"Target block id for mapping not set on result values block (block id 0)"},
              takeErrors());
    zero->setMapToBlockId(2, Block::NODES);
    EXPECT_TRUE(zero->checkValidity());
    EXPECT_TRUE(takeErrors().empty());

    PtrRef<ResultValuesBlock> negative(new ResultValuesBlock(-1, ResultValuesBlock::SCALAR1D, false));
    negative->setMapToBlockId(2, Block::NODES);
    // Drops earlier messages, so the check below sees just what checkValidity logs.
    takeErrors();
    EXPECT_FALSE(negative->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"Negative block id -1 supplied."}, takeErrors());
}

TEST_F(ResultValuesBlockTest, SetResultValuesByDimension)
{
    struct Case {
        ResultValuesBlock::ResultValueDimension dimension;
        bool withIds;
        std::vector<float> values;
        std::vector<int> ids;
    };
    // With ids, the number of values is the number of ids times the components: two ids take 6
    // floats for vectors and 12 for tensors. The ids 3 and 1 are out of order and must come back
    // that way.
    const Case cases[] = {
        {ResultValuesBlock::SCALAR1D, true, {1, 2, 3}, {10, 20, 30}},
        {ResultValuesBlock::SCALAR1D, false, {-1.5f}, {}},
        {ResultValuesBlock::VECTOR3D, false, {1, 2, 3, 4, 5, 6}, {}},
        {ResultValuesBlock::VECTOR3D, true, {1, 2, 3, 4, 5, 6}, {7, 8}},
        {ResultValuesBlock::TENSOR6D, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, 1}},
        {ResultValuesBlock::TENSOR6D, false, {1, 2, 3, 4, 5, 6}, {}},
    };
    for (const Case& c : cases) {
        PtrRef<ResultValuesBlock> block = makeBlock(c.dimension, c.withIds);
        ASSERT_TRUE(block->setResultValues(c.values, c.ids)) << c.dimension << " " << c.withIds;
        EXPECT_EQ(c.values, block->resultValues());
        EXPECT_EQ(c.withIds, block->hasMapToItemIds());
        // For the blocks without ids both lists are empty, and the check after this one shows that
        // asking for them logged nothing.
        EXPECT_EQ(c.ids, block->mapToItemIds());
        EXPECT_TRUE(takeErrors().empty());
    }
}

TEST_F(ResultValuesBlockTest, SetResultValuesRefusesMismatchedLengths)
{
    struct Case {
        ResultValuesBlock::ResultValueDimension dimension;
        bool withIds;
        std::vector<float> values;
        std::vector<int> ids;
        const char* report;  // expression, or the message of a report without one
    };
    // The rows break the use of ids, the empty check or the lengths. Seven floats leave a
    // remainder of 1 when divided by 3. One id for six floats fails because 1 * 3 is not 6, and
    // three ids for twelve floats because 3 * 6 = 18.
    const Case cases[] = {
        {ResultValuesBlock::SCALAR1D, true, {1, 2, 3}, {},
         "ResultValuesBlock configured to use mapToItemIds, but no IDs provided"},
        {ResultValuesBlock::SCALAR1D, false, {1, 2, 3}, {1, 2, 3},
         "ResultValuesBlock configured to not use mapToItemIds, but IDs are provided"},
        {ResultValuesBlock::SCALAR1D, false, {}, {}, "!resultValues.empty()"},
        {ResultValuesBlock::SCALAR1D, true, {1, 2, 3}, {10, 20},
         "mapToItemIds.empty() || mapToItemIds.size() == resultValues.size()"},
        {ResultValuesBlock::SCALAR1D, true, {1, 2}, {10, 20, 30},
         "mapToItemIds.empty() || mapToItemIds.size() == resultValues.size()"},
        {ResultValuesBlock::VECTOR3D, false, {1, 2, 3, 4, 5, 6, 7}, {}, "resultValues.size() % 3 == 0"},
        {ResultValuesBlock::VECTOR3D, true, {1, 2, 3, 4, 5, 6}, {1},
         "mapToItemIds.empty() || mapToItemIds.size() * 3 == resultValues.size()"},
        {ResultValuesBlock::TENSOR6D, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3},
         "mapToItemIds.empty() || mapToItemIds.size() * 6 == resultValues.size()"},
        {ResultValuesBlock::TENSOR6D, false, {1, 2, 3}, {}, "resultValues.size() % 6 == 0"},
    };
    for (const Case& c : cases) {
        PtrRef<ResultValuesBlock> block = makeBlock(c.dimension, c.withIds);
        // The dimension serves as the number of floats, so the block starts with exactly one item:
        // one, three or six values of 9. Data that is already there lets the test see whether a
        // refused call touches it.
        const std::vector<float> before(c.dimension, 9.0f);
        const std::vector<int> beforeIds = c.withIds ? std::vector<int>{99} : std::vector<int>();
        ASSERT_TRUE(block->setResultValues(before, beforeIds));
        // Set up after the valid fill, so it records the refused call alone.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(block->setResultValues(c.values, c.ids)) << c.report;
        const std::vector<std::string> seen = asserts.exprs();
        // One report is expected per row, even where the data would break more than one rule.
        ASSERT_EQ(1u, seen.size()) << c.report;
        EXPECT_NE(std::string::npos, seen[0].find(c.report)) << seen[0];
        EXPECT_EQ(before, block->resultValues());
        EXPECT_EQ(beforeIds, block->mapToItemIds());
    }
}

// Neither call appends: three values are replaced by one, and reserving room for two then empties
// the block.
TEST_F(ResultValuesBlockTest, LaterSetReplacesEverything)
{
    PtrRef<ResultValuesBlock> block = makeBlock(ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(block->setResultValues({1, 2, 3}));
    ASSERT_TRUE(block->setResultValues({4}));
    EXPECT_EQ(std::vector<float>{4}, block->resultValues());
    ASSERT_TRUE(block->allocateResultValues(2));
    EXPECT_TRUE(block->resultValues().empty());
}

TEST_F(ResultValuesBlockTest, AddIntoReservedRoomOnly)
{
    PtrRef<ResultValuesBlock> scalars = makeBlock(ResultValuesBlock::SCALAR1D, false);
    // Nothing has been reserved yet, so even the first value is refused.
    EXPECT_FALSE(scalars->addResultValue1d(1.0f));
    ASSERT_TRUE(scalars->allocateResultValues(2));
    EXPECT_TRUE(scalars->addResultValue1d(1.5f));
    EXPECT_TRUE(scalars->addResultValue1d(2.5f));
    // The room for two is used up. The block does not grow, and the two values stay as they are.
    EXPECT_FALSE(scalars->addResultValue1d(3.5f));
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f}), scalars->resultValues());
    EXPECT_FALSE(scalars->hasMapToItemIds());

    PtrRef<ResultValuesBlock> vectors = makeBlock(ResultValuesBlock::VECTOR3D, true);
    ASSERT_TRUE(vectors->allocateResultValues(2));
    // Reserving room is enough for a block with ids to report that it has them, although none has
    // been added yet.
    EXPECT_TRUE(vectors->hasMapToItemIds());
    EXPECT_TRUE(vectors->addResultValue3d(1, 2, 3, 40));
    EXPECT_TRUE(vectors->addResultValue3d(4, 5, 6, 41));
    // A refused vector leaves both lists alone, so the six floats and two ids still match.
    EXPECT_FALSE(vectors->addResultValue3d(7, 8, 9, 42));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), vectors->resultValues());
    EXPECT_EQ((std::vector<int>{40, 41}), vectors->mapToItemIds());

    // A block filled in one call has no room left.
    PtrRef<ResultValuesBlock> full = makeBlock(ResultValuesBlock::SCALAR1D, true);
    ASSERT_TRUE(full->setResultValues({1}, {1}));
    // The call has the right dimension and brings an id, so the lack of room is the reason for the
    // refusal. The id list must not grow either.
    EXPECT_FALSE(full->addResultValue1d(2.0f, 2));
    EXPECT_EQ(std::vector<int>{1}, full->mapToItemIds());
}

TEST_F(ResultValuesBlockTest, AddRefusesWrongDimensionOrIdUse)
{
    PtrRef<ResultValuesBlock> vectors = makeBlock(ResultValuesBlock::VECTOR3D, false);
    PtrRef<ResultValuesBlock> scalars = makeBlock(ResultValuesBlock::SCALAR1D, false);
    PtrRef<ResultValuesBlock> withIds = makeBlock(ResultValuesBlock::SCALAR1D, true);
    PtrRef<ResultValuesBlock> tensors = makeBlock(ResultValuesBlock::TENSOR6D, false);
    // Room for one item is reserved in all four blocks, so the calls below cannot be refused for
    // lack of room.
    for (ResultValuesBlock* b : {vectors.get(), scalars.get(), withIds.get(), tensors.get()})
        ASSERT_TRUE(b->allocateResultValues(1));

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(vectors->addResultValue1d(1.0f));
    EXPECT_TRUE(asserts.saw("m_resultValuesBlock->GetDimension() == ResultValuesBlock::SCALAR1D"));
    EXPECT_FALSE(scalars->addResultValue3d(1, 2, 3));
    EXPECT_TRUE(asserts.saw("m_resultValuesBlock->GetDimension() == ResultValuesBlock::VECTOR3D"));
    // A tensor block refuses a scalar too, which brings the count to three.
    EXPECT_FALSE(tensors->addResultValue1d(1.0f));
    EXPECT_EQ(3u, asserts.count());
    // From here on the dimension is right and the use of ids is wrong: first an id for a block
    // without ids, then no id for a block that needs one. Each adds an assertion, which gives
    // five.
    EXPECT_FALSE(scalars->addResultValue1d(1.0f, 7));
    EXPECT_FALSE(withIds->addResultValue1d(1.0f));
    EXPECT_EQ(5u, asserts.count());
    // The reserved room is still empty, so no refused call stored part of its data.
    for (ResultValuesBlock* b : {vectors.get(), scalars.get(), withIds.get(), tensors.get()})
        EXPECT_TRUE(b->resultValues().empty());
    EXPECT_TRUE(withIds->mapToItemIds().empty());
}

TEST_F(ResultValuesBlockTest, AllocateNeedsAPositiveCount)
{
    PtrRef<ResultValuesBlock> block = makeBlock(ResultValuesBlock::TENSOR6D, false);
    // The block is filled first because an accepted allocation would empty it. The values found at
    // the end show that the count is checked before anything is cleared.
    ASSERT_TRUE(block->setResultValues({1, 2, 3, 4, 5, 6}));
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(block->allocateResultValues(0));
    EXPECT_FALSE(block->allocateResultValues(-4));
    // Zero and a negative count fail the same assertion, once for each call.
    EXPECT_EQ((std::vector<std::string>{"numResultValues > 0", "numResultValues > 0"}), asserts.exprs());
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), block->resultValues());
}

} // namespace test_zekqmfxResultValuesBlock
