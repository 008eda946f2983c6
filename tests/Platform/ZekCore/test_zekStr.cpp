/*
 * Checks the core's string class: how narrow and wide text becomes UTF-16 units and back, and what
 * its formatting, number, search, wildcard and comparison methods return. Sizes, positions and
 * order are all in those units, so a character above U+FFFF counts as two. Tables of cases cover
 * decoding and wildcards, and single checks pin down the edges, such as empty patterns and
 * positions past the end. Calls that are misuse are followed by oneCoreAssert, which looks at the
 * report they leave.
 */
#include "CoreTestSupport.h"
#include "zekConvert.h"
#include "zekStr.h"

#include <gtest/gtest.h>
#include <map>

namespace test_zekStr {

using coretest::CoreTest;
using zek::Str;

namespace {

// Goes through the framework's string to get at the 16-bit units, since c_str() gives wchar_t,
// whose width depends on the platform.
std::u16string units(const Str& s)
{
    return zek::Convert::toQdlString(s).toStdU16String();
}

class CoreStrTest : public CoreTest {};

TEST_F(CoreStrTest, NarrowTextIsUtf8WithLatin1ForStrayBytes)
{
    struct Case {
        const char* narrow;
        std::u16string expected;
    };
    // Bytes that do not form valid UTF-8 are taken one by one as Latin-1, so a bad sequence of
    // three bytes yields three characters and nothing is dropped.
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // one character, two units
        {"caf\xE9", u"caf\u00E9"},             // Latin-1 byte, not UTF-8
        {"\xE2\x82", u"\u00E2\u0082"},         // sequence cut off by the end
        {"\xC0\xAF", u"\u00C0\u00AF"},         // overlong form of '/'
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(units(Str(c.narrow)), c.expected) << c.narrow;

    EXPECT_EQ(Str("\xF0\x9F\x98\x80").size(), 2u);
    EXPECT_EQ(Str("\xF0\x9F\x98\x80").toUtf8(), "\xF0\x9F\x98\x80");
    // The stray byte was read as U+00E9, so it is written out as the two bytes of proper UTF-8.
    EXPECT_EQ(Str("caf\xE9").toStdString(), "caf\xC3\xA9");
    // A single char is a Latin-1 character.
    EXPECT_EQ(units(Str('\xE9')), u"\u00E9");
    // The cast picks the overload; a null pointer gives an empty string.
    EXPECT_TRUE(Str(static_cast<const char*>(nullptr)).isEmpty());
}

TEST_F(CoreStrTest, WideTextConvertsAtTheEdge)
{
    const wchar_t* text = L"Knoten \u00FC \U0001F600 end";
    const Str s(text);
    // 7 units for "Knoten " with its space, 1 for the umlaut, 1 space, 2 for the emoji and 4 for "
    // end".
    EXPECT_EQ(s.size(), 15u);  // the emoji counts two units, as with 16-bit wchar_t
    EXPECT_EQ(std::wstring(s.c_str()), std::wstring(text));
    EXPECT_EQ(s.toStdWString(), std::wstring(text));
    EXPECT_EQ(units(s), u"Knoten \u00FC \U0001F600 end");
    EXPECT_TRUE(Str(static_cast<const wchar_t*>(nullptr)).isEmpty());
    EXPECT_STREQ(Str().c_str(), L"");

    // The wide text follows every change.
    Str t("a");
    t += Str(L"\U0001F600");
    EXPECT_STREQ(t.c_str(), L"a\U0001F600");
    t.replace(Str("a"), Str("bb"));
    EXPECT_STREQ(t.c_str(), L"bb\U0001F600");
    Str u("other");
    // Both sides are read after the swap, as the wide text has to move along with the units.
    t.swap(u);
    EXPECT_STREQ(t.c_str(), L"other");
    EXPECT_STREQ(u.c_str(), L"bb\U0001F600");
    Str moved(std::move(u));
    EXPECT_STREQ(moved.c_str(), L"bb\U0001F600");
    t = moved;
    EXPECT_STREQ(t.c_str(), L"bb\U0001F600");
}

TEST_F(CoreStrTest, ArgFillsTheLowestMarker)
{
    // A width of 0 means no padding.
    EXPECT_EQ(Str("State info index %1 does not exist.").arg(7, 0, ' '), Str("State info index 7 does not exist."));
    // The lowest number present is filled wherever it occurs, so both %1 become 3 and %2 stays.
    EXPECT_EQ(Str("%2 of %1, %1").arg(3), Str("%2 of 3, 3"));
    // After the first call %2 is the lowest marker left, so the second call fills it.
    EXPECT_EQ(Str("%2 of %1").arg(3).arg(Str("block")), Str("block of 3"));
    EXPECT_EQ(Str("[%1]").arg(7, 3, '0'), Str("[007]"));
    // A positive width pads on the left, a negative one on the right: "-7" in a field of 4 gets
    // two dots after it.
    EXPECT_EQ(Str("[%1]").arg(-7, -4, '.'), Str("[-7..]"));
    EXPECT_EQ(Str("[%1]").arg(4294967295u), Str("[4294967295]"));
    EXPECT_EQ(Str("[%1]").arg('x', 2, '\xE9'), Str(L"[\u00E9x]"));
    // The arguments are value, width, format and precision.
    EXPECT_EQ(Str("[%1]").arg(1.25, 0, 'f', 3), Str("[1.250]"));
    EXPECT_EQ(Str("[%1]").arg(0.5f), Str("[0.5]"));
    EXPECT_EQ(Str("no marker").arg(1), Str("no marker"));
}

TEST_F(CoreStrTest, NumbersAreWrittenAndRead)
{
    EXPECT_EQ(Str::number(-12), Str("-12"));
    EXPECT_EQ(Str::number(4294967295u), Str("4294967295"));
    EXPECT_EQ(Str::number(0.1), Str("0.1"));
    // A float gets the digits a float needs; widened to double first, it would show the rounding
    // error of 0.1f.
    EXPECT_EQ(Str::number(0.1f), Str("0.1"));
    EXPECT_EQ(Str::number(1.5, 'f', 2), Str("1.50"));
    EXPECT_EQ(Str::number(1234.5, 'E', 2), Str("1.23E+03"));
    // An unknown format letter is reported and gives an empty string.
    EXPECT_TRUE(Str::number(1.0, 'x').isEmpty());
    EXPECT_TRUE(oneCoreAssert("isKnownFormat(format)"));

    bool ok = false;
    // Leading white space is skipped, and reading stops at the first character that does not fit,
    // so "4x" below gives 4.
    EXPECT_EQ(Str(" 42").toInt(&ok), 42);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Str("4x").toInt(&ok), 4);
    EXPECT_EQ(Str("x").toInt(&ok), 0);
    EXPECT_FALSE(ok);
    // An int argument in place of the bool pointer is the value to return when nothing can be
    // read.
    EXPECT_EQ(Str("x").toInt(-5), -5);
    // A minus sign makes the unsigned read fail; the value does not wrap round.
    EXPECT_EQ(Str("-1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Str("-1").toUInt(9u), 9u);
    EXPECT_DOUBLE_EQ(Str("2.5e3").toDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(Str("nan?").toDouble(1.5), 1.5);
    EXPECT_FLOAT_EQ(Str("0.25").toFloat(), 0.25f);
    EXPECT_FLOAT_EQ(Str("").toFloat(3.0f), 3.0f);
}

TEST_F(CoreStrTest, TransformsAndSearches)
{
    EXPECT_EQ(Str("MiXed").toLower(), Str("mixed"));
    EXPECT_EQ(Str("MiXed").toUpper(), Str("MIXED"));
    EXPECT_EQ(Str(" \t a b \n").trimmed(), Str("a b"));
    EXPECT_EQ(Str("  a ").trimmedLeft(), Str("a "));
    EXPECT_EQ(Str("  a ").trimmedRight(), Str("  a"));
    EXPECT_EQ(Str("  a \t\n b  ").simplified(), Str("a b"));

    const std::vector<Str> words = Str("  one two  three ").split();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[2], Str("three"));
    // Each character of the argument is a separator by itself, and the empty part between the two
    // semicolons is left out.
    const std::vector<Str> parts = Str("a,b;;c").split(Str(",;"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], Str("b"));
    EXPECT_TRUE(Str("").split().empty());

    const Str s("abcabc");
    EXPECT_EQ(s.find(Str("bc")), 1u);
    EXPECT_EQ(s.find(Str("bc"), 2), 4u);
    EXPECT_EQ(s.find(Str("x")), Str::npos);
    // A start past the end is no error for find, unlike for subStr below.
    EXPECT_EQ(s.find(Str("a"), 100), Str::npos);
    EXPECT_TRUE(s.startsWith(Str("abc")));
    EXPECT_TRUE(s.startsWith(Str()));
    EXPECT_FALSE(s.startsWith(Str("abcabcd")));

    EXPECT_EQ(s.subStr(2, 3), Str("cab"));
    EXPECT_EQ(s.subStr(4), Str("bc"));
    EXPECT_EQ(s.subStr(1, Str::npos), Str("bcabc"));
    // A start equal to the size is allowed and gives an empty string without a report; 7 is one
    // too far.
    EXPECT_TRUE(s.subStr(6).isEmpty());
    EXPECT_TRUE(takeCoreAsserts().empty());
    EXPECT_TRUE(s.subStr(7).isEmpty());
    EXPECT_TRUE(oneCoreAssert("start <= size()"));

    Str r("a-b-c");
    // The inserted text is not searched again, or replacing "-" by "--" would never end.
    r.replace(Str("-"), Str("--"));
    EXPECT_EQ(r, Str("a--b--c"));
    // An empty search text matches nowhere and leaves the string alone.
    r.replace(Str(), Str("x"));
    EXPECT_EQ(r, Str("a--b--c"));
    r.replace(Str("--"), Str());
    EXPECT_EQ(r, Str("abc"));
}

TEST_F(CoreStrTest, WildcardMatches)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // The pattern must cover the whole text: * stands for any run, even an empty one, and ? for
    // exactly one character. In "abcbc" against "a*bc" the star must grow past the first "bc" to
    // reach the end, while "*sip" fails because "pi" is left over.
    const Case cases[] = {
        {"Database000", "Database*", true}, {"Database000", "Database?", false},
        {"Database000", "Data*0?0", true},  {"abc", "*", true},
        {"", "*", true},                    {"", "?", false},
        {"abc", "a*b*c", true},             {"abcbc", "a*bc", true},
        {"abc", "ABC", false},              {"a*c", "a*c", true},
        {"mississippi", "*sip*", true},     {"mississippi", "*sip", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(c.text).matches(Str(c.pattern)), c.matches) << c.text << " " << c.pattern;
}

// U+1F600 starts with the unit 0xD83D, which is below 0xFFFD; comparing whole characters would
// give the opposite order.
TEST_F(CoreStrTest, ComparesAndOrdersByUnits)
{
    EXPECT_TRUE(Str("a") == Str(L"a"));
    EXPECT_TRUE(Str("a") != Str("A"));
    EXPECT_TRUE(Str("B") < Str("a"));
    EXPECT_FALSE(Str("a") < Str("a"));
    // Ordered by UTF-16 units: a character above U+FFFF sorts before U+FFFD.
    EXPECT_TRUE(Str(L"\U0001F600") < Str(L"\uFFFD"));
    EXPECT_EQ(Str("ab") + Str("cd"), Str("abcd"));

    std::map<Str, int> byName;
    byName[Str("b")] = 2;
    byName[Str("a")] = 1;
    // The same key as the narrow "b", so it overwrites the 2 and the map keeps two entries.
    byName[Str(L"b")] = 3;
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName.begin()->second, 1);
    EXPECT_EQ(byName[Str("b")], 3);
}

} // namespace

} // namespace test_zekStr
