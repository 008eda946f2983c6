#pragma once
// QMFNodeBlock: the node coordinates of a model (type 0, "*NODES"), each
// with an optional user node ID. Element and face-set blocks refer to it by
// its block ID and address its nodes by ID or by position.
//
// ASCII: optional "%NO_ID" / "%WITH_ID" lines, then one line per node
// ("x y z" or "id x y z"). Binary: header record {16, data size, with-ID,
// node count}, then per node [int ID] and three floats.

#include "QMOQMFBlock.h"

class QMIntArrayFinder;

class QMFNodeBlock : public QMFBlock {
public:
    QMFNodeBlock(QMFParser* pParser, int iID);
    ~QMFNodeBlock() override;

    // The base text, "\nNum nodes: <n>\nWith ID: <0|1>".
    QMString GetInfoString() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Nodes held (asserts "!m_bParsed || m_bRead").
    int GetNumItems() override;
    void ReleaseData() override;

    // All assert "!m_bParsed || m_bRead". The non-const ID access drops the
    // lookup index (it is rebuilt on the next GetNodeIndex).
    const QMVectorArray& GetNodes() const;
    QMVectorArray& GetNodes();
    const QMIntArray& GetNodeIDs() const;
    QMIntArray& GetNodeIDs();

    // While parsed but not read, what the file says; otherwise whether IDs
    // are held (items or storage).
    bool HasNodeIDs() const;
    // The position of a node: without IDs the ID itself when below the node
    // count; with IDs through the sorted lookup (built on first use). -1 when
    // absent. Asserts "iNodeID >= 0" and "!m_bParsed || m_bRead".
    int GetNodeIndex(int iNodeID) const;

    // Stores iNumNodes nodes from x, y, z floats (and their IDs when given)
    // from position 0 on, growing the arrays. Asserts "pfNodes && (iNumNodes >= 0)".
    void SetNodes(const float* pfNodes, int iNumNodes, const int* piNodeIDs);
    // Copies the nodes, and the IDs when given (otherwise no IDs).
    bool SetNodes(const QMVectorArray& aNodes, const QMIntArray* paiNodeIDs);
    // Room for iNumNodes nodes (and IDs) with none held; nothing for 0 or less.
    void AllocateNodes(int iNumNodes, bool bWithIDs);
    // Appends without growing; a negative ID adds no ID. False when full.
    bool AddNode(const QMVector& node, int iNodeID);

private:
    bool ParseAscii();
    bool ParseBinary();
    bool WriteAscii();
    bool WriteBinary();
    void DropIndex() const;

    bool m_bWithID;
    int m_iNumNodes;
    QMVectorArray m_aNodes;
    QMIntArray m_aiNodeIDs;
    // Lookup index over m_aiNodeIDs; owned, built when needed.
    mutable QMIntArrayFinder* m_paiSortedIDs;
};
