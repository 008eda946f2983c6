#pragma once
// The managed side's callbacks of one native library: the exception table (11 slots),
// the argument-exception table (3 slots) and the two string callbacks. Each library
// compiles this runtime in and so keeps its own tables; its registration exports
// (CS_DEFINE_REGISTRATION) fill them once, before any other call. A report that finds
// its slot empty goes to standard error instead: an empty slot is never called.

#define CS_EXPORT extern "C" __attribute__((visibility("default")))

namespace cs {

using ExceptionCallback = void (*)(const char* message);
using ArgumentCallback = void (*)(const char* message, const char* paramName);
// Returns an opaque handle standing for a managed copy of the text.
using StringCallback = void* (*)(const char* text);
using WStringCallback = void* (*)(const char16_t* text);

// Slots of the exception table, in the registration export's parameter order.
enum ExceptionKind {
    ApplicationException = 0,
    ArithmeticException,
    DivideByZeroException,
    IndexOutOfRangeException,
    InvalidCastException,
    InvalidOperationException,
    IOException,
    NullReferenceException,
    OutOfMemoryException,
    OverflowException,
    SystemException,
    ExceptionKindCount
};

// Slots of the argument-exception table.
enum ArgumentKind { ArgumentException = 0, ArgumentNullException, ArgumentOutOfRangeException, ArgumentKindCount };

void registerExceptionCallbacks(const ExceptionCallback (&callbacks)[ExceptionKindCount]);
void registerArgumentCallbacks(const ArgumentCallback (&callbacks)[ArgumentKindCount]);
void registerStringCallback(StringCallback callback);
void registerWStringCallback(WStringCallback callback);

// Records a pending managed exception of the kind; a kind outside the table uses slot 0.
void SetPendingException(int kind, const char* message);
// The same for the argument exceptions; message and parameter name may be null.
void SetPendingArgumentException(int kind, const char* message, const char* paramName);

// The managed string of zero-terminated UTF-8 text: the string callback's handle for it.
// Without a registered callback an application exception is reported and null returned.
void* managedString(const char* text);

} // namespace cs

// The four registration exports of a library, named with its suffix (qmfx, core).
#define CS_REGISTRATION_EXPORTS(suffix, body)                                                                       \
    CS_EXPORT void SWIGRegisterExceptionCallbacks_##suffix(                                                        \
        cs::ExceptionCallback application, cs::ExceptionCallback arithmetic, cs::ExceptionCallback divideByZero,   \
        cs::ExceptionCallback indexOutOfRange, cs::ExceptionCallback invalidCast,                                   \
        cs::ExceptionCallback invalidOperation, cs::ExceptionCallback io, cs::ExceptionCallback nullReference,     \
        cs::ExceptionCallback outOfMemory, cs::ExceptionCallback overflow, cs::ExceptionCallback system)          \
        body(cs::registerExceptionCallbacks({application, arithmetic, divideByZero, indexOutOfRange, invalidCast,  \
                                             invalidOperation, io, nullReference, outOfMemory, overflow, system})) \
    CS_EXPORT void SWIGRegisterExceptionArgumentCallbacks_##suffix(                                                \
        cs::ArgumentCallback argument, cs::ArgumentCallback argumentNull, cs::ArgumentCallback argumentOutOfRange) \
        body(cs::registerArgumentCallbacks({argument, argumentNull, argumentOutOfRange}))                          \
    CS_EXPORT void SWIGRegisterStringCallback_##suffix(cs::StringCallback callback)                                \
        body(cs::registerStringCallback(callback))                                                                 \
    CS_EXPORT void SWIGRegisterWStringCallback_##suffix(cs::WStringCallback callback)                              \
        body(cs::registerWStringCallback(callback))

#define CS_REGISTRATION_DECLARE(call) ;
#define CS_REGISTRATION_DEFINE(call) { call; }
// In the library's header: the declarations; in one source file of it: the definitions.
#define CS_DECLARE_REGISTRATION(suffix) CS_REGISTRATION_EXPORTS(suffix, CS_REGISTRATION_DECLARE)
#define CS_DEFINE_REGISTRATION(suffix) CS_REGISTRATION_EXPORTS(suffix, CS_REGISTRATION_DEFINE)
