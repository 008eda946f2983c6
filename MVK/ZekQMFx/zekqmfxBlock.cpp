/*
 * Keeps a block's id and the mutex of its calls in a private object, and answers for its type and
 * validity. blockType asks the derived class for its internal block while it holds the mutex, then
 * converts that block's type to the public one. blockId takes no lock, since the id is constant
 * after construction.
 */
#include "zekqmfxBlock.h"

#include "QMFxBlock.h"
#include "qdlAssert.h"
#include "zekqmfxBlockPrivate.h"
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"

namespace zek {
namespace qmfx {

Block::Block(int blockId) : Block(blockId, newCallMutex()) {}

// A null mutex is replaced by a new one, so the block always has one to lock. The negative id is
// reported after it was stored.
Block::Block(int blockId, const CallMutex& calls)
    : m_private(new BlockPrivate(blockId, calls ? calls : newCallMutex()))
{
    if (blockId < 0) QMFX_API_ERROR(qdl::String("Negative block id %1 supplied.").arg(blockId));
}

Block::~Block()
{
    delete m_private;
}

std::unique_lock<std::recursive_mutex> Block::lockCalls() const
{
    return zek::qmfx::lockCalls(m_private->m_calls);
}

const Block::CallMutex& Block::callMutex() const
{
    return m_private->m_calls;
}

const Block::CallMutex& Block::internal_callMutex() const
{
    return m_private->m_calls;
}

int Block::blockId() const
{
    return m_private->m_blockId;
}

Block::BlockType Block::blockType() const
{
    const auto callLock = lockCalls();
    QMFxBlock* block = internal_qmfxBlock();
    QDL_ASSERT(block);
    if (!block) return ILLEGAL;
    return Convert::apiBinaryIdFromQMFxBlockType(block->GetBlockType());
}

bool Block::checkValidity() const
{
    const auto callLock = lockCalls();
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
