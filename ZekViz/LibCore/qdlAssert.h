#pragma once
// Failed-assertion reporting and the QDL_ASSERT family of macros.

#include <csignal>

namespace qdl {

// The process-wide reaction to a failed assertion.
enum FailedAssertAction {
    FAILED_ASSERT_CONTINUE = 0,
    FAILED_ASSERT_CONSOLE = 1,
    FAILED_ASSERT_DIALOG = 2,
    FAILED_ASSERT_THROW = 3
};

class Assert {
public:
    // Logs "ASSERT: ..." as an error on "zek.qdl", then acts by the current
    // action. Returns nonzero when the site should break into the debugger.
    // Action 3 throws std::logic_error. A report raised while another report
    // is running on the same thread is written to stderr only and returns 0.
    static int reportFailedAssert(const char* fileName, int lineNumber, const char* expr, const char* msg);

    // The same, for sites that must not throw (destructors): action 3 is
    // logged and then treated as "continue".
    static int reportFailedAssertNoThrow(const char* fileName, int lineNumber, const char* expr, const char* msg);

    // The process-wide action; it may be set while other threads report (a
    // report acts by the action it finds when it starts).
    static void setFailedAssertAction(int action);
    static int failedAssertAction();
};

namespace internal {

class AssertHandler {
public:
    virtual ~AssertHandler() {}
    // Nonzero asks the assertion site to break into the debugger.
    virtual int handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) = 0;
};

class AssertHandlerConsole : public AssertHandler {
public:
    int handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) override;
    static void reportToConsole(const char* fileName, int lineNumber, const char* expr, const char* msg);
    static void redirectStdioToConsole(bool redirectStdin);
};

// Without a screen the dialog is written to stderr and answered "Ignore".
// A test may install its own answer: 0 Ignore, 1 Retry, 2 Abort (also while
// other threads report).
class AssertHandlerWinDialog : public AssertHandler {
public:
    typedef int (*AnswerFunction)(const char* dialogText);

    int handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) override;
    static int showMessageBox(const char* fileName, int lineNumber, const char* expr, const char* msg);
    // The dialog text, at most 2,047 characters.
    static void buildDialogText(char* buffer, unsigned bufferSize, const char* fileName, int lineNumber,
                                const char* expr, const char* msg);
    static void setAnswerFunction(AnswerFunction answer);
};

bool isDebuggerPresent();
// Out of line, so a check of "this" is not folded away as always true.
bool isNullPointer(const volatile void* p);
// Reports a failed check and returns false (breaks into the debugger when asked).
bool reportCheck(const char* fileName, int lineNumber, const char* expr);

} // namespace internal
} // namespace qdl

#define QDL_DEBUG_BREAK() std::raise(SIGTRAP)

#define QDL_ASSERT(cond)                                                                \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            if (::qdl::Assert::reportFailedAssert(__FILE__, __LINE__, #cond, nullptr))  \
                QDL_DEBUG_BREAK();                                                      \
        }                                                                               \
    } while (0)

// The same, with the reported expression text given apart.
#define QDL_ASSERT_EXPR(cond, text)                                                     \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            if (::qdl::Assert::reportFailedAssert(__FILE__, __LINE__, text, nullptr))   \
                QDL_DEBUG_BREAK();                                                      \
        }                                                                               \
    } while (0)

#define QDL_ASSERT_MSG(cond, msg)                                                       \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            if (::qdl::Assert::reportFailedAssert(__FILE__, __LINE__, #cond, msg))      \
                QDL_DEBUG_BREAK();                                                      \
        }                                                                               \
    } while (0)

#define QDL_FAIL_MSG(msg)                                                               \
    do {                                                                                \
        if (::qdl::Assert::reportFailedAssert(__FILE__, __LINE__, nullptr, msg))        \
            QDL_DEBUG_BREAK();                                                          \
    } while (0)

// For destructors and other places that must not throw.
#define QDL_ASSERT_NOTHROW(cond)                                                              \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            if (::qdl::Assert::reportFailedAssertNoThrow(__FILE__, __LINE__, #cond, nullptr)) \
                QDL_DEBUG_BREAK();                                                            \
        }                                                                                     \
    } while (0)

// The object pointer of a member call is not null.
#define QDL_ASSERT_THIS()                                                                   \
    do {                                                                                    \
        if (::qdl::internal::isNullPointer(this)) {                                         \
            if (::qdl::Assert::reportFailedAssert(__FILE__, __LINE__, "this", nullptr))     \
                QDL_DEBUG_BREAK();                                                          \
        }                                                                                   \
    } while (0)

// Asserts and evaluates to the condition, so a site can return its failure value.
#define QDL_CHECK(cond) ((cond) ? true : ::qdl::internal::reportCheck(__FILE__, __LINE__, #cond))
