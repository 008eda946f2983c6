// QMUbyteArray's byte and bit members and QMStringArray's names.

#include "QMOArray.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace test_QMOArrayText {

namespace {

QMUbyteArray Bytes(std::initializer_list<int> values)
{
    QMUbyteArray a;
    for (int v : values) a.Append(static_cast<unsigned char>(v));
    return a;
}

// Bytes are widened to int so that they can be compared with plain int lists.
std::vector<int> Items(const QMUbyteArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
    return v;
}

QMStringArray Strings(std::initializer_list<const wchar_t*> values)
{
    QMStringArray a;
    for (const wchar_t* v : values) a.Append(QMString(v));
    return a;
}

// A null string is shown as the text <null>, which keeps it apart from an empty string in the
// comparisons below.
std::vector<std::wstring> Items(const QMStringArray& a)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i].IsNull() ? L"<null>" : a[i].CStr());
    return v;
}

// SetBits ORs a mask into a range of items: 1, 2, 3 with 0x04 become 5, 6, 7. ClearBits takes the
// mask's bits out, here at index 1 alone. GetBitwiseOr combines the items, 1 | 2 | 0 = 3, and
// gives 0 for an empty array.
TEST(QMUbyteArray, BitOperations)
{
    QMUbyteArray a = Bytes({1, 2, 3});
    a.SetBits(0x04, 0, -1);
    EXPECT_EQ(Items(a), (std::vector<int>{5, 6, 7}));
    QMUbyteArray b = Bytes({1, 1, 1});
    b.ClearBits(0x01, 1, 1);
    EXPECT_EQ(Items(b), (std::vector<int>{1, 0, 1}));
    b.SetBits(0x80, 2, 50);  // cut at the last item
    EXPECT_EQ(Items(b), (std::vector<int>{1, 0, 0x81}));
    EXPECT_EQ(Bytes({1, 2, 0}).GetBitwiseOr(0, -1), 3);
    EXPECT_EQ(QMUbyteArray().GetBitwiseOr(0, -1), 0);
    QMUbyteArray empty;
    empty.SetBits(0x01, 0, -1);
    EXPECT_EQ(empty.GetNumItems(), 0);

    qdltest::ExpectAsserts expect;
    // Index 3 is one past the last item. The call is reported and changes nothing, whereas a range
    // that starts inside and runs too far is merely cut.
    a.SetBits(0x01, 3, 1);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0 && iStartIndex < m_iNumItems"));
    EXPECT_EQ(Items(a), (std::vector<int>{5, 6, 7}));
}

TEST(QMUbyteArray, RawBytes)
{
    const unsigned char bytes[3] = {0xA0, 0xB0, 0xC0};
    QMUbyteArray a;
    // Five slots stay free in front of the three bytes, so the array has 8 items and the last byte
    // lands at index 7.
    a.SetData(bytes, 3, 5);
    EXPECT_EQ(a.GetNumAllocated(), 8);
    EXPECT_EQ(a.GetNumItems(), 8);
    EXPECT_EQ(a[size_t(7)], 0xC0);

    QMUbyteArray b = Bytes({1, 2, 3});
    // Existing items are overwritten in place, not moved aside: 2 and 3 give way to 0xA0 and 0xB0.
    b.SetDataAt(1, bytes, 2);
    EXPECT_EQ(Items(b), (std::vector<int>{1, 0xA0, 0xB0}));
    b.SetDataAt(3, bytes + 2, 1);  // at the end: the array grows
    EXPECT_EQ(Items(b), (std::vector<int>{1, 0xA0, 0xB0, 0xC0}));
    // A null pointer or a count of 0 makes SetDataAt do nothing.
    b.SetDataAt(0, nullptr, 2);
    b.SetDataAt(0, bytes, 0);
    EXPECT_EQ(b[0], 1);

    qdltest::ExpectAsserts expect;
    // With 4 items, index 4 would still append; 5 would leave a gap and is reported.
    b.SetDataAt(5, bytes, 1);
    EXPECT_TRUE(expect.saw("(iIndex >= 0) && (iIndex <= m_iNumItems)"));
    b.SetData(nullptr, 4, 0);
    EXPECT_TRUE(expect.saw("pData"));
    EXPECT_EQ(b.GetNumItems(), 4);
}

TEST(QMStringArray, SlotsAreNullStrings)
{
    QMStringArray a;
    // Alloc creates slots without items; SetNumItems then brings them into view as null strings.
    a.Alloc(3, -1, false);
    EXPECT_EQ(a.GetNumItems(), 0);
    a.SetNumItems(3);
    EXPECT_TRUE(a[0].IsNull() && a[2].IsNull());
    a.SetNumItems(0);
    // SetAll writes to the allocated slots, not just to the items. The count is 0 here, yet the
    // three slots hold x once SetNumItems shows them again.
    a.SetAll(QMString(L"x"));
    EXPECT_EQ(a.GetNumItems(), 0);
    a.SetNumItems(3);
    EXPECT_EQ(Items(a), (std::vector<std::wstring>{L"x", L"x", L"x"}));

    // A new growth step is taken over only together with a change of size: 3 to 3 keeps the step
    // of 4, 3 to 5 sets it to 7.
    a.Resize(3, 7, false);  // no reallocation: the step stays
    EXPECT_EQ(a.GetGrowBy(), 4);
    a.Resize(5, 7, false);
    EXPECT_EQ(a.GetGrowBy(), 7);

    // A null string and an empty one differ.
    QMStringArray n, e;
    n.Append(QMString());
    e.Append(QMString(L""));
    EXPECT_FALSE(n == e);

    // Removed slots are overwritten later and released with the buffer.
    QMStringArray r = Strings({L"a", L"b", L"c"});
    r.Remove(0, 2);
    r.Append(QMString(L"d"));
    EXPECT_EQ(Items(r), (std::vector<std::wstring>{L"c", L"d"}));

    // Appending an array fills a lent buffer's room without a report; only
    // growing it is refused.
    QMString lent[3];
    // The array works directly on lent and doesn't own it. Declared after lent, it is destroyed
    // first, and Free ends its use of the buffer at the end of the test.
    QMStringArray shared;
    shared.SetSharedData(lent, 3);
    shared.SetNumItems(1);
    // One item in three slots leaves room for p and q, so q lands in lent[2]. The next append
    // would need a fourth slot; it is refused and the count stays 3.
    shared.Append(Strings({L"p", L"q"}));
    EXPECT_EQ(std::wstring(lent[2].CStr()), L"q");

    qdltest::ExpectAsserts expect;
    shared.Append(Strings({L"r"}));
    EXPECT_TRUE(expect.saw("!m_bSharedData"));
    EXPECT_EQ(shared.GetNumItems(), 3);
    QMStringArray().SetAll(QMString(L"y"));
    EXPECT_TRUE(expect.saw("m_psData"));
    shared.Free();
}

TEST(QMStringArray, Searches)
{
    const QMStringArray a = Strings({L"xyz", L"ABC"});
    // The last argument chooses a case-sensitive search, the second the index to start from;
    // starting at 1 passes over xyz at index 0.
    EXPECT_EQ(a.Find(QMString(L"abc"), 0, false), 1);
    EXPECT_EQ(a.Find(QMString(L"abc"), 0, true), -1);
    EXPECT_EQ(a.Find(QMString(L"xyz"), 1, true), -1);
    EXPECT_EQ(QMStringArray().Find(QMString(L"abc"), 0, true), -1);

    int iChar = 0;
    // The extra output is the position of the match inside the item: bc begins at character 1 of
    // ABC. A miss sets it to -1.
    EXPECT_EQ(a.FindContaining(QMString(L"bc"), 0, false, &iChar), 1);
    EXPECT_EQ(iChar, 1);
    EXPECT_EQ(a.FindContaining(QMString(L"q"), 0, false, &iChar), -1);
    EXPECT_EQ(iChar, -1);

    int iNum = 0;
    // A match must stand at the beginning of an item, so xab doesn't count. The result is the
    // first match, and iNum the number of matches: abc and abd.
    EXPECT_EQ(Strings({L"xab", L"abc", L"abd", L"b"}).FindBestMatch(QMString(L"ab"), &iNum), 1);
    EXPECT_EQ(iNum, 2);
    EXPECT_EQ(Strings({L"b"}).FindBestMatch(QMString(L"ab"), &iNum), -1);
    EXPECT_EQ(iNum, 0);

    // The sorted searches need items in ascending order. A length of 2 compares just the first two
    // characters, so ab finds abx at index 1; -1 compares whole strings. FindSortedRange also
    // counts the matches, abx and aby.
    const QMStringArray s = Strings({L"aa", L"abx", L"aby", L"b"});
    EXPECT_EQ(s.FindSorted(QMString(L"ab"), 2, 0, -1), 1);
    EXPECT_EQ(s.FindSorted(QMString(L"b"), -1, 0, -1), 3);
    EXPECT_EQ(s.FindSorted(QMString(L"ac"), -1, 0, -1), -1);
    EXPECT_EQ(s.FindSortedRange(QMString(L"ab"), 2, 0, -1, &iNum), 1);
    EXPECT_EQ(iNum, 2);
    EXPECT_EQ(QMStringArray().FindSorted(QMString(L"ab"), 2, 0, -1), -1);

    qdltest::ExpectAsserts expect;
    QMStringArray withNull = Strings({L"a"});
    withNull.Append(QMString());
    withNull.Append(QMString(L"ka"));
    // The null item at index 1 is reported but doesn't end the search, which goes on to find ka at
    // index 2.
    EXPECT_EQ(withNull.FindContaining(QMString(L"k"), 0, true, &iChar), 2);
    EXPECT_TRUE(expect.saw("m_psData[i] != NULL"));
    EXPECT_EQ(s.FindSortedRange(QMString(L"ab"), 2, 2, 1, &iNum), -1);
    EXPECT_TRUE(expect.saw("iStopIndex >= iStartIndex"));
}

TEST(QMStringArray, SortingAndDuplicates)
{
    QMStringArray a = Strings({L"b", L"B", L"a", L""});
    // The case-sensitive order follows character codes, so B (66) comes before a (97), and the
    // empty string comes first.
    a.Sort(true);
    EXPECT_EQ(Items(a), (std::vector<std::wstring>{L"", L"B", L"a", L"b"}));
    EXPECT_TRUE(a.IsSorted());

    QMStringArray d = Strings({L"b", L"a", L"b"});
    // The remaining items come out sorted, not in their old order. Removing a duplicate leaves 3
    // slots, the item count before the call; without duplicates, as in u below, the buffer of 4
    // slots stays.
    d.RemoveDuplicates(false);
    EXPECT_EQ(Items(d), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(d.GetNumAllocated(), 3);
    QMStringArray u = Strings({L"a", L"b"});
    u.RemoveDuplicates(false);
    EXPECT_EQ(u.GetNumAllocated(), 4);

    int* p = u.GetSortedIndices(true);  // 2 items in 4 slots: 4 entries
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 1);
    delete[] p;
    // The temporary array is gone after this statement, but the index buffer belongs to the caller
    // and stays valid until delete[].
    p = Strings({L"c", L"a", L"b"}).GetSortedIndices(true);
    EXPECT_EQ((std::vector<int>(p, p + 3)), (std::vector<int>{1, 2, 0}));
    delete[] p;
}

TEST(QMStringArray, SplitAndJoin)
{
    struct Case {
        const wchar_t* text;
        bool bTrim, bAddBlank;
        std::vector<std::wstring> items;
    };
    // Empty parts are dropped unless bAddBlank is set. Even then, a separator at the end of the
    // text adds no blank item: "a,b," gives two items.
    const Case cases[] = {
        {L"a,,b", false, false, {L"a", L"b"}},
        {L"a,,b", false, true, {L"a", L"", L"b"}},
        {L"a,b,", false, true, {L"a", L"b"}},
        {L" a , b", true, false, {L"a", L"b"}},
        {L"", false, false, {}},
    };
    for (const Case& c : cases) {
        QMStringArray a;
        a.Split(QMString(c.text), QMString(L","), c.bTrim, c.bAddBlank);
        EXPECT_EQ(Items(a), c.items) << "text '" << QMString(c.text).ToAscii().c_str() << "'";
    }
    // Empty text with bAddBlank set gives one item, while without it the result is empty, as in
    // the last case above.
    QMStringArray blank;
    blank.Split(QMString(L""), QMString(L","), false, true);
    EXPECT_EQ(blank.GetNumItems(), 1);

    QMStringArray q = Strings({L"first"});
    // SplitQuoted adds to the items already there. Quotes keep the comma inside x,y from
    // separating and are themselves removed.
    q.SplitQuoted(QMString(L"\"x,y\",z"), L',', false, false);
    EXPECT_EQ(Items(q), (std::vector<std::wstring>{L"first", L"x,y", L"z"}));

    const QMStringArray abc = Strings({L"a", L"b", L"c"});
    EXPECT_EQ(std::wstring(abc.Join(QMString(L", ")).CStr()), L"a, b, c");
    EXPECT_EQ(std::wstring(abc.JoinPresized(QMString(L"-")).CStr()), L"a-b-c");
    // Joining no items gives an empty string, not a null one; callers can tell the two apart.
    const QMString empty = QMStringArray().Join(QMString(L", "));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());

    // There is a width for the first column only, so a is filled up to 3 characters and bcdef,
    // which has none, is written as it is.
    QMIntArray widths;
    widths.Append(3);
    const QMString padded = Strings({L"a", L"bcdef"}).JoinPadded(widths, QMString(L"|"), L' ', true, true);
    EXPECT_EQ(std::wstring(padded.CStr()), L"a  |bcdef");
}

} // namespace

} // namespace test_QMOArrayText
