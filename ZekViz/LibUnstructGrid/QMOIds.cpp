// Item and result identifiers.
#include "QMOIds.h"

#include <type_traits>

// Checks at compile time that the identifiers can be copied as raw bytes and that three of them
// keep their exact size, then defines the validity test that depends on the item type.
static_assert(std::is_trivially_copyable<QMIndexID>::value, "plain value");
static_assert(std::is_trivially_copyable<QMGeoPartID>::value, "plain value");
static_assert(std::is_trivially_copyable<QMStatePartID>::value, "plain value");
static_assert(std::is_trivially_copyable<QMPartItem>::value, "plain value");
static_assert(std::is_trivially_copyable<QMResultID>::value, "plain value");
static_assert(std::is_trivially_copyable<QMIDPair>::value, "plain value");
static_assert(sizeof(QMResultID) == 8, "byte image of QM_PT_RESULT_ID: two 32-bit ints");
static_assert(sizeof(QMStatePartID) == 16, "four 32-bit ints");
static_assert(sizeof(QMPartItem) == 24, "byte image of QM_PT_PART_ITEM: five ints, the sub-item, three bytes");

QMbool QMPartItem::IsValid(int iItemType) const
{
    if (iItemType <= 0) return false;
    if (iItemType <= 4) return iItemIndex >= 0 && QMGeoPartID::IsValid();
    // Sub-item 255 means none, so item 12 of a valid part passes as type 3 but fails as type 6.
    if (iItemType <= 8) return ubSubItemIndex != 255 && iItemIndex >= 0 && QMGeoPartID::IsValid();
    if (iItemType == 9) return QMGeoPartID::IsValid();
    // Reached from type 10 up, where even a default-constructed item passes.
    return true;
}
