/*
 * Holds one block's list of item ids or indices in a QMFxSetBlockItems record, which is either the
 * group's own or lent by a stored set block. m_owner tells the two apart: when set, it keeps the
 * lending block alive, spares the record from deletion and has its item total reset after changes.
 * SetItemGroup locks the mutex around its accessors and reaches the record through
 * SetItemGroupPrivate.
 */
#include "zekqmfxSetItemGroup.h"

#include "qdlAssert.h"
#include "zekqmfxConvert.h"
#include "zekqmfxSetItemGroupPrivate.h"

#include <climits>

namespace zek {
namespace qmfx {

// A null mutex is replaced by a new one, so m_calls can be locked without a check.
SetItemGroupPrivate::SetItemGroupPrivate(CallMutex calls)
    : m_setBlockItems(new QMFxSetBlockItems), m_calls(calls ? std::move(calls) : newCallMutex())
{
}

SetItemGroupPrivate::SetItemGroupPrivate(QMFxSetBlockItems* items, QMFxSetBlock* owner, CallMutex calls)
    : m_setBlockItems(items),
      m_owner(new WrappedBlock<QMFxSetBlock>(owner)),
      m_calls(calls ? std::move(calls) : newCallMutex())
{
}

SetItemGroupPrivate::~SetItemGroupPrivate()
{
    // A lent record belongs to its set block, so deleting it here would free it twice.
    if (!m_owner) delete m_setBlockItems;
}

void SetItemGroupPrivate::itemsChanged()
{
    if (m_owner) m_owner->get()->SetTotalNumItems(-1);
}

SetItemGroup::SetItemGroup() : m_private(new SetItemGroupPrivate(newCallMutex())) {}

SetItemGroup::SetItemGroup(const std::shared_ptr<std::recursive_mutex>& calls)
    : m_private(new SetItemGroupPrivate(calls))
{
}

SetItemGroup::SetItemGroup(QMFxSetBlockItems* items, QMFxSetBlock* owner,
                           const std::shared_ptr<std::recursive_mutex>& calls)
    : m_private(new SetItemGroupPrivate(items, owner, calls))
{
}

SetItemGroup::~SetItemGroup()
{
    // The mutex outlives the lock: the group may hold its last reference.
    const CallMutex calls = m_private->m_calls;
    const CallLock callLock = zek::qmfx::lockCalls(calls);
    delete m_private;
}

const std::shared_ptr<std::recursive_mutex>& SetItemGroup::internal_callMutex() const
{
    return m_private->m_calls;
}

std::unique_lock<std::recursive_mutex> SetItemGroup::lockCalls() const
{
    // The qualified name is needed: inside the class, lockCalls alone finds this member, which
    // takes no argument. The mutex is recursive, so a set block's call that already holds it can
    // call its groups.
    return zek::qmfx::lockCalls(m_private->m_calls);
}

int SetItemGroup::blockId() const
{
    const auto callLock = lockCalls();
    return m_private->m_setBlockItems->m_iBlockID;
}

void SetItemGroup::setBlockId(int blockId)
{
    const auto callLock = lockCalls();
    m_private->m_setBlockItems->m_iBlockID = blockId;
}

Block::BlockType SetItemGroup::blockType() const
{
    const auto callLock = lockCalls();
    const int type = m_private->m_setBlockItems->m_iBlockType;
    if (type == QMFX_INVALID_BLOCK_TYPE) return Block::ILLEGAL;
    return Convert::apiBinaryIdFromQMFxBlockType(type);
}

void SetItemGroup::setBlockType(Block::BlockType blockType)
{
    const auto callLock = lockCalls();
    m_private->m_setBlockItems->m_iBlockType = Convert::apiQMFxBlockTypeFromBinaryId(blockType);
}

size_t SetItemGroup::itemCount() const
{
    const auto callLock = lockCalls();
    return static_cast<size_t>(m_private->m_setBlockItems->m_aiItems.GetNumItems());
}

int SetItemGroup::itemIdOrIndex(size_t index) const
{
    const auto callLock = lockCalls();
    const QMIntArray& items = m_private->m_setBlockItems->m_aiItems;
    return items[index];
}

void SetItemGroup::setItems(const std::vector<int>& itemIdOrIndices)
{
    const auto callLock = lockCalls();
    const size_t count = itemIdOrIndices.size();
    QDL_ASSERT_MSG(count <= INT_MAX, "Too many items");
    // Returns before Alloc, so a list that is too long leaves the old items in place.
    if (count > INT_MAX) return;
    QMIntArray& items = m_private->m_setBlockItems->m_aiItems;
    items.Alloc(static_cast<int>(count));
    if (count > 0) items.SetData(itemIdOrIndices.data(), static_cast<int>(count), 0);
    m_private->itemsChanged();
}

void SetItemGroup::addItems(const std::vector<int>& itemIdOrIndices)
{
    const auto callLock = lockCalls();
    // Leaving here also keeps a lent block's stored total as it was read.
    if (itemIdOrIndices.empty()) return;
    QMIntArray& items = m_private->m_setBlockItems->m_aiItems;
    const size_t oldCount = static_cast<size_t>(items.GetNumItems());
    const size_t count = itemIdOrIndices.size();
    QDL_ASSERT_MSG(count <= INT_MAX - oldCount, "Too many items");
    // oldCount comes from an int, so the subtraction cannot wrap.
    if (count > INT_MAX - oldCount) return;
    items.Resize(static_cast<int>(oldCount + count));
    // Writes behind the old items: 3 present and 2 new give a size of 5, with the copy starting at
    // index 3.
    items.SetData(itemIdOrIndices.data(), static_cast<int>(count), static_cast<int>(oldCount));
    m_private->itemsChanged();
}

void SetItemGroup::addItem(int itemIdOrIndex)
{
    const auto callLock = lockCalls();
    m_private->m_setBlockItems->m_aiItems.Append(itemIdOrIndex);
    m_private->itemsChanged();
}

// Changes made through this pointer bypass itemsChanged(), so whoever makes them must reset the
// block's total, as SetBlockPrivate::groupForBlockId does.
QMFxSetBlockItems* SetItemGroup::internal_qmfxSetBlockItems()
{
    return m_private->m_setBlockItems;
}

} // namespace qmfx
} // namespace zek
