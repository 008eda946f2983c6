#pragma once
// Named loggers in a dotted tree, their manager and the console destination.

#include "qdlCodeLocation.h"
#include "qdlObject.h"
#include "qdlProcessMutex.h"
#include "qdlString.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace qdl {

class LogEvent {
public:
    LogEvent();
    LogEvent(const String& source, const String& message, int level, const CodeLocation& location);
    LogEvent(const LogEvent& other);
    LogEvent& operator=(LogEvent other);
    void swap(LogEvent& other);

    const String& source() const { return m_source; }
    const String& message() const { return m_message; }
    int level() const { return m_level; }
    const CodeLocation& location() const { return m_location; }

private:
    String m_source;
    String m_message;
    int m_level;
    CodeLocation m_location;
};

class LogDestination : public Object {
public:
    virtual ~LogDestination() {}
    virtual void log(const LogEvent& logEvent) = 0;
    virtual String name() const = 0;
};

// The text with every C0 and C1 control character (and DEL) written as an
// escape: \n, \r, \t, \xHH below U+0080, \uHHHH above. Texts from files
// reach the logs through it, so they cannot forge or hide log lines.
String escapeControlCharacters(const String& text);

// Writes formatted lines to standard output in UTF-8, whatever the process
// locale, each whole under the stream's own lock (which the C library gives a
// forked child free).
class LogDestinationConsole : public LogDestination {
public:
    void log(const LogEvent& logEvent) override;
    String name() const override;

    // The bytes as they are to standard output or standard error: under the
    // stream's own lock, after what the stream holds, in one write to its
    // descriptor while it takes them all. Neither the stream's orientation (a
    // host writing wide text) nor the locale changes them, and the stream
    // keeps the orientation it had.
    static void writeToConsole(const std::string& bytes);
    static void writeToStdErr(const std::string& bytes);
    // The text written for an event, without the final line break.
    static String formatEvent(const LogEvent& logEvent);
};

class Logger : public Object {
public:
    Logger(const String& name, int logLevel, LogDestination* destination);

    const String& name() const { return m_name; }
    // The level may change while other threads log.
    int level() const { return m_logLevel.load(std::memory_order_relaxed); }
    void setLevel(int logLevel) { m_logLevel.store(logLevel, std::memory_order_relaxed); }
    // Raw pointer kept alive by this logger until it is replaced.
    LogDestination* destination() const;
    void setDestination(LogDestination* destination);

    void error(const String& message);
    void error(const String& message, const CodeLocation& location);
    void warning(const String& message);
    void warning(const String& message, const CodeLocation& location);
    void info(const String& message);
    void info(const String& message, const CodeLocation& location);
    void debug(const String& message, const CodeLocation& location);

    bool isErrorEnabled() const { return level() >= 1; }
    bool isWarningEnabled() const { return level() >= 2; }
    bool isInfoEnabled() const { return level() >= 3; }
    bool isDebugEnabled() const { return level() >= 4; }

    void logInfoForced(const String& message);
    void log(const String& message, int messageLevel, const CodeLocation& location);

private:
    friend class LogHold;
    friend class LogManager;
    // A logger of a manager: it shares the manager's lock.
    Logger(const String& name, int logLevel, LogDestination* destination, ProcessMutex* lock);
    ref<LogDestination> currentDestination() const;
    // Installs the destination; the one it replaces, for the caller to release
    // once no lock is held (its destructor may be a caller's code).
    ref<LogDestination> swapDestination(LogDestination* destination);
    // Sends the event to the thread's hold, if any, else to the destination.
    void deliver(const LogEvent& event);

    String m_name;
    std::atomic<int> m_logLevel;
    ref<LogDestination> m_destination;
    // Guards m_destination, so a destination can be replaced while another
    // thread logs: the lock of this copy of the framework's logging, or of the
    // manager that made the logger (see LogManager). Destinations are called
    // outside it.
    ProcessMutex* const m_lock;
};

// Keeps what this thread logs while it lives instead of sending it: release()
// sends the events on in their order (to an enclosing hold, if any); a hold
// destroyed without release() drops them. For work that may be tried again,
// whose abandoned tries must not be reported.
class LogHold {
public:
    LogHold();
    ~LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;
    void release();

private:
    friend class Logger;
    struct Kept {
        ref<Logger> logger;
        LogEvent event;
    };
    std::vector<Kept> m_kept;
    LogHold* m_outer;
    bool m_active;
};

// Each library built on the framework has its own copy of this code, with its
// own process-wide lock (a ProcessMutex), which guards its instance, the
// loggers of the managers it made and their destinations; a manager and its
// loggers keep a pointer to the lock of the copy that made them, so that any
// copy's code working on them takes that one. No other lock is taken and no
// caller's code runs while it is held, and its fork handlers, registered when
// the library loads, leave it free in a forked child.
class LogManager : public Object {
public:
    LogManager();
    ~LogManager();

    // The process-wide manager, created on first use. Not counted for the caller.
    static LogManager* instance();
    static void setInstance(LogManager* logManager);
    static void shutdownInstance();
    // Registers the fork handlers of this copy's lock, once (done when the
    // library loads). Code that takes a lock of its own around logging calls
    // it before registering that lock's handlers, so that a fork takes that
    // lock first.
    static void registerForkHandlers();

    Logger* logger(const String& loggerName);
    Logger* rootLogger();
    void setLevelRecursive(const String& baseLoggerName, int logLevel);
    void setDestinationRecursive(const String& baseLoggerName, LogDestination* destination);

    static String nameOfParentLogger(const String& childName);

private:
    Logger* find(const String& loggerName);
    template <typename F> void forEachInSubtree(const String& baseLoggerName, F f);

    std::map<String, ref<Logger> > m_loggerMap;
    ProcessMutex* const m_lock;  // guards m_loggerMap
};

} // namespace qdl

// Logging helpers that format nothing for a suppressed message.
#define QDL_LOG_ERROR(logger, msg)   do { ::qdl::Logger* l_ = (logger); if (l_ && l_->isErrorEnabled()) l_->error((msg), QDL_CODE_LOCATION); } while (0)
#define QDL_LOG_WARNING(logger, msg) do { ::qdl::Logger* l_ = (logger); if (l_ && l_->isWarningEnabled()) l_->warning((msg), QDL_CODE_LOCATION); } while (0)
#define QDL_LOG_INFO(logger, msg)    do { ::qdl::Logger* l_ = (logger); if (l_ && l_->isInfoEnabled()) l_->info((msg), QDL_CODE_LOCATION); } while (0)
#define QDL_LOG_DEBUG(logger, msg)   do { ::qdl::Logger* l_ = (logger); if (l_ && l_->isDebugEnabled()) l_->debug((msg), QDL_CODE_LOCATION); } while (0)
