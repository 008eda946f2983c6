// The managed log destination (director), the core's destinations, events, the log
// manager's logging exports, code locations and application logging.
#include "CsTestSupport.h"

#include "csAppLogging.h"
#include "csCodeLocation.h"
#include "csCoreComponent.h"
#include "csLogDestination.h"
#include "csLogEvent.h"
#include "csLogManager.h"
#include "csRefCountedObject.h"
#include "csStr.h"

#include "zekqmfxFile.h"
#include "zekqmfxQMFxComponent.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace test_csLogging {

using namespace cstest;

namespace {

// What the managed callback saw: one entry per call.
struct Received {
    // Kept only to compare addresses. The event may be gone once the callback has returned, so it
    // must not be read through this pointer.
    const void* event;
    // The thread the callback ran on, which shows whether an event is delivered on the thread that
    // logged it.
    std::thread::id thread;
    std::string source;
    // In the tests below logError arrives as 1 and logDebug as 4, and the console prints level 3
    // as info, so a higher number means a less urgent message.
    int level;
    std::string message;
};

// Guards the list below, since events can be logged from a second thread.
std::mutex receivedMutex;
// Shared by all tests in this file, because the callback is a plain function and has no object to
// store into. The fixture empties it before and after each test.
std::vector<Received> received;

// Reads the event through the LogEvent exports, as managed code does.
void recordEvent(void* event)
{
    const auto* e = static_cast<const zek::LogEvent*>(event);
    // The getters return new strings that belong to the caller. Their text is copied into the
    // entry before both are deleted.
    zek::Str* source = CS_CORE(LogEvent_Source_get)(e);
    zek::Str* message = CS_CORE(LogEvent_Message_get)(e);
    Received r{event, std::this_thread::get_id(), source->toUtf8(), CS_CORE(LogEvent_Level_get)(e),
               message->toUtf8()};
    CS_CORE(delete_Str)(source);
    CS_CORE(delete_Str)(message);
    // Locked only for the push, so no export is called while the mutex is held.
    std::lock_guard<std::mutex> lock(receivedMutex);
    received.push_back(r);
}

// Returns what has arrived and leaves the list empty, so each call sees only the events since the
// last one. The swap happens under the lock.
std::vector<Received> takeReceived()
{
    std::lock_guard<std::mutex> lock(receivedMutex);
    std::vector<Received> out;
    out.swap(received);
    return out;
}

// The texts reported when log or targetName is called on a director that has no callback for it.
const std::string pureLog = "Attempt to invoke pure virtual method zek::LogDestination::log";
const std::string pureTargetName = "Attempt to invoke pure virtual method zek::LogDestination::targetName";

// Upcasts to the counted base object, which is what the count export takes.
int refCount(zek::LogDestination* d)
{
    return CS_CORE(RefCountedObject_refCount)(CS_CORE(LogDestination_SWIGUpcast)(d));
}

// Every logger goes back to the core's console destination afterwards.
class CsLoggingTest : public CsTest {
protected:
    void SetUp() override
    {
        CsTest::SetUp();
        takeReceived();
        m_manager = CS_CORE(CoreComponent_logManager)();
        // Remembers the destination in use before the test replaces it. The counted reference
        // keeps it alive until TearDown puts it back.
        m_rootDestination = coretest::coreQdlLogManager()->rootLogger()->destination();
    }
    void TearDown() override
    {
        // Comes first, so that the loggers have let go of the test's destination before the
        // received events are dropped and the base class cleans up.
        coretest::coreQdlLogManager()->setDestinationRecursive(qdl::String(), m_rootDestination.p());
        takeReceived();
        CsTest::TearDown();
    }

    zek::LogManager* m_manager = nullptr;
    qdl::ref<qdl::LogDestination> m_rootDestination;
};

TEST_F(CsLoggingTest, DirectorForwardsTheVeryEventOnceWhenConnected)
{
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    ASSERT_NE(director, nullptr);
    // A new director starts with one reference, which delete_LogDestination gives back at the end.
    EXPECT_EQ(refCount(director), 1);
    // Built by the test itself, so that its address can be compared with the one the callback
    // receives.
    const zek::LogEvent event(zek::Str("src"), 2, zek::Str("hello"), zek::CodeLocation("a/b.cpp", "f", 7));

    // Unconnected: log and targetName throw, reported by the export.
    CS_CORE(LogDestination_log)(director, &event);
    EXPECT_EQ(CS_CORE(LogDestination_TargetName_get)(director), nullptr);
    EXPECT_EQ(takeReports(), (std::vector<Report>{applicationError(pureLog), applicationError(pureTargetName)}));

    CS_CORE(LogDestination_director_connect)(director, recordEvent);
    CS_CORE(LogDestination_log)(director, &event);
    // The console export reaches the object's own log: the director's.
    CS_CORE(LogDestinationConsole_log)(director, &event);
    const std::vector<Received> got = takeReceived();
    // Two log calls give two entries: each call reaches the callback exactly once.
    ASSERT_EQ(got.size(), 2u);
    // The callback is handed the caller's event itself, not a copy.
    EXPECT_EQ(got[0].event, &event);
    EXPECT_EQ(got[0].message, "hello");
    EXPECT_EQ(got[0].source, "src");
    EXPECT_EQ(got[0].level, 2);
    // Connecting supplies only log. The target name has no callback, so asking for it still throws
    // and is reported.
    EXPECT_EQ(CS_CORE(LogDestination_TargetName_get)(director), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{applicationError(pureTargetName)});

    // A null event is refused before the callback; connecting null brings back the throw.
    CS_CORE(LogDestination_log)(director, nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::LogEvent const & type is null")});
    CS_CORE(LogDestination_director_connect)(director, nullptr);
    CS_CORE(LogDestination_log)(director, &event);
    EXPECT_EQ(takeReports(), std::vector<Report>{applicationError(pureLog)});
    EXPECT_TRUE(takeReceived().empty());
    CS_CORE(delete_LogDestination)(director);
}

TEST_F(CsLoggingTest, CastsAndTargetNames)
{
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    zek::LogDestinationConsole* console = CS_CORE(new_LogDestinationConsole)();
    const OwnedStr name = makeStr(u"cs-logging-target.log");
    zek::LogDestinationFile* file = CS_CORE(new_LogDestinationFile)(name.get());
    zek::LogDestination* consoleBase = CS_CORE(LogDestinationConsole_SWIGUpcast)(console);
    zek::LogDestination* fileBase = CS_CORE(LogDestinationFile_SWIGUpcast)(file);
    // The upcast leaves the address unchanged, for the console and for the file.
    EXPECT_EQ(static_cast<void*>(consoleBase), static_cast<void*>(console));
    EXPECT_EQ(static_cast<void*>(fileBase), static_cast<void*>(file));

    // One row for each destination to cast: the pointer each of the two casts must return, with
    // null where the object is of another kind.
    struct Cast {
        zek::LogDestination* from;
        void* console;
        void* file;
    };
    // A cast to the wrong kind, or of null, gives null quietly. The only reports found later in
    // this test come from the two null arguments near its end.
    for (const Cast& c : {Cast{consoleBase, console, nullptr}, Cast{fileBase, nullptr, file},
                          Cast{director, nullptr, nullptr}, Cast{nullptr, nullptr, nullptr}}) {
        EXPECT_EQ(static_cast<void*>(CS_CORE(LogDestinationConsole_castFromBaseClass)(c.from)), c.console);
        EXPECT_EQ(static_cast<void*>(CS_CORE(LogDestinationFile_castFromBaseClass)(c.from)), c.file);
    }
    // The console has a fixed name, while a file destination answers with the name it was made
    // with.
    EXPECT_EQ(takeText(CS_CORE(LogDestination_TargetName_get)(consoleBase)), "Console");
    EXPECT_EQ(takeText(CS_CORE(LogDestination_TargetName_get)(fileBase)), "cs-logging-target.log");

    // Connecting a destination that is no director changes nothing: its log stays its own.
    CS_CORE(LogDestination_director_connect)(consoleBase, recordEvent);
    const zek::LogEvent event(zek::Str("src"), 3, zek::Str("to the console"), zek::CodeLocation());
    // Capture starts just before the one log call, so the text compared holds nothing else.
    testing::internal::CaptureStdout();
    CS_CORE(LogDestination_log)(consoleBase, &event);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info:  to the console\n");
    EXPECT_TRUE(takeReceived().empty());

    // Without a file name no object is made, so there is nothing to delete for this call.
    EXPECT_EQ(CS_CORE(new_LogDestinationFile)(nullptr), nullptr);
    CS_CORE(LogDestinationFile_log)(file, nullptr);
    EXPECT_EQ(takeReports(), (std::vector<Report>{argumentNull("zek::Str const & type is null"),
                                                  argumentNull("zek::LogEvent const & type is null")}));
    CS_CORE(delete_LogDestinationFile)(file);
    CS_CORE(delete_LogDestinationConsole)(console);
    CS_CORE(delete_LogDestination)(director);
}

TEST_F(CsLoggingTest, FileDestinationAppendsFormattedLines)
{
    const std::string path = testing::TempDir() + "cs_logging_file.log";
    // The destination appends, so a file left by an earlier run would add lines to the text
    // compared below.
    std::remove(path.c_str());
    const zek::Str pathStr(path.c_str());
    zek::LogDestinationFile* file = CS_CORE(new_LogDestinationFile)(&pathStr);
    CS_CORE(LogManager_setDestination)(m_manager, file);
    // The loggers hold their own reference, so the test can give up its one at once and the
    // messages below still reach the file.
    CS_CORE(delete_LogDestinationFile)(file);
    const OwnedStr logger = makeStr(u"cstest.file");
    const OwnedStr first = makeStr(u"first");
    const OwnedStr second = makeStr(u"second");
    CS_CORE(LogManager_logWarning__SWIG_0)(m_manager, logger.get(), first.get());
    // Written although info is level 3 and the logger stops at 2: the forced form passes the level
    // check that holds back the debug message below.
    CS_CORE(LogManager_logInfoForced)(m_manager, logger.get(), second.get());
    // Below the logger's level (2): nothing.
    CS_CORE(LogManager_logDebug__SWIG_0)(m_manager, logger.get(), first.get());
    // The file is read while the loggers still hold the destination, so each line must have
    // reached it by the time the logging call returns.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "warn:  first\ninfo:  second\n");
    std::remove(path.c_str());
}

TEST_F(CsLoggingTest, HeldDirectorKeepsForwardingFromEveryThread)
{
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    CS_CORE(LogDestination_director_connect)(director, recordEvent);
    CS_CORE(LogManager_setDestination)(m_manager, director);
    // Gives up the test's reference before anything is logged. Both messages must still arrive, so
    // the reference held by the loggers keeps the director and its callback alive.
    CS_CORE(delete_LogDestination)(director);

    const OwnedStr logger = makeStr(u"cstest.director");
    const OwnedStr message = makeStr(u"from the manager");
    CS_CORE(LogManager_logError__SWIG_0)(m_manager, logger.get(), message.get());
    std::thread::id other;
    // This thread logs through the core directly instead of the exports. The join makes sure that
    // its event is recorded and its id stored before either is read.
    std::thread([&] {
        other = std::this_thread::get_id();
        const zek::PtrRef<zek::LogManager> manager = zek::CoreComponent::logManager();
        manager->logWarning(zek::Str("cstest.director"), zek::Str("from another thread"));
    }).join();

    const std::vector<Received> got = takeReceived();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, "from the manager");
    EXPECT_EQ(got[0].source, "cstest.director");
    EXPECT_EQ(got[0].level, 1);
    // Events are delivered on the thread that logs them, so a managed callback must be ready to
    // run on any thread.
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(got[1].message, "from another thread");
    EXPECT_EQ(got[1].thread, other);
}

// A destination's throw never escapes into logging: a logging export reports it after
// the dispatch; the components' own logging drops it with one line on standard error.
TEST_F(CsLoggingTest, UnconnectedDirectorFailsOnlyTheLoggingExport)
{
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    CS_CORE(LogManager_setDestination)(m_manager, director);
    const OwnedStr logger = makeStr(u"cstest.unconnected");
    const OwnedStr message = makeStr(u"lost");
    CS_CORE(LogManager_logError__SWIG_0)(m_manager, logger.get(), message.get());
    // The throw comes back as one report from the export that logged, and the caller carries on.
    EXPECT_EQ(takeReports(), std::vector<Report>{applicationError(pureLog)});

    const zek::PtrRef<zek::Instance> instance = coretest::startCore(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
    // The component is set up before its File class is used, and the test stops here if that
    // fails.
    ASSERT_TRUE(zek::qmfx::QMFxComponent::initialize(instance.get()));
    const zek::PtrRef<zek::qmfx::File> file(new zek::qmfx::File());
    // The failing open makes the component log an error. No export is involved, so the lost event
    // shows up on standard error and not among the reports.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file->open(zek::Str("")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Log destination failed, event dropped: " + pureLog + "\n");
    EXPECT_TRUE(takeReports().empty());

    // And the managed destination, once connected, receives the component's message.
    CS_CORE(LogDestination_director_connect)(director, recordEvent);
    EXPECT_FALSE(file->open(zek::Str("")));
    const std::vector<Received> got = takeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, "File name string is empty.");
    // Kept until now because the director had to be connected late, through this pointer.
    CS_CORE(delete_LogDestination)(director);
}

TEST_F(CsLoggingTest, NullArgumentsInParameterOrder)
{
    const OwnedStr text = makeStr(u"x");
    zek::CodeLocation* at = CS_CORE(new_CodeLocation__SWIG_0)();
    const Report str = argumentNull("zek::Str const & type is null");
    const Report location = argumentNull("zek::CodeLocation const & type is null");
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    CS_CORE(LogDestination_director_connect)(director, recordEvent);
    // A connected director is installed so that a message slipping past a refused argument would
    // be recorded and fail the check at the end.
    CS_CORE(LogManager_setDestination)(m_manager, director);

    // All three are null, but only the first is reported. The next two calls move the null one
    // place further each time, to the message and then to the location.
    CS_CORE(LogManager_logError__SWIG_1)(m_manager, nullptr, nullptr, nullptr);
    CS_CORE(LogManager_logWarning__SWIG_1)(m_manager, text.get(), nullptr, nullptr);
    CS_CORE(LogManager_logInfo__SWIG_1)(m_manager, text.get(), text.get(), nullptr);
    CS_CORE(LogManager_logDebug__SWIG_0)(m_manager, text.get(), nullptr);
    CS_CORE(LogManager_logInfoForced)(m_manager, nullptr, text.get());
    CS_CORE(LogManager_setLevel)(m_manager, nullptr, 3);
    CS_CORE(AppLogging_logInfo)(nullptr, nullptr);
    CS_CORE(AppLogging_logError)(text.get(), nullptr);
    CS_CORE(AppLogging_initialize)(nullptr);
    // Swap changes its argument, so the reported type has no const, unlike the others.
    CS_CORE(CodeLocation_swap)(at, nullptr);
    EXPECT_EQ(CS_CORE(new_CodeLocation__SWIG_2)(nullptr), nullptr);
    // Eleven calls above, eleven reports, in the same order.
    EXPECT_EQ(takeReports(), (std::vector<Report>{str, str, location, str, str, str, str, location, str,
                                                  argumentNull("zek::CodeLocation & type is null"), location}));
    // No refused call logged anything, not even with its valid arguments.
    EXPECT_TRUE(takeReceived().empty());
    CS_CORE(delete_CodeLocation)(at);
    CS_CORE(delete_LogDestination)(director);
}

TEST_F(CsLoggingTest, LocationsAreCopiedAndReachTheEvent)
{
    // Writable arrays, so that the test can overwrite them after the location is made.
    char file[] = "src/deep/unit.cpp";
    char function[] = "work";
    zek::CodeLocation* at = CS_CORE(new_CodeLocation__SWIG_1)(file, function, 42);
    file[0] = 'X';  // the location keeps its own copy
    function[0] = 'X';
    EXPECT_EQ(managedText(CS_CORE(CodeLocation_fileName)(at)), "src/deep/unit.cpp");
    // The part after the last slash.
    EXPECT_EQ(managedText(CS_CORE(CodeLocation_shortFileName)(at)), "unit.cpp");
    EXPECT_EQ(managedText(CS_CORE(CodeLocation_functionName)(at)), "work");
    EXPECT_EQ(CS_CORE(CodeLocation_lineNumber)(at), 42);
    EXPECT_EQ(managedText(CS_CORE(ZEK_CODELOC_FUNCNAME_get)()), "");

    // A null file name is accepted and reads back as empty text, as checked after the swap.
    zek::CodeLocation* other = CS_CORE(new_CodeLocation__SWIG_1)(nullptr, "g", 1);
    CS_CORE(CodeLocation_swap)(at, other);
    EXPECT_EQ(managedText(CS_CORE(CodeLocation_functionName)(at)), "g");
    EXPECT_EQ(managedText(CS_CORE(CodeLocation_fileName)(at)), "");
    EXPECT_EQ(CS_CORE(CodeLocation_lineNumber)(other), 42);

    // The location a logged event carries is a copy of the one given.
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    // Static, because a lambda that is passed as a plain function pointer cannot capture a local
    // variable.
    static std::vector<zek::CodeLocation*> locations;
    CS_CORE(LogDestination_director_connect)(director, [](void* event) {
        // The getter returns a new location that belongs to the caller. It can therefore outlive
        // the event, and is deleted further down.
        locations.push_back(CS_CORE(LogEvent_Location_get)(static_cast<const zek::LogEvent*>(event)));
    });
    CS_CORE(LogManager_setDestination)(m_manager, director);
    const OwnedStr logger = makeStr(u"cstest.location");
    const OwnedStr message = makeStr(u"where");
    CS_CORE(LogManager_logError__SWIG_1)(m_manager, logger.get(), message.get(), other);
    // Deleted before the recorded location is read, which shows that the event did not refer to
    // it.
    CS_CORE(delete_CodeLocation)(other);
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(managedText(CS_CORE(CodeLocation_shortFileName)(locations[0])), "unit.cpp");
    EXPECT_EQ(CS_CORE(CodeLocation_lineNumber)(locations[0]), 42);
    CS_CORE(delete_CodeLocation)(locations[0]);
    // The list is static, so a second run in the same process would otherwise find the deleted
    // pointer.
    locations.clear();
    CS_CORE(delete_CodeLocation)(at);
    CS_CORE(delete_CodeLocation)(nullptr);
    CS_CORE(delete_LogDestination)(director);
}

TEST_F(CsLoggingTest, AppLoggingUsesItsLoggerAndPresets)
{
    zek::LogDestination* director = CS_CORE(new_LogDestination)();
    CS_CORE(LogDestination_director_connect)(director, recordEvent);
    CS_CORE(LogManager_setDestination)(m_manager, director);
    zek::AppLogging* object = CS_CORE(new_AppLogging)();
    ASSERT_NE(object, nullptr);
    // The object is only created and deleted. The logging calls below take no instance and work
    // without it.
    CS_CORE(delete_AppLogging)(object);

    const OwnedStr name = makeStr(u"cstest.app");
    // Names the logger used by the calls below, which is the source found in the event.
    CS_CORE(AppLogging_initialize)(name.get());
    const OwnedStr message = makeStr(u"app debug");
    zek::CodeLocation* at = CS_CORE(new_CodeLocation__SWIG_0)();
    CS_CORE(AppLogging_logDebug)(message.get(), at);
    // Debug messages are dropped until a preset lets them through.
    EXPECT_TRUE(takeReceived().empty());
    CS_CORE(AppLogging_setNormalDebugLogLevels)();
    CS_CORE(AppLogging_logDebug)(message.get(), at);
    // Back to levels that hold debug messages back, so of the three calls only the middle one
    // arrives.
    CS_CORE(AppLogging_setStandardLogLevels)();
    CS_CORE(AppLogging_logDebug)(message.get(), at);
    const std::vector<Received> got = takeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].source, "cstest.app");
    EXPECT_EQ(got[0].level, 4);

    // An unconnected destination's throw reaches the application logging export.
    CS_CORE(LogDestination_director_connect)(director, nullptr);
    CS_CORE(AppLogging_logError)(message.get(), at);
    EXPECT_EQ(takeReports(), std::vector<Report>{applicationError(pureLog)});
    CS_CORE(delete_CodeLocation)(at);
    CS_CORE(delete_LogDestination)(director);
}

} // namespace

} // namespace test_csLogging
