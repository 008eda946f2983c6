#pragma once
// A window onto a shared array of 16-bit indices (see PrimitiveSetIndexedScoped).

#include "qdlPrimitiveSetIndexedScoped.h"

namespace qdl {

class PrimitiveSetIndexedUShortScoped : public PrimitiveSetIndexedScoped<unsigned short> {
public:
    // No array, an empty window.
    explicit PrimitiveSetIndexedUShortScoped(PrimitiveType primitiveType);
};

} // namespace qdl
