// The key of look-ups without letter case, over every code point, against
// Python's Unicode data.

#include "ZipTestSupport.h"
#include "detail/ZipNames.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace test_ZipNames {

using namespace zktest;
using zipkit::detail::FoldName;

namespace {

std::string Utf8(std::uint32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (const char b : bytes) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(b));
        out += two;
    }
    return out;
}

} // namespace

// A character that folds to another folds to its small letter, whose capital
// it is: a case pair of Unicode, and no two characters that are none fold to
// one key. The pairs folded are every pair of ASCII, Latin-1, Latin Extended-A
// and the basic Greek (U+0386 to U+03CE) and Cyrillic (U+0400 to U+045F)
// letters, but Ϊ and Ϋ, which a stored file may hold beside ϊ and ϋ: every
// other character is a key of its own, as it always was. İ and ı are no pair
// (their small letter and capital are i and I), and fold to themselves.
TEST(ZipKitNames, LetterCaseFoldsUnicodeCasePairsAlone)
{
    EXPECT_EQ(FoldName("Ab\\\xC4\xB0\xC4\xB1I"), "ab/\xC4\xB0\xC4\xB1i");
    TempDir dir;
    std::string table;
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string name = Utf8(c);
        const std::string key = FoldName(name);
        if (key != name)
            table += std::to_string(c) + " " + Hex(key) + "\n";
    }
    const std::string path = dir.File("folds.txt");
    WriteFile(path, table);
    const RunResult r = Python(dir, "import sys\n"
                                    "folds = {}\n"
                                    "for line in open('" + path + "'):\n"
                                    "    c, key = line.split()\n"
                                    "    folds[int(c)] = bytes.fromhex(key).decode()\n"
                                    "def within(c):\n"
                                    "    return c <= 0x17F or 0x386 <= c <= 0x3CE or 0x400 <= c <= 0x45F\n"
                                    "def small(c):\n"
                                    "    s = chr(c).lower()\n"
                                    "    return s if len(s) == 1 and s != chr(c) and s.upper() == chr(c) else None\n"
                                    "problems = []\n"
                                    "for c, key in sorted(folds.items()):\n"
                                    "    if c == 0x5C:\n"
                                    "        if key != '/': problems.append('\\\\ folds to %r' % key)\n"
                                    "    elif key != small(c):\n"
                                    "        problems.append('U+%04X folds to %r, not its small letter' % (c, key))\n"
                                    "wanted = {c for c in range(0x460) if within(c) and c not in (0x3AA, 0x3AB)\n"
                                    "          and small(c) and within(ord(small(c)))}\n"
                                    "for c in sorted(wanted - set(folds)):\n"
                                    "    problems.append('U+%04X does not fold to %r' % (c, small(c)))\n"
                                    "for c in sorted(set(folds) - wanted - {0x5C}):\n"
                                    "    problems.append('U+%04X folds, outside the pairs folded' % c)\n"
                                    "print('\\n'.join(problems))\n"
                                    "sys.exit(1 if problems else 0)\n");
    EXPECT_EQ(r.rc, 0) << r.out;
}

} // namespace test_ZipNames
