// One part of a finite-element geometry.
#include "QMODataFEMPart.h"

#include "QMOBBTreeFEMElements.h"
#include "QMODataFEMGeometry.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "QMOLogger.h"
#include "QMOMatrix.h"
#include "QMONodes.h"
#include "qdlAssert.h"

namespace {

// Stores pNew in the counted slot (releasing the old block) unless it is held already.
template <class BLOCK>
void PartExchangeBlock(BLOCK*& pSlot, BLOCK* pNew)
{
    // Leaves the count alone when the same block is set again. Otherwise the new block is counted
    // first, so that releasing the old one cannot destroy a new block that only the old one kept
    // alive.
    if (pSlot == pNew) return;
    QMRefCountClass::AddRef(pNew);
    QMRefCountClass::Release(pSlot);
    pSlot = pNew;
}

} // namespace

QMDataFEMPart::QMDataFEMPart()
    : m_iID(-1), m_pParentGeometry(nullptr), m_pTransformation(nullptr), m_pElements(nullptr), m_pNodes(nullptr),
      m_pIFS(nullptr), m_iNodesModificationCount(0), m_iElementsModificationCount(0), m_iIFSModificationCount(0),
      m_pElementTree(nullptr), m_iTreeNodesCount(-1), m_iTreeElementsCount(-1), m_pTreeNodes(nullptr),
      m_pTreeElements(nullptr)
{
}

QMDataFEMPart::~QMDataFEMPart()
{
    QMRefCountClass::Release(m_pElements);
    QMRefCountClass::Release(m_pNodes);
    QMRefCountClass::Release(m_pIFS);
    // The tree may outlast the releases above because it has its own references to the nodes and
    // elements it was built over.
    DeleteElementTree();
    delete m_pTransformation;
}

void QMDataFEMPart::SetID(int iID)
{
    QDL_ASSERT(iID >= 0);
    m_iID = iID;
}

int QMDataFEMPart::GetGeometryID() const
{
    QDL_ASSERT(m_pParentGeometry);
    return m_pParentGeometry ? m_pParentGeometry->GetID() : -1;
}

// Unlike GetGeometryID, a part without owner is not reported here; it gives (-1, ID).
QMGeoPartID QMDataFEMPart::GetGeoPartID() const
{
    return QMGeoPartID(m_pParentGeometry ? m_pParentGeometry->GetID() : -1, m_iID);
}

int QMDataFEMPart::GetIndexInGeometry() const
{
    QDL_ASSERT(m_pParentGeometry);
    if (!m_pParentGeometry) return -1;
    // The search goes by ID, not by pointer, so the result is this part's own index only while IDs
    // are unique within the geometry.
    const int iIndex = m_pParentGeometry->GetPartIndex(m_iID);
    QDL_ASSERT((iIndex >= 0) && (iIndex < m_pParentGeometry->GetNumParts()));
    return iIndex;
}

void QMDataFEMPart::SetTransformation(const QMMatrix4& matrix)
{
    // The second branch skips copying the matrix onto itself, as when a caller passes back
    // *GetTransformation(). No modification count rises, since the blocks do not change.
    if (!m_pTransformation) m_pTransformation = new QMMatrix4(matrix);
    else if (m_pTransformation != &matrix) *m_pTransformation = matrix;
}

void QMDataFEMPart::SetElements(QMDataFEMElements* pElements)
{
    PartExchangeBlock(m_pElements, pElements);
    // Rises for the same pointer too, so a caller that edited the block in place can set it again
    // to make the cached tree stale.
    ++m_iElementsModificationCount;
}

void QMDataFEMPart::SetNodes(QMNodes* pNodes)
{
    PartExchangeBlock(m_pNodes, pNodes);
    ++m_iNodesModificationCount;
}

void QMDataFEMPart::SetIFS(QMIFS* pIFS)
{
    PartExchangeBlock(m_pIFS, pIFS);
    ++m_iIFSModificationCount;
}

int QMDataFEMPart::GetNumElements() const { return m_pElements ? m_pElements->GetNumElements() : 0; }

int QMDataFEMPart::GetNumNodes() const { return m_pNodes ? m_pNodes->GetNumNodes() : 0; }

bool QMDataFEMPart::GetNode(int iIndex, QMNode* pNode) const
{
    QDL_ASSERT(pNode);
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumNodes());
    QDL_ASSERT_EXPR(bValid, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    // Tested after the index, so a part without nodes also reports the index, because
    // GetNumNodes() is then 0.
    if (!m_pNodes) {
        QDL_LOG_DEBUG(QMUnstructLogger(), qdl::String("No nodes available"));
        return false;
    }
    if (!pNode || !bValid) return false;
    m_pNodes->GetNode(iIndex, pNode);
    return true;
}

bool QMDataFEMPart::GetElement(int iIndex, QMElement* pElement, bool bConnectsAsNodeIDs, bool bWithNodes) const
{
    QDL_ASSERT(pElement);
    const bool bValid = (iIndex >= 0) && (iIndex < GetNumElements());
    QDL_ASSERT_EXPR(bValid, "(iIndex >= 0) && (iIndex < GetNumElements())");
    // Nodes are required even when the caller wants only the plain node indices.
    if (!m_pElements || !m_pNodes) {
        QDL_LOG_DEBUG(QMUnstructLogger(), qdl::String("No elements or nodes available"));
        return false;
    }
    if (!pElement || !bValid) return false;
    m_pElements->GetElement(iIndex, pElement);
    if (!bConnectsAsNodeIDs && !bWithNodes) return true;

    const QMIntArray* paiConnIdx = pElement->GetConnects();
    QDL_ASSERT(paiConnIdx);
    if (!paiConnIdx) return true;
    const int iNumConnects = paiConnIdx->GetNumItems();
    // Takes precedence over bWithNodes. The IDs are gathered in a separate array because the
    // indices are still being read from the record. With 5 nodes, node 0 having ID 101, the
    // connects (0, 7) become (101, -1).
    if (bConnectsAsNodeIDs) {
        QMIntArray aiIDs;
        if (iNumConnects > 0) aiIDs.Alloc(iNumConnects, -1, true);
        for (int j = 0; j < iNumConnects; ++j) {
            const int iNode = paiConnIdx->Get(j);
            aiIDs.Set(j, m_pNodes->IsValidNodeIndex(iNode) ? m_pNodes->GetNodeID(iNode) : -1);
        }
        pElement->SetConnects(aiIDs);
        return true;
    }
    QMNode* pNodes = iNumConnects > 0 ? new QMNode[static_cast<size_t>(iNumConnects)] : nullptr;
    for (int j = 0; j < iNumConnects; ++j) {
        const int iNode = paiConnIdx->Get(j);
        // A connect outside the nodes still fills its place, so record j belongs to connect j.
        if (m_pNodes->IsValidNodeIndex(iNode)) m_pNodes->GetNode(iNode, pNodes + j);
        else pNodes[j].Set(QM_UNDEFINED_VECTOR, -1, -1);
    }
    pElement->SetNodes(pNodes);
    return true;
}

bool QMDataFEMPart::UpdateElementTree(const QMNodes* pNodes)
{
    // pNodes need not be the part's own set, hence the pointer comparison. Changes made in place
    // show only in the counts, so whoever edits coordinates must raise the nodes count, as
    // Translate does.
    if (m_pElementTree && pNodes == m_pTreeNodes && m_pElements == m_pTreeElements &&
        m_iTreeNodesCount == m_iNodesModificationCount && m_iTreeElementsCount == m_iElementsModificationCount)
        return true;
    DeleteElementTree();
    // True here does not mean that a tree exists; GetElementTree then returns null.
    if (!m_pElements || !pNodes) return true;
    m_pElementTree = new QMAABBFEMElementsTree(m_pElements, pNodes);
    m_pElementTree->SetUseLeafGroups(true);
    m_pElementTree->BuildTree();
    m_iTreeNodesCount = m_iNodesModificationCount;
    m_iTreeElementsCount = m_iElementsModificationCount;
    m_pTreeNodes = pNodes;
    m_pTreeElements = m_pElements;
    // Besides keeping the blocks alive for the tree, these references stop their addresses from
    // being reused by new blocks, which the pointer comparison above would take for the old ones.
    QMRefCountClass::AddRef(m_pTreeNodes);
    QMRefCountClass::AddRef(m_pTreeElements);
    return true;
}

void QMDataFEMPart::DeleteElementTree()
{
    // The tree goes first because it borrows the blocks released below. The pointers are then
    // cleared so that a second call, for example from the destructor, does not release them again.
    delete m_pElementTree;
    m_pElementTree = nullptr;
    m_iTreeNodesCount = -1;
    m_iTreeElementsCount = -1;
    QMRefCountClass::Release(m_pTreeNodes);
    QMRefCountClass::Release(m_pTreeElements);
    m_pTreeNodes = nullptr;
    m_pTreeElements = nullptr;
}
