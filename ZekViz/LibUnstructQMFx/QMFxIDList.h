#pragma once
// QMFxIDList: an optional owned list of item ids and the lookup built on it
// when first needed; any change of the ids drops the lookup.

#include "QMOArray.h"

class QMFxIDList {
public:
    QMFxIDList() = default;
    QMFxIDList(const QMFxIDList&) = delete;
    QMFxIDList& operator=(const QMFxIDList&) = delete;
    ~QMFxIDList() { Delete(); }

    // Null when there are no ids.
    QMIntArray* Get() const { return m_paiIDs; }

    void DropFinder()
    {
        delete m_pFinder;
        m_pFinder = nullptr;
    }

    void Delete()
    {
        DropFinder();
        delete m_paiIDs;
        m_paiIDs = nullptr;
    }

    // An empty list in place of the old one.
    QMIntArray* Renew()
    {
        Delete();
        m_paiIDs = new QMIntArray;
        return m_paiIDs;
    }

    // A copy of the iNumIDs given ids, or no ids when piIDs is null.
    void Set(const int* piIDs, int iNumIDs)
    {
        Delete();
        if (!piIDs)
            return;
        m_paiIDs = new QMIntArray;
        if (iNumIDs > 0)
            m_paiIDs->SetData(piIDs, iNumIDs, 0);
    }

    // A copy of *paiIDs (an empty list for an empty array), or no ids when
    // paiIDs is null; paiIDs is not the list held.
    void Set(const QMIntArray* paiIDs)
    {
        Delete();
        if (!paiIDs)
            return;
        m_paiIDs = new QMIntArray;
        if (paiIDs->GetNumItems() > 0)
            m_paiIDs->SetData(paiIDs->GetDataPointer(), paiIDs->GetNumItems(), 0);
    }

    // Room for iNumIDs ids, keeping a list already there.
    void Allocate(int iNumIDs, bool bSetCount)
    {
        DropFinder();
        if (!m_paiIDs)
            m_paiIDs = new QMIntArray;
        m_paiIDs->Alloc(iNumIDs, -1, bSetCount);
    }

    // False without ids or without room for one more.
    bool Append(int iID)
    {
        if (!m_paiIDs || m_paiIDs->GetNumItems() >= m_paiIDs->GetNumAllocated())
            return false;
        DropFinder();
        m_paiIDs->Add(iID);
        return true;
    }

    // False without ids or past their count.
    bool SetAt(int iIndex, int iID)
    {
        if (!m_paiIDs || iIndex >= m_paiIDs->GetNumItems())
            return false;
        DropFinder();
        m_paiIDs->Set(iIndex, iID);
        return true;
    }

    void BuildFinder()
    {
        DropFinder();
        m_pFinder = new QMIntArrayFinder(m_paiIDs);
        m_pFinder->BuildIndex();
    }

    // The index of that id, or -1; the list must be there.
    int Find(int iID)
    {
        if (m_paiIDs->GetNumItems() == 0)
            return -1;
        if (!m_pFinder)
            BuildFinder();
        return m_pFinder->Find(iID);
    }

private:
    QMIntArray* m_paiIDs = nullptr;
    QMIntArrayFinder* m_pFinder = nullptr;
};
