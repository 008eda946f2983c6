// Sorter template instances, the free sort and search functions and the
// integer hash table.

#include "QMOSort.h"

#include "QMOArray.h"
#include "qdlLog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

// ===========================================================================
// QMSorterTemplate
// ===========================================================================

template <class T>
QMSorterTemplate<T>::QMSorterTemplate()
    : m_pData(nullptr), m_pKeys(nullptr), m_piIndices(nullptr), m_aiSortOrder{0, 1, 2}
{
}

template <class T>
QMSorterTemplate<T>::~QMSorterTemplate()
{
    Reset();
}

template <class T>
bool QMSorterTemplate<T>::IsGreater(const T& a, const T& b) const
{
    return a > b;
}

template <class T>
bool QMSorterTemplate<T>::IsLess(const T& a, const T& b) const
{
    return a < b;
}

template <class T>
bool QMSorterTemplate<T>::IsEqual(const T& a, const T& b) const
{
    return a == b;
}

// The order stays in force through Reset, so set it before calling Sort. The QMVector comparisons
// use all three values as component indices without a range check; the QMIntCoord2D ones look at
// the first value alone.
template <class T>
void QMSorterTemplate<T>::SetSortOrder(int iFirst, int iSecond, int iThird)
{
    m_aiSortOrder[0] = iFirst;
    m_aiSortOrder[1] = iSecond;
    m_aiSortOrder[2] = iThird;
}

// Drops the borrowed pointers without freeing anything: the arrays belong to the caller. The sort
// order is kept.
template <class T>
void QMSorterTemplate<T>::Reset()
{
    m_pData = nullptr;
    m_pKeys = nullptr;
    m_piIndices = nullptr;
}

// Common frame of the three in-place sorts: binds the array, runs the given range method on the
// inclusive bounds 0 .. iNumItems - 1 and unbinds it again.
template <class T>
void QMSorterTemplate<T>::RunDataSort(T* pData, int iNumItems, void (QMSorterTemplate::*pfnRange)(int, int))
{
    QDL_ASSERT(pData);
    QDL_ASSERT(iNumItems > 0);
    if (!pData || iNumItems <= 0) return;
    // Must come before the sort: the range methods take a non-null m_piIndices as the sign to move
    // indices instead of data.
    Reset();
    m_pData = pData;
    (this->*pfnRange)(0, iNumItems - 1);
    Reset();
}

template <class T>
void QMSorterTemplate<T>::Sort(T* pData, int iNumItems)
{
    RunDataSort(pData, iNumItems, &QMSorterTemplate::QuickSortRange);
}

// Leaves the keys in place and permutes piIndices, which must already hold valid positions in
// pKeys. Keys {30, 10, 20} with indices {0, 1, 2} give {1, 2, 0}.
template <class T>
void QMSorterTemplate<T>::Sort(const T* pKeys, int* piIndices, int iNumItems)
{
    QDL_ASSERT(pKeys);
    QDL_ASSERT(piIndices);
    QDL_ASSERT(iNumItems > 0);
    if (!pKeys || !piIndices || iNumItems <= 0) return;
    Reset();
    m_pKeys = pKeys;
    m_piIndices = piIndices;
    QuickSortRange(0, iNumItems - 1);
    Reset();
}

template <class T>
void QMSorterTemplate<T>::InsertionSort(T* pData, int iNumItems)
{
    RunDataSort(pData, iNumItems, &QMSorterTemplate::InsertionSortRange);
}

template <class T>
void QMSorterTemplate<T>::BubbleSort(T* pData, int iNumItems)
{
    RunDataSort(pData, iNumItems, &QMSorterTemplate::BubbleSortRange);
}

namespace {

// Splits allowed on one path before heap sort takes over: 2 log2(n).
int DepthBudget(int iLow, int iHigh)
{
    int iBudget = 0;
    // Adds 2 for each halving: 1000 items take 9 halvings to reach 1, so the budget is 18. The
    // 64-bit size keeps the + 1 from overflowing on the largest int range.
    for (long long n = static_cast<long long>(iHigh) - iLow + 1; n > 1; n >>= 1) iBudget += 2;
    return iBudget;
}

} // namespace

template <class T>
void QMSorterTemplate<T>::QuickSortRange(int iLow, int iHigh)
{
    QuickSortRange(iLow, iHigh, DepthBudget(iLow, iHigh));
}

// The smaller part of each split is sorted by recursion and the larger one by
// the loop, so the depth stays logarithmic whatever the data.
template <class T>
void QMSorterTemplate<T>::QuickSortRange(int iLow, int iHigh, int iDepthBudget)
{
    while (iLow < iHigh) {
        // A difference below 32 means at most 32 elements, where insertion sort is cheaper than
        // further splits.
        if (iHigh - iLow < 32) {
            if (m_piIndices) InsertionSortIndicesRange(iLow, iHigh);
            else InsertionSortRange(iLow, iHigh);
            return;
        }
        // Each split on the current path uses one unit, and the recursive call gets what is left.
        // Badly balanced splits therefore end in heap sort, which holds the worst case to n log n
        // comparisons.
        if (iDepthBudget-- <= 0) {
            HeapSortRange(iLow, iHigh);
            return;
        }
        // The split leaves iLow .. p and p + 1 .. iHigh. Element p still belongs to the lower
        // part, as it need not be in its final place yet.
        const int p = Partition(iLow, iHigh);
        if (p - iLow < iHigh - p) {
            if (iLow < p) QuickSortRange(iLow, p, iDepthBudget);
            iLow = p + 1;
        } else {
            if (p + 1 < iHigh) QuickSortRange(p + 1, iHigh, iDepthBudget);
            iHigh = p;
        }
    }
}

// Builds a heap with its largest element at the root, then moves that root behind the shrinking
// heap again and again. Heap positions count from 0 and iLow is added on access, so the child
// formula 2 * i + 1 works for a range that starts anywhere.
template <class T>
void QMSorterTemplate<T>::HeapSortRange(int iLow, int iHigh)
{
    const int n = iHigh - iLow + 1;
    const auto less = [this, iLow](int a, int b) { return IsLess(Element(iLow + a), Element(iLow + b)); };
    const auto swap = [this, iLow](int a, int b) {
        if (m_piIndices) SwapIndices(iLow + a, iLow + b);
        else SwapData(iLow + a, iLow + b);
    };
    const auto siftDown = [&](int iRoot, int iEnd) {
        for (;;) {
            int iChild = 2 * iRoot + 1;
            if (iChild >= iEnd) return;
            // Follows the larger child; swapping the smaller one up would leave it above a larger
            // sibling.
            if (iChild + 1 < iEnd && less(iChild, iChild + 1)) ++iChild;
            if (!less(iRoot, iChild)) return;
            swap(iRoot, iChild);
            iRoot = iChild;
        }
    };
    // Starts at the last position that has a child. With n = 33 that is 15, whose children are 31
    // and 32.
    for (int i = n / 2 - 1; i >= 0; --i) siftDown(i, n);
    for (int iEnd = n - 1; iEnd > 0; --iEnd) {
        // The root is the largest of the remaining elements, so it takes the last open slot; the
        // sift that follows leaves that slot out.
        swap(0, iEnd);
        siftDown(0, iEnd);
    }
}

// Two scans move towards each other and swap what stands on the wrong side, until they meet. For
// {3, 1, 2} the pivot is 1: the first round swaps 3 and 1, the second stops with i = 1 and j = 0,
// and 0 is returned for the parts {1} and {3, 2}.
template <class T>
int QMSorterTemplate<T>::Partition(int iLow, int iHigh)
{
    // Copied, because a swap may move the pivot element while the scans still compare with it.
    // Rounding the middle down keeps it below iHigh, so the returned j is below iHigh too and both
    // parts hold something.
    const T x = Element(iLow + (iHigh - iLow) / 2);
    int i = iLow - 1;
    int j = iHigh + 1;
    for (;;) {
        do {
            // The comparisons are strict, so both scans stop at elements equal to the pivot. This
            // keeps them inside the range without a bounds test and splits long runs of equal
            // elements evenly.
            --j;
        } while (IsGreater(Element(j), x));
        do {
            ++i;
        } while (IsLess(Element(i), x));
        if (i >= j) return j;
        if (m_piIndices) SwapIndices(i, j);
        else SwapData(i, j);
    }
}

template <class T>
void QMSorterTemplate<T>::InsertionSortRange(int iLow, int iHigh)
{
    QDL_ASSERT(m_pData);
    if (!m_pData) return;
    for (int i = iLow + 1; i <= iHigh; ++i) {
        // Held apart, since the shift below overwrites slot i.
        T v = m_pData[i];
        int j = i;
        // Strictly greater, so equal elements are not moved past each other and keep their order.
        while (j > iLow && IsGreater(m_pData[j - 1], v)) {
            m_pData[j] = std::move(m_pData[j - 1]);
            --j;
        }
        m_pData[j] = std::move(v);
    }
}

// Same shifting as InsertionSortRange, applied to the indices while comparing the keys behind
// them. Equal keys keep the order of their indices here; the quick sort gives no such promise once
// a range is split.
template <class T>
void QMSorterTemplate<T>::InsertionSortIndicesRange(int iLow, int iHigh)
{
    QDL_ASSERT(m_pKeys);
    QDL_ASSERT(m_piIndices);
    if (!m_pKeys || !m_piIndices) return;
    for (int i = iLow + 1; i <= iHigh; ++i) {
        const int iHeld = m_piIndices[i];
        const T& v = m_pKeys[iHeld];  // keys never move
        int j = i;
        while (j > iLow && IsGreater(m_pKeys[m_piIndices[j - 1]], v)) {
            m_piIndices[j] = m_piIndices[j - 1];
            --j;
        }
        m_piIndices[j] = iHeld;
    }
}

template <class T>
void QMSorterTemplate<T>::BubbleSortRange(int iLow, int iHigh)
{
    if (iHigh <= iLow) return;
    if (m_piIndices) {
        QDL_ASSERT(m_pKeys);
        QDL_ASSERT(m_piIndices);
        if (!m_pKeys) return;
    } else {
        QDL_ASSERT(m_pData);
        if (!m_pData) return;
    }
    // After each pass the largest open element stands at last, so the next pass can end one
    // earlier. A pass without a swap proves the order, so sorted input costs a single pass.
    for (int last = iHigh; last > iLow; --last) {
        bool bSwapped = false;
        for (int k = iLow; k < last; ++k) {
            if (IsGreater(Element(k), Element(k + 1))) {
                if (m_piIndices) SwapIndices(k, k + 1);
                else SwapData(k, k + 1);
                bSwapped = true;
            }
        }
        if (!bSwapped) break;
    }
}

template <class T>
void QMSorterTemplate<T>::SwapData(int a, int b)
{
    std::swap(m_pData[a], m_pData[b]);
}

template <class T>
void QMSorterTemplate<T>::SwapIndices(int a, int b)
{
    std::swap(m_piIndices[a], m_piIndices[b]);
}

// Searches the inclusive range of an ascending array. Among duplicates it returns whichever one it
// meets first, not necessarily the lowest. Looking for 25 in {10, 20, 30, 40} tests 20, then 30,
// and ends with lo = 2 and hi = 1: the result is -1 and the insertion index 2.
template <class T>
int QMSorterTemplate<T>::BinarySearch(const T* pData, const T* pValue, int iStartIndex, int iStopIndex,
                                      int* piInsertIndex) const
{
    int iInsert = 0;
    int iResult = -1;
    if (pData && pValue) {
        int lo = iStartIndex;
        int hi = iStopIndex;
        for (;;) {
            // Also the way out for a range that is empty from the start; the insertion index is
            // then iStartIndex.
            if (hi < lo) {
                iInsert = lo;
                break;
            }
            if (lo == hi) {
                if (IsEqual(pData[lo], *pValue)) iResult = iInsert = lo;
                else iInsert = IsLess(*pValue, pData[lo]) ? lo : lo + 1;
                break;
            }
            const int mid = lo + (hi - lo) / 2;
            if (IsEqual(pData[mid], *pValue)) {
                iResult = iInsert = mid;
                break;
            }
            if (IsLess(*pValue, pData[mid])) hi = mid - 1;
            else lo = mid + 1;
        }
    }
    // Written on success and failure alike; a null array or value gives 0 here and -1 as the
    // result.
    if (piInsertIndex) *piInsertIndex = iInsert;
    return iResult;
}

// Compound keys.
template <>
bool QMSorterTemplate<QMIntCoord2D>::IsGreater(const QMIntCoord2D& a, const QMIntCoord2D& b) const
{
    // A first entry of 0 compares x before y, any other value y before x. So (1, 5) is below (2,
    // 3) in x order and above it in y order.
    if (m_aiSortOrder[0] == 0) return a.x != b.x ? a.x > b.x : a.y > b.y;
    return a.y != b.y ? a.y > b.y : a.x > b.x;
}

template <>
bool QMSorterTemplate<QMIntCoord2D>::IsLess(const QMIntCoord2D& a, const QMIntCoord2D& b) const
{
    // Must follow the same order as IsGreater, because Partition uses both on the same elements.
    if (m_aiSortOrder[0] == 0) return a.x != b.x ? a.x < b.x : a.y < b.y;
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

template <>
bool QMSorterTemplate<QMVector>::IsGreater(const QMVector& a, const QMVector& b) const
{
    // The first differing component decides. With the order {2, 0, 1} component 2 is compared
    // first, then 0, then 1; vectors equal in all three compare as not greater.
    for (int k = 0; k < 3; ++k) {
        const int c = m_aiSortOrder[k];
        if (a[c] != b[c]) return a[c] > b[c];
    }
    return false;
}

template <>
bool QMSorterTemplate<QMVector>::IsLess(const QMVector& a, const QMVector& b) const
{
    for (int k = 0; k < 3; ++k) {
        const int c = m_aiSortOrder[k];
        if (a[c] != b[c]) return a[c] < b[c];
    }
    return false;
}

// The member bodies live in this source file, so a further element type needs its own line here to
// link. These lines must stay below the specializations above, which have to be declared before
// they are instantiated.
template class QMSorterTemplate<int>;
template class QMSorterTemplate<long long>;
template class QMSorterTemplate<float>;
template class QMSorterTemplate<double>;
template class QMSorterTemplate<QMIntCoord2D>;
template class QMSorterTemplate<QMString>;
template class QMSorterTemplate<QMVector>;

// ===========================================================================
// Sorting
// ===========================================================================

namespace {

// One call of a data sort on a local sorter; nothing for a null array or a
// count below 1 (the callers have reported the pointer).
template <class T>
void SorterSort(T* pData, int iNumItems, void (QMSorterTemplate<T>::*pfnSort)(T*, int) = &QMSorterTemplate<T>::Sort)
{
    if (!pData || iNumItems <= 0) return;
    QMSorterTemplate<T> sorter;
    (sorter.*pfnSort)(pData, iNumItems);
}

template <class T>
void SorterSortIndices(const T* pKeys, int* piIndices, int iNumItems, int iFirst = 0, int iSecond = 1, int iThird = 2)
{
    if (!pKeys || !piIndices || iNumItems <= 0) return;
    // The caller's index list is pure output: it is filled with 0 .. iNumItems - 1 here, before
    // the sorter reads it as positions.
    QMInitIndices(piIndices, iNumItems);
    QMSorterTemplate<T> sorter;
    // The element types with a single key ignore the order; the compound ones read it in their
    // comparisons.
    sorter.SetSortOrder(iFirst, iSecond, iThird);
    sorter.Sort(pKeys, piIndices, iNumItems);
}

// Median-of-three quick sort of a[lo .. hi]; insertion sort at 32 elements or
// fewer, heap sort when the depth budget is spent.
void IntQuickSortRange(int* a, int lo, int hi, int iDepthBudget)
{
    while (lo < hi) {
        if (hi - lo < 32) {
            for (int i = lo + 1; i <= hi; ++i) {
                const int v = a[i];
                int j = i;
                while (j > lo && a[j - 1] > v) {
                    a[j] = a[j - 1];
                    --j;
                }
                a[j] = v;
            }
            return;
        }
        if (iDepthBudget-- <= 0) {
            // The standard heap functions take an end one past the last element, hence hi + 1.
            std::make_heap(a + lo, a + hi + 1);
            std::sort_heap(a + lo, a + hi + 1);
            return;
        }
        const int mid = lo + (hi - lo) / 2;
        int pivot;
        // Picks the middle value of the first, middle and last element: for 5, 9 and 7 the chain
        // ends at a[hi] = 7. One of the other two is at least as large as the median, so the
        // upward scan stops before hi and the upper part is not empty.
        if (a[lo] < a[mid]) pivot = a[mid] < a[hi] ? a[mid] : (a[lo] < a[hi] ? a[hi] : a[lo]);
        else pivot = a[lo] < a[hi] ? a[lo] : (a[mid] < a[hi] ? a[hi] : a[mid]);

        int i = lo - 1;
        int j = hi + 1;
        int p;
        for (;;) {
            do {
                --j;
            } while (a[j] > pivot);
            do {
                ++i;
            } while (a[i] < pivot);
            if (i >= j) {
                // Elements lo .. p are now at most the pivot and p + 1 .. hi at least the pivot.
                p = j;
                break;
            }
            std::swap(a[i], a[j]);
        }
        // Recursion into the smaller part keeps the depth logarithmic.
        if (p - lo < hi - p) {
            if (lo < p) IntQuickSortRange(a, lo, p, iDepthBudget);
            lo = p + 1;
        } else {
            if (p + 1 < hi) IntQuickSortRange(a, p + 1, hi, iDepthBudget);
            hi = p;
        }
    }
}

} // namespace

void QMBubbleSort(int* piArray, int iNumElmts)
{
    QDL_ASSERT(piArray);
    SorterSort(piArray, iNumElmts, &QMSorterTemplate<int>::BubbleSort);
}

void QMBubbleSort(float* pfArray, int iNumElmts)
{
    QDL_ASSERT(pfArray);
    SorterSort(pfArray, iNumElmts, &QMSorterTemplate<float>::BubbleSort);
}

void QMInsertionSort(int* piArray, int iNumElmts)
{
    QDL_ASSERT(piArray);
    SorterSort(piArray, iNumElmts, &QMSorterTemplate<int>::InsertionSort);
}

void QMInsertionSort(float* pfArray, int iNumElmts)
{
    QDL_ASSERT(pfArray);
    SorterSort(pfArray, iNumElmts, &QMSorterTemplate<float>::InsertionSort);
}

// Ints take the direct routine with its median-of-three pivot; the other overloads go through the
// sorter template, which pivots on the middle element.
void QMQuickSort(int* piKeys, int iNumKeys)
{
    QDL_ASSERT(piKeys);
    if (!piKeys || iNumKeys <= 0) return;
    IntQuickSortRange(piKeys, 0, iNumKeys - 1, DepthBudget(0, iNumKeys - 1));
}

void QMQuickSort(long long* piKeys, int iNumKeys)
{
    QDL_ASSERT(piKeys);
    SorterSort(piKeys, iNumKeys);
}

void QMQuickSort(float* pfKeys, int iNumKeys)
{
    QDL_ASSERT(pfKeys);
    SorterSort(pfKeys, iNumKeys);
}

void QMQuickSort(double* pdKeys, int iNumKeys)
{
    QDL_ASSERT(pdKeys);
    SorterSort(pdKeys, iNumKeys);
}

void QMQuickSort(QMString* psKeys, int iNumKeys)
{
    QDL_ASSERT(psKeys);
    SorterSort(psKeys, iNumKeys);
}

void QMSortIndices(const int* piKeys, int* piIndices, int iNumElmts)
{
    QDL_ASSERT(piKeys);
    QDL_ASSERT(piIndices);
    SorterSortIndices(piKeys, piIndices, iNumElmts);
}

void QMSortIndices(const float* pfKeys, int* piIndices, int iNumElmts)
{
    QDL_ASSERT(pfKeys);
    QDL_ASSERT(piIndices);
    SorterSortIndices(pfKeys, piIndices, iNumElmts);
}

void QMSortIndices(const double* pdKeys, int* piIndices, int iNumElmts)
{
    QDL_ASSERT(pdKeys);
    QDL_ASSERT(piIndices);
    SorterSortIndices(pdKeys, piIndices, iNumElmts);
}

void QMSortIndices(const QMString* psKeys, int* piIndices, int iNumItems)
{
    QDL_ASSERT(psKeys);
    QDL_ASSERT(piIndices);
    SorterSortIndices(psKeys, piIndices, iNumItems);
}

void QMSortIndices(const QMVector* pKeys, int* piIndices, int iNumItems, const int* piSortOrder)
{
    QDL_ASSERT(pKeys);
    QDL_ASSERT(piIndices);
    QDL_ASSERT(piSortOrder);
    // Without an order the call ends before piIndices is filled, so its old contents stay.
    if (!piSortOrder) return;
    SorterSortIndices(pKeys, piIndices, iNumItems, piSortOrder[0], piSortOrder[1], piSortOrder[2]);
}

void QMSortIndices(const QMIntCoord2D* pKeys, int* piIndices, int iNumItems, bool bSortByXFirst)
{
    QDL_ASSERT(pKeys);
    QDL_ASSERT(piIndices);
    // The comparison reads only the first order value; the others just complete the triple.
    if (bSortByXFirst) SorterSortIndices(pKeys, piIndices, iNumItems, 0, 1, 2);
    else SorterSortIndices(pKeys, piIndices, iNumItems, 1, 0, 2);
}

// ===========================================================================
// Searching and testing
// ===========================================================================

int QMBinarySearch(const int* piData, int iValue, int iStartIndex, int iStopIndex, int* piInsertionIndex)
{
    // A negative start ends the call before piInsertionIndex is written. A null array goes on to
    // the sorter, which sets the insertion index to 0 and returns -1.
    if (piData && iStartIndex < 0) {
        QDL_ASSERT(iStartIndex >= 0);
        return -1;
    }
    QMSorterTemplate<int> sorter;
    return sorter.BinarySearch(piData, &iValue, iStartIndex, iStopIndex, piInsertionIndex);
}

namespace {

// Matches by exact equality, without a tolerance. An empty range is reported by the second
// assertion but still searched, which yields iStartIndex as the insertion index.
template <class T>
int FloatBinarySearch(const T* pData, T value, int iStartIndex, int iStopIndex, int* piInsertionIndex)
{
    QDL_ASSERT(iStartIndex >= 0);
    QDL_ASSERT(iStopIndex >= iStartIndex);
    if (pData && iStartIndex < 0) return -1;
    QMSorterTemplate<T> sorter;
    return sorter.BinarySearch(pData, &value, iStartIndex, iStopIndex, piInsertionIndex);
}

} // namespace

int QMBinarySearch(const float* pfData, float fValue, int iStartIndex, int iStopIndex, int* piInsertionIndex)
{
    QDL_ASSERT(pfData);
    return FloatBinarySearch(pfData, fValue, iStartIndex, iStopIndex, piInsertionIndex);
}

int QMBinarySearch(const double* pdData, double dValue, int iStartIndex, int iStopIndex, int* piInsertionIndex)
{
    QDL_ASSERT(pdData);
    return FloatBinarySearch(pdData, dValue, iStartIndex, iStopIndex, piInsertionIndex);
}

// Result and piPos are positions in piIndices, not in piKeys. With keys {30, 10, 20}, indices {1,
// 2, 0} and the value 20 the result is 1, and piIndices[1] = 2 leads to the key. The keys must
// ascend when read through the indices.
int QMBinarySearch(const int* piKeys, const int* piIndices, int iValue, int iStartIndex, int iStopIndex, int* piPos)
{
    // These early returns leave piPos unwritten.
    if (!piKeys || !piIndices) return -1;
    if (iStartIndex < 0) {
        QDL_ASSERT(iStartIndex >= 0);
        return -1;
    }
    int lo = iStartIndex;
    int hi = iStopIndex;
    int iPos;
    int iResult = -1;
    for (;;) {
        if (hi < lo) {
            iPos = lo;
            break;
        }
        if (lo == hi) {
            const int key = piKeys[piIndices[lo]];
            if (key == iValue) iResult = iPos = lo;
            else iPos = iValue < key ? lo : lo + 1;
            break;
        }
        const int mid = lo + (hi - lo) / 2;
        const int key = piKeys[piIndices[mid]];
        if (key == iValue) {
            iResult = iPos = mid;
            break;
        }
        if (iValue < key) hi = mid - 1;
        else lo = mid + 1;
    }
    if (piPos) *piPos = iPos;
    return iResult;
}

// Equal neighbours count as sorted, and so do a null array and fewer than two values.
bool QMIsSorted(const int* piValues, int iNumValues)
{
    if (!piValues) return true;
    for (int i = 1; i < iNumValues; ++i)
        if (piValues[i] < piValues[i - 1]) return false;
    return true;
}

bool QMIsSorted(const int* piKeys, const int* piIndices, int iNumValues)
{
    if (!piKeys || !piIndices) return true;
    for (int i = 1; i < iNumValues; ++i)
        if (piKeys[piIndices[i]] < piKeys[piIndices[i - 1]]) return false;
    return true;
}

namespace {

template <class T>
int FindNth(const T* pData, int iCount, T value, int iOccurrence)
{
    // Occurrences count from 1. The counter drops only on a match: in {4, 7, 4} the second 4 is
    // found at position 2.
    if (!pData || iOccurrence <= 0) return -1;
    for (int i = 0; i < iCount; ++i)
        if (pData[i] == value && --iOccurrence == 0) return i;
    return -1;
}

} // namespace

int QMFindNthOccurrence(const int* piArray, int iNumElmts, int iValue, int iOccurrence)
{
    return FindNth(piArray, iNumElmts, iValue, iOccurrence);
}

int QMFindNthOccurrence(const char* pData, int iLength, char c, int iOccurrence)
{
    return FindNth(pData, iLength, c, iOccurrence);
}

int QMFindCyclicPair(int iA, int iB, const int* piArray, int iNumElmts)
{
    if (!piArray) return -1;
    for (int i = 0; i < iNumElmts; ++i) {
        const int v0 = piArray[i];
        // The last element pairs with the first, so {5, 8, 9} contains the pair (5, 9) at position
        // 2. Either direction matches.
        const int v1 = piArray[i + 1 < iNumElmts ? i + 1 : 0];
        if ((v0 == iA && v1 == iB) || (v0 == iB && v1 == iA)) return i;
    }
    return -1;
}

// ===========================================================================
// Lists
// ===========================================================================

void QMInitIndices(int* piArray, int iNumElmts)
{
    QDL_ASSERT(piArray);
    QDL_ASSERT(iNumElmts > 0);
    if (!piArray) return;
    for (int i = 0; i < iNumElmts; ++i) piArray[i] = i;
}

// Returns true only when the value went in. The caller keeps the count and must raise it by one
// after a true result.
bool QMInsertIntoSortedList(int* piList, int iValue, int iNumEntriesInList, int iMaxEntriesInList, bool bUnique)
{
    QDL_ASSERT(piList);
    QDL_ASSERT(iNumEntriesInList < iMaxEntriesInList);
    QDL_ASSERT(iNumEntriesInList >= 0);
    if (!piList || iNumEntriesInList >= iMaxEntriesInList || iNumEntriesInList < 0) return false;

    int iInsertionIndex = 0;
    if (iNumEntriesInList > 0) {
        const int iFound = QMBinarySearch(piList, iValue, 0, iNumEntriesInList - 1, &iInsertionIndex);
        // Tested before anything moves, so a rejected duplicate leaves the list untouched.
        if (bUnique && iFound >= 0) return false;
    }
    // Source and target overlap, which memmove allows and memcpy does not. Inserting 6 into {2, 5,
    // 9} finds index 2 and moves one value, giving {2, 5, 6, 9}.
    std::memmove(piList + iInsertionIndex + 1, piList + iInsertionIndex,
                 static_cast<size_t>(iNumEntriesInList - iInsertionIndex) * sizeof(int));
    piList[iInsertionIndex] = iValue;
    return true;
}

namespace {

// Keeps the first key and each key that differs from its predecessor; the
// predecessor is held apart, so piDest may be the source itself.
template <class KEY>
int KeepRunHeads(int iNumElmts, KEY key, int* piDest)
{
    if (iNumElmts <= 0) return 0;
    int iPrev = key(0);
    int iKept = 0;
    // A null piDest turns the call into a pure count, which can be used to size the result.
    if (piDest) piDest[iKept] = iPrev;
    ++iKept;
    for (int i = 1; i < iNumElmts; ++i) {
        const int v = key(i);
        // Compares with the direct predecessor alone: {3, 3, 5, 3} becomes {3, 5, 3}. To get
        // unique values the input must be sorted.
        if (v != iPrev) {
            if (piDest) piDest[iKept] = v;
            ++iKept;
        }
        iPrev = v;
    }
    return iKept;
}

template <class KEY>
int Runs(int iNumElmts, KEY key, QMValueRun* pRuns)
{
    // pRuns needs room for as many runs as there are elements, the case where no two neighbours
    // are equal. {4, 4, 7} gives value 4 over 0 .. 1 and value 7 over 2 .. 2, and returns 2.
    if (iNumElmts <= 0 || !pRuns) return 0;
    int iNumRuns = 0;
    pRuns[0].iValue = key(0);
    pRuns[0].iFirst = 0;
    for (int i = 1; i < iNumElmts; ++i) {
        const int v = key(i);
        if (v != pRuns[iNumRuns].iValue) {
            pRuns[iNumRuns].iLast = i - 1;
            ++iNumRuns;
            pRuns[iNumRuns].iValue = v;
            pRuns[iNumRuns].iFirst = i;
        }
    }
    // No change of value follows the last run, so it is closed here.
    pRuns[iNumRuns].iLast = iNumElmts - 1;
    return iNumRuns + 1;
}

} // namespace

int QMRemoveDuplicates(const int* piSource, int iNumElmts, int* piDest)
{
    if (!piSource) return 0;
    return KeepRunHeads(iNumElmts, [piSource](int i) { return piSource[i]; }, piDest);
}

// piDest must not overlap piKeys: the keys are read in index order, so an early write could
// replace a key that is still to be read.
int QMRemoveDuplicates(const int* piKeys, const int* piIndices, int iNumElmts, int* piDest)
{
    if (!piKeys || !piIndices) return 0;
    return KeepRunHeads(iNumElmts, [piKeys, piIndices](int i) { return piKeys[piIndices[i]]; }, piDest);
}

int QMGetValueRuns(const int* piValues, int iNumElmts, QMValueRun* pRuns)
{
    return QMGetValueRuns(piValues, nullptr, iNumElmts, pRuns);
}

int QMGetValueRuns(const int* piKeys, const int* piIndices, int iNumElmts, QMValueRun* pRuns)
{
    if (!piKeys) return 0;
    if (piIndices) return Runs(iNumElmts, [piKeys, piIndices](int i) { return piKeys[piIndices[i]]; }, pRuns);
    return Runs(iNumElmts, [piKeys](int i) { return piKeys[i]; }, pRuns);
}

// Collects the values in a sorted list that grows by 200 entries, and returns their number or -1
// when memory runs out. piResult is written only at the end, so a failure leaves it untouched.
int QMGetUniqueSorted(const int* piValues, int iNumElmts, int* piResult)
{
    const int kStep = 200;
    int iCapacity = kStep;
    std::unique_ptr<int[]> list(new (std::nothrow) int[iCapacity]);
    if (!list) return -1;
    int iNum = 0;
    for (int i = 0; piValues && i < iNumElmts; ++i) {
        if (!QMInsertIntoSortedList(list.get(), piValues[i], iNum, iCapacity, true)) continue;
        // Grows as soon as the list is full, because the insert refuses a full list. That way a
        // false result above can only mean a duplicate.
        if (++iNum < iCapacity) continue;
        if (iCapacity > INT_MAX - kStep) return -1;
        std::unique_ptr<int[]> grown(new (std::nothrow) int[iCapacity + kStep]);
        if (!grown) return -1;
        // Must precede the move below, which frees the old list.
        std::memcpy(grown.get(), list.get(), static_cast<size_t>(iNum) * sizeof(int));
        list = std::move(grown);
        iCapacity += kStep;
    }
    if (piResult && iNum > 0) std::memcpy(piResult, list.get(), static_cast<size_t>(iNum) * sizeof(int));
    return iNum;
}

// Equal values have equal remainders and share a bucket, so removing duplicates bucket by bucket
// is enough. The result ascends within each bucket but not as a whole: {5, 2, 8, 2} with 2 buckets
// gives 2, 8, 5 and returns 3.
int QMGetUniqueHashed(const int* piValues, int iNumElmts, int iNumBuckets, int* piResult)
{
    if (!piValues || iNumElmts <= 0) return 0;
    // A bucket count outside 1 .. iNumElmts - 1 is replaced by one bucket per element.
    const int iBuckets = (iNumBuckets > 0 && iNumBuckets < iNumElmts) ? iNumBuckets : iNumElmts;
    QMIntHashTable hash;
    hash.Init(iNumElmts, iBuckets);
    for (int i = 0; i < iNumElmts; ++i) hash.AddValue(piValues[i]);

    // Sized for the case that all values fall into one bucket.
    std::unique_ptr<int[]> scratch(new int[static_cast<size_t>(iNumElmts)]);
    int iTotal = 0;
    for (int b = 0; b < iBuckets; ++b) {
        int k = 0;
        for (const QMIntHashEntry* e = hash.GetFirstEntry(b); e && k < iNumElmts; e = e->pNext)
            scratch[k++] = e->iValue;
        if (k == 0) continue;
        QMInsertionSort(scratch.get(), k);
        // Sorting first brings equal values together, as the removal needs. Each bucket's values
        // are appended behind those of the buckets before it.
        iTotal += QMRemoveDuplicates(scratch.get(), k, piResult ? piResult + iTotal : nullptr);
    }
    return iTotal;
}

// ===========================================================================
// QMIntHashTable
// ===========================================================================

namespace {

QMIntHashEntry* AllocateEntries(int iNumEntries)
{
    return new (std::nothrow) QMIntHashEntry[static_cast<size_t>(iNumEntries)];
}

// One allocator shared by all tables.
QMIntHashTable::BufferAllocator s_pfnAllocateBuffer = AllocateEntries;

void LogOutOfMemory(const char* szWhat)
{
    qdl::Logger* logger = qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct"));
    QDL_LOG_ERROR(logger, qdl::String(szWhat));
}

} // namespace

// Free releases the buffers with delete[], so a replacement must allocate with new[], and it must
// return null on failure. Passing null brings back the default; the returned previous allocator
// lets a caller restore it.
QMIntHashTable::BufferAllocator QMIntHashTable::SetBufferAllocator(BufferAllocator pfnAllocate)
{
    BufferAllocator pfnOld = s_pfnAllocateBuffer;
    s_pfnAllocateBuffer = pfnAllocate ? pfnAllocate : AllocateEntries;
    return pfnOld;
}

QMIntHashTable::QMIntHashTable()
    : m_ppTable(nullptr), m_iHashBufferSize(10000), m_iNewHashIndex(0), m_iHashSize(0), m_iMaxElements(0)
{
}

QMIntHashTable::~QMIntHashTable()
{
    Free();
}

// Discards any earlier contents. A maximum of -1 means no limit: no buffer is allocated up front
// and Insert adds them on demand. A maximum of 0 makes Insert refuse every value.
void QMIntHashTable::Init(int iMaxElements, int iHashSize)
{
    Free();
    m_iMaxElements = iMaxElements;
    m_iHashSize = iHashSize;
    if (iHashSize > 0) {
        // The trailing parentheses set all bucket heads to null, which is what ends each chain.
        m_ppTable = new (std::nothrow) QMIntHashEntry*[static_cast<size_t>(iHashSize)]();
        if (!m_ppTable) {
            m_iHashSize = 0;
            LogOutOfMemory("QMIntHashTable: out of memory for the bucket table; the table holds no values");
        }
    }
    if (iMaxElements > 0) {
        const int iNumBuffers = (iMaxElements - 1) / m_iHashBufferSize + 1;
        for (int b = 0; b < iNumBuffers; ++b) {
            // The last buffer gets just the remainder: 25000 elements make buffers of 10000, 10000
            // and 5000. The maximum checked in Insert keeps the index from running past the short
            // one.
            const int iSize = (b == iNumBuffers - 1) ? (iMaxElements - 1) % m_iHashBufferSize + 1 : m_iHashBufferSize;
            QMIntHashEntry* pBuffer = s_pfnAllocateBuffer(iSize);
            if (!pBuffer) {
                // Insert allocates the missing buffers when it needs them.
                LogOutOfMemory("QMIntHashTable: out of memory for the entry buffers; they are allocated when needed");
                break;
            }
            m_apBuffers.Add(pBuffer);
        }
    }
    m_iNewHashIndex = 0;
}

// The entries live inside the buffers, so no chain has to be walked. Entry pointers handed out
// earlier become invalid. m_iHashBufferSize is kept because Init and Insert divide by it.
void QMIntHashTable::Free()
{
    for (int b = 0; b < m_apBuffers.GetSize(); ++b) delete[] m_apBuffers.GetAt(b);
    m_apBuffers.RemoveAll();
    delete[] m_ppTable;
    m_ppTable = nullptr;
    m_iNewHashIndex = 0;
    m_iHashSize = 0;
    m_iMaxElements = 0;
}

bool QMIntHashTable::Insert(int iHashIndex, int iValue)
{
    QDL_ASSERT(m_ppTable);
    if (!m_ppTable) return false;
    QDL_ASSERT(iHashIndex >= 0 && iHashIndex < m_iHashSize);
    if (!(iHashIndex >= 0 && iHashIndex < m_iHashSize)) return false;
    QDL_ASSERT((m_iMaxElements == -1) || (m_iNewHashIndex < m_iMaxElements));
    if (!((m_iMaxElements == -1) || (m_iNewHashIndex < m_iMaxElements))) return false;
    QDL_ASSERT(m_iNewHashIndex < INT_MAX);
    if (m_iNewHashIndex == INT_MAX) return false;

    // Entries are numbered across all buffers: with 10000 per buffer, index 10003 is slot 3 of
    // buffer 1.
    const int iBufferIdx = m_iNewHashIndex / m_iHashBufferSize;
    const int iBufferLocalIdx = m_iNewHashIndex % m_iHashBufferSize;
    QDL_ASSERT(iBufferIdx <= m_apBuffers.GetSize());
    if (iBufferIdx == m_apBuffers.GetSize()) {
        QMIntHashEntry* pBuffer = s_pfnAllocateBuffer(m_iHashBufferSize);
        if (!pBuffer) {
            LogOutOfMemory("QMIntHashTable: out of memory for an entry buffer; the value is not inserted");
            return false;
        }
        // Growing adds a buffer and does not move the existing ones, so the entry pointers in the
        // chains stay valid.
        m_apBuffers.Add(pBuffer);
    }
    QDL_ASSERT(iBufferIdx < m_apBuffers.GetSize());
    QDL_ASSERT(iBufferLocalIdx < m_iHashBufferSize);
    if (iBufferIdx >= m_apBuffers.GetSize()) return false;

    QMIntHashEntry* pEntry = m_apBuffers.GetAt(iBufferIdx) + iBufferLocalIdx;
    pEntry->iValue = iValue;
    // Links the old chain behind the new entry before the head changes; the other way round the
    // chain would be lost. A bucket therefore lists its newest value first.
    pEntry->pNext = m_ppTable[iHashIndex];
    m_ppTable[iHashIndex] = pEntry;
    // Counted only after success, so a failed insert uses up no slot.
    ++m_iNewHashIndex;
    return true;
}

// Picks the bucket by remainder: with 7 buckets the value 23 goes to bucket 2. Adding a value
// twice makes two entries, as nothing looks for duplicates.
bool QMIntHashTable::AddValue(int iValue)
{
    // Without buckets Insert reports the missing table.
    return Insert(m_iHashSize > 0 ? iValue % m_iHashSize : -1, iValue);
}

bool QMIntHashTable::BucketValid(int iHashIndex) const
{
    QDL_ASSERT(iHashIndex >= 0 && iHashIndex < m_iHashSize);
    return m_ppTable && iHashIndex >= 0 && iHashIndex < m_iHashSize;
}

bool QMIntHashTable::GetValues(int iHashIndex, QMIntArray* paiValues) const
{
    QDL_ASSERT(paiValues);
    if (!paiValues) return false;
    // Cleared before the bucket check, so an invalid bucket leaves an empty array and not old
    // values.
    paiValues->SetNumItems(0);
    if (!BucketValid(iHashIndex)) return false;
    for (const QMIntHashEntry* e = m_ppTable[iHashIndex]; e; e = e->pNext) paiValues->Append(e->iValue);
    return true;
}

// Null stands for an empty bucket as well as an invalid one. The entries belong to the table and
// last until the next Init or Free.
const QMIntHashEntry* QMIntHashTable::GetFirstEntry(int iHashIndex) const
{
    return BucketValid(iHashIndex) ? m_ppTable[iHashIndex] : nullptr;
}

QMIntHashEntry* QMIntHashTable::GetFirstEntry(int iHashIndex)
{
    return BucketValid(iHashIndex) ? m_ppTable[iHashIndex] : nullptr;
}
