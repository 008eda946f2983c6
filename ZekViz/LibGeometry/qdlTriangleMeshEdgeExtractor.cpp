/*
 * Collects the undirected edges of keyed triangles and returns those that were not cancelled as
 * line indices. addTriangles feeds three edges per triangle to addEdge, which stores a new edge or
 * cancels a held one, and lineIndices filters by the result. The hash table and m_triKeys run in
 * parallel: the entry number of an edge is also its index into the keys, so both must grow
 * together.
 */
#include "qdlTriangleMeshEdgeExtractor.h"
#include "qdlTrace.h"

namespace qdl {

TriangleMeshEdgeExtractor::TriangleMeshEdgeExtractor() {}

void TriangleMeshEdgeExtractor::addTriangles(const UIntArray& indices, const UIntArray& triangleKeys)
{
    // Progress messages for debugging; the timer is created disabled.
    DebugTimer timer("TriangleMeshEdgeExtractor::addTriangles", true);
    const size_t numTris = indices.size() / 3;
    timer.echoMessage("starting #tris=%d, #indices=%d", static_cast<int>(numTris), static_cast<int>(indices.size()));
    QDL_ASSERT(triangleKeys.size() >= numTris);
    if (numTris == 0 || triangleKeys.size() < numTris) return;

    // One bucket per triangle held; the entries of earlier calls move to the new bucket count.
    m_edges.setBucketCount(m_edges.bucketCount() + static_cast<unsigned int>(numTris));
    m_edges.reserve(3 * numTris);
    m_triKeys.reserve(m_triKeys.size() + 3 * numTris);

    const unsigned int* v = indices.data();
    for (size_t t = 0; t < numTris; ++t) {
        const unsigned int key = triangleKeys.get(t);
        const unsigned int a = v[3 * t], b = v[3 * t + 1], c = v[3 * t + 2];
        addEdge(a, b, key);
        addEdge(b, c, key);
        addEdge(c, a, key);
    }
    timer.reportTime("done");
}

void TriangleMeshEdgeExtractor::addEdge(unsigned int p, unsigned int q, unsigned int triangleKey)
{
    // A triangle with a repeated index contributes no edge from a vertex to itself.
    if (p == q) return;
    const VertexPair pair(p, q);
    const unsigned int e = m_edges.find(pair);
    if (e == UNDEFINED_UINT) {
        QDL_ASSERT(m_triKeys.size() == m_edges.entryCount());
        m_edges.add(pair);
        m_triKeys.push_back(triangleKey);
    } else if (m_triKeys[e] == triangleKey) {
        // The entry stays in the table, so the edge is not added afresh later. With keys 7, 9, 7
        // arriving at one edge, 9 leaves it alone and the second 7 cancels it.
        m_triKeys[e] = UNDEFINED_UINT;
    }
}

ref<UIntArray> TriangleMeshEdgeExtractor::lineIndices() const
{
    DebugTimer timer("TriangleMeshEdgeExtractor::lineIndices", true);
    timer.echoMessage("starting...");
    const size_t numEdgeKeys = m_edges.entryCount();
    QDL_ASSERT(numEdgeKeys == m_triKeys.size());
    ref<UIntArray> lines = m_edges.lineIndices([this](size_t e) { return m_triKeys[e] != UNDEFINED_UINT; });
    timer.echoMessage("num output edges=%d", static_cast<int>(lines->size() / 2));
    timer.reportTime("done");
    return lines;
}

} // namespace qdl
