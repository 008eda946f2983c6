/*
 * Builds result blocks in memory and checks what they store, what they correct and what they
 * refuse, with no file written or read. The tests follow one pattern: construct a block, call its
 * setters, then compare the getters with the expected values. Where logged messages matter they
 * are compared too, and since taking them also clears them, each comparison covers only the calls
 * since the previous one. Refused state and block ids are the exception: they show up as asserts,
 * which a separate object catches.
 */
#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxResultBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_zekqmfxResultBlock {

using namespace zek::qmfx;
using zek::PtrRef;

namespace {

class ResultBlockTest : public qmfxapitest::ApiTest {};

// The index is unsigned, so -1 becomes the largest size_t, which cannot be mistaken for the valid
// position 0.
const size_t kUndefinedIndex = static_cast<size_t>(-1);

} // namespace

// A bad type or mapping still leaves a usable block: the constructor logs, and the getters return
// a fallback, SCALAR for the type and NODE_MAPPING for the mapping.
TEST_F(ResultBlockTest, ConstructorChecksTypeAndMapping)
{
    struct Case {
        ResultBlock::ResultType type;
        ResultBlock::ResultMapping mapping;
        std::vector<std::string> built;  // logged by the constructor
        ResultBlock::ResultType readType;
        ResultBlock::ResultMapping readMapping;
        std::vector<std::string> read;  // logged when reading type and mapping
    };
    const char* const displacement = "Invalid result mapping type for displacements supplied (NODE_MAPPING required).";
    // The order of messages within a row counts. UNKNOWN_MAPPING on a displacement first logs the
    // invalid value -1, then the need for NODE_MAPPING. The rows with type -1 and type -2 both
    // read back as SCALAR, but -1 logs once more when read, while -2 logs twice in the constructor
    // and reads silently.
    const Case cases[] = {
        {ResultBlock::SCALAR, ResultBlock::ELEMENT_FACE_MAPPING, {}, ResultBlock::SCALAR,
         ResultBlock::ELEMENT_FACE_MAPPING, {}},
        {ResultBlock::TENSOR, ResultBlock::ELEMENT_NODE_MAPPING, {}, ResultBlock::TENSOR,
         ResultBlock::ELEMENT_NODE_MAPPING, {}},
        {ResultBlock::DISPLACEMENT, ResultBlock::ELEMENT_MAPPING, {displacement}, ResultBlock::DISPLACEMENT,
         ResultBlock::NODE_MAPPING, {}},
        {ResultBlock::DISPLACEMENT, ResultBlock::UNKNOWN_MAPPING,
         {"Invalid result mapping type -1 supplied.", displacement}, ResultBlock::DISPLACEMENT,
         ResultBlock::NODE_MAPPING, {}},
        {ResultBlock::UNKNOWN_TYPE, ResultBlock::NODE_MAPPING, {"Invalid result type -1 supplied."},
         ResultBlock::SCALAR, ResultBlock::NODE_MAPPING, {"Invalid type enum 0 given (QMFEMResultType)."}},
        {ResultBlock::VECTOR, static_cast<ResultBlock::ResultMapping>(2),
         {"Invalid result mapping type 2 supplied.", "Invalid type id 2 given (QMFEMResultMappingType)."},
         ResultBlock::VECTOR, ResultBlock::NODE_MAPPING,
         {"Invalid type enum 99 given (QMFEMResultMappingType)."}},
        {static_cast<ResultBlock::ResultType>(-2), ResultBlock::NODE_MAPPING,
         {"Invalid result type -2 supplied.", "Invalid type id -2 given (ResultBlock::ResultType)."},
         ResultBlock::SCALAR, ResultBlock::NODE_MAPPING, {}},
    };
    for (const Case& c : cases) {
        PtrRef<ResultBlock> block(new ResultBlock(1, c.type, c.mapping));
        // Taken before the getters run, so that messages from construction stay apart from those
        // that reading causes.
        EXPECT_EQ(c.built, takeErrors()) << c.type << " " << c.mapping;
        EXPECT_EQ(c.readType, block->resultType());
        EXPECT_EQ(c.readMapping, block->resultMapping());
        EXPECT_EQ(c.read, takeErrors()) << c.type << " " << c.mapping;
    }
}

TEST_F(ResultBlockTest, NewBlockAndSettersKeepValues)
{
    PtrRef<ResultBlock> block(new ResultBlock(2, ResultBlock::DISPLACEMENT, ResultBlock::NODE_MAPPING));
    EXPECT_EQ(Block::RESULT, block->blockType());
    EXPECT_TRUE(block->name().isEmpty());
    EXPECT_EQ(-1, block->resultId());
    EXPECT_FALSE(block->relativeDisplacementResults());
    EXPECT_EQ(1.0f, block->defaultDisplacementScaleFactor());
    EXPECT_EQ(ResultBlock::STRAINTYPE_NONE, block->strainType());
    EXPECT_TRUE(block->attributeNames().empty());
    EXPECT_EQ(0u, block->stateCount());

    // A negative scale factor is kept as given, neither clamped nor made positive.
    block->setRelativeDisplacementResults(true);
    block->setDefaultDisplacementScaleFactor(-250.5f);
    block->setStrainType(ResultBlock::STRAINTYPE_STANDARD);
    EXPECT_TRUE(block->relativeDisplacementResults());
    EXPECT_EQ(-250.5f, block->defaultDisplacementScaleFactor());
    EXPECT_EQ(ResultBlock::STRAINTYPE_STANDARD, block->strainType());
    block->setStrainType(ResultBlock::STRAINTYPE_ENGINEERING);
    EXPECT_EQ(ResultBlock::STRAINTYPE_ENGINEERING, block->strainType());
    EXPECT_TRUE(takeErrors().empty());
    // The block holds STRAINTYPE_ENGINEERING at this point, so reading STRAINTYPE_NONE shows that
    // an invalid value resets the strain type instead of leaving the old one.
    block->setStrainType(static_cast<ResultBlock::StrainType>(-2));
    EXPECT_EQ(ResultBlock::STRAINTYPE_NONE, block->strainType());
    EXPECT_EQ(std::vector<std::string>{"Invalid type id -2 given (ResultBlock::StrainType)."}, takeErrors());
}

TEST_F(ResultBlockTest, ResultIdNamesABlankBlockOnce)
{
    struct Case {
        ResultBlock::ResultType type;
        const wchar_t* name;  // null: never named
        const wchar_t* expected;
    };
    // A name of nothing but spaces, tabs and line breaks counts as blank and is replaced, while
    // "Stress" survives.
    const Case cases[] = {
        {ResultBlock::VECTOR, nullptr, L"Vector result 12"},
        {ResultBlock::SCALAR, nullptr, L"Scalar result 12"},
        {ResultBlock::DISPLACEMENT, nullptr, L"Displacement result 12"},
        {ResultBlock::TENSOR, L" \t\r\n", L"Tensor result 12"},
        {ResultBlock::VECTOR, L"Stress", L"Stress"},
    };
    for (const Case& c : cases) {
        PtrRef<ResultBlock> block(new ResultBlock(1, c.type, ResultBlock::NODE_MAPPING));
        if (c.name) block->setName(zek::Str(c.name));
        block->setResultId(12);
        EXPECT_EQ(12, block->resultId());
        EXPECT_EQ(zek::Str(c.expected), block->name());
        // The first id has already filled the name, so it is no longer blank: the block now has id
        // 13 but is still called, for example, "Vector result 12".
        block->setResultId(13);
        EXPECT_EQ(13, block->resultId());
        EXPECT_EQ(zek::Str(c.expected), block->name());
    }
}

TEST_F(ResultBlockTest, StatesHoldTheirValuesBlockIds)
{
    PtrRef<ResultBlock> block(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    // Without a state id the call goes to state 1. The next set names state 1 explicitly and
    // replaces 10, 11, 12 with 20 instead of adding a second state.
    EXPECT_TRUE(block->setResultValuesBlocks({10, 11, 12}));
    EXPECT_EQ((std::vector<int>{10, 11, 12}), block->resultValuesBlocks(0));
    EXPECT_TRUE(block->setResultValuesBlocks({20}, 1));
    EXPECT_EQ(std::vector<int>{20}, block->resultValuesBlocks(0));
    // Setting a list keeps its duplicates (30, 31, 30), whereas adding block 4 to state 7 twice
    // stores it once.
    EXPECT_TRUE(block->setResultValuesBlocks({30, 31, 30}, 5));
    EXPECT_TRUE(block->addResultValuesBlock(4, 7));
    EXPECT_TRUE(block->addResultValuesBlock(4, 7));
    EXPECT_TRUE(block->addResultValuesBlock(21));

    // Positions and state ids differ: positions 0, 1 and 2 hold states 1, 5 and 7. The states were
    // created in ascending order, so this does not tell sorting from order of insertion.
    ASSERT_EQ(3u, block->stateCount());
    EXPECT_EQ((std::vector<int>{1, 5, 7}),
              (std::vector<int>{block->stateId(0), block->stateId(1), block->stateId(2)}));
    EXPECT_EQ((std::vector<int>{20, 21}), block->resultValuesBlocks(0));
    EXPECT_EQ((std::vector<int>{30, 31, 30}), block->resultValuesBlocks(1));
    EXPECT_EQ(std::vector<int>{4}, block->resultValuesBlocks(2));
    EXPECT_EQ(1u, block->stateIndex(5));
    // Lookups that find nothing return a marker instead of failing: the undefined index for an
    // unknown state id, and -1 or an empty list for position 3, one past the last.
    EXPECT_EQ(kUndefinedIndex, block->stateIndex(-5));
    EXPECT_EQ(kUndefinedIndex, block->stateIndex(6));
    EXPECT_EQ(-1, block->stateId(3));
    EXPECT_TRUE(block->resultValuesBlocks(3).empty());
}

TEST_F(ResultBlockTest, RefusedIdsChangeNothing)
{
    PtrRef<ResultBlock> block(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    ASSERT_TRUE(block->addResultValuesBlock(3));
    qdltest::ExpectAsserts asserts;
    // State 1 already holds block 3, so this also shows that an empty list cannot be used to clear
    // a state.
    EXPECT_FALSE(block->setResultValuesBlocks({}, 1));
    EXPECT_TRUE(asserts.saw("!resultValuesBlockIds.empty() && blockCount > 0"));
    EXPECT_FALSE(block->setResultValuesBlocks({1}, -1));
    EXPECT_TRUE(asserts.saw("stateId >= 0"));
    EXPECT_FALSE(block->addResultValuesBlock(-1));
    EXPECT_TRUE(asserts.saw("resultValuesBlockId >= 0"));
    // The negative state id is checked through the total of four asserts, not by its text.
    EXPECT_FALSE(block->addResultValuesBlock(2, -3));
    EXPECT_EQ(4u, asserts.count());
    EXPECT_EQ(1u, block->stateCount());
    EXPECT_EQ(std::vector<int>{3}, block->resultValuesBlocks(0));
}

// Names are case-sensitive and sorted by character code, so "A" comes before "a", and "é" after
// "b". Adding "b" again with "4" leaves its first value "1", and looking up "B" finds nothing and
// gives an empty string.
TEST_F(ResultBlockTest, AttributesKeepTheirFirstValueInNameOrder)
{
    PtrRef<ResultBlock> block(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    block->addAttribute(zek::Str("b"), zek::Str("1"));
    block->addAttribute(zek::Str("A"), zek::Str("2"));
    block->addAttribute(zek::Str("a"), zek::Str("3"));
    block->addAttribute(zek::Str("b"), zek::Str("4"));
    block->addAttribute(zek::Str(L"\u00e9"), zek::Str(L"\u03a9"));
    EXPECT_EQ((std::vector<zek::Str>{zek::Str("A"), zek::Str("a"), zek::Str("b"), zek::Str(L"\u00e9")}),
              block->attributeNames());
    EXPECT_EQ(zek::Str("1"), block->attribute(zek::Str("b")));
    EXPECT_EQ(zek::Str(L"\u03a9"), block->attribute(zek::Str(L"\u00e9")));
    EXPECT_TRUE(block->attribute(zek::Str("B")).isEmpty());
}

// The checks report one problem at a time, missing states before a missing result id.
TEST_F(ResultBlockTest, ValidityNeedsStatesAndResultId)
{
    PtrRef<ResultBlock> block(new ResultBlock(4, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    EXPECT_FALSE(block->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"No states defined for result block (block id 4)."}, takeErrors());
    block->addResultValuesBlock(1);
    EXPECT_FALSE(block->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"No result id defined for result block (block id 4)."}, takeErrors());
    // A negative result id other than the initial -1 counts as defined, so -7 passes.
    block->setResultId(-7);
    EXPECT_TRUE(block->checkValidity());
    EXPECT_TRUE(takeErrors().empty());

    PtrRef<ResultBlock> negative(new ResultBlock(-3, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    negative->addResultValuesBlock(1);
    negative->setResultId(0);
    // Drops whatever the setup logged, so that the last comparison sees only the message from the
    // validity check. States and result id are present, which leaves the block id -3 as the one
    // reason to fail.
    takeErrors();
    EXPECT_FALSE(negative->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"Negative block id -3 supplied."}, takeErrors());
}

} // namespace test_zekqmfxResultBlock
