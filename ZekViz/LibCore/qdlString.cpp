/*
 * Converts text between narrow, wide and UTF-8 forms, numbers and UTF-16 units, which live in one
 * std::u16string. Sizes and positions count units, so a character above U+FFFF counts as two.
 * Numbers are written with std::to_chars and read with std::from_chars, whose formats do not
 * follow the C locale, while the case conversions and simplified() use the locale-dependent wide
 * character functions. Parsing passes through parseText(), parseNumber() and parseOr(), and the
 * arg() overloads turn their value into a String before one shared routine substitutes it.
 */
#include "qdlString.h"
#include "qdlAssert.h"
#include "qdlSystem.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>

namespace qdl {

namespace {

// The cast through signed char gives the same result whether plain char is signed or not: 0x41
// becomes 0x0041 and 0xE9 becomes 0xFFE9.
inline char16_t widenByte(char c)
{
    return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
}

// Where wchar_t has 32 bits, a code point above U+FFFF is split in two: U+1F600 leaves v = 0xF600,
// whose upper part 0x3D gives 0xD83D and lower part 0x200 gives 0xDE00. Where it has 16 bits,
// surrogate pairs are already in the input and pass through unit by unit. Values beyond U+10FFFF
// become the replacement character.
void appendWide(std::u16string& out, const wchar_t* str, size_t n)
{
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = static_cast<uint32_t>(str[i]);
        if (c > 0xFFFF && c <= 0x10FFFF) {
            const uint32_t v = c - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if (c > 0x10FFFF) {
            out.push_back(u'\uFFFD');
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
}

// The two ranges do not overlap, so a unit alone tells which half of a pair it is.
inline bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Space and the control characters 9 to 13 (tab to carriage return) count; a no-break space does
// not.
inline bool isTrimSpace(char16_t u)
{
    return u == ' ' || (u >= 9 && u <= 13);
}

// The length is given, so zero bytes inside the input are kept as null units.
std::u16string fromNarrow(const char* s, size_t n)
{
    std::u16string out(n, u'\0');
    for (size_t i = 0; i < n; ++i) out[i] = widenByte(s[i]);
    return out;
}

// Digits of an integer are ASCII; widen them unit by unit.
template <typename T>
std::u16string integerText(T n)
{
    // A 64-bit integer needs at most 20 characters, sign included, so the conversion cannot run
    // out of room and its error code is not looked at.
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), n);
    return fromNarrow(buf, static_cast<size_t>(r.ptr - buf));
}

// The ASCII text of the units, for the number parsers; false when a unit is not ASCII
// before the parser would stop anyway.
std::string parseText(const std::u16string& s)
{
    // std::from_chars skips no leading white space, so it is dropped here.
    size_t i = 0;
    while (i < s.size() && s[i] < 128 && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::string out;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i];
        // Text before the stop is still parsed: "12" followed by a non-ASCII unit hands over "12".
        if (u == 0 || u >= 128) break;
        out.push_back(static_cast<char>(u));
        // Bounds the copy for very long strings; the test follows the append, so up to 4097
        // characters are handed over.
        if (out.size() > 4096) break;
    }
    return out;
}

// Succeeds when a number stands at the start, whatever follows it: "12px" gives 12. Empty text,
// text without a leading number and a value outside the range of T all fail.
template <typename T>
bool parseNumber(const std::u16string& s, T& value)
{
    const std::string text = parseText(s);
    const char* first = text.c_str();
    const char* last = first + text.size();
    // std::from_chars accepts a minus but no plus, so the plus is stepped over. The second sign
    // test is needed because "+-5" would otherwise be read as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+')) return false;
    }
    if constexpr (std::is_floating_point<T>::value) {
        // A stream does not read infinities or NaN, nor hexadecimal floats.
        if (first != last) {
            // The check looks past a minus so that "-inf" is refused like "inf". In "0x10" the
            // first digit passes, and parsing then stops at the x with the value 0.
            const char* p = (*first == '-') ? first + 1 : first;
            if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return false;
        }
        const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
        return r.ec == std::errc() && r.ptr != first;
    } else {
        const std::from_chars_result r = std::from_chars(first, last, value);
        return r.ec == std::errc() && r.ptr != first;
    }
}

// A failure gives 0 and sets ok to false, so only ok tells it from a parsed zero. The pointer may
// be null.
template <typename T>
T parseOr(const std::u16string& s, bool* ok)
{
    T value = 0;
    const bool success = parseNumber(s, value);
    if (ok) *ok = success;
    return success ? value : T(0);
}

} // namespace

String::String() {}

// A null pointer gives an empty string.
String::String(const char* str)
{
    if (str) m_string = fromNarrow(str, std::strlen(str));
}

String::String(const std::string& str) : m_string(fromNarrow(str.data(), str.size())) {}

String::String(const wchar_t* str)
{
    if (str) appendWide(m_string, str, std::wcslen(str));
}

String::String(const std::wstring& str)
{
    appendWide(m_string, str.data(), str.size());
}

String::String(const char16_t* str)
{
    if (str) m_string = str;
}

String::String(const std::u16string& str) : m_string(str) {}
String::String(const String& other) : m_string(other.m_string) {}
String::String(String&& other) noexcept : m_string(std::move(other.m_string)) {}
String::String(char c) : m_string(1, widenByte(c)) {}
String::String(int n) : m_string(integerText(static_cast<int64>(n))) {}
String::String(int64 n) : m_string(integerText(n)) {}
String::String(unsigned int n) : m_string(integerText(static_cast<uint64>(n))) {}
String::String(uint64 n) : m_string(integerText(n)) {}
// Uses the default format of number(), six significant digits, so 1234567.0 becomes "1.23457e+06"
// and the text need not read back as the same value.
String::String(float n) : m_string(number(static_cast<double>(n)).m_string) {}
String::String(double n) : m_string(number(n).m_string) {}
String::~String() {}

// The parameter is already a copy or a moved value, so swapping is enough. Self-assignment works,
// and the old text is released with the parameter.
String& String::operator=(String other)
{
    swap(other);
    return *this;
}

bool String::operator==(const String& other) const { return m_string == other.m_string; }
// The pointer is turned into a String first, so a null pointer compares equal to an empty string.
bool String::operator==(const wchar_t* other) const { return *this == String(other); }
bool String::operator==(const char* other) const { return *this == String(other); }
bool String::operator!=(const String& other) const { return m_string != other.m_string; }
// Orders by unit value, not by language rules or code point: a surrogate pair starting with 0xD83D
// sorts before U+FFFD.
bool String::operator<(const String& other) const { return m_string < other.m_string; }

String String::operator+(const String& other) const
{
    String result;
    result.m_string.reserve(size() + other.size());
    result.m_string = m_string;
    result.m_string += other.m_string;
    return result;
}

String& String::operator+=(const String& other)
{
    m_string += other.m_string;
    return *this;
}

String operator+(const char* str, const String& s)
{
    return String(str) + s;
}

// If execution continues after the assertion, a position at or past the end reads as a null unit.
String::Unit String::operator[](size_t pos) const
{
    QDL_ASSERT(pos < size());
    return pos < size() ? m_string[pos] : Unit(0);
}

String::Unit& String::operator[](size_t pos)
{
    QDL_ASSERT(pos < size());
    static Unit dummy;
    dummy = 0;
    return pos < size() ? m_string[pos] : dummy;
}

// Growing appends null units, which count towards size(); shrinking cuts the end off.
void String::resize(size_t n)
{
    m_string.resize(n, u'\0');
}

std::wstring String::toStdWString() const
{
    std::wstring out;
    out.reserve(m_string.size());
    for (size_t i = 0; i < m_string.size(); ++i) {
        const uint32_t u = m_string[i];
        // Pairs are joined only where wchar_t can hold the result: 0xD83D and 0xDE00 give 0x10000
        // + 0xF400 + 0x200 = 0x1F600. A lone surrogate is copied as it is.
        if (sizeof(wchar_t) >= 4 && isHighSurrogate(u) && i + 1 < m_string.size() && isLowSurrogate(m_string[i + 1])) {
            const uint32_t lo = m_string[++i];
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00)));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

// Each unit maps to exactly one unit, so the length stays the same and a character is never
// expanded into several.
String String::toLower() const
{
    String r(*this);
    for (char16_t& u : r.m_string) u = static_cast<char16_t>(std::towlower(u));
    return r;
}

String String::toUpper() const
{
    String r(*this);
    for (char16_t& u : r.m_string) u = static_cast<char16_t>(std::towupper(u));
    return r;
}

String String::trimmedLeft() const
{
    size_t b = 0;
    while (b < size() && isTrimSpace(m_string[b])) ++b;
    // For text of nothing but white space b equals size(), which substr accepts and answers with
    // an empty string.
    return String(m_string.substr(b));
}

String String::trimmedRight() const
{
    size_t e = size();
    while (e > 0 && isTrimSpace(m_string[e - 1])) --e;
    return String(m_string.substr(0, e));
}

String String::trimmed() const
{
    return trimmedLeft().trimmedRight();
}

// Trims first, then turns each inner run of white space into one space: " a \t b " becomes "a b".
String String::simplified() const
{
    const String t = trimmed();
    String r;
    r.m_string.reserve(t.size());
    bool inSpace = false;
    for (char16_t u : t.m_string) {
        if (std::iswspace(u)) {
            if (!inSpace) r.m_string.push_back(u' ');
            inSpace = true;
        } else {
            r.m_string.push_back(u);
            inSpace = false;
        }
    }
    return r;
}

// Returns npos when there is no match. An empty search string matches at start if start is not
// past the end.
size_t String::find(const String& str, size_t start) const
{
    return m_string.find(str.m_string, start);
}

// The value of start is the highest position at which a match may begin, so npos searches the
// whole text.
size_t String::findLast(const String& str, size_t start) const
{
    return m_string.rfind(str.m_string, start);
}

// An empty prefix gives true. When the prefix is missing from the front, the search still runs on
// through the text.
bool String::startsWith(const String& str) const
{
    return find(str, 0) == 0;
}

bool String::endsWith(const String& str) const
{
    // Without this test the subtraction below would wrap around for a longer suffix.
    if (str.size() > size()) return false;
    return m_string.compare(size() - str.size(), str.size(), str.m_string) == 0;
}

// A position equal to size() is already out of range. A length reaching past the end is cut to
// what is left.
String String::subString(size_t pos, size_t length) const
{
    QDL_ASSERT(pos < size());
    if (pos >= size()) return String();
    return String(m_string.substr(pos, length));
}

// Every unit of delimiters separates on its own, and runs of them yield no empty tokens: "a,,b;"
// split at ",;" gives "a" and "b". With no delimiters, a non-empty text comes back as one token.
std::vector<String> String::split(const String& delimiters) const
{
    std::vector<String> tokens;
    size_t pos = 0;
    while (pos < size()) {
        const size_t b = m_string.find_first_not_of(delimiters.m_string, pos);
        if (b == std::u16string::npos) break;
        size_t e = m_string.find_first_of(delimiters.m_string, b);
        if (e == std::u16string::npos) e = size();
        tokens.push_back(String(m_string.substr(b, e - b)));
        pos = e;
    }
    return tokens;
}

String& String::replace(const String& before, const String& after)
{
    // An empty search text matches everywhere without advancing, so the loop below would not end.
    if (before.isEmpty()) return *this;
    size_t pos = m_string.find(before.m_string, 0);
    if (pos == std::u16string::npos) return *this;
    std::u16string out;
    out.reserve(m_string.size());
    size_t from = 0;
    while (pos != std::u16string::npos) {
        out.append(m_string, from, pos - from);
        out += after.m_string;
        // The search resumes behind the match in the old text, so inserted text is not searched
        // again: replacing "aa" by "a" in "aaa" gives "aa".
        from = pos + before.size();
        pos = m_string.find(before.m_string, from);
    }
    out.append(m_string, from, std::u16string::npos);
    // The text changes only here, so before and after may refer to this very string.
    m_string.swap(out);
    return *this;
}

CharArray String::toAscii() const
{
    CharArray out(size(), '\0');
    char* d = out.data();
    for (size_t i = 0; i < size(); ++i) {
        const char16_t u = m_string[i];
        // Units up to 254 keep their value as a byte, so U+00E9 is written as 0xE9, which is
        // Latin-1 rather than strict ASCII.
        d[i] = u < 255 ? static_cast<char>(static_cast<unsigned char>(u)) : '?';
    }
    return out;
}

// The bytes are taken as a C string, so a null unit inside the text ends the result there;
// toStdUtf8() carries on past it.
std::string String::toStdString() const
{
    return std::string(toAscii().data());
}

// Units are UTF-16: a high surrogate followed by a low one is one character of four bytes;
// a lone surrogate is written on its own as three bytes.
std::string String::toStdUtf8() const
{
    std::string out;
    out.reserve(size() + size() / 2);
    for (size_t i = 0; i < size(); ++i) {
        uint32_t u = m_string[i];
        // The pair is joined before encoding, and ++i consumes its second half. 0xD83D 0xDE00
        // gives U+1F600, written as F0 9F 98 80.
        if (isHighSurrogate(u) && i + 1 < size() && isLowSurrogate(m_string[i + 1])) {
            u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(m_string[++i]) - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (u >> 18)));
            out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            // Three bytes cover the rest of the 16-bit range: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

CharArray String::toUtf8() const
{
    const std::string bytes = toStdUtf8();
    CharArray out(bytes.size(), '\0');
    if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// With an explicit size exactly that many bytes are read, so the text needs no terminator and may
// hold zero bytes; npos measures it instead.
String String::fromAscii(const char* str, size_t strSize)
{
    if (!str) return String();
    const size_t n = (strSize == npos) ? std::strlen(str) : strSize;
    String r;
    r.m_string = fromNarrow(str, n);
    return r;
}

// Passes on only the C string, so decoding ends at the first zero byte.
String String::fromUtf8(const std::string& str)
{
    return fromUtf8(str.c_str());
}

String String::fromUtf8(const char* utfStr)
{
    // This strlen takes a null pointer as length 0, so null gives an empty string.
    const size_t n = System::strlen(utfStr);
    String r;
    if (n == 0) return r;
    r.m_string.reserve(n);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utfStr);
    size_t i = 0;
    while (i < n) {
        const unsigned b = s[i];
        uint32_t value = 0;
        size_t len;
        // Tested from the highest lead byte down, so each test needs only a lower bound. The old
        // five and six byte forms are measured too, which lets them be consumed as one sequence.
        if (b >= 0xFC) len = 6;
        else if (b >= 0xF8) len = 5;
        else if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        else len = 1;

        if (len == 1) {
            QDL_ASSERT_EXPR(b < 0x80, "utfStr[i] >= 0");
            r.m_string.push_back(widenByte(utfStr[i]));
            i += 1;
            continue;
        }
        // Here i + len - 1 is the index of the last byte of the sequence; it must lie inside the
        // text before the bytes are read.
        if (i + len - 1 >= n) {
            // A sequence cut off by the end of the text.
            r.m_string.push_back(u'\0');
            break;
        }
        static const unsigned leadMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
        // The mask keeps the payload bits of the lead byte, and each further byte adds six. For E2
        // 82 AC the value goes 0x2, 0x82, 0x20AC. Six bytes carry 31 bits at most, which fits.
        value = b & leadMask[len];
        for (size_t k = 1; k < len; ++k) value = (value << 6) | (s[i + k] & 0x3F);
        i += len;
        if (value > 0xFFFF && value <= 0x10FFFF) {
            const uint32_t v = value - 0x10000;
            r.m_string.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            r.m_string.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if (value > 0x10FFFF) {
            r.m_string.push_back(u'\uFFFD');
        } else {
            r.m_string.push_back(static_cast<char16_t>(value));
        }
    }
    return r;
}

// The float is widened exactly, so a high precision shows its rounding: 0.1f with nine digits
// gives 0.100000001.
String String::number(float n, char format, int precision)
{
    return number(static_cast<double>(n), format, precision);
}

// The format letters are those of printf, and a negative precision means 6. Another letter gives
// an empty string.
String String::number(double n, char format, int precision)
{
    std::chars_format fmt;
    bool upper = false;
    switch (format) {
    case 'G': upper = true; [[fallthrough]];
    case 'g': fmt = std::chars_format::general; if (precision < 0) precision = 6; break;
    case 'E': upper = true; [[fallthrough]];
    case 'e': fmt = std::chars_format::scientific; if (precision < 0) precision = 6; break;
    case 'F': upper = true; [[fallthrough]];
    case 'f': fmt = std::chars_format::fixed; if (precision < 0) precision = 6; break;
    default: return String();
    }
    if (format == 'g' || format == 'G') {
        // In the general format precision counts significant digits, of which there must be at
        // least one.
        if (precision == 0) precision = 1;
    }
    // The cap makes the buffer sufficient: a fixed double takes at most a sign, 309 integer
    // digits, a point and 400 decimals, 711 characters in all.
    precision = std::min(precision, 400);
    // A fixed double can need over 300 integer digits plus the fraction.
    char buf[800];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), n, fmt, precision);
    if (r.ec != std::errc()) return String();
    String out;
    out.m_string = fromNarrow(buf, static_cast<size_t>(r.ptr - buf));
    // std::to_chars writes lower case only, so the capital formats are converted afterwards: 1e+10
    // becomes 1E+10 and inf becomes INF.
    for (char16_t& u : out.m_string) {
        if (u == 'e' && upper) u = 'E';
        else if (upper && u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 'a' + 'A');
    }
    // The stream spells infinities and NaN as "inf" and "nan".
    return out;
}

double String::toDouble(bool* ok) const { return parseOr<double>(m_string, ok); }
float String::toFloat(bool* ok) const { return parseOr<float>(m_string, ok); }
int String::toInt(bool* ok) const { return parseOr<int>(m_string, ok); }
int64 String::toInt64(bool* ok) const { return parseOr<int64>(m_string, ok); }

// Parsing in 64 bits first lets the range be checked: "5000000000" parses but exceeds the limit,
// so the result is 0 and ok is false.
uint String::toUInt(bool* ok) const
{
    bool success = false;
    const int64 v = toInt64(&success);
    success = success && v >= 0 && v <= 4294967295LL;
    if (ok) *ok = success;
    return success ? static_cast<uint>(v) : 0u;
}

uint64 String::toUInt64(bool* ok) const
{
    bool success = false;
    const int64 v = toInt64(&success);
    success = success && v >= 0;
    if (ok) *ok = success;
    return success ? static_cast<uint64>(v) : 0u;
}

// The default is returned only when parsing fails, so the text "0" gives 0 and not d.
double String::toDouble(double d) const { bool ok; const double v = toDouble(&ok); return ok ? v : d; }
float String::toFloat(float d) const { bool ok; const float v = toFloat(&ok); return ok ? v : d; }
int String::toInt(int d) const { bool ok; const int v = toInt(&ok); return ok ? v : d; }
uint String::toUInt(uint d) const { bool ok; const uint v = toUInt(&ok); return ok ? v : d; }
int64 String::toInt64(int64 d) const { bool ok; const int64 v = toInt64(&ok); return ok ? v : d; }
uint64 String::toUInt64(uint64 d) const { bool ok; const uint64 v = toUInt64(&ok); return ok ? v : d; }

namespace {

inline bool isDigit(char16_t u) { return u >= '0' && u <= '9'; }

// Reads the marker at s[i] == '%'; returns its number or -1, and its length in units.
inline int readMarker(const std::u16string& s, size_t i, size_t& length)
{
    // At most two digits belong to a marker: "%1" is 1 with length 2, and "%123" is 12 with length
    // 3, leaving the 3 as text. A % without a digit has length 1.
    length = 1;
    if (i + 1 >= s.size() || !isDigit(s[i + 1])) return -1;
    int number = s[i + 1] - '0';
    length = 2;
    if (i + 2 < s.size() && isDigit(s[i + 2])) {
        number = number * 10 + (s[i + 2] - '0');
        length = 3;
    }
    return number;
}

} // namespace

// Replaces all occurrences of the lowest-numbered marker, so chained calls fill %1, then %2,
// whatever their order in the text. Each call scans the result of the one before, including text
// already inserted.
String String::arg(const String& a, int fieldWidth, wchar_t fillChar) const
{
    // Pass 1: the lowest marker, its occurrences and their total length.
    int minMarker = 2147483647;
    size_t occurrences = 0;
    size_t markerLength = 0;
    for (size_t i = 0; i < m_string.size(); ++i) {
        if (m_string[i] != u'%') continue;
        size_t len;
        const int number = readMarker(m_string, i, len);
        if (number < 0) continue;
        // A lower number makes the counts so far worthless, so they start again.
        if (number < minMarker) {
            minMarker = number;
            occurrences = 0;
            markerLength = 0;
        }
        if (number == minMarker) {
            ++occurrences;
            markerLength += len;
        }
        // The loop adds the last step itself, hence one less than the marker length.
        i += len - 1;
    }
    // Without a marker the argument is dropped and the text comes back unchanged.
    if (occurrences == 0) return *this;

    // Negated in 64 bits, because the lowest int has no positive counterpart in int.
    const size_t width = static_cast<size_t>(fieldWidth < 0 ? -static_cast<int64>(fieldWidth) : fieldWidth);
    // The width is a minimum; longer text is inserted whole.
    const size_t piece = std::max(width, a.size());
    // For "%1-%1" with "7" and width 3 this is 5 - 4 + 2 * 3 = 7 units, the length of "  7-  7".
    const size_t resultLength = m_string.size() - markerLength + occurrences * piece;
    const char16_t fill = static_cast<char16_t>(fillChar);

    // Pass 2: one allocation of the exact length.
    String result;
    result.m_string.resize(resultLength);
    char16_t* resultBuffer = &result.m_string[0];
    char16_t* rc = resultBuffer;
    size_t i = 0;
    while (i < m_string.size()) {
        if (m_string[i] != u'%') {
            *rc++ = m_string[i++];
            continue;
        }
        size_t len;
        const int number = readMarker(m_string, i, len);
        // A plain % reads as -1, which is never the lowest marker, so it is copied like the higher
        // markers.
        if (number != minMarker) {
            for (size_t k = 0; k < len; ++k) *rc++ = m_string[i + k];
            i += len;
            continue;
        }
        const size_t pad = piece - a.size();
        // A positive width pads on the left and so aligns right; a negative one pads on the right.
        if (fieldWidth > 0) {
            rc = std::fill_n(rc, pad, fill);
            rc = std::copy(a.m_string.begin(), a.m_string.end(), rc);
        } else if (fieldWidth < 0) {
            rc = std::copy(a.m_string.begin(), a.m_string.end(), rc);
            rc = std::fill_n(rc, pad, fill);
        } else {
            rc = std::copy(a.m_string.begin(), a.m_string.end(), rc);
        }
        i += len;
    }
    // Holds because both passes read markers with the same function and the same steps.
    QDL_ASSERT(rc == resultBuffer + resultLength);
    return result;
}

String String::arg(const char* a, int fieldWidth, wchar_t fillChar) const { return arg(String(a), fieldWidth, fillChar); }
// Inserts the character itself, not its numeric code.
String String::arg(char a, int fieldWidth, wchar_t fillChar) const { return arg(String(a), fieldWidth, fillChar); }
String String::arg(int a, int fieldWidth, wchar_t fillChar) const { return arg(String(static_cast<int64>(a)), fieldWidth, fillChar); }
String String::arg(int64 a, int fieldWidth, wchar_t fillChar) const { return arg(String(a), fieldWidth, fillChar); }
String String::arg(unsigned int a, int fieldWidth, wchar_t fillChar) const { return arg(String(a), fieldWidth, fillChar); }
String String::arg(uint64 a, int fieldWidth, wchar_t fillChar) const { return arg(String(a), fieldWidth, fillChar); }

// An unknown format letter makes number() return empty text, so the marker is then replaced by
// padding alone.
String String::arg(float a, int fieldWidth, char format, int precision, wchar_t fillChar) const
{
    return arg(number(a, format, precision), fieldWidth, fillChar);
}

String String::arg(double a, int fieldWidth, char format, int precision, wchar_t fillChar) const
{
    return arg(number(a, format, precision), fieldWidth, fillChar);
}

} // namespace qdl
