/*
 * Stores one 4x4 matrix and the block it maps to in a QMFx transformation result values block.
 * Public calls take the call lock and pass to a private object, which converts between the public
 * types and those of the library: block types through Convert, matrices by transposing. Nothing is
 * cached, so a getter shows what the library block holds at that moment. Writes are checked before
 * the first change, and a null library block makes reads fall back to defaults and writes do
 * nothing.
 */
#include "zekqmfxTransformationResultValuesBlock.h"

#include "qdlAssert.h"
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"
#include "zekqmfxTransformationResultValuesBlockPrivate.h"

#include <new>

namespace zek {
namespace qmfx {

TransformationResultValuesBlock::TransformationResultValuesBlock(int blockId)
    : Block(blockId), m_private(new TransformationResultValuesBlockPrivate(blockId))
{
}

TransformationResultValuesBlock::TransformationResultValuesBlock(QMFxTransformationResultValuesBlock* block,
                                                                 int blockId,
                                                                 const CallMutex& calls)
    : Block(blockId, calls), m_private(new TransformationResultValuesBlockPrivate(block))
{
}

TransformationResultValuesBlock::~TransformationResultValuesBlock()
{
    // Held across the delete, since giving up the last hold also releases the data of the library
    // block.
    const auto callLock = lockCalls();
    delete m_private;
}

int TransformationResultValuesBlock::mapToBlockId(Block::BlockType* blockType) const
{
    const auto callLock = lockCalls();
    return m_private->mapToBlockId(blockType);
}

bool TransformationResultValuesBlock::setMapToBlockId(int blockId, Block::BlockType blockType)
{
    const auto callLock = lockCalls();
    return m_private->setMapToBlockId(blockId, blockType);
}

zek::Mat4d TransformationResultValuesBlock::matrix() const
{
    const auto callLock = lockCalls();
    return m_private->matrix();
}

void TransformationResultValuesBlock::setMatrix(const zek::Mat4d& matrix)
{
    const auto callLock = lockCalls();
    m_private->setMatrix(matrix);
}

bool TransformationResultValuesBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    // The target rule comes first; the base rule is not run, and logs nothing, when this one
    // fails.
    if (!m_private->checkValidity()) return false;
    return Block::checkValidity();
}

QMFxBlock* TransformationResultValuesBlock::internal_qmfxBlock() const
{
    return m_private->internalBlock();
}

// --- private part ---

TransformationResultValuesBlockPrivate::TransformationResultValuesBlockPrivate(int blockId)
    : m_qmfxTransformationResultValuesBlock(new (std::nothrow) QMFxTransformationResultValuesBlock(nullptr, blockId))
{
    QDL_ASSERT(m_qmfxTransformationResultValuesBlock);
}

TransformationResultValuesBlockPrivate::TransformationResultValuesBlockPrivate(
    QMFxTransformationResultValuesBlock* readBlock)
    : m_qmfxTransformationResultValuesBlock(readBlock)
{
}

TransformationResultValuesBlockPrivate::~TransformationResultValuesBlockPrivate() {}

int TransformationResultValuesBlockPrivate::mapToBlockId(Block::BlockType* blockType) const
{
    QDL_ASSERT(blockType);
    // Both failures return before the write below, so *blockType keeps whatever the caller had in
    // it.
    if (!blockType || !block()) return -1;
    const Block::BlockType iBlockType =
        Convert::apiBinaryIdFromQMFxBlockType(block()->GetMapToBlockType());
    QDL_ASSERT((Block::ELEMENTS == iBlockType));
    *blockType = iBlockType;
    return block()->GetMapToBlockID();
}

bool TransformationResultValuesBlockPrivate::setMapToBlockId(int blockId, Block::BlockType blockType)
{
    QDL_ASSERT((blockType == Block::ELEMENTS));
    if (blockType != Block::ELEMENTS) return false;
    QDL_ASSERT(blockId >= 0);
    if (blockId < 0) return false;
    if (!block()) return false;
    // All checks are done by now, so id and type change together or not at all.
    block()->SetMapToBlockID(blockId);
    // The library has its own numbers for block types, so the public constant has to be converted
    // before it is stored.
    block()->SetMapToBlockType(Convert::apiQMFxBlockTypeFromBinaryId(Block::ELEMENTS));
    return true;
}

// The stored matrix is the transpose: stored row c, element r is public (r, c).
zek::Mat4d TransformationResultValuesBlockPrivate::matrix() const
{
    zek::Mat4d result;
    // Without a library block the caller gets a default-constructed Mat4d.
    if (!block()) return result;
    const QMMatrix4& stored = block()->GetMatrix();
    // The indices swap on the way out: public (0, 3) comes from stored[3][0], and the diagonal
    // stays in place. setMatrix swaps them the same way, so a matrix set and read back is
    // unchanged; a change to one loop needs the same change in the other.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result.setRowCol(r, c, stored[c][r]);
    return result;
}

void TransformationResultValuesBlockPrivate::setMatrix(const zek::Mat4d& matrix)
{
    if (!block()) return;
    // Filled completely by the loops, all 16 elements, before SetMatrix sees it, so its initial
    // content does not matter.
    QMMatrix4 stored;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) stored[c][r] = matrix.rowCol(r, c);
    block()->SetMatrix(stored);
}

bool TransformationResultValuesBlockPrivate::checkValidity() const
{
    // A null library block is invalid, and this case logs no message.
    if (!block()) return false;
    const QMFxTransformationResultValuesBlock& stored = *block();
    if (stored.GetMapToBlockID() < 0)
        QMFX_API_ERROR(
            qdl::String("Target block id for mapping not set on transformation result values block (block id %1).")
                .arg(stored.GetID()));
    const int targetType = stored.GetMapToBlockType();
    // Node targets pass here although setMapToBlockId accepts only elements, so a block read with
    // a node target is not turned down for its type.
    if (targetType == QMFX_ELEMENTS || targetType == QMFX_NODES) return true;
    QMFX_API_ERROR(qdl::String("Invalid target block type set on transformation result values block (block id %1), "
                               "must be _ELEMENTS or NODES.")
                       .arg(stored.GetID()));
    return false;
}

} // namespace qmfx
} // namespace zek
