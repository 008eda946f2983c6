/*
 * Runs a GL buffer object through creation, upload, binding and deletion against a table that
 * records the GL calls as text. Most tests compare the recorded log with an expected list, so the
 * order of calls matters as much as the returned value. Creation is also driven into failure,
 * where it has to give a null ref and leave no live buffer id behind.
 */
#include "qdlBufferObjectManaged.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

const unsigned int kBufferData[4] = {1, 2, 3, 4};

TEST(BufferObjectManaged, CreateUploadsInTheFixedOrder)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::BufferObjectManaged> buffer =
        qdl::BufferObjectManaged::create(rec.context(), qdl::GL_ELEMENT_ARRAY_BUFFER, sizeof(kBufferData), kBufferData);
    ASSERT_TRUE(buffer.notNull());
    EXPECT_TRUE(buffer->isUploaded());
    EXPECT_EQ(buffer->byteCount(), sizeof(kBufferData));
    // The first glGetError empties the error queue before the upload and the second one checks it.
    // The size 16 is four unsigned ints of 4 bytes.
    EXPECT_EQ(rec.gl().callTexts(),
              (std::vector<std::string>{"glGenBuffers(1, ptr)", "glGetError()", "glBindBuffer(34963, 1)",
                                        "glBufferData(34963, 16, ptr, 35044)", "glBindBuffer(34963, 0)",
                                        "glGetError()"}));
    EXPECT_EQ(rec.gl().callsNamed("glBufferData")[0].data,
              std::string(reinterpret_cast<const char*>(kBufferData), sizeof(kBufferData)));

    rec.gl().clearCalls();
    EXPECT_TRUE(buffer->bindBuffer(rec.context()));
    buffer->unbindBuffer(rec.context());
    qdl::BufferObjectManaged::unbindAllBuffers(rec.context());
    buffer->deleteBuffer(rec.context());
    // The second delete and the bind after it reach no GL function: the log below ends with a
    // single glDeleteBuffers.
    buffer->deleteBuffer(rec.context());
    EXPECT_FALSE(buffer->bindBuffer(rec.context()));
    EXPECT_EQ(buffer->byteCount(), 0u);
    EXPECT_EQ(rec.gl().callTexts(),
              (std::vector<std::string>{"glBindBuffer(34963, 1)", "glBindBuffer(34963, 0)", "glBindBuffer(34962, 0)",
                                        "glBindBuffer(34963, 0)", "glDeleteBuffers(1, ptr)"}));
    EXPECT_TRUE(rec.gl().liveIds().empty());
}

TEST(BufferObjectManaged, NoIdOrAnUploadErrorGivesNull)
{
    qdltest::RecordingGL rec;
    // OpenGL never hands out 0 as a buffer name, so creation stops right after glGenBuffers and
    // has nothing to delete.
    rec.gl().scriptIds("glGenBuffers", {0});
    EXPECT_TRUE(qdl::BufferObjectManaged::create(rec.context(), qdl::GL_ARRAY_BUFFER, 16, kBufferData).isNull());
    EXPECT_EQ(rec.gl().callNames(), std::vector<std::string>{"glGenBuffers"});

    rec.gl().clearCalls();
    // The error has to be raised from inside glBufferData. Queued before create, it would be
    // drained as an old one and the upload would pass.
    rec.gl().onCall("glBufferData", [&rec](qdltest::GLCall&) { rec.gl().queueErrors({qdl::GL_OUT_OF_MEMORY}); });
    EXPECT_TRUE(qdl::BufferObjectManaged::create(rec.context(), qdl::GL_ARRAY_BUFFER, 16, kBufferData).isNull());
    EXPECT_EQ(rec.gl().callNames().back(), "glDeleteBuffers");
    EXPECT_TRUE(rec.gl().liveIds().empty());
}

// An error left by an earlier, unrelated call does not fail a good upload.
TEST(BufferObjectManaged, ErrorsPendingBeforeTheUploadAreDrained)
{
    qdltest::RecordingGL rec;
    rec.gl().queueErrors({qdl::GL_INVALID_ENUM, qdl::GL_INVALID_VALUE});
    qdl::ref<qdl::BufferObjectManaged> buffer =
        qdl::BufferObjectManaged::create(rec.context(), qdl::GL_ARRAY_BUFFER, 16, kBufferData);
    ASSERT_TRUE(buffer.notNull());
    EXPECT_EQ(rec.gl().queuedErrorCount(), 0u);
    buffer->deleteBuffer(rec.context());
}

TEST(BufferObjectManaged, NullTableNeverUploads)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<qdltest::TestOpenGLContext> context = new qdltest::TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    // Support is reported although create fails on the same context, so callers still have to test
    // the returned ref.
    EXPECT_TRUE(qdl::BufferObjectManaged::supportedOpenGL(context.p()));
    EXPECT_TRUE(qdl::BufferObjectManaged::create(context.p(), qdl::GL_ARRAY_BUFFER, 16, kBufferData).isNull());
    EXPECT_FALSE(qdl::BufferObjectManaged::supportedOpenGL(nullptr));
    group->contextAboutToBeShutdown(context.p());
}

TEST(BufferObjectManaged, SupportNeedsTheShaderPipeline)
{
    qdl::OpenGLCapabilities old;
    // OpenGL 1.5 already has buffer objects in its core, yet it is refused here.
    old.configureOpenGLSupport(1, 5, true);
    qdltest::RecordingGL rec(old);
    EXPECT_FALSE(qdl::BufferObjectManaged::supportedOpenGL(rec.context()));
}

} // namespace
