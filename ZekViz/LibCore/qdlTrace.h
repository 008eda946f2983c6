#pragma once
// Trace lines straight to the console, and a named timer that writes through it.

#include "qdlString.h"

namespace qdl {

class Timer;

class Trace {
public:
    // printf-style; the output is cut after 4,000 characters.
    static void show(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void show(const String& message);
    static void showFileLineMessage(const String& file, int line, const String& message);
    static void showTraceOutput(const String& text, bool addNewLine);

    // Where the lines go; the console by default. Tests may capture them.
    typedef void (*OutputFunction)(const char* text, bool addNewLine);
    static void setOutputFunction(OutputFunction output);
};

class DebugTimer {
public:
    DebugTimer(const char* prefix, bool disabled);
    ~DebugTimer();
    DebugTimer(const DebugTimer&) = delete;
    DebugTimer& operator=(const DebugTimer&) = delete;

    void restart(const char* msg = nullptr);
    void reportTime(const char* msg);
    void reportTimeMS(const char* msg);
    void reportLapTime(const char* msg);
    void reportLapTimeMS(const char* msg);
    void echoMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    String makeMessageStartString(const char* msg);

    Timer* m_timer;
    String* m_prefix;
    int m_messageCount;
};

} // namespace qdl
