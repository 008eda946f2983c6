/*
 * Formats trace text and passes it to one replaceable output function shared by the whole program.
 * The show() overloads and the file-and-line form all end in showTraceOutput(), which converts the
 * text to ASCII for that function. DebugTimer adds a running message number and an optional prefix
 * to its lines; when disabled it creates no Timer, and that null pointer turns its reporting
 * methods into no-ops.
 */
#include "qdlTrace.h"
#include "qdlLog.h"
#include "qdlTimer.h"

#include <cstdarg>
#include <cstdio>

namespace qdl {

namespace {

void writeToStdout(const char* text, bool addNewLine)
{
    LogDestinationConsole::writeToConsole(std::string(text) + (addNewLine ? "\n" : ""));
}

Trace::OutputFunction g_output = writeToStdout;

const size_t kFormatBufferSize = 4001;

String formatToString(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    buffer[0] = '\0';
    // vsnprintf cuts longer output to 4000 characters plus the terminator; a null format leaves
    // the empty string set above.
    if (format) std::vsnprintf(buffer, sizeof(buffer), format, args);
    buffer[kFormatBufferSize - 1] = '\0';
    return String(buffer);
}

} // namespace

void Trace::setOutputFunction(OutputFunction output)
{
    g_output = output ? output : writeToStdout;
}

void Trace::show(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const String text = formatToString(format, args);
    va_end(args);
    showTraceOutput(text, true);
}

void Trace::show(const String& message)
{
    showTraceOutput(message, true);
}

void Trace::showFileLineMessage(const String& file, int line, const String& message)
{
    String text = file + String("(") + String(line) + String(")");
    if (!message.isEmpty()) text += String(": msg: ") + message;
    // Picks the String overload, so percent signs in the file name or message are not read as
    // format directives.
    show(text);
}

void Trace::showTraceOutput(const String& text, bool addNewLine)
{
    // The named local keeps the characters alive while the output function uses the pointer.
    const CharArray ascii = text.toAscii();
    g_output(ascii.data(), addNewLine);
}

DebugTimer::DebugTimer(const char* prefix, bool disabled) : m_timer(nullptr), m_prefix(nullptr), m_messageCount(0)
{
    if (disabled) return;
    if (prefix) m_prefix = new String(prefix);
    m_timer = new Timer;
}

DebugTimer::~DebugTimer()
{
    delete m_prefix;
    delete m_timer;
}

String DebugTimer::makeMessageStartString(const char* msg)
{
    String text(m_messageCount);
    if (m_prefix) text += String(": ") + *m_prefix;
    if (msg) text += String(": ") + String(msg);
    // Numbers start at 0 and advance per message built, so a restart() without a message uses
    // none.
    ++m_messageCount;
    return text;
}

void DebugTimer::restart(const char* msg)
{
    if (!m_timer) return;
    m_timer->restart();
    if (msg) Trace::show(makeMessageStartString(msg));
}

void DebugTimer::reportTime(const char* msg)
{
    if (!m_timer) return;
    Trace::show(makeMessageStartString(msg) + String(": ") + String::number(m_timer->time(), 'f', 6) + String(" sec"));
}

void DebugTimer::reportTimeMS(const char* msg)
{
    if (!m_timer) return;
    Trace::show(makeMessageStartString(msg) + String(": ") + String::number(m_timer->time() * 1000.0, 'f', 3) +
                String(" ms"));
}

void DebugTimer::reportLapTime(const char* msg)
{
    if (!m_timer) return;
    Trace::show(makeMessageStartString(msg) + String(": ") + String::number(m_timer->lapTime(), 'f', 6) +
                String(" sec"));
}

void DebugTimer::reportLapTimeMS(const char* msg)
{
    if (!m_timer) return;
    // lapTime() also moves the lap mark, so the next lap report starts here; a lap of 0.0125
    // seconds is passed on as 12.5.
    Trace::show(makeMessageStartString(msg) + String(": ") + String::number(m_timer->lapTime() * 1000.0, 'f', 3) +
                String(" ms"));
}

void DebugTimer::echoMessage(const char* format, ...)
{
    if (!m_timer) return;
    va_list args;
    va_start(args, format);
    const String text = formatToString(format, args);
    va_end(args);
    // The temporary ASCII array lives until the end of this statement, long enough for the message
    // to be built from it.
    Trace::show(makeMessageStartString(text.toAscii().data()));
}

} // namespace qdl
