// The element tree: leaves from element boxes, and the point search.
#include "QMOBBTreeFEMElements.h"

#include "QMOBoundingBox.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlAssert.h"

// Both pointers are stored as given and read again by CreateLeaves and FindElement, so the
// elements and nodes must stay alive for as long as either is called.
QMAABBFEMElementsTree::QMAABBFEMElementsTree(const QMDataFEMElements* pElements, const QMNodes* pNodes)
    : m_pElements(pElements), m_pNodes(pNodes)
{
    m_bUseLeafGroups = true;
    // With 33, a range of 2 to 32 elements becomes one group, while 33 or more are split further.
    m_iLeafGroupThreshold = 33;
}

void QMAABBFEMElementsTree::CreateLeaves()
{
    QDL_ASSERT(m_pElements && m_pNodes);
    if (!m_pElements || !m_pNodes) return;
    const int n = m_pElements->GetNumElements();
    if (n <= 0) return;
    AllocateLeaves(n);
    for (int iElmt = 0; iElmt < n; ++iElmt) {
        QDL_ASSERT(m_ppLeaves[iElmt]);
        QMBoundingBox box;
        box.Reset();
        m_pElements->ComputeElementBoundingBox(iElmt, m_pNodes, &box);
        m_ppLeaves[iElmt]->m_boundingBox.SetFromBoundingBox(box);
        // Splits exchange leaf contents between slots, so after building only this index still
        // tells which element a box belongs to.
        m_ppLeaves[iElmt]->m_iItemIndex = iElmt;
    }
}

// Boxes only narrow the candidates; IsPointInElement decides. Where several elements accept the
// point, the first in tree order wins, not the lowest index. On false, *piElementIndex is left
// unwritten.
bool QMAABBFEMElementsTree::FindElement(const QMVector& point, int* piElementIndex, const double& tolerance) const
{
    QMAABBTreeNodeArray aNodes;
    if (!m_pElements || !FindLeafNodes(point, &aNodes, tolerance)) return false;
    auto test = [&](int iElement) {
        int iSurfaceIndex = -1;
        if (!m_pElements->IsPointInElement(iElement, point, m_pNodes, &iSurfaceIndex, tolerance)) return false;
        if (piElementIndex) *piElementIndex = iElement;
        return true;
    };
    for (int k = 0; k < aNodes.GetSize(); ++k) {
        const QMAABBTreeNode* pNode = aNodes.GetAt(k);
        if (pNode->m_cNodeType == QM_AB_LEAF) {
            if (test(static_cast<const QMAABBTreeNodeLeaf*>(pNode)->m_iItemIndex)) return true;
        } else if (pNode->m_cNodeType == QM_AB_LEAF_GROUP) {
            const QMIntArray& aiItems = static_cast<const QMAABBTreeNodeLeafGroup*>(pNode)->m_aiItemIndices;
            // A group keeps no box per item, so its elements are tested one by one until a hit.
            for (int i = 0; i < aiItems.GetNumItems(); ++i)
                if (test(aiItems[i])) return true;
        } else {
            QDL_FAIL_MSG("Unhandled node type");
        }
    }
    return false;
}
