#pragma once

#include "QMFxNodeBlock.h"
#include "zekqmfxWrappedBlock.h"
#include "zekVec3f.h"

#include <vector>

namespace zek {
namespace qmfx {

class NodeBlockPrivate {
public:
    // A new block without a database.
    NodeBlockPrivate(int blockId, bool withNodeIds);
    // A block read from a database (asserted not null); it has ids when its
    // id list exists.
    explicit NodeBlockPrivate(QMFxNodeBlock* block);
    virtual ~NodeBlockPrivate();
    NodeBlockPrivate(const NodeBlockPrivate&) = delete;
    NodeBlockPrivate& operator=(const NodeBlockPrivate&) = delete;

    size_t nodeCount() const;
    std::vector<int> nodeIds() const;
    std::vector<zek::Vec3f> nodes() const;
    bool setNodes(const std::vector<float>& coordinates, const std::vector<int>& nodeIds);
    bool setNodes(const std::vector<zek::Vec3f>& coordinates, const std::vector<int>& nodeIds);
    bool allocateNodes(size_t numNodes);
    bool addNode(float x, float y, float z, int nodeId);
    int nodeIndex(int nodeId);

    QMFxNodeBlock* block() const { return m_nodeBlock.get(); }

private:
    // The checks both setNodes forms share, for the numNodes nodes that
    // coordinates hold; false after logging or asserting.
    template <class Coordinates>
    bool acceptNodes(const Coordinates& coordinates, size_t numNodes, const std::vector<int>& nodeIds) const;
    int blockId() const;

    WrappedBlock<QMFxNodeBlock> m_nodeBlock;
    bool m_withNodeIds;
};

} // namespace qmfx
} // namespace zek
