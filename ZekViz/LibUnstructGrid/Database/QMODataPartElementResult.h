#pragma once
// QMDataPartElementResult: the element-result entries of one part: one- and
// three-dimensional entries (QMElement1DResult, QMElement3DResult), each
// array owning its entries (a slot may be null), with a display flag, three
// ranges, a colour and a factor that the result's users keep with it.
//
// Preconditions are reported through the framework's assertion with the
// texts given below; after a report nothing is changed.

#include "QMOArray.h"
#include "QMOColor.h"
#include "QMOElement1DResult.h"
#include "QMOElement3DResult.h"
#include "QMORange.h"
#include "QMORefCountClass.h"
#include "QMOTemplateArrayEx.h"

class QMDataPartElementResult : public QMRefCountClass {
public:
    typedef QMAEX<QMElement1DResult*, QMANRC<QMElement1DResult*>, QMADP*, QMANP<QMElement1DResult*, QMADP*> >
        Entry1DArray;
    typedef QMAEX<QMElement3DResult*, QMANRC<QMElement3DResult*>, QMADP*, QMANP<QMElement3DResult*, QMADP*> >
        Entry3DArray;

    // No entries; flag true; ranges [-1e30, 1e30] (single-precision 1e30
    // widened); colour (255, 255, 255); factor 1.
    QMDataPartElementResult();
    // Deletes every entry.
    ~QMDataPartElementResult() override;
    QMDataPartElementResult(const QMDataPartElementResult&) = delete;
    QMDataPartElementResult& operator=(const QMDataPartElementResult&) = delete;

    int GetNum1DResults() const { return m_ap1DResults.GetSize(); }
    int GetNum3DResults() const { return m_ap3DResults.GetSize(); }
    // Value (vector) counts summed over the non-null entries.
    int GetTotalNum1DValues() const;
    int GetTotalNum3DVectors() const;
    // Shrinking deletes the entries from iNumResults on; growing adds null
    // slots. Reports "iNumResults >= 0 && iNumResults < m_ap1DResults.GetSize()"
    // (m_ap3DResults for the 3D form) for a negative count (false then).
    bool SetNum1DResults(int iNumResults);
    bool SetNum3DResults(int iNumResults);
    // Borrowed; null past the entries (a negative index is reported by the
    // array, null then).
    QMElement1DResult* Get1DResult(int iIndex);
    const QMElement1DResult* Get1DResult(int iIndex) const;
    QMElement3DResult* Get3DResult(int iIndex);
    const QMElement3DResult* Get3DResult(int iIndex) const;
    // Takes ownership of the entry at an existing index (the old one is
    // deleted; the entry held there already changes nothing). An index
    // outside the entries is reported by the array ("nIndex >= 0 && nIndex < m_nSize")
    // and nothing is stored: the entry stays the caller's.
    void Set1DResult(int iIndex, QMElement1DResult* pResult);
    void Set3DResult(int iIndex, QMElement3DResult* pResult);
    // Appends an entry the part result then owns; true when it got an index.
    bool Add1DResult(QMElement1DResult* pResult) { return m_ap1DResults.Add(pResult) >= 0; }
    bool Add3DResult(QMElement3DResult* pResult) { return m_ap3DResults.Add(pResult) >= 0; }
    // In each array that is not empty, deletes the entries at the indices,
    // last index first, later entries moving down. The indices must be
    // ascending, unique and inside every non-empty array; otherwise
    // "aiIndices are ascending, unique and inside the entries" is reported
    // and nothing is deleted (false).
    bool DeleteResults(const QMIntArray& aiIndices);
    // In each array that is not empty, inserts iCount null slots before
    // iIndex. Reports "iIndex >= 0 && iCount >= 0" and, for a non-empty
    // array, "iIndex <= GetSize()" (false, nothing inserted).
    bool InsertResults(int iIndex, int iCount);

    // Widen *pRange (not reset first) by every defined value (vector
    // length) of the non-null entries; true when its maximum is not below
    // its minimum afterwards. Report "pRange".
    bool Get1DValueRange(QMRealMinMax* pRange) const;
    bool Get3DLengthRange(QMRealMinMax* pRange) const;

    void SetColor(const QMByteColor& color) { m_color = color; }
    const QMByteColor& GetColor() const { return m_color; }
    bool GetFlag() const { return m_bFlag; }
    // Range 1, 2 or 3 (reports "iRange >= 1 && iRange <= 3"; range 1 then).
    const QMRealMinMax& GetRange(int iRange) const;
    float GetFactor() const { return m_fFactor; }

    // Deletes the own entries, then holds deep copies of other's (null
    // entries stay null). The flag, ranges, colour and factor stay.
    void CopyResults(const QMDataPartElementResult& other);

private:
    Entry1DArray m_ap1DResults;
    Entry3DArray m_ap3DResults;
    bool m_bFlag;
    QMRealMinMax m_range1;
    QMRealMinMax m_range2;
    QMRealMinMax m_range3;
    QMByteColor m_color;
    float m_fFactor;
};
