#pragma once

#include "QMFxGeometryBlock.h"
#include "zekqmfxWrappedBlock.h"

#include <cstddef>
#include <vector>

namespace zek {
namespace qmfx {

class GeometryBlockPrivate {
public:
    // A new block without database, id 1, with that geometry count per state.
    explicit GeometryBlockPrivate(size_t geometryCountPerState);
    // Shares a block a database read.
    explicit GeometryBlockPrivate(QMFxGeometryBlock* block);
    virtual ~GeometryBlockPrivate();
    GeometryBlockPrivate(const GeometryBlockPrivate&) = delete;
    GeometryBlockPrivate& operator=(const GeometryBlockPrivate&) = delete;

    // The callers have checked the geometry index.
    size_t geometryCountPerState() const;
    size_t stateCount() const;
    size_t partCount(size_t geometryIndex, size_t stateIndex) const;
    std::vector<int> elementBlockIds(size_t geometryIndex, size_t stateIndex) const;
    bool setElementBlocksForState(size_t geometryIndex, const std::vector<int>& elementBlockIds, int stateId,
                                  const std::vector<int>& partIds);
    bool addElementBlockForState(size_t geometryIndex, int elementBlockId, int stateId, int partId);
    // The block's own rule, without the base rule.
    bool checkValidity() const;

    WrappedBlock<QMFxGeometryBlock> m_geometryBlock;

private:
    // The state with that id, appended when missing; null when it cannot be.
    QMFxGeometryState* stateForId(int stateId);
    // The state at stateIndex; null, logged, past the states.
    const QMFxGeometryState* stateAt(size_t stateIndex) const;
};

} // namespace qmfx
} // namespace zek
