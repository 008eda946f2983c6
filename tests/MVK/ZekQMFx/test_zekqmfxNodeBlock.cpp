/*
 * Checks how a NodeBlock takes in nodes, one by one through addNode into room made by
 * allocateNodes or all at once through setNodes, and what nodes, nodeIds and nodeIndex then give
 * back. The constructor fixes the block id and whether nodes carry ids, and later calls have to
 * agree with that choice. Refusals show up in two ways: failed asserts, which ExpectAsserts
 * collects as expression texts, and logged messages, which takeErrors returns and clears. After a
 * refusal the tests look at the block again, because its earlier contents must still be there.
 */
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxNodeBlock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test_zekqmfxNodeBlock {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

class NodeBlockTest : public ApiTest {};

// The text of the condition that both setNodes forms assert, compared as a whole string: rewording
// it in NodeBlock breaks these tests even when the meaning stays.
const char* const kIdRule = "(!nodeIds.empty() && m_withNodeIds) || (nodeIds.empty() && !m_withNodeIds)";
// The same for addNode, which takes a single id: a negative one stands for no id, so 0 is a real
// id.
const char* const kAddIdRule = "((nodeId >= 0) && m_withNodeIds) || ((nodeId < 0) && !m_withNodeIds)";

// Puts the nodes in the order setNodes takes coordinates, x, y, z node after node, so a result can
// be compared exactly with the list that went in.
std::vector<float> flat(const std::vector<zek::Vec3f>& nodes)
{
    std::vector<float> out;
    for (const zek::Vec3f& n : nodes) {
        out.push_back(n.x());
        out.push_back(n.y());
        out.push_back(n.z());
    }
    return out;
}

} // namespace

TEST_F(NodeBlockTest, NewBlockIsEmptyAndValid)
{
    zek::PtrRef<NodeBlock> block(new NodeBlock(0, false));
    EXPECT_EQ(Block::NODES, block->blockType());
    EXPECT_EQ(0u, block->nodeCount());
    EXPECT_TRUE(block->nodes().empty());
    EXPECT_TRUE(block->nodeIds().empty());
    EXPECT_EQ(-1, block->nodeIndex(0));
    EXPECT_TRUE(block->checkValidity());
    EXPECT_TRUE(takeErrors().empty());

    // A negative id is kept rather than replaced. The errors are taken only once, after
    // construction and check, so the same message is expected twice.
    zek::PtrRef<NodeBlock> negative(new NodeBlock(-1, true));
    EXPECT_EQ(-1, negative->blockId());
    EXPECT_FALSE(negative->checkValidity());
    EXPECT_EQ((std::vector<std::string>{"Negative block id -1 supplied.", "Negative block id -1 supplied."}),
              takeErrors());
}

TEST_F(NodeBlockTest, AddNodeFillsOnlyTheAllocatedRoom)
{
    zek::PtrRef<NodeBlock> block(new NodeBlock(1, false));
    EXPECT_FALSE(block->addNode(1, 2, 3));  // no room yet
    EXPECT_FALSE(block->allocateNodes(0));
    ASSERT_TRUE(block->allocateNodes(3));
    EXPECT_TRUE(block->addNode(0, 0, 0));
    EXPECT_TRUE(block->addNode(1.5f, -2, 3));
    EXPECT_TRUE(block->addNode(zek::Vec3f(7, 8, 9)));
    EXPECT_FALSE(block->addNode(4, 4, 4));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1.5f, -2, 3, 7, 8, 9}), flat(block->nodes()));
    EXPECT_TRUE(block->nodeIds().empty());
    // Without ids a node is looked up by its position, so the last of three nodes is 2, and 3 is
    // already outside.
    EXPECT_EQ(2, block->nodeIndex(2));
    EXPECT_EQ(-1, block->nodeIndex(3));
    EXPECT_EQ(-1, block->nodeIndex(-1));
    EXPECT_EQ(-1, block->nodeIndex(-5));

    // Allocating again discards what was there.
    ASSERT_TRUE(block->setNodes(std::vector<float>(15, 1.0f)));
    // setNodes is not bound by the room for three made above: 15 values make 5 nodes.
    EXPECT_EQ(5u, block->nodeCount());
    EXPECT_TRUE(block->allocateNodes(2));
    EXPECT_EQ(0u, block->nodeCount());

    // A count beyond an int is refused rather than wrapped to a small room.
    EXPECT_FALSE(block->allocateNodes((static_cast<size_t>(1) << 32) + 3));
    // Nothing took the errors earlier in this test, so this single message also shows that
    // allocateNodes(0) and addNode without room fail by their return value alone.
    EXPECT_EQ((std::vector<std::string>{"Cannot allocate room for 4294967299 nodes. (block id 1)"}), takeErrors());
    // The refused call left the room for two from the allocation before it, so a node still fits.
    EXPECT_TRUE(block->addNode(1, 1, 1));
    EXPECT_EQ(1u, block->nodeCount());
}

TEST_F(NodeBlockTest, IdsMustMatchHowTheBlockWasMade)
{
    zek::PtrRef<NodeBlock> withIds(new NodeBlock(1, true));
    ASSERT_TRUE(withIds->allocateNodes(2));
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(withIds->addNode(0, 0, 0));
        EXPECT_EQ(std::vector<std::string>{kAddIdRule}, asserts.exprs());
    }
    EXPECT_EQ(0u, withIds->nodeCount());
    EXPECT_TRUE(withIds->addNode(1, 2, 3, 17));
    // With ids the lookup goes by id and not by position: 17 is at index 0, while asking for 0
    // finds nothing although a node is there.
    EXPECT_EQ(0, withIds->nodeIndex(17));
    EXPECT_EQ(-1, withIds->nodeIndex(18));
    EXPECT_EQ(-1, withIds->nodeIndex(0));
    // The search built above must see a node added after it.
    EXPECT_TRUE(withIds->addNode(zek::Vec3f(4, 5, 6), 3));
    EXPECT_EQ(1, withIds->nodeIndex(3));
    EXPECT_EQ(0, withIds->nodeIndex(17));
    EXPECT_FALSE(withIds->addNode(7, 8, 9, 4));  // full
    // The id of the refused node must not be in the list, or ids and nodes would no longer pair up
    // by index.
    EXPECT_EQ((std::vector<int>{17, 3}), withIds->nodeIds());

    zek::PtrRef<NodeBlock> withoutIds(new NodeBlock(2, false));
    ASSERT_TRUE(withoutIds->allocateNodes(2));
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(withoutIds->addNode(0, 0, 0, 5));
    EXPECT_EQ(std::vector<std::string>{kAddIdRule}, asserts.exprs());
    EXPECT_EQ(0u, withoutIds->nodeCount());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(NodeBlockTest, SetNodesReplacesEverything)
{
    zek::PtrRef<NodeBlock> block(new NodeBlock(4, true));
    // The first set is the larger one, so leftovers would show: id 4 was at index 3 here and must
    // not be found after the next call.
    ASSERT_TRUE(block->setNodes(std::vector<float>(15, 2.0f), {1, 2, 3, 4, 5}));
    ASSERT_TRUE(block->setNodes(std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}, {30, 10, 20}));
    EXPECT_EQ(3u, block->nodeCount());
    EXPECT_EQ((std::vector<int>{30, 10, 20}), block->nodeIds());
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}), flat(block->nodes()));
    EXPECT_EQ(1, block->nodeIndex(10));
    EXPECT_EQ(0, block->nodeIndex(30));
    EXPECT_EQ(-1, block->nodeIndex(4));

    // Lookups were already answered for 30, 10 and 20, so finding 9 needs a search that follows
    // the new ids.
    ASSERT_TRUE(block->setNodes(std::vector<zek::Vec3f>{zek::Vec3f(1, 1, 1), zek::Vec3f(2, 2, 2)}, {8, 9}));
    EXPECT_EQ((std::vector<int>{8, 9}), block->nodeIds());
    EXPECT_EQ((std::vector<float>{1, 1, 1, 2, 2, 2}), flat(block->nodes()));
    EXPECT_EQ(1, block->nodeIndex(9));

    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(NodeBlockTest, RefusedSetNodesKeepsTheEarlierNodes)
{
    zek::PtrRef<NodeBlock> withIds(new NodeBlock(6, true));
    zek::PtrRef<NodeBlock> withoutIds(new NodeBlock(7, false));
    ASSERT_TRUE(withIds->setNodes(std::vector<float>{1, 2, 3}, {42}));
    ASSERT_TRUE(withoutIds->setNodes(std::vector<float>{1, 2, 3}));
    const std::vector<float> two{1, 1, 1, 2, 2, 2};
    const std::vector<zek::Vec3f> twoVectors{zek::Vec3f(1, 1, 1), zek::Vec3f(2, 2, 2)};
    {
        qdltest::ExpectAsserts asserts;
        // The coordinates are good in these four calls; only the presence of ids is wrong, which
        // asserts but logs nothing.
        EXPECT_FALSE(withIds->setNodes(two));
        EXPECT_FALSE(withIds->setNodes(twoVectors));
        EXPECT_FALSE(withoutIds->setNodes(two, {1, 2}));
        EXPECT_FALSE(withoutIds->setNodes(twoVectors, {1, 2}));
        EXPECT_EQ((std::vector<std::string>{kIdRule, kIdRule, kIdRule, kIdRule}), asserts.exprs());
    }
    EXPECT_TRUE(takeErrors().empty());
    {
        qdltest::ExpectAsserts asserts;
        // Empty lists without ids satisfy the id rule on this block, so the call gets as far as
        // the check of the coordinates, which both asserts and logs.
        EXPECT_FALSE(withoutIds->setNodes(std::vector<float>()));
        EXPECT_FALSE(withoutIds->setNodes(std::vector<zek::Vec3f>()));
        EXPECT_EQ((std::vector<std::string>{"!coordinates.empty()", "!coordinates.empty()"}), asserts.exprs());
    }
    EXPECT_EQ((std::vector<std::string>{"Given pointer to node coordinates was NULL. (block id 7)",
                                        "Given pointer to node coordinates was NULL. (block id 7)"}),
              takeErrors());

    // Every node keeps one id, and every value given makes part of a node:
    // nothing given is dropped, in both forms.
    const struct {
        std::vector<float> coordinates;
        std::vector<int> ids;
        const char* message;
    } refused[] = {
        {two, {5}, "Given 1 node ids for 2 nodes. (block id 6)"},
        {two, {5, 6, 7}, "Given 3 node ids for 2 nodes. (block id 6)"},
        {{1, 2, 3, 4, 5, 6, 7}, {5, 6}, "7 coordinates do not make whole nodes (3 each). (block id 6)"},
        {{1, 2}, {5}, "Given 1 node ids for 0 nodes. (block id 6)"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {5, 6}, "8 coordinates do not make whole nodes (3 each). (block id 6)"},
    };
    // Whole nodes are counted by rounding down, and the ids are compared with that count first. 7
    // values give 2 nodes, which 2 ids match, so the value left over is reported; 2 values give 0
    // nodes, so the single id is reported instead.
    for (const auto& c : refused) {
        EXPECT_FALSE(withIds->setNodes(c.coordinates, c.ids));
        EXPECT_EQ(std::vector<std::string>{c.message}, takeErrors());
    }
    EXPECT_FALSE(withIds->setNodes(twoVectors, {5}));
    EXPECT_FALSE(withIds->setNodes(twoVectors, {8, 9, 10}));
    EXPECT_EQ((std::vector<std::string>{"Given 1 node ids for 2 nodes. (block id 6)",
                                        "Given 3 node ids for 2 nodes. (block id 6)"}),
              takeErrors());
    EXPECT_FALSE(withoutIds->setNodes(std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<std::string>{"4 coordinates do not make whole nodes (3 each). (block id 7)"}, takeErrors());
    EXPECT_EQ(std::vector<int>{42}, withIds->nodeIds());
    EXPECT_EQ((std::vector<float>{1, 2, 3}), flat(withIds->nodes()));
    EXPECT_EQ(1u, withIds->nodeCount());
    EXPECT_EQ((std::vector<float>{1, 2, 3}), flat(withoutIds->nodes()));
}

TEST_F(NodeBlockTest, ThrowingActionLeavesTheBlockUnchanged)
{
    zek::PtrRef<NodeBlock> block(new NodeBlock(8, true));
    ASSERT_TRUE(block->allocateNodes(1));
    // With this action a failed assert throws std::logic_error instead of letting the call return
    // false.
    setFailedAssertAction(3);
    qdltest::ExpectAsserts asserts;
    EXPECT_THROW(block->addNode(1, 2, 3), std::logic_error);
    EXPECT_THROW(block->setNodes(std::vector<float>{1, 2, 3}), std::logic_error);
    EXPECT_EQ(2u, asserts.count());
    EXPECT_EQ(0u, block->nodeCount());
    // The room for one node is still free after both throws, and 0, the smallest id allowed, is
    // accepted without an assert.
    EXPECT_TRUE(block->addNode(1, 2, 3, 0));
}

} // namespace test_zekqmfxNodeBlock
