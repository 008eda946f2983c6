#pragma once
// QMFxIndexedFaceSetBlock: a surface of polygons over the nodes of a node
// block (block type "IndexedFaceSet"). The connect entry holds one-based node
// indices with the last corner of each polygon negated.

#include "QMFxBlock.h"
#include "QMOArray.h"

class QMIFS;

class QMFxIndexedFaceSetBlock : public QMFxBlock {
public:
    QMFxIndexedFaceSetBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxIndexedFaceSetBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;

    int GetNodeBlockID() const { return m_iNodeBlockID; }
    // "NodeBlock" of the block document while the block is not read.
    int ReadNodeBlockID();
    void SetNodeBlockID(int iID) { m_iNodeBlockID = iID; }
    bool GetMapToNodeIDs() const;
    void SetMapToNodeIDs(bool bMap) { m_bMapToNodeIDs = bMap; }
    const QMIntArray& GetConnects() const { return m_aiConnects; }
    const QMIntArray& GetPolygonStart() const { return m_aiPolygonStart; }
    const QMIntArray* GetIDs() const { return m_paiIDs; }

    void SetConnects(const QMIntArray& aiConnects) { m_aiConnects = aiConnects; }
    // The values replace the connects held.
    void SetConnects(const int* paiConnects, int iNumConnects);
    void SetPolygonStart(const QMIntArray& aiPolygonStart) { m_aiPolygonStart = aiPolygonStart; }
    void SetPolygonStart(const int* paiPolygonStart, int iNumPolys);
    bool SetIDs(const QMIntArray& aiIDs);
    // Room (count 0) for the polygons, connects and, with ids, ids.
    bool Allocate(int iNumPolygons, int iNumConnects, bool bWithIDs);
    // Appends into the room made by Allocate; false, changing nothing, when
    // it does not fit or the id does not match the block having ids.
    bool AddPolygon(const int* piNodes, int iNumNodes, int iID);
    // Reads the block and gives a new face set (the caller owns it), or null.
    QMIFS* CreateIFS();

private:
    // One-based, last corner of each polygon negated; false for starts that
    // do not describe the connects.
    bool EncodeConnects(QMIntArray* paiEncoded) const;
    bool DecodeConnects(int iNumPolygons);

    int m_iNodeBlockID;
    QMIntArray m_aiConnects;
    QMIntArray m_aiPolygonStart;
    QMIntArray* m_paiIDs;
    bool m_bMapToNodeIDs;
};
