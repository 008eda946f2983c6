// QMIntArray's own members, QMIntArrayFinder and QMIntIndexArray.

#include "QMOArray.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <climits>
#include <initializer_list>
#include <vector>

namespace test_QMOArrayInt {

namespace {

QMIntArray Make(std::initializer_list<int> values)
{
    QMIntArray a;
    for (int v : values) a.Append(v);
    return a;
}

// Copies the counted items and no spare slots, so comparisons below do not depend on the
// allocation.
std::vector<int> Items(const QMIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
    return v;
}

TEST(QMIntArray, LinearAndSortedSearch)
{
    const QMIntArray a = Make({3, 1, 3});
    // The last argument gives the direction. Searching backwards, a start of -1 means the last
    // item, so the second 3 is found at index 2.
    EXPECT_EQ(a.Find(3, -1, false), 2);
    EXPECT_EQ(a.Find(3, 0, true), 0);
    EXPECT_EQ(a.Find(1, 2, true), -1);
    EXPECT_EQ(a.Find(3, 7, true), -1);  // a start outside the items finds nothing
    EXPECT_EQ(QMIntArray().Find(3), -1);

    const QMIntArray s = Make({1, 3, 5});
    int i = -9;
    // On a miss the output index is where the value would have to be inserted: 4 belongs before
    // the 5 at index 2. On a hit it is the index found.
    EXPECT_EQ(s.FindSorted(4, 0, -1, &i), -1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(s.FindSorted(5, 0, -1, &i), 2);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(QMIntArray().FindSorted(4, 0, -1, &i), -1);
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(s.IsSorted());
    EXPECT_FALSE(a.IsSorted());
    EXPECT_TRUE(QMIntArray().IsSorted());

    qdltest::ExpectAsserts expect;
    EXPECT_EQ(s.FindSorted(1, 2, 1, &i), -1);
    EXPECT_TRUE(expect.saw("iStopIndex >= iStartIndex"));
    // The stop index is inclusive, so 3 is already past the end of three items.
    EXPECT_EQ(s.FindSorted(1, 0, 3, &i), -1);
    EXPECT_TRUE(expect.saw("iStopIndex >= 0 && iStopIndex < m_iNumItems"));
}

TEST(QMIntArray, SortedAndUniqueInsertion)
{
    QMIntArray a = Make({1, 3, 5});
    bool b = true;
    int i = -9;
    // For a value already present the flag is cleared, but the index output is not written and
    // keeps its -9.
    a.AppendSortedUnique(3, &b, &i);
    EXPECT_FALSE(b);
    EXPECT_EQ(i, -9);
    a.AppendSortedUnique(4, &b, &i);
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 3, 4, 5}));

    QMIntArray d = Make({1, 3, 5});
    d.AppendSorted(3);
    EXPECT_EQ(Items(d), (std::vector<int>{1, 3, 3, 5}));
    // The source need not be sorted: 0, 9 and 4 each go to their own place.
    d.AppendSorted(Make({0, 9, 4}));
    EXPECT_EQ(Items(d), (std::vector<int>{0, 1, 3, 3, 4, 5, 9}));
    d.AppendSortedUnique(d, &b);  // its own items: all present
    EXPECT_FALSE(b);

    QMIntArray f = Make({1, 2});
    f.FindOrAppend(7, &b);
    EXPECT_TRUE(b);
    f.FindOrAppend(7, &b);
    EXPECT_FALSE(b);
    EXPECT_EQ(Items(f), (std::vector<int>{1, 2, 7}));
    // The values 2 and 1 are already there; 8 and 9 go to the end in the order of the source.
    f.Union(Make({2, 8, 1, 9}));
    EXPECT_EQ(Items(f), (std::vector<int>{1, 2, 7, 8, 9}));

    // The Add forms need room; the insertion itself still grows.
    QMIntArray r;
    r.Alloc(2, -1, false);
    r.AddSortedUnique(5, &b);
    r.AddSorted(2);
    EXPECT_EQ(Items(r), (std::vector<int>{2, 5}));
    qdltest::ExpectAsserts expect;
    // Both slots are taken by 2 and 5, so a value not found cannot be added: the call asserts and
    // reports false.
    r.FindOrAdd(9, &b);
    EXPECT_FALSE(b);
    EXPECT_TRUE(expect.saw("m_iNumItems < m_iNumAllocated"));
    r.AddSorted(3);
    EXPECT_EQ(Items(r), (std::vector<int>{2, 5}));
}

TEST(QMIntArray, RemovalAndSetOperations)
{
    QMIntArray a = Make({2, 1, 2, 3});
    // Removes both 2s in one call and closes the gaps in order; the four slots stay allocated.
    EXPECT_TRUE(a.RemoveValue(2));
    EXPECT_EQ(Items(a), (std::vector<int>{1, 3}));
    EXPECT_EQ(a.GetNumAllocated(), 4);
    EXPECT_FALSE(a.RemoveValue(2));

    QMIntArray i = Make({4, 1, 4, 2});
    // Keeps the items that also occur in the other array, repeats included, so both 4s survive. It
    // is not a set without duplicates.
    i.Intersect(Make({4, 9}));
    EXPECT_EQ(Items(i), (std::vector<int>{4, 4}));
    // An empty other array leaves nothing to keep, and the storage is released as well.
    i.Intersect(QMIntArray());
    EXPECT_EQ(i.GetNumAllocated(), 0);

    QMIntArray s = Make({1, 2, 3});
    EXPECT_TRUE(s.Subtract(Make({2})));
    EXPECT_EQ(Items(s), (std::vector<int>{1, 3}));
    EXPECT_FALSE(s.Subtract(QMIntArray()));

    // Many values to remove go through one sorted lookup pass.
    QMIntArray big, odd;
    // The values 0 to 99 occur ten times each. Removing the 50 odd ones takes 500 items and keeps
    // the order of the rest, so big[1] is 2.
    for (int v = 0; v < 1000; ++v) big.Append(v % 100);
    for (int v = 1; v < 100; v += 2) odd.Append(v);
    EXPECT_TRUE(big.RemoveValues(odd));
    EXPECT_EQ(big.GetNumItems(), 500);
    EXPECT_EQ(big.Find(51), -1);
    EXPECT_EQ(big[1], 2);
    // The array is its own list of values to remove, so the list must not be read from items that
    // are already being moved.
    EXPECT_TRUE(big.RemoveValues(big));
    EXPECT_EQ(big.GetNumItems(), 0);

    QMIntArray dup = Make({3, 1, 3});
    // The result comes out sorted. Three slots remain, as many as there were items before the
    // removal, although two are left.
    dup.RemoveDuplicates(false);
    EXPECT_EQ(Items(dup), (std::vector<int>{1, 3}));
    EXPECT_EQ(dup.GetNumAllocated(), 3);
    dup.Alloc(3, 9, false);
    dup.Append(1);
    dup.Append(3);
    dup.RemoveDuplicates(true);
    EXPECT_EQ(dup.GetGrowBy(), 9);  // nothing went: unchanged
}

TEST(QMIntArray, UniqueItemsRangesAndSequences)
{
    const QMIntArray a = Make({5, 1, 5, 3});
    QMIntArray u;
    a.GetUniqueItems(&u);
    EXPECT_EQ(Items(u), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(u.GetNumAllocated(), 3);
    QMIntArray self = Make({2, 2, 1});
    // Source and target may be the same array, so the source must be read before the target is
    // overwritten.
    self.GetUniqueItems(&self);
    EXPECT_EQ(Items(self), (std::vector<int>{1, 2}));

    QMIntArray r;
    // The arguments are start and count, not start and stop; earlier contents of r are replaced.
    a.GetRange(&r, 1, 2);
    EXPECT_EQ(Items(r), (std::vector<int>{1, 5}));
    a.GetRange(&r, 2, 100);  // cut at the last item
    EXPECT_EQ(Items(r), (std::vector<int>{5, 3}));

    QMIntArray q;
    q.SetSequence(4, INT_MAX - 1);  // wraps, without overflow
    EXPECT_EQ(Items(q), (std::vector<int>{INT_MAX - 1, INT_MAX, INT_MIN, INT_MIN + 1}));
    EXPECT_EQ(q.GetNumAllocated(), 4);
    // A count of -1 fills up to the last item. The count of 9 in the next call is cut at the four
    // items, so the array does not grow.
    q.SetValues(1, -1, 0);
    EXPECT_EQ(Items(q), (std::vector<int>{INT_MAX - 1, 0, 0, 0}));
    q.SetValues(0, 9, 7);
    EXPECT_EQ(Items(q), (std::vector<int>{7, 7, 7, 7}));

    qdltest::ExpectAsserts expect;
    a.GetRange(&r, 4, 1);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0 && iStartIndex < m_iNumItems"));
    a.GetUniqueItems(nullptr);
    EXPECT_TRUE(expect.saw("paiUniqueItems"));
    q.SetValues(-1, 2, 0);
    EXPECT_EQ(Items(q), (std::vector<int>{7, 7, 7, 7}));
}

TEST(QMIntArray, MinMaxSumAndMean)
{
    // iMin and iMax are compared just for rows with bResult true; in the others their zeros are
    // placeholders.
    struct Case {
        std::vector<int> items;
        int iStart, iNum;
        bool bSkip, bResult;
        int iMin, iMax;
    };
    // INT_MAX marks an undefined item. With bSkip, {INT_MAX, 5, -2} gives -2 and 5, while
    // {INT_MAX} alone leaves nothing and fails. A count of 100 is cut at the end, and a count of 0
    // fails.
    const Case cases[] = {
        {{INT_MAX, 5, -2}, 0, -1, true, true, -2, 5},
        {{INT_MAX}, 0, -1, true, false, 0, 0},
        {{7}, 0, 100, false, true, 7, 7},
        {{4, 9, 1, 6}, 1, 2, false, true, 1, 9},
        {{INT_MIN, INT_MAX}, 0, -1, true, true, INT_MIN, INT_MIN},  // every defined int counts
        {{3, 4}, 1, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        QMIntArray a;
        for (int v : c.items) a.Append(v);
        int lo = 0, hi = 0;
        EXPECT_EQ(a.GetMinMax(&lo, &hi, c.iStart, c.iNum, c.bSkip), c.bResult);
        if (c.bResult) {
            EXPECT_EQ(lo, c.iMin);
            EXPECT_EQ(hi, c.iMax);
        }
    }
    // Both outputs may be null here; an empty array has no minimum to report.
    EXPECT_FALSE(QMIntArray().GetMinMax(nullptr, nullptr, 0, -1, false));

    QMIntArray u = Make({1, INT_MAX});
    // With the flag set, one undefined item makes the whole sum undefined, so INT_MAX is returned
    // and not 1.
    EXPECT_EQ(u.GetSum(0, -1, true), INT_MAX);
    EXPECT_EQ(u.GetSum(0, -1, false), INT_MIN);  // wraps modulo 2^32
    EXPECT_EQ(u.GetSum(1, 50, false), INT_MAX);
    u.AddToAll(1, true);
    EXPECT_EQ(Items(u), (std::vector<int>{2, INT_MAX}));
    // Both sums wrap modulo 2^32: 2 + INT_MAX gives INT_MIN + 1, and INT_MAX + INT_MAX gives -2.
    u.AddToAll(INT_MAX, false);
    EXPECT_EQ(Items(u), (std::vector<int>{INT_MIN + 1, -2}));
    EXPECT_FLOAT_EQ(Make({1, 2}).GetMean(0, -1), 1.5f);
    // A count of 0 gives a mean of 0 and must not divide by it.
    EXPECT_FLOAT_EQ(Make({1, 2, 6}).GetMean(1, 0), 0.0f);
    EXPECT_EQ(QMIntArray().GetSum(0, -1, false), 0);

    qdltest::ExpectAsserts expect;
    EXPECT_EQ(Make({1}).GetSum(-1, 1, false), 0);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0 && iStartIndex < m_iNumItems"));
}

TEST(QMIntArray, NextFreeValue)
{
    // bSorted tells the search that the items ascend, so rows that set it must list them in that
    // order.
    struct Case {
        std::vector<int> items;
        int iValue;
        bool bSorted;
        int iExpected;
    };
    // The result is the lowest value from iValue upwards that is not an item: for {1, 2, 3, 7}, 2
    // and 3 are taken, so 4 follows, while 5 is free itself. Starting at INT_MAX there is nothing
    // higher, so INT_MAX comes back even though it is taken.
    const Case cases[] = {
        {{1, 2, 3, 7}, 2, true, 4},  {{1, 2, 3, 7}, 5, true, 5},     {{1, 2, INT_MAX}, 1, true, 3},
        {{2, 0, 1}, 0, false, 3},    {{9, 2, 2, 3, 5}, 2, false, 4}, {{}, 4, false, 4},
        {{INT_MAX}, INT_MAX, true, INT_MAX},
    };
    for (const Case& c : cases) {
        QMIntArray a;
        for (int v : c.items) a.Append(v);
        EXPECT_EQ(a.GetNextFreeValue(c.iValue, c.bSorted), c.iExpected);
    }
}

TEST(QMIntArray, CompactValues)
{
    QMIntArray a = Make({5, 2, 5, 9});
    QMIntArray map;
    int iMax = -7;
    // Each value is replaced by its rank among the distinct ones: 2, 5 and 9 become 0, 1 and 2.
    // The map is indexed by the old value, so it has 9 + 1 = 10 entries, with -1 for values that
    // do not occur. iMax receives the highest new value.
    ASSERT_TRUE(a.CompactValues(-1, &map, &iMax));
    EXPECT_EQ(Items(a), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(Items(map), (std::vector<int>{-1, -1, 0, -1, -1, 1, -1, -1, -1, 2}));
    EXPECT_EQ(iMax, 2);

    QMIntArray untouched = Make({4});
    // Failing on an empty array must not touch the caller's mapping.
    EXPECT_FALSE(QMIntArray().CompactValues(-1, &untouched, &iMax));
    EXPECT_EQ(Items(untouched), (std::vector<int>{4}));

    qdltest::ExpectAsserts expect;
    QMIntArray bad = Make({1, 12, -3});
    // 12 lies above the given maximum of 5. The array must come back unchanged, including the
    // valid 1 in front of it.
    EXPECT_FALSE(bad.CompactValues(5, &map, &iMax));
    EXPECT_TRUE(expect.saw("iIndex >= 0 && iIndex <= iMaxIndex"));
    EXPECT_EQ(Items(bad), (std::vector<int>{1, 12, -3}));
    // The mapping needs one entry more than the highest index, and INT_MAX + 1 is not an int, so
    // this limit is refused.
    EXPECT_FALSE(a.CompactValues(INT_MAX, &map, &iMax));
    EXPECT_FALSE(a.CompactValues(1, nullptr, &iMax));
    EXPECT_TRUE(expect.saw("paiMapping"));
}

TEST(QMIntArray, OrderingMembers)
{
    QMIntArray a = Make({0, 1, 2, 3, 4});
    // Both ends are inclusive: the items 1, 2, 3 turn round and the outer two stay.
    a.Reverse(1, 3);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 3, 2, 1, 4}));
    a.Reverse();
    EXPECT_EQ(Items(a), (std::vector<int>{4, 1, 2, 3, 0}));
    a.Swap(0, 4);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4}));
    int* p = a.GetSortedIndices(true);
    EXPECT_EQ((std::vector<int>(p, p + 5)), (std::vector<int>{0, 1, 2, 3, 4}));
    delete[] p;

    QMIntArray k = Make({30, 10, 20});
    // The permutation lists where the sorted values are: 10 at 1, 20 at 2, 30 at 0. The array
    // itself is not reordered.
    p = k.GetSortedIndices(true);
    EXPECT_EQ((std::vector<int>(p, p + 3)), (std::vector<int>{1, 2, 0}));
    delete[] p;
    // There is no array to hand out for zero items, so callers must expect null.
    EXPECT_EQ(QMIntArray().GetSortedIndices(false), nullptr);
    k.Sort(true);
    EXPECT_EQ(Items(k), (std::vector<int>{10, 20, 30}));

    qdltest::ExpectAsserts expect;
    QMIntArray().Reverse();
    EXPECT_TRUE(expect.saw("m_piData"));
    a.Swap(0, 5);
    EXPECT_TRUE(expect.saw("(iIndexB >= 0) && (iIndexB < m_iNumItems)"));
    a.Reverse(2, 2);
    EXPECT_TRUE(expect.saw("(iStopIndex > iStartIndex) && (iStopIndex < m_iNumItems)"));
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(QMIntArray, RawBuffersAndSizeTIndex)
{
    const int raw[3] = {7, 8, 9};
    QMIntArray a;
    a.Alloc(3, -1, false);
    a.Append(raw, 3);
    // The three slots are full, so this call replaces the buffer its source pointer points into.
    // The values must be copied before the old buffer is released.
    a.Append(a.GetDataPointer() + 1, 2);  // its own items, across the growth
    EXPECT_EQ(Items(a), (std::vector<int>{7, 8, 9, 8, 9}));
    EXPECT_EQ(a[size_t(4)], 9);

    QMIntArray b;
    b.Alloc(4, -1, false);
    b.Add(raw, 3);
    EXPECT_EQ(Items(b), (std::vector<int>{7, 8, 9}));

    QMIntArray s;
    // The arguments after the source are count, target start and source start. A count of -1 takes
    // the rest from b[1] on, which is 8 and 9.
    s.Set(b, -1, 0, 1);
    EXPECT_EQ(Items(s), (std::vector<int>{8, 9}));

    qdltest::ExpectAsserts expect;
    b.Add(raw, 2);
    EXPECT_TRUE(expect.saw("(m_iNumItems + iNumItems) <= m_iNumAllocated"));
    b.Append(nullptr, 2);
    EXPECT_TRUE(expect.saw("piValues"));
    // Slot 3 is allocated but not counted as an item, so reading it asserts and yields 0.
    EXPECT_EQ(b[size_t(3)], 0);
    EXPECT_TRUE(expect.saw("iIndex < static_cast<size_t>(m_iNumItems)"));
    s.Set(b, 3, 0, 1);
    EXPECT_TRUE(expect.saw("iNumItemsToCopy <= aiValues.GetNumItems() - iStartSrcIndex"));
    // Even with nothing to copy, a source start of 0 is already past the end of an empty array.
    s.Set(QMIntArray(), -1, 0, 0);
    EXPECT_TRUE(expect.saw("iStartSrcIndex < aiValues.GetNumItems()"));
    EXPECT_EQ(Items(s), (std::vector<int>{8, 9}));
}

TEST(QMIntArray, LargeArraysReportTheCappedStep)
{
    // Past 8192 slots the allocation grows by 1024 at a time, as reported;
    // the items survive every growth and a shrink to fit is exact.
    QMIntArray a;
    std::vector<int> steps;
    int iLast = 0;
    for (int i = 0; i < 40000; ++i) {
        a.Append(i);
        if (a.GetNumAllocated() != iLast) {
            // Steps are recorded once the allocation before the growth had reached 8192; smaller
            // arrays may grow by other amounts.
            if (iLast >= 8192) steps.push_back(a.GetNumAllocated() - iLast);
            iLast = a.GetNumAllocated();
        }
    }
    ASSERT_FALSE(steps.empty());
    for (int step : steps) EXPECT_EQ(step, 1024);
    EXPECT_EQ(a.GetGrowBy(), 1024);
    for (int i = 0; i < 40000; i += 997) EXPECT_EQ(a[i], i);
    a.Resize(-1, -1, false);
    EXPECT_EQ(a.GetNumAllocated(), 40000);
    a.Resize(40500, -1, false);
    EXPECT_EQ(a[39999], 39999);
    // Detaching hands the buffer to the caller, who must release it with delete[].
    int* p = a.DetachData();
    EXPECT_EQ(p[12345], 12345);
    delete[] p;
}

TEST(QMIntArray, MakeIntArray)
{
    // INT_MAX means an unused argument and is skipped rather than ending the list, so the 8 after
    // it is kept. One first slot plus one growth by 9 gives the 10 slots.
    const QMIntArray a = QMMakeIntArray(7, INT_MAX, 8, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    EXPECT_EQ(Items(a), (std::vector<int>{7, 8}));
    EXPECT_EQ(a.GetNumAllocated(), 10);
    EXPECT_EQ(a.GetGrowBy(), 9);
    // The first argument is stored even when it is INT_MAX.
    const QMIntArray one = QMMakeIntArray(INT_MAX);
    EXPECT_EQ(Items(one), (std::vector<int>{INT_MAX}));
    EXPECT_EQ(one.GetNumAllocated(), 1);
}

// ---------------------------------------------------------------------------
// Lookups through a sorted permutation
// ---------------------------------------------------------------------------

TEST(QMIntArrayFinder, SearchesArraysAndRawBuffers)
{
    const int raw[3] = {9, 4, 7};
    {
        // The inner scope destroys the finder before raw is read again. Results are positions in
        // the original order: 7 is second when sorted, but index 2 in the buffer.
        QMIntArrayFinder finder(raw, 3);
        EXPECT_EQ(finder.Find(7), 2);
        EXPECT_EQ(finder.Find(4), 1);
        EXPECT_EQ(finder.Find(5), -1);
    }
    EXPECT_EQ(raw[0], 9);  // the buffer outlives the finder untouched (ASan watches the release)

    QMIntArray a = Make({5, 6, 7});  // ascending: the identity
    // The finder refers to the array and does not copy it, which is how it notices the item
    // appended below.
    QMIntArrayFinder finder(&a);
    EXPECT_EQ(finder.Find(6), 1);
    a.Append(1);  // a changed count rebuilds the permutation
    EXPECT_EQ(finder.Find(1), 3);

    qdltest::ExpectAsserts expect;
    // The cast picks the constructor that takes an array. Searching without one must fail with -1
    // rather than read through null.
    QMIntArrayFinder none(static_cast<const QMIntArray*>(nullptr));
    EXPECT_EQ(none.Find(1), -1);
    EXPECT_TRUE(expect.saw("m_paiArray"));
    QMIntArrayFinder empty(raw, 0);
    EXPECT_TRUE(expect.saw("iNumItems > 0"));
    EXPECT_EQ(empty.Find(9), -1);
}

TEST(QMIntIndexArray, PermutationIsDroppedWhenItMayBeStale)
{
    QMIntIndexArray a;
    a.Alloc(3, -1, false);
    a.Append(30);
    a.Append(10);
    a.Append(20);
    // The non-const lookup builds the permutation when it is missing. The const one cannot, so it
    // asserts instead; the reference c makes that difference visible.
    EXPECT_EQ(a.Find(20), 2);
    const QMIntIndexArray& c = a;
    EXPECT_EQ(c.Find(30), 0);  // built: the const lookup works

    a.Append(5);  // reallocates
    {
        qdltest::ExpectAsserts expect;
        EXPECT_EQ(c.Find(5), -1);
        EXPECT_TRUE(expect.saw("m_piIndices"));
    }
    EXPECT_EQ(a.Find(5), 3);

    // Changes that keep the buffer: in place, by count, through a reference.
    a.Set(0, 40);
    EXPECT_EQ(a.Find(40), 0);
    EXPECT_EQ(a.Find(30), -1);
    a.SetNumItems(2);
    EXPECT_EQ(a.Find(5), -1);
    EXPECT_EQ(a.Find(10), 1);
    a.SetNumItems(4);
    // The non-const index operator hands out a reference, and a write through it goes unseen. The
    // permutation therefore has to be dropped when the reference is given.
    a[3] = 1;
    EXPECT_EQ(a.Find(1), 3);
    // The items are now 40, 10, 20, 1. Sorting puts 40 at index 3, so a permutation from before
    // the sort would give wrong positions.
    a.Sort(false);
    EXPECT_EQ(a.Find(40), 3);
    a.RemoveDuplicates(true);
    EXPECT_EQ(a.Find(20), 2);

    // Storage operations drop it too; a lookup then builds a new one.
    for (int step = 0; step < 3; ++step) {
        // Refilling and building in every round makes sure a permutation exists, so the assertion
        // below is due to the one storage operation of that round.
        a.SetSequence(4, 0);
        ASSERT_TRUE(a.BuildIndex());
        if (step == 0) a.Resize(8, -1, false);
        if (step == 1) a.Alloc(8, -1, false);
        if (step == 2) a.Free();
        qdltest::ExpectAsserts expect;
        EXPECT_EQ(c.Find(1), -1);
        EXPECT_TRUE(expect.saw("m_piIndices"));
    }
    // The last round freed the array, and with no items there is nothing to index.
    EXPECT_FALSE(a.BuildIndex());
    EXPECT_EQ(a.Find(1), -1);
}

TEST(QMIntIndexArray, CopiesItemsAndCurrentPermutation)
{
    QMIntIndexArray a;
    for (int v : {3, 1, 2}) a.Append(v);
    a.BuildIndex();
    // The copy is const and cannot build a permutation, so a successful lookup proves that one was
    // copied.
    const QMIntIndexArray copy(a);
    EXPECT_EQ(copy.Find(3), 0);  // the permutation came along
    EXPECT_EQ(copy.GetGrowBy(), 4);
    EXPECT_EQ(copy.GetNumAllocated(), 4);

    a.Set(1, 9);  // stale now: not copied
    QMIntIndexArray b;
    b = a;
    qdltest::ExpectAsserts expect;
    // The cast selects the const lookup, which shows that assignment brought no permutation along.
    // The plain call below builds one and finds the 9.
    EXPECT_EQ(static_cast<const QMIntIndexArray&>(b).Find(9), -1);
    EXPECT_TRUE(expect.saw("m_piIndices"));
    EXPECT_EQ(b.Find(9), 1);
}

} // namespace

} // namespace test_QMOArrayInt
