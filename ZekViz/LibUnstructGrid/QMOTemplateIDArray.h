#pragma once
// QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>: an owning pointer array whose
// elements carry integer IDs, and its shorthands without parent.
//
// An element must have an ID before it is stored: Add, SetAt and SetAtGrow
// report "CheckID(pObj)" for an element whose HasID (-1) is true (it is stored
// all the same when execution continues). A null element passes the check.
// Each element type answers HasID in its own way: most compare their one ID;
// the model's geometry infos hold a list of IDs and answer true when the list
// is empty or contains the ID, so an ID array accepts a geometry info only
// when it has at least one ID and none of them is -1.
//
// Lookup by ID is a linear scan in array order, or in the order of an index
// list: any type with GetNumItems () and Get (int) (the grid library's
// QMIntArray); its entries need not be sorted and may repeat. IDs need not be
// unique: the first element found in the visiting order wins.
//

#include "QMOTemplateArrayEx.h"

#include <cstddef>

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
class QMAIP : public QMAEX<TYPE, REFPOLICY, PARENT, PARENTPOLICY> {
public:
    typedef QMAEX<TYPE, REFPOLICY, PARENT, PARENTPOLICY> BaseArrayEx;

    QMAIP() {}
    virtual ~QMAIP() {}

    // True when pObj is null or carries an ID (its HasID (-1) is false).
    bool CheckID(TYPE pObj) const { return !pObj || !pObj->HasID(-1); }

    // The index of the first element whose HasID (iID) is true, -1 when none
    // has; null slots are skipped. Without a list (or with a null one) the
    // whole array is searched in order; with a list, only its entries, in
    // list order ("iIdx >= 0 && iIdx < this->GetSize()" is reported for an
    // entry outside the array, which is skipped). An empty list finds nothing.
    int FindIndexByID(int iID) const;
    int FindIndexByID(int iID, std::nullptr_t) const { return FindIndexByID(iID); }
    template <class INDEXLIST>
    int FindIndexByID(int iID, const INDEXLIST* paiInclIdx) const;

    // The element FindIndexByID finds, or null.
    TYPE GetByID(int iID) const;
    TYPE GetByID(int iID, std::nullptr_t) const { return GetByID(iID); }
    template <class INDEXLIST>
    TYPE GetByID(int iID, const INDEXLIST* paiInclIdx) const;

    // Removes and releases the first element with that ID (RemoveAt with
    // count 1 and release); false, and nothing changes, when none has it.
    bool RemoveByID(int iID);

    // The operations of QMAEX after the ID check:
    //   Add        appends, taking pObj and handing it the parent; the new
    //              index, or -1
    //   SetAt      replaces the element at nIndex; with bRelease false the old
    //              element is handed back to the caller (see QMAEX::SetAt)
    //   SetAtGrow  the same, growing the array (null slots in between) when
    //              nIndex is at or beyond the end (see QMAEX::SetAtGrow)
    //
    // An element that fails the check is stored all the same when execution
    // goes on: the array then holds an element without an ID, which the
    // searches by ID still visit (it answers HasID for its own ID only).
    int Add(TYPE pObj) { QDL_ASSERT(CheckID(pObj)); return BaseArrayEx::Add(pObj); }

    void SetAt(int nIndex, TYPE pObj, bool bRelease) { QDL_ASSERT(CheckID(pObj)); BaseArrayEx::SetAt(nIndex, pObj, bRelease); }
    bool SetAtGrow(int nIndex, TYPE pObj, bool bRelease) { QDL_ASSERT(CheckID(pObj)); return BaseArrayEx::SetAtGrow(nIndex, pObj, bRelease); }

protected:
    TYPE ElementOrNull(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= this->m_nSize) return nullptr;
        return this->m_pData[nIndex];
    }
};

// QMAIP over TYPE owning its elements outright, without parent.
template <class TYPE>
class QMTemplateIPArray_NRP : public QMAIP<TYPE, QMANRC<TYPE>, QMADP*, QMANP<TYPE, QMADP*> > {
public:
    QMTemplateIPArray_NRP() {}
    virtual ~QMTemplateIPArray_NRP() {}
};

// QMAIP over TYPE with the given reference policy, without parent.
template <class TYPE, class REFPOLICY>
class QMTemplateIPArray_NP : public QMAIP<TYPE, REFPOLICY, QMADP*, QMANP<TYPE, QMADP*> > {
public:
    QMTemplateIPArray_NP() {}
    virtual ~QMTemplateIPArray_NP() {}
};

// ---------------------------------------------------------------------------
// Members of QMAIP.

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
int QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::FindIndexByID(int iID) const
{
    for (int i = 0; i < this->m_nSize; ++i) {
        TYPE pObj = this->m_pData[i];
        if (pObj && pObj->HasID(iID)) return i;
    }
    return -1;
}

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
TYPE QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::GetByID(int iID) const
{
    return ElementOrNull(FindIndexByID(iID));
}

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
template <class INDEXLIST>
TYPE QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::GetByID(int iID, const INDEXLIST* paiInclIdx) const
{
    return ElementOrNull(FindIndexByID(iID, paiInclIdx));
}

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
bool QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::RemoveByID(int iID)
{
    const int nIndex = FindIndexByID(iID);
    if (nIndex < 0) return false;
    this->RemoveAt(nIndex, 1, true);
    return true;
}

// The search through an index list.
template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
template <class INDEXLIST>
int QMAIP<TYPE, REFPOLICY, PARENT, PARENTPOLICY>::FindIndexByID(int iID, const INDEXLIST* paiInclIdx) const
{
    if (!paiInclIdx) return FindIndexByID(iID);
    const int nNumItems = paiInclIdx->GetNumItems();
    for (int i = 0; i < nNumItems; ++i) {
        const int iIdx = paiInclIdx->Get(i);
        QDL_ASSERT(iIdx >= 0 && iIdx < this->GetSize());
        if (iIdx < 0 || iIdx >= this->m_nSize) continue;
        TYPE pObj = this->m_pData[iIdx];
        if (pObj && pObj->HasID(iID)) return iIdx;
    }
    return -1;
}
