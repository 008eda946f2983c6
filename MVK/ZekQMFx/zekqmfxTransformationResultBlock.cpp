/*
 * Gives callers a locked front over one transformation results block of the QMFx library. Apart
 * from internal_qmfxBlock, the public methods take the call lock and then go to a private object,
 * which checks arguments and works on the wrapped library block. No state list is kept here: the
 * private part reads and changes the lists inside the library block through the resultStates
 * helpers. The library block can be null after a failed allocation; the name and result id methods
 * then give an empty name or -1, or do nothing.
 */
#include "zekqmfxTransformationResultBlock.h"

#include "qdlAssert.h"
#include "zekqmfxLog.h"
#include "zekqmfxResultStatesPrivate.h"
#include "zekqmfxTransformationResultBlockPrivate.h"

#include <climits>
#include <new>

namespace zek {
namespace qmfx {

TransformationResultBlock::TransformationResultBlock(int blockId)
    : Block(blockId), m_private(new TransformationResultBlockPrivate(blockId))
{
}

// Shares the caller's call mutex through Block, so calls on this object are serialized with the
// others that use the same mutex.
TransformationResultBlock::TransformationResultBlock(QMFxTransformationResultsBlock* block, int blockId,
                                                     const CallMutex& calls)
    : Block(blockId, calls), m_private(new TransformationResultBlockPrivate(block))
{
}

TransformationResultBlock::~TransformationResultBlock()
{
    // The lock covers the delete because dropping the last hold on the library block also releases
    // its loaded data. As a local it is let go at the end of this body, before the Block base is
    // destroyed.
    const auto callLock = lockCalls();
    delete m_private;
}

zek::Str TransformationResultBlock::name() const
{
    const auto callLock = lockCalls();
    // The result is built while the lock is held and returned by value, so the caller needs no
    // lock to use it.
    return m_private->name();
}

void TransformationResultBlock::setName(const zek::Str& resultName)
{
    const auto callLock = lockCalls();
    m_private->setName(resultName);
}

int TransformationResultBlock::resultId() const
{
    const auto callLock = lockCalls();
    return m_private->resultId();
}

void TransformationResultBlock::setResultId(int resultId)
{
    const auto callLock = lockCalls();
    m_private->setResultId(resultId);
}

std::vector<int> TransformationResultBlock::transformationResultValuesBlocks(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_private->transformationResultValuesBlocks(stateIndex);
}

int TransformationResultBlock::transformationResultValuesBlockCount(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_private->transformationResultValuesBlockCount(stateIndex);
}

bool TransformationResultBlock::addTransformationResultValuesBlock(int transformationResultValuesBlockId, int stateId)
{
    const auto callLock = lockCalls();
    return m_private->addTransformationResultValuesBlock(transformationResultValuesBlockId, stateId);
}

bool TransformationResultBlock::setTransformationResultValuesBlocks(
    const std::vector<int>& transformationResultValuesBlockIds, int stateId)
{
    const auto callLock = lockCalls();
    return m_private->setTransformationResultValuesBlocks(transformationResultValuesBlockIds, stateId);
}

size_t TransformationResultBlock::stateCount() const
{
    const auto callLock = lockCalls();
    return m_private->stateCount();
}

size_t TransformationResultBlock::stateIndex(int stateId) const
{
    const auto callLock = lockCalls();
    return m_private->stateIndex(stateId);
}

int TransformationResultBlock::stateId(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_private->stateId(stateIndex);
}

bool TransformationResultBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    // stateCount and resultId take the call lock again while this method holds it, so the lock
    // must be one that the same thread can take twice.
    if (stateCount() == 0) {
        QMFX_API_ERROR(qdl::String("No states defined on transformation result block (block id %1).").arg(blockId()));
        return false;
    }
    // -1 is both the value of an id never set and the fallback for a null library block. Only the
    // first rule broken is logged, as each failure returns at once.
    if (resultId() == -1) {
        QMFX_API_ERROR(
            qdl::String("No result id defined for transformation result block (block id %1).").arg(blockId()));
        return false;
    }
    return Block::checkValidity();
}

QMFxBlock* TransformationResultBlock::internal_qmfxBlock() const
{
    // Takes no call lock: the pointers followed here are set on construction and stay the same
    // until the destructor runs.
    return m_private->internalBlock();
}

// --- private part ---

TransformationResultBlockPrivate::TransformationResultBlockPrivate(int blockId)
    : m_qmfxTransformationResultBlock(new (std::nothrow) QMFxTransformationResultsBlock(nullptr, blockId))
{
    QDL_ASSERT(m_qmfxTransformationResultBlock);
    // The allocation is nothrow, so a failure arrives here as null instead of an exception. For
    // block id 7 the default name is "Transformation result 7".
    if (!block()) return;
    block()->SetName(QMString::Format("Transformation result %d", blockId));
}

// Sets no default name, so a block that was read keeps the name stored in it.
TransformationResultBlockPrivate::TransformationResultBlockPrivate(QMFxTransformationResultsBlock* readBlock)
    : m_qmfxTransformationResultBlock(readBlock)
{
}

TransformationResultBlockPrivate::~TransformationResultBlockPrivate() {}

zek::Str TransformationResultBlockPrivate::name() const
{
    if (!block()) return zek::Str();
    return QMToStr(block()->GetName());
}

void TransformationResultBlockPrivate::setName(const zek::Str& resultName)
{
    if (block()) block()->SetName(QMFromStr(resultName));
}

int TransformationResultBlockPrivate::resultId() const
{
    return block() ? block()->GetResultID() : -1;
}

void TransformationResultBlockPrivate::setResultId(int resultId)
{
    if (block()) block()->SetResultID(resultId);
}

std::vector<int> TransformationResultBlockPrivate::transformationResultValuesBlocks(size_t stateIndex) const
{
    return resultStates::blockIds(resultStates::at(block(), stateIndex));
}

int TransformationResultBlockPrivate::transformationResultValuesBlockCount(size_t stateIndex) const
{
    const QMFxResultState* pResState = resultStates::at(block(), stateIndex);
    // -1 means there is no such state, while 0 means a state that exists with an empty list.
    return pResState ? pResState->m_aiBlockIDs.GetNumItems() : -1;
}

bool TransformationResultBlockPrivate::addTransformationResultValuesBlock(int transformationResultValuesBlockId,
                                                                          int stateId)
{
    QDL_ASSERT(transformationResultValuesBlockId >= 0);
    if (transformationResultValuesBlockId < 0) return false;
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0) return false;
    // The single id travels as a one-element list, and false asks store to append. With state 1
    // holding {5}, adding 7 gives {5, 7}, and adding 5 again leaves that as it is.
    return resultStates::store(block(), std::vector<int>(1, transformationResultValuesBlockId), stateId, false);
}

bool TransformationResultBlockPrivate::setTransformationResultValuesBlocks(
    const std::vector<int>& transformationResultValuesBlockIds, int stateId)
{
    const size_t numBlocks = transformationResultValuesBlockIds.size();
    QDL_ASSERT(!transformationResultValuesBlockIds.empty() && numBlocks > 0);
    if (numBlocks == 0) return false;
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0) return false;
    // Counts are handed out as int by transformationResultValuesBlockCount, so a longer list could
    // not be reported. The test stands before store so that a refused list changes nothing.
    if (numBlocks > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Too many transformation result values block ids (%1) given.")
                           .arg(static_cast<qdl::uint64>(numBlocks)));
        return false;
    }
    // True asks store to replace: a state holding {5, 7} that is given {9} ends up with {9}.
    return resultStates::store(block(), transformationResultValuesBlockIds, stateId, true);
}

size_t TransformationResultBlockPrivate::stateCount() const
{
    return resultStates::count(block());
}

size_t TransformationResultBlockPrivate::stateIndex(int stateId) const
{
    return resultStates::indexOf(block(), stateId);
}

int TransformationResultBlockPrivate::stateId(size_t stateIndex) const
{
    return resultStates::idAt(block(), stateIndex);
}

} // namespace qmfx
} // namespace zek
