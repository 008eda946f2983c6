#pragma once
// GeometryBlock: which element blocks, as parts, make up each of a fixed
// number of geometries, state by state. Parts are set by state id and read by
// state index (the order in which state ids were first used). A block built in
// memory has block id 1.

#include "zekqmfxBlock.h"

#include <cstddef>
#include <vector>

class QMFxGeometryBlock;

namespace zek {
namespace qmfx {

class GeometryBlockPrivate;

class ZEKQMFX_EXPORT GeometryBlock : public Block {
public:
    // 0 is a failed assertion; the object is built all the same.
    explicit GeometryBlock(size_t geometryCountPerState);
    ~GeometryBlock() override;

    size_t geometryCountPerState() const;
    size_t stateCount() const;
    // A state index past the states is logged and gives the largest size_t
    // (partCount) or an empty list. A geometry index at or past
    // geometryCountPerState() is a failed assertion, with the same results.
    size_t partCount(size_t geometryIndex, size_t stateIndex) const;
    std::vector<int> elementBlockIds(size_t geometryIndex, size_t stateIndex) const;

    // setElementBlocksForState / addElementBlockForState for state id 1.
    bool setElementBlocks(size_t geometryIndex, const std::vector<int>& elementBlockIds,
                          const std::vector<int>& partIds);
    bool addElementBlock(size_t geometryIndex, int elementBlockId, int partId);

    // Replaces the parts of one geometry in the state with that id (made when
    // missing). partIds is empty (no part ids) or holds one id per element
    // block id; a shorter list is refused. False, logged, for a negative
    // element block id, with the geometry's parts unchanged.
    bool setElementBlocksForState(size_t geometryIndex, const std::vector<int>& elementBlockIds, int stateId,
                                  const std::vector<int>& partIds);
    // Appends one part; a negative partId means none (-1).
    bool addElementBlockForState(size_t geometryIndex, int elementBlockId, int stateId, int partId);

    // At least one state, and every state has the part ids of the first state
    // in each geometry; then the base rule.
    bool checkValidity() const override;

private:
    friend class DatabasePrivate;
    // Wraps a block a database read.
    GeometryBlock(QMFxGeometryBlock* block, int blockId, const CallMutex& calls);
    QMFxBlock* internal_qmfxBlock() const override;

    GeometryBlockPrivate* m_pimpl;
};

} // namespace qmfx
} // namespace zek
