/*
 * Turns a failed check into a log entry and then into the reaction chosen for the process. The
 * public entry points both lead to report(), which logs first and then lets the current action
 * pick a handler, an exception or nothing. A handler's nonzero result travels back to the
 * assertion site, which raises the trap there, so a debugger stops in the failing code. The action
 * and the dialog answer are atomics shared by all threads, while the recursion flag belongs to one
 * thread.
 */
#include "qdlAssert.h"
#include "qdlCodeLocation.h"
#include "qdlLog.h"
#include "qdlSystem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qdl {

namespace {

// The action may change while other threads report: the handlers have no
// state, one of each kind lives for the whole process (never freed, so that
// reports from static destructors find it) and the action picks one.
std::atomic<int> g_failedAssertAction{FAILED_ASSERT_DIALOG};
std::atomic<internal::AssertHandlerWinDialog::AnswerFunction> g_dialogAnswer{nullptr};

internal::AssertHandler* handlerFor(int action)
{
    // Both statics are initialised on the first call whatever the action, so a single call from
    // HandlersAtLoad makes the two of them.
    static internal::AssertHandler* const console = new internal::AssertHandlerConsole;
    static internal::AssertHandler* const dialog = new internal::AssertHandlerWinDialog;
    return action == FAILED_ASSERT_CONSOLE ? console : dialog;
}

// Both made when the library loads (or earlier, by a report from a static
// constructor), so that a fork never finds another thread making them.
struct HandlersAtLoad {
    HandlersAtLoad() { handlerFor(FAILED_ASSERT_CONSOLE); }
} g_handlersAtLoad;

// Set while a report runs on this thread, so a failing assertion inside the
// logging or the handler does not recurse.
thread_local bool t_reporting = false;

// Clears the flag on every way out of the block, also when the logger or a handler throws; a flag
// left set would send all later reports of the thread to stderr only.
struct ReportGuard {
    ReportGuard() { t_reporting = true; }
    ~ReportGuard() { t_reporting = false; }
};

// The prefix ends in a space and each part begins with one: expr "n > 0" without a message gives
// "ASSERT:  (n > 0)".
std::string logText(const char* expr, const char* msg)
{
    std::string text = "ASSERT: ";
    if (expr) text += std::string(" (") + expr + ")";
    if (msg) text += std::string(" '") + msg + "'";
    return text;
}

// A null message leaves the text starting with the blank line, and a negative line number leaves
// "Line: " empty.
std::string exceptionText(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    std::string text;
    if (msg) text += msg;
    if (expr) text += std::string("\n\nAssertion: ") + expr;
    text += "\n\nFile: ";
    if (fileName) text += fileName;
    text += "\nLine: ";
    if (lineNumber >= 0) text += std::to_string(lineNumber);
    return text;
}

int report(const char* fileName, int lineNumber, const char* expr, const char* msg, bool mayThrow)
{
    // A nested report skips both logger and handler, either of which may be what failed. It
    // returns 0 under every action, so even the throwing action lets the nested site carry on.
    if (t_reporting) {
        LogDestinationConsole::writeToStdErr(logText(expr, msg) + " (while reporting a failed assertion), file " +
                                             (fileName ? fileName : "") + ", line " + std::to_string(lineNumber) +
                                             "\n");
        return 0;
    }
    {
        ReportGuard guard;
        LogManager* manager = LogManager::instance();
        Logger* logger = manager ? manager->logger(String("zek.qdl")) : nullptr;
        // Logging is optional: without a manager or logger, or with errors disabled, the action
        // below still runs.
        if (logger && logger->isErrorEnabled()) {
            logger->error(String(logText(expr, msg).c_str()), CodeLocation(fileName, "", "", lineNumber));
        }

        // Read once, so the tests below agree on one value even if another thread changes the
        // action meanwhile.
        const int action = g_failedAssertAction.load();
        if (action == FAILED_ASSERT_CONSOLE || action == FAILED_ASSERT_DIALOG)
            return handlerFor(action)->handleAssert(fileName, lineNumber, expr, msg);
        // Unknown action values end here too and behave like FAILED_ASSERT_CONTINUE.
        if (action != FAILED_ASSERT_THROW || !mayThrow) return 0;
    }
    // The guard's block has ended, so t_reporting is already false when the exception leaves.
    throw std::logic_error(exceptionText(fileName, lineNumber, expr, msg));
}

} // namespace

int Assert::reportFailedAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    return report(fileName, lineNumber, expr, msg, true);
}

int Assert::reportFailedAssertNoThrow(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    return report(fileName, lineNumber, expr, msg, false);
}

void Assert::setFailedAssertAction(int action)
{
    g_failedAssertAction.store(action);
}

int Assert::failedAssertAction()
{
    return g_failedAssertAction.load();
}

namespace internal {

bool isNullPointer(const volatile void* p)
{
    return p == nullptr;
}

bool reportCheck(const char* fileName, int lineNumber, const char* expr)
{
    // Under the throwing action the exception leaves from this call and QDL_CHECK yields no value;
    // otherwise the site gets false.
    if (Assert::reportFailedAssert(fileName, lineNumber, expr, nullptr)) QDL_DEBUG_BREAK();
    return false;
}

bool isDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is 10 characters long and atoi skips the blank after it: a value of 0 means no
        // tracer, any other is the tracing process. If the file cannot be opened, the loop never
        // runs and the answer is false.
        if (line.compare(0, 10, "TracerPid:") == 0) return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

int AssertHandlerConsole::handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    reportToConsole(fileName, lineNumber, expr, msg);
    // Only a traced process returns from here, with 1 so that the site traps; otherwise the
    // process aborts, and 0 is never returned.
    if (isDebuggerPresent()) return 1;
    std::abort();
}

void AssertHandlerConsole::reportToConsole(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    redirectStdioToConsole(false);
    std::string text = "Assertion failed:";
    if (expr) text += std::string(" (") + expr + ")";
    if (msg) text += std::string(" '") + msg + "'";
    if (expr || msg) text += ",";
    text += std::string(" file ") + (fileName ? fileName : "") + ", line " + std::to_string(lineNumber);
    LogDestinationConsole::writeToStdErr(text + "\n");
}

void AssertHandlerConsole::redirectStdioToConsole(bool)
{
    // Standard streams are the console here.
}

void AssertHandlerWinDialog::buildDialogText(char* buffer, unsigned bufferSize, const char* fileName,
                                             int lineNumber, const char* expr, const char* msg)
{
    if (!buffer || bufferSize == 0) return;
    // Each piece is appended while it fits; what does not fit is left out.
    auto append = [&](const char* piece) {
        if (!piece) return;
        const size_t used = std::strlen(buffer);
        // Cannot wrap below zero, because each append leaves the terminator inside the buffer.
        // With bufferSize 20 the 17-character title leaves room for 2, so "\nFile: " is cut to
        // "\nF".
        const size_t room = bufferSize - 1 - used;
        const size_t n = std::min(room, std::strlen(piece));
        std::memcpy(buffer + used, piece, n);
        buffer[used + n] = '\0';
    };
    // Must come before the first append, which finds its position with strlen.
    buffer[0] = '\0';
    append("Assertion failed\n");
    append("\nFile: ");
    append(fileName);
    append("\nLine: ");
    if (lineNumber >= 0) {
        char line[20];
        System::sprintf(line, sizeof(line), "%d", lineNumber);
        append(line);
    }
    if (expr) {
        append("\n\nExpression: ");
        append(expr);
    }
    if (msg) {
        append("\n\n");
        append(msg);
    }
    append("\n\n(Press Retry to debug application)");
}

int AssertHandlerWinDialog::showMessageBox(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    char text[2048];
    buildDialogText(text, sizeof(text), fileName, lineNumber, expr, msg);
    // Loaded once, so the pointer tested is the one called even if it is replaced in between.
    if (const AnswerFunction answer = g_dialogAnswer.load()) return answer(text);
    // No screen: show the text on stderr and answer as "Ignore" would.
    LogDestinationConsole::writeToStdErr(std::string("Assertion Failed\n") + text + "\n");
    return 0;
}

int AssertHandlerWinDialog::handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    const int answer = showMessageBox(fileName, lineNumber, expr, msg);
    if (answer == 0) return 0;
    if (answer == 1) return 1;
    // Any answer but 0 and 1 ends the process. raise() can return when SIGABRT is ignored or its
    // handler returns; _exit then ends it without running static destructors.
    std::raise(SIGABRT);
    _exit(3);
}

void AssertHandlerWinDialog::setAnswerFunction(AnswerFunction answer)
{
    g_dialogAnswer.store(answer);
}

} // namespace internal
} // namespace qdl
