#pragma once
// Collects the distinct undirected edges of any number of primitives and face lists and hands
// them out as line indices, sorted by their packed key (smaller index, then larger). Edges whose
// two indices are equal are skipped; index values are not checked against any vertex count.

#include "qdlArrayTypes.h"
#include "qdlTypes.h"

#include <set>

namespace qdl {

class MeshEdgeExtractor {
public:
    MeshEdgeExtractor();

    // indexCount / verticesPerPrimitive closed primitives stored back to back; trailing indices are
    // ignored, points (1 vertex) add nothing.
    void insertPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount);
    // Nothing when the array holds fewer indices than one primitive.
    void insertPrimitives(unsigned int verticesPerPrimitive, const UIntArray& indices);
    void insertFaceList(const UIntArray& faceList);

    // Two entries per edge, the smaller index first.
    ref<UIntArray> lineIndices() const;

private:
    std::set<int64> m_edgeSet;
};

} // namespace qdl
