// QMFxBlockList: the ID-sorted block arrays of a database.

#include "QMFxDatabase.h"

#include <climits>

namespace {

bool IsBlockType(int iBlockType)
{
    // The test is repeated after the assertion, so where the assertion lets execution go on a bad
    // type still ends as false and not as an index into the arrays.
    QDL_ASSERT_EXPR(iBlockType >= 0 && iBlockType < QMFX_NUM_BLOCK_TYPES,
                    "iBlockType >= 0 && iBlockType < QMFX_NUM_BLOCK_TYPES");
    return iBlockType >= 0 && iBlockType < QMFX_NUM_BLOCK_TYPES;
}

int IDAt(const QMOArray<QMFxBlock*, QMFxBlock*>& apBlocks, int i)
{
    const QMFxBlock* pBlock = apBlocks[i];
    QDL_ASSERT(pBlock);
    // An empty slot reads as INT_MIN, so the search moves to the right of it instead of
    // dereferencing null.
    return pBlock ? pBlock->GetID() : INT_MIN;
}

// Binary search over the ascending IDs: the position of the ID, or, as
// -(insertion position) - 1, where it would go.
int Search(const QMOArray<QMFxBlock*, QMFxBlock*>& apBlocks, int iID)
{
    int iLow = 0;
    int iHigh = apBlocks.GetSize() - 1;
    while (iLow <= iHigh) {
        const int iMid = iLow + (iHigh - iLow) / 2;
        const int iMidID = IDAt(apBlocks, iMid);
        if (iMidID == iID)
            return iMid;
        if (iMidID < iID)
            iLow = iMid + 1;
        else
            iHigh = iMid - 1;
    }
    // With IDs 2, 5, 9 and 6 sought, iLow ends at 2 and the result is -3, which decodes as -(-3) -
    // 1 = 2. The extra 1 keeps "insert at 0" (-1) apart from "found at 0".
    return -iLow - 1;
}

} // namespace

QMFxBlockList::QMFxBlockList() {}

QMFxBlockList::~QMFxBlockList() { RemoveAll(); }

// The one gate from a type to its array: the lookups test this pointer instead of checking the
// range themselves.
const QMOArray<QMFxBlock*, QMFxBlock*>* QMFxBlockList::Blocks(int iBlockType) const
{
    return IsBlockType(iBlockType) ? &m_apBlocks[iBlockType] : nullptr;
}

// The list holds one reference for each listed block. pbReplaced is set on a replacement and
// otherwise left alone, so the caller has to start it at false.
bool QMFxBlockList::AddBlock(QMFxBlock* pBlock, bool* pbReplaced)
{
    if (!pBlock || !Blocks(pBlock->GetBlockType()))
        return false;
    const int iType = pBlock->GetBlockType();
    const int iID = pBlock->GetID();
    // Taken first, so that adding a listed block again keeps it alive; given
    // back when the list cannot grow.
    QMRefCountClass::AddRef(pBlock);
    try {
        return InsertBlock(pBlock, iType, iID, pbReplaced);
    } catch (...) {
        QMRefCountClass::Release(pBlock);
        throw;
    }
}

// Takes over the reference AddBlock acquired: it is kept by the array, or released here before
// returning false. On an exception it is left alone, because AddBlock releases it then.
bool QMFxBlockList::InsertBlock(QMFxBlock* pBlock, int iType, int iID, bool* pbReplaced)
{
    QMOArray<QMFxBlock*, QMFxBlock*>& apBlocks = m_apBlocks[iType];
    int iIndex = GetInsertIndex(iType, iID);
    // AddBlock has already ruled out a bad type, so -1 means here that the ID is listed.
    if (iIndex == -1) {
        const int iDuplicate = FindBlockIndex(iType, iID);
        QMFxBlock* pDuplicateBlock = iDuplicate >= 0 ? apBlocks[iDuplicate] : nullptr;
        QDL_ASSERT(pDuplicateBlock);
        if (pbReplaced)
            *pbReplaced = true;
        if (iDuplicate >= 0) {
            apBlocks.RemoveAt(iDuplicate);
            QMRefCountClass::Release(pDuplicateBlock);
        }
        // The removal shifts the later entries, so the place is computed anew. Adding ID 7 to 3,
        // 7, 8 removes index 1, and 3, 8 then gives index 1 again.
        iIndex = GetInsertIndex(iType, iID);
        QDL_ASSERT(iIndex >= 0);
        if (iIndex < 0) {
            QMRefCountClass::Release(pBlock);
            return false;
        }
    }
    apBlocks.InsertAt(iIndex, pBlock);
    return true;
}

// Returns -1 both for a bad type and for an ID already present. The two ends are tested first, so
// blocks added in ascending order are appended without a search.
int QMFxBlockList::GetInsertIndex(int iBlockType, int iID) const
{
    const QMOArray<QMFxBlock*, QMFxBlock*>* pBlocks = Blocks(iBlockType);
    if (!pBlocks)
        return -1;
    const int n = pBlocks->GetSize();
    if (n == 0)
        return 0;
    if (IDAt(*pBlocks, n - 1) < iID)
        return n;
    if (IDAt(*pBlocks, 0) > iID)
        return 0;
    const int iFound = Search(*pBlocks, iID);
    return iFound >= 0 ? -1 : -iFound - 1;
}

int QMFxBlockList::FindBlockIndex(int iBlockType, int iID) const
{
    const QMOArray<QMFxBlock*, QMFxBlock*>* pBlocks = Blocks(iBlockType);
    if (!pBlocks || iID < 0 || pBlocks->GetSize() == 0)
        return -1;
    const int n = pBlocks->GetSize();
    // Numberings from 0 and from 1 answer at once.
    if (iID < n && IDAt(*pBlocks, iID) == iID)
        return iID;
    if (iID >= 1 && iID <= n && IDAt(*pBlocks, iID - 1) == iID)
        return iID - 1;
    const int iFound = Search(*pBlocks, iID);
    return iFound >= 0 ? iFound : -1;
}

// The pointer is lent without a new reference; a caller that needs the block beyond its removal
// must add one.
QMFxBlock* QMFxBlockList::GetBlock(int iBlockType, int iIndex) const
{
    const QMOArray<QMFxBlock*, QMFxBlock*>* pBlocks = Blocks(iBlockType);
    if (!pBlocks || iIndex < 0 || iIndex >= pBlocks->GetSize())
        return nullptr;
    return (*pBlocks)[iIndex];
}

QMFxBlock* QMFxBlockList::GetBlockByID(int iBlockType, int iID) const
{
    const int iIndex = FindBlockIndex(iBlockType, iID);
    return iIndex >= 0 ? GetBlock(iBlockType, iIndex) : nullptr;
}

int QMFxBlockList::GetNumBlocks(int iBlockType) const
{
    const QMOArray<QMFxBlock*, QMFxBlock*>* pBlocks = Blocks(iBlockType);
    return pBlocks ? pBlocks->GetSize() : 0;
}

int QMFxBlockList::GetTotalNumBlocks() const
{
    int n = 0;
    for (const QMOArray<QMFxBlock*, QMFxBlock*>& apBlocks : m_apBlocks)
        n += apBlocks.GetSize();
    return n;
}

QMFxBlock* QMFxBlockList::GetBlockByGlobalIndex(int iIndex) const
{
    // The arrays count as one sequence in type order. With sizes 2, 0, 3, index 3 passes the first
    // two and gives entry 3 - 2 = 1 of the third.
    int iNumAccumBlocks = 0;
    for (const QMOArray<QMFxBlock*, QMFxBlock*>& apBlocks : m_apBlocks) {
        const int n = apBlocks.GetSize();
        if (iIndex < iNumAccumBlocks + n) {
            QDL_ASSERT((iIndex - iNumAccumBlocks) >= 0);
            // A negative index already lands in the first array's branch, and this test turns it
            // into nullptr.
            return iIndex >= iNumAccumBlocks ? apBlocks[iIndex - iNumAccumBlocks] : nullptr;
        }
        iNumAccumBlocks += n;
    }
    return nullptr;
}

int QMFxBlockList::GetNextFreeBlockID(int iBlockType) const
{
    const QMOArray<QMFxBlock*, QMFxBlock*>* pBlocks = Blocks(iBlockType);
    if (!pBlocks || pBlocks->GetSize() == 0)
        return 0;
    // The order puts the largest ID last. Gaps are not reused: 0, 1, 5 gives 6.
    const int iLargest = IDAt(*pBlocks, pBlocks->GetSize() - 1);
    // The largest ID has no successor; the answer stays in range.
    return iLargest < INT_MAX ? iLargest + 1 : INT_MAX;
}

void QMFxBlockList::RemoveAll()
{
    for (QMOArray<QMFxBlock*, QMFxBlock*>& apBlocks : m_apBlocks) {
        for (int i = 0; i < apBlocks.GetSize(); ++i)
            QMRefCountClass::Release(apBlocks[i]);
        apBlocks.SetSize(0);
    }
}
