// The sorter template and the free sort, search and list functions.

#include "QMOSort.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace test_QMOSort {

namespace {

// Draws n values from -iRange to iRange with repeats allowed; nothing is permuted. The fixed seed
// gives the same data on each run, so a failure can be repeated.
std::vector<int> Shuffled(int n, unsigned seed, int iRange)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(-iRange, iRange);
    std::vector<int> v(static_cast<size_t>(n));
    for (int& x : v) x = dist(rng);
    return v;
}

// Counts comparisons, to tell insertion sort from partitioning.
class CountingSorter : public QMSorterTemplate<int> {
public:
    bool IsGreater(const int& a, const int& b) const override
    {
        ++m_nCalls;
        return a > b;
    }
    bool IsLess(const int& a, const int& b) const override
    {
        ++m_nCalls;
        return a < b;
    }
    // Mutable because the comparison overrides are const. It keeps adding up across sorts, so a
    // test sets it back to 0 between two measurements.
    mutable int m_nCalls = 0;
};

TEST(QMSorterTemplate, SortsAroundTheInsertionThreshold)
{
    for (int n : {1, 2, 31, 32, 33, 34, 100, 5000}) {
        for (unsigned seed : {1u, 2u}) {
            // The range is kept narrow so that larger arrays must hold equal keys: for n = 100 it
            // is -34 to 34, which is 69 values for 100 places.
            std::vector<int> v = Shuffled(n, seed, n / 3 + 1);
            std::vector<int> expected = v;
            std::sort(expected.begin(), expected.end());

            std::vector<int> sorted = v;
            QMQuickSort(sorted.data(), n);
            EXPECT_EQ(sorted, expected) << n;

            std::vector<double> d(v.begin(), v.end());
            QMQuickSort(d.data(), n);
            EXPECT_TRUE(std::is_sorted(d.begin(), d.end())) << n;

            std::vector<long long> l(v.begin(), v.end());
            QMQuickSort(l.data(), n);
            EXPECT_TRUE(std::is_sorted(l.begin(), l.end())) << n;

            // The -1 entries show that the call fills in the indices itself, as the caller does
            // not have to number them first.
            std::vector<int> idx(static_cast<size_t>(n), -1);
            QMSortIndices(v.data(), idx.data(), n);
            // Equal neighbours are accepted, because the order of equal keys is not fixed once
            // partitioning sets in.
            for (int i = 1; i < n; ++i) EXPECT_LE(v[idx[i - 1]], v[idx[i]]);
        }
    }
    // The edge of the examples: {5, 1, 4, 1, 3}.
    int a[5] = {5, 1, 4, 1, 3};
    QMQuickSort(a, 5);
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{1, 1, 3, 4, 5}));

    // Up to 32 equal keys go through insertion sort alone, which moves no
    // index; 33 are partitioned, which does.
    for (int n : {32, 33}) {
        std::vector<int> keys(static_cast<size_t>(n), 7), idx(static_cast<size_t>(n));
        QMSortIndices(keys.data(), idx.data(), n);
        std::vector<int> identity(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) identity[i] = i;
        if (n == 32) EXPECT_EQ(idx, identity);
        else EXPECT_NE(idx, identity);
    }
}

TEST(QMSorterTemplate, AdversarialInputKeepsTheStackShallow)
{
    // Organ-pipe data defeats the middle pivot: without the heap-sort
    // fallback this takes quadratic time, and a recursion into the larger
    // part would overflow the stack.
    const int n = 50000;
    std::vector<int> v(static_cast<size_t>(n));
    // Rises from 0 to 25000 at the middle and falls back to 1 at the end.
    for (int i = 0; i < n; ++i) v[i] = i < n / 2 ? i : n - i;
    // Copied before the int sort, so that the float run below gets the same unsorted data.
    std::vector<int> w = v;
    QMQuickSort(v.data(), n);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    std::vector<float> f(w.begin(), w.end());
    QMQuickSort(f.data(), n);
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    // The sorted result turned round gives a third input, strictly ordered the wrong way apart
    // from its equal pairs.
    std::reverse(f.begin(), f.end());
    QMQuickSort(f.data(), n);
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
}

TEST(QMSorterTemplate, StableSortsAndComparisonCounts)
{
    QMSorterTemplate<float> sorter;
    float k3[3] = {3, 1, 2};
    int i3[3] = {0, 1, 2};
    // With an index array only the indices move. Key 1 is at 1, key 2 at 2 and key 3 at 0, which
    // gives {1, 2, 0}.
    sorter.Sort(k3, i3, 3);
    EXPECT_EQ(std::vector<int>(i3, i3 + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(k3[0], 3.0f);  // keys untouched

    std::vector<float> f = {3, 1, 2, 1, 0};
    QMBubbleSort(f.data(), 5);
    EXPECT_EQ(f, (std::vector<float>{0, 1, 1, 2, 3}));
    std::vector<int> in = {4, 4, 1, 9, 0};
    QMInsertionSort(in.data(), 5);
    EXPECT_EQ(in, (std::vector<int>{0, 1, 4, 4, 9}));

    // A sorted array: one bubble pass, n - 1 comparisons.
    CountingSorter counting;
    int sorted[6] = {1, 2, 3, 4, 5, 6};
    counting.BubbleSort(sorted, 6);
    EXPECT_EQ(counting.m_nCalls, 5);
    counting.m_nCalls = 0;
    // On sorted data each of the five later elements is compared once with the one before it and
    // stays where it is.
    counting.InsertionSort(sorted, 6);
    EXPECT_EQ(counting.m_nCalls, 5);

    qdltest::ExpectAsserts expect;
    counting.Sort(nullptr, 3);
    EXPECT_TRUE(expect.saw("pData"));
    counting.Sort(sorted, 0);
    EXPECT_TRUE(expect.saw("iNumItems > 0"));
}

TEST(QMSorterTemplate, CompoundAndStringKeys)
{
    const QMIntCoord2D c[3] = {QMIntCoord2D(1, 2), QMIntCoord2D(0, 5), QMIntCoord2D(1, 0)};
    int idx[4];
    // True compares the first coordinate and then the second: (0,5), (1,0), (1,2). False starts
    // with the second coordinate: 0, 2, 5, which gives {2, 0, 1}.
    QMSortIndices(c, idx, 3, true);
    EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{1, 2, 0}));
    QMSortIndices(c, idx, 3, false);
    EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{2, 0, 1}));

    const QMVector v[3] = {QMVector(0, 0, 2), QMVector(5, 0, 1), QMVector(1, 9, 1)};
    // Lists the components from most to least important. Vectors 1 and 2 tie on component 2 with
    // value 1, then component 0 decides, 1 before 5, so the result is {2, 1, 0}.
    const int zxy[3] = {2, 0, 1};
    QMSortIndices(v, idx, 3, zxy);
    EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{2, 1, 0}));

    QMString s[4] = {QMString(L"b"), QMString(L"B"), QMString(L"a"), QMString(L"")};
    // Has to run before the next line, which reorders s itself; idx refers to the original places,
    // where the empty string is at 3.
    QMSortIndices(s, idx, 4);
    QMQuickSort(s, 4);
    EXPECT_TRUE(s[0].IsEmpty());
    // Order is by character code, so the capital B (66) comes before the small a (97).
    EXPECT_EQ(std::wstring(s[1].CStr()), L"B");
    EXPECT_EQ(std::wstring(s[3].CStr()), L"b");
    EXPECT_EQ(idx[0], 3);

    qdltest::ExpectAsserts expect;
    QMSortIndices(v, idx, 3, nullptr);
    EXPECT_TRUE(expect.saw("piSortOrder"));
    QMSortIndices(static_cast<const int*>(nullptr), idx, 3);
    EXPECT_TRUE(expect.saw("piKeys"));
}

TEST(QMSort, BinarySearches)
{
    // The result is the index found or -1. The insertion value is the place where the value would
    // keep the array sorted, and equals the result when the value is found.
    struct Case {
        int value, start, stop, result, insertion;
    };
    const int data[3] = {1, 3, 5};
    // In {1, 3, 5} the value 4 belongs at 2 and 6 at 3, one past the end. The last case has start
    // 2 after stop 1: the range is empty, so 1 is not found although it is in the array, and the
    // insertion place is the start.
    const Case cases[] = {{3, 0, 2, 1, 1}, {4, 0, 2, -1, 2}, {6, 0, 2, -1, 3}, {0, 0, 2, -1, 0},
                          {5, 0, 2, 2, 2}, {1, 2, 1, -1, 2}};
    const float fdata[3] = {1, 3, 5};
    for (const Case& c : cases) {
        // A value that no search here gives, so a result that was never written would show.
        int ins = -9;
        EXPECT_EQ(QMBinarySearch(data, c.value, c.start, c.stop, &ins), c.result);
        EXPECT_EQ(ins, c.insertion);
        if (c.stop < c.start) continue;  // the float form reports an empty range
        ins = -9;
        EXPECT_EQ(QMBinarySearch(fdata, static_cast<float>(c.value), c.start, c.stop, &ins), c.result);
        EXPECT_EQ(ins, c.insertion);
    }
    int ins = -9;
    // A null int array gives insertion place 0, while a null index array further down leaves the
    // caller's variable as it was.
    EXPECT_EQ(QMBinarySearch(static_cast<const int*>(nullptr), 1, 0, 2, &ins), -1);
    EXPECT_EQ(ins, 0);

    // Through an index array: keys {30, 10, 20} seen as 10, 20, 30.
    const int keys[3] = {30, 10, 20};
    const int idx[3] = {1, 2, 0};
    // The result is a position in idx, not in keys: 30 is keys[0], reached through idx[2].
    EXPECT_EQ(QMBinarySearch(keys, idx, 30, 0, 2, &ins), 2);
    EXPECT_EQ(QMBinarySearch(keys, idx, 15, 0, 2, &ins), -1);
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(QMBinarySearchIndexed(keys, idx, 5, 1, 2, &ins), -1);
    EXPECT_EQ(ins, 1);  // an emptied range reports its own start
    ins = -9;
    EXPECT_EQ(QMBinarySearch(keys, nullptr, 5, 0, 2, &ins), -1);
    EXPECT_EQ(ins, -9);
    EXPECT_TRUE(QMIsSorted(keys, idx, 3));
    EXPECT_FALSE(QMIsSorted(keys, 3));
    EXPECT_TRUE(QMIsSorted(keys, 1));

    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMBinarySearch(data, 1, -1, 2, &ins), -1);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0"));
    // The double form reports a null array by its parameter name.
    EXPECT_EQ(QMBinarySearch(static_cast<const double*>(nullptr), 1.0, 0, 2, &ins), -1);
    EXPECT_TRUE(expect.saw("pdData"));
}

TEST(QMSort, ListsRunsAndOccurrences)
{
    int list[3] = {2, 4, 0};
    // The arguments after the value are the entries in use, the capacity, and whether a value
    // already present is refused. The third slot is the free place that 4 moves into.
    EXPECT_TRUE(QMInsertIntoSortedList(list, 3, 2, 3, true));
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{2, 3, 4}));
    int two[3] = {2, 4, 0};
    EXPECT_FALSE(QMInsertIntoSortedList(two, 4, 2, 3, true));
    EXPECT_TRUE(QMInsertIntoSortedList(two, 4, 2, 3, false));
    EXPECT_EQ(std::vector<int>(two, two + 3), (std::vector<int>{2, 4, 4}));

    const int values[4] = {3, 1, 3, 2};
    int unique[4];
    EXPECT_EQ(QMGetUniqueSorted(values, 4, unique), 3);
    EXPECT_EQ(std::vector<int>(unique, unique + 3), (std::vector<int>{1, 2, 3}));
    std::vector<int> many(500), out(500);
    // 37 and 250 share no factor, so the first 250 steps give each value from 0 to 249 once and
    // the rest repeat them.
    for (int i = 0; i < 500; ++i) many[i] = (i * 37) % 250;  // 250 distinct: the list grows
    EXPECT_EQ(QMGetUniqueSorted(many.data(), 500, out.data()), 250);
    EXPECT_EQ(out[249], 249);

    const int hashed[4] = {7, 2, 7, 5};
    // The order {5, 2, 7} is neither sorted nor that of the input; it comes from the hash table,
    // so a change to the hashing changes this expectation. A null output array just gives the
    // count.
    EXPECT_EQ(QMGetUniqueHashed(hashed, 4, 0, unique), 3);
    EXPECT_EQ(std::vector<int>(unique, unique + 3), (std::vector<int>{5, 2, 7}));
    EXPECT_EQ(QMGetUniqueHashed(hashed, 4, 0, nullptr), 3);

    const int dup[4] = {1, 1, 2, 1};
    int kept[4];
    // Only neighbours are compared, so the last 1 survives after the 2. Input and output may be
    // the same array, as the next case shows.
    EXPECT_EQ(QMRemoveDuplicates(dup, 4, kept), 3);
    EXPECT_EQ(std::vector<int>(kept, kept + 3), (std::vector<int>{1, 2, 1}));
    int inPlace[5] = {1, 1, 2, 2, 3};
    EXPECT_EQ(QMRemoveDuplicates(inPlace, 5, inPlace), 3);
    EXPECT_EQ(std::vector<int>(inPlace, inPlace + 3), (std::vector<int>{1, 2, 3}));

    const int runValues[4] = {4, 4, 6, 4};
    QMValueRun runs[4];
    // Both ends of a run are inclusive: 4 covers 0 to 1, 6 covers 2, and the later 4 is a run of
    // its own. ASSERT is used because the entries are read next.
    ASSERT_EQ(QMGetValueRuns(runValues, 4, runs), 3);
    EXPECT_EQ(runs[0].iValue, 4);
    EXPECT_EQ(runs[0].iLast, 1);
    EXPECT_EQ(runs[1].iFirst, 2);
    EXPECT_EQ(runs[2].iFirst, 3);
    EXPECT_EQ(runs[2].iLast, 3);
    EXPECT_EQ(QMGetValueRuns(runValues, 0, runs), 0);

    const int occ[3] = {7, 1, 7};
    // Occurrences are counted from 1, so 0 finds nothing, just like a number beyond the last one.
    EXPECT_EQ(QMFindNthOccurrence(occ, 3, 7, 2), 2);
    EXPECT_EQ(QMFindNthOccurrence(occ, 3, 7, 3), -1);
    EXPECT_EQ(QMFindNthOccurrence(occ, 3, 7, 0), -1);
    EXPECT_EQ(QMFindNthOccurrence("a,b,c", 5, ',', 2), 3);
    const int polygon[4] = {1, 2, 3, 4};
    // The pair may stand in either order and may wrap: 4 at index 3 is followed by 1 at index 0,
    // so the result is 3. The values 1 and 3 are not neighbours.
    EXPECT_EQ(QMFindCyclicPair(1, 4, polygon, 4), 3);
    EXPECT_EQ(QMFindCyclicPair(3, 2, polygon, 4), 1);
    EXPECT_EQ(QMFindCyclicPair(1, 3, polygon, 4), -1);

    qdltest::ExpectAsserts expect;
    int full[3] = {1, 2, 3};
    // Three entries in three places leave no room, so the call reports, returns false and leaves
    // the list alone.
    EXPECT_FALSE(QMInsertIntoSortedList(full, 0, 3, 3, false));
    EXPECT_TRUE(expect.saw("iNumEntriesInList < iMaxEntriesInList"));
    EXPECT_EQ(std::vector<int>(full, full + 3), (std::vector<int>{1, 2, 3}));
    QMInitIndices(full, 0);
    EXPECT_TRUE(expect.saw("iNumElmts > 0"));
}

} // namespace

} // namespace test_QMOSort
