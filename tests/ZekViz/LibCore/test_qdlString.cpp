/*
 * Compares string results with fixed literals, covering markers, number formatting, parsing, UTF-8
 * conversion, searching and ordering. Text results mostly pass through ascii() and encoded bytes
 * through the local hex(), so expectations can be plain literals. Calls that should report an
 * assertion run while an ExpectAsserts object is alive, and the test then asks that object what
 * was reported. One test replaces the global C++ locale and has to put it back, because that
 * setting outlives the test.
 */
#include "qdlString.h"
#include "qdlTestSupport.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <locale>

namespace test_qdlString {

using qdl::String;
using qdltest::ascii;

namespace {

// Gives two uppercase digits per byte with single spaces between them, so bytes C3 A9 become "C3
// A9". An empty array gives an empty string.
std::string hex(const qdl::CharArray& a)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast stops sign extension: where char is signed, byte C3 would otherwise print as
        // FFFFFFC3 and be cut to "FFF" by the four-byte buffer.
        std::snprintf(buf, sizeof(buf), "%02X", static_cast<unsigned char>(a[i]));
        out += (out.empty() ? "" : " ") + std::string(buf);
    }
    return out;
}

// One arg() call replaces every occurrence of the lowest-numbered marker in the string and leaves
// higher ones for later calls. A marker has at most two digits, so "%10" is a whole marker while
// "%100" is marker 10 followed by a literal 0. A percent sign without digits stays as text.
TEST(String, ArgSubstitution)
{
    struct Case { const char* pattern; const char* a; const char* expected; };
    const Case cases[] = {
        {"%1 and %1", "x", "x and x"},
        {"%2 %1", "a", "%2 a"},
        {"%%1", "x", "%x"},
        {"100%", "x", "100%"},
        {"%10", "x", "x"},
        {"%100", "x", "x0"},
        {"%0 %1", "x", "x %1"},
        {"%01", "x", "x"},
        {"no markers", "x", "no markers"},
        {"%", "x", "%"},
    };
    for (const Case& c : cases) EXPECT_EQ(ascii(String(c.pattern).arg(String(c.a))), c.expected) << c.pattern;

    EXPECT_EQ(ascii(String("%1%2").arg("a").arg("b")), "ab");
    // Inserted text is scanned again by the next call: the first arg() yields "%2 %2", and the
    // second then fills both places.
    EXPECT_EQ(ascii(String("%1 %2").arg("%2").arg("z")), "z z");
    // A positive width pads on the left, a negative one on the right. A width below the text
    // length leaves the text whole.
    EXPECT_EQ(ascii(String("%1").arg(String("ab"), 5, L'*')), "***ab");
    EXPECT_EQ(ascii(String("%1").arg(String("ab"), -5, L'*')), "ab***");
    EXPECT_EQ(ascii(String("%1").arg(String("ab"), 1, L'*')), "ab");
    EXPECT_EQ(ascii(String("%1|%2").arg(-42).arg(7u)), "-42|7");
    // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does not
    // fit a signed long long before the minus is applied.
    EXPECT_EQ(ascii(String("%1").arg(qdl::int64(-9223372036854775807LL - 1))), "-9223372036854775808");
    EXPECT_EQ(ascii(String("%1").arg(0.5, 0, 'f', 3)), "0.500");
    EXPECT_EQ(ascii(String("%1").arg('c')), "c");
}

// An unknown format letter such as 'x' gives an empty string. With 'g', precision -1 means six
// significant digits, which is why 1234567 becomes 1.23457e+06.
TEST(String, NumberFormatting)
{
    struct Case { double v; char f; int p; const char* expected; };
    const Case cases[] = {
        {1.5, 'f', 3, "1.500"},
        {1.5, 'x', 3, ""},
        {1234567.0, 'g', -1, "1.23457e+06"},
        {1.0 / 3.0, 'g', 15, "0.333333333333333"},
        {0.1, 'g', -1, "0.1"},
        {100.0, 'g', -1, "100"},
        {1e-5, 'g', -1, "1e-05"},
        {1e20, 'g', -1, "1e+20"},
        {1.5, 'e', 6, "1.500000e+00"},
        {1.5, 'E', 2, "1.50E+00"},
        {1e20, 'G', -1, "1E+20"},
        {-0.5, 'f', 3, "-0.500"},
    };
    for (const Case& c : cases) EXPECT_EQ(ascii(String::number(c.v, c.f, c.p)), c.expected) << c.v << c.f;
    EXPECT_EQ(ascii(String(1234567.0)), "1.23457e+06");
    // Widened to double, 0.1f is about 0.1000000015; rounding to six significant digits hides the
    // excess.
    EXPECT_EQ(ascii(String(0.1f)), "0.1");
    EXPECT_EQ(ascii(String(-17)), "-17");
    EXPECT_EQ(ascii(String(qdl::uint64(18446744073709551615ULL))), "18446744073709551615");
}

TEST(String, NumbersIgnoreProcessLocale)
{
    // A host may switch to a locale with a decimal comma; ours must not follow it.
    qdltest::GermanLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale could be built";
    // Proves the decimal comma is really in force; without it the checks below could pass without
    // testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // Sets the C++ global locale as well, since streams created later take their format from it
    // and not from the C locale alone. Calling setlocale with a null name just queries the current
    // one.
    const std::locale old = std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
    EXPECT_EQ(ascii(String::number(1.5, 'f', 2)), "1.50");
    EXPECT_DOUBLE_EQ(String("2.25").toDouble(), 2.25);
    // Failed EXPECT checks do not leave the test, so this restore is still reached after a
    // mismatch.
    std::locale::global(old);
}

// Leading whitespace and a sign are accepted, and reading stops at the first character that cannot
// continue the number, so " 42abc" is 42 with ok set. Text without a number, or with a value
// outside the target type, gives zero and clears ok; nothing is clamped to the limit.
TEST(String, Parsing)
{
    bool ok = true;
    EXPECT_EQ(String("4294967296").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    // A negative number is refused for unsigned targets, where strtoul would wrap it to a large
    // value.
    EXPECT_EQ(String("-1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("4294967295").toUInt(&ok), 4294967295u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(String(" 42abc").toInt(&ok), 42);
    EXPECT_TRUE(ok);
    EXPECT_EQ(String("").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("9223372036854775808").toInt64(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("9223372036854775807").toUInt64(&ok), 9223372036854775807ULL);
    EXPECT_TRUE(ok);
    EXPECT_EQ(String("-5").toUInt64(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("2147483648").toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("+7").toInt(&ok), 7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(String("abc").toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(String("\t-1.5e3x").toDouble(&ok), -1500.0);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(String("0.25").toFloat(&ok), 0.25f);
    EXPECT_TRUE(ok);
    // The value overflows even a double, and the result is zero rather than infinity.
    EXPECT_EQ(String("1e999").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    // A number in place of the flag pointer is the fallback returned when parsing fails; a
    // successful parse ignores it.
    EXPECT_EQ(String("x").toInt(7), 7);
    EXPECT_EQ(String("8").toInt(7), 8);
    EXPECT_EQ(String("x").toDouble(2.5), 2.5);
}

TEST(String, AsciiAndUtf8)
{
    String s;
    s.resize(2);
    s[0] = 254;
    s[1] = 255;
    // Units up to 254 keep their value as a byte, while 255 already becomes a question mark.
    const qdl::CharArray a = s.toAscii();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(a[0]), 254);
    EXPECT_EQ(a[1], '?');

    EXPECT_EQ(hex(String(u"\u00E9").toUtf8()), "C3 A9");
    EXPECT_EQ(hex(String(u"\u20AC").toUtf8()), "E2 82 AC");
    EXPECT_EQ(String::fromUtf8("\xC3\xA9"), String(u"\u00E9"));
    EXPECT_EQ(String::fromUtf8("\xE2\x82\xAC"), String(u"\u20AC"));

    // Lead byte E2 announces three bytes but two are present. The incomplete sequence becomes a
    // single zero unit.
    const String cut = String::fromUtf8("\xE2\x82");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], 0);

    // A character above U+FFFF becomes its surrogate pair and encodes back to the same bytes.
    const String emoji = String::fromUtf8("\xF0\x9F\x98\x80");
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    ASSERT_EQ(emoji.size(), 2u);
    EXPECT_EQ(emoji[0], 0xD83D);
    EXPECT_EQ(emoji[1], 0xDE00);
    EXPECT_EQ(hex(emoji.toUtf8()), "F0 9F 98 80");
    EXPECT_EQ(emoji.toStdWString(), std::wstring(L"\U0001F600"));
    EXPECT_EQ(String(L"\U0001F600"), emoji);

    // A lone surrogate is written on its own.
    EXPECT_EQ(hex(String(u"\xD800").toUtf8()), "ED A0 80");

    // A plain char is sign-extended here: E9 as a signed char is -23, stored as FFE9. That lies
    // outside the narrow range, hence the question mark.
    const String e9("\xE9");
    ASSERT_EQ(e9.size(), 1u);
    EXPECT_EQ(e9[0], 0xFFE9);
    EXPECT_EQ(ascii(e9), "?");

    // An explicit length keeps the embedded zero, which would otherwise end the text after one
    // character.
    EXPECT_EQ(String::fromAscii("a\0b", 3).size(), 3u);
    EXPECT_TRUE(String::fromAscii(nullptr).isEmpty());
    EXPECT_TRUE(String::fromUtf8(static_cast<const char*>(nullptr)).isEmpty());
}

// Byte 80 cannot start a sequence. The conversion reports it, stores it sign-extended as FF80 and
// carries on, so the following 'z' survives.
TEST(String, StrayContinuationByteReports)
{
    qdltest::ExpectAsserts expect;
    const String s = String::fromUtf8("a\x80z");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], 0xFF80);
    EXPECT_TRUE(expect.saw("utfStr[i] >= 0"));
}

TEST(String, TrimSplitReplace)
{
    EXPECT_TRUE(String("   ").trimmed().isEmpty());
    EXPECT_EQ(ascii(String("  a \t\n b  ").simplified()), "a b");
    EXPECT_EQ(ascii(String("\t x \r\n").trimmedLeft()), "x \r\n");
    EXPECT_EQ(ascii(String("\t x \r\n").trimmedRight()), "\t x");

    // Splitting drops empty parts: of the five fields in ",a,,b," three are empty and two remain.
    const std::vector<String> t = String(",a,,b,").split(String(","));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(ascii(t[0]), "a");
    EXPECT_EQ(ascii(t[1]), "b");
    EXPECT_TRUE(String("").split(String(",")).empty());

    String r("aaa");
    // Replaced text is not searched again. Otherwise the inserted "aa" would match "a" forever;
    // here three letters become six.
    r.replace(String("a"), String("aa"));
    EXPECT_EQ(ascii(r), "aaaaaa");
    String u("abc");
    // An empty search text matches nothing, so the string stays as it was.
    u.replace(String(""), String("x"));
    EXPECT_EQ(ascii(u), "abc");
    EXPECT_EQ(ascii(String("a.b.c").replace(String("."), String("::"))), "a::b::c");
}

TEST(String, SearchAndSubstring)
{
    const String s("hello world");
    EXPECT_EQ(s.find(String("o")), 4u);
    EXPECT_EQ(s.find(String("o"), 5), 7u);
    EXPECT_EQ(s.find(String("zz")), String::npos);
    EXPECT_EQ(s.find(String("")), 0u);
    // The position given to findLast is where the backward search starts. The letters stand at 4
    // and 7, so starting at 6 finds the one at 4.
    EXPECT_EQ(s.findLast(String("o"), String::npos), 7u);
    EXPECT_EQ(s.findLast(String("o"), 6), 4u);
    EXPECT_TRUE(s.startsWith(String("")));
    EXPECT_TRUE(s.endsWith(String("")));
    EXPECT_TRUE(s.endsWith(String("world")));
    EXPECT_FALSE(String("ab").endsWith(String("abc")));
    EXPECT_EQ(ascii(s.subString(6)), "world");
    EXPECT_EQ(ascii(s.subString(0, 5)), "hello");

    // Reports are captured from here on. Comparing the whole list shows that the two calls below
    // report once each and that neither stops the program: one yields an empty string, the other a
    // zero unit.
    qdltest::ExpectAsserts expect;
    EXPECT_TRUE(s.subString(s.size()).isEmpty());
    EXPECT_EQ(s[100], 0);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"pos < size()", "pos < size()"}));
}

TEST(String, ComparisonOrderAndCase)
{
    EXPECT_TRUE(String("a") < String("b"));
    EXPECT_TRUE(String("") < String("a"));
    EXPECT_TRUE(String("Z") < String("a"));
    // As a signed 16-bit number FF00 would be -256 and sort before 'z'.
    String hi;
    hi.resize(1);
    hi[0] = 0xFF00;
    EXPECT_TRUE(String("z") < hi);  // unsigned unit order
    EXPECT_EQ(ascii(String("AbC").toLower()), "abc");
    EXPECT_EQ(ascii(String("AbC").toUpper()), "ABC");
    EXPECT_TRUE(String("x") == L"x");
    EXPECT_EQ(ascii("pre" + String("fix")), "prefix");
    EXPECT_FALSE(String(std::string("a\0b", 3)) == String("a"));
}

} // namespace

} // namespace test_qdlString
