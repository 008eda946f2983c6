#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class ResultValuesBlockPrivate;

class ZEKQMFX_EXPORT ResultValuesBlock : public Block {
public:
    enum ResultValueDimension { SCALAR1D = 1, VECTOR3D = 3, TENSOR6D = 6 };
};

} // namespace qmfx
} // namespace zek
