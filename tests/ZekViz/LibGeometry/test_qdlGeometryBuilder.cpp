/*
 * Checks how a builder turns fans, strips, quads, polygons and loose points into one flat list of
 * triangle indices. Bulk operations split their input into quads or triangles and pass these to
 * virtual single-primitive methods, which a counting subclass makes visible. Point-based calls
 * first append their vertices and then refer to them by the index at which they landed. Results
 * are compared as plain vectors, together with the exact list of failed checks, so an unexpected
 * report fails a test just as a wrong index does.
 */
#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryTestArrays.h"
#include "qdlTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace test_qdlGeometryBuilder {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::uints;
typedef std::vector<unsigned int> Indices;

// A builder that counts the virtual calls the generic operations make.
class CountingBuilder : public qdl::GeometryBuilderTriangles {
public:
    // The overrides count and then call the base version by its qualified name. That keeps the
    // stored geometry real and avoids calling the override again. The return value must be passed
    // on, since it is the index of the first new vertex.
    unsigned int appendVertices(const qdl::Array<qdl::Vec3f>& vertices) override
    {
        ++vertexCalls;
        return GeometryBuilderTriangles::appendVertices(vertices);
    }
    void appendTriangle(unsigned int i0, unsigned int i1, unsigned int i2) override
    {
        ++triangleCalls;
        GeometryBuilderTriangles::appendTriangle(i0, i1, i2);
    }
    void appendQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3) override
    {
        ++quadCalls;
        GeometryBuilderTriangles::appendQuad(i0, i1, i2, i3);
    }
    int vertexCalls = 0;
    int triangleCalls = 0;
    int quadCalls = 0;
};

// Gives the different bulk methods one call shape, so that a single table can drive them. The
// lambdas also select the unsigned overload where a method has a signed one too.
typedef std::function<void(qdl::GeometryBuilder&, const qdl::UIntArray&)> IndexOperation;

const IndexOperation kTriangles = [](qdl::GeometryBuilder& b, const qdl::UIntArray& a) { b.appendTriangles(a); };
const IndexOperation kFan = [](qdl::GeometryBuilder& b, const qdl::UIntArray& a) { b.appendTriangleFan(a); };
const IndexOperation kStrip = [](qdl::GeometryBuilder& b, const qdl::UIntArray& a) { b.appendTriangleStrip(a); };
const IndexOperation kQuads = [](qdl::GeometryBuilder& b, const qdl::UIntArray& a) { b.appendQuads(a); };
const IndexOperation kQuadStrip = [](qdl::GeometryBuilder& b, const qdl::UIntArray& a) { b.appendQuadStrip(a); };
const IndexOperation kPolygon = [](qdl::GeometryBuilder& b, const qdl::UIntArray& a) { b.appendPolygon(a); };

// One row of the table: the indices fed in, the triangle list expected out, and the check
// expressions expected to fail, in the order they are reported.
struct IndexCase {
    const char* name;
    IndexOperation operation;
    Indices input;
    Indices triangles;
    std::vector<std::string> asserts;
};

TEST(GeometryBuilder, PrimitivesBecomeTrianglesInOrder)
{
    // In a strip the odd triangles swap their first two indices to keep the winding, so 1 2 3 is
    // stored as 2 1 3. A quad strip takes its indices in pairs: 0 1 and 2 3 form the quad 0 1 3 2,
    // which splits into 0 1 3 and 0 3 2.
    const IndexCase cases[] = {
        {"triangles", kTriangles, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}, {}},
        {"fan", kFan, {0, 1, 2, 3, 4}, {0, 1, 2, 0, 2, 3, 0, 3, 4}, {}},
        {"strip keeps the winding", kStrip, {0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}, {}},
        {"quads", kQuads, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, {}},
        {"quad strip pairs", kQuadStrip, {0, 1, 2, 3, 4, 5}, {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}, {}},
        {"polygon of 3", kPolygon, {4, 5, 6}, {4, 5, 6}, {}},
        {"polygon of 4 is a quad", kPolygon, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}, {}},
        {"polygon of 5 is a fan", kPolygon, {0, 1, 2, 3, 4}, {0, 1, 2, 0, 2, 3, 0, 3, 4}, {}},
        // Trailing indices that form no whole primitive are reported and ignored.
        {"seven triangle indices", kTriangles, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5},
         {"numIndices % 3 == 0", "3*numTriangles == numIndices"}},
        {"six quad indices", kQuads, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 2, 3},
         {"numIndices % 4 == 0", "4*numQuads == numIndices"}},
        {"odd quad strip", kQuadStrip, {0, 1, 2, 3, 4}, {0, 1, 3, 0, 3, 2}, {"numIndices % 2 == 0"}},
        // Below the minimum: reported, nothing appended, no wrapped loop.
        {"two triangle indices", kTriangles, {0, 1},
         {},
         {"numIndices >= 3", "numIndices % 3 == 0", "numTriangles >= 1", "3*numTriangles == numIndices"}},
        {"fan of 2", kFan, {0, 1}, {}, {"numIndices >= 3", "numTriangles >= 1"}},
        {"empty strip", kStrip, {}, {}, {"numIndices >= 3", "numTriangles >= 1"}},
        {"quads of 3", kQuads, {0, 1, 2},
         {},
         {"numIndices >= 4", "numIndices % 4 == 0", "numQuads >= 1", "4*numQuads == numIndices"}},
        {"quad strip of 2", kQuadStrip, {0, 1}, {}, {"numIndices >= 4", "numQuads >= 1"}},
        {"quad strip of 3", kQuadStrip, {0, 1, 2}, {}, {"numIndices >= 4", "numIndices % 2 == 0", "numQuads >= 1"}},
        {"polygon of 2", kPolygon, {0, 1}, {}, {"numIndices >= 3"}},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new builder and a new recorder for each row keep the triangles and reports of one case
        // out of the next.
        qdl::GeometryBuilderTriangles builder;
        qdltest::ExpectAsserts asserts;
        c.operation(builder, *uints(c.input));
        EXPECT_EQ(toVector(*builder.triangles()), c.triangles);
        EXPECT_EQ(asserts.exprs(), c.asserts);
    }
}

TEST(GeometryBuilder, SignedIndicesAreCheckedAndPassedOn)
{
    qdl::GeometryBuilderTriangles builder;
    // The signed overloads give the same layout as the unsigned ones: the quad 3 4 5 6 becomes 3 4
    // 5 and 3 5 6.
    builder.appendTriangles(qdl::Array<int>(std::vector<int>{0, 1, 2}));
    builder.appendQuads(qdl::Array<int>(std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(toVector(*builder.triangles()), (Indices{0, 1, 2, 3, 4, 5, 3, 5, 6}));

    qdl::GeometryBuilderTriangles negative;
    qdltest::ExpectAsserts asserts;
    // A negative index is reported but still stored, converted modulo 2^32: -1 becomes 4294967295
    // and -2 becomes 4294967294.
    negative.appendTriangles(qdl::Array<int>(std::vector<int>{0, -1, 2}));
    negative.appendQuads(qdl::Array<int>(std::vector<int>{-2, 1, 2, 3}));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"i0 >= 0 && i1 >= 0 && i2 >= 0",
                                                         "i0 >= 0 && i1 >= 0 && i2 >= 0 && i3 >= 0"}));
    EXPECT_EQ(toVector(*negative.triangles()), (Indices{0, 4294967295u, 2, 4294967294u, 1, 2, 4294967294u, 2, 3}));
}

TEST(GeometryBuilder, GenericOperationsGoThroughTheVirtualSlots)
{
    CountingBuilder builder;
    builder.appendQuads(*uints({0, 1, 2, 3, 4, 5, 6, 7}));
    builder.appendQuadStrip(*uints({0, 1, 2, 3, 4, 5}));
    builder.appendPolygon(*uints({0, 1, 2, 3}));
    builder.appendQuadFromPoints(qdl::Vec3f(0, 0, 0), qdl::Vec3f(1, 0, 0), qdl::Vec3f(1, 1, 0), qdl::Vec3f(0, 1, 0));
    builder.appendTriangleFromPoints(qdl::Vec3f(0, 0, 0), qdl::Vec3f(1, 0, 0), qdl::Vec3f(1, 1, 0));
    // Eight quad indices make 2 quads, six quad strip indices make 2, and the four-sided polygon
    // and the four points make 1 each.
    EXPECT_EQ(builder.quadCalls, 2 + 2 + 1 + 1);
    // Each of the 6 quads is split through appendTriangle, which gives 12 calls, and the triangle
    // from points adds one more.
    EXPECT_EQ(builder.triangleCalls, 2 * 6 + 1);
    // The two point-based calls append their corners in one batch each, not vertex by vertex.
    EXPECT_EQ(builder.vertexCalls, 2);
}

TEST(GeometryBuilder, PointPrimitivesAppendTheirVerticesAtTheEnd)
{
    qdl::GeometryBuilderTriangles builder;
    // The return value is the vertex count before the call, so an empty array yields the index the
    // next vertex would get: 0 here, and 5 once five vertices are in.
    EXPECT_EQ(builder.appendVertices(qdl::Vec3fArray()), 0u);
    qdl::Vec3fArray five(5);
    EXPECT_EQ(builder.appendVertices(five), 0u);
    EXPECT_EQ(builder.appendVertices(qdl::Vec3fArray()), 5u);
    EXPECT_EQ(builder.vertexCount(), 5u);

    builder.appendTriangleFromPoints(qdl::Vec3f(1, 0, 0), qdl::Vec3f(2, 0, 0), qdl::Vec3f(3, 0, 0));
    builder.appendQuadFromPoints(qdl::Vec3f(4, 0, 0), qdl::Vec3f(5, 0, 0), qdl::Vec3f(6, 0, 0), qdl::Vec3f(7, 0, 0));
    // Five vertices were there before, so the triangle's corners are 5 to 7 and the quad's are 8
    // to 11.
    EXPECT_EQ(toVector(*builder.triangles()), (Indices{5, 6, 7, 8, 9, 10, 8, 10, 11}));
    const std::vector<qdl::Vec3f> v = toVector(*builder.vertices());
    ASSERT_EQ(v.size(), 12u);
    // The x values 1 to 7 were handed out in call order, so vertex i holds i - 4. This shows that
    // the corners were stored in the order given.
    for (unsigned int i = 5; i < 12; ++i) EXPECT_EQ(v[i].x(), static_cast<float>(i - 4));
}

TEST(GeometryBuilder, TransformVerticesOverAnInclusiveRange)
{
    qdl::GeometryBuilderTriangles builder;
    builder.appendVertices(qdl::Vec3fArray(std::vector<qdl::Vec3f>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    const qdl::Mat4f move = qdl::Mat4f::fromTranslation(qdl::Vec3f(0, 10, 0));

    // A range whose first index is beyond its last is empty: nothing moves and nothing is
    // reported. Otherwise vertices 1 and 2 would carry an extra 10 in y.
    builder.transformVertices(2, 1, move);
    builder.transformVertices(0, 0, move);
    // Both ends are included, so vertices 1 and 2 turn a quarter about z, which takes (2, 0, 0) to
    // (0, 2, 0).
    builder.transformVertices(1, 2, qdl::Mat4f::fromRotation(qdl::Vec3f(0, 0, 1), qdl::Math::PI_F / 2));
    {
        qdltest::ExpectAsserts asserts;
        // With three vertices the highest valid index is 2. The call is refused as a whole: vertex
        // 0 stays at y = 10 and does not go on to 20.
        builder.transformVertices(0, 3, move);
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"last < vertexCount()"}));
    }
    const std::vector<qdl::Vec3f> v = toVector(*builder.vertices());
    EXPECT_TRUE(qdlgeomtest::vecNear(v[0], qdl::Vec3f(1, 10, 0)));
    EXPECT_TRUE(qdlgeomtest::vecNear(v[1], qdl::Vec3f(0, 2, 0)));
    EXPECT_TRUE(qdlgeomtest::vecNear(v[2], qdl::Vec3f(0, 3, 0)));
}

TEST(GeometryBuilder, ResultsAreCopies)
{
    qdl::GeometryBuilderTriangles builder;
    EXPECT_EQ(builder.vertices()->size(), 0u);
    EXPECT_EQ(builder.triangles()->size(), 0u);
    EXPECT_EQ(builder.trianglesAsUShort()->size(), 0u);

    builder.appendTriangleFromPoints(qdl::Vec3f(0, 0, 0), qdl::Vec3f(1, 0, 0), qdl::Vec3f(0, 1, 0));
    // Taken before the later changes, these arrays must keep one triangle and the untransformed x
    // of 1, while a new call to triangles() sees both triangles.
    qdl::ref<qdl::Vec3fArray> vertices = builder.vertices();
    qdl::ref<qdl::UIntArray> triangles = builder.triangles();
    builder.appendTriangle(2, 1, 0);
    builder.transformVertices(0, 2, qdl::Mat4f::fromTranslation(qdl::Vec3f(5, 5, 5)));
    EXPECT_EQ(toVector(*triangles), (Indices{0, 1, 2}));
    EXPECT_EQ(vertices->get(1).x(), 1.0f);
    EXPECT_EQ(toVector(*builder.triangles()), (Indices{0, 1, 2, 2, 1, 0}));
}

TEST(GeometryBuilder, SixteenBitTrianglesCutWideIndicesAfterAReport)
{
    qdl::GeometryBuilderTriangles builder;
    // 65535 is the largest value that fits in 16 bits, so this triangle converts without loss. The
    // recorder is created only after it.
    builder.appendTriangle(0, 65535, 2);
    EXPECT_EQ(toVector(*builder.trianglesAsUShort()), (std::vector<unsigned short>{0, 65535, 2}));

    builder.appendTriangle(65536, 65537, 3);
    qdltest::ExpectAsserts asserts;
    // Wider indices keep their low 16 bits: 65536 becomes 0 and 65537 becomes 1. Two wide indices
    // in one conversion still give a single report.
    EXPECT_EQ(toVector(*builder.trianglesAsUShort()), (std::vector<unsigned short>{0, 65535, 2, 0, 1, 3}));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"every index <= 65535"}));
}

} // namespace

} // namespace test_qdlGeometryBuilder
