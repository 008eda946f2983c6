#include "ZekQMFxTestSupport.h"

#include "qdlAssert.h"
#include "zekCoreComponent.h"
#include "zekqmfxConvert.h"
#include "zekqmfxFile.h"
#include "zekqmfxQMFxComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace test_zekqmfxComponent {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

zek::PtrRef<zek::Instance> makeInstance(int coreAction, unsigned int version = zek::Instance::CORE_VERSION)
{
    zek::InitializationOptions options;
    options.setFailedAssertAction(static_cast<zek::InitializationOptions::FailedAssertAction>(coreAction));
    return zek::PtrRef<zek::Instance>(new zek::Instance(options, version));
}

// The failed-assertion reports on "zek.qdl" of the component's own log manager
// and of the core's one (which replaces it at start-up). In a death test's
// child process the test support's capture is not installed.
qdl::ref<qdltest::CaptureDestination> captureAsserts()
{
    qdl::ref<qdltest::CaptureDestination> capture = new qdltest::CaptureDestination;
    for (qdl::LogManager* m : {qdl::LogManager::instance(), zek::CoreComponent::logManager()->internal_qdlLogManager()}) {
        qdl::Logger* logger = m->logger(qdl::String("zek.qdl"));
        logger->setLevel(4);
        logger->setDestination(capture.p());
    }
    return capture;
}

// The start-up runs once per process: these run in a fresh child process each.
class ComponentStartUpDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(ComponentVersion, NumberAndText)
{
    EXPECT_EQ(QMFxComponent::version(), 199424u);
    EXPECT_EQ(QMFxComponent::versionString(), zek::Str("3.11.0"));
}

TEST_F(ComponentStartUpDeathTest, NullInstanceLeavesItUninitialised)
{
    EXPECT_EXIT(
        {
            qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
            const qdl::ref<qdltest::CaptureDestination> asserts = captureAsserts();
            bool ok = !QMFxComponent::isInitialized() && !QMFxComponent::initialize(nullptr) &&
                      !QMFxComponent::isInitialized() &&
                      asserts->messages() == std::vector<std::string>{"ASSERT:  (instance)"};
            // The version works before the start-up.
            ok = ok && QMFxComponent::version() == 199424u;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Before the start-up a file cannot be created; the framework's own action is
// the dialog, which prints and does not block.
TEST_F(ComponentStartUpDeathTest, CreateBeforeStartUpFails)
{
    EXPECT_EXIT(
        {
            const qdl::ref<qdltest::CaptureDestination> asserts = captureAsserts();
            qdl::Logger* apiLogger = qdl::LogManager::instance()->logger(qdl::String("zek.comp.qmfx"));
            qdl::ref<qdltest::CaptureDestination> errors = new qdltest::CaptureDestination;
            apiLogger->setLevel(4);
            apiLogger->setDestination(errors.p());
            const qmfxapitest::TempDir dir;
            zek::qmfx::File file;
            const bool created = file.create(dir.str("early.qmfx"), zek::qmfx::FileSettings());
            const std::string text = "QMFx Component has not been properly initialized.";
            const bool ok = !created && !file.internal_access() &&
                            !std::filesystem::exists(dir.file("early.qmfx")) &&
                            errors->messages() == std::vector<std::string>{text} &&
                            asserts->messages() == std::vector<std::string>{"ASSERT:  '" + text + "'"};
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Assertion Failed");
}

// Core action 1 makes failed assertions throw std::logic_error.
TEST_F(ComponentStartUpDeathTest, CoreThrowActionThrows)
{
    EXPECT_EXIT(
        {
            const bool started = QMFxComponent::initialize(makeInstance(1).get()) && QMFxComponent::isInitialized();
            bool threw = false;
            try {
                QDL_ASSERT(1 + 1 == 3);
            } catch (const std::logic_error& e) {
                threw = std::string(e.what()).find("Assertion: 1 + 1 == 3") != std::string::npos;
            }
            std::exit(started && threw ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Core action 2 is the console handler, which reports and stops.
TEST_F(ComponentStartUpDeathTest, CoreConsoleActionStops)
{
    EXPECT_DEATH(
        {
            QMFxComponent::initialize(makeInstance(2).get());
            QDL_ASSERT(1 + 1 == 3);
            std::exit(0);
        },
        "Assertion failed: \\(1 \\+ 1 == 3\\)");
}

// Core action 3 is the dialog, which has no screen here: it prints and goes on.
TEST_F(ComponentStartUpDeathTest, CoreDialogActionPrintsAndGoesOn)
{
    EXPECT_EXIT(
        {
            QMFxComponent::initialize(makeInstance(3).get());
            QDL_ASSERT(1 + 1 == 3);
            std::exit(qdl::Assert::failedAssertAction() == qdl::FAILED_ASSERT_DIALOG ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "Assertion Failed");
}

// Core action 0 continues; an unknown one is reported and continues too.
TEST_F(ComponentStartUpDeathTest, ContinueAndUnknownActions)
{
    for (int coreAction : {0, 7}) {
        EXPECT_EXIT(
            {
                qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
                const qdl::ref<qdltest::CaptureDestination> capture = captureAsserts();
                const bool started = QMFxComponent::initialize(makeInstance(coreAction).get());
                QDL_ASSERT(1 + 1 == 3);
                const std::vector<std::string> seen = capture->messages();
                std::vector<std::string> expected;
                if (coreAction == 7) expected.push_back("ASSERT:  'Unhandled initialization options failed assert action'");
                expected.push_back("ASSERT:  (1 + 1 == 3)");
                const bool ok = started && qdl::Assert::failedAssertAction() == qdl::FAILED_ASSERT_CONTINUE &&
                                seen == expected;
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << coreAction;
    }
}

class ComponentTest : public ApiTest {};

// A later call only checks the version: the action and the log manager stay.
TEST_F(ComponentTest, LaterCallsReturnAtOnce)
{
    ASSERT_TRUE(QMFxComponent::isInitialized());
    qdl::LogManager* manager = qdl::LogManager::instance();
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_TRUE(QMFxComponent::initialize(makeInstance(1).get()));
        EXPECT_EQ(asserts.count(), 0u);
        EXPECT_TRUE(QMFxComponent::initialize(makeInstance(0, 0x030A00).get()));
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"instance->version() == version()"});
        EXPECT_FALSE(QMFxComponent::initialize(nullptr));
        EXPECT_TRUE(asserts.saw("instance"));
    }
    EXPECT_EQ(qdl::Assert::failedAssertAction(), qdl::FAILED_ASSERT_CONTINUE);
    EXPECT_EQ(qdl::LogManager::instance(), manager);
    EXPECT_TRUE(QMFxComponent::isInitialized());
}

// The component logs through the core's loggers: a level set through the core
// silences "zek.comp.qmfx".
TEST_F(ComponentTest, CoreLevelsReachTheComponentLogger)
{
    const zek::PtrRef<zek::LogManager> core = zek::CoreComponent::logManager();
    EXPECT_EQ(qdl::LogManager::instance(), core->internal_qdlLogManager());

    EXPECT_EQ(Convert::apiQMFxBlockTypeFromBinaryId(static_cast<Block::BlockType>(12)), 999999);
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Invalid type id 12 given (Block::BlockType)."});

    core->setLevelRecursive(zek::Str("zek.comp.qmfx"), 0);
    EXPECT_EQ(Convert::apiQMFxBlockTypeFromBinaryId(static_cast<Block::BlockType>(12)), 999999);
    EXPECT_TRUE(takeErrors().empty());

    core->setLevelRecursive(zek::Str("zek.comp"), 1);
    EXPECT_EQ(Convert::apiQMFxBlockTypeFromBinaryId(static_cast<Block::BlockType>(13)), 999999);
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Invalid type id 13 given (Block::BlockType)."});
}

} // namespace

} // namespace test_zekqmfxComponent
