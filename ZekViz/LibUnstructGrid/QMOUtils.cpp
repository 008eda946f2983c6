/*
 * Turns QMString text into numbers, lists, colours and encoded bytes, turns encoded bytes back
 * into text, and prepares index arrays. Number scanning runs inside a CLocaleScope, so the
 * thread's own locale returns when the parser leaves. Outgoing text passes through ToUtf16, which
 * the UTF-8 and UTF-16LE writers share with opposite rules for lone surrogates; incoming UTF-8 is
 * checked one sequence at a time by Utf8SequenceAt. The index functions form a chain:
 * QMCreateSortedIndex must run first, because QMConvertIDsToIndices searches the ids through its
 * permutation. The in-place conversions and the vector parser can leave partial results on
 * failure, while the integer list and colour parsers write only after accepting the text.
 */
#include "QMOUtils.h"

#include "QMOArray.h"
#include "QMOMath.h"
#include "QMOSort.h"
#include "qdlAssert.h"
#include "qdlLog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <locale.h>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Switches the calling thread to the C locale for the scope, so scanning and
// formatting of numbers never follow a host program's setlocale.
class CLocaleScope {
public:
    // uselocale changes the locale of the calling thread alone and returns the previous one, which
    // the destructor puts back. Nested scopes therefore unwind correctly, and other threads are
    // not disturbed.
    CLocaleScope() : m_old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_old); }
    // A copy would restore the old locale a second time, possibly after another scope had changed
    // it.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Created once, on first use, and kept for the life of the process: scopes on several
        // threads may be using it at the same time, so it must not be freed by one of them.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t m_old;
};

qdl::Logger* UnstructLogger()
{
    return qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct"));
}

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 units of the text: one for a character up to U+FFFF, a pair above;
// U+FFFD beyond U+10FFFF. A surrogate value stored in the text pairs with its
// neighbour when it can; a lone one stays as it is (lossless 16-bit form), or
// becomes U+FFFD with bReplaceLoneSurrogates (UTF-8 cannot hold it).
std::u16string ToUtf16(const QMString& s, bool bReplaceLoneSurrogates)
{
    std::u16string units;
    const int n = s.Length();
    const wchar_t* p = s.CStr();
    units.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::uint32_t cp = static_cast<std::uint32_t>(p[i]);
        // Done before the surrogate tests, so an out-of-range value follows the path of an
        // ordinary 16-bit character.
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (IsHighSurrogate(cp) && i + 1 < n && IsLowSurrogate(static_cast<std::uint32_t>(p[i + 1]))) {
            units.push_back(static_cast<char16_t>(cp));
            // The increment consumes the low half too; without it the next pass would take that
            // half for a lone surrogate.
            units.push_back(static_cast<char16_t>(p[++i]));
        } else if (IsHighSurrogate(cp) || IsLowSurrogate(cp)) {
            units.push_back(bReplaceLoneSurrogates ? u'\uFFFD' : static_cast<char16_t>(cp));
        } else if (cp >= 0x10000) {
            // The 20 bits left after subtracting 0x10000 are split into two tens. U+1F600 leaves
            // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    return units;
}

// Tab, line feed, the zero byte and DEL (127) count as not printable, so a text holding one of
// them takes the full conversion path instead of the byte copy.
bool IsPrintableAscii(std::uint32_t c)
{
    return c >= 32 && c <= 126;
}

// Parses "%d" by hand (C rules: white space, sign, decimal digits) so that a
// value beyond the int range is refused instead of wrapping.
bool ParseInt(const wchar_t* pText, int* pInt)
{
    CLocaleScope scope;
    wchar_t* pEnd = nullptr;
    // wcstol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long value = std::wcstol(pText, &pEnd, 10);
    // No digits were consumed. wcstol returns 0 in this case, which could not be told from a real
    // "0" by the value alone.
    if (pEnd == pText) return false;
    // ERANGE catches what does not fit a long; the two comparisons catch what fits a long but not
    // an int, where long is 64 bits wide. The output is not written in either case.
    if (errno == ERANGE || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *pInt = static_cast<int>(value);
    return true;
}

void LogDebug(const qdl::String& sMessage)
{
    QDL_LOG_DEBUG(UnstructLogger(), sMessage);
}

} // namespace

// ---------------------------------------------------------------------------
// Hash
// ---------------------------------------------------------------------------

unsigned int QMStringHash(const wchar_t* pszValue, int iLength)
{
    QDL_ASSERT(pszValue);
    QDL_ASSERT(iLength >= 0);
    if (!pszValue || iLength <= 0) return 0;
    // The arithmetic is unsigned, so it wraps modulo 2^32 by definition. The multiplier changes
    // after each unit, which makes the result depend on position: "A" gives 65, and "AB" gives 65
    // * 2634698159 + 66, wrapped to 3751655857.
    std::uint32_t hash = 0;
    std::uint32_t multiplier = 63689;
    auto step = [&](std::uint32_t c) {
        hash = hash * multiplier + c;
        multiplier *= 378551;
    };
    for (int i = 0; i < iLength && pszValue[i] != L'\0'; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(pszValue[i]);
        // A character above U+FFFF is hashed as its two surrogates, so U+1F600 stored as one
        // wchar_t and the same character stored as the pair 0xD83D, 0xDE00 get the same hash.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            step(0xD800 + (c >> 10));
            step(0xDC00 + (c & 0x3FF));
        } else {
            step(c);
        }
    }
    return hash;
}

unsigned int QMStringHash(const QMString& sValue)
{
    const int n = sValue.Length();
    // An empty string returns 0 here without reaching the pointer assertion of the other overload.
    return n > 0 ? QMStringHash(sValue.CStr(), n) : 0;
}

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

bool QMStringToFloat(const QMString& sValue, float* pFloat)
{
    QDL_ASSERT(pFloat);
    if (!pFloat || sValue.IsBlank()) return false;
    CLocaleScope scope;
    // The result is compared with 1 because swscanf returns 0 when no number starts the text and
    // EOF when the text runs out.
    return std::swscanf(sValue.CStr(), L"%f", pFloat) == 1;
}

bool QMStringToDouble(const QMString& sValue, double* pDouble)
{
    QDL_ASSERT(pDouble);
    if (!pDouble || sValue.IsBlank()) return false;
    CLocaleScope scope;
    return std::swscanf(sValue.CStr(), L"%lf", pDouble) == 1;
}

bool QMStringToInt(const QMString& sValue, int* pInt)
{
    QDL_ASSERT(pInt);
    if (!pInt || sValue.IsBlank()) return false;
    return ParseInt(sValue.CStr(), pInt);
}

bool QMStringToIntArray(const QMString& sValue, QMIntArray* paiValues)
{
    QDL_ASSERT(paiValues);
    if (!paiValues || sValue.IsBlank()) return false;

    const std::wstring text(sValue.CStr());
    std::vector<int> values;
    std::wstring::size_type start = 0;
    bool bFirst = true;
    for (;;) {
        const std::wstring::size_type comma = text.find(L',', start);
        const std::wstring token = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        // An empty entry at the very start refuses the text, but a later one just ends the list:
        // ",1" fails, while "1,,3" yields only 1 and "1,2," yields 1 and 2.
        if (QMString(token.c_str()).IsBlank()) {
            if (bFirst) return false;
            break;
        }
        bFirst = false;

        // The first '-' is the range sign, so an entry with a leading minus has an empty first
        // bound and the whole text is refused. Without a dash, substr(0, npos) below takes the
        // entire entry.
        const std::wstring::size_type dash = token.find(L'-');
        int iFirst = 0;
        if (!QMStringToInt(QMString(token.substr(0, dash).c_str()), &iFirst)) return false;
        if (dash == std::wstring::npos) {
            // The limit applies to the values before duplicates are dropped, so repeated values
            // count towards it.
            if (values.size() >= static_cast<size_t>(QM_MAX_INT_LIST_VALUES)) return false;
            values.push_back(iFirst);
        } else {
            int iLast = 0;
            if (!QMStringToInt(QMString(token.substr(dash + 1).c_str()), &iLast)) return false;
            // A descending range such as "5-3" adds nothing and is not an error.
            if (iFirst <= iLast) {
                // The span is counted in 64 bits, and a range that would take
                // the list beyond its limit is refused before anything is added.
                const std::int64_t span = static_cast<std::int64_t>(iLast) - iFirst + 1;
                if (span > static_cast<std::int64_t>(QM_MAX_INT_LIST_VALUES) - static_cast<std::int64_t>(values.size()))
                    return false;
                // The counter is 64 bits wide so that the loop can end when iLast is the largest
                // int; an int counter would overflow on its last step.
                for (std::int64_t v = iFirst; v <= iLast; ++v) values.push_back(static_cast<int>(v));
            }
        }
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }

    // Values can be empty here when the text held only descending ranges. That is reported, and if
    // execution goes on the array is emptied and the result is true.
    QDL_ASSERT_EXPR(!values.empty(), "aiValues.GetNumItems() > 0");

    // Each value once, in order of first occurrence (sorting, not a linear search per value).
    std::vector<std::pair<int, int> > byValue(values.size());
    for (size_t i = 0; i < values.size(); ++i) byValue[i] = std::make_pair(values[i], static_cast<int>(i));
    // Pairs sort by value and then by position, so the first pair of each run of equal values
    // marks its earliest occurrence. For 8,3,8 the order is (3,1), (8,0), (8,2); positions 1 and 0
    // are kept, and the result is 8,3.
    std::sort(byValue.begin(), byValue.end());
    std::vector<char> keep(values.size(), 0);
    for (size_t i = 0; i < byValue.size(); ++i)
        if (i == 0 || byValue[i].first != byValue[i - 1].first) keep[static_cast<size_t>(byValue[i].second)] = 1;
    std::vector<int> unique;
    for (size_t i = 0; i < values.size(); ++i)
        if (keep[i]) unique.push_back(values[i]);

    // The caller's array is first touched here, after the last return of false.
    paiValues->Free();
    if (!unique.empty()) paiValues->SetData(unique.data(), static_cast<int>(unique.size()), 0);
    return true;
}

bool QMStringToVector(const QMString& sValue, QMVector* pVec, bool bCommaSeparated)
{
    QDL_ASSERT(pVec);
    if (!pVec || sValue.IsBlank()) return false;
    CLocaleScope scope;
    // A space in the format matches any amount of white space, including none, so "1,2,3" and "1 ,
    // 2 , 3" both pass the comma form.
    const wchar_t* szFormat = bCommaSeparated ? L" %lf , %lf , %lf " : L" %lf %lf %lf ";
    return std::swscanf(sValue.CStr(), szFormat, &pVec->x, &pVec->y, &pVec->z) == 3;
}

bool QMStringToByteColor(const QMString& sValue, QMByteColor* pColor, bool bCommaSeparated, bool bAcceptClamped)
{
    QDL_ASSERT(pColor);
    if (!pColor || sValue.IsBlank()) return false;
    // Read wide, so that a value beyond the int range is clamped rather than wrapped.
    long long v[3] = {0, 0, 0};
    {
        CLocaleScope scope;
        const wchar_t* szFormat = bCommaSeparated ? L" %lld , %lld , %lld " : L" %lld %lld %lld ";
        if (std::swscanf(sValue.CStr(), szFormat, &v[0], &v[1], &v[2]) < 3) return false;
    }
    int c[3];
    bool bChanged = false;
    for (int i = 0; i < 3; ++i) {
        // The value is first limited to the int range, because a plain cast could wrap into 0..255
        // unnoticed: 4294967297 would become 1, but here it becomes 2147483647 and then 255.
        c[i] = static_cast<int>(std::min<long long>(std::max<long long>(v[i], INT32_MIN), INT32_MAX));
        if (QMClamp(c[i], 0, 255)) bChanged = true;
        if (static_cast<long long>(c[i]) != v[i]) bChanged = true;
    }
    // The refusal comes before the first write to pColor, so a rejected colour leaves the old one
    // intact.
    if (bChanged && !bAcceptClamped) return false;
    pColor->r = static_cast<std::uint8_t>(c[0]);
    pColor->g = static_cast<std::uint8_t>(c[1]);
    pColor->b = static_cast<std::uint8_t>(c[2]);
    return true;
}

// ---------------------------------------------------------------------------
// Wide strings and numbers
// ---------------------------------------------------------------------------

wchar_t* QMSafeWideConcat(wchar_t* pszDest, const wchar_t* pszFirst, const wchar_t* pszSecond, size_t uiBufferLength,
                          bool bReplace)
{
    if (!pszDest) return nullptr;
    if (uiBufferLength == 0) return pszDest;
    const size_t last = uiBufferLength - 1;
    // Terminating the last slot before measuring keeps wcslen inside the buffer even if the
    // caller's contents had no terminator.
    pszDest[last] = L'\0';
    size_t length = std::wcslen(pszDest);
    // Copies what still fits in front of the last slot. With a buffer of 6, "abc" followed by
    // "defg" leaves room for 2 characters and ends as "abcde". The copy is wmemcpy, so neither
    // text may overlap the place it is written to.
    auto append = [&](const wchar_t* pszText) {
        const size_t n = std::min(std::wcslen(pszText), last - length);
        std::wmemcpy(pszDest + length, pszText, n);
        length += n;
        pszDest[length] = L'\0';
    };
    // Without a first text the buffer is not cleared, even with bReplace, and the second text is
    // appended to what it holds.
    if (bReplace && pszFirst) {
        length = 0;
        pszDest[0] = L'\0';
    }
    if (pszFirst) append(pszFirst);
    if (pszSecond) append(pszSecond);
    pszDest[last] = L'\0';
    return pszDest;
}

int QMCutAtNewline(wchar_t* pszText)
{
    QDL_ASSERT(pszText);
    if (!pszText) return 0;
    // The length is taken before any line feed is replaced, so the loop reaches those behind the
    // first cut too. "ab\ncd" returns 5 and then reads as "ab", with "cd" standing behind the new
    // terminator.
    const size_t n = std::wcslen(pszText);
    for (size_t i = 0; i < n; ++i)
        if (pszText[i] == L'\n') pszText[i] = L'\0';
    return static_cast<int>(std::min<size_t>(n, static_cast<size_t>(std::numeric_limits<int>::max())));
}

float QMRoundUpToNiceNumber(float x)
{
    // The negated comparison also catches NaN, which would pass a plain x <= 0 test.
    if (QMIsZero(x) || !(x > 0.0f)) return 0.0f;
    // Infinity must leave here, since converting its logarithm to int is undefined.
    if (std::isinf(x)) return x;
    const int p = static_cast<int>(std::floor(std::log10(x)));
    const double scale = std::pow(10.0, p);
    const double f = static_cast<double>(x) / scale;
    // f is x scaled to about 1..10 and is raised to the next step. For 30, p is 1 and f is 3,
    // giving 5 * 10 = 50; for 0.07, p is -2 and f is 7, giving 10 * 0.01 = 0.1.
    const double factor = f <= 1.0 ? 1.0 : (f <= 2.0 ? 2.0 : (f <= 5.0 ? 5.0 : 10.0));
    return QMNarrowToFloat(factor * scale);
}

int QMGetNumDigits(unsigned int uiValue)
{
    int n = 0;
    while (uiValue > 0) {
        uiValue /= 10;
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Index conversions
// ---------------------------------------------------------------------------

bool QMArrayOneToZeroBased(int* piValues, int iNumValues)
{
    if (!piValues || iNumValues < 0) return false;
    // The failing value stays decremented, as do those before it: {3, 0, 5} becomes {2, -1, 5} and
    // returns false. The array must not be passed again as one-based data afterwards.
    for (int i = 0; i < iNumValues; ++i) {
        // INT_MIN has no predecessor: it counts as below zero unchanged.
        if (piValues[i] != std::numeric_limits<int>::min()) --piValues[i];
        if (piValues[i] < 0) {
            LogDebug(qdl::String("Index below zero : %1. Node : %2").arg(piValues[i]).arg(i));
            return false;
        }
    }
    return true;
}

bool QMBoolEqual(int iFlag1, int iFlag2)
{
    // Compares truth, not value, so the flags 2 and 5 are equal.
    return (iFlag1 == 0) == (iFlag2 == 0);
}

bool QMCreateSortedIndex(const int* piKeys, int* piIndices, int iNumKeys)
{
    if (!piKeys || !piIndices || iNumKeys < 1) return false;
    // Keys already in order skip the sort. Otherwise piIndices lists key positions by ascending
    // key: {30, 10, 20} gives {1, 2, 0}.
    if (QMIsSorted(piKeys, iNumKeys)) {
        for (int i = 0; i < iNumKeys; ++i) piIndices[i] = i;
    } else {
        QMSortIndices(piKeys, piIndices, iNumKeys);
    }
    return true;
}

bool QMConvertIDsToIndices(const int* piIDs, const int* piSortedIndex, int iNumIDs, int* piValues, int iNumValues)
{
    if (!piIDs || !piSortedIndex || !piValues || iNumIDs < 1 || iNumValues < 1) return false;
    for (int i = 0; i < iNumValues; ++i) {
        // The search yields a rank in sorted order, not a position in piIDs, so piSortedIndex must
        // translate it. With ids {30, 10, 20} and index {1, 2, 0}, the value 30 is found at rank 2
        // and becomes position 0.
        const int k = QMBinarySearch(piIDs, piSortedIndex, piValues[i], 0, iNumIDs - 1, nullptr);
        if (k < 0) {
            LogDebug(qdl::String("Refers to node with user defined ID = %1. No such ID exists.").arg(piValues[i]));
            return false;
        }
        piValues[i] = piSortedIndex[k];
    }
    return true;
}

// ---------------------------------------------------------------------------
// UTF-8 and UTF-16LE
// ---------------------------------------------------------------------------

char* QMStringToUtf8(const QMString& sValue, int* piNumBytes)
{
    // Lets the code below store the count without testing for a null piNumBytes each time.
    int iDummy = 0;
    int* piCount = piNumBytes ? piNumBytes : &iDummy;
    const int n = sValue.Length();
    const wchar_t* p = sValue.CStr();

    bool bAscii = true;
    for (int i = 0; i < n && bAscii; ++i) bAscii = IsPrintableAscii(static_cast<std::uint32_t>(p[i]));

    // At most 4 bytes a character, and the byte count must fit an int.
    const std::int64_t capacity = bAscii ? static_cast<std::int64_t>(n) + 1 : 4 * static_cast<std::int64_t>(n) + 1;
    char* pcData = nullptr;
    // The trailing parentheses fill the buffer with zeros. Both copy paths below write only the
    // text and rely on this for the terminator; an empty string yields a single zero byte and a
    // count of 1.
    if (capacity <= std::numeric_limits<int>::max()) pcData = new (std::nothrow) char[static_cast<size_t>(capacity)]();
    if (bAscii) QDL_ASSERT(NULL != pcData);
    else QDL_ASSERT(pcData != NULL);
    if (!pcData) {
        *piCount = -1;
        return nullptr;
    }

    if (bAscii) {
        for (int i = 0; i < n; ++i) pcData[i] = static_cast<char>(p[i]);
        *piCount = n + 1;
        return pcData;
    }
    // qdl::String writes a surrogate pair as one four-byte sequence.
    const std::string utf8 = qdl::String(ToUtf16(sValue, true)).toStdUtf8();
    // Guards the copy below, as the length comes from the string library and not from the capacity
    // estimate.
    if (utf8.size() + 1 > static_cast<size_t>(capacity)) {
        delete[] pcData;
        *piCount = -1;
        return nullptr;
    }
    std::memcpy(pcData, utf8.data(), utf8.size());
    *piCount = static_cast<int>(utf8.size()) + 1;
    return pcData;
}

QMString QMStringFromUtf8(const char* pcData, int iNumBytes)
{
    if (!pcData || iNumBytes <= 0) return QMString(L"");
    // strnlen stops at the zero byte or at the count, so the input needs no terminator.
    const size_t n = strnlen(pcData, static_cast<size_t>(iNumBytes));
    const std::string bytes(pcData, n);
    const bool bAscii = std::all_of(bytes.begin(), bytes.end(),
                                    [](char c) { return IsPrintableAscii(static_cast<unsigned char>(c)); });
    if (bAscii) return QMString(bytes.c_str());
    return QMFromQdlString(QMQdlStringFromUtf8(bytes));
}

namespace {

// The length of the well-formed UTF-8 sequence at p[i] (its code point in
// *pcp), or 0 when none begins there.
size_t Utf8SequenceAt(const unsigned char* p, size_t n, size_t i, std::uint32_t* pcp)
{
    const unsigned char b = p[i];
    if (b < 0x80) {
        *pcp = b;
        return 1;
    }
    // The lead byte fixes the length and supplies the top bits of the code point. E2 82 AC starts
    // with 2, then gives 2 * 64 + 2 = 130 and 130 * 64 + 44 = 8364, which is U+20AC.
    size_t len;
    std::uint32_t cp;
    // The range of the second byte, which rules out overlong forms, surrogates
    // and values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        // After E0 a second byte below A0 would encode a value that fits two bytes; after ED one
        // above 9F would encode a surrogate.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        // After F0 a second byte below 90 would encode a value below U+10000; after F4 one above
        // 8F would exceed U+10FFFF.
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        // Reached by stray continuation bytes (80 to BF), by C0 and C1, which could only start
        // overlong forms, and by F5 and above.
        return 0;
    }
    // The length test must come first: it ensures that p[i + 1] and the bytes read in the loop lie
    // inside the input.
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    *pcp = cp;
    return len;
}

} // namespace

qdl::String QMQdlStringFromUtf8(const std::string& sBytes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sBytes.data());
    const size_t n = sBytes.size();
    std::u16string units;
    // Enough for the whole result, since no sequence yields more units than it has bytes.
    units.reserve(n);
    for (size_t i = 0; i < n;) {
        std::uint32_t cp = 0;
        const size_t len = Utf8SequenceAt(p, n, i, &cp);
        if (len == 0) {
            units.push_back(u'\uFFFD');
            // Only one byte is skipped, so the next is tried as a start of its own. E2 82 41
            // becomes two replacement characters and then "A"; skipping the full length would lose
            // the "A".
            ++i;
            continue;
        }
        if (cp > 0xFFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return qdl::String(units);
}

char* QMStringToWideBytes(const QMString& sValue, int* piNumBytes)
{
    int iDummy = 0;
    int* piCount = piNumBytes ? piNumBytes : &iDummy;
    *piCount = -1;
    // The count already reads -1, so the early returns from here on report failure without setting
    // it again.
    if (sValue.Length() == 0) return nullptr;
    // Lone surrogates are kept here, as 16-bit units can carry them.
    const std::u16string units = ToUtf16(sValue, false);
    const std::int64_t nBytes = 2 * static_cast<std::int64_t>(units.size());
    if (nBytes > std::numeric_limits<int>::max()) return nullptr;
    char* pcData = new (std::nothrow) char[static_cast<size_t>(nBytes)];
    if (!pcData) return nullptr;
    for (size_t i = 0; i < units.size(); ++i) {
        // Splitting by value rather than copying memory gives low byte first on any host: U+20AC
        // is written as AC 20.
        pcData[2 * i] = static_cast<char>(units[i] & 0xFF);
        pcData[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    *piCount = static_cast<int>(nBytes);
    return pcData;
}

QMString QMStringFromWideChars(const char16_t* pData, int iNumChars)
{
    if (!pData || iNumChars <= 0) return QMString(L"");
    std::wstring text;
    text.reserve(static_cast<size_t>(iNumChars));
    for (int i = 0; i < iNumChars && pData[i] != 0; ++i) {
        const std::uint32_t u = pData[i];
        // The bound on i + 1 keeps a high surrogate in the last slot from reading past the input.
        // Unpaired halves are stored as they are, and ToUtf16 can write them out again.
        if (IsHighSurrogate(u) && i + 1 < iNumChars && IsLowSurrogate(pData[i + 1])) {
            const std::uint32_t lo = pData[++i];
            // Reverses the split in ToUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The result needs a wchar_t wider than 16 bits.
            text.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00)));
        } else {
            text.push_back(static_cast<wchar_t>(u));
        }
    }
    return QMString(text.c_str());
}

bool QMIsBigEndian()
{
    const unsigned char bytes[2] = {1, 0};
    std::uint16_t value;
    // The bytes 1, 0 read back as 1 when the low byte is stored first and as 256 when the high
    // byte is. memcpy avoids the alignment and aliasing problems of a pointer cast.
    std::memcpy(&value, bytes, sizeof(value));
    return value != 1;
}
