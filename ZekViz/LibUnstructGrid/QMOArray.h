#pragma once
// The QMArray family: growable arrays of one item type each (int, float,
// double, byte, QMString, QMVector, QMVectorFloat, QMMatrix4), and the id
// pair arrays QMResultIDArray and QMGeometryPartIDArray.
//
// Storage: one contiguous buffer of m_iNumAllocated slots from array new of
// the item type, released with array delete. Slots from the item count on
// hold no items (uninitialised for the plain types, null strings for
// QMStringArray). Plain items are copied as raw memory; strings by assignment.
//
// Ownership: the array owns a buffer it allocated and one handed over with
// AttachData; a buffer lent with SetSharedData is never released or
// reallocated (the members that would reallocate it report "!m_bSharedData"
// and change nothing); DetachData hands the buffer back to the caller, who
// releases it with array delete.
//
// Growth: the automatic grow step (m_iGrowBy negative) is one eighth of the
// allocation, clamped to 4 .. 1024 slots; appending one by one to a new array
// allocates 4, 8, ..., 40, 45, 50, 56, 63, 70, ... slots. Beyond 8192 slots
// the buffer underneath grows by an eighth, so appending stays amortized
// constant time. Bulk members cost one pass and at most one allocation.
//
// Failed preconditions are reported through the framework's assertion with
// the texts given at each member. When the action lets execution continue,
// the member changes nothing (or stops where a comment says) and returns its
// failure value: -1 from searches, false, null, a default item; Get and
// operator[] then refer to a default item outside the array. Nothing outside
// the allocation is ever read or written. No member logs; allocation failure
// throws std::bad_alloc with the array unchanged.
//
// The arrays are plain value containers: no locking; not for two threads at
// once.

#include "QMOCoord.h"
#include "QMOIds.h"
#include "QMOMath.h"
#include "QMOMatrix.h"
#include "QMORange.h"
#include "QMOString.h"
#include "QMOTypes.h"
#include "QMOVector.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>
#include <cstddef>

// ===========================================================================
// QMArray: the bookkeeping of every typed array
// ===========================================================================

class QMArray {
public:
    QMArray() : m_iNumItems(0), m_iNumAllocated(0), m_iGrowBy(-1), m_bSharedData(false), m_bItemsChanged(false) {}
    virtual ~QMArray() {}

    // A fresh buffer of exactly iNumItems slots (contents lost) unless the
    // allocation already has that size; the count becomes iNumItems or 0.
    // Reports "iNumItems > 0" (then: empty, no buffer, the given grow step)
    // and "!m_bSharedData".
    virtual void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false) = 0;
    // Reallocates to iNewSize slots (-1: the item count) keeping the first
    // slots; 0 frees. The item count is clamped to the allocation, or set to
    // it with bSetNumItems. Returns the new count with bSetNumItems, else 0.
    // Reports "(iNewSize > 0) || (iNewSize == -1)" and "!m_bSharedData".
    virtual int Resize(int iNewSize, int iGrowBy = -1, bool bSetNumItems = false) = 0;
    // Releases the buffer unless it is lent; the array becomes empty and not
    // shared. The grow step stays.
    virtual void Free() = 0;

    int GetNumItems() const { return m_iNumItems; }
    int GetNumAllocated() const { return m_iNumAllocated; }
    bool IsValidIndex(int iIndex) const { return iIndex >= 0 && iIndex < m_iNumItems; }
    // Sets the count without touching the items. Reports "iNumItems >= 0"
    // and "iNumItems <= m_iNumAllocated".
    void SetNumItems(int iNumItems)
    {
        QDL_ASSERT(iNumItems >= 0);
        QDL_ASSERT(iNumItems <= m_iNumAllocated);
        if (iNumItems < 0 || iNumItems > m_iNumAllocated) return;
        Touch();
        m_iNumItems = iNumItems;
    }
    // The grow step in effect: m_iGrowBy when it is 0 or more, else one eighth
    // of the allocation clamped to 4 .. 1024.
    int GetGrowBy() const
    {
        if (m_iGrowBy >= 0) return m_iGrowBy;
        const int iStep = m_iNumAllocated / 8;
        return iStep < 4 ? 4 : (iStep > 1024 ? 1024 : iStep);
    }

protected:
    // The derived classes copy the bookkeeping themselves.
    QMArray(const QMArray&) : QMArray() {}
    QMArray& operator=(const QMArray&) { return *this; }

    // Every member that may change items or the count calls it, as do the
    // accessors that hand out writable references; QMIntIndexArray takes it
    // as the sign that its permutation no longer describes the items.
    void Touch() { m_bItemsChanged = true; }

    // A range start within the items; reports
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems".
    bool CheckStartIndex(int iStartIndex) const
    {
        QDL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
        return iStartIndex >= 0 && iStartIndex < m_iNumItems;
    }
    // The range of a sorted search; reports
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems",
    // "iStopIndex >= 0 && iStopIndex < m_iNumItems" and "iStopIndex >= iStartIndex".
    bool CheckSearchRange(int iStartIndex, int iStopIndex) const
    {
        QDL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
        QDL_ASSERT(iStopIndex >= 0 && iStopIndex < m_iNumItems);
        QDL_ASSERT(iStopIndex >= iStartIndex);
        return iStartIndex >= 0 && iStopIndex >= iStartIndex && iStopIndex < m_iNumItems;
    }
    // The end (exclusive) of iNumItems items from iStartIndex: the item count
    // for a negative iNumItems or one that reaches past the last item.
    int GetRangeEnd(int iStartIndex, int iNumItems) const
    {
        if (iNumItems < 0 || static_cast<long long>(iStartIndex) + iNumItems > m_iNumItems) return m_iNumItems;
        return iStartIndex + iNumItems;
    }

    int m_iNumItems;
    int m_iNumAllocated;
    int m_iGrowBy;
    bool m_bSharedData;
    bool m_bItemsChanged;
};

// ===========================================================================
// Item traits: texts of the reports and the rules that differ by class
// ===========================================================================

// Report texts naming the item buffer (DATA) and the array parameter (ARR).
#define QM_ARRAY_TEXTS(DATA, ARR)                                                                                   \
    static constexpr const char* kData = DATA;                                                                      \
    static constexpr const char* kDataAndSource = DATA " && pData";                                                 \
    static constexpr const char* kAddArrayRoom = "(m_iNumItems + " ARR ".GetNumItems()) <= m_iNumAllocated";        \
    static constexpr const char* kCopyCountVsRest = "iNumItemsToCopy <= " ARR ".GetNumItems() - iStartSrcIndex";   \
    static constexpr const char* kSourceIndex = "iStartSrcIndex < " ARR ".GetNumItems()";                           \
    static constexpr const char* kCopyCount = "iNumItemsToCopy >= 0 && iNumItemsToCopy <= " ARR ".GetNumItems()";

// Rules: whether assignment takes the source's grow step, whether Resize
// stores the grow step only when it reallocates, whether SetAll reports a
// missing buffer, whether Append of an array refuses a lent buffer (one with
// room takes the items otherwise); Equal is the item comparison of
// operator==. A class's traits restate what differs from these.
template <class T>
struct QMArrayTraitsBase {
    typedef T Item;
    static constexpr bool kAssignTakesGrowBy = true;
    static constexpr bool kGrowByOnlyOnRealloc = false;
    static constexpr bool kSetAllNeedsBuffer = true;
    static constexpr bool kAppendArrayRefusesShared = true;
    static bool Equal(const T& a, const T& b) { return a == b; }
};

struct QMIntArrayTraits : QMArrayTraitsBase<int> {
    QM_ARRAY_TEXTS("m_piData", "aiValues")
    static constexpr bool kSetAllNeedsBuffer = false;
};

// Floating-point items: relative tolerance, undefined threshold and value.
template <class T, class MINMAXIDX>
struct QMRealTraitsBase : QMArrayTraitsBase<T> {
    typedef MINMAXIDX MinMaxIdx;
    QM_ARRAY_TEXTS("m_pfData", "afValues")
};

struct QMFloatArrayTraits : QMRealTraitsBase<float, QMFloatMinMaxIdx> {
    static constexpr float kTolerance = 1e-6f;
    static constexpr float kUndefinedThreshold = 2.99e38f;
    static constexpr float kUndefined = FLT_MAX;
    static bool IsUndefined(float f) { return QMIsUndefinedFloat(f); }
    static bool Equal(float a, float b) { return QMFeq(a, b, kTolerance); }
};

struct QMRealArrayTraits : QMRealTraitsBase<double, QMRealMinMaxIdx> {
    static constexpr double kTolerance = 1e-12;
    static constexpr double kUndefinedThreshold = 1e308;
    static constexpr double kUndefined = DBL_MAX;
    static bool IsUndefined(double d) { return QMIsUndefined(d); }
    static bool Equal(double a, double b) { return QMFeq(a, b, kTolerance); }
};

struct QMUbyteArrayTraits : QMArrayTraitsBase<unsigned char> {
    QM_ARRAY_TEXTS("m_pubData", "aubValues")
};

// Assignment keeps the target's grow step, which Resize stores only when it
// reallocates; Append of an array fills a lent buffer's room; a null string
// differs from an empty one.
struct QMStringArrayTraits : QMArrayTraitsBase<QMString> {
    QM_ARRAY_TEXTS("m_psData", "asValues")
    static constexpr bool kAssignTakesGrowBy = false;
    static constexpr bool kGrowByOnlyOnRealloc = true;
    static constexpr bool kAppendArrayRefusesShared = false;
    static bool Equal(const QMString& a, const QMString& b) { return !(a != b); }
};

// Geometric items: assignment keeps the target's grow step; exact equality.
template <class T>
struct QMGeometryTraitsBase : QMArrayTraitsBase<T> {
    QM_ARRAY_TEXTS("m_pData", "aValues")
    static constexpr bool kAssignTakesGrowBy = false;
};
struct QMVectorArrayTraits : QMGeometryTraitsBase<QMVector> {};
struct QMVectorFloatArrayTraits : QMGeometryTraitsBase<QMVectorFloat> {};
struct QMMatrix4ArrayTraits : QMGeometryTraitsBase<QMMatrix4> {};

#undef QM_ARRAY_TEXTS

// ===========================================================================
// QMTypedArray: the storage and growth rules shared by the family
// ===========================================================================

// The public members here are those of every class; the protected ones are
// published by the classes that have them (using-declarations).
template <class TRAITS>
class QMTypedArray : public QMArray {
public:
    typedef typename TRAITS::Item Item;

    QMTypedArray() : m_pData(nullptr), m_iCapacity(0) {}
    // Default construction followed by assignment.
    QMTypedArray(const QMTypedArray& other) : QMArray(), m_pData(nullptr), m_iCapacity(0) { Assign(other); }
    // A deep copy of every allocated slot with the source's allocation and
    // count (and grow step, where the class takes it). Reports
    // "!m_bSharedData" and "this != &other". A source without allocation frees.
    QMTypedArray& operator=(const QMTypedArray& other)
    {
        Assign(other);
        return *this;
    }
    ~QMTypedArray() override { ReleaseBuffer(); }

    // The item; reports "iIndex >= 0" and "iIndex < m_iNumItems".
    const Item& Get(int iIndex) const { return CheckIndex(iIndex) ? m_pData[iIndex] : DefaultItem(); }
    const Item& operator[](int iIndex) const { return Get(iIndex); }
    Item& operator[](int iIndex)
    {
        Touch();
        return CheckIndex(iIndex) ? m_pData[iIndex] : Scratch();
    }
    // Writes an existing item; same reports as Get.
    void Set(int iIndex, const Item& value)
    {
        Touch();
        if (CheckIndex(iIndex)) m_pData[iIndex] = value;
    }

    // Stores at index m_iNumItems without growth; reports
    // "m_iNumItems < m_iNumAllocated".
    void Add(const Item& value)
    {
        Touch();
        QDL_ASSERT(m_iNumItems < m_iNumAllocated);
        if (m_iNumItems < m_iNumAllocated) m_pData[m_iNumItems++] = value;
    }
    // SetGrow at index m_iNumItems; the new item's index, or -1.
    int Append(const Item& value)
    {
        Touch();
        if (m_iNumItems < m_iNumAllocated && !m_bSharedData) {
            m_pData[m_iNumItems] = value;
            return m_iNumItems++;
        }
        return SetGrow(m_iNumItems, value) ? m_iNumItems - 1 : -1;
    }
    // Stores at any index >= 0, growing the allocation to iIndex + grow step
    // when it is too small; the count becomes at least iIndex + 1 (the items
    // in between hold what their slots held). Reports "iIndex >= 0" and
    // "!m_bSharedData". True when stored.
    bool SetGrow(int iIndex, const Item& value);

    // Writes the value into every allocated slot; the count stays.
    void SetAll(const Item& value);
    // Copies iNumItems items to iStartDstIndex on, growing the allocation to
    // exactly the end when needed; the count becomes at least the end. pData
    // may point into this array. Reports "pData", "iNumItems >= 0",
    // "iStartDstIndex >= 0" (and "iStartDstIndex + iNumItems <= INT_MAX").
    void SetData(const Item* pData, int iNumItems, int iStartDstIndex);

    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false) override;
    int Resize(int iNewSize, int iGrowBy = -1, bool bSetNumItems = false) override;
    void Free() override;

protected:
    // Equal counts and pairwise equal items; allocation and grow step do not
    // take part.
    bool operator==(const QMTypedArray& other) const;
    bool operator!=(const QMTypedArray& other) const { return !(*this == other); }

    // The item's address; reports "iIndex >= 0 && iIndex < m_iNumItems" and
    // gives null then.
    Item* GetItemPointer(int iIndex)
    {
        Touch();
        return CheckItemPointer(iIndex) ? m_pData + iIndex : nullptr;
    }
    const Item* GetItemPointer(int iIndex) const { return CheckItemPointer(iIndex) ? m_pData + iIndex : nullptr; }
    // The buffer; null when nothing is allocated.
    Item* GetDataPointer()
    {
        Touch();
        return m_pData;
    }
    const Item* GetDataPointer() const { return m_pData; }

    // Copies all items of values behind the last item, without growth;
    // reports the room ("(m_iNumItems + aiValues.GetNumItems()) <= m_iNumAllocated").
    void Add(const QMTypedArray& values);
    // The same with growth to count + n + grow step when the room lacks;
    // reports "!m_bSharedData" (QMStringArray: only when it must grow).
    void Append(const QMTypedArray& values);
    // Raw-buffer forms; report the pointer (szPointer), "iNumItems >= 0" and,
    // for AddItems, "(m_iNumItems + iNumItems) <= m_iNumAllocated".
    void AddItems(const Item* pValues, int iNumItems, const char* szPointer);
    void AppendItems(const Item* pValues, int iNumItems, const char* szPointer);
    // Inserts before iIndex (at the end: Append); reports
    // "(iIndex >= 0) && (iIndex <= m_iNumItems)".
    void Insert(int iIndex, const Item& value);
    // Inserts all items of values before iStartIndex; reports
    // "(iStartIndex >= 0) && (iStartIndex <= m_iNumItems)".
    void Insert(int iStartIndex, const QMTypedArray& values);
    // Drops item 0, moves the others down and stores the value last; reports
    // "GetNumItems() > 0".
    void ShiftAppend(const Item& value);
    // Removes iNumItems items (-1: to the end) from iStartIndex; the
    // allocation stays. Reports "iStartIndex >= 0", "iNumItems >= 0" and
    // "iStartIndex + iNumItems <= GetNumItems()".
    void Remove(int iStartIndex, int iNumItems = -1);
    // Zero bytes in every allocated slot.
    void SetZero();
    // SetData of iNumItemsToCopy items (-1: the rest) of values from
    // iStartSrcIndex to iStartDstIndex.
    void Set(const QMTypedArray& values, int iNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex);

    // Frees, then takes pData (from array new of the item type) as the owned
    // buffer of iNumItems items. Reports "pData" and "iNumItems > 0".
    void AttachData(Item* pData, int iNumItems);
    // AttachData, then the buffer counts as lent.
    void SetSharedData(Item* pData, int iNumItems);
    // Returns the buffer and forgets it (both counts 0); the shared flag and
    // the grow step stay.
    Item* DetachData();

    // Grows the allocation by the virtual Resize to at least llNeeded slots,
    // to llTarget when that is larger; false when the room is not there.
    bool GrowTo(long long llTarget, long long llNeeded);
    // Room for iNumItems items from iStartDstIndex, growing to exactly their
    // end; reports "iStartDstIndex + iNumItems <= INT_MAX". False without room.
    bool ReserveExact(int iStartDstIndex, int iNumItems);
    // The count becomes at least iEnd.
    void RaiseCount(int iEnd)
    {
        if (m_iNumItems < iEnd) m_iNumItems = iEnd;
    }
    // The preconditions of the range copy from iNumSource items; turns -1 into
    // the rest of the source. False when one fails.
    bool CheckRangeCopy(int iNumSource, int* piNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex) const;
    // Whether pSource (n items) may be read; a source inside the allocation
    // must end within it (reported otherwise). *pllOffset: its offset in the
    // buffer, or -1 outside.
    bool CheckSource(const Item* pSource, int n, long long* pllOffset) const;
    // Reverses all items (nothing for fewer than two); reports the buffer.
    void ReverseAll();
    // Fills items from three components per item (float or double values).
    template <class T>
    void SetComponentData(const T* pfData, int iNumItems, int iStartDstIndex);
    // op (item) for iStartIndex .. the last index (iNumItems <= 0: the last
    // item); reports "iStartIndex >= 0" and "iEndIdx < m_iNumItems".
    template <class OP>
    void ForTransformRange(int iStartIndex, int iNumItems, OP op);
    // item i = op (values0[i], values1[i]) for equally long arrays (szEqualCounts
    // reports a mismatch), resizing to their count first with bResize.
    template <class OP>
    void InterpolateItems(const QMTypedArray& values0, const QMTypedArray& values1, bool bResize,
                          const char* szEqualCounts, OP op);
    // Copies n items; the ranges may overlap.
    static void MoveItems(Item* pDst, const Item* pSrc, int n);
    bool CheckIndex(int iIndex) const
    {
        QDL_ASSERT(iIndex >= 0);
        QDL_ASSERT(iIndex < m_iNumItems);
        return iIndex >= 0 && iIndex < m_iNumItems;
    }
    // The item at a size_t index; reports "iIndex < static_cast<size_t>(m_iNumItems)".
    Item& ItemBySize(size_t iIndex)
    {
        Touch();
        return CheckSizeIndex(iIndex) ? m_pData[iIndex] : Scratch();
    }
    const Item& ItemBySize(size_t iIndex) const { return CheckSizeIndex(iIndex) ? m_pData[iIndex] : DefaultItem(); }
    bool CheckSizeIndex(size_t iIndex) const
    {
        QDL_ASSERT(iIndex < static_cast<size_t>(m_iNumItems));
        return iIndex < static_cast<size_t>(m_iNumItems);
    }
    // The checks of the raw-buffer writers: szPointer for a null pointer,
    // "iNumItems >= 0" and "iStartDstIndex >= 0".
    bool CheckWrite(const void* pData, const char* szPointer, int iNumItems, int iStartDstIndex) const
    {
        QDL_ASSERT_EXPR(pData, szPointer);
        QDL_ASSERT(iNumItems >= 0);
        QDL_ASSERT(iStartDstIndex >= 0);
        return pData && iNumItems >= 0 && iStartDstIndex >= 0;
    }
    bool CheckItemPointer(int iIndex) const
    {
        QDL_ASSERT(iIndex >= 0 && iIndex < m_iNumItems);
        return iIndex >= 0 && iIndex < m_iNumItems;
    }
    // Whether p points into the allocation.
    bool InBuffer(const Item* p) const;
    static const Item& DefaultItem();
    static Item& Scratch();
    // DefaultItem (what Get gives outside the array) made when the library
    // loads: a fork never finds another thread making it, and a static
    // constructor's call before then makes it itself.
    static const bool s_defaultItemAtLoad;

    Item* m_pData;

private:
    // Slots of the buffer underneath, m_iNumAllocated or more. Past 8192
    // slots the grow step (at most 1024) would make one-by-one appends copy
    // the whole buffer every 1024 items; the buffer grows by an eighth
    // instead, and a Resize within it moves nothing. GetNumAllocated still
    // reports the allocation the rules give.
    int m_iCapacity;

    void Assign(const QMTypedArray& other);
    void ReleaseBuffer();
};

extern template class QMTypedArray<QMIntArrayTraits>;
extern template class QMTypedArray<QMFloatArrayTraits>;
extern template class QMTypedArray<QMRealArrayTraits>;
extern template class QMTypedArray<QMUbyteArrayTraits>;
extern template class QMTypedArray<QMStringArrayTraits>;
extern template class QMTypedArray<QMVectorArrayTraits>;
extern template class QMTypedArray<QMVectorFloatArrayTraits>;
extern template class QMTypedArray<QMMatrix4ArrayTraits>;

// ===========================================================================
// QMIntArray
// ===========================================================================

// 32-bit ints: ids, indices, connectivity, counts, mappings. INT_MAX is the
// undefined int; the members that treat it apart say so. Sums and offsets
// wrap modulo 2^32.
class QMIntArray : public QMTypedArray<QMIntArrayTraits> {
    typedef QMTypedArray<QMIntArrayTraits> Base;

public:
    using Base::Add;
    using Base::Append;
    using Base::AttachData;
    using Base::DetachData;
    using Base::GetDataPointer;
    using Base::GetItemPointer;
    using Base::Insert;
    using Base::Remove;
    using Base::Set;
    using Base::SetSharedData;
    using Base::SetZero;
    using Base::ShiftAppend;
    using Base::operator==;
    using Base::operator!=;
    using Base::operator[];

    // Reports "iIndex < static_cast<size_t>(m_iNumItems)".
    int& operator[](size_t iIndex) { return ItemBySize(iIndex); }
    const int& operator[](size_t iIndex) const { return ItemBySize(iIndex); }
    // Reports "piValues", "iNumItems >= 0" and (Add) the room.
    void Add(const int* piValues, int iNumItems) { AddItems(piValues, iNumItems, "piValues"); }
    void Append(const int* piValues, int iNumItems) { AppendItems(piValues, iNumItems, "piValues"); }

    // Filling and removing by value. A negative iNumItems means up to the last
    // item; a count reaching past the last item stops there.
    // Reports "iStartIndex >= 0 && iStartIndex < m_iNumItems".
    void SetValues(int iStartIndex, int iNumItems, int iValue);
    // Items 0 .. iNumItems-1 become iStartValue, iStartValue + 1, ...; the
    // allocation grows to exactly iNumItems when smaller.
    void SetSequence(int iNumItems, int iStartValue);
    // Removes every item equal to the value, keeping the order; true when any.
    bool RemoveValue(int iValue);
    // Removes every item that occurs in aiValues; true when any.
    bool RemoveValues(const QMIntArray& aiValues);
    // paiValues becomes a copy of iNumItems items from iStartIndex. Reports
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems" and "paiValues".
    void GetRange(QMIntArray* paiValues, int iStartIndex, int iNumItems) const;

    // Linear search from iStartIndex (-1: the last item) towards the end or
    // towards index 0; -1 when not found.
    int Find(int iValue, int iStartIndex = 0, bool bForward = true) const;
    // Binary search in the ascending items iStartIndex .. iStopIndex (-1: the
    // last item): an equal item's index or -1; *piInsertionIndex receives that
    // index or where the value would keep the order. Reports
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems",
    // "iStopIndex >= 0 && iStopIndex < m_iNumItems" and "iStopIndex >= iStartIndex".
    int FindSorted(int iValue, int iStartIndex = 0, int iStopIndex = -1, int* piInsertionIndex = nullptr) const;
    bool IsSorted() const;
    // The smallest value >= iValue that is not an item (items equal to
    // INT_MAX end the walk). INT_MAX when iValue is INT_MAX and present.
    int GetNextFreeValue(int iValue, bool bIsSorted) const;

    // Unique insertion (linear search) without and with growth.
    void FindOrAdd(int iValue, bool* pbAdded = nullptr);
    void FindOrAdd(const QMIntArray& aiValues, bool* pbAdded = nullptr);
    void FindOrAppend(int iValue, bool* pbAdded = nullptr);
    void FindOrAppend(const QMIntArray& aiValues, bool* pbAdded = nullptr);
    // Sorted insertion into ascending items (the order is not tested). The Add
    // forms report "m_iNumItems < m_iNumAllocated"; the insertion grows when
    // the array is full. A duplicate goes in front of the equal item found.
    void AddSorted(int iValue);
    void AppendSorted(int iValue);
    void AddSortedUnique(int iValue, bool* pbAdded = nullptr);
    // *piIndex receives the insertion index when inserted.
    void AppendSortedUnique(int iValue, bool* pbAdded = nullptr, int* piIndex = nullptr);
    void AddSorted(const QMIntArray& aiValues);
    void AppendSorted(const QMIntArray& aiValues);
    void AddSortedUnique(const QMIntArray& aiValues, bool* pbAdded = nullptr);
    void AppendSortedUnique(const QMIntArray& aiValues, bool* pbAdded = nullptr);
    // The distinct values in ascending order, allocation shrunk to fit;
    // reports "paiUniqueItems".
    void GetUniqueItems(QMIntArray* paiUniqueItems) const;

    // Ascending in place; nothing when bCheckSorted and already sorted.
    void Sort(bool bCheckSorted = true);
    // A new buffer (array new; the caller releases it) of GetNumItems entries
    // ordering the items ascending; the identity for sorted items with
    // bCheckSorted; null without items.
    int* GetSortedIndices(bool bCheckSorted = true) const;
    // Reports "(iIndexA >= 0) && (iIndexA < m_iNumItems)" and the same for B.
    void Swap(int iIndexA, int iIndexB);
    // Items iStartIndex .. iStopIndex (negative: the last item); reports
    // "(iStartIndex >= 0) && (iStartIndex < m_iNumItems)" and
    // "(iStopIndex > iStartIndex) && (iStopIndex < m_iNumItems)".
    void Reverse(int iStartIndex, int iStopIndex);
    // All items; reports "m_piData" first.
    void Reverse();
    // Sorts (unless bIsSorted) and keeps each value once; when any went, the
    // allocation becomes the former count and the grow step -1.
    void RemoveDuplicates(bool bIsSorted);

    // Set operations on id lists, this array being the left operand.
    void Union(const QMIntArray& aiValues);
    bool Subtract(const QMIntArray& aiValues);
    // Keeps, in order, the items that occur in aiValues (O(n log m)).
    void Intersect(const QMIntArray& aiValues);

    // Minimum and maximum of iNumItems items (negative or too many: the rest)
    // from iStartIndex; bSkipUndefined skips INT_MAX. False without items or
    // when every item was skipped. Reports
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems".
    bool GetMinMax(int* piMin, int* piMax, int iStartIndex = 0, int iNumItems = -1, bool bSkipUndefined = false) const;
    // Sum modulo 2^32; with bCheckUndefined INT_MAX as soon as an item is INT_MAX.
    int GetSum(int iStartIndex = 0, int iNumItems = -1, bool bCheckUndefined = false) const;
    float GetMean(int iStartIndex = 0, int iNumItems = -1) const;
    // Adds iOffset (modulo 2^32); bSkipUndefined leaves INT_MAX items alone.
    void AddToAll(int iOffset, bool bSkipUndefined);
    // Renumbers the values (all in 0 .. iMaxIndex; -1: the maximum item) to
    // 0 .. k-1 keeping their order; *paiMapping maps each old value to its new
    // one (-1: absent), *piNewMaxIndex = k - 1. Reports "paiMapping",
    // "piNewMaxIndex", "m_piData", "iMaxIndex >= 0" and, for an item outside
    // the range, "iIndex >= 0 && iIndex <= iMaxIndex" (items then unchanged).
    bool CompactValues(int iMaxIndex, QMIntArray* paiMapping, int* piNewMaxIndex);
};

// iValue0, then those of iValue1 .. iValue7 that are not INT_MAX; grow step 9.
QMIntArray QMMakeIntArray(int iValue0, int iValue1 = INT_MAX, int iValue2 = INT_MAX, int iValue3 = INT_MAX,
                          int iValue4 = INT_MAX, int iValue5 = INT_MAX, int iValue6 = INT_MAX,
                          int iValue7 = INT_MAX);

// Repeated membership lookups in an unsorted int array through a sorted
// permutation (built once, or the identity for ascending items). The array is
// not copied; it must outlive the finder. A change of its item count since the
// permutation was built makes Find rebuild it.
class QMIntArrayFinder {
public:
    explicit QMIntArrayFinder(const QMIntArray* paiArray);
    // Searches a raw buffer of iNumValues (> 0) ints, which the finder never
    // releases.
    QMIntArrayFinder(const int* piValues, int iNumValues);
    ~QMIntArrayFinder();

    // Reports "m_paiArray".
    void BuildIndex();
    // The index of an item equal to iValue, or -1; reports "m_paiArray".
    int Find(int iValue);

private:
    QMIntArrayFinder(const QMIntArrayFinder&) = delete;
    QMIntArrayFinder& operator=(const QMIntArrayFinder&) = delete;

    const QMIntArray* m_paiArray;
    int* m_piSortedIndices;
    QMIntArray* m_paiWrapper;
    int m_iNumIndexed;
};

// A QMIntArray that caches the sorted permutation of its items for lookups.
// The permutation is dropped by Alloc, Resize and Free and counts as dropped
// after any other change of the items or the count (and after handing out a
// writable item reference or pointer); the next non-const Find rebuilds it.
class QMIntIndexArray : public QMIntArray {
public:
    QMIntIndexArray() : m_piIndices(nullptr) {}
    QMIntIndexArray(const QMIntIndexArray& other) : QMIntArray(), m_piIndices(nullptr) { *this = other; }
    ~QMIntIndexArray() override;
    // A copy of all allocated slots, grow step -1, and a copy of other's
    // permutation when it has a current one. Reports "!m_bSharedData" and
    // "this != &other".
    QMIntIndexArray& operator=(const QMIntIndexArray& other);

    // Drops the permutation, then as QMIntArray.
    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false) override;
    int Resize(int iNewSize, int iGrowBy = -1, bool bSetNumItems = false) override;
    void Free() override;
    // Releases the permutation.
    void FreeIndices();

    // Builds the permutation; false for an array without items.
    bool BuildIndex();
    // The index of an item equal to iValue, or -1; builds the permutation
    // when there is none.
    int Find(int iValue);
    // Without building: reports "m_piIndices" and gives -1 when there is no
    // current permutation.
    int Find(int iValue) const;

private:
    bool HasCurrentIndices() const { return m_piIndices && !m_bItemsChanged; }
    int* m_piIndices;
};

// ===========================================================================
// QMFloatArray and QMRealArray
// ===========================================================================

// Scalar values with undefined entries at the top of the range (float from
// 2.99e38, double from 1e308); undefined results are FLT_MAX / DBL_MAX.
// Comparison and search use the relative tolerance 1e-6 (float) / 1e-12.
template <class TRAITS>
class QMFloatingArray : public QMTypedArray<TRAITS> {
    typedef QMTypedArray<TRAITS> Base;

public:
    typedef typename TRAITS::Item Item;
    typedef typename TRAITS::MinMaxIdx MinMaxIdx;

    using Base::Add;
    using Base::Append;
    using Base::AttachData;
    using Base::DetachData;
    using Base::GetDataPointer;
    using Base::GetItemPointer;
    using Base::Insert;
    using Base::Remove;
    using Base::Set;
    using Base::SetSharedData;
    using Base::SetZero;
    using Base::ShiftAppend;
    using Base::operator==;
    using Base::operator!=;

    // The first item tolerantly equal to the value, or -1.
    int Find(Item value) const;
    // Exact binary search in the ascending items iStartIndex .. iStopIndex
    // (-1: the last); without bExactMatch the (up to three) items around the
    // insertion point are then tried with tolerance. Reports "m_pfData",
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems",
    // "iStopIndex >= 0 && iStopIndex < m_iNumItems" and "iStopIndex >= iStartIndex".
    int FindSorted(Item value, bool bExactMatch, int iStartIndex = 0, int iStopIndex = -1,
                   int* piInsertionIdx = nullptr) const;
    // The neighbouring ascending items that enclose the value and t in [0, 1]
    // between them (equal indices and t 0 on an item). False outside the
    // items, without items, or when the items are not ascending (reported).
    bool FindBracketingIndices(Item value, int* piIdxBefore, int* piIdxAfter, Item* pfT) const;
    bool IsSorted() const;

    void Sort(bool bCheckSorted = true);
    // A new buffer (array new; the caller releases it) of GetNumAllocated
    // entries, the first GetNumItems ordering the items; null when nothing is
    // allocated.
    int* GetSortedIndices(bool bCheckSorted = true) const;
    // The same permutation in *paiSortedIndices (freed for an array without
    // items). Reports "m_pfData" and "paiSortedIndices".
    void GetSortedIndices(QMIntArray* paiSortedIndices, bool bCheckSorted) const;
    void Reverse();

    // As QMIntArray::GetMinMax; bSkipUndefined skips the items above the
    // threshold and those that are not a number.
    bool GetMinMax(Item* pfMin, Item* pfMax, int iStartIndex = 0, int iNumItems = -1,
                   bool bSkipUndefined = false) const;
    // Of all items, undefined ones included; the first index wins on ties.
    MinMaxIdx GetMinMaxIdx() const;
    // With bCheckUndefined the undefined value as soon as an item is undefined.
    Item GetSum(int iStartIndex = 0, int iNumItems = -1, bool bCheckUndefined = false) const;
    Item GetMean(int iStartIndex = 0, int iNumItems = -1) const;

    // In place over all items; bSkipUndefined leaves undefined items alone.
    // Neutral arguments return at once.
    void AddToAll(Item fOffset, bool bSkipUndefined);
    void Scale(Item fFactor, bool bSkipUndefined);
    void ScaleAndOffset(Item fFactor, Item fOffset, bool bSkipUndefined);
    // item = v0 + (v1 - v0) * t for equally long arrays; with bAllocate the
    // array is resized to their count first (grow step -1); with
    // bCheckUndefined an item whose v0 or v1 is above the threshold becomes
    // undefined. Reports "afValues0.GetNumItems() == afValues1.GetNumItems()"
    // and "iNumItems == GetNumItems()".
    void Interpolate(const QMFloatingArray& afValues0, const QMFloatingArray& afValues1, Item fT,
                     bool bCheckUndefined, bool bAllocate);
};

extern template class QMFloatingArray<QMFloatArrayTraits>;
extern template class QMFloatingArray<QMRealArrayTraits>;

class QMFloatArray : public QMFloatingArray<QMFloatArrayTraits> {};

class QMRealArray : public QMFloatingArray<QMRealArrayTraits> {
public:
    using QMFloatingArray<QMRealArrayTraits>::SetData;
    // As SetData of doubles, each float converted; no in-place shortcut.
    void SetData(const float* pData, int iNumItems, int iStartDstIndex);
};

// ===========================================================================
// QMUbyteArray and QMStringArray
// ===========================================================================

// Bytes: raw data sections, typed property bytes, per-item flags.
class QMUbyteArray : public QMTypedArray<QMUbyteArrayTraits> {
    typedef QMTypedArray<QMUbyteArrayTraits> Base;

public:
    using Base::Add;
    using Base::Append;
    using Base::AttachData;
    using Base::DetachData;
    using Base::GetDataPointer;
    using Base::GetItemPointer;
    using Base::Insert;
    using Base::Remove;
    using Base::SetSharedData;
    using Base::ShiftAppend;
    using Base::operator==;
    using Base::operator!=;
    using Base::operator[];

    // Reports "iIndex < static_cast<size_t>(m_iNumItems)".
    unsigned char& operator[](size_t iIndex) { return ItemBySize(iIndex); }
    const unsigned char& operator[](size_t iIndex) const { return ItemBySize(iIndex); }

    // Copies iNumBytes bytes to iStartDstIndex on (growing to exactly the
    // end); the same checks as the family's SetData.
    void SetData(const void* pData, int iNumBytes, int iStartDstIndex);
    // The same from an index within or at the end of the items; nothing for
    // a null pointer or a count below 1. Reports
    // "(iIndex >= 0) && (iIndex <= m_iNumItems)".
    void SetDataAt(int iIndex, const unsigned char* pubData, int iNumItems);
    // OR / clear ubMask over iNumItems items (negative: to the end) from
    // iStartIndex; nothing without items. A start outside the items reports
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems".
    void SetBits(unsigned char ubMask, int iStartIndex = 0, int iNumItems = -1);
    void ClearBits(unsigned char ubMask, int iStartIndex = 0, int iNumItems = -1);
    // The OR of the range; 0 without items.
    unsigned char GetBitwiseOr(int iStartIndex = 0, int iNumItems = -1) const;

private:
    // The range [*piStart, *piEnd) of the items; false when empty or invalid.
    bool GetBitRange(int iStartIndex, int iNumItems, int* piStart, int* piEnd) const;
};

// Names. Every slot is a constructed QMString (null when unused); strings are
// copied by assignment. Assignment keeps the target's own grow step.
class QMStringArray : public QMTypedArray<QMStringArrayTraits> {
    typedef QMTypedArray<QMStringArrayTraits> Base;

public:
    using Base::Add;
    using Base::Append;
    using Base::AttachData;
    using Base::DetachData;
    using Base::Insert;
    using Base::Remove;
    using Base::SetSharedData;
    using Base::ShiftAppend;
    using Base::operator==;
    using Base::operator!=;

    // Order of QMString: empty and null strings first, then by character codes.
    void Sort(bool bCheckFirst = true);
    // A new buffer (array new; the caller releases it) of GetNumAllocated
    // entries, the first GetNumItems ordering the items; null when nothing is
    // allocated. Reports "m_psData".
    int* GetSortedIndices(bool bCheckFirst = true) const;
    // Reports "m_psData".
    bool IsSorted() const;
    // Sorts (unless bIsSorted) and keeps each text once.
    void RemoveDuplicates(bool bIsSorted);

    // Linear searches from iStartIndex; -1 when none.
    int Find(const QMString& sValue, int iStartIndex = 0, bool bCaseSensitive = true) const;
    // The first item containing sValue, its character position in
    // *piCharIndex (-1 first); a null item reports "m_psData[i] != NULL".
    int FindContaining(const QMString& sValue, int iStartIndex = 0, bool bCaseSensitive = true,
                       int* piCharIndex = nullptr) const;
    // The item in which sValue occurs earliest (case-insensitive; ties: the
    // lowest index); *piNumMatches items share that position.
    int FindBestMatch(const QMString& sValue, int* piNumMatches = nullptr) const;
    // Binary search in sorted items comparing iCharCount characters (-1: all).
    // Reports "iCharCount >= -1", "m_psData",
    // "iStartIndex >= 0 && iStartIndex < m_iNumItems",
    // "iStopIndex >= 0 && iStopIndex < m_iNumItems" and "iStopIndex >= iStartIndex".
    int FindSorted(const QMString& sValue, int iCharCount = -1, int iStartIndex = 0, int iStopIndex = -1) const;
    // The first of the neighbouring hits of FindSorted; *piNumHits their number.
    int FindSortedRange(const QMString& sValue, int iCharCount, int iStartIndex, int iStopIndex,
                        int* piNumHits = nullptr) const;

    // Appends the tokens of sText between separators (trimmed with bTrim;
    // blank ones only with bAddBlank). The text is taken by value: its
    // tokenizer position advances.
    void Split(QMString sText, const QMString& sSeparator, bool bTrim = false, bool bAddBlank = false);
    // The same; separators between double quotes do not split, and the quotes
    // of a token are removed.
    void SplitQuoted(QMString sText, wchar_t cSeparator, bool bTrim = false, bool bAddBlank = false);

    // The items with sSeparator between them; the empty string without items.
    QMString Join(const QMString& sSeparator) const;
    // The same, with the result's buffer sized in advance.
    QMString JoinPresized(const QMString& sSeparator) const;
    // Item i padded to aiWidths[i] (when that is positive) with cPadChar.
    QMString JoinPadded(const QMIntArray& aiWidths, const QMString& sSeparator, wchar_t cPadChar, bool bPadAfter,
                        bool bTruncate) const;
};

// ===========================================================================
// QMVectorArray, QMVectorFloatArray, QMMatrix4Array
// ===========================================================================

// Points and directions of three doubles. A vector is undefined when a
// component exceeds 1e308 (QM_UNDEFINED_VECTOR sets all three to DBL_MAX).
// Assignment keeps the target's own grow step.
class QMVectorArray : public QMTypedArray<QMVectorArrayTraits> {
    typedef QMTypedArray<QMVectorArrayTraits> Base;

public:
    using Base::Add;
    using Base::Append;
    using Base::AttachData;
    using Base::DetachData;
    using Base::GetDataPointer;
    using Base::GetItemPointer;
    using Base::Insert;
    using Base::Remove;
    using Base::Set;
    using Base::SetData;
    using Base::SetSharedData;
    using Base::SetZero;
    using Base::ShiftAppend;
    using Base::operator==;
    using Base::operator!=;

    // Reports "pVectors" and (Add) the room.
    void Add(const QMVector* pVectors, int iNumItems) { AddItems(pVectors, iNumItems, "pVectors"); }
    void Append(const QMVector* pVectors, int iNumItems) { AppendItems(pVectors, iNumItems, "pVectors"); }
    // Reports "iIndex >= 0" and "iIndex < m_iNumItems".
    void Set(int iIndex, double x, double y, double z);
    // Three values per vector; grows to exactly the end. Reports "pfData",
    // "iNumItems >= 0" and "iStartDstIndex >= 0".
    void SetData(const float* pfData, int iNumItems, int iStartDstIndex);
    void SetData(const double* pfData, int iNumItems, int iStartDstIndex);
    // Component iComponent (0 = x, 1 = y, 2 = z) of existing items from a
    // float array; never grows.
    void SetComponent(int iComponent, const QMFloatArray& afValues, int iNumItemsToCopy, int iStartDstIndex,
                      int iStartSrcIndex);
    // A new buffer of GetNumAllocated entries (the caller releases it) ordering
    // the vectors lexicographically by the components piSortOrder[0], [1], [2]
    // (null: x, y, z); null when nothing is allocated. Reports "m_pData".
    int* GetSortedIndices(const int* piSortOrder) const;
    // From iStartIndex; exact, or each component within 1e-12 relative.
    int Find(const QMVector& vector, bool bExact, int iStartIndex = 0) const;
    int FindUndefined(int iStartIndex = 0) const;
    void AddToAll(double dX, double dY, double dZ, bool bSkipUndefined);
    void Scale(double dX, double dY, double dZ, bool bSkipUndefined);
    void Scale(double dFactor, bool bSkipUndefined);
    void Reverse();
    // Of iNumItems items (negative: the rest) from iStartIndex; the zero
    // vector without items. Reports "iStartIndex >= 0 && iStartIndex < m_iNumItems".
    QMVector GetSum(int iStartIndex = 0, int iNumItems = -1, bool bCheckUndefined = false) const;
    QMVector GetMean(int iStartIndex = 0, int iNumItems = -1) const;
    // Items iStartIndex .. iStartIndex + iNumItems - 1 (iNumItems <= 0: to the
    // end) as points / as directions. Reports "iEndIdx < m_iNumItems".
    void Transform(const QMMatrix4& matrix, int iStartIndex = 0, int iNumItems = 0);
    void TransformVectors(const QMMatrix4& matrix, int iStartIndex = 0, int iNumItems = 0);
    void Interpolate(const QMVectorArray& aValues0, const QMVectorArray& aValues1, double dT, bool bSkipUndefined,
                     bool bResize);

private:
    template <class OP>
    void ForEachItem(bool bSkipUndefined, OP op);
};

// One vector: 1 item in 4 slots.
QMVectorArray QMMakeVectorArray(const QMVector& vector);

// Points of three floats (the container blocks' coordinates).
class QMVectorFloatArray : public QMTypedArray<QMVectorFloatArrayTraits> {
    typedef QMTypedArray<QMVectorFloatArrayTraits> Base;

public:
    using Base::GetDataPointer;
    using Base::GetItemPointer;
    using Base::Set;
    using Base::SetData;
    using Base::SetZero;

    QMVectorFloatArray() {}
    // A copy of every item of aValues rounded to float (empty for an empty source).
    QMVectorFloatArray(const QMVectorArray& aValues);

    // Reports "iIndex >= 0" and "iIndex < m_iNumItems".
    void Set(int iIndex, float x, float y, float z);
    // The range copy of the family from a double-vector array.
    void Set(const QMVectorArray& aValues, int iNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex);
    // Three values per vector; grows to exactly the end. Reports "pfData".
    void SetData(const float* pfData, int iNumItems, int iStartDstIndex);
    void SetData(const double* pfData, int iNumItems, int iStartDstIndex);
    // As points, in single precision (each matrix value rounded to float).
    void Transform(const QMMatrix4& matrix, int iStartIndex = 0, int iNumItems = 0);
};

// 4x4 transformations.
class QMMatrix4Array : public QMTypedArray<QMMatrix4ArrayTraits> {
    typedef QMTypedArray<QMMatrix4ArrayTraits> Base;

public:
    using Base::AttachData;
    using Base::DetachData;
    using Base::GetDataPointer;
    using Base::GetItemPointer;
    using Base::SetSharedData;
    using Base::ShiftAppend;
    using Base::operator==;
    using Base::operator!=;

    // Every allocated slot becomes the identity; reports "m_pData".
    void SetAllIdentity();
    // The first index whose matrix equals matrix exactly, or -1.
    int Find(const QMMatrix4& matrix) const;
};

// ===========================================================================
// Id pair arrays: one QMIntArray per field, equal counts and allocations
// ===========================================================================

class QMResultIDArray {
public:
    QMResultIDArray() {}
    QMResultIDArray(const QMResultIDArray& other) { *this = other; }
    // Reports "this != &other".
    QMResultIDArray& operator=(const QMResultIDArray& other);
    bool operator==(const QMResultIDArray& other) const
    {
        return m_aiResultIDs == other.m_aiResultIDs && m_aiSectionIDs == other.m_aiSectionIDs;
    }
    bool operator!=(const QMResultIDArray& other) const { return !(*this == other); }

    // Report "m_aiResultIDs.GetNumItems() == m_aiSectionIDs.GetNumItems()" /
    // "...GetNumAllocated()..." and give the smaller value then.
    int GetNumItems() const
    {
        const int iIDs = m_aiResultIDs.GetNumItems();
        const int iSections = m_aiSectionIDs.GetNumItems();
        QDL_ASSERT(m_aiResultIDs.GetNumItems() == m_aiSectionIDs.GetNumItems());
        return iIDs < iSections ? iIDs : iSections;
    }
    int GetNumAllocated() const
    {
        const int iIDs = m_aiResultIDs.GetNumAllocated();
        const int iSections = m_aiSectionIDs.GetNumAllocated();
        QDL_ASSERT(m_aiResultIDs.GetNumAllocated() == m_aiSectionIDs.GetNumAllocated());
        return iIDs < iSections ? iIDs : iSections;
    }
    void SetNumItems(int iNumItems)
    {
        m_aiResultIDs.SetNumItems(iNumItems);
        m_aiSectionIDs.SetNumItems(iNumItems);
    }
    const QMIntArray& GetResultIDs() const { return m_aiResultIDs; }
    const QMIntArray& GetSectionIDs() const { return m_aiSectionIDs; }

    // Report "iIndex >= 0" and "iIndex < GetNumItems()"; Get gives the
    // undefined id then.
    QMResultID Get(int iIndex) const;
    void Set(int iIndex, const QMResultID& id);
    // Without growth; reports "GetNumItems() < GetNumAllocated()".
    void Add(const QMResultID& id);
    void Append(const QMResultID& id);
    // Add / Append when Find (id, 0) finds nothing. The array forms OR each
    // item's flag into *pbAnyAdded, which they do not clear first.
    void AddUnique(const QMResultID& id, bool* pbAdded = nullptr);
    void AddUnique(const QMResultIDArray& other, bool* pbAnyAdded = nullptr);
    void AppendUnique(const QMResultID& id, bool* pbAdded = nullptr);
    void AppendUnique(const QMResultIDArray& other, bool* pbAnyAdded = nullptr);
    // The first index from iStartIndex with both ids equal, or -1.
    int Find(const QMResultID& id, int iStartIndex = 0) const;
    // Reports "iStartIndex >= 0", "iNumItems >= 0" and
    // "iStartIndex + iNumItems <= GetNumItems()".
    void Remove(int iStartIndex, int iNumItems = -1);
    // Removes the items with a negative result id, keeping the order.
    void RemoveUndefined();
    // By result id, then section id; the members end with allocation = count
    // and grow step -1.
    void Sort(bool bCheckFirst = true);
    bool IsSorted() const;

    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false)
    {
        m_aiResultIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
        m_aiSectionIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
    }
    void Resize(int iNewSize, int iGrowBy = -1, bool bSetNumItems = false)
    {
        m_aiResultIDs.Resize(iNewSize, iGrowBy, bSetNumItems);
        m_aiSectionIDs.Resize(iNewSize, iGrowBy, bSetNumItems);
    }
    void Clear()
    {
        m_aiResultIDs.Free();
        m_aiSectionIDs.Free();
    }

private:
    bool CheckIndex(int iIndex) const
    {
        QDL_ASSERT(iIndex >= 0);
        QDL_ASSERT(iIndex < GetNumItems());
        return iIndex >= 0 && iIndex < GetNumItems();
    }

    QMIntArray m_aiResultIDs;
    QMIntArray m_aiSectionIDs;
};

class QMGeometryPartIDArray {
public:
    QMGeometryPartIDArray() {}
    QMGeometryPartIDArray(const QMGeometryPartIDArray& other) { *this = other; }
    // Reports "this != &other".
    QMGeometryPartIDArray& operator=(const QMGeometryPartIDArray& other);

    int GetNumItems() const { return m_aiGeometryIDs.GetNumItems(); }
    // Reports "m_aiGeometryIDs.GetNumAllocated() == m_aiPartIDs.GetNumAllocated()".
    int GetNumAllocated() const
    {
        QDL_ASSERT(m_aiGeometryIDs.GetNumAllocated() == m_aiPartIDs.GetNumAllocated());
        return m_aiGeometryIDs.GetNumAllocated();
    }
    // Reports "iNumItems >= 0".
    void SetNumItems(int iNumItems);
    void Append(const QMStatePartID& id);
    // Reports "iNumItems > 0".
    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false);
    // Reports "(iNewSize > 0) || (iNewSize == -1)".
    void Resize(int iNewSize, int iGrowBy = -1, bool bSetNumItems = false);
    void Free();
    // The first item that matches by QMStatePartID::Match, or -1.
    int Find(const QMStatePartID& id, bool bCompareStateID, bool bCompareFEMModelID, bool bWildcard) const;

private:
    QMIntArray m_aiStateIDs;
    QMIntArray m_aiFEMModelIDs;
    QMIntArray m_aiGeometryIDs;
    QMIntArray m_aiPartIDs;
};
