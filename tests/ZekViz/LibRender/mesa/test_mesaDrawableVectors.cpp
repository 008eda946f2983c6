#include "qdlCamera.h"
#include "qdlDrawableVectors.h"
#include "qdlDrawableVectorsSimple.h"
#include "qdlMatrixState.h"
#include "qdlMesaTest.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlShaderProgram.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_mesaDrawableVectors {

namespace {

qdl::ref<qdl::Vec3fArray> mesaVectorsArray(const std::vector<qdl::Vec3f>& values)
{
    qdl::ref<qdl::Vec3fArray> a = new qdl::Vec3fArray(values.size());
    for (size_t i = 0; i < values.size(); ++i) a->set(i, values[i]);
    return a;
}

class MesaDrawableVectorsTest : public qdltest::MesaTest {
protected:
    // Cleared to black, drawn in the unit orthographic view with the program in use; with
    // buffers, uploaded first.
    void drawVectors(qdl::Drawable& drawable, qdl::ShaderProgram* program, bool buffers)
    {
        qdl::ref<qdl::Camera> camera = new qdl::Camera;
        camera->setViewport(0, 0, qdltest::MesaGL::SIZE, qdltest::MesaGL::SIZE);
        camera->setProjectionAsUnitOrtho();
        const qdl::MatrixState matrices(*camera);
        if (buffers) drawable.createUploadBufferObjectsGPU(mesa().context());
        mesa().clear(0, 0, 0, 1);
        ASSERT_TRUE(program->useProgram(mesa().context()));
        program->applyFixedUniforms(mesa().context(), matrices);
        drawable.render(mesa().context(), program, matrices, nullptr);
        qdl::ShaderProgram::useNoProgram(mesa().context());
    }
};
INSTANTIATE_MESA_TEST_SUITE(MesaDrawableVectorsTest);

// A cube glyph per vector in the unit orthographic view: red where the matrices put the glyphs,
// the clear colour elsewhere, from client memory and from buffers.
TEST_P(MesaDrawableVectorsTest, GlyphsWhereTheMatricesPutThem)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<qdl::DrawableVectors> drawable =
        new qdl::DrawableVectors(qdl::String("u_transformationMatrix"), qdl::String("u_color"));
    const std::vector<qdl::Vec3f> corners = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                                             {-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}, {-0.5f, 0.5f, 1}};
    const unsigned short faces[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    drawable->setGlyph(new qdl::UShortArray(std::vector<unsigned short>(faces, faces + 36)), mesaVectorsArray(corners).p());
    // Glyphs of 0.25 at (0.25, 0.25) and (0.75, 0.75), one along +Z and one along -Z.
    drawable->setVectors(mesaVectorsArray({{0.25f, 0.25f, 0}, {0.75f, 0.75f, 0}}).p(),
                         mesaVectorsArray({{0, 0, 0.25f}, {0, 0, -0.25f}}).p());
    drawable->setSingleColor(qdl::Color3f(1, 0, 0));

    qdl::ShaderProgram* program = mesa().group()->resourceManager()->vectorDrawerShaderProgram(mesa().context());
    for (bool buffers : {false, true}) {
        drawVectors(*drawable, program, buffers);
        for (const auto& at : {std::make_pair(16, 16), std::make_pair(48, 48)}) {
            const qdltest::Rgba seen = mesa().pixel(at.first, at.second);
            EXPECT_GT(seen.r, 100) << buffers << " " << at.first;
            EXPECT_EQ(seen.g, 0) << buffers << " " << at.first;
            EXPECT_EQ(seen.b, 0) << buffers << " " << at.first;
        }
        for (const auto& at : {std::make_pair(16, 48), std::make_pair(48, 16), std::make_pair(32, 32)}) {
            EXPECT_EQ(mesa().pixel(at.first, at.second), (qdltest::Rgba{0, 0, 0, 255})) << buffers << " " << at.first;
        }
    }
    drawable->releaseBufferObjectsGPU();
    EXPECT_TRUE(log.messages().empty()) << log.messages().at(0);
}

// A simple arrow along +X: its shaft, drawn by the line call, colours its row of pixels, also
// from the combined index buffer where the lines start at byte 12.
TEST_P(MesaDrawableVectorsTest, SimpleArrowShaftFromTheLineDraw)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<qdl::DrawableVectorsSimple> drawable =
        new qdl::DrawableVectorsSimple(qdl::String("u_transformationMatrix"), qdl::String("u_color"));
    drawable->buildGlyph();
    // Row 32's pixel centres lie on y = 32.5 / 64.
    drawable->setVectors(mesaVectorsArray({{0.25f, 32.5f / 64, 0}}).p(), mesaVectorsArray({{0.5f, 0, 0}}).p());
    drawable->setSingleColor(qdl::Color3f(0, 1, 0));

    qdl::ShaderProgram* program = mesa().group()->resourceManager()->vectorSimpleShaderProgram(mesa().context());
    for (bool buffers : {false, true}) {
        drawVectors(*drawable, program, buffers);
        for (int x : {20, 28, 36}) {
            EXPECT_EQ(mesa().pixel(x, 32), (qdltest::Rgba{0, 255, 0, 255})) << buffers << " " << x;
            EXPECT_EQ(mesa().pixel(x, 40), (qdltest::Rgba{0, 0, 0, 255})) << buffers << " " << x;
        }
        EXPECT_EQ(mesa().pixel(8, 32), (qdltest::Rgba{0, 0, 0, 255})) << buffers;
    }
    drawable->releaseBufferObjectsGPU();
    EXPECT_TRUE(log.messages().empty()) << log.messages().at(0);
}

} // namespace

} // namespace test_mesaDrawableVectors
