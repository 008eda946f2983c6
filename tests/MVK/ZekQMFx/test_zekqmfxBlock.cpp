/*
 * Tests the rules that block classes share through their base: how a negative id is treated, which
 * type a block reports, and what happens when a derived class has no internal block. The blocks
 * are made without a file, and what they return is compared with what they log. Logged errors are
 * read through takeErrors, which also empties the log, while failed assertions are collected by
 * ExpectAsserts.
 */
#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxElementBlock.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_zekqmfxBlock {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

class BlockTest : public ApiTest {};

// The base rule: a negative id is logged when the block is made and at every
// check, and kept; id 0 is valid.
TEST_F(BlockTest, NegativeIdIsLoggedKeptAndInvalid)
{
    const TestNodeBlock negative(-1);
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Negative block id -1 supplied."});
    EXPECT_EQ(negative.blockId(), -1);
    EXPECT_FALSE(negative.checkValidity());
    EXPECT_FALSE(negative.checkValidity());
    // Two messages, one for each checkValidity call: the takeErrors above had already removed the
    // one from the constructor.
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"Negative block id -1 supplied.", "Negative block id -1 supplied."}));

    const TestNodeBlock zero(0);
    EXPECT_EQ(zero.blockId(), 0);
    EXPECT_TRUE(zero.checkValidity());
    EXPECT_TRUE(takeErrors().empty());
}

// The type is the wrapped internal block's, converted.
TEST_F(BlockTest, EachBlockClassReportsItsType)
{
    // The vector owns the blocks and deletes them through Block pointers, which relies on Block
    // having a virtual destructor.
    std::vector<std::pair<std::unique_ptr<Block>, Block::BlockType>> blocks;
    blocks.emplace_back(new NodeBlock(1, false), Block::NODES);
    blocks.emplace_back(new ElementBlock(1, false, false), Block::ELEMENTS);
    blocks.emplace_back(new GeometryBlock(1), Block::GEOMETRY);
    blocks.emplace_back(new GeometryInfoBlock(1), Block::GEOMETRYINFO);
    blocks.emplace_back(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING), Block::RESULT);
    blocks.emplace_back(new ResultValuesBlock(1, ResultValuesBlock::SCALAR1D, false), Block::RESULTVALUES);
    blocks.emplace_back(new TransformationResultBlock(1), Block::TRANSFORMATIONRESULT);
    blocks.emplace_back(new TransformationResultValuesBlock(1), Block::TRANSFORMATIONRESULTVALUES);
    blocks.emplace_back(new StateInfoBlock, Block::STATEINFO);
    blocks.emplace_back(new SetBlock(1, true), Block::SET);
    for (const auto& b : blocks) EXPECT_EQ(b.first->blockType(), b.second);
    EXPECT_TRUE(takeErrors().empty());
}

// A derived class that has no internal block: the failed assertion "block"
// and ILLEGAL.
class NoInternalBlock : public Block {
public:
    NoInternalBlock() : Block(1) {}
    // A qualified call skips the override below, so the test can run the base class's own
    // implementation.
    QMFxBlock* baseDefinition() const { return Block::internal_qmfxBlock(); }

protected:
    QMFxBlock* internal_qmfxBlock() const override { return nullptr; }
};

TEST_F(BlockTest, MissingInternalBlockIsAFailedAssertion)
{
    const NoInternalBlock block;
    qdltest::ExpectAsserts asserts;
    // The null from the override is caught by the assertion, and blockType returns ILLEGAL instead
    // of using the pointer.
    EXPECT_EQ(block.blockType(), Block::ILLEGAL);
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"block"});
    EXPECT_EQ(block.baseDefinition(), nullptr);
    // The count runs on from the first assertion, so 2 means that baseDefinition added exactly
    // one, and back() is that one.
    EXPECT_EQ(asserts.count(), 2u);
    EXPECT_TRUE(asserts.exprs().back().find("Block::qmfxBlock() not implemented in derived class") !=
                std::string::npos);
}

} // namespace

} // namespace test_zekqmfxBlock
