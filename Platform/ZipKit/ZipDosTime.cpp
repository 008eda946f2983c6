#include "detail/ZipFormat.h"
#include "detail/ZipForkHandlers.h"

namespace zipkit::detail {
namespace {

// The C library's time zone functions run under a lock of its own that a child
// does not get back: a thread of the kit inside one at a fork would leave the
// child's first entry time waiting for ever. This lock keeps forks out of them.
std::mutex g_timeZoneLock;
const int g_timeZoneForkHandlers = HoldAcrossFork<g_timeZoneLock>();

} // namespace

void ToDosTime(std::time_t t, std::uint16_t& dosTime, std::uint16_t& dosDate)
{
    std::tm tm{};
    bool known;
    {
        const std::lock_guard<std::mutex> lock(g_timeZoneLock);
        known = localtime_r(&t, &tm) != nullptr;
    }
    if (!known || tm.tm_year < 80) {
        dosTime = 0;
        dosDate = (1 << 5) | 1;  // 1980-01-01
        return;
    }
    if (tm.tm_year > 207)
        tm.tm_year = 207;
    dosTime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    dosDate = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

std::time_t FromDosTime(std::uint16_t dosTime, std::uint16_t dosDate)
{
    std::tm tm{};
    tm.tm_year = ((dosDate >> 9) & 0x7f) + 80;
    tm.tm_mon = ((dosDate >> 5) & 0x0f) - 1;
    tm.tm_mday = dosDate & 0x1f;
    tm.tm_hour = (dosTime >> 11) & 0x1f;
    tm.tm_min = (dosTime >> 5) & 0x3f;
    tm.tm_sec = (dosTime & 0x1f) * 2;
    tm.tm_isdst = -1;
    const std::lock_guard<std::mutex> lock(g_timeZoneLock);
    return std::mktime(&tm);
}

} // namespace zipkit::detail
