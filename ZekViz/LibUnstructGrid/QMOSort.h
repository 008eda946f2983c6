#pragma once
// Sorting and searching over plain arrays, and the integer hash table.
//
// All orders are ascending. The arrays belong to the caller; the functions
// allocate only the temporary buffers their comments name. Apart from the
// integer quick sort, each sort builds a local QMSorterTemplate for the call.
// The wrappers assert their pointers by parameter name and then do nothing
// with a null pointer; a count of 0 or less sorts and finds nothing.

#include "QMOCoord.h"
#include "QMOSorterTemplate.h"
#include "QMOString.h"
#include "QMOTemplateArray.h"
#include "QMOVector.h"

class QMIntArray;

// ---------------------------------------------------------------------------
// Sorting in place
// ---------------------------------------------------------------------------

// Stable sorts (bubble sort, insertion sort).
void QMBubbleSort(int* piArray, int iNumElmts);
void QMBubbleSort(float* pfArray, int iNumElmts);
void QMInsertionSort(int* piArray, int iNumElmts);
void QMInsertionSort(float* pfArray, int iNumElmts);

// Quick sorts; equal elements may change order. The int sort takes the median
// of three as pivot, the others the middle element.
void QMQuickSort(int* piKeys, int iNumKeys);
void QMQuickSort(long long* piKeys, int iNumKeys);
void QMQuickSort(float* pfKeys, int iNumKeys);
void QMQuickSort(double* pdKeys, int iNumKeys);
// Empty and null strings first, then by character codes (case-sensitive).
void QMQuickSort(QMString* psKeys, int iNumKeys);

// The name the typed arrays' Sort uses.
inline void QMSort(int* piKeys, int iNumKeys) { QMQuickSort(piKeys, iNumKeys); }
inline void QMSort(float* pfKeys, int iNumKeys) { QMQuickSort(pfKeys, iNumKeys); }
inline void QMSort(double* pdKeys, int iNumKeys) { QMQuickSort(pdKeys, iNumKeys); }
inline void QMSort(QMString* psKeys, int iNumItems) { QMQuickSort(psKeys, iNumItems); }

// Index sorts: piIndices[0 .. n-1] is overwritten with the permutation of
// 0 .. n-1 under which the keys ascend; the keys do not move.
void QMSortIndices(const int* piKeys, int* piIndices, int iNumElmts);
void QMSortIndices(const float* pfKeys, int* piIndices, int iNumElmts);
void QMSortIndices(const double* pdKeys, int* piIndices, int iNumElmts);
void QMSortIndices(const QMString* psKeys, int* piIndices, int iNumItems);
// Lexicographic by the components piSortOrder[0], [1], [2] (0 = x, 1 = y, 2 = z).
void QMSortIndices(const QMVector* pKeys, int* piIndices, int iNumItems, const int* piSortOrder);
// By x, then y (bSortByXFirst), or by y, then x.
void QMSortIndices(const QMIntCoord2D* pKeys, int* piIndices, int iNumItems, bool bSortByXFirst);

// ---------------------------------------------------------------------------
// Searching and testing
// ---------------------------------------------------------------------------

// Bisection over the ascending elements iStartIndex .. iStopIndex: the index
// of an equal element (not necessarily the first of several) or -1.
// *piInsertionIndex (may be null) receives that index, or where the value
// would keep the order: 0 for a null array, iStartIndex for an empty range.
// A negative iStartIndex is reported ("iStartIndex >= 0") and finds nothing.
int QMBinarySearch(const int* piData, int iValue, int iStartIndex, int iStopIndex, int* piInsertionIndex = nullptr);
// The same with exact equality; assert "pfData" / "pdData", "iStartIndex >= 0"
// and "iStopIndex >= iStartIndex".
int QMBinarySearch(const float* pfData, float fValue, int iStartIndex, int iStopIndex, int* piInsertionIndex = nullptr);
int QMBinarySearch(const double* pdData, double dValue, int iStartIndex, int iStopIndex,
                   int* piInsertionIndex = nullptr);
// Through an index array: positions k (iStartIndex .. iStopIndex) of
// piIndices, comparing piKeys[piIndices[k]]; the result and *piPos are such
// positions. A null piKeys or piIndices gives -1 and leaves *piPos alone.
int QMBinarySearch(const int* piKeys, const int* piIndices, int iValue, int iStartIndex, int iStopIndex,
                   int* piPos = nullptr);
// The name the typed arrays' lookups use.
inline int QMBinarySearchIndexed(const int* piData, const int* piIndices, int iValue, int iStartIndex,
                                 int iStopIndex, int* piPos = nullptr)
{
    return QMBinarySearch(piData, piIndices, iValue, iStartIndex, iStopIndex, piPos);
}

// True when no value is smaller than the one before it (also for n < 2).
bool QMIsSorted(const int* piValues, int iNumValues);
bool QMIsSorted(const int* piKeys, const int* piIndices, int iNumValues);

// Position of the iOccurrence-th element equal to the value (1 = the first),
// or -1; an occurrence of 0 or less gives -1.
int QMFindNthOccurrence(const int* piArray, int iNumElmts, int iValue, int iOccurrence);
int QMFindNthOccurrence(const char* pData, int iLength, char c, int iOccurrence);
// The first position i at which (piArray[i], piArray[i+1]), the last element
// pairing with the first, is (iA, iB) or (iB, iA); -1 when none or for null.
int QMFindCyclicPair(int iA, int iB, const int* piArray, int iNumElmts);

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

// piArray[i] = i; asserts "piArray" and "iNumElmts > 0".
void QMInitIndices(int* piArray, int iNumElmts);

// Inserts iValue into the ascending list of iNumEntriesInList entries, which
// has room for iMaxEntriesInList; with bUnique, not when present. True when
// inserted. A full list or a negative count is reported and left unchanged.
bool QMInsertIntoSortedList(int* piList, int iValue, int iNumEntriesInList, int iMaxEntriesInList, bool bUnique);

// Keeps the first value and every value that differs from its predecessor
// (in the source), written in order to piDest when it is not null (piDest may
// be piSource). The number kept.
int QMRemoveDuplicates(const int* piSource, int iNumElmts, int* piDest);
// The same over piKeys[piIndices[i]]; the kept key values are written.
int QMRemoveDuplicates(const int* piKeys, const int* piIndices, int iNumElmts, int* piDest);

// A run of equal neighbouring values: the value and its first and last position.
struct QMValueRun {
    int iValue;
    int iFirst;
    int iLast;
};

// Splits the values into runs of equal neighbours; pRuns needs room for
// iNumElmts runs. The number of runs. piIndices null reads the keys directly.
int QMGetValueRuns(const int* piValues, int iNumElmts, QMValueRun* pRuns);
int QMGetValueRuns(const int* piKeys, const int* piIndices, int iNumElmts, QMValueRun* pRuns);

// The distinct values, ascending, into piResult (may be null); their number,
// or -1 when the working list (grown 200 values at a time) cannot be
// allocated, in which case nothing has been written.
int QMGetUniqueSorted(const int* piValues, int iNumElmts, int* piResult);
// The distinct values (each 0 or more) grouped by bucket (value mod the bucket
// count, ascending) and ascending within a bucket, into piResult (may be
// null); their number. iNumBuckets outside 1 .. n-1 means n buckets.
int QMGetUniqueHashed(const int* piValues, int iNumElmts, int iNumBuckets, int* piResult);

// ---------------------------------------------------------------------------
// QMIntHashTable
// ---------------------------------------------------------------------------

// An entry of a bucket's chain.
struct QMIntHashEntry {
    QMIntHashEntry() : iValue(0), pNext(nullptr) {}
    int iValue;
    QMIntHashEntry* pNext;
};

// A chained hash table from a bucket index to int values. Entries come from
// buffers of 10000 (with a known maximum, all allocated by Init, the last one
// cut to the remainder) and are released only all together. A bucket lists
// its values newest first. Not for use by two threads at once.
class QMIntHashTable {
public:
    QMIntHashTable();
    ~QMIntHashTable();

    // Discards everything, then prepares iHashSize empty buckets for at most
    // iMaxElements values (-1: unlimited). A bucket table or buffer that cannot
    // be allocated is logged; the table then takes fewer values (no buckets:
    // none).
    void Init(int iMaxElements, int iHashSize);
    // Releases buckets and buffers; the table is empty and needs Init again.
    void Free();

    // Puts iValue at the head of bucket iHashIndex. Reports "m_ppTable" before
    // Init, "iHashIndex >= 0 && iHashIndex < m_iHashSize" and
    // "(m_iMaxElements == -1) || (m_iNewHashIndex < m_iMaxElements)", and
    // inserts nothing then. When a new buffer cannot be allocated, the failure
    // is logged and the value is not inserted; the values held stay. True when
    // inserted.
    bool Insert(int iHashIndex, int iValue);
    // Insert (iValue % bucket count, iValue); a negative value gives a
    // negative bucket index, which Insert reports.
    bool AddValue(int iValue);

    // Empties *paiValues (keeping its buffer) and appends the bucket's values
    // newest first. Reports "paiValues" and returns false for null; false
    // also for a bucket outside the table (reported).
    bool GetValues(int iHashIndex, QMIntArray* paiValues) const;

    // The bucket's first entry, or null; follow pNext for the rest. Asserts
    // "iHashIndex >= 0 && iHashIndex < m_iHashSize".
    const QMIntHashEntry* GetFirstEntry(int iHashIndex) const;
    QMIntHashEntry* GetFirstEntry(int iHashIndex);

    // Allocates the zeroed entry buffers (null on failure); tests replace it to
    // exercise the failure paths. Returns the previous function.
    typedef QMIntHashEntry* (*BufferAllocator)(int iNumEntries);
    static BufferAllocator SetBufferAllocator(BufferAllocator pfnAllocate);

private:
    QMIntHashTable(const QMIntHashTable&) = delete;
    QMIntHashTable& operator=(const QMIntHashTable&) = delete;
    bool BucketValid(int iHashIndex) const;

    QMIntHashEntry** m_ppTable;
    QMOArray<QMIntHashEntry*, QMIntHashEntry*> m_apBuffers;
    int m_iHashBufferSize;
    int m_iNewHashIndex;
    int m_iHashSize;
    int m_iMaxElements;
};
