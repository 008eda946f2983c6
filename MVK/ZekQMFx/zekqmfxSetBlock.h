#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class SetBlockPrivate;

class ZEKQMFX_EXPORT SetBlock : public Block {
public:
    enum ItemType {
        ELEMENT = 0,
        UNKNOWN_ITEM_TYPE = 1
    };
};

} // namespace qmfx
} // namespace zek
