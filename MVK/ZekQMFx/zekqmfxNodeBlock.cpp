/*
 * Stores node coordinates and optional node ids in a QMFxNodeBlock, to be read as copies, replaced
 * all at once or filled in one by one. The public data calls take the call lock and forward to
 * NodeBlockPrivate, which checks the arguments and holds the wrapped block. Whether nodes carry
 * ids is settled at construction in m_withNodeIds, and setNodes, allocateNodes and addNode all go
 * by it. Filling one by one needs allocateNodes first, because addNode does not enlarge the room.
 */
#include "zekqmfxNodeBlock.h"

#include "qdlAssert.h"
#include "zekqmfxCopyOut.h"
#include "zekqmfxLog.h"
#include "zekqmfxNodeBlockPrivate.h"

#include <climits>

namespace zek {
namespace qmfx {

// ---------------------------------------------------------------------------
// NodeBlockPrivate
// ---------------------------------------------------------------------------

NodeBlockPrivate::NodeBlockPrivate(int blockId, bool withNodeIds)
    : m_nodeBlock(new QMFxNodeBlock(nullptr, blockId)), m_withNodeIds(withNodeIds)
{
    QDL_ASSERT(m_nodeBlock);
}

NodeBlockPrivate::NodeBlockPrivate(QMFxNodeBlock* block) : m_nodeBlock(block), m_withNodeIds(false)
{
    QDL_ASSERT(block);
    // A null block counts as one without ids, for the case that the failed assertion lets the code
    // go on.
    m_withNodeIds = block && block->HasNodeIDs();
}

NodeBlockPrivate::~NodeBlockPrivate() {}

int NodeBlockPrivate::blockId() const
{
    // Used for the messages below; -1 stands for no block.
    return block() ? block()->GetID() : -1;
}

size_t NodeBlockPrivate::nodeCount() const
{
    const QMFxNodeBlock* b = block();
    return b ? static_cast<size_t>(b->GetNodes()->GetNumItems()) : 0;
}

std::vector<int> NodeBlockPrivate::nodeIds() const
{
    const QMFxNodeBlock* b = block();
    const QMIntArray* ids = b ? b->GetNodeIDs() : nullptr;
    // The id list may be null, so it is tested before its count is asked for.
    if (!ids || ids->GetNumItems() == 0) return std::vector<int>();
    return copiedOut(ids->GetDataPointer(), static_cast<size_t>(ids->GetNumItems()));
}

std::vector<zek::Vec3f> NodeBlockPrivate::nodes() const
{
    std::vector<zek::Vec3f> result;
    const QMFxNodeBlock* b = block();
    if (!b) return result;
    const QMVectorFloatArray* coordinates = b->GetNodes();
    const int count = coordinates->GetNumItems();
    const QMVectorFloat* data = coordinates->GetDataPointer();
    if (count <= 0 || !data) return result;
    reserveCopyOut(&result, static_cast<size_t>(count));
    // Coordinates change type from QMVectorFloat to zek::Vec3f, so they are built one by one,
    // where nodeIds() copies its ints in one go.
    for (int i = 0; i < count; ++i) result.emplace_back(data[i].x, data[i].y, data[i].z);
    return result;
}

// Both setNodes forms call this before they touch the block, so a refusal leaves the old nodes in
// place.
template <class Coordinates>
bool NodeBlockPrivate::acceptNodes(const Coordinates& coordinates, size_t numNodes,
                                   const std::vector<int>& nodeIds) const
{
    QDL_ASSERT((!nodeIds.empty() && m_withNodeIds) || (nodeIds.empty() && !m_withNodeIds));
    // The two values must differ. When they are equal, ids are either missing for a block that has
    // them or given to a block that has none.
    if (nodeIds.empty() == m_withNodeIds) return false;
    // An empty list is refused, so setNodes cannot be used to clear a block.
    if (coordinates.empty()) {
        QMFX_API_ERROR(qdl::String("Given pointer to node coordinates was NULL. (block id %1)").arg(blockId()));
        QDL_ASSERT(!coordinates.empty());
        return false;
    }
    // Both callers cast the count to int after this check.
    if (numNodes > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Too many nodes given: %1. (block id %2)")
                           .arg(static_cast<qdl::uint64>(numNodes))
                           .arg(blockId()));
        return false;
    }
    // Every node keeps one id: fewer would leave nodes without one, more would be dropped.
    if (!nodeIds.empty() && nodeIds.size() != numNodes) {
        QMFX_API_ERROR(qdl::String("Given %1 node ids for %2 nodes. (block id %3)")
                           .arg(static_cast<qdl::uint64>(nodeIds.size()))
                           .arg(static_cast<qdl::uint64>(numNodes))
                           .arg(blockId()));
        return false;
    }
    // The callers rely on this last test and use block() without one of their own.
    return block() != nullptr;
}

bool NodeBlockPrivate::setNodes(const std::vector<float>& coordinates, const std::vector<int>& nodeIds)
{
    // Rounds down: 7 values give 2 nodes with 1 value left over, which the remainder check below
    // refuses. That check also catches 2 values without ids, which count as 0 nodes and pass
    // acceptNodes.
    const size_t numNodes = coordinates.size() / 3;
    if (!acceptNodes(coordinates, numNodes, nodeIds)) return false;
    // A coordinate left over would be dropped without a word.
    if (coordinates.size() % 3 != 0) {
        QMFX_API_ERROR(qdl::String("%1 coordinates do not make whole nodes (3 each). (block id %2)")
                           .arg(static_cast<qdl::uint64>(coordinates.size()))
                           .arg(blockId()));
        return false;
    }
    // The ids go in as a bare pointer without a length; that there is one per node was made sure
    // by acceptNodes.
    return block()->SetNodes(coordinates.data(), static_cast<int>(numNodes),
                             nodeIds.empty() ? nullptr : nodeIds.data());
}

bool NodeBlockPrivate::setNodes(const std::vector<zek::Vec3f>& coordinates, const std::vector<int>& nodeIds)
{
    if (!acceptNodes(coordinates, coordinates.size(), nodeIds)) return false;
    const int numNodes = static_cast<int>(coordinates.size());
    QMVectorFloatArray nodes;
    // Room for all nodes is made up front, so the loop only has to fill it.
    nodes.Alloc(numNodes);
    for (const zek::Vec3f& c : coordinates) nodes.Add(QMVectorFloat(c.x(), c.y(), c.z()));
    if (nodeIds.empty()) return block()->SetNodes(nodes, nullptr);
    QMIntArray ids;
    // numNodes is also the number of ids here, as acceptNodes refuses lists of different lengths.
    ids.SetData(nodeIds.data(), numNodes, 0);
    return block()->SetNodes(nodes, &ids);
}

bool NodeBlockPrivate::allocateNodes(size_t numNodes)
{
    QMFxNodeBlock* b = block();
    // A count of 0 is refused without a message, while one too large for an int is logged.
    if (!b || numNodes < 1) return false;
    // Taken as an int count: a larger one would wrap around to a wrong room.
    if (numNodes > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Cannot allocate room for %1 nodes. (block id %2)")
                           .arg(static_cast<qdl::uint64>(numNodes))
                           .arg(blockId()));
        return false;
    }
    // The flag asks for id room along with the node room; addNode checks for both.
    return b->AllocateNodes(static_cast<int>(numNodes), m_withNodeIds);
}

bool NodeBlockPrivate::addNode(float x, float y, float z, int nodeId)
{
    QDL_ASSERT(((nodeId >= 0) && m_withNodeIds) || ((nodeId < 0) && !m_withNodeIds));
    QMFxNodeBlock* b = block();
    // With ids the node needs an id of 0 or more, without ids a negative one. The public default
    // of -1 therefore suits only a block without ids.
    if (!b || (nodeId >= 0) != m_withNodeIds) return false;
    const QMVectorFloatArray* nodes = b->GetNodes();
    // Once the reserved room is used up the node is refused: with 2 nodes in room for 2, a third
    // gives false.
    if (nodes->GetNumItems() >= nodes->GetNumAllocated()) return false;
    // The id's room is checked first too, so that a node is never added without its id.
    if (nodeId >= 0) {
        const QMIntArray* ids = b->GetNodeIDs();
        // Ids and nodes belong together by position, so both lists must be equally long before
        // each grows by one. With 3 nodes and 2 ids, the new id would land on the wrong node.
        if (!ids || ids->GetNumItems() >= ids->GetNumAllocated() || ids->GetNumItems() != nodes->GetNumItems())
            return false;
    }
    return b->AddNode(QMVectorFloat(x, y, z), nodeId);
}

int NodeBlockPrivate::nodeIndex(int nodeId)
{
    QMFxNodeBlock* b = block();
    if (!b) return -1;
    // The block itself is asked here, not m_withNodeIds. With 4 nodes and no ids, 3 gives 3, while
    // 4 and -1 give -1.
    if (!b->HasNodeIDs()) return nodeId >= 0 && nodeId < b->GetNodes()->GetNumItems() ? nodeId : -1;
    return b->GetNodeIndex(nodeId);
}

// ---------------------------------------------------------------------------
// NodeBlock
// ---------------------------------------------------------------------------

NodeBlock::NodeBlock(int blockId, bool withNodeIds)
    : Block(blockId), m_pimpl(new NodeBlockPrivate(blockId, withNodeIds))
{
}

NodeBlock::NodeBlock(QMFxNodeBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_pimpl(new NodeBlockPrivate(block))
{
}

NodeBlock::~NodeBlock()
{
    // Deleting the private object may unload the block's data, so it happens under the call lock.
    const auto callLock = lockCalls();
    delete m_pimpl;
}

size_t NodeBlock::nodeCount() const
{
    const auto callLock = lockCalls();
    return m_pimpl->nodeCount();
}

std::vector<int> NodeBlock::nodeIds() const
{
    const auto callLock = lockCalls();
    return m_pimpl->nodeIds();
}

std::vector<zek::Vec3f> NodeBlock::nodes() const
{
    const auto callLock = lockCalls();
    return m_pimpl->nodes();
}

bool NodeBlock::setNodes(const std::vector<float>& coordinates, const std::vector<int>& nodeIds)
{
    const auto callLock = lockCalls();
    return m_pimpl->setNodes(coordinates, nodeIds);
}

bool NodeBlock::setNodes(const std::vector<zek::Vec3f>& coordinates, const std::vector<int>& nodeIds)
{
    const auto callLock = lockCalls();
    return m_pimpl->setNodes(coordinates, nodeIds);
}

bool NodeBlock::allocateNodes(size_t numNodes)
{
    const auto callLock = lockCalls();
    return m_pimpl->allocateNodes(numNodes);
}

bool NodeBlock::addNode(float x, float y, float z, int nodeId)
{
    const auto callLock = lockCalls();
    return m_pimpl->addNode(x, y, z, nodeId);
}

bool NodeBlock::addNode(zek::Vec3f node, int nodeId)
{
    const auto callLock = lockCalls();
    // Takes the vector apart and follows the same path, with the same refusals, as the form with
    // three floats.
    return m_pimpl->addNode(node.x(), node.y(), node.z(), nodeId);
}

int NodeBlock::nodeIndex(int nodeId)
{
    const auto callLock = lockCalls();
    return m_pimpl->nodeIndex(nodeId);
}

QMFxBlock* NodeBlock::internal_qmfxBlock() const
{
    // Takes no call lock itself; the result is null when there is no block.
    return m_pimpl->block();
}

} // namespace qmfx
} // namespace zek
