#pragma once
// QMSorterTemplate<T>: the grid library's sorting engine.
//
// A sorter sorts a caller's array in place, or a caller's index array by the
// keys its entries point at, and binary-searches sorted arrays. The order comes
// from the virtual IsLess / IsGreater, so one body serves every element type.
// The sorter never owns the arrays: an entry point stores the caller's pointers
// for the length of the call and clears them before it returns, so a sorter
// serves one call at a time.
//
// Ranges of 33 elements or more are split by Hoare partitioning around the
// middle element; ranges of 32 or fewer are finished by insertion sort. A
// range still unsorted after 2 log2(n) splits (data that defeats the middle
// pivot) is finished by heap sort, so a sort never takes quadratic time and
// recurses at most log2(n) deep. The quick sorts do not keep equal elements
// in order; InsertionSort and BubbleSort do.
//
// The member definitions live in QMOSort.cpp, which instantiates the template
// for int, long long, float, double, QMIntCoord2D, QMString and QMVector.
// Comparisons are exact; a not-a-number is neither less nor greater.

class QMIntCoord2D;
class QMString;
class QMVector;

template <class T>
class QMSorterTemplate {
public:
    QMSorterTemplate();
    virtual ~QMSorterTemplate();

    // a sorts after b / before b.
    virtual bool IsGreater(const T& a, const T& b) const;
    virtual bool IsLess(const T& a, const T& b) const;
    // Exact equality (operator==); the test of BinarySearch.
    bool IsEqual(const T& a, const T& b) const;

    // The priority of the components of compound elements (0 = x, 1 = y,
    // 2 = z); {0, 1, 2} after construction. QMIntCoord2D looks only at the
    // first entry: 0 sorts by x first, anything else by y first.
    void SetSortOrder(int iFirst, int iSecond, int iThird);

    // Quick sort of pData[0 .. iNumItems-1]; asserts "pData" and "iNumItems > 0"
    // and sorts nothing when either fails.
    void Sort(T* pData, int iNumItems);
    // Reorders piIndices[0 .. iNumItems-1] (filled by the caller) so that
    // pKeys[piIndices[0]], pKeys[piIndices[1]], ... ascend; the keys do not
    // move. Asserts "pKeys", "piIndices" and "iNumItems > 0".
    void Sort(const T* pKeys, int* piIndices, int iNumItems);
    // Stable sorts of the whole array; same assertions as the data Sort.
    void InsertionSort(T* pData, int iNumItems);
    void BubbleSort(T* pData, int iNumItems);

    // Bisection over the ascending elements iStartIndex .. iStopIndex: the
    // index of an element equal to *pValue (not necessarily the first of
    // several), or -1. *piInsertIndex (when given) receives that index, or the
    // index at which *pValue would keep the order: 0 for a null pData,
    // iStartIndex for an empty range.
    int BinarySearch(const T* pData, const T* pValue, int iStartIndex, int iStopIndex, int* piInsertIndex) const;

    // Clears the three array pointers.
    void Reset();

protected:
    // The range operations work on the pointers an entry point has set;
    // bounds are inclusive. Element k is m_pKeys[m_piIndices[k]] in an index
    // sort, m_pData[k] otherwise.
    void QuickSortRange(int iLow, int iHigh);
    void QuickSortRange(int iLow, int iHigh, int iDepthBudget);
    void HeapSortRange(int iLow, int iHigh);
    int Partition(int iLow, int iHigh);
    void InsertionSortRange(int iLow, int iHigh);
    void InsertionSortIndicesRange(int iLow, int iHigh);
    void BubbleSortRange(int iLow, int iHigh);
    void SwapData(int a, int b);
    void SwapIndices(int a, int b);

    T* m_pData;
    const T* m_pKeys;
    int* m_piIndices;
    int m_aiSortOrder[3];

private:
    // The frame of the data sorts: checks, sets m_pData, runs pfnRange over
    // the whole array, clears the pointers.
    void RunDataSort(T* pData, int iNumItems, void (QMSorterTemplate::*pfnRange)(int, int));
    const T& Element(int k) const { return m_piIndices ? m_pKeys[m_piIndices[k]] : m_pData[k]; }
    QMSorterTemplate(const QMSorterTemplate&) = delete;
    QMSorterTemplate& operator=(const QMSorterTemplate&) = delete;
};

// The compound keys compare component by component in m_aiSortOrder.
template <>
bool QMSorterTemplate<QMIntCoord2D>::IsGreater(const QMIntCoord2D& a, const QMIntCoord2D& b) const;
template <>
bool QMSorterTemplate<QMIntCoord2D>::IsLess(const QMIntCoord2D& a, const QMIntCoord2D& b) const;
template <>
bool QMSorterTemplate<QMVector>::IsGreater(const QMVector& a, const QMVector& b) const;
template <>
bool QMSorterTemplate<QMVector>::IsLess(const QMVector& a, const QMVector& b) const;

extern template class QMSorterTemplate<int>;
extern template class QMSorterTemplate<long long>;
extern template class QMSorterTemplate<float>;
extern template class QMSorterTemplate<double>;
extern template class QMSorterTemplate<QMIntCoord2D>;
extern template class QMSorterTemplate<QMString>;
extern template class QMSorterTemplate<QMVector>;
