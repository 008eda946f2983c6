#pragma once
// QMAINP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>: an owning pointer array whose
// elements carry IDs and names, and the shorthand
// QMTemplateINPArray_NRP<TYPE> (owning outright, without parent) from which the
// meta-data record lists of the database model derive.
//
// The element class offers GetName () -> QMString, by value; names compare
// with QMString equality (exact and case-sensitive; the null name equals only
// the null name). The search is a linear scan in array order or in the order
// of an index list (any type with GetNumItems (), Get (int) and IsSorted ():
// the grid library's QMIntArray).
//

#include "QMOString.h"
#include "QMOTemplateIDArray.h"

#include <cstddef>

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
class QMAINP : public QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY> {
public:
    QMAINP() {}
    virtual ~QMAINP() {}

    // The index of the first element at or after iStartIdx whose GetName
    // equals sName, -1 when there is none; null slots are skipped. Without a
    // list (or with a null one) the indices iStartIdx to the end are searched
    // in order (a negative iStartIdx reports "iStartIdx >= 0" and searches
    // from 0). With a list, its entries are visited in list order and those
    // below iStartIdx are passed over; the list should ascend
    // ("paiInclIdx->IsSorted()" is reported otherwise, and the list is
    // searched all the same), and an entry outside the array reports
    // "iIdx >= 0 && iIdx < this->GetSize()" and is skipped.
    int FindIndexByName(const QMString& sName, int iStartIdx = 0) const;
    int FindIndexByName(const QMString& sName, int iStartIdx, std::nullptr_t) const
    {
        return FindIndexByName(sName, iStartIdx);
    }
    template <class INDEXLIST>
    int FindIndexByName(const QMString& sName, int iStartIdx, const INDEXLIST* paiInclIdx) const;
};

// QMAINP over TYPE owning its elements outright (QMANRC), without parent.
template <class TYPE>
class QMTemplateINPArray_NRP : public QMAINP<TYPE, QMANRC<TYPE>, QMADP*, QMANP<TYPE, QMADP*> > {
public:
    QMTemplateINPArray_NRP() {}
    virtual ~QMTemplateINPArray_NRP() {}
};

// ---------------------------------------------------------------------------
// Members of QMAINP.

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
int QMAINP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::FindIndexByName(const QMString& sName, int iStartIdx) const
{
    QDL_ASSERT(iStartIdx >= 0);
    if (iStartIdx < 0) iStartIdx = 0;
    for (int i = iStartIdx; i < this->m_nSize; ++i) {
        TYPE pObj = this->m_pData[i];
        if (pObj && sName == pObj->GetName()) return i;
    }
    return -1;
}

// The search through an index list.
template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
template <class INDEXLIST>
int QMAINP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::FindIndexByName(const QMString& sName, int iStartIdx,
                                                                   const INDEXLIST* paiInclIdx) const
{
    if (!paiInclIdx) return FindIndexByName(sName, iStartIdx);
    QDL_ASSERT(paiInclIdx->IsSorted());
    const int nNumItems = paiInclIdx->GetNumItems();
    for (int i = 0; i < nNumItems; ++i) {
        // Entries below iStartIdx are passed over one at a time; the list's
        // order is not used to skip ahead.
        const int iIdx = paiInclIdx->Get(i);
        QDL_ASSERT(iIdx >= 0 && iIdx < this->GetSize());
        if (iIdx < 0 || iIdx >= this->m_nSize) continue;
        if (iIdx < iStartIdx) continue;
        TYPE pObj = this->m_pData[iIdx];
        if (pObj && sName == pObj->GetName()) return iIdx;
    }
    return -1;
}
