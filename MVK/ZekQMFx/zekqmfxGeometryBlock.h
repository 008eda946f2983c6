#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class GeometryBlockPrivate;

class ZEKQMFX_EXPORT GeometryBlock : public Block {
public:
};

} // namespace qmfx
} // namespace zek
