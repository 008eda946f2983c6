/*
 * Walks each primitive as a closed loop and puts the edge from every corner to the next into one
 * ordered set of packed 64-bit keys, so an edge shared by neighbours or repeated by a later call
 * is stored once. The array and face-list forms both end in the pointer form. Reading the lines
 * out leaves the set unchanged, so insertion can go on afterwards.
 */
#include "qdlMeshEdgeExtractor.h"
#include "qdlFaceList.h"
#include "qdlVertexPair.h"

namespace qdl {

MeshEdgeExtractor::MeshEdgeExtractor() {}

void MeshEdgeExtractor::insertPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                         size_t indexCount)
{
    QDL_ASSERT(verticesPerPrimitive > 0);
    QDL_ASSERT(indices);
    QDL_ASSERT(indexCount > 0);
    if (verticesPerPrimitive < 2 || !indices) return;

    const size_t k = verticesPerPrimitive;
    const size_t numPrimitives = indexCount / k;
    for (size_t p = 0; p < numPrimitives; ++p) {
        const unsigned int* v = indices + p * k;
        for (size_t j = 0; j < k; ++j) {
            const unsigned int a = v[j];
            // The last corner wraps to the first: a triangle 4, 7, 9 gives 4-7, 7-9 and 9-4, the
            // last stored as 4-9.
            const unsigned int b = v[j + 1 < k ? j + 1 : 0];
            if (a != b) m_edgeSet.insert(VertexPair(a, b).packed());
        }
    }
}

void MeshEdgeExtractor::insertPrimitives(unsigned int verticesPerPrimitive, const UIntArray& indices)
{
    QDL_ASSERT(verticesPerPrimitive > 0);
    if (verticesPerPrimitive == 0 || indices.size() < verticesPerPrimitive) return;
    insertPrimitives(verticesPerPrimitive, indices.data(), indices.size());
}

void MeshEdgeExtractor::insertFaceList(const UIntArray& faceList)
{
    forEachFaceInFaceList(faceList, [this](const unsigned int* face, unsigned int count) {
        insertPrimitives(count, face, count);
    });
}

ref<UIntArray> MeshEdgeExtractor::lineIndices() const
{
    ref<UIntArray> lines = new UIntArray;
    if (m_edgeSet.empty()) return lines;

    lines->reserve(2 * m_edgeSet.size());
    for (int64 key : m_edgeSet) {
        const VertexPair pair = VertexPair::unpack(key);
        lines->add(pair.lowIndex());
        lines->add(pair.highIndex());
    }
    return lines;
}

} // namespace qdl
