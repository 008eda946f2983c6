#pragma once
// QMFxSetBlock: a named set of elements (block type "Set"), split into item
// groups, one per element block, each stored as one int data entry.

#include "QMFxBlock.h"
#include "QMOArray.h"
#include "QMOTemplateArray.h"

// One item group: element IDs or indices of one element block.
struct QMFxSetBlockItems {
    int m_iBlockID = -1;
    int m_iBlockType = QMFX_INVALID_BLOCK_TYPE;
    QMIntArray m_aiItems;
};

class QMFxSetBlock : public QMFxBlock {
public:
    QMFxSetBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxSetBlock() override;

    // A group of another block type than Elements is left out, with a
    // warning naming it.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // A group of another block type than Elements (or of none).
    bool CheckForWrite(qdl::String* psReason) override;
    // Empties the item list of every group; the group records stay.
    void ReleaseData() override;
    bool ReadMetaData() override;

    int GetSetID() const { return m_iSetID; }
    void SetSetID(int iID) { m_iSetID = iID; }
    QMString GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    int GetItemType() const { return m_iItemType; }
    // Only element items (4) are accepted.
    bool SetItemType(int iItemType);
    bool GetItemsSpecifiedAsIDs() const { return m_bItemsSpecifiedAsIDs; }
    void SetItemsSpecifiedAsIDs(bool bIDs) { m_bItemsSpecifiedAsIDs = bIDs; }
    // The stored total when 0 or more; INT_MAX for a block neither read nor
    // holding groups; else the sum of the groups' item counts.
    int GetTotalNumItems() const;
    void SetTotalNumItems(int iTotal) { m_iTotalNumItems = iTotal; }

    int GetNumSetBlockItems() const { return m_apSetBlockItems.GetSize(); }
    QMFxSetBlockItems* GetSetBlockItems(int iIndex);
    const QMFxSetBlockItems* GetSetBlockItems(int iIndex) const;
    // Takes the group.
    bool AddSetBlockItems(QMFxSetBlockItems* pItems);
    // Unlists the last listing of pItems without freeing it, for a record the
    // block was lent rather than given; false when it is not listed.
    bool DetachSetBlockItems(const QMFxSetBlockItems* pItems);
    // Appends to the first group of that element block (made when none).
    bool AddItems(const int* piItems, int iNumItems, int iBlockID);
    bool AddItem(int iItem, int iBlockID) { return AddItems(&iItem, 1, iBlockID); }
    // The root attributes; false (logged) for a set of other items.
    bool DoReadMetaData(const qdl::XmlElement* pRoot);

private:
    int m_iSetID;
    QMString m_sName;
    int m_iItemType;
    bool m_bItemsSpecifiedAsIDs;
    int m_iTotalNumItems;
    QMOArray<QMFxSetBlockItems*, QMFxSetBlockItems*> m_apSetBlockItems;
};
