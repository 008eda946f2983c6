#pragma once
// QMFxNodeBlock: the node coordinates of a model (block type "Nodes"), one
// float point per node, with an optional user id per node.
//
// Entries: the base name (vectors) and base name + "-IDs" (ints), named by the
// root's "File" child; a block without nodes has neither.

#include "QMFxBlock.h"
#include "QMFxIDList.h"
#include "QMOArray.h"

class QMFxNodeSummary;

class QMFxNodeBlock : public QMFxBlock {
public:
    QMFxNodeBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxNodeBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;
    // The element blocks of the database that refer to the block (written
    // through it or listed in it) are read and checked against the nodes it
    // holds, as their reader checks them after this write.
    bool CheckForWrite(qdl::String* psReason) override;

    // The nodes become the iNumNodes given points (3 floats each) and the ids
    // the given ones, or none when piNodeIDs is null. Asserts
    // "pfNodes && (iNumNodes >= 0)".
    bool SetNodes(const float* pfNodes, int iNumNodes, const int* piNodeIDs);
    bool SetNodes(const QMVectorFloatArray& aNodes, const QMIntArray* paiNodeIDs);
    // Coordinates narrowed to float.
    bool SetNodes(const QMVectorArray& aNodes, const QMIntArray* paiNodeIDs);

    // Empties the block and makes room for iNumNodes nodes (and ids); false
    // for fewer than 1 node, leaving the block as it was.
    bool Allocate(int iNumNodes, bool bWithIDs);
    bool AllocateNodes(int iNumNodes, bool bWithIDs) { return Allocate(iNumNodes, bWithIDs); }
    // Appends into the room made by Allocate; a negative id adds no id. False
    // when there is no room for the node (nothing added) or for the id (the
    // node stays added).
    bool AddNode(const QMVectorFloat& node, int iNodeID);

    const QMVectorFloatArray* GetNodes() const { return &m_aNodes; }
    // The nodes as doubles into *pNodeVectorArray (asserted).
    void GetNodes(QMVectorArray* pNodeVectorArray) const;
    const QMIntArray* GetNodeIDs() const { return m_nodeIDs.Get(); }
    bool HasNodeIDs() const { return m_nodeIDs.Get() != nullptr; }
    // Index of the node with that id, or -1. Without ids the id is the index.
    int GetNodeIndex(int iNodeID);
    // The node count; a listed block not yet read answers from its document.
    int GetNumNodes();
    // The node ids alone (empty for a block without ids), from the block when
    // it holds nodes, else from its entry, leaving the block as it was. False
    // (logged) when they cannot be read.
    bool ReadNodeIDs(QMIntArray* paiIDs);
    void TransformNodes(const QMMatrix4& matrix);

private:
    // The count and ids the block holds.
    QMFxNodeSummary Summary() const;

    QMVectorFloatArray m_aNodes;
    QMFxIDList m_nodeIDs;
};
