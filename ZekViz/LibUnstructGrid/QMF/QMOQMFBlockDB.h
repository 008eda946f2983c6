#pragma once
// QMFBlockDB: the blocks of one QMF file in memory, one list per block type,
// each sorted by block ID, so a block is found by type and ID with a binary
// search (in constant time for IDs counting from 0 or 1).
//
// The store holds one reference on every block it lists and releases it when
// the block leaves; a block's type and ID must not change while it is
// stored. Blocks of the types 16, 17 and 18 keep the type 36 and stand in
// list 36; properties blocks of type 35 stand in list 29. Type arguments are
// 0 to 36 (not checked). Returned blocks are borrowed.

#include "QMOQMFCommon.h"
#include "QMOTemplateArray.h"

class QMFBlock;

class QMFBlockDB {
public:
    QMFBlockDB() {}
    ~QMFBlockDB();
    QMFBlockDB(const QMFBlockDB&) = delete;
    QMFBlockDB& operator=(const QMFBlockDB&) = delete;

    // Releases every block (list 0 first) and empties every list.
    void Clear();
    // Stores the block, replacing (and releasing) a stored one of the same
    // type and ID, which sets *pbReplaced (never cleared). False for null and
    // for an ID that is stored but cannot be found (IDs below 0).
    bool AddBlock(QMFBlock* pBlock, bool* pbReplaced);
    // Where a block with the ID belongs in the type's list, -1 when present.
    int FindInsertIndex(QMFBlockType type, int iID) const;
    // Position of the block with the ID, or -1 (always for IDs below 0).
    int FindBlockIndex(QMFBlockType type, int iID) const;
    QMFBlock* FindBlock(QMFBlockType type, int iID) const;
    // Null when the position is not below the type's count.
    QMFBlock* GetBlockAt(QMFBlockType type, int iPosition) const;
    // All blocks of type 0 in ID order, then type 1, ... 36; null past the end.
    QMFBlock* GetBlockByIndex(int iIndex) const;
    int GetNumBlocks() const;
    int GetNumBlocksOfType(QMFBlockType type) const;
    // One more than the highest ID of the type's list, counting from -1; -1
    // when that ID is INT_MAX.
    int GetNextFreeID(QMFBlockType type) const;

private:
    QMOArray<QMFBlock*, QMFBlock*> m_apBlocks[QMF_NUM_BLOCK_TYPES];
};
