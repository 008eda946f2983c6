#pragma once
// Logging and text helpers shared by the public API's implementation.

#include "QMOString.h"
#include "qdlLog.h"
#include "zekStr.h"

#include <new>

namespace zek {
namespace qmfx {

// The logger "zek.comp.qmfx" of the current framework log manager (the core
// library's one once the component is initialised). Looked up on every call,
// since initialising the component replaces the manager.
qdl::Logger* apiLogger();

// Text between zek::Str and QMString, as wide characters, unchanged.
QMString QMFromStr(const zek::Str& str);
zek::Str QMToStr(const QMString& str);
// Logs that memory ran out while reading what (a logging that fails too is dropped).
void logOutOfMemory(const char* what) noexcept;

// The result of read, or failure with the error of logOutOfMemory when an
// allocation fails in it: no std::bad_alloc leaves a read of the API.
template <class R, class F>
R readOrFailure(const char* what, R failure, F read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        logOutOfMemory(what);
        return failure;
    }
}

// A message text given as an ASCII literal.
inline qdl::String Q(const char* text) { return qdl::String(text); }

} // namespace qmfx
} // namespace zek

// Logs an error on "zek.comp.qmfx"; msg (a qdl::String expression, e.g. with
// .arg()) is built only when errors are let through.
#define QMFX_API_ERROR(msg) QDL_LOG_ERROR(::zek::qmfx::apiLogger(), (msg))
