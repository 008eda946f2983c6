/*
 * Carries events from the framework's loggers to a core destination and formats them as text. The
 * bridge converts an event and calls the destination; what that throws is caught and offered to
 * the innermost dispatch scope of the same thread. Scopes form a per-thread stack linked through
 * m_outer, so a destination that itself logs through the log manager gets a scope of its own.
 */
#include "zekLogDispatch.h"
#include "zekConvert.h"
#include "zekInternal.h"

namespace zek {
namespace internal {

namespace {
thread_local LogDispatchScope* logDispatchInnermost = nullptr;
} // namespace

std::string formatLogEvent(const LogEvent& event)
{
    // The framework's location borrows its texts, which live as long as `location`.
    const CodeLocation location = event.location();
    const qdl::LogEvent framework(Convert::toQdlString(event.source()), Convert::toQdlString(event.message()),
                                  event.level(),
                                  qdl::CodeLocation(location.fileName(), location.functionName(),
                                                    location.functionName(), location.lineNumber()));
    return fromQdlString(qdl::LogDestinationConsole::formatEvent(framework)).toUtf8();
}

LogEvent fromQdlEvent(const qdl::LogEvent& event)
{
    const qdl::CodeLocation& l = event.location();
    // A caller's destination never sees a control character of the message.
    return LogEvent(fromQdlString(event.source()), event.level(),
                    fromQdlString(qdl::escapeControlCharacters(event.message())),
                    CodeLocation(l.fileName(), l.functionName(), l.lineNumber()));
}

LogDestinationBridge::LogDestinationBridge(zek::LogDestination* destination) : m_destination(destination) {}

void LogDestinationBridge::log(const qdl::LogEvent& event)
{
    try {
        m_destination->log(fromQdlEvent(event));
    } catch (...) {
        if (LogDispatchScope::keep(std::current_exception())) return;
        const char* what = "unknown exception";
        try {
            // Thrown again only to read its text; an exception not derived from std::exception
            // keeps the default wording.
            throw;
        } catch (const std::exception& e) {
            // The text belongs to the exception, which the outer handler keeps alive until the
            // line is written.
            what = e.what();
        } catch (...) {
        }
        qdl::LogDestinationConsole::writeToStdErr(std::string("Log destination failed, event dropped: ") + what + "\n");
    }
}

qdl::String LogDestinationBridge::name() const
{
    try {
        return Convert::toQdlString(m_destination->targetName());
    } catch (...) {
        return qdl::String();
    }
}

LogDispatchScope::LogDispatchScope() : m_outer(logDispatchInnermost)
{
    logDispatchInnermost = this;
}

LogDispatchScope::~LogDispatchScope()
{
    // Scopes live on the stack and end in reverse order, so the outer one becomes innermost again.
    logDispatchInnermost = m_outer;
}

void LogDispatchScope::rethrow()
{
    if (!m_failure) return;
    std::exception_ptr failure = m_failure;
    // Cleared before the throw, so a second call throws nothing.
    m_failure = nullptr;
    std::rethrow_exception(failure);
}

bool LogDispatchScope::keep(std::exception_ptr failure)
{
    LogDispatchScope* scope = logDispatchInnermost;
    if (!scope) return false;
    // The first failure wins; a later one is discarded but still reported as kept, so no line is
    // written for it.
    if (!scope->m_failure) scope->m_failure = failure;
    return true;
}

} // namespace internal
} // namespace zek
