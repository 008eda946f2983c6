/*
 * Checks the conversions between the enumerations and strings of the API and their internal
 * counterparts, in both directions. Values go through Convert or the two string functions, and the
 * result is compared with a fixed number or with the value that went in. Matched values convert
 * silently, while unmatched ones give a fallback value and a message in the "zek.comp.qmfx" log. A
 * captured log keeps collecting until take empties it, so the order of the calls decides the
 * expected message list.
 */
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"

#include "QMFxBlockTypes.h"
#include "QMOFEMElementTypes.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_zekqmfxConvert {

using namespace zek::qmfx;

namespace {

struct ConvertTest : ::testing::Test {
    void SetUp() override { qdl::Assert::setFailedAssertAction(0); }
};

} // namespace

TEST_F(ConvertTest, BlockTypesBothWaysAndIllegal)
{
    // The position in this table is the API value, so its order follows Block::BlockType: API
    // value 1 stands for internal 2, value 3 for internal 18. A type added up to SET needs an
    // entry here, otherwise the loop reads past the end.
    const int internal[] = {0, 2, 3, 18, 5, 4, 15, 14, 10, 11};
    for (int api = Block::NODES; api <= Block::SET; ++api) {
        EXPECT_EQ(internal[api], Convert::apiQMFxBlockTypeFromBinaryId(static_cast<Block::BlockType>(api)));
        EXPECT_EQ(api, Convert::apiBinaryIdFromQMFxBlockType(internal[api]));
    }
    qdltest::CaptureLogger log("zek.comp.qmfx");
    EXPECT_EQ(999999, Convert::apiQMFxBlockTypeFromBinaryId(Block::ILLEGAL));
    // ILLEGAL and the unlisted value 11 both give 999999, but ILLEGAL is an accepted input and
    // logs nothing.
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(999999, Convert::apiQMFxBlockTypeFromBinaryId(static_cast<Block::BlockType>(11)));
    EXPECT_EQ(std::vector<std::string>{"Invalid type id 11 given (Block::BlockType)."}, log.messages());
    log.take();

    // The way back from an unlisted internal type also fails an assert, and it falls back to NODES
    // rather than ILLEGAL.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(Block::NODES, Convert::apiBinaryIdFromQMFxBlockType(QMFX_INDEXED_FACE_SET));
    EXPECT_EQ(1u, asserts.count());
    EXPECT_EQ(std::vector<std::string>{"Invalid type enum 1 given (QMFxBlockType)"}, log.messages());
}

TEST_F(ConvertTest, ElementTypesFoldShellsAndBricks)
{
    // Three shell types share QUADS, so internal to API loses detail. The loop below therefore
    // starts from the API side, where each value must come back as itself.
    EXPECT_EQ(ElementBlock::QUADS, Convert::binaryIdFromElementType(QMFEM_THICKSHELL));
    EXPECT_EQ(ElementBlock::QUADS, Convert::binaryIdFromElementType(QMFEM_SHELL));
    EXPECT_EQ(ElementBlock::QUADS, Convert::binaryIdFromElementType(QMFEM_RIGIDSHELL));
    EXPECT_EQ(ElementBlock::HEXAHEDRONS, Convert::binaryIdFromElementType(QMFEM_BRICK));
    EXPECT_EQ(ElementBlock::UNKNOWN_ELEMENT, Convert::binaryIdFromElementType(QMFEM_NULL_ELEMENT));
    EXPECT_EQ(QMFEM_POINTS, Convert::elementTypeFromBinaryId(ElementBlock::POINTS));
    EXPECT_EQ(QMFEM_UNKNOWN, Convert::elementTypeFromBinaryId(ElementBlock::UNKNOWN_ELEMENT));
    for (int api = ElementBlock::POINTS; api <= ElementBlock::UNKNOWN_ELEMENT; ++api) {
        auto t = static_cast<ElementBlock::ElementType>(api);
        EXPECT_EQ(t, Convert::binaryIdFromElementType(Convert::elementTypeFromBinaryId(t)));
    }
    qdltest::CaptureLogger log("zek.comp.qmfx");
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(ElementBlock::UNKNOWN_ELEMENT, Convert::binaryIdFromElementType(23));
    EXPECT_EQ(1u, asserts.count());
    EXPECT_EQ(QMFEM_UNKNOWN, Convert::elementTypeFromBinaryId(static_cast<ElementBlock::ElementType>(18)));
    EXPECT_EQ((std::vector<std::string>{"Invalid type enum 23 given (QMFEMElementType)",
                                        "Invalid type id 18 given (ElementBlock::ElementType)"}),
              log.messages());
}

TEST_F(ConvertTest, OneWayRowsAndFallbacks)
{
    qdltest::CaptureLogger log("zek.comp.qmfx");
    EXPECT_EQ(0, Convert::apiResultTypeFromBinaryId(ResultBlock::UNKNOWN_TYPE));
    // A fallback need not be the inverse of its row: UNKNOWN_TYPE becomes 0 silently, yet 0
    // becomes SCALAR with an error. Mapping 99 behaves alike and returns NODE_MAPPING.
    EXPECT_EQ(ResultBlock::SCALAR, Convert::apiBinaryIdFromResultType(0));
    EXPECT_EQ(ResultBlock::TENSOR, Convert::apiBinaryIdFromResultType(5));
    EXPECT_EQ(99, Convert::apiResultMappingTypeFromBinaryId(ResultBlock::UNKNOWN_MAPPING));
    EXPECT_EQ(ResultBlock::NODE_MAPPING, Convert::apiBinaryIdFromResultMappingType(99));
    EXPECT_EQ(99, Convert::apiResultMappingTypeFromBinaryId(static_cast<ResultBlock::ResultMapping>(2)));
    EXPECT_EQ(0, Convert::setItemTypeFromBinaryId(SetBlock::UNKNOWN_ITEM_TYPE));
    EXPECT_EQ(SetBlock::UNKNOWN_ITEM_TYPE, Convert::binaryIdFromSetItemType(0));
    EXPECT_EQ(SetBlock::ELEMENT, Convert::binaryIdFromSetItemType(4));
    // Four of the nine calls log: result type 0, mapping enum 99, mapping id 2 and item type 0, in
    // that order.
    EXPECT_EQ((std::vector<std::string>{"Invalid type enum 0 given (QMFEMResultType).",
                                        "Invalid type enum 99 given (QMFEMResultMappingType).",
                                        "Invalid type id 2 given (QMFEMResultMappingType).",
                                        "Invalid type enum 0 given (QMItemType)."}),
              log.messages());
}

TEST_F(ConvertTest, SameNumberEnumerationsRoundTrip)
{
    qdltest::CaptureLogger log("zek.comp.qmfx");
    EXPECT_EQ(ResultBlock::STRAINTYPE_NONE, Convert::binaryIdFromStrainType(Convert::strainTypeFromBinaryId(ResultBlock::STRAINTYPE_NONE)));
    EXPECT_EQ(2, Convert::strainTypeFromBinaryId(ResultBlock::STRAINTYPE_STANDARD));
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(v, Convert::binaryIdFromReferenceValueType(Convert::referenceValueTypeFromBinaryId(static_cast<StateInfoBlock::ReferenceValueType>(v))));
    for (int v = 0; v <= 7; ++v)
        EXPECT_EQ(v, Convert::binaryIdFromSimulationType(Convert::simulationTypeFromBinaryId(static_cast<Database::SimulationType>(v))));
    for (int v = 0; v <= 11; ++v)
        EXPECT_EQ(v, Convert::binaryIdFromSolutionType(Convert::solutionTypeFromBinaryId(static_cast<Database::SolutionType>(v))));
    // Must precede the two calls below, which leave the valid ranges (8 is one past the last
    // simulation type tried above) and log.
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(Database::SIMULATION_TYPE_OTHER, Convert::simulationTypeFromBinaryId(static_cast<Database::SimulationType>(8)));
    EXPECT_EQ(Database::SOLUTION_TYPE_OTHER, Convert::binaryIdFromSolutionType(-1));
    EXPECT_EQ((std::vector<std::string>{"Invalid type id 8 given (SimulationInfoBlock::SimulationType).",
                                        "Invalid type enum -1 given (QMFEMSolutionType)."}),
              log.messages());
}

TEST_F(ConvertTest, TextPassesAsWideCharactersUnchanged)
{
    EXPECT_TRUE(QMToStr(QMString()).isEmpty());
    EXPECT_TRUE(QMToStr(QMString(static_cast<const wchar_t*>(nullptr))).isEmpty());
    // The last character does not fit into one byte, so a detour through narrow text would show
    // up.
    const wchar_t* text = L"Br\u00fccke \u00b5m \u6a4b";
    const QMString internal = QMFromStr(zek::Str(text));
    // Looks at the internal characters directly, because a change that the way back undoes would
    // escape the round trip below.
    EXPECT_EQ(std::wstring(internal.CStr()), std::wstring(text));
    EXPECT_EQ(QMToStr(internal), zek::Str(text));
    EXPECT_EQ(QMToStr(QMFromStr(zek::Str("plain"))), zek::Str("plain"));
}

} // namespace test_zekqmfxConvert
