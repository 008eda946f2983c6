/*
 * Exercises the reference-counted wrappers for OpenGL object ids through one table of factories,
 * so that the same checks run on shaders, programs, textures, renderbuffers and framebuffers. A
 * wrapper is created through a context, holds a nonzero id while the object lives, and must get
 * deleteResource before its last reference goes. The tests follow that life cycle on a recording
 * function table, on the null table, and with the delete step left out.
 */
#include "qdlOglRc.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the common base reference, so one loop can handle wrappers of different classes.
typedef std::function<qdl::ref<qdl::OglRc>(qdl::OpenGLContext*)> OglRcFactory;

struct OglRcKind {
    const char* name;
    OglRcFactory create;
    // Full call text with arguments, compared with the whole log, whereas deleteCall is a bare
    // name because it is only counted.
    const char* createCall;
    const char* deleteCall;
};

const OglRcKind kOglRcKinds[] = {
    {"shader", [](qdl::OpenGLContext* c) { return qdl::ref<qdl::OglRc>(qdl::OglRcShader::create(c, qdl::GL_VERTEX_SHADER)); },
     "glCreateShader(35633)", "glDeleteShader"},
    {"program", [](qdl::OpenGLContext* c) { return qdl::ref<qdl::OglRc>(qdl::OglRcProgram::create(c)); },
     "glCreateProgram()", "glDeleteProgram"},
    {"texture", [](qdl::OpenGLContext* c) { return qdl::ref<qdl::OglRc>(qdl::OglRcTexture::create(c)); },
     "glGenTextures(1, ptr)", "glDeleteTextures"},
    {"renderbuffer", [](qdl::OpenGLContext* c) { return qdl::ref<qdl::OglRc>(qdl::OglRcRenderbuffer::create(c)); },
     "glGenRenderbuffers(1, ptr)", "glDeleteRenderbuffers"},
    {"framebuffer", [](qdl::OpenGLContext* c) { return qdl::ref<qdl::OglRc>(qdl::OglRcFramebuffer::create(c)); },
     "glGenFramebuffers(1, ptr)", "glDeleteFramebuffers"},
};

TEST(OglRc, EachWrapperMakesAndDeletesItsObjectOnce)
{
    for (const OglRcKind& kind : kOglRcKinds) {
        SCOPED_TRACE(kind.name);
        qdltest::RecordingGL rec;
        qdl::ref<qdl::OglRc> resource = kind.create(rec.context());
        ASSERT_TRUE(resource.notNull());
        // Copied now because deletion resets the wrapper's id to 0, and isLive needs the old value
        // afterwards.
        const qdl::GLuint id = resource->oglId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(rec.gl().callTexts(), std::vector<std::string>{kind.createCall});
        EXPECT_FALSE(qdl::OglRc::isSafeToRelease(resource.p()));

        resource->deleteResource(rec.context());
        // The second call finds id 0 and must not reach OpenGL again.
        resource->deleteResource(rec.context());
        EXPECT_EQ(rec.gl().count(kind.deleteCall), 1u);
        EXPECT_EQ(resource->oglId(), 0u);
        EXPECT_FALSE(rec.gl().isLive(id));
        EXPECT_TRUE(qdl::OglRc::isSafeToRelease(resource.p()));
    }
}

TEST(OglRc, NullTableGivesOnlyAShader)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<qdltest::TestOpenGLContext> context = new qdltest::TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    // The null table's glCreateShader returns 1, but its glCreateProgram returns 0 and its glGen
    // calls write no id. Without an id, create gives back a null reference.
    for (const OglRcKind& kind : kOglRcKinds) {
        qdl::ref<qdl::OglRc> resource = kind.create(context.p());
        if (std::string(kind.name) == "shader") {
            ASSERT_TRUE(resource.notNull());
            EXPECT_EQ(resource->oglId(), 1u);
            resource->deleteResource(context.p());
        } else {
            EXPECT_TRUE(resource.isNull()) << kind.name;
        }
    }
    group->contextAboutToBeShutdown(context.p());
}

TEST(OglRc, SafeToReleaseUnlessTheLastHolderOfALiveId)
{
    qdltest::RecordingGL rec;
    EXPECT_TRUE(qdl::OglRc::isSafeToRelease(nullptr));
    EXPECT_EQ(qdl::OglRc::safeOglId(nullptr), 0u);
    qdl::ref<qdl::OglRcTexture> texture = qdl::OglRcTexture::create(rec.context());
    qdl::ref<qdl::OglRcTexture> second = texture;
    // Two references exist, so dropping one cannot destroy the wrapper while its id is live.
    EXPECT_TRUE(qdl::OglRc::isSafeToRelease(texture.p()));
    EXPECT_EQ(qdl::OglRc::safeOglId(texture.p()), texture->oglId());
    second = nullptr;
    EXPECT_FALSE(qdl::OglRc::isSafeToRelease(texture.p()));
    // Needed before the reference goes out of scope, or the destructor would raise the check
    // tested below.
    texture->deleteResource(rec.context());
}

TEST(OglRc, WrapperDyingWithALiveIdIsReported)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::OglRcProgram> program = qdl::OglRcProgram::create(rec.context());
    // Must be in place before the reference is dropped, since the check fires inside the
    // destructor.
    qdltest::ExpectAsserts asserts;
    program = nullptr;
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"m_openGLObjId == 0"});
}

} // namespace
