#include "qdlLog.h"
#include "qdlSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace qdl {

// --- LogEvent ---

LogEvent::LogEvent() : m_level(1) {}

LogEvent::LogEvent(const String& source, const String& message, int level, const CodeLocation& location)
    : m_source(source), m_message(message), m_level(level), m_location(location)
{
}

LogEvent::LogEvent(const LogEvent& other) = default;

LogEvent& LogEvent::operator=(LogEvent other)
{
    swap(other);
    return *this;
}

void LogEvent::swap(LogEvent& other)
{
    m_source.swap(other.m_source);
    m_message.swap(other.m_message);
    std::swap(m_level, other.m_level);
    m_location.swap(other.m_location);
}

// --- LogDestinationConsole ---

String escapeControlCharacters(const String& text)
{
    const std::u16string& s = text.toStdU16String();
    const auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    if (std::none_of(s.begin(), s.end(), isControl)) return text;
    std::u16string out;
    out.reserve(s.size() + 16);
    for (const char16_t c : s) {
        if (!isControl(c)) {
            out += c;
            continue;
        }
        char escape[8];
        if (c == u'\n') std::snprintf(escape, sizeof(escape), "\\n");
        else if (c == u'\r') std::snprintf(escape, sizeof(escape), "\\r");
        else if (c == u'\t') std::snprintf(escape, sizeof(escape), "\\t");
        else if (c < 0x80) std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned>(c));
        else std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(c));
        for (const char* p = escape; *p; ++p) out += static_cast<char16_t>(*p);
    }
    return String(out);
}

String LogDestinationConsole::formatEvent(const LogEvent& e)
{
    // The message may carry text from a file: escaped, so that each event
    // stays the lines this format gives it.
    const String message = escapeControlCharacters(e.message());
    String text;
    switch (e.level()) {
    case 1: text = String("ERROR: ") + message; break;
    case 2: text = String("warn:  ") + message; break;
    case 3: text = String("info:  ") + message; break;
    case 4: text = String("debug: ") + message; break;
    default: break;
    }
    if (e.level() == 1) {
        const CodeLocation& loc = e.location();
        if (loc.functionName()[0] != '\0') {
            text += String("\n        -func: %1").arg(String(loc.functionName()));
        }
        if (loc.shortFileName()[0] != '\0' || loc.lineNumber() >= 0) {
            text += String("\n        -file: %1(%2)").arg(String(loc.shortFileName())).arg(loc.lineNumber());
        }
    }
    return text;
}

void LogDestinationConsole::log(const LogEvent& logEvent)
{
    writeToConsole(formatEvent(logEvent).toStdUtf8() + "\n");
}

String LogDestinationConsole::name() const
{
    return String("Console");
}

namespace {

// The stream's lock keeps the text whole among threads that write to the
// stream; a fork never waits for it, and the C library makes it anew in the
// child. The bytes bypass the stream's buffer, whose conversion a wide
// orientation would apply and a byte write would fix.
void writeToStream(std::FILE* stream, const std::string& bytes)
{
    flockfile(stream);
    std::fflush(stream);
    const int fd = fileno(stream);
    if (fd < 0) {
        // A stream without a descriptor (a memory stream put in its place).
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::fflush(stream);
    } else {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    funlockfile(stream);
}

} // namespace

void LogDestinationConsole::writeToConsole(const std::string& bytes)
{
    writeToStream(stdout, bytes);
}

void LogDestinationConsole::writeToStdErr(const std::string& bytes)
{
    writeToStream(stderr, bytes);
}

// --- The lock of this copy's logging ---

namespace {

// Constant-initialised: ready for loggers made by static constructors.
ProcessMutex g_logLock;

using LogLock = std::lock_guard<ProcessMutex>;

} // namespace

void LogManager::registerForkHandlers()
{
    static const int registered = qdl::registerForkHandlers<g_logLock>();
    (void)registered;
}

namespace {

// Registered when the library loads: a fork never finds another thread registering.
[[maybe_unused]] const bool g_logForkHandlersAtLoad = (LogManager::registerForkHandlers(), true);

} // namespace

// --- Logger ---

Logger::Logger(const String& name, int logLevel, LogDestination* destination)
    : Logger(name, logLevel, destination, &g_logLock)
{
}

Logger::Logger(const String& name, int logLevel, LogDestination* destination, ProcessMutex* lock)
    : m_name(name), m_logLevel(logLevel), m_destination(destination), m_lock(lock)
{
}

LogDestination* Logger::destination() const
{
    LogLock lock(*m_lock);
    return const_cast<LogDestination*>(m_destination.p());
}

void Logger::setDestination(LogDestination* destination)
{
    // The old destination is released on return, outside the lock.
    swapDestination(destination);
}

ref<LogDestination> Logger::swapDestination(LogDestination* destination)
{
    ref<LogDestination> keep(destination);
    LogLock lock(*m_lock);
    m_destination.swap(keep);
    return keep;
}

ref<LogDestination> Logger::currentDestination() const
{
    LogLock lock(*m_lock);
    return m_destination;
}

void Logger::error(const String& message) { log(message, 1, CodeLocation()); }
void Logger::error(const String& message, const CodeLocation& location) { log(message, 1, location); }
void Logger::warning(const String& message) { log(message, 2, CodeLocation()); }
void Logger::warning(const String& message, const CodeLocation& location) { log(message, 2, location); }
void Logger::info(const String& message) { log(message, 3, CodeLocation()); }
void Logger::info(const String& message, const CodeLocation& location) { log(message, 3, location); }
void Logger::debug(const String& message, const CodeLocation& location) { log(message, 4, location); }

void Logger::logInfoForced(const String& message)
{
    ref<LogDestination> dest = currentDestination();
    if (dest.notNull()) dest->log(LogEvent(m_name, message, 3, CodeLocation()));
}

namespace {

thread_local LogHold* t_hold = nullptr;

} // namespace

void Logger::log(const String& message, int messageLevel, const CodeLocation& location)
{
    if (level() < messageLevel) return;
    deliver(LogEvent(m_name, message, messageLevel, location));
}

void Logger::deliver(const LogEvent& event)
{
    if (t_hold) {
        t_hold->m_kept.push_back(LogHold::Kept{ref<Logger>(this), event});
        return;
    }
    // Holding our own reference keeps the destination alive if it is replaced meanwhile.
    ref<LogDestination> dest = currentDestination();
    if (dest.isNull()) return;
    dest->log(event);
}

// --- LogHold ---

LogHold::LogHold() : m_outer(t_hold), m_active(true) { t_hold = this; }

LogHold::~LogHold()
{
    if (m_active) t_hold = m_outer;
}

void LogHold::release()
{
    if (!m_active) return;
    m_active = false;
    t_hold = m_outer;
    std::vector<Kept> kept;
    kept.swap(m_kept);
    for (Kept& k : kept) k.logger->deliver(k.event);
}

// --- LogManager ---

namespace {

// Never destroyed, so logging from static destructors finds a live manager
// until the exit handler below releases it. Guarded by g_logLock.
LogManager* g_instance = nullptr;

void releaseInstanceAtExit()
{
    LogManager::shutdownInstance();
}

// When the library loads, before any thread can take the lock.
struct AtLoad {
    AtLoad()
    {
        std::atexit(releaseInstanceAtExit);
        LogManager::registerForkHandlers();
    }
} g_atLoad;

} // namespace

LogManager::LogManager() : m_lock(&g_logLock)
{
    m_loggerMap[String()] = new Logger(String(), 2, new LogDestinationConsole, m_lock);
}

LogManager::~LogManager() {}

LogManager* LogManager::instance()
{
    LogLock lock(g_logLock);
    if (!g_instance) {
        g_instance = new LogManager;
        g_instance->addRef();
    }
    return g_instance;
}

void LogManager::setInstance(LogManager* logManager)
{
    LogManager* old;
    {
        LogLock lock(g_logLock);
        if (logManager) logManager->addRef();
        old = g_instance;
        g_instance = logManager;
    }
    if (old) old->release();
}

void LogManager::shutdownInstance()
{
    setInstance(nullptr);
}

Logger* LogManager::find(const String& loggerName)
{
    std::map<String, ref<Logger> >::iterator it = m_loggerMap.find(loggerName);
    return it == m_loggerMap.end() ? nullptr : it->second.p();
}

Logger* LogManager::logger(const String& loggerName)
{
    LogLock lock(*m_lock);
    if (Logger* existing = find(loggerName)) return existing;

    // The parent's settings, else the root's (always in the map).
    Logger* parentLogger = find(nameOfParentLogger(loggerName));
    if (!parentLogger) parentLogger = find(String());
    if (!parentLogger) return nullptr;

    ref<Logger> created = new Logger(loggerName, parentLogger->level(), parentLogger->destination(), m_lock);
    m_loggerMap[loggerName] = created;
    return created.p();
}

Logger* LogManager::rootLogger()
{
    return logger(String());
}

template <typename F>
void LogManager::forEachInSubtree(const String& base, F f)
{
    LogLock lock(*m_lock);
    for (std::map<String, ref<Logger> >::iterator it = m_loggerMap.begin(); it != m_loggerMap.end(); ++it) {
        const String& name = it->first;
        const bool inTree = base.isEmpty() ||
            (name.startsWith(base) && (name.size() == base.size() || name[base.size()] == u'.'));
        if (inTree) f(it->second.p());
    }
}

void LogManager::setLevelRecursive(const String& baseLoggerName, int logLevel)
{
    forEachInSubtree(baseLoggerName, [logLevel](Logger* l) { l->setLevel(logLevel); });
}

void LogManager::setDestinationRecursive(const String& baseLoggerName, LogDestination* destination)
{
    ref<LogDestination> keep(destination);
    // Released on return, once the lock is given back.
    std::vector<ref<LogDestination> > replaced;
    forEachInSubtree(baseLoggerName,
                     [destination, &replaced](Logger* l) { replaced.push_back(l->swapDestination(destination)); });
}

String LogManager::nameOfParentLogger(const String& childName)
{
    const size_t dot = childName.findLast(String("."));
    if (dot == String::npos) return String();
    return String(childName.toStdU16String().substr(0, dot));
}

} // namespace qdl
