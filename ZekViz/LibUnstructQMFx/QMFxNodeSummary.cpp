#include "QMFxNodeSummary.h"

#include "QMFxNodeBlock.h"

#include <algorithm>

QMFxNodeSummary::QMFxNodeSummary(int iNumNodes, const int* piIDs, int iNumIDs)
    : m_iNumNodes(iNumNodes), m_bWithIDs(piIDs != nullptr)
{
    if (piIDs && iNumIDs > 0)
        m_aiSortedIDs.assign(piIDs, piIDs + iNumIDs);
    // Ids are mostly ascending already: then there is nothing to sort.
    if (!std::is_sorted(m_aiSortedIDs.begin(), m_aiSortedIDs.end()))
        std::sort(m_aiSortedIDs.begin(), m_aiSortedIDs.end());
}

bool QMFxNodeSummary::FromBlock(QMFxNodeBlock& block, bool bWithIDs, QMFxNodeSummary* pSummary)
{
    QMIntArray aiIDs;
    if (bWithIDs && !block.ReadNodeIDs(&aiIDs))
        return false;
    const bool bHasIDs = bWithIDs && aiIDs.GetNumItems() > 0;
    *pSummary = QMFxNodeSummary(block.GetNumNodes(), bHasIDs ? aiIDs.GetDataPointer() : nullptr, aiIDs.GetNumItems());
    return true;
}

bool QMFxNodeSummary::HoldsID(int iID) const
{
    return std::binary_search(m_aiSortedIDs.begin(), m_aiSortedIDs.end(), iID);
}
