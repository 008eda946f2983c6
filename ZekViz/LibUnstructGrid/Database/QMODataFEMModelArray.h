#pragma once
// QMDataFEMModelArray<TRESULT, KEY>: one result family of a FEM model, a
// counted pointer array looked up by the result's key (QMResultID for
// scalar, vector, tensor and element results; the int result ID for
// displacements, transformations and visibility results).
//
// Each non-null slot holds one reference; null slots are allowed and passed
// over by Find. The storing operations follow the slot rules of the counted
// array: storing the pointer already there changes nothing.

#include "QMODataDisplacements.h"
#include "QMODataElementResult.h"
#include "QMODataScalarResult.h"
#include "QMODataTensorResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"
#include "QMODataVisibilityResult.h"
#include "QMOArray.h"
#include "QMOTemplateArrayEx.h"
#include "qdlAssert.h"

// The key a result is looked up by.
inline QMResultID QMFEMModelKeyOf(const QMDataScalarResult& r) { return r.GetResultID(); }
inline QMResultID QMFEMModelKeyOf(const QMDataVectorResult& r) { return r.GetResultID(); }
inline QMResultID QMFEMModelKeyOf(const QMDataTensorResult& r) { return r.GetResultID(); }
inline QMResultID QMFEMModelKeyOf(const QMDataElementResult& r) { return r.GetResultID(); }
inline int QMFEMModelKeyOf(const QMDataDisplacements& r) { return r.GetID(); }
inline int QMFEMModelKeyOf(const QMDataTransformations& r) { return r.GetID(); }
inline int QMFEMModelKeyOf(const QMDataVisibilityResult& r) { return r.GetID(); }

template <class TRESULT, class KEY>
class QMDataFEMModelArray {
public:
    typedef QMAEX<TRESULT*, QMARC<TRESULT*>, QMADP*, QMANP<TRESULT*, QMADP*> > Array;

    // szSizeText / szToText: the assertion texts of the shrinking SetSize,
    // naming the model's member.
    QMDataFEMModelArray(const char* szSizeText, const char* szToText) : m_szSizeText(szSizeText), m_szToText(szToText) {}

    int GetSize() const { return m_apResults.GetSize(); }

    // Releases the dropped slots, new slots null. A negative size is
    // reported and refused (false).
    bool SetSize(int iSize)
    {
        const int iCount = m_apResults.GetSize();
        if (iSize < iCount) {
            QDL_ASSERT_EXPR(iSize >= 0 && iSize < iCount, m_szSizeText);
            if (iSize < 0) return false;
            const int iTo = iCount - 1;
            QDL_ASSERT_EXPR(iTo >= 0 && iTo < iCount, m_szToText);
        }
        m_apResults.SetSize(iSize, -1);
        return true;
    }

    TRESULT* Get(int iIndex) const { return m_apResults.GetAt(iIndex); }

    int Find(const KEY& key) const
    {
        for (int i = 0; i < m_apResults.GetSize(); ++i) {
            const TRESULT* pResult = m_apResults.GetAt(i);
            if (pResult && QMFEMModelKeyOf(*pResult) == key) return i;
        }
        return -1;
    }
    TRESULT* GetByID(const KEY& key) const
    {
        const int i = Find(key);
        return i < 0 ? nullptr : m_apResults.GetAt(i);
    }

    void Set(int iIndex, TRESULT* pResult) { m_apResults.SetAt(iIndex, pResult, true); }
    int Add(TRESULT* pResult) { return m_apResults.Add(pResult); }

    // False for a null slot or an index outside (the slot stays).
    bool Remove(int iIndex)
    {
        if (iIndex < 0 || iIndex >= m_apResults.GetSize() || !m_apResults.GetAt(iIndex)) return false;
        m_apResults.RemoveAt(iIndex, 1, true);
        return true;
    }
    bool RemoveByID(const KEY& key) { return Remove(Find(key)); }
    void RemoveAll() { m_apResults.RemoveAll(); }

private:
    Array m_apResults;
    const char* m_szSizeText;
    const char* m_szToText;
};
