/*
 * Reduces the compound primitives to calls of the virtual appendTriangle and appendQuad, and
 * stores no geometry itself. The list forms read indices in groups of three or four, while strips
 * and fans reuse indices between neighbouring primitives. The forms taking points first append
 * these as new vertices and then use the index returned for the first of them. A report about a
 * bad count does not replace the handling of it: the loops run only over the whole primitives
 * found.
 */
#include "qdlGeometryBuilder.h"

namespace qdl {

namespace {

// Whole triangles in a list of indices, with the list's count checks.
size_t geometryBuilderTriangleCount(size_t numIndices)
{
    // The division drops a remainder: 7 indices give 2 triangles and leave the last index unused,
    // and 2 indices give none.
    const size_t numTriangles = numIndices / 3;
    QDL_ASSERT(numIndices >= 3);
    QDL_ASSERT(numIndices % 3 == 0);
    QDL_ASSERT(numTriangles >= 1);
    QDL_ASSERT_EXPR(3 * numTriangles == numIndices, "3*numTriangles == numIndices");
    return numTriangles;
}

size_t geometryBuilderQuadCount(size_t numIndices)
{
    const size_t numQuads = numIndices / 4;
    QDL_ASSERT(numIndices >= 4);
    QDL_ASSERT(numIndices % 4 == 0);
    QDL_ASSERT(numQuads >= 1);
    QDL_ASSERT_EXPR(4 * numQuads == numIndices, "4*numQuads == numIndices");
    return numQuads;
}

} // namespace

GeometryBuilder::GeometryBuilder() {}

GeometryBuilder::~GeometryBuilder() {}

void GeometryBuilder::prepare(size_t /*count*/) {}

void GeometryBuilder::appendTriangles(const Array<int>& indices)
{
    const size_t numTriangles = geometryBuilderTriangleCount(indices.size());

    for (size_t t = 0; t < numTriangles; ++t) {
        const int i0 = indices.get(3 * t);
        const int i1 = indices.get(3 * t + 1);
        const int i2 = indices.get(3 * t + 2);
        QDL_ASSERT(i0 >= 0 && i1 >= 0 && i2 >= 0);
        appendTriangle(static_cast<unsigned int>(i0), static_cast<unsigned int>(i1), static_cast<unsigned int>(i2));
    }
}

void GeometryBuilder::appendTriangles(const Array<unsigned int>& indices)
{
    const size_t numTriangles = geometryBuilderTriangleCount(indices.size());

    for (size_t t = 0; t < numTriangles; ++t) {
        appendTriangle(indices.get(3 * t), indices.get(3 * t + 1), indices.get(3 * t + 2));
    }
}

void GeometryBuilder::appendTriangleFan(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    // The size is unsigned, so subtracting 2 from a shorter list would wrap around to a huge
    // count.
    const size_t numTriangles = numIndices >= 3 ? numIndices - 2 : 0;
    QDL_ASSERT(numIndices >= 3);
    QDL_ASSERT(numTriangles >= 1);

    for (size_t t = 0; t < numTriangles; ++t) {
        // Five indices give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4), each sharing an edge
        // with the one before.
        appendTriangle(indices.get(0), indices.get(t + 1), indices.get(t + 2));
    }
}

void GeometryBuilder::appendTriangleStrip(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    const size_t numTriangles = numIndices >= 3 ? numIndices - 2 : 0;
    QDL_ASSERT(numIndices >= 3);
    QDL_ASSERT(numTriangles >= 1);

    for (size_t t = 0; t < numTriangles; ++t) {
        if (t % 2 == 0) {
            appendTriangle(indices.get(t), indices.get(t + 1), indices.get(t + 2));
        } else {
            // Without the swap every second triangle would face the other way. For four indices
            // the strip gives (0, 1, 2) and then (2, 1, 3).
            appendTriangle(indices.get(t + 1), indices.get(t), indices.get(t + 2));
        }
    }
}

void GeometryBuilder::appendTriangleFromPoints(const Vector3<float>& p0, const Vector3<float>& p1,
                                               const Vector3<float>& p2)
{
    Array<Vector3<float> > points(3);
    points.set(0, p0);
    points.set(1, p1);
    points.set(2, p2);
    // The four or three points given to these forms always become new vertices, so neighbouring
    // primitives built this way share none.
    const unsigned int f = appendVertices(points);
    appendTriangle(f, f + 1, f + 2);
}

void GeometryBuilder::appendQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3)
{
    // Both triangles run in the quad's own direction, so they face the same side when the quad is
    // flat and convex.
    appendTriangle(i0, i1, i2);
    appendTriangle(i0, i2, i3);
}

void GeometryBuilder::appendQuads(const Array<int>& indices)
{
    const size_t numQuads = geometryBuilderQuadCount(indices.size());

    for (size_t q = 0; q < numQuads; ++q) {
        const int i0 = indices.get(4 * q);
        const int i1 = indices.get(4 * q + 1);
        const int i2 = indices.get(4 * q + 2);
        const int i3 = indices.get(4 * q + 3);
        QDL_ASSERT(i0 >= 0 && i1 >= 0 && i2 >= 0 && i3 >= 0);
        appendQuad(static_cast<unsigned int>(i0), static_cast<unsigned int>(i1), static_cast<unsigned int>(i2),
                   static_cast<unsigned int>(i3));
    }
}

void GeometryBuilder::appendQuads(const Array<unsigned int>& indices)
{
    const size_t numQuads = geometryBuilderQuadCount(indices.size());

    for (size_t q = 0; q < numQuads; ++q) {
        appendQuad(indices.get(4 * q), indices.get(4 * q + 1), indices.get(4 * q + 2), indices.get(4 * q + 3));
    }
}

void GeometryBuilder::appendQuadStrip(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    // The first quad uses four indices and each further one two more: 6 indices give 2 quads, and
    // so do 7.
    const size_t numQuads = numIndices >= 4 ? (numIndices - 2) / 2 : 0;
    QDL_ASSERT(numIndices >= 4);
    QDL_ASSERT(numIndices % 2 == 0);
    QDL_ASSERT(numQuads >= 1);

    for (size_t q = 0; q < numQuads; ++q) {
        // The last two indices are exchanged because the strip zigzags across its width; taken in
        // list order the four corners would form a crossed quad instead of a loop.
        appendQuad(indices.get(2 * q), indices.get(2 * q + 1), indices.get(2 * q + 3), indices.get(2 * q + 2));
    }
}

void GeometryBuilder::appendQuadFromPoints(const Vector3<float>& p0, const Vector3<float>& p1,
                                           const Vector3<float>& p2, const Vector3<float>& p3)
{
    Array<Vector3<float> > points(4);
    points.set(0, p0);
    points.set(1, p1);
    points.set(2, p2);
    points.set(3, p3);
    const unsigned int f = appendVertices(points);
    appendQuad(f, f + 1, f + 2, f + 3);
}

void GeometryBuilder::appendPolygon(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    QDL_ASSERT(numIndices >= 3);
    if (numIndices < 3) return;

    if (numIndices == 3) {
        appendTriangle(indices.get(0), indices.get(1), indices.get(2));
    } else if (numIndices == 4) {
        // Four corners go through appendQuad rather than the fan, so a subclass overriding it
        // receives them as one quad.
        appendQuad(indices.get(0), indices.get(1), indices.get(2), indices.get(3));
    } else {
        // Writing the condition as t + 2 < numIndices avoids an unsigned subtraction; n corners
        // give n - 2 triangles.
        for (size_t t = 0; t + 2 < numIndices; ++t) {
            appendTriangle(indices.get(0), indices.get(t + 1), indices.get(t + 2));
        }
    }
}

} // namespace qdl
