#include "CoreTestSupport.h"
#include "zekCoreComponent.h"
#include "zekMat4d.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace test_zekStartUp {

using coretest::CoreTest;
using coretest::coreQdlLogManager;
using coretest::startCore;
using zek::InitializationOptions;

namespace {

class CoreStartUpTest : public CoreTest {};

TEST_F(CoreStartUpTest, InstancesCarryVersionAndOptions)
{
    InitializationOptions defaults;
    EXPECT_EQ(defaults.failedAssertAction(), InitializationOptions::FAILED_ASSERT_DIALOG);
    InitializationOptions odd;
    odd.setFailedAssertAction(static_cast<InitializationOptions::FailedAssertAction>(7));
    EXPECT_EQ(int(odd.failedAssertAction()), 7);

    EXPECT_EQ(zek::Instance::CORE_VERSION, 199424u);
    const zek::PtrRef<zek::Instance> made(new zek::Instance(odd, 1));
    EXPECT_EQ(made->version(), 1u);
    EXPECT_EQ(int(made->initializationOptions().failedAssertAction()), 7);
    EXPECT_EQ(zek::Instance(defaults).version(), 199424u);

    const zek::PtrRef<zek::Instance> a = startCore(InitializationOptions::FAILED_ASSERT_CONSOLE);
    const zek::PtrRef<zek::Instance> b = startCore(InitializationOptions::FAILED_ASSERT_CONTINUE);
    ASSERT_TRUE(a.notNull());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->refCount(), 1);  // the core keeps none
    EXPECT_EQ(a->version(), 199424u);
    EXPECT_EQ(a->initializationOptions().failedAssertAction(), InitializationOptions::FAILED_ASSERT_CONSOLE);
}

TEST_F(CoreStartUpTest, OptionsSetTheCoreFailedAssertAction)
{
    const zek::Mat4d m;
    startCore(InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    EXPECT_THROW(m.rowCol(4, 4), std::logic_error);
    takeCoreAsserts();

    startCore(InitializationOptions::FAILED_ASSERT_CONTINUE);
    EXPECT_EQ(m.rowCol(4, 4), 0.0);
    EXPECT_TRUE(oneCoreAssert("inRange(row, col)"));

    // An unknown value is reported and means continue.
    startCore(static_cast<InitializationOptions::FailedAssertAction>(7));
    const std::vector<std::string> seen = takeCoreAsserts();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("Unhandled initialization options failed assert action"), std::string::npos);
    EXPECT_EQ(m.rowCol(-1, 0), 0.0);
    EXPECT_TRUE(oneCoreAssert("inRange(row, col)"));
}

TEST_F(CoreStartUpTest, OneLogManagerOverTheCoreFrameworkManager)
{
    const zek::PtrRef<zek::LogManager> manager = zek::CoreComponent::logManager();
    ASSERT_TRUE(manager.notNull());
    EXPECT_EQ(zek::CoreComponent::logManager().get(), manager.get());
    qdl::LogManager* q = manager->internal_qdlLogManager();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(zek::CoreComponent::logManager()->internal_qdlLogManager(), q);
    // The core's own failed assertions are logged there: CoreTest captures them on it.
    zek::Mat4d().rowCol(9, 0);
    EXPECT_TRUE(oneCoreAssert("inRange(row, col)"));
}

// A component that joins the core's manager, as QMFxComponent::initialize does, logs
// through loggers whose level the core sets.
TEST_F(CoreStartUpTest, LevelsSetThroughTheCoreReachTheSharedLoggers)
{
    const zek::PtrRef<zek::LogManager> core = zek::CoreComponent::logManager();
    const qdl::ref<qdl::LogManager> own = qdl::LogManager::instance();
    qdl::LogManager::setInstance(core->internal_qdlLogManager());
    qdl::Logger* qmfx = qdl::LogManager::instance()->logger(qdl::String("zek.comp.qmfx"));
    EXPECT_EQ(qmfx, coreQdlLogManager()->logger(qdl::String("zek.comp.qmfx")));

    qdl::ref<qdl::LogDestination> oldDestination = qmfx->destination();
    qdl::ref<qdltest::CaptureDestination> capture = new qdltest::CaptureDestination;
    qmfx->setDestination(capture.p());

    core->setLevelRecursive(zek::Str("zek.comp"), 3);
    QDL_LOG_INFO(qmfx, qdl::String("heard"));
    core->setLevelRecursive(zek::Str("zek.comp"), 0);
    EXPECT_EQ(qmfx->level(), 0);
    QDL_LOG_ERROR(qmfx, qdl::String("silenced"));
    // A logger made later below the base takes the base's level.
    EXPECT_EQ(coreQdlLogManager()->logger(qdl::String("zek.comp.later"))->level(), 0);
    // A base not known before is made, so its later children follow it.
    core->setLevelRecursive(zek::Str("zek.viz"), 4);
    EXPECT_EQ(coreQdlLogManager()->logger(qdl::String("zek.viz.render"))->level(), 4);
    core->setLevelRecursive(zek::Str("zek.comp.qmfx"), 1);
    QDL_LOG_WARNING(qmfx, qdl::String("warning silenced"));
    QDL_LOG_ERROR(qmfx, qdl::String("error heard"));
    EXPECT_EQ(capture->messages(), (std::vector<std::string>{"heard", "error heard"}));

    core->setLevelRecursive(zek::Str("zek.comp"), 5);
    EXPECT_TRUE(oneCoreAssert("level >= 0 && level <= 4"));
    core->setLevelRecursive(zek::Str("zek.comp"), -1);
    EXPECT_TRUE(oneCoreAssert("level >= 0 && level <= 4"));
    EXPECT_EQ(qmfx->level(), 1);

    // The empty name is the whole tree.
    const int rootLevel = coreQdlLogManager()->rootLogger()->level();
    core->setLevelRecursive(zek::Str(), 4);
    EXPECT_EQ(qmfx->level(), 4);
    EXPECT_EQ(coreQdlLogManager()->logger(qdl::String("zek.viz"))->level(), 4);

    qmfx->setDestination(oldDestination.p());
    core->setLevelRecursive(zek::Str(), rootLevel);
    qdl::LogManager::setInstance(const_cast<qdl::LogManager*>(own.p()));
}

} // namespace

} // namespace test_zekStartUp
