// Locale-free scanning of numbers on ASCII data lines.

#include "QMOQMFLineScanner.h"

#include <climits>
#include <cstdint>
#include <cwchar>
#include <locale.h>

namespace {

// Pulls integers and floats off a wide text one after another, by the rules of the C locale. Both
// readers skip white space from a shared cursor, work on a local pointer and move the cursor only
// after a success. A failure sets the stop flag, which makes later calls to either reader return
// false at once.
bool QMFScanIsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

locale_t QMFScanLocale()
{
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_locale;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_scanLocaleAtLoad = (QMFScanLocale(), true);

} // namespace

bool QMFLineScanner::NextInt(int* piValue)
{
    if (m_bStopped || !m_p) return false;
    const wchar_t* p = m_p;
    while (QMFScanIsSpace(*p)) ++p;
    bool bNegative = false;
    if (*p == L'+' || *p == L'-') bNegative = *p++ == L'-';
    if (*p < L'0' || *p > L'9') {
        m_bStopped = true;
        return false;
    }
    std::int64_t llValue = 0;
    // Digits beyond the int range are consumed but no longer added: 99999999999 stops growing at
    // 9999999999, so 64 bits suffice, and becomes INT_MAX.
    for (; *p >= L'0' && *p <= L'9'; ++p)
        if (llValue <= INT_MAX) llValue = llValue * 10 + (*p - L'0');
    if (bNegative) llValue = -llValue;
    *piValue = llValue > INT_MAX ? INT_MAX : (llValue < INT_MIN ? INT_MIN : static_cast<int>(llValue));
    m_p = p;
    return true;
}

bool QMFLineScanner::NextFloat(float* pfValue)
{
    if (m_bStopped || !m_p) return false;
    const wchar_t* p = m_p;
    while (QMFScanIsSpace(*p)) ++p;
    wchar_t* pEnd = nullptr;
    const float fValue = wcstof_l(p, &pEnd, QMFScanLocale());
    if (!pEnd || pEnd == p) {
        m_bStopped = true;
        return false;
    }
    *pfValue = fValue;
    m_p = pEnd;
    return true;
}
