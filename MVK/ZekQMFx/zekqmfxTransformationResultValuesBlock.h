#pragma once
// TransformationResultValuesBlock: one 4x4 transformation matrix and the
// element block it applies to.

#include "zekMat4d.h"
#include "zekqmfxBlock.h"

class QMFxTransformationResultValuesBlock;

namespace zek {
namespace qmfx {

class TransformationResultValuesBlockPrivate;

class ZEKQMFX_EXPORT TransformationResultValuesBlock : public Block {
public:
    // The identity matrix, target id -1, no target type.
    explicit TransformationResultValuesBlock(int blockId);
    ~TransformationResultValuesBlock() override;

    // The target block id (-1 when never set); its type goes to *blockType
    // (must not be null: -1 and nothing written).
    int mapToBlockId(Block::BlockType* blockType) const;
    // Only an element block can be the target; false, nothing changed, for
    // another type or a negative id.
    bool setMapToBlockId(int blockId, Block::BlockType blockType);

    // The matrix as last set, all 16 values unchanged.
    zek::Mat4d matrix() const;
    void setMatrix(const zek::Mat4d& matrix);

    // Needs an element or node target type, then the base rule.
    bool checkValidity() const override;

private:
    friend class DatabasePrivate;
    // Wraps a block the database read; takes one reference.
    TransformationResultValuesBlock(QMFxTransformationResultValuesBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    TransformationResultValuesBlockPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
