#pragma once
// Mesh lines of a triangle surface whose triangles carry a key each: an edge shared by triangles of
// the same key is no mesh line. An edge is cancelled when a later triangle brings it with the key
// of the first triangle that brought it; a cancelled edge stays cancelled. Edges are hashed by
// their smaller index into one bucket per triangle held.

#include "qdlArrayTypes.h"
#include "qdlEdgeHashTable.h"

#include <vector>

namespace qdl {

class TriangleMeshEdgeExtractor {
public:
    TriangleMeshEdgeExtractor();

    // Three indices and one key per triangle; trailing indices are ignored. Fewer keys than
    // triangles are reported and add nothing. A later call goes on from the edges already held,
    // so two calls give what one call with both lists would. The key UNDEFINED_UINT marks a
    // cancelled edge and must not be used.
    void addTriangles(const UIntArray& indices, const UIntArray& triangleKeys);

    // Two indices per mesh line (smaller first), in the order the edges were first met.
    ref<UIntArray> lineIndices() const;

private:
    void addEdge(unsigned int p, unsigned int q, unsigned int triangleKey);

    EdgeHashTable m_edges;
    // Per entry the key of the first triangle that brought the edge, UNDEFINED_UINT once cancelled.
    std::vector<unsigned int> m_triKeys;
};

} // namespace qdl
