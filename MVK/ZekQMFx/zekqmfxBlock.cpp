#include "zekqmfxBlock.h"

#include "QMFxBlock.h"
#include "qdlAssert.h"
#include "zekqmfxBlockPrivate.h"
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"

namespace zek {
namespace qmfx {

Block::Block(int blockId) : m_private(new BlockPrivate(blockId))
{
    if (blockId < 0) QMFX_API_ERROR(qdl::String("Negative block id %1 supplied.").arg(blockId));
}

Block::~Block()
{
    delete m_private;
}

int Block::blockId() const
{
    return m_private->m_blockId;
}

Block::BlockType Block::blockType() const
{
    QMFxBlock* block = internal_qmfxBlock();
    QDL_ASSERT(block);
    if (!block) return ILLEGAL;
    return Convert::apiBinaryIdFromQMFxBlockType(block->GetBlockType());
}

bool Block::checkValidity() const
{
    if (m_private->m_blockId >= 0) return true;
    QMFX_API_ERROR(qdl::String("Negative block id %1 supplied.").arg(m_private->m_blockId));
    return false;
}

QMFxBlock* Block::internal_qmfxBlock() const
{
    QDL_FAIL_MSG("Block::qmfxBlock() not implemented in derived class");
    return nullptr;
}

} // namespace qmfx
} // namespace zek
