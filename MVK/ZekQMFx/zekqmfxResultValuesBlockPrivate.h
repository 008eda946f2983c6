#pragma once

#include "QMFxResultValuesBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxWrappedBlock.h"

#include <vector>

namespace zek {
namespace qmfx {

class ResultValuesBlockPrivate {
public:
    ResultValuesBlockPrivate(int blockId, ResultValuesBlock::ResultValueDimension dimension, bool mapToItemIds);
    // Holds block (a new empty one when null); ids follow what it stores.
    ResultValuesBlockPrivate(QMFxResultValuesBlock* block, int blockId);
    virtual ~ResultValuesBlockPrivate() {}
    ResultValuesBlockPrivate(const ResultValuesBlockPrivate&) = delete;
    ResultValuesBlockPrivate& operator=(const ResultValuesBlockPrivate&) = delete;

    ResultValuesBlock::ResultValueDimension dimension() const;
    bool setResultValues(const std::vector<float>& resultValues, const std::vector<int>& mapToItemIds);
    // Append into the reserved room; false when full or refused.
    bool addResultValue1d(float scalarResultValue, int mapToItemId);
    bool addResultValue3d(float x, float y, float z, int mapToItemId);
    // Whether an item id is given exactly as the block maps to ids (reported).
    bool checkItemId(int mapToItemId) const;
    // Whether the item-id list has room for one more id (or none is needed).
    bool idRoomFor(int mapToItemId) const;

    bool m_mapToItemIds;
    WrappedBlock<QMFxResultValuesBlock> m_resultValuesBlock;
};

} // namespace qmfx
} // namespace zek
