// The GeometryBlock and GeometryInfoBlock exports: parts per geometry and state, counts
// cut to 32 bits, and part names as new strings.
#include "CsQmfxSupport.h"

#include "csGeometryBlock.h"
#include "csGeometryInfoBlock.h"

namespace test_csGeometryBlocks {

using namespace cstest;

namespace {

// Builds geometry and part-info blocks through their exports and reads back counts, ids and names.
// A block is created with a fixed number of geometries per state, and states come into being as
// parts are added. Failed queries return a fallback value and leave an error that oneError must
// match straight after the call; the closing takeReports then shows that nothing else was
// reported.
class CsGeometryBlocksTest : public CsQmfxTest {};

TEST_F(CsGeometryBlocksTest, PartsPerGeometryAndState)
{
    // The 3 is the number of geometries in each state, not of states. With no state yet, the
    // validity check fails.
    zek::qmfx::GeometryBlock* block = CS_QMFX(new_GeometryBlock)(3);
    EXPECT_EQ(CS_QMFX(GeometryBlock_GeometryCountPerState_get)(block), 3u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_StateCount_get)(block), 0u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_checkValidity)(block), 0u);
    EXPECT_TRUE(oneError("No states defined in geometry block, at least one state definition is required."));

    // An empty part id list gives every part the id -1.
    const std::vector<int> blocks{4, 5};
    const std::vector<int> none;
    EXPECT_EQ(CS_QMFX(GeometryBlock_setElementBlocks)(block, 0, &blocks, &none), 1u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_StateCount_get)(block), 1u);
    EXPECT_EQ(takeInts(CS_QMFX(GeometryBlock_elementBlockIds)(block, 0, 0)), blocks);
    EXPECT_EQ(CS_QMFX(GeometryBlock_addElementBlock)(block, 1, 6, 2), 1u);
    const std::vector<int> partIds{7, 8};
    // The 3 before the part ids selects the state but is not its index: this call and the next
    // both pass 3, and their parts land in state index 1. Geometry 2 then has two listed parts
    // plus one added, 3 in all.
    EXPECT_EQ(CS_QMFX(GeometryBlock_setElementBlocksForState)(block, 2, &blocks, 3, &partIds), 1u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_addElementBlockForState)(block, 2, 9, 3, -5), 1u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_StateCount_get)(block), 2u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_partCount)(block, 2, 1), 3u);
    EXPECT_EQ(CS_QMFX(GeometryBlock_partCount)(block, 1, 0), 1u);

    // A geometry without parts gives a new empty list; a state past the states all bits.
    EXPECT_TRUE(takeEmpty(CS_QMFX(GeometryBlock_elementBlockIds)(block, 1, 1)));
    // State indices 0 and 1 exist, so 2 is past the end. The result 4294967295 is -1 seen as an
    // unsigned 32-bit number.
    EXPECT_EQ(CS_QMFX(GeometryBlock_partCount)(block, 0, 2), 4294967295u);
    EXPECT_TRUE(oneError("State index 2 not found in this geometry block"));
    CS_QMFX(delete_GeometryBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsGeometryBlocksTest, PartInfosWithNames)
{
    // A block for zero geometries can be created and reports a count of 0.
    zek::qmfx::GeometryInfoBlock* empty = CS_QMFX(new_GeometryInfoBlock)(0);
    EXPECT_EQ(CS_QMFX(GeometryInfoBlock_GeometryCountPerState_get)(empty), 0u);
    CS_QMFX(delete_GeometryInfoBlock)(empty);

    zek::qmfx::GeometryInfoBlock* block = CS_QMFX(new_GeometryInfoBlock)(2);
    const OwnedStr name = makeStr(u"Teil \u00e4");
    // The part goes to geometry 1 with id 12, so geometry 0 stays empty.
    CS_QMFX(GeometryInfoBlock_addPartInfo)(block, 1, 12, name.get());
    EXPECT_EQ(CS_QMFX(GeometryInfoBlock_partCount)(block, 1), 1u);
    EXPECT_EQ(CS_QMFX(GeometryInfoBlock_partCount)(block, 0), 0u);
    EXPECT_EQ(CS_QMFX(GeometryInfoBlock_partId)(block, 1, 0), 12);
    // Each call returns a string of its own, so taking the first must leave the second readable.
    zek::Str* first = CS_QMFX(GeometryInfoBlock_partName)(block, 1, 0);
    zek::Str* second = CS_QMFX(GeometryInfoBlock_partName)(block, 1, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(takeText(first), "Teil \u00e4");
    EXPECT_EQ(takeText(second), "Teil \u00e4");
    // Geometry 1 holds a single part, so part index 1 is past the end and gives an empty text with
    // an error.
    EXPECT_EQ(takeText(CS_QMFX(GeometryInfoBlock_partName)(block, 1, 1)), "");
    EXPECT_TRUE(oneError("Geometry with index 1 not found"));
    CS_QMFX(delete_GeometryInfoBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csGeometryBlocks
