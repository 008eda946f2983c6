// The block store of a QMF parser.

#include "QMOQMFBlockDB.h"

#include "QMOQMFBlock.h"
#include "qdlAssert.h"

#include <climits>

// Keeps one list per block type sorted by ID, so each insertion goes to the place FindInsertIndex
// gives and lookups can use binary search. AddBlock takes a reference for the store, and Clear or
// a replacement gives it back, which may delete the block. Lookups hand out the stored pointer
// without a new reference, so a caller that keeps one past a replacement or Clear needs its own
// AddRef.
QMFBlockDB::~QMFBlockDB() { Clear(); }

void QMFBlockDB::Clear()
{
    for (QMOArray<QMFBlock*, QMFBlock*>& apList : m_apBlocks) {
        for (int i = 0; i < apList.GetSize(); ++i)
            if (apList[i]) apList[i]->Release();
        apList.RemoveAll();
    }
}

bool QMFBlockDB::AddBlock(QMFBlock* pBlock, bool* pbReplaced)
{
    if (!pBlock) return false;
    const QMFBlockType type = pBlock->GetBlockType();
    const int iID = pBlock->GetID();
    QMOArray<QMFBlock*, QMFBlock*>& apList = m_apBlocks[type];
    int iIndex = FindInsertIndex(type, iID);
    int iDuplicate = -1;
    if (iIndex == -1) {
        iDuplicate = FindBlockIndex(type, iID);
        if (iDuplicate < 0) return false;
    }
    // Taken before the stored block is released: the block may be that one.
    pBlock->AddRef();
    // Adding a stored block again takes its count from 1 to 2 and back to 1, so the Release below
    // does not delete it. The insert index is looked up afresh because it was -1 while the
    // duplicate was listed.
    if (iDuplicate >= 0) {
        if (pbReplaced) *pbReplaced = true;
        QMFBlock* pDuplicateBlock = apList[iDuplicate];
        QDL_ASSERT(pDuplicateBlock);
        apList.RemoveAt(iDuplicate);
        if (pDuplicateBlock) pDuplicateBlock->Release();
        iIndex = FindInsertIndex(type, iID);
        QDL_ASSERT(iIndex >= 0);
        if (iIndex < 0) {
            pBlock->Release();
            return false;
        }
    }
    // A failed insert gives back the reference taken above. A block that came with a count of 0 is
    // deleted by that.
    if (!apList.InsertAt(iIndex, pBlock)) {
        pBlock->Release();
        return false;
    }
    return true;
}

int QMFBlockDB::FindInsertIndex(QMFBlockType type, int iID) const
{
    const QMOArray<QMFBlock*, QMFBlock*>& apList = m_apBlocks[type];
    const int n = apList.GetSize();
    if (n == 0) return 0;
    // Blocks that arrive in ascending ID order are appended here without a search.
    if (iID > apList[n - 1]->GetID()) return n;
    if (iID < apList[0]->GetID()) return 0;
    int iLow = 0;
    int iHigh = n - 1;
    // With IDs 2, 5, 9 and a new 7, the middle is 5 and its right neighbour 9 is greater, so the
    // result is position 2.
    while (iLow <= iHigh) {
        const int iMid = iLow + (iHigh - iLow) / 2;
        const int iMidID = apList[iMid]->GetID();
        if (iMidID == iID) return -1;
        if (iMidID < iID) {
            if (iMid + 1 < n && apList[iMid + 1]->GetID() > iID) return iMid + 1;
            iLow = iMid + 1;
        } else {
            iHigh = iMid - 1;
        }
    }
    // The first block with a greater ID.
    return iLow;
}

int QMFBlockDB::FindBlockIndex(QMFBlockType type, int iID) const
{
    const QMOArray<QMFBlock*, QMFBlock*>& apList = m_apBlocks[type];
    const int n = apList.GetSize();
    if (iID < 0 || n == 0) return -1;
    // When IDs count from 0 without gaps the position equals the ID, and when they count from 1 it
    // is the ID less 1. Both guesses are verified before the binary search is tried.
    if (iID < n) {
        const QMFBlock* pBlock = apList[iID];
        QDL_ASSERT(pBlock);
        if (pBlock && pBlock->GetID() == iID) return iID;
    }
    if (iID > 0 && iID <= n) {
        const QMFBlock* pBlock = apList[iID - 1];
        QDL_ASSERT(pBlock);
        if (pBlock && pBlock->GetID() == iID) return iID - 1;
    }
    int iLow = 0;
    int iHigh = n - 1;
    while (iLow <= iHigh) {
        const int iMid = iLow + (iHigh - iLow) / 2;
        const int iMidID = apList[iMid]->GetID();
        if (iMidID == iID) return iMid;
        if (iMidID < iID) iLow = iMid + 1;
        else iHigh = iMid - 1;
    }
    return -1;
}

QMFBlock* QMFBlockDB::FindBlock(QMFBlockType type, int iID) const
{
    const int iIndex = FindBlockIndex(type, iID);
    return iIndex < 0 ? nullptr : m_apBlocks[type][iIndex];
}

QMFBlock* QMFBlockDB::GetBlockAt(QMFBlockType type, int iPosition) const
{
    if (iPosition >= m_apBlocks[type].GetSize()) return nullptr;
    return m_apBlocks[type][iPosition];
}

QMFBlock* QMFBlockDB::GetBlockByIndex(int iIndex) const
{
    int iNumAccumBlocks = 0;
    for (const QMOArray<QMFBlock*, QMFBlock*>& apList : m_apBlocks) {
        const int n = apList.GetSize();
        // With 2 blocks in list 0 and 3 in list 1, index 4 is position 2 of list 1.
        if (iIndex < iNumAccumBlocks + n) {
            QDL_ASSERT((iIndex - iNumAccumBlocks) >= 0);
            if (iIndex < iNumAccumBlocks) return nullptr;
            return apList[iIndex - iNumAccumBlocks];
        }
        iNumAccumBlocks += n;
    }
    return nullptr;
}

int QMFBlockDB::GetNumBlocks() const
{
    int n = 0;
    for (const QMOArray<QMFBlock*, QMFBlock*>& apList : m_apBlocks) n += apList.GetSize();
    return n;
}

int QMFBlockDB::GetNumBlocksOfType(QMFBlockType type) const { return m_apBlocks[type].GetSize(); }

int QMFBlockDB::GetNextFreeID(QMFBlockType type) const
{
    const QMOArray<QMFBlock*, QMFBlock*>& apList = m_apBlocks[type];
    const int n = apList.GetSize();
    // The list is sorted, so its last block has the highest ID. Gaps are not reused: IDs 0, 1, 7
    // give 8.
    const int iHighest = n > 0 ? apList[n - 1]->GetID() : -1;
    if (iHighest == INT_MAX) return -1;
    return iHighest < 0 ? 0 : iHighest + 1;
}
