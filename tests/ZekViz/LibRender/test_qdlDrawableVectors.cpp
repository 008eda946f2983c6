/*
 * Tests qdl::DrawableVectors, which draws and picks one shared glyph once per vector, placed by a
 * matrix made from that vector and its anchor. The matrix is checked directly through
 * vectorMatrix(), then by its effects: the recorded uniform uploads and draws, and the points
 * where rays hit. Most tests build on cubeVectors(), a cube with easily computed faces. The render
 * fixture links a test program and makes the recorder report it as current before a draw is made.
 */
#include "qdlDrawableVectors.h"
#include "qdlHitDetailDrawableVectors.h"
#include "qdlMatrixState.h"
#include "qdlOpenGLConstants.h"
#include "qdlRay.h"
#include "qdlRecordingGL.h"
#include "qdlShaderTestProgram.h"
#include "qdlTestSupport.h"
#include "qdlUniformFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace test_qdlDrawableVectors {

namespace {

using qdl::DrawableVectors;
using qdl::Vec3f;

// A vector of doubles lets one EXPECT_EQ compare a whole point and print all three values when it
// fails.
std::vector<double> xyz(const qdl::Vec3d& v)
{
    return {v.x(), v.y(), v.z()};
}

// The array is sized up front and then filled by index, so an empty list gives an array of size 0.
qdl::ref<qdl::Vec3fArray> vectorsArray(const std::vector<Vec3f>& values)
{
    qdl::ref<qdl::Vec3fArray> a = new qdl::Vec3fArray(values.size());
    for (size_t i = 0; i < values.size(); ++i) a->set(i, values[i]);
    return a;
}

// A unit cube glyph along +Z: z from 0 to 1, x and y from -0.5 to 0.5, twelve triangles.
qdl::ref<DrawableVectors> cubeVectors(const std::vector<Vec3f>& anchors, const std::vector<Vec3f>& vectors)
{
    qdl::ref<DrawableVectors> drawable = new DrawableVectors(qdl::String("u_transformationMatrix"), qdl::String("u_color"));
    // Corners 0 to 3 lie at z = 0 and corners 4 to 7 straight above them at z = 1.
    const std::vector<Vec3f> corners = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                                        {-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}, {-0.5f, 0.5f, 1}};
    // Two triangles a side: bottom, top, then the four walls, 36 indices in all. The draw tests
    // below expect this count, with the index range 0 to 7.
    const unsigned short faces[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    qdl::ref<qdl::UShortArray> triangles = new qdl::UShortArray(std::vector<unsigned short>(faces, faces + 36));
    drawable->setGlyph(triangles.p(), vectorsArray(corners).p());
    drawable->setVectors(vectorsArray(anchors).p(), vectorsArray(vectors).p());
    return drawable;
}

// The per-vector matrix for the Part's cases: (index, value) pairs that must hold, the others of
// the rotation part 0 where zeroRest is set.
TEST(DrawableVectors, VectorMatrixTable)
{
    struct Case {
        const char* what;
        Vec3f vector;
        // Indices are column-major: 0, 5 and 10 form the diagonal, and 8 to 10 the column that the
        // glyph's +Z axis maps to. A vector of +Y with length 3 thus puts (0, 3, 0) there.
        std::vector<std::pair<int, float> > expected;
        // Where this is false, the unlisted entries just have to be finite: the case fixes where
        // the axis goes, not the turn about it.
        bool zeroRest;
    } const cases[] = {
        {"along +Z", {0, 0, 5}, {{0, 5}, {5, 5}, {10, 5}}, true},
        {"along -Z", {0, 0, -2}, {{0, -2}, {5, 2}, {10, -2}}, true},
        {"almost -Z", {1e-11f, 0, -1}, {{0, -1}, {5, 1}, {10, -1}}, true},
        {"+Y", {0, 3, 0}, {{8, 0}, {9, 3}, {10, 0}}, false},
        {"zero length", {0, 0, 0}, {}, true},
    };
    for (const Case& c : cases) {
        qdl::ref<DrawableVectors> drawable = cubeVectors({{1, 2, 3}}, {c.vector});
        float m[16];
        drawable->vectorMatrix(0, m);
        for (const auto& e : c.expected) EXPECT_NEAR(m[e.first], e.second, 1e-5) << c.what << " index " << e.first;
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
            // Guards against a division by the vector's length, which would leave NaN or infinity
            // for the zero vector.
            EXPECT_TRUE(std::isfinite(m[k])) << c.what << " index " << k;
            bool listed = false;
            for (const auto& e : c.expected) listed = listed || e.first == k;
            if (c.zeroRest && !listed) {
                EXPECT_NEAR(m[k], 0.0f, 1e-5) << c.what << " index " << k;
            }
        }
        // Entries 12 to 14 are the translation and must equal the anchor (1, 2, 3) whatever the
        // vector, even one of zero length.
        EXPECT_EQ(m[12], 1.0f);
        EXPECT_EQ(m[13], 2.0f);
        EXPECT_EQ(m[14], 3.0f);
        EXPECT_EQ(m[15], 1.0f);
        EXPECT_EQ(m[3] + m[7] + m[11], 0.0f);
    }

    // (1e-9, 0, -1) misses the half-turn test and goes through the half-vector formula, whose
    // tiny quaternion the 2/n normalisation still turns into the half turn.
    float m[16];
    cubeVectors({{0, 0, 0}}, {{1e-9f, 0, -1}})->vectorMatrix(0, m);
    // A half turn about Y with unit length: x and z change sign and y stays, the same signs as in
    // the table's -Z cases.
    EXPECT_NEAR(m[0], -1.0f, 1e-4);
    EXPECT_NEAR(m[5], 1.0f, 1e-4);
    EXPECT_NEAR(m[10], -1.0f, 1e-4);

    // Anchor scaling: centre (1, 0, 0), factor 0.5, anchor (3, 0, 0) gives (2, 0, 0).
    qdl::ref<DrawableVectors> scaled = cubeVectors({{3, 0, 0}}, {{0, 0, 1}});
    // The anchor is pulled towards the centre: 1 + 0.5 * (3 - 1) = 2.
    scaled->setAnchorScaling(vectorsArray({{1, 0, 0}}).p(), new qdl::UniformFloat("u_factor", 0.5f));
    scaled->vectorMatrix(0, m);
    EXPECT_EQ(m[12], 2.0f);
    EXPECT_EQ(m[13], 0.0f);
}

TEST(DrawableVectors, CountsAndTheBoxOfEveryAnchor)
{
    qdl::ref<DrawableVectors> drawable = new DrawableVectors;
    EXPECT_EQ(drawable->vertexCount(), 0u);
    drawable = cubeVectors({{0, 0, 0}, {1, 1, 1}}, {{0, 0, 1}, {0, 0, 1}});
    // Counts are the glyph's times the vectors: 2 * 8 corners and 2 * 12 triangles.
    EXPECT_EQ(drawable->vertexCount(), 16u);
    EXPECT_EQ(drawable->triangleCount(), 24u);
    EXPECT_EQ(drawable->faceCount(), 24u);
    drawable->setVectors(vectorsArray({{5, -5, 0}}).p(), vectorsArray({{1, 0, 0}}).p());
    const qdl::BoundingBox box = drawable->boundingBox();
    // The box keeps the anchors of the earlier setVectors() call: (0, 0, 0) and (1, 1, 1) joined
    // with (5, -5, 0) span (0, -5, 0) to (5, 1, 1). Glyph size does not enter, or the cube's half
    // width would push the minimum x below 0.
    EXPECT_EQ(xyz(box.min()), (std::vector<double>{0, -5, 0}));
    EXPECT_EQ(xyz(box.max()), (std::vector<double>{5, 1, 1}));

    qdltest::ExpectAsserts asserts;
    // One anchor against two vectors: the mismatch asserts, and the count falls back to the
    // shorter array, 1 * 8 vertices.
    drawable->setVectors(vectorsArray({{0, 0, 0}}).p(), vectorsArray({{1, 0, 0}, {0, 1, 0}}).p());
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"vertexArray->size() == vectorArray->size()"});
    // Only the vector both arrays hold is counted.
    EXPECT_EQ(drawable->vertexCount(), 8u);
}

class DrawableVectorsRenderTest : public ::testing::Test {
protected:
    DrawableVectorsRenderTest() : program(rec, {{"u_transformationMatrix", 3}, {"u_color", 4}}) {}
    // Linking is done here and not in the constructor because ASSERT_TRUE returns from the
    // function it stands in, which a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE(program.program->linkProgram(rec.context()));
        // Makes the recorder name this program when asked for the current one. The id is read
        // after linking, and the log is cleared last so that the link calls do not count.
        rec.gl().setIntegerv(qdl::GL_CURRENT_PROGRAM, {static_cast<qdl::GLint>(program.program->programOglId())});
        rec.gl().clearCalls();
    }
    static qdl::MatrixState matrices()
    {
        return qdl::MatrixState(qdl::Vector2<int>(0, 0), qdl::Vector2<unsigned int>(64, 64), qdl::Mat4d(), qdl::Mat4d());
    }
    // Keeps binds, uniform uploads and draws, and drops the rest, such as attribute and error
    // calls. The numbers are prefix lengths; "glUniform" matches both the colour and the matrix
    // upload.
    std::vector<std::string> drawCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : rec.gl().callTexts()) {
            if (call.compare(0, 9, "glUniform") == 0 || call.compare(0, 19, "glDrawRangeElements") == 0 ||
                call.compare(0, 12, "glBindBuffer") == 0)
                calls.push_back(call);
        }
        return calls;
    }
    // Must stay declared before program, whose constructor takes it.
    qdltest::RecordingGL rec;
    qdltest::ShaderTestProgram program;
};

TEST_F(DrawableVectorsRenderTest, SingleColourOnceThenOneDrawPerVector)
{
    qdl::ref<DrawableVectors> drawable = cubeVectors({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, 2}});
    drawable->render(rec.context(), program.program.p(), matrices(), nullptr);
    const std::string draw = "glDrawRangeElements(4, 0, 7, 36, 5123, ptr)";
    // The binds and the colour come once, ahead of the loop; between the two draws nothing changes
    // but the matrix.
    EXPECT_EQ(drawCalls(), (std::vector<std::string>{"glBindBuffer(34962, 0)", "glBindBuffer(34962, 0)",
                                                     "glBindBuffer(34963, 0)", "glUniform3fv(4, 1, ptr)",
                                                     "glUniformMatrix4fv(3, 1, 0, ptr)", draw,
                                                     "glUniformMatrix4fv(3, 1, 0, ptr)", draw}));
    // Enables and disables must balance, or an attribute array would stay on for the next
    // drawable.
    EXPECT_EQ(rec.gl().count("glEnableVertexAttribArray"), 2u);
    EXPECT_EQ(rec.gl().count("glDisableVertexAttribArray"), 2u);

    // Per-vector colours, and from buffers once uploaded.
    qdl::ref<qdl::Color3fArray> colors = new qdl::Color3fArray(2);
    drawable->setColors(colors.p());
    drawable->createUploadBufferObjectsGPU(rec.context());
    rec.gl().clearCalls();
    drawable->render(rec.context(), program.program.p(), matrices(), nullptr);
    const std::vector<std::string> calls = drawCalls();
    // Three binds, then matrix, colour and draw for each of the two vectors: 3 + 2 * 3 = 9.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_NE(calls[0], "glBindBuffer(34962, 0)");
    EXPECT_EQ(calls[3], "glUniformMatrix4fv(3, 1, 0, ptr)");
    EXPECT_EQ(calls[4], "glUniform3fv(4, 1, ptr)");
    // With an index buffer bound the last argument is a byte offset, so null means its start.
    EXPECT_EQ(calls[5], "glDrawRangeElements(4, 0, 7, 36, 5123, null)");
    drawable->releaseBufferObjectsGPU();
}

// Colours of the wrong size are reported and not read: the single colour stands in.
TEST_F(DrawableVectorsRenderTest, WrongSizedColoursAreNotRead)
{
    qdl::ref<DrawableVectors> drawable = cubeVectors({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, 2}});
    // One colour for two vectors: reading by vector index would run past the end at vector 1.
    drawable->setColors(new qdl::Color3fArray(1));
    qdltest::ExpectAsserts asserts;
    drawable->render(rec.context(), program.program.p(), matrices(), nullptr);
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"m_colorArray.isNull() || (m_colorArray->size() == m_vectorArray->size())"});
    // A single upload for two draws marks the single-colour path; colours per vector would give
    // two.
    EXPECT_EQ(rec.gl().count("glUniform3fv"), 1u);
    EXPECT_EQ(rec.gl().count("glDrawRangeElements"), 2u);
}

TEST(DrawableVectors, PickingNearestAndLowerIndexOnTies)
{
    // Two glyphs at the same place: the lower index wins; a third nearer to the origin wins.
    qdl::ref<DrawableVectors> drawable = cubeVectors({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    qdl::Ray ray;
    ray.setOrigin(qdl::Vec3d(0, 0, 10));
    ray.setDirection(qdl::Vec3d(0, 0, -1));
    // The 7s are a marker: picking is off until it is enabled, and the refused call must leave
    // point and detail untouched.
    qdl::Vec3d point(7, 7, 7);
    qdl::ref<qdl::HitDetail> detail;
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(ray, &point, &detail));
    EXPECT_EQ(xyz(point), (std::vector<double>{7, 7, 7}));
    EXPECT_TRUE(detail.isNull());

    drawable->setRayIntersectionEnabled(true);
    ASSERT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, &detail));
    // The third cube reaches from z = 5 to 6, so a ray coming down from z = 10 meets its top at 6,
    // well before the others' tops at 1.
    EXPECT_NEAR(point.z(), 6.0, 1e-9);
    ASSERT_TRUE(detail.notNull());
    EXPECT_EQ(static_cast<qdl::HitDetailDrawableVectors*>(detail.p())->vectorIndex(), 2u);

    // From z = 3 the third cube lies behind the ray. Cubes 0 and 1 are then both hit at z = 1,
    // which makes the tie.
    ray.setOrigin(qdl::Vec3d(0, 0, 3));
    ASSERT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, &detail));
    EXPECT_NEAR(point.z(), 1.0, 1e-9);
    EXPECT_EQ(static_cast<qdl::HitDetailDrawableVectors*>(detail.p())->vectorIndex(), 0u);

    // At x = y = 3 the ray passes outside the cubes, which reach 0.5 to each side of the axis.
    ray.setOrigin(qdl::Vec3d(3, 3, 10));
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(ray, &point, &detail));
}

} // namespace

} // namespace test_qdlDrawableVectors
