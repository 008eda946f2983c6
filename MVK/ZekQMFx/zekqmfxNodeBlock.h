#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class NodeBlockPrivate;

class ZEKQMFX_EXPORT NodeBlock : public Block {
public:
};

} // namespace qmfx
} // namespace zek
