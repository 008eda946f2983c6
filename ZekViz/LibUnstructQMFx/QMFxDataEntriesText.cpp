// Locale-free scanning and formatting of numbers in text.

#include "QMFxDataEntriesText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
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

void AppendF(std::string* ps, double dValue) { AppendChars(ps, dValue, std::chars_format::fixed, 6); }

} // namespace QMFxDataText
