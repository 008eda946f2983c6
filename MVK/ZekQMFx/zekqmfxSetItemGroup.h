#pragma once
// SetItemGroup: the items of one block that a set lists, as ids or indices.
// Shared by callers and set blocks through counted references; the group
// owns its items record, which each set block it was added to lists for as
// long as that set block lives.
//
// Threads: every call holds the group's mutex. A group of a set block (one
// that a database handed out, or one the block made for addItem) shares the
// block's mutex, and so the file's for a block a database handed out. A group
// the caller makes has a mutex of its own; once added to set blocks it is
// read by their calls and by the writes of them: change it only while no
// other thread uses those blocks.

#include "zekqmfxBlock.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class QMFxSetBlock;
struct QMFxSetBlockItems;

namespace zek {
namespace qmfx {

class SetBlockPrivate;
class SetItemGroupPrivate;

class ZEKQMFX_EXPORT SetItemGroup : public zek::RefCountedObject {
public:
    // Block id -1, no block type (ILLEGAL), no items.
    SetItemGroup();
    ~SetItemGroup() override;
    SetItemGroup(const SetItemGroup&) = delete;
    SetItemGroup& operator=(const SetItemGroup&) = delete;

    // The block whose items these are; unchecked.
    int blockId() const;
    void setBlockId(int blockId);
    Block::BlockType blockType() const;
    // ILLEGAL or a value outside the enumeration (logged) stores no type. A
    // set block holds groups of ELEMENTS only: writing one with a group of
    // any other type (or of none) is refused.
    void setBlockType(Block::BlockType blockType);

    size_t itemCount() const;
    // Precondition index < itemCount() (reported; 0 then).
    int itemIdOrIndex(size_t index) const;
    // Replaces the items; an empty list is reported and leaves none.
    void setItems(const std::vector<int>& itemIdOrIndices);
    // Appends the items in order; an empty list changes nothing.
    void addItems(const std::vector<int>& itemIdOrIndices);
    void addItem(int itemIdOrIndex);

    // The group's own record (not a copy), valid while the group lives.
    QMFxSetBlockItems* internal_qmfxSetBlockItems();
    // The mutex that every call of the group holds (see Threads above), for a
    // binding that takes it first to learn whether a call would wait for it.
    const std::shared_ptr<std::recursive_mutex>& internal_callMutex() const;

private:
    friend class SetBlockPrivate;
    // A group over a record that a set block read from a file owns; the
    // group keeps that block alive.
    SetItemGroup(QMFxSetBlockItems* items, QMFxSetBlock* owner, const std::shared_ptr<std::recursive_mutex>& calls);
    // A new group of a set block, sharing its mutex.
    explicit SetItemGroup(const std::shared_ptr<std::recursive_mutex>& calls);
    std::unique_lock<std::recursive_mutex> lockCalls() const;

    SetItemGroupPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
