/*
 * Converts entry names and passwords between wide text and UTF-8, tests whether a name stays below
 * its folder, and wipes secret text. ToUtf8 walks the text twice with the same decoder, once to
 * measure and once to write, so the second pass meets nothing that the first has not accepted. The
 * functions share no state.
 */
#include "QMFxAccessNames.h"

#include "QMFxAccess.h"

#include <cstdint>
#include <string.h>

namespace QMFxAccessNames {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The code point at p[i] (a surrogate pair of 16-bit wchar_t makes one); i
// moves past it. False for what cannot be encoded.
bool NextCodePoint(const wchar_t* p, int n, int* pi, std::uint32_t* pcp)
{
    std::uint32_t cp = static_cast<std::uint32_t>(p[*pi]);
    ++*pi;
    if (cp >= 0xD800 && cp < 0xDC00 && *pi < n) {
        const std::uint32_t lo = static_cast<std::uint32_t>(p[*pi]);
        if (lo >= 0xDC00 && lo < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            ++*pi;
        }
    }
    *pcp = cp;
    // A surrogate still in this range found no partner and has no UTF-8 form.
    return !(cp >= 0xD800 && cp < 0xE000) && cp <= 0x10FFFF;
}

int Utf8Length(std::uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

void AppendUtf8(std::uint32_t cp, std::string* pOut)
{
    static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    const int k = Utf8Length(cp);
    char buf[4];
    // Fills from the back, six bits at a time, until the rest fits the lead byte: U+20AC becomes
    // E2 82 AC.
    for (int j = k - 1; j > 0; --j, cp >>= 6)
        buf[j] = static_cast<char>(0x80 | (cp & 0x3F));
    buf[0] = static_cast<char>(kLead[k] | cp);
    pOut->append(buf, static_cast<size_t>(k));
}

} // namespace

bool ToUtf8(const QMString& s, std::string* pOut)
{
    pOut->clear();
    const wchar_t* p = s.CStr();
    const int n = s.Length();
    // The exact size first: the text is never moved to a larger buffer, so a
    // password leaves no copy behind.
    size_t uBytes = 0;
    std::uint32_t cp;
    for (int i = 0; i < n;) {
        if (!NextCodePoint(p, n, &i, &cp))
            return false;
        uBytes += static_cast<size_t>(Utf8Length(cp));
    }
    pOut->reserve(uBytes);
    for (int i = 0; i < n;) {
        NextCodePoint(p, n, &i, &cp);
        AppendUtf8(cp, pOut);
    }
    return true;
}

QMString FromUtf8(const std::string& s) { return QMString(s.c_str()); }

bool IsSafeEntryName(const QMString& s)
{
    const wchar_t* p = s.CStr();
    const int n = s.Length();
    if (n == 0 || IsSeparator(p[0]))
        return false;
    if (n >= 2 && p[1] == L':' && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')))
        return false;
    int iStart = 0;
    // Runs one step past the end so that the last component is tested too, as in "a\..".
    for (int i = 0; i <= n; ++i) {
        if (i == n || IsSeparator(p[i])) {
            if (i - iStart == 2 && p[iStart] == L'.' && p[iStart + 1] == L'.')
                return false;
            iStart = i + 1;
        } else if (static_cast<std::uint32_t>(p[i]) < 0x20 || (p[i] >= 0x7F && p[i] <= 0x9F)) {
            return false;
        }
    }
    return true;
}

void Wipe(std::string& s)
{
    // Growing to the capacity needs no new buffer and brings bytes behind the current end within
    // reach of the wipe.
    s.resize(s.capacity());
    explicit_bzero(&s[0], s.size());
    s.clear();
}

} // namespace QMFxAccessNames

qdl::String QMFxShownEntryName(const QMString& sName)
{
    QMString sShown = sName;
    sShown.ReplaceChar(L'\\', L'/');
    return QMToQdlString(sShown);
}
