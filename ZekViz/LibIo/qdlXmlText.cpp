/*
 * Converts strings and numbers to the text stored in the XML tree and back. On the way in,
 * characters XML cannot hold are replaced; on the way out, bytes are checked for UTF-8 before
 * decoding. Integers are read by one template with an overflow check for each digit, and
 * floating-point numbers by strtod_l with one cached C locale, so the process locale has no
 * influence on reading. The parse functions write their output only on success.
 */
#include "qdlXmlText.h"
#include "qdlMath.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace qdl {
namespace internal {

namespace {

inline bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Sequences of a lead byte and its continuation bytes, as String::fromUtf8 decodes them.
bool isUtf8(const std::string& s)
{
    // Only lengths and continuation bits are tested, not the code point values. Bytes are taken as
    // unsigned so that the range tests also work where char is signed.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned b = p[i];
        size_t len;
        if (b < 0x80) len = 1;
        else if (b >= 0xC0 && b < 0xE0) len = 2;
        else if (b >= 0xE0 && b < 0xF0) len = 3;
        else if (b >= 0xF0 && b < 0xF8) len = 4;
        else return false;
        // The length test must come before the loop below, which reads the continuation bytes; a
        // sequence cut off at the end of the string fails here.
        if (b == 0 || i + len > n) return false;
        for (size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

locale_t cLocale()
{
    // Made once on first use and kept for the life of the process, so callers must not free it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_cLocaleAtLoad = (cLocale(), true);

template <typename T>
bool parseInteger(const char* text, T* value)
{
    if (!text) return false;
    const char* p = text;
    while (isCSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    // A digit has to follow the sign directly: "- 5" and "+" are refused.
    if (*p < '0' || *p > '9') return false;
    const char* end = p;
    while (*end >= '0' && *end <= '9') ++end;
    // Read the digits as a negative number, so that the smallest value fits.
    T v = 0;
    for (const char* d = p; d < end; ++d) {
        const T digit = static_cast<T>(*d - '0');
        // Tests whether v * 10 - digit would fall below the minimum, without computing it. For a
        // 32-bit int and v = -214748364, digit 8 gives the limit -214748364 and passes, reaching
        // -2147483648; digit 9 gives -214748363 and fails.
        if (v < (std::numeric_limits<T>::min() + digit) / 10) return false;
        v = static_cast<T>(v * 10 - digit);
    }
    if (!negative) {
        // The minimum has no positive counterpart: "2147483648" gets this far for a 32-bit int and
        // is refused, while "-2147483648" is kept.
        if (v == std::numeric_limits<T>::min()) return false;
        v = static_cast<T>(-v);
    }
    *value = v;
    return true;
}

} // namespace

std::string toTreeText(const String& text)
{
    const std::u16string& units = text.toStdU16String();
    bool clean = true;
    // This pass only looks for a unit to replace, so that ordinary text is converted directly
    // without building a copy.
    for (size_t i = 0; i < units.size() && clean; ++i) {
        const char16_t u = units[i];
        if ((u < 0x20 && u != 9 && u != 10 && u != 13) || u == 0xFFFE || u == 0xFFFF) clean = false;
        else if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) ++i;
        else if (isHighSurrogate(u) || isLowSurrogate(u)) clean = false;
    }
    if (clean) return text.toStdUtf8();
    std::u16string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            out.push_back(u);
            out.push_back(units[++i]);
        } else if ((u < 0x20 && u != 9 && u != 10 && u != 13) || u == 0xFFFE || u == 0xFFFF ||
                   isHighSurrogate(u) || isLowSurrogate(u)) {
            out.push_back(u'\uFFFD');
        } else {
            out.push_back(u);
        }
    }
    return String(out).toStdUtf8();
}

std::string parsedToTreeText(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // In UTF-8 a byte below 0x20 is never part of a longer sequence, so single bytes can be
        // replaced without decoding. The three bytes added are U+FFFD in UTF-8.
        if (b < 0x20 && b != 9 && b != 10 && b != 13) out += "\xEF\xBF\xBD";
        else out.push_back(c);
    }
    return out;
}

String fromTreeText(const std::string& bytes)
{
    if (isUtf8(bytes)) return String::fromUtf8(bytes);
    std::u16string units;
    units.reserve(bytes.size());
    // The step through unsigned char keeps byte 0xE9 at U+00E9; a signed char would be extended to
    // 0xFFE9.
    for (char c : bytes) units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return String(units);
}

std::string boolText(bool value) { return value ? "true" : "false"; }

std::string intText(int64 value)
{
    char buf[32];
    // to_chars ignores the locale and writes no terminator, so the string is cut at r.ptr. The
    // longest int64 needs 20 characters.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, r.ptr);
}

std::string floatText(float value)
{
    if (value == FLT_MAX) return "Undefined";
    return String::number(value).toStdString();
}

std::string doubleText(double value)
{
    if (value == DBL_MAX) return "Undefined";
    return String::number(value).toStdString();
}

std::string vec3dText(const Vector3<double>& value)
{
    // The single spaces are what the three-number getters of XmlElementImpl split at.
    return String::number(value.x()).toStdString() + " " + String::number(value.y()).toStdString() + " " +
           String::number(value.z()).toStdString();
}

std::string color3fText(const Color3f& value)
{
    return String::number(value.r()).toStdString() + " " + String::number(value.g()).toStdString() + " " +
           String::number(value.b()).toStdString();
}

bool parseInt(const char* text, int* value) { return parseInteger<int>(text, value); }

bool parseInt64(const char* text, int64* value) { return parseInteger<int64>(text, value); }

bool parseDouble(const char* text, double* value)
{
    if (!text) return false;
    char* end = nullptr;
    const double d = strtod_l(text, &end, cLocale());
    // An unmoved end means that no number was read. Trailing text is accepted: "1.5 mm" gives 1.5.
    if (end == text) return false;
    *value = d;
    return true;
}

double atofC(const char* text)
{
    double d = 0.0;
    return parseDouble(text, &d) ? d : 0.0;
}

} // namespace internal
} // namespace qdl
