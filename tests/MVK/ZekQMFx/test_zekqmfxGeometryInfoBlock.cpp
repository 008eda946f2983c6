/*
 * Checks the block that lists part ids and names per geometry, with no states involved. Parts are
 * appended through addPartInfo and read back by geometry index and part index. A bad part index is
 * logged as an error, while a bad geometry index fails an assertion; both give a neutral value and
 * leave the stored parts as they were.
 */
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxGeometryInfoBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace test_zekqmfxGeometryInfoBlock {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

// Holds no block of its own, because the tests need different geometry counts.
class GeometryInfoBlockTest : public ApiTest {};

} // namespace

TEST_F(GeometryInfoBlockTest, PartsKeepTheirOrderIdsAndNames)
{
    zek::PtrRef<GeometryInfoBlock> block(new GeometryInfoBlock(2));
    EXPECT_EQ(1, block->blockId());
    EXPECT_EQ(Block::GEOMETRYINFO, block->blockType());
    EXPECT_EQ(2u, block->geometryCountPerState());
    EXPECT_EQ(0u, block->partCount(0));
    EXPECT_EQ(0u, block->partCount(1));
    EXPECT_TRUE(block->checkValidity());

    // Characters outside ASCII, compared later as wide strings to show that the name comes back
    // unchanged.
    const zek::Str other(L"Fl\u00fcgel \u6a5f");
    block->addPartInfo(0, 7, "Wing");
    block->addPartInfo(0, 3, other);
    block->addPartInfo(0, 3, "Wing");  // duplicates are kept
    ASSERT_EQ(3u, block->partCount(0));
    EXPECT_EQ(7, block->partId(0, 0));
    EXPECT_EQ(3, block->partId(0, 1));
    EXPECT_EQ(3, block->partId(0, 2));
    EXPECT_EQ(zek::Str("Wing"), block->partName(0, 0));
    EXPECT_EQ(other.toStdWString(), block->partName(0, 1).toStdWString());
    EXPECT_EQ(0u, block->partCount(1));
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(GeometryInfoBlockTest, IndicesPastTheEndAreReportedAndNothingIsTouched)
{
    zek::PtrRef<GeometryInfoBlock> block(new GeometryInfoBlock(1));
    block->addPartInfo(0, 7, "a");
    block->addPartInfo(0, 8, "b");
    EXPECT_EQ(-1, block->partId(0, 2));
    // 2 to the power 32 would become 0 if cut to 32 bits, and the call would then return "a"
    // instead of an empty name.
    EXPECT_EQ(zek::Str(), block->partName(0, static_cast<size_t>(1) << 32));
    EXPECT_EQ((std::vector<std::string>{"Geometry with index 2 not found", "Geometry with index 4294967296 not found"}),
              takeErrors());

    qdltest::ExpectAsserts asserts;
    zek::PtrRef<GeometryInfoBlock> empty(new GeometryInfoBlock(0));
    EXPECT_EQ(0u, empty->geometryCountPerState());
    EXPECT_EQ(0u, empty->partCount(0));
    EXPECT_EQ(-1, block->partId(1, 0));
    block->addPartInfo(1, 9, "c");
    EXPECT_EQ(3u, asserts.count());
    EXPECT_TRUE(asserts.saw("geometryIndex < geometryCountPerState()"));
    // The refused addPartInfo on geometry 1 neither added a geometry nor put "c" into geometry 0.
    EXPECT_EQ(2u, block->partCount(0));
    EXPECT_EQ(1u, block->geometryCountPerState());

    setFailedAssertAction(3);
    EXPECT_THROW(block->partCount(5), std::logic_error);
    EXPECT_EQ(1u, qdltest::takeAsserts().size());
}

TEST_F(GeometryInfoBlockTest, CountBeyondTheContainerRangeIsRefused)
{
    // The cast comes before the addition, so the sum is 2147483650 rather than an int overflow.
    zek::PtrRef<GeometryInfoBlock> block(new GeometryInfoBlock(static_cast<size_t>(INT_MAX) + 3));
    EXPECT_EQ(0u, block->geometryCountPerState());
    EXPECT_EQ(std::vector<std::string>{"Invalid geometry count per state 2147483650."}, takeErrors());
}

} // namespace test_zekqmfxGeometryInfoBlock
