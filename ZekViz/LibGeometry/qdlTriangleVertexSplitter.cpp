/*
 * Builds new vertex, normal and index arrays in which an input vertex is repeated where its facets
 * differ too much in direction. The first result asked for triggers compute, which sends each
 * triangle corner through placeVertex; that joins an existing copy or creates one with newCopy.
 * m_firstCopy is indexed by input vertex and holds the chain starts, while m_nextCopy,
 * m_newVertices and m_newNormals are indexed by output vertex and grow together.
 */
#include "qdlTriangleVertexSplitter.h"
#include "qdlMath.h"
#include "qdlTypes.h"

namespace qdl {

TriangleVertexSplitter::TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>* triangleIndices,
                                               const ValueArray<Vector3<float> >* vertices)
    : m_creaseCosine(Math::cos(creaseAngle)), m_inputIndices(triangleIndices), m_vertexArray(vertices),
      m_isComputed(false)
{
}

void TriangleVertexSplitter::computeIfNeeded()
{
    if (!m_isComputed) compute();
}

void TriangleVertexSplitter::compute()
{
    QDL_ASSERT(!m_isComputed);
    // Set before the early returns below, so empty or refused input is not processed and reported
    // again by the next result.
    m_isComputed = true;
    m_outputIndices = new UIntArray;

    const size_t numIndices = m_inputIndices ? m_inputIndices->size() : 0;
    if (numIndices == 0) return;

    const size_t numVertices = m_vertexArray ? m_vertexArray->size() : 0;
    bool inRange = true;
    // Checked for all indices up front, because placeVertex uses them to index m_firstCopy without
    // a test.
    for (size_t i = 0; i < numIndices && inRange; ++i) inRange = m_inputIndices->val(i) < numVertices;
    QDL_ASSERT_EXPR(inRange, "triangleIndices[i] < vertices.size()");
    if (!inRange) return;

    m_outputIndices->resize(numIndices);
    for (size_t i = 0; i < numIndices; ++i) m_outputIndices->set(i, m_inputIndices->val(i));
    m_newVertices.reserve(numVertices);
    m_newNormals.reserve(numVertices);
    m_nextCopy.reserve(numVertices);
    m_firstCopy.assign(numVertices, UNDEFINED_UINT);

    const size_t numTris = numIndices / 3;
    for (size_t t = 0; t < numTris; ++t) {
        const unsigned int i0 = m_inputIndices->val(3 * t);
        const unsigned int i1 = m_inputIndices->val(3 * t + 1);
        const unsigned int i2 = m_inputIndices->val(3 * t + 2);
        const Vector3<float> p0 = m_vertexArray->val(i0);
        // Normalised, so each facet weighs the same in the sums whatever its area.
        const Vector3<float> n = (m_vertexArray->val(i1) - p0).cross(m_vertexArray->val(i2) - p0).getNormalized();
        m_outputIndices->set(3 * t, placeVertex(i0, n));
        m_outputIndices->set(3 * t + 1, placeVertex(i1, n));
        m_outputIndices->set(3 * t + 2, placeVertex(i2, n));
    }
}

unsigned int TriangleVertexSplitter::newCopy(unsigned int inputIndex, const Vector3<float>& facetNormal)
{
    const unsigned int copy = static_cast<unsigned int>(m_newVertices.size());
    m_newVertices.push_back(m_vertexArray->val(inputIndex));
    m_newNormals.push_back(facetNormal);
    m_nextCopy.push_back(UNDEFINED_UINT);
    return copy;
}

unsigned int TriangleVertexSplitter::placeVertex(unsigned int inputIndex, const Vector3<float>& facetNormal)
{
    unsigned int copy = m_firstCopy[inputIndex];
    if (copy == UNDEFINED_UINT) {
        copy = newCopy(inputIndex, facetNormal);
        m_firstCopy[inputIndex] = copy;
        return copy;
    }
    for (;;) {
        const double d = facetNormal.dot(m_newNormals[copy].getNormalized());
        // Cosines fall as angles grow, so greater means closer. With a crease cosine of 0.5, a
        // facet at 45 degrees (0.707) joins and one at 90 degrees (0) does not; the three
        // perpendicular faces at a cube corner thus make three copies.
        if (d > m_creaseCosine) {
            // This shifts the direction that later facets are compared with, so the grouping
            // depends on triangle order.
            m_newNormals[copy] += facetNormal;
            return copy;
        }
        if (m_nextCopy[copy] == UNDEFINED_UINT) {
            const unsigned int added = newCopy(inputIndex, facetNormal);
            // copy is the end of the chain here; linking the new one behind it keeps it reachable
            // for later triangles and for resultSourceIndices.
            m_nextCopy[copy] = added;
            return added;
        }
        copy = m_nextCopy[copy];
    }
}

ref<UIntArray> TriangleVertexSplitter::resultIndices()
{
    computeIfNeeded();
    return m_outputIndices;
}

ref<Vec3fArray> TriangleVertexSplitter::resultVertices()
{
    computeIfNeeded();
    ref<Vec3fArray> vertices = new Vec3fArray;
    if (!m_newVertices.empty()) vertices->assign(m_newVertices);
    return vertices;
}

ref<Vec3fArray> TriangleVertexSplitter::resultNormals()
{
    computeIfNeeded();
    ref<Vec3fArray> normals = new Vec3fArray;
    if (m_newNormals.empty()) return normals;
    normals->resize(m_newNormals.size());
    for (size_t i = 0; i < m_newNormals.size(); ++i) normals->set(i, m_newNormals[i].getNormalized());
    return normals;
}

ref<UIntArray> TriangleVertexSplitter::resultSourceIndices()
{
    computeIfNeeded();
    ref<UIntArray> sources = new UIntArray;
    if (m_newVertices.empty()) return sources;

    sources->resize(m_newVertices.size());
    sources->setAll(UNDEFINED_UINT);
    // Walks the chains to invert them. Each output vertex is on exactly one chain, so no
    // UNDEFINED_UINT remains; an input vertex used by no triangle has no chain and is passed over.
    for (size_t i = 0; i < m_firstCopy.size(); ++i) {
        for (unsigned int copy = m_firstCopy[i]; copy != UNDEFINED_UINT; copy = m_nextCopy[copy]) {
            sources->set(copy, static_cast<unsigned int>(i));
        }
    }
    return sources;
}

} // namespace qdl
