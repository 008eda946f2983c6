/*
 * Checks the arrow shapes by reading back the vertices and triangle indices a builder collects.
 * Parts are appended in a fixed order, shaft side, shaft cap, then each head with its cap, so the
 * tests address them by index. Those positions follow from the slice count: a side takes two
 * vertices per slice, a cone or cap one per slice plus one. Changing the order or the default of
 * 20 slices shifts the indices used here.
 */
#include "qdlArrowGenerator.h"
#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryTestArrays.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_qdlArrowGenerator {

namespace {

using qdlgeomtest::toVector;
using qdlgeomtest::vecNear;

// The vertices on the z axis (cap centres and tips), in order.
std::vector<float> axisZ(const std::vector<qdl::Vec3f>& vertices, size_t from = 0)
{
    std::vector<float> z;
    for (size_t i = from; i < vertices.size(); ++i) {
        // The smallest rim passed to this helper has a radius of 0.025, so the tolerance cannot
        // pick up a rim vertex.
        if (std::abs(vertices[i].x()) < 1e-6f && std::abs(vertices[i].y()) < 1e-6f) z.push_back(vertices[i].z());
    }
    return z;
}

// Both ends of the range are included. Using at() makes a range beyond the vertices throw instead
// of reading past the end.
float zMin(const std::vector<qdl::Vec3f>& v, size_t first, size_t last)
{
    float z = v.at(first).z();
    for (size_t i = first; i <= last; ++i) z = std::min(z, v.at(i).z());
    return z;
}

float zMax(const std::vector<qdl::Vec3f>& v, size_t first, size_t last)
{
    float z = v.at(first).z();
    for (size_t i = first; i <= last; ++i) z = std::max(z, v.at(i).z());
    return z;
}

void expectZ(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A fatal check returns from this helper alone; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

TEST(ArrowGenerator, NormalArrowFromZeroToOne)
{
    qdl::GeometryBuilderTriangles builder;
    qdl::ArrowGenerator().buildNormalArrow(&builder);
    const std::vector<qdl::Vec3f> v = toVector(*builder.vertices());
    // With 20 slices the shaft side has 40 vertices, and the shaft cap, head and head cap have 21
    // each, 103 in all. Triangles are 40 for the side and 20 for each other part.
    ASSERT_EQ(v.size(), 103u);
    EXPECT_EQ(builder.triangles()->size(), 3u * 100);
    // Shaft cap centre, head cap centre's cone tip (shared apex), head cap centre.
    expectZ(axisZ(v), {0.0f, 1.0f, 0.75f});
    // Index 0 starts the lower shaft ring, 20 the upper ring and 61 the head's rim; 81 is the tip,
    // after the 20 rim vertices.
    EXPECT_TRUE(vecNear(v[0], qdl::Vec3f(0, 0.025f, 0)));
    EXPECT_TRUE(vecNear(v[20], qdl::Vec3f(0, 0.025f, 0.75f)));
    EXPECT_TRUE(vecNear(v[61], qdl::Vec3f(0, 0.085f, 0.75f)));
    EXPECT_TRUE(vecNear(v[81], qdl::Vec3f(0, 0, 1)));
}

TEST(ArrowGenerator, SymmetricKindsAreCentred)
{
    qdl::GeometryBuilderTriangles symmetric;
    qdl::ArrowGenerator().buildSymmetricArrow(&symmetric);
    const std::vector<qdl::Vec3f> s = toVector(*symmetric.vertices());
    // A second head with its cap adds 42 vertices and 40 triangles to the counts of the normal
    // arrow. The upper head takes 61 to 102 and the lower one 103 to 144.
    ASSERT_EQ(s.size(), 145u);
    EXPECT_EQ(symmetric.triangles()->size(), 3u * 140);
    EXPECT_NEAR(zMin(s, 0, 39), -0.375f, 1e-6f);
    EXPECT_NEAR(zMax(s, 0, 39), 0.375f, 1e-6f);
    EXPECT_TRUE(vecNear(s[0], qdl::Vec3f(0, 0.0125f, -0.375f)));
    // Upper head: base at 0.375, tip 0.5; lower head: base at -0.375, tip -0.5.
    EXPECT_NEAR(zMin(s, 61, 102), 0.375f, 1e-6f);
    EXPECT_NEAR(s[81].z(), 0.5f, 1e-6f);
    // Each head is half the size of the normal one: radius 0.0425 instead of 0.085 and length
    // 0.125 instead of 0.25.
    EXPECT_TRUE(vecNear(s[61], qdl::Vec3f(0, 0.0425f, 0.375f)));
    EXPECT_NEAR(zMax(s, 103, 144), -0.375f, 1e-6f);
    EXPECT_NEAR(s[123].z(), -0.5f, 1e-6f);

    qdl::GeometryBuilderTriangles reverse;
    qdl::ArrowGenerator().buildSymmetricReverseArrow(&reverse);
    const std::vector<qdl::Vec3f> r = toVector(*reverse.vertices());
    ASSERT_EQ(r.size(), 145u);
    // Here the tips point inward and sit at 0.375, while the shaft runs on to 0.4125. At that
    // height the cone's radius is 0.0425 * 0.0375 / 0.125 = 0.01275, just over the shaft's 0.0125,
    // so the shaft ends inside the head.
    EXPECT_NEAR(zMin(r, 0, 39), -0.4125f, 1e-6f);
    EXPECT_NEAR(zMax(r, 0, 39), 0.4125f, 1e-6f);
    EXPECT_NEAR(zMax(r, 61, 102), 0.5f, 1e-6f);
    EXPECT_NEAR(r[81].z(), 0.375f, 1e-6f);
    EXPECT_NEAR(zMin(r, 103, 144), -0.5f, 1e-6f);
    EXPECT_NEAR(r[123].z(), -0.375f, 1e-6f);
}

// Builds each kind twice, in an empty builder and behind ten existing vertices. Any step that
// moves or turns vertices must start at the arrow's own first vertex, or the earlier ten would
// change as well.
TEST(ArrowGenerator, EveryKindLeavesEarlierGeometryInPlace)
{
    typedef void (qdl::ArrowGenerator::*Build)(qdl::GeometryBuilder*) const;
    const Build kinds[] = {&qdl::ArrowGenerator::buildNormalArrow, &qdl::ArrowGenerator::buildSymmetricArrow,
                           &qdl::ArrowGenerator::buildSymmetricReverseArrow};
    std::vector<qdl::Vec3f> earlier;
    for (int i = 0; i < 10; ++i) earlier.push_back(qdl::Vec3f(static_cast<float>(i), 1, 2));

    for (Build kind : kinds) {
        qdl::ArrowGenerator generator;
        qdl::GeometryBuilderTriangles alone;
        (generator.*kind)(&alone);

        qdl::GeometryBuilderTriangles builder;
        builder.appendVertices(qdl::Vec3fArray(earlier));
        (generator.*kind)(&builder);
        const std::vector<qdl::Vec3f> v = toVector(*builder.vertices());
        const std::vector<qdl::Vec3f> a = toVector(*alone.vertices());
        ASSERT_EQ(v.size(), a.size() + 10);
        // Tolerance zero: the earlier points must keep their exact values, and the arrow must
        // repeat the same arithmetic.
        for (size_t i = 0; i < 10; ++i) EXPECT_TRUE(vecNear(v[i], earlier[i], 0));
        for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(vecNear(v[i + 10], a[i], 0));
        const std::vector<unsigned int> t = toVector(*builder.triangles());
        const std::vector<unsigned int> ta = toVector(*alone.triangles());
        ASSERT_EQ(t.size(), ta.size());
        // Indices refer to the whole builder, so each one is shifted by the ten vertices in front:
        // index 0 becomes 10.
        for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i], ta[i] + 10);
    }
}

TEST(ArrowGenerator, SettingsShapeTheGlyph)
{
    qdl::ArrowGenerator generator;
    generator.setShaftRelativeRadius(0.1f);
    generator.setHeadRelativeRadius(0.2f);
    generator.setHeadRelativeLength(0.5f);
    generator.setNumSlices(8);
    qdl::GeometryBuilderTriangles builder;
    generator.buildNormalArrow(&builder);
    const std::vector<qdl::Vec3f> v = toVector(*builder.vertices());
    // Sides 16, shaft cap 9, head 9, head cap 9.
    ASSERT_EQ(v.size(), 43u);
    // With 8 slices the upper shaft ring starts at 8, and the head's rim at 16 + 9 = 25. A head of
    // length 0.5 leaves 0.5 for the shaft, so both lie at that height.
    EXPECT_TRUE(vecNear(v[8], qdl::Vec3f(0, 0.1f, 0.5f)));
    EXPECT_TRUE(vecNear(v[25], qdl::Vec3f(0, 0.2f, 0.5f)));
    expectZ(axisZ(v), {0.0f, 1.0f, 0.5f});

    // Too few slices: the generators report and add nothing, and nothing is moved.
    generator.setNumSlices(2);
    qdl::GeometryBuilderTriangles empty;
    qdltest::ExpectAsserts asserts;
    generator.buildSymmetricArrow(&empty);
    EXPECT_EQ(empty.vertexCount(), 0u);
    // Six reports match the six parts of a symmetric arrow: shaft side, shaft cap, two heads and
    // two head caps.
    EXPECT_EQ(asserts.count(), 6u);
}

} // namespace

} // namespace test_qdlArrowGenerator
