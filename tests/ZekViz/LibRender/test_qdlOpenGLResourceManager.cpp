/*
 * Checks how the resource manager hands out, shares, sweeps and deletes OpenGL objects, by
 * counting what it tracks and comparing the GL calls that a recording function table has logged.
 * The manager tracks what it creates, and the tests play the user by holding or dropping
 * references, so an object that has lost its outside references becomes an orphan. Most cases run
 * on a fixture with one ready context, while those about the null table or context shutdown build
 * their own group. GL objects are deleted only with a current context, and a group keeps them
 * until its last context shuts down.
 */
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"
#include "qdlTrace.h"

#include <gtest/gtest.h>

namespace {

// The address of this array is part of the key a buffer is found by, so the tests have to pass
// this one array and not copies. It is 32 bytes long, the figure behind the memory sums below.
const float kManagerData[8] = {0, 1, 2, 3, 4, 5, 6, 7};

class OpenGLResourceManagerTest : public ::testing::Test {
protected:
    qdl::OpenGLResourceManager* manager() { return rec.group()->resourceManager(); }
    // The defaults give the same address, size and target on each call, so two plain calls ask for
    // the same buffer. A test changes one argument to get another key.
    qdl::ref<qdl::BufferObjectManaged> buffer(size_t size = sizeof(kManagerData),
                                              unsigned target = qdl::GL_ARRAY_BUFFER, const void* data = kManagerData)
    {
        return manager()->getOrCreateManagedBufferObject(rec.context(), target, size, data);
    }

    qdltest::RecordingGL rec;
};

TEST_F(OpenGLResourceManagerTest, UsersOfOneArrayShareOneBuffer)
{
    qdl::ref<qdl::BufferObjectManaged> a = buffer();
    qdl::ref<qdl::BufferObjectManaged> b = buffer();
    ASSERT_TRUE(a.notNull());
    // The second request finds the tracked buffer by its key, so the memory is counted once and a
    // single GL buffer is generated.
    EXPECT_EQ(a.p(), b.p());
    EXPECT_EQ(manager()->bufferObjectCount(), 1u);
    EXPECT_EQ(manager()->bufferObjectMemoryUsage(), sizeof(kManagerData));
    EXPECT_EQ(rec.gl().count("glGenBuffers"), 1u);
}

TEST_F(OpenGLResourceManagerTest, AnOrphanIsReplacedByANewBuffer)
{
    qdl::ref<qdl::BufferObjectManaged> a = buffer();
    const qdl::BufferObjectManaged* old = a.p();
    // This drops the last outside reference, but the manager still tracks the buffer as an orphan.
    // The next request with the same key must not revive it: the orphan's GL buffer is deleted and
    // a new one made, so count and memory stay at one buffer.
    a = nullptr;
    qdl::ref<qdl::BufferObjectManaged> b = buffer();
    // The old pointer is compared and never dereferenced, because its object may be gone by now.
    EXPECT_NE(b.p(), old);
    EXPECT_EQ(rec.gl().count("glDeleteBuffers"), 1u);
    EXPECT_EQ(manager()->bufferObjectCount(), 1u);
    EXPECT_EQ(manager()->bufferObjectMemoryUsage(), sizeof(kManagerData));
    EXPECT_EQ(rec.gl().liveIds().size(), 1u);
}

// The same address with another size or target is other data: it gets a buffer of its own.
TEST_F(OpenGLResourceManagerTest, BuffersAreKeyedOnAddressSizeAndTarget)
{
    qdl::ref<qdl::BufferObjectManaged> whole = buffer();
    qdl::ref<qdl::BufferObjectManaged> part = buffer(16);
    qdl::ref<qdl::BufferObjectManaged> indices = buffer(sizeof(kManagerData), qdl::GL_ELEMENT_ARRAY_BUFFER);
    EXPECT_NE(whole.p(), part.p());
    EXPECT_NE(whole.p(), indices.p());
    EXPECT_EQ(part->byteCount(), 16u);
    EXPECT_EQ(manager()->bufferObjectCount(), 3u);
    // Two buffers of 32 bytes and one of 16 give 80 bytes, although they all read from the same
    // array.
    EXPECT_EQ(manager()->bufferObjectMemoryUsage(), 2 * sizeof(kManagerData) + 16);
    EXPECT_EQ(buffer(16).p(), part.p());
}

TEST_F(OpenGLResourceManagerTest, FailedCreationsAreNotTracked)
{
    // OpenGL never gives out 0 as the name of a generated object, so a scripted 0 makes the
    // creation fail. The caller gets a null reference and the manager must not keep the failed
    // object.
    rec.gl().scriptIds("glGenBuffers", {0});
    rec.gl().scriptIds("glGenTextures", {0});
    EXPECT_TRUE(buffer().isNull());
    EXPECT_TRUE(manager()->createOglRcTexture(rec.context()).isNull());
    EXPECT_FALSE(manager()->hasAnyOpenGLResources());
    {
        qdltest::ExpectAsserts asserts;
        // Each bad call stops at its own check: size 0 fails the first, while size 4 passes it and
        // then fails on the null data. Both return null and leave the buffer count at 0.
        EXPECT_TRUE(buffer(0).isNull());
        EXPECT_TRUE(buffer(4, qdl::GL_ARRAY_BUFFER, nullptr).isNull());
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"sizeInBytes > 0", "data"}));
    }
    EXPECT_EQ(manager()->bufferObjectCount(), 0u);
}

TEST(OpenGLResourceManager, NullTableTracksNothing)
{
    // No functions are set on this group, so it works with the null table. Buffers and programs
    // then come back null, but a shader object is still made and tracked.
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<qdltest::TestOpenGLContext> context = new qdltest::TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    qdl::OpenGLResourceManager* manager = group->resourceManager();
    EXPECT_TRUE(manager->getOrCreateManagedBufferObject(context.p(), qdl::GL_ARRAY_BUFFER, 32, kManagerData).isNull());
    qdl::ref<qdl::OglRcShader> shader = manager->createOglRcShader(context.p(), qdl::GL_FRAGMENT_SHADER);
    EXPECT_TRUE(shader.notNull());
    EXPECT_TRUE(manager->createOglRcProgram(context.p()).isNull());
    EXPECT_EQ(manager->bufferObjectCount(), 0u);
    // The shader alone accounts for this answer, since the buffer and the program were not
    // created.
    EXPECT_TRUE(manager->hasAnyOpenGLResources());
    group->contextAboutToBeShutdown(context.p());
    EXPECT_EQ(shader->oglId(), 0u);
}

TEST_F(OpenGLResourceManagerTest, SweepDeletesOrphansOnlyAndKeepsOrder)
{
    qdl::ref<qdl::BufferObjectManaged> kept = buffer();
    qdl::ref<qdl::BufferObjectManaged> orphan = buffer(16);
    qdl::ref<qdl::OglRcTexture> texture = manager()->createOglRcTexture(rec.context());
    qdl::ref<qdl::OglRcProgram> program = manager()->createOglRcProgram(rec.context());
    qdl::ref<qdl::OglRcFramebuffer> framebuffer = manager()->createOglRcFramebuffer(rec.context());
    qdl::ref<qdl::OglRcRenderbuffer> renderbuffer = manager()->createOglRcRenderbuffer(rec.context());
    // The id has to be read before the reference is dropped, as the check after the sweep needs
    // it.
    const qdl::GLuint orphanTexture = texture->oglId();
    orphan = nullptr;
    texture = nullptr;
    renderbuffer = nullptr;

    manager()->setKeepOrphanedResources(true);
    // Clearing the log leaves out the creation calls, so an empty log proves that a sweep with the
    // keep flag on makes no GL call.
    rec.gl().clearCalls();
    manager()->evictOrphanedOpenGLResources(rec.context());
    EXPECT_TRUE(rec.gl().calls().empty());

    manager()->setKeepOrphanedResources(false);
    manager()->evictOrphanedOpenGLResources(rec.context());
    // The three orphans go in the order they were created. The program and the framebuffer were
    // created between them but are still referenced here, so the sweep passes over them.
    EXPECT_EQ(rec.gl().callNames(),
              (std::vector<std::string>{"glDeleteBuffers", "glDeleteTextures", "glDeleteRenderbuffers"}));
    EXPECT_FALSE(rec.gl().isLive(orphanTexture));
    EXPECT_EQ(manager()->bufferObjectCount(), 1u);
    EXPECT_EQ(manager()->bufferObjectMemoryUsage(), sizeof(kManagerData));

    // What stays is deleted, in creation order, when everything goes.
    rec.gl().clearCalls();
    manager()->deleteAllOpenGLResources(rec.context());
    EXPECT_EQ(rec.gl().callNames(),
              (std::vector<std::string>{"glDeleteBuffers", "glDeleteProgram", "glDeleteFramebuffers"}));
    EXPECT_FALSE(manager()->hasAnyOpenGLResources());
    EXPECT_EQ(manager()->bufferObjectCount(), 0u);
    EXPECT_EQ(manager()->bufferObjectMemoryUsage(), 0u);
    // References held by users outlive the deletion: the objects can still be asked, but they have
    // given up their GL names, so the id reads 0 and the buffer counts as not uploaded.
    EXPECT_EQ(program->oglId(), 0u);
    EXPECT_FALSE(kept->isUploaded());
    EXPECT_TRUE(rec.gl().liveIds().empty());
}

TEST_F(OpenGLResourceManagerTest, NothingIsDeletedWithoutACurrentContext)
{
    qdl::ref<qdl::BufferObjectManaged> orphan = buffer();
    orphan = nullptr;
    // GL calls act on the current context, so both cleanup methods must refuse to run once it is
    // no longer current.
    rec.context()->setCurrent(false);
    rec.gl().clearCalls();
    const std::string text = "Cleanup of OpenGL resources failed: Context is not current. This is probably due to "
                             "an invalid timing of the cleanup (e.g. after the physical OpenGL window has been "
                             "destroyed).";
    {
        // The failed checks are logged on "zek.qdl" too, after the error itself.
        qdltest::CaptureLogger log("zek.qdl");
        manager()->deleteAllOpenGLResources(rec.context());
        manager()->evictOrphanedOpenGLResources(rec.context());
        const std::vector<qdl::LogEvent> events = log.take();
        // Two calls give three events. The full deletion logs its error and then a failed check
        // with the same text, while the sweep logs only its failed check.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(qdltest::ascii(events[0].message()), text);
        EXPECT_EQ(events[0].level(), 1);
        EXPECT_EQ(qdltest::ascii(events[1].message()), "ASSERT:  '" + text + "'");
        EXPECT_EQ(qdltest::ascii(events[2].message()), "ASSERT:  (oglContext->isCurrent())");
    }
    EXPECT_TRUE(rec.gl().calls().empty());
    // The orphan stays tracked after the refusal, so its GL buffer is not forgotten.
    EXPECT_EQ(manager()->bufferObjectCount(), 1u);
}

TEST(OpenGLResourceManager, LastContextShutdownDeletesEverything)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdltest::RecordingOpenGLFunctions* gl = new qdltest::RecordingOpenGLFunctions;
    group->setFunctions(gl);
    qdl::ref<qdltest::TestOpenGLContext> first = new qdltest::TestOpenGLContext(group.p());
    qdl::ref<qdltest::TestOpenGLContext> second = new qdltest::TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(first.p()));
    qdl::ref<qdl::BufferObjectManaged> used =
        group->resourceManager()->getOrCreateManagedBufferObject(first.p(), qdl::GL_ARRAY_BUFFER, 8, kManagerData);
    qdl::ref<qdl::OglRcShader> shader = group->resourceManager()->createOglRcShader(first.p(), qdl::GL_VERTEX_SHADER);

    group->contextAboutToBeShutdown(first.p());
    // Objects are shared by the group, so they must survive while the second context lives, even
    // though the first one created them. The two live ids are the buffer and the shader.
    EXPECT_TRUE(gl->liveIds().size() == 2u && used->isUploaded());
    group->contextAboutToBeShutdown(second.p());
    EXPECT_TRUE(gl->liveIds().empty());
    EXPECT_FALSE(used->isUploaded());
    EXPECT_EQ(shader->oglId(), 0u);
    EXPECT_FALSE(group->isContextGroupInitialized());
}

// The trace output function is a plain function pointer and cannot carry state, so the lines are
// gathered in a static list. The list outlives a test, so it has to be cleared before each
// capture.
std::vector<std::string>& traceLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The second parameter is there to fit the output function's signature and is not used.
void captureTrace(const char* text, bool)
{
    traceLines().push_back(text);
}

TEST_F(OpenGLResourceManagerTest, ShowResourceUsagePrintsSizesInTheirWidths)
{
    qdl::ref<qdl::BufferObjectManaged> a = buffer();
    qdl::ref<qdl::BufferObjectManaged> b = buffer(12);
    traceLines().clear();
    qdl::Trace::setOutputFunction(captureTrace);
    manager()->showResourceUsage();
    // The output function is reset before the comparison, so that later trace output does not land
    // in the list.
    qdl::Trace::setOutputFunction(nullptr);
    // The total is 32 + 12 = 44 bytes. The padding in front of the numbers is part of the expected
    // text, so a changed field width fails here.
    EXPECT_EQ(traceLines(), (std::vector<std::string>{"OpenGL resource tracking:",
                                                      "Num. VBOs active:      2 Memory usage:       44"}));
}

} // namespace
