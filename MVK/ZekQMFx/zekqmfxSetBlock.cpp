/*
 * Edits a named set of items on top of a QMFxSetBlock, with a SetItemGroup for each items record.
 * SetBlock takes the call mutex and hands the work to SetBlockPrivate, which keeps m_itemGroups
 * beside the stored block's own list. Groups wrapped at construction come first in that vector and
 * added ones follow, a split that the destructor relies on. Adding items through the set goes by
 * groupForBlockId, which finds or makes the group.
 */
#include "zekqmfxSetBlock.h"

#include "qdlAssert.h"
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"
#include "zekqmfxSetBlockPrivate.h"

#include <climits>

namespace zek {
namespace qmfx {

SetBlockPrivate::SetBlockPrivate(int blockId, bool itemsByIds, CallMutex calls)
    : m_setBlock(new QMFxSetBlock(nullptr, blockId)), m_wrappedGroupCount(0), m_calls(std::move(calls))
{
    QDL_ASSERT(m_setBlock);
    if (m_setBlock) m_setBlock->SetItemsSpecifiedAsIDs(itemsByIds);
}

SetBlockPrivate::SetBlockPrivate(QMFxSetBlock* block, int blockId, CallMutex calls)
    : m_setBlock(block ? block : new QMFxSetBlock(nullptr, blockId)), m_wrappedGroupCount(0), m_calls(std::move(calls))
{
    QDL_ASSERT(block);
    for (int i = 0; i < m_setBlock->GetNumSetBlockItems(); ++i) {
        QMFxSetBlockItems* items = m_setBlock->GetSetBlockItems(i);
        // Uses m_calls because the initializer list has already moved from calls. Passing the
        // stored block as owner lets a group outlive this object.
        if (items) m_itemGroups.push_back(zek::PtrRef<SetItemGroup>(new SetItemGroup(items, m_setBlock.get(), m_calls)));
    }
    m_wrappedGroupCount = m_itemGroups.size();
}

SetBlockPrivate::~SetBlockPrivate()
{
    // Goes back from the last group to the first added one: with 2 wrapped and 5 in total, i runs
    // 5, 4, 3 and detaches indices 4, 3, 2. This must precede the clear, which can delete those
    // records with their groups.
    for (size_t i = m_itemGroups.size(); i > m_wrappedGroupCount; --i)
        m_setBlock->DetachSetBlockItems(m_itemGroups[i - 1]->internal_qmfxSetBlockItems());
    m_itemGroups.clear();
}

SetItemGroup* SetBlockPrivate::itemGroup(size_t index) const
{
    QDL_ASSERT_MSG(index < m_itemGroups.size(), "Item group index out of bounds");
    if (index >= m_itemGroups.size()) return nullptr;
    return m_itemGroups[index].get();
}

void SetBlockPrivate::addItemGroup(SetItemGroup* itemGroup)
{
    QDL_ASSERT(itemGroup);
    if (!itemGroup) return;
    m_itemGroups.push_back(zek::PtrRef<SetItemGroup>(itemGroup));
    // A refused record leaves the vector too, so the destructor does not detach one that was never
    // listed.
    if (!m_setBlock->AddSetBlockItems(itemGroup->internal_qmfxSetBlockItems())) m_itemGroups.pop_back();
    // A block read from a file counts its items from now on, not the total it read.
    m_setBlock->SetTotalNumItems(-1);
}

SetItemGroup* SetBlockPrivate::groupForBlockId(int itemGroupId)
{
    // Needed here because itemsChanged() does nothing for a group that owns its record, and
    // SetBlock::addItems writes to the array directly.
    m_setBlock->SetTotalNumItems(-1);
    // Groups may share a block id; the first in list order wins. blockId() takes the group's mutex
    // while the set's is held, and for a group the caller made that is a second mutex.
    for (const zek::PtrRef<SetItemGroup>& group : m_itemGroups)
        if (group->blockId() == itemGroupId) return group.get();
    zek::PtrRef<SetItemGroup> group(new SetItemGroup(m_calls));
    const bool elements = Convert::binaryIdFromSetItemType(m_setBlock->GetItemType()) == SetBlock::ELEMENT;
    group->setBlockType(elements ? Block::ELEMENTS : Block::ILLEGAL);
    addItemGroup(group.get());
    // The block lists the group's own record, so an id set after the listing still reaches it.
    group->setBlockId(itemGroupId);
    return group.get();
}

SetBlock::SetBlock(int blockId, bool itemsByIds)
    : Block(blockId), m_private(new SetBlockPrivate(blockId, itemsByIds, callMutex()))
{
}

SetBlock::SetBlock(QMFxSetBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_private(new SetBlockPrivate(block, blockId, callMutex()))
{
}

SetBlock::~SetBlock()
{
    // Groups deleted below lock again in their destructors; a shared mutex allows that because it
    // is recursive.
    const auto callLock = lockCalls();
    delete m_private;
}

int SetBlock::setId() const
{
    const auto callLock = lockCalls();
    return m_private->m_setBlock->GetSetID();
}

void SetBlock::setSetId(int setId)
{
    const auto callLock = lockCalls();
    m_private->m_setBlock->SetSetID(setId);
}

zek::Str SetBlock::setName() const
{
    const auto callLock = lockCalls();
    return QMToStr(m_private->m_setBlock->GetName());
}

void SetBlock::setSetName(const zek::Str& name)
{
    const auto callLock = lockCalls();
    m_private->m_setBlock->SetName(QMFromStr(name));
}

SetBlock::ItemType SetBlock::itemType() const
{
    const auto callLock = lockCalls();
    return Convert::binaryIdFromSetItemType(m_private->m_setBlock->GetItemType());
}

void SetBlock::setItemType(ItemType itemType)
{
    const auto callLock = lockCalls();
    m_private->m_setBlock->SetItemType(Convert::setItemTypeFromBinaryId(itemType));
}

size_t SetBlock::totalItemCount() const
{
    const auto callLock = lockCalls();
    const int total = m_private->m_setBlock->GetTotalNumItems();
    // A negative total would turn into a huge size_t, so it reads as 0.
    return total < 0 ? 0 : static_cast<size_t>(total);
}

int SetBlock::itemGroupCount() const
{
    const auto callLock = lockCalls();
    return m_private->m_setBlock->GetNumSetBlockItems();
}

SetItemGroup* SetBlock::itemGroup(size_t index)
{
    const auto callLock = lockCalls();
    return m_private->itemGroup(index);
}

const SetItemGroup* SetBlock::itemGroup(size_t index) const
{
    const auto callLock = lockCalls();
    return m_private->itemGroup(index);
}

void SetBlock::addItemGroup(SetItemGroup* itemGroup)
{
    const auto callLock = lockCalls();
    m_private->addItemGroup(itemGroup);
}

void SetBlock::addItem(int itemIdOrIndex, int itemGroupId)
{
    const auto callLock = lockCalls();
    m_private->groupForBlockId(itemGroupId)->addItem(itemIdOrIndex);
}

void SetBlock::addItems(const int* itemIdOrIndices, size_t itemCount, int itemGroupId)
{
    const auto callLock = lockCalls();
    QDL_ASSERT(itemIdOrIndices || itemCount == 0);
    if (!itemIdOrIndices && itemCount > 0) return;
    // The group is made even for a count of 0: addItems(nullptr, 0, 7) leaves an empty group for
    // block 7 if there was none.
    QMIntArray& items = m_private->groupForBlockId(itemGroupId)->internal_qmfxSetBlockItems()->m_aiItems;
    if (itemCount == 0) return;
    QDL_ASSERT_MSG(itemCount <= static_cast<size_t>(INT_MAX - items.GetNumItems()), "Too many items");
    // Subtracting keeps the test from overflowing: with 2147483600 items present there is room for
    // 47, so 48 are refused whole.
    if (itemCount > static_cast<size_t>(INT_MAX - items.GetNumItems())) return;
    items.Append(itemIdOrIndices, static_cast<int>(itemCount));
}

QMFxBlock* SetBlock::internal_qmfxBlock() const
{
    return m_private->m_setBlock.get();
}

} // namespace qmfx
} // namespace zek
