/*
 * Calls the string exports as the managed side would and checks text, ownership and failure
 * handling. Text goes in as UTF-16 units and is compared as UTF-16 or UTF-8. Results that an
 * export creates are freed by the test, while list elements are only borrowed. A null reference or
 * a bad index leaves a report and a neutral result, whereas a failed core assertion depends on the
 * action the core was started with. Tests that change this action or the registered callbacks put
 * them back before they end, since both are shared by the whole process.
 */
#include "CsTestSupport.h"

#include "csCoreComponent.h"
#include "csStr.h"
#include "csContainers.h"

#include <functional>
#include <string>

namespace test_csStr {

using cstest::argumentNull;
using cstest::CsTest;
using cstest::OwnedStr;
using cstest::utf8;
using cstest::Report;
using cstest::takeReports;

namespace {

// These two go together: make wraps a new string in an owner, and take is for a string that an
// export hands over and nobody else holds. Where the string is still needed afterwards, the tests
// read it with utf8 instead.
const auto make = cstest::makeStr;
const auto take = cstest::takeText;

// Frees a list through the binding's delete export, as the managed side does, so a list from a
// split needs no cleanup at the end of a test.
struct StrArrDeleter {
    void operator()(std::vector<zek::Str>* v) const { CS_CORE(delete_StrArr)(v); }
};
using OwnedStrArr = std::unique_ptr<std::vector<zek::Str>, StrArrDeleter>;

// Reads a list through its exports and copies each element to UTF-8. The elements stay the list's
// property, so the result remains usable after the list is freed. The size is cast because the
// element export takes a signed index.
std::vector<std::string> items(const std::vector<zek::Str>* list)
{
    std::vector<std::string> out;
    const int n = static_cast<int>(CS_CORE(StrArr_size)(list));
    for (int i = 0; i < n; ++i) out.push_back(utf8(CS_CORE(StrArr_getitem)(list, i)));
    return out;
}

class CsStrTest : public CsTest {};

TEST_F(CsStrTest, WideTextCrossesAsUtf16BothWays)
{
    // Six units for the letters, the accented one and the space, plus two for the emoji, make the
    // size of 8 checked below.
    const char16_t* text = u"h\u00e9llo \U0001F600";
    const OwnedStr s = make(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(CS_CORE(Str_c_str)(s.get())), std::u16string(text));
    EXPECT_EQ(CS_CORE(Str_Size_get)(s.get()), 8u);  // UTF-16 units: the emoji is a surrogate pair
    EXPECT_EQ(utf8(s.get()), "h\xc3\xa9llo \xf0\x9f\x98\x80");
    EXPECT_EQ(CS_CORE(Str_IsEmpty_get)(s.get()), 0u);

    // A null text is a valid way to make an empty string, unlike a null string object, which is
    // refused with a report.
    const OwnedStr fromNull(CS_CORE(new_Str__SWIG_2)(nullptr));
    EXPECT_EQ(CS_CORE(Str_IsEmpty_get)(fromNull.get()), 1u);
    EXPECT_EQ(CS_CORE(Str_c_str)(fromNull.get())[0], u'\0');

    // The other constructors; a copy is a new object of its own.
    EXPECT_EQ(take(CS_CORE(new_Str__SWIG_0)()), "");
    EXPECT_EQ(take(CS_CORE(new_Str__SWIG_3)('x')), "x");
    const OwnedStr copy(CS_CORE(new_Str__SWIG_1)(s.get()));
    const OwnedStr tail = make(u"!");
    // Changes the copy only; the original still has 8 units two lines down.
    CS_CORE(Str_add)(copy.get(), tail.get());
    EXPECT_EQ(utf8(copy.get()), utf8(s.get()) + "!");
    EXPECT_EQ(CS_CORE(Str_Size_get)(s.get()), 8u);
    // Deleting null must do nothing, as with C++ delete.
    CS_CORE(delete_Str)(nullptr);
}

// UTF-8 has no form for a lone surrogate: each unpaired one becomes U+FFFD, pairs
// stay one character wherever they stand.
TEST_F(CsStrTest, ToUtf8IsValidUtf8ForUnpairedSurrogates)
{
    // The input in UTF-16 units and the UTF-8 bytes expected from it.
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const std::string fffd = "\xef\xbf\xbd";
    // In the first two rows the literal is split before the b. A hex escape takes in every hex
    // digit that follows, so the letter would otherwise become part of the number.
    const Case cases[] = {
        {u"a\xd800" u"b", "a" + fffd + "b"},
        {u"a\xdc00" u"b", "a" + fffd + "b"},
        {u"\xdc00\xd800", fffd + fffd},  // a reversed pair
        {u"x\xd800", "x" + fffd},         // a high one at the end
        {u"\xd800\xd83d\xde00", fffd + "\xf0\x9f\x98\x80"},
        {u"\xd83d\xde00\xde00", "\xf0\x9f\x98\x80" + fffd},
        {u"\xd7ff\xe000\xffff", "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"},  // around the surrogates
    };
    for (const Case& c : cases) {
        // The text is passed as a bare pointer and read up to its terminating zero, so a case must
        // not contain a zero unit.
        const OwnedStr s = make(c.text.c_str());
        // A high surrogate followed by another high one is unpaired, while the second may still
        // start a pair: D800 D83D DE00 gives one replacement character and then the emoji.
        EXPECT_EQ(utf8(s.get()), c.bytes);
        EXPECT_EQ(std::u16string(CS_CORE(Str_c_str)(s.get())), c.text);  // the object keeps its units
    }
}

TEST_F(CsStrTest, TransformsGiveNewStringsAndLeaveTheObject)
{
    // The transforms share one signature, so plain function pointers can stand in the table.
    // Simplifying differs from trimming in that it also shrinks inner runs: the space, tab and two
    // spaces between a and b become a single space.
    const struct {
        zek::Str* (*fn)(const zek::Str*);
        const char16_t* input;
        const char* expected;
    } cases[] = {
        {CS_CORE(Str_toLower), u"AbC", "abc"},    {CS_CORE(Str_toUpper), u"AbC", "ABC"},
        {CS_CORE(Str_trimmedRight), u"  a b  ", "  a b"},          {CS_CORE(Str_trimmedLeft), u"  a b  ", "a b  "},
        {CS_CORE(Str_trimmed), u"  a b  ", "a b"},                 {CS_CORE(Str_simplified), u" a \t  b ", "a b"},
    };
    for (const auto& c : cases) {
        const OwnedStr s = make(c.input);
        EXPECT_EQ(take(c.fn(s.get())), c.expected);
        // The result must be a separate object, so the input is compared again after the call.
        EXPECT_EQ(std::u16string(CS_CORE(Str_c_str)(s.get())), std::u16string(c.input));
    }
}

TEST_F(CsStrTest, ShortFormsFillInTheDefaults)
{
    const float f = 3.14159f;
    const double d = 2.0 / 3.0;
    // The arg forms put their value in place of %1; the brackets make padding at either end
    // visible in the expected texts.
    const OwnedStr tpl = make(u"[%1]");
    const OwnedStr value = make(u"v");
    const auto* t = tpl.get();
    // Building the table already makes the strings, and the loop takes both of a row's strings
    // once. A row must therefore not be read a second time, and its two strings must not be the
    // same object.
    const struct {
        const char* form;
        zek::Str* shortForm;
        zek::Str* longForm;
    } cases[] = {
        {"number 3", CS_CORE(Str_number__SWIG_3)(f, 'e'), CS_CORE(Str_number__SWIG_2)(f, 'e', -1)},
        {"number 4", CS_CORE(Str_number__SWIG_4)(f), CS_CORE(Str_number__SWIG_2)(f, 'g', -1)},
        {"number 6", CS_CORE(Str_number__SWIG_6)(d, 'f'), CS_CORE(Str_number__SWIG_5)(d, 'f', -1)},
        {"number 7", CS_CORE(Str_number__SWIG_7)(d), CS_CORE(Str_number__SWIG_5)(d, 'g', -1)},
        {"arg 1", CS_CORE(Str_arg__SWIG_1)(t, value.get(), 4), CS_CORE(Str_arg__SWIG_0)(t, value.get(), 4, ' ')},
        {"arg 2", CS_CORE(Str_arg__SWIG_2)(t, value.get()), CS_CORE(Str_arg__SWIG_0)(t, value.get(), 0, ' ')},
        {"arg 4", CS_CORE(Str_arg__SWIG_4)(t, 'c', -3), CS_CORE(Str_arg__SWIG_3)(t, 'c', -3, ' ')},
        {"arg 5", CS_CORE(Str_arg__SWIG_5)(t, 'c'), CS_CORE(Str_arg__SWIG_3)(t, 'c', 0, ' ')},
        {"arg 7", CS_CORE(Str_arg__SWIG_7)(t, -42, 6), CS_CORE(Str_arg__SWIG_6)(t, -42, 6, ' ')},
        {"arg 8", CS_CORE(Str_arg__SWIG_8)(t, -42), CS_CORE(Str_arg__SWIG_6)(t, -42, 0, ' ')},
        {"arg 10", CS_CORE(Str_arg__SWIG_10)(t, 4000000000u, 12), CS_CORE(Str_arg__SWIG_9)(t, 4000000000u, 12, ' ')},
        {"arg 11", CS_CORE(Str_arg__SWIG_11)(t, 4000000000u), CS_CORE(Str_arg__SWIG_9)(t, 4000000000u, 0, ' ')},
        {"arg 13", CS_CORE(Str_arg__SWIG_13)(t, f, 9, 'f', 2), CS_CORE(Str_arg__SWIG_12)(t, f, 9, 'f', 2, ' ')},
        {"arg 14", CS_CORE(Str_arg__SWIG_14)(t, f, 9, 'e'), CS_CORE(Str_arg__SWIG_12)(t, f, 9, 'e', -1, ' ')},
        {"arg 15", CS_CORE(Str_arg__SWIG_15)(t, f, 9), CS_CORE(Str_arg__SWIG_12)(t, f, 9, 'g', -1, ' ')},
        {"arg 16", CS_CORE(Str_arg__SWIG_16)(t, f), CS_CORE(Str_arg__SWIG_12)(t, f, 0, 'g', -1, ' ')},
        {"arg 18", CS_CORE(Str_arg__SWIG_18)(t, d, 9, 'f', 2), CS_CORE(Str_arg__SWIG_17)(t, d, 9, 'f', 2, ' ')},
        {"arg 19", CS_CORE(Str_arg__SWIG_19)(t, d, 9, 'e'), CS_CORE(Str_arg__SWIG_17)(t, d, 9, 'e', -1, ' ')},
        {"arg 20", CS_CORE(Str_arg__SWIG_20)(t, d, 9), CS_CORE(Str_arg__SWIG_17)(t, d, 9, 'g', -1, ' ')},
        {"arg 21", CS_CORE(Str_arg__SWIG_21)(t, d), CS_CORE(Str_arg__SWIG_17)(t, d, 0, 'g', -1, ' ')},
    };
    // Comparing the short form with the full one shows which defaults are filled in: no width is
    // 0, no fill is a space, no format is 'g' and no precision is -1.
    for (const auto& c : cases) EXPECT_EQ(take(c.shortForm), take(c.longForm)) << c.form;

    // The filled-in values are the ones the forms name, seen in the full forms' texts.
    EXPECT_EQ(take(CS_CORE(Str_number__SWIG_0)(-3)), "-3");
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so a detour through int
    // would show as a negative number.
    EXPECT_EQ(take(CS_CORE(Str_number__SWIG_1)(4000000000u)), "4000000000");
    EXPECT_EQ(take(CS_CORE(Str_number__SWIG_7)(0.5)), "0.5");
    // The width counts the whole value: 42 has two characters, so a width of 5 puts three fill
    // characters in front.
    EXPECT_EQ(take(CS_CORE(Str_arg__SWIG_7)(t, 42, 5)), "[   42]");
    EXPECT_EQ(take(CS_CORE(Str_arg__SWIG_6)(t, 42, 5, '*')), "[***42]");
    EXPECT_EQ(take(CS_CORE(Str_arg__SWIG_2)(t, value.get())), "[v]");
    EXPECT_EQ(take(CS_CORE(Str_arg__SWIG_21)(t, 0.25)), "[0.25]");
    // The template is untouched by the calls above, so one template can serve them all.
    EXPECT_EQ(utf8(t), "[%1]");
}

TEST_F(CsStrTest, FindSplitAndMatch)
{
    // Positions count from 0: the a is at 0, "bc" starts at 2, the two spaces are at 4 and 5 and
    // the d is at 6.
    const OwnedStr s = make(u"a bc  d");
    const OwnedStr bc = make(u"bc");
    const OwnedStr none = make(u"zz");
    EXPECT_EQ(CS_CORE(Str_find__SWIG_0)(s.get(), bc.get(), 0), 2u);
    EXPECT_EQ(CS_CORE(Str_find__SWIG_1)(s.get(), bc.get()), 2u);
    // The search starts at 3, past the only match at 2, so nothing is found.
    EXPECT_EQ(CS_CORE(Str_find__SWIG_0)(s.get(), bc.get(), 3), CS_CORE(Str_npos_get)());
    EXPECT_EQ(CS_CORE(Str_find__SWIG_1)(s.get(), none.get()), 4294967295u);
    EXPECT_EQ(CS_CORE(Str_npos_get)(), 4294967295u);
    // The temporary owner lives until the end of the full expression, so the raw pointer is good
    // for the length of the call.
    EXPECT_EQ(CS_CORE(Str_startsWith)(s.get(), make(u"a b").get()), 1u);
    EXPECT_EQ(CS_CORE(Str_startsWith)(s.get(), bc.get()), 0u);
    // The pattern has to cover the whole text. The star takes the five characters between a and d,
    // while the question mark stands for exactly one and fails.
    EXPECT_EQ(CS_CORE(Str_matches)(s.get(), make(u"a*d").get()), 1u);
    EXPECT_EQ(CS_CORE(Str_matches)(s.get(), make(u"a?d").get()), 0u);

    // The one-space default split is the split at a string made of one space.
    const OwnedStrArr byDefault(CS_CORE(Str_split__SWIG_1)(s.get()));
    const OwnedStrArr bySpace(CS_CORE(Str_split__SWIG_0)(s.get(), make(u" ").get()));
    // The double space before d gives no empty item in between.
    EXPECT_EQ(items(byDefault.get()), (std::vector<std::string>{"a", "bc", "d"}));
    EXPECT_EQ(items(bySpace.get()), items(byDefault.get()));
    // Splitting at c removes only the c: the spaces after it stay in the second item.
    const OwnedStrArr byC(CS_CORE(Str_split__SWIG_0)(s.get(), make(u"c").get()));
    EXPECT_EQ(items(byC.get()), (std::vector<std::string>{"a b", "  d"}));

    // An element is borrowed from the list; an index outside it is out of range.
    EXPECT_EQ(CS_CORE(StrArr_getitem)(byDefault.get(), 1), &(*byDefault)[1]);
    // The list has three items, so -1 and 3 are the nearest indexes outside on either side. Taking
    // the reports in each round leaves one report per index.
    for (int index : {-1, 3}) {
        EXPECT_EQ(CS_CORE(StrArr_getitem)(byDefault.get(), index), nullptr);
        EXPECT_EQ(takeReports(), std::vector<Report>{cstest::outOfRange("index")}) << index;
    }
    CS_CORE(delete_StrArr)(nullptr);
}

TEST_F(CsStrTest, SubStrAndTheCoreFailures)
{
    const OwnedStr s = make(u"abcdef");
    EXPECT_EQ(take(CS_CORE(Str_subStr__SWIG_0)(s.get(), 2, 3)), "cde");
    // A count of npos means up to the end and is cut to the four characters left after position 2.
    EXPECT_EQ(take(CS_CORE(Str_subStr__SWIG_0)(s.get(), 2, CS_CORE(Str_npos_get)())), "cdef");
    EXPECT_EQ(take(CS_CORE(Str_subStr__SWIG_1)(s.get(), 2)), "cdef");

    // Under "continue" the core reports and gives the empty text; nothing is pending.
    EXPECT_EQ(take(CS_CORE(Str_subStr__SWIG_1)(s.get(), 7)), "");
    EXPECT_TRUE(oneCoreAssert("start <= size()"));

    // Under "throw" the assertion reaches the managed side with its text; no object.
    coretest::startCore(zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    // The exception is caught inside the export and turned into a report, because it must not
    // unwind into managed code. The result is null instead of an empty string.
    EXPECT_EQ(CS_CORE(Str_subStr__SWIG_0)(s.get(), 7, 1), nullptr);
    // Goes back to "continue" before the checks, as the fatal one below would leave the test early
    // and skip anything after it.
    coretest::startCore(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
    takeCoreAsserts();
    const std::vector<Report> reports = takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].table, Report::Exception);
    EXPECT_EQ(reports[0].slot, 0);
    // Looks for the failed condition inside the message instead of comparing the whole text.
    EXPECT_NE(reports[0].message.find("start <= size()"), std::string::npos) << reports[0].message;
}

TEST_F(CsStrTest, OrderAppendReplaceAndSwap)
{
    const OwnedStr a = make(u"a");
    const OwnedStr b = make(u"b");
    // Equal text in a second object: the third row shows that neither order holds between equals
    // and that the text is compared, not the address.
    const OwnedStr a2 = make(u"a");
    const struct {
        const zek::Str* x;
        const zek::Str* y;
        unsigned int less;
        unsigned int more;
    } cases[] = {{a.get(), b.get(), 1, 0}, {b.get(), a.get(), 0, 1}, {a.get(), a2.get(), 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CS_CORE(Str_lessThan)(c.x, c.y), c.less) << utf8(c.x) << " " << utf8(c.y);
        EXPECT_EQ(CS_CORE(Str_moreThan)(c.x, c.y), c.more) << utf8(c.x) << " " << utf8(c.y);
    }

    const OwnedStr s = make(u"ab");
    const OwnedStr cd = make(u"cd");
    CS_CORE(Str_add)(s.get(), cd.get());
    EXPECT_EQ(utf8(s.get()), "abcd");
    EXPECT_EQ(utf8(cd.get()), "cd");
    // Source and target are the same object here. The text must double exactly once, although it
    // grows while it is being read.
    CS_CORE(Str_add)(s.get(), s.get());
    EXPECT_EQ(utf8(s.get()), "abcdabcd");

    // Every occurrence is replaced: "abcdabcd" contains "bc" twice and becomes "a-da-d".
    CS_CORE(Str_replace)(s.get(), make(u"bc").get(), make(u"-").get());
    EXPECT_EQ(utf8(s.get()), "a-da-d");
    // Exchanges the texts only; both owners keep their objects, so each is still freed once.
    CS_CORE(Str_swap)(s.get(), cd.get());
    EXPECT_EQ(utf8(s.get()), "cd");
    EXPECT_EQ(utf8(cd.get()), "a-da-d");
}

TEST_F(CsStrTest, NumbersReadWithoutASuccessFlag)
{
    // The leading space does not stop the number from being read.
    const OwnedStr number = make(u" 12.5");
    const OwnedStr text = make(u"x");
    EXPECT_EQ(CS_CORE(Str_toDouble__SWIG_0)(number.get()), 12.5);
    // Without a flag an unreadable text looks the same as a real 0. The forms with a second
    // argument return that value instead, which lets a caller tell the two apart.
    EXPECT_EQ(CS_CORE(Str_toDouble__SWIG_0)(text.get()), 0.0);
    EXPECT_EQ(CS_CORE(Str_toDouble__SWIG_1)(text.get(), 7.5), 7.5);
    EXPECT_EQ(CS_CORE(Str_toFloat__SWIG_0)(number.get()), 12.5f);
    EXPECT_EQ(CS_CORE(Str_toFloat__SWIG_1)(text.get(), -1.5f), -1.5f);
    EXPECT_EQ(CS_CORE(Str_toInt__SWIG_0)(make(u"-12").get()), -12);
    EXPECT_EQ(CS_CORE(Str_toInt__SWIG_0)(text.get()), 0);
    EXPECT_EQ(CS_CORE(Str_toInt__SWIG_1)(text.get(), -4), -4);
    // Above the signed range, so it can only be read correctly as unsigned.
    EXPECT_EQ(CS_CORE(Str_toUInt__SWIG_0)(make(u"4000000000").get()), 4000000000u);
    EXPECT_EQ(CS_CORE(Str_toUInt__SWIG_1)(text.get(), 9u), 9u);
}

// Every Str export with a Str argument: the first null one is reported with its
// declared type, the core is not called and the object stays as it was.
TEST_F(CsStrTest, NullStringArgumentsAreRefusedInParameterOrder)
{
    const OwnedStr s = make(u"abc");
    const OwnedStr other = make(u"b");
    zek::Str* o = s.get();
    const zek::Str* x = other.get();
    const char* cref = "zek::Str const & type is null";
    const struct {
        const char* name;
        // Exports without a result are followed by a comma and true, so their rows are judged by
        // the report alone. A refused find gives 0 and not npos, which would also be a match at
        // the start, so only the report tells them apart.
        std::function<bool()> call;  // true when the result is the neutral value
        const char* message;
    } cases[] = {
        {"new_Str__SWIG_1", [] { return CS_CORE(new_Str__SWIG_1)(nullptr) == nullptr; }, cref},
        {"Str_split__SWIG_0", [&] { return CS_CORE(Str_split__SWIG_0)(o, nullptr) == nullptr; }, cref},
        {"Str_find__SWIG_0", [&] { return CS_CORE(Str_find__SWIG_0)(o, nullptr, 0) == 0; }, cref},
        {"Str_find__SWIG_1", [&] { return CS_CORE(Str_find__SWIG_1)(o, nullptr) == 0; }, cref},
        {"Str_startsWith", [&] { return CS_CORE(Str_startsWith)(o, nullptr) == 0; }, cref},
        {"Str_replace first", [&] { return CS_CORE(Str_replace)(o, nullptr, x), true; }, cref},
        {"Str_replace second", [&] { return CS_CORE(Str_replace)(o, x, nullptr), true; }, cref},
        {"Str_replace both", [&] { return CS_CORE(Str_replace)(o, nullptr, nullptr), true; }, cref},
        {"Str_arg__SWIG_0", [&] { return CS_CORE(Str_arg__SWIG_0)(o, nullptr, 1, ' ') == nullptr; }, cref},
        {"Str_arg__SWIG_1", [&] { return CS_CORE(Str_arg__SWIG_1)(o, nullptr, 1) == nullptr; }, cref},
        {"Str_arg__SWIG_2", [&] { return CS_CORE(Str_arg__SWIG_2)(o, nullptr) == nullptr; }, cref},
        {"Str_swap", [&] { return CS_CORE(Str_swap)(o, nullptr), true; }, "zek::Str & type is null"},
        {"Str_matches", [&] { return CS_CORE(Str_matches)(o, nullptr) == 0; }, cref},
        {"Str_add", [&] { return CS_CORE(Str_add)(o, nullptr), true; }, cref},
        {"Str_lessThan", [&] { return CS_CORE(Str_lessThan)(o, nullptr) == 0; }, cref},
        {"Str_moreThan", [&] { return CS_CORE(Str_moreThan)(o, nullptr) == 0; }, cref},
        {"object first", [&] { return CS_CORE(Str_find__SWIG_1)(nullptr, nullptr) == 0; }, "zek::Str object is null"},
    };
    // One report per row also covers the rows with two nulls: the check stops at the first, and a
    // null object comes before a null argument.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.name;
        EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(c.message)}) << c.name;
        // The same two strings serve every row, so a call that changed one of them would also
        // disturb the rows after it.
        EXPECT_EQ(utf8(o), "abc") << c.name;
        EXPECT_EQ(utf8(x), "b") << c.name;
    }
}

TEST_F(CsStrTest, ReportsWithoutTheirCallbacks)
{
    const OwnedStr s = make(u"abc");
    // No string callback: the text cannot become a managed string.
    SWIGRegisterStringCallback_core(nullptr);
    // The exception callbacks are still registered at this point, so the missing string callback
    // can itself be reported.
    EXPECT_EQ(CS_CORE(Str_toUtf8)(s.get()), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{cstest::applicationError("No managed string callback registered")});

    // No argument callbacks (registration checks nothing): the report goes to standard
    // error and nothing is called.
    SWIGRegisterExceptionArgumentCallbacks_core(nullptr, nullptr, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CS_CORE(Str_find__SWIG_1)(s.get(), nullptr), 0u);
    // Also ends the capture, so later output reaches standard error again.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ArgumentNullException with no managed callback registered: zek::Str const & type is null"),
              std::string::npos)
        << err;
    // The recorders did not hear of it: this refusal shows only in the neutral 0 and the text on
    // standard error.
    EXPECT_TRUE(takeReports().empty());
    // The callbacks are process-wide, so the recorders have to go back in for the tests that
    // follow. Nothing above leaves the test early, so this line is reached even when a check
    // fails.
    cstest::registerRecorders();
}

} // namespace

} // namespace test_csStr
