/*
 * Pins down how QMOArray stores, grows, moves and destroys its elements. Arrays of pointers to
 * four fixed ints show size, capacity and order. Records without initialised fields show the zero
 * fill, records that count their constructions and destructions show element lifetime, and strings
 * show that elements survive being moved as raw bytes. The last tests break preconditions on
 * purpose, once with asserts that continue and once with asserts that throw, and check that the
 * array's contents stay as they were.
 */
#include "QMOTemplateArray.h"  // first: the header stands alone

#include "QMOString.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_QMOArray {

namespace {

// Switches the assert action for one scope, also when the test leaves it early. The destructor
// sets FAILED_ASSERT_CONTINUE and not the action found before, so scopes must not be nested.
struct ActionScope {
    explicit ActionScope(int a) { qdl::Assert::setFailedAssertAction(a); }
    ~ActionScope() { qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE); }
};

typedef QMOArray<int*, int*> PtrArray;

// A record whose default constructor leaves its fields alone: the array's
// zero fill must show through.
struct Loose {
    // The empty body matters: with a defaulted constructor, T() would zero the fields by itself
    // and hide a missing zero fill in the array.
    Loose() {}
    int i;
    double d;
    void* p;
};

// A record that counts its constructions and destructions; relocatable.
struct Tracked {
    // Shared by all instances, so a test has to reset both counters before it counts.
    static int s_constructed;
    static int s_destroyed;
    // The -7 tells a constructed element from one that was merely zero filled, which would hold 0.
    Tracked() : value(-7) { ++s_constructed; }
    Tracked(const Tracked& o) : value(o.value) { ++s_constructed; }
    // Assignment starts and ends no object, so it leaves the counters alone.
    Tracked& operator=(const Tracked& o)
    {
        value = o.value;
        return *this;
    }
    ~Tracked() { ++s_destroyed; }
    int value;
};
int Tracked::s_constructed = 0;
int Tracked::s_destroyed = 0;

} // namespace
} // namespace test_QMOArray

// The trait is specialised at global scope.
QM_DECLARE_RELOCATABLE(test_QMOArray::Tracked);

namespace test_QMOArray {

namespace {

// Checked at compile time: a change to the trait that breaks one of these stops the build. Loose
// passes in spite of its own default constructor, because that does not affect trivial copying.
static_assert(QMIsRelocatable<int>::value, "scalars move bytewise");
static_assert(QMIsRelocatable<int*>::value, "pointers move bytewise");
static_assert(QMIsRelocatable<Loose>::value, "trivially copyable records move bytewise");
static_assert(QMIsRelocatable<QMString>::value, "QMString opts in");
static_assert(!QMIsRelocatable<std::string>::value, "std::string may point into itself: refused");
static_assert(!QMIsRelocatable<std::vector<int> >::value, "not declared relocatable: refused");

// Only the addresses matter; they give four distinct non-null pointers.
int g_a, g_b, g_c, g_x;
int* const a = &g_a;
int* const b = &g_b;
int* const c = &g_c;
int* const x = &g_x;

// Copies the used elements, without the spare capacity, so that a whole array can be compared in
// one expectation.
std::vector<int*> Elements(const PtrArray& arr)
{
    std::vector<int*> out;
    for (int i = 0; i < arr.GetSize(); ++i) out.push_back(arr[i]);
    return out;
}

TEST(QMOArray, NewArrayIsEmpty)
{
    PtrArray arr;
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(arr.GetAllocatedSize(), 0);
    EXPECT_EQ(arr.GetGrowBy(), 0);
    // A grow step of -1 keeps the stored one. Asking an empty array for size 0 succeeds without
    // allocating.
    EXPECT_TRUE(arr.SetSize(0, -1));
    EXPECT_EQ(arr.GetAllocatedSize(), 0);
}

TEST(QMOArray, FirstSetSizeIsExactAndNull)
{
    PtrArray arr;
    EXPECT_TRUE(arr.SetSize(3, -1));
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr.GetAllocatedSize(), 3);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{nullptr, nullptr, nullptr}));
}

TEST(QMOArray, AddGrowsByTheAutomaticStep)
{
    PtrArray arr;
    std::vector<int> capacities;
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(arr.Add(a), i);
        // Notes a capacity only when it changes, so the list holds one entry per reallocation.
        if (capacities.empty() || capacities.back() != arr.GetAllocatedSize())
            capacities.push_back(arr.GetAllocatedSize());
    }
    // The first element gets exactly one slot. After that the step is size / 8, but at least 4: 37
    // / 8 = 4 gives 41, then 41 / 8 = 5 gives 46, and at the end 114 / 8 = 14 gives 128.
    EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72, 81, 91,
                                            102, 114, 128}));
}

TEST(QMOArray, StepIsOneEighthOfTheSizeClampedTo4And1024)
{
    PtrArray arr;
    arr.SetSize(1, -1);
    arr.Add(a);
    EXPECT_EQ(arr.GetAllocatedSize(), 5);

    PtrArray a80;
    a80.SetSize(80, -1);
    a80.Add(a);
    // 80 / 8 = 10 extra slots.
    EXPECT_EQ(a80.GetAllocatedSize(), 90);

    PtrArray a100;
    a100.SetSize(100, -1);
    a100.Add(a);
    // 100 / 8 is 12 in integer division.
    EXPECT_EQ(a100.GetAllocatedSize(), 112);

    PtrArray a8200;
    a8200.SetSize(8200, -1);
    a8200.Add(a);
    // 8200 / 8 would be 1025, one above the upper limit.
    EXPECT_EQ(a8200.GetAllocatedSize(), 8200 + 1024);

    PtrArray far;
    far.SetSize(10, -1);
    far.SetSize(500, -1);  // beyond capacity + step: exactly the request
    EXPECT_EQ(far.GetAllocatedSize(), 500);
}

TEST(QMOArray, ExplicitGrowStepIsStoredEvenWithoutGrowth)
{
    PtrArray arr;
    arr.SetSize(5, -1);
    // The size stays the same, yet the step 2 must be stored; the Add below then grows 5 to 7.
    arr.SetSize(5, 2);
    EXPECT_EQ(arr.GetGrowBy(), 2);
    EXPECT_EQ(arr.GetAllocatedSize(), 5);
    arr.Add(a);
    EXPECT_EQ(arr.GetAllocatedSize(), 7);
    arr.SetSize(20, -1);  // larger than capacity + step: exactly enough
    EXPECT_EQ(arr.GetAllocatedSize(), 20);
    EXPECT_EQ(arr.GetGrowBy(), 2);
}

TEST(QMOArray, SetAtGrowFillsWithNull)
{
    PtrArray arr;
    // Index 10 on an empty array makes the size 11, and the ten slots before it must read as null.
    EXPECT_TRUE(arr.SetAtGrow(10, a));
    EXPECT_EQ(arr.GetSize(), 11);
    EXPECT_EQ(arr.GetAllocatedSize(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(arr[i], nullptr);
    EXPECT_EQ(arr[10], a);

    PtrArray six;
    six.SetAtGrow(5, b);
    EXPECT_EQ(six.GetAllocatedSize(), 6);
    EXPECT_EQ(six.GetSize(), 6);
}

TEST(QMOArray, InsertAt)
{
    PtrArray arr;
    arr.Add(a);
    arr.Add(b);
    arr.Add(c);
    // Inserting behind the end first pads with null up to the index: size 3 and index 5 give two
    // nulls, then the two copies.
    EXPECT_TRUE(arr.InsertAt(5, x, 2));
    EXPECT_EQ(Elements(arr), (std::vector<int*>{a, b, c, nullptr, nullptr, x, x}));

    PtrArray two;
    two.Add(a);
    two.Add(b);
    EXPECT_TRUE(two.InsertAt(0, x, 1));
    EXPECT_EQ(Elements(two), (std::vector<int*>{x, a, b}));

    PtrArray three;
    three.Add(a);
    three.Add(b);
    three.Add(c);
    EXPECT_TRUE(three.InsertAt(1, x));
    EXPECT_EQ(Elements(three), (std::vector<int*>{a, x, b, c}));

    PtrArray past;
    past.Add(a);
    past.Add(b);
    past.Add(c);
    EXPECT_TRUE(past.InsertAt(5, x));
    EXPECT_EQ(Elements(past), (std::vector<int*>{a, b, c, nullptr, nullptr, x}));
}

TEST(QMOArray, RemoveAtKeepsTheBuffer)
{
    PtrArray arr;
    arr.Add(x);
    arr.Add(a);
    arr.Add(b);
    arr.Add(c);
    const int cap = arr.GetAllocatedSize();
    arr.RemoveAt(1, 2);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{x, c}));
    EXPECT_EQ(arr.GetAllocatedSize(), cap);
    // A count of 0 is allowed and changes nothing.
    arr.RemoveAt(0, 0);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{x, c}));
    arr.RemoveAt(1);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{x}));

    PtrArray three;
    three.Add(a);
    three.Add(b);
    three.Add(c);
    three.RemoveAt(0);
    EXPECT_EQ(Elements(three), (std::vector<int*>{b, c}));
    // The three Adds took the capacity from 1 to 5, and removing does not give slots back.
    EXPECT_EQ(three.GetAllocatedSize(), 5);
}

TEST(QMOArray, SetSizeZeroReleasesTheBuffer)
{
    PtrArray arr;
    for (int i = 0; i < 7; ++i) arr.Add(a);
    // Size 0 is the one shrink that frees the buffer. The next Add therefore starts again at
    // capacity 1.
    EXPECT_TRUE(arr.SetSize(0, -1));
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(arr.GetAllocatedSize(), 0);
    arr.Add(b);
    EXPECT_EQ(arr.GetAllocatedSize(), 1);
    EXPECT_TRUE(arr.RemoveAll());
    EXPECT_EQ(arr.GetAllocatedSize(), 0);
}

TEST(QMOArray, ShrinkKeepsCapacityAndRegrowthReconstructs)
{
    PtrArray arr;
    for (int i = 0; i < 8; ++i) arr.Add(a);
    const int cap = arr.GetAllocatedSize();
    arr.SetSize(2, -1);
    EXPECT_EQ(arr.GetAllocatedSize(), cap);
    arr.SetSize(6, -1);
    EXPECT_EQ(arr.GetAllocatedSize(), cap);
    // Slots 2 to 5 held a before the shrink; they must come back as null and not with their old
    // contents.
    EXPECT_EQ(Elements(arr), (std::vector<int*>{a, a, nullptr, nullptr, nullptr, nullptr}));
}

TEST(QMOArray, NewRecordSlotsAreZeroFilled)
{
    QMOArray<Loose, const Loose&> arr;
    // The first round sees a fresh buffer. The later ones reuse slots that were left holding 99
    // and 1.5, so they show that regrowth clears them.
    for (int round = 0; round < 3; ++round) {
        arr.SetSize(40, -1);
        for (int i = 0; i < arr.GetSize(); ++i) {
            EXPECT_EQ(arr[i].i, 0);
            EXPECT_EQ(arr[i].d, 0.0);
            EXPECT_EQ(arr[i].p, nullptr);
            arr.ElementAt(i).i = 99;
            arr.ElementAt(i).d = 1.5;
        }
        arr.SetSize(1, -1);  // shrink; the next growth re-zeroes
        // Element 0 survives the shrink to size 1 and is not cleared by the growth, so it is reset
        // by hand for the next round's check.
        arr.ElementAt(0).i = 0;
        arr.ElementAt(0).d = 0;
    }
}

TEST(QMOArray, RecordAccessors)
{
    QMOArray<Loose, const Loose&> arr;
    Loose l;
    l.i = 3;
    l.d = 2.5;
    l.p = nullptr;
    arr.Add(l);
    // A copy, so changing it leaves the element alone. ElementAt, operator[] and GetItemPointer
    // below reach the element itself.
    Loose copy = arr.GetAt(0);
    copy.i = 4;
    EXPECT_EQ(arr.GetAt(0).i, 3);
    EXPECT_EQ(copy.i, 4);
    arr.ElementAt(0).i = 5;
    EXPECT_EQ(arr[0].i, 5);
    arr.GetItemPointer(0)->i = 6;
    EXPECT_EQ(arr.GetItemPointer(0)->i, 6);
    arr[0].i = 7;
    const QMOArray<Loose, const Loose&>& carr = arr;
    EXPECT_EQ(carr[0].i, 7);
    EXPECT_EQ(carr.GetItemPointer(0), arr.GetItemPointer(0));
}

TEST(QMOArray, ElementLifetime)
{
    Tracked::s_constructed = Tracked::s_destroyed = 0;
    {
        QMOArray<Tracked, const Tracked&> arr;
        arr.SetSize(3, -1);
        EXPECT_EQ(Tracked::s_constructed, 3);
        EXPECT_EQ(arr[0].value, -7);  // the element's constructor ran after the zero fill
        // Growth relocates bytewise: no copy, no destruction of the moved elements.
        arr.SetSize(50, -1);
        // 3 old plus 47 new elements. A move by copying would raise this count and also destroy
        // the three originals.
        EXPECT_EQ(Tracked::s_constructed, 50);
        EXPECT_EQ(Tracked::s_destroyed, 0);
        arr.RemoveAt(10, 5);
        // Just the five removed elements are destroyed; those behind them move down as raw bytes.
        EXPECT_EQ(Tracked::s_destroyed, 5);
        arr.SetSize(40, -1);
        // Shrinking from 45 to 40 destroys five more.
        EXPECT_EQ(Tracked::s_destroyed, 10);
        arr.InsertAt(2, Tracked(), 3);
    }
    // Checked after the array is gone: temporaries included, each construction needs its one
    // destruction, so both a leaked and a twice destroyed element would show.
    EXPECT_EQ(Tracked::s_constructed, Tracked::s_destroyed);
}

TEST(QMOArray, StringElementsSurviveRelocation)
{
    QMOArray<QMString, const QMString&> arr;
    for (int i = 0; i < 200; ++i) arr.Add(QMString(i));
    arr.InsertAt(0, QMString(L"first"), 2);
    // With two strings in front, index i holds the number i - 2. Removing 10 to 29 brings old
    // index 30, the "28", to index 10 and leaves 202 - 20 = 182.
    arr.RemoveAt(10, 20);
    EXPECT_TRUE(arr[0] == L"first");
    EXPECT_TRUE(arr[1] == L"first");
    EXPECT_TRUE(arr[2] == L"0");
    EXPECT_TRUE(arr[10] == L"28");
    EXPECT_EQ(arr.GetSize(), 182);
    // An element of the array itself, passed in while the array grows or shifts.
    QMOArray<QMString, const QMString&> one;
    one.Add(QMString(L"self"));
    // The array is full at capacity 1, so this Add reallocates while its argument refers to an
    // element in the old buffer.
    one.Add(one.ElementAt(0));
    one.InsertAt(0, one.ElementAt(1), 3);
    // The size goes from 5 to 10, so 5 to 8 are the padding and read as null strings.
    one.SetAtGrow(9, one.ElementAt(4));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(one[i] == L"self") << i;
    EXPECT_TRUE(one[5].IsNull());
    EXPECT_TRUE(one[9] == L"self");
}

TEST(QMOArray, CopyAndAppend)
{
    QMOArray<QMString, const QMString&> arr;
    arr.Add(QMString(L"a"));
    arr.Add(QMString(L"b"));
    QMOArray<QMString, const QMString&> copy(arr);
    copy.ElementAt(0) = L"z";
    EXPECT_TRUE(arr[0] == L"a");
    // Append returns the index of the first element it added, here the old size 2.
    EXPECT_EQ(copy.Append(arr), 2);
    EXPECT_EQ(copy.GetSize(), 4);
    EXPECT_TRUE(copy[3] == L"b");
    // The count has to be taken before growing: four elements are added, not an endless run.
    EXPECT_EQ(copy.Append(copy), 4);  // appending itself
    EXPECT_EQ(copy.GetSize(), 8);
    EXPECT_TRUE(copy[4] == L"z");
    arr = copy;
    EXPECT_EQ(arr.GetSize(), 8);
    QMOArray<QMString, const QMString&> empty;
    // With nothing to add there is no first index, hence -1.
    EXPECT_EQ(arr.Append(empty), -1);
    arr = empty;
    EXPECT_EQ(arr.GetSize(), 0);
}

TEST(QMOArray, PointerElementsAreNeverDeleted)
{
    // Overwriting, removing and destroying the array must leave the int alive; it is read and
    // deleted once at the end.
    int* owned = new int(5);
    {
        PtrArray arr;
        arr.Add(owned);
        arr.SetAt(0, nullptr);
        arr.Add(owned);
        arr.RemoveAt(1);
        arr.Add(owned);
    }
    EXPECT_EQ(*owned, 5);
    delete owned;
}

// ---------------------------------------------------------------------------
// Failed preconditions: reported, and nothing outside the buffer is touched.

TEST(QMOArray, BadIndicesUnderContinue)
{
    PtrArray arr;
    arr.Add(a);
    arr.Add(b);
    qdltest::ExpectAsserts expect;

    EXPECT_EQ(arr.GetAt(-1), nullptr);
    EXPECT_EQ(arr.GetAt(2), nullptr);
    arr.SetAt(2, x);
    arr.SetAt(-5, x);
    // A bad index yields a reference to a separate null element, so writing through it does not
    // reach the array.
    int*& scratch = arr.ElementAt(7);
    EXPECT_EQ(scratch, nullptr);
    scratch = x;
    arr[9] = x;
    EXPECT_EQ(arr.GetItemPointer(2), nullptr);
    EXPECT_EQ(static_cast<const PtrArray&>(arr).GetItemPointer(-1), nullptr);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{a, b}));

    std::vector<std::string> exprs = expect.exprs();
    // Eight bad calls, one report for each. The last two come from GetItemPointer, whose parameter
    // has the other name.
    EXPECT_EQ(exprs.size(), 8u);
    for (size_t i = 0; i < exprs.size(); ++i) {
        if (i < 6) EXPECT_EQ(exprs[i], "nIndex >= 0 && nIndex < m_nSize");
        else EXPECT_EQ(exprs[i], "iIndex >= 0 && iIndex < m_nSize");
    }
}

TEST(QMOArray, BadSizesUnderContinue)
{
    PtrArray arr;
    arr.Add(a);
    arr.Add(b);
    const int cap = arr.GetAllocatedSize();
    qdltest::ExpectAsserts expect;

    EXPECT_FALSE(arr.SetSize(-1, 3));
    EXPECT_TRUE(expect.saw("nNewSize >= 0"));
    // The step 3 passed with the refused size must not be stored either.
    EXPECT_EQ(arr.GetGrowBy(), 0);
    EXPECT_FALSE(arr.SetAtGrow(-1, x));
    EXPECT_TRUE(expect.saw("nIndex >= 0"));
    EXPECT_FALSE(arr.InsertAt(-1, x, 1));
    EXPECT_FALSE(arr.InsertAt(0, x, 0));
    EXPECT_TRUE(expect.saw("nCount > 0"));
    arr.RemoveAt(1, 5);
    EXPECT_TRUE(expect.saw("nIndex + nCount <= m_nSize"));
    arr.RemoveAt(-1, 1);
    arr.RemoveAt(0, -1);
    EXPECT_TRUE(expect.saw("nCount >= 0"));
    arr.RemoveAt(1, 2147483647);  // the range's end does not fit an int
    EXPECT_EQ(Elements(arr), (std::vector<int*>{a, b}));
    EXPECT_EQ(arr.GetAllocatedSize(), cap);
    EXPECT_EQ(expect.count(), 8u);
}

TEST(QMOArray, SizesThatCannotBeCountedAreRefused)
{
    PtrArray arr;
    arr.Add(a);
    // Index 2147483647 would need a size one above the int range. The InsertAt below overflows
    // too, and the Add after it shows that the array still works.
    EXPECT_FALSE(arr.SetAtGrow(2147483647, x));
    EXPECT_FALSE(arr.InsertAt(2147483646, x, 5));
    EXPECT_EQ(arr.Add(b), 1);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{a, b}));
}

TEST(QMOArray, BadIndicesUnderThrow)
{
    ActionScope scope(qdl::FAILED_ASSERT_THROW);
    qdltest::ExpectAsserts expect;
    PtrArray arr;
    arr.Add(a);
    EXPECT_THROW(arr.GetAt(1), std::logic_error);
    EXPECT_THROW(arr.SetAt(1, x), std::logic_error);
    EXPECT_THROW(arr.ElementAt(-1), std::logic_error);
    EXPECT_THROW(arr.GetItemPointer(1), std::logic_error);
    EXPECT_THROW(arr.SetSize(-2, 4), std::logic_error);
    EXPECT_THROW(arr.SetAtGrow(-1, x), std::logic_error);
    EXPECT_THROW(arr.InsertAt(0, x, 0), std::logic_error);
    EXPECT_THROW(arr.RemoveAt(0, 2), std::logic_error);
    EXPECT_EQ(Elements(arr), (std::vector<int*>{a}));
    EXPECT_EQ(arr.GetGrowBy(), 0);
    // Each of the eight calls reports before it throws, and the refused SetSize has not stored its
    // step 4.
    EXPECT_EQ(expect.count(), 8u);
}

TEST(QMOArray, ReportsNameTheTemplateHeader)
{
    qdltest::CaptureLogger cap("zek.qdl");
    PtrArray arr;
    arr.GetAt(0);
    const std::vector<qdl::LogEvent> events = cap.take();
    ASSERT_EQ(events.size(), 1u);
    // The reported location has to be the template header where the check stands, not the calling
    // test.
    EXPECT_STREQ(events[0].location().shortFileName(), "QMOTemplateArray.h");
    EXPECT_EQ(events[0].message().toStdString(), "ASSERT:  (nIndex >= 0 && nIndex < m_nSize)");
}

} // namespace

} // namespace test_QMOArray
