#pragma once
// Stateless tessellation into a geometry builder (patch, boxes, disc, ring, segmented disc,
// sphere, cylinders, cone), index grids, quad and polygon predicates and normals, vertex-index
// compaction and the projection of a point to window coordinates.
//
// Circular shapes lie around the z axis: with n slices the step is d = 2*pi/n, and corner j sits
// at P(j*d, r) = (-sin(j*d)*r, cos(j*d)*r, 0), from +y towards -x, computed in double and stored
// as float. The vertex order, index order and winding of every generator are fixed: callers post-
// process the builder's arrays by position. Counts below a shape's minimum (and a null builder)
// are reported and add nothing.

#include "qdlArrayTypes.h"
#include "qdlGeometryBuilder.h"
#include "qdlMatrix4.h"
#include "qdlVector2.h"
#include "qdlVector3.h"

namespace qdl {

class GeometryUtils {
public:
    GeometryUtils() = delete;

    // (uCellCount + 1) x (vCellCount + 1) vertices, u fastest; quads face along uUnit x vUnit.
    static void createPatch(const Vector3<float>& origin, const Vector3<float>& uUnit, const Vector3<float>& vUnit,
                            unsigned int uCellCount, unsigned int vCellCount, GeometryBuilder* builder);
    // Six faces of four vertices each (24 vertices, 12 triangles), facing outwards for the
    // corner order of the min/max form: c0..c3 on z0 counter-clockwise from min, c4..c7 on z1.
    static void createBox(const Vector3<float>& min, const Vector3<float>& max, GeometryBuilder* builder);
    static void createBox(const Vector3<float>& centerPos, float extentX, float extentY, float extentZ,
                          GeometryBuilder* builder);
    static void createBox(const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2,
                          const Vector3<float>& c3, const Vector3<float>& c4, const Vector3<float>& c5,
                          const Vector3<float>& c6, const Vector3<float>& c7, GeometryBuilder* builder);

    // The centre, then the rim; faces -z. At least 4 slices.
    static void createDisc(double radius, unsigned int numSlices, GeometryBuilder* builder);
    // Inner and outer rim vertex alternating; faces -z when outerRadius > innerRadius.
    static void createRing(double outerRadius, double innerRadius, unsigned int numSlices, GeometryBuilder* builder);
    // The centre, then numRings rings of numSectors vertices; the centre fan and the quads between
    // rings all face -z. At least 4 sectors and 1 ring.
    static void createSegmentedDisc(double radius, unsigned int numSectors, unsigned int numRings,
                                    GeometryBuilder* builder);
    // North pole, numStacks - 1 rings, south pole; faces outwards. Indices count from the builder's
    // vertex count at the start. At least 3 slices and 2 stacks.
    static void createSphere(double radius, unsigned int numSlices, unsigned int numStacks, GeometryBuilder* builder);
    // levelCount + 1 rings of numSlices shared vertices from the origin to the top centre
    // (topOffsetX, topOffsetY, height); the bottom cap faces -z, the top cap +z. At least 3 slices
    // (4 with a cap) and 1 level.
    static void createCylinder(float bottomRadius, float topRadius, float height, float topOffsetX, float topOffsetY,
                               unsigned int numSlices, bool faceOutwards, bool capBottom, bool capTop,
                               unsigned int levelCount, GeometryBuilder* builder);
    // The same shape with four vertices of its own per side quad.
    static void createFacetedCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                      float topOffsetY, unsigned int numSlices, bool faceOutwards, bool capBottom,
                                      bool capTop, unsigned int levelCount, GeometryBuilder* builder);
    // The base ring, then the apex (once when shared, else once per slice). At least 3 slices
    // (4 with the cap).
    static void createCone(float bottomRadius, float height, unsigned int numSlices, bool faceOutwards, bool capBottom,
                           bool sharedApex, GeometryBuilder* builder);

    // Appends the quads (or two triangles per cell) of a grid of points, u fastest, numbered from
    // indexOffset. At least 2 points each way.
    static void appendGridQuadIndices(unsigned int pointCountU, unsigned int pointCountV, unsigned int indexOffset,
                                      bool counterClockwise, UIntArray* indices);
    static void appendGridTriangleIndices(unsigned int pointCountU, unsigned int pointCountV, unsigned int indexOffset,
                                          bool counterClockwise, UIntArray* indices);

    // Each diagonal separates the other two corners (a NaN counts as separating for b-d).
    static bool isConvexQuad(const Vector3<float>& a, const Vector3<float>& b, const Vector3<float>& c,
                             const Vector3<float>& d);
    // Normalised (q2 - q0) x (q3 - q1).
    static Vector3<float> quadNormal(const Vector3<float>& q0, const Vector3<float>& q1, const Vector3<float>& q2,
                                     const Vector3<float>& q3);
    // Newell's method over vertices[indices[0]] .. vertices[indices[indexCount - 1]], normalised.
    static Vector3<float> polygonNormal(const ValueArray<Vector3<float> >& vertices, const unsigned int* indices,
                                        unsigned int indexCount);

    // Renumbers the used vertices 0..k-1 in increasing order: oldIndexOfNew gets the used vertices,
    // remappedIndices the new number of every entry. Nothing for no entries or no vertices; an
    // entry not below totalVertexCount is reported and maps to UNDEFINED_UINT.
    static void compactVertexIndices(const ValueArray<unsigned int>& vertexIndices, UIntArray* remappedIndices,
                                     UIntArray* oldIndexOfNew, unsigned int totalVertexCount);

    // matrix x (point, 1), divided by w, mapped from -1..1 into the viewport (z into 0..1); false
    // (out untouched) when w is 0.
    static bool projectToWindow(const Matrix4<double>& matrix, const Vector2<int>& viewportOrigin,
                                const Vector2<unsigned int>& viewportSize, const Vector3<double>& point,
                                Vector3<double>* out);
};

} // namespace qdl
