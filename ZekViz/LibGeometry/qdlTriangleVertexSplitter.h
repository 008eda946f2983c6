#pragma once
// Prepares an indexed triangle surface for smooth shading with sharp creases: a vertex is copied
// once per group of its triangles whose facet normals lie within the crease angle of the group's
// running average (strictly), so each copy can carry its own normal. The copies of one input
// vertex form a chain in creation order; the first copy that accepts a triangle wins.

#include "qdlArrayTypes.h"
#include "qdlVector3.h"

#include <vector>

namespace qdl {

class TriangleVertexSplitter {
public:
    // The inputs are not owned; they must stay alive and unchanged until the first result is asked.
    TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>* triangleIndices,
                           const ValueArray<Vector3<float> >* vertices);

    // Each result computes once on first use. An input index not below the vertex count is
    // reported and gives empty results of every kind.
    // The splitter's own array, shared.
    ref<UIntArray> resultIndices();
    ref<Vec3fArray> resultVertices();
    // Normalised sums of the facet normals per output vertex (a zero sum stays zero).
    ref<Vec3fArray> resultNormals();
    // Per output vertex the input vertex it copies; may be asked any number of times.
    ref<UIntArray> resultSourceIndices();

private:
    void computeIfNeeded();
    void compute();
    unsigned int placeVertex(unsigned int inputIndex, const Vector3<float>& facetNormal);
    unsigned int newCopy(unsigned int inputIndex, const Vector3<float>& facetNormal);

    double m_creaseCosine;
    const ValueArray<unsigned int>* m_inputIndices;
    const ValueArray<Vector3<float> >* m_vertexArray;
    bool m_isComputed;
    ref<UIntArray> m_outputIndices;
    std::vector<unsigned int> m_firstCopy;
    std::vector<unsigned int> m_nextCopy;
    std::vector<Vector3<float> > m_newVertices;
    std::vector<Vector3<float> > m_newNormals;
};

} // namespace qdl
