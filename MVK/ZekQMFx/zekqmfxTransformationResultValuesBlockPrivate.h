/*
 * Declares the private half of a transformation result values block: it holds the library block
 * and converts matrices and target types for the public class. Locking is left to the caller.
 */
#pragma once

#include "QMFxTransformationResultValuesBlock.h"
#include "zekMat4d.h"
#include "zekqmfxBlock.h"
#include "zekqmfxWrappedBlock.h"

namespace zek {
namespace qmfx {

class TransformationResultValuesBlockPrivate {
public:
    explicit TransformationResultValuesBlockPrivate(int blockId);
    // Takes its own hold on readBlock and leaves the stored matrix and target as they are.
    explicit TransformationResultValuesBlockPrivate(QMFxTransformationResultValuesBlock* readBlock);
    virtual ~TransformationResultValuesBlockPrivate();
    // One object stands for one counted hold, and the wrapper member cannot be copied either.
    TransformationResultValuesBlockPrivate(const TransformationResultValuesBlockPrivate&) = delete;
    TransformationResultValuesBlockPrivate& operator=(const TransformationResultValuesBlockPrivate&) = delete;

    int mapToBlockId(Block::BlockType* blockType) const;
    bool setMapToBlockId(int blockId, Block::BlockType blockType);
    zek::Mat4d matrix() const;
    void setMatrix(const zek::Mat4d& matrix);
    // The target type rule; the caller adds the base rule.
    bool checkValidity() const;

    QMFxTransformationResultValuesBlock* internalBlock() { return m_qmfxTransformationResultValuesBlock.get(); }

private:
    // Null when the allocation in the first constructor failed, so the methods test it before use.
    QMFxTransformationResultValuesBlock* block() const { return m_qmfxTransformationResultValuesBlock.get(); }

    // The pointer inside is fixed for the life of this object; destruction gives the hold back.
    WrappedBlock<QMFxTransformationResultValuesBlock> m_qmfxTransformationResultValuesBlock;
};

} // namespace qmfx
} // namespace zek
