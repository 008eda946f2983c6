/*
 * Tests the helpers that read the OpenGL error queue and turn its entries into log messages.
 * Errors are queued on a recording function table, a helper is called, and the test then looks at
 * the log, the number of glGetError calls and what remains in the queue. Checking can be switched
 * off globally, which affects the checkpoint but not the explicit report.
 */
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLError.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qdltest::ascii;

TEST(OpenGLError, NamesAndFallback)
{
    // Unknown codes fall back to hexadecimal, padded to at least four digits: 0x7 becomes 0x0007,
    // while 0x12345 keeps its five.
    const std::pair<unsigned, const char*> names[] = {
        {0, "GL_NO_ERROR"},           {0x0500, "GL_INVALID_ENUM"},   {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"}, {0x0503, "GL_STACK_OVERFLOW"}, {0x0504, "GL_STACK_UNDERFLOW"},
        {0x0505, "GL_OUT_OF_MEMORY"}, {0x0506, "0x0506"},            {0x7, "0x0007"},
        {0x12345, "0x12345"},
    };
    for (const auto& n : names) EXPECT_EQ(ascii(qdl::openGLErrorString(n.first)), n.second);
}

TEST(OpenGLError, EmptyQueueReportsNothing)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    EXPECT_FALSE(qdl::hasOpenGLErrors(rec.context()));
    EXPECT_FALSE(qdl::reportOpenGLErrors(rec.context(), "Upload", QDL_CODE_LOCATION));
    qdl::checkOpenGLErrors(rec.context(), QDL_CODE_LOCATION);
    EXPECT_TRUE(log.messages().empty());
    // One read for each of the three helpers: the first answer already says that the queue is
    // empty.
    EXPECT_EQ(rec.gl().count("glGetError"), 3u);
}

TEST(OpenGLError, CheckpointStopsAfterElevenErrors)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    rec.gl().queueErrors(std::vector<qdl::GLenum>(11, qdl::GL_INVALID_VALUE));
    // A twelfth error of another kind, which must still be queued when the checkpoint gives up.
    rec.gl().queueErrors({qdl::GL_OUT_OF_MEMORY});
    qdl::checkOpenGLErrors(rec.context(), QDL_CODE_LOCATION);

    const std::vector<qdl::LogEvent> events = log.take();
    // Eleven errors and the closing message. The limit keeps the loop finite when glGetError never
    // returns GL_NO_ERROR.
    ASSERT_EQ(events.size(), 12u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(ascii(events[i].message()), "OGL(GL_INVALID_VALUE): ");
        EXPECT_EQ(events[i].level(), 1);
        EXPECT_GT(events[i].location().lineNumber(), 0);
    }
    EXPECT_EQ(ascii(events[11].message()), "Too many OpenGL errors, aborting error detection!");
    // The closing message carries no code location, unlike the error messages before it.
    EXPECT_EQ(events[11].location().lineNumber(), -1);
    EXPECT_EQ(rec.gl().queuedErrorCount(), 1u);
}

TEST(OpenGLError, ReportNamesTheOperationAndDrainsTheQueue)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    rec.gl().queueErrors({qdl::GL_INVALID_ENUM, 0x0506});
    EXPECT_TRUE(qdl::reportOpenGLErrors(rec.context(), "Setup texture", QDL_CODE_LOCATION));
    // Each error gets its own message, and each one repeats the operation name.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Operation: Setup texture\nOGL(GL_INVALID_ENUM): ",
                                                        "Operation: Setup texture\nOGL(0x0506): "}));
    rec.gl().queueErrors({qdl::GL_INVALID_ENUM, qdl::GL_INVALID_ENUM});
    EXPECT_TRUE(qdl::hasOpenGLErrors(rec.context()));
    rec.gl().queueErrors({qdl::GL_INVALID_ENUM});
    qdl::clearOpenGLErrors(rec.context());
    EXPECT_EQ(rec.gl().queuedErrorCount(), 0u);
    // Still the two messages from the report: neither querying nor clearing writes to the log.
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST(OpenGLError, DisabledCheckingReadsNothing)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    rec.gl().queueErrors({qdl::GL_INVALID_OPERATION});
    qdl::setOpenGLErrorCheckingEnabled(false);
    EXPECT_FALSE(qdl::isOpenGLErrorCheckingEnabled());
    qdl::checkOpenGLErrors(rec.context(), QDL_CODE_LOCATION);
    EXPECT_EQ(rec.gl().count("glGetError"), 0u);
    // The report does not depend on the switch.
    EXPECT_TRUE(qdl::reportOpenGLErrors(rec.context(), "op", QDL_CODE_LOCATION));
    // The switch is global, so it has to be turned on again or later tests would check nothing.
    qdl::setOpenGLErrorCheckingEnabled(true);
    EXPECT_EQ(log.messages().size(), 1u);
}

TEST(OpenGLError, ContextMustBeGivenAndCurrent)
{
    qdltest::RecordingGL rec;
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(qdl::hasOpenGLErrors(nullptr));
    qdl::checkOpenGLErrors(nullptr, QDL_CODE_LOCATION);
    rec.context()->setCurrent(false);
    rec.gl().queueErrors({qdl::GL_INVALID_ENUM});
    qdl::checkOpenGLErrors(rec.context(), QDL_CODE_LOCATION);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"oglContext", "oglContext", "oglContext->isCurrent()"}));
    // A context that is not current only raises a failed check; the queue is still read and its
    // error logged. The null contexts log nothing.
    EXPECT_EQ(log.messages().size(), 1u);
}

} // namespace
