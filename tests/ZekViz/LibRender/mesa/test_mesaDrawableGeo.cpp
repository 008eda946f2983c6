/*
 * Draws two triangles with DrawableGeo in its different ways, through shaders, fixed-function
 * arrays and immediate mode, and compares the pixels with a picture worked out on the CPU. The
 * fixture's camera ties both sides together: the draw helpers and expectPicture each build a
 * MatrixState from it, so it must not change between a draw and its check. A test builds its
 * geometry, draws with one of the helpers, which clear first, and then calls expectPicture. The
 * tests also capture the OpenGL log and require it to stay empty.
 */
#include "qdlCamera.h"
#include "qdlDrawableGeo.h"
#include "qdlMatrixState.h"
#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"
#include "qdlTestSupport.h"
#include "qdlVector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace test_mesaDrawableGeo {

namespace {

const qdltest::Rgba kBlack = {0, 0, 0, 255};
const qdltest::Rgba kRed = {255, 0, 0, 255};
const qdltest::Rgba kGreen = {0, 255, 0, 255};
const qdltest::Rgba kBlue = {0, 0, 255, 255};

// Two triangles in the plane z = 0 with a gap along the diagonal between them.
const qdl::Vec3f kTriangles[6] = {{-1.2f, -1, 0}, {0.2f, -1, 0}, {-1.2f, 1, 0},
                                  {1.2f, 1, 0},   {-0.2f, 1, 0}, {1.2f, -1, 0}};

// Vertices and colours as attributes, the matrix from the matrix state; optionally the colour
// from a generic attribute "a_tint" instead.
const char* const kMesaDrawableVertex =
    "attribute vec4 qdla_vertex;\n"
    "attribute vec4 qdla_color;\n"
    "uniform mat4 qdlu_modelViewProjectionMatrix;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "    v_color = qdla_color;\n"
    "    gl_Position = qdlu_modelViewProjectionMatrix * qdla_vertex;\n"
    "}\n";
// Takes its colour from a_tint and never reads qdla_color, so a picture in the tint colour shows
// that the generic attribute arrived.
const char* const kMesaDrawableTintVertex =
    "attribute vec4 qdla_vertex;\n"
    "attribute vec3 a_tint;\n"
    "uniform mat4 qdlu_modelViewProjectionMatrix;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "    v_color = vec4(a_tint, 1.0);\n"
    "    gl_Position = qdlu_modelViewProjectionMatrix * qdla_vertex;\n"
    "}\n";
const char* const kMesaDrawableFragment =
    "varying vec4 v_color;\n"
    "void main() { gl_FragColor = v_color; }\n";

// Where the triangle covers a pixel centre by at least a pixel (1), misses it by at least a
// pixel (-1), or runs too close to tell (0).
int pixelCoverage(const float window[3][2], float px, float py)
{
    // Twice the signed area of the triangle. Only its sign is used: positive when the corners run
    // counterclockwise with y pointing up.
    const float area = (window[1][0] - window[0][0]) * (window[2][1] - window[0][1]) -
                       (window[2][0] - window[0][0]) * (window[1][1] - window[0][1]);
    int inside = 1;
    for (int e = 0; e < 3; ++e) {
        const float* a = window[e];
        const float* b = window[(e + 1) % 3];
        const float length = std::hypot(b[0] - a[0], b[1] - a[1]);
        // The cross product divided by the edge length is the distance of the point from the
        // edge's line, positive on its left. For an edge from (0,0) to (10,0) and the point (5,3)
        // this is (10 * 3 - 0 * 5) / 10 = 3.
        float distance = ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / length;
        // In a clockwise triangle the inside lies to the right of the edges, so the sign is turned
        // to make inside positive in both cases.
        if (area < 0) distance = -distance;
        if (distance <= -1.0f) return -1;
        // Does not return yet, because a later edge may still show that the point is clearly
        // outside.
        if (distance < 1.0f) inside = 0;
    }
    return inside;
}

class MesaDrawableGeoTest : public qdltest::MesaTest {
protected:
    void SetUp() override
    {
        qdltest::MesaTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        camera = new qdl::Camera;
        camera->setViewport(0, 0, qdltest::MesaGL::SIZE, qdltest::MesaGL::SIZE);
        camera->setProjectionAsPerspective(40, 1, 100);
        // The eye stands a little off the axis, so the triangles are seen slightly from the side
        // and their corners lie at different depths.
        camera->setFromLookAt(qdl::Vec3d(0.3, 0.2, 6), qdl::Vec3d(0, 0, 0), qdl::Vec3d(0, 1, 0));
    }
    void TearDown() override
    {
        // Deleting these objects takes the context, so it is done before the base class's
        // TearDown.
        for (qdl::ref<qdl::ShaderProgram>& p : m_programs) p->deleteProgram(mesa().context());
        for (qdl::ref<qdl::Shader>& s : m_shaders) s->deleteShader(mesa().context());
        qdltest::MesaTest::TearDown();
    }

    // A red and a green triangle, drawn from one 32-bit set.
    qdl::ref<qdl::DrawableGeo> colouredTriangles()
    {
        qdl::ref<qdl::Vec3fArray> vertices = new qdl::Vec3fArray(kTriangles, 6);
        qdl::ref<qdl::Color3ubArray> colors = new qdl::Color3ubArray(6);
        // The first three vertices belong to the red triangle, the last three to the green one, in
        // the same order as kTriangles.
        for (size_t i = 0; i < 6; ++i) colors->set(i, i < 3 ? qdl::Color3ub(255, 0, 0) : qdl::Color3ub(0, 255, 0));
        qdl::ref<qdl::UIntArray> indices = new qdl::UIntArray(std::vector<unsigned int>{0, 1, 2, 3, 4, 5});
        qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
        geo->setVertexArray(vertices.p());
        geo->setColorArray(colors.p());
        geo->addPrimitiveSet(new qdl::PrimitiveSetIndexedUInt(qdl::TRIANGLES, indices.p()));
        return geo;
    }

    // Links the given vertex shader with the shared fragment shader. Shaders and program are also
    // kept in the member lists, so that TearDown can delete them with the context.
    qdl::ref<qdl::ShaderProgram> program(const char* vertexText)
    {
        qdl::ref<qdl::ShaderProgram> p = new qdl::ShaderProgram(qdl::String("drawable"));
        for (const auto& stage : {std::make_pair(qdl::Shader::VERTEX_SHADER, vertexText),
                                  std::make_pair(qdl::Shader::FRAGMENT_SHADER, kMesaDrawableFragment)}) {
            // The shader texts above have no version or precision lines of their own; what
            // glslHeader returns is put in front of them.
            qdl::ref<qdl::Shader> s =
                new qdl::Shader(stage.first, qdl::String("s"), qdl::String(mesa().glslHeader() + stage.second));
            m_shaders.push_back(s);
            p->addShader(s.p());
        }
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has to return one.
        EXPECT_TRUE(p->linkProgram(mesa().context()));
        m_programs.push_back(p);
        return p;
    }

    void drawWithProgram(qdl::DrawableGeo& geo, qdl::ShaderProgram& p)
    {
        const qdl::MatrixState matrices(*camera);
        mesa().clear(0, 0, 0, 1);
        // OpenGL sets uniforms on the program in use, so the program must be made current before
        // applyFixedUniforms. It is released after the draw, so that it does not affect later
        // fixed-function drawing.
        ASSERT_TRUE(p.useProgram(mesa().context()));
        p.applyFixedUniforms(mesa().context(), matrices);
        geo.render(mesa().context(), &p, matrices, nullptr);
        qdl::ShaderProgram::useNoProgram(mesa().context());
    }

    // The fixed-function matrices from the same matrix state, then the draw.
    void drawFixedFunction(const std::function<void()>& draw)
    {
        const qdl::MatrixState matrices(*camera);
        qdl::OpenGLFixedFunctions* glff = mesa().fixed();
        ASSERT_NE(glff, nullptr);
        mesa().clear(0, 0, 0, 1);
        // glLoadMatrixf loads into the stack chosen by the last glMatrixMode, so each mode call
        // must stand directly before its matrix.
        glff->glMatrixMode(qdl::GL_PROJECTION);
        glff->glLoadMatrixf(matrices.projectionMatrix().data());
        glff->glMatrixMode(qdl::GL_MODELVIEW);
        glff->glLoadMatrixf(matrices.modelViewMatrix().data());
        draw();
    }

    // Each pixel the model-view-projection puts inside a triangle has that triangle's colour,
    // each pixel outside both the clear colour; pixels within a pixel of an edge are not judged.
    void expectPicture(const qdltest::Rgba& first, const qdltest::Rgba& second, const char* what)
    {
        const qdl::MatrixState matrices(*camera);
        const qdl::Matrix4<float> mvp = matrices.modelViewProjectionMatrix();
        float window[2][3][2];
        for (int t = 0; t < 2; ++t) {
            for (int v = 0; v < 3; ++v) {
                // Carries a corner to window coordinates: dividing by w gives a range from -1 to
                // 1, which is then stretched to 0 to SIZE. A corner with x / w = 0 lands at SIZE /
                // 2. The y axis is not turned over, since OpenGL counts window rows from the
                // bottom.
                const qdl::Vector4<float> clip = mvp * qdl::Vector4<float>(kTriangles[3 * t + v], 1.0f);
                window[t][v][0] = (clip.x() / clip.w() + 1.0f) * 0.5f * qdltest::MesaGL::SIZE;
                window[t][v][1] = (clip.y() / clip.w() + 1.0f) * 0.5f * qdltest::MesaGL::SIZE;
            }
        }
        const std::vector<qdltest::Rgba> pixels = mesa().readPixels();
        int wrong = 0, covered[2] = {0, 0};
        for (int y = 0; y < qdltest::MesaGL::SIZE; ++y) {
            for (int x = 0; x < qdltest::MesaGL::SIZE; ++x) {
                // OpenGL samples a pixel at its centre, half a unit from its corner.
                const float px = x + 0.5f, py = y + 0.5f;
                const int a = pixelCoverage(window[0], px, py);
                const int b = pixelCoverage(window[1], px, py);
                qdltest::Rgba expected;
                // Black is expected only where the pixel is clearly outside both triangles. If one
                // answer is 0 and the other is not 1, the pixel is skipped, because rasterizers
                // may differ there.
                if (a == 1) expected = first;
                else if (b == 1) expected = second;
                else if (a == -1 && b == -1) expected = kBlack;
                else continue;
                if (a == 1) ++covered[0];
                if (b == 1) ++covered[1];
                const qdltest::Rgba seen = pixels[y * qdltest::MesaGL::SIZE + x];
                // Each wrong pixel is counted, but only the first three are reported one by one,
                // so a wholly wrong picture does not flood the output.
                if (seen != expected && ++wrong <= 3)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << seen << ", not " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << what;
        // Both triangles must cover more than 200 judged pixels. Otherwise a view that misses them
        // would expect only black, and an empty picture would pass.
        EXPECT_GT(covered[0], 200) << what;
        EXPECT_GT(covered[1], 200) << what;
    }

    qdl::ref<qdl::Camera> camera;

private:
    std::vector<qdl::ref<qdl::Shader> > m_shaders;
    std::vector<qdl::ref<qdl::ShaderProgram> > m_programs;
};
INSTANTIATE_MESA_TEST_SUITE(MesaDrawableGeoTest);

// The same picture from client memory and from buffers (the client vertices are moved away
// after the upload, so a draw from them would show nothing).
TEST_P(MesaDrawableGeoTest, ShaderPathInBothRenderModes)
{
    // Capturing starts before the program is built, so messages from compiling and linking count
    // as well as those from drawing.
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<qdl::ShaderProgram> p = program(kMesaDrawableVertex);

    qdl::ref<qdl::DrawableGeo> geo = colouredTriangles();
    drawWithProgram(*geo, *p);
    expectPicture(kRed, kGreen, "vertex arrays");

    qdl::ref<qdl::DrawableGeo> uploaded = colouredTriangles();
    uploaded->setRenderMode(qdl::DrawableGeo::BUFFER_OBJECT);
    // The mode is set before the upload, and the upload must come before the vertices are
    // overwritten, because the buffers are filled from them.
    uploaded->createUploadBufferObjectsGPU(mesa().context());
    // vertexArray gives only const access, hence the cast. expectPicture projects kTriangles and
    // not this array, so it still expects the old positions.
    const_cast<qdl::Vec3fArray*>(uploaded->vertexArray())->setAll(qdl::Vec3f(50, 50, 50));
    drawWithProgram(*uploaded, *p);
    expectPicture(kRed, kGreen, "buffer objects");
    uploaded->releaseBufferObjectsGPU();
    EXPECT_TRUE(log.messages().empty());
}

TEST_P(MesaDrawableGeoTest, GenericAttributeReachesItsLocation)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<qdl::ShaderProgram> p = program(kMesaDrawableTintVertex);
    // OpenGL reports -1 for an attribute that is not active in the linked program.
    EXPECT_GE(p->attributeLocation(mesa().context(), "a_tint"), 0);

    qdl::ref<qdl::DrawableGeo> geo = colouredTriangles();
    qdl::ref<qdl::Vec3fArray> tint = new qdl::Vec3fArray(6);
    tint->setAll(qdl::Vec3f(0, 0, 1));
    // The red and green colour array is still set, so a blue picture can only come from the tint.
    geo->setVertexAttribute(new qdl::VertexAttributeVec3f("a_tint", tint.p()));
    drawWithProgram(*geo, *p);
    expectPicture(kBlue, kBlue, "generic attribute");
    EXPECT_TRUE(log.messages().empty());
}

// A suite of its own, because GoogleTest runs a parameterized test with the values given to its
// suite, and the fixed-function calls are tested only with the desktop value.
class MesaDrawableGeoDesktopTest : public MesaDrawableGeoTest {};
INSTANTIATE_TEST_SUITE_P(Mesa, MesaDrawableGeoDesktopTest, ::testing::Values(qdltest::MesaApi::DESKTOP),
                         qdltest::mesaTestName);

TEST_P(MesaDrawableGeoDesktopTest, FixedFunctionAndImmediateMode)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    const qdl::MatrixState matrices(*camera);
    for (qdl::DrawableGeo::RenderMode mode : {qdl::DrawableGeo::VERTEX_ARRAY, qdl::DrawableGeo::BUFFER_OBJECT}) {
        qdl::ref<qdl::DrawableGeo> geo = colouredTriangles();
        geo->setRenderMode(mode);
        // Called in both modes, so this also checks that the call does not disturb drawing from
        // client arrays.
        geo->createUploadBufferObjectsGPU(mesa().context());
        // The lambda captures by reference, which is fine because drawFixedFunction runs it before
        // returning and does not keep it.
        drawFixedFunction([&]() { geo->renderNonShader(mesa().context(), matrices, nullptr); });
        expectPicture(kRed, kGreen, mode == qdl::DrawableGeo::VERTEX_ARRAY ? "client arrays" : "buffers");
        geo->releaseBufferObjectsGPU();
    }

    qdl::ref<qdl::DrawableGeo> geo = colouredTriangles();
    // renderImmediateMode is given no matrices and relies on those that drawFixedFunction has just
    // loaded.
    drawFixedFunction([&]() { geo->renderImmediateMode(mesa().context()); });
    expectPicture(kRed, kGreen, "immediate mode");
    EXPECT_TRUE(log.messages().empty());
}

} // namespace

} // namespace test_mesaDrawableGeo
