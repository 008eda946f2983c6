#pragma once
// Inside the core only: how the framework's loggers reach a core destination.

#include "zekLogDestination.h"
#include "zekPtrRef.h"

#include "qdlLog.h"

#include <exception>
#include <string>

namespace zek {
// Hidden: not part of what libZekCore exports.
namespace internal __attribute__((visibility("hidden"))) {

// The lines the console and file destinations write for an event (UTF-8, no final
// line break), and the core's form of a framework event.
std::string formatLogEvent(const LogEvent& event);
LogEvent fromQdlEvent(const qdl::LogEvent& event);

// A framework destination handing each event to a core destination (held counted). An
// exception of the core destination never leaves log: inside a LogDispatchScope of the
// logging thread the first one is kept for the scope to rethrow; elsewhere it is
// dropped with one line on standard error.
class LogDestinationBridge : public qdl::LogDestination {
public:
    explicit LogDestinationBridge(zek::LogDestination* destination);
    void log(const qdl::LogEvent& event) override;
    qdl::String name() const override;

private:
    PtrRef<zek::LogDestination> m_destination;
};

// Set up by the log manager's logging members around one dispatch.
class LogDispatchScope {
public:
    LogDispatchScope();
    ~LogDispatchScope();
    LogDispatchScope(const LogDispatchScope&) = delete;
    LogDispatchScope& operator=(const LogDispatchScope&) = delete;

    // Rethrows what a destination threw during the scope, if anything.
    void rethrow();
    // Keeps the failure in the innermost scope of this thread; false when there is none.
    static bool keep(std::exception_ptr failure);

private:
    std::exception_ptr m_failure;
    LogDispatchScope* m_outer;
};

} // namespace internal
} // namespace zek
