/*
 * Creates textures on a desktop Mesa context and asks OpenGL itself what came of them. The tests
 * go from creating and binding many formats, through sampler values on the right target, to a
 * drawn image read back from the framebuffer and the scaling of odd sizes under old capabilities.
 * Textures are set up first, then given their sampler values, and are deleted at the end of the
 * test that made them. A log capture runs alongside and has to stay empty.
 */
#include "qdlCamera.h"
#include "qdlDrawableGeo.h"
#include "qdlMatrixState.h"
#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlSampler.h"
#include "qdlShaderProgram.h"
#include "qdlTestSupport.h"
#include "qdlTexture.h"
#include "qdlTexture2D_FF.h"
#include "qdlUniformInt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_mesaTexture {

namespace {

using qdl::Texture;
// These match the OpenGL signatures of two query functions that the tests look up by name through
// mesa().proc. The cast there is unchecked, so a wrong type here would not be noticed by the
// compiler.
typedef void (*MesaGetTexParameteriv)(qdl::GLenum, qdl::GLenum, qdl::GLint*);
typedef void (*MesaGetTexLevelParameteriv)(qdl::GLenum, qdl::GLint, qdl::GLenum, qdl::GLint*);

// The colour tells the position: red is 60 times the column and green 60 times the row, so pixel
// (3, 2) is (180, 120, 200, 255). From column or row 5 on the product wraps, as 5 * 60 = 300
// becomes 44, so colours are unique only in small images.
qdl::ref<qdl::TextureImage> mesaTextureImage(unsigned int width, unsigned int height)
{
    qdl::ref<qdl::TextureImage> image = new qdl::TextureImage;
    image->allocate(width, height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            image->setPixel(x, y, qdl::Color4ub(static_cast<unsigned char>(x * 60), static_cast<unsigned char>(y * 60), 200, 255));
        }
    }
    return image;
}

class MesaTextureTest : public qdltest::MesaDesktopTest {};

// Every kind of texture is made without an OpenGL error and stays bound to its own target.
TEST_F(MesaTextureTest, SetupGivesABoundTextureOfEveryKind)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    // With image set the texture is filled from the 4 x 4 image, otherwise it is only given that
    // size and no pixels.
    struct Case {
        const char* what;
        Texture::TextureType type;
        Texture::InternalFormat format;
        bool image;
    } const cases[] = {
        {"2D image", Texture::TEXTURE_2D, Texture::RGBA, true},
        {"2D RGBA32F", Texture::TEXTURE_2D, Texture::RGBA32F, false},
        {"2D R32F", Texture::TEXTURE_2D, Texture::R32F, false},
        {"2D depth 16", Texture::TEXTURE_2D, Texture::DEPTH_COMPONENT16, false},
        {"2D depth 24", Texture::TEXTURE_2D, Texture::DEPTH_COMPONENT24, false},
        {"2D depth 32", Texture::TEXTURE_2D, Texture::DEPTH_COMPONENT32, false},
        {"2D depth 32F", Texture::TEXTURE_2D, Texture::DEPTH_COMPONENT32F, false},
        {"2D depth-stencil", Texture::TEXTURE_2D, Texture::DEPTH24_STENCIL8, false},
        {"rectangle image", Texture::TEXTURE_RECTANGLE, Texture::RGBA, true},
        {"rectangle depth-stencil", Texture::TEXTURE_RECTANGLE, Texture::DEPTH24_STENCIL8, false},
        {"multisample", Texture::TEXTURE_2D_MULTISAMPLE, Texture::RGBA, false},
        {"cube map", Texture::TEXTURE_CUBE_MAP, Texture::RGBA, true},
    };
    qdl::ref<qdl::TextureImage> image = mesaTextureImage(4, 4);
    for (const Case& c : cases) {
        qdl::ref<Texture> texture = new Texture(c.type, c.format);
        // The cube map must be tested first: its row has image set too and would otherwise take
        // the single-image branch. The one square image serves all six faces.
        if (c.type == Texture::TEXTURE_CUBE_MAP) {
            for (int face = 0; face < 6; ++face) texture->setCubeMapImage(static_cast<Texture::CubeMapFace>(face), image.p());
            texture->enableMipmapGeneration(true);
        } else if (c.image) {
            texture->setFromImage(image.p());
        } else {
            texture->setSize(4, 4);
        }
        if (c.type == Texture::TEXTURE_2D_MULTISAMPLE) texture->setNumSamples(4);
        EXPECT_TRUE(texture->setupTexture(mesa().context())) << c.what;
        // Nothing binds the texture explicitly, so setupTexture has to leave it bound.
        EXPECT_TRUE(texture->isBound(mesa().context())) << c.what;
        EXPECT_TRUE(mesa().isTexture(texture->textureOglId())) << c.what;
        qdl::ref<qdl::Sampler> sampler = new qdl::Sampler;
        // Edge clamping and a filter without mipmaps are allowed for rectangle textures, where
        // OpenGL rejects repeat wrapping and mipmap filters. Multisample textures have no sampler
        // state at all, yet the call is made for them too and must log nothing.
        sampler->setWrapMode(qdl::Sampler::CLAMP_TO_EDGE);
        sampler->setMinFilter(qdl::Sampler::LINEAR);
        texture->setupTextureParamsFromSampler(mesa().context(), *sampler);
        texture->deleteTexture(mesa().context());
    }
    // The text after << is evaluated only when the check fails, so at(0) is reached only if there
    // is a message and cannot throw on an empty list.
    EXPECT_TRUE(log.messages().empty()) << log.messages().at(0);
}

// The sampler's values reach the texture's own target; a 2D texture bound beside it keeps its own.
TEST_F(MesaTextureTest, SamplerValuesOnTheOwnTarget)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    MesaGetTexParameteriv getTexParameteriv = mesa().proc<MesaGetTexParameteriv>("glGetTexParameteriv");
    ASSERT_NE(getTexParameteriv, nullptr);

    qdl::ref<Texture> plain = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    plain->setSize(4, 4);
    ASSERT_TRUE(plain->setupTexture(mesa().context()));
    qdl::ref<Texture> depth = new Texture(Texture::TEXTURE_RECTANGLE, Texture::DEPTH_COMPONENT24);
    depth->setSize(4, 4);
    ASSERT_TRUE(depth->setupTexture(mesa().context()));
    // OpenGL keeps one binding per target, so setting up the rectangle texture must not have
    // displaced the 2D one.
    ASSERT_TRUE(plain->isBound(mesa().context()));

    qdl::ref<qdl::Sampler> sampler = new qdl::Sampler;
    // Border wrapping and the NEAREST magnification filter differ from a rectangle texture's
    // defaults, CLAMP_TO_EDGE and LINEAR, so finding them later proves that the sampler was
    // applied.
    sampler->setWrapMode(qdl::Sampler::CLAMP_TO_BORDER);
    sampler->setMinFilter(qdl::Sampler::LINEAR);
    sampler->setMagFilter(qdl::Sampler::NEAREST);
    sampler->setBorderColor(qdl::Color4f(1, 0, 0, 1));
    depth->setupTextureParamsFromSampler(mesa().context(), *sampler);

    // The sampler is given no comparison here, yet the last two rows expect one on the depth
    // texture. OpenGL's default compare mode is GL_NONE.
    const std::pair<qdl::GLenum, qdl::GLint> expected[] = {
        {qdl::GL_TEXTURE_WRAP_S, qdl::GL_CLAMP_TO_BORDER},
        {qdl::GL_TEXTURE_WRAP_T, qdl::GL_CLAMP_TO_BORDER},
        {qdl::GL_TEXTURE_MIN_FILTER, qdl::GL_LINEAR},
        {qdl::GL_TEXTURE_MAG_FILTER, qdl::GL_NEAREST},
        {qdl::GL_TEXTURE_COMPARE_MODE, qdl::GL_COMPARE_REF_TO_TEXTURE},
        {qdl::GL_TEXTURE_COMPARE_FUNC, qdl::GL_LEQUAL},
    };
    for (const auto& e : expected) {
        qdl::GLint value = -1;
        getTexParameteriv(qdl::GL_TEXTURE_RECTANGLE, e.first, &value);
        EXPECT_EQ(value, e.second) << e.first;
    }
    qdl::GLint border[4] = {0, 0, 0, 0};
    getTexParameteriv(qdl::GL_TEXTURE_RECTANGLE, qdl::GL_TEXTURE_BORDER_COLOR, border);
    // Read as integers, a border colour is scaled so that 1.0 becomes the largest integer and not
    // 1. The checks for red and alpha therefore ask only for a positive value.
    EXPECT_GT(border[0], 0);
    EXPECT_GT(border[3], 0);

    // The 2D texture bound beside it keeps OpenGL's defaults.
    qdl::GLint compareMode = -1, wrap = -1;
    getTexParameteriv(qdl::GL_TEXTURE_2D, qdl::GL_TEXTURE_COMPARE_MODE, &compareMode);
    getTexParameteriv(qdl::GL_TEXTURE_2D, qdl::GL_TEXTURE_WRAP_S, &wrap);
    // 0 is GL_NONE, the default, so the depth texture's comparison has not leaked to this target.
    EXPECT_EQ(compareMode, 0);
    EXPECT_EQ(wrap, static_cast<qdl::GLint>(qdl::GL_REPEAT));

    plain->deleteTexture(mesa().context());
    depth->deleteTexture(mesa().context());
    EXPECT_TRUE(log.messages().empty()) << log.messages().at(0);
}

// An image texture on a quad over the whole framebuffer, drawn by the built-in unlit texture
// program, shows the image's texels.
TEST_F(MesaTextureTest, ImageTextureDrawnByTheUnlitTextureProgram)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<qdl::TextureImage> image = mesaTextureImage(4, 4);
    qdl::ref<Texture> texture = new Texture(image.p());
    ASSERT_TRUE(texture->setupTexture(mesa().context()));
    qdl::ref<qdl::Sampler> sampler = new qdl::Sampler;
    sampler->setWrapMode(qdl::Sampler::CLAMP_TO_EDGE);
    // NEAREST in both directions keeps neighbouring texels from blending, so the pixels can be
    // compared exactly.
    sampler->setMinFilter(qdl::Sampler::NEAREST);
    sampler->setMagFilter(qdl::Sampler::NEAREST);
    texture->setupTextureParamsFromSampler(mesa().context(), *sampler);

    // The quad (0, 0) to (1, 1) of the unit orthographic view, texture coordinates 0 to 1.
    const qdl::Vec3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    qdl::ref<qdl::Vec3fArray> vertices = new qdl::Vec3fArray(corners, 4);
    qdl::ref<qdl::Vec2fArray> texCoords = new qdl::Vec2fArray(4);
    texCoords->set(0, qdl::Vector2<float>(0, 0));
    texCoords->set(1, qdl::Vector2<float>(1, 0));
    texCoords->set(2, qdl::Vector2<float>(1, 1));
    texCoords->set(3, qdl::Vector2<float>(0, 1));
    qdl::ref<qdl::DrawableGeo> quad = new qdl::DrawableGeo;
    quad->setVertexArray(vertices.p());
    quad->setTextureCoordArray(texCoords.p());
    // Two triangles share the diagonal from corner 0 to corner 2 and cover the whole quad.
    quad->addPrimitiveSet(new qdl::PrimitiveSetIndexedUInt(
        qdl::TRIANGLES, new qdl::UIntArray(std::vector<unsigned int>{0, 1, 2, 0, 2, 3})));

    qdl::ref<qdl::Camera> camera = new qdl::Camera;
    camera->setViewport(0, 0, qdltest::MesaGL::SIZE, qdltest::MesaGL::SIZE);
    camera->setProjectionAsUnitOrtho();
    // Made after the viewport and projection are set, since it is built from the camera.
    const qdl::MatrixState matrices(*camera);

    qdl::ShaderProgram* program = mesa().group()->resourceManager()->unlitTextureShaderProgram(mesa().context());
    // Black cannot pass for a texel, because the blue of the image is 200 everywhere.
    mesa().clear(0, 0, 0, 1);
    // The program has to be in use before the uniforms are applied, as OpenGL sets them on the
    // current program. Sampler value 0 means texture unit 0, and nothing binds the texture again
    // here, so it must still be bound from its set-up.
    ASSERT_TRUE(program->useProgram(mesa().context()));
    program->applyFixedUniforms(mesa().context(), matrices);
    program->applyUniform(mesa().context(), qdl::UniformInt("u_texture2D", 0));
    quad->render(mesa().context(), program, matrices, nullptr);
    qdl::ShaderProgram::useNoProgram(mesa().context());

    // Each framebuffer pixel at the centre of a texel's 16 x 16 block shows that texel.
    for (unsigned ty = 0; ty < 4; ++ty) {
        for (unsigned tx = 0; tx < 4; ++tx) {
            // Texel (1, 2) is looked up at pixel (24, 40) and has to be (60, 120, 200, 255). Four
            // blocks of 16 pixels fill the framebuffer only if SIZE is 64.
            const qdl::Color4ub texel = image->pixel(tx, ty);
            const qdltest::Rgba expected = {texel.r(), texel.g(), texel.b(), 255};
            EXPECT_EQ(mesa().pixel(static_cast<int>(16 * tx + 8), static_cast<int>(16 * ty + 8)), expected) << tx << "," << ty;
        }
    }
    texture->deleteTexture(mesa().context());
    EXPECT_TRUE(log.messages().empty()) << log.messages().at(0);
}

// Below OpenGL 2.0 a size that is not a power of two goes through GLU, which scales the image.
TEST_F(MesaTextureTest, FixedFunctionTextureBelow20GoesThroughGlu)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    MesaGetTexLevelParameteriv getTexLevelParameteriv = mesa().proc<MesaGetTexLevelParameteriv>("glGetTexLevelParameteriv");
    ASSERT_NE(getTexLevelParameteriv, nullptr);
    // A copy and not a reference, so that the real capabilities can be put back after others have
    // been forced on the group.
    const qdl::OpenGLCapabilities real = *mesa().context()->capabilities();
    qdl::OpenGLCapabilities old;
    old.configureOpenGLSupport(1, 5, true);
    // The context itself is unchanged. Only the capabilities that the library consults now claim
    // OpenGL 1.5.
    mesa().group()->forceCapabilities(old);

    qdl::ref<qdl::Texture2D_FF> texture = new qdl::Texture2D_FF(mesaTextureImage(300, 200).p(), qdl::Texture2D_FF::MIPMAP_OFF);
    EXPECT_TRUE(texture->setupTexture(mesa().context()));
    EXPECT_TRUE(texture->isBound(mesa().context()));
    qdl::GLint width = 0;
    getTexLevelParameteriv(qdl::GL_TEXTURE_2D, 0, qdl::GL_TEXTURE_WIDTH, &width);
    // 300 lies between the powers of two 256 and 512, and the nearer one is expected.
    EXPECT_EQ(width, 256);
    texture->deleteTexture(mesa().context());

    // On 2.0 the same image goes up unscaled.
    mesa().group()->forceCapabilities(real);
    qdl::ref<qdl::Texture2D_FF> plain = new qdl::Texture2D_FF(mesaTextureImage(300, 200).p(), qdl::Texture2D_FF::MIPMAP_OFF);
    EXPECT_TRUE(plain->setupTexture(mesa().context()));
    getTexLevelParameteriv(qdl::GL_TEXTURE_2D, 0, qdl::GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 300);
    plain->deleteTexture(mesa().context());
    EXPECT_TRUE(log.messages().empty()) << log.messages().at(0);
}

} // namespace

} // namespace test_mesaTexture
