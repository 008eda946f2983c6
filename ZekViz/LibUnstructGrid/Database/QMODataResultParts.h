#pragma once
// QMDataResultParts<TPART>: the counted base of the whole results. It holds
// one slot per geometry part (slot i for part i of the geometry), each a
// counted reference to a part result of type TPART or null (no values for
// that part).
//
// Slot rules:
//  - SetPart with the pointer the slot holds changes nothing; otherwise the
//    old part is released and the new one counted;
//  - AddPart counts the part (null allowed) and appends it;
//  - SetNumParts releases the dropped slots in ascending order, growing adds
//    null slots; the classes that have it publish it;
//  - destruction releases every slot in ascending order.
// GetMapping (published by the scalar, vector and tensor results) is the
// mapping of the first non-null part, QMFEM_RESMAPPING_UNKNOWN without one.
//
// A slot index outside the slots is reported by the array
// ("nIndex >= 0 && nIndex < m_nSize"); GetPart then gives null and SetPart
// stores nothing.

#include "QMODataInfo.h"
#include "QMORange.h"
#include "QMORefCountClass.h"
#include "QMOTemplateArrayEx.h"
#include "qdlAssert.h"

template <class TPART>
class QMDataResultParts : public QMRefCountClass {
public:
    typedef QMAEX<TPART*, QMARC<TPART*>, QMADP*, QMANP<TPART*, QMADP*> > PartArray;

    QMDataResultParts(const QMDataResultParts&) = delete;
    QMDataResultParts& operator=(const QMDataResultParts&) = delete;

    int GetNumParts() const { return m_apParts.GetSize(); }
    // Borrowed; may be null.
    TPART* GetPart(int iPartIndex) { return m_apParts.GetAt(iPartIndex); }
    const TPART* GetPart(int iPartIndex) const { return m_apParts.GetAt(iPartIndex); }
    void SetPart(int iPartIndex, TPART* pPart) { m_apParts.SetAt(iPartIndex, pPart, true); }
    // The new slot's index, or -1 when the array cannot grow.
    int AddPart(TPART* pPart) { return m_apParts.Add(pPart); }

protected:
    QMDataResultParts() {}
    ~QMDataResultParts() override {}

    // Reports "iNumParts >= 0 && iNumParts < m_apParts.GetSize()" for a
    // negative count and refuses it (false); true otherwise.
    bool SetNumParts(int iNumParts)
    {
        if (iNumParts < m_apParts.GetSize()) {
            QDL_ASSERT(iNumParts >= 0 && iNumParts < m_apParts.GetSize());
            if (iNumParts < 0) return false;
        }
        m_apParts.SetSize(iNumParts, -1);
        return true;
    }

    QMFEMResultMappingType GetMapping() const
    {
        for (int i = 0; i < m_apParts.GetSize(); ++i) {
            const TPART* pPart = m_apParts.GetAt(i);
            if (pPart) return pPart->GetMapping();
        }
        return QMFEM_RESMAPPING_UNKNOWN;
    }

    // A reset range widened by the range (pfnRange) of every present part,
    // skipping part ranges with a bound above 1e308.
    QMRealMinMaxIdx UnionOfPartRanges(const QMRealMinMaxIdx& (TPART::*pfnRange)() const) const
    {
        QMRealMinMaxIdx range;
        for (int i = 0; i < m_apParts.GetSize(); ++i) {
            if (const TPART* pPart = m_apParts.GetAt(i)) range.Add((pPart->*pfnRange)(), true);
        }
        return range;
    }

    // op (part i, geometry part i, i) for each slot i, in ascending order,
    // whose part is present and whose geometry part i exists; false as soon
    // as op returns false. Reports "pGeometry" (false then).
    template <class GEOMETRY, class OP>
    bool ForPartsOfGeometry(const GEOMETRY* pGeometry, OP op)
    {
        QDL_ASSERT(pGeometry);
        if (!pGeometry) return false;
        const int iNumParts = pGeometry->GetNumParts() < GetNumParts() ? pGeometry->GetNumParts() : GetNumParts();
        for (int i = 0; i < iNumParts; ++i) {
            TPART* pPart = m_apParts.GetAt(i);
            const auto* pDataPart = pGeometry->GetPart(i);
            if (pPart && pDataPart && !op(*pPart, *pDataPart, i)) return false;
        }
        return true;
    }

    PartArray m_apParts;
};

// Hands a value array to the part result that owns paHeld: null empties the
// held array (its allocation stays), the held array itself changes nothing,
// any other array replaces the held one, which is deleted.
template <class ARRAY>
void QMResultReplaceArray(ARRAY*& paHeld, ARRAY* paNew)
{
    if (!paNew) {
        paHeld->SetNumItems(0);
    } else if (paNew != paHeld) {
        delete paHeld;
        paHeld = paNew;
    }
}
