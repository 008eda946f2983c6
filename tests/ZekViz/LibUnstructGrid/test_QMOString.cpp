/*
 * Exercises a wide-character string that tells null from empty, from construction and UTF-8
 * conversion through editing, searching and tokenizing to number parsing and printf-style
 * formatting. Besides its text the string keeps a buffer length, a converted narrow copy and a
 * tokenizer position, and the tests watch these as closely as the text. The tokenizer makes call
 * order matter: a GetFirst call starts from the beginning and GetNext calls go on from there.
 * Scoped helpers switch the assert action, the process locale and LOCPATH, and set them back so
 * that one test does not disturb the next.
 */
#include "QMOString.h"  // first: the header stands alone

#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_QMOString {

namespace {

// The destructor also runs when an ASSERT_ macro leaves a test early; without it, later tests
// would go on throwing at failed asserts.
struct ActionScope {
    explicit ActionScope(int a) { qdl::Assert::setFailedAssertAction(a); }
    ~ActionScope() { qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE); }
};

// Runs the scope in the given process locale and restores the old one.
struct LocaleScope {
    explicit LocaleScope(const char* name)
    {
        // A later setlocale call may overwrite the storage behind this pointer, so the name is
        // copied before the locale is switched.
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        // False when the host does not have the locale. Nothing has changed then, and restoring
        // the old name does no harm.
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool m_ok;
    std::string m_old;
};

// Gives gtest a type it can compare and print. Null and empty both come out as L"", so a test that
// cares about the difference has to ask IsNull as well.
std::wstring W(const QMString& s)
{
    return std::wstring(s.CStr());
}

// ---------------------------------------------------------------------------
// Null, empty, construction.

TEST(QMString, NullAndEmptyDiffer)
{
    QMString sNull;
    QMString sEmpty(L"");
    EXPECT_TRUE(sNull.IsNull());
    EXPECT_FALSE(sEmpty.IsNull());
    EXPECT_TRUE(sNull.IsEmpty());
    EXPECT_TRUE(sEmpty.IsEmpty());
    EXPECT_FALSE(sNull == sEmpty);
    EXPECT_TRUE(sNull != sEmpty);
    // Neither is less than the other although == separates them, so an ordered container takes
    // null and empty for the same key. Compare does rank them, with null first.
    EXPECT_FALSE(sNull < sEmpty);
    EXPECT_FALSE(sEmpty < sNull);
    EXPECT_FALSE(sNull > sEmpty);
    EXPECT_EQ(sNull.Compare(sEmpty), -1);
    EXPECT_EQ(sEmpty.Compare(sNull), 1);
    EXPECT_EQ(sNull.Compare(QMString()), 0);
    EXPECT_TRUE(QMString() == QMString());
    EXPECT_TRUE(QMString(L"") == QMString(""));
    EXPECT_STREQ(sNull.CStr(), L"");
    EXPECT_EQ(sNull.Length(), 0);
    EXPECT_EQ(sNull.GetBufferLength(), 0);
    EXPECT_TRUE(QMString(static_cast<const wchar_t*>(nullptr)).IsNull());
    EXPECT_TRUE(QMString(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(QMString(nullptr).IsNull());
    EXPECT_TRUE(sNull == static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(sEmpty == static_cast<const wchar_t*>(nullptr));
}

TEST(QMString, CharacterZeroGivesTheEmptyString)
{
    // A zero character is still a character, not a null pointer, so the result is empty rather
    // than null.
    QMString s(L'\0');
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(s.Length(), 0);
    QMString x(L'x');
    EXPECT_EQ(W(x), L"x");
}

TEST(QMString, NumberConstructorsUseFixedFormats)
{
    EXPECT_EQ(W(QMString(42)), L"42");
    EXPECT_EQ(W(QMString(-7)), L"-7");
    EXPECT_EQ(W(QMString(1.5)), L"1.5");
    // Six significant digits, as with %g, hide the rounding of the float, which is about
    // 0.10000000149 as a double.
    EXPECT_EQ(W(QMString(0.1f)), L"0.1");
    EXPECT_EQ(W(QMString(1e20)), L"1e+20");
    EXPECT_EQ(W(QMString(123456789.0)), L"1.23457e+08");
    EXPECT_EQ(W(QMString::Number(4294967295u)), L"4294967295");
    // The smallest power of ten still written out; one step lower, the format changes to an
    // exponent.
    EXPECT_EQ(W(QMString::Number(0.0001)), L"0.0001");
    EXPECT_EQ(W(QMString::Number(0.00001)), L"1e-05");
    EXPECT_EQ(W(QMString::Number(std::numeric_limits<double>::infinity())), L"inf");
    EXPECT_EQ(W(QMString::Number(-3.25f)), L"-3.25");
}

TEST(QMString, CopyAndAssign)
{
    QMString a(L"hello");
    // Moves the tokenizer of a to the end of its text, so the remainder checked below shows that
    // the copy did not take over the position.
    a.GetFirstWord();
    QMString b(a);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(W(b.GetRemainder()), L"hello");  // the copy's tokenizer starts at 0
    QMString c;
    c = a;
    EXPECT_EQ(W(c), L"hello");
    const QMString& alias = c;
    // Freeing the old text before copying would destroy the source here.
    c = alias;  // itself
    EXPECT_EQ(W(c), L"hello");
    c = QMString();
    EXPECT_TRUE(c.IsNull());
    c = L"wide";
    EXPECT_EQ(W(c), L"wide");
    c = static_cast<const wchar_t*>(nullptr);
    EXPECT_TRUE(c.IsNull());
    QMString d(std::move(a));
    EXPECT_EQ(W(d), L"hello");
    // Reading a after the move is intended: a moved-from string is null, not merely unspecified.
    EXPECT_TRUE(a.IsNull());
    QMString e;
    e = std::move(d);
    EXPECT_EQ(W(e), L"hello");
    // Set with a part of the string's own text.
    e.Set(e.CStr() + 2, 2);
    // From "hello" the source starts at "llo" and two characters are taken. It lies in the buffer
    // being replaced, so it has to be read before that buffer goes.
    EXPECT_EQ(W(e), L"ll");
    e.Set(L"abc", 10);  // a count beyond the text: the text's length
    EXPECT_EQ(e.Length(), 3);
    // The buffer follows the requested count, 10 plus a terminator, though the text has only 3
    // characters. Compact then cuts it to 3 + 1.
    EXPECT_EQ(e.GetBufferLength(), 11);
    e.Compact();
    EXPECT_EQ(e.GetBufferLength(), 4);
    e.Set(nullptr);
    EXPECT_TRUE(e.IsNull());
}

TEST(QMString, QdlStringConversionsKeepCharactersAboveFFFF)
{
    const wchar_t text[] = {L'a', static_cast<wchar_t>(0x1F600), static_cast<wchar_t>(0xE4), L'\0'};
    QMString s(text);
    EXPECT_EQ(s.Length(), 3);
    // The character 0x1F600 needs two UTF-16 units: 0xF600 above 0x10000 splits into 0x3D and
    // 0x200, giving 0xD83D and 0xDE00. Three characters therefore become four units.
    qdl::String q = QMToQdlString(s);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[1], 0xD83D);
    EXPECT_EQ(q[2], 0xDE00);
    QMString back = QMFromQdlString(q);
    EXPECT_TRUE(back == s);
    EXPECT_TRUE(QMString(q) == s);
    EXPECT_TRUE(s.ToQdlString() == q);
    EXPECT_TRUE(s.AsQdlString() == q);
    EXPECT_TRUE(QMToQdlString(QMString()).isEmpty());
    // A null string turns into an empty qdl::String and comes back as empty, so the null state
    // does not survive the round trip.
    EXPECT_FALSE(QMFromQdlString(qdl::String()).IsNull());
}

// ---------------------------------------------------------------------------
// Narrow text, whatever the process locale.

TEST(QMString, NarrowTextIsUtf8OrLatin1InAnyLocale)
{
    for (const char* loc : {"C", "C.UTF-8"}) {
        LocaleScope scope(loc);
        SCOPED_TRACE(loc);
        EXPECT_EQ(W(QMString("plain ascii")), L"plain ascii");
        // The literal is split after \x9F because a hex escape would otherwise take the following
        // e as another digit.
        EXPECT_EQ(W(QMString("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80")),
                  std::wstring(L"Gr\u00FC\u00DFe \u20AC ") + static_cast<wchar_t>(0x1F600));
        // Not UTF-8: each byte as Latin-1.
        EXPECT_EQ(W(QMString("M\xFCller")), L"M\u00FCller");
        // A lead byte without its continuation makes the text invalid UTF-8, so the byte is kept
        // as a character instead of being lost.
        EXPECT_EQ(W(QMString("\xC3")), L"\u00C3");  // a sequence cut short
        // Decoded loosely, these bytes would give 0xD800. Refusing them yields three Latin-1
        // characters instead of one.
        EXPECT_EQ(W(QMString("\xED\xA0\x80")), L"\u00ED\u00A0\u0080");  // an encoded surrogate
        // A loose decoder would read this pair as a slash, which has a one-byte form of its own.
        EXPECT_EQ(W(QMString("\xC0\xAF")), L"\u00C0\u00AF");  // an overlong form

        QMString s(L"Gr\u00FC\u00DFe \u20AC");
        EXPECT_STREQ(s.ToAscii(), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
        EXPECT_STREQ(QMString("abc").ToAscii(), "abc");
    }
}

TEST(QMString, ToAsciiNullAndUnencodable)
{
    QMString sNull;
    EXPECT_TRUE(sNull.ToAscii().IsNull());
    EXPECT_EQ(static_cast<const char*>(sNull.ToAscii()), nullptr);
    QMString sEmpty(L"");
    EXPECT_STREQ(sEmpty.ToAscii(), "");
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
    QMString s(lone);
    // A surrogate without its partner has no UTF-8 form, so the whole conversion gives null. A
    // caller cannot take a null result to mean a null string.
    EXPECT_TRUE(s.ToAscii().IsNull());
    const wchar_t pair[] = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), L'\0'};
    EXPECT_STREQ(QMString(pair).ToAscii(), "\xF0\x9F\x98\x80");  // a surrogate pair is combined
}

TEST(QMString, ToAsciiPointersStayValid)
{
    QMString s(L"first");
    // The handle returned here is a temporary, but the string keeps the converted copy as well, so
    // the raw pointer outlives the handle.
    const char* p1 = s.ToAscii();
    const char* p2 = s.ToAscii();  // the same text: the same copy, nothing released
    EXPECT_EQ(p1, p2);
    EXPECT_STREQ(p1, "first");

    // Two conversions used together: both stay valid, also across a change.
    QMString t(L"x");
    EXPECT_EQ(std::strcmp(t.ToAscii(), t.ToAscii()), 0);
    // A handle keeps its own copy alive, so the conversion after the change to t makes a new one
    // and leaves "x" in place.
    QMAsciiText h1 = t.ToAscii();
    t += L"y";
    QMAsciiText h2 = t.ToAscii();
    EXPECT_STREQ(h1, "x");
    EXPECT_STREQ(h2, "xy");

    // A held copy outlives later conversions and the string itself.
    QMAsciiText held;
    {
        QMString u(L"held");
        held = u.ToAscii();
        u = L"changed";
        EXPECT_STREQ(u.ToAscii(), "changed");
    }
    EXPECT_STREQ(held, "held");

    // A raw pointer stays valid until the text changes and is converted again.
    QMString v(L"keep");
    const char* pv = v.ToAscii();
    // The same text is assigned again. The next conversion returns the old copy, so what counts is
    // the text and not whether the string was written to.
    v = L"keep";
    EXPECT_EQ(v.ToAscii().c_str(), pv);
    EXPECT_STREQ(pv, "keep");
}

TEST(QMString, ToAsciiIntoABuffer)
{
    char buf[8];
    // The filler shows which bytes a call writes.
    std::memset(buf, 'z', sizeof(buf));
    // The length does not include the terminator: 5 bytes of text and zero padding are followed by
    // a zero at index 5, so the buffer must hold iLen + 1 bytes.
    EXPECT_TRUE(QMString(L"abc").ToAscii(buf, 5));
    EXPECT_EQ(std::memcmp(buf, "abc\0\0\0zz", 8), 0);
    std::memset(buf, 'z', sizeof(buf));
    EXPECT_TRUE(QMString(L"abcdefghij").ToAscii(buf, 4));
    EXPECT_EQ(std::memcmp(buf, "abcd\0zzz", 8), 0);
    std::memset(buf, 'z', sizeof(buf));
    // A null string writes just two zeros, at index 0 and at index iLen, and leaves the bytes
    // between them alone.
    EXPECT_TRUE(QMString().ToAscii(buf, 3));
    EXPECT_EQ(std::memcmp(buf, "\0zz\0zzzz", 8), 0);
    std::memset(buf, 'z', sizeof(buf));
    EXPECT_TRUE(QMString(L"a\u20AC").ToAscii(buf, 3));  // only whole characters
    // The euro sign takes 3 bytes and only 2 are left after the a, so it is dropped and the rest
    // filled with zeros.
    EXPECT_EQ(std::memcmp(buf, "a\0\0\0zzzz", 8), 0);
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(QMString(L"x").ToAscii(nullptr, 3));
    EXPECT_FALSE(QMString(L"x").ToAscii(buf, -1));
    EXPECT_EQ(expect.exprs(), (std::vector<std::string>{"pszString", "iLen >= 0"}));
}

// ---------------------------------------------------------------------------
// Buffer, length, characters.

TEST(QMString, LengthIsRecountedAfterDirectWrites)
{
    QMString s(L"abcdef");
    // A zero inside the text ends it, so the length becomes 2 although the buffer keeps its size.
    s.SetAt(2, L'\0');
    EXPECT_EQ(s.Length(), 2);
    s.Set(L"abcdef");
    wchar_t* p = s.GetBuffer();
    // The string cannot notice a write through this pointer, so Length has to count again instead
    // of trusting a stored value.
    p[3] = L'\0';
    EXPECT_EQ(s.Length(), 3);
    s.Truncate(1);
    EXPECT_EQ(W(s), L"a");
    EXPECT_EQ(s[1], L'\0');  // the terminator may be read
    EXPECT_EQ(s.GetAt(0), L'a');
}

TEST(QMString, BadPositionsReadAndWriteNothing)
{
    qdltest::ExpectAsserts expect;
    QMString s(L"ab");
    // Under the continue action a failed check is recorded and the call then falls back: a read
    // gives L'\0' and a write leaves the text as it is.
    EXPECT_EQ(s[5], L'\0');
    EXPECT_EQ(s[-1], L'\0');
    EXPECT_EQ(QMString()[0], L'\0');
    s.SetAt(3, L'x');
    s.SetAt(2, L'x');  // only a terminator may go at the length
    s.Truncate(-1);
    EXPECT_EQ(W(s), L"ab");
    EXPECT_TRUE(expect.saw("iPos >= 0"));
    EXPECT_TRUE(expect.saw("iPos < m_iBufferLength"));
    EXPECT_TRUE(expect.saw("iPos <= Length()"));
    EXPECT_TRUE(expect.saw("iPos < Length() || (cChr == '\\0' && iPos == Length())"));
}

TEST(QMString, OverwrittenTerminatorIsRestoredWithinTheBuffer)
{
    QMString s(L"abc");
    wchar_t* p = s.GetBuffer();
    // Overwrites the terminator too: the buffer has 4 places for "abc" and now holds four x.
    for (int i = 0; i < s.GetBufferLength(); ++i) p[i] = L'x';
    const QMString& cs = s;
    // The const form cannot write the terminator back, so this has to be checked before the
    // non-const call below, which repairs the buffer and reports it.
    EXPECT_EQ(cs.Length(), 3);  // counted within the buffer only
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(W(s), L"xxx");
    EXPECT_TRUE(expect.saw("m_iStringLength == 0 || m_iStringLength < m_iBufferLength"));
}

TEST(QMString, BufferLength)
{
    QMString s;
    // Asking for a buffer turns a null string into an empty one.
    EXPECT_TRUE(s.SetBufferLength(10));
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.GetBufferLength(), 10);
    s += QMString(L"abc");  // fits: appended in place
    EXPECT_EQ(s.GetBufferLength(), 10);
    EXPECT_EQ(W(s), L"abc");
    EXPECT_TRUE(s.SetBufferLength(10));
    // Three places hold two characters and the terminator, so "abc" loses its last character.
    EXPECT_TRUE(s.SetBufferLength(3));  // shorter than the text
    EXPECT_EQ(W(s), L"ab");
    // Returns the length of the text, with -1 kept for null.
    EXPECT_EQ(s.EnsureTerminated(), 2);
    EXPECT_EQ(QMString().EnsureTerminated(), -1);
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(s.SetBufferLength(0));
    EXPECT_TRUE(expect.saw("iLength > 0"));
}

TEST(QMString, BlankAndLines)
{
    EXPECT_TRUE(QMString().IsBlank());
    EXPECT_TRUE(QMString(L" \t\r\n").IsBlank());
    EXPECT_FALSE(QMString(L" x").IsBlank());
    EXPECT_EQ(QMString().GetNumLines(), 0);
    EXPECT_EQ(QMString(L"").GetNumLines(), 0);
    EXPECT_EQ(QMString(L"a").GetNumLines(), 1);
    EXPECT_EQ(QMString(L"a\nb").GetNumLines(), 2);
    // A newline ends a line rather than starting one, so a trailing newline adds nothing and a
    // lone one counts as 1.
    EXPECT_EQ(QMString(L"a\nb\n").GetNumLines(), 2);
    EXPECT_EQ(QMString(L"\n").GetNumLines(), 1);
}

// ---------------------------------------------------------------------------
// Comparison.

TEST(QMString, Ordering)
{
    EXPECT_TRUE(QMString() < QMString(L"a"));
    EXPECT_TRUE(QMString(L"") < QMString(L"a"));
    EXPECT_FALSE(QMString(L"a") < QMString());
    EXPECT_TRUE(QMString(L"a") > QMString());
    EXPECT_TRUE(QMString(L"B") < QMString(L"a"));  // character codes
    EXPECT_TRUE(QMString(L"ab") > QMString(L"a"));
    std::map<QMString, int> m;
    m[QMString(L"b")] = 2;
    m[QMString(L"a")] = 1;
    // The null key sorts before the letters, which is why begin() finds it.
    m[QMString()] = 0;
    EXPECT_EQ(m.begin()->second, 0);
    EXPECT_EQ(m.size(), 3u);
}

TEST(QMString, CompareForms)
{
    EXPECT_EQ(QMString(L"abc").Compare(QMString(L"abd")), -1);
    // The count limits the comparison to the first two characters, where both texts read ab.
    EXPECT_EQ(QMString(L"abc").Compare(QMString(L"abd"), 2), 0);
    EXPECT_EQ(QMString(L"abc").Compare(QMString(L"ab")), 1);
    EXPECT_EQ(QMString(L"ABC").CompareNoCase(QMString(L"abc")), 0);
    // Equal over the shared two letters, so the shorter text comes first.
    EXPECT_EQ(QMString(L"ab").CompareNoCase(QMString(L"ABC")), -1);
    EXPECT_EQ(QMString(L"b").CompareNoCase(QMString(L"A")), 1);
    EXPECT_EQ(QMString(L"abX").CompareNoCase(QMString(L"ABy"), 2), 0);
    // Ignoring case does not blur null and empty.
    EXPECT_EQ(QMString().CompareNoCase(QMString(L"")), -1);
    EXPECT_EQ(QMString(L"\u00E4").CompareNoCase(QMString(L"\u00C4")), 0);
    EXPECT_TRUE(QMString(L"Prefix").StartsWith(QMString(L"Pre")));
    EXPECT_FALSE(QMString(L"Prefix").StartsWith(QMString(L"pre")));
    EXPECT_TRUE(QMString(L"Prefix").StartsWithNoCase(QMString(L"pre")));
    EXPECT_TRUE(QMString(L"Prefix").Contains(QMString(L"fix")));
    EXPECT_TRUE(QMString(L"Prefix").ContainsNoCase(QMString(L"FIX")));
    qdltest::ExpectAsserts expect;
    // The lowest count accepted is -1, so -2 is reported.
    EXPECT_EQ(QMString(L"a").Compare(QMString(L"b"), -2), -1);
    EXPECT_TRUE(expect.saw("iCharCount >= -1"));
}

// ---------------------------------------------------------------------------
// Concatenation.

TEST(QMString, Concatenation)
{
    EXPECT_TRUE((QMString() + QMString()).IsNull());
    EXPECT_EQ(W(QMString() + QMString(L"b")), L"b");
    EXPECT_EQ(W(QMString(L"a") + QMString()), L"a");
    QMString j = QMString(L"ab") + QMString(L"cd");
    EXPECT_EQ(W(j), L"abcd");
    // A joined string gets just the room it needs, 4 characters and the terminator.
    EXPECT_EQ(j.GetBufferLength(), 5);
    QMString s(L"x");
    // Source and target are one object, so the old text must stay readable until it has been
    // copied behind itself.
    s += s;
    EXPECT_EQ(W(s), L"xx");
    s += L"yz";
    EXPECT_EQ(W(s), L"xxyz");
    QMString n;
    // Appending nothing to null leaves it null; only real text creates a buffer.
    n += QMString(L"");
    EXPECT_TRUE(n.IsNull());
    n += QMString(L"a");
    EXPECT_EQ(W(n), L"a");
    QMString self;
    self.SetBufferLength(20);
    self += QMString(L"ab");
    // The buffer of 20 has room, so the text is copied within itself. The first copied character
    // overwrites the terminator, so the length must be known beforehand and cannot be found by
    // searching for the zero.
    self += self;  // in place
    EXPECT_EQ(W(self), L"abab");
    EXPECT_EQ(self.GetBufferLength(), 20);
}

// ---------------------------------------------------------------------------
// Case, trimming, shaping.

TEST(QMString, Case)
{
    QMString s(L"hello wORLD  x\u00E4");
    EXPECT_EQ(W(s.Upper()), L"HELLO WORLD  X\u00C4");
    EXPECT_EQ(W(s.Lower()), L"hello world  x\u00E4");
    // Raises the first letter of each word and lowers the others, so wORLD becomes World.
    s.CapitalizeWords();
    EXPECT_EQ(W(s), L"Hello World  X\u00E4");
    // Only the very first letter stays a capital; the W and X raised by the call before are
    // lowered again.
    s.CapitalizeFirst();
    EXPECT_EQ(W(s), L"Hello world  x\u00E4");
    QMString t(L"a-b");
    t.CapitalizeWords();  // only the space separates words
    EXPECT_EQ(W(t), L"A-b");
}

TEST(QMString, Trim)
{
    QMString s(L" \t a b \r\n");
    EXPECT_EQ(W(s.Trimmed()), L"a b");
    QMString l(s);
    l.TrimLeft();
    EXPECT_EQ(W(l), L"a b \r\n");
    QMString r(s);
    r.TrimRight();
    EXPECT_EQ(W(r), L" \t a b");
    QMString c(L"\x01 x \x02");
    // The outer characters are control characters, not blanks, so trimming stops at them and also
    // leaves the spaces behind them. With true they are stripped as well.
    c.Trim(false);
    EXPECT_EQ(W(c), L"\x01 x \x02");
    c.Trim(true);
    EXPECT_EQ(W(c), L"x");
    QMString blank(L"   ");
    blank.Trim();
    // Trimming everything away gives empty, while null stays null.
    EXPECT_FALSE(blank.IsNull());
    EXPECT_EQ(blank.Length(), 0);
    QMString n;
    n.Trim();
    EXPECT_TRUE(n.IsNull());
}

TEST(QMString, Simplify)
{
    QMString s(L"  a\t\tb   c  ");
    // A run of blanks or tabs becomes one space, and the ends are trimmed.
    s.Simplify();
    EXPECT_EQ(W(s), L"a b c");
}

TEST(QMString, RemoveChar)
{
    QMString s(L"a,b,,c");
    EXPECT_EQ(s.RemoveChar(L','), 3);
    EXPECT_EQ(W(s), L"abc");
    EXPECT_EQ(QMString().RemoveChar(L'x'), 0);
    qdltest::ExpectAsserts expect;
    // Zero marks the end of the text and so cannot be removed from it; the call reports that and
    // returns 0.
    EXPECT_EQ(s.RemoveChar(L'\0'), 0);
    EXPECT_TRUE(expect.saw("cChr != '\\0'"));
}

TEST(QMString, Pad)
{
    QMString s(L"ab");
    // The third argument picks the side, true for the end. The fourth says whether a text that is
    // already too long is cut.
    EXPECT_TRUE(s.Pad(5, L'*', true, false));
    EXPECT_EQ(W(s), L"ab***");
    QMString t(L"ab");
    EXPECT_TRUE(t.Pad(5, L'*', false, false));
    EXPECT_EQ(W(t), L"***ab");
    QMString u(L"abcd");
    EXPECT_TRUE(u.Pad(2, L'*', true, true));
    EXPECT_EQ(W(u), L"ab");
    QMString v(L"abcd");
    // Without cutting, the longer text stays as it is, and the call still counts as successful.
    EXPECT_TRUE(v.Pad(2, L'*', true, false));
    EXPECT_EQ(W(v), L"abcd");
    QMString n;
    EXPECT_TRUE(n.Pad(3));
    EXPECT_EQ(W(n), L"   ");
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(v.Pad(-1));
    EXPECT_TRUE(expect.saw("iLength >= 0"));
}

TEST(QMString, EncloseAndRemoveQuotes)
{
    QMString s(L"abc");
    EXPECT_TRUE(s.Enclose(L'"'));
    EXPECT_EQ(W(s), L"\"abc\"");
    // Quotes already in place are not doubled. In the half-open case below, only the missing side
    // is added.
    EXPECT_TRUE(s.Enclose(L'"'));
    EXPECT_EQ(W(s), L"\"abc\"");
    QMString e(L"");
    e.Enclose(L'\'');
    EXPECT_EQ(W(e), L"''");
    QMString half(L"x'");
    half.Enclose(L'\'');
    EXPECT_EQ(W(half), L"'x'");

    QMString q(L" \"abc\" ");
    EXPECT_TRUE(q.RemoveQuotes(L'"', true));
    EXPECT_EQ(W(q), L"abc");
    QMString open(L"\"abc");
    // True makes the closing quote a condition for success. The opening quote is removed all the
    // same, so the return value does not say whether the text has changed.
    EXPECT_FALSE(open.RemoveQuotes(L'"', true));
    EXPECT_EQ(W(open), L"abc");
    QMString open2(L"\"abc");
    EXPECT_TRUE(open2.RemoveQuotes(L'"', false));
    QMString lone(L" \" ");
    // One quote cannot serve as both the opening and the closing one, so this fails and leaves an
    // empty text.
    EXPECT_FALSE(lone.RemoveQuotes(L'"', true));
    EXPECT_EQ(W(lone), L"");
    QMString none(L"abc");
    EXPECT_FALSE(none.RemoveQuotes(L'"', false));
    EXPECT_EQ(W(none), L"abc");
    EXPECT_FALSE(QMString().RemoveQuotes(L'"', false));
    EXPECT_FALSE(QMString(L"  ").RemoveQuotes(L'"', false));
}

// ---------------------------------------------------------------------------
// Parts, search, replace.

TEST(QMString, Parts)
{
    QMString s(L"abc");
    EXPECT_EQ(W(s.Left(-1)), L"abc");
    EXPECT_EQ(W(s.Left(2)), L"ab");
    EXPECT_EQ(W(s.Right(10)), L"abc");
    EXPECT_EQ(W(s.Right(1)), L"c");
    EXPECT_EQ(W(s.Mid(1)), L"bc");
    // The second argument is a count here but an inclusive end position in SubString, so Mid(1, 1)
    // gives b while SubString(0, 1) gives ab.
    EXPECT_EQ(W(s.Mid(1, 1)), L"b");
    EXPECT_EQ(W(s.SubString(0, 1)), L"ab");
    EXPECT_EQ(W(s.SubString(1)), L"bc");
    QMString bad = s.SubString(2, 1);
    EXPECT_FALSE(bad.IsNull());
    EXPECT_TRUE(bad.IsEmpty());
    EXPECT_FALSE(s.Mid(3).IsNull());
    EXPECT_TRUE(s.Mid(3).IsEmpty());
    EXPECT_TRUE(s.Mid(-1).IsEmpty());
    // An end position at the length is out of range and gives the empty string; it is not pulled
    // back as the count of Right(10) is.
    EXPECT_TRUE(s.SubString(0, 3).IsEmpty());
    // A part of a null string is empty, not null.
    EXPECT_FALSE(QMString().Left(2).IsNull());
    EXPECT_TRUE(s.Right(-1).IsEmpty());
}

TEST(QMString, Find)
{
    QMString s(L"abcabc");
    EXPECT_EQ(s.Find(QMString(L"bc")), 1);
    EXPECT_EQ(s.Find(QMString(L"bc"), 2), 4);
    EXPECT_EQ(s.Find(QMString(L"bc"), 1), 1);  // the start position is included
    EXPECT_EQ(s.Find(QMString(L"bc"), -1, false), 4);  // backward from the last possible position
    // Searching backward from 3 accepts a match that starts at 3 or before it, so the one at 4 is
    // passed over.
    EXPECT_EQ(s.Find(QMString(L"bc"), 3, false), 1);
    EXPECT_EQ(s.Find(QMString(L"BC"), 0, true, false), 1);
    EXPECT_EQ(s.Find(QMString(L"")), -1);
    EXPECT_EQ(s.Find(QMString()), -1);
    EXPECT_EQ(QMString(L"").Find(QMString(L"a")), -1);
    EXPECT_EQ(s.Find(QMString(L"abcabcx")), -1);
    EXPECT_EQ(s.Find(QMString(L"c"), 6), -1);
    EXPECT_EQ(s.Find(QMString(L"bc"), 5), -1);  // no room for the text
    // Only -1 has a meaning as a negative start; others find nothing.
    EXPECT_EQ(s.Find(QMString(L"a"), -2), -1);
}

TEST(QMString, FindCharAndCount)
{
    QMString s(L"aXbxc");
    EXPECT_EQ(s.FindChar(L'x'), 3);
    EXPECT_EQ(s.FindChar(L'x', 0, true, false), 1);
    EXPECT_EQ(s.FindChar(L'a', -1, false), 0);
    EXPECT_EQ(s.FindChar(L'c', -1, true), 4);
    EXPECT_EQ(s.FindChar(L'x', 5), -1);
    EXPECT_EQ(s.FindChar(L'x', -2), -1);
    EXPECT_EQ(s.CountChar(L'x'), 1);
    // In "xaxbx" the x stands at 0, 2 and 4. Forward from 1 there are two, backward from 1 only
    // the one at 0.
    EXPECT_EQ(QMString(L"xaxbx").CountChar(L'x', 1, true), 2);
    EXPECT_EQ(QMString(L"xaxbx").CountChar(L'x', 1, false), 1);
    EXPECT_EQ(QMString(L"xaxbx").CountChar(L'x', -1, false), 3);
    EXPECT_EQ(QMString(L"xaxbx").CountChar(L'x', 9, true), 0);
}

TEST(QMString, Replace)
{
    QMString s(L"aXa");
    // The search goes on behind the inserted text; looking into it again would find a new a each
    // time and never end.
    EXPECT_EQ(s.Replace(QMString(L"a"), QMString(L"aa")), 2);
    EXPECT_EQ(W(s), L"aaXaa");
    QMString t(L"aXa");
    // The third argument is the largest number of replacements, not a position, so only the first
    // a is doubled. In the next case 0 means no limit.
    EXPECT_EQ(t.Replace(QMString(L"a"), QMString(L"aa"), 1), 1);
    EXPECT_EQ(W(t), L"aaXa");
    QMString u(L"one TWO two");
    EXPECT_EQ(u.Replace(QMString(L"two"), QMString(L""), 0, false), 2);
    // Both spaces around the removed TWO are left, since only the matched text goes.
    EXPECT_EQ(W(u), L"one  ");
    QMString v(L"abc");
    EXPECT_EQ(v.Replace(QMString(L"x"), QMString(L"y")), 0);
    EXPECT_EQ(v.Replace(QMString(L""), QMString(L"y")), 0);
    EXPECT_EQ(W(v), L"abc");
    QMString n;
    EXPECT_EQ(n.Replace(QMString(L"a"), QMString(L"b")), 0);
    EXPECT_TRUE(n.IsNull());
    QMString w(L"aAaA");
    EXPECT_EQ(w.ReplaceChar(L'a', L'b'), 2);
    EXPECT_EQ(W(w), L"bAbA");
    // Limited to one replacement and ignoring case, the first match is the capital A at index 1.
    EXPECT_EQ(w.ReplaceChar(L'a', L'c', 1, false), 1);
    EXPECT_EQ(W(w), L"bcbA");
    EXPECT_EQ(QMString().ReplaceChar(L'a', L'b'), 0);
    QMString z(L"a-b");
    // Writing a zero shortens the text to what stands before it, though the call counts it as an
    // ordinary replacement.
    EXPECT_EQ(z.ReplaceChar(L'-', L'\0'), 1);
    EXPECT_EQ(z.Length(), 1);
}

TEST(QMString, TruncateAt)
{
    QMString s(L"name.ext.bak");
    // Searches from the end, so only the last extension goes; the default call after it takes the
    // first dot it finds.
    EXPECT_TRUE(s.TruncateAtChar(L'.', -1, false));
    EXPECT_EQ(W(s), L"name.ext");
    EXPECT_TRUE(s.TruncateAtChar('.'));
    EXPECT_EQ(W(s), L"name");
    EXPECT_FALSE(s.TruncateAtChar(L'.'));
    QMString t(L"key = value");
    EXPECT_TRUE(t.TruncateAtString(QMString(L" = ")));
    EXPECT_EQ(W(t), L"key");
    EXPECT_FALSE(t.TruncateAtString(QMString(L"zz")));
    QMString l(L"M\u00FCller");
    EXPECT_TRUE(l.TruncateAtChar('\xFC'));  // a narrow byte read as Latin-1
    EXPECT_EQ(W(l), L"M");
}

// ---------------------------------------------------------------------------
// Words and tokens.

TEST(QMString, Words)
{
    QMString s(L"  12, 3.5\r\n");
    EXPECT_EQ(W(s.GetFirstWord()), L"12");
    EXPECT_EQ(W(s.GetNextWord()), L"3.5");
    // When the words run out the result is empty, not null, so a loop over words has to test
    // IsEmpty.
    QMString last = s.GetNextWord();
    EXPECT_FALSE(last.IsNull());
    EXPECT_TRUE(last.IsEmpty());
    EXPECT_TRUE(s.GetNextWord().IsEmpty());
    EXPECT_TRUE(s.GetRemainder().IsEmpty());

    QMString c(L"a ,b");
    EXPECT_EQ(W(c.GetFirstWord()), L"a");
    // The space that ends a is used up as its separator. Leading blanks are skipped but a comma is
    // not, so it starts the next word. In "a,,b" the first comma is used up in the same way.
    EXPECT_EQ(W(c.GetNextWord()), L",b");
    QMString d(L"a,,b");
    EXPECT_EQ(W(d.GetFirstWord()), L"a");
    EXPECT_EQ(W(d.GetNextWord()), L",b");
    QMString crlf(L"x \r\n");
    crlf.GetFirstWord();
    EXPECT_EQ(W(crlf.GetNextWord()), L"\r");  // a word of CR LF alone keeps its CR

    QMString g(L"one two\tthree");
    // Words are numbered from 0 here.
    EXPECT_EQ(W(g.GetWord(2)), L"three");
    EXPECT_EQ(W(g.GetWord(0)), L"one");
    EXPECT_TRUE(g.GetWord(7).IsEmpty());
    g.GetFirstWord();
    EXPECT_EQ(W(g.GetRemainder()), L"two\tthree");

    // The count takes each comma as a separator and gives 3, whereas stepping through the same
    // text gave a and then ",b". It is therefore not the number of GetNextWord calls.
    EXPECT_EQ(QMString(L"a,,b").GetNumWords(), 3);
    EXPECT_EQ(QMString(L"a b").GetNumWords(), 2);
    EXPECT_EQ(QMString().GetNumWords(), 0);
    EXPECT_EQ(QMString(L" a\r\n").GetNumWords(), 1);
}

TEST(QMString, CharacterTokens)
{
    QMString s(L"a,,b");
    bool found = false;
    EXPECT_EQ(W(s.GetFirstToken(L',', &found)), L"a");
    // The flag tells whether a separator followed the token, not whether a token was returned: the
    // last token, b, comes back with false.
    EXPECT_TRUE(found);
    QMString empty = s.GetNextToken(L',', &found);
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(found);
    EXPECT_EQ(W(s.GetNextToken(L',', &found)), L"b");
    EXPECT_FALSE(found);
    QMString end = s.GetNextToken(L',', &found);
    // A null result marks the end, whereas the empty token between two commas is not null. A token
    // loop therefore has to test IsNull, not IsEmpty.
    EXPECT_TRUE(end.IsNull());
    EXPECT_FALSE(found);
    // The count gives 2, while stepping through returned three tokens, one of them empty.
    EXPECT_EQ(s.GetNumTokens(L',', L'"', L'"'), 2);
    EXPECT_EQ(W(s.GetFirstToken(L',')), L"a");  // no flag wanted
}

TEST(QMString, EscapedTokens)
{
    QMString s(L"\"x,y\",z");
    bool found = false;
    // A separator between the escape characters does not split, and the quotes stay part of the
    // token.
    EXPECT_EQ(W(s.GetFirstToken(L',', L'"', L'"', &found)), L"\"x,y\"");
    EXPECT_TRUE(found);
    EXPECT_EQ(W(s.GetNextToken(L',', L'"', L'"', &found)), L"z");
    EXPECT_FALSE(found);
    QMString b(L"[a,b],c,[d]");
    EXPECT_EQ(W(b.GetFirstToken(L',', L'[', L']')), L"[a,b]");
    EXPECT_EQ(W(b.GetNextToken(L',', L'[', L']')), L"c");
    EXPECT_EQ(W(b.GetNextToken(L',', L'[', L']')), L"[d]");
    EXPECT_EQ(b.GetNumTokens(L',', L'[', L']'), 3);
    qdltest::ExpectAsserts expect;
    // If separator and escape were the same character, its role in the text could not be told, so
    // both counting and stepping report it.
    b.GetFirstToken(L',', L',', L']');
    EXPECT_TRUE(expect.saw("cSeparator != cStartEscape"));
    b.GetNumTokens(L',', L'[', L',');
    EXPECT_TRUE(expect.saw("cSeparator != cEndEscape"));
}

TEST(QMString, StringTokens)
{
    QMString s(L"a::b::::c");
    bool found = false;
    EXPECT_EQ(W(s.GetFirstToken(QMString(L"::"), &found)), L"a");
    EXPECT_EQ(W(s.GetNextToken(QMString(L"::"), &found)), L"b");
    // After b and its separator, two more colons follow at once, which makes an empty token and
    // not the end.
    EXPECT_TRUE(s.GetNextToken(QMString(L"::"), &found).IsEmpty());
    EXPECT_TRUE(found);
    EXPECT_EQ(W(s.GetNextToken(QMString(L"::"), &found)), L"c");
    EXPECT_FALSE(found);
    EXPECT_TRUE(s.GetNextToken(QMString(L"::"), &found).IsNull());
    qdltest::ExpectAsserts expect;
    // An empty separator would not move the position forward. The call reports it, returns null
    // and still sets the flag to false.
    EXPECT_TRUE(s.GetFirstToken(QMString(L""), &found).IsNull());
    EXPECT_FALSE(found);
    EXPECT_TRUE(expect.saw("iNumCharsInSeparator > 0"));
}

TEST(QMString, NumTokens)
{
    EXPECT_EQ(QMString(L"").GetNumTokens(L',', L'"', L'"'), 1);
    // The line end behind the last comma does not count as a token.
    EXPECT_EQ(QMString(L"a,\r\n").GetNumTokens(L',', L'"', L'"'), 1);
    EXPECT_EQ(QMString(L"a,b,c").GetNumTokens(L',', L'"', L'"'), 3);
    EXPECT_EQ(QMString(L"\"a,b\",c").GetNumTokens(L',', L'"', L'"'), 2);
}

// ---------------------------------------------------------------------------
// Numbers.

TEST(QMString, ParsesNumbers)
{
    EXPECT_EQ(QMString(L" 42 ").AsInt(-1), 42);
    // Integer parsing stops at the first character that does not fit, so 4.9 gives 4 without
    // rounding and 12abc gives 12.
    EXPECT_EQ(QMString(L"4.9").AsInt(-1), 4);
    EXPECT_EQ(QMString(L"x").AsInt(-1), -1);
    EXPECT_EQ(QMString(L"12abc").AsInt(-1), 12);
    EXPECT_EQ(QMString(L"-8").AsInt(-1), -8);
    EXPECT_EQ(QMString(L"+8").AsInt(-1), 8);
    EXPECT_EQ(QMString().AsInt(-1), -1);
    EXPECT_EQ(QMString(L"").AsInt(-1), -1);
    // A digit must follow the sign directly; otherwise no number is read and the default is
    // returned.
    EXPECT_EQ(QMString(L"- 8").AsInt(-1), -1);
    // A value out of range is held at the nearest limit and does not give the default.
    EXPECT_EQ(QMString(L"99999999999").AsInt(-1), 2147483647);
    // Written as a difference because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as one int literal.
    EXPECT_EQ(QMString(L"-99999999999").AsInt(-1), -2147483647 - 1);
    EXPECT_EQ(QMString(L"-2147483648").AsInt(-1), -2147483647 - 1);
    EXPECT_EQ(QMString(L" 9223372036854775807").AsInt64(-1), 9223372036854775807LL);
    EXPECT_EQ(QMString(L"-9223372036854775808").AsInt64(-1), -9223372036854775807LL - 1);
    EXPECT_EQ(QMString(L"99999999999999999999").AsInt64(-1), 9223372036854775807LL);
    EXPECT_EQ(QMString(L"x").AsInt64(-1), -1);

    EXPECT_FLOAT_EQ(QMString(L"1.5 ").AsFloat(-1.0f), 1.5f);
    // Unlike the integer forms, this one wants the whole text to be a number, apart from blanks,
    // or it returns the default.
    EXPECT_FLOAT_EQ(QMString(L"1.5x").AsFloat(-1.0f), -1.0f);
    // Blanks alone give 0, not the default.
    EXPECT_FLOAT_EQ(QMString(L"   ").AsFloat(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(QMString().AsFloat(-1.0f), -1.0f);
    EXPECT_DOUBLE_EQ(QMString(L"-2.5e-3").AsDouble(0), -2.5e-3);
    EXPECT_DOUBLE_EQ(QMString(L"x").AsDouble(7.0), 7.0);
    EXPECT_DOUBLE_EQ(QMString(L"1,5").AsDouble(7.0), 7.0);
}

// The German locale of the test support (a decimal comma and a Latin-1 narrow
// character set), found through LOCPATH for the scope; m_built is false when it
// could not be built.
struct TestLocales {
    TestLocales()
    {
        const char* old = std::getenv("LOCPATH");
        // Kept apart from the text so that a variable set to nothing is told from one that was not
        // set; the destructor removes it in the second case only.
        m_hadOld = old != nullptr;
        // Copied now, because setenv may invalidate the pointer from getenv.
        if (old) m_old = old;
        const std::string dir = qdltest::germanLocaleFolder();
        m_built = !dir.empty();
        if (m_built) setenv("LOCPATH", dir.c_str(), 1);
    }
    ~TestLocales()
    {
        if (m_hadOld) setenv("LOCPATH", m_old.c_str(), 1);
        else unsetenv("LOCPATH");
    }
    bool m_hadOld = false;
    bool m_built = false;
    std::string m_old;
};

TEST(QMString, NumbersAndNarrowTextIgnoreTheProcessLocale)
{
    // Has to outlive the LocaleScope objects in the loop, which look up the German locale through
    // this setting.
    TestLocales locales;
    int nTried = 0;
    for (const char* loc : {"C", "C.UTF-8", "de_DE.ISO-8859-1"}) {
        LocaleScope scope(loc);
        // A host without this locale skips it here; the count at the end shows whether one was
        // missed.
        if (!scope.m_ok) continue;
        ++nTried;
        SCOPED_TRACE(loc);
        if (std::string(loc) == "de_DE.ISO-8859-1") {
            // The host's rules really differ here: a decimal comma, and a
            // locale-bound reader would see two characters in UTF-8 "ü".
            EXPECT_STREQ(std::localeconv()->decimal_point, ",");
            // With a null target mbstowcs only counts. Two characters for the two bytes prove that
            // a one-byte character set is active.
            EXPECT_EQ(std::mbstowcs(nullptr, "\xC3\xBC", 0), 2u);
        }
        EXPECT_DOUBLE_EQ(QMString(L"2.5").AsDouble(0), 2.5);
        EXPECT_FLOAT_EQ(QMString(L"-0.75").AsFloat(0), -0.75f);
        EXPECT_DOUBLE_EQ(QMString(L"2,5").AsDouble(9.0), 9.0);
        EXPECT_EQ(W(QMString(2.5)), L"2.5");
        EXPECT_EQ(W(QMString::Number(1.5f)), L"1.5");
        EXPECT_EQ(W(QMString::Format("%.2f|%g", 1.25, 0.5)), L"1.25|0.5");
        EXPECT_EQ(W(QMString::Format(L"%.1f", 3.5)), L"3.5");
        EXPECT_EQ(W(QMString("\xC3\xBC")), L"\u00FC");
        EXPECT_STREQ(QMString(L"\u00FC").ToAscii(), "\xC3\xBC");
        EXPECT_EQ(W(QMString(L"\u00FC").Upper()), L"\u00DC");
    }
    // GTEST_SKIP returns from the test, so the count of three is demanded only when the German
    // locale was built.
    if (!locales.m_built) GTEST_SKIP() << "localedef not available: only the C locales were tried";
    EXPECT_EQ(nTried, 3);
}

TEST(QMString, AsBool)
{
    EXPECT_TRUE(QMString(L"yes").AsBool(false));
    EXPECT_FALSE(QMString(L"No").AsBool(true));
    EXPECT_TRUE(QMString(L"1").AsBool(false));
    EXPECT_FALSE(QMString(L"false").AsBool(true));
    EXPECT_TRUE(QMString(L"T").AsBool(false));
    // A leading blank makes the text unknown, so the default comes back; the next line gets false
    // from the same text.
    EXPECT_TRUE(QMString(L" 1").AsBool(true));
    EXPECT_FALSE(QMString(L" 1").AsBool(false));
    EXPECT_TRUE(QMString(L"").AsBool(true));
    EXPECT_FALSE(QMString().AsBool(false));
    EXPECT_TRUE(QMString(L"maybe").AsBool(true));
}

TEST(QMString, IsNumberAndCounts)
{
    EXPECT_TRUE(QMString(L" 12 ").IsNumber());
    EXPECT_TRUE(QMString(L"1e+-.").IsNumber());  // characters only, not their order
    // Blanks alone pass, as no character is refused, but the empty text does not.
    EXPECT_TRUE(QMString(L"   ").IsNumber());
    EXPECT_FALSE(QMString(L"").IsNumber());
    EXPECT_FALSE(QMString(L"1 2").IsNumber());
    EXPECT_FALSE(QMString(L"1.5d3").IsNumber());
    // The argument also admits d as an exponent letter.
    EXPECT_TRUE(QMString(L"1.5d3").IsNumber(true));
    EXPECT_FALSE(QMString(L"abc").IsNumber());
    QMString line(L"1 2.5 x 3 4.0");
    // Only 1 and 3 count as integers, and 2.5 and 4.0 as reals, so neither count includes the
    // other.
    EXPECT_EQ(line.GetNumIntegers(), 2);
    EXPECT_EQ(line.GetNumReals(), 2);
    // A sign directly before the digits belongs to the number, so the position is that of the
    // minus.
    EXPECT_EQ(QMString(L"ab-12").FindNumberStart(), 2);
    EXPECT_EQ(QMString(L"ab12").FindNumberStart(), 2);
    EXPECT_EQ(QMString(L"abc").FindNumberStart(), -1);
    EXPECT_FLOAT_EQ(QMString(L"x = -1.5e+2 m").GetFirstNumber(), -150.0f);
    EXPECT_FLOAT_EQ(QMString(L"v12.5;").GetFirstNumber(), 12.5f);
    EXPECT_FLOAT_EQ(QMString(L"1 and 2").GetFirstNumber(2), 2.0f);
    // The largest float stands for no number found, so a caller has to compare with it before
    // using the result.
    EXPECT_FLOAT_EQ(QMString(L"none").GetFirstNumber(), 3.402823466e+38f);
}

// ---------------------------------------------------------------------------
// Formatting.

QMString FormatThroughV(const wchar_t* szFormat, ...)
{
    // A va_list can only be made inside a variadic function, hence this wrapper. After FormatV has
    // used it, the list may only be ended.
    va_list args;
    va_start(args, szFormat);
    QMString s = QMString::FormatV(szFormat, args);
    va_end(args);
    return s;
}

// The attribute lets the compiler check arguments from the third on against the format in the
// second. It stands on a separate declaration because GCC does not accept it at this place on a
// definition.
void SetThroughV(QMString* s, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
void SetThroughV(QMString* s, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    s->SetFormattedV(szFormat, args);
    va_end(args);
}

TEST(QMString, Format)
{
    EXPECT_EQ(W(QMString::Format("%d-%s", 5, "x\xC3\xA4")), L"5-x\u00E4");
    EXPECT_EQ(W(QMString::Format(L"%d-%ls", 5, L"w\u00E4")), L"5-w\u00E4");
    // 3.14 has four characters and the width is five, so one space is put in front.
    EXPECT_EQ(W(FormatThroughV(L"[%5.2f]", 3.14159)), L"[ 3.14]");
    QMString narrow(L"tokens here");
    narrow.GetFirstWord();
    SetThroughV(&narrow, "%s", "new");
    EXPECT_EQ(W(narrow), L"new");
    EXPECT_EQ(W(narrow.GetRemainder()), L"new");  // the narrow form resets the tokenizer
    const QMString name(L"text");
    // Both the copied string and its handle are temporaries, but they live until the full
    // expression ends, so the pointer is valid while Format reads it.
    EXPECT_EQ(W(QMString::Format("%s", QMString(name).ToAscii().c_str())), L"text");
}

TEST(QMString, FormatRefusesTheOtherWidth)
{
    qdltest::ExpectAsserts expect;
    // Narrow formats take narrow text through %s and wide formats take wide text through %ls. The
    // other specifier would make printf read the argument at the wrong character width.
    QMString::Format("%ls", L"x");
    EXPECT_EQ(expect.exprs(), std::vector<std::string>{"QMString(szFormat).Find(\"%ls\") == -1"});
    // A second recorder, so that the expression of the narrow call does not appear in the list
    // compared below.
    qdltest::ExpectAsserts expect2;
    QMString::Format(L"%s", "x");
    EXPECT_EQ(expect2.exprs(), std::vector<std::string>{"QMString(szFormat).Find(\"%s\") == -1"});
}

TEST(QMString, FormatIsBounded)
{
    // The longest result that stays silent: 3989 is below the mark of 3990, which is the maximum
    // of 4000 less 10.
    const std::string fits(3989, 'a');
    {
        qdltest::ExpectAsserts expect;
        EXPECT_EQ(QMString::Format("%s", fits.c_str()).Length(), 3989);
        EXPECT_EQ(QMString::Format(L"%ls", std::wstring(3989, L'w').c_str()).Length(), 3989);
        EXPECT_EQ(expect.count(), 0u);
    }
    const std::string limit(3990, 'a');
    {
        qdltest::ExpectAsserts expect;
        // Already reported, yet still complete, because the mark lies short of the real end of the
        // buffer.
        EXPECT_EQ(QMString::Format("%s", limit.c_str()).Length(), 3990);
        EXPECT_EQ(expect.exprs(), std::vector<std::string>{"iNumWritten < (QM_MAX_FORMAT_LENGTH - 10)"});
    }
    const std::string huge(10000, 'b');
    {
        qdltest::ExpectAsserts expect;
        QMString n = QMString::Format("%s", huge.c_str());
        EXPECT_EQ(n.Length(), QM_MAX_FORMAT_LENGTH - 1);  // cut, and terminated
        EXPECT_TRUE(expect.saw("iNumWritten < (QM_MAX_FORMAT_LENGTH - 10)"));
    }
    {
        qdltest::ExpectAsserts expect;
        const std::wstring wide(10000, L'c');
        QMString w = QMString::Format(L"%ls", wide.c_str());
        // The wide form is held only to an upper bound, where the narrow one must give exactly
        // 3999. The loop checks that whatever was kept comes from the argument.
        EXPECT_LE(w.Length(), QM_MAX_FORMAT_LENGTH - 1);
        for (int i = 0; i < w.Length(); ++i) ASSERT_EQ(w[i], L'c');
        EXPECT_EQ(expect.exprs(), std::vector<std::string>{"iNumWritten < (QM_MAX_FORMAT_LENGTH - 10)"});
    }
    {
        // A multi-byte character cut by the buffer's end is dropped whole.
        qdltest::ExpectAsserts expect;
        // With the 3 bytes of the euro sign this is 4001 bytes, and 3999 fit. One stray byte would
        // remain and make the text invalid UTF-8, so it is dropped and 3998 characters are left.
        std::string text(3998, 'd');
        text += "\xE2\x82\xAC";
        QMString e = QMString::Format("%s", text.c_str());
        EXPECT_EQ(e.Length(), 3998);
        EXPECT_EQ(e[0], L'd');
        EXPECT_TRUE(expect.saw("iNumWritten < (QM_MAX_FORMAT_LENGTH - 10)"));
    }
}

TEST(QMString, FormatUnderThrowLeavesNothingBehind)
{
    ActionScope scope(qdl::FAILED_ASSERT_THROW);
    qdltest::ExpectAsserts expect;
    const std::string huge(5000, 'b');
    // The assert fires after the text has been formatted, so the exception leaves in the middle of
    // Format.
    EXPECT_THROW(QMString::Format("%s", huge.c_str()), std::logic_error);
    EXPECT_THROW(QMString(L"ab").SetAt(5, L'x'), std::logic_error);
    EXPECT_THROW(QMString(L"ab").GetAt(9), std::logic_error);
    // A thrown failure is recorded too, one for each of the three calls.
    EXPECT_EQ(expect.count(), 3u);
}

} // namespace

} // namespace test_QMOString
