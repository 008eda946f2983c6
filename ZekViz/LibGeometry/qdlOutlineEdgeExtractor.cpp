/*
 * Classifies edges while primitives arrive and hands out those that did not end up smooth. Each
 * accepted primitive first gets a normal, then its edges are looked up in a hash table: a new edge
 * starts as boundary, a known one is judged by comparing normals. The table's entry number also
 * indexes the arrays of first primitives and edge types, so all three must grow together. Because
 * edges are judged on insertion, the angles have to be set beforehand.
 */
#include "qdlOutlineEdgeExtractor.h"
#include "qdlFaceList.h"
#include "qdlGeometryUtils.h"
#include "qdlMath.h"

namespace qdl {

// The dot product of two unit normals is never below -1, so the start value -2 keeps the fold-back
// test off until an angle is set.
OutlineEdgeExtractor::OutlineEdgeExtractor(double creaseAngle, const ValueArray<Vector3<float> >* vertexArray)
    : m_creaseCosine(Math::cos(creaseAngle)), m_oppositeCosine(-2.0), m_vertexArray(vertexArray)
{
    // The bucket count is taken once, here, and later serves as the index limit, so vertices
    // appended to the array afterwards are not accepted.
    m_edges.setBucketCount(vertexArray ? static_cast<unsigned int>(vertexArray->size()) : 0);
}

// Edges already classified are not revisited; the new limit applies only to primitives inserted
// later.
void OutlineEdgeExtractor::setFoldBackAngle(double angle)
{
    m_oppositeCosine = Math::cos(angle);
}

bool OutlineEdgeExtractor::acceptsPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                             size_t numPrims, const Array<Vector3<float> >* normals) const
{
    const unsigned int numVertices = m_edges.bucketCount();
    QDL_ASSERT_EXPR(numVertices > 0, "m_numBuckets > 0");
    if (numVertices == 0) return false;

    const size_t numIndices = numPrims * verticesPerPrimitive;
    bool inRange = true;
    // Checked before anything is stored, since the vertex lookups and the one bucket per vertex
    // both depend on it.
    for (size_t i = 0; i < numIndices && inRange; ++i) inRange = indices[i] < numVertices;
    QDL_ASSERT_EXPR(inRange, "index < vertexArray->size()");
    if (!inRange) return false;

    QDL_ASSERT(!normals || normals->size() >= numPrims);
    return !normals || normals->size() >= numPrims;
}

void OutlineEdgeExtractor::insertPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                            size_t indexCount, const Array<Vector3<float> >* normals)
{
    QDL_ASSERT(verticesPerPrimitive > 0);
    QDL_ASSERT(indices);
    QDL_ASSERT(indexCount > 0);
    if (verticesPerPrimitive < 2 || !indices) return;

    const unsigned int k = verticesPerPrimitive;
    const size_t numPrims = indexCount / k;
    if (numPrims == 0 || !acceptsPrimitives(k, indices, numPrims, normals)) return;

    m_edges.reserve(indexCount);
    m_edgePrimIndex.reserve(m_edgePrimIndex.size() + indexCount);
    m_edgeType.reserve(m_edgeType.size() + indexCount);
    m_primitiveNormals.reserve(m_primitiveNormals.size() + numPrims);

    for (size_t p = 0; p < numPrims; ++p) {
        const unsigned int* c = indices + p * k;
        // Numbered across all calls, not within this one. The normal has to be stored before the
        // edges, because addEdge reads it through this number.
        const unsigned int m = static_cast<unsigned int>(m_primitiveNormals.size());
        m_primitiveNormals.push_back(normals ? normals->get(p) : computedNormal(c, k));
        for (unsigned int j = 0; j < k; ++j) {
            const unsigned int a = c[j];
            const unsigned int b = c[j + 1 < k ? j + 1 : 0];
            if (a != b) addEdge(a, b, m);
        }
    }
}

void OutlineEdgeExtractor::insertPrimitives(unsigned int verticesPerPrimitive, const UIntArray& indices,
                                            const Array<Vector3<float> >* normals)
{
    QDL_ASSERT(verticesPerPrimitive > 0);
    if (verticesPerPrimitive == 0 || indices.size() < verticesPerPrimitive) return;
    insertPrimitives(verticesPerPrimitive, indices.data(), indices.size(), normals);
}

void OutlineEdgeExtractor::insertFaceList(const UIntArray& faceList)
{
    // Every face is a separate call, so a refused face is left out while the others are still
    // added.
    forEachFaceInFaceList(faceList, [this](const unsigned int* face, unsigned int count) {
        insertPrimitives(count, face, count, nullptr);
    });
}

Vector3<float> OutlineEdgeExtractor::computedNormal(const unsigned int* corners, unsigned int count) const
{
    const ValueArray<Vector3<float> >& v = *m_vertexArray;
    if (count == 3) {
        // In double: the squared length of a small triangle's cross product
        // in float underflows at small model sizes.
        const auto widen = [](const Vector3<float>& p) { return Vector3<double>(p.x(), p.y(), p.z()); };
        const Vector3<double> p0 = widen(v.val(corners[0]));
        const Vector3<double> n = (widen(v.val(corners[1])) - p0).cross(widen(v.val(corners[2])) - p0).getNormalized();
        return Vector3<float>(static_cast<float>(n.x()), static_cast<float>(n.y()), static_cast<float>(n.z()));
    }
    if (count == 4) {
        return GeometryUtils::quadNormal(v.val(corners[0]), v.val(corners[1]), v.val(corners[2]), v.val(corners[3]));
    }
    if (count > 4) return GeometryUtils::polygonNormal(v, corners, count);
    // Reached for lines, which span no plane. Any dot product with this normal is 0.
    return Vector3<float>(0, 0, 0);
}

void OutlineEdgeExtractor::addEdge(unsigned int a, unsigned int b, unsigned int primitive)
{
    const VertexPair pair(a, b);
    const unsigned int e = m_edges.find(pair);
    if (e == UNDEFINED_UINT) {
        QDL_ASSERT(m_edgePrimIndex.size() == m_edges.entryCount());
        m_edges.add(pair);
        m_edgePrimIndex.push_back(primitive);
        m_edgeType.push_back(EDGE_BOUNDARY);
        return;
    }
    // Always against the edge's first primitive, never between two later ones.
    const double d = m_primitiveNormals[primitive].dot(m_primitiveNormals[m_edgePrimIndex[e]]);
    // With a crease angle of 30 degrees the cosine is about 0.866: coplanar neighbours give 1 and
    // are smooth, faces at a right angle give 0 and form a crease. A NaN fails both comparisons
    // and so counts as a crease.
    const bool smooth = d >= m_creaseCosine || d <= m_oppositeCosine;
    if (!smooth) {
        m_edgeType[e] = EDGE_CREASE;
    } else if (m_edgeType[e] != EDGE_CREASE) {
        m_edgeType[e] = EDGE_SMOOTH;
    }
}

ref<UIntArray> OutlineEdgeExtractor::lineIndices() const
{
    const size_t numEdgeKeys = m_edges.entryCount();
    QDL_ASSERT(numEdgeKeys == m_edgePrimIndex.size());
    QDL_ASSERT(numEdgeKeys == m_edgeType.size());
    // An edge still marked boundary here was never matched by a second use, so it is kept along
    // with the creases.
    return m_edges.lineIndices([this](size_t e) { return m_edgeType[e] != EDGE_SMOOTH; });
}

} // namespace qdl
