// The QMArray family: the shared storage rules and the members of each class.
// (The storage overrides of QMIntIndexArray live in QMOIntIndexArray.cpp.)

#include "QMOArray.h"

#include "QMOArrayRecycler.h"
#include "QMOSort.h"
#include "qdlHugePages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// ===========================================================================
// QMTypedArray
// ===========================================================================

namespace {

// Keeps growable arrays of numbers, strings, vectors and matrices in one template, whose traits
// class picks the item type and a few differing rules. m_iNumItems counts the items in use,
// m_iNumAllocated the slots callers may write, and m_iCapacity the real buffer, which can be
// larger so that small growth needs no new memory. A growing change runs Touch, then argument
// checks, then GrowTo or ReserveExact, then MoveItems. A buffer marked m_bSharedData is used in
// place and not released. The concrete arrays add searches, sorts and sums, and the id arrays keep
// parallel int arrays of equal length.
template <class T>
constexpr bool IsPlain()
{
    return std::is_trivially_copyable<T>::value;
}

// Items whose large buffers are recycled: no constructor to run on reuse.
template <class T>
constexpr bool IsRecyclable()
{
    return std::is_trivial<T>::value;
}

// The recycler's tag of the item type.
template <class T>
const void* ArrayKind()
{
    // One static exists per item type, so its address identifies the type; the value itself is not
    // used.
    static const char s_kind = 0;
    return &s_kind;
}

// Type-erased delete[] handed to the recycler, which holds the buffer as a void pointer and needs
// this to release it with the right item type.
template <class T>
void ArrayDeleteItems(void* p)
{
    delete[] static_cast<T*>(p);
}

// A buffer of n items, untouched: a large one of plain items is a recycled
// buffer of the same size where one is kept, else filled through huge pages
// (fresh memory costs a page fault per page).
template <class T>
T* ArrayNewItems(size_t n)
{
    // A recycled buffer still holds the values of its last use, just as new T[n] leaves trivial
    // items unset, so callers must write a slot before reading it.
    if constexpr (IsRecyclable<T>())
        if (void* p = QMArrayRecycling::Take(ArrayKind<T>(), n * sizeof(T))) return static_cast<T*>(p);
    T* p = new T[n];
    if constexpr (IsPlain<T>()) qdl::adviseHugePages(p, n * sizeof(T));
    return p;
}

// Releases a buffer of n items that the array owns: a large one is kept for
// reuse while an archive is open.
template <class T>
void ArrayDeleteItems(T* p, size_t n)
{
    // When Keep returns true the recycler has taken the buffer over, and deleting it here as well
    // would release it twice.
    if constexpr (IsRecyclable<T>())
        if (QMArrayRecycling::Keep(ArrayKind<T>(), p, n * sizeof(T), &ArrayDeleteItems<T>)) return;
    delete[] p;
}

// Copies n items between distinct buffers.
template <class T>
void CopyDistinct(T* pDst, const T* pSrc, int n)
{
    // Returns before the pointers are used, since an empty array may hold a null one and memcpy
    // asks for valid pointers even for zero bytes.
    if (n <= 0) return;
    if constexpr (IsPlain<T>())
        std::memcpy(static_cast<void*>(pDst), static_cast<const void*>(pSrc), static_cast<size_t>(n) * sizeof(T));
    else std::copy(pSrc, pSrc + n, pDst);
}

// Minimum and maximum of p[iStart .. iEnd-1] (at least one item). With
// bSkip the items for which skip (v) holds are left out and the first item
// kept starts both bounds; false when every item was left out.
template <class T, class SKIP>
bool MinMaxOf(const T* p, int iStart, int iEnd, bool bSkip, SKIP skip, T* pMin, T* pMax)
{
    // The first kept item sets both bounds, so later items need one comparison to fail before the
    // other is tried: 3, 1, 5 gives 3/3, then 1/3, then 1/5. The outputs are written at the end,
    // so they stay untouched when nothing was kept, and either pointer may be null.
    T tMin = T(), tMax = T();
    bool bAny = false;
    for (int i = iStart; i < iEnd; ++i) {
        const T v = p[i];
        if (bSkip && skip(v)) continue;
        if (!bAny) {
            tMin = tMax = v;
            bAny = true;
        } else if (v < tMin) {
            tMin = v;
        } else if (v > tMax) {
            tMax = v;
        }
    }
    if (!bAny) return false;
    if (pMin) *pMin = tMin;
    if (pMax) *pMax = tMax;
    return true;
}

// A component converted to the item's precision; doubles narrow to float
// the IEEE way (beyond the float range: infinite).
template <class D, class S>
D ConvertComponent(S value)
{
    // A plain cast of a double beyond the float range is undefined in C++, so this case goes
    // through QMNarrowToFloat.
    if constexpr (std::is_same<D, float>::value && std::is_same<S, double>::value) return QMNarrowToFloat(value);
    else return static_cast<D>(value);
}

} // namespace

// Gives the buffer back with m_iCapacity, the size it was allocated with, because the recycler
// goes by that size and m_iNumAllocated may be smaller. A shared buffer is just forgotten. The
// item count, the allocated count and the shared flag are left for the caller to set.
template <class TRAITS>
void QMTypedArray<TRAITS>::ReleaseBuffer()
{
    if (!m_bSharedData && m_pData) ArrayDeleteItems(m_pData, static_cast<size_t>(std::max(m_iCapacity, 0)));
    m_pData = nullptr;
    m_iCapacity = 0;
}

// Works for overlapping ranges, which Insert, Remove and ShiftAppend depend on. Items with their
// own copy rules go front to back when the target lies lower and back to front otherwise, so no
// item is overwritten before it has been copied: moving a, b, c up one slot copies c first.
template <class TRAITS>
void QMTypedArray<TRAITS>::MoveItems(Item* pDst, const Item* pSrc, int n)
{
    if (n <= 0 || pDst == pSrc) return;
    if constexpr (IsPlain<Item>()) {
        std::memmove(static_cast<void*>(pDst), static_cast<const void*>(pSrc), static_cast<size_t>(n) * sizeof(Item));
    } else if (std::less<const Item*>()(pDst, pSrc)) {
        std::copy(pSrc, pSrc + n, pDst);
    } else {
        std::copy_backward(pSrc, pSrc + n, pDst + n);
    }
}

// Tests against all allocated slots, not just the items in use, because a caller can point at any
// of them. std::less gives a defined order even for pointers into unrelated buffers, which the
// plain < does not.
template <class TRAITS>
bool QMTypedArray<TRAITS>::InBuffer(const Item* p) const
{
    const std::less<const Item*> less;
    return m_pData && !less(p, m_pData) && less(p, m_pData + m_iNumAllocated);
}

// One read-only item per item type, value-initialised, so zero for plain numbers. Being static, it
// can be handed out by reference.
template <class TRAITS>
const typename TRAITS::Item& QMTypedArray<TRAITS>::DefaultItem()
{
    static const Item s_default{};
    return s_default;
}

// Calls DefaultItem during static initialisation, so the item is built at load and not at its
// first use. The explicit instantiations below bring this member into being for each traits class.
template <class TRAITS>
const bool QMTypedArray<TRAITS>::s_defaultItemAtLoad = (DefaultItem(), true);

// A writable stand-alone item, one per thread, so threads do not write over one another. It is
// reset on each call, which also wipes what a reference from an earlier call on this thread still
// points to.
template <class TRAITS>
typename TRAITS::Item& QMTypedArray<TRAITS>::Scratch()
{
    static thread_local Item s_scratch{};
    s_scratch = Item{};
    return s_scratch;
}

// Copies all allocated slots and not just the items in use, so values beyond the count come along.
// An empty source frees this array. The traits decide whether the grow step is taken over or this
// array keeps its own.
template <class TRAITS>
void QMTypedArray<TRAITS>::Assign(const QMTypedArray& other)
{
    QDL_ASSERT(!m_bSharedData);
    QDL_ASSERT(this != &other);
    if (m_bSharedData || this == &other) return;
    if (other.m_iNumAllocated < 1) {
        Free();
        return;
    }
    const int iGrowBy = TRAITS::kAssignTakesGrowBy ? other.m_iGrowBy : m_iGrowBy;
    Alloc(other.m_iNumAllocated, iGrowBy, true);
    // Alloc can leave the array at another size, for instance by refusing, and the copy below
    // relies on equal sizes.
    if (m_iNumAllocated != other.m_iNumAllocated) return;
    CopyDistinct(m_pData, other.m_pData, other.m_iNumAllocated);
    m_iNumItems = other.m_iNumItems;
    m_iGrowBy = iGrowBy;
}

// Sets the size without keeping the items. Asking for the size already allocated reuses the buffer
// with its old values still in it, and bSetNumItems then decides whether these slots count as
// items. A size of zero or less asserts but still empties the array.
template <class TRAITS>
void QMTypedArray<TRAITS>::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    QDL_ASSERT(iNumItems > 0);
    QDL_ASSERT(!m_bSharedData);
    if (m_bSharedData) return;
    Touch();
    if (iNumItems <= 0) {
        ReleaseBuffer();
        m_iNumAllocated = 0;
        m_iNumItems = 0;
        m_iGrowBy = iGrowBy;
        return;
    }
    if (iNumItems != m_iNumAllocated || !m_pData) {
        // The new buffer is obtained before the old one goes, so if new throws the array still
        // holds its items.
        Item* pNew = ArrayNewItems<Item>(static_cast<size_t>(iNumItems));
        ReleaseBuffer();
        m_pData = pNew;
        m_iCapacity = iNumItems;
    }
    m_iGrowBy = iGrowBy;
    m_iNumAllocated = iNumItems;
    m_iNumItems = bSetNumItems ? iNumItems : 0;
}

// Changes the number of slots and keeps the contents. A size of -1 trims the allocation to the
// item count, and a resulting size of 0 frees the array. The return value is the item count when
// bSetNumItems is given and 0 otherwise, so 0 does not by itself mean failure.
template <class TRAITS>
int QMTypedArray<TRAITS>::Resize(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    QDL_ASSERT((iNewSize > 0) || (iNewSize == -1));
    QDL_ASSERT(!m_bSharedData);
    if (m_bSharedData || iNewSize < -1) return 0;
    Touch();
    // Depending on the traits the grow step is stored on each accepted call, or further down when
    // the size really changes.
    if (!TRAITS::kGrowByOnlyOnRealloc) m_iGrowBy = iGrowBy;
    if (iNewSize == -1) iNewSize = m_iNumItems;
    if (iNewSize != m_iNumAllocated) {
        if (iNewSize == 0) {
            Free();
            return 0;
        }
        // Growth within the spare capacity just raises m_iNumAllocated. For example, 100 slots
        // grown to 101 get a buffer of 112, which is 100 + 100 / 8, and the next growth up to 112
        // allocates nothing. The sum is formed in long long and capped at INT_MAX, so it cannot
        // overflow.
        if (iNewSize < m_iNumAllocated || iNewSize > m_iCapacity) {
            // Shrinking releases memory: exact. Growing takes at least an eighth more.
            long long llCapacity = iNewSize;
            if (iNewSize > m_iNumAllocated)
                llCapacity =
                    std::min<long long>(std::max<long long>(iNewSize, m_iCapacity + m_iCapacity / 8LL), INT_MAX);
            Item* pNew = ArrayNewItems<Item>(static_cast<size_t>(llCapacity));
            // Counts allocated slots, so values written beyond m_iNumItems survive as well.
            const int iKeep = std::min(m_iNumAllocated, iNewSize);
            if (m_pData) {
                if constexpr (IsPlain<Item>()) CopyDistinct(pNew, m_pData, iKeep);
                else std::move(m_pData, m_pData + iKeep, pNew);  // the old buffer goes
            }
            ReleaseBuffer();
            m_pData = pNew;
            m_iCapacity = static_cast<int>(llCapacity);
        }
        m_iNumAllocated = iNewSize;
        // Shrinking below the item count cuts items off the end; the count must not exceed the
        // slots.
        if (m_iNumItems > iNewSize) m_iNumItems = iNewSize;
        if (TRAITS::kGrowByOnlyOnRealloc) m_iGrowBy = iGrowBy;
    }
    if (bSetNumItems) m_iNumItems = m_iNumAllocated;
    return bSetNumItems ? m_iNumItems : 0;
}

// Releases the buffer, or lets go of a shared one, and clears the shared flag so that the array
// can allocate again. The grow step is kept.
template <class TRAITS>
void QMTypedArray<TRAITS>::Free()
{
    Touch();
    ReleaseBuffer();
    m_bSharedData = false;
    m_iNumItems = 0;
    m_iNumAllocated = 0;
}

// Makes room for at least llNeeded slots and prefers llTarget, which includes the grow step. With
// 100 full slots, one more item and a step of 10, the need is 101 and the target 111. The sizes
// arrive as long long so that a sum beyond INT_MAX is refused and does not wrap. The result is
// read from m_iNumAllocated, because Resize refuses a shared buffer without reporting it.
template <class TRAITS>
bool QMTypedArray<TRAITS>::GrowTo(long long llTarget, long long llNeeded)
{
    if (llNeeded <= m_iNumAllocated) return true;
    QDL_ASSERT_EXPR(llNeeded <= INT_MAX, "iNumItems <= INT_MAX");
    if (llNeeded > INT_MAX) return false;
    const long long llSize = std::min<long long>(std::max(llTarget, llNeeded), INT_MAX);
    Resize(static_cast<int>(llSize), m_iGrowBy, false);
    return m_iNumAllocated >= llNeeded;
}

// Like GrowTo but without the grow step: the allocated count ends exactly at the last slot to be
// written. True also when the slots were there already.
template <class TRAITS>
bool QMTypedArray<TRAITS>::ReserveExact(int iStartDstIndex, int iNumItems)
{
    const long long llEnd = static_cast<long long>(iStartDstIndex) + iNumItems;
    QDL_ASSERT_EXPR(llEnd <= INT_MAX, "iStartDstIndex + iNumItems <= INT_MAX");
    if (llEnd > INT_MAX) return false;
    if (llEnd > m_iNumAllocated) Resize(static_cast<int>(llEnd), m_iGrowBy, false);
    return llEnd <= m_iNumAllocated;
}

// Finds out whether a source points into this array. If so, its offset is returned, since the
// pointer goes stale when growth moves the buffer, and the source must end inside the allocation:
// offset 8 with 5 items fails in 10 slots. An outside source gives -1 and cannot be range-checked.
template <class TRAITS>
bool QMTypedArray<TRAITS>::CheckSource(const Item* pSource, int n, long long* pllOffset) const
{
    *pllOffset = -1;
    if (!InBuffer(pSource)) return true;
    *pllOffset = pSource - m_pData;
    const bool bFits = *pllOffset + n <= m_iNumAllocated;
    QDL_ASSERT_EXPR(bFits, "pData + iNumItems <= m_pData + m_iNumAllocated");
    return bFits;
}

// Writes at any index from 0 up and grows when needed: index 20 in 10 slots with a grow step of 5
// needs 21 and asks for 25. The item count rises to cover the index, so slots skipped on the way
// become items although nothing was written to them here.
template <class TRAITS>
bool QMTypedArray<TRAITS>::SetGrow(int iIndex, const Item& value)
{
    Touch();
    QDL_ASSERT(iIndex >= 0);
    QDL_ASSERT(!m_bSharedData);
    if (iIndex < 0 || m_bSharedData) return false;
    if (iIndex >= m_iNumAllocated) {
        Item keep(value);  // value may be an item of this array
        if (!GrowTo(static_cast<long long>(iIndex) + GetGrowBy(), static_cast<long long>(iIndex) + 1)) return false;
        m_pData[iIndex] = std::move(keep);
    } else {
        m_pData[iIndex] = value;
    }
    RaiseCount(iIndex + 1);
    return true;
}

// Fills all allocated slots, not just the items, so a later rise of the count shows the same
// value. The item count does not change. The value is copied first because it may sit in the
// buffer being filled.
template <class TRAITS>
void QMTypedArray<TRAITS>::SetAll(const Item& value)
{
    Touch();
    if (!m_pData) {
        if (TRAITS::kSetAllNeedsBuffer) QDL_ASSERT_EXPR(m_pData, TRAITS::kData);
        return;
    }
    const Item keep(value);
    std::fill(m_pData, m_pData + m_iNumAllocated, keep);
}

// Copies items in at a position, growing as needed and raising the count to cover them. The source
// may be part of this array, which is why its offset is kept and MoveItems does the copying.
template <class TRAITS>
void QMTypedArray<TRAITS>::SetData(const Item* pData, int iNumItems, int iStartDstIndex)
{
    Touch();
    if (!CheckWrite(pData, "pData", iNumItems, iStartDstIndex)) return;
    long long llOffset;
    if (!CheckSource(pData, iNumItems, &llOffset)) return;

    // Replacing all items one for one needs neither growth nor a new count, and as the buffer
    // stays where it is the source pointer remains valid.
    if (iStartDstIndex == 0 && iNumItems > 0 && iNumItems == m_iNumItems) {
        QDL_ASSERT_EXPR(m_pData && pData, TRAITS::kDataAndSource);
        QDL_ASSERT(m_iNumAllocated >= iNumItems);
        if (m_pData && m_iNumAllocated >= iNumItems) MoveItems(m_pData, pData, iNumItems);
        return;
    }
    if (!ReserveExact(iStartDstIndex, iNumItems)) return;
    if (llOffset >= 0) pData = m_pData + llOffset;  // the buffer may have moved
    MoveItems(m_pData + iStartDstIndex, pData, iNumItems);
    RaiseCount(iStartDstIndex + iNumItems);
}

// Compares counts and items by the rule of the traits; allocation size and grow step play no part,
// so two empty arrays are equal.
template <class TRAITS>
bool QMTypedArray<TRAITS>::operator==(const QMTypedArray& other) const
{
    if (m_iNumItems != other.m_iNumItems) return false;
    for (int i = 0; i < m_iNumItems; ++i)
        if (!TRAITS::Equal(m_pData[i], other.m_pData[i])) return false;
    return true;
}

// Add does not grow: when the items do not all fit into the free slots, nothing is added. The
// count is read before it changes, so adding an array to itself works: 1, 2 with four slots
// becomes 1, 2, 1, 2.
template <class TRAITS>
void QMTypedArray<TRAITS>::Add(const QMTypedArray& values)
{
    Touch();
    const int n = values.m_iNumItems;
    QDL_ASSERT_EXPR(static_cast<long long>(m_iNumItems) + n <= m_iNumAllocated, TRAITS::kAddArrayRoom);
    if (n <= 0 || static_cast<long long>(m_iNumItems) + n > m_iNumAllocated) return;
    MoveItems(m_pData + m_iNumItems, values.m_pData, n);
    m_iNumItems += n;
}

// Append grows where Add refuses. The item count of the source is read before growing and its data
// pointer after, which is what allows values to be this array. For item types that do not refuse
// shared data, a shared buffer with free slots is filled in place.
template <class TRAITS>
void QMTypedArray<TRAITS>::Append(const QMTypedArray& values)
{
    Touch();
    if (TRAITS::kAppendArrayRefusesShared) {
        QDL_ASSERT(!m_bSharedData);
        if (m_bSharedData) return;
    }
    const int n = values.m_iNumItems;
    if (n <= 0) return;
    const long long llNeeded = static_cast<long long>(m_iNumItems) + n;
    if (!GrowTo(llNeeded + GetGrowBy(), llNeeded)) return;
    MoveItems(m_pData + m_iNumItems, values.m_pData, n);  // values may be this array, grown
    m_iNumItems += n;
}

// Adds from a raw pointer without growing. As the buffer does not move, the offset is not needed
// afterwards and CheckSource serves just as a range check. szPointer is the text shown by the
// assertion.
template <class TRAITS>
void QMTypedArray<TRAITS>::AddItems(const Item* pValues, int iNumItems, const char* szPointer)
{
    Touch();
    QDL_ASSERT_EXPR(pValues, szPointer);
    QDL_ASSERT(iNumItems >= 0);
    const bool bRoom = static_cast<long long>(m_iNumItems) + iNumItems <= m_iNumAllocated;
    QDL_ASSERT_EXPR(bRoom, "(m_iNumItems + iNumItems) <= m_iNumAllocated");
    long long llOffset;
    if (!pValues || iNumItems <= 0 || !bRoom || !CheckSource(pValues, iNumItems, &llOffset)) return;
    MoveItems(m_pData + m_iNumItems, pValues, iNumItems);
    m_iNumItems += iNumItems;
}

template <class TRAITS>
void QMTypedArray<TRAITS>::AppendItems(const Item* pValues, int iNumItems, const char* szPointer)
{
    Touch();
    QDL_ASSERT(!m_bSharedData);
    QDL_ASSERT_EXPR(pValues, szPointer);
    QDL_ASSERT(iNumItems >= 0);
    long long llOffset;
    if (m_bSharedData || !pValues || iNumItems <= 0 || !CheckSource(pValues, iNumItems, &llOffset)) return;
    const long long llNeeded = static_cast<long long>(m_iNumItems) + iNumItems;
    if (!GrowTo(llNeeded + GetGrowBy(), llNeeded)) return;
    // A source inside this array may have moved with the buffer, so it is found again by its
    // offset.
    if (llOffset >= 0) pValues = m_pData + llOffset;
    MoveItems(m_pData + m_iNumItems, pValues, iNumItems);
    m_iNumItems += iNumItems;
}

// Inserts before iIndex and grows if the slots are full; an index equal to the item count appends,
// and a larger one is refused.
template <class TRAITS>
void QMTypedArray<TRAITS>::Insert(int iIndex, const Item& value)
{
    Touch();
    QDL_ASSERT((iIndex >= 0) && (iIndex <= m_iNumItems));
    QDL_ASSERT(m_iNumItems <= m_iNumAllocated);
    if (iIndex < 0 || iIndex > m_iNumItems) return;
    if (iIndex == m_iNumItems) {
        Append(value);
        return;
    }
    Item keep(value);  // value may be an item that moves
    if (m_iNumItems >= m_iNumAllocated &&
        !GrowTo(static_cast<long long>(m_iNumItems) + GetGrowBy(), static_cast<long long>(m_iNumItems) + 1))
        return;
    // Opens the gap first: inserting at 1 into a, b, c gives a, b, b, c, and the first b is then
    // overwritten with the new value.
    MoveItems(m_pData + iIndex + 1, m_pData + iIndex, m_iNumItems - iIndex);
    m_pData[iIndex] = std::move(keep);
    ++m_iNumItems;
}

// Inserts all items of another array before iStartIndex and keeps their order.
template <class TRAITS>
void QMTypedArray<TRAITS>::Insert(int iStartIndex, const QMTypedArray& values)
{
    Touch();
    QDL_ASSERT((iStartIndex >= 0) && (iStartIndex <= m_iNumItems));
    if (iStartIndex < 0 || iStartIndex > m_iNumItems) return;
    if (iStartIndex == m_iNumItems) {
        Append(values);
        return;
    }
    // Moving the tail would shift the very items being inserted, so an array is inserted into
    // itself by way of a copy. The second call gets a different object and does not come back
    // here.
    if (&values == this) {
        const QMTypedArray copy(values);
        Insert(iStartIndex, copy);
        return;
    }
    const int n = values.m_iNumItems;
    if (n <= 0) return;
    const long long llNeeded = static_cast<long long>(m_iNumItems) + n;
    // An insertion that exactly fills the allocation grows as well.
    const long long llMinimum = llNeeded < INT_MAX ? llNeeded + 1 : llNeeded;
    // With 5 items and 3 new ones in 8 slots the need is 8, which is not below 8, so at least 9
    // slots are requested.
    if (llNeeded >= m_iNumAllocated && !GrowTo(llNeeded + GetGrowBy(), llMinimum)) return;
    MoveItems(m_pData + iStartIndex + n, m_pData + iStartIndex, m_iNumItems - iStartIndex);
    MoveItems(m_pData + iStartIndex, values.m_pData, n);
    m_iNumItems += n;
}

// Drops the first item and puts the value at the end, so the count stays the same: 1, 2, 3 with 4
// becomes 2, 3, 4. The value is copied first because it may be one of the items that move. An
// empty array is left alone.
template <class TRAITS>
void QMTypedArray<TRAITS>::ShiftAppend(const Item& value)
{
    Touch();
    QDL_ASSERT(GetNumItems() > 0);
    if (m_iNumItems <= 0) return;
    Item keep(value);
    MoveItems(m_pData, m_pData + 1, m_iNumItems - 1);
    m_pData[m_iNumItems - 1] = std::move(keep);
}

// Closes the gap by moving the tail down: removing 2 items at index 1 from 5 moves the last 2. A
// count of -1 means up to the end. The allocation stays as it is, and a range that does not fit
// removes nothing.
template <class TRAITS>
void QMTypedArray<TRAITS>::Remove(int iStartIndex, int iNumItems)
{
    Touch();
    if (iNumItems == -1 && iStartIndex >= 0) iNumItems = GetNumItems() - iStartIndex;
    QDL_ASSERT(iStartIndex >= 0);
    QDL_ASSERT(iNumItems >= 0);
    const bool bInRange = static_cast<long long>(iStartIndex) + iNumItems <= GetNumItems();
    QDL_ASSERT_EXPR(bInRange, "iStartIndex + iNumItems <= GetNumItems()");
    if (iStartIndex < 0 || iNumItems <= 0 || !bInRange) return;
    MoveItems(m_pData + iStartIndex, m_pData + iStartIndex + iNumItems, m_iNumItems - iStartIndex - iNumItems);
    m_iNumItems -= iNumItems;
}

// Clears all allocated slots and leaves the item count alone. Item types that cannot be set
// bytewise get a default item instead.
template <class TRAITS>
void QMTypedArray<TRAITS>::SetZero()
{
    Touch();
    if (!m_pData) return;
    if constexpr (IsPlain<Item>())
        std::memset(static_cast<void*>(m_pData), 0, static_cast<size_t>(m_iNumAllocated) * sizeof(Item));
    else std::fill(m_pData, m_pData + m_iNumAllocated, Item{});
}

// Checks a copy request and turns the count -1 into the rest of the source: 10 items from index 4
// give 6. The start index must lie below the source count, so an empty source is refused even for
// -1. The caller's count is updated just before the return.
template <class TRAITS>
bool QMTypedArray<TRAITS>::CheckRangeCopy(int iNumSource, int* piNumItemsToCopy, int iStartDstIndex,
                                          int iStartSrcIndex) const
{
    int iNumItemsToCopy = *piNumItemsToCopy;
    QDL_ASSERT(iNumItemsToCopy >= -1);
    const bool bFits = static_cast<long long>(iNumItemsToCopy) <= static_cast<long long>(iNumSource) - iStartSrcIndex;
    QDL_ASSERT_EXPR(bFits, TRAITS::kCopyCountVsRest);
    QDL_ASSERT(iStartDstIndex >= 0);
    QDL_ASSERT(iStartSrcIndex >= 0);
    QDL_ASSERT_EXPR(iStartSrcIndex < iNumSource, TRAITS::kSourceIndex);
    if (iNumItemsToCopy < -1 || !bFits || iStartDstIndex < 0 || iStartSrcIndex < 0 || iStartSrcIndex >= iNumSource)
        return false;
    if (iNumItemsToCopy == -1) iNumItemsToCopy = iNumSource - iStartSrcIndex;
    const bool bCount = iNumItemsToCopy >= 0 && iNumItemsToCopy <= iNumSource;
    QDL_ASSERT_EXPR(bCount, TRAITS::kCopyCount);
    *piNumItemsToCopy = iNumItemsToCopy;
    return bCount;
}

// Copies a range of another array. SetData does the work, so values may be this array and the
// ranges may overlap.
template <class TRAITS>
void QMTypedArray<TRAITS>::Set(const QMTypedArray& values, int iNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex)
{
    Touch();
    if (!CheckRangeCopy(values.m_iNumItems, &iNumItemsToCopy, iStartDstIndex, iStartSrcIndex)) return;
    const Item* pSrcData = values.GetItemPointer(iStartSrcIndex);
    QDL_ASSERT(pSrcData);
    if (pSrcData) SetData(pSrcData, iNumItemsToCopy, iStartDstIndex);
}

// Takes ownership of the buffer, which must come from new[] of the item type because it is
// released that way later. It must not be the buffer this array already holds, as Free gives that
// one back first. An invalid request leaves the array unchanged.
template <class TRAITS>
void QMTypedArray<TRAITS>::AttachData(Item* pData, int iNumItems)
{
    QDL_ASSERT(pData);
    QDL_ASSERT(iNumItems > 0);
    if (!pData || iNumItems <= 0) return;
    Free();
    m_pData = pData;
    m_iNumItems = iNumItems;
    m_iNumAllocated = iNumItems;
    m_iCapacity = iNumItems;
}

// Uses a buffer that still belongs to the caller and has to outlive its use here. The flag is set
// after AttachData, because the Free in there clears it.
template <class TRAITS>
void QMTypedArray<TRAITS>::SetSharedData(Item* pData, int iNumItems)
{
    AttachData(pData, iNumItems);
    if (pData && iNumItems > 0 && m_pData == pData) m_bSharedData = true;
}

// Hands the buffer to the caller without releasing it, and the array is empty afterwards. What was
// an owned buffer now has to be released by the caller with delete[].
template <class TRAITS>
typename TRAITS::Item* QMTypedArray<TRAITS>::DetachData()
{
    Touch();
    Item* pData = m_pData;
    m_pData = nullptr;
    m_iNumItems = 0;
    m_iNumAllocated = 0;
    m_iCapacity = 0;
    return pData;
}

template <class TRAITS>
void QMTypedArray<TRAITS>::ReverseAll()
{
    Touch();
    if (m_iNumItems < 2) return;
    QDL_ASSERT_EXPR(m_pData, TRAITS::kData);
    if (m_pData) std::reverse(m_pData, m_pData + m_iNumItems);
}

// Takes packed x, y, z triples, so iNumItems counts vectors and not numbers: 2 items read 6
// values.
template <class TRAITS>
template <class T>
void QMTypedArray<TRAITS>::SetComponentData(const T* pfData, int iNumItems, int iStartDstIndex)
{
    Touch();
    if (!CheckWrite(pfData, "pfData", iNumItems, iStartDstIndex) || !ReserveExact(iStartDstIndex, iNumItems)) return;
    typedef decltype(m_pData->x) Component;
    // A block move is right just when the precision is the same and the item is exactly three
    // components without padding; otherwise the values are converted one by one.
    if constexpr (std::is_same<T, Component>::value && IsPlain<Item>() && sizeof(Item) == 3 * sizeof(T)) {
        // Components back to back as the items hold them: one block move.
        if (iNumItems > 0)
            std::memmove(static_cast<void*>(m_pData + iStartDstIndex), pfData,
                         static_cast<size_t>(iNumItems) * sizeof(Item));
        RaiseCount(iStartDstIndex + iNumItems);
        return;
    }
    for (int i = 0; i < iNumItems; ++i) {
        const T* p = pfData + 3 * static_cast<size_t>(i);
        m_pData[iStartDstIndex + i].Set(ConvertComponent<Component>(p[0]), ConvertComponent<Component>(p[1]),
                                        ConvertComponent<Component>(p[2]));
    }
    RaiseCount(iStartDstIndex + iNumItems);
}

// Applies op to a range of items. A count of zero or less means up to the last item; otherwise
// start 2 and count 3 end at index 4, as iEndIdx is inclusive. On an empty array with no count the
// end is -1 and the loop does not run. A range beyond the items changes nothing.
template <class TRAITS>
template <class OP>
void QMTypedArray<TRAITS>::ForTransformRange(int iStartIndex, int iNumItems, OP op)
{
    Touch();
    const long long llEnd = iNumItems <= 0 ? m_iNumItems - 1LL : static_cast<long long>(iStartIndex) + iNumItems - 1;
    const int iEndIdx = static_cast<int>(std::min<long long>(llEnd, INT_MAX));
    QDL_ASSERT(iStartIndex >= 0);
    QDL_ASSERT(iEndIdx < m_iNumItems);
    if (iStartIndex < 0 || iEndIdx >= m_iNumItems) return;
    for (int i = iStartIndex; i <= iEndIdx; ++i) op(m_pData[i]);
}

// Combines two arrays of equal length item by item. With bResize this array takes their length,
// and empty inputs free it; without it the length must match already. This array may also be one
// of the inputs, since both values at an index are read before that index is written.
template <class TRAITS>
template <class OP>
void QMTypedArray<TRAITS>::InterpolateItems(const QMTypedArray& values0, const QMTypedArray& values1, bool bResize,
                                            const char* szEqualCounts, OP op)
{
    Touch();
    QDL_ASSERT_EXPR(values0.m_iNumItems == values1.m_iNumItems, szEqualCounts);
    if (values0.m_iNumItems != values1.m_iNumItems) return;
    const int iNumItems = values0.m_iNumItems;
    QDL_ASSERT(iNumItems >= 0);
    if (bResize) {
        if (iNumItems == 0) {
            Free();
            return;
        }
        Resize(iNumItems, -1, true);
    }
    QDL_ASSERT(iNumItems == GetNumItems());
    if (iNumItems != GetNumItems()) return;
    for (int i = 0; i < iNumItems; ++i) m_pData[i] = op(values0.m_pData[i], values1.m_pData[i]);
}

// The member definitions live in this source file, so a new traits class needs its own line here
// or its users will not link. Member templates such as SetComponentData are instantiated by the
// calls further down.
template class QMTypedArray<QMIntArrayTraits>;
template class QMTypedArray<QMFloatArrayTraits>;
template class QMTypedArray<QMRealArrayTraits>;
template class QMTypedArray<QMUbyteArrayTraits>;
template class QMTypedArray<QMStringArrayTraits>;
template class QMTypedArray<QMVectorArrayTraits>;
template class QMTypedArray<QMVectorFloatArrayTraits>;
template class QMTypedArray<QMMatrix4ArrayTraits>;

// ===========================================================================
// QMIntArray
// ===========================================================================

void QMIntArray::SetValues(int iStartIndex, int iNumItems, int iValue)
{
    Touch();
    if (!CheckStartIndex(iStartIndex)) return;
    std::fill(m_pData + iStartIndex, m_pData + GetRangeEnd(iStartIndex, iNumItems), iValue);
}

// Writes start, start + 1 and so on over the first iNumItems slots; a longer array keeps its items
// beyond them. The sum is unsigned because signed overflow is undefined, so a sequence running
// past INT_MAX continues at INT_MIN.
void QMIntArray::SetSequence(int iNumItems, int iStartValue)
{
    Touch();
    if (m_iNumAllocated < iNumItems) Resize(iNumItems, m_iGrowBy, false);
    QDL_ASSERT(m_iNumAllocated >= iNumItems);
    if (iNumItems <= 0 || m_iNumAllocated < iNumItems) return;
    const unsigned uStart = static_cast<unsigned>(iStartValue);
    for (int i = 0; i < iNumItems; ++i) m_pData[i] = static_cast<int>(uStart + static_cast<unsigned>(i));
    RaiseCount(iNumItems);
}

// Removes all occurrences in one pass and keeps the order of the rest: 3, 1, 3, 2 without 3 gives
// 1, 2. Writing in place works because iKept cannot get ahead of i. The allocation does not
// shrink.
bool QMIntArray::RemoveValue(int iValue)
{
    Touch();
    int iKept = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        if (m_pData[i] != iValue) m_pData[iKept++] = m_pData[i];
    const bool bRemoved = iKept != m_iNumItems;
    m_iNumItems = iKept;
    return bRemoved;
}

// Removes all items that occur in aiValues, keeps the order of the rest and returns whether
// anything went.
bool QMIntArray::RemoveValues(const QMIntArray& aiValues)
{
    Touch();
    if (aiValues.m_iNumItems == 0) return false;
    if (&aiValues == this) {
        // Each value removes itself, so nothing stays.
        m_iNumItems = 0;
        return true;
    }
    // For up to 8 values one pass per value is made, which spares building a sorted index.
    if (aiValues.m_iNumItems <= 8) {
        bool bAny = false;
        // The call stands before the || so that it still runs once bAny is true.
        for (int k = 0; k < aiValues.m_iNumItems; ++k) bAny = RemoveValue(aiValues.m_pData[k]) || bAny;
        return bAny;
    }
    // One pass over the items, each looked up in the sorted values.
    QMIntArrayFinder finder(&aiValues);
    finder.BuildIndex();
    int iKept = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        if (finder.Find(m_pData[i]) < 0) m_pData[iKept++] = m_pData[i];
    const bool bRemoved = iKept != m_iNumItems;
    m_iNumItems = iKept;
    return bRemoved;
}

void QMIntArray::GetRange(QMIntArray* paiValues, int iStartIndex, int iNumItems) const
{
    const bool bStart = CheckStartIndex(iStartIndex);
    QDL_ASSERT(paiValues);
    if (!bStart || !paiValues) return;
    // Resizing the target would destroy the source here, so the range is built in a separate array
    // first.
    if (paiValues == this) {
        QMIntArray range;
        GetRange(&range, iStartIndex, iNumItems);
        *paiValues = range;
        return;
    }
    const int n = GetRangeEnd(iStartIndex, iNumItems) - iStartIndex;
    // An empty range frees the target, since Alloc asserts on a size of zero.
    if (n == 0) {
        paiValues->Free();
        return;
    }
    paiValues->Alloc(n, -1, true);
    if (paiValues->m_iNumItems == n)
        std::memcpy(paiValues->m_pData, m_pData + iStartIndex, static_cast<size_t>(n) * sizeof(int));
}

// Linear search that returns the first match in the direction of travel. A start of -1 means the
// last item, which suits a backward search; going forward it looks at that one item alone.
int QMIntArray::Find(int iValue, int iStartIndex, bool bForward) const
{
    if (!m_pData || m_iNumItems == 0) return -1;
    if (iStartIndex == -1) iStartIndex = m_iNumItems - 1;
    if (iStartIndex < 0 || iStartIndex >= m_iNumItems) return -1;
    if (bForward) {
        for (int i = iStartIndex; i < m_iNumItems; ++i)
            if (m_pData[i] == iValue) return i;
    } else {
        for (int i = iStartIndex; i >= 0; --i)
            if (m_pData[i] == iValue) return i;
    }
    return -1;
}

// Needs ascending items. The insertion index tells where the value would have to go to keep the
// order, which is 0 for an empty array. If the search range is refused the insertion index is not
// written, so callers preset it.
int QMIntArray::FindSorted(int iValue, int iStartIndex, int iStopIndex, int* piInsertionIndex) const
{
    if (m_iNumItems == 0) {
        if (piInsertionIndex) *piInsertionIndex = 0;
        return -1;
    }
    if (iStopIndex == -1) iStopIndex = m_iNumItems - 1;
    if (!CheckSearchRange(iStartIndex, iStopIndex)) return -1;
    return QMBinarySearch(m_pData, iValue, iStartIndex, iStopIndex, piInsertionIndex);
}

bool QMIntArray::IsSorted() const
{
    return QMIsSorted(m_pData, m_iNumItems);
}

// Returns iValue when it is not in the array, else the next larger value that is missing. For 2,
// 3, 3, 4, 7 and the value 3 the candidate goes from 4 to 5, and 7 then ends the loop, giving 5.
// The items must be ascending when bIsSorted is set; otherwise a sorted index is built for the
// call.
int QMIntArray::GetNextFreeValue(int iValue, bool bIsSorted) const
{
    if (!m_pData || m_iNumItems == 0) return iValue;
    std::unique_ptr<int[]> piSortedIndices;
    int iPos;
    if (bIsSorted) {
        iPos = QMBinarySearch(m_pData, iValue, 0, m_iNumItems - 1, nullptr);
    } else {
        piSortedIndices.reset(GetSortedIndices(true));
        QDL_ASSERT(piSortedIndices);
        if (!piSortedIndices) return iValue;
        iPos = QMBinarySearchIndexed(m_pData, piSortedIndices.get(), iValue, 0, m_iNumItems - 1, nullptr);
    }
    if (iPos < 0) return iValue;
    if (iValue == INT_MAX) return INT_MAX;  // no larger int to offer
    int iCandidate = iValue + 1;
    for (int k = iPos + 1; k < m_iNumItems; ++k) {
        const int iItem = piSortedIndices ? m_pData[piSortedIndices[k]] : m_pData[k];
        // An item above the candidate leaves a gap, so the candidate is free. INT_MAX ends the
        // loop too, as adding one to it would overflow.
        if (iItem > iCandidate || iItem == INT_MAX) break;
        iCandidate = iItem + 1;
    }
    return iCandidate;
}

namespace {

// Runs f over the items of values, over a copy when values is the array
// being changed.
template <class F>
void ForEachValue(const QMIntArray* pTarget, const QMIntArray& aiValues, F f)
{
    if (&aiValues == pTarget) {
        const QMIntArray copy(aiValues);
        for (int i = 0; i < copy.GetNumItems(); ++i) f(copy.GetDataPointer()[i]);
        return;
    }
    const int* piValues = aiValues.GetDataPointer();
    for (int i = 0; i < aiValues.GetNumItems(); ++i) f(piValues[i]);
}

// ForEachValue of a member that adds one value and reports it; *pbAnyAdded
// (when given) is cleared first and set when any value went in.
void AddEachValue(QMIntArray* pTarget, const QMIntArray& aiValues, bool* pbAnyAdded,
                  void (QMIntArray::*pfnAdd)(int, bool*))
{
    if (pbAnyAdded) *pbAnyAdded = false;
    ForEachValue(pTarget, aiValues, [=](int v) {
        // Needs no initial value because the add members passed in set it on each path. The result
        // is only ever merged as true, so a later value that was present does not undo an earlier
        // success.
        bool bAdded;
        (pTarget->*pfnAdd)(v, &bAdded);
        if (bAdded && pbAnyAdded) *pbAnyAdded = true;
    });
}

} // namespace

// Adds the value if it is missing and does not grow. Add can refuse for lack of room, so success
// is read from the item count.
void QMIntArray::FindOrAdd(int iValue, bool* pbAdded)
{
    Touch();
    bool bAdded = false;
    if (Find(iValue, 0, true) == -1) {
        const int iBefore = m_iNumItems;
        Add(iValue);
        bAdded = m_iNumItems > iBefore;
    }
    if (pbAdded) *pbAdded = bAdded;
}

void QMIntArray::FindOrAdd(const QMIntArray& aiValues, bool* pbAdded)
{
    // The parameter type of AddEachValue picks the single-value overload, so this does not call
    // itself.
    AddEachValue(this, aiValues, pbAdded, &QMIntArray::FindOrAdd);
}

// As FindOrAdd, but grows when needed, and refuses shared data.
void QMIntArray::FindOrAppend(int iValue, bool* pbAdded)
{
    Touch();
    QDL_ASSERT(!m_bSharedData);
    bool bAdded = false;
    if (!m_bSharedData && Find(iValue, 0, true) == -1) bAdded = Append(iValue) >= 0;
    if (pbAdded) *pbAdded = bAdded;
}

void QMIntArray::FindOrAppend(const QMIntArray& aiValues, bool* pbAdded)
{
    QDL_ASSERT(!m_bSharedData);
    // Refused once for the whole list, so that the single-value call does not assert again for
    // each value.
    if (m_bSharedData) {
        if (pbAdded) *pbAdded = false;
        return;
    }
    AddEachValue(this, aiValues, pbAdded, &QMIntArray::FindOrAppend);
}

// Inserts at the sorted place, after or beside equal values, so duplicates stay: 4 goes to index 2
// in 1, 3, 5. The items must be ascending already. Free room is checked first because Insert on
// its own would grow.
void QMIntArray::AddSorted(int iValue)
{
    Touch();
    QDL_ASSERT(m_iNumItems < m_iNumAllocated);
    if (m_iNumItems >= m_iNumAllocated) return;
    int iInsertionIndex = 0;
    FindSorted(iValue, 0, -1, &iInsertionIndex);
    Insert(iInsertionIndex, iValue);
}

// As AddSorted, but lets Insert grow the array. In an empty array the insertion index is 0.
void QMIntArray::AppendSorted(int iValue)
{
    Touch();
    int iInsertionIndex = 0;
    FindSorted(iValue, 0, -1, &iInsertionIndex);
    QDL_ASSERT(iInsertionIndex >= 0);
    QDL_ASSERT(iInsertionIndex <= m_iNumItems);
    Insert(iInsertionIndex, iValue);
}

// Adds a missing value without growing. The search for the value also yields its insertion index,
// so one binary search serves both purposes.
void QMIntArray::AddSortedUnique(int iValue, bool* pbAdded)
{
    Touch();
    bool bAdded = false;
    QDL_ASSERT(m_iNumItems < m_iNumAllocated);
    int iInsertionIndex = 0;
    if (m_iNumItems < m_iNumAllocated && FindSorted(iValue, 0, -1, &iInsertionIndex) < 0) {
        Insert(iInsertionIndex, iValue);
        bAdded = true;
    }
    if (pbAdded) *pbAdded = bAdded;
}

// As AddSortedUnique, but may grow. *piIndex is written just when the value went in; for a value
// already present it keeps what the caller had there.
void QMIntArray::AppendSortedUnique(int iValue, bool* pbAdded, int* piIndex)
{
    Touch();
    bool bAdded = false;
    QDL_ASSERT(!m_bSharedData);
    int iInsertionIndex = 0;
    if (!m_bSharedData && FindSorted(iValue, 0, -1, &iInsertionIndex) < 0) {
        const int iBefore = m_iNumItems;
        Insert(iInsertionIndex, iValue);
        bAdded = m_iNumItems > iBefore;
        if (bAdded && piIndex) *piIndex = iInsertionIndex;
    }
    if (pbAdded) *pbAdded = bAdded;
}

void QMIntArray::AddSorted(const QMIntArray& aiValues)
{
    ForEachValue(this, aiValues, [this](int v) { AddSorted(v); });
}

void QMIntArray::AppendSorted(const QMIntArray& aiValues)
{
    ForEachValue(this, aiValues, [this](int v) { AppendSorted(v); });
}

void QMIntArray::AddSortedUnique(const QMIntArray& aiValues, bool* pbAdded)
{
    AddEachValue(this, aiValues, pbAdded, &QMIntArray::AddSortedUnique);
}

void QMIntArray::AppendSortedUnique(const QMIntArray& aiValues, bool* pbAdded)
{
    if (pbAdded) *pbAdded = false;
    // Written out because AppendSortedUnique has a third parameter and so does not match the
    // member pointer that AddEachValue takes.
    ForEachValue(this, aiValues, [this, pbAdded](int v) {
        bool bAdded;
        AppendSortedUnique(v, &bAdded, nullptr);
        if (bAdded && pbAdded) *pbAdded = true;
    });
}

void QMIntArray::GetUniqueItems(QMIntArray* paiUniqueItems) const
{
    QDL_ASSERT(paiUniqueItems);
    if (!paiUniqueItems) return;
    QMIntArray local;
    // When the result is to replace this array, it is built in a local one, because resizing the
    // target would discard the source.
    QMIntArray* pDst = (paiUniqueItems == this) ? &local : paiUniqueItems;
    // Equal to inserting each item sorted and unique, in one sort and one pass.
    pDst->Alloc(m_iNumItems, -1, false);
    if (m_iNumItems > 0 && pDst->m_iNumAllocated == m_iNumItems) {
        std::memcpy(pDst->m_pData, m_pData, static_cast<size_t>(m_iNumItems) * sizeof(int));
        QMQuickSort(pDst->m_pData, m_iNumItems);
        // Source and target are the same buffer: 1, 2, 3, 3 after the sort is packed to 1, 2, 3,
        // and the Resize below then gives back the unused slot.
        pDst->m_iNumItems = QMRemoveDuplicates(pDst->m_pData, m_iNumItems, pDst->m_pData);
    }
    pDst->Resize(pDst->m_iNumItems, -1, false);
    if (pDst == &local) *paiUniqueItems = local;
}

void QMIntArray::Sort(bool bCheckSorted)
{
    Touch();
    if (m_iNumItems == 0 || (bCheckSorted && IsSorted())) return;
    QMQuickSort(m_pData, m_iNumItems);
}

// Returns positions in sorted order and leaves the items alone: 30, 10, 20 gives 1, 2, 0. With
// bCheckSorted, sorted items get the plain sequence without a sort. The caller owns the result and
// releases it with delete[]; an empty array gives null.
int* QMIntArray::GetSortedIndices(bool bCheckSorted) const
{
    if (m_iNumItems == 0) return nullptr;
    QDL_ASSERT_EXPR(m_pData, "m_piData");
    if (!m_pData) return nullptr;
    int* piIndices = new int[static_cast<size_t>(m_iNumItems)];
    if (bCheckSorted && IsSorted()) QMInitIndices(piIndices, m_iNumItems);
    else QMSortIndices(m_pData, piIndices, m_iNumItems);
    return piIndices;
}

void QMIntArray::Swap(int iIndexA, int iIndexB)
{
    Touch();
    QDL_ASSERT((iIndexA >= 0) && (iIndexA < m_iNumItems));
    QDL_ASSERT((iIndexB >= 0) && (iIndexB < m_iNumItems));
    if (iIndexA < 0 || iIndexA >= m_iNumItems || iIndexB < 0 || iIndexB >= m_iNumItems || iIndexA == iIndexB) return;
    QMSwap(m_pData[iIndexA], m_pData[iIndexB]);
}

// Both indices are inclusive and a negative stop means the last item. The stop must lie beyond the
// start, so a range of a single item is refused as well.
void QMIntArray::Reverse(int iStartIndex, int iStopIndex)
{
    Touch();
    if (iStopIndex < 0) iStopIndex = m_iNumItems - 1;
    QDL_ASSERT((iStartIndex >= 0) && (iStartIndex < m_iNumItems));
    QDL_ASSERT((iStopIndex > iStartIndex) && (iStopIndex < m_iNumItems));
    if (iStartIndex < 0 || iStopIndex <= iStartIndex || iStopIndex >= m_iNumItems) return;
    std::reverse(m_pData + iStartIndex, m_pData + iStopIndex + 1);
}

void QMIntArray::Reverse()
{
    QDL_ASSERT_EXPR(m_pData, "m_piData");
    if (m_pData) ReverseAll();
}

// Leaves the items unique and, unless bIsSorted is set, also sorted, so the original order is
// lost. Pass true for bIsSorted just when the items really are ascending, since equal values are
// expected side by side.
void QMIntArray::RemoveDuplicates(bool bIsSorted)
{
    if (m_iNumItems == 0) return;
    if (!bIsSorted) Sort(true);
    QMIntArray unique;
    unique.Alloc(m_iNumItems, -1, false);
    unique.m_iNumItems = QMRemoveDuplicates(m_pData, m_iNumItems, unique.m_pData);
    if (unique.m_iNumItems < m_iNumItems) *this = unique;
}

// Appends the values that are missing; duplicates this array already had are not removed.
void QMIntArray::Union(const QMIntArray& aiValues)
{
    if (aiValues.m_iNumItems > 0) FindOrAppend(aiValues, nullptr);
}

bool QMIntArray::Subtract(const QMIntArray& aiValues)
{
    if (aiValues.m_iNumItems == 0) return false;
    return RemoveValues(aiValues);
}

// Keeps the items that occur in aiValues, in their order and with their duplicates: 1, 1, 2, 3
// against 1, 3 gives 1, 1, 3. An empty aiValues frees the buffer, whereas otherwise the allocation
// stays. An array intersected with itself does not change.
void QMIntArray::Intersect(const QMIntArray& aiValues)
{
    Touch();
    if (aiValues.m_iNumItems == 0) {
        Free();
        return;
    }
    if (&aiValues == this) return;
    QMIntArrayFinder finder(&aiValues);
    finder.BuildIndex();
    int iKept = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        if (finder.Find(m_pData[i]) != -1) m_pData[iKept++] = m_pData[i];
    m_iNumItems = iKept;
}

// INT_MAX stands for an undefined item and can be left out. Returns false and leaves the outputs
// alone when the range is empty or holds nothing but skipped items; either output pointer may be
// null.
bool QMIntArray::GetMinMax(int* piMin, int* piMax, int iStartIndex, int iNumItems, bool bSkipUndefined) const
{
    if (m_iNumItems == 0 || !CheckStartIndex(iStartIndex)) return false;
    const int iEnd = GetRangeEnd(iStartIndex, iNumItems);
    if (iEnd - iStartIndex < 1) return false;
    return MinMaxOf(m_pData, iStartIndex, iEnd, bSkipUndefined, [](int v) { return v == INT_MAX; }, piMin, piMax);
}

// With bCheckUndefined a single undefined item makes the whole sum undefined, returned as INT_MAX.
// An empty array or a refused start gives 0.
int QMIntArray::GetSum(int iStartIndex, int iNumItems, bool bCheckUndefined) const
{
    if (m_iNumItems == 0 || !CheckStartIndex(iStartIndex)) return 0;
    const int iEnd = GetRangeEnd(iStartIndex, iNumItems);
    unsigned uSum = 0;  // wraps modulo 2^32 like int arithmetic, without overflow
    for (int i = iStartIndex; i < iEnd; ++i) {
        if (bCheckUndefined && m_pData[i] == INT_MAX) return INT_MAX;
        uSum += static_cast<unsigned>(m_pData[i]);
    }
    return static_cast<int>(uSum);
}

// The range is resolved to its real length n first, so the sum and the divisor cover the same
// items. Undefined items are not looked for and count with their value.
float QMIntArray::GetMean(int iStartIndex, int iNumItems) const
{
    if (m_iNumItems == 0 || !CheckStartIndex(iStartIndex)) return 0.0f;
    const int n = GetRangeEnd(iStartIndex, iNumItems) - iStartIndex;
    if (n == 0) return 0.0f;
    return static_cast<float>(GetSum(iStartIndex, n, false)) / static_cast<float>(n);
}

// The addition is unsigned so that passing the int range wraps and is not undefined behaviour.
// With bSkipUndefined an item of INT_MAX keeps its meaning.
void QMIntArray::AddToAll(int iOffset, bool bSkipUndefined)
{
    Touch();
    if (iOffset == 0) return;
    for (int i = 0; i < m_iNumItems; ++i) {
        if (bSkipUndefined && m_pData[i] == INT_MAX) continue;
        m_pData[i] = static_cast<int>(static_cast<unsigned>(m_pData[i]) + static_cast<unsigned>(iOffset));
    }
}

// Renumbers the values to 0, 1, 2 and so on without gaps, in ascending order of the old values.
// For 7, 2, 7, 5 the mapping has 8 entries with 2 to 0, 5 to 1, 7 to 2 and -1 elsewhere; the items
// become 2, 0, 2, 1 and the new maximum is 2. An iMaxIndex of -1 is worked out from the items.
bool QMIntArray::CompactValues(int iMaxIndex, QMIntArray* paiMapping, int* piNewMaxIndex)
{
    Touch();
    QDL_ASSERT(paiMapping);
    QDL_ASSERT(piNewMaxIndex);
    if (!paiMapping || !piNewMaxIndex || m_iNumItems == 0) return false;
    QDL_ASSERT_EXPR(m_pData, "m_piData");
    if (!m_pData) return false;
    if (iMaxIndex == -1) GetMinMax(nullptr, &iMaxIndex, 0, -1, false);
    QDL_ASSERT(iMaxIndex >= 0);
    QDL_ASSERT(iMaxIndex < INT_MAX);
    // INT_MAX is refused because the mapping needs iMaxIndex + 1 entries, which would overflow.
    if (iMaxIndex < 0 || iMaxIndex == INT_MAX) return false;
    // Every value must index the mapping; nothing changes otherwise.
    for (int i = 0; i < m_iNumItems; ++i) {
        const int iIndex = m_pData[i];
        QDL_ASSERT(iIndex >= 0 && iIndex <= iMaxIndex);
        if (iIndex < 0 || iIndex > iMaxIndex) return false;
    }
    QMIntArray local;
    // If the mapping is to replace this array it is built aside, since the values are still needed
    // as indices until the end.
    QMIntArray& mapping = (paiMapping == this) ? local : *paiMapping;
    mapping.Alloc(iMaxIndex + 1, -1, true);
    if (mapping.m_iNumItems != iMaxIndex + 1) return false;
    mapping.SetAll(-1);
    int* piMap = mapping.m_pData;
    for (int i = 0; i < m_iNumItems; ++i) piMap[m_pData[i]] = 1;
    int iCounter = 0;
    // The mark 1 can also be a new number, which does no harm because each entry is looked at
    // once, before it is overwritten.
    for (int v = 0; v <= iMaxIndex; ++v)
        if (piMap[v] == 1) piMap[v] = iCounter++;
    for (int i = 0; i < m_iNumItems; ++i) m_pData[i] = piMap[m_pData[i]];
    *piNewMaxIndex = iCounter - 1;
    if (&mapping == &local) *paiMapping = local;
    return true;
}

// INT_MAX marks an argument as not given and is skipped wherever it stands; the first value is
// stored whatever it is. The array starts with one slot and a grow step of 9, so the optional
// values do not cause a reallocation each.
QMIntArray QMMakeIntArray(int iValue0, int iValue1, int iValue2, int iValue3, int iValue4, int iValue5, int iValue6,
                          int iValue7)
{
    QMIntArray ai;
    ai.Alloc(1, 9, true);
    ai.Set(0, iValue0);
    for (int v : {iValue1, iValue2, iValue3, iValue4, iValue5, iValue6, iValue7})
        if (v != INT_MAX) ai.Append(v);
    return ai;
}

// ===========================================================================
// QMIntArrayFinder
// ===========================================================================

QMIntArrayFinder::QMIntArrayFinder(const QMIntArray* paiArray)
    : m_paiArray(paiArray), m_piSortedIndices(nullptr), m_paiWrapper(nullptr), m_iNumIndexed(0)
{
}

QMIntArrayFinder::QMIntArrayFinder(const int* piValues, int iNumValues)
    : m_paiArray(nullptr), m_piSortedIndices(nullptr), m_paiWrapper(new QMIntArray), m_iNumIndexed(0)
{
    // Lent rather than attached: the wrapper can never release the caller's buffer.
    m_paiWrapper->SetSharedData(const_cast<int*>(piValues), iNumValues);
    m_paiArray = m_paiWrapper;
}

// The wrapper exists just for the constructor that takes a pointer; an array passed in belongs to
// the caller. It lets go of the caller's values before it is deleted, while the sorted indices are
// the finder's own.
QMIntArrayFinder::~QMIntArrayFinder()
{
    if (m_paiWrapper) {
        m_paiWrapper->DetachData();
        delete m_paiWrapper;
    }
    delete[] m_piSortedIndices;
}

// Sorts positions and not values, so the array itself stays as it is. Values already ascending get
// the plain sequence without a sort. Call it again after changing values while the count stays the
// same, because Find cannot notice that.
void QMIntArrayFinder::BuildIndex()
{
    QDL_ASSERT(m_paiArray);
    if (!m_paiArray) return;
    delete[] m_piSortedIndices;
    m_piSortedIndices = nullptr;
    const int iNumAllocated = m_paiArray->GetNumAllocated();
    const int n = m_paiArray->GetNumItems();
    // Sized by the allocation, so an array with slots but no items still gets an index and Find
    // does not rebuild it each time.
    if (iNumAllocated > 0) m_piSortedIndices = new int[static_cast<size_t>(iNumAllocated)];
    const int* piData = m_paiArray->GetDataPointer();
    if (n > 0) {
        if (QMIsSorted(piData, n)) QMInitIndices(m_piSortedIndices, n);
        else QMSortIndices(piData, m_piSortedIndices, n);
    }
    m_iNumIndexed = n;
}

// Returns the position in the original array: for 30, 10, 20 the index is 1, 2, 0, and 20 is found
// at its entry 1, which gives position 2. The index is built on first use and again when the item
// count differs from the indexed one.
int QMIntArrayFinder::Find(int iValue)
{
    QDL_ASSERT(m_paiArray);
    if (!m_paiArray) return -1;
    const int n = m_paiArray->GetNumItems();
    if (!m_piSortedIndices || m_iNumIndexed != n) BuildIndex();
    if (!m_piSortedIndices || n == 0) return -1;
    const int iPos = QMBinarySearchIndexed(m_paiArray->GetDataPointer(), m_piSortedIndices, iValue, 0, n - 1, nullptr);
    return iPos >= 0 ? m_piSortedIndices[iPos] : -1;
}

// ===========================================================================
// QMIntIndexArray (lookups; the storage overrides are in QMOIntIndexArray.cpp)
// ===========================================================================

QMIntIndexArray& QMIntIndexArray::operator=(const QMIntIndexArray& other)
{
    QDL_ASSERT(!m_bSharedData);
    QDL_ASSERT(this != &other);
    if (m_bSharedData || this == &other) return *this;
    if (other.m_iNumAllocated < 1) {
        Free();
        return *this;
    }
    Alloc(other.m_iNumAllocated, -1, true);
    if (m_iNumAllocated != other.m_iNumAllocated) return *this;
    std::memcpy(m_pData, other.m_pData, static_cast<size_t>(m_iNumAllocated) * sizeof(int));
    m_iNumItems = other.m_iNumItems;
    m_iGrowBy = -1;
    // A current index is copied along, which spares the sort. Without one, the next non-const Find
    // builds it.
    if (other.HasCurrentIndices() && m_iNumItems > 0) {
        m_piIndices = new int[static_cast<size_t>(m_iNumItems)];
        std::memcpy(m_piIndices, other.m_piIndices, static_cast<size_t>(m_iNumItems) * sizeof(int));
        // The copied order belongs to the copied items, so the index counts as current.
        m_bItemsChanged = false;
    }
    return *this;
}

// Returns false for an empty array, for which GetSortedIndices gives null.
bool QMIntIndexArray::BuildIndex()
{
    FreeIndices();
    m_piIndices = GetSortedIndices(true);
    m_bItemsChanged = false;
    return m_piIndices != nullptr;
}

// Builds the index when the items have changed since the last one, then searches it; the result is
// a position in the unsorted items.
int QMIntIndexArray::Find(int iValue)
{
    if (!HasCurrentIndices()) BuildIndex();
    if (!m_piIndices) return -1;
    const int iPos = QMBinarySearchIndexed(m_pData, m_piIndices, iValue, 0, m_iNumItems - 1, nullptr);
    return iPos >= 0 ? m_piIndices[iPos] : -1;
}

// The const form cannot build the index. Without a current one it returns -1 even if the value is
// present, so BuildIndex has to come first.
int QMIntIndexArray::Find(int iValue) const
{
    QDL_ASSERT_EXPR(HasCurrentIndices(), "m_piIndices");
    if (!HasCurrentIndices()) return -1;
    const int iPos = QMBinarySearchIndexed(m_pData, m_piIndices, iValue, 0, m_iNumItems - 1, nullptr);
    return iPos >= 0 ? m_piIndices[iPos] : -1;
}

// ===========================================================================
// QMFloatArray and QMRealArray
// ===========================================================================

template <class TRAITS>
int QMFloatingArray<TRAITS>::Find(Item fValue) const
{
    if (!this->m_pData) return -1;
    // Returns the first item within the tolerance, which need not be the closest one.
    for (int i = 0; i < this->m_iNumItems; ++i)
        if (QMFeq(this->m_pData[i], fValue, TRAITS::kTolerance)) return i;
    return -1;
}

// Binary search over ascending items, with an optional second look that accepts a value within the
// tolerance. The insertion index is the place for a missing value, or the position of the item
// found by tolerance.
template <class TRAITS>
int QMFloatingArray<TRAITS>::FindSorted(Item fValue, bool bExactMatch, int iStartIndex, int iStopIndex,
                                        int* piInsertionIdx) const
{
    const int m_iNumItems = this->m_iNumItems;
    const Item* m_pfData = this->m_pData;
    if (m_iNumItems == 0) {
        if (piInsertionIdx) *piInsertionIdx = 0;
        return -1;
    }
    if (iStopIndex == -1) iStopIndex = m_iNumItems - 1;
    QDL_ASSERT(m_pfData);
    if (!this->CheckSearchRange(iStartIndex, iStopIndex) || !m_pfData) return -1;

    int iInsertionIdx = 0;
    int iFound = QMBinarySearch(m_pfData, fValue, iStartIndex, iStopIndex, &iInsertionIdx);
    // A value that differs by rounding lands right beside its match, so the neighbours of the
    // insertion index are tried. In 1, 2, 3 a search for slightly more than 2 has insertion index
    // 2, so items 1 and 2 are tried and item 1 matches. The neighbours are limited by the array
    // and not by the search range.
    if (iFound == -1 && !bExactMatch) {
        const int iLow = std::max(iInsertionIdx - 1, 0);
        const int iHigh = std::min(m_iNumItems - 1, iInsertionIdx + 1);
        for (int i = iLow; i <= iHigh; ++i) {
            if (QMFeq(fValue, m_pfData[i], TRAITS::kTolerance)) {
                iFound = iInsertionIdx = i;
                break;
            }
        }
    }
    QDL_ASSERT(iInsertionIdx >= 0 && iInsertionIdx <= m_iNumItems);
    if (piInsertionIdx) *piInsertionIdx = iInsertionIdx;
    return iFound;
}

// Finds the two neighbours of a value in ascending items and its place between them: in 0, 10, 20
// the value 12 gives indices 1 and 2 and a fraction of 0.2. A value that equals an item gives that
// index twice and a fraction of 0. Outside the items the result is false with both indices -1.
template <class TRAITS>
bool QMFloatingArray<TRAITS>::FindBracketingIndices(Item fValue, int* piIdxBefore, int* piIdxAfter, Item* pfT) const
{
    const int m_iNumItems = this->m_iNumItems;
    const Item* m_pfData = this->m_pData;
    if (piIdxBefore) *piIdxBefore = -1;
    if (piIdxAfter) *piIdxAfter = -1;
    if (pfT) *pfT = 0;
    if (m_iNumItems == 0) return false;
    QDL_ASSERT(m_iNumItems >= 1);
    if (fValue < m_pfData[0] || fValue > m_pfData[m_iNumItems - 1]) return false;

    int iIdxBefore, iIdxAfter;
    Item fT = 0;
    if (fValue == m_pfData[0]) {
        iIdxBefore = iIdxAfter = 0;
    } else if (fValue == m_pfData[m_iNumItems - 1]) {
        iIdxBefore = iIdxAfter = m_iNumItems - 1;
    } else {
        QDL_ASSERT(fValue > m_pfData[0]);
        QDL_ASSERT(fValue < m_pfData[m_iNumItems - 1]);
        QDL_ASSERT(m_iNumItems >= 2);
        // Written as negations so that a not-a-number, for which the range test above is false as
        // well, ends here.
        if (!(fValue > m_pfData[0]) || !(fValue < m_pfData[m_iNumItems - 1])) return false;
        int iInsertionIdx = 0;
        const int iFoundIdx = FindSorted(fValue, true, 0, m_iNumItems - 1, &iInsertionIdx);
        if (iFoundIdx >= 0) {
            QDL_ASSERT(iFoundIdx < m_iNumItems);
            iIdxBefore = iIdxAfter = iFoundIdx;
        } else {
            QDL_ASSERT(iFoundIdx == -1);
            iIdxBefore = iInsertionIdx - 1;
            iIdxAfter = iInsertionIdx;
            QDL_ASSERT(iIdxBefore >= 0 && iIdxBefore < m_iNumItems);
            QDL_ASSERT(iIdxAfter >= 0 && iIdxAfter < m_iNumItems);
            QDL_ASSERT(iIdxAfter >= iIdxBefore);
            if (iIdxBefore < 0 || iIdxAfter >= m_iNumItems) return false;
            const Item fValueBefore = m_pfData[iIdxBefore];
            const Item fValueAfter = m_pfData[iIdxAfter];
            // Items out of order end here.
            QDL_ASSERT(fValueAfter >= fValueBefore);
            QDL_ASSERT(fValue >= fValueBefore);
            QDL_ASSERT(fValue <= fValueAfter);
            if (!(fValueAfter >= fValueBefore) || !(fValue >= fValueBefore) || !(fValue <= fValueAfter)) return false;
            // Equal neighbours would divide by zero; the fraction then stays 0.
            if (fValueAfter - fValueBefore > 0) {
                fT = (fValue - fValueBefore) / (fValueAfter - fValueBefore);
                QDL_ASSERT(fT >= 0 && fT <= 1);
            }
        }
    }
    if (piIdxBefore) *piIdxBefore = iIdxBefore;
    if (piIdxAfter) *piIdxAfter = iIdxAfter;
    if (pfT) *pfT = fT;
    return true;
}

// Equal neighbours count as sorted, and so does a pair with a not-a-number in it, for which the
// comparison is false.
template <class TRAITS>
bool QMFloatingArray<TRAITS>::IsSorted() const
{
    for (int i = 1; i < this->m_iNumItems; ++i)
        if (this->m_pData[i - 1] > this->m_pData[i]) return false;
    return true;
}

template <class TRAITS>
void QMFloatingArray<TRAITS>::Sort(bool bCheckSorted)
{
    this->Touch();
    if (this->m_iNumItems == 0 || (bCheckSorted && IsSorted())) return;
    QMQuickSort(this->m_pData, this->m_iNumItems);
}

// The buffer has room for all allocated slots, but just the first m_iNumItems entries are set.
// Unlike in QMIntArray, an array with slots and no items gives a buffer and not null. The caller
// releases it with delete[].
template <class TRAITS>
int* QMFloatingArray<TRAITS>::GetSortedIndices(bool bCheckSorted) const
{
    if (this->m_iNumAllocated == 0) return nullptr;
    QDL_ASSERT_EXPR(this->m_pData, TRAITS::kData);
    if (!this->m_pData) return nullptr;
    int* piIndices = new int[static_cast<size_t>(this->m_iNumAllocated)];
    const int n = this->m_iNumItems;
    if (n > 0) {
        if (bCheckSorted && IsSorted()) QMInitIndices(piIndices, n);
        else QMSortIndices(this->m_pData, piIndices, n);
    }
    return piIndices;
}

// Fills an array of the caller's and reuses its buffer when that is large enough. An array without
// items frees the target.
template <class TRAITS>
void QMFloatingArray<TRAITS>::GetSortedIndices(QMIntArray* paiSortedIndices, bool bCheckSorted) const
{
    QDL_ASSERT_EXPR(this->m_pData, TRAITS::kData);
    QDL_ASSERT(paiSortedIndices);
    if (!this->m_pData || !paiSortedIndices) return;
    const int n = this->m_iNumItems;
    if (n == 0) {
        paiSortedIndices->Free();
        return;
    }
    if (paiSortedIndices->GetNumAllocated() < n) paiSortedIndices->Alloc(n, -1, true);
    if (paiSortedIndices->GetNumAllocated() < n) return;
    // A reused target may hold a different count, and QMSortIndices writes through the raw pointer
    // without adjusting it.
    paiSortedIndices->SetNumItems(n);
    if (bCheckSorted && IsSorted()) paiSortedIndices->SetSequence(n, 0);
    else QMSortIndices(this->m_pData, paiSortedIndices->GetDataPointer(), n);
}

template <class TRAITS>
void QMFloatingArray<TRAITS>::Reverse()
{
    this->ReverseAll();
}

template <class TRAITS>
bool QMFloatingArray<TRAITS>::GetMinMax(Item* pfMin, Item* pfMax, int iStartIndex, int iNumItems,
                                        bool bSkipUndefined) const
{
    if (this->m_iNumItems == 0 || !this->CheckStartIndex(iStartIndex)) return false;
    const int iEnd = this->GetRangeEnd(iStartIndex, iNumItems);
    if (iEnd - iStartIndex < 1) return false;
    // Skipped: items above the threshold, and those that are not a number.
    return MinMaxOf(this->m_pData, iStartIndex, iEnd, bSkipUndefined,
                    [](Item v) { return !(v <= TRAITS::kUndefinedThreshold); }, pfMin, pfMax);
}

// Equal values keep the first position, as both comparisons are strict: 2, 5, 2, 5 gives 0 for the
// minimum and 1 for the maximum. Undefined items are not left out here.
template <class TRAITS>
typename TRAITS::MinMaxIdx QMFloatingArray<TRAITS>::GetMinMaxIdx() const
{
    MinMaxIdx range;
    for (int i = 0; i < this->m_iNumItems; ++i) {
        const Item v = this->m_pData[i];
        if (v != v) continue;  // not a number: neither bound
        // The first item sets both bounds, so values beyond the initial ones count.
        if (range.minIndex < 0 || range.min > v) range.SetMin(v, i);
        if (range.maxIndex < 0 || v > range.max) range.SetMax(v, i);
    }
    return range;
}

// With bCheckUndefined the first undefined item ends the loop and makes the result undefined. An
// empty array gives 0.
template <class TRAITS>
typename TRAITS::Item QMFloatingArray<TRAITS>::GetSum(int iStartIndex, int iNumItems, bool bCheckUndefined) const
{
    if (this->m_iNumItems == 0 || !this->CheckStartIndex(iStartIndex)) return 0;
    const int iEnd = this->GetRangeEnd(iStartIndex, iNumItems);
    Item fSum = 0;
    for (int i = iStartIndex; i < iEnd; ++i) {
        const Item v = this->m_pData[i];
        if (bCheckUndefined && TRAITS::IsUndefined(v)) return TRAITS::kUndefined;
        fSum += v;
    }
    return fSum;
}

// Undefined items are summed like any other, because GetSum is called without the check.
template <class TRAITS>
typename TRAITS::Item QMFloatingArray<TRAITS>::GetMean(int iStartIndex, int iNumItems) const
{
    if (this->m_iNumItems == 0 || !this->CheckStartIndex(iStartIndex)) return 0;
    const int n = this->GetRangeEnd(iStartIndex, iNumItems) - iStartIndex;
    if (n == 0) return 0;
    return GetSum(iStartIndex, n, false) / static_cast<Item>(n);
}

template <class TRAITS>
void QMFloatingArray<TRAITS>::AddToAll(Item fOffset, bool bSkipUndefined)
{
    this->Touch();
    if (fOffset == 0) return;
    for (int i = 0; i < this->m_iNumItems; ++i)
        if (!bSkipUndefined || !TRAITS::IsUndefined(this->m_pData[i])) this->m_pData[i] += fOffset;
}

template <class TRAITS>
void QMFloatingArray<TRAITS>::Scale(Item fFactor, bool bSkipUndefined)
{
    this->Touch();
    if (fFactor == 1) return;
    for (int i = 0; i < this->m_iNumItems; ++i)
        if (!bSkipUndefined || !TRAITS::IsUndefined(this->m_pData[i])) this->m_pData[i] *= fFactor;
}

// Scales first and then shifts: 3 with factor 2 and offset 1 becomes 7. Undefined items can be
// left as they are, so that they are still recognised afterwards.
template <class TRAITS>
void QMFloatingArray<TRAITS>::ScaleAndOffset(Item fFactor, Item fOffset, bool bSkipUndefined)
{
    this->Touch();
    if (fFactor == 1 && fOffset == 0) return;
    for (int i = 0; i < this->m_iNumItems; ++i) {
        Item& v = this->m_pData[i];
        if (!bSkipUndefined || !TRAITS::IsUndefined(v)) v = fFactor * v + fOffset;
    }
}

template <class TRAITS>
void QMFloatingArray<TRAITS>::Interpolate(const QMFloatingArray& afValues0, const QMFloatingArray& afValues1, Item fT,
                                          bool bCheckUndefined, bool bAllocate)
{
    this->InterpolateItems(afValues0, afValues1, bAllocate, "afValues0.GetNumItems() == afValues1.GetNumItems()",
                           [fT, bCheckUndefined](Item v0, Item v1) {
                               // One undefined input makes the result undefined. Otherwise 10 and
                               // 20 at 0.25 give 12.5. fT is not limited to 0 to 1, so values
                               // outside that range extrapolate.
                               if (bCheckUndefined &&
                                   (v0 > TRAITS::kUndefinedThreshold || v1 > TRAITS::kUndefinedThreshold))
                                   return TRAITS::kUndefined;
                               const Item fDiff = v1 - v0;
                               const Item fStep = fDiff * fT;
                               return v0 + fStep;
                           });
}

template class QMFloatingArray<QMFloatArrayTraits>;
template class QMFloatingArray<QMRealArrayTraits>;

void QMRealArray::SetData(const float* pData, int iNumItems, int iStartDstIndex)
{
    Touch();
    // The source holds floats and so is no part of this array of another item type, which is why
    // no offset is kept across the growth.
    if (!CheckWrite(pData, "pData", iNumItems, iStartDstIndex) || !ReserveExact(iStartDstIndex, iNumItems)) return;
    std::copy(pData, pData + iNumItems, m_pData + iStartDstIndex);
    RaiseCount(iStartDstIndex + iNumItems);
}

// ===========================================================================
// QMUbyteArray
// ===========================================================================

void QMUbyteArray::SetData(const void* pData, int iNumBytes, int iStartDstIndex)
{
    Base::SetData(static_cast<const unsigned char*>(pData), iNumBytes, iStartDstIndex);
}

// Overwrites from iIndex on and extends the array as needed; it does not insert. Bytes 8, 9 at
// index 2 of 1, 2, 3 give 1, 2, 8, 9. The index may equal the count but not exceed it, so no gap
// can arise.
void QMUbyteArray::SetDataAt(int iIndex, const unsigned char* pubData, int iNumItems)
{
    Touch();
    QDL_ASSERT((iIndex >= 0) && (iIndex <= m_iNumItems));
    if (iIndex < 0 || iIndex > m_iNumItems || !pubData || iNumItems <= 0) return;
    SetData(pubData, iNumItems, iIndex);
    QDL_ASSERT(m_iNumItems <= m_iNumAllocated);
}

// Common range check of the bit members. The end is exclusive, and an empty range returns false so
// that the callers do nothing.
bool QMUbyteArray::GetBitRange(int iStartIndex, int iNumItems, int* piStart, int* piEnd) const
{
    if (m_iNumItems == 0 || !CheckStartIndex(iStartIndex)) return false;
    *piStart = iStartIndex;
    *piEnd = GetRangeEnd(iStartIndex, iNumItems);
    return *piEnd > *piStart;
}

// Sets the bits of the mask and leaves the others: 0x02 with mask 0x05 becomes 0x07. The operands
// are widened to int, hence the cast back.
void QMUbyteArray::SetBits(unsigned char ubMask, int iStartIndex, int iNumItems)
{
    Touch();
    int iStart, iEnd;
    if (!GetBitRange(iStartIndex, iNumItems, &iStart, &iEnd)) return;
    for (int i = iStart; i < iEnd; ++i) m_pData[i] = static_cast<unsigned char>(m_pData[i] | ubMask);
}

// The reverse of SetBits: 0x07 with mask 0x05 becomes 0x02.
void QMUbyteArray::ClearBits(unsigned char ubMask, int iStartIndex, int iNumItems)
{
    Touch();
    int iStart, iEnd;
    if (!GetBitRange(iStartIndex, iNumItems, &iStart, &iEnd)) return;
    for (int i = iStart; i < iEnd; ++i) m_pData[i] = static_cast<unsigned char>(m_pData[i] & ~ubMask);
}

// Shows which bits are set in at least one item: 0x01 and 0x04 give 0x05. An empty range gives 0.
unsigned char QMUbyteArray::GetBitwiseOr(int iStartIndex, int iNumItems) const
{
    int iStart, iEnd;
    if (!GetBitRange(iStartIndex, iNumItems, &iStart, &iEnd)) return 0;
    unsigned char ub = 0;
    for (int i = iStart; i < iEnd; ++i) ub = static_cast<unsigned char>(ub | m_pData[i]);
    return ub;
}

// ===========================================================================
// QMStringArray
// ===========================================================================

void QMStringArray::Sort(bool bCheckFirst)
{
    Touch();
    if (m_iNumItems == 0 || (bCheckFirst && IsSorted())) return;
    QMQuickSort(m_pData, m_iNumItems);
}

int* QMStringArray::GetSortedIndices(bool bCheckFirst) const
{
    QDL_ASSERT_EXPR(m_pData, "m_psData");
    if (!m_pData || m_iNumAllocated == 0) return nullptr;
    int* piIndices = new int[static_cast<size_t>(m_iNumAllocated)];
    if (m_iNumItems > 0) {
        if (bCheckFirst && IsSorted()) QMInitIndices(piIndices, m_iNumItems);
        else QMSortIndices(m_pData, piIndices, m_iNumItems);
    }
    return piIndices;
}

bool QMStringArray::IsSorted() const
{
    QDL_ASSERT_EXPR(m_pData, "m_psData");
    for (int i = 1; i < m_iNumItems; ++i)
        if (m_pData[i - 1] > m_pData[i]) return false;
    return true;
}

// Keeps the first of each run of equal neighbours, so the items must be sorted; without bIsSorted
// they are sorted here and lose their order. Add has enough room, because the target was allocated
// for all items.
void QMStringArray::RemoveDuplicates(bool bIsSorted)
{
    if (m_iNumItems == 0) return;
    if (!bIsSorted) Sort(true);
    QMStringArray unique;
    unique.Alloc(m_iNumItems, -1, false);
    unique.Add(m_pData[0]);
    for (int i = 1; i < m_iNumItems; ++i)
        if (m_pData[i] != m_pData[i - 1]) unique.Add(m_pData[i]);
    if (unique.m_iNumItems < m_iNumItems) *this = unique;
}

int QMStringArray::Find(const QMString& sValue, int iStartIndex, bool bCaseSensitive) const
{
    if (!m_pData || iStartIndex < 0) return -1;
    for (int i = iStartIndex; i < m_iNumItems; ++i) {
        if (bCaseSensitive ? m_pData[i] == sValue : m_pData[i].CompareNoCase(sValue, -1) == 0) return i;
    }
    return -1;
}

// Returns the first item that contains the text, with the character position of the match in
// *piCharIndex, or -1 in both when there is none. Null strings assert and are passed over.
int QMStringArray::FindContaining(const QMString& sValue, int iStartIndex, bool bCaseSensitive, int* piCharIndex) const
{
    if (piCharIndex) *piCharIndex = -1;
    if (!m_pData || iStartIndex < 0) return -1;
    for (int i = iStartIndex; i < m_iNumItems; ++i) {
        QDL_ASSERT_EXPR(!m_pData[i].IsNull(), "m_psData[i] != NULL");
        if (m_pData[i].IsNull()) continue;
        const int iPos = m_pData[i].Find(sValue, 0, true, bCaseSensitive);
        if (iPos >= 0) {
            if (piCharIndex) *piCharIndex = iPos;
            return i;
        }
    }
    return -1;
}

// Picks the item in which the text occurs earliest, ignoring case, and counts the items that tie
// at that position. For "ab" in "xab", "abx", "cab", "abc" the positions are 1, 0, 1, 0, so the
// result is index 1 with 2 matches.
int QMStringArray::FindBestMatch(const QMString& sValue, int* piNumMatches) const
{
    if (piNumMatches) *piNumMatches = 0;
    int iIdxBestMatch = -1;
    int iBestPos = INT_MAX;
    int iNumMatches = 0;
    int iSearchIdx = -1;
    for (;;) {
        int iCharIdx = -1;
        iSearchIdx = FindContaining(sValue, iSearchIdx + 1, false, &iCharIdx);
        if (iSearchIdx == -1) break;
        QDL_ASSERT(iCharIdx >= 0);
        if (iCharIdx > iBestPos) continue;
        if (iCharIdx < iBestPos) {
            iIdxBestMatch = iSearchIdx;
            iBestPos = iCharIdx;
            iNumMatches = 1;
        } else {
            QDL_ASSERT(iNumMatches > 0 && iIdxBestMatch >= 0);
            ++iNumMatches;
        }
    }
    QDL_ASSERT((iIdxBestMatch == -1 && iNumMatches == 0) || (iIdxBestMatch >= 0 && iNumMatches > 0));
    if (piNumMatches) *piNumMatches = iNumMatches;
    return iIdxBestMatch;
}

// Binary search that compares the first iCharCount characters, or whole strings for -1, so it can
// look for a prefix. The items must be sorted in the order of Compare. With several hits any of
// them can be returned; FindSortedRange finds the first.
int QMStringArray::FindSorted(const QMString& sValue, int iCharCount, int iStartIndex, int iStopIndex) const
{
    QDL_ASSERT(iCharCount >= -1);
    if (m_iNumItems == 0 || iCharCount < -1) return -1;
    if (iStopIndex == -1) iStopIndex = m_iNumItems - 1;
    QDL_ASSERT_EXPR(m_pData, "m_psData");
    if (!CheckSearchRange(iStartIndex, iStopIndex) || !m_pData) return -1;
    int iLow = iStartIndex;
    int iHigh = iStopIndex;
    int iMiddle;
    int c;
    do {
        iMiddle = iLow + (iHigh - iLow) / 2;
        c = sValue.Compare(m_pData[iMiddle], iCharCount);
        if (c < 0) iHigh = iMiddle - 1;
        else iLow = iMiddle + 1;
    } while (iHigh >= iLow && c != 0);
    return c == 0 ? iMiddle : -1;
}

// Takes one hit of the binary search and widens it in both directions while the neighbours match.
// For the prefix "b" with one character in "a1", "b1", "b2", "c1" it returns index 1 and 2 hits.
// The widening stays inside the start and stop index.
int QMStringArray::FindSortedRange(const QMString& sValue, int iCharCount, int iStartIndex, int iStopIndex,
                                   int* piNumHits) const
{
    if (piNumHits) *piNumHits = 0;
    if (iStopIndex == -1) iStopIndex = m_iNumItems - 1;
    QDL_ASSERT_EXPR(m_pData, "m_psData");
    if (!CheckSearchRange(iStartIndex, iStopIndex) || !m_pData) return -1;
    const int iHit = FindSorted(sValue, iCharCount, iStartIndex, iStopIndex);
    if (iHit == -1) return -1;
    int iFirstHit = iHit;
    int iLastHit = iHit;
    while (iFirstHit > iStartIndex && sValue.Compare(m_pData[iFirstHit - 1], iCharCount) == 0) --iFirstHit;
    while (iLastHit < iStopIndex && sValue.Compare(m_pData[iLastHit + 1], iCharCount) == 0) ++iLastHit;
    QDL_ASSERT(iFirstHit >= iStartIndex);
    QDL_ASSERT(iLastHit <= iStopIndex);
    QDL_ASSERT(iFirstHit <= iLastHit);
    if (piNumHits) *piNumHits = iLastHit - iFirstHit + 1;
    return iFirstHit;
}

namespace {

// The token loop of Split and SplitQuoted: next (pbFound) returns the next
// token; stops when the tokenizer is used up (a blank token without a
// separator). Bounded by the text length, whatever the tokenizer does.
template <class FIRST, class NEXT, class PREPARE>
void SplitTokens(QMStringArray* pArray, int iTextLength, bool bAddBlank, FIRST first, NEXT next, PREPARE prepare)
{
    // The first token is taken without looking at this flag, so a text without a separator still
    // yields its one token.
    bool bFound = false;
    QMString sToken = first(&bFound);
    for (int iGuard = 0; iGuard <= iTextLength + 1; ++iGuard) {
        prepare(sToken);
        if (bAddBlank || !sToken.IsBlank()) pArray->Append(sToken);
        sToken = next(&bFound);
        // Tests the token as it came, before prepare has changed it. A blank token after a
        // separator goes on and is added if bAddBlank is set.
        if (sToken.IsBlank() && !bFound) break;
    }
}

} // namespace

// Appends to the items already there and does not clear the array. The text is taken by value
// because the token calls run on it one after another; the caller's string is not involved.
void QMStringArray::Split(QMString sText, const QMString& sSeparator, bool bTrim, bool bAddBlank)
{
    SplitTokens(
        this, sText.Length(), bAddBlank, [&](bool* pbFound) { return sText.GetFirstToken(sSeparator, pbFound); },
        [&](bool* pbFound) { return sText.GetNextToken(sSeparator, pbFound); },
        [bTrim](QMString& sToken) {
            if (bTrim) sToken.Trim(false);
        });
}

void QMStringArray::SplitQuoted(QMString sText, wchar_t cSeparator, bool bTrim, bool bAddBlank)
{
    SplitTokens(
        this, sText.Length(), bAddBlank,
        [&](bool* pbFound) { return sText.GetFirstToken(cSeparator, L'"', L'"', pbFound); },
        [&](bool* pbFound) { return sText.GetNextToken(cSeparator, L'"', L'"', pbFound); },
        [bTrim](QMString& sToken) {
            // The quotes go before the trimming, so with bTrim blanks just inside the quotes are
            // removed as well.
            sToken.RemoveQuotes(L'"', false);
            if (bTrim) sToken.Trim(false);
        });
}

QMString QMStringArray::Join(const QMString& sSeparator) const
{
    return JoinPresized(sSeparator);
}

// Adds up the final length first, so that the appends below need not enlarge the buffer
// repeatedly. For "a", "bc", "d" with ", " that is 4 + 2 * 2 = 8 characters, plus one for the
// terminator. A total beyond the int range just goes without this preparation.
QMString QMStringArray::JoinPresized(const QMString& sSeparator) const
{
    QMString sResult(L"");
    if (!m_pData || m_iNumItems == 0) return sResult;
    long long llLength = static_cast<long long>(m_iNumItems - 1) * sSeparator.Length();
    for (int i = 0; i < m_iNumItems; ++i) llLength += m_pData[i].Length();
    if (llLength < INT_MAX) sResult.SetBufferLength(static_cast<int>(llLength) + 1);
    sResult += m_pData[0];
    for (int i = 1; i < m_iNumItems; ++i) {
        sResult += sSeparator;
        sResult += m_pData[i];
    }
    return sResult;
}

// An item is padded when aiWidths has a positive width at its position; items beyond the widths
// are joined as they are. The separator is added after the padding and not behind the last item.
QMString QMStringArray::JoinPadded(const QMIntArray& aiWidths, const QMString& sSeparator, wchar_t cPadChar,
                                   bool bPadAfter, bool bTruncate) const
{
    QMString sResult(L"");
    if (!m_pData || m_iNumItems == 0) return sResult;
    for (int i = 0; i < m_iNumItems; ++i) {
        QMString sPiece(m_pData[i]);
        if (i < aiWidths.GetNumItems() && aiWidths.Get(i) > 0)
            sPiece.Pad(aiWidths.Get(i), cPadChar, bPadAfter, bTruncate);
        sResult += sPiece;
        if (i < m_iNumItems - 1) sResult += sSeparator;
    }
    return sResult;
}

// ===========================================================================
// QMVectorArray
// ===========================================================================

void QMVectorArray::Set(int iIndex, double x, double y, double z)
{
    Touch();
    if (CheckIndex(iIndex)) m_pData[iIndex].Set(x, y, z);
}

void QMVectorArray::SetData(const float* pfData, int iNumItems, int iStartDstIndex)
{
    SetComponentData(pfData, iNumItems, iStartDstIndex);
}

void QMVectorArray::SetData(const double* pfData, int iNumItems, int iStartDstIndex)
{
    SetComponentData(pfData, iNumItems, iStartDstIndex);
}

// Writes one coordinate of vectors that exist already and leaves the other two alone. A count of
// -1 takes the rest of the source. What does not fit is cut off: 10 values from index 3 of 5
// vectors set the last 2.
void QMVectorArray::SetComponent(int iComponent, const QMFloatArray& afValues, int iNumItemsToCopy,
                                 int iStartDstIndex, int iStartSrcIndex)
{
    Touch();
    QDL_ASSERT(iComponent == 0 || iComponent == 1 || iComponent == 2);
    QDL_ASSERT(iNumItemsToCopy >= -1);
    const long long llRest = static_cast<long long>(afValues.GetNumItems()) - iStartSrcIndex;
    QDL_ASSERT_EXPR(iNumItemsToCopy <= llRest, "iNumItemsToCopy <= afValues.GetNumItems() - iStartSrcIndex");
    QDL_ASSERT(iStartDstIndex >= 0);
    QDL_ASSERT(iStartDstIndex < m_iNumItems);
    QDL_ASSERT(iStartSrcIndex >= 0);
    QDL_ASSERT(iStartSrcIndex < afValues.GetNumItems());
    if (iComponent < 0 || iComponent > 2 || iNumItemsToCopy < -1 || iNumItemsToCopy > llRest || iStartDstIndex < 0 ||
        iStartDstIndex >= m_iNumItems || iStartSrcIndex < 0 || iStartSrcIndex >= afValues.GetNumItems())
        return;
    if (iNumItemsToCopy == -1) iNumItemsToCopy = afValues.GetNumItems() - iStartSrcIndex;
    QDL_ASSERT(iNumItemsToCopy >= 0 && iNumItemsToCopy <= afValues.GetNumItems());
    const int n = std::min(iNumItemsToCopy, m_iNumItems - iStartDstIndex);  // never grows
    const float* pfValues = afValues.GetDataPointer() + iStartSrcIndex;
    for (int i = 0; i < n; ++i) m_pData[iStartDstIndex + i][iComponent] = static_cast<double>(pfValues[i]);
}

int* QMVectorArray::GetSortedIndices(const int* piSortOrder) const
{
    QDL_ASSERT(m_pData);
    if (!m_pData || m_iNumAllocated == 0) return nullptr;
    static const int s_aiDefaultOrder[3] = {0, 1, 2};
    int* piIndices = new int[static_cast<size_t>(m_iNumAllocated)];
    // Just the first m_iNumItems entries are set, though the buffer has room for the whole
    // allocation. Without a piSortOrder the order 0, 1, 2 is used.
    if (m_iNumItems > 0) QMSortIndices(m_pData, piIndices, m_iNumItems, piSortOrder ? piSortOrder : s_aiDefaultOrder);
    return piIndices;
}

int QMVectorArray::Find(const QMVector& vector, bool bExact, int iStartIndex) const
{
    if (!m_pData || iStartIndex < 0) return -1;
    for (int i = iStartIndex; i < m_iNumItems; ++i)
        if (bExact ? m_pData[i] == vector : m_pData[i].IsEqual(vector)) return i;
    return -1;
}

int QMVectorArray::FindUndefined(int iStartIndex) const
{
    if (!m_pData || iStartIndex < 0) return -1;
    for (int i = iStartIndex; i < m_iNumItems; ++i)
        if (m_pData[i].IsUndefined()) return i;
    return -1;
}

// Common loop of AddToAll and the Scale members; op changes the item in place. With bSkipUndefined
// an undefined vector is passed over, so it is still recognised as undefined afterwards.
template <class OP>
void QMVectorArray::ForEachItem(bool bSkipUndefined, OP op)
{
    Touch();
    for (int i = 0; i < m_iNumItems; ++i)
        if (!bSkipUndefined || !m_pData[i].IsUndefined()) op(m_pData[i]);
}

void QMVectorArray::AddToAll(double dX, double dY, double dZ, bool bSkipUndefined)
{
    ForEachItem(bSkipUndefined, [dX, dY, dZ](QMVector& v) { v.Add(dX, dY, dZ); });
}

void QMVectorArray::Scale(double dX, double dY, double dZ, bool bSkipUndefined)
{
    ForEachItem(bSkipUndefined, [dX, dY, dZ](QMVector& v) { v.Set(v.x * dX, v.y * dY, v.z * dZ); });
}

void QMVectorArray::Scale(double dFactor, bool bSkipUndefined)
{
    ForEachItem(bSkipUndefined, [dFactor](QMVector& v) { v *= dFactor; });
}

void QMVectorArray::Reverse()
{
    ReverseAll();
}

// With bCheckUndefined one undefined vector makes the whole sum undefined. An empty array gives
// the zero vector.
QMVector QMVectorArray::GetSum(int iStartIndex, int iNumItems, bool bCheckUndefined) const
{
    QMVector sum(0.0, 0.0, 0.0);
    if (m_iNumItems == 0 || !CheckStartIndex(iStartIndex)) return sum;
    const int iEnd = GetRangeEnd(iStartIndex, iNumItems);
    for (int i = iStartIndex; i < iEnd; ++i) {
        if (bCheckUndefined && m_pData[i].IsUndefined()) return QM_UNDEFINED_VECTOR;
        sum += m_pData[i];
    }
    return sum;
}

// Sums without the undefined check, so undefined vectors enter the mean with their values.
QMVector QMVectorArray::GetMean(int iStartIndex, int iNumItems) const
{
    if (m_iNumItems == 0 || !CheckStartIndex(iStartIndex)) return QM_ZERO_VECTOR;
    const int n = GetRangeEnd(iStartIndex, iNumItems) - iStartIndex;
    if (n == 0) return QM_ZERO_VECTOR;
    return GetSum(iStartIndex, n, false) / static_cast<double>(n);
}

void QMVectorArray::Transform(const QMMatrix4& matrix, int iStartIndex, int iNumItems)
{
    ForTransformRange(iStartIndex, iNumItems, [&matrix](QMVector& v) { v.Transform(matrix); });
}

void QMVectorArray::TransformVectors(const QMMatrix4& matrix, int iStartIndex, int iNumItems)
{
    ForTransformRange(iStartIndex, iNumItems, [&matrix](QMVector& v) { v.TransformVector(matrix); });
}

// With bSkipUndefined the position is not left out: the result there becomes undefined. Otherwise
// it is the point at dT on the way from a to b, so 1 and 3 at 0.5 give 2 in each coordinate.
void QMVectorArray::Interpolate(const QMVectorArray& aValues0, const QMVectorArray& aValues1, double dT,
                                bool bSkipUndefined, bool bResize)
{
    InterpolateItems(aValues0, aValues1, bResize, "aValues0.GetNumItems() == aValues1.GetNumItems()",
                     [dT, bSkipUndefined](const QMVector& a, const QMVector& b) {
                         if (bSkipUndefined && (a.IsUndefined() || b.IsUndefined())) return QM_UNDEFINED_VECTOR;
                         return a + (b - a) * dT;
                     });
}

QMVectorArray QMMakeVectorArray(const QMVector& vector)
{
    QMVectorArray a;
    a.Append(vector);
    return a;
}

// ===========================================================================
// QMVectorFloatArray
// ===========================================================================

QMVectorFloatArray::QMVectorFloatArray(const QMVectorArray& aValues)
{
    // An empty source is kept away from Set, whose range check asserts on it.
    if (aValues.GetNumItems() > 0) Set(aValues, -1, 0, 0);
}

void QMVectorFloatArray::Set(int iIndex, float x, float y, float z)
{
    Touch();
    if (CheckIndex(iIndex)) m_pData[iIndex].Set(x, y, z);
}

// Converts the vectors one by one to single precision, with the same count and index rules as a
// copy between arrays of one type.
void QMVectorFloatArray::Set(const QMVectorArray& aValues, int iNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex)
{
    Touch();
    if (!CheckRangeCopy(aValues.GetNumItems(), &iNumItemsToCopy, iStartDstIndex, iStartSrcIndex)) return;
    if (!ReserveExact(iStartDstIndex, iNumItemsToCopy)) return;
    const QMVector* pSrc = aValues.GetDataPointer() + iStartSrcIndex;
    for (int i = 0; i < iNumItemsToCopy; ++i) m_pData[iStartDstIndex + i] = QMVectorFloat(pSrc[i]);
    RaiseCount(iStartDstIndex + iNumItemsToCopy);
}

void QMVectorFloatArray::SetData(const float* pfData, int iNumItems, int iStartDstIndex)
{
    SetComponentData(pfData, iNumItems, iStartDstIndex);
}

void QMVectorFloatArray::SetData(const double* pfData, int iNumItems, int iStartDstIndex)
{
    SetComponentData(pfData, iNumItems, iStartDstIndex);
}

void QMVectorFloatArray::Transform(const QMMatrix4& matrix, int iStartIndex, int iNumItems)
{
    ForTransformRange(iStartIndex, iNumItems, [&matrix](QMVectorFloat& v) { v.Transform(matrix); });
}

// ===========================================================================
// QMMatrix4Array
// ===========================================================================

void QMMatrix4Array::SetAllIdentity()
{
    // Covers all allocated matrices, not just the items, and leaves the count alone.
    Touch();
    QDL_ASSERT(m_pData);
    if (!m_pData) return;
    for (int i = 0; i < m_iNumAllocated; ++i) m_pData[i].SetIdentity();
}

int QMMatrix4Array::Find(const QMMatrix4& matrix) const
{
    if (!m_pData) return -1;
    for (int i = 0; i < m_iNumItems; ++i)
        if (m_pData[i] == matrix) return i;
    return -1;
}

// ===========================================================================
// QMResultIDArray
// ===========================================================================

QMResultIDArray& QMResultIDArray::operator=(const QMResultIDArray& other)
{
    // An id is spread over two parallel arrays, the result id and the section id at the same
    // index, so both are copied together.
    QDL_ASSERT(this != &other);
    if (this == &other) return *this;
    m_aiResultIDs = other.m_aiResultIDs;
    m_aiSectionIDs = other.m_aiSectionIDs;
    return *this;
}

// An index out of range gives a default-constructed id.
QMResultID QMResultIDArray::Get(int iIndex) const
{
    if (!CheckIndex(iIndex)) return QMResultID();
    return QMResultID(m_aiResultIDs.Get(iIndex), m_aiSectionIDs.Get(iIndex));
}

void QMResultIDArray::Set(int iIndex, const QMResultID& id)
{
    if (!CheckIndex(iIndex)) return;
    m_aiResultIDs.Set(iIndex, id.iID);
    m_aiSectionIDs.Set(iIndex, id.iSectionID);
}

void QMResultIDArray::Add(const QMResultID& id)
{
    // The room is checked once for the pair, so that either both arrays get their half or neither
    // does.
    QDL_ASSERT(GetNumItems() < GetNumAllocated());
    if (GetNumItems() >= GetNumAllocated()) return;
    m_aiResultIDs.Add(id.iID);
    m_aiSectionIDs.Add(id.iSectionID);
}

void QMResultIDArray::Append(const QMResultID& id)
{
    m_aiResultIDs.Append(id.iID);
    m_aiSectionIDs.Append(id.iSectionID);
}

// Adds the id if the pair is not there yet. Add does nothing without room, so success is read from
// the count.
void QMResultIDArray::AddUnique(const QMResultID& id, bool* pbAdded)
{
    bool bAdded = false;
    if (Find(id, 0) == -1) {
        const int iBefore = GetNumItems();
        Add(id);
        bAdded = GetNumItems() > iBefore;
    }
    if (pbAdded) *pbAdded = bAdded;
}

void QMResultIDArray::AppendUnique(const QMResultID& id, bool* pbAdded)
{
    bool bAdded = false;
    if (Find(id, 0) == -1) {
        Append(id);
        bAdded = true;
    }
    if (pbAdded) *pbAdded = bAdded;
}

// *pbAnyAdded is set to true on success but not cleared, unlike in the QMIntArray members. The
// caller has to start it at false and can collect the result of several calls in it.
void QMResultIDArray::AddUnique(const QMResultIDArray& other, bool* pbAnyAdded)
{
    if (&other == this) return;  // every item is present
    for (int i = 0; i < other.GetNumItems(); ++i) {
        bool bAdded;
        AddUnique(other.Get(i), &bAdded);
        if (pbAnyAdded && bAdded) *pbAnyAdded = true;
    }
}

void QMResultIDArray::AppendUnique(const QMResultIDArray& other, bool* pbAnyAdded)
{
    if (&other == this) return;
    for (int i = 0; i < other.GetNumItems(); ++i) {
        bool bAdded;
        AppendUnique(other.Get(i), &bAdded);
        if (pbAnyAdded && bAdded) *pbAnyAdded = true;
    }
}

// Both halves have to match at the same index; an equal result id with another section is a
// different id.
int QMResultIDArray::Find(const QMResultID& id, int iStartIndex) const
{
    const int n = GetNumItems();
    if (n == 0 || iStartIndex < 0) return -1;
    const int* piIDs = m_aiResultIDs.GetDataPointer();
    const int* piSections = m_aiSectionIDs.GetDataPointer();
    for (int i = iStartIndex; i < n; ++i)
        if (piIDs[i] == id.iID && piSections[i] == id.iSectionID) return i;
    return -1;
}

// The count -1 is resolved and the range checked here, so both arrays remove the same items and
// stay in step.
void QMResultIDArray::Remove(int iStartIndex, int iNumItems)
{
    if (iNumItems == -1 && iStartIndex >= 0) iNumItems = GetNumItems() - iStartIndex;
    QDL_ASSERT(iStartIndex >= 0);
    QDL_ASSERT(iNumItems >= 0);
    const bool bInRange = static_cast<long long>(iStartIndex) + iNumItems <= GetNumItems();
    QDL_ASSERT_EXPR(bInRange, "iStartIndex + iNumItems <= GetNumItems()");
    if (iStartIndex < 0 || iNumItems < 0 || !bInRange) return;
    m_aiResultIDs.Remove(iStartIndex, iNumItems);
    m_aiSectionIDs.Remove(iStartIndex, iNumItems);
}

// A negative result id marks an entry as undefined. The rest is packed in both arrays with one
// shared index, so the pairs stay together: ids 5, -1, 7 with sections 1, 2, 3 become 5, 7 with 1,
// 3.
void QMResultIDArray::RemoveUndefined()
{
    const int n = GetNumItems();
    int* piIDs = m_aiResultIDs.GetDataPointer();
    int* piSections = m_aiSectionIDs.GetDataPointer();
    int iKept = 0;
    for (int i = 0; i < n; ++i) {
        if (piIDs[i] < 0) continue;
        piIDs[iKept] = piIDs[i];
        piSections[iKept] = piSections[i];
        ++iKept;
    }
    SetNumItems(iKept);
}

// Orders by result id and then by section id, the same order that Sort produces.
bool QMResultIDArray::IsSorted() const
{
    const int n = GetNumItems();
    for (int i = 1; i < n; ++i) {
        const QMResultID prev = Get(i - 1);
        const QMResultID current = Get(i);
        if (current.iID < prev.iID) return false;
        if (current.iID == prev.iID && current.iSectionID < prev.iSectionID) return false;
    }
    return true;
}

void QMResultIDArray::Sort(bool bCheckFirst)
{
    const int n = GetNumItems();
    if (n == 0 || (bCheckFirst && IsSorted())) return;
    // One sort of combined keys: the result id in the high half, the section
    // id (offset to unsigned) in the low half, so ties order by section.
    std::unique_ptr<long long[]> keys(new long long[static_cast<size_t>(n)]);
    for (int i = 0; i < n; ++i) {
        // Flipping the top bit maps the signed range to unsigned in the same order: -1 becomes
        // 0x7FFFFFFF and 0 becomes 0x80000000, so negative sections sort first.
        const unsigned uSection = static_cast<unsigned>(m_aiSectionIDs.Get(i)) ^ 0x80000000u;
        // Multiplying by 2 to the 32nd also works for negative result ids, for which a left shift
        // was undefined before C++20.
        keys[i] = static_cast<long long>(m_aiResultIDs.Get(i)) * 4294967296LL + static_cast<long long>(uSection);
    }
    QMQuickSort(keys.get(), n);
    QMIntArray aiIDs, aiSections;
    aiIDs.Alloc(n, -1, true);
    aiSections.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i) {
        const unsigned uSection = static_cast<unsigned>(static_cast<unsigned long long>(keys[i]) & 0xFFFFFFFFu);
        // The low half is taken off before dividing, because division rounds toward zero. For id
        // -1 and section 0 the key is -2147483648, which would divide to 0; less the low half it
        // is -4294967296 and gives -1.
        aiIDs.Set(i, static_cast<int>((keys[i] - static_cast<long long>(uSection)) / 4294967296LL));
        aiSections.Set(i, static_cast<int>(uSection ^ 0x80000000u));
    }
    m_aiResultIDs = aiIDs;
    m_aiSectionIDs = aiSections;
}

// ===========================================================================
// QMGeometryPartIDArray
// ===========================================================================

QMGeometryPartIDArray& QMGeometryPartIDArray::operator=(const QMGeometryPartIDArray& other)
{
    // A part id is spread over four parallel arrays, and the members here change all four together
    // so that an index means the same part in each.
    QDL_ASSERT(this != &other);
    if (this == &other) return *this;
    m_aiStateIDs = other.m_aiStateIDs;
    m_aiFEMModelIDs = other.m_aiFEMModelIDs;
    m_aiGeometryIDs = other.m_aiGeometryIDs;
    m_aiPartIDs = other.m_aiPartIDs;
    return *this;
}

void QMGeometryPartIDArray::SetNumItems(int iNumItems)
{
    QDL_ASSERT(iNumItems >= 0);
    if (iNumItems < 0) return;
    for (QMIntArray* p : {&m_aiStateIDs, &m_aiFEMModelIDs, &m_aiGeometryIDs, &m_aiPartIDs}) p->SetNumItems(iNumItems);
}

void QMGeometryPartIDArray::Append(const QMStatePartID& id)
{
    m_aiStateIDs.Append(id.iStateID);
    m_aiFEMModelIDs.Append(id.iFEMModelID);
    m_aiGeometryIDs.Append(id.iGeometryID);
    m_aiPartIDs.Append(id.iPartID);
}

void QMGeometryPartIDArray::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    QDL_ASSERT(iNumItems > 0);
    if (iNumItems <= 0) return;
    for (QMIntArray* p : {&m_aiStateIDs, &m_aiFEMModelIDs, &m_aiGeometryIDs, &m_aiPartIDs})
        p->Alloc(iNumItems, iGrowBy, bSetNumItems);
}

// With -1 each array is trimmed to its own item count, which is the same for all four as long as
// they are filled together. A size of 0 is refused; use Free for that.
void QMGeometryPartIDArray::Resize(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    QDL_ASSERT((iNewSize > 0) || (iNewSize == -1));
    if (iNewSize <= 0 && iNewSize != -1) return;
    for (QMIntArray* p : {&m_aiStateIDs, &m_aiFEMModelIDs, &m_aiGeometryIDs, &m_aiPartIDs})
        p->Resize(iNewSize, iGrowBy, bSetNumItems);
}

void QMGeometryPartIDArray::Free()
{
    for (QMIntArray* p : {&m_aiStateIDs, &m_aiFEMModelIDs, &m_aiGeometryIDs, &m_aiPartIDs}) p->Free();
}

int QMGeometryPartIDArray::Find(const QMStatePartID& id, bool bCompareStateID, bool bCompareFEMModelID,
                                bool bWildcard) const
{
    // The search stops at the shortest of the four arrays, so no index lies outside one of them.
    int n = m_aiGeometryIDs.GetNumItems();
    for (const QMIntArray* p : {&m_aiStateIDs, &m_aiFEMModelIDs, &m_aiPartIDs}) n = std::min(n, p->GetNumItems());
    for (int i = 0; i < n; ++i) {
        const QMStatePartID item(m_aiStateIDs.Get(i), m_aiFEMModelIDs.Get(i), m_aiGeometryIDs.Get(i),
                                 m_aiPartIDs.Get(i));
        // The flags go on to Match, which decides the comparison; the first item that matches is
        // returned.
        if (item.Match(id, bCompareStateID, bCompareFEMModelID, bWildcard)) return i;
    }
    return -1;
}
