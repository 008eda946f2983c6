/*
 * Reworks a drawable's geometry on the CPU: builds vertex normals, welds close vertices, appends
 * other drawables and moves positions by a matrix. The shared state is the vertex bundle with its
 * per-vertex arrays and the list of primitive sets that index into it, so the two must stay in
 * step. Methods read the old vertex array, build a new array beside it and put that in place at
 * the end. Welding and merging finish by recomputing the bounding box but do not compute normals,
 * so computeNormals() has to run after them where normals are wanted.
 */
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlPrimitiveSetFaces.h"
#include "qdlVertexWelder.h"

#include <algorithm>

namespace qdl {

namespace {

// Works in double and rounds to float once at the end, so the matrix product does not lose
// precision to float steps.
Vec3f drawableGeoTransformedVertex(const Vec3f& vertex, const Mat4d& transformation)
{
    Vec3d point(vertex.x(), vertex.y(), vertex.z());
    point.transformPoint(transformation);
    return Vec3f(static_cast<float>(point.x()), static_cast<float>(point.y()), static_cast<float>(point.z()));
}

// Adds a triangle's unit face normal to its three vertices; degenerate triangles add nothing.
void drawableGeoAddFaceNormal(const Vec3f* vertices, Vec3f* normals, unsigned int a, unsigned int b, unsigned int c)
{
    Vec3f faceNormal = (vertices[b] - vertices[a]).cross(vertices[c] - vertices[a]);
    faceNormal.normalize();
    normals[a] += faceNormal;
    normals[b] += faceNormal;
    normals[c] += faceNormal;
}

} // namespace

// Smooth normals: the unit normals of the triangles around a vertex are summed, then the sum is
// normalized. Since each triangle adds a unit vector, a large one weighs no more than a small one.
// Vertices are shared by index, so two vertices at the same place but with different indices get
// separate normals.
void DrawableGeo::computeNormals()
{
    // Setting null here drops normals left over from earlier geometry.
    if (m_vertexBundle->vertexCount() == 0) {
        m_vertexBundle->setNormalArray(nullptr);
        return;
    }
    const Vec3fArray* vertexArr = m_vertexBundle->vertexArray();
    QDL_ASSERT(vertexArr);
    const size_t numVertices = vertexArr ? vertexArr->size() : 0;
    if (numVertices == 0) {
        m_vertexBundle->setNormalArray(nullptr);
        return;
    }

    // The sums below are added straight into this array, so its elements have to start at zero.
    ref<Vec3fArray> normalArr = new Vec3fArray(numVertices);
    const Vec3f* vertices = vertexArr->data();
    Vec3f* normals = normalArr->data();

    for (size_t s = 0; s < m_primitiveSets.size(); ++s) {
        const PrimitiveSet* prim = m_primitiveSets.at(s);
        QDL_ASSERT(prim);
        if (!prim) continue;
        if (prim->primitiveType() == TRIANGLES) QDL_ASSERT_EXPR(prim->indexCount() % 3 == 0, "indexCount%3 == 0");
        internal::forEachTriangle(*prim, [&](unsigned int a, unsigned int b, unsigned int c) {
            const unsigned int triangle[3] = {a, b, c};
            // A triangle with an index outside the vertex array is skipped whole, since the helper
            // indexes the raw arrays without a check.
            if (internal::faceIndicesInRange(triangle, 3, numVertices)) drawableGeoAddFaceNormal(vertices, normals, a, b, c);
        });
    }

    for (size_t i = 0; i < numVertices; ++i) normals[i].normalize();
    m_vertexBundle->setNormalArray(normalArr.p());
}

// Rebuilds the drawable from welded positions. Each old index is replaced by the one the welder
// returns for its position, so only vertices used by a face reach the new array. Returning early
// leaves the drawable as it was.
void DrawableGeo::weldVertices(double weldDistance)
{
    if (m_vertexBundle->vertexCount() == 0 || m_primitiveSets.size() == 0) return;
    const Vec3fArray* sourceVertexArray = m_vertexBundle->vertexArray();
    QDL_ASSERT(sourceVertexArray);
    const size_t numVertices = sourceVertexArray ? sourceVertexArray->size() : 0;
    if (numVertices == 0) return;
    const Vec3f* sourceVertices = sourceVertexArray->data();

    // Cells of a hundredth of the radius, but never so small that the welding distance spans
    // more than two cells, and never zero (a flat or single-point drawable has radius 0).
    const double radius = m_boundingBox.isValid() ? m_boundingBox.radius() : 0.0;
    // With radius 50 and distance 0.01 the cell is max(0.5, 0.021) = 0.5; with distance 1 it is
    // max(0.5, 2.1) = 2.1.
    const double cellSize = std::max(std::max(radius / 100.0, 2.1 * weldDistance), 1e-30);
    const unsigned int numBuckets = static_cast<unsigned int>(std::min<size_t>(numVertices, 0xFFFFFFFFu));
    VertexWelder welder;
    welder.initialize(weldDistance, cellSize, numBuckets);
    welder.reserveVertices(numBuckets);

    Collection<PrimitiveSet> weldedSets;
    for (size_t s = 0; s < m_primitiveSets.size(); ++s) {
        const PrimitiveSet* prim = m_primitiveSets.at(s);
        if (!prim) continue;
        ref<UIntArray> indices = new UIntArray;
        if (prim->indexCount() > 0) indices->reserve(prim->indexCount());
        // The lambda reads sourceVertices[v] unchecked and relies on the helper to pass only
        // indices below numVertices.
        internal::forEachIndexOfValidFaces(*prim, numVertices, [&](unsigned int v) {
            indices->add(welder.weldVertex(sourceVertices[v], nullptr));
        });
        indices->squeeze();
        weldedSets.push_back(new PrimitiveSetIndexedUInt(prim->primitiveType(), indices.p()));
    }

    // Must come before m_primitiveSets is replaced, because the release walks the current list and
    // would miss the old sets. Clearing the bundle also has to wait until here, as sourceVertices
    // points into its array.
    releaseBufferObjectsGPU();
    m_vertexBundle->clear();
    ref<Vec3fArray> weldedVertices = welder.createVertexArray();
    m_vertexBundle->setVertexArray(weldedVertices.p());
    m_primitiveSets = weldedSets;
    recomputeBoundingBox();
}

// Adds copies of the other drawable's sets with the offset added to each index; with offset 4, the
// triangle 0, 1, 2 becomes 4, 5, 6. The copies are 32-bit indexed sets whatever the source kind.
// The other drawable must not be this one, or the loop would keep meeting the sets it has just
// added.
void DrawableGeo::appendShiftedPrimitiveSets(const DrawableGeo& other, unsigned int indexOffset)
{
    std::vector<unsigned int> shifted;
    for (size_t s = 0; s < other.m_primitiveSets.size(); ++s) {
        const PrimitiveSet* primSet = other.m_primitiveSets.at(s);
        QDL_ASSERT(primSet);
        if (!primSet) continue;
        const size_t n = primSet->indexCount();
        shifted.resize(n);
        for (size_t j = 0; j < n; ++j) shifted[j] = primSet->index(j) + indexOffset;
        ref<UIntArray> indices = new UIntArray(shifted);
        addPrimitiveSet(new PrimitiveSetIndexedUInt(primSet->primitiveType(), indices.p()));
    }
}

// Own vertices go first, so the existing primitive sets stay valid without change. Only positions
// are copied from either side, not normals or other per-vertex arrays.
void DrawableGeo::mergeInto(const Collection<DrawableGeo>& drawables)
{
    QDL_ASSERT(!drawables.contains(this));
    if (drawables.contains(this)) return;

    size_t newVertexCount = vertexArraySize();
    for (size_t i = 0; i < drawables.size(); ++i) {
        const DrawableGeo* other = drawables.at(i);
        QDL_ASSERT(other);
        if (other) newVertexCount += other->vertexArraySize();
    }
    if (newVertexCount == 0) return;

    ref<Vec3fArray> merged = new Vec3fArray(newVertexCount);
    size_t offset = vertexArraySize();
    if (offset > 0) merged->copyData(vertexArray()->data(), offset, 0);
    for (size_t i = 0; i < drawables.size(); ++i) {
        const DrawableGeo* other = drawables.at(i);
        if (!other) continue;
        // The offset is the number of vertices already placed. With 10 own vertices and others of
        // 5 and 7, the offsets are 10 and 15.
        appendShiftedPrimitiveSets(*other, static_cast<unsigned int>(offset));
        const Vec3fArray* otherVertices = other->vertexArray();
        QDL_ASSERT(otherVertices);
        const size_t count = other->vertexArraySize();
        if (count > 0) merged->copyData(otherVertices->data(), count, offset);
        offset += count;
    }

    m_vertexBundle->clear();
    m_vertexBundle->setVertexArray(merged.p());
    recomputeBoundingBox();
}

// Same layout as the merge of a collection, for one drawable whose positions can be transformed on
// the way in. A null transformation copies them unchanged, and the source drawable is not
// modified.
void DrawableGeo::mergeInto(const DrawableGeo& drawable, const Mat4d* transformation)
{
    QDL_ASSERT(&drawable != this);
    if (&drawable == this) return;

    const size_t ownCount = vertexArraySize();
    const size_t otherCount = drawable.vertexArraySize();
    if (ownCount + otherCount == 0) return;

    ref<Vec3fArray> merged = new Vec3fArray(ownCount + otherCount);
    if (ownCount > 0) merged->copyData(vertexArray()->data(), ownCount, 0);
    appendShiftedPrimitiveSets(drawable, static_cast<unsigned int>(ownCount));
    const Vec3fArray* srcVertices = drawable.vertexArray();
    QDL_ASSERT(srcVertices);
    if (otherCount > 0) {
        Vec3f* out = merged->data() + ownCount;
        const Vec3f* in = srcVertices->data();
        for (size_t i = 0; i < otherCount; ++i)
            out[i] = transformation ? drawableGeoTransformedVertex(in[i], *transformation) : in[i];
    }

    m_vertexBundle->clear();
    m_vertexBundle->setVertexArray(merged.p());
    recomputeBoundingBox();
}

// Writes the moved positions to a new array instead of editing in place, so other holders of the
// old array keep their values.
void DrawableGeo::transform(const Mat4d& transformation)
{
    if (m_vertexBundle->vertexCount() == 0) return;
    const Vec3fArray* sourceVertexArray = m_vertexBundle->vertexArray();
    QDL_ASSERT(sourceVertexArray);
    const size_t n = sourceVertexArray ? sourceVertexArray->size() : 0;
    if (n == 0) return;

    ref<Vec3fArray> moved = new Vec3fArray(n);
    const Vec3f* in = sourceVertexArray->data();
    Vec3f* out = moved->data();
    for (size_t i = 0; i < n; ++i) out[i] = drawableGeoTransformedVertex(in[i], transformation);
    setVertexArray(moved.p());
}

} // namespace qdl
