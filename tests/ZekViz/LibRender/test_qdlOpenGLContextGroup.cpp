/*
 * Tests how OpenGL contexts share one function table, one set of capabilities and one resource
 * manager through a context group. A context joins in its constructor, the group is initialised
 * through one member, and every context must leave through contextAboutToBeShutdown, the last one
 * taking the group back to its uninitialised state. The tests install recording tables to count
 * calls, and capture log lines and failed checks to see what the group reports. Lifetimes matter
 * throughout: the group owns its table, and both group and test hold references to contexts.
 */
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qdltest::ascii;
using qdltest::RecordingOpenGLFunctions;
using qdltest::TestOpenGLContext;

// A recording table that tells when it is deleted.
class DeletionTrackingFunctions : public RecordingOpenGLFunctions {
public:
    // The flag belongs to the caller and has to outlive this table, because the destructor writes
    // to it.
    explicit DeletionTrackingFunctions(bool* deleted) : m_deleted(deleted) {}
    ~DeletionTrackingFunctions() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// Counts its deaths and tells whether its group was still initialised at that moment.
class CountedContext : public TestOpenGLContext {
public:
    CountedContext(qdl::OpenGLContextGroup* group, int* deaths, bool* groupInitializedAtDeath)
        : TestOpenGLContext(group), m_watchedGroup(group), m_deaths(deaths), m_groupInitializedAtDeath(groupInitializedAtDeath)
    {
    }
    ~CountedContext() override
    {
        // Runs while the group may be in the middle of a shutdown. The group is asked through the
        // separate raw pointer because group() is already null once a context has left.
        ++*m_deaths;
        *m_groupInitializedAtDeath = m_watchedGroup->isContextGroupInitialized();
    }

private:
    qdl::OpenGLContextGroup* m_watchedGroup;
    int* m_deaths;
    bool* m_groupInitializedAtDeath;
};

TEST(OpenGLContextGroup, ContextJoinsAndInitialisesOnce)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    RecordingOpenGLFunctions* gl = new RecordingOpenGLFunctions;
    // The group takes ownership, so the raw pointer is good only while the group lives and keeps
    // this table.
    group->setFunctions(gl);
    qdl::ref<TestOpenGLContext> context = new TestOpenGLContext(group.p());
    EXPECT_EQ(group->contextCount(), 1u);
    EXPECT_TRUE(group->containsContext(context.p()));
    EXPECT_EQ(context->group(), group.p());
    // Joining is not enough: the context becomes valid only when its group has been initialised.
    EXPECT_FALSE(context->isContextValid());

    EXPECT_TRUE(group->initializeContextGroup(context.p()));
    // A repeated initialisation succeeds without calling the table again, as the count of 1 below
    // shows.
    EXPECT_TRUE(group->initializeContextGroup(context.p()));
    EXPECT_EQ(gl->count("initialize"), 1u);
    EXPECT_TRUE(context->isContextValid());
    EXPECT_EQ(context->functions(), gl);

    group->contextAboutToBeShutdown(context.p());
    EXPECT_FALSE(group->isContextGroupInitialized());
    EXPECT_EQ(context->group(), nullptr);
}

TEST(OpenGLContextGroup, NullTableByDefaultAndItsDebugLines)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<TestOpenGLContext> context = new TestOpenGLContext(group.p());
    // No table was set, and the null table is created only during initialisation, so there is
    // nothing to return yet.
    EXPECT_EQ(group->functions(context.p()), nullptr);

    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    EXPECT_NE(group->functions(context.p()), nullptr);
    EXPECT_EQ(group->capabilities()->majorVersion(), 2u);
    EXPECT_FALSE(group->capabilities()->supportsFixedFunction());
    const qdl::OpenGLInfo info = group->info();
    EXPECT_EQ(ascii(info.version()), "2.0");
    EXPECT_EQ(ascii(info.vendor()), "NA");
    EXPECT_EQ(ascii(info.renderer()), "NA");
    EXPECT_EQ(ascii(info.backendDetails()), "NullFunctions");
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"OpenGL functions initialized in context group",
                                                        "  version:  2.0", "  vendor:   NA", "  renderer: NA",
                                                        "  backend:  NullFunctions"}));
    group->contextAboutToBeShutdown(context.p());
}

TEST(OpenGLContextGroup, FailedInitialisationIsLoggedAndLeavesTheGroupUninitialised)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    RecordingOpenGLFunctions* gl = new RecordingOpenGLFunctions;
    // Makes the table's initialize report failure, which the group has to pass on to its caller.
    gl->setInitializeResult(false);
    group->setFunctions(gl);
    qdl::ref<TestOpenGLContext> context = new TestOpenGLContext(group.p());
    EXPECT_FALSE(group->initializeContextGroup(context.p()));
    EXPECT_FALSE(group->isContextGroupInitialized());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to intitialize OpenGL functions in context group"});
    // The context joined in its constructor, so it still has to leave the group although
    // initialisation failed.
    group->contextAboutToBeShutdown(context.p());
}

TEST(OpenGLContextGroup, ForcedCapabilitiesReplaceTheReportedOnes)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<TestOpenGLContext> context = new TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    qdl::OpenGLCapabilities forced;
    forced.configureOpenGLSupport(3, 3, false);
    group->forceCapabilities(forced);
    EXPECT_TRUE(*group->capabilities() == forced);
    // The context answers from its group, so forcing the capabilities there is enough.
    EXPECT_TRUE(*context->capabilities() == forced);
    const qdl::OpenGLInfo info = group->info();
    // The version text is rebuilt from the forced values and keeps the reported 2.0 in brackets,
    // while the other info fields stay as they were.
    EXPECT_EQ(ascii(info.version()), "FORCED ver: 3.3, ff: false [org: 2.0]");
    EXPECT_EQ(ascii(info.backendDetails()), "NullFunctions");
    group->contextAboutToBeShutdown(context.p());
}

TEST(OpenGLContextGroup, OnlyTheLastContextUninitialises)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<TestOpenGLContext> first = new TestOpenGLContext(group.p());
    qdl::ref<TestOpenGLContext> second = new TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(first.p()));

    group->contextAboutToBeShutdown(second.p());
    // One member is left, so the table and the capabilities stay in use.
    EXPECT_TRUE(group->isContextGroupInitialized());
    EXPECT_EQ(group->contextCount(), 1u);
    EXPECT_EQ(second->group(), nullptr);
    EXPECT_FALSE(group->containsContext(second.p()));

    group->contextAboutToBeShutdown(first.p());
    EXPECT_FALSE(group->isContextGroupInitialized());
    // Uninitialising resets the capabilities to the default 1.0; the null table had reported 2.0.
    EXPECT_EQ(group->capabilities()->majorVersion(), 1u);
}

TEST(OpenGLContextGroup, TableIsReinitialisedWhenItsContextLeaves)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    RecordingOpenGLFunctions* gl = new RecordingOpenGLFunctions;
    group->setFunctions(gl);
    qdl::ref<TestOpenGLContext> first = new TestOpenGLContext(group.p());
    qdl::ref<TestOpenGLContext> second = new TestOpenGLContext(group.p());
    ASSERT_TRUE(group->initializeContextGroup(first.p()));
    // Drops the lines of the first initialisation, so that only the later message is compared.
    log.take();

    group->contextAboutToBeShutdown(first.p());
    // The departure of the context that initialised the table only marks it for renewal. The
    // second initialize comes with the next functions() call, made by the line below.
    EXPECT_EQ(gl->count("initialize"), 1u);
    EXPECT_EQ(second->functions(), gl);
    const std::vector<qdltest::GLCall> inits = gl->callsNamed("initialize");
    ASSERT_EQ(inits.size(), 2u);
    // Argument 0 is the context handed to initialize: it must be the remaining one, not the one
    // that left.
    EXPECT_EQ(inits[1].p(0), second.p());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Re-initializing OpenGL functions in context group"});
    // The renewal is done once; asking again must not repeat it.
    second->functions();
    EXPECT_EQ(gl->count("initialize"), 2u);

    // A re-initialisation that reports something else is caught.
    qdl::ref<TestOpenGLContext> third = new TestOpenGLContext(group.p());
    group->contextAboutToBeShutdown(second.p());
    qdl::OpenGLCapabilities other;
    other.configureOpenGLSupport(4, 5, true);
    // From here on the table reports 4.5 with fixed function and an empty info, neither of which
    // matches what the group stored at first.
    gl->setReported(other, qdl::OpenGLInfo());
    {
        qdltest::ExpectAsserts asserts;
        third->functions();
        EXPECT_TRUE(asserts.saw("newCapabilities == m_capabilities"));
        EXPECT_TRUE(asserts.saw("newInfo.version() == m_info.version()"));
    }
    // The group keeps its first capabilities; the differing ones are reported but not adopted.
    EXPECT_EQ(group->capabilities()->majorVersion(), 2u);
    group->contextAboutToBeShutdown(third.p());
}

TEST(OpenGLContextGroup, SetFunctionsDeletesADifferentTable)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
        DeletionTrackingFunctions* first = new DeletionTrackingFunctions(&firstDeleted);
        group->setFunctions(first);
        // Setting the same table again must not delete it, or the group would be left with a
        // dangling pointer.
        group->setFunctions(first);
        EXPECT_FALSE(firstDeleted);
        group->setFunctions(new DeletionTrackingFunctions(&secondDeleted));
        EXPECT_TRUE(firstDeleted);
        EXPECT_FALSE(secondDeleted);
    }
    // The group's destructor deletes the table it holds at the end. The flags are declared outside
    // the block so that they are still there to be written.
    EXPECT_TRUE(secondDeleted);
}

// The last context, held by nobody but the group: its resources are deleted while it is still
// alive, the failed check is reported, and it dies only when the call is done.
TEST(OpenGLContextGroup, ShutdownKeepsAContextHeldOnlyByTheGroupAliveUntilDone)
{
    int deaths = 0;
    bool initializedAtDeath = true;
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    RecordingOpenGLFunctions* gl = new RecordingOpenGLFunctions;
    group->setFunctions(gl);
    // Held by a raw pointer on purpose: the only reference is the group's, which is what the
    // shutdown check complains about.
    CountedContext* context = new CountedContext(group.p(), &deaths, &initializedAtDeath);
    ASSERT_TRUE(group->initializeContextGroup(context));
    qdl::ref<qdl::OglRcTexture> texture = group->resourceManager()->createOglRcTexture(context);
    ASSERT_TRUE(texture.notNull());
    // Gives up the test's reference, leaving the resource manager as the last holder of the
    // texture, so the shutdown can delete it.
    texture = nullptr;

    qdltest::ExpectAsserts asserts;
    // The context is destroyed by the end of this call, so the pointer must not be used
    // afterwards.
    group->contextAboutToBeShutdown(context);
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"currentContextToShutdown->refCount() > 1"});
    EXPECT_EQ(deaths, 1);
    // It died after the group was uninitialised, at the end of the call.
    EXPECT_FALSE(initializedAtDeath);
    // Deleting the texture needs a living context, so this must happen before the group lets go of
    // its reference.
    EXPECT_EQ(gl->count("glDeleteTextures"), 1u);
    EXPECT_FALSE(group->resourceManager()->hasAnyOpenGLResources());
    EXPECT_FALSE(group->isContextGroupInitialized());
}

TEST(OpenGLContextGroup, MisuseIsReported)
{
    qdl::ref<qdl::OpenGLContextGroup> group = new qdl::OpenGLContextGroup;
    qdl::ref<qdl::OpenGLContextGroup> other = new qdl::OpenGLContextGroup;
    qdl::ref<TestOpenGLContext> member = new TestOpenGLContext(group.p());
    qdl::ref<TestOpenGLContext> foreign = new TestOpenGLContext(other.p());
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(group->initializeContextGroup(foreign.p()));
        group->contextAboutToBeShutdown(foreign.p());
        // The refused shutdown must leave the foreign context in its own group.
        EXPECT_EQ(foreign->group(), other.p());
        EXPECT_FALSE(group->initializeContextGroup(nullptr));
        EXPECT_FALSE(member->deprecatedQuery());
        member->deprecatedOperation();
        // Five offending calls were made in this block, giving five reports in total.
        EXPECT_EQ(asserts.count(), 5u);
        EXPECT_TRUE(asserts.saw("containsContext(currentContext)"));
        EXPECT_TRUE(asserts.saw("currentContext"));
        EXPECT_TRUE(asserts.saw("ASSERT:  'Deprecated, will be removed.'"));
    }
    // Each context leaves through the group it belongs to, outside the scope that captures failed
    // checks.
    group->contextAboutToBeShutdown(member.p());
    other->contextAboutToBeShutdown(foreign.p());
    EXPECT_EQ(member->nativeHandle(), nullptr);
}

} // namespace
