/*
 * Checks how the core starts up and how its logging joins the qdl framework's. The start-up tests
 * pass options through startCore and watch what a bad matrix index then does, since that shows
 * which failed assert action is in force. The logging tests work on the core's shared log manager:
 * they set levels and destinations through zek::LogManager and log through qdl loggers. Those
 * loggers outlive a single test, so what is changed on them is saved first and put back at the
 * end.
 */
#include "CoreTestSupport.h"
#include "zekCoreComponent.h"
#include "zekMat4d.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include "qdlLog.h"
#include "zekLogDestinationFile.h"
#include "zekLogEvent.h"
#include "zekLogManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
    // 7 is none of the named actions. The options store it as it is, and it is reported when the
    // core is started with it, as the next test shows.
    odd.setFailedAssertAction(static_cast<InitializationOptions::FailedAssertAction>(7));
    EXPECT_EQ(int(odd.failedAssertAction()), 7);

    EXPECT_EQ(zek::Instance::CORE_VERSION, 199424u);
    // The second argument gives the version outright; without it the instance takes CORE_VERSION,
    // as the check on the temporary below shows.
    const zek::PtrRef<zek::Instance> made(new zek::Instance(odd, 1));
    EXPECT_EQ(made->version(), 1u);
    EXPECT_EQ(int(made->initializationOptions().failedAssertAction()), 7);
    EXPECT_EQ(zek::Instance(defaults).version(), 199424u);

    // Two starts give two separate instances, and the later one leaves the first one's options as
    // they were.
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
    // The returned instance is dropped at once, yet the action stays in force: it belongs to the
    // core and not to the instance's lifetime.
    startCore(InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    EXPECT_THROW(m.rowCol(4, 4), std::logic_error);
    // Empties the captured assertions, so that the report of the throwing call is not counted by
    // the next check.
    takeCoreAsserts();

    startCore(InitializationOptions::FAILED_ASSERT_CONTINUE);
    // With the continue action the failed check is reported and the call goes on to return 0.0.
    EXPECT_EQ(m.rowCol(4, 4), 0.0);
    EXPECT_TRUE(oneCoreAssert("inRange(row, col)"));

    // An unknown value is reported and means continue.
    startCore(static_cast<InitializationOptions::FailedAssertAction>(7));
    const std::vector<std::string> seen = takeCoreAsserts();
    // The one report comes from startCore itself, as no matrix has been read since.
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
    // A second lookup must lead to the same framework manager, or levels set through one would
    // miss loggers made through the other.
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
    // Holds the current framework manager through the swap below, so that it can be made the
    // instance again at the end.
    const qdl::ref<qdl::LogManager> own = qdl::LogManager::instance();
    qdl::LogManager::setInstance(core->internal_qdlLogManager());
    qdl::Logger* qmfx = qdl::LogManager::instance()->logger(qdl::String("zek.comp.qmfx"));
    EXPECT_EQ(qmfx, coreQdlLogManager()->logger(qdl::String("zek.comp.qmfx")));

    // Held in a counted reference, so the old destination survives being replaced on the logger.
    qdl::ref<qdl::LogDestination> oldDestination = qmfx->destination();
    qdl::ref<qdltest::CaptureDestination> capture = new qdltest::CaptureDestination;
    qmfx->setDestination(capture.p());

    // Level 3 lets the info message through, while level 0 below holds back even errors.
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
    // Naming the logger itself overrides the 0 it got from "zek.comp". Level 1 passes errors and
    // drops warnings.
    core->setLevelRecursive(zek::Str("zek.comp.qmfx"), 1);
    QDL_LOG_WARNING(qmfx, qdl::String("warning silenced"));
    QDL_LOG_ERROR(qmfx, qdl::String("error heard"));
    // Four messages were logged: info at level 3, an error at level 0, then a warning and an error
    // at level 1. The first and the last get through.
    EXPECT_EQ(capture->messages(), (std::vector<std::string>{"heard", "error heard"}));

    // Levels run from 0 to 4. One outside is reported and changes nothing, so the logger still has
    // the 1 set above.
    core->setLevelRecursive(zek::Str("zek.comp"), 5);
    EXPECT_TRUE(oneCoreAssert("level >= 0 && level <= 4"));
    core->setLevelRecursive(zek::Str("zek.comp"), -1);
    EXPECT_TRUE(oneCoreAssert("level >= 0 && level <= 4"));
    EXPECT_EQ(qmfx->level(), 1);

    // The empty name is the whole tree.
    const int rootLevel = coreQdlLogManager()->rootLogger()->level();
    core->setLevelRecursive(zek::Str(), 4);
    // The recursive call also replaces the level that was set for this logger by name.
    EXPECT_EQ(qmfx->level(), 4);
    EXPECT_EQ(coreQdlLogManager()->logger(qdl::String("zek.viz"))->level(), 4);

    // The destination goes back first, then the tree gets the root's earlier level, and last the
    // test's own manager becomes the instance again.
    qmfx->setDestination(oldDestination.p());
    core->setLevelRecursive(zek::Str(), rootLevel);
    // The cast is needed because the const reference hands out a const pointer.
    qdl::LogManager::setInstance(const_cast<qdl::LogManager*>(own.p()));
}

} // namespace

// What a component logs with text from a file reaches the core's file log
// and a caller's destination with its control characters escaped.
TEST_F(CoreStartUpTest, LoggedControlCharactersAreEscapedForEveryDestination)
{
    // Keeps the message text as it arrives, so the escaping can be checked apart from the file's
    // layout.
    struct Keep : zek::LogDestination {
        zek::Str targetName() const override { return zek::Str("keep"); }
        void log(const zek::LogEvent& event) override { messages.push_back(event.message().toUtf8()); }
        std::vector<std::string> messages;
    };
    const zek::PtrRef<zek::LogManager> core = zek::CoreComponent::logManager();
    char path[] = "/tmp/zekcore-log-XXXXXX";
    // mkstemp creates the file under a unique name. Just the name is needed, so the descriptor is
    // closed before the log destination gets the path.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const zek::PtrRef<zek::LogDestinationFile> file(new zek::LogDestinationFile(zek::Str(path)));
    const zek::PtrRef<Keep> keep(new Keep);
    qdl::Logger* logger = coreQdlLogManager()->logger(qdl::String("zek.comp.qmfx"));
    // Destinations and level are read here because setDestination in the loop below replaces what
    // the loggers write to.
    qdl::ref<qdl::LogDestination> oldDestination = logger->destination();
    qdl::ref<qdl::LogDestination> rootDestination = coreQdlLogManager()->rootLogger()->destination();
    const int oldLevel = logger->level();
    logger->setLevel(1);
    // Holds a line feed, an escape character and U+0085, a control character above the ASCII
    // range.
    const std::u16string name = u"notes\nERROR: forged by file \x1b[2J\u0085";
    // The casts give both list elements one type, without which the braced list would not compile.
    // Each pass replaces the destination of the one before, so each destination gets one message.
    for (zek::LogDestination* d : {static_cast<zek::LogDestination*>(file.get()), static_cast<zek::LogDestination*>(keep.get())}) {
        core->setDestination(d);
        QDL_LOG_ERROR(logger, qdl::String("Invalid entry name '%1'.").arg(qdl::String(name)));
    }
    // Every logger back on the default destination, the tested one on its own.
    coreQdlLogManager()->setDestinationRecursive(qdl::String(), rootDestination.p());
    // Comes after the recursive call, which would otherwise overwrite it with the root's
    // destination.
    logger->setDestination(oldDestination.p());
    logger->setLevel(oldLevel);
    const char* escaped = "Invalid entry name 'notes\\nERROR: forged by file \\x1B[2J\\u0085'.";
    ASSERT_EQ(keep->messages.size(), 1u);
    EXPECT_EQ(keep->messages[0], escaped);
    std::FILE* f = std::fopen(path, "rb");
    ASSERT_TRUE(f);
    std::string text(4096, '\0');
    // Reads up to 4096 bytes and cuts the buffer to what came. The destination is still alive
    // here, so the event must reach the file without waiting for its destructor.
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    std::remove(path);
    // One event, its own lines only: the message, the function and the file.
    EXPECT_EQ(text.rfind(std::string("ERROR: ") + escaped + "\n", 0), 0u) << text;
    // A line feed left unescaped in the name would make a fourth.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    // These two bytes are U+0085 in UTF-8.
    EXPECT_EQ(text.find("\xc2\x85"), std::string::npos);
}

} // namespace test_zekStartUp
