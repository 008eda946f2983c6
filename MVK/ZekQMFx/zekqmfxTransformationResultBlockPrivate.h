/*
 * Declares the private half of a transformation result block, which owns the hold on the library
 * block and does the work behind the public class. It takes no lock itself, so its callers must
 * hold the call lock where threads share the block.
 */
#pragma once

#include "QMFxTransformationResultsBlock.h"
#include "zekqmfxWrappedBlock.h"
#include "zekStr.h"

#include <cstddef>
#include <vector>

namespace zek {
namespace qmfx {

class TransformationResultBlockPrivate {
public:
    explicit TransformationResultBlockPrivate(int blockId);
    // Adds a hold of its own on readBlock; a reference the caller has is neither used up nor given
    // back.
    explicit TransformationResultBlockPrivate(QMFxTransformationResultsBlock* readBlock);
    virtual ~TransformationResultBlockPrivate();
    TransformationResultBlockPrivate(const TransformationResultBlockPrivate&) = delete;
    TransformationResultBlockPrivate& operator=(const TransformationResultBlockPrivate&) = delete;

    zek::Str name() const;
    void setName(const zek::Str& resultName);
    int resultId() const;
    void setResultId(int resultId);
    std::vector<int> transformationResultValuesBlocks(size_t stateIndex) const;
    int transformationResultValuesBlockCount(size_t stateIndex) const;
    bool addTransformationResultValuesBlock(int transformationResultValuesBlockId, int stateId);
    bool setTransformationResultValuesBlocks(const std::vector<int>& transformationResultValuesBlockIds, int stateId);
    size_t stateCount() const;
    size_t stateIndex(int stateId) const;
    int stateId(size_t stateIndex) const;

    QMFxTransformationResultsBlock* internalBlock() { return m_qmfxTransformationResultBlock.get(); }

private:
    // Hands out a non-const pointer from a const method, so constness of this class does not
    // protect the library block. It may be null, and callers must allow for that.
    QMFxTransformationResultsBlock* block() const { return m_qmfxTransformationResultBlock.get(); }

    // Its constructor takes the hold and its destructor gives it back, which is why the destructor
    // of this class has an empty body.
    WrappedBlock<QMFxTransformationResultsBlock> m_qmfxTransformationResultBlock;
};

} // namespace qmfx
} // namespace zek
