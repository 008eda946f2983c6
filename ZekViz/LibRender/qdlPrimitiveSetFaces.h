#pragma once
// Walks over the faces of a primitive set for the geometry drawable's own readers of the vertex
// arrays (face lists, normals, welding, immediate mode), with the check that a face's indices
// lie inside the vertex data: a face outside is skipped with the assertion
// "vertexIndex < vertexCount". Faces of POINTS, LINES and TRIANGLES have indices of their own
// and are skipped one by one; strips, loops and fans share indices between faces, so one index
// outside skips the whole set.

#include "qdlAssert.h"
#include "qdlPrimitiveSet.h"

#include <cstddef>

namespace qdl {
namespace internal {

// How many indices a face takes in a set's index run; 0 where faces share indices.
inline size_t indicesPerFace(PrimitiveType primitiveType)
{
    switch (primitiveType) {
    case POINTS: return 1;
    case LINES: return 2;
    case TRIANGLES: return 3;
    default: return 0;
    }
}

// True when every index lies below vertexLimit; else asserted once, and false.
inline bool faceIndicesInRange(const unsigned int* indices, size_t count, size_t vertexLimit)
{
    for (size_t i = 0; i < count; ++i) {
        const bool inRange = indices[i] < vertexLimit;
        QDL_ASSERT_EXPR(inRange, "vertexIndex < vertexCount");
        if (!inRange) return false;
    }
    return true;
}

// The same for every index of the set.
inline bool setIndicesInRange(const PrimitiveSet& set, size_t vertexLimit)
{
    const size_t n = set.indexCount();
    for (size_t j = 0; j < n; ++j) {
        const unsigned int index = set.index(j);
        if (!faceIndicesInRange(&index, 1, vertexLimit)) return false;
    }
    return true;
}

// Calls onIndex(vertex index) for each index of the faces that lie inside the vertex data, in
// the set's order; a trailing incomplete face counts as a face.
template <typename OnIndex>
void forEachIndexOfValidFaces(const PrimitiveSet& set, size_t vertexLimit, OnIndex onIndex)
{
    const size_t n = set.indexCount();
    const size_t unit = indicesPerFace(set.primitiveType());
    if (unit == 0) {
        if (!setIndicesInRange(set, vertexLimit)) return;
        for (size_t j = 0; j < n; ++j) onIndex(set.index(j));
        return;
    }
    unsigned int face[3];
    for (size_t first = 0; first < n; first += unit) {
        const size_t count = unit < n - first ? unit : n - first;
        for (size_t k = 0; k < count; ++k) face[k] = set.index(first + k);
        if (!faceIndicesInRange(face, count, vertexLimit)) continue;
        for (size_t k = 0; k < count; ++k) onIndex(face[k]);
    }
}

// Calls onTriangle(a, b, c) for each triangle of the set in order: TRIANGLES give whole triples
// only, strips keep one winding (odd triangles swap their last two vertices), points and lines
// give none, and an unknown type reports "Unhandled primitive for normal calculation".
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
