#pragma once
// The triangles of a primitive set as vertex triples, for the operations that read a drawable's
// sets as triangles (face lists, normals). Strips keep one winding: odd triangles swap their last
// two vertices. Points and lines give none; an unknown type reports "Unhandled primitive for
// normal calculation" and gives none.

#include "qdlAssert.h"
#include "qdlPrimitiveSet.h"

#include <cstddef>

namespace qdl {
namespace internal {

// Calls onTriangle(a, b, c) for each triangle in order; TRIANGLES sets give whole triples only.
template <typename OnTriangle>
void forEachTriangle(const PrimitiveSet& set, OnTriangle onTriangle)
{
    const size_t n = set.indexCount();
    switch (set.primitiveType()) {
    case POINTS:
    case LINES:
    case LINE_LOOP:
    case LINE_STRIP: break;
    case TRIANGLES:
        for (size_t i = 0; i + 2 < n; i += 3) onTriangle(set.index(i), set.index(i + 1), set.index(i + 2));
        break;
    case TRIANGLE_STRIP:
        for (size_t k = 2; k < n; ++k) {
            if (k % 2 == 0)
                onTriangle(set.index(k - 2), set.index(k - 1), set.index(k));
            else
                onTriangle(set.index(k - 2), set.index(k), set.index(k - 1));
        }
        break;
    case TRIANGLE_FAN:
        for (size_t k = 2; k < n; ++k) onTriangle(set.index(0), set.index(k - 1), set.index(k));
        break;
    default: QDL_FAIL_MSG("Unhandled primitive for normal calculation"); break;
    }
}

} // namespace internal
} // namespace qdl
