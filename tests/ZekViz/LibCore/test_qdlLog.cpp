/*
 * Follows a message from Logger, which filters by level, to its destination, and checks how the
 * console destination formats and escapes it. LogManager hands out loggers by dotted name, and a
 * new one copies level and destination from its direct parent or the root. Tests build their own
 * managers and loggers, so the process-wide manager is replaced in one test only, which puts it
 * back. LogHold is tested last: it collects the events of its own thread until they are released
 * or dropped.
 */
#include "qdlLog.h"
#include "qdlTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace test_qdlLog {

using qdl::CodeLocation;
using qdl::LogEvent;
using qdl::LogManager;
using qdl::Logger;
using qdl::String;
using qdltest::ascii;

namespace {

TEST(LogManager, FreshManagerHasRootOnly)
{
    qdl::ref<LogManager> m = new LogManager;
    Logger* root = m->rootLogger();
    EXPECT_TRUE(root->name().isEmpty());
    // The root starts at level 2, which lets errors and warnings through.
    EXPECT_EQ(root->level(), 2);
    ASSERT_NE(root->destination(), nullptr);
    EXPECT_EQ(ascii(root->destination()->name()), "Console");
}

TEST(LogManager, ChildrenCopyDirectParentOrRoot)
{
    qdl::ref<LogManager> m = new LogManager;
    // "zek" has not been created yet, so the new logger copies from the root.
    Logger* zq = m->logger(String("zek.qdl"));
    EXPECT_EQ(zq->level(), 2);
    EXPECT_EQ(zq->destination(), m->rootLogger()->destination());
    EXPECT_EQ(m->logger(String("zek.qdl")), zq);

    m->logger(String("zek"));
    // This name shares the first letters with "zek" but is no dotted child, so the recursive call
    // must leave it alone.
    m->logger(String("zekx"))->setLevel(1);
    m->setLevelRecursive(String("zek"), 4);
    EXPECT_EQ(m->logger(String("zek"))->level(), 4);
    EXPECT_EQ(zq->level(), 4);
    EXPECT_EQ(m->logger(String("zekx"))->level(), 1);

    // Only the direct parent name is looked up.
    EXPECT_EQ(m->logger(String("zek.qdl.unstruct"))->level(), 4);
    // "zek.other" does not exist, so the level comes from the root, 2, although "zek" itself is at
    // 4.
    EXPECT_EQ(m->logger(String("zek.other.deep"))->level(), 2);

    // The empty name stands for the root logger.
    m->setLevelRecursive(String(""), 0);
    EXPECT_EQ(m->rootLogger()->level(), 0);
    EXPECT_EQ(ascii(LogManager::nameOfParentLogger(String("a.b.c"))), "a.b");
    EXPECT_TRUE(LogManager::nameOfParentLogger(String("a")).isEmpty());
}

TEST(LogManager, SetDestinationRecursive)
{
    qdl::ref<LogManager> m = new LogManager;
    m->logger(String("a"));
    m->logger(String("a.b"));
    m->logger(String("ab"));
    qdl::ref<qdltest::CaptureDestination> cap = new qdltest::CaptureDestination;
    m->setDestinationRecursive(String("a"), cap.p());
    EXPECT_EQ(m->logger(String("a.b"))->destination(), cap.p());
    EXPECT_NE(m->logger(String("ab"))->destination(), cap.p());
}

TEST(Logger, LevelFiltering)
{
    qdl::ref<qdltest::CaptureDestination> cap = new qdltest::CaptureDestination;
    qdl::ref<Logger> l = new Logger(String("t"), 2, cap.p());
    l->error(String("e"));
    l->warning(String("w"));
    l->info(String("i"));
    l->debug(String("d"), CodeLocation());
    // Level 2 passes the error (1) and the warning (2) and stops info (3) and debug (4).
    EXPECT_EQ(cap->messages(), std::vector<std::string>({"e", "w"}));
    EXPECT_TRUE(l->isWarningEnabled());
    EXPECT_FALSE(l->isInfoEnabled());
    // The forced variant skips the level check.
    l->logInfoForced(String("forced"));
    EXPECT_EQ(cap->messages().back(), "forced");

    qdl::ref<Logger> none = new Logger(String("n"), 4, nullptr);
    none->error(String("dropped"));  // no destination: nothing happens
}

TEST(LogDestinationConsole, Formatting)
{
    const CodeLocation loc("C:\\src\\a.cpp", "f", "f", 12);
    struct Case { int level; CodeLocation loc; const char* expected; };
    // Function and file lines are added to errors only, and the path is cut to the file name. A
    // default location or an empty function name drops the matching lines, and an unknown level
    // gives an empty text.
    const Case cases[] = {
        {1, loc, "ERROR: msg\n        -func: f\n        -file: a.cpp(12)"},
        {1, CodeLocation(), "ERROR: msg"},
        {2, loc, "warn:  msg"},
        {3, loc, "info:  msg"},
        {4, loc, "debug: msg"},
        {7, loc, ""},
        {1, CodeLocation("x/y.cpp", "", "", 3), "ERROR: msg\n        -file: y.cpp(3)"},
    };
    for (const Case& c : cases) {
        const LogEvent e(String("src"), String("msg"), c.level, c.loc);
        EXPECT_EQ(ascii(qdl::LogDestinationConsole::formatEvent(e)), c.expected) << c.level;
    }
}

TEST(LogDestinationConsole, ControlCharactersOfMessagesAreEscaped)
{
    // A name read from a file that tries to forge a line, clear the screen or
    // hide behind C1 controls (U+0085 is a line end in some tools).
    const struct {
        std::u16string message;
        const char* expected;
    } cases[] = {
        {u"entry\nERROR: forged by file \x1b[2J", "entry\\nERROR: forged by file \\x1B[2J"},
        {u"a\rb\tc\x7f\x01", "a\\rb\\tc\\x7F\\x01"},
        {u"next\u0085line\u009b31m", "next\\u0085line\\u009B31m"},
        // Backslashes and printable Latin-1 stay (ascii() gives U+00E4 as its byte).
        {u"D:\\path\\file \u00e4 ok", "D:\\path\\file \xE4 ok"},
    };
    for (const auto& c : cases) {
        const LogEvent e(String("src"), String(c.message), 2, CodeLocation());
        EXPECT_EQ(ascii(qdl::LogDestinationConsole::formatEvent(e)), std::string("warn:  ") + c.expected);
    }
    // Printable text, U+00A0 and above included, stays as it is.
    const String plain(u"ok \u00a0\u00e4\u4e2d");
    // U+00A0 is the first character after the C1 controls, so it marks the edge of what is
    // escaped.
    EXPECT_EQ(qdl::escapeControlCharacters(plain).toStdU16String(), plain.toStdU16String());
}

TEST(LogDestinationConsole, WritesUtf8LinesToStdout)
{
    testing::internal::CaptureStdout();
    qdl::ref<qdl::LogDestinationConsole> c = new qdl::LogDestinationConsole;
    c->log(LogEvent(String("s"), String("hello"), 2, CodeLocation()));
    // Level 9 formats to an empty text, but the line end is still written; this is the blank line
    // in the expected output.
    c->log(LogEvent(String("s"), String("x"), 9, CodeLocation()));
    // Above U+00FF, Latin-1, and a character of two UTF-16 units.
    c->log(LogEvent(String("s"), String(u"'\u03a3-\u00dcber.qmfx' \U0001F600"), 2, CodeLocation()));
    // The literal is split after \x9C because the following "be" would otherwise be read as more
    // hex digits.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "warn:  hello\n\nwarn:  '\xCE\xA3-\xC3\x9C" "ber.qmfx' \xF0\x9F\x98\x80\n");
}

TEST(CodeLocation, ShortFileName)
{
    // The name starts after the last separator, and both kinds count, even mixed in one path.
    EXPECT_STREQ(CodeLocation("dir/sub\\x.cpp", "", "", 1).shortFileName(), "x.cpp");
    EXPECT_STREQ(CodeLocation("x.cpp", "", "", 1).shortFileName(), "x.cpp");
    // Null strings are turned into empty ones, so a caller can use the result without a null
    // check.
    EXPECT_STREQ(CodeLocation(nullptr, nullptr, nullptr, 1).shortFileName(), "");
    EXPECT_STREQ(CodeLocation(nullptr, nullptr, nullptr, 1).functionName(), "");
    const CodeLocation d;
    EXPECT_EQ(d.lineNumber(), -1);
}

TEST(LogManager, SetInstanceReplacesProcessManager)
{
    LogManager* before = LogManager::instance();
    // Replacing the instance releases the manager's reference to the old one. The extra reference
    // keeps it alive until it is put back.
    before->addRef();
    qdl::ref<LogManager> mine = new LogManager;
    LogManager::setInstance(mine.p());
    EXPECT_EQ(LogManager::instance(), mine.p());
    // One reference from mine and one from the process-wide slot; the second goes away when the
    // old manager returns.
    EXPECT_EQ(mine->refCount(), 2);
    LogManager::setInstance(before);
    before->release();
    EXPECT_EQ(mine->refCount(), 1);
}

// A destination replaced while another thread logs through the same logger.
TEST(Logger, DestinationReplacedWhileLogging)
{
    // The logger holds the only lasting reference to each destination, so a replacement can delete
    // the one the writer is using unless logging keeps it alive. There is no result to compare;
    // the test passes if both threads get through.
    qdl::ref<Logger> l = new Logger(String("race"), 4, new qdltest::CaptureDestination);
    std::atomic<bool> stop(false);
    std::thread writer([&] {
        while (!stop) l->info(String("m"));
    });
    for (int i = 0; i < 2000; ++i) l->setDestination(new qdltest::CaptureDestination);
    // Has to be set before join(), or the writer would loop for ever.
    stop = true;
    writer.join();
    SUCCEED();
}

} // namespace

TEST(LogHold, KeepsWhatThisThreadLogsUntilReleasedOrDropped)
{
    qdl::ref<qdltest::CaptureDestination> cap = new qdltest::CaptureDestination;
    qdl::ref<Logger> a = new Logger(String("a"), 4, cap.p());
    qdl::ref<Logger> b = new Logger(String("b"), 1, cap.p());
    {
        // Never released, so its destructor throws away what it holds. That includes "inner",
        // which the nested release() passed to this hold instead of to the destination.
        qdl::LogHold dropped;
        a->error(String("dropped"));
        {
            qdl::LogHold inner;
            a->warning(String("inner"));
            inner.release();  // to the hold around it
        }
        EXPECT_TRUE(cap->messages().empty());
    }
    {
        qdl::LogHold kept;
        a->error(String("one"));
        // The level of b is 1, so the warning is filtered out and does not reappear on release.
        b->warning(String("below b's level"));
        b->error(String("two"));
        // Another thread's events are not held.
        std::thread other([&] { a->info(String("other thread")); });
        // Joining first makes sure that the other thread's event has arrived before the check.
        other.join();
        EXPECT_EQ(cap->messages(), std::vector<std::string>({"other thread"}));
        kept.release();
        // After release() the hold is still in scope but collects no more; this event goes
        // straight to the destination.
        a->error(String("after"));
    }
    // The other thread's event comes first because the held ones were passed on later. Those keep
    // the order in which they were logged, across both loggers.
    EXPECT_EQ(cap->messages(), std::vector<std::string>({"other thread", "one", "two", "after"}));
}

} // namespace test_qdlLog
