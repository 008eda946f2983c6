/*
 * Stores the numbers of one result as 1, 3 or 6 floats per item, with the id of the block the
 * items belong to and, if chosen at construction, one id per item. Values arrive whole through
 * setResultValues, or item by item through the add methods, which use room reserved by
 * allocateResultValues and do not enlarge it. ResultValuesBlock takes the call lock and passes
 * both kinds of filling to ResultValuesBlockPrivate, which checks ids, dimension and sizes before
 * changing the wrapped QMFxResultValuesBlock. The flag m_mapToItemIds governs both ways: it
 * decides whether ids must be given or must be absent.
 */
#include "zekqmfxResultValuesBlock.h"

#include "qdlAssert.h"
#include "zekqmfxCopyOut.h"
#include "zekqmfxLog.h"
#include "zekqmfxResultValuesBlockPrivate.h"

#include <climits>

namespace zek {
namespace qmfx {

namespace {

// Compares items in use with items allocated. With room for 2, the first two additions pass (0 <
// 2, 1 < 2) and the third is refused (2 < 2 is false).
bool hasRoom(const QMArray& array)
{
    return array.GetNumItems() < array.GetNumAllocated();
}

} // namespace

// m_mapToItemIds records the choice made here, before an id list exists; the later fills are
// checked against it. The enumerators equal the floats per item, which is why dimension can go to
// SetDimension as it is.
ResultValuesBlockPrivate::ResultValuesBlockPrivate(int blockId, ResultValuesBlock::ResultValueDimension dimension,
                                                   bool mapToItemIds)
    : m_mapToItemIds(mapToItemIds), m_resultValuesBlock(new QMFxResultValuesBlock(nullptr, blockId))
{
    QDL_ASSERT(m_resultValuesBlock);
    if (dimension == ResultValuesBlock::SCALAR1D || dimension == ResultValuesBlock::VECTOR3D ||
        dimension == ResultValuesBlock::TENSOR6D) {
        m_resultValuesBlock->SetDimension(dimension);
    } else {
        QMFX_API_ERROR(qdl::String("Invalid dimension supplied."));
        m_resultValuesBlock->SetDimension(ResultValuesBlock::SCALAR1D);
    }
}

ResultValuesBlockPrivate::ResultValuesBlockPrivate(QMFxResultValuesBlock* block, int blockId)
    : m_mapToItemIds(false), m_resultValuesBlock(block ? block : new QMFxResultValuesBlock(nullptr, blockId))
{
    QDL_ASSERT(block);
    // Set in the body because the answer comes from the block finally held, which may be the
    // replacement for a null one. A stored block without ids therefore refuses ids in later fills.
    m_mapToItemIds = m_resultValuesBlock->HasIDs();
}

// Turns the stored float count back into the enumeration. A count other than 1, 3 or 6 trips the
// assert and, if execution goes on, is treated as TENSOR6D.
ResultValuesBlock::ResultValueDimension ResultValuesBlockPrivate::dimension() const
{
    const int numDimensions = m_resultValuesBlock->GetDimension();
    QDL_ASSERT(numDimensions == 1 || numDimensions == 3 || numDimensions == 6);
    if (numDimensions == 1) return ResultValuesBlock::SCALAR1D;
    if (numDimensions == 3) return ResultValuesBlock::VECTOR3D;
    return ResultValuesBlock::TENSOR6D;
}

// The tests all come before SetValues, so a refused call leaves the old values and ids in place.
// Sizes are counted in floats: a VECTOR3D block with 2 item ids needs exactly 6 values.
bool ResultValuesBlockPrivate::setResultValues(const std::vector<float>& resultValues,
                                               const std::vector<int>& mapToItemIds)
{
    if (m_mapToItemIds && mapToItemIds.empty()) {
        QDL_FAIL_MSG("ResultValuesBlock configured to use mapToItemIds, but no IDs provided");
        return false;
    }
    if (!m_mapToItemIds && !mapToItemIds.empty()) {
        QDL_FAIL_MSG("ResultValuesBlock configured to not use mapToItemIds, but IDs are provided");
        return false;
    }
    QDL_ASSERT(!resultValues.empty());
    if (resultValues.empty()) return false;
    // Scalars need no remainder test, since any count makes whole items. For vectors and tensors
    // the remainder test matters when no ids are given, because then nothing else catches a
    // partial item: 7 floats in a VECTOR3D block leave 7 % 3 = 1 and are refused.
    switch (dimension()) {
    case ResultValuesBlock::SCALAR1D:
        QDL_ASSERT(mapToItemIds.empty() || mapToItemIds.size() == resultValues.size());
        if (!(mapToItemIds.empty() || mapToItemIds.size() == resultValues.size())) return false;
        break;
    case ResultValuesBlock::VECTOR3D:
        QDL_ASSERT(resultValues.size() % 3 == 0);
        if (resultValues.size() % 3 != 0) return false;
        QDL_ASSERT(mapToItemIds.empty() || mapToItemIds.size() * 3 == resultValues.size());
        if (!(mapToItemIds.empty() || mapToItemIds.size() * 3 == resultValues.size())) return false;
        break;
    case ResultValuesBlock::TENSOR6D:
        QDL_ASSERT(resultValues.size() % 6 == 0);
        if (resultValues.size() % 6 != 0) return false;
        QDL_ASSERT(mapToItemIds.empty() || mapToItemIds.size() * 6 == resultValues.size());
        if (!(mapToItemIds.empty() || mapToItemIds.size() * 6 == resultValues.size())) return false;
        break;
    }
    QDL_ASSERT_MSG(resultValues.size() <= INT_MAX, "Too many result values");
    if (resultValues.size() > INT_MAX) return false;
    // The count passed is the number of floats, not of items, and must fit an int, hence the test
    // above. A null pointer stands for "no ids".
    return m_resultValuesBlock->SetValues(resultValues.data(), static_cast<int>(resultValues.size()),
                                          mapToItemIds.empty() ? nullptr : mapToItemIds.data());
}

// Compares two yes/no answers, so both mismatches fail: -1 on a block that maps to ids, and 7 on
// one that does not. On a mapping block 0 is a valid id.
bool ResultValuesBlockPrivate::checkItemId(int mapToItemId) const
{
    QDL_ASSERT_MSG((mapToItemId >= 0) == m_mapToItemIds,
                   "An item id must be given exactly when the block maps to item ids");
    return (mapToItemId >= 0) == m_mapToItemIds;
}

// A negative id needs no room, because checkItemId has by then made sure that the block takes no
// ids. Without an id list there is no room, so an id is refused until one has been made.
bool ResultValuesBlockPrivate::idRoomFor(int mapToItemId) const
{
    if (mapToItemId < 0) return true;
    const QMIntArray* ids = m_resultValuesBlock->GetIDs();
    return ids && hasRoom(*ids);
}

bool ResultValuesBlockPrivate::addResultValue1d(float scalarResultValue, int mapToItemId)
{
    if (!checkItemId(mapToItemId)) return false;
    QDL_ASSERT(m_resultValuesBlock->GetDimension() == ResultValuesBlock::SCALAR1D);
    if (m_resultValuesBlock->GetDimension() != ResultValuesBlock::SCALAR1D) return false;
    const QMFloatArray* floats = m_resultValuesBlock->GetFloatValues();
    // Room is tested in both the value list and the id list before anything is added, so that a
    // full id list cannot leave a value without its id.
    if (!floats || !hasRoom(*floats) || !idRoomFor(mapToItemId)) return false;
    return m_resultValuesBlock->AddValue(scalarResultValue, mapToItemId);
}

// Takes the same steps as addResultValue1d, but vectors live in a list of their own, where one
// entry is a whole x, y, z triple. Tensor blocks are refused by both add methods and are filled
// through setResultValues.
bool ResultValuesBlockPrivate::addResultValue3d(float x, float y, float z, int mapToItemId)
{
    if (!checkItemId(mapToItemId)) return false;
    QDL_ASSERT(m_resultValuesBlock->GetDimension() == ResultValuesBlock::VECTOR3D);
    if (m_resultValuesBlock->GetDimension() != ResultValuesBlock::VECTOR3D) return false;
    const QMVectorFloatArray* vectors = m_resultValuesBlock->GetVectorValues();
    if (!vectors || !hasRoom(*vectors) || !idRoomFor(mapToItemId)) return false;
    return m_resultValuesBlock->AddValue(QMVectorFloat(x, y, z), mapToItemId);
}

ResultValuesBlock::ResultValuesBlock(int blockId, ResultValueDimension dimension, bool mapToItemIds)
    : Block(blockId), m_private(new ResultValuesBlockPrivate(blockId, dimension, mapToItemIds))
{
}

ResultValuesBlock::ResultValuesBlock(QMFxResultValuesBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_private(new ResultValuesBlockPrivate(block, blockId))
{
}

// The private part is deleted while the lock is held, before the base destructor runs.
ResultValuesBlock::~ResultValuesBlock()
{
    const auto callLock = lockCalls();
    delete m_private;
}

int ResultValuesBlock::mapToBlockId() const
{
    const auto callLock = lockCalls();
    return m_private->m_resultValuesBlock->GetMapToBlockID();
}

bool ResultValuesBlock::setMapToBlockId(int blockId, Block::BlockType blockType)
{
    const auto callLock = lockCalls();
    QDL_ASSERT((blockType == Block::ELEMENTS) || (blockType == Block::NODES));
    if (blockType != Block::ELEMENTS && blockType != Block::NODES) return false;
    QDL_ASSERT(blockId >= 0);
    if (blockId < 0) return false;
    m_private->m_resultValuesBlock->SetMapToBlockID(blockId);
    return true;
}

std::vector<int> ResultValuesBlock::mapToItemIds() const
{
    const auto callLock = lockCalls();
    // The flag tells a block that takes no ids, where an empty result is normal, from one that
    // expects ids but has no list yet, which is logged.
    if (!m_private->m_mapToItemIds) return std::vector<int>();
    const QMIntArray* ids = m_private->m_resultValuesBlock->GetIDs();
    if (!ids) {
        QMFX_API_ERROR(qdl::String("Requested item ids of a result value block, but no IDs were available."));
        return std::vector<int>();
    }
    const int* data = ids->GetDataPointer();
    return copiedOut(data, static_cast<size_t>(ids->GetNumItems()));
}

// Asks the block rather than m_mapToItemIds, so a new block created to map to item ids can still
// answer false before its first fill.
bool ResultValuesBlock::hasMapToItemIds() const
{
    const auto callLock = lockCalls();
    return m_private->m_resultValuesBlock->HasIDs();
}

ResultValuesBlock::ResultValueDimension ResultValuesBlock::dimension() const
{
    const auto callLock = lockCalls();
    return m_private->dimension();
}

// Vectors are read from their own list, scalars and tensors from the plain float list. Both come
// back as one flat copy, and a missing list gives an empty vector. The nested dimension() call
// takes the call lock a second time.
std::vector<float> ResultValuesBlock::resultValues() const
{
    const auto callLock = lockCalls();
    QMFxResultValuesBlock* block = m_private->m_resultValuesBlock.get();
    if (dimension() == VECTOR3D) {
        // The cast below reads the vector list as plain floats, which works only if a
        // QMVectorFloat is three floats without padding. Two vectors then give 3 * 2 = 6 floats:
        // x, y, z, x, y, z.
        static_assert(sizeof(QMVectorFloat) == 3 * sizeof(float), "packed float triples");
        const QMVectorFloatArray* vectors = block->GetVectorValues();
        if (!vectors || !vectors->GetDataPointer()) return std::vector<float>();
        const float* data = reinterpret_cast<const float*>(vectors->GetDataPointer());
        return copiedOut(data, 3 * static_cast<size_t>(vectors->GetNumItems()));
    }
    const QMFloatArray* floats = block->GetFloatValues();
    if (!floats || !floats->GetDataPointer()) return std::vector<float>();
    const float* data = floats->GetDataPointer();
    return copiedOut(data, static_cast<size_t>(floats->GetNumItems()));
}

bool ResultValuesBlock::setResultValues(const std::vector<float>& resultValues, const std::vector<int>& mapToItemIds)
{
    const auto callLock = lockCalls();
    return m_private->setResultValues(resultValues, mapToItemIds);
}

// Call this before adding single items. The flag is passed along so that the reservation matches
// the block's choice about item ids, which idRoomFor later relies on.
bool ResultValuesBlock::allocateResultValues(int numResultValues)
{
    const auto callLock = lockCalls();
    QDL_ASSERT(numResultValues > 0);
    if (numResultValues <= 0) return false;
    return m_private->m_resultValuesBlock->Allocate(numResultValues, m_private->m_mapToItemIds, false);
}

bool ResultValuesBlock::addResultValue1d(float scalarResultValue, int mapToItemId)
{
    const auto callLock = lockCalls();
    return m_private->addResultValue1d(scalarResultValue, mapToItemId);
}

bool ResultValuesBlock::addResultValue3d(float vectorResultValueX, float vectorResultValueY,
                                         float vectorResultValueZ, int mapToItemId)
{
    const auto callLock = lockCalls();
    return m_private->addResultValue3d(vectorResultValueX, vectorResultValueY, vectorResultValueZ, mapToItemId);
}

// A missing target is logged but does not affect the result, which comes from the base check
// alone. A return value of true therefore does not prove that setMapToBlockId was called.
bool ResultValuesBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    const QMFxResultValuesBlock* block = m_private->m_resultValuesBlock.get();
    if (block->GetMapToBlockID() < 0)
        QMFX_API_ERROR(qdl::String("Target block id for mapping not set on result values block (block id %1)")
                           .arg(block->GetID()));
    return Block::checkValidity();
}

QMFxBlock* ResultValuesBlock::internal_qmfxBlock() const
{
    return m_private->m_resultValuesBlock.get();
}

} // namespace qmfx
} // namespace zek
