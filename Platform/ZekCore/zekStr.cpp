/*
 * Implements the core's text as UTF-16 units in m_text, with a wide copy in m_wide. Narrow input
 * is decoded here, while case changes, trimming, splitting, number conversion and marker
 * replacement are done by a temporary qdl::String and converted back. New content enters through
 * setUnits, which rebuilds the wide copy; copies, moves and swap carry both members together.
 * Comparison and searching work directly on the units.
 */
#include "zekStr.h"
#include "zekInternal.h"

#include "qdlAssert.h"
#include "qdlString.h"

#include <cstring>
#include <cwchar>
#include <utility>

namespace zek {

namespace {

// The step through unsigned char matters where char is signed: byte 0xE9 would otherwise be
// extended to 0xFFE9 instead of 0x00E9.
inline char16_t latin1(char c)
{
    return static_cast<char16_t>(static_cast<unsigned char>(c));
}

inline bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when there is none.
size_t readUtf8(const unsigned char* s, size_t n, size_t i, char32_t& codePoint)
{
    // Smallest code point allowed for each sequence length, indexed by that length. It rejects
    // overlong forms: C0 80 decodes to 0, which is below 0x80.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    const unsigned char b = s[i];
    size_t length;
    if (b >= 0xC0 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) length = 3;
    else if (b >= 0xF0 && b <= 0xF7) length = 4;
    else return 0;
    // i is below n here, so the subtraction cannot wrap; a sequence cut off by the end of the text
    // is refused before its bytes are read.
    if (n - i < length) return 0;
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t cp = b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if (!isContinuation(s[i + k])) return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (cp < minimum[length] || cp > 0x10FFFF || surrogate) return 0;
    codePoint = cp;
    return length;
}

std::u16string fromNarrow(const char* text)
{
    std::u16string out;
    if (!text) return out;
    const size_t n = std::strlen(text);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        char32_t cp = 0;
        // ASCII bytes skip the decoder and share the Latin-1 branch, which gives the same unit for
        // them.
        const size_t length = s[i] < 0x80 ? 0 : readUtf8(s, n, i, cp);
        if (length == 0) {
            out.push_back(latin1(text[i]));
            // Just one byte is consumed, so decoding is tried again at the very next byte.
            ++i;
        } else if (cp > 0xFFFF) {
            // Code points above 0xFFFF become a surrogate pair: for U+1F600 the offset 0xF600
            // gives 0xD83D here and 0xDE00 below.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            i += length;
        } else {
            out.push_back(static_cast<char16_t>(cp));
            i += length;
        }
    }
    return out;
}

inline qdl::String q(const std::u16string& units)
{
    return qdl::String(units);
}

inline wchar_t wideFill(char fillChar)
{
    return static_cast<wchar_t>(latin1(fillChar));
}

bool isKnownFormat(char format)
{
    // strchr also finds the terminating NUL, so that character has to be excluded separately.
    return std::strchr("eEfFgG", format) != nullptr && format != '\0';
}

// Greedy wildcard match with one point of return for the last '*'.
bool wildcardMatch(const std::u16string& text, const std::u16string& pattern)
{
    size_t t = 0, p = 0;
    size_t starP = std::u16string::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (starP != std::u16string::npos) {
            // On a mismatch the last '*' takes one more unit and matching resumes just after it.
            // For text "abb" and pattern "*b", the first b uses up the pattern too early, so the
            // star grows to "ab" and the last b matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

} // namespace

Str::Str() {}

Str::Str(const Str& other) : m_text(other.m_text), m_wide(other.m_wide) {}

Str::Str(Str&& other) noexcept : m_text(std::move(other.m_text)), m_wide(std::move(other.m_wide))
{
    // A moved-from standard string has an unspecified value; clearing both members leaves the
    // source as a consistent empty text.
    other.m_text.clear();
    other.m_wide.clear();
}

Str::Str(const char* text)
{
    setUnits(fromNarrow(text));
}

Str::Str(const wchar_t* text)
{
    if (text) setUnits(qdl::String(text).toStdU16String());
}

Str::Str(const char16_t* text)
{
    if (text) setUnits(std::u16string(text));
}

Str::Str(char c)
{
    setUnits(std::u16string(1, latin1(c)));
}

Str::Str(std::u16string units)
{
    setUnits(std::move(units));
}

Str::~Str() {}

Str& Str::operator=(const Str& other)
{
    if (this != &other) {
        m_text = other.m_text;
        m_wide = other.m_wide;
    }
    return *this;
}

Str& Str::operator=(Str&& other) noexcept
{
    // Without this check a self-move would clear the text.
    if (this != &other) {
        m_text = std::move(other.m_text);
        m_wide = std::move(other.m_wide);
        other.m_text.clear();
        other.m_wide.clear();
    }
    return *this;
}

// Taking the units by value lets callers pass text built from m_text itself. Pointers handed out
// earlier by c_str() or utf16() must not be used after this.
void Str::setUnits(std::u16string units)
{
    m_text = std::move(units);
    m_wide = q(m_text).toStdWString();
}

bool Str::operator==(const Str& other) const { return m_text == other.m_text; }
bool Str::operator!=(const Str& other) const { return m_text != other.m_text; }
// Unit order differs from code point order: U+1F600 begins with 0xD83D and so sorts before U+FF5E.
bool Str::operator<(const Str& other) const { return m_text < other.m_text; }

Str Str::operator+(const Str& other) const
{
    return Str(m_text + other.m_text);
}

Str& Str::operator+=(const Str& other)
{
    setUnits(m_text + other.m_text);
    return *this;
}

std::string Str::toStdString() const
{
    return toUtf8();
}

std::string Str::toUtf8() const
{
    return q(m_text).toStdUtf8();
}

Str Str::toLower() const { return internal::fromQdlString(q(m_text).toLower()); }
Str Str::toUpper() const { return internal::fromQdlString(q(m_text).toUpper()); }
Str Str::trimmedLeft() const { return internal::fromQdlString(q(m_text).trimmedLeft()); }
Str Str::trimmedRight() const { return internal::fromQdlString(q(m_text).trimmedRight()); }
Str Str::trimmed() const { return internal::fromQdlString(q(m_text).trimmed()); }
Str Str::simplified() const { return internal::fromQdlString(q(m_text).simplified()); }

std::vector<Str> Str::split(const Str& delimiters) const
{
    const std::vector<qdl::String> parts = q(m_text).split(q(delimiters.m_text));
    std::vector<Str> out;
    out.reserve(parts.size());
    for (const qdl::String& part : parts) out.push_back(internal::fromQdlString(part));
    return out;
}

size_t Str::find(const Str& text, size_t start) const
{
    return m_text.find(text.m_text, start);
}

bool Str::startsWith(const Str& prefix) const
{
    // compare clips the range to the text, so a text shorter than the prefix gives false; an empty
    // prefix gives true.
    return m_text.compare(0, prefix.m_text.size(), prefix.m_text) == 0;
}

Str Str::subStr(size_t start, size_t length) const
{
    QDL_ASSERT(start <= size());
    // A start equal to size() passes and gives the empty text; beyond that, substr would throw.
    if (start > size()) return Str();
    return Str(m_text.substr(start, length));
}

void Str::replace(const Str& before, const Str& after)
{
    qdl::String s = q(m_text);
    s.replace(q(before.m_text), q(after.m_text));
    // The replacement happens in a temporary, so the result must go back through setUnits to renew
    // the wide form.
    setUnits(s.toStdU16String());
}

void Str::swap(Str& other) noexcept
{
    m_text.swap(other.m_text);
    m_wide.swap(other.m_wide);
}

bool Str::matches(const Str& pattern) const
{
    return wildcardMatch(m_text, pattern.m_text);
}

Str Str::number(int n) { return internal::fromQdlString(qdl::String(n)); }
Str Str::number(unsigned int n) { return internal::fromQdlString(qdl::String(n)); }

Str Str::number(float n, char format, int precision)
{
    // Widening to double is exact, so a high precision shows the digits of the stored float rather
    // than of the decimal it was written as.
    return number(static_cast<double>(n), format, precision);
}

Str Str::number(double n, char format, int precision)
{
    QDL_ASSERT_MSG(isKnownFormat(format), "Unknown number format");
    if (!isKnownFormat(format)) return Str();
    return internal::fromQdlString(qdl::String::number(n, format, precision));
}

double Str::toDouble(bool* ok) const { return q(m_text).toDouble(ok); }
float Str::toFloat(bool* ok) const { return q(m_text).toFloat(ok); }
int Str::toInt(bool* ok) const { return q(m_text).toInt(ok); }
unsigned int Str::toUInt(bool* ok) const { return q(m_text).toUInt(ok); }
double Str::toDouble(double defaultValue) const { return q(m_text).toDouble(defaultValue); }
float Str::toFloat(float defaultValue) const { return q(m_text).toFloat(defaultValue); }
int Str::toInt(int defaultValue) const { return q(m_text).toInt(defaultValue); }
unsigned int Str::toUInt(unsigned int defaultValue) const { return q(m_text).toUInt(defaultValue); }

// The result is a new text, so calls chain: "%1 of %2" with arg(3) gives "3 of %2", and arg(7) on
// that gives "3 of 7".
Str Str::arg(const Str& value, int fieldWidth, char fillChar) const
{
    return internal::fromQdlString(q(m_text).arg(q(value.m_text), fieldWidth, wideFill(fillChar)));
}

Str Str::arg(char value, int fieldWidth, char fillChar) const
{
    return arg(Str(value), fieldWidth, fillChar);
}

Str Str::arg(int value, int fieldWidth, char fillChar) const
{
    return arg(number(value), fieldWidth, fillChar);
}

Str Str::arg(unsigned int value, int fieldWidth, char fillChar) const
{
    return arg(number(value), fieldWidth, fillChar);
}

Str Str::arg(float value, int fieldWidth, char format, int precision, char fillChar) const
{
    return arg(number(value, format, precision), fieldWidth, fillChar);
}

Str Str::arg(double value, int fieldWidth, char format, int precision, char fillChar) const
{
    // The number is formatted first and padded afterwards as text. An unknown format yields an
    // empty text from number(), which leaves only the padding in place of the marker.
    return arg(number(value, format, precision), fieldWidth, fillChar);
}

} // namespace zek
