#pragma once
// The outline of a surface of primitives over one vertex array: every edge used by one primitive
// only (open boundary), and every crease, where a later primitive's normal is farther than the
// crease angle from the normal of the edge's first primitive. Once a crease, an edge stays one.
// Edges are hashed by their smaller index into one bucket per vertex.

#include "qdlArrayTypes.h"
#include "qdlEdgeHashTable.h"
#include "qdlVector3.h"

#include <vector>

namespace qdl {

class OutlineEdgeExtractor {
public:
    // The vertex array is not owned and must outlive the extractor; its size is the bucket count.
    OutlineEdgeExtractor(double creaseAngle, const ValueArray<Vector3<float> >* vertexArray);

    // Normals at least this far apart also count as smooth (a surface folded back onto itself).
    void setFoldBackAngle(double angle);

    // indexCount / verticesPerPrimitive primitives stored back to back, with one given normal per
    // primitive or computed ones (triangle cross product, quad normal, Newell's polygon normal,
    // zero for lines). A call is refused as a whole (reported, nothing added) when the vertex
    // array is empty, an index is not below its size, or fewer normals than primitives are given.
    void insertPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount,
                          const Array<Vector3<float> >* normals);
    // Nothing when the array holds fewer indices than one primitive.
    void insertPrimitives(unsigned int verticesPerPrimitive, const UIntArray& indices,
                          const Array<Vector3<float> >* normals);
    // Each face one primitive with a computed normal.
    void insertFaceList(const UIntArray& faceList);

    // One per primitive added so far, over all calls.
    const std::vector<Vector3<float> >& primitiveNormals() const { return m_primitiveNormals; }

    // Two indices per boundary or crease edge (smaller first), in the order the edges were first met.
    ref<UIntArray> lineIndices() const;

private:
    enum EdgeType : unsigned char { EDGE_SMOOTH = 0, EDGE_CREASE = 1, EDGE_BOUNDARY = 2 };

    bool acceptsPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t numPrims,
                           const Array<Vector3<float> >* normals) const;
    Vector3<float> computedNormal(const unsigned int* corners, unsigned int count) const;
    void addEdge(unsigned int a, unsigned int b, unsigned int primitive);

    double m_creaseCosine;
    double m_oppositeCosine;
    const ValueArray<Vector3<float> >* m_vertexArray;
    EdgeHashTable m_edges;
    // Per entry: the first primitive that brought the edge, and the edge's type.
    std::vector<unsigned int> m_edgePrimIndex;
    std::vector<unsigned char> m_edgeType;
    std::vector<Vector3<float> > m_primitiveNormals;
};

} // namespace qdl
