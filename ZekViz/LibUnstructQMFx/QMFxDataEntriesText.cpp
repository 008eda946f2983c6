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
    int iDecExp = static_cast<int>(std::floor((iExp + 23) * 0.30102999566398120));
    if (iDecExp < -10 || iDecExp > 15)
        return FormatG(p, pEnd, static_cast<double>(fValue));
    // |value| * 10^(5 - iDecExp) as the exact fraction num / den.
    using U128 = unsigned __int128;
    const auto scaled = [&](int iDec, U128* pNum, U128* pDen) {
        U128 num = uMantissa, den = 1;
        if (iExp >= 0)
            num <<= iExp;
        else
            den <<= -iExp;
        const int k = 5 - iDec;
        for (int i = 0; i < k; ++i)
            num *= 10;
        for (int i = 0; i < -k; ++i)
            den *= 10;
        *pNum = num;
        *pDen = den;
    };
    U128 num = 0, den = 1;
    scaled(iDecExp, &num, &den);
    if (num / den < 100000) {
        --iDecExp;
        scaled(iDecExp, &num, &den);
    } else if (num / den >= 1000000) {
        ++iDecExp;
        scaled(iDecExp, &num, &den);
    }
    // Six significant digits, rounded to nearest, ties to even.
    std::uint32_t uDigits = static_cast<std::uint32_t>(num / den);
    const U128 twiceRest = 2 * (num % den);
    if (twiceRest > den || (twiceRest == den && (uDigits & 1)))
        ++uDigits;
    if (uDigits == 1000000) {
        uDigits = 100000;
        ++iDecExp;
    }
    char acDigits[6];
    for (int i = 5; i >= 0; --i, uDigits /= 10)
        acDigits[i] = static_cast<char>('0' + uDigits % 10);
    int iLast = 5;  // trailing zeros go
    while (iLast > 0 && acDigits[iLast] == '0')
        --iLast;
    if (uBits >> 31)
        *p++ = '-';
    if (iDecExp >= -4 && iDecExp < 6) {
        // Fixed: the digits around the point, as many decimals as are left.
        if (iDecExp < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > iDecExp; --i)
                *p++ = '0';
            for (int i = 0; i <= iLast; ++i)
                *p++ = acDigits[i];
        } else {
            for (int i = 0; i <= iDecExp; ++i)
                *p++ = acDigits[i];
            if (iLast > iDecExp) {
                *p++ = '.';
                for (int i = iDecExp + 1; i <= iLast; ++i)
                    *p++ = acDigits[i];
            }
        }
        return p;
    }
    *p++ = acDigits[0];
    if (iLast > 0) {
        *p++ = '.';
        for (int i = 1; i <= iLast; ++i)
            *p++ = acDigits[i];
    }
    *p++ = 'e';
    *p++ = iDecExp < 0 ? '-' : '+';
    const int iAbsExp = iDecExp < 0 ? -iDecExp : iDecExp;
    *p++ = static_cast<char>('0' + iAbsExp / 10);
    *p++ = static_cast<char>('0' + iAbsExp % 10);
    return p;
}

void AppendF(std::string* ps, double dValue) { AppendChars(ps, dValue, std::chars_format::fixed, 6); }

} // namespace QMFxDataText
