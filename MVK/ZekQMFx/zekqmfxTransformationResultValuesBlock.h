#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class TransformationResultValuesBlockPrivate;

class ZEKQMFX_EXPORT TransformationResultValuesBlock : public Block {
public:
};

} // namespace qmfx
} // namespace zek
