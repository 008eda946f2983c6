#pragma once
// SetBlock: a named set of elements, given per element block as element ids
// or element indices. The items of one referenced block form one item group.
// Database::writeBlock refuses a set with a group of another block type than
// Block::ELEMENTS (or of none), naming the set, the group and the type; a set
// read from a file that holds such groups has its element groups, and a
// warning names each group left out.

#include "zekqmfxBlock.h"
#include "zekqmfxSetItemGroup.h"
#include "zekStr.h"

#include <cstddef>

class QMFxSetBlock;

namespace zek {
namespace qmfx {

class SetBlockPrivate;

class ZEKQMFX_EXPORT SetBlock : public Block {
public:
    enum ItemType : int {
        ELEMENT = 0,
        UNKNOWN_ITEM_TYPE = 1
    };

    // An empty element set: set id -1, no name, items as ids when itemsByIds.
    SetBlock(int blockId, bool itemsByIds);
    // Lets go of the item groups; each group keeps its items.
    ~SetBlock() override;

    int setId() const;
    void setSetId(int setId);
    zek::Str setName() const;
    void setSetName(const zek::Str& name);
    // Always ELEMENT: only element sets are stored, other types are ignored.
    ItemType itemType() const;
    void setItemType(ItemType itemType);

    // The items over all groups; 2147483647 for a new block without groups.
    size_t totalItemCount() const;
    int itemGroupCount() const;
    // Borrowed; the block keeps its reference. Precondition index below the
    // number of groups (reported; null then).
    SetItemGroup* itemGroup(size_t index);
    const SetItemGroup* itemGroup(size_t index) const;
    // Takes a reference to the group and lists its items record; later changes
    // to the group are what the block writes. A group may be listed by several
    // blocks; null is reported and ignored.
    void addItemGroup(SetItemGroup* itemGroup);
    // Appends to the first group whose blockId() is itemGroupId, made (with
    // type ELEMENTS) when there is none.
    void addItem(int itemIdOrIndex, int itemGroupId);
    // The same for itemCount values read from itemIdOrIndices (null with a
    // count above 0 is reported and adds nothing).
    void addItems(const int* itemIdOrIndices, size_t itemCount, int itemGroupId);

private:
    friend class DatabasePrivate;
    // Wraps a set block read from a database; its stored item groups become
    // the block's groups.
    SetBlock(QMFxSetBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    SetBlockPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
