/*
 * Runs textures against a recording OpenGL that logs calls as text, and compares the log and the
 * asserts raised with what is expected. A texture is first only described by type, format, size
 * and images; setupTexture() then creates the GL name and uploads, sampler parameters can follow,
 * and deleteTexture() releases the name through the same context. The path an upload takes depends
 * on the capabilities that textureCaps() puts into the recorder. Tests that need a bound texture
 * set the answer to the binding query by hand. Separate tests cover failed set-ups and values
 * outside the enums.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlSampler.h"
#include "qdlTestSupport.h"
#include "qdlTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_qdlTexture {

namespace {

using qdl::Texture;

std::string n(unsigned int value)
{
    return std::to_string(value);
}

// The pixels are allocated before they are filled. Their colour is never compared, since the log
// shows image data only as ptr.
qdl::ref<qdl::TextureImage> textureImage(unsigned int width, unsigned int height)
{
    qdl::ref<qdl::TextureImage> image = new qdl::TextureImage;
    image->allocate(width, height);
    image->fill(qdl::Color4ub(10, 20, 30, 40));
    return image;
}

// The framebuffer flag is added by hand because the tests tell the two mipmap paths apart by it:
// with 3.3 alone the upload table still expects the older texture parameter instead of
// glGenerateMipmap.
qdl::OpenGLCapabilities textureCaps(bool fbo, bool es = false)
{
    qdl::OpenGLCapabilities capabilities;
    if (es) capabilities.configureOpenGLESSupport(3, 0);
    else capabilities.configureOpenGLSupport(3, 3, false);
    if (fbo) capabilities.addCapabilities(qdl::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    return capabilities;
}

// The texture calls of the log, without the error queries.
std::vector<std::string> textureCalls(qdltest::RecordingGL& rec)
{
    std::vector<std::string> calls;
    for (const std::string& call : rec.gl().callTexts()) {
        // Prefix comparison over 5 and 16 characters keeps glTexImage2D, glTexParameteri and
        // glGenerateMipmap, and drops names such as glBindTexture that do not begin with glTex.
        if (call.compare(0, 5, "glTex") == 0 || call.compare(0, 16, "glGenerateMipmap") == 0) calls.push_back(call);
    }
    return calls;
}

TEST(Texture, DefinitionMakesNoCall)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::TextureImage> image = textureImage(300, 200);
    qdl::ref<Texture> texture = new Texture(image.p());
    EXPECT_EQ(texture->textureType(), Texture::TEXTURE_2D);
    EXPECT_EQ(texture->internalFormat(), Texture::RGBA);
    EXPECT_EQ(texture->width(), 300u);
    EXPECT_EQ(texture->height(), 200u);
    EXPECT_EQ(texture->changeCounter(), 1u);
    EXPECT_EQ(texture->image(), image.p());

    // A cube map takes its size from the first face, whatever the size said before.
    qdl::ref<Texture> cube = new Texture(Texture::TEXTURE_CUBE_MAP, Texture::RGBA);
    cube->setSize(8, 8);
    cube->setCubeMapImage(Texture::NEGATIVE_Y, textureImage(4, 2).p());
    EXPECT_EQ(cube->width(), 4u);
    EXPECT_EQ(cube->height(), 2u);
    EXPECT_EQ(cube->cubeMapImage(Texture::POSITIVE_X), nullptr);
    EXPECT_NE(cube->cubeMapImage(Texture::NEGATIVE_Y), nullptr);
    const unsigned int counter = cube->changeCounter();
    {
        // A 4x4 face does not fit the 4x2 taken from the first face, so the assert fires, but the
        // change counter rises all the same. The block ends this assert recorder before the next
        // one starts.
        qdltest::ExpectAsserts asserts;
        cube->setCubeMapImage(Texture::POSITIVE_Z, textureImage(4, 4).p());
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"m_width == cubeMapImage->width() && m_height == cubeMapImage->height()"});
    }
    EXPECT_GT(cube->changeCounter(), counter);
    EXPECT_TRUE(rec.gl().calls().empty());

    // A rectangle texture answers the request for mipmaps with the first assert. Giving the cube
    // map a single image raises the other two: wrong type, and faces already present.
    qdltest::ExpectAsserts asserts;
    qdl::ref<Texture> rect = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    rect->enableMipmapGeneration(true);
    cube->setFromImage(image.p());
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_textureType == TEXTURE_2D || m_textureType == TEXTURE_CUBE_MAP",
                                                         "textureType() == TEXTURE_2D || textureType() == TEXTURE_RECTANGLE",
                                                         "m_cubeMapImages.size() == 0"}));
}

TEST(Texture, IllegalTypeAndFormatFallBack)
{
    qdltest::ExpectAsserts asserts;
    // Neither 9 nor 8 is a legal value here. The conversions fall back to GL_TEXTURE_2D and
    // GL_RGBA, with one assert for each, the type's first.
    qdl::ref<Texture> texture = new Texture(static_cast<Texture::TextureType>(9), static_cast<Texture::InternalFormat>(8));
    EXPECT_EQ(texture->textureTypeOpenGL(), qdl::GL_TEXTURE_2D);
    EXPECT_EQ(texture->internalFormatOpenGL(), static_cast<qdl::GLint>(qdl::GL_RGBA));
    EXPECT_EQ(asserts.count(), 2u);
    EXPECT_NE(asserts.exprs().at(0).find("Illegal texture type"), std::string::npos);
    EXPECT_NE(asserts.exprs().at(1).find("Illegal texture internal format"), std::string::npos);
    EXPECT_EQ(qdl::ref<Texture>(new Texture(Texture::TEXTURE_2D_MULTISAMPLE, Texture::R32F))->textureTypeOpenGL(),
              qdl::GL_TEXTURE_2D_MULTISAMPLE);
}

// The uploads by type, format and capabilities.
TEST(Texture, SetupUploadsByTheTable)
{
    const std::string d2 = n(qdl::GL_TEXTURE_2D);
    const std::string rect = n(qdl::GL_TEXTURE_RECTANGLE);
    struct Case {
        const char* what;
        qdl::OpenGLCapabilities capabilities;
        Texture::TextureType type;
        Texture::InternalFormat format;
        bool image;
        bool mipmaps;
        std::vector<std::string> calls;
        // What hasMipmaps() must say after set-up; false even where mipmaps were asked for but the
        // context offers no way to make them.
        bool hasMipmaps;
    };
    const std::string rgba = n(qdl::GL_RGBA), ubyte = n(qdl::GL_UNSIGNED_BYTE), fl = n(qdl::GL_FLOAT);
    const std::string dims = "4, 2, 0, ";
    // With framebuffer objects the mipmap call follows the upload, because it builds the smaller
    // levels from level 0; the older parameter has to be set first, because it acts when level 0
    // is uploaded. The format and type arguments follow the data: RGBA32F passes GL_FLOAT with a
    // null pointer, but GL_UNSIGNED_BYTE once an image of bytes is given. Depth formats need a
    // depth or depth-stencil transfer format even without data, or GL rejects the call.
    const Case cases[] = {
        {"2D image, mipmaps by framebuffer objects", textureCaps(true), Texture::TEXTURE_2D, Texture::RGBA, true, true,
         {"glTexImage2D(" + d2 + ", 0, " + rgba + ", " + dims + rgba + ", " + ubyte + ", ptr)",
          "glGenerateMipmap(" + d2 + ")"},
         true},
        {"2D image, mipmaps by the parameter", textureCaps(false), Texture::TEXTURE_2D, Texture::RGBA, true, true,
         {"glTexParameteri(" + d2 + ", " + n(qdl::GL_GENERATE_MIPMAP) + ", 1)",
          "glTexImage2D(" + d2 + ", 0, " + rgba + ", " + dims + rgba + ", " + ubyte + ", ptr)"},
         true},
        {"2D image on ES without framebuffer objects", textureCaps(false, true), Texture::TEXTURE_2D, Texture::RGBA, true,
         true, {"glTexImage2D(" + d2 + ", 0, " + rgba + ", " + dims + rgba + ", " + ubyte + ", ptr)"}, false},
        {"2D RGBA32F without image", textureCaps(true), Texture::TEXTURE_2D, Texture::RGBA32F, false, false,
         {"glTexImage2D(" + d2 + ", 0, " + n(qdl::GL_RGBA32F) + ", " + dims + rgba + ", " + fl + ", null)"}, false},
        {"2D RGBA32F with an image", textureCaps(true), Texture::TEXTURE_2D, Texture::RGBA32F, true, false,
         {"glTexImage2D(" + d2 + ", 0, " + n(qdl::GL_RGBA32F) + ", " + dims + rgba + ", " + ubyte + ", ptr)"}, false},
        {"2D depth", textureCaps(true), Texture::TEXTURE_2D, Texture::DEPTH_COMPONENT24, false, false,
         {"glTexImage2D(" + d2 + ", 0, " + n(qdl::GL_DEPTH_COMPONENT24) + ", " + dims + n(qdl::GL_DEPTH_COMPONENT) + ", " +
          fl + ", null)"},
         false},
        {"2D depth-stencil", textureCaps(true), Texture::TEXTURE_2D, Texture::DEPTH24_STENCIL8, false, false,
         {"glTexImage2D(" + d2 + ", 0, " + n(qdl::GL_DEPTH24_STENCIL8) + ", " + dims + n(qdl::GL_DEPTH_STENCIL) + ", " +
          n(qdl::GL_UNSIGNED_INT_24_8) + ", null)"},
         false},
        {"rectangle depth-stencil as in 2D", textureCaps(true), Texture::TEXTURE_RECTANGLE, Texture::DEPTH24_STENCIL8, false,
         false,
         {"glTexImage2D(" + rect + ", 0, " + n(qdl::GL_DEPTH24_STENCIL8) + ", " + dims + n(qdl::GL_DEPTH_STENCIL) + ", " +
          n(qdl::GL_UNSIGNED_INT_24_8) + ", null)"},
         false},
        {"rectangle colour image", textureCaps(true), Texture::TEXTURE_RECTANGLE, Texture::RGBA, true, false,
         {"glTexImage2D(" + rect + ", 0, " + rgba + ", " + dims + rgba + ", " + ubyte + ", ptr)"}, false},
        {"multisample", textureCaps(true), Texture::TEXTURE_2D_MULTISAMPLE, Texture::RGBA32F, false, false,
         {"glTexImage2DMultisample(" + n(qdl::GL_TEXTURE_2D_MULTISAMPLE) + ", 4, " + n(qdl::GL_RGBA32F) + ", 4, 2, 1)"},
         false},
    };
    for (const Case& c : cases) {
        qdltest::RecordingGL rec(c.capabilities);
        qdl::ref<qdl::TextureImage> image = textureImage(4, 2);
        qdl::ref<Texture> texture = new Texture(c.type, c.format);
        if (c.image) texture->setFromImage(image.p());
        else texture->setSize(4, 2);
        // This 4 is the sample count in the expected glTexImage2DMultisample call, before the
        // format; the closing 1 there is the flag for fixed sample locations.
        if (c.type == Texture::TEXTURE_2D_MULTISAMPLE) texture->setNumSamples(4);
        if (c.mipmaps) texture->enableMipmapGeneration(true);
        // Read after the setters so that the difference of 1 comes from setupTexture() alone.
        const unsigned int counter = texture->changeCounter();
        ASSERT_TRUE(texture->setupTexture(rec.context())) << c.what;
        EXPECT_NE(texture->textureOglId(), 0u) << c.what;
        EXPECT_EQ(texture->changeCounter(), counter + 1) << c.what;
        EXPECT_EQ(textureCalls(rec), c.calls) << c.what;
        EXPECT_EQ(texture->hasMipmaps(), c.hasMipmaps) << c.what;
        // The first bind must already use the texture's own target, since GL fixes a name's target
        // at its first bind.
        EXPECT_EQ(rec.gl().callsNamed("glBindTexture").at(0).u(0), texture->textureTypeOpenGL()) << c.what;
        texture->deleteTexture(rec.context());
    }
}

TEST(Texture, CubeMapsUploadSixFaces)
{
    qdltest::RecordingGL rec(textureCaps(false));
    qdl::ref<Texture> cube = new Texture(Texture::TEXTURE_CUBE_MAP, Texture::RGBA);
    // The ref returned by textureImage() ends with each statement, so the upload further down
    // depends on the cube map holding its own reference to each face.
    for (int face = 0; face < 6; ++face) cube->setCubeMapImage(static_cast<Texture::CubeMapFace>(face), textureImage(2, 2).p());
    cube->enableMipmapGeneration(true);
    ASSERT_TRUE(cube->setupTexture(rec.context()));
    const std::vector<std::string> calls = textureCalls(rec);
    // One mipmap parameter on the cube map target plus six uploads; this context has no
    // framebuffer objects, so the parameter comes first. Checked with ASSERT because the lines
    // below index up to calls[6].
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], "glTexParameteri(" + n(qdl::GL_TEXTURE_CUBE_MAP) + ", " + n(qdl::GL_GENERATE_MIPMAP) + ", 1)");
    for (unsigned face = 0; face < 6; ++face) {
        // 19 characters cover "glTexImage2D(" with 13, a five-digit target and the comma. The face
        // targets are consecutive, so face 3 must go to GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3.
        EXPECT_EQ(calls[1 + face].substr(0, 19), "glTexImage2D(" + n(qdl::GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) + ",") << face;
        EXPECT_EQ(calls[1 + face].substr(calls[1 + face].size() - 4), "ptr)") << face;
    }
    EXPECT_TRUE(cube->hasMipmaps());
    cube->deleteTexture(rec.context());

    // Without faces: six empty faces.
    qdl::ref<Texture> empty = new Texture(Texture::TEXTURE_CUBE_MAP, Texture::RGBA);
    empty->setSize(2, 2);
    rec.gl().clearCalls();
    ASSERT_TRUE(empty->setupTexture(rec.context()));
    EXPECT_EQ(rec.gl().count("glTexImage2D"), 6u);
    empty->deleteTexture(rec.context());
}

TEST(Texture, FailedSetupDeletesTheTexture)
{
    qdltest::RecordingGL rec(textureCaps(true));
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<Texture> texture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    texture->setSize(4, 4);
    // The upload itself queues the error, so an error query after it finds GL_OUT_OF_MEMORY and
    // the set-up fails with a name already created. That name has to be deleted and the texture's
    // id reset to 0; otherwise it would leak.
    rec.gl().onCall("glTexImage2D", [&rec](qdltest::GLCall&) { rec.gl().queueErrors({qdl::GL_OUT_OF_MEMORY}); });
    EXPECT_FALSE(texture->setupTexture(rec.context()));
    EXPECT_EQ(texture->textureOglId(), 0u);
    EXPECT_EQ(rec.gl().count("glDeleteTextures"), 1u);
    EXPECT_TRUE(rec.gl().liveIds().empty());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("Setup texture"), std::string::npos) << log.messages()[0];
}

// An image made smaller after it was given is never read past its end: the set-up fails first.
TEST(Texture, ImageThatChangedSizeFailsBeforeTheUpload)
{
    qdltest::RecordingGL rec(textureCaps(true));
    qdl::ref<qdl::TextureImage> image = textureImage(8, 8);
    qdl::ref<Texture> texture = new Texture(image.p());
    // The texture shares the image but keeps the 8x8 noted at construction. Uploading with that
    // size as RGBA bytes would read 8 * 8 * 4 = 256 bytes, while the image now has only 2 * 2 * 4
    // = 16.
    image->allocate(2, 2);
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(texture->setupTexture(rec.context()));
    EXPECT_EQ(asserts.exprs(),
              std::vector<std::string>{"m_image.isNull() || (m_image->width() == m_width && m_image->height() == m_height)"});
    EXPECT_EQ(rec.gl().count("glTexImage2D"), 0u);
    EXPECT_EQ(texture->textureOglId(), 0u);
    EXPECT_TRUE(rec.gl().liveIds().empty());
}

std::vector<std::string> parameterCalls(qdltest::RecordingGL& rec)
{
    std::vector<std::string> calls;
    for (const std::string& call : rec.gl().callTexts()) {
        // 14 characters match both glTexParameteri and glTexParameterfv, so the border colour is
        // caught too; uploads are left out, unlike in textureCalls().
        if (call.compare(0, 14, "glTexParameter") == 0) calls.push_back(call);
    }
    return calls;
}

// Sampler values on the texture's own target, compare mode for depth formats on desktop only,
// nothing at all for a multisample texture.
TEST(Texture, SamplerParametersGoToTheOwnTarget)
{
    const std::string rect = n(qdl::GL_TEXTURE_RECTANGLE);
    struct Case {
        const char* what;
        bool es;
        Texture::TextureType type;
        Texture::InternalFormat format;
        std::vector<std::string> calls;
    };
    const std::string wrap = n(qdl::GL_TEXTURE_WRAP_S) + ", " + n(qdl::GL_CLAMP_TO_BORDER) + ")";
    // Both depth cases share the four wrap and filter calls; the desktop one adds compare mode,
    // compare function and border colour, while ES stops after the filters. The lists are compared
    // in order.
    const Case cases[] = {
        {"rectangle depth on desktop", false, Texture::TEXTURE_RECTANGLE, Texture::DEPTH_COMPONENT32F,
         {"glTexParameteri(" + rect + ", " + wrap, "glTexParameteri(" + rect + ", " + n(qdl::GL_TEXTURE_WRAP_T) + ", " +
          n(qdl::GL_MIRRORED_REPEAT) + ")",
          "glTexParameteri(" + rect + ", " + n(qdl::GL_TEXTURE_MIN_FILTER) + ", " + n(qdl::GL_LINEAR_MIPMAP_NEAREST) + ")",
          "glTexParameteri(" + rect + ", " + n(qdl::GL_TEXTURE_MAG_FILTER) + ", " + n(qdl::GL_NEAREST) + ")",
          "glTexParameteri(" + rect + ", " + n(qdl::GL_TEXTURE_COMPARE_MODE) + ", " + n(qdl::GL_COMPARE_REF_TO_TEXTURE) + ")",
          "glTexParameteri(" + rect + ", " + n(qdl::GL_TEXTURE_COMPARE_FUNC) + ", " + n(qdl::GL_LEQUAL) + ")",
          "glTexParameterfv(" + rect + ", " + n(qdl::GL_TEXTURE_BORDER_COLOR) + ", ptr)"}},
        {"2D depth-stencil on ES", true, Texture::TEXTURE_2D, Texture::DEPTH24_STENCIL8,
         {"glTexParameteri(" + n(qdl::GL_TEXTURE_2D) + ", " + wrap,
          "glTexParameteri(" + n(qdl::GL_TEXTURE_2D) + ", " + n(qdl::GL_TEXTURE_WRAP_T) + ", " + n(qdl::GL_MIRRORED_REPEAT) + ")",
          "glTexParameteri(" + n(qdl::GL_TEXTURE_2D) + ", " + n(qdl::GL_TEXTURE_MIN_FILTER) + ", " +
              n(qdl::GL_LINEAR_MIPMAP_NEAREST) + ")",
          "glTexParameteri(" + n(qdl::GL_TEXTURE_2D) + ", " + n(qdl::GL_TEXTURE_MAG_FILTER) + ", " + n(qdl::GL_NEAREST) + ")"}},
        {"multisample", false, Texture::TEXTURE_2D_MULTISAMPLE, Texture::RGBA, {}},
    };
    for (const Case& c : cases) {
        qdltest::RecordingGL rec(textureCaps(true, c.es));
        qdl::ref<Texture> texture = new Texture(c.type, c.format);
        texture->setSize(4, 4);
        ASSERT_TRUE(texture->setupTexture(rec.context())) << c.what;
        // Set-up alone does not make isBound() true, as the binding test below shows, so the
        // binding query is answered by hand. Setting all three targets lets one loop serve each
        // texture type in the table.
        rec.gl().setIntegerv(qdl::GL_TEXTURE_BINDING_2D, {static_cast<qdl::GLint>(texture->textureOglId())});
        rec.gl().setIntegerv(qdl::GL_TEXTURE_BINDING_RECTANGLE, {static_cast<qdl::GLint>(texture->textureOglId())});
        rec.gl().setIntegerv(qdl::GL_TEXTURE_BINDING_2D_MULTISAMPLE, {static_cast<qdl::GLint>(texture->textureOglId())});
        rec.gl().clearCalls();

        qdl::ref<qdl::Sampler> sampler = new qdl::Sampler;
        // S and T, and the two filters, get different values, so swapped arguments would show.
        sampler->setWrapModeS(qdl::Sampler::CLAMP_TO_BORDER);
        sampler->setWrapModeT(qdl::Sampler::MIRRORED_REPEAT);
        sampler->setMinFilter(qdl::Sampler::LINEAR_MIPMAP_NEAREST);
        sampler->setMagFilter(qdl::Sampler::NEAREST);
        texture->setupTextureParamsFromSampler(rec.context(), *sampler);
        EXPECT_EQ(parameterCalls(rec), c.calls) << c.what;
        texture->deleteTexture(rec.context());
    }
}

TEST(Texture, SamplerValuesOutsideTheTablesFallBack)
{
    // On ES there is neither compare mode nor border colour, so each run gives just four calls.
    qdltest::RecordingGL rec(textureCaps(true, true));
    qdl::ref<Texture> texture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    texture->setSize(4, 4);
    ASSERT_TRUE(texture->setupTexture(rec.context()));
    rec.gl().setIntegerv(qdl::GL_TEXTURE_BINDING_2D, {static_cast<qdl::GLint>(texture->textureOglId())});
    rec.gl().clearCalls();

    // Defaults first, then values outside the tables.
    qdl::ref<qdl::Sampler> sampler = new qdl::Sampler;
    texture->setupTextureParamsFromSampler(rec.context(), *sampler);
    // The expected texts hold literal numbers, so unlike the tables above they would also catch a
    // wrong value in the constants themselves.
    std::vector<std::string> expected = {
        "glTexParameteri(3553, 10242, 10497)", "glTexParameteri(3553, 10243, 10497)",
        "glTexParameteri(3553, 10241, 9986)", "glTexParameteri(3553, 10240, 9729)"};
    EXPECT_EQ(parameterCalls(rec), expected);
    EXPECT_EQ(sampler->borderColor().a(), 0.0f);

    rec.gl().clearCalls();
    // Outside the tables, wrap value 7 turns into 33071 for both S and T and min filter 9 into
    // 9728, without an assert.
    sampler->setWrapMode(static_cast<qdl::Sampler::WrapMode>(7));
    sampler->setMinFilter(static_cast<qdl::Sampler::Filter>(9));
    {
        qdltest::ExpectAsserts asserts;
        // A mipmap filter is not valid for magnification. The setter asserts but stores the value,
        // so the parameter set-up meets it again, asserts a second time and uses 9728.
        sampler->setMagFilter(qdl::Sampler::LINEAR_MIPMAP_LINEAR);
        texture->setupTextureParamsFromSampler(rec.context(), *sampler);
        ASSERT_EQ(asserts.count(), 2u);
        EXPECT_EQ(asserts.exprs()[0], "magFilter == NEAREST || magFilter == LINEAR");
        EXPECT_NE(asserts.exprs()[1].find("Illegal mag format"), std::string::npos);
    }
    expected = {"glTexParameteri(3553, 10242, 33071)", "glTexParameteri(3553, 10243, 33071)",
                "glTexParameteri(3553, 10241, 9728)", "glTexParameteri(3553, 10240, 9728)"};
    EXPECT_EQ(parameterCalls(rec), expected);
    texture->deleteTexture(rec.context());
}

TEST(Texture, BindingAndMipmapGeneration)
{
    qdltest::RecordingGL rec(textureCaps(true));
    qdl::ref<Texture> texture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    // Name 0 is never bound, also for a texture without a name.
    EXPECT_FALSE(texture->isBound(rec.context()));
    texture->setSize(4, 4);
    ASSERT_TRUE(texture->setupTexture(rec.context()));
    EXPECT_FALSE(texture->isBound(rec.context()));
    // isBound() asks GL and compares the answer with the texture's name, so changing the answer
    // alone turns the result.
    rec.gl().setIntegerv(qdl::GL_TEXTURE_BINDING_RECTANGLE, {static_cast<qdl::GLint>(texture->textureOglId())});
    EXPECT_TRUE(texture->isBound(rec.context()));
    EXPECT_EQ(rec.gl().callsNamed("glGetIntegerv").back().u(0), qdl::GL_TEXTURE_BINDING_RECTANGLE);

    {
        qdltest::ExpectAsserts asserts;
        // Rectangle textures have no mipmaps: the request asserts and glGenerateMipmap is not
        // reached, even though the texture is set up and framebuffer objects are present.
        texture->generateMipmap(rec.context());
        ASSERT_EQ(asserts.count(), 1u);
        EXPECT_NE(asserts.exprs()[0].find("Mipmap generation not supported for this texture type"), std::string::npos);
    }
    EXPECT_EQ(rec.gl().count("glGenerateMipmap"), 0u);
    EXPECT_FALSE(texture->hasMipmaps());

    // Deleting moves the counter on by one, just as set-up does, so code that compares counters
    // can notice that the GL name is gone.
    const unsigned int counter = texture->changeCounter();
    texture->deleteTexture(rec.context());
    EXPECT_EQ(texture->changeCounter(), counter + 1);
    EXPECT_TRUE(rec.gl().liveIds().empty());
}

} // namespace

} // namespace test_qdlTexture
