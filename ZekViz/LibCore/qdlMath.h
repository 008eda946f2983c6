#pragma once
// Numeric helpers: angles, thin forms of the C mathematics functions, rounding,
// powers of two, the "undefined" marker test, relative equality and CRC-32.

#include "qdlAssert.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qdl {

namespace internal {

struct Crc32Table {
    std::uint32_t entry[256];
};

// The table of the reflected CRC-32 polynomial 0xEDB88320 (IEEE 802.3, zlib), built at compile time.
constexpr Crc32Table makeCrc32Table()
{
    Crc32Table table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table.entry[n] = c;
    }
    return table;
}

inline constexpr Crc32Table kCrc32Table = makeCrc32Table();

// A double narrowed to float as IEEE arithmetic does it, without undefined behaviour:
// values beyond the float range become infinities, NaN stays NaN.
inline float narrowToFloat(double d)
{
    // FLT_MAX plus half its last place: from here on, rounding to float gives infinity.
    constexpr double overflowBound = 0x1.ffffffp127;
    if (d >= overflowBound) return HUGE_VALF;
    if (d <= -overflowBound) return -HUGE_VALF;
    return static_cast<float>(d);
}

template <typename T, typename U>
inline T convertValue(U value)
{
    return static_cast<T>(value);
}
template <>
inline float convertValue<float, double>(double value)
{
    return narrowToFloat(value);
}

} // namespace internal

class Math {
public:
    Math() = delete;

    static constexpr float PI_F = 3.1415927f;
    static constexpr double PI_D = 3.141592653589793;

    static float toRadians(float x) { return x * PI_F / 180.0f; }
    static double toRadians(double x) { return x * PI_D / 180.0; }
    static float toDegrees(float x) { return x * 180.0f / PI_F; }
    static double toDegrees(double x) { return x * 180.0 / PI_D; }

    static float cos(float x) { return std::cos(x); }
    static double cos(double x) { return std::cos(x); }
    static float sin(float x) { return std::sin(x); }
    static double sin(double x) { return std::sin(x); }
    static float tan(float x) { return std::tan(x); }
    static double tan(double x) { return std::tan(x); }
    static float acos(float x) { return std::acos(x); }
    static double acos(double x) { return std::acos(x); }
    static float asin(float x) { return std::asin(x); }
    static double asin(double x) { return std::asin(x); }
    static float atan(float x) { return std::atan(x); }
    static double atan(double x) { return std::atan(x); }
    static float sqrt(float x) { return std::sqrt(x); }
    static double sqrt(double x) { return std::sqrt(x); }
    static float floor(float x) { return std::floor(x); }
    static double floor(double x) { return std::floor(x); }
    static float ceil(float x) { return std::ceil(x); }
    static double ceil(double x) { return std::ceil(x); }
    // Halves round towards positive infinity: 2.5 gives 3, -2.5 gives -2.
    static float round(float x) { return std::floor(x + 0.5f); }
    static double round(double x) { return std::floor(x + 0.5); }
    static float fmod(float x, float y) { return std::fmod(x, y); }
    static double fmod(double x, double y) { return std::fmod(x, y); }
    static float log10(float x) { return std::log10(x); }
    static double log10(double x) { return std::log10(x); }

    static constexpr bool isPow2(std::uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

    // The smallest power of two not below x; 0 gives 1, anything above 2^31 gives 0.
    static constexpr std::uint32_t roundUpPow2(std::uint32_t x)
    {
        if (x == 0) return 1;
        if (x > 0x80000000u) return 0;
        --x;
        x |= x >> 1;
        x |= x >> 2;
        x |= x >> 4;
        x |= x >> 8;
        x |= x >> 16;
        return x + 1;
    }

    // At or above the threshold, or NaN.
    static bool isUndefined(double x) { return !(x < 1e308); }
    static bool isUndefined(float x) { return !(x < 2.99e38f); }

    static bool isRelativelyEqual(double a, double b)
    {
        const double absA = std::fabs(a);
        const double absB = std::fabs(b);
        if (absA <= 1e-12 && absB <= 1e-12) return true;
        const double reference = (absA > absB) ? a : b;
        const double compared = (absA > absB) ? b : a;
        if (compared == 0.0) return false;
        const double ratio = compared / reference;
        return ratio >= 0.999999999999 && ratio <= 1.000000000001;
    }

    // The CRC-32 of zip and PNG; 0 for no bytes.
    static std::uint32_t crc32(const void* data, size_t numBytes)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        std::uint32_t crc = 0xFFFFFFFFu;
        if (p) {
            for (size_t i = 0; i < numBytes; ++i) crc = (crc >> 8) ^ internal::kCrc32Table.entry[(crc ^ p[i]) & 0xFFu];
        }
        return ~crc;
    }
    // The CRC-32 of the bytes of a zero-terminated text, the terminator excluded.
    static std::uint32_t crc32(const char* text) { return crc32(text, text ? std::strlen(text) : 0); }
};

template <typename T>
inline T abs(const T& x)
{
    return x >= 0 ? x : -x;
}

// -1 below zero, otherwise 1 (also for 0 and -0).
template <typename T>
inline int sign(const T& x)
{
    return x < 0 ? -1 : 1;
}

template <typename T>
inline bool valueInRange(const T& value, const T& minVal, const T& maxVal)
{
    QDL_ASSERT(minVal <= maxVal);
    return minVal <= value && value <= maxVal;
}

} // namespace qdl
