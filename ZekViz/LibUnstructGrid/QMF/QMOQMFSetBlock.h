#pragma once
// QMFSetBlock: one named set of items of the model (type 32, "*SET"): a set
// ID, the geometry it belongs to and per referenced block a list of items,
// item IDs or item indices (one-based in the file, zero-based in memory).
// Only element sets are stored.
//
// ASCII: "%NAME \"..\"", "%SET_ID n", "%GEOMETRY_ID n", "%TOTAL_NUM_ITEMS n",
// "%ELEMENT_SET", "%MAP_ITEM_IDS" / "%MAP_ITEM_INDICES", then per list
// "%BLOCK #id" and one item per line. Binary: header {112, data size, set ID,
// 80-byte name, item type, IDs flag, lists, geometry ID, total items}, then
// per list {12, block ID, n} and n ints.

#include "QMOArray.h"
#include "QMOQMFBlock.h"
#include "QMOTemplateArray.h"

// The items of one referenced block.
struct QMFSetBlockItems {
    QMFSetBlockItems() : iBlockID(-1), iNumItems(0) {}
    int iBlockID;
    QMIntArray aiItems;
    // Data lines of the list counted by the ASCII parse.
    int iNumItems;
};

class QMFSetBlock : public QMFBlock {
public:
    QMFSetBlock(QMFParser* pParser, int iID);
    ~QMFSetBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // GetTotalNumItems.
    int GetNumItems() override { return GetTotalNumItems(); }
    // Empties every list's items; the lists and their block IDs stay.
    void ReleaseData() override;

    int GetSetID() const { return m_iSetID; }
    void SetSetID(int iSetID) { m_iSetID = iSetID; }
    const QMString& GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    int GetGeometryID() const { return m_iGeometryID; }
    void SetGeometryID(int iGeometryID) { m_iGeometryID = iGeometryID; }
    bool GetMapItemIDs() const { return m_bMapItemIDs; }
    void SetMapItemIDs(bool bMapItemIDs) { m_bMapItemIDs = bMapItemIDs; }
    int GetItemType() const { return m_itemType; }
    // Only element sets (4): false, the type unchanged, for any other.
    bool SetItemType(int itemType);

    int GetNumItemBlocks() const { return m_apSetBlockItems.GetSize(); }
    QMFSetBlockItems* GetItemBlock(int iIndex);
    const QMFSetBlockItems* GetItemBlock(int iIndex) const;
    // Takes ownership; false for null.
    bool AddItemBlock(QMFSetBlockItems* pItems);
    // The stated total when above 0; INT_MAX while parsed and not read;
    // else the items of all lists.
    int GetTotalNumItems() const;
    // Appends the values to the list of the block (made when there is none).
    bool AddItems(const int* piValues, int iNumValues, int iBlockID);
    bool AddItem(int iValue, int iBlockID) { return AddItems(&iValue, 1, iBlockID); }

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinaryLists();
    // A list's sub-header {size, block ID, count} with the bytes beyond 12 skipped.
    bool ReadListHeader(int* piBlockID, int* piNumItems);
    bool WriteBinary(int iOffset, int iDataSize);
    void DeleteLists();

    int m_iSetID;
    QMString m_sName;
    int m_itemType;
    bool m_bMapItemIDs;
    int m_iGeometryID;
    int m_iTotalNumItems;
    QMOArray<QMFSetBlockItems*, QMFSetBlockItems*> m_apSetBlockItems;
};
