// Locale-free scanning and formatting of numbers in text.

#include "QMFxDataEntriesText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace QMFxDataText {

namespace {

const char* SkipSpace(const char* p, const char* pEnd)
{
    while (p < pEnd && IsSpace(*p))
        ++p;
    return p;
}

// White space and one optional sign.
const char* SkipSpaceAndSign(const char* p, const char* pEnd, bool* pbNegative)
{
    p = SkipSpace(p, pEnd);
    if (p < pEnd && (*p == '+' || *p == '-')) {
        *pbNegative = *p == '-';
        ++p;
    }
    return p;
}

bool IsHexPrefix(const char* p, const char* pEnd)
{
    return pEnd - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

// The exponent of a number pattern [p, pEnd) is negative.
bool HasNegativeExponent(const char* p, const char* pEnd, bool bHex)
{
    for (; p < pEnd; ++p) {
        const char c = *p;
        if ((bHex && (c == 'p' || c == 'P')) || (!bHex && (c == 'e' || c == 'E')))
            return p + 1 < pEnd && p[1] == '-';
    }
    return false;
}

// Longest "%g" of a float: "-1.17549e-38".
constexpr long kFloatGMaxChars = 12;
// 5^0 .. 5^16 and 10^0 .. 10^11, the factors of the six-digit scaling.
constexpr std::uint64_t kFloatGPow5[17] = {1ull,          5ull,          25ull,          125ull,          625ull,
                                           3125ull,       15625ull,      78125ull,       390625ull,       1953125ull,
                                           9765625ull,    48828125ull,   244140625ull,   1220703125ull,   6103515625ull,
                                           30517578125ull, 152587890625ull};
// "00" .. "99".
constexpr char kFloatGPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";
constexpr std::uint64_t kFloatGPow10[12] = {1ull,          10ull,          100ull,          1000ull,
                                            10000ull,      100000ull,      1000000ull,      10000000ull,
                                            100000000ull,  1000000000ull,  10000000000ull,  100000000000ull};

// For a float of biased exponent iBiased: floor(log10(2^(iBiased - 127))),
// as (x * 78913) >> 18, exact for |x| < 1650. The decimal exponent of the
// float is this or one more.
int FloatGGuess(int iBiased) { return ((iBiased - 127) * 78913) >> 18; }

// floor(m * 2^iExp * 10^(5 - iDec)) into *puQuotient, exactly in 64 bits
// (for m < 2^24 and iDec in -11..16, of a float within 10^-11 .. 10^17); the
// sign of the rest against one half.
int FloatGScaled(std::uint64_t m, int iExp, int iDec, std::uint64_t* puQuotient)
{
    const int k = 5 - iDec;
    std::uint64_t num, den;
    if (k >= 0) {
        // m * 5^k * 2^(iExp + k): a shift right leaves a rest over a power of two.
        num = m * kFloatGPow5[k];
        const int iShift = iExp + k;
        if (iShift >= 0) {
            *puQuotient = num << iShift;
            return -1;
        }
        const std::uint64_t uHalf = std::uint64_t(1) << (-iShift - 1);
        const std::uint64_t uRest = num & (2 * uHalf - 1);
        *puQuotient = num >> -iShift;
        return uRest < uHalf ? -1 : uRest > uHalf ? 1 : 0;
    }
    if (iExp >= 0) {
        num = m << iExp;
        den = kFloatGPow10[-k];
    } else {
        num = m;
        den = kFloatGPow10[-k] << -iExp;
    }
    *puQuotient = num / den;
    const std::uint64_t uTwiceRest = 2 * (num % den);
    return uTwiceRest < den ? -1 : uTwiceRest > den ? 1 : 0;
}

// Per biased exponent, the least mantissa (with its leading bit) whose float
// reaches 10^(guess + 1), 2^24 when none does: the decimal exponent is the
// guess plus whether the mantissa reaches it. Only for guesses in -10..15.
struct FloatGThresholds {
    std::uint64_t auMantissa[256];
    FloatGThresholds()
    {
        for (int b = 0; b < 256; ++b) {
            const int iGuess = FloatGGuess(b);
            std::uint64_t lo = 1u << 23, hi = 1u << 24;  // the answer lies in [lo, hi]
            if (b > 0 && b < 255 && iGuess >= -10 && iGuess <= 15) {
                while (lo < hi) {
                    const std::uint64_t mid = (lo + hi) / 2;
                    std::uint64_t q = 0;
                    FloatGScaled(mid, b - 150, iGuess + 1, &q);
                    if (q >= 100000)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
            } else {
                lo = hi;
            }
            auMantissa[b] = lo;
        }
    }
};

const FloatGThresholds& Thresholds()
{
    static const FloatGThresholds s_thresholds;
    return s_thresholds;
}

// Made when the library loads (or earlier, by a static constructor's call), so that a
// fork never finds another thread making it.
[[maybe_unused]] const bool g_thresholdsAtLoad = (Thresholds(), true);

template <class T>
void AppendChars(std::string* ps, T value, std::chars_format format, int iPrecision)
{
    char buf[400];  // "%f" of the largest double: 309 digits and six decimals
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, format, iPrecision);
    if (r.ec == std::errc())
        ps->append(buf, static_cast<size_t>(r.ptr - buf));
}

} // namespace

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool ScanLiteral(const char** pp, const char* pEnd, char c)
{
    if (*pp >= pEnd || **pp != c)
        return false;
    ++*pp;
    return true;
}

bool ScanInt(const char** pp, const char* pEnd, int* piValue)
{
    bool bNegative = false;
    const char* p = SkipSpaceAndSign(*pp, pEnd, &bNegative);
    if (p >= pEnd || *p < '0' || *p > '9')
        return false;
    // Read as unsigned magnitude, so that INT_MIN fits.
    unsigned long long ullMagnitude = 0;
    const std::from_chars_result r = std::from_chars(p, pEnd, ullMagnitude);
    const unsigned long long ullLimit =
        bNegative ? static_cast<unsigned long long>(std::numeric_limits<int>::max()) + 1
                  : static_cast<unsigned long long>(std::numeric_limits<int>::max());
    if (r.ec != std::errc() || ullMagnitude > ullLimit)
        return false;
    *piValue = bNegative ? static_cast<int>(-static_cast<long long>(ullMagnitude)) : static_cast<int>(ullMagnitude);
    *pp = r.ptr;
    return true;
}

bool ScanFloat(const char** pp, const char* pEnd, float* pfValue)
{
    bool bNegative = false;
    const char* p = SkipSpaceAndSign(*pp, pEnd, &bNegative);
    if (p >= pEnd || *p == '+' || *p == '-')
        return false;
    bool bHex = IsHexPrefix(p, pEnd);
    float fValue = 0.0f;
    std::from_chars_result r{p, std::errc()};
    if (bHex) {
        r = std::from_chars(p + 2, pEnd, fValue, std::chars_format::hex);
        // "0x" without hexadecimal digits is the number 0 followed by 'x'.
        bHex = r.ptr != p + 2;
    }
    const char* pNumber = bHex ? p + 2 : p;
    const std::chars_format format = bHex ? std::chars_format::hex : std::chars_format::general;
    if (!bHex)
        r = std::from_chars(p, pEnd, fValue, format);
    if (r.ptr == pNumber)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        double dValue = 0.0;
        const std::from_chars_result rd = std::from_chars(pNumber, pEnd, dValue, format);
        if (rd.ec == std::errc() && std::fabs(dValue) <= static_cast<double>(FLT_MAX))
            fValue = static_cast<float>(dValue);
        else if (rd.ec == std::errc())
            fValue = std::numeric_limits<float>::infinity();
        else
            fValue = HasNegativeExponent(pNumber, r.ptr, bHex) ? 0.0f : std::numeric_limits<float>::infinity();
    } else if (r.ec != std::errc()) {
        return false;
    }
    *pfValue = bNegative ? -fValue : fValue;
    *pp = r.ptr;
    return true;
}

int ScanInts(const char* p, const char* pEnd, int* piValues, int iMax)
{
    int n = 0;
    while (n < iMax && ScanInt(&p, pEnd, piValues + n))
        ++n;
    return n;
}

int ScanFloats(const char* p, const char* pEnd, float* pfValues, int iMax)
{
    int n = 0;
    while (n < iMax && ScanFloat(&p, pEnd, pfValues + n))
        ++n;
    return n;
}

char* FormatInt(char* p, char* pEnd, int iValue)
{
    const std::to_chars_result r = std::to_chars(p, pEnd, iValue);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

char* FormatG(char* p, char* pEnd, double dValue)
{
    const std::to_chars_result r = std::to_chars(p, pEnd, dValue, std::chars_format::general, 6);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

char* FormatFloatG(char* p, char* pEnd, float fValue)
{
    std::uint32_t uBits;
    std::memcpy(&uBits, &fValue, sizeof uBits);
    const int iBiased = static_cast<int>((uBits >> 23) & 0xFF);
    const std::uint32_t uFraction = uBits & 0x7FFFFF;
    if (iBiased == 0 || iBiased == 0xFF || pEnd - p < kFloatGMaxChars)
        return FormatG(p, pEnd, static_cast<double>(fValue));  // zero, subnormal, inf, nan; or little room
    // |value| = uMantissa * 2^iExp exactly.
    const std::uint64_t uMantissa = uFraction | 0x800000u;
    const int iExp = iBiased - 150;
    // The decimal exponent: 10^iDecExp <= |value| < 10^(iDecExp + 1), guessed
    // from the binary one and set right below.
    const int iGuess = FloatGGuess(iBiased);
    if (iGuess < -10 || iGuess > 15)
        return FormatG(p, pEnd, static_cast<double>(fValue));
    int iDecExp = iGuess + (uMantissa >= Thresholds().auMantissa[iBiased] ? 1 : 0);
    std::uint64_t uQuotient = 0;
    const int iHalf = FloatGScaled(uMantissa, iExp, iDecExp, &uQuotient);
    // Six significant digits, rounded to nearest, ties to even.
    std::uint32_t uDigits = static_cast<std::uint32_t>(uQuotient);
    if (iHalf > 0 || (iHalf == 0 && (uDigits & 1)))
        ++uDigits;
    if (uDigits == 1000000) {
        uDigits = 100000;
        ++iDecExp;
    }
    // Three pairs of digits; trailing zeros go.
    const std::uint32_t uHigh = uDigits / 10000, uMiddle = uDigits / 100 % 100, uLow = uDigits % 100;
    char acDigits[6];
    std::memcpy(acDigits, kFloatGPairs + 2 * uHigh, 2);
    std::memcpy(acDigits + 2, kFloatGPairs + 2 * uMiddle, 2);
    std::memcpy(acDigits + 4, kFloatGPairs + 2 * uLow, 2);
    const int iLast = uLow ? 5 - (uLow % 10 == 0) : uMiddle ? 3 - (uMiddle % 10 == 0) : 1 - (uHigh % 10 == 0);
    // Every form below fits the room checked above; stores past the
    // number's end stay within it. Loops of fixed length, no branch per digit.
    *p = '-';
    p += uBits >> 31;
    if (iDecExp >= 0 && iDecExp < 6) {
        // Fixed: the point after digit iDecExp, kept only before decimals.
        for (int i = 0; i < 6; ++i)
            p[i + (i > iDecExp ? 1 : 0)] = acDigits[i];
        p[iDecExp + 1] = '.';
        return p + (iLast > iDecExp ? iLast + 2 : iDecExp + 1);
    }
    if (iDecExp < 0 && iDecExp >= -4) {
        // "0." and the zeros before the first digit.
        const int iZeros = -iDecExp - 1;
        std::memcpy(p, "0.000", 5);
        for (int i = 0; i < 6; ++i)
            p[2 + iZeros + i] = acDigits[i];
        return p + 2 + iZeros + iLast + 1;
    }
    p[0] = acDigits[0];
    p[1] = '.';
    for (int i = 1; i < 6; ++i)
        p[i + 1] = acDigits[i];
    p += iLast > 0 ? iLast + 2 : 1;
    const int iAbsExp = iDecExp < 0 ? -iDecExp : iDecExp;
    p[0] = 'e';
    p[1] = iDecExp < 0 ? '-' : '+';
    p[2] = static_cast<char>('0' + iAbsExp / 10);
    p[3] = static_cast<char>('0' + iAbsExp % 10);
    return p + 4;
}

void AppendF(std::string* ps, double dValue) { AppendChars(ps, dValue, std::chars_format::fixed, 6); }

} // namespace QMFxDataText
