#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class TransformationResultBlockPrivate;

class ZEKQMFX_EXPORT TransformationResultBlock : public Block {
public:
};

} // namespace qmfx
} // namespace zek
