#pragma once

#include "QMFxSetBlock.h"
#include "zekPtrRef.h"
#include "zekqmfxCallLock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxWrappedBlock.h"

#include <vector>

namespace zek {
namespace qmfx {

class SetBlockPrivate {
public:
    // A new stored set block without a database. The groups it makes share
    // calls, the set block's mutex.
    SetBlockPrivate(int blockId, bool itemsByIds, CallMutex calls);
    // Holds block (a new empty one when null) and wraps each items record it
    // lists in a group.
    SetBlockPrivate(QMFxSetBlock* block, int blockId, CallMutex calls);
    // Unlists the records of the groups added here, so that the stored block
    // never frees or later uses them, then lets go of the groups and the block.
    virtual ~SetBlockPrivate();
    SetBlockPrivate(const SetBlockPrivate&) = delete;
    SetBlockPrivate& operator=(const SetBlockPrivate&) = delete;

    SetItemGroup* itemGroup(size_t index) const;
    void addItemGroup(SetItemGroup* itemGroup);
    // The first group for that block id, made and added when there is none.
    // Its items are about to change, so the block counts them from now on.
    SetItemGroup* groupForBlockId(int itemGroupId);

    WrappedBlock<QMFxSetBlock> m_setBlock;
    std::vector<zek::PtrRef<SetItemGroup>> m_itemGroups;
    // The first m_wrappedGroupCount groups wrap records the stored block owns.
    size_t m_wrappedGroupCount;
    const CallMutex m_calls;
};

} // namespace qmfx
} // namespace zek
