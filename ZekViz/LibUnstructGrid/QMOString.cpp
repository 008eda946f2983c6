/*
 * Implements a mutable wide-character string that owns its heap buffer, with UTF-8 conversion,
 * number text free of the process locale, searching, tokenizing and printf-style formatting. The
 * buffer pointer, its slot count (terminator included) and the cached length must change together;
 * a cached length of -1 means the text has to be counted again. A null string (no buffer) and an
 * empty one (a buffer holding just a terminator) are different states. Operations that outgrow the
 * buffer build the new text aside and then hand it over through Set, Adopt or TakeText, so the
 * source stays readable meanwhile. The word and token calls share one search position per object:
 * a First call rewinds it, the Next calls advance it, and two scans on one object disturb each
 * other.
 */
#include "QMOString.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <stdexcept>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// Locale-independent character rules.

// Classification and case mapping of the C.UTF-8 locale (the plain C locale
// where that is not installed), whatever the process locale is.
locale_t CtypeLocale()
{
    // Initialised once, on the first call, and kept for the life of the process; later calls just
    // read it.
    static const locale_t s_locale = [] {
        locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!loc) loc = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        return loc;
    }();
    return s_locale;
}

// The C locale, for the C library's number formatting and parsing.
locale_t NumericLocale()
{
    // All categories are set, because uselocale in ScopedCLocale replaces the thread's whole
    // locale and not just the number rules.
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_locale;
}

// Both made when the library loads (or earlier, by a static constructor's call), so
// that a fork never finds another thread making them.
[[maybe_unused]] const bool g_localesAtLoad = (CtypeLocale(), NumericLocale(), true);

// Switches this thread to the C locale for the scope.
class ScopedCLocale {
public:
    // m_set records whether a switch took place. If the C locale could not be made, the thread
    // keeps its own locale and the destructor has nothing to restore.
    ScopedCLocale() : m_old(static_cast<locale_t>(0)), m_set(false)
    {
        if (NumericLocale()) {
            // uselocale returns what the thread used before, which may be the marker for "follow
            // the global locale"; handing it back in the destructor restores either case.
            m_old = uselocale(NumericLocale());
            m_set = true;
        }
    }
    ~ScopedCLocale()
    {
        if (m_set) uselocale(m_old);
    }
    // Not copyable: a copy would restore the old locale a second time, at the wrong moment.
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_old;
    bool m_set;
};

inline bool IsSpace(wchar_t c)
{
    // Without a locale object the test falls back to the process locale, as do the three helpers
    // below that use CtypeLocale.
    const locale_t loc = CtypeLocale();
    return loc ? iswspace_l(static_cast<wint_t>(c), loc) != 0 : std::iswspace(static_cast<wint_t>(c)) != 0;
}

inline bool IsCntrl(wchar_t c)
{
    const locale_t loc = CtypeLocale();
    return loc ? iswcntrl_l(static_cast<wint_t>(c), loc) != 0 : std::iswcntrl(static_cast<wint_t>(c)) != 0;
}

// ASCII digits only, so that ParseInteger can subtract L'0' and get a value from 0 to 9.
inline bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

inline wchar_t ToUpper(wchar_t c)
{
    const locale_t loc = CtypeLocale();
    return static_cast<wchar_t>(loc ? towupper_l(static_cast<wint_t>(c), loc) : std::towupper(static_cast<wint_t>(c)));
}

inline wchar_t ToLower(wchar_t c)
{
    const locale_t loc = CtypeLocale();
    return static_cast<wchar_t>(loc ? towlower_l(static_cast<wint_t>(c), loc) : std::towlower(static_cast<wint_t>(c)));
}

// Line ends are not separators here; GetNextWord strips them from the end of a word itself.
inline bool IsWordSeparator(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L',';
}

inline bool IsLineEnd(wchar_t c)
{
    return c == L'\n' || c == L'\r';
}

// A character count that fits the int fields, or std::length_error.
int CheckedCount(size_t n)
{
    // INT_MAX itself is refused too, because the buffer length is the count plus one and must
    // still fit an int.
    if (n >= static_cast<size_t>(INT_MAX)) throw std::length_error("QMString: text too long");
    return static_cast<int>(n);
}

// ---------------------------------------------------------------------------
// UTF-8.

// Decodes strict UTF-8 (no overlong forms, no surrogates, at most U+10FFFF)
// into out (when given); the number of characters, or -1 at the first
// invalid sequence.
long long DecodeUtf8(const unsigned char* s, size_t n, wchar_t* out)
{
    // Each sequence yields one wchar_t, so the result is both the character count and the number
    // of slots out needs. Callers run it once with a null out to validate and count, then again to
    // fill. Traced: E2 82 AC starts with cp = 2, becomes 0x82 and then 0x20AC.
    long long count = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        std::uint32_t cp;
        size_t len;
        if (b < 0x80) {
            cp = b;
            // Lead bytes C0 and C1 match no branch and are refused: two bytes starting with them
            // could only spell values below 0x80, which is an overlong form.
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
        } else {
            return -1;
        }
        // Written as a subtraction because i < n holds here, so it cannot wrap; it keeps the loop
        // below from reading past the end.
        if (len > n - i) return -1;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80) return -1;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The lead byte alone does not exclude these: E0 80 80 would give 0 in three bytes, and F4
        // 90 80 80 would give 0x110000.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        if (out) out[count] = static_cast<wchar_t>(cp);
        ++count;
        i += len;
    }
    return count;
}

// The code point at text[i], combining a surrogate pair; *pNext receives the
// index after it. False for a lone surrogate or a value beyond U+10FFFF.
bool CodePointAt(const wchar_t* text, int n, int i, std::uint32_t* pCp, int* pNext)
{
    // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and *pNext
    // skips both units. On failure neither output is written.
    const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
        const std::uint32_t lo = static_cast<std::uint32_t>(text[i + 1]);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
            *pCp = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
            *pNext = i + 2;
            return true;
        }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    *pCp = c;
    *pNext = i + 1;
    return true;
}

// Writes the UTF-8 form of cp into buf (4 bytes); its length.
int EncodeUtf8(std::uint32_t cp, char* buf)
{
    // Writes no terminator and checks no range; the callers pass values that CodePointAt has
    // accepted. Example: 0x20AC takes the three-byte branch and gives E2, 82, AC.
    if (cp < 0x80) {
        buf[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (cp >> 6));
        buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (cp >> 12));
        buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// The UTF-8 form of n characters; false when one cannot be encoded.
bool EncodeText(const wchar_t* text, int n, std::string* pOut)
{
    // On failure *pOut holds the part encoded so far, so the caller must drop it. The reserve is
    // enough for ASCII text; wider characters make the string grow.
    pOut->clear();
    pOut->reserve(static_cast<size_t>(n));
    char buf[4];
    int i = 0;
    while (i < n) {
        std::uint32_t cp;
        int next;
        if (!CodePointAt(text, n, i, &cp, &next)) return false;
        pOut->append(buf, static_cast<size_t>(EncodeUtf8(cp, buf)));
        i = next;
    }
    return true;
}

// A one-byte narrow character as a wide one: ASCII as itself, any other byte
// as Latin-1, as the narrow constructor reads text that is not UTF-8.
inline wchar_t WidenByte(char c)
{
    return static_cast<wchar_t>(static_cast<unsigned char>(c));
}

// ---------------------------------------------------------------------------
// Numbers (C-locale rules, no locale involved).

QMString IntegerText(long long value)
{
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot fail
    // and there is room for the terminator that to_chars does not write.
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), value);
    *r.ptr = '\0';
    return QMString(buf);
}

QMString UnsignedText(unsigned long long value)
{
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), value);
    *r.ptr = '\0';
    return QMString(buf);
}

// printf's "%g": six significant digits, the shorter of fixed and exponent form.
QMString GeneralText(double value)
{
    // The last slot is held back for the terminator. Examples: 0.5 gives "0.5" and 1234567 gives
    // "1.23457e+06".
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf) - 1, value, std::chars_format::general, 6);
    *r.ptr = '\0';
    return QMString(buf);
}

// The scan format " %d": white space, an optional sign, decimal digits; the
// text after them is ignored. Values beyond the 64-bit range saturate.
bool ParseInteger(const wchar_t* p, int n, std::int64_t* pValue)
{
    int i = 0;
    while (i < n && IsSpace(p[i])) ++i;
    bool bNegative = false;
    if (i < n && (p[i] == L'+' || p[i] == L'-')) {
        bNegative = p[i] == L'-';
        ++i;
    }
    if (i >= n || !IsDigit(p[i])) return false;
    // The largest magnitude allowed: one more for negative numbers, since INT64_MIN has no
    // positive counterpart.
    const std::uint64_t uLimit = static_cast<std::uint64_t>(INT64_MAX) + (bNegative ? 1u : 0u);
    std::uint64_t u = 0;
    for (; i < n && IsDigit(p[i]); ++i) {
        const unsigned d = static_cast<unsigned>(p[i] - L'0');
        // Tests before multiplying, so the product cannot wrap. With u = 922337203685477580 and
        // the positive limit, a digit 7 still fits exactly, while a digit 8 gives uLimit. Once u
        // is at the limit, further digits leave it there.
        u = (u > (uLimit - d) / 10) ? uLimit : u * 10 + d;
    }
    // Of the negative results, a magnitude of 2^63 is returned as INT64_MIN directly, because it
    // does not fit the signed type that would be negated.
    if (!bNegative) *pValue = static_cast<std::int64_t>(u);
    else *pValue = (u > static_cast<std::uint64_t>(INT64_MAX)) ? INT64_MIN : -static_cast<std::int64_t>(u);
    return true;
}

// wcstod in the C locale from the start of the text; true when nothing but
// white space follows the converted part (a text of white space alone
// converts nothing and gives 0).
bool ParseReal(const wchar_t* p, int n, double* pValue)
{
    // wcstod gets no length, so p must be terminated; n only bounds the check of what follows. "12
    // " passes, "12 x" and "abc" do not.
    wchar_t* pEnd = nullptr;
    {
        // The inner block ends the switch to the C locale right after the conversion, before the
        // white space check.
        ScopedCLocale cLocale;
        *pValue = std::wcstod(p, &pEnd);
    }
    if (!pEnd) return false;
    for (const wchar_t* q = pEnd; q < p + n; ++q)
        if (!IsSpace(*q)) return false;
    return true;
}

// Where a text cut at its end to fit a buffer ends in an incomplete UTF-8
// sequence, the length without that sequence.
size_t CutIncompleteUtf8(const char* s, size_t n)
{
    // Steps back over at most three continuation bytes to the byte before them and compares the
    // length that byte announces with the bytes present. Example: 'a', E2, 82 has one continuation
    // byte; E2 announces three bytes but two are there, so the result is 1.
    size_t i = n;
    size_t nCont = 0;
    while (i > 0 && nCont < 3 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++nCont;
    }
    // Nothing but continuation bytes: there is no lead byte to judge, so the length stays.
    if (i == 0) return n;
    const unsigned char lead = static_cast<unsigned char>(s[i - 1]);
    size_t len = 1;
    if (lead >= 0xC0 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
    else if (lead >= 0xF0 && lead <= 0xF7) len = 4;
    if (len > 1 && nCont + 1 < len) return i - 1;
    return n;
}

// The text CStr returns for a null string; being static, its address stays valid for as long as
// the program runs.
const wchar_t s_emptyText[1] = {L'\0'};

} // namespace

// ---------------------------------------------------------------------------
// Construction, destruction, assignment.

QMString::QMString() : m_pdata(nullptr), m_iStringLength(0), m_iBufferLength(0), m_iSearchPos(0) {}

// Without this overload a literal nullptr would be ambiguous between the char and wchar_t pointer
// constructors.
QMString::QMString(std::nullptr_t) : QMString() {}

// Delegating first matters: Set deletes m_pdata, which must be null by then. The other
// constructors that fill the string through Set, Adopt or TakeText depend on the same order.
QMString::QMString(const wchar_t* pText) : QMString()
{
    Set(pText, -1);
}

// Reads the text as UTF-8 if all of it is valid, otherwise all of it as Latin-1; there is no
// mixing. C3 A9 becomes the one character U+00E9, and so does a lone E9 byte. A null pointer
// leaves a null string.
QMString::QMString(const char* pszText) : QMString()
{
    if (!pszText) return;
    const size_t n = std::strlen(pszText);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
    const long long nUtf8 = DecodeUtf8(p, n, nullptr);
    // In the Latin-1 case each byte becomes one character, so the byte count serves as the length.
    const int nChars = CheckedCount(nUtf8 >= 0 ? static_cast<size_t>(nUtf8) : n);
    wchar_t* pBuffer = new wchar_t[static_cast<size_t>(nChars) + 1];
    if (nUtf8 >= 0) {
        DecodeUtf8(p, n, pBuffer);
    } else {
        for (size_t i = 0; i < n; ++i) pBuffer[i] = WidenByte(pszText[i]);
    }
    pBuffer[nChars] = L'\0';
    Adopt(pBuffer, nChars + 1, nChars);
}

// A null source gives a null copy. The buffer is cut to the text's length plus one, and neither
// the search position nor the narrow copy kept by ToAscii is taken over.
QMString::QMString(const QMString& s) : QMString()
{
    if (s.m_pdata) Set(s.m_pdata, s.Length());
}

// The source becomes a null string and can be used again; the new string starts its word and token
// scans from the beginning.
QMString::QMString(QMString&& s) noexcept
    : m_pdata(s.m_pdata), m_iStringLength(s.m_iStringLength), m_iBufferLength(s.m_iBufferLength), m_iSearchPos(0)
{
    s.m_pdata = nullptr;
    s.m_iStringLength = 0;
    s.m_iBufferLength = 0;
}

// The character 0 gives an empty string, not a null one, because Set measures the two-slot text up
// to its first terminator.
QMString::QMString(wchar_t cChr) : QMString()
{
    const wchar_t text[2] = {cChr, L'\0'};
    Set(text, -1);
}

// An integer becomes its decimal text, not a character code: 65 gives "65", while L'A' gives "A".
QMString::QMString(int iValue) : QMString()
{
    QMString s = Number(iValue);
    TakeText(s);
}

QMString::QMString(float fValue) : QMString()
{
    QMString s = GeneralText(static_cast<double>(fValue));
    TakeText(s);
}

// Keeps six significant digits, so 3.14159265 becomes "3.14159" and does not read back as the same
// value.
QMString::QMString(double dValue) : QMString()
{
    QMString s = GeneralText(dValue);
    TakeText(s);
}

QMString::QMString(const qdl::String& s) : QMString()
{
    *this = QMFromQdlString(s);
}

QMString::~QMString()
{
    delete[] m_pdata;
}

QMString& QMString::operator=(const QMString& s)
{
    // Set copies before it releases, so assigning a string to itself keeps it.
    Set(s.m_pdata, s.m_pdata ? s.Length() : -1);
    m_iSearchPos = 0;
    return *this;
}

// Moving a string to itself keeps its text; without the test the buffer would be deleted and then
// kept. The search position restarts in either case.
QMString& QMString::operator=(QMString&& s) noexcept
{
    if (this != &s) {
        delete[] m_pdata;
        m_pdata = s.m_pdata;
        m_iStringLength = s.m_iStringLength;
        m_iBufferLength = s.m_iBufferLength;
        s.m_pdata = nullptr;
        s.m_iStringLength = 0;
        s.m_iBufferLength = 0;
    }
    m_iSearchPos = 0;
    return *this;
}

// pText may point into this string's own text, because Set copies before it releases the old
// buffer.
QMString& QMString::operator=(const wchar_t* pText)
{
    Set(pText, -1);
    m_iSearchPos = 0;
    return *this;
}

// A null pText makes the string null whatever the count; a negative count means up to the
// terminator. L"abcdef" with 3 gives 4 slots and length 3; L"ab" with 5 gives 6 slots and length
// 2. The search position is left to the caller. If the allocation throws, the old text is still in
// place.
void QMString::Set(const wchar_t* pText, int iNumChars)
{
    if (!pText) {
        delete[] m_pdata;
        m_pdata = nullptr;
        m_iBufferLength = 0;
        m_iStringLength = 0;
        return;
    }
    const int n = iNumChars >= 0 ? iNumChars : CheckedCount(std::wcslen(pText));
    // Repeated for counts passed in by the caller, which have not been through CheckedCount: n + 1
    // must fit an int.
    if (n == INT_MAX) throw std::length_error("QMString: text too long");
    wchar_t* pNew = new wchar_t[static_cast<size_t>(n) + 1];
    QDL_ASSERT_EXPR(pNew, "m_pdata");
    // Copies up to n characters, stops at pText's terminator and zero-fills the rest.
    std::wcsncpy(pNew, pText, static_cast<size_t>(n));
    pNew[n] = L'\0';
    // Released only now: pText may lie in the old buffer.
    delete[] m_pdata;
    m_pdata = pNew;
    m_iBufferLength = n + 1;
    // Measured again instead of taking n, because the source may have ended before n characters.
    m_iStringLength = static_cast<int>(std::wcslen(m_pdata));
    QDL_ASSERT(m_iStringLength == 0 || m_iStringLength < m_iBufferLength);
}

// Takes ownership of pBuffer, which must come from new[] and must not be the current buffer, as
// that is deleted first. iBufferLength counts slots including the terminator; the caller has to
// have written the terminator and to pass a matching iLength.
void QMString::Adopt(wchar_t* pBuffer, int iBufferLength, int iLength)
{
    delete[] m_pdata;
    m_pdata = pBuffer;
    m_iBufferLength = pBuffer ? iBufferLength : 0;
    m_iStringLength = pBuffer ? iLength : 0;
}

// Moves the buffer over and leaves s null. Unlike assignment it keeps this string's search
// position.
void QMString::TakeText(QMString& s)
{
    // For the same object Adopt would delete the very buffer it is given.
    if (&s == this) return;
    Adopt(s.m_pdata, s.m_iBufferLength, s.m_iStringLength);
    s.m_pdata = nullptr;
    s.m_iBufferLength = 0;
    s.m_iStringLength = 0;
}

// The search position and the narrow copy travel with the text, so each scan and each kept copy
// still belongs to the text it was made for.
void QMString::Swap(QMString& s) noexcept
{
    std::swap(m_pdata, s.m_pdata);
    std::swap(m_iStringLength, s.m_iStringLength);
    std::swap(m_iBufferLength, s.m_iBufferLength);
    std::swap(m_iSearchPos, s.m_iSearchPos);
    m_pszAscii.swap(s.m_pszAscii);
}

// ---------------------------------------------------------------------------
// Buffer and characters.

void QMString::SetAt(int iPos, wchar_t cChr)
{
    QDL_ASSERT(iPos >= 0);
    QDL_ASSERT(iPos < m_iBufferLength);
    // Resolves an unknown length before the write; the last line needs the old length. Writing 0
    // at index 1 of "abc" leaves "a" with length 1, in a buffer of the same size.
    const int iLength = Length();
    QDL_ASSERT(iPos < Length() || (cChr == '\0' && iPos == Length()));
    if (iPos < 0 || iPos >= m_iBufferLength || !(iPos < iLength || (cChr == L'\0' && iPos == iLength))) return;
    m_pdata[iPos] = cChr;
    // The characters before iPos are not 0, so a terminator makes iPos the
    // length, and any other character leaves the length as it was.
    m_iStringLength = (cChr == L'\0') ? iPos : iLength;
}

// The caller may now write through the pointer, so the length is marked unknown and the next
// Length counts it. A Length call caches the count again: after more writes that move the
// terminator, GetBuffer has to be called once more.
wchar_t* QMString::GetBuffer()
{
    m_iStringLength = m_pdata ? -1 : 0;
    return m_pdata;
}

// iLength counts slots, not characters: 4 on "abcdef" keeps "abc". If the buffer already has that
// size nothing is touched; if the allocation fails the old text stays and the result is false.
bool QMString::SetBufferLength(int iLength)
{
    QDL_ASSERT(iLength > 0);
    if (iLength <= 0) return false;
    if (m_pdata && m_iBufferLength == iLength) return true;
    wchar_t* pNew = new (std::nothrow) wchar_t[static_cast<size_t>(iLength)];
    if (!pNew) return false;
    // Zero-filled, so the text is terminated wherever the kept part ends.
    std::fill(pNew, pNew + iLength, L'\0');
    int iKept = 0;
    if (m_pdata) {
        iKept = std::min(Length(), iLength - 1);
        std::copy(m_pdata, m_pdata + iKept, pNew);
    }
    pNew[iLength - 1] = L'\0';
    Adopt(pNew, iLength, iKept);
    return true;
}

// Reallocates to exactly the length plus one slot. Passing the string's own buffer works because
// Set copies before it deletes.
void QMString::Compact()
{
    if (m_pdata) Set(m_pdata, Length());
}

// Returns the index of the terminator, or -1 without a buffer. If no terminator is found, the last
// slot is overwritten: four slots filled with "abcd" become "abc" and the result is 3.
int QMString::EnsureTerminated()
{
    if (!m_pdata || m_iBufferLength <= 0) return -1;
    for (int i = 0; i < m_iBufferLength; ++i)
        if (m_pdata[i] == L'\0') return i;
    m_pdata[m_iBufferLength - 1] = L'\0';
    m_iStringLength = m_iBufferLength - 1;
    return m_iBufferLength - 1;
}

// The result is never null. It points into the buffer, so it must not be used after an operation
// that replaces the buffer.
const wchar_t* QMString::CStr() const
{
    return m_pdata ? m_pdata : s_emptyText;
}

// ---------------------------------------------------------------------------
// Length and state.

int QMString::CountLength() const
{
    if (!m_pdata) return 0;
    if (m_iStringLength != -1) return m_iStringLength;
    // Bounded by the buffer: without a terminator the count equals m_iBufferLength, the value by
    // which both Length functions recognise that case.
    return static_cast<int>(wcsnlen(m_pdata, static_cast<size_t>(m_iBufferLength)));
}

// Stores the count, so an unknown length costs one pass and later calls return at once. Four slots
// without a terminator count as 4; the last slot is then set to 0 and the length becomes 3.
int QMString::Length()
{
    if (!m_pdata) return 0;
    if (m_iStringLength == -1) {
        m_iStringLength = CountLength();
        QDL_ASSERT(m_iStringLength == 0 || m_iStringLength < m_iBufferLength);
        if (m_iStringLength >= m_iBufferLength) {
            // The buffer was overwritten up to its end: keep it terminated.
            m_pdata[m_iBufferLength - 1] = L'\0';
            m_iStringLength = m_iBufferLength - 1;
        }
    }
    return m_iStringLength;
}

// A const string can neither cache the count nor write a terminator, so it just caps the result at
// the last slot.
int QMString::Length() const
{
    if (!m_pdata) return 0;
    return std::min(CountLength(), m_iBufferLength - 1);
}

// True for a string without a buffer; an empty text that has one is not null. The assertions check
// that the two length fields agree with the pointer.
bool QMString::IsNull() const
{
    if (m_pdata) {
        QDL_ASSERT(m_iBufferLength > 0);
        QDL_ASSERT(m_iStringLength >= -1);
        return false;
    }
    QDL_ASSERT(m_iBufferLength == 0);
    QDL_ASSERT(m_iStringLength == 0 || m_iStringLength == -1);
    return true;
}

bool QMString::IsEmpty() const
{
    return !m_pdata || Length() == 0;
}

// True for null and empty strings as well. Four characters count as blank here, fewer than IsSpace
// accepts: a vertical tab already makes the text not blank.
bool QMString::IsBlank() const
{
    const int n = Length();
    for (int i = 0; i < n; ++i) {
        const wchar_t c = m_pdata[i];
        if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\r') return false;
    }
    return true;
}

// Counts line feeds, and a last line needs none: "a\nb" and "a\nb\n" both have 2 lines. A carriage
// return alone starts no new line.
int QMString::GetNumLines() const
{
    const int n = Length();
    if (n == 0) return 0;
    int iLines = 1;
    for (int i = 0; i < n; ++i)
        if (m_pdata[i] == L'\n') ++iLines;
    if (m_pdata[n - 1] == L'\n') --iLines;
    return iLines;
}

// ---------------------------------------------------------------------------
// Comparison.

bool QMString::operator==(const QMString& s) const
{
    // Null equals null but not an empty text. Comparing the lengths first spares the character
    // comparison for texts of different size.
    if (m_pdata && s.m_pdata) return Length() == s.Length() && std::wcscmp(m_pdata, s.m_pdata) == 0;
    return !m_pdata && !s.m_pdata;
}

bool QMString::operator==(const wchar_t* pText) const
{
    if (m_pdata && pText) return std::wcscmp(m_pdata, pText) == 0;
    return !m_pdata && !pText;
}

// Null and empty strings rank equal and before all other text. This differs from operator==, which
// tells the two apart: for such a pair neither <, > nor == holds.
bool QMString::operator<(const QMString& s) const
{
    const bool bEmpty = IsEmpty();
    const bool bOtherEmpty = s.IsEmpty();
    if (bEmpty && bOtherEmpty) return false;
    if (bEmpty) return true;
    if (bOtherEmpty) return false;
    return std::wcscmp(m_pdata, s.m_pdata) < 0;
}

bool QMString::operator>(const QMString& s) const
{
    const bool bEmpty = IsEmpty();
    const bool bOtherEmpty = s.IsEmpty();
    if (bEmpty && bOtherEmpty) return false;
    if (bEmpty) return false;
    if (bOtherEmpty) return true;
    return std::wcscmp(m_pdata, s.m_pdata) > 0;
}

// Reduces the result to -1, 0 or 1. Here null comes before an empty text, unlike in operator<.
// "abcd" and "abX" compare equal with a count of 2, and a count of 0 makes two non-null texts
// equal.
int QMString::Compare(const QMString& s, int iCharCount) const
{
    QDL_ASSERT(iCharCount >= -1);
    if (iCharCount < -1) iCharCount = -1;
    if (m_pdata && s.m_pdata) {
        const int r = (iCharCount == -1) ? std::wcscmp(m_pdata, s.m_pdata)
                                         : std::wcsncmp(m_pdata, s.m_pdata, static_cast<size_t>(iCharCount));
        return (r > 0) - (r < 0);
    }
    if (!m_pdata && !s.m_pdata) return 0;
    return m_pdata ? 1 : -1;
}

// Compares the upper-case forms, which also fixes the order: '_' sorts after every ASCII letter,
// whichever its case.
int QMString::CompareNoCase(const QMString& s, int iCharCount) const
{
    QDL_ASSERT(iCharCount >= -1);
    if (iCharCount < -1) iCharCount = -1;
    if (!m_pdata || !s.m_pdata) {
        if (!m_pdata && !s.m_pdata) return 0;
        return m_pdata ? 1 : -1;
    }
    for (int i = 0; iCharCount == -1 || i < iCharCount; ++i) {
        const wchar_t a = ToUpper(m_pdata[i]);
        const wchar_t b = ToUpper(s.m_pdata[i]);
        if (a != b) return a < b ? -1 : 1;
        // Both texts end here, since a and b are equal. A shorter text has already differed at its
        // terminator, so neither buffer is read past its end.
        if (a == L'\0') return 0;
    }
    return 0;
}

// An empty prefix matches every non-null string, as zero characters are compared; a null prefix
// matches just a null string.
bool QMString::StartsWith(const QMString& s) const
{
    return Compare(s, s.Length()) == 0;
}

bool QMString::StartsWithNoCase(const QMString& s) const
{
    return CompareNoCase(s, s.Length()) == 0;
}

// An empty or null search text is never contained, because Find refuses it; StartsWith treats an
// empty one differently.
bool QMString::Contains(const QMString& s) const
{
    return Find(s, 0, true, true) >= 0;
}

bool QMString::ContainsNoCase(const QMString& s) const
{
    return Find(s, 0, true, false) >= 0;
}

// ---------------------------------------------------------------------------
// Concatenation.

QMString QMString::operator+(const QMString& s) const
{
    // Null is the neutral operand: the result is a copy of the other string, and two nulls give
    // null.
    if (!m_pdata) return s;
    if (!s.m_pdata) return *this;
    const int n1 = Length();
    const int n2 = s.Length();
    // Added as size_t, because the sum of two int lengths can exceed an int; CheckedCount then
    // throws.
    const int n = CheckedCount(static_cast<size_t>(n1) + static_cast<size_t>(n2));
    wchar_t* tmpstr = new wchar_t[static_cast<size_t>(n) + 1];
    QDL_ASSERT(tmpstr);
    std::copy(m_pdata, m_pdata + n1, tmpstr);
    std::copy(s.m_pdata, s.m_pdata + n2, tmpstr + n1);
    tmpstr[n] = L'\0';
    QMString r;
    r.Adopt(tmpstr, n + 1, n);
    return r;
}

// Appends in place when the spare slots suffice, otherwise builds the joined text in a new buffer.
// An unknown length goes the second way, where operator+ counts it.
QMString& QMString::operator+=(const QMString& s)
{
    if (m_iStringLength != -1) {
        // An empty operand changes nothing here, so a null string stays null.
        if (s.IsEmpty()) return *this;
        const int n2 = s.Length();
        // Strictly less, to leave a slot for the terminator: with length 3 and 8 slots, 4 more
        // characters fit and 5 do not.
        if (m_pdata && static_cast<long long>(m_iStringLength) + n2 < m_iBufferLength) {
            // s may be this string: its n2 characters lie before the copy's target.
            std::copy(s.m_pdata, s.m_pdata + n2, m_pdata + m_iStringLength);
            m_iStringLength += n2;
            m_pdata[m_iStringLength] = L'\0';
            return *this;
        }
    }
    QMString joined = *this + s;
    TakeText(joined);
    return *this;
}

// pText is copied into a temporary first, so it may point into this string. Each call allocates a
// new buffer, even where spare slots exist.
QMString& QMString::operator+=(const wchar_t* pText)
{
    QMString joined = *this + QMString(pText);
    TakeText(joined);
    return *this;
}

// ---------------------------------------------------------------------------
// Case, trimming, shaping.

void QMString::MakeLower()
{
    // Characters map one to one, so neither the length nor the buffer changes.
    const int n = Length();
    for (int i = 0; i < n; ++i) m_pdata[i] = ToLower(m_pdata[i]);
}

void QMString::MakeUpper()
{
    const int n = Length();
    for (int i = 0; i < n; ++i) m_pdata[i] = ToUpper(m_pdata[i]);
}

QMString QMString::Lower() const
{
    QMString s(*this);
    s.MakeLower();
    return s;
}

QMString QMString::Upper() const
{
    QMString s(*this);
    s.MakeUpper();
    return s;
}

// A blank is the one character that starts a new word; after a tab or hyphen the text is lowered:
// "new-york CITY" becomes "New-york City".
void QMString::CapitalizeWords()
{
    const int n = Length();
    for (int i = 0; i < n; ++i) {
        const bool bWordStart = (i == 0) || m_pdata[i - 1] == L' ';
        m_pdata[i] = bWordStart ? ToUpper(m_pdata[i]) : ToLower(m_pdata[i]);
    }
}

void QMString::CapitalizeFirst()
{
    const int n = Length();
    for (int i = 0; i < n; ++i) m_pdata[i] = (i == 0) ? ToUpper(m_pdata[i]) : ToLower(m_pdata[i]);
}

// Deletes the characters from iDst up to, not including, iSrc. For "  ab" with 0 and 2 it moves 3
// slots, terminator included, and the length becomes 2. Source and target overlap, hence memmove.
void QMString::MoveDown(int iDst, int iSrc)
{
    QDL_ASSERT(iSrc < m_iBufferLength);
    QDL_ASSERT(iDst < iSrc);
    const int n = Length();
    if (iSrc >= m_iBufferLength || iDst >= iSrc || iDst < 0 || iSrc > n) return;
    // The characters from iSrc and the terminator.
    std::memmove(m_pdata + iDst, m_pdata + iSrc, static_cast<size_t>(n - iSrc + 1) * sizeof(wchar_t));
    m_iStringLength = n - (iSrc - iDst);
}

void QMString::TrimLeft(bool bControlChars)
{
    const int n = Length();
    int i = 0;
    while (i < n && (IsSpace(m_pdata[i]) || (bControlChars && IsCntrl(m_pdata[i])))) ++i;
    if (i > 0) MoveDown(0, i);
}

void QMString::TrimRight(bool bControlChars)
{
    int n = Length();
    const int iOld = n;
    while (n > 0 && (IsSpace(m_pdata[n - 1]) || (bControlChars && IsCntrl(m_pdata[n - 1])))) --n;
    if (n < iOld) {
        m_pdata[n] = L'\0';
        m_iStringLength = n;
    }
}

void QMString::Trim(bool bControlChars)
{
    // Cutting the right end first leaves fewer characters for TrimLeft to move.
    TrimRight(bControlChars);
    TrimLeft(bControlChars);
}

QMString QMString::Trimmed() const
{
    QMString s(*this);
    s.Trim(false);
    return s;
}

// The order matters: tabs become blanks before runs of blanks are merged. " a\t b " goes through
// "a\t b" and "a  b" to "a b". Line ends inside the text stay.
void QMString::Simplify()
{
    Trim(false);
    Replace(QMString(L"\t"), QMString(L" "), 0, true);
    // Read after Replace, which may have put a new buffer and length in place.
    const int n = Length();
    int iDst = 0;
    for (int i = 0; i < n; ++i) {
        // Compares with the last character written, not the last one read, so a run of blanks of
        // any length leaves one.
        if (m_pdata[i] == L' ' && iDst > 0 && m_pdata[iDst - 1] == L' ') continue;
        m_pdata[iDst++] = m_pdata[i];
    }
    if (m_pdata) {
        m_pdata[iDst] = L'\0';
        m_iStringLength = iDst;
    }
}

// Closes the gaps in place, as iDst never overtakes i, and returns the number removed: "banana"
// without 'a' becomes "bnn" and gives 3.
int QMString::RemoveChar(wchar_t cChr)
{
    QDL_ASSERT(cChr != '\0');
    if (cChr == L'\0') return 0;
    const int n = Length();
    int iDst = 0;
    for (int i = 0; i < n; ++i)
        if (m_pdata[i] != cChr) m_pdata[iDst++] = m_pdata[i];
    if (!m_pdata) return 0;
    m_pdata[iDst] = L'\0';
    m_iStringLength = iDst;
    return n - iDst;
}

// "7" padded to 3 with '0' in front becomes "007". A text that is already long enough succeeds,
// and is cut just when bTruncate is set. False means a negative length or no memory; the text is
// then unchanged.
bool QMString::Pad(int iLength, wchar_t cPad, bool bPadAfter, bool bTruncate)
{
    QDL_ASSERT(iLength >= 0);
    if (iLength < 0) return false;
    const int iCurrLength = Length();
    if (iCurrLength == iLength) return true;
    if (iCurrLength > iLength) {
        if (bTruncate) Truncate(iLength);
        return true;
    }
    QDL_ASSERT(iCurrLength < iLength);
    const int iNumPadChars = iLength - iCurrLength;
    QDL_ASSERT(iNumPadChars > 0);
    // Possible when the text is empty; adding the terminator's slot below would overflow.
    if (iNumPadChars == INT_MAX) return false;
    QMString sPadString;
    if (!sPadString.SetBufferLength(iNumPadChars + 1)) return false;
    std::fill(sPadString.m_pdata, sPadString.m_pdata + iNumPadChars, cPad);
    sPadString.m_pdata[iNumPadChars] = L'\0';
    // Makes the length be counted anew, since a pad character 0 puts a terminator at the front.
    sPadString.m_iStringLength = -1;
    QDL_ASSERT(sPadString.Length() + iCurrLength == iLength);
    // A pad character 0 ends the text early; the result is still well formed.
    QMString sNew = bPadAfter ? *this + sPadString : sPadString + *this;
    TakeText(sNew);
    return true;
}

// Adds c just on the side where it is missing: abc" becomes "abc". A text that is the single
// character c counts as having both and stays; a null or empty one becomes two characters c.
bool QMString::Enclose(wchar_t c)
{
    const int n = Length();
    const bool bHasStart = n > 0 && m_pdata[0] == c;
    const bool bHasEnd = n > 0 && m_pdata[n - 1] == c;
    QMString sNew(L"");
    if (!bHasStart) sNew += QMString(c);
    sNew += QMString(CStr());
    if (!bHasEnd) sNew += QMString(c);
    TakeText(sNew);
    return true;
}

// Works on a trimmed copy, so without an opening quote this string stays exactly as it was. With
// one, the trimmed and unquoted text is taken over even when the result is false: bRequireBoth
// affects the return value, not the text.
bool QMString::RemoveQuotes(wchar_t c, bool bRequireBoth)
{
    if (IsNull()) return false;
    QMString sCopy(*this);
    sCopy.Trim(true);
    if (sCopy.IsBlank() || sCopy.m_pdata[0] != c) return false;
    const int iLength = sCopy.Length();
    // A lone quote is opening but has no partner, so it counts as removed just when one side is
    // enough.
    if (iLength == 1) {
        QMString sEmpty(L"");
        TakeText(sEmpty);
        return !bRequireBoth;
    }
    QDL_ASSERT(iLength > 1);
    const bool bClosing = sCopy.m_pdata[iLength - 1] == c;
    if (bClosing) sCopy.Truncate(iLength - 1);
    QMString sNew = sCopy.Mid(1);
    TakeText(sNew);
    return bRequireBoth ? bClosing : true;
}

// ---------------------------------------------------------------------------
// Parts of the text.

QMString QMString::SubString(int iStart, int iEnd) const
{
    // Both ends are inclusive and a negative iEnd means the last character: 1 and 3 on "abcdef"
    // give "bcd". An iEnd beyond the text gives an empty string, whereas Mid cuts its count to
    // fit.
    const int n = Length();
    if (iEnd < 0) iEnd = n - 1;
    if (iStart < 0 || iStart >= n || iEnd < iStart || iEnd >= n) return QMString(L"");
    QMString s;
    s.Set(m_pdata + iStart, iEnd - iStart + 1);
    return s;
}

// A negative count, or one beyond the end, takes the rest. A start outside the text gives an empty
// string, not a null one.
QMString QMString::Mid(int iStart, int iCount) const
{
    const int n = Length();
    if (iStart < 0 || iStart >= n) return QMString(L"");
    const int iRemaining = n - iStart;
    const int iTake = (iCount < 0 || iCount > iRemaining) ? iRemaining : iCount;
    QMString s;
    s.Set(m_pdata + iStart, iTake);
    return s;
}

QMString QMString::Left(int iCount) const
{
    return Mid(0, iCount);
}

QMString QMString::Right(int iCount) const
{
    // Computed in 64 bits because a negative iCount makes the start larger than the length. On
    // "abc", 5 gives -2, raised to 0, and takes all; -1 gives 4, and Mid returns an empty string.
    const long long iStart = static_cast<long long>(Length()) - iCount;
    if (iStart > INT_MAX) return QMString(L"");
    return Mid(static_cast<int>(std::max(0LL, iStart)), iCount);
}

// The text the word and token scans have not reached. The position does not move: after the first
// token of "a,b,c" this gives "b,c" each time.
QMString QMString::GetRemainder() const
{
    const int n = Length();
    if (m_iSearchPos < 0 || m_iSearchPos >= n) return QMString(L"");
    QMString s;
    s.Set(m_pdata + m_iSearchPos, n - m_iSearchPos);
    return s;
}

// ---------------------------------------------------------------------------
// Search and replace.

int QMString::Find(const QMString& s, int iStart, bool bForward, bool bCaseSensitive) const
{
    const int n = Length();
    const int m = s.Length();
    // -1 stands for the last place where s can fit, the natural start for a backward search: "abc"
    // in "abcabc" is then found at 3.
    if (iStart == -1) iStart = n - m;
    if (iStart >= n || iStart < 0 || n == 0 || m <= 0 || static_cast<long long>(iStart) + m > n) return -1;
    const wchar_t* pFind = s.m_pdata;
    // Needs no bounds check: the forward loop stops at n - m, and the backward loop starts at or
    // below it.
    auto matchesAt = [&](int p) {
        for (int k = 0; k < m; ++k) {
            const wchar_t a = m_pdata[p + k];
            const wchar_t b = pFind[k];
            if (bCaseSensitive ? a != b : ToUpper(a) != ToUpper(b)) return false;
        }
        return true;
    };
    if (bForward) {
        for (int p = iStart; p <= n - m; ++p)
            if (matchesAt(p)) return p;
    } else {
        for (int p = iStart; p >= 0; --p)
            if (matchesAt(p)) return p;
    }
    return -1;
}

// -1 starts at the last character in both directions, so a forward search from -1 looks at that
// one character.
int QMString::FindChar(wchar_t c, int iStart, bool bForward, bool bCaseSensitive) const
{
    const int n = Length();
    if (iStart == -1) iStart = n - 1;
    if (iStart < 0 || iStart >= n) return -1;
    const wchar_t cFind = bCaseSensitive ? c : ToLower(c);
    const int iStep = bForward ? 1 : -1;
    for (int i = iStart; i >= 0 && i < n; i += iStep) {
        const wchar_t a = bCaseSensitive ? m_pdata[i] : ToLower(m_pdata[i]);
        if (a == cFind) return i;
    }
    return -1;
}

// The character at iPos is included, and -1 means the last one. "a,b,c" has 2 commas forward from
// 0.
int QMString::CountChar(wchar_t c, int iPos, bool bForward) const
{
    const int n = Length();
    if (iPos == -1) iPos = n - 1;
    if (iPos < 0 || iPos >= n) return 0;
    int iCount = 0;
    const int iStep = bForward ? 1 : -1;
    for (int i = iPos; i >= 0 && i < n; i += iStep)
        if (m_pdata[i] == c) ++iCount;
    return iCount;
}

// Matches do not overlap and inserted text is not searched again: "aaa" with "aa" replaced by "b"
// becomes "ba", count 1. An iMaxCount of 0 or less sets no limit. Without a match the buffer is
// left alone.
int QMString::Replace(const QMString& sFind, const QMString& sReplace, int iMaxCount, bool bCaseSensitive)
{
    int p = Find(sFind, 0, true, bCaseSensitive);
    if (p < 0) return 0;
    const int n = Length();
    const int m = sFind.Length();
    const int r = sReplace.Length();
    // Collected aside, so this string, sFind and sReplace stay intact until the end and may be the
    // same object.
    std::wstring result;
    int iCount = 0;
    int iLast = 0;
    while (p >= 0) {
        if (iMaxCount > 0 && iCount >= iMaxCount) break;
        ++iCount;
        if (p > iLast) result.append(m_pdata + iLast, static_cast<size_t>(p - iLast));
        if (r > 0) result.append(sReplace.m_pdata, static_cast<size_t>(r));
        iLast = p + m;
        p = Find(sFind, iLast, true, bCaseSensitive);
    }
    if (iLast < n) result.append(m_pdata + iLast, static_cast<size_t>(n - iLast));
    QMString sNew;
    sNew.Set(result.c_str(), CheckedCount(result.size()));
    TakeText(sNew);
    return iCount;
}

// Overwrites in place without a new buffer. Ignoring case applies to the match alone; cReplace is
// stored as given.
int QMString::ReplaceChar(wchar_t cFind, wchar_t cReplace, int iMaxCount, bool bCaseSensitive)
{
    const int n = Length();
    const wchar_t cMatch = bCaseSensitive ? cFind : ToLower(cFind);
    int iCount = 0;
    for (int i = 0; i < n; ++i) {
        if (iMaxCount > 0 && iCount >= iMaxCount) break;
        const wchar_t a = bCaseSensitive ? m_pdata[i] : ToLower(m_pdata[i]);
        if (a == cMatch) {
            m_pdata[i] = cReplace;
            ++iCount;
        }
    }
    // A replacement by 0 shortens the text.
    if (iCount > 0 && cReplace == L'\0') m_iStringLength = -1;
    return iCount;
}

// Cuts at the first match met in the scan direction; when there is none the text is untouched and
// the result is false.
bool QMString::TruncateAtChar(wchar_t c, int iStart, bool bForward)
{
    const int iPos = FindChar(c, iStart, bForward, true);
    if (iPos < 0) return false;
    Truncate(iPos);
    return true;
}

bool QMString::TruncateAtChar(char c, int iStart, bool bForward)
{
    // Widening through the unsigned byte keeps E9 as U+00E9; a direct conversion of a signed char
    // would give a different value.
    return TruncateAtChar(WidenByte(c), iStart, bForward);
}

bool QMString::TruncateAtString(const QMString& s, int iStart, bool bForward)
{
    const int iPos = Find(s, iStart, bForward, true);
    if (iPos < 0) return false;
    Truncate(iPos);
    return true;
}

// ---------------------------------------------------------------------------
// Words and tokens.

QMString QMString::GetFirstWord()
{
    m_iSearchPos = 0;
    return GetNextWord();
}

// On "ab, cd" the first call returns "ab" and leaves the position at 3, behind the comma; the
// second skips the blank and returns "cd". The end of the text gives an empty, non-null string.
QMString QMString::GetNextWord()
{
    const int n = Length();
    int iPos = std::max(m_iSearchPos, 0);
    while (iPos < n && (m_pdata[iPos] == L' ' || m_pdata[iPos] == L'\t')) ++iPos;
    if (iPos >= n) {
        m_iSearchPos = std::max(m_iSearchPos, iPos);
        return QMString(L"");
    }
    // The first character is taken untested and the search for the word's end starts after it.
    int iEnd = iPos + 1;
    while (iEnd < n && !IsWordSeparator(m_pdata[iEnd])) ++iEnd;
    m_iSearchPos = iEnd + 1;
    int iLen = iEnd - iPos;
    // Drops one line end, or two if the word is longer, so "12\r\n" gives "12".
    if (iLen > 0 && IsLineEnd(m_pdata[iPos + iLen - 1])) {
        --iLen;
        if (iLen - 1 > 0 && IsLineEnd(m_pdata[iPos + iLen - 1])) --iLen;
    }
    QMString s;
    s.Set(m_pdata + iPos, iLen);
    return s;
}

// Counts from 0 and rescans from the start each time, leaving the position behind the word
// returned. An index past the last word gives an empty string.
QMString QMString::GetWord(int iIndex)
{
    QMString s = GetFirstWord();
    for (int i = 0; i < iIndex && !s.IsEmpty(); ++i) s = GetNextWord();
    return s;
}

int QMString::GetNumWords() const
{
    if (!m_pdata) return 0;
    const int n = Length();
    int iCount = 0;
    // Starting with a blank lets a word at the very beginning count. Unlike GetNextWord this
    // leaves the search position alone.
    wchar_t cPrev = L' ';
    for (int i = 0; i < n; ++i) {
        const wchar_t c = m_pdata[i];
        if ((cPrev == L' ' || cPrev == L'\t' || cPrev == L',') && c != L' ' && c != L'\t' && c != L'\n' && c != L'\r')
            ++iCount;
        cPrev = c;
    }
    return iCount;
}

// "a,,b" gives "a", an empty token and "b", then a null string: null marks the end, empty is a
// real token. *pbFound tells whether a separator ended the token, so it is already false for "b".
QMString QMString::NextToken(wchar_t cSeparator, bool bEscapes, wchar_t cStartEscape, wchar_t cEndEscape,
                             bool* pbFound)
{
    if (pbFound) *pbFound = true;
    const int n = Length();
    if (m_iSearchPos < 0) m_iSearchPos = 0;
    if (m_iSearchPos >= n) {
        if (pbFound) *pbFound = false;
        return QMString();
    }
    int iTokenPos = -1;
    bool bInEscape = false;
    for (int i = m_iSearchPos; i < n; ++i) {
        const wchar_t c = m_pdata[i];
        // Inside an escaped section only the closing character is looked for, so separators there
        // are skipped and both escapes may be the same character. The escape characters stay in
        // the token; an unclosed section runs to the end of the text.
        if (bEscapes && bInEscape) {
            if (c == cEndEscape) bInEscape = false;
        } else if (bEscapes && c == cStartEscape) {
            bInEscape = true;
        } else if (c == cSeparator) {
            iTokenPos = i;
            break;
        }
    }
    if (iTokenPos < 0) {
        iTokenPos = n;
        if (pbFound) *pbFound = false;
    }
    QDL_ASSERT(iTokenPos >= m_iSearchPos);
    QMString sStr;
    sStr.Set(m_pdata + m_iSearchPos, iTokenPos - m_iSearchPos);
    QDL_ASSERT(!sStr.IsNull());
    // Behind the separator, or n + 1 for the last token, which makes the next call report the end.
    m_iSearchPos = iTokenPos + 1;
    return sStr;
}

QMString QMString::GetFirstToken(wchar_t cSeparator, bool* pbFound)
{
    m_iSearchPos = 0;
    return GetNextToken(cSeparator, pbFound);
}

QMString QMString::GetNextToken(wchar_t cSeparator, bool* pbFound)
{
    return NextToken(cSeparator, false, L'\0', L'\0', pbFound);
}

QMString QMString::GetFirstToken(const QMString& sSeparator, bool* pbFound)
{
    m_iSearchPos = 0;
    return GetNextToken(sSeparator, pbFound);
}

// Works like the single-character version but steps over the whole separator: in "a::b" the first
// token ends at 1 and the next starts at 3. An empty separator is asserted and returns null
// without moving the position.
QMString QMString::GetNextToken(const QMString& sSeparator, bool* pbFound)
{
    const int iNumCharsInSeparator = sSeparator.Length();
    QDL_ASSERT(iNumCharsInSeparator > 0);
    if (iNumCharsInSeparator <= 0) {
        if (pbFound) *pbFound = false;
        return QMString();
    }
    if (pbFound) *pbFound = true;
    const int n = Length();
    if (m_iSearchPos < 0) m_iSearchPos = 0;
    if (m_iSearchPos >= n) {
        if (pbFound) *pbFound = false;
        return QMString();
    }
    int iTokenPos = Find(sSeparator, m_iSearchPos, true, true);
    int iNext;
    if (iTokenPos < 0) {
        iTokenPos = n;
        iNext = n + 1;
        if (pbFound) *pbFound = false;
    } else {
        iNext = iTokenPos + iNumCharsInSeparator;
    }
    QDL_ASSERT(iTokenPos >= m_iSearchPos);
    QMString sStr;
    sStr.Set(m_pdata + m_iSearchPos, iTokenPos - m_iSearchPos);
    QDL_ASSERT(!sStr.IsNull());
    m_iSearchPos = iNext;
    return sStr;
}

QMString QMString::GetFirstToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound)
{
    m_iSearchPos = 0;
    return GetNextToken(cSeparator, cStartEscape, cEndEscape, pbFound);
}

QMString QMString::GetNextToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound)
{
    QDL_ASSERT(cSeparator != cStartEscape);
    QDL_ASSERT(cSeparator != cEndEscape);
    return NextToken(cSeparator, true, cStartEscape, cEndEscape, pbFound);
}

int QMString::GetNumTokens(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape) const
{
    QDL_ASSERT(cSeparator != cStartEscape);
    QDL_ASSERT(cSeparator != cEndEscape);
    // Counts differently from NextToken: neighbouring separators count once and a trailing one
    // adds nothing. "a,,b," goes up to 3 and back to 2. An empty text counts as 1.
    const int n = Length();
    int iCount = 1;
    wchar_t cPrev = L'\0';
    int iLastSeparator = -1;
    int iLastText = -1;
    bool bInEscape = false;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = m_pdata[i];
        if (bInEscape) {
            iLastText = i;
            if (c == cEndEscape) bInEscape = false;
            // cPrev is not updated inside the section and keeps the opening character, so a
            // separator right after the section still counts.
            continue;
        }
        if (c == cStartEscape) {
            bInEscape = true;
            iLastText = i;
        } else if (c == cSeparator) {
            if (cPrev != cSeparator) ++iCount;
            // Control characters are not recorded as text, so in "a,b,\n" the last separator still
            // counts as trailing and the result is 2.
            iLastSeparator = i;
        } else if (!IsCntrl(c)) {
            iLastText = i;
        }
        cPrev = c;
    }
    if (iLastSeparator > iLastText) --iCount;
    return iCount;
}

// ---------------------------------------------------------------------------
// Numbers in text.

int QMString::AsInt(int iDefault) const
{
    // Parsed in 64 bits and then limited: "3000000000" gives INT_MAX. Text after the digits is
    // ignored, so "12.7" and "12abc" both give 12.
    std::int64_t v;
    if (IsEmpty() || !ParseInteger(m_pdata, Length(), &v)) return iDefault;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::int64_t QMString::AsInt64(std::int64_t iDefault) const
{
    std::int64_t v;
    if (IsEmpty() || !ParseInteger(m_pdata, Length(), &v)) return iDefault;
    return v;
}

// Stricter than AsInt: "12abc" gives the default, because what follows the number must be white
// space.
double QMString::AsDouble(double dDefault) const
{
    double d;
    if (IsEmpty() || !ParseReal(m_pdata, Length(), &d)) return dDefault;
    return d;
}

float QMString::AsFloat(float fDefault) const
{
    double d;
    if (IsEmpty() || !ParseReal(m_pdata, Length(), &d)) return fDefault;
    return static_cast<float>(d);
}

// Decides by the first character alone, so "None" is false and " yes", starting with a blank,
// gives the default.
bool QMString::AsBool(bool bDefault) const
{
    if (IsBlank()) return bDefault;
    switch (m_pdata[0]) {
    case L'0': case L'F': case L'N': case L'f': case L'n':
        return false;
    case L'1': case L'T': case L'Y': case L't': case L'y':
        return true;
    default:
        return bDefault;
    }
}

// Tests which characters occur, not whether they form a number: "1-2" passes. White space may
// stand around the text but not within it, so " 12 " passes and "1 2" does not.
bool QMString::IsNumber(bool bAllowD) const
{
    if (IsEmpty()) return false;
    const int n = Length();
    bool bSeenNonSpace = false;
    int iSpaceAfterText = -1;
    int iLastNonSpace = -1;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = m_pdata[i];
        if (IsSpace(c)) {
            // Remembers just the first gap after text has begun; any later character that is not
            // white space then makes the result false.
            if (bSeenNonSpace && iSpaceAfterText < 0) iSpaceAfterText = i;
            continue;
        }
        bSeenNonSpace = true;
        iLastNonSpace = i;
        const bool bAllowed = IsDigit(c) || c == L'.' || c == L'e' || c == L'E' || c == L'+' || c == L'-' ||
                              (bAllowD && (c == L'd' || c == L'D'));
        if (!bAllowed) return false;
    }
    return !(iSpaceAfterText >= 0 && iLastNonSpace > iSpaceAfterText);
}

int QMString::GetNumIntegers()
{
    int iCount = 0;
    // Uses the string's own word scan, so it moves the search position. An empty word ends the
    // loop. "3 4.5 x 7" has 2 integers and, in GetNumReals, 1 real; "1e5" counts as an integer,
    // having no point.
    for (QMString s = GetFirstWord(); !(s == L""); s = GetNextWord())
        if (s.IsNumber(false) && s.FindChar(L'.') < 0) ++iCount;
    return iCount;
}

int QMString::GetNumReals()
{
    int iCount = 0;
    for (QMString s = GetFirstWord(); !(s == L""); s = GetNextWord())
        if (s.IsNumber(false) && s.FindChar(L'.') >= 0) ++iCount;
    return iCount;
}

int QMString::FindNumberStart() const
{
    const int n = Length();
    for (int i = 0; i < n; ++i) {
        if (IsDigit(m_pdata[i])) {
            // A sign directly before the digit belongs to the number: "x=-5" gives 2.
            if (i > 0 && (m_pdata[i - 1] == L'-' || m_pdata[i - 1] == L'+')) return i - 1;
            return i;
        }
    }
    return -1;
}

// Example: "T-12.5e-3s" from 0 finds the digit at 2, takes the sign before it and reads
// "-12.5e-3". With iStart at 2 the sign lies before the start and is left out.
float QMString::GetFirstNumber(int iStart) const
{
    // The largest finite float marks "no number". It also results when the collected piece does
    // not convert as a whole, such as "1.2.3".
    const float fNone = 3.402823466e+38f;
    const int n = Length();
    int i = std::max(iStart, 0);
    while (i < n && !IsDigit(m_pdata[i])) ++i;
    if (i >= n) return fNone;
    int iBegin = i;
    if (iBegin - 1 >= std::max(iStart, 0) && (m_pdata[iBegin - 1] == L'-' || m_pdata[iBegin - 1] == L'+')) --iBegin;
    int iEnd = i;
    while (iEnd < n) {
        const wchar_t c = m_pdata[iEnd];
        const bool bPart = IsDigit(c) || c == L'.' || c == L'e' || c == L'E' ||
                           ((c == L'+' || c == L'-') && (m_pdata[iEnd - 1] == L'e' || m_pdata[iEnd - 1] == L'E'));
        if (!bPart) break;
        ++iEnd;
    }
    return SubString(iBegin, iEnd - 1).AsFloat(fNone);
}

QMString QMString::Number(int iValue)
{
    return IntegerText(iValue);
}

QMString QMString::Number(unsigned int uValue)
{
    return UnsignedText(uValue);
}

QMString QMString::Number(float fValue)
{
    return GeneralText(static_cast<double>(fValue));
}

QMString QMString::Number(double dValue)
{
    return GeneralText(dValue);
}

// ---------------------------------------------------------------------------
// Formatting.

QMString QMString::Format(const char* szFormat, ...)
{
    QDL_ASSERT(QMString(szFormat).Find("%ls") == -1);
    va_list args;
    va_start(args, szFormat);
    QMString s;
    s.SetFormattedV(szFormat, args);
    va_end(args);
    return s;
}

QMString QMString::Format(const wchar_t* szFormat, ...)
{
    QDL_ASSERT(QMString(szFormat).Find("%s") == -1);
    va_list args;
    va_start(args, szFormat);
    QMString s;
    s.SetFormattedV(szFormat, args);
    va_end(args);
    return s;
}

// The argument list is used up by the call; va_end stays with the caller.
QMString QMString::FormatV(const char* szFormat, va_list args)
{
    QMString s;
    s.SetFormattedV(szFormat, args);
    return s;
}

QMString QMString::FormatV(const wchar_t* szFormat, va_list args)
{
    QMString s;
    s.SetFormattedV(szFormat, args);
    return s;
}

void QMString::SetFormattedV(const char* szFormat, va_list args)
{
    char buffer[QM_MAX_FORMAT_LENGTH];
    buffer[0] = '\0';
    int n = -1;
    // A null format leaves n at -1, so it is asserted and gives an empty text like a failed
    // conversion.
    if (szFormat) {
        ScopedCLocale cLocale;
        n = std::vsnprintf(buffer, sizeof(buffer), szFormat, args);
    }
    buffer[QM_MAX_FORMAT_LENGTH - 1] = '\0';
    // A failed conversion (no count) counts as a text that did not fit.
    const int iNumWritten = (n < 0) ? QM_MAX_FORMAT_LENGTH : n;
    QDL_ASSERT(iNumWritten < (QM_MAX_FORMAT_LENGTH - 10));
    // A text cut to the buffer may end inside a UTF-8 sequence, and one broken sequence would make
    // the constructor read all of it as Latin-1; the fragment is therefore dropped first.
    if (n < 0) buffer[0] = '\0';
    else if (n >= QM_MAX_FORMAT_LENGTH - 1) buffer[CutIncompleteUtf8(buffer, std::strlen(buffer))] = '\0';
    *this = QMString(buffer);
}

void QMString::SetFormattedV(const wchar_t* szFormat, va_list args)
{
    wchar_t buffer[QM_MAX_FORMAT_LENGTH];
    buffer[0] = L'\0';
    int n = -1;
    if (szFormat) {
        ScopedCLocale cLocale;
        n = std::vswprintf(buffer, QM_MAX_FORMAT_LENGTH, szFormat, args);
    }
    // vswprintf gives no count for a text that does not fit; what it wrote
    // stays, cut at the buffer's last slot.
    buffer[QM_MAX_FORMAT_LENGTH - 1] = L'\0';
    const int iNumWritten = (n < 0) ? QM_MAX_FORMAT_LENGTH : n;
    QDL_ASSERT(iNumWritten < (QM_MAX_FORMAT_LENGTH - 10));
    Set(buffer, -1);
}

// ---------------------------------------------------------------------------
// Conversions.

QMAsciiText QMString::ToAscii()
{
    // The bytes are UTF-8, not just ASCII. A null string, or one with a character that cannot be
    // encoded, drops the kept copy and returns an empty result object.
    std::string sNarrow;
    if (!m_pdata || !EncodeText(m_pdata, Length(), &sNarrow)) {
        m_pszAscii.reset();
        return QMAsciiText();
    }
    // The same bytes as the copy already kept: hand that one out again, so
    // that a pointer from an earlier call stays valid.
    if (m_pszAscii && std::strcmp(m_pszAscii.get(), sNarrow.c_str()) == 0) return QMAsciiText(m_pszAscii);
    // A new block instead of overwriting the old one, so results that still share the earlier copy
    // keep their bytes.
    std::shared_ptr<char[]> pCopy(new char[sNarrow.size() + 1]);
    std::memcpy(pCopy.get(), sNarrow.c_str(), sNarrow.size() + 1);
    m_pszAscii = pCopy;
    return QMAsciiText(pCopy);
}

// The caller's array needs iLen + 1 bytes, because the terminator goes to index iLen. A text that
// does not fit is cut and still gives true; with iLen 4, 'a' and two three-byte characters keep
// 'a' and the first of them.
bool QMString::ToAscii(char* pszString, int iLen) const
{
    QDL_ASSERT(pszString);
    QDL_ASSERT(iLen >= 0);
    if (!pszString || iLen < 0) return false;
    if (!m_pdata) {
        pszString[0] = '\0';
        pszString[iLen] = '\0';
        return true;
    }
    std::memset(pszString, 0, static_cast<size_t>(iLen));
    const int n = Length();
    int iOut = 0;
    int i = 0;
    char buf[4];
    while (i < n) {
        std::uint32_t cp;
        int next;
        // A character that cannot be encoded ends the copy; what came before it stays.
        if (!CodePointAt(m_pdata, n, i, &cp, &next)) break;
        const int k = EncodeUtf8(cp, buf);
        if (iOut + k > iLen) break;  // only whole characters
        std::memcpy(pszString + iOut, buf, static_cast<size_t>(k));
        iOut += k;
        i = next;
    }
    pszString[iLen] = '\0';
    return true;
}

qdl::String QMString::ToQdlString() const
{
    return QMToQdlString(*this);
}

qdl::String QMString::AsQdlString() const
{
    return QMToQdlString(*this);
}

qdl::String QMToQdlString(const QMString& s)
{
    // CStr turns a null string into an empty text, so the difference between the two is lost on
    // this way.
    return qdl::String(s.CStr());
}

QMString QMFromQdlString(const qdl::String& s)
{
    // Kept in a named variable so that c_str stays valid while the constructor copies. The copy
    // ends at the first 0 character, and the result is empty, not null, for an empty source.
    const std::wstring sWide = s.toStdWString();
    return QMString(sWide.c_str());
}
