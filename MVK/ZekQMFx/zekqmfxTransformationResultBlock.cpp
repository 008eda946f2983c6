#include "zekqmfxTransformationResultBlock.h"

#include "qdlAssert.h"
#include "zekqmfxLog.h"
#include "zekqmfxTransformationResultBlockPrivate.h"

#include <climits>
#include <new>

namespace zek {
namespace qmfx {

namespace {
const size_t kUndefinedIndex = static_cast<size_t>(-1);
} // namespace

TransformationResultBlock::TransformationResultBlock(int blockId)
    : Block(blockId), m_private(new TransformationResultBlockPrivate(blockId))
{
}

TransformationResultBlock::TransformationResultBlock(QMFxTransformationResultsBlock* block, int blockId)
    : Block(blockId), m_private(new TransformationResultBlockPrivate(block))
{
}

TransformationResultBlock::~TransformationResultBlock()
{
    delete m_private;
}

zek::Str TransformationResultBlock::name() const { return m_private->name(); }
void TransformationResultBlock::setName(const zek::Str& resultName) { m_private->setName(resultName); }
int TransformationResultBlock::resultId() const { return m_private->resultId(); }
void TransformationResultBlock::setResultId(int resultId) { m_private->setResultId(resultId); }

std::vector<int> TransformationResultBlock::transformationResultValuesBlocks(size_t stateIndex) const
{
    return m_private->transformationResultValuesBlocks(stateIndex);
}

int TransformationResultBlock::transformationResultValuesBlockCount(size_t stateIndex) const
{
    return m_private->transformationResultValuesBlockCount(stateIndex);
}

bool TransformationResultBlock::addTransformationResultValuesBlock(int transformationResultValuesBlockId, int stateId)
{
    return m_private->addTransformationResultValuesBlock(transformationResultValuesBlockId, stateId);
}

bool TransformationResultBlock::setTransformationResultValuesBlocks(
    const std::vector<int>& transformationResultValuesBlockIds, int stateId)
{
    return m_private->setTransformationResultValuesBlocks(transformationResultValuesBlockIds, stateId);
}

size_t TransformationResultBlock::stateCount() const { return m_private->stateCount(); }
size_t TransformationResultBlock::stateIndex(int stateId) const { return m_private->stateIndex(stateId); }
int TransformationResultBlock::stateId(size_t stateIndex) const { return m_private->stateId(stateIndex); }

bool TransformationResultBlock::checkValidity() const
{
    if (stateCount() == 0) {
        QMFX_API_ERROR(qdl::String("No states defined on transformation result block (block id %1).").arg(blockId()));
        return false;
    }
    if (resultId() == -1) {
        QMFX_API_ERROR(
            qdl::String("No result id defined for transformation result block (block id %1).").arg(blockId()));
        return false;
    }
    return Block::checkValidity();
}

QMFxBlock* TransformationResultBlock::internal_qmfxBlock() const
{
    return m_private->internalBlock();
}

// --- private part ---

TransformationResultBlockPrivate::TransformationResultBlockPrivate(int blockId)
    : m_qmfxTransformationResultBlock(new (std::nothrow) QMFxTransformationResultsBlock(nullptr, blockId))
{
    QDL_ASSERT(m_qmfxTransformationResultBlock);
    if (!block()) return;
    block()->SetName(QMString::Format("Transformation result %d", blockId));
}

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

const QMFxResultState* TransformationResultBlockPrivate::stateAt(size_t stateIndex) const
{
    if (stateIndex >= stateCount()) return nullptr;
    const QMFxResultState* pResState = block()->GetState(static_cast<int>(stateIndex));
    QDL_ASSERT(pResState);
    return pResState;
}

std::vector<int> TransformationResultBlockPrivate::transformationResultValuesBlocks(size_t stateIndex) const
{
    const QMFxResultState* pResState = stateAt(stateIndex);
    if (!pResState) return std::vector<int>();
    const QMIntArray& ids = pResState->m_aiBlockIDs;
    const int* data = ids.GetDataPointer();
    if (!data || ids.GetNumItems() <= 0) return std::vector<int>();
    return std::vector<int>(data, data + ids.GetNumItems());
}

int TransformationResultBlockPrivate::transformationResultValuesBlockCount(size_t stateIndex) const
{
    const QMFxResultState* pResState = stateAt(stateIndex);
    return pResState ? pResState->m_aiBlockIDs.GetNumItems() : -1;
}

QMFxResultState* TransformationResultBlockPrivate::appendState(int stateId, const std::vector<int>& blockIds)
{
    QMFxResultState* pResState = new (std::nothrow) QMFxResultState;
    QDL_ASSERT(pResState);
    if (!pResState) return nullptr;
    pResState->m_iStateID = stateId;
    if (!blockIds.empty()) pResState->m_aiBlockIDs.Append(blockIds.data(), static_cast<int>(blockIds.size()));
    if (!block()->AddState(pResState)) {
        delete pResState;
        return nullptr;
    }
    return pResState;
}

bool TransformationResultBlockPrivate::addTransformationResultValuesBlock(int transformationResultValuesBlockId,
                                                                          int stateId)
{
    QDL_ASSERT(transformationResultValuesBlockId >= 0);
    if (transformationResultValuesBlockId < 0) return false;
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0) return false;
    if (!block()) return false;

    QMFxResultState* pResState = block()->FindState(stateId);
    if (!pResState) pResState = appendState(stateId, std::vector<int>());
    if (!pResState) return false;
    pResState->m_aiBlockIDs.FindOrAppend(transformationResultValuesBlockId);
    return true;
}

bool TransformationResultBlockPrivate::setTransformationResultValuesBlocks(
    const std::vector<int>& transformationResultValuesBlockIds, int stateId)
{
    const size_t numBlocks = transformationResultValuesBlockIds.size();
    QDL_ASSERT(!transformationResultValuesBlockIds.empty() && numBlocks > 0);
    if (numBlocks == 0) return false;
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0) return false;
    if (numBlocks > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Too many transformation result values block ids (%1) given.")
                           .arg(static_cast<qdl::uint64>(numBlocks)));
        return false;
    }
    if (!block()) return false;

    QMFxResultState* pResState = block()->FindState(stateId);
    if (!pResState) return appendState(stateId, transformationResultValuesBlockIds) != nullptr;
    pResState->m_aiBlockIDs.Free();
    pResState->m_aiBlockIDs.Append(transformationResultValuesBlockIds.data(), static_cast<int>(numBlocks));
    return true;
}

size_t TransformationResultBlockPrivate::stateCount() const
{
    if (!block()) return 0;
    const int count = block()->GetNumStates();
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t TransformationResultBlockPrivate::stateIndex(int stateId) const
{
    const size_t count = stateCount();
    for (size_t i = 0; i < count; ++i) {
        const QMFxResultState* pResState = stateAt(i);
        if (pResState && pResState->m_iStateID == stateId) return i;
    }
    return kUndefinedIndex;
}

int TransformationResultBlockPrivate::stateId(size_t stateIndex) const
{
    const QMFxResultState* pResState = stateAt(stateIndex);
    return pResState ? pResState->m_iStateID : -1;
}

} // namespace qmfx
} // namespace zek
