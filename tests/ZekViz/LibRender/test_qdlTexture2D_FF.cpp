/*
 * Checks which OpenGL calls Texture2D_FF makes for a given image, mipmap mode and set of context
 * capabilities. The tests render nothing: a RecordingGL stands in for the driver, and its recorded
 * call texts are compared with the expected ones. A texture goes from construction through
 * setupTexture, which gives it a non-zero id, to deleteTexture with the same context, after which
 * the recorder must hold no live ids. Filters and modes may change between those steps, and some
 * changes make the texture forget its id so that it has to be set up again.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"
#include "qdlTexture2D_FF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_qdlTexture2D_FF {

namespace {

using qdl::Texture2D_FF;

// The ref is returned by value, so in ffImage(...).p() the temporary keeps the image alive until
// the constructor call it is passed to has finished.
qdl::ref<qdl::TextureImage> ffImage(unsigned int width, unsigned int height)
{
    qdl::ref<qdl::TextureImage> image = new qdl::TextureImage;
    image->allocate(width, height);
    return image;
}

qdl::OpenGLCapabilities ffDesktop(unsigned major, unsigned minor)
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLSupport(major, minor, true);
    return capabilities;
}

// Keeps the upload and parameter calls in recorded order and drops the rest, such as name
// generation and binding, so the expected lists stay short.
std::vector<std::string> ffUploadCalls(qdltest::RecordingGL& rec)
{
    std::vector<std::string> calls;
    for (const std::string& call : rec.gl().callTexts()) {
        // These are prefix tests, and the number must equal the length of the literal beside it:
        // 15, 12 and 17 characters. A call text shorter than the prefix simply compares unequal.
        if (call.compare(0, 15, "glTexParameteri") == 0 || call.compare(0, 12, "glTexImage2D") == 0 ||
            call.compare(0, 17, "gluBuild2DMipmaps") == 0)
            calls.push_back(call);
    }
    return calls;
}

// The choice between glTexImage2D and GLU depends on version, size and mode together. 300 by 200
// with mipmaps off goes through gluBuild2DMipmaps on 1.5, which rescales to powers of two, but is
// uploaded as it is on 2.0. 64 by 64 needs GLU on 1.3 because automatic generation by texture
// parameter arrived with 1.4.
TEST(Texture2D_FF, SetupByVersionSizeAndMipmapMode)
{
    const std::string generate = "glTexParameteri(3553, " + std::to_string(qdl::GL_GENERATE_MIPMAP) + ", 1)";
    struct Case {
        const char* what;
        qdl::OpenGLCapabilities capabilities;
        unsigned width, height;
        int mode;
        // Order counts here: in the first row the generate parameter must come before
        // glTexImage2D, since the upload of level 0 is what triggers the generation.
        std::vector<std::string> calls;
    } const cases[] = {
        {"power of two, mipmaps from the filter, 2.0", ffDesktop(2, 0), 256, 128, Texture2D_FF::MIPMAP_FROM_MIN_FILTER,
         {generate, "glTexImage2D(3553, 0, 6408, 256, 128, 0, 6408, 5121, ptr)"}},
        {"not a power of two below 2.0, mipmaps off", ffDesktop(1, 5), 300, 200, Texture2D_FF::MIPMAP_OFF,
         {"gluBuild2DMipmaps(3553, 4, 300, 200, 6408, 5121, ptr)"}},
        {"not a power of two on 2.0, mipmaps off", ffDesktop(2, 0), 300, 200, Texture2D_FF::MIPMAP_OFF,
         {"glTexImage2D(3553, 0, 6408, 300, 200, 0, 6408, 5121, ptr)"}},
        {"mipmaps wanted below 1.4", ffDesktop(1, 3), 64, 64, Texture2D_FF::MIPMAP_ON,
         {"gluBuild2DMipmaps(3553, 4, 64, 64, 6408, 5121, ptr)"}},
    };
    for (const Case& c : cases) {
        // A new recorder for each row keeps calls and live ids from leaking into the next one. It
        // is declared before the texture and so outlives it.
        qdltest::RecordingGL rec(c.capabilities);
        qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
        qdl::ref<Texture2D_FF> texture = new Texture2D_FF(ffImage(c.width, c.height).p(), c.mode);
        EXPECT_TRUE(texture->setupTexture(rec.context())) << c.what;
        EXPECT_NE(texture->textureOglId(), 0u) << c.what;
        EXPECT_EQ(ffUploadCalls(rec), c.calls) << c.what;
        // Falling back to GLU is a normal path and must not log anything.
        EXPECT_TRUE(log.messages().empty()) << c.what;
        texture->deleteTexture(rec.context());
        EXPECT_TRUE(rec.gl().liveIds().empty()) << c.what;
    }
}

// The size is a power of two, so the wish for mipmaps is what leads to GLU here. The failure must
// leave nothing behind: no id in the texture, no live name in the context and no partial upload.
TEST(Texture2D_FF, OpenGLESCannotBuildMipmapsWithGlu)
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLESSupport(3, 0);
    qdltest::RecordingGL rec(capabilities);
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<Texture2D_FF> texture = new Texture2D_FF(ffImage(64, 64).p(), Texture2D_FF::MIPMAP_ON);
    EXPECT_FALSE(texture->setupTexture(rec.context()));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"gluBuild2DMipmaps() not supported on this platform"});
    EXPECT_EQ(texture->textureOglId(), 0u);
    EXPECT_TRUE(rec.gl().liveIds().empty());
    EXPECT_TRUE(ffUploadCalls(rec).empty());
}

TEST(Texture2D_FF, FilterAndModeChangesDropTheTextureOnlyWhenMipmapsChange)
{
    qdltest::RecordingGL rec(ffDesktop(2, 0));
    qdl::ref<Texture2D_FF> texture = new Texture2D_FF(ffImage(4, 4).p(), Texture2D_FF::MIPMAP_FROM_MIN_FILTER);
    EXPECT_EQ(texture->wrapMode(), Texture2D_FF::REPEAT);
    EXPECT_EQ(texture->minFilter(), Texture2D_FF::NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(texture->magFilter(), Texture2D_FF::LINEAR);
    // Moves away from the default mipmap filter before set-up, so the texture is created without
    // mipmaps and the later switch to NEAREST needs nothing new from it.
    texture->setMinFilter(Texture2D_FF::LINEAR);
    ASSERT_TRUE(texture->setupTexture(rec.context()));
    const unsigned int id = texture->textureOglId();

    texture->setMinFilter(Texture2D_FF::NEAREST);
    EXPECT_EQ(texture->textureOglId(), id);
    texture->setWrapMode(Texture2D_FF::CLAMP);
    texture->setMagFilter(Texture2D_FF::NEAREST);
    EXPECT_EQ(texture->textureOglId(), id);
    // This accounts for the single glDeleteTextures that is counted further down.
    texture->deleteTexture(rec.context());

    ASSERT_TRUE(texture->setupTexture(rec.context()));
    // Forgotten, not deleted: the resource manager still holds the name and sweeps it.
    texture->setMinFilter(Texture2D_FF::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texture->textureOglId(), 0u);
    EXPECT_EQ(rec.gl().count("glDeleteTextures"), 1u);

    EXPECT_TRUE(Texture2D_FF::isMipmapFilter(Texture2D_FF::NEAREST_MIPMAP_NEAREST));
    EXPECT_TRUE(Texture2D_FF::isMipmapFilter(Texture2D_FF::LINEAR_MIPMAP_LINEAR));
    EXPECT_FALSE(Texture2D_FF::isMipmapFilter(Texture2D_FF::LINEAR));
    // A number cast into the enum answers false, just as LINEAR does.
    EXPECT_FALSE(Texture2D_FF::isMipmapFilter(static_cast<Texture2D_FF::Filter>(6)));

    texture->enableMipmapGeneration(false);
    EXPECT_EQ(texture->mipmapMode(), Texture2D_FF::MIPMAP_OFF);
    // Switching off twice must be harmless, as the mode is already MIPMAP_OFF.
    texture->enableMipmapGeneration(false);
    EXPECT_EQ(texture->mipmapMode(), Texture2D_FF::MIPMAP_OFF);
}

TEST(Texture2D_FF, ParametersInTheirOrder)
{
    qdltest::RecordingGL rec(ffDesktop(2, 0));
    qdl::ref<Texture2D_FF> texture = new Texture2D_FF(ffImage(4, 4).p(), Texture2D_FF::MIPMAP_OFF);
    ASSERT_TRUE(texture->setupTexture(rec.context()));
    // The recorder has to be told what a query of the current binding returns; isBound compares
    // that answer with the texture's own id.
    rec.gl().setIntegerv(qdl::GL_TEXTURE_BINDING_2D, {static_cast<qdl::GLint>(texture->textureOglId())});
    EXPECT_TRUE(texture->isBound(rec.context()));
    texture->setWrapMode(Texture2D_FF::CLAMP);
    texture->setMinFilter(Texture2D_FF::LINEAR_MIPMAP_NEAREST);
    // Drops the calls made by setupTexture, so the list below comes from setupTextureParams alone.
    rec.gl().clearCalls();
    texture->setupTextureParams(rec.context());
    // One wrap mode yields two calls, one per axis, followed by the minifying and then the
    // magnifying filter. The last is still the default LINEAR.
    EXPECT_EQ(ffUploadCalls(rec), (std::vector<std::string>{"glTexParameteri(3553, 10242, 10496)",
                                                            "glTexParameteri(3553, 10243, 10496)",
                                                            "glTexParameteri(3553, 10241, 9985)",
                                                            "glTexParameteri(3553, 10240, 9729)"}));

    rec.gl().clearCalls();
    texture->setMinFilter(static_cast<Texture2D_FF::Filter>(7));
    // Starts after setMinFilter, so the two asserts counted are one from setMagFilter, which
    // accepts just NEAREST or LINEAR, and one from setupTextureParams, which meets the unknown
    // value 7.
    qdltest::ExpectAsserts asserts;
    texture->setMagFilter(Texture2D_FF::LINEAR_MIPMAP_LINEAR);
    texture->setupTextureParams(rec.context());
    ASSERT_EQ(asserts.count(), 2u);
    EXPECT_EQ(asserts.exprs()[0], "magFilter == NEAREST || magFilter == LINEAR");
    EXPECT_NE(asserts.exprs()[1].find("Unhandled filter enum"), std::string::npos);
    // Index 2 is the minifying filter, after the two wrap calls. The unknown value is sent as
    // 9729, the number LINEAR produced above.
    EXPECT_EQ(ffUploadCalls(rec).at(2), "glTexParameteri(3553, 10241, 9729)");
    texture->deleteTexture(rec.context());
}

} // namespace

} // namespace test_qdlTexture2D_FF
