#pragma once
// NodeBlock: the nodes of a model, one float coordinate triple per node and,
// when chosen at construction, one user node id per node. The node index of a
// node is its zero-based position in the block.

#include "zekqmfxBlock.h"
#include "zekVec3f.h"

#include <cstddef>
#include <vector>

class QMFxNodeBlock;

namespace zek {
namespace qmfx {

class NodeBlockPrivate;

class ZEKQMFX_EXPORT NodeBlock : public Block {
public:
    // An empty block; with withNodeIds every node added later must carry an
    // id, without it none may.
    NodeBlock(int blockId, bool withNodeIds);
    // Unloads the wrapped block's data unless another public block still
    // shows it.
    ~NodeBlock() override;

    size_t nodeCount() const;
    // Copies in node order; nodeIds() is empty for a block without ids.
    std::vector<int> nodeIds() const;
    std::vector<zek::Vec3f> nodes() const;

    // Replaces all nodes: packed x0 y0 z0 x1 y1 z1 ... (a count of values
    // that is not a multiple of 3 is refused), or one vector per node. Ids are
    // given exactly when the block was made with ids, one per node. False, with
    // the block unchanged, on any refusal.
    bool setNodes(const std::vector<float>& coordinates, const std::vector<int>& nodeIds = std::vector<int>());
    bool setNodes(const std::vector<zek::Vec3f>& coordinates, const std::vector<int>& nodeIds = std::vector<int>());

    // Empties the block and reserves room for numNodes nodes to be added with
    // addNode; false for fewer than 1 node (or more than an int counts).
    bool allocateNodes(size_t numNodes);
    // Appends one node into the room allocateNodes made; nodeId is 0 or more
    // exactly when the block has ids. False when refused or full.
    bool addNode(float x, float y, float z, int nodeId = -1);
    bool addNode(zek::Vec3f node, int nodeId = -1);

    // Zero-based index of the node with that id, or -1. Without ids the id is
    // the index.
    int nodeIndex(int nodeId);

private:
    friend class DatabasePrivate;
    // Wraps a block read from a database, taking one more reference to it.
    NodeBlock(QMFxNodeBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    NodeBlockPrivate* m_pimpl;
};

} // namespace qmfx
} // namespace zek
