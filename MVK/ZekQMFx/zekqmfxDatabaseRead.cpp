// Reading blocks from a database: each call reads the internal block (unless
// it is loaded already) and wraps it in a new object of its public class.

#include "zekqmfxDatabase.h"

#include "QMFxBlock.h"
#include "QMFxBlockTypes.h"
#include "QMFxDatabase.h"
#include "QMFxElementBlock.h"
#include "QMFxGeometryBlock.h"
#include "QMFxGeometryInfoBlock.h"
#include "QMFxNodeBlock.h"
#include "QMFxResultBlock.h"
#include "QMFxResultValuesBlock.h"
#include "QMFxSetBlock.h"
#include "QMFxStateInfoBlock.h"
#include "QMFxTransformationResultValuesBlock.h"
#include "QMFxTransformationResultsBlock.h"
#include "zekqmfxConvert.h"
#include "zekqmfxDatabasePrivate.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxLog.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <climits>
#include <new>

namespace zek {
namespace qmfx {

namespace {

// The container's code for a public type; false for ILLEGAL and values
// outside the enumeration, which name no block list.
bool internalBlockType(Block::BlockType blockType, int* code)
{
    *code = Convert::apiQMFxBlockTypeFromBinaryId(blockType);
    return *code >= 0 && *code < QMFX_NUM_BLOCK_TYPES;
}

} // namespace

size_t Database::blockCount(Block::BlockType blockType) const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->blockCount(blockType);
}

// A block is read and wrapped whole under the lock: no thread sees it before.
zek::PtrRef<Block> Database::blockByIndex(Block::BlockType blockType, size_t blockIndex)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->blockByIndex(blockType, blockIndex);
}

zek::PtrRef<Block> Database::blockById(Block::BlockType blockType, int blockId)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->blockById(blockType, blockId);
}

size_t DatabasePrivate::blockCount(Block::BlockType blockType) const
{
    int code = 0;
    if (!internalBlockType(blockType, &code) || !m_qmfxDatabase) return 0;
    const int count = m_qmfxDatabase->GetNumBlocks(code);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

zek::PtrRef<Block> DatabasePrivate::blockByIndex(Block::BlockType blockType, size_t blockIndex)
{
    int code = 0;
    QMFxBlock* block = nullptr;
    // An index beyond the int range finds nothing (it is not cut down).
    if (internalBlockType(blockType, &code) && m_qmfxDatabase && blockIndex <= static_cast<size_t>(INT_MAX))
        block = m_qmfxDatabase->GetBlock(code, static_cast<int>(blockIndex));
    if (!block) {
        QMFX_API_ERROR(qdl::String("Error reading block from file. Block of type %1 with index %2 does not exist")
                           .arg(static_cast<int>(blockType))
                           .arg(static_cast<qdl::uint64>(blockIndex)));
        return zek::PtrRef<Block>();
    }
    zek::PtrRef<Block> result = readAndWrap(blockType, block);
    if (result.isNull())
        QMFX_API_ERROR(qdl::String("Error reading block of type %1 with index %2 from file")
                           .arg(static_cast<int>(blockType))
                           .arg(static_cast<qdl::uint64>(blockIndex)));
    return result;
}

zek::PtrRef<Block> DatabasePrivate::blockById(Block::BlockType blockType, int blockId)
{
    int code = 0;
    QMFxBlock* block = nullptr;
    if (internalBlockType(blockType, &code) && m_qmfxDatabase) block = m_qmfxDatabase->GetBlockByID(code, blockId);
    if (!block) {
        QMFX_API_ERROR(qdl::String("Error reading block from file. Block of type %1 with id %2 does not exist")
                           .arg(static_cast<int>(blockType))
                           .arg(blockId));
        return zek::PtrRef<Block>();
    }
    zek::PtrRef<Block> result = readAndWrap(blockType, block);
    if (result.isNull())
        QMFX_API_ERROR(qdl::String("Error reading block of type %1 with id %2 from file")
                           .arg(static_cast<int>(blockType))
                           .arg(blockId));
    return result;
}

namespace {

template <class T>
struct Tag {
    using type = T;
};

} // namespace

zek::PtrRef<Block> DatabasePrivate::readAndWrap(Block::BlockType blockType, QMFxBlock* block)
{
    // Reading needs the container: not once the file is closed. An allocation
    // that fails reading or wrapping the block fails the read. A read that
    // failed half-way (the block was not loaded before: a loaded one reads at
    // once) leaves nothing behind; a loaded block may be shared and stays.
    bool read = false;
    try {
        if (!isOpen() || !block->ReadBlock()) return zek::PtrRef<Block>();
        read = true;
        return wrap(blockType, block, m_calls);
    } catch (const std::bad_alloc&) {
        if (!read) block->ReleaseData();
        QMFX_API_ERROR(qdl::String("Not enough memory to read the block of type %1 with id %2.")
                           .arg(static_cast<int>(blockType))
                           .arg(block->GetID()));
        return zek::PtrRef<Block>();
    }
}

zek::PtrRef<Block> DatabasePrivate::wrap(Block::BlockType blockType, QMFxBlock* block, const CallMutex& calls)
{
    // A new public block over the internal one, or null when the block is not
    // of the internal class that the public class wraps.
    const auto wrap = [block, &calls](auto publicClass, auto internalClass) -> Block* {
        using TPublic = typename decltype(publicClass)::type;
        using TInternal = typename decltype(internalClass)::type;
        TInternal* internal = dynamic_cast<TInternal*>(block);
        return internal ? new TPublic(internal, internal->GetID(), calls) : nullptr;
    };
    switch (blockType) {
    case Block::NODES: return wrap(Tag<NodeBlock>(), Tag<QMFxNodeBlock>());
    case Block::ELEMENTS: return wrap(Tag<ElementBlock>(), Tag<QMFxElementBlock>());
    case Block::GEOMETRY: return wrap(Tag<GeometryBlock>(), Tag<QMFxGeometryBlock>());
    case Block::GEOMETRYINFO: return wrap(Tag<GeometryInfoBlock>(), Tag<QMFxGeometryInfoBlock>());
    case Block::RESULT: return wrap(Tag<ResultBlock>(), Tag<QMFxResultBlock>());
    case Block::RESULTVALUES: return wrap(Tag<ResultValuesBlock>(), Tag<QMFxResultValuesBlock>());
    case Block::TRANSFORMATIONRESULT:
        return wrap(Tag<TransformationResultBlock>(), Tag<QMFxTransformationResultsBlock>());
    case Block::TRANSFORMATIONRESULTVALUES:
        return wrap(Tag<TransformationResultValuesBlock>(), Tag<QMFxTransformationResultValuesBlock>());
    case Block::STATEINFO: return wrap(Tag<StateInfoBlock>(), Tag<QMFxStateInfoBlock>());
    case Block::SET: return wrap(Tag<SetBlock>(), Tag<QMFxSetBlock>());
    default: return zek::PtrRef<Block>();
    }
}

} // namespace qmfx
} // namespace zek
