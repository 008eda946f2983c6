#pragma once

#include "QMFxSetBlock.h"
#include "zekqmfxCallLock.h"
#include "zekqmfxWrappedBlock.h"

#include <memory>

namespace zek {
namespace qmfx {

class SetItemGroupPrivate {
public:
    // A new record, owned by the group, whose calls hold that mutex.
    explicit SetItemGroupPrivate(CallMutex calls);
    // A record owned by owner, which the group holds.
    SetItemGroupPrivate(QMFxSetBlockItems* items, QMFxSetBlock* owner, CallMutex calls);
    virtual ~SetItemGroupPrivate();
    // After a change of the items: a lent record's block counts its items
    // again instead of the total it read.
    void itemsChanged();
    SetItemGroupPrivate(const SetItemGroupPrivate&) = delete;
    SetItemGroupPrivate& operator=(const SetItemGroupPrivate&) = delete;

    QMFxSetBlockItems* m_setBlockItems;
    // Null when the group owns m_setBlockItems.
    std::unique_ptr<WrappedBlock<QMFxSetBlock>> m_owner;
    // Never null: the group's own or its set block's.
    const CallMutex m_calls;
};

} // namespace qmfx
} // namespace zek
