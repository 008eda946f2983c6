#pragma once
// Logging and text helpers shared by the public API's implementation.

#include "QMOString.h"
#include "qdlLog.h"
#include "zekStr.h"

namespace zek {
namespace qmfx {

// The logger "zek.comp.qmfx" of the current framework log manager (the core
// library's one once the component is initialised). Looked up on every call,
// since initialising the component replaces the manager.
qdl::Logger* apiLogger();

// Text between zek::Str and QMString, as wide characters, unchanged.
QMString QMFromStr(const zek::Str& str);
zek::Str QMToStr(const QMString& str);
// QMToStr of a text read from the entry; memory that runs out gives false and
// an empty text, with an error naming the entry.
bool QMToStrOfEntry(const QMString& text, const QMString& entry, zek::Str* str);

// A message text given as an ASCII literal.
inline qdl::String Q(const char* text) { return qdl::String(text); }

} // namespace qmfx
} // namespace zek

// Logs an error on "zek.comp.qmfx"; msg (a qdl::String expression, e.g. with
// .arg()) is built only when errors are let through.
#define QMFX_API_ERROR(msg) QDL_LOG_ERROR(::zek::qmfx::apiLogger(), (msg))
