/*
 * Checks trace output and the debug timer by redirecting trace text into g_lines, one entry per
 * output call. Each test holds a TraceCapture, which clears the list and installs capture(), then
 * removes it at the end. Timed lines are matched by pattern because their numbers vary from run to
 * run.
 */
#include "qdlTestRegex.h"
#include "qdlTrace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test_qdlTrace {

namespace {

std::vector<std::string> g_lines;
void capture(const char* text, bool addNewLine)
{
    // Appends the requested newline so that tests can see it in the stored text.
    g_lines.push_back(std::string(text) + (addNewLine ? "\n" : ""));
}

struct TraceCapture {
    TraceCapture() { g_lines.clear(); qdl::Trace::setOutputFunction(capture); }
    ~TraceCapture() { qdl::Trace::setOutputFunction(nullptr); }
};

// Formatted output is cut to 4000 characters, plus the newline. The String overload keeps all
// 5000.
TEST(Trace, ShowCutsFormattedOutput)
{
    TraceCapture cap;
    const std::string big(5000, 'a');
    qdl::Trace::show("%s", big.c_str());
    qdl::Trace::show(qdl::String(big));
    qdl::Trace::show("n=%d", 5);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0].size(), 4001u);
    EXPECT_EQ(g_lines[1].size(), 5001u);
    EXPECT_EQ(g_lines[2], "n=5\n");
    qdl::Trace::showFileLineMessage(qdl::String("f.cpp"), 7, qdl::String("m"));
    // An empty message drops the "msg:" part as well.
    qdl::Trace::showFileLineMessage(qdl::String("f.cpp"), 7, qdl::String());
    EXPECT_EQ(g_lines[3], "f.cpp(7): msg: m\n");
    EXPECT_EQ(g_lines[4], "f.cpp(7)\n");
}

TEST(DebugTimer, DisabledIsSilent)
{
    TraceCapture cap;
    qdl::DebugTimer t("T", true);
    t.restart("x");
    t.echoMessage("n=%d", 1);
    t.reportTime("a");
    t.reportTimeMS("b");
    t.reportLapTime("c");
    t.reportLapTimeMS("d");
    EXPECT_TRUE(g_lines.empty());
}

TEST(DebugTimer, NumberedLines)
{
    TraceCapture cap;
    qdl::DebugTimer t("T", false);
    t.echoMessage("n=%d", 5);
    t.reportTime("done");
    // Restarting without a message prints nothing and uses up no number, so the next line is
    // numbered 2.
    t.restart();
    t.restart("again");
    t.reportLapTimeMS("lap");
    ASSERT_EQ(g_lines.size(), 4u);
    EXPECT_EQ(g_lines[0], "0: T: n=5\n");
    EXPECT_TRUE(qdltest::regexMatch(g_lines[1], "1: T: done: [0-9]+\\.[0-9]{6} sec\n")) << g_lines[1];
    EXPECT_EQ(g_lines[2], "2: T: again\n");
    EXPECT_TRUE(qdltest::regexMatch(g_lines[3], "3: T: lap: [0-9]+\\.[0-9]{3} ms\n")) << g_lines[3];

    // Numbering belongs to each timer and starts at 0 again. A null title or message leaves out
    // its text and its colon.
    qdl::DebugTimer unnamed(nullptr, false);
    unnamed.reportTimeMS(nullptr);
    EXPECT_TRUE(qdltest::regexMatch(g_lines[4], "0: [0-9]+\\.[0-9]{3} ms\n")) << g_lines[4];
}

} // namespace

} // namespace test_qdlTrace
