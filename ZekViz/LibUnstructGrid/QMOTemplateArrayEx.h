#pragma once
// QMAEX<TYPE, REFPOLICY, PARENT, PARENTPOLICY>: an owning array of element
// pointers over QMOArray<TYPE, TYPE>, with its policies.
//
// Storing an element takes it through the reference policy (QMARC: one
// reference of QMRefCountClass; QMANRC: the array owns it outright); removing,
// replacing or dropping it releases it (QMARC: drops the reference; QMANRC:
// deletes it). Add hands each element the array's parent through the parent
// policy (QMAP: the element's SetParent; QMANP: no parent, the array's must be
// null). The layer's Add, SetAt, SetAtGrow, RemoveAt, SetSize and RemoveAll
// hide the base's and keep these rules; storing through the base's own
// operations (ElementAt, QMOArray::SetAt) bypasses them.
//
// Released elements leave the array before they are released, so an element's
// destructor never finds itself (or a dangling pointer) in the array. A failed
// parent check that throws makes Add store and take nothing.

#include "QMORefCountClass.h"
#include "QMOTemplateArray.h"

#include <cstddef>
#include <exception>
#include <vector>

// Placeholder parent of arrays whose elements have no parent; used only
// through a pointer.
class QMADP;

// Reference policy: no counting. The array owns each element and deletes it
// (with delete, through its virtual destructor where it has one) on release.
template <class TYPE>
class QMANRC {
public:
    static int AddRef(TYPE) { return -1; }
    static int Release(TYPE pObj)
    {
        delete pObj;
        return -1;
    }
};

// Reference policy: counting through QMRefCountClass (both null-safe).
template <class TYPE>
class QMARC {
public:
    static int AddRef(TYPE pObj) { return QMRefCountClass::AddRef(pObj); }
    static int Release(TYPE pObj) { return QMRefCountClass::Release(pObj); }
};

// ---------------------------------------------------------------------------
// What an element class must offer, by layer and policy:
//   QMAIP (QMOTemplateIDArray.h)      HasID (int iID) -> bool: true when its
//                                     integer ID equals iID; -1 means no ID yet
//   QMAINP (QMOTemplateIDNameArray.h) GetName () -> QMString, by value
//   QMARC                             derivation from QMRefCountClass
//   QMAP                              SetParent (PARENT pParent)
//   QMANRC                            deletion with delete
//
// The layers and their shorthands:
//   QMAEX   owning array (this header)
//   QMAIP   + lookup by ID; an element must have an ID before it is stored
//   QMAINP  + lookup by name
//   QMTemplateIPArray_NRP<TYPE>            QMAIP, QMANRC, no parent
//   QMTemplateIPArray_NP<TYPE, REFPOLICY>  QMAIP, given policy, no parent
//   QMTemplateINPArray_NRP<TYPE>           QMAINP, QMANRC, no parent
// The concrete arrays of the database model (states, sets, meta-data records)
// and of the legacy property values are declared with their element classes.
//
// Ownership by policy:
//   QMANRC  from Add, SetAt or SetAtGrow on, the array owns the element: it
//           deletes it on RemoveAt with bRelease true, SetSize below its
//           index, RemoveAll, replacement with bRelease true, and destruction.
//   QMARC   the array holds one reference from the same moment and drops it
//           at the same events; the element lives on while others hold it.
//   With bRelease false, RemoveAt, SetAt and SetAtGrow hand the element back:
//   the array neither deletes it nor drops its reference.
//
// Parent policies.
//
// QMANP suits arrays whose elements know no owner (the meta-data records, the
// legacy property values); its PARENT is a pointer to QMADP and stays null.
// QMAP suits the database's states and the data-set manager's sets, whose
// owner sets itself as the array's parent in its constructor, before the
// first Add; an element added before that is told a null parent.
//
// Neither policy is consulted by SetAt or SetAtGrow: only Add hands on the
// parent.
//
// Assertions of the owning layers:
//   "!pParent"      QMANP::SetParent: an element was
//                   added to an array whose elements take no parent, after a
//                   parent had been set on that array
//   "pParent"       QMAP::SetParent: an element was
//                   added before the array's parent was set
//   "CheckID(pObj)" QMAIP::Add, SetAt, SetAtGrow (QMOTemplateIDArray.h): the element's ID is -1; it is stored
//                   all the same
//   "iIdx >= 0 && iIdx < this->GetSize()"
//                   QMAIP::FindIndexByID,
//                   QMAINP::FindIndexByName:
//                   an entry of the index list lies outside the array; it is skipped
//   "paiInclIdx->IsSorted()"
//                   QMAINP::FindIndexByName: the index list is not
//                   ascending; it is searched in its order all the same

// Parent policy: elements have no parent, so the array's parent must be null.
template <class TYPE, class PARENT>
class QMANP {
public:
    static void SetParent(TYPE, PARENT pParent)
    {
        QDL_ASSERT(!pParent);
    }
};

// Parent policy: each element added is told the array's parent (null after a
// failed "pParent"). The element class stores it; the array never reads it
// back. A null element is passed over (after the parent's check), so a null
// slot can be added to any array with a parent.
//
template <class TYPE, class PARENT>
class QMAP {
public:
    static void SetParent(TYPE pObj, PARENT pParent)
    {
        QDL_ASSERT(pParent);
        if (pObj) pObj->SetParent(pParent);
    }
};

template <class TYPE, class REFPOLICY, class PARENT, class PARENTPOLICY>
class QMAEX : public QMOArray<TYPE, TYPE> {
public:
    typedef QMOArray<TYPE, TYPE> BaseArray;

    QMAEX() : m_pParent(nullptr) {}
    // Releases every element in ascending index order.
    virtual ~QMAEX()
    {
        std::vector<TYPE> apReleased;
        TakeTail(0, &apReleased);
        BaseArray::SetSize(0, -1);
        ReleaseAll(apReleased, false);
    }
    // Owning arrays are not copied.
    QMAEX(const QMAEX&) = delete;
    QMAEX& operator=(const QMAEX&) = delete;

    // Stores the parent handed to elements added from now on; no check.
    void SetParent(PARENT pParent) { m_pParent = pParent; }
    PARENT GetParent() const { return m_pParent; }

    // Takes pObj (reference policy), hands it the parent (parent policy) and
    // appends it; the new index, or -1. When the parent policy's assertion
    // throws, nothing is stored and nothing is taken.
    int Add(TYPE pObj)
    {
        const int nIndex = this->m_nSize;
        // Grow first, so that a failing allocation leaves pObj untaken.
        if (!BaseArray::SetAtGrow(nIndex, nullptr)) return -1;
        try {
            SetElementParent(pObj, m_pParent);
        } catch (...) {
            BaseArray::SetSize(nIndex, -1);
            throw;
        }
        AddRefElement(pObj);
        this->m_pData[nIndex] = pObj;
        return nIndex;
    }

    // Replaces the element at nIndex by pObj: nothing when it is pObj already;
    // otherwise the old element is released when bRelease is true (handed back
    // to the caller when false) and pObj is taken. The parent is not handed on.
    void SetAt(int nIndex, TYPE pObj, bool bRelease)
    {
        if (!this->IndexValid(nIndex)) return;
        TYPE pOld = this->m_pData[nIndex];
        if (pOld == pObj) return;
        // Out of the array before its release, so a destructor never meets it there.
        this->m_pData[nIndex] = nullptr;
        if (bRelease) ReleaseElement(pOld);
        AddRefElement(pObj);
        this->m_pData[nIndex] = pObj;
    }

    // As SetAt, growing the array (null slots in between) when nIndex is at or
    // beyond the end; true when pObj was there already, else the growth's result.
    bool SetAtGrow(int nIndex, TYPE pObj, bool bRelease)
    {
        QDL_ASSERT(nIndex >= 0);
        if (nIndex < 0) return false;
        if (nIndex >= this->m_nSize) {
            if (!BaseArray::SetAtGrow(nIndex, nullptr)) return false;
            AddRefElement(pObj);
            this->m_pData[nIndex] = pObj;
            return true;
        }
        SetAt(nIndex, pObj, bRelease);
        return true;
    }

    // Removes nCount elements from nIndex, releasing them in ascending order
    // when bRelease is true (handing them back to the caller when false).
    void RemoveAt(int nIndex, int nCount, bool bRelease)
    {
        if (!bRelease || nIndex < 0 || nCount <= 0 || static_cast<long long>(nIndex) + nCount > this->m_nSize) {
            BaseArray::RemoveAt(nIndex, nCount);  // reports a bad range and leaves the array as it is
            return;
        }
        std::vector<TYPE> apReleased;
        apReleased.reserve(static_cast<size_t>(nCount));
        for (int i = nIndex; i < nIndex + nCount; ++i) apReleased.push_back(this->m_pData[i]);
        BaseArray::RemoveAt(nIndex, nCount);
        ReleaseAll(apReleased, true);
    }

    // Shrinking releases the elements from nNewSize on, in ascending order;
    // growing adds null slots. nGrowBy -1 keeps the grow step.
    bool SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nNewSize < 0) return BaseArray::SetSize(nNewSize, nGrowBy);  // reports, changes nothing
        std::vector<TYPE> apReleased;
        TakeTail(nNewSize, &apReleased);
        const bool bResult = BaseArray::SetSize(nNewSize, nGrowBy);
        ReleaseAll(apReleased, true);
        return bResult;
    }

    // SetSize (0, -1): releases every element and frees the buffer.
    bool RemoveAll() { return SetSize(0, -1); }

    // The element at nIndex (null after a failed index check).
    TYPE operator[](int nIndex) const { return BaseArray::GetAt(nIndex); }

protected:
    PARENT m_pParent;

    int AddRefElement(TYPE pObj) { return REFPOLICY::AddRef(pObj); }
    int ReleaseElement(TYPE pObj) { return REFPOLICY::Release(pObj); }
    void SetElementParent(TYPE pObj, PARENT pParent) { PARENTPOLICY::SetParent(pObj, pParent); }

private:
    // Copies the elements from nFrom to the end, in order, for release.
    void TakeTail(int nFrom, std::vector<TYPE>* papOut) const
    {
        if (!this->m_pData || nFrom >= this->m_nSize) return;
        papOut->reserve(static_cast<size_t>(this->m_nSize - nFrom));
        for (int i = nFrom; i < this->m_nSize; ++i) papOut->push_back(this->m_pData[i]);
    }
    // Releases each element in order. A release that throws (a failed
    // assertion under the throwing action) does not stop the others; the first
    // exception is passed on afterwards when bRethrow is true, else dropped.
    void ReleaseAll(const std::vector<TYPE>& apElements, bool bRethrow)
    {
        std::exception_ptr pFirst;
        for (TYPE pObj : apElements) {
            try {
                ReleaseElement(pObj);
            } catch (...) {
                if (!pFirst) pFirst = std::current_exception();
            }
        }
        if (pFirst && bRethrow) std::rethrow_exception(pFirst);
    }
};
