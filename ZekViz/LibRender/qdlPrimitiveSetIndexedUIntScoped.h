#pragma once
// A window onto a shared array of 32-bit indices (see PrimitiveSetIndexedScoped).

#include "qdlPrimitiveSetIndexedScoped.h"

namespace qdl {

class PrimitiveSetIndexedUIntScoped : public PrimitiveSetIndexedScoped<unsigned int> {
public:
    // No array, an empty window.
    explicit PrimitiveSetIndexedUIntScoped(PrimitiveType primitiveType);
};

} // namespace qdl
