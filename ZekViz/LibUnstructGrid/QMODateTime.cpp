#include "QMODateTime.h"

#include "qdlAssert.h"
#include "qdlProcessMutex.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

// The C library's time zone functions run under a lock of its own that a child
// does not get back: a thread inside one at a fork would leave the child's first
// file creation waiting for ever. This lock keeps forks out of them.
qdl::ProcessMutex g_timeZoneLock;
const int g_timeZoneForkHandlers = qdl::registerForkHandlers<g_timeZoneLock>();

bool BreakDown(std::time_t t, bool bLocalTime, std::tm* parts)
{
    const std::lock_guard<qdl::ProcessMutex> lock(g_timeZoneLock);
    return bLocalTime ? localtime_r(&t, parts) != nullptr : gmtime_r(&t, parts) != nullptr;
}

} // namespace

void QMGetCurrentDateTime(QMDateTime* pDateTime, bool bLocalTime)
{
    QDL_ASSERT(pDateTime);
    if (!pDateTime) return;

    const std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    const std::chrono::milliseconds sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // Floor division, so instants before 1970 keep a millisecond in 0..999.
    std::int64_t iSeconds = sinceEpoch.count() / 1000;
    std::int64_t iMillis = sinceEpoch.count() % 1000;
    if (iMillis < 0) {
        iMillis += 1000;
        iSeconds -= 1;
    }

    const std::time_t t = static_cast<std::time_t>(iSeconds);
    std::tm parts = {};
    const bool bOk = BreakDown(t, bLocalTime, &parts);
    QDL_ASSERT(bOk);
    if (!bOk) parts = std::tm();

    pDateTime->iYear = parts.tm_year + 1900;
    pDateTime->iMonth = parts.tm_mon + 1;
    pDateTime->iDay = parts.tm_mday;
    pDateTime->iHour = parts.tm_hour;
    pDateTime->iMinute = parts.tm_min;
    pDateTime->iSecond = parts.tm_sec;
    pDateTime->iMilliSecond = static_cast<std::int32_t>(iMillis);
}

int QMCompareDateTime(const QMDateTime& a, const QMDateTime& b)
{
    const std::int32_t fa[7] = {a.iYear, a.iMonth, a.iDay, a.iHour, a.iMinute, a.iSecond, a.iMilliSecond};
    const std::int32_t fb[7] = {b.iYear, b.iMonth, b.iDay, b.iHour, b.iMinute, b.iSecond, b.iMilliSecond};
    for (int i = 0; i < 7; ++i) {
        if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
    }
    return 0;
}

QMString QMDateTimeToIsoString(const QMDateTime& dateTime)
{
    // Integers only: the text does not depend on the locale.
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(dateTime.iYear),
                  static_cast<int>(dateTime.iMonth), static_cast<int>(dateTime.iDay), static_cast<int>(dateTime.iHour),
                  static_cast<int>(dateTime.iMinute), static_cast<int>(dateTime.iSecond));
    return QMString(buffer);
}
