#pragma once
// QMFxPrecomputedItemBlock: one precomputed item of any kind (block type
// "PrecomputedItem") with its parts per state and, by kind, a grid (cut
// planes) or trace data (particle traces).

#include "QMFxPrecomputedBlock.h"

enum QMFxPrecomputedItemType {
    QMFX_ITEM_CUTPLANE = 0,
    QMFX_ITEM_ISOSURFACE = 1,
    QMFX_ITEM_ISOVOLUME = 2,
    QMFX_ITEM_CUTSURFACE = 3,
    QMFX_ITEM_PARTICLETRACE = 4,
    QMFX_ITEM_UNKNOWN = 5
};

// "Cutplane" ... "ParticleTrace", "Unknown" outside 0 to 4; read upper-cased,
// 5 for any other text.
QMString PrecomputedItemTypeToText(int iItemType);
int PrecomputedItemTypeFromText(const QMString& sText);

struct QMFxPrecomputedItemState : QMFxPrecomputedGridState {
    int iTracePositionNodeBlockID = -1;
    int iTraceTimeResultBlockID = -1;
    int iTraceScalarResultBlockID = -1;
    int iTraceVectorResultBlockID = -1;
};

class QMFxPrecomputedItemBlock : public QMFxPrecomputedStatesBlock<QMFxPrecomputedItemState> {
public:
    QMFxPrecomputedItemBlock(QMFxDatabase* pDatabase, int iID);

    bool WriteBlock() override;

    int GetItemType() const { return m_iItemType; }
    void SetItemType(int iItemType) { m_iItemType = iItemType; }
    int GetItemID() const { return m_iItemID; }
    void SetItemID(int iItemID) { m_iItemID = iItemID; }
    int GetCaseID() const { return m_iCaseID; }
    void SetCaseID(int iCaseID) { m_iCaseID = iCaseID; }
    // The only state when there is one with ID -1, whatever the ID asked for;
    // else the first state with the ID, or null.
    QMFxPrecomputedItemState* FindState(int iStateID);

private:
    void ReadRoot(const qdl::XmlElement* pRoot) override;
    bool WriteRoot(qdl::XmlElement* pRoot) const override;

    int m_iItemType;
    int m_iItemID;
    int m_iCaseID;
};
