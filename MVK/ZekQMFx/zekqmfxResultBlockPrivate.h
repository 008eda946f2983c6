#pragma once

#include "QMFxResultBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxWrappedBlock.h"

#include <vector>

namespace zek {
namespace qmfx {

class ResultBlockPrivate {
public:
    ResultBlockPrivate(int blockId, ResultBlock::ResultType resultType, ResultBlock::ResultMapping resultMapping);
    // Holds block (a new empty one when null).
    ResultBlockPrivate(QMFxResultBlock* block, int blockId);
    virtual ~ResultBlockPrivate() {}
    ResultBlockPrivate(const ResultBlockPrivate&) = delete;
    ResultBlockPrivate& operator=(const ResultBlockPrivate&) = delete;

    void setResultId(int resultId);
    // The state of that id (made when missing) with its ids replaced by
    // (replace) or joined with the given ones.
    bool storeIds(const std::vector<int>& ids, int stateId, bool replace);

    WrappedBlock<QMFxResultBlock> m_qmfxResultBlock;
};

} // namespace qmfx
} // namespace zek
