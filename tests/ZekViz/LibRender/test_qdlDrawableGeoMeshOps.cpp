/*
 * Checks the operations that work on a drawable's whole mesh: computing normals, welding close
 * vertices, merging other drawables in and transforming the points. The tests build small meshes
 * whose results can be worked out by hand, run one operation and read back vertices, indices,
 * normals and box. Welding and merging renumber indices and drop the normals, so normals have to
 * be computed after them. Sources and shared arrays must come out unchanged, and bad indices must
 * raise assertions without spoiling the rest of the mesh.
 */
#include "qdlDrawableGeo.h"
#include "qdlDrawableGeoTestHelpers.h"
#include "qdlPrimitiveSetIndexedUShortScoped.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_qdlDrawableGeoMeshOps {

namespace {

using qdltest::Indices;
using qdltest::indicesOf;
using qdltest::uintSet;
using qdltest::vec3fArray;
using qdltest::xyz;

// Three components as doubles, the form xyz() returns, so that expected values can be written as
// plain lists.
typedef std::vector<double> D3;

// Builds a drawable with one primitive set. The indices are not checked against the points here,
// which lets tests pass in sets that reach outside them.
qdl::ref<qdl::DrawableGeo> drawable(const std::vector<qdl::Vec3f>& points, qdl::PrimitiveType type, const Indices& set)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(vec3fArray(points).p());
    geo->addPrimitiveSet(uintSet(type, set).p());
    return geo;
}

// Has to return void, because the ASSERT macros leave by a plain return. A failed one ends this
// helper only; the calling test runs on.
void expectNormals(const qdl::DrawableGeo& geo, const std::vector<D3>& expected)
{
    const qdl::Vec3fArray* normals = geo.normalArray();
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(normals->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const D3 n = xyz(normals->get(i));
        // The normals are stored as floats, so they are compared with a tolerance; kR, for one,
        // has no exact float value.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(n[c], expected[i][c], 1e-6) << "vertex " << i << " component " << c;
    }
}

// The x and z components of the unit vector halfway between (1, 0, 0) and (0, 0, 1).
const double kR = 1.0 / std::sqrt(2.0);

TEST(DrawableGeoNormals, EveryTriangleWeighsTheSame)
{
    // Sharing the edge 0-2: one triangle in z = 0, one in x = 0.
    qdl::ref<qdl::DrawableGeo> folded =
        drawable({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, qdl::TRIANGLES, {0, 1, 2, 0, 2, 3});
    folded->computeNormals();
    // Vertices 0 and 2 lie in both triangles: (0, 0, 1) + (1, 0, 0), brought to length 1, is (kR,
    // 0, kR). Vertices 1 and 3 each keep the normal of their single triangle.
    expectNormals(*folded, {{kR, 0, kR}, {0, 0, 1}, {kR, 0, kR}, {1, 0, 0}});

    // A large and a small triangle meeting at vertex 0.
    qdl::ref<qdl::DrawableGeo> sizes =
        drawable({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}, qdl::TRIANGLES, {0, 1, 2, 0, 3, 4});
    sizes->computeNormals();
    // The areas are 50 and about 0.005. Weighted by area, the normal at vertex 0 would be almost
    // (0, 0, 1); the even (kR, 0, kR) shows that each triangle's normal is brought to unit length
    // before it is added.
    expectNormals(*sizes, {{kR, 0, kR}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}});

    // Strips and fans keep one winding; a degenerate triangle adds nothing, an unused vertex
    // and one only in a degenerate triangle get (0, 0, 0).
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(vec3fArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}, {7, 7, 7}}).p());
    // Taken in set order, the strip's second triangle (1, 2, 3) would face -z, against the first
    // one's +z. It has to be turned round before its normal is added.
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLE_STRIP, {0, 1, 2, 3}).p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLE_FAN, {0, 1, 3, 2}).p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {4, 4, 4}).p());
    geo->addPrimitiveSet(uintSet(qdl::LINES, {4, 5}).p());
    geo->computeNormals();
    expectNormals(*geo, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}});
}

TEST(DrawableGeoNormals, WithoutTrianglesOrVertices)
{
    qdl::ref<qdl::DrawableGeo> lines = drawable({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, qdl::LINE_STRIP, {0, 1, 2});
    lines->computeNormals();
    // The normal array is made even without triangles, with one zero vector per vertex, so its
    // size still matches the vertices.
    expectNormals(*lines, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});

    // Without vertices there is nothing to match, and the zero normals from the step before must
    // not linger.
    lines->setVertexArray(nullptr);
    lines->computeNormals();
    EXPECT_EQ(lines->normalArray(), nullptr);

    // Triangles with an index outside the vertices, or an incomplete one, add nothing.
    qdl::ref<qdl::DrawableGeo> bad = drawable({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, qdl::TRIANGLES, {0, 1, 3, 0, 1, 2, 0});
    bad->addPrimitiveSet(uintSet(qdl::TRIANGLE_FAN, {0, 1, 4000000000u}).p());
    qdltest::ExpectAsserts asserts;
    bad->computeNormals();
    // Only (0, 1, 2) counts. Index 3 is one past the last vertex, and the seventh index starts a
    // triangle that is not complete.
    expectNormals(*bad, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // The order is part of the check: the count 7 is tested before the triangles are read, then
    // index 3 is met, then the fan's huge index.
    EXPECT_EQ(asserts.exprs(),
              (std::vector<std::string>{"indexCount%3 == 0", "vertexIndex < vertexCount", "vertexIndex < vertexCount"}));
}

// Two triangles whose shared edge repeats its vertices weld to four vertices and one plain
// 32-bit set; the bundle keeps the vertices only.
TEST(DrawableGeoWeld, SharedEdge)
{
    // Points 1 and 3 coincide, as do points 2 and 5; these are the two ends of the shared edge.
    qdl::ref<qdl::Vec3fArray> six = vec3fArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    qdl::ref<qdl::UShortArray> indices = new qdl::UShortArray(std::vector<unsigned short>{9, 0, 1, 2, 3, 4, 5});
    qdl::ref<qdl::PrimitiveSetIndexedUShortScoped> scoped = new qdl::PrimitiveSetIndexedUShortScoped(qdl::TRIANGLES);
    // The window skips the leading 9, which lies outside the six vertices and would raise an
    // assertion if it were read.
    scoped->setIndices(indices.p(), 1, 6);

    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(six.p());
    geo->addPrimitiveSet(scoped.p());
    // Gives the drawable normals first, so that the null check further down shows the weld removed
    // them. They were laid out for six vertices and would not fit four.
    geo->computeNormals();
    geo->weldVertices(1e-4);

    EXPECT_EQ(geo->vertexCount(), 4u);
    ASSERT_EQ(geo->primitiveSetCount(), 1u);
    const qdl::PrimitiveSetIndexedUInt* set = dynamic_cast<const qdl::PrimitiveSetIndexedUInt*>(geo->primitiveSet(0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->primitiveType(), qdl::TRIANGLES);
    // Vertices are numbered in the order they are first met: old 0, 1, 2 stay, 3 joins 1, 4
    // becomes 3 and 5 joins 2. So 0, 1, 2, 3, 4, 5 turns into 0, 1, 2, 1, 3, 2.
    EXPECT_EQ(indicesOf(set), (Indices{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(set->maxIndex(), 3u);
    EXPECT_EQ(geo->normalArray(), nullptr);
    EXPECT_EQ(xyz(geo->vertexArray()->get(3)), (D3{1, 1, 0}));
    EXPECT_EQ(xyz(geo->boundingBox().max()), (D3{1, 1, 0}));
    // The source sets and arrays are untouched.
    EXPECT_EQ(six->size(), 6u);
    EXPECT_EQ(scoped->indexCount(), 6u);
}

// A flat or single-point drawable has radius 0: the cell size still lies above twice the
// distance and above 0.
TEST(DrawableGeoWeld, DegenerateExtents)
{
    struct Case {
        std::vector<qdl::Vec3f> points;
        double distance;
        size_t welded;
    };
    // With distance 0 not even identical points join, so three stay. With 2.0 the points one unit
    // apart fall together into one, and with 1e-4 only the pair 1e-5 apart does, which leaves two.
    const Case cases[] = {
        {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 0.5, 1},
        {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 0.0, 3},
        {{{0, 0, 0}, {1, 0, 0}, {1e-5f, 0, 0}}, 2.0, 1},
        {{{0, 0, 0}, {1, 0, 0}, {1e-5f, 0, 0}}, 1e-4, 2},
    };
    for (const Case& c : cases) {
        qdl::ref<qdl::DrawableGeo> geo = drawable(c.points, qdl::TRIANGLES, {0, 1, 2});
        qdltest::ExpectAsserts asserts;
        geo->weldVertices(c.distance);
        EXPECT_EQ(asserts.count(), 0u) << c.distance;
        EXPECT_EQ(geo->vertexCount(), c.welded) << c.distance;
        // The face stays even when all three corners became one vertex: welding does not remove
        // degenerate faces.
        EXPECT_EQ(geo->faceCount(), 1u);
    }

    // Nothing happens without vertices or sets.
    qdl::ref<qdl::DrawableGeo> noSets = new qdl::DrawableGeo;
    qdl::ref<qdl::Vec3fArray> two = vec3fArray({{0, 0, 0}, {0, 0, 0}});
    noSets->setVertexArray(two.p());
    noSets->weldVertices(1.0);
    // The two points coincide and would weld at this distance, yet without sets the very same
    // array is still in place.
    EXPECT_EQ(noSets->vertexArray(), two.p());
}

// A face with an index outside the vertices is left out (a strip's whole set); the rest welds.
TEST(DrawableGeoWeld, FacesOutsideTheVertices)
{
    qdl::ref<qdl::DrawableGeo> geo =
        drawable({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}}, qdl::TRIANGLES, {0, 1, 7, 0, 1, 3});
    // Neighbouring strip triangles share indices, so taking out only the 8 or one face could
    // change the others. The strip is emptied as a whole, while a plain triangle list loses just
    // the bad face.
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLE_STRIP, {0, 1, 2, 8}).p());
    geo->addPrimitiveSet(uintSet(qdl::LINES, {2, 3}).p());
    qdltest::ExpectAsserts asserts;
    geo->weldVertices(0.01);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>(2, "vertexIndex < vertexCount")));
    // The emptied strip stays in the list, so the sets behind it keep their positions.
    ASSERT_EQ(geo->primitiveSetCount(), 3u);
    EXPECT_EQ(indicesOf(geo->primitiveSet(0)), (Indices{0, 1, 2}));
    EXPECT_EQ(geo->primitiveSet(1)->primitiveType(), qdl::TRIANGLE_STRIP);
    EXPECT_EQ(geo->primitiveSet(1)->indexCount(), 0u);
    // Vertex 3 welds onto vertex 2, which turns the line into 2, 2; it is kept with both ends
    // equal. The same renumbering makes the triangle 0, 1, 3 above into 0, 1, 2.
    EXPECT_EQ(indicesOf(geo->primitiveSet(2)), (Indices{2, 2}));
    EXPECT_EQ(geo->vertexCount(), 3u);
}

TEST(DrawableGeoMerge, AppendsRenumberedSets)
{
    const std::vector<qdl::Vec3f> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<qdl::Vec3f> four = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5}};
    // Row 0, column 3 holds the x translation, so this matrix moves points by +10 in x and leaves
    // y and z alone.
    qdl::Mat4d shift;
    shift.setRowCol(0, 3, 10);

    // Form 0 passes a collection, form 1 a single drawable without a matrix and form 2 the same
    // with the shift. Apart from the shifted x, all three must give the same result.
    for (int form = 0; form < 3; ++form) {
        qdl::ref<qdl::DrawableGeo> geo = drawable(three, qdl::TRIANGLES, {0, 1, 2});
        geo->setNormalArray(vec3fArray(three).p());
        geo->setColorArray(new qdl::Color3ubArray(3));
        // Remembered to show that the target's own set stays the same object; its indices need no
        // offset, as its vertices stay in front.
        qdl::PrimitiveSet* own = geo->primitiveSet(0);
        qdl::ref<qdl::DrawableGeo> other = drawable(four, qdl::TRIANGLES, {0, 1, 2});
        other->addPrimitiveSet(uintSet(qdl::LINES, {3, 0}).p());

        if (form == 0) {
            qdl::Collection<qdl::DrawableGeo> others;
            others.push_back(other.p());
            geo->mergeInto(others);
        } else {
            geo->mergeInto(*other, form == 2 ? &shift : nullptr);
        }
        EXPECT_EQ(geo->vertexCount(), 7u);
        ASSERT_EQ(geo->primitiveSetCount(), 3u);
        EXPECT_EQ(geo->primitiveSet(0), own);
        EXPECT_EQ(indicesOf(geo->primitiveSet(1)), (Indices{3, 4, 5}));
        EXPECT_EQ(indicesOf(geo->primitiveSet(2)), (Indices{6, 3}));
        EXPECT_NE(dynamic_cast<const qdl::PrimitiveSetIndexedUInt*>(geo->primitiveSet(2)), nullptr);
        // The target had three normals and the other drawable none, so no full array for seven
        // vertices could be put together.
        EXPECT_EQ(geo->normalArray(), nullptr);
        const double x = form == 2 ? 11 : 1;
        // Vertex 6 is the other drawable's point (1, 1, 5), moved to x = 11 in form 2. Vertex 2,
        // checked next, belongs to the target and must not be moved by the matrix.
        EXPECT_EQ(xyz(geo->vertexArray()->get(6)), (D3{x, 1, 5}));
        EXPECT_EQ(xyz(geo->vertexArray()->get(2)), (D3{0, 1, 0}));
        EXPECT_EQ(xyz(geo->boundingBox().max()), (D3{x, 1, 5}));
        // The other drawable is untouched.
        EXPECT_EQ(other->vertexCount(), 4u);
        EXPECT_EQ(indicesOf(other->primitiveSet(0)), (Indices{0, 1, 2}));
    }

    // Offsets run on across several drawables; an empty drawable takes everything.
    qdl::ref<qdl::DrawableGeo> target = new qdl::DrawableGeo;
    qdl::Collection<qdl::DrawableGeo> others;
    others.push_back(drawable(three, qdl::POINTS, {2}).p());
    others.push_back(drawable(four, qdl::POINTS, {3}).p());
    target->mergeInto(others);
    EXPECT_EQ(target->vertexCount(), 7u);
    // The second drawable's vertices follow the three of the first, so its index 3 becomes 6.
    EXPECT_EQ(indicesOf(target->primitiveSet(1)), (Indices{6}));
}

// Merging a drawable into itself is refused: its sets would grow while they are read.
TEST(DrawableGeoMerge, IntoItselfIsRefused)
{
    qdl::ref<qdl::DrawableGeo> geo = drawable({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, qdl::TRIANGLES, {0, 1, 2});
    const qdl::Vec3fArray* vertices = geo->vertexArray();
    qdl::Collection<qdl::DrawableGeo> withSelf;
    // A valid drawable comes first in the collection. It must not be merged either, so the check
    // for the target itself has to come before anything is appended.
    withSelf.push_back(drawable({{0, 0, 0}}, qdl::POINTS, {0}).p());
    withSelf.push_back(geo.p());

    qdltest::ExpectAsserts asserts;
    geo->mergeInto(*geo, nullptr);
    geo->mergeInto(withSelf);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"&drawable != this", "!drawables.contains(this)"}));
    EXPECT_EQ(geo->vertexArray(), vertices);
    EXPECT_EQ(geo->primitiveSetCount(), 1u);

    // A shallow copy is another drawable over the same data: that merge goes ahead.
    geo->mergeInto(*geo->shallowCopy(), nullptr);
    EXPECT_EQ(geo->vertexCount(), 6u);
    EXPECT_EQ(geo->primitiveSetCount(), 2u);
}

TEST(DrawableGeoTransform, MovesVerticesNotNormals)
{
    qdl::ref<qdl::DrawableGeo> geo = drawable({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, qdl::TRIANGLES, {0, 1, 2});
    geo->computeNormals();
    const qdl::Vec3fArray* normals = geo->normalArray();
    qdl::Mat4d move;
    move.setRowCol(0, 3, 1);
    move.setRowCol(1, 3, -2);
    move.setRowCol(2, 3, 0.5);
    geo->transform(move);
    // The corners (0, 0, 0) and (1, 1, 0) of the old box move by (1, -2, 0.5), which shows that
    // the box follows the vertices without a separate call.
    EXPECT_EQ(xyz(geo->boundingBox().min()), (D3{1, -2, 0.5}));
    EXPECT_EQ(xyz(geo->boundingBox().max()), (D3{2, -1, 0.5}));
    EXPECT_EQ(xyz(geo->vertexArray()->get(1)), (D3{2, -2, 0.5}));
    // The array is still the same object. A translation leaves normals valid, but after a matrix
    // that rotates the caller has to run computeNormals() again.
    EXPECT_EQ(geo->normalArray(), normals);

    qdl::ref<qdl::DrawableGeo> empty = new qdl::DrawableGeo;
    // Transforming a drawable without vertices does nothing and must not create an array.
    empty->transform(move);
    EXPECT_EQ(empty->vertexArray(), nullptr);
}

} // namespace

} // namespace test_qdlDrawableGeoMeshOps
