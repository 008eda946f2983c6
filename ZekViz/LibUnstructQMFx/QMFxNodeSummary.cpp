#include "QMFxNodeSummary.h"

#include "QMFxNodeBlock.h"

#include <algorithm>

QMFxNodeSummary::QMFxNodeSummary(int iNumNodes, const int* piIDs, int iNumIDs)
    : m_iNumNodes(iNumNodes), m_bWithIDs(piIDs != nullptr)
{
    if (piIDs && iNumIDs > 0) {
        m_aiSortedIDs.assign(piIDs, piIDs + iNumIDs);
        std::sort(m_aiSortedIDs.begin(), m_aiSortedIDs.end());
    }
}

bool QMFxNodeSummary::FromBlock(QMFxNodeBlock& block, bool bWithIDs, QMFxNodeSummary* pSummary)
{
    if (!bWithIDs) {
        *pSummary = QMFxNodeSummary(block.GetNumNodes(), nullptr, 0);
        return true;
    }
    const bool bLoaded = block.IsRead();
    if (!block.ReadBlock())
        return false;
    const QMIntArray* paiIDs = block.GetNodeIDs();
    *pSummary = QMFxNodeSummary(block.GetNumNodes(), paiIDs ? paiIDs->GetDataPointer() : nullptr,
                                paiIDs ? paiIDs->GetNumItems() : 0);
    if (!bLoaded)
        block.ReleaseData();
    return true;
}

bool QMFxNodeSummary::HoldsID(int iID) const
{
    return std::binary_search(m_aiSortedIDs.begin(), m_aiSortedIDs.end(), iID);
}
