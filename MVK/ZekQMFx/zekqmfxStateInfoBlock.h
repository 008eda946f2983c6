#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class StateInfoBlockPrivate;

class ZEKQMFX_EXPORT StateInfoBlock : public Block {
public:
    enum ReferenceValueType {
        TIME = 0,
        FREQUENCY = 1,
        LOADCASE = 2,
        OTHER = 3
    };
};

} // namespace qmfx
} // namespace zek
