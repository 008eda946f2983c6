#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class GeometryInfoBlockPrivate;

class ZEKQMFX_EXPORT GeometryInfoBlock : public Block {
public:
};

} // namespace qmfx
} // namespace zek
