#pragma once
// SetItemGroup: the items of one block that a set lists, as ids or indices.
// Shared by callers and set blocks through counted references; the group
// owns its items record, which each set block it was added to lists for as
// long as that set block lives.

#include "zekqmfxBlock.h"

#include <cstddef>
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
    // ILLEGAL or a value outside the enumeration (logged) stores no type.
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

private:
    friend class SetBlockPrivate;
    // A group over a record that a set block read from a file owns; the
    // group keeps that block alive.
    SetItemGroup(QMFxSetBlockItems* items, QMFxSetBlock* owner);

    SetItemGroupPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
