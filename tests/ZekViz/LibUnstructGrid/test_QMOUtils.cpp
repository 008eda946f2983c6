/*
 * Checks the text, number, colour, index and date helpers by feeding them literal input and
 * comparing the results with values worked out by hand. Small local converters turn library arrays
 * and raw buffers into standard vectors, so that a mismatch can be compared and printed element by
 * element. Within a test, variables and buffers are often reused from one check to the next, so
 * the order of the lines matters: several expectations rest on what an earlier call left behind.
 * Support objects for expected assertions, captured log messages and a comma locale are local to
 * the tests that need them.
 */
#include "QMOArray.h"
#include "QMODateTime.h"
#include "QMOUtils.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test_QMOUtils {

namespace {

std::vector<int> ValuesOf(const QMIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
    return v;
}

// Converts to unsigned char so that a byte such as 0xC3 compares equal to its literal even where
// plain char is signed. The explicit count keeps zero bytes, including a terminator, in the
// comparison.
std::vector<unsigned char> BytesOf(const char* p, int n)
{
    return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(p) + n);
}

TEST(QMOUtils, StringHash)
{
    // Empty and default-constructed strings both hash to 0. The refused calls further down return
    // 0 too, so the result alone does not tell bad input from empty text.
    EXPECT_EQ(QMStringHash(QMString(L"")), 0u);
    EXPECT_EQ(QMStringHash(QMString()), 0u);
    EXPECT_EQ(QMStringHash(QMString(L"a")), 97u);
    EXPECT_EQ(QMStringHash(QMString(L"abc")), 2969643692u);
    EXPECT_EQ(QMStringHash(L"abc", 3), 2969643692u);
    // The length caps the text: with 3, the letters d, e and f do not take part and the hash
    // equals that of "abc".
    EXPECT_EQ(QMStringHash(L"abcdef", 3), 2969643692u);
    EXPECT_EQ(QMStringHash(L"abc", 100), 2969643692u);  // the terminator ends the text
    // A character above U+FFFF hashes as its two UTF-16 units.
    EXPECT_EQ(QMStringHash(QMString(L"\U0001F600")), QMStringHash(L"\xD83D\xDE00", 2));
    // Declared after the ordinary checks, so that an assertion raised by one of those would still
    // fail the test.
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMStringHash(nullptr, 3), 0u);
    EXPECT_EQ(QMStringHash(L"abc", -1), 0u);
    EXPECT_TRUE(expect.saw("pszValue"));
    EXPECT_TRUE(expect.saw("iLength >= 0"));
}

TEST(QMOUtils, Numbers)
{
    int i = 0;
    float f = 0;
    double d = 0;
    // Leading blanks are skipped and parsing ends at the first character that cannot belong to the
    // number, so " 3abc" gives 3.
    EXPECT_TRUE(QMStringToInt(QMString(L" 3abc"), &i));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(QMStringToInt(QMString(L"abc"), &i));
    EXPECT_FALSE(QMStringToInt(QMString(L" \t\r\n"), &i));
    EXPECT_FALSE(QMStringToInt(QMString(L"99999999999"), &i));  // beyond the int range: refused
    // The three refused texts above left the output alone: i still holds the 3 from the first
    // call.
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(QMStringToInt(QMString(L"-2147483648"), &i));
    // Written as a subtraction because 2147483648 does not fit an int, so the literal -2147483648
    // would have a wider type.
    EXPECT_EQ(i, -2147483647 - 1);
    EXPECT_TRUE(QMStringToFloat(QMString(L"1.5e2x"), &f));
    EXPECT_EQ(f, 150.0f);
    EXPECT_TRUE(QMStringToDouble(QMString(L"  -0.125"), &d));
    EXPECT_EQ(d, -0.125);
    EXPECT_FALSE(QMStringToDouble(QMString(), &d));
}

TEST(QMOUtils, NumbersIgnoreTheProcessLocale)
{
    qdltest::GermanLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma here";
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 2.5);
    // Proves that the C runtime really writes a decimal comma now; without that, the parsing
    // checks below would pass without testing anything.
    ASSERT_STREQ(probe, "2,5");
    double d = 0;
    EXPECT_TRUE(QMStringToDouble(QMString(L"2.5"), &d));
    EXPECT_EQ(d, 2.5);
    QMVector v;
    EXPECT_TRUE(QMStringToVector(QMString(L"1.5, 2, -3"), &v, true));
    EXPECT_EQ(v.x, 1.5);
}

TEST(QMOUtils, IntegerLists)
{
    // Items are values or ascending ranges, and repeats are dropped in order of first appearance:
    // "5,5,1-2,2" gives 5, 1, 2. An empty item after a valid one ends the list with success, so
    // "1,,7" gives just 1, while an empty item at the start is a failure. The last case ends at
    // the largest int, where a loop that steps past the end of the range before testing would
    // overflow.
    struct Case {
        const wchar_t* text;
        bool ok;
        std::vector<int> values;
    } cases[] = {
        {L"1,3-5,8", true, {1, 3, 4, 5, 8}},
        {L"5,5,1-2,2", true, {5, 1, 2}},
        {L"1,,7", true, {1}},
        {L" 2 - 4 ", true, {2, 3, 4}},
        {L"3-", false, {}},
        {L"-3", false, {}},
        {L"1,x", false, {}},
        {L"", false, {}},
        {L",1", false, {}},
        {L"1-2000000000", false, {}},              // refused, not expanded
        {L"2147483640-2147483647", true, {2147483640, 2147483641, 2147483642, 2147483643, 2147483644, 2147483645,
                                          2147483646, 2147483647}},
    };
    for (const Case& c : cases) {
        QMIntArray a;
        // Preset to 42 so that a failed parse can be shown to leave the array as it was, and a
        // successful one to replace the old content.
        a.SetData(std::vector<int>{42}.data(), 1, 0);
        EXPECT_EQ(QMStringToIntArray(QMString(c.text), &a), c.ok) << qdltest::ascii(qdl::String(c.text));
        if (c.ok) EXPECT_EQ(ValuesOf(a), c.values) << qdltest::ascii(qdl::String(c.text));
        else EXPECT_EQ(ValuesOf(a), std::vector<int>{42}) << qdltest::ascii(qdl::String(c.text));
    }
    QMIntArray a;
    qdltest::ExpectAsserts expect;
    // A descending range is not a parse failure: the call returns true with an empty array and
    // reports it through an assertion.
    EXPECT_TRUE(QMStringToIntArray(QMString(L"5-3"), &a));
    EXPECT_TRUE(expect.saw("aiValues.GetNumItems() > 0"));
    EXPECT_EQ(a.GetNumItems(), 0);
}

TEST(QMOUtils, VectorsAndColours)
{
    QMVector v(0, 0, 0);
    EXPECT_TRUE(QMStringToVector(QMString(L"1.5 , 2 , -3"), &v, true));
    EXPECT_EQ(v, QMVector(1.5, 2, -3));
    EXPECT_TRUE(QMStringToVector(QMString(L"4 5 6"), &v, false));
    EXPECT_EQ(v, QMVector(4, 5, 6));
    EXPECT_FALSE(QMStringToVector(QMString(L"7, 8"), &v, true));
    // The 6 is left over from the "4 5 6" parse above, since the text ran out before a third
    // component.
    EXPECT_EQ(v, QMVector(7, 8, 6));  // read components stay written
    EXPECT_FALSE(QMStringToVector(QMString(L"7 8"), &v, false));

    QMByteColor c(1, 2, 3);
    // The last flag decides about components outside 0 to 255. When false, 300 is refused and the
    // colour stays untouched; when true, it is clamped to 255.
    EXPECT_FALSE(QMStringToByteColor(QMString(L"300, 20, 10"), &c, true, false));
    EXPECT_EQ(c, QMByteColor(1, 2, 3));
    EXPECT_TRUE(QMStringToByteColor(QMString(L"300, 20, 10"), &c, true, true));
    EXPECT_EQ(c, QMByteColor(255, 20, 10));
    EXPECT_TRUE(QMStringToByteColor(QMString(L"0 128 255"), &c, false, false));
    EXPECT_EQ(c, QMByteColor(0, 128, 255));
    // The number is below the int range as well, yet still clamps to 0 instead of failing the
    // parse.
    EXPECT_TRUE(QMStringToByteColor(QMString(L"-99999999999 1 1"), &c, false, true));
    EXPECT_EQ(c, QMByteColor(0, 1, 1));
    EXPECT_FALSE(QMStringToByteColor(QMString(L"1 2"), &c, false, true));
}

TEST(QMOUtils, WideStringsAndNumbers)
{
    wchar_t buf[8];
    std::wcscpy(buf, L"ab");
    // With false, both texts are appended to the "ab" already there. The size counts the
    // terminator, so 8 leaves room for seven characters and "abcdefghijk" is cut to "abcdefg".
    EXPECT_EQ(QMSafeWideConcat(buf, L"cd", L"efghijk", 8, false), buf);
    EXPECT_EQ(std::wstring(buf), L"abcdefg");
    EXPECT_EQ(std::wstring(QMSafeWideConcat(buf, L"xy", L"z", 8, true)), L"xyz");
    // A null first text keeps the existing "xyz" even though the flag is true, so "!" lands behind
    // it.
    EXPECT_EQ(std::wstring(QMSafeWideConcat(buf, nullptr, L"!", 8, true)), L"xyz!");
    EXPECT_EQ(QMSafeWideConcat(nullptr, L"a", L"b", 8, true), nullptr);
    buf[0] = L'q';
    // A size of 0 means that not even a terminator may be written, hence the marker character must
    // survive.
    QMSafeWideConcat(buf, L"a", L"b", 0, true);
    EXPECT_EQ(buf[0], L'q');

    wchar_t text[] = L"one\ntwo\n";
    // The result is the length before the cut, 8 for "one\ntwo\n", not the 3 characters that
    // remain.
    EXPECT_EQ(QMCutAtNewline(text), 8);
    EXPECT_EQ(std::wstring(text), L"one");

    // Rounds up to 1, 2 or 5 times a power of ten: 2.01 goes to 5, 7 to 10 and 120 to 200, while
    // exact steps such as 2 and 1000 stay. Zero, negative and vanishingly small input gives 0.
    const std::pair<float, float> nice[] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {1e-31f, 0.0f}, {2.0f, 2.0f}, {2.01f, 5.0f},
                                            {0.3f, 0.5f}, {7.0f, 10.0f}, {120.0f, 200.0f}, {1000.0f, 1000.0f}};
    for (const auto& c : nice) EXPECT_FLOAT_EQ(QMRoundUpToNiceNumber(c.first), c.second) << c.first;
    EXPECT_EQ(QMGetNumDigits(0), 0);
    EXPECT_EQ(QMGetNumDigits(9), 1);
    EXPECT_EQ(QMGetNumDigits(10), 2);
    EXPECT_EQ(QMGetNumDigits(4294967295u), 10);
    EXPECT_TRUE(QMBoolEqual(0, 0));
    // Compares truth values, not numbers: 3 and -1 are both non-zero and therefore equal.
    EXPECT_TRUE(QMBoolEqual(3, -1));
    EXPECT_FALSE(QMBoolEqual(0, 2));
    EXPECT_FALSE(QMIsBigEndian());
}

TEST(QMOUtils, IndexConversions)
{
    qdltest::CaptureLogger cap("zek.qdl.unstruct");
    int values[3] = {1, 0, 5};
    EXPECT_FALSE(QMArrayOneToZeroBased(values, 3));
    // Conversion happens in place and stops at the first index that drops below zero. The 0 has
    // already become -1 by then, and the 5 behind it is not reduced to 4.
    EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{0, -1, 5}));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Index below zero : -1. Node : 1"});
    EXPECT_TRUE(QMArrayOneToZeroBased(values, 0));
    EXPECT_FALSE(QMArrayOneToZeroBased(nullptr, 1));

    const int ids[4] = {40, 10, 30, 20};
    int sorted[4];
    ASSERT_TRUE(QMCreateSortedIndex(ids, sorted, 4));
    // Holds positions in ascending order of ID: 10 is at position 1, 20 at 3, 30 at 2 and 40 at 0.
    // The lookups below need this order together with the unsorted IDs.
    EXPECT_EQ(std::vector<int>(sorted, sorted + 4), (std::vector<int>{1, 3, 2, 0}));
    int refs[3] = {30, 40, 10};
    EXPECT_TRUE(QMConvertIDsToIndices(ids, sorted, 4, refs, 3));
    EXPECT_EQ(std::vector<int>(refs, refs + 3), (std::vector<int>{2, 0, 1}));
    int bad[3] = {20, 99, 30};
    EXPECT_FALSE(QMConvertIDsToIndices(ids, sorted, 4, bad, 3));
    // The lookup stops at the unknown 99: 20 was already replaced by its position 3, whereas 30
    // stays an ID although it exists.
    EXPECT_EQ(std::vector<int>(bad, bad + 3), (std::vector<int>{3, 99, 30}));
    EXPECT_EQ(cap.messages().back(), "Refers to node with user defined ID = 99. No such ID exists.");
    EXPECT_FALSE(QMCreateSortedIndex(ids, sorted, 0));
}

TEST(QMOUtils, Utf8KeepsEveryCharacter)
{
    int n = 0;
    std::unique_ptr<char[]> p(QMStringToUtf8(QMString(L""), &n));
    // The count includes the terminator, so empty text yields 1 and "abc" yields 4.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(p[0], '\0');
    p.reset(QMStringToUtf8(QMString(L"abc"), &n));
    EXPECT_EQ(n, 4);
    EXPECT_STREQ(p.get(), "abc");
    p.reset(QMStringToUtf8(QMString(L"\u00e9"), &n));
    EXPECT_EQ(BytesOf(p.get(), n), (std::vector<unsigned char>{0xC3, 0xA9, 0x00}));
    p.reset(QMStringToUtf8(QMString(L"a\tb"), &n));
    EXPECT_EQ(n, 4);
    p.reset(QMStringToUtf8(QMString(L"x\U0001F600"), &n));
    EXPECT_EQ(BytesOf(p.get(), n), (std::vector<unsigned char>{'x', 0xF0, 0x9F, 0x98, 0x80, 0x00}));
    p.reset(QMStringToUtf8(QMString(L"\xD83D\xDE00"), &n));  // a stored surrogate pair is one character
    EXPECT_EQ(BytesOf(p.get(), n), (std::vector<unsigned char>{0xF0, 0x9F, 0x98, 0x80, 0x00}));
    // A high surrogate without its partner has no UTF-8 form and comes out as U+FFFD, bytes EF BF
    // BD; the z after it is kept.
    p.reset(QMStringToUtf8(QMString(L"\xD800z"), &n));
    EXPECT_EQ(BytesOf(p.get(), n), (std::vector<unsigned char>{0xEF, 0xBF, 0xBD, 'z', 0x00}));

    const QMString texts[] = {QMString(L"abc"), QMString(L"\u00e9t\u00e9"), QMString(L"\u4e2d\U0001F600\u00e9"),
                              QMString(L"tab\there")};
    for (const QMString& s : texts) {
        // The count passed back includes the terminator, so equality also shows that the zero byte
        // does not become part of the decoded text.
        p.reset(QMStringToUtf8(s, &n));
        EXPECT_EQ(QMStringFromUtf8(p.get(), n), s);
        EXPECT_EQ(QMFromUtf8(p.get(), n), s);
    }
    const char e9[] = {char(0xC3), char(0xA9), 0};
    EXPECT_EQ(QMStringFromUtf8(e9, 3), QMString(L"\u00e9"));
    EXPECT_EQ(QMStringFromUtf8("abc", 4), QMString(L"abc"));
    // Reads no further than the count, also without a terminator.
    const char unterminated[4] = {'a', 'b', char(0xC3), char(0xA9)};
    EXPECT_EQ(QMStringFromUtf8(unterminated, 2), QMString(L"ab"));
    EXPECT_EQ(QMStringFromUtf8(unterminated, 4), QMString(L"ab\u00e9"));
    EXPECT_EQ(QMStringFromUtf8(nullptr, 3), QMString(L""));
}

// Any assertion would fail the test (see qdlTestSupport.h).
TEST(QMOUtils, Utf8FromOutsideNeverAsserts)
{
    // Malformed input yields one U+FFFD per offending byte, not per sequence: the three bytes of
    // the encoded surrogate give three. Valid bytes next to them survive, such as the "(" after a
    // lone lead byte.
    const struct {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", u"a\u00e9\u20ac\U0001F600"},  // well-formed
        {"\x80x\xbf", u"\uFFFDx\uFFFD"},                   // continuation bytes where a character starts
        {"\xc3(", u"\uFFFD("},                             // a lead byte without its continuation
        {"\xc0\x80\xe0\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong forms
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},              // an encoded surrogate
        {"\xf4\x90\x80\x80\xfe\xff", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF, never lead bytes
        {"ab\xe2\x82", u"ab\uFFFD\uFFFD"},                 // cut off at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(QMQdlStringFromUtf8(c.bytes).toStdU16String(), c.text);
    }
    EXPECT_EQ(QMStringFromUtf8("\x80\xfe.txt", 7), QMString(L"\uFFFD\uFFFD.txt"));
}

TEST(QMOUtils, Utf16LeKeepsEveryCharacter)
{
    int n = 0;
    std::unique_ptr<char[]> p(QMStringToWideBytes(QMString(L"A\u00e9"), &n));
    EXPECT_EQ(BytesOf(p.get(), n), (std::vector<unsigned char>{0x41, 0x00, 0xE9, 0x00}));
    p.reset(QMStringToWideBytes(QMString(L"\u4e2d\U0001F600"), &n));
    // Low byte first, and a character above U+FFFF takes two units: U+1F600 is D83D DE00, stored
    // as 3D D8 00 DE. Unlike the UTF-8 result, no terminator is counted.
    EXPECT_EQ(BytesOf(p.get(), n), (std::vector<unsigned char>{0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}));
    // Empty text gives no buffer and a count of -1, so a caller has to check before using the
    // count as a size.
    EXPECT_EQ(QMStringToWideBytes(QMString(L""), &n), nullptr);
    EXPECT_EQ(n, -1);

    const char16_t units[] = {u'a', 0xD83D, 0xDE00, u'\u00e9', u'z'};
    // The count is in UTF-16 units: four units make three characters here, and the z behind them
    // is not read.
    EXPECT_EQ(QMStringFromWideChars(units, 4), QMString(L"a\U0001F600\u00e9"));
    EXPECT_EQ(QMStringFromWideChars(units, 2), QMString(L"a\xD83D"));  // a cut pair stays a unit
    EXPECT_EQ(QMStringFromWideChars(units, 0), QMString(L""));
    EXPECT_EQ(QMStringFromWideChars(nullptr, 3), QMString(L""));
    const char16_t stop[] = {u'x', 0, u'y'};
    EXPECT_EQ(QMStringFromWideChars(stop, 3), QMString(L"x"));
}

TEST(QMODateTime, CompareAndIsoText)
{
    const QMDateTime t = {2021, 3, 7, 5, 4, 3, 120};
    EXPECT_EQ(QMDateTimeToIsoString(t), QMString(L"2021-03-07T05:04:03"));
    QMDateTime later = t;
    later.iMilliSecond = 121;
    EXPECT_EQ(QMCompareDateTime(t, later), -1);
    EXPECT_EQ(QMCompareDateTime(later, t), 1);
    EXPECT_EQ(QMCompareDateTime(t, t), 0);
    later = t;
    // An earlier year must outweigh the later month and the larger milliseconds still set from t.
    later.iYear = 2020;
    later.iMonth = 12;
    EXPECT_EQ(QMCompareDateTime(t, later), 1);

    QMDateTime now;
    QMGetCurrentDateTime(&now, false);
    EXPECT_GE(now.iYear, 2024);
    // 19 is the fixed width of the form 2021-03-07T05:04:03; fields are zero-padded and
    // milliseconds are left out, so it holds for the current time too.
    EXPECT_EQ(QMDateTimeToIsoString(now).Length(), 19);
}

} // namespace

} // namespace test_QMOUtils
