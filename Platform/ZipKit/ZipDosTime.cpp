#include "detail/ZipFormat.h"

namespace zipkit::detail {

void ToDosTime(std::time_t t, std::uint16_t& dosTime, std::uint16_t& dosDate)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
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
    return std::mktime(&tm);
}

} // namespace zipkit::detail
