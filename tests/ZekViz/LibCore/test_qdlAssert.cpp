/*
 * Pins down what a failed assertion does under the continue, throw, console and dialog actions,
 * and which text it produces. The action is set through a static call and outlives the test that
 * sets it, so tests go back to continue through ActionScope or by hand. Cases that end the process
 * run as death tests in a child process. Results are read from captured log events, stderr, the
 * exception text or the fake dialog's globals.
 */
#include "qdlAssert.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace test_qdlAssert {

using qdl::Assert;

namespace {

// Sets an action for one scope. The destructor goes back to continue, not to the previous action,
// so scopes must not be nested. It also runs when an ASSERT_ macro leaves the test early.
struct ActionScope {
    explicit ActionScope(int a) { Assert::setFailedAssertAction(a); }
    ~ActionScope() { Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE); }
};

TEST(Assert, ContinueLogsAndReturnsZero)
{
    // Failed assertions are logged through the logger "zek.qdl", so that is the one to capture.
    qdltest::CaptureLogger cap("zek.qdl");
    EXPECT_EQ(Assert::reportFailedAssert("a.cpp", 12, "x > 0", nullptr), 0);
    const std::vector<qdl::LogEvent> events = cap.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level(), 1);
    EXPECT_EQ(events[0].message().toStdString(), "ASSERT:  (x > 0)");
    EXPECT_STREQ(events[0].location().fileName(), "a.cpp");
    EXPECT_EQ(events[0].location().lineNumber(), 12);
    EXPECT_EQ(qdltest::ascii(qdl::LogDestinationConsole::formatEvent(events[0])),
              "ERROR: ASSERT:  (x > 0)\n        -file: a.cpp(12)");
    // With a message given, it follows the expression in single quotes.
    Assert::reportFailedAssert("a.cpp", 1, "p", "why");
    EXPECT_EQ(cap.messages().back(), "ASSERT:  (p) 'why'");
}

TEST(Assert, ThrowActionTexts)
{
    ActionScope scope(qdl::FAILED_ASSERT_THROW);
    qdltest::ExpectAsserts expect;
    struct Case { const char* expr; const char* msg; int line; const char* text; };
    // A null message leaves the text starting with blank lines, a null expression drops the
    // assertion paragraph, and line -1 leaves the number blank.
    const Case cases[] = {
        {"x > 0", nullptr, 12, "\n\nAssertion: x > 0\n\nFile: a.cpp\nLine: 12"},
        {nullptr, "bad", 12, "bad\n\nFile: a.cpp\nLine: 12"},
        {"x", nullptr, -1, "\n\nAssertion: x\n\nFile: a.cpp\nLine: "},
    };
    for (const Case& c : cases) {
        try {
            Assert::reportFailedAssert("a.cpp", c.line, c.expr, c.msg);
            // Reached only if the call returned instead of throwing.
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    // Each report is logged even though the call ends in an exception.
    EXPECT_EQ(expect.count(), 3u);
    // The throw action is still set here, yet this variant returns 0.
    EXPECT_EQ(Assert::reportFailedAssertNoThrow("a.cpp", 1, "x", nullptr), 0);
}

TEST(Assert, ConsoleReportText)
{
    testing::internal::CaptureStderr();
    qdl::internal::AssertHandlerConsole::reportToConsole("a.cpp", 12, "p != 0", "null");
    // With neither expression nor message, the parentheses and quotes disappear too.
    // reportToConsole() returns to its caller, so it can be tested without a death test.
    qdl::internal::AssertHandlerConsole::reportToConsole("a.cpp", 12, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Assertion failed: (p != 0) 'null', file a.cpp, line 12\n"
              "Assertion failed: file a.cpp, line 12\n");
}

TEST(Assert, ConsoleActionEndsProcess)
{
    // The block runs in a child process, so the action set there does not leak into later tests.
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONSOLE);
            Assert::reportFailedAssert("a.cpp", 3, "x", nullptr);
        },
        "Assertion failed: \\(x\\), file a.cpp, line 3");
}

TEST(Assert, DialogText)
{
    char buf[2048];
    qdl::internal::AssertHandlerWinDialog::buildDialogText(buf, sizeof(buf), "a.cpp", 12, "x", "m");
    EXPECT_STREQ(buf, "Assertion failed\n\nFile: a.cpp\nLine: 12\n\nExpression: x\n\nm\n\n(Press Retry to debug application)");
    // A null expression removes its whole paragraph, and line -1 is left blank.
    qdl::internal::AssertHandlerWinDialog::buildDialogText(buf, sizeof(buf), "a.cpp", -1, nullptr, "m");
    EXPECT_STREQ(buf, "Assertion failed\n\nFile: a.cpp\nLine: \n\nm\n\n(Press Retry to debug application)");
    const std::string huge(5000, 'q');
    qdl::internal::AssertHandlerWinDialog::buildDialogText(buf, sizeof(buf), "a.cpp", 1, huge.c_str(), nullptr);
    // The 5000 characters do not fit the 2048 byte buffer: the text is cut to 2047 characters plus
    // the terminating zero.
    EXPECT_EQ(std::string(buf).size(), 2047u);
}

int g_answer = 0;
std::string g_dialogText;
// Stands in for the dialog: keeps the text it is given and returns g_answer. It is passed as a
// plain function, so its input and output have to be globals.
int answerWith(const char* text)
{
    g_dialogText = text;
    return g_answer;
}

TEST(Assert, HeadlessDialogContinuesWithoutBlocking)
{
    ActionScope scope(qdl::FAILED_ASSERT_DIALOG);
    qdltest::ExpectAsserts expect;
    // No answer function is set yet, so the dialog text is expected on stderr and the call must
    // return 0 without waiting for input.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Assert::reportFailedAssert("a.cpp", 5, "y", nullptr), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Expression: y"), std::string::npos);

    qdl::internal::AssertHandlerWinDialog::setAnswerFunction(answerWith);
    // The answer 1 is handed back to the caller of reportFailedAssert().
    g_answer = 1;
    EXPECT_EQ(Assert::reportFailedAssert("a.cpp", 5, "y", nullptr), 1);
    EXPECT_NE(g_dialogText.find("File: a.cpp"), std::string::npos);
    // The fake has to be removed again, or later dialog reports would still be answered by it.
    qdl::internal::AssertHandlerWinDialog::setAnswerFunction(nullptr);
    EXPECT_EQ(expect.count(), 2u);
}

TEST(Assert, DialogAbortExitsWithCode3)
{
    // With SIGABRT ignored, raising that signal cannot end the child first, so the exit code can
    // be checked: answer 2 must lead to code 3.
    EXPECT_EXIT(
        {
            std::signal(SIGABRT, SIG_IGN);
            g_answer = 2;
            qdl::internal::AssertHandlerWinDialog::setAnswerFunction(answerWith);
            Assert::setFailedAssertAction(qdl::FAILED_ASSERT_DIALOG);
            Assert::reportFailedAssert("a.cpp", 3, "x", nullptr);
        },
        testing::ExitedWithCode(3), "");
}

TEST(Assert, ActionChanges)
{
    Assert::setFailedAssertAction(qdl::FAILED_ASSERT_THROW);
    EXPECT_EQ(Assert::failedAssertAction(), 3);
    // An action value outside the ones used above is accepted; the report is logged once and
    // returns 0.
    Assert::setFailedAssertAction(7);
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(Assert::reportFailedAssert("a.cpp", 1, "x", nullptr), 0);
    Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    EXPECT_EQ(expect.count(), 1u);
}

// An assertion that fails while a report is being made must not recurse.
struct AssertingDestination : qdl::LogDestination {
    void log(const qdl::LogEvent&) override
    {
        // Counted before the assertion below fails, so calls shows how often the log was entered.
        ++calls;
        QDL_ASSERT(false && "inside report");
    }
    qdl::String name() const override { return qdl::String("A"); }
    int calls = 0;
};

TEST(Assert, NestedReportDoesNotRecurse)
{
    qdl::Logger* l = qdl::LogManager::instance()->logger(qdl::String("zek.qdl"));
    // The reference keeps the old destination alive while it is replaced, so it can be put back
    // afterwards.
    qdl::ref<qdl::LogDestination> old = l->destination();
    qdl::ref<AssertingDestination> dest = new AssertingDestination;
    l->setDestination(dest.p());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Assert::reportFailedAssert("a.cpp", 1, "outer", nullptr), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    l->setDestination(old.p());
    // A single call proves that the inner failure did not go through the log again; it went to
    // stderr with the words "while reporting".
    EXPECT_EQ(dest->calls, 1);
    EXPECT_NE(err.find("while reporting"), std::string::npos);
}

TEST(Assert, MacrosReportExpressionText)
{
    qdltest::ExpectAsserts expect;
    const int pos = 3;
    QDL_ASSERT(pos < 2);
    QDL_ASSERT_MSG(pos < 1, "too big");
    QDL_FAIL_MSG("Not implemented");
    // QDL_CHECK gives the value of its condition and reports only a false one, so the first check
    // adds no entry to the list below.
    EXPECT_TRUE(QDL_CHECK(pos == 3));
    EXPECT_FALSE(QDL_CHECK(pos == 4));
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"pos < 2", "pos < 1", "ASSERT:  'Not implemented'", "pos == 4"}));
}

} // namespace

} // namespace test_qdlAssert
