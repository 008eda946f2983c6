#pragma once
// Wall-clock date and time of the grid library.

#include "QMOString.h"

#include <cstdint>

// A calendar date and time of day, field by field. The day of the week is not held.
struct QMDateTime {
    std::int32_t iYear;        // four digits
    std::int32_t iMonth;       // 1 to 12
    std::int32_t iDay;         // day of the month, 1 to 31
    std::int32_t iHour;        // 0 to 23
    std::int32_t iMinute;      // 0 to 59
    std::int32_t iSecond;      // 0 to 59
    std::int32_t iMilliSecond; // 0 to 999
};

// Fills *pDateTime from the local wall-clock time when bLocalTime is true, else from
// the coordinated universal time. A null pointer is reported and nothing is written.
void QMGetCurrentDateTime(QMDateTime* pDateTime, bool bLocalTime);

// -1, 0 or 1 at the first field that differs, in record order (year first,
// millisecond last).
int QMCompareDateTime(const QMDateTime& a, const QMDateTime& b);

// "YYYY-MM-DDThh:mm:ss" ("%04d-%02d-%02dT%02d:%02d:%02d"); no milliseconds, no zone.
QMString QMDateTimeToIsoString(const QMDateTime& dateTime);
