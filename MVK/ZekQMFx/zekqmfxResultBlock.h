#pragma once

#include "zekqmfxBlock.h"

namespace zek {
namespace qmfx {

class ResultBlockPrivate;

class ZEKQMFX_EXPORT ResultBlock : public Block {
public:
    enum ResultType { UNKNOWN_TYPE = -1, SCALAR = 0, VECTOR = 1, DISPLACEMENT = 2, TENSOR = 3 };
    enum ResultMapping {
        UNKNOWN_MAPPING = -1,
        NODE_MAPPING = 0,
        ELEMENT_MAPPING = 1,
        ELEMENT_NODE_MAPPING = 3,
        ELEMENT_FACE_MAPPING = 4
    };
    enum StrainType { STRAINTYPE_NONE = -1, STRAINTYPE_ENGINEERING = 0, STRAINTYPE_STANDARD = 1 };
};

} // namespace qmfx
} // namespace zek
