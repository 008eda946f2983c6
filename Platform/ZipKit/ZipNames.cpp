/*
 * Converts entry names between '/' and '\' separators, folds them so that names differing only in
 * separator or in the case of the covered letters come out equal, and turns names in an unknown
 * encoding into UTF-8. Folding and validation share one strict decoder; folding and legacy
 * decoding share one encoder. The functions build their results from the argument and constant
 * data alone, with no state between calls.
 */
#include "detail/ZipNames.h"

#include <cstdint>

namespace zipkit::detail {

namespace {

// Code points for the bytes 0x80 to 0xFF, indexed by the byte minus 0x80: byte 0x82 reads entry 2,
// 0x00E9.
const std::uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The size of c picks the shortest form: 0xE9 gives C3 A9. Surrogates and the upper limit are not
// checked, so callers pass only decoded or table values.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when invalid.
std::size_t DecodeUtf8(const std::string& s, std::size_t i, std::uint32_t& c)
{
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t len;
    // Smallest code point that needs this length; it rejects overlong forms such as C0 AF, which
    // would otherwise decode to '/'.
    std::uint32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2; c = b & 0x1F; min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3; c = b & 0x0F; min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4; c = b & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    // i must be below s.size(), so the subtraction cannot wrap.
    if (s.size() - i < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// One-to-one lower-casing for parts of Latin, Greek and Cyrillic; other characters come back
// unchanged. Each mapping keeps the UTF-8 length, so a folded name is as long as its source.
std::uint32_t FoldChar(std::uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0xC0)
        return c;
    // 0xD7 is the multiplication sign, a non-letter among the capitals.
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 32;
    // İ (U+0130) and ı (U+0131) are no pair: their cases are i and I, and
    // each stays a name of its own.
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131)
        return c | 1;
    // Capitals are odd here, so 0x139 becomes 0x13A; in the ranges using c | 1 they are even.
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177)
        return c | 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    // 0x3A2 is unassigned. Capital sigma 0x3A3 becomes 0x3C3, while final sigma 0x3C2 stays
    // distinct.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    return c;
}

} // namespace

// Swapping bytes is enough: in UTF-8 the bytes of a multi-byte character are 0x80 or above, so
// none can look like a separator.
std::string ToStoredName(const std::string& name)
{
    std::string s = name;
    for (char& ch : s)
        if (ch == '\\')
            ch = '/';
    return s;
}

// Not an exact inverse: a '\' already in the stored name becomes '/' when converted back.
std::string ToCallerName(const std::string& stored)
{
    std::string s = stored;
    for (char& ch : s)
        if (ch == '/')
            ch = '\\';
    return s;
}

std::string FoldName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::uint32_t c = 0;
        std::size_t len = DecodeUtf8(name, i, c);
        // A byte that starts no valid sequence is copied as is, and decoding resumes at the next
        // byte.
        if (len == 0) {
            out.push_back(name[i]);
            ++i;
            continue;
        }
        if (c == '\\')
            c = '/';
        AppendUtf8(out, FoldChar(c));
        i += len;
    }
    return out;
}

bool IsValidUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t c;
        std::size_t len = DecodeUtf8(s, i, c);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// ASCII and valid UTF-8 pass through; a single invalid sequence makes the whole name go through
// the table byte by byte.
std::string DecodeLegacyName(const std::string& raw)
{
    if (IsValidUtf8(raw))
        return raw;
    std::string out;
    out.reserve(raw.size() * 2);
    for (char ch : raw) {
        unsigned char b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b < 0x80 ? b : kCp437High[b - 0x80]);
    }
    return out;
}

} // namespace zipkit::detail
