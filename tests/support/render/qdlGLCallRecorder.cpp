/*
 * Logs calls with their arguments and works out their results from scripts keyed by slot name. A
 * table's slot appends its call through record, then hands the stored entry to respond, which
 * edits it in place, so the log also shows final results. The query methods walk that log in call
 * order.
 */
#include "qdlGLCallRecorder.h"

#include <cstdio>

namespace qdltest {

namespace {

const GLArg& glCallArg(const GLCall& call, size_t n)
{
    // An index past the end reads as a default GLArg: 0, 0.0, null and empty text. It is static
    // because text() returns a reference into it.
    static const GLArg missing;
    return n < call.args.size() ? call.args[n] : missing;
}

} // namespace

std::int64_t GLCall::i(size_t n) const
{
    return glCallArg(*this, n).integer;
}

std::uint64_t GLCall::u(size_t n) const
{
    return static_cast<std::uint64_t>(glCallArg(*this, n).integer);
}

double GLCall::f(size_t n) const
{
    return glCallArg(*this, n).real;
}

const void* GLCall::p(size_t n) const
{
    return glCallArg(*this, n).pointer;
}

const std::string& GLCall::text(size_t n) const
{
    return glCallArg(*this, n).text;
}

std::string GLCall::str() const
{
    std::string s = name + "(";
    for (size_t n = 0; n < args.size(); ++n) {
        if (n > 0) s += ", ";
        const GLArg& a = args[n];
        // Large enough for a 64-bit integer, at most 20 characters with its sign. Arguments 3 and
        // 0.5 read "3, 0.5".
        char buffer[64];
        switch (a.kind) {
        case GLArg::INTEGER: std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(a.integer)); break;
        case GLArg::REAL: std::snprintf(buffer, sizeof(buffer), "%g", a.real); break;
        case GLArg::POINTER: std::snprintf(buffer, sizeof(buffer), "%s", a.pointer ? "ptr" : "null"); break;
        }
        s += buffer;
    }
    return s + ")";
}

GLCallRecorder::GLCallRecorder() {}

GLCallRecorder::~GLCallRecorder() {}

std::vector<std::string> GLCallRecorder::callNames() const
{
    std::vector<std::string> names;
    for (const GLCall& c : m_calls) names.push_back(c.name);
    return names;
}

std::vector<std::string> GLCallRecorder::callTexts() const
{
    std::vector<std::string> texts;
    for (const GLCall& c : m_calls) texts.push_back(c.str());
    return texts;
}

std::vector<GLCall> GLCallRecorder::callsNamed(const std::string& name) const
{
    std::vector<GLCall> found;
    for (const GLCall& c : m_calls)
        if (c.name == name) found.push_back(c);
    return found;
}

size_t GLCallRecorder::count(const std::string& name) const
{
    size_t n = 0;
    for (const GLCall& c : m_calls)
        if (c.name == name) ++n;
    return n;
}

void GLCallRecorder::clearCalls()
{
    // Hooks, built-ins and unread queued results stay in force; references obtained from record
    // end here.
    m_calls.clear();
}

void GLCallRecorder::onCall(const std::string& name, Hook hook)
{
    m_hooks[name] = hook;
}

void GLCallRecorder::scriptReturns(const std::string& name, std::vector<std::int64_t> values)
{
    // Appends, so {5} followed by {7} answers 5, then 7.
    std::deque<std::int64_t>& queue = m_returns[name];
    queue.insert(queue.end(), values.begin(), values.end());
}

void GLCallRecorder::setBuiltin(const std::string& name, Hook hook)
{
    m_builtins[name] = hook;
}

void GLCallRecorder::respond(GLCall& call)
{
    std::map<std::string, Hook>::iterator builtin = m_builtins.find(call.name);
    if (builtin != m_builtins.end()) builtin->second(call);
    std::map<std::string, Hook>::iterator hook = m_hooks.find(call.name);
    if (hook != m_hooks.end()) hook->second(call);
    // The queued value has the last word: if a hook sets 2 and the queue holds {5}, two calls
    // return 5, then 2.
    std::map<std::string, std::deque<std::int64_t> >::iterator scripted = m_returns.find(call.name);
    if (scripted != m_returns.end() && !scripted->second.empty()) {
        call.result = scripted->second.front();
        scripted->second.pop_front();
    }
}

} // namespace qdltest
