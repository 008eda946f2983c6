// The NodeBlock exports: the four setNodes and addNode forms with their defaults, room
// reserved by allocateNodes (its count taken as an int), and the lists read back.
#include "CsQmfxSupport.h"

#include "csContainers.h"
#include "csNodeBlock.h"
#include "csRefCountedObject.h"
#include "csUpcasts.h"

#include "zekVec3f.h"

namespace test_csNodeBlock {

using namespace cstest;

namespace {

class CsNodeBlockTest : public CsQmfxTest {};

TEST_F(CsNodeBlockTest, TheShorterFormsPassNoIds)
{
    zek::qmfx::NodeBlock* plain = CS_QMFX(new_NodeBlock)(1, 0);
    zek::qmfx::NodeBlock* withIds = CS_QMFX(new_NodeBlock)(5, 2);  // non-zero is true
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_QMFX(Block_SWIGUpcast)(CS_QMFX(NodeBlock_SWIGUpcast)(plain))), 1);

    const std::vector<float> coordinates{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<zek::Vec3f> vectors{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    const std::vector<int> ids{7, 8, 9};
    EXPECT_EQ(CS_QMFX(NodeBlock_setNodes__SWIG_3)(plain, &vectors), 1u);
    EXPECT_EQ(CS_QMFX(NodeBlock_NodeCount_get)(plain), 3u);
    EXPECT_EQ(CS_QMFX(NodeBlock_setNodes__SWIG_1)(plain, &coordinates), 1u);
    EXPECT_TRUE(takeEmpty(CS_QMFX(NodeBlock_nodeIds)(plain)));
    EXPECT_EQ(CS_QMFX(NodeBlock_nodeIndex)(plain, 2), 2);

    // A block with ids refuses the forms without them.
    EXPECT_EQ(CS_QMFX(NodeBlock_setNodes__SWIG_1)(withIds, &coordinates), 0u);
    EXPECT_TRUE(oneCoreAssert("(!nodeIds.empty() && m_withNodeIds) || (nodeIds.empty() && !m_withNodeIds)"));
    EXPECT_EQ(CS_QMFX(NodeBlock_setNodes__SWIG_0)(withIds, &coordinates, &ids), 1u);
    EXPECT_EQ(takeInts(CS_QMFX(NodeBlock_nodeIds)(withIds)), ids);
    EXPECT_EQ(CS_QMFX(NodeBlock_setNodes__SWIG_2)(withIds, &vectors, &ids), 1u);
    EXPECT_EQ(CS_QMFX(NodeBlock_nodeIndex)(withIds, 9), 2);
    EXPECT_EQ(CS_QMFX(NodeBlock_nodeIndex)(withIds, 2), -1);

    std::vector<zek::Vec3f>* nodes = CS_QMFX(NodeBlock_nodes)(withIds);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->size(), 3u);
    EXPECT_EQ((*nodes)[2].z(), 8.0f);
    CS_CORE(delete_Vec3fArr)(nodes);

    CS_QMFX(delete_NodeBlock)(plain);
    CS_QMFX(delete_NodeBlock)(withIds);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsNodeBlockTest, NodesAreAddedOnlyIntoAllocatedRoom)
{
    zek::qmfx::NodeBlock* block = CS_QMFX(new_NodeBlock)(1, 0);
    // An empty block gives a new empty list, never null.
    std::vector<zek::Vec3f>* none = CS_QMFX(NodeBlock_nodes)(block);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
    CS_CORE(delete_Vec3fArr)(none);

    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_1)(block, 0, 0, 0), 0u);  // no room reserved
    EXPECT_EQ(CS_QMFX(NodeBlock_allocateNodes)(block, 0), 0u);
    EXPECT_EQ(CS_QMFX(NodeBlock_allocateNodes)(block, 2147483648u), 0u);  // taken as an int
    EXPECT_EQ(CS_QMFX(NodeBlock_allocateNodes)(block, 2), 1u);
    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_1)(block, 1, 2, 3), 1u);
    const zek::Vec3f node(4, 5, 6);
    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_3)(block, &node), 1u);
    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_3)(block, &node), 0u);  // full
    EXPECT_EQ(CS_QMFX(NodeBlock_NodeCount_get)(block), 2u);

    // With ids, the forms with an id; the id -1 of the shorter forms is refused.
    zek::qmfx::NodeBlock* withIds = CS_QMFX(new_NodeBlock)(2, 1);
    EXPECT_EQ(CS_QMFX(NodeBlock_allocateNodes)(withIds, 2), 1u);
    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_0)(withIds, 1, 2, 3, 10), 1u);
    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_2)(withIds, &node, 11), 1u);
    EXPECT_EQ(takeInts(CS_QMFX(NodeBlock_nodeIds)(withIds)), (std::vector<int>{10, 11}));
    EXPECT_EQ(CS_QMFX(NodeBlock_addNode__SWIG_3)(withIds, &node), 0u);
    EXPECT_TRUE(oneCoreAssert("((nodeId >= 0) && m_withNodeIds) || ((nodeId < 0) && !m_withNodeIds)"));

    CS_QMFX(delete_NodeBlock)(block);
    CS_QMFX(delete_NodeBlock)(withIds);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csNodeBlock
