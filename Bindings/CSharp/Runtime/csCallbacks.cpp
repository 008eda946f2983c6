/*
 * Keeps the managed callbacks in one process-wide table per library and routes error reports and
 * returned strings through them. Registration stores the pointers; a report picks its slot, calls
 * it if filled and otherwise prints a line to standard error. Reporting does not unwind: control
 * comes back to the native caller, which still has to return a value of its own.
 */
#include "csCallbacks.h"

#include <atomic>
#include <cstdio>

namespace cs {

namespace {

// Written by the registration exports, read by every report: atomics, so that a report
// on another thread reads a whole pointer.
struct CallbackTables {
    std::atomic<ExceptionCallback> exceptions[ExceptionKindCount];
    std::atomic<ArgumentCallback> arguments[ArgumentKindCount];
    std::atomic<StringCallback> string;
    std::atomic<WStringCallback> wstring;
};

// Zero-initialised before any code runs: every slot starts empty.
CallbackTables callbacksTables;

// Indexed by ExceptionKind, so the order must follow the enumeration: entry 6 is IOException in
// both.
const char* const callbacksExceptionNames[ExceptionKindCount] = {
    "ApplicationException", "ArithmeticException",  "DivideByZeroException", "IndexOutOfRangeException",
    "InvalidCastException", "InvalidOperationException", "IOException",     "NullReferenceException",
    "OutOfMemoryException", "OverflowException",    "SystemException"};
const char* const callbacksArgumentNames[ArgumentKindCount] = {"ArgumentException", "ArgumentNullException",
                                                               "ArgumentOutOfRangeException"};

// Passing a null pointer to a %s conversion is undefined, hence the substitute text.
const char* callbacksText(const char* text)
{
    return text ? text : "(null)";
}

} // namespace

void registerExceptionCallbacks(const ExceptionCallback (&callbacks)[ExceptionKindCount])
{
    // A null entry simply leaves its slot empty, and reports of that kind then go to standard
    // error.
    for (int i = 0; i < ExceptionKindCount; ++i) callbacksTables.exceptions[i].store(callbacks[i]);
}

void registerArgumentCallbacks(const ArgumentCallback (&callbacks)[ArgumentKindCount])
{
    for (int i = 0; i < ArgumentKindCount; ++i) callbacksTables.arguments[i].store(callbacks[i]);
}

void registerStringCallback(StringCallback callback)
{
    callbacksTables.string.store(callback);
}

void registerWStringCallback(WStringCallback callback)
{
    callbacksTables.wstring.store(callback);
}

void SetPendingException(int kind, const char* message)
{
    if (kind < 0 || kind >= ExceptionKindCount) kind = ApplicationException;
    // Loaded once, so the pointer tested is the pointer called even if another thread registers
    // meanwhile.
    if (const ExceptionCallback callback = callbacksTables.exceptions[kind].load()) {
        callback(message);
        return;
    }
    std::fprintf(stderr, "C# binding: %s with no managed callback registered: %s\n", callbacksExceptionNames[kind],
                 callbacksText(message));
}

void SetPendingArgumentException(int kind, const char* message, const char* paramName)
{
    if (kind < 0 || kind >= ArgumentKindCount) kind = ArgumentException;
    if (const ArgumentCallback callback = callbacksTables.arguments[kind].load()) {
        callback(message, paramName);
        return;
    }
    // An out-of-range list index reported here has no message and reads
    // "ArgumentOutOfRangeException with no managed callback registered: (null) (parameter index)".
    std::fprintf(stderr, "C# binding: %s with no managed callback registered: %s (parameter %s)\n",
                 callbacksArgumentNames[kind], callbacksText(message), callbacksText(paramName));
}

// The handle comes straight from the callback and is not kept here.
void* managedString(const char* text)
{
    if (const StringCallback callback = callbacksTables.string.load()) return callback(text);
    SetPendingException(ApplicationException, "No managed string callback registered");
    return nullptr;
}

} // namespace cs
