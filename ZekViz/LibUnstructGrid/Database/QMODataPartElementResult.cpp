// The element-result entries of one part.
#include "QMODataPartElementResult.h"

#include "qdlAssert.h"

#include <type_traits>

namespace {

// 1e30 in single precision, widened: the bound of the initial ranges.
const double kElementResultRangeBound = static_cast<double>(1e30f);

// Resizes an entry array for both result kinds, with -1 as the second SetSize argument. The caller
// passes the assertion text because it names that caller's own array.
template <class ARRAY>
bool ElementResultSetNum(ARRAY& apEntries, int iNumResults, const char* szText)
{
    // A size is at least 0, so a negative count always enters this branch. The upper half of the
    // reported condition already holds here, which leaves only the sign to test.
    if (iNumResults < apEntries.GetSize()) {
        QDL_ASSERT_EXPR(iNumResults >= 0, szText);
        if (iNumResults < 0) return false;
    }
    return apEntries.SetSize(iNumResults, -1);
}

// Tests only the upper bound itself and leaves a negative index to GetAt. A null answer can mean
// an index past the end or an empty slot, so callers that need to tell them apart must compare
// with the size.
template <class ARRAY>
auto ElementResultGet(const ARRAY& apEntries, int iIndex) -> decltype(apEntries.GetAt(0))
{
    if (iIndex >= apEntries.GetSize()) return nullptr;
    return apEntries.GetAt(iIndex);
}

// Adds up count(entry) over the filled slots. Entries with 4 and 2 values around a null slot give
// 6.
template <class ARRAY, class COUNT>
int ElementResultTotal(const ARRAY& apEntries, COUNT count)
{
    int iTotal = 0;
    for (int i = 0; i < apEntries.GetSize(); ++i) {
        if (const auto* pEntry = apEntries.GetAt(i)) iTotal += count(*pEntry);
    }
    return iTotal;
}

// Ascending, unique and (for a non-empty array) below iNumEntries.
bool ElementResultIndicesFit(const QMIntArray& aiIndices, int iNumEntries)
{
    const int iNumIndices = aiIndices.GetNumItems();
    for (int i = 0; i < iNumIndices; ++i) {
        const int iIndex = aiIndices.Get(i);
        // Comparing with the previous index rejects disorder and duplicates in one test: {3, 1}
        // and {1, 1} both fail at i = 1.
        if (i > 0 && iIndex <= aiIndices.Get(i - 1)) return false;
        // The bounds are tested only for a non-empty array, because ElementResultDelete skips an
        // empty one. With 4 entries {1, 3} passes and {1, 4} fails; with 0 entries both pass.
        if (iNumEntries > 0 && (iIndex < 0 || iIndex >= iNumEntries)) return false;
    }
    return true;
}

template <class ARRAY>
void ElementResultDelete(ARRAY& apEntries, const QMIntArray& aiIndices)
{
    if (apEntries.GetSize() == 0) return;
    // Runs from the last index to the first so that the remaining indices stay valid. For {1, 3},
    // removing 1 first would move entry 3 to slot 2, and the next removal would hit the wrong
    // entry.
    for (int i = aiIndices.GetNumItems() - 1; i >= 0; --i) apEntries.RemoveAt(aiIndices.Get(i), 1, true);
}

// The source must be a different array, since the target is emptied before anything is read.
// CopyResults ensures this with its self test.
template <class ARRAY>
void ElementResultCopy(ARRAY& apEntries, const ARRAY& apOther)
{
    apEntries.RemoveAll();
    apEntries.SetSize(apOther.GetSize(), -1);
    for (int i = 0; i < apOther.GetSize(); ++i) {
        const auto* pOther = apOther.GetAt(i);
        if (!pOther) continue;
        // pOther points to a const entry, so the pointer and the const are stripped to get the
        // plain type that new needs. The array owns the copy once SetAt has stored it.
        auto* pCopy = new typename std::remove_const<typename std::remove_pointer<decltype(pOther)>::type>::type;
        pCopy->CopyFrom(*pOther);
        apEntries.SetAt(i, pCopy, true);
    }
}

} // namespace

QMDataPartElementResult::QMDataPartElementResult()
    : m_bFlag(true),
      m_range1(-kElementResultRangeBound, kElementResultRangeBound),
      m_range2(-kElementResultRangeBound, kElementResultRangeBound),
      m_range3(-kElementResultRangeBound, kElementResultRangeBound),
      m_color(255, 255, 255),
      m_fFactor(1.0f)
{
}

QMDataPartElementResult::~QMDataPartElementResult() {}

int QMDataPartElementResult::GetTotalNum1DValues() const
{
    return ElementResultTotal(m_ap1DResults, [](const QMElement1DResult& entry) { return entry.GetNumValues(); });
}

int QMDataPartElementResult::GetTotalNum3DVectors() const
{
    return ElementResultTotal(m_ap3DResults, [](const QMElement3DResult& entry) { return entry.GetNumVectors(); });
}

bool QMDataPartElementResult::SetNum1DResults(int iNumResults)
{
    return ElementResultSetNum(m_ap1DResults, iNumResults,
                               "iNumResults >= 0 && iNumResults < m_ap1DResults.GetSize()");
}

bool QMDataPartElementResult::SetNum3DResults(int iNumResults)
{
    return ElementResultSetNum(m_ap3DResults, iNumResults,
                               "iNumResults >= 0 && iNumResults < m_ap3DResults.GetSize()");
}

QMElement1DResult* QMDataPartElementResult::Get1DResult(int iIndex) { return ElementResultGet(m_ap1DResults, iIndex); }

const QMElement1DResult* QMDataPartElementResult::Get1DResult(int iIndex) const
{
    return ElementResultGet(m_ap1DResults, iIndex);
}

QMElement3DResult* QMDataPartElementResult::Get3DResult(int iIndex) { return ElementResultGet(m_ap3DResults, iIndex); }

const QMElement3DResult* QMDataPartElementResult::Get3DResult(int iIndex) const
{
    return ElementResultGet(m_ap3DResults, iIndex);
}

void QMDataPartElementResult::Set1DResult(int iIndex, QMElement1DResult* pResult)
{
    m_ap1DResults.SetAt(iIndex, pResult, true);
}

void QMDataPartElementResult::Set3DResult(int iIndex, QMElement3DResult* pResult)
{
    m_ap3DResults.SetAt(iIndex, pResult, true);
}

bool QMDataPartElementResult::DeleteResults(const QMIntArray& aiIndices)
{
    // Both arrays are checked before either is changed, so an index list that fits only one of
    // them leaves both untouched and their slots still correspond.
    const bool bFit = ElementResultIndicesFit(aiIndices, m_ap1DResults.GetSize()) &&
                      ElementResultIndicesFit(aiIndices, m_ap3DResults.GetSize());
    QDL_ASSERT_EXPR(bFit, "aiIndices are ascending, unique and inside the entries");
    if (!bFit) return false;
    ElementResultDelete(m_ap1DResults, aiIndices);
    ElementResultDelete(m_ap3DResults, aiIndices);
    return true;
}

bool QMDataPartElementResult::InsertResults(int iIndex, int iCount)
{
    QDL_ASSERT(iIndex >= 0 && iCount >= 0);
    if (iIndex < 0 || iCount < 0) return false;
    const bool b1D = m_ap1DResults.GetSize() > 0;
    const bool b3D = m_ap3DResults.GetSize() > 0;
    // An index equal to the size is allowed and appends: with 4 entries 4 fits and 5 does not. An
    // empty array accepts any index because nothing is inserted into it.
    const bool bFit = (!b1D || iIndex <= m_ap1DResults.GetSize()) && (!b3D || iIndex <= m_ap3DResults.GetSize());
    QDL_ASSERT_EXPR(bFit, "iIndex <= GetSize()");
    if (!bFit) return false;
    // A zero count returns only after the checks, so a bad index is still reported.
    if (iCount == 0) return true;
    if (b1D) m_ap1DResults.InsertAt(iIndex, nullptr, iCount);
    if (b3D) m_ap3DResults.InsertAt(iIndex, nullptr, iCount);
    return true;
}

bool QMDataPartElementResult::Get1DValueRange(QMRealMinMax* pRange) const
{
    QDL_ASSERT(pRange);
    if (!pRange) return false;
    for (int i = 0; i < m_ap1DResults.GetSize(); ++i) {
        const QMElement1DResult* pEntry = m_ap1DResults.GetAt(i);
        // The null test sits in the loop condition, so an empty slot simply runs zero times.
        for (int v = 0; pEntry && v < pEntry->GetNumValues(); ++v) {
            const double d = pEntry->GetValue(v);
            // The comparison is false for a NaN as well as for values from 1e308 on, so neither
            // can spoil the range.
            if (d < 1e308) pRange->Add(d, false);
        }
    }
    // The answer describes the whole range, including what the caller put in. A caller passing [0,
    // 1] gets true even when no value was added, so start with a reset range to learn whether
    // values exist.
    return pRange->max >= pRange->min;
}

bool QMDataPartElementResult::Get3DLengthRange(QMRealMinMax* pRange) const
{
    QDL_ASSERT(pRange);
    if (!pRange) return false;
    for (int i = 0; i < m_ap3DResults.GetSize(); ++i) {
        const QMElement3DResult* pEntry = m_ap3DResults.GetAt(i);
        for (int v = 0; pEntry && v < pEntry->GetNumVectors(); ++v) {
            const QMVector vector = pEntry->GetVector(v);
            if (!vector.IsUndefined()) pRange->Add(vector.GetLength(), false);
        }
    }
    // As in Get1DValueRange, an already valid input range gives true without any vector.
    return pRange->max >= pRange->min;
}

const QMRealMinMax& QMDataPartElementResult::GetRange(int iRange) const
{
    QDL_ASSERT(iRange >= 1 && iRange <= 3);
    // Range 1 is the fallback, so the returned reference is valid for any number.
    return iRange == 2 ? m_range2 : (iRange == 3 ? m_range3 : m_range1);
}

void QMDataPartElementResult::CopyResults(const QMDataPartElementResult& other)
{
    // Without this test a self copy would delete the entries before they could be copied.
    if (&other == this) return;
    ElementResultCopy(m_ap1DResults, other.m_ap1DResults);
    ElementResultCopy(m_ap3DResults, other.m_ap3DResults);
}
