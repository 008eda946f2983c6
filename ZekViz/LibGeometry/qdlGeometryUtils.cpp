/*
 * Generates basic shapes into a geometry builder, and offers helpers for grid indices, normals,
 * index compaction and window projection. The generators check their counts first, so a refused
 * call appends nothing, then compute points in a fixed order and derive the triangle indices from
 * that order. These indices are offset by the builder's vertex count at the start, which lets
 * shapes be added one after another. Round shapes share one circle formula, and cylinders and
 * cones get their caps from createDisc, with vertices of their own.
 */
#include "qdlGeometryUtils.h"
#include "qdlMath.h"
#include "qdlTypes.h"
#include "qdlVector4.h"

#include <vector>

namespace qdl {

namespace {

// P(a, r): angle 0 along +y, growing towards -x; in double, stored as float.
Vector3<float> geometryUtilsCirclePoint(double angle, double radius)
{
    // Seen from +z the angle runs counter-clockwise. The windings of the round shapes rest on
    // this: rim points taken in ascending order around a centre face +z, in descending order -z.
    return Vector3<float>(static_cast<float>(-Math::sin(angle) * radius), static_cast<float>(Math::cos(angle) * radius),
                          0.0f);
}

double geometryUtilsAngleStep(unsigned int count)
{
    return 2.0 * Math::PI_D / static_cast<double>(count);
}

// The counts a cylinder or cone needs: 3 slices for the sides, 4 when the disc of a cap is asked
// for, and at least one level.
bool geometryUtilsRoundCountsOk(unsigned int numSlices, bool anyCap, unsigned int levelCount, GeometryBuilder* builder)
{
    QDL_ASSERT(builder);
    QDL_ASSERT(numSlices >= 3);
    if (anyCap) QDL_ASSERT(numSlices >= 4);
    QDL_ASSERT(levelCount >= 1);
    // The conditions are tested again for the result, so that the caller can leave without
    // appending anything after a report.
    return builder && numSlices >= (anyCap ? 4u : 3u) && levelCount >= 1;
}

// The bottom cap at the origin facing -z, and the top cap turned to face +z and moved to the top.
void geometryUtilsCylinderCaps(float bottomRadius, float topRadius, const Vector3<float>& top, unsigned int numSlices,
                               bool capBottom, bool capTop, GeometryBuilder* builder)
{
    if (capBottom) GeometryUtils::createDisc(bottomRadius, numSlices, builder);
    if (capTop) {
        const unsigned int first = builder->vertexCount();
        GeometryUtils::createDisc(topRadius, numSlices, builder);
        // The disc has just added at least 5 vertices, as the callers have checked the slice
        // count, so the subtraction cannot wrap around.
        const unsigned int last = builder->vertexCount() - 1;
        // The half turn about y flips the disc from -z to +z and sends the rim point at angle a to
        // -a. That is again one of the evenly spaced rim points, so the cap still meets the wall
        // whether the slice count is odd or even.
        Matrix4<float> m = Matrix4<float>::fromRotation(Vector3<float>(0, 1, 0), Math::toRadians(180.0f));
        m.setTranslation(top);
        builder->transformVertices(first, last, m);
    }
}

// The grid cell loop shared by the quad and triangle forms: calls cell(P00, P10, P01, P11).
template <typename CellFunction>
void geometryUtilsGridCells(unsigned int pointCountU, unsigned int pointCountV, unsigned int indexOffset,
                            size_t indicesPerCell, UIntArray* indices, CellFunction cell)
{
    QDL_ASSERT(pointCountU >= 2);
    QDL_ASSERT(pointCountV >= 2);
    QDL_ASSERT(indices);
    if (pointCountU < 2 || pointCountV < 2 || !indices) return;

    // Widened before multiplying, so that the product is formed in size_t rather than in unsigned
    // int.
    const size_t cells = static_cast<size_t>(pointCountU - 1) * (pointCountV - 1);
    indices->reserve(indices->size() + indicesPerCell * cells);
    for (unsigned int v = 0; v + 1 < pointCountV; ++v) {
        for (unsigned int u = 0; u + 1 < pointCountU; ++u) {
            // Points are numbered row by row with u running fastest. With 3 points along u and an
            // offset of 10, the cell u = 1, v = 0 gets the corners 11, 12, 14 and 15.
            const unsigned int p00 = indexOffset + u + pointCountU * v;
            const unsigned int p01 = indexOffset + u + pointCountU * (v + 1);
            cell(p00, p00 + 1, p01, p01 + 1);
        }
    }
}

} // namespace

void GeometryUtils::createPatch(const Vector3<float>& origin, const Vector3<float>& uUnit, const Vector3<float>& vUnit,
                                unsigned int uCellCount, unsigned int vCellCount, GeometryBuilder* builder)
{
    QDL_ASSERT(uCellCount > 0);
    QDL_ASSERT(vCellCount > 0);
    QDL_ASSERT(builder);
    if (uCellCount == 0 || vCellCount == 0 || !builder) return;

    // A row of n cells has n + 1 points, so this is the index step from one row to the next.
    const unsigned int w = uCellCount + 1;
    Vec3fArray vertices(static_cast<size_t>(w) * (vCellCount + 1));
    size_t k = 0;
    for (unsigned int v = 0; v <= vCellCount; ++v) {
        for (unsigned int u = 0; u <= uCellCount; ++u) {
            // The two vectors are the steps of a single cell, not the extent of the patch; their
            // lengths set the cell size.
            vertices.set(k++, origin + uUnit * static_cast<float>(u) + vUnit * static_cast<float>(v));
        }
    }
    const unsigned int f = builder->appendVertices(vertices);

    UIntArray quads;
    quads.reserve(4 * static_cast<size_t>(uCellCount) * vCellCount);
    for (unsigned int v = 0; v < vCellCount; ++v) {
        for (unsigned int u = 0; u < uCellCount; ++u) {
            // The corners run top left, bottom left, bottom right, top right with u to the right
            // and v up, so the patch faces along uUnit x vUnit. For 2 by 1 cells and f = 0 the
            // second cell is (4, 1, 2, 5).
            quads.add(f + u + w * (v + 1));
            quads.add(f + u + w * v);
            quads.add(f + u + w * v + 1);
            quads.add(f + u + w * (v + 1) + 1);
        }
    }
    builder->appendQuads(quads);
}

void GeometryUtils::createBox(const Vector3<float>& min, const Vector3<float>& max, GeometryBuilder* builder)
{
    const float x0 = min.x(), y0 = min.y(), z0 = min.z();
    const float x1 = max.x(), y1 = max.y(), z1 = max.z();
    // The corners go around the face at min z first and then, in the same order, around the one at
    // max z. The values are not sorted: exchanging min and max on one axis mirrors the box and
    // turns its faces inwards.
    createBox(Vector3<float>(x0, y0, z0), Vector3<float>(x1, y0, z0), Vector3<float>(x1, y1, z0),
              Vector3<float>(x0, y1, z0), Vector3<float>(x0, y0, z1), Vector3<float>(x1, y0, z1),
              Vector3<float>(x1, y1, z1), Vector3<float>(x0, y1, z1), builder);
}

void GeometryUtils::createBox(const Vector3<float>& centerPos, float extentX, float extentY, float extentZ,
                              GeometryBuilder* builder)
{
    const Vector3<float> half(extentX / 2.0f, extentY / 2.0f, extentZ / 2.0f);
    createBox(centerPos - half, centerPos + half, builder);
}

void GeometryUtils::createBox(const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2,
                              const Vector3<float>& c3, const Vector3<float>& c4, const Vector3<float>& c5,
                              const Vector3<float>& c6, const Vector3<float>& c7, GeometryBuilder* builder)
{
    QDL_ASSERT(builder);
    if (!builder) return;
    // Each face gets four vertices of its own, 24 in all, so that a corner can have a different
    // normal on each face. With the corner order used by the min/max form, every face is wound to
    // look outwards.
    builder->appendQuadFromPoints(c0, c3, c2, c1);
    builder->appendQuadFromPoints(c4, c5, c6, c7);
    builder->appendQuadFromPoints(c4, c0, c1, c5);
    builder->appendQuadFromPoints(c5, c1, c2, c6);
    builder->appendQuadFromPoints(c6, c2, c3, c7);
    builder->appendQuadFromPoints(c7, c3, c0, c4);
}

void GeometryUtils::createDisc(double radius, unsigned int numSlices, GeometryBuilder* builder)
{
    QDL_ASSERT(numSlices >= 4);
    QDL_ASSERT(builder);
    if (numSlices < 4 || !builder) return;

    const double d = geometryUtilsAngleStep(numSlices);
    Vec3fArray vertices(static_cast<size_t>(numSlices) + 1);
    vertices.set(0, Vector3<float>(0, 0, 0));
    for (unsigned int i = 0; i < numSlices; ++i) vertices.set(i + 1, geometryUtilsCirclePoint(i * d, radius));
    const unsigned int f = builder->appendVertices(vertices);

    // Rim point i has index f + 1 + i, and the triangle of the last slice wraps around to f + 1.
    // Each triangle takes the later rim point before the earlier one, which makes the disc face
    // -z. For 4 slices the first is (f, f + 1, f + 4) and the last (f, f + 2, f + 1).
    for (unsigned int s = numSlices; s >= 1; --s) {
        builder->appendTriangle(f, s == numSlices ? f + 1 : f + s + 1, f + s);
    }
}

void GeometryUtils::createRing(double outerRadius, double innerRadius, unsigned int numSlices, GeometryBuilder* builder)
{
    QDL_ASSERT(numSlices >= 4);
    QDL_ASSERT(builder);
    if (numSlices < 4 || !builder) return;

    const double d = geometryUtilsAngleStep(numSlices);
    Vec3fArray vertices(2 * static_cast<size_t>(numSlices));
    for (unsigned int i = 0; i < numSlices; ++i) {
        // Inner and outer points alternate, so the even offsets lie on the inner circle and the
        // odd ones on the outer.
        vertices.set(2 * static_cast<size_t>(i), geometryUtilsCirclePoint(i * d, innerRadius));
        vertices.set(2 * static_cast<size_t>(i) + 1, geometryUtilsCirclePoint(i * d, outerRadius));
    }
    const unsigned int f = builder->appendVertices(vertices);

    for (unsigned int i = 0; i + 1 < numSlices; ++i) {
        // The segment uses e and e + 1 at its own angle, and e + 2 and e + 3 at the next. Like the
        // disc, it faces -z.
        const unsigned int e = f + 2 * i;
        builder->appendTriangle(e, e + 3, e + 1);
        builder->appendTriangle(e + 2, e + 3, e);
    }
    // The closing segment joins the last pair to the first one and is handled apart because e + 2
    // and e + 3 would run past the end. For 4 slices it uses f, f + 1, f + 7 and f + 6.
    builder->appendTriangle(f, f + 1, f + 2 * numSlices - 1);
    builder->appendTriangle(f, f + 2 * numSlices - 1, f + 2 * numSlices - 2);
}

void GeometryUtils::createSegmentedDisc(double radius, unsigned int numSectors, unsigned int numRings,
                                        GeometryBuilder* builder)
{
    QDL_ASSERT(numSectors >= 4);
    QDL_ASSERT(numSectors >= 1);
    QDL_ASSERT(numRings >= 1);
    QDL_ASSERT(builder);
    if (numSectors < 4 || numRings < 1 || !builder) return;

    const unsigned int n = numSectors;
    const double d = geometryUtilsAngleStep(n);
    Vec3fArray vertices(1 + static_cast<size_t>(n) * numRings);
    vertices.set(0, Vector3<float>(0, 0, 0));
    size_t k = 1;
    for (unsigned int ring = 0; ring < numRings; ++ring) {
        // The rings are evenly spaced and the outermost lies on the full radius: radius 6 with 3
        // rings gives 2, 4 and 6.
        const double r = (ring + 1) * (radius / numRings);
        for (unsigned int j = 0; j < n; ++j) vertices.set(k++, geometryUtilsCirclePoint(j * d, r));
    }
    const unsigned int f = builder->appendVertices(vertices);

    for (unsigned int s = n; s >= 1; --s) builder->appendTriangle(f, s == n ? f + 1 : f + s + 1, f + s);

    // Inner, next inner, next outer, outer: counter-clockwise seen from -z, like the centre fan.
    for (unsigned int ring = 1; ring < numRings; ++ring) {
        // First vertex of the inner of the two rings being joined; the outer ring starts n later.
        // With 8 sectors, ring 1 joins f + 1 and f + 9 onwards.
        const unsigned int b = f + 1 + (ring - 1) * n;
        for (unsigned int j = 0; j + 1 < n; ++j) builder->appendQuad(b + j, b + j + 1, b + j + n + 1, b + j + n);
        // The last sector wraps around to the first vertex of both rings.
        builder->appendQuad(b + n - 1, b, b + n, b + 2 * n - 1);
    }
}

void GeometryUtils::createSphere(double radius, unsigned int numSlices, unsigned int numStacks,
                                 GeometryBuilder* builder)
{
    QDL_ASSERT(numSlices >= 3);
    QDL_ASSERT(numStacks >= 2);
    QDL_ASSERT(builder);
    if (numSlices < 3 || numStacks < 2 || !builder) return;

    const unsigned int n = numSlices;
    const double dt = Math::PI_D / numStacks;
    const double dp = geometryUtilsAngleStep(n);
    // Taken from the count, because the indices are emitted before the vertices are appended.
    const unsigned int f = builder->vertexCount();
    // The vertices are the north pole, numStacks - 1 rings from top to bottom, and the south pole.
    // With 8 slices and 4 stacks there are 3 rings, south is 25 and the total is 26.
    const unsigned int south = 1 + (numStacks - 1) * n;

    Vec3fArray vertices(static_cast<size_t>(south) + 1);
    vertices.set(0, Vector3<float>(0, 0, static_cast<float>(radius)));
    // Written as r + 2 <= numStacks, this gives numStacks - 1 rings; the poles at angle 0 and pi
    // are left out because each is a single vertex.
    for (unsigned int r = 0; r + 2 <= numStacks; ++r) {
        const double t = (r + 1) * dt;
        const double st = Math::sin(t);
        const double ct = Math::cos(t);
        for (unsigned int i = 0; i < n; ++i) {
            const double a = i * dp;
            vertices.set(1 + static_cast<size_t>(r) * n + i,
                         Vector3<float>(static_cast<float>(-Math::sin(a) * st * radius),
                                        static_cast<float>(Math::cos(a) * st * radius),
                                        static_cast<float>(ct * radius)));
        }
    }
    vertices.set(south, Vector3<float>(0, 0, static_cast<float>(-radius)));

    UIntArray fan(static_cast<size_t>(n) + 2);
    fan.set(0, f);
    for (unsigned int i = 1; i <= n; ++i) fan.set(i, f + i);
    // Repeating the first ring vertex closes the fan, so n + 2 entries give n triangles.
    fan.set(n + 1, f + 1);
    builder->appendTriangleFan(fan);

    UIntArray strip(2 * static_cast<size_t>(n) + 2);
    // With 2 stacks there is just one ring, so no strip is made and the two fans meet at it.
    for (unsigned int r = 1; r + 1 < numStacks; ++r) {
        const unsigned int above = f + 1 + (r - 1) * n;
        const unsigned int below = f + 1 + r * n;
        for (unsigned int i = 0; i < n; ++i) {
            // The pairs go from the upper ring to the lower one at each angle, which
            // appendQuadStrip turns into quads facing outwards. The array is refilled completely
            // for each strip, so it can be reused.
            strip.set(2 * static_cast<size_t>(i), above + i);
            strip.set(2 * static_cast<size_t>(i) + 1, below + i);
        }
        strip.set(2 * static_cast<size_t>(n), above);
        strip.set(2 * static_cast<size_t>(n) + 1, below);
        builder->appendQuadStrip(strip);
    }

    fan.set(0, f + south);
    // The last ring is walked backwards, since the south fan is seen from below; ascending order
    // would make it face inwards.
    for (unsigned int i = 1; i <= n; ++i) fan.set(i, f + south - i);
    fan.set(n + 1, f + south - 1);
    builder->appendTriangleFan(fan);

    // This must stay the only vertex append in the function: the indices above count on the first
    // of these vertices landing at f.
    builder->appendVertices(vertices);
}

void GeometryUtils::createCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                   float topOffsetY, unsigned int numSlices, bool faceOutwards, bool capBottom,
                                   bool capTop, unsigned int levelCount, GeometryBuilder* builder)
{
    if (!geometryUtilsRoundCountsOk(numSlices, capBottom || capTop, levelCount, builder)) return;

    const unsigned int n = numSlices;
    const double d = geometryUtilsAngleStep(n);
    const Vector3<float> top(topOffsetX, topOffsetY, height);
    Vec3fArray level(n);
    for (unsigned int i = 0; i <= levelCount; ++i) {
        // Level i lies at this fraction of the way up, for the radius and the offset alike. With
        // radii 2 and 1, height 4 and two levels, level 1 has t = 0.5, radius 1.5 and z = 2.
        const float t = static_cast<float>((1.0 / levelCount) * i);
        const float r = bottomRadius + t * (topRadius - bottomRadius);
        for (unsigned int j = 0; j < n; ++j) level.set(j, geometryUtilsCirclePoint(j * d, r) + top * t);
        const unsigned int fi = builder->appendVertices(level);
        // The lowest ring has nothing below it to connect to.
        if (i == 0) continue;

        // The ring below was appended just before this one, so it starts n vertices earlier.
        const unsigned int p = fi - n;
        for (unsigned int j = 0; j < n; ++j) {
            // The last slice wraps around to the first point, so the wall is closed without
            // doubled vertices.
            const unsigned int jn = (j + 1) % n;
            if (faceOutwards) {
                builder->appendQuad(p + j, p + jn, p + jn + n, p + j + n);
            } else {
                builder->appendQuad(p + jn, p + j, p + j + n, p + jn + n);
            }
        }
    }
    // The caps always face away from the cylinder, whatever faceOutwards says; it affects the wall
    // alone.
    geometryUtilsCylinderCaps(bottomRadius, topRadius, top, n, capBottom, capTop, builder);
}

void GeometryUtils::createFacetedCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                          float topOffsetY, unsigned int numSlices, bool faceOutwards, bool capBottom,
                                          bool capTop, unsigned int levelCount, GeometryBuilder* builder)
{
    if (!geometryUtilsRoundCountsOk(numSlices, capBottom || capTop, levelCount, builder)) return;

    const unsigned int n = numSlices;
    const double d = geometryUtilsAngleStep(n);
    const Vector3<float> top(topOffsetX, topOffsetY, height);
    for (unsigned int i = 0; i < levelCount; ++i) {
        const float t0 = static_cast<float>((1.0 / levelCount) * i);
        const float t1 = static_cast<float>((1.0 / levelCount) * (i + 1));
        const float r0 = bottomRadius + t0 * (topRadius - bottomRadius);
        const float r1 = bottomRadius + t1 * (topRadius - bottomRadius);
        for (unsigned int j = 0; j < n; ++j) {
            const double a0 = j * d;
            const double a1 = (j + 1) * d;
            // A and B lie on the lower ring, C and E above them on the upper one. Each quad gets
            // its own four vertices, so nothing is shared across edges and every facet can keep a
            // flat normal: 8 slices and 2 levels give 64 wall vertices.
            const Vector3<float> A = geometryUtilsCirclePoint(a0, r0) + top * t0;
            const Vector3<float> B = geometryUtilsCirclePoint(a1, r0) + top * t0;
            const Vector3<float> C = geometryUtilsCirclePoint(a1, r1) + top * t1;
            const Vector3<float> E = geometryUtilsCirclePoint(a0, r1) + top * t1;
            if (faceOutwards) {
                builder->appendQuadFromPoints(A, B, C, E);
            } else {
                builder->appendQuadFromPoints(A, E, C, B);
            }
        }
    }
    geometryUtilsCylinderCaps(bottomRadius, topRadius, top, n, capBottom, capTop, builder);
}

void GeometryUtils::createCone(float bottomRadius, float height, unsigned int numSlices, bool faceOutwards,
                               bool capBottom, bool sharedApex, GeometryBuilder* builder)
{
    // A cone has no levels, so a count of 1 is passed to satisfy that check.
    if (!geometryUtilsRoundCountsOk(numSlices, capBottom, 1, builder)) return;

    const unsigned int n = numSlices;
    const double d = geometryUtilsAngleStep(n);
    // A shared apex is one vertex for the whole cone. Otherwise each slice gets its own at the
    // same position, so that it can carry a separate normal there: 20 slices make 21 or 40
    // vertices, not counting the cap.
    const unsigned int numApex = sharedApex ? 1 : n;
    Vec3fArray vertices(static_cast<size_t>(n) + numApex);
    for (unsigned int i = 0; i < n; ++i) vertices.set(i, geometryUtilsCirclePoint(i * d, bottomRadius));
    for (unsigned int i = 0; i < numApex; ++i) vertices.set(n + i, Vector3<float>(0, 0, height));
    const unsigned int f = builder->appendVertices(vertices);

    for (unsigned int k = 0; k < n; ++k) {
        const unsigned int a = f + k;
        const unsigned int b = f + (k + 1) % n;
        const unsigned int apex = sharedApex ? f + n : f + n + k;
        if (faceOutwards) {
            builder->appendTriangle(a, b, apex);
        } else {
            builder->appendTriangle(b, a, apex);
        }
    }
    if (capBottom) createDisc(bottomRadius, numSlices, builder);
}

void GeometryUtils::appendGridQuadIndices(unsigned int pointCountU, unsigned int pointCountV, unsigned int indexOffset,
                                          bool counterClockwise, UIntArray* indices)
{
    geometryUtilsGridCells(pointCountU, pointCountV, indexOffset, 4, indices,
                           [&](unsigned int p00, unsigned int p10, unsigned int p01, unsigned int p11) {
                               // With u to the right and v up, the first row goes around the cell
                               // clockwise and the second counter-clockwise.
                               const unsigned int order[2][4] = {{p00, p01, p11, p10}, {p01, p00, p10, p11}};
                               for (unsigned int index : order[counterClockwise ? 1 : 0]) indices->add(index);
                           });
}

void GeometryUtils::appendGridTriangleIndices(unsigned int pointCountU, unsigned int pointCountV,
                                              unsigned int indexOffset, bool counterClockwise, UIntArray* indices)
{
    geometryUtilsGridCells(pointCountU, pointCountV, indexOffset, 6, indices,
                           [&](unsigned int p00, unsigned int p10, unsigned int p01, unsigned int p11) {
                               // The directions also differ in the diagonal that splits the cell:
                               // p00 to p11 when clockwise, p01 to p10 when counter-clockwise.
                               const unsigned int order[2][6] = {{p00, p01, p11, p00, p11, p10},
                                                                 {p01, p00, p10, p01, p10, p11}};
                               for (unsigned int index : order[counterClockwise ? 1 : 0]) indices->add(index);
                           });
}

bool GeometryUtils::isConvexQuad(const Vector3<float>& a, const Vector3<float>& b, const Vector3<float>& c,
                                 const Vector3<float>& d)
{
    const Vector3<float> bd = d - b;
    // In a convex quad each diagonal separates the other two corners, so the two cross products
    // point in opposite ways and their dot product is negative. A zero means that a corner lies on
    // the diagonal's line, and such a quad is rejected as well.
    if (bd.cross(a - b).dot(bd.cross(c - b)) >= 0) return false;
    const Vector3<float> ac = c - a;
    return ac.cross(d - a).dot(ac.cross(b - a)) < 0;
}

Vector3<float> GeometryUtils::quadNormal(const Vector3<float>& q0, const Vector3<float>& q1, const Vector3<float>& q2,
                                         const Vector3<float>& q3)
{
    // The cross product of the diagonals treats all four corners alike, so it also gives a usable
    // direction when they are not quite in one plane. A unit square counter-clockwise in xy gives
    // (0, 0, 2), normalised to +z.
    return (q2 - q0).cross(q3 - q1).getNormalized();
}

Vector3<float> GeometryUtils::polygonNormal(const ValueArray<Vector3<float> >& vertices, const unsigned int* indices,
                                            unsigned int indexCount)
{
    Vector3<float> sum(0, 0, 0);
    if (indexCount == 0) return sum;
    QDL_ASSERT(indices);
    if (!indices) return sum;

    for (unsigned int i = 0; i < indexCount; ++i) {
        const Vector3<float> p = vertices.val(indices[i == 0 ? indexCount - 1 : i - 1]);
        const Vector3<float> c = vertices.val(indices[i]);
        // Newell's method: each edge, from the previous corner to the current one, adds its share,
        // so concave polygons work and no single corner decides the result. For a unit square
        // counter-clockwise in xy the z sum is 2, twice the area.
        sum.x() += (p.y() - c.y()) * (p.z() + c.z());
        sum.y() += (p.z() - c.z()) * (p.x() + c.x());
        sum.z() += (p.x() - c.x()) * (p.y() + c.y());
    }
    return sum.getNormalized();
}

void GeometryUtils::compactVertexIndices(const ValueArray<unsigned int>& vertexIndices, UIntArray* remappedIndices,
                                         UIntArray* oldIndexOfNew, unsigned int totalVertexCount)
{
    const size_t numIndices = vertexIndices.size();
    // Both output arrays keep their former content in this case.
    if (numIndices == 0 || totalVertexCount == 0) return;
    QDL_ASSERT(remappedIndices);
    QDL_ASSERT(oldIndexOfNew);
    if (!remappedIndices || !oldIndexOfNew) return;

    // The first pass marks the vertices in use and counts them, so that the output can be sized
    // once.
    std::vector<bool> used(totalVertexCount, false);
    size_t usedCount = 0;
    bool allInRange = true;
    for (size_t j = 0; j < numIndices; ++j) {
        const unsigned int oldIndex = vertexIndices.val(j);
        if (oldIndex >= totalVertexCount) {
            allInRange = false;
            continue;
        }
        if (!used[oldIndex]) {
            used[oldIndex] = true;
            ++usedCount;
        }
    }
    QDL_ASSERT_EXPR(allInRange, "oldIndex < totalVertexCount");

    oldIndexOfNew->resize(usedCount);
    std::vector<unsigned int> newIndices(totalVertexCount, UNDEFINED_UINT);
    unsigned int k = 0;
    // New indices follow the old vertex order, not the order of first use. For the indices 7, 2, 7
    // of 10 vertices, oldIndexOfNew becomes 2, 7 and the remapped list 1, 0, 1.
    for (unsigned int v = 0; v < totalVertexCount; ++v) {
        if (!used[v]) continue;
        oldIndexOfNew->set(k, v);
        newIndices[v] = k++;
    }

    remappedIndices->resize(numIndices);
    for (size_t j = 0; j < numIndices; ++j) {
        const unsigned int oldIndex = vertexIndices.val(j);
        // An index out of range keeps its place in the list but is mapped to UNDEFINED_UINT, so
        // the positions still match the input.
        const unsigned int newIndex = oldIndex < totalVertexCount ? newIndices[oldIndex] : UNDEFINED_UINT;
        if (oldIndex < totalVertexCount) QDL_ASSERT(newIndices[oldIndex] != qdl::UNDEFINED_UINT);
        remappedIndices->set(j, newIndex);
    }
}

bool GeometryUtils::projectToWindow(const Matrix4<double>& matrix, const Vector2<int>& viewportOrigin,
                                    const Vector2<unsigned int>& viewportSize, const Vector3<double>& point,
                                    Vector3<double>* out)
{
    QDL_ASSERT(out);
    if (!out) return false;

    const Vector4<double> v = matrix * Vector4<double>(point, 1.0);
    // A point with w = 0 has no finite projection, and out is left unchanged. A negative w is
    // accepted and divided like any other.
    if (v.w() == 0.0) return false;

    // Maps -1..1 to 0..1. An x of 1 with w = 2 gives 0.75, which in a viewport 800 wide starting
    // at 10 becomes 610.
    const double x = (v.x() / v.w()) * 0.5 + 0.5;
    const double y = (v.y() / v.w()) * 0.5 + 0.5;
    const double z = (v.z() / v.w()) * 0.5 + 0.5;
    // Only x and y are scaled to the viewport; z stays a depth, 0 to 1 for points within the clip
    // range. Nothing is clamped, so points outside the view give positions outside the viewport.
    out->set(x * viewportSize.x() + viewportOrigin.x(), y * viewportSize.y() + viewportOrigin.y(), z);
    return true;
}

} // namespace qdl
