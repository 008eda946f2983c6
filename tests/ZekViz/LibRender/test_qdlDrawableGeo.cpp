/*
 * Checks how a drawable built from a vertex array and an ordered list of primitive sets counts,
 * reads out and converts its faces. The tests fill a drawable through its setters, then read it
 * back through face indices, face lists and bounding boxes, so setters and readers check each
 * other. Index sets are held by pointer and may sit in several drawables, which is why many checks
 * compare addresses as well as contents. Where bad input is passed on purpose, an ExpectAsserts
 * object stands in scope first, and the test then compares the recorded expressions and the state
 * left behind.
 */
#include "qdlDrawableGeo.h"
#include "qdlDrawableGeoTestHelpers.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlPrimitiveSetIndexedUIntScoped.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlPrimitiveSetIndexedUShortScoped.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_qdlDrawableGeo {

namespace {

using qdltest::Indices;
using qdltest::indicesOf;
using qdltest::uintSet;
using qdltest::values;
using qdltest::xyz;

// Puts point i at (i, 1, -2), so the box of the result runs from x = 0 to x = n - 1 and its
// maximum shows which array a drawable holds. For example, line(8) gives a maximum of (7, 1, -2).
qdl::ref<qdl::Vec3fArray> line(size_t n)
{
    qdl::ref<qdl::Vec3fArray> v = new qdl::Vec3fArray(n);
    for (size_t i = 0; i < n; ++i) v->set(i, qdl::Vec3f(static_cast<float>(i), 1, -2));
    return v;
}

// The output array starts with the marker 99. An empty result therefore proves that
// getFaceIndices() cleared the array for a face out of range, and a filled one that old content
// was replaced and not appended to.
std::vector<unsigned int> faceOf(const qdl::DrawableGeo& geo, size_t face)
{
    qdl::ref<qdl::UIntArray> out = new qdl::UIntArray(std::vector<unsigned int>{99});
    geo.getFaceIndices(face, out.p());
    return values(*out);
}

TEST(DrawableGeo, NewDrawableIsEmpty)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    EXPECT_EQ(geo->vertexCount(), 0u);
    EXPECT_EQ(geo->triangleCount(), 0u);
    EXPECT_EQ(geo->faceCount(), 0u);
    EXPECT_EQ(geo->primitiveSetCount(), 0u);
    EXPECT_FALSE(geo->boundingBox().isValid());
    EXPECT_EQ(geo->renderMode(), qdl::DrawableGeo::VERTEX_ARRAY);
    // Pins the numeric value of the enumerator, so that reordering the enum fails here.
    EXPECT_EQ(qdl::DrawableGeo::BUFFER_OBJECT, 1);
    EXPECT_EQ(geo->vertexArray(), nullptr);
    // Face 0 is already out of range on an empty drawable; the reader answers with no indices.
    EXPECT_TRUE(faceOf(*geo, 0).empty());
    EXPECT_EQ(geo->faceList()->size(), 0u);
    // Recomputing without vertices must leave the box invalid and not turn it into a box around
    // the origin.
    geo->recomputeBoundingBox();
    EXPECT_FALSE(geo->boundingBox().isValid());
}

// Counts sum over the sets (strips and fans have faces but no triangles); faces are numbered
// across the sets in order.
TEST(DrawableGeo, CountsAndFacesAcrossSets)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(line(8).p());
    // No recomputeBoundingBox() call is needed here: setting the vertex array alone brings the box
    // up to date.
    EXPECT_EQ(xyz(geo->boundingBox().min()), (std::vector<double>{0, 1, -2}));
    EXPECT_EQ(xyz(geo->boundingBox().max()), (std::vector<double>{7, 1, -2}));

    qdl::ref<qdl::PrimitiveSetIndexedUInt> triangles = new qdl::PrimitiveSetIndexedUInt(qdl::TRIANGLES);
    geo->addPrimitiveSet(triangles.p());
    // The set is shared: indices given after adding it count.
    qdl::ref<qdl::UIntArray> six = new qdl::UIntArray(Indices{0, 1, 2, 2, 1, 3});
    triangles->setIndices(six.p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLE_STRIP, {3, 4, 5, 6, 7}).p());
    geo->addPrimitiveSet(uintSet(qdl::LINES, {0, 7, 1, 6}).p());

    EXPECT_EQ(geo->vertexCount(), 8u);
    EXPECT_EQ(geo->primitiveSetCount(), 3u);
    EXPECT_EQ(geo->triangleCount(), 2u);
    // Two triangles from six indices, 5 - 2 = 3 from the strip and 4 / 2 = 2 lines make 7 faces,
    // while triangleCount() sees the first two only.
    EXPECT_EQ(geo->faceCount(), 7u);
    EXPECT_EQ(faceOf(*geo, 1), (Indices{2, 1, 3}));
    EXPECT_EQ(faceOf(*geo, 2), (Indices{3, 4, 5}));
    // Face 3 is the strip's second triangle. Its indices in the set are 4, 5, 6, but the first two
    // come swapped, so that it winds the same way as the triangle before it.
    EXPECT_EQ(faceOf(*geo, 3), (Indices{5, 4, 6}));
    // Face 6 less the 2 triangles and 3 strip faces before it is face 1 of the lines, the pair 1,
    // 6.
    EXPECT_EQ(faceOf(*geo, 6), (Indices{1, 6}));
    // With 7 faces the last valid number is 6, so this is the first one past the end.
    EXPECT_TRUE(faceOf(*geo, 7).empty());

    // From here on failed assertions are recorded in the order they occur. Each of the three calls
    // below breaks one precondition and still returns; the null set must not be added, so the
    // count stays 3.
    qdltest::ExpectAsserts asserts;
    geo->getFaceIndices(0, nullptr);
    EXPECT_EQ(geo->primitiveSet(3), nullptr);
    geo->addPrimitiveSet(nullptr);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"indices", "index < primitiveSetCount()", "primitiveSet"}));
    EXPECT_EQ(geo->primitiveSetCount(), 3u);

    // A box the caller vouches for is kept as given.
    const qdl::BoundingBox given(qdl::Vec3d(-1, -1, -1), qdl::Vec3d(1, 1, 1));
    geo->setVertexArray(line(3).p(), given);
    // The points reach only x = 2 and lie at z = -2, so (1, 1, 1) can come from the given box
    // alone. It holds until recomputeBoundingBox() replaces it with the real extent.
    EXPECT_EQ(xyz(geo->boundingBox().max()), (std::vector<double>{1, 1, 1}));
    geo->recomputeBoundingBox();
    EXPECT_EQ(xyz(geo->boundingBox().max()), (std::vector<double>{2, 1, -2}));

    geo->removeAllPrimitiveSets();
    EXPECT_EQ(geo->faceCount(), 0u);
}

// Compares addresses, since equal contents would not show whether the copy shares its arrays and
// sets. A change made through a shared array or set is thus seen by both drawables; only the list
// of sets is separate.
TEST(DrawableGeo, ShallowCopySharesSetsAndArrays)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    qdl::ref<qdl::Vec3fArray> vertices = line(4);
    qdl::ref<qdl::Vec3fArray> normals = line(4);
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {0, 1, 2}).p());
    geo->setRenderMode(qdl::DrawableGeo::BUFFER_OBJECT);

    qdl::ref<qdl::DrawableGeo> copy = geo->shallowCopy();
    EXPECT_EQ(copy->vertexArray(), vertices.p());
    EXPECT_EQ(copy->normalArray(), normals.p());
    EXPECT_EQ(copy->primitiveSet(0), geo->primitiveSet(0));
    EXPECT_EQ(xyz(copy->boundingBox().max()), xyz(geo->boundingBox().max()));
    EXPECT_EQ(copy->renderMode(), qdl::DrawableGeo::BUFFER_OBJECT);
    // The copy's list is its own.
    copy->removeAllPrimitiveSets();
    EXPECT_EQ(geo->primitiveSetCount(), 1u);
}

TEST(DrawableGeo, FromFaceList)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(line(5).p());
    geo->addPrimitiveSet(uintSet(qdl::POINTS, {0}).p());

    // A quad split as a fan, then a triangle: one 16-bit set; the vertices stay.
    geo->setFromFaceList(qdl::UIntArray(Indices{4, 0, 1, 2, 3, 3, 2, 1, 4}));
    // The POINTS set added above is gone: setFromFaceList() replaces the sets and does not append.
    ASSERT_EQ(geo->primitiveSetCount(), 1u);
    const qdl::PrimitiveSetIndexedUShort* shorts = dynamic_cast<const qdl::PrimitiveSetIndexedUShort*>(geo->primitiveSet(0));
    ASSERT_NE(shorts, nullptr);
    EXPECT_EQ(shorts->primitiveType(), qdl::TRIANGLES);
    // The record 4, 0, 1, 2, 3 is split around its first index into (0, 1, 2) and (0, 2, 3); the
    // record 3, 2, 1, 4 passes through as it is.
    EXPECT_EQ(indicesOf(shorts), (Indices{0, 1, 2, 0, 2, 3, 2, 1, 4}));
    EXPECT_EQ(shorts->minIndex(), 0u);
    EXPECT_EQ(shorts->maxIndex(), 4u);
    EXPECT_EQ(geo->vertexCount(), 5u);
    EXPECT_EQ(xyz(geo->boundingBox().max()), (std::vector<double>{4, 1, -2}));

    // 16-bit only below 65535.
    struct Width {
        unsigned int largest;
        bool isShort;
    };
    // The drawable has only five vertices, so the width follows the largest index in the list and
    // not the vertex count. The value 65535 fits in 16 bits but still selects the 32-bit set.
    for (const Width& w : {Width{65534, true}, Width{65535, false}, Width{70000, false}}) {
        geo->setFromFaceList(qdl::UIntArray(Indices{3, 0, w.largest, 1}));
        const qdl::PrimitiveSet* set = geo->primitiveSet(0);
        EXPECT_EQ(dynamic_cast<const qdl::PrimitiveSetIndexedUShort*>(set) != nullptr, w.isShort) << w.largest;
        EXPECT_EQ(indicesOf(set), (Indices{0, w.largest, 1})) << w.largest;
    }
    // Looks at the set left by the last round of the loop, so the case with 70000 has to stay
    // last.
    const qdl::PrimitiveSetIndexedUInt* wide = dynamic_cast<const qdl::PrimitiveSetIndexedUInt*>(geo->primitiveSet(0));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->maxIndex(), 70000u);

    // An empty list gives an empty 16-bit set.
    geo->setFromFaceList(qdl::UIntArray());
    EXPECT_NE(dynamic_cast<const qdl::PrimitiveSetIndexedUShort*>(geo->primitiveSet(0)), nullptr);
    EXPECT_EQ(geo->faceCount(), 0u);
}

// A count below 3 (0 would never advance) or a record running past the end stops the reading;
// what was read stays.
TEST(DrawableGeo, DamagedFaceListsStopTheReading)
{
    // One face list, the single assertion it must raise and the triangle indices that must
    // survive.
    struct Case {
        Indices faceList;
        const char* assertion;
        Indices triangles;
    };
    // In the first case the count 0 ends the reading, so the well-formed record 3, 1, 2, 3 behind
    // it is not picked up. In the third a count of 4 meets only three remaining values. The huge
    // count in the last is checked against what remains; added to a 32-bit position instead, it
    // could wrap round and pass.
    const Case cases[] = {
        {{3, 0, 1, 2, 0, 3, 4, 5, 3, 1, 2, 3}, "numConnects >= 3", {0, 1, 2}},
        {{3, 0, 1, 2, 2, 5, 6, 3, 7, 8, 9}, "numConnects >= 3", {0, 1, 2}},
        {{3, 0, 1, 2, 4, 5, 6, 7}, "numConnects <= remaining", {0, 1, 2}},
        {{4000000000u, 1, 2}, "numConnects <= remaining", {}},
    };
    for (const Case& c : cases) {
        qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
        qdltest::ExpectAsserts asserts;
        geo->setFromFaceList(qdl::UIntArray(c.faceList));
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{c.assertion})) << c.faceList.size();
        // A set is made even when no record could be read, so callers find exactly one set,
        // possibly empty.
        ASSERT_EQ(geo->primitiveSetCount(), 1u);
        EXPECT_EQ(indicesOf(geo->primitiveSet(0)), c.triangles);
    }
}

TEST(DrawableGeo, ToFaceList)
{
    // The records hold a count followed by that many indices, the same layout setFromFaceList()
    // reads.
    struct Case {
        qdl::PrimitiveType type;
        Indices indices;
        Indices records;
    };
    // The strip's second triangle is written 11, 13, 12, whereas getFaceIndices() would give the
    // order 12, 11, 13. Both are the same cycle and so the same winding; only the starting corner
    // differs. Points and lines leave no records.
    const Case cases[] = {
        {qdl::TRIANGLE_STRIP, {10, 11, 12, 13}, {3, 10, 11, 12, 3, 11, 13, 12}},
        {qdl::TRIANGLE_FAN, {10, 11, 12, 13}, {3, 10, 11, 12, 3, 10, 12, 13}},
        {qdl::TRIANGLES, {1, 2, 3, 4, 5, 6}, {3, 1, 2, 3, 3, 4, 5, 6}},
        {qdl::POINTS, {1, 2, 3}, {}},
        {qdl::LINES, {1, 2}, {}},
        {qdl::LINE_LOOP, {1, 2, 3}, {}},
        {qdl::LINE_STRIP, {1, 2, 3}, {}},
        // Too short for a triangle: nothing (no room reserved for a wrapped count).
        {qdl::TRIANGLE_STRIP, {1, 2}, {}},
        {qdl::TRIANGLE_FAN, {1}, {}},
    };
    for (const Case& c : cases) {
        qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
        // No vertex array is set: a face list is made from the indices alone.
        geo->addPrimitiveSet(uintSet(c.type, c.indices).p());
        EXPECT_EQ(values(*geo->faceList()), c.records) << c.type << " of " << c.indices.size();
    }

    // Sets in order; a scoped set gives its window; an incomplete last triangle is left out.
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    qdl::ref<qdl::UIntArray> shared = new qdl::UIntArray(Indices{9, 9, 4, 5, 6, 9});
    qdl::ref<qdl::PrimitiveSetIndexedUIntScoped> scoped = new qdl::PrimitiveSetIndexedUIntScoped(qdl::TRIANGLES);
    // The window starts at element 2 and is 3 long, so it covers 4, 5, 6 and leaves out the 9s
    // around it.
    scoped->setIndices(shared.p(), 2, 3);
    geo->addPrimitiveSet(scoped.p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {7, 8, 9, 1}).p());
    qdltest::ExpectAsserts asserts;
    // From 7, 8, 9, 1 only the first three make a triangle; the trailing 1 has no partners and
    // yields no record.
    EXPECT_EQ(values(*geo->faceList()), (Indices{3, 4, 5, 6, 3, 7, 8, 9}));

    // The value 99 stands for no primitive type. The set is accepted into the list, but faceList()
    // asserts on it and goes on with the 8 values of the two good records.
    geo->addPrimitiveSet(uintSet(static_cast<qdl::PrimitiveType>(99), {1, 2, 3}).p());
    EXPECT_EQ(geo->faceList()->size(), 8u);
    EXPECT_EQ(qdltest::assertsContaining(asserts, "'Unhandled primitive for normal calculation'"), 1u);
}

TEST(DrawableGeo, FromTriangleAndQuadVertexArrays)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->addPrimitiveSet(uintSet(qdl::POINTS, {0}).p());
    geo->setFromTriangleVertexArray(line(6).p());
    // Again the earlier POINTS set has been replaced, not kept beside the new one.
    ASSERT_EQ(geo->primitiveSetCount(), 1u);
    EXPECT_NE(dynamic_cast<const qdl::PrimitiveSetIndexedUInt*>(geo->primitiveSet(0)), nullptr);
    EXPECT_EQ(indicesOf(geo->primitiveSet(0)), (Indices{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(xyz(geo->boundingBox().max()), (std::vector<double>{5, 1, -2}));

    geo->setFromQuadVertexArray(line(8).p());
    ASSERT_EQ(geo->primitiveSetCount(), 1u);
    // Quad q starts at vertex 4q and splits along the diagonal from its first corner to its third:
    // for q = 1 that gives (4, 5, 6) and (4, 6, 7).
    EXPECT_EQ(indicesOf(geo->primitiveSet(0)), (Indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(geo->vertexCount(), 8u);
    EXPECT_EQ(xyz(geo->boundingBox().max()), (std::vector<double>{7, 1, -2}));

    qdltest::ExpectAsserts asserts;
    // Seven vertices hold one whole quad; the three left over raise the assertion and get no
    // indices.
    geo->setFromQuadVertexArray(line(7).p());
    EXPECT_EQ(indicesOf(geo->primitiveSet(0)), (Indices{0, 1, 2, 0, 2, 3}));
    // A null array asserts but still takes effect: the vertices and faces of the previous call are
    // gone afterwards.
    geo->setFromTriangleVertexArray(nullptr);
    EXPECT_EQ(geo->vertexCount(), 0u);
    EXPECT_EQ(geo->faceCount(), 0u);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"numVertices % 4 == 0", "vertexArray"}));
}

// Below 65535 vertices every 32-bit set becomes a 16-bit set of the same geometry; each scoped
// set gets a copy of its own, also where two viewed one array.
TEST(DrawableGeo, ConvertFromUIntToUShort)
{
    // Both windows look at this one array, at elements 0 to 2 and 3 to 5. The index 65533 is the
    // last valid one for 65534 vertices, so the conversion is tried right at its limit.
    qdl::ref<qdl::UIntArray> shared = new qdl::UIntArray(Indices{0, 1, 2, 2, 1, 65533});
    qdl::ref<qdl::PrimitiveSetIndexedUIntScoped> first = new qdl::PrimitiveSetIndexedUIntScoped(qdl::TRIANGLES);
    first->setIndices(shared.p(), 0, 3);
    qdl::ref<qdl::PrimitiveSetIndexedUIntScoped> second = new qdl::PrimitiveSetIndexedUIntScoped(qdl::TRIANGLES);
    second->setIndices(shared.p(), 3, 3);
    qdl::ref<qdl::UShortArray> already = new qdl::UShortArray(std::vector<unsigned short>{4, 5, 6});
    qdl::ref<qdl::PrimitiveSetIndexedUShort> shortSet = new qdl::PrimitiveSetIndexedUShort(qdl::TRIANGLES, already.p());

    // The same sets go into a new drawable in each round. That works only because the conversion
    // puts new sets in the list and leaves the old ones alone.
    for (size_t vertices : {65535u, 65534u}) {
        qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
        geo->setVertexArray(line(vertices).p());
        geo->addPrimitiveSet(uintSet(qdl::TRIANGLE_STRIP, {7, 8, 9, 10}).p());
        geo->addPrimitiveSet(first.p());
        geo->addPrimitiveSet(second.p());
        geo->addPrimitiveSet(shortSet.p());
        // A set that was never given indices must also come through the conversion.
        geo->addPrimitiveSet(new qdl::PrimitiveSetIndexedUInt(qdl::POINTS));
        // The faces are recorded before the conversion, as the 32-bit sets are no longer in the
        // drawable afterwards.
        const size_t faces = geo->faceCount();
        std::vector<Indices> before;
        for (size_t f = 0; f < faces; ++f) before.push_back(faceOf(*geo, f));

        const size_t converted = geo->convertFromUIntToUShort();
        if (vertices == 65535) {
            // At 65535 vertices nothing is converted, and the same set object is still in place.
            EXPECT_EQ(converted, 0u);
            EXPECT_EQ(geo->primitiveSet(1), first.p());
            continue;
        }
        // The strip, the two scoped sets and the empty points set count; the set that was 16-bit
        // from the start does not.
        EXPECT_EQ(converted, 4u);
        ASSERT_EQ(geo->primitiveSetCount(), 5u);
        EXPECT_EQ(geo->faceCount(), faces);
        for (size_t f = 0; f < faces; ++f) EXPECT_EQ(faceOf(*geo, f), before[f]) << f;

        const qdl::PrimitiveSetIndexedUShort* strip = dynamic_cast<const qdl::PrimitiveSetIndexedUShort*>(geo->primitiveSet(0));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->primitiveType(), qdl::TRIANGLE_STRIP);
        EXPECT_EQ(strip->minIndex(), 7u);
        EXPECT_EQ(strip->maxIndex(), 10u);
        const auto* a = dynamic_cast<const qdl::PrimitiveSetIndexedUShortScoped*>(geo->primitiveSet(1));
        const auto* b = dynamic_cast<const qdl::PrimitiveSetIndexedUShortScoped*>(geo->primitiveSet(2));
        ASSERT_TRUE(a && b);
        EXPECT_NE(a->indices(), b->indices());
        // The copy takes all six indices and not just the window of three. The window can then
        // keep its first element, 3 for the second set, without being shifted.
        EXPECT_EQ(a->indices()->size(), 6u);
        EXPECT_EQ(b->firstElement(), 3u);
        EXPECT_EQ(b->elementCount(), 3u);
        // A set that is already 16-bit keeps its place in the list as the same object.
        EXPECT_EQ(geo->primitiveSet(3), shortSet.p());
        const auto* points = dynamic_cast<const qdl::PrimitiveSetIndexedUShort*>(geo->primitiveSet(4));
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->indexCount(), 0u);
        // The original sets are untouched.
        EXPECT_EQ(first->indices(), shared.p());
    }
}

} // namespace

} // namespace test_qdlDrawableGeo
