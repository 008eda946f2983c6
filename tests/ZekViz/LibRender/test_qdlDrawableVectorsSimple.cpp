/*
 * Tests qdl::DrawableVectorsSimple, whose built-in flat glyph of triangles and lines is drawn once
 * per vector. Each test calls buildGlyph() and setVectors() before it counts, picks or renders.
 * Rays shot along -Y probe the glyph's head, which lies in the xz plane of its anchor. Rendering
 * and picking share a cache of vector matrices, and the last test pins down which setters clear
 * it.
 */
#include "qdlDrawableVectorsSimple.h"
#include "qdlHitDetailDrawableVectors.h"
#include "qdlRay.h"
#include "qdlMatrixState.h"
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlShaderTestProgram.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_qdlDrawableVectorsSimple {

namespace {

using qdl::DrawableVectorsSimple;

qdl::ref<qdl::Vec3fArray> simpleArray(const std::vector<qdl::Vec3f>& values)
{
    qdl::ref<qdl::Vec3fArray> a = new qdl::Vec3fArray(values.size());
    for (size_t i = 0; i < values.size(); ++i) a->set(i, values[i]);
    return a;
}

TEST(DrawableVectorsSimple, GlyphsByType)
{
    struct Case {
        int type;
        size_t vertices;
        size_t triangles;
        // Height at which the probing ray crosses the head, for an anchor at z = 0 and a vector of
        // length 1.
        double headZ;
    } const cases[] = {
        {0, 7, 2, 0.9},
        {1, 10, 4, 0.45},
        {2, 12, 4, 0.45},
        {7, 7, 2, 0.9},
    };
    // Type 7 expects the same counts and head height as type 0.
    for (const Case& c : cases) {
        qdl::ref<DrawableVectorsSimple> drawable = new DrawableVectorsSimple;
        drawable->setGlyphType(c.type);
        drawable->buildGlyph();
        drawable->setVectors(simpleArray({{0, 0, 0}, {1, 0, 0}}).p(), simpleArray({{0, 0, 1}, {0, 0, 1}}).p());
        // Two vectors double the glyph's own counts, so type 1 gives 20 vertices and 8 triangles.
        EXPECT_EQ(drawable->vertexCount(), 2 * c.vertices) << c.type;
        EXPECT_EQ(drawable->triangleCount(), 2 * c.triangles) << c.type;
        // Picking: a ray across the head of vector 1 hits its triangle in the xz plane, one
        // beside the head misses.
        drawable->setRayIntersectionEnabled(true);
        qdl::Ray ray;
        // x = 1 is the anchor of vector 1, so the hit must report index 1, at y = 0 where the flat
        // glyph lies.
        ray.setOrigin(qdl::Vec3d(1, 10, c.headZ));
        ray.setDirection(qdl::Vec3d(0, -1, 0));
        qdl::Vec3d point;
        qdl::ref<qdl::HitDetail> detail;
        ASSERT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, &detail)) << c.type;
        EXPECT_NEAR(point.y(), 0.0, 1e-6) << c.type;
        EXPECT_EQ(static_cast<qdl::HitDetailDrawableVectors*>(detail.p())->vectorIndex(), 1u) << c.type;
        // Moving 0.2 sideways at the same height is enough to leave the head.
        ray.setOrigin(qdl::Vec3d(1.2, 10, c.headZ));
        EXPECT_FALSE(drawable->rayIntersectCreateDetail(ray, &point, &detail)) << c.type;
    }
}

class DrawableVectorsSimpleRenderTest : public ::testing::Test {
protected:
    DrawableVectorsSimpleRenderTest() : program(rec, {{"u_transformationMatrix", 3}, {"u_color", 4}}) {}
    // ASSERT_TRUE cannot stand in a constructor, hence the separate step. Linking comes first
    // because the program id is read from the result.
    void SetUp() override
    {
        ASSERT_TRUE(program.program->linkProgram(rec.context()));
        rec.gl().setIntegerv(qdl::GL_CURRENT_PROGRAM, {static_cast<qdl::GLint>(program.program->programOglId())});
        rec.gl().clearCalls();
    }
    static qdl::MatrixState matrices()
    {
        return qdl::MatrixState(qdl::Vector2<int>(0, 0), qdl::Vector2<unsigned int>(64, 64), qdl::Mat4d(), qdl::Mat4d());
    }
    // Keeps line widths as well as uniforms and draws; buffer binds are left out, so the same
    // filter fits client memory and buffers.
    std::vector<std::string> drawCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : rec.gl().callTexts()) {
            if (call.compare(0, 9, "glUniform") == 0 || call.compare(0, 19, "glDrawRangeElements") == 0 ||
                call.compare(0, 11, "glLineWidth") == 0)
                calls.push_back(call);
        }
        return calls;
    }
    // Declared before program, which is constructed from it.
    qdltest::RecordingGL rec;
    qdltest::ShaderTestProgram program;
};

TEST_F(DrawableVectorsSimpleRenderTest, TrianglesThenLinesPerVectorAndTheLineOffset)
{
    qdl::ref<DrawableVectorsSimple> drawable =
        new DrawableVectorsSimple(qdl::String("u_transformationMatrix"), qdl::String("u_color"));
    drawable->setLineWidth(2);
    drawable->buildGlyph();
    drawable->setVectors(simpleArray({{0, 0, 0}, {1, 0, 0}}).p(), simpleArray({{0, 0, 1}, {0, 0, 2}}).p());
    drawable->render(rec.context(), program.program.p(), matrices(), nullptr);
    // Two triangles make 6 indices over vertices 1 to 5; the line below has 2 indices and spans
    // vertices 0 to 6.
    const std::string triangles = "glDrawRangeElements(4, 1, 5, 6, 5123, ptr)";
    const std::string lines = "glDrawRangeElements(1, 0, 6, 2, 5123, ptr)";
    // Colour and line width are set once, ahead of the loop, while each vector gets one matrix
    // shared by its two draws.
    EXPECT_EQ(drawCalls(), (std::vector<std::string>{"glUniform3fv(4, 1, ptr)", "glLineWidth(2)",
                                                     "glUniformMatrix4fv(3, 1, 0, ptr)", triangles, lines,
                                                     "glUniformMatrix4fv(3, 1, 0, ptr)", triangles, lines}));

    // From the combined index buffer: the triangles at byte 0, the lines at byte 12.
    drawable->createUploadBufferObjectsGPU(rec.context());
    rec.gl().clearCalls();
    drawable->render(rec.context(), program.program.p(), matrices(), nullptr);
    const std::vector<qdltest::GLCall> draws = rec.gl().callsNamed("glDrawRangeElements");
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].p(5), nullptr);
    // The pointer argument carries a byte offset here: 6 triangle indices of 2 bytes each put the
    // lines at 12.
    EXPECT_EQ(reinterpret_cast<size_t>(draws[1].p(5)), 12u);
    drawable->releaseBufferObjectsGPU();
}

TEST_F(DrawableVectorsSimpleRenderTest, MatrixCacheClearedOnlyBySetVectorsAndAnchorScaling)
{
    qdl::ref<DrawableVectorsSimple> drawable =
        new DrawableVectorsSimple(qdl::String("u_transformationMatrix"), qdl::String("u_color"));
    drawable->buildGlyph();
    qdl::ref<qdl::Vec3fArray> anchors = simpleArray({{1, 2, 3}});
    drawable->setVectors(anchors.p(), simpleArray({{0, 0, 1}}).p());
    // This draw fills the matrix cache from the anchor (1, 2, 3), which the picks below then read.
    drawable->render(rec.context(), program.program.p(), matrices(), nullptr);
    qdl::Ray ray;
    // The head sits at 0.9 along the unit vector, so for an anchor at z = 3 the ray goes through
    // 3.9.
    ray.setOrigin(qdl::Vec3d(1, 10, 3.9));
    ray.setDirection(qdl::Vec3d(0, -1, 0));
    drawable->setRayIntersectionEnabled(true);
    qdl::Vec3d point;
    ASSERT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, nullptr));

    // Moved in place: picking still reads the cached matrix until setVectors.
    anchors->set(0, qdl::Vec3f(5, 5, 5));
    // With the anchor now at x = 5, a fresh matrix would make this ray at x = 1 miss; the hit
    // proves the old one is in use.
    EXPECT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, nullptr));
    // Changing colours leaves the matrices alone, so the pick still hits.
    drawable->setColors(nullptr);
    EXPECT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, nullptr));
    // The same anchor array is passed again: the call itself clears the cache, and the next pick
    // sees (5, 5, 5) and misses.
    drawable->setVectors(anchors.p(), simpleArray({{0, 0, 1}}).p());
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(ray, &point, nullptr));
}

} // namespace

} // namespace test_qdlDrawableVectorsSimple
