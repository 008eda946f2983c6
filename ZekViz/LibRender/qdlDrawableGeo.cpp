/*
 * Holds a mesh as a vertex bundle plus an ordered list of primitive sets, and converts between
 * those sets and plain face lists, triangle runs or quad runs. The vertex setters also refresh the
 * cached bounding box, while edits to the sets leave it alone. Face numbers run through the sets
 * in list order, so code that replaces sets has to keep that order for the numbers to stay valid.
 * Sets may be shared with other drawables, which is why the index conversion builds new sets
 * instead of changing the old ones.
 */
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlPrimitiveSetIndexedUIntScoped.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlPrimitiveSetIndexedUShortScoped.h"
#include "qdlPrimitiveSetFaces.h"

#include <algorithm>

namespace qdl {

namespace {

// 16-bit copies of 32-bit indices, each value cut to 16 bits.
ref<UShortArray> drawableGeoShortCopy(const unsigned int* values, size_t count)
{
    // A value of 65536 would become 0, so callers first make sure the indices fit: setFromFaceList
    // by the largest index, convertFromUIntToUShort by the vertex count.
    std::vector<unsigned short> shorts(values, values + count);
    return new UShortArray(shorts);
}

} // namespace

// The bundle exists from construction on, and the methods below use it without a null check.
DrawableGeo::DrawableGeo() : m_vertexBundle(new VertexBundle), m_renderMode(VERTEX_ARRAY) {}

DrawableGeo::~DrawableGeo()
{
    // Qualified because a virtual call from a destructor cannot reach an override in a derived
    // class; that part of the object is already gone.
    DrawableGeo::releaseBufferObjectsGPU();
}

ref<DrawableGeo> DrawableGeo::shallowCopy() const
{
    ref<DrawableGeo> copy = new DrawableGeo;
    copy->m_vertexBundle = m_vertexBundle->shallowCopy();
    // Only the list is new. Adding or removing sets on one drawable does not affect the other, but
    // a change made inside a set shows in both.
    for (size_t i = 0; i < m_primitiveSets.size(); ++i)
        copy->m_primitiveSets.push_back(const_cast<PrimitiveSet*>(m_primitiveSets.at(i)));
    copy->m_boundingBox = m_boundingBox;
    copy->m_renderMode = m_renderMode;
    return copy;
}

void DrawableGeo::setRenderMode(RenderMode renderMode)
{
    // Setting the current mode again must not cost the buffers already made.
    if (renderMode == m_renderMode) return;
    m_renderMode = renderMode;
    releaseBufferObjectsGPU();
}

DrawableGeo::RenderMode DrawableGeo::renderMode() const
{
    return m_renderMode;
}

void DrawableGeo::setVertexArray(const Vec3fArray* vertexArray)
{
    m_vertexBundle->setVertexArray(vertexArray);
    recomputeBoundingBox();
}

void DrawableGeo::setVertexArray(const Vec3fArray* vertexArray, const BoundingBox& boundingBox)
{
    m_vertexBundle->setVertexArray(vertexArray);
    m_boundingBox = boundingBox;
}

void DrawableGeo::setNormalArray(const Vec3fArray* normals)
{
    m_vertexBundle->setNormalArray(normals);
}

void DrawableGeo::setColorArray(const Color3ubArray* colors)
{
    m_vertexBundle->setColorArray(colors);
}

void DrawableGeo::setTextureCoordArray(const Vec2fArray* textureCoords)
{
    m_vertexBundle->setTextureCoordArray(textureCoords);
}

void DrawableGeo::setVertexAttribute(VertexAttribute* vertexAttribute)
{
    m_vertexBundle->setGenericAttribute(vertexAttribute);
}

const Vec3fArray* DrawableGeo::vertexArray() const
{
    return m_vertexBundle->vertexArray();
}

const Vec3fArray* DrawableGeo::normalArray() const
{
    return m_vertexBundle->normalArray();
}

const Vec2fArray* DrawableGeo::textureCoordArray() const
{
    return m_vertexBundle->textureCoordArray();
}

void DrawableGeo::addPrimitiveSet(PrimitiveSet* primitiveSet)
{
    QDL_ASSERT(primitiveSet);
    // A null is dropped after the assertion, so it takes up no place in the list.
    if (primitiveSet) m_primitiveSets.push_back(primitiveSet);
}

size_t DrawableGeo::primitiveSetCount() const
{
    return m_primitiveSets.size();
}

const PrimitiveSet* DrawableGeo::primitiveSet(size_t index) const
{
    QDL_ASSERT(index < primitiveSetCount());
    return m_primitiveSets.at(index);
}

PrimitiveSet* DrawableGeo::primitiveSet(size_t index)
{
    QDL_ASSERT(index < primitiveSetCount());
    return m_primitiveSets.at(index);
}

void DrawableGeo::removeAllPrimitiveSets()
{
    // Vertices and bounding box stay as they are; only the faces go.
    m_primitiveSets.clear();
}

size_t DrawableGeo::vertexCount() const
{
    return static_cast<size_t>(m_vertexBundle->vertexCount());
}

size_t DrawableGeo::triangleCount() const
{
    size_t count = 0;
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        const PrimitiveSet* prim = m_primitiveSets.at(i);
        QDL_ASSERT(prim);
        if (prim) count += prim->triangleCount();
    }
    return count;
}

size_t DrawableGeo::faceCount() const
{
    // Adds up the same per-set counts that getFaceIndices walks through, so valid face numbers run
    // from 0 to one below this sum.
    size_t count = 0;
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        const PrimitiveSet* prim = m_primitiveSets.at(i);
        QDL_ASSERT(prim);
        if (prim) count += prim->faceCount();
    }
    return count;
}

size_t DrawableGeo::vertexArraySize() const
{
    const Vec3fArray* vertexArr = m_vertexBundle->vertexArray();
    return vertexArr ? vertexArr->size() : 0;
}

BoundingBox DrawableGeo::boundingBox() const
{
    return m_boundingBox;
}

void DrawableGeo::setBoundingBox(const BoundingBox& boundingBox)
{
    m_boundingBox = boundingBox;
}

void DrawableGeo::recomputeBoundingBox()
{
    // Reset first, because adding points only grows a box: old extents would otherwise survive,
    // and an empty bundle would keep its former box.
    m_boundingBox.reset();
    if (m_vertexBundle->vertexCount() == 0) return;
    const Vec3fArray* vertexArr = m_vertexBundle->vertexArray();
    QDL_ASSERT(vertexArr);
    if (vertexArr) m_boundingBox.add(*vertexArr);
}

void DrawableGeo::getFaceIndices(size_t faceIndex, UIntArray* indices) const
{
    QDL_ASSERT(indices);
    if (!indices) return;
    indices->setSizeZero();

    size_t facesBefore = 0;
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        const PrimitiveSet* prim = m_primitiveSets.at(i);
        if (!prim) continue;
        const size_t faces = prim->faceCount();
        // Finds the set holding the face and passes on the number local to it. With sets of 10 and
        // 5 faces, face 12 is face 2 of the second set.
        if (faceIndex < facesBefore + faces) {
            prim->getFaceIndices(faceIndex - facesBefore, indices);
            return;
        }
        facesBefore += faces;
    }
}

// The vertices are neither touched nor consulted, so the indices are not checked against them
// here.
void DrawableGeo::setFromFaceList(const UIntArray& faceList)
{
    removeAllPrimitiveSets();

    const size_t length = faceList.size();
    const unsigned int* records = faceList.data();
    std::vector<unsigned int> triangles;
    // Enough for any list: a record of n indices takes n + 1 entries and yields 3 * (n - 2)
    // indices, fewer than three per entry.
    triangles.reserve(3 * length);
    size_t pos = 0;
    while (pos < length) {
        const unsigned int numConnects = records[pos];
        QDL_ASSERT(numConnects >= 3);
        if (numConnects < 3) break;
        const size_t remaining = length - pos - 1;
        QDL_ASSERT(numConnects <= remaining);
        // Comparing with what remains, rather than adding the count to pos, cannot overflow
        // however large the count is.
        if (numConnects > remaining) break;

        const unsigned int* face = records + pos + 1;
        // A record 4, 5, 6, 7, 8 becomes the triangles (5, 6, 7) and (5, 7, 8).
        for (unsigned int k = 0; k + 2 < numConnects; ++k) {
            triangles.push_back(face[0]);
            triangles.push_back(face[k + 1]);
            triangles.push_back(face[k + 2]);
        }
        pos += 1 + static_cast<size_t>(numConnects);
    }

    // max_element returns the end of an empty range, which must not be dereferenced; an empty list
    // therefore counts as 0 and ends up as an empty 16-bit set.
    const unsigned int maxIndex = triangles.empty() ? 0 : *std::max_element(triangles.begin(), triangles.end());
    if (maxIndex < 65535) {
        ref<UShortArray> shorts = drawableGeoShortCopy(triangles.data(), triangles.size());
        addPrimitiveSet(new PrimitiveSetIndexedUShort(TRIANGLES, shorts.p()));
    } else {
        ref<UIntArray> indices = new UIntArray(triangles);
        addPrimitiveSet(new PrimitiveSetIndexedUInt(TRIANGLES, indices.p()));
    }
}

ref<UIntArray> DrawableGeo::faceList() const
{
    std::vector<unsigned int> records;
    for (size_t s = 0; s < m_primitiveSets.size(); ++s) {
        const PrimitiveSet* prim = m_primitiveSets.at(s);
        if (!prim) continue;
        const size_t n = prim->indexCount();
        // Four entries per triangle: 6 indices make 2 separate triangles and 8 entries, while a
        // strip or fan of 6 makes 4 triangles and 4 * 6 - 8 = 16 entries.
        records.reserve(records.size() + (prim->primitiveType() == TRIANGLES ? n / 3 * 4 : (n >= 3 ? 4 * n - 8 : 0)));
        internal::forEachTriangle(*prim, [&records](unsigned int a, unsigned int b, unsigned int c) {
            // The leading 3 makes the result readable by setFromFaceList. A quad given there comes
            // back as two triangle records.
            const unsigned int record[4] = {3, a, b, c};
            records.insert(records.end(), record, record + 4);
        });
    }
    return new UIntArray(records);
}

void DrawableGeo::setFromTriangleVertexArray(const Vec3fArray* vertexArray)
{
    QDL_ASSERT(vertexArray);
    m_vertexBundle->setVertexArray(vertexArray);
    removeAllPrimitiveSets();

    ref<UIntArray> indices = new UIntArray;
    // A null array still gets an empty set, so there is one set afterwards in every case.
    const size_t n = vertexArray ? vertexArray->size() : 0;
    if (n > 0) {
        indices->resize(n);
        indices->setConsecutive(0);
    }
    addPrimitiveSet(new PrimitiveSetIndexedUInt(TRIANGLES, indices.p()));
    recomputeBoundingBox();
}

void DrawableGeo::setFromQuadVertexArray(const Vec3fArray* vertexArray)
{
    QDL_ASSERT(vertexArray);
    m_vertexBundle->setVertexArray(vertexArray);
    removeAllPrimitiveSets();

    const size_t numVertices = vertexArray ? vertexArray->size() : 0;
    QDL_ASSERT(numVertices % 4 == 0);
    std::vector<unsigned int> triangles;
    triangles.reserve(numVertices / 4 * 6);
    // Whole quads only: 10 vertices give 2 quads, and the last two vertices belong to no face but
    // still count in the bounding box.
    for (size_t q = 0; q < numVertices / 4; ++q) {
        const unsigned int first = static_cast<unsigned int>(4 * q);
        // The second quad, q = 1, gives (4, 5, 6) and (4, 6, 7).
        const unsigned int quad[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        triangles.insert(triangles.end(), quad, quad + 6);
    }
    ref<UIntArray> indices = new UIntArray(triangles);
    addPrimitiveSet(new PrimitiveSetIndexedUInt(TRIANGLES, indices.p()));
    recomputeBoundingBox();
}

size_t DrawableGeo::convertFromUIntToUShort()
{
    // The test looks at the vertex count, not at the indices, and relies on each index being below
    // that count.
    if (vertexCount() >= 65535) return 0;

    size_t converted = 0;
    // A new list is filled in the old order, one entry for each set, so face numbers stay the
    // same. Drawables that share the old sets keep them unchanged.
    Collection<PrimitiveSet> sets;
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        PrimitiveSet* prim = m_primitiveSets.at(i);
        if (const PrimitiveSetIndexedUInt* plain = dynamic_cast<const PrimitiveSetIndexedUInt*>(prim)) {
            const UIntArray* source = plain->indices();
            ref<UShortArray> shorts =
                source && source->size() > 0 ? drawableGeoShortCopy(source->data(), source->size()) : new UShortArray;
            sets.push_back(new PrimitiveSetIndexedUShort(prim->primitiveType(), shorts.p()));
            ++converted;
        } else if (const PrimitiveSetIndexedUIntScoped* scoped = dynamic_cast<const PrimitiveSetIndexedUIntScoped*>(prim)) {
            const UIntArray* source = scoped->indices();
            ref<UShortArray> shorts;
            if (source && source->size() > 0) shorts = drawableGeoShortCopy(source->data(), source->size());
            ref<PrimitiveSetIndexedUShortScoped> copy = new PrimitiveSetIndexedUShortScoped(prim->primitiveType());
            // The whole index array was copied, so the first element and count of the old range
            // still select the same indices.
            copy->setIndices(shorts.p(), scoped->firstElement(), scoped->elementCount());
            sets.push_back(copy.p());
            ++converted;
        } else {
            // Sets of other kinds carry over as the same objects and are not counted.
            sets.push_back(prim);
        }
    }
    m_primitiveSets = sets;
    return converted;
}

} // namespace qdl
