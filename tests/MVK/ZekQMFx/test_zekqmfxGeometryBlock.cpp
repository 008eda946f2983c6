/*
 * Checks how a geometry block stores element block ids and part ids per geometry and state, and
 * what it reports for bad input. The fixture gives each test a new block; a test fills it through
 * the set and add calls, reads it back by geometry index and state index, and runs the validity
 * check. Logged errors and failed assertions are collected separately and pile up until taken, so
 * a test drains them before it compares the next exact list.
 */
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxGeometryBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace test_zekqmfxGeometryBlock {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

// The largest size_t value, which partCount returns for an index it can't resolve. It differs from
// 0, the count of a state that exists but has no parts.
const size_t kNotFound = static_cast<size_t>(-1);

class GeometryBlockTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Two geometries per state: indices 0 and 1 are valid in the tests, and 2 is the first one
        // past the end.
        block = new GeometryBlock(2);
    }

    // Also fails on messages left over from earlier calls. When the block is invalid the log is
    // not drained, because && stops first, so the messages can still be taken afterwards.
    bool validAndQuiet()
    {
        const bool valid = block->checkValidity();
        return valid && takeErrors().empty();
    }

    zek::PtrRef<GeometryBlock> block;
};

// The full texts of the failed assertions seen since the last call.
std::vector<std::string> assertTexts() { return qdltest::takeAsserts(); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(GeometryBlockTest, NewBlockNeedsAState)
{
    EXPECT_EQ(1, block->blockId());
    EXPECT_EQ(Block::GEOMETRY, block->blockType());
    EXPECT_EQ(2u, block->geometryCountPerState());
    EXPECT_EQ(0u, block->stateCount());
    EXPECT_FALSE(block->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"No states defined in geometry block, at least one state definition is required."},
              takeErrors());
}

TEST_F(GeometryBlockTest, StatesAreOrderedByFirstUseOfTheirIds)
{
    // State id 5 is used first and gets index 0. The calls without a state id store under id 1,
    // which therefore gets index 1.
    EXPECT_TRUE(block->setElementBlocksForState(0, {10}, 5, {}));
    EXPECT_TRUE(block->setElementBlocks(0, {10, 11}, {}));
    EXPECT_TRUE(block->setElementBlocks(1, {12}, {}));
    EXPECT_TRUE(block->setElementBlocksForState(1, {13}, 5, {}));
    ASSERT_EQ(2u, block->stateCount());
    EXPECT_EQ(1u, block->partCount(0, 0));  // state 5 came first
    EXPECT_EQ(2u, block->partCount(0, 1));
    EXPECT_EQ((std::vector<int>{10, 11}), block->elementBlockIds(0, 1));
    // Geometry 1 was given state 1 before state 5, yet {13} is at index 0: the state order belongs
    // to the block, not to each geometry.
    EXPECT_EQ((std::vector<int>{13}), block->elementBlockIds(1, 0));
    EXPECT_EQ(1u, block->partCount(1, 1));

    // Replacing keeps the state's place.
    EXPECT_TRUE(block->setElementBlocksForState(0, {20}, 5, {}));
    EXPECT_EQ((std::vector<int>{20}), block->elementBlockIds(0, 0));
    EXPECT_EQ(2u, block->stateCount());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(GeometryBlockTest, ValidityComparesPartCountsAndIdsWithTheFirstState)
{
    struct Case {
        std::vector<int> blocks1, parts1, blocks2, parts2;
        std::string error;  // empty: valid
    };
    // In order: 2 parts against 1, part id 2 against 3 at index 1, and a valid pair whose element
    // block ids differ while the part ids agree.
    const Case cases[] = {
        {{10, 11}, {}, {10}, {}, "Part count error: state id 2 defines 1 parts, whereas previous states defined 2 parts."},
        {{10, 11}, {1, 2}, {10, 11}, {1, 3},
         "Part id error: state id 2 defines part id 3 for part at index 1, whereas previous states defined part id 2."},
        {{10, 11}, {1, 2}, {20, 21}, {1, 2}, ""},
    };
    for (const Case& c : cases) {
        // A new block per case, so that no states of the previous case take part in the
        // comparison.
        block = new GeometryBlock(2);
        ASSERT_TRUE(block->setElementBlocksForState(0, c.blocks1, 1, c.parts1));
        ASSERT_TRUE(block->setElementBlocksForState(0, c.blocks2, 2, c.parts2));
        EXPECT_EQ(c.error.empty(), block->checkValidity());
        EXPECT_EQ(c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error}, takeErrors());
    }
}

TEST_F(GeometryBlockTest, SetElementBlocksReportsBadPartIdsAndRefusesBadBlockIds)
{
    // Repeated part ids are reported but still stored, hence true and three parts. The -1 draws no
    // message.
    EXPECT_TRUE(block->setElementBlocks(0, {10, 11, 12}, {7, 7, -1}));
    EXPECT_EQ((std::vector<std::string>{"Non unique part id detected (id 7 at idx 0 and idx 1) (state id 1).",
                                        "Non unique part id detected (id 7 at idx 1 and idx 0) (state id 1)."}),
              takeErrors());
    EXPECT_EQ(3u, block->partCount(0, 0));
    // Each index names the first other index with the same id: 0 finds 2, while 2 and 3 both find
    // 0. That makes three messages, not one per pair in both directions.
    EXPECT_TRUE(block->setElementBlocks(1, {1, 2, 3, 4}, {5, 6, 5, 5}));
    EXPECT_EQ((std::vector<std::string>{"Non unique part id detected (id 5 at idx 0 and idx 2) (state id 1).",
                                        "Non unique part id detected (id 5 at idx 2 and idx 0) (state id 1).",
                                        "Non unique part id detected (id 5 at idx 3 and idx 0) (state id 1)."}),
              takeErrors());

    EXPECT_TRUE(block->setElementBlocks(1, {10}, {-5}));
    EXPECT_EQ(std::vector<std::string>{"Negative part id supplied for part at index 0. (state id 1)."}, takeErrors());

    // A separate block, since the other one already holds parts for state 1 and could not show
    // what a refused call leaves behind.
    zek::PtrRef<GeometryBlock> fresh(new GeometryBlock(2));
    EXPECT_FALSE(fresh->setElementBlocks(0, {10, -3}, {}));
    EXPECT_EQ(std::vector<std::string>{"Invalid block id (-3) specified for part at index 1. (state id 1)."},
              takeErrors());
    // The refused call has already created state 1, but not even the valid id 10 was kept.
    EXPECT_EQ(1u, fresh->stateCount());
    EXPECT_EQ(0u, fresh->partCount(0, 0));

    // The stored part ids, as the validity check sees them.
    fresh->setElementBlocksForState(0, {10, 11, 12}, 1, {7, 7, -1});
    // Differs from state 1 only at index 2, so the check can fail there only if -5 is kept as
    // given rather than turned into -1.
    fresh->setElementBlocksForState(0, {10, 11, 12}, 2, {7, 7, -5});
    // Drops the reports on the repeated 7 and the negative id, leaving just the validity error to
    // compare.
    takeErrors();
    EXPECT_FALSE(fresh->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"Part id error: state id 2 defines part id -5 for part at index 2, whereas "
                                       "previous states defined part id -1."},
              takeErrors());
}

TEST_F(GeometryBlockTest, PartIdListShorterThanTheBlockIdsIsRefused)
{
    EXPECT_FALSE(block->setElementBlocks(0, {10, 11, 12}, {1, 2}));
    EXPECT_EQ(std::vector<std::string>{"Only 2 part ids supplied for 3 element blocks. (state id 1)."}, takeErrors());
    // The length is checked before the state is created, unlike a bad element block id, which
    // leaves an empty state.
    EXPECT_EQ(0u, block->stateCount());
    // Part ids past the element block ids are never read.
    EXPECT_TRUE(block->setElementBlocks(0, {10}, {1, 1}));
    // Had the second 1 been read, its duplicate report would still be in the log and make this
    // fail.
    EXPECT_TRUE(validAndQuiet());
}

TEST_F(GeometryBlockTest, AddElementBlockReportsExistingPartsAndAppends)
{
    // A negative part id raises no message here. The two later calls each report a match but
    // append all the same.
    EXPECT_TRUE(block->addElementBlock(0, 10, -7));
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(block->addElementBlock(0, 10, 3));
    EXPECT_EQ(std::vector<std::string>{"Found existing part with same block id (10)."}, takeErrors());
    EXPECT_TRUE(block->addElementBlock(0, 11, 3));
    EXPECT_EQ(std::vector<std::string>{"Found existing part with same part id (3)."}, takeErrors());
    EXPECT_EQ((std::vector<int>{10, 10, 11}), block->elementBlockIds(0, 0));

    // -7 was stored as "no part id": a second state with -1 there matches.
    EXPECT_TRUE(block->setElementBlocksForState(0, {1, 2, 3}, 2, {-1, 3, 3}));
    takeErrors();
    EXPECT_TRUE(validAndQuiet());
}

TEST_F(GeometryBlockTest, StateIndexPastTheStatesIsLogged)
{
    // Creates one state, so index 4 is past the end. That is logged as an error, whereas a bad
    // geometry index fails an assertion.
    block->addElementBlock(0, 10, 1);
    EXPECT_EQ(kNotFound, block->partCount(0, 4));
    EXPECT_TRUE(block->elementBlockIds(0, 4).empty());
    EXPECT_EQ((std::vector<std::string>{"State index 4 not found in this geometry block",
                                        "State index 4 not found in this geometry block"}),
              takeErrors());
}

TEST_F(GeometryBlockTest, PreconditionsAreAssertedWithTheirMessages)
{
    EXPECT_EQ(kNotFound, block->partCount(2, 0));
    EXPECT_TRUE(block->elementBlockIds(7, 0).empty());
    EXPECT_FALSE(block->setElementBlocks(2, {10}, {}));
    EXPECT_FALSE(block->addElementBlock(2, 10, 1));
    std::vector<std::string> texts = assertTexts();
    // One assertion per call, in call order, so texts[1] belongs to the elementBlockIds call with
    // geometry index 7.
    ASSERT_EQ(4u, texts.size());
    EXPECT_TRUE(contains(texts[1], "(geometryIndex < geometryCountPerState())"));
    EXPECT_TRUE(contains(texts[1], "Invalid geometry index: 7. This geometry block has 2 geometry(ies)."));
    EXPECT_EQ(0u, block->stateCount());

    // Under "continue" the calls go on: an empty list leaves no parts.
    EXPECT_TRUE(block->setElementBlocksForState(0, {}, -2, {}));
    EXPECT_TRUE(block->addElementBlockForState(1, -4, 3, 1));
    texts = assertTexts();
    // The first call fails two assertions, for the empty list and for state id -2; the second
    // fails one, for element block id -4.
    ASSERT_EQ(3u, texts.size());
    EXPECT_TRUE(contains(texts[0], "(!elementBlockIds.empty())") && contains(texts[0], "elementBlockIds cannot be empty."));
    EXPECT_TRUE(contains(texts[1], "(stateId >= 0)") && contains(texts[1], "stateId cannot be negative."));
    EXPECT_TRUE(contains(texts[2], "(elementBlockId >= 0)") && contains(texts[2], "elementBlockId cannot be negative."));
    EXPECT_EQ(2u, block->stateCount());
    EXPECT_EQ(0u, block->partCount(0, 0));

    // Action 3 makes a failed assertion throw, and it is recorded all the same. Action 0 must be
    // restored before the next call that is expected to continue.
    setFailedAssertAction(3);
    EXPECT_THROW(block->partCount(2, 0), std::logic_error);
    setFailedAssertAction(0);
    EXPECT_EQ(1u, assertTexts().size());

    zek::PtrRef<GeometryBlock> none(new GeometryBlock(0));
    texts = assertTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_TRUE(contains(texts[0], "(geometryCountPerState > 0)") &&
                contains(texts[0], "geometryCountPerState cannot be 0"));
    EXPECT_EQ(0u, none->geometryCountPerState());
    setFailedAssertAction(3);
    EXPECT_THROW(new GeometryBlock(0), std::logic_error);  // nothing leaks
    setFailedAssertAction(0);
    EXPECT_EQ(1u, assertTexts().size());

    // UINT_MAX + 3 is 4294967298, which cut to 32 bits would be a plausible 2. The count is
    // refused through the error log, not by an assertion, and becomes 0.
    zek::PtrRef<GeometryBlock> huge(new GeometryBlock(static_cast<size_t>(UINT_MAX) + 3));
    EXPECT_EQ(0u, huge->geometryCountPerState());
    EXPECT_EQ(std::vector<std::string>{"Invalid geometry count per state 4294967298."}, takeErrors());
}

TEST_F(GeometryBlockTest, GeometriesWithoutPartsInEveryStatePass)
{
    // Neither state id is 1 and the element block ids differ; only part counts and part ids have
    // to agree between states.
    EXPECT_TRUE(block->setElementBlocksForState(0, {10}, 3, {}));
    EXPECT_TRUE(block->setElementBlocksForState(0, {11}, 4, {}));
    EXPECT_TRUE(validAndQuiet());  // geometry 1 has no parts in any state
}

} // namespace test_zekqmfxGeometryBlock
