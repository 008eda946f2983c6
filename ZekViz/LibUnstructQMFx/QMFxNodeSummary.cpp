/*
 * Condenses the ids of a node block into a form that is built once and asked many times: a bit set
 * for dense ids or a sorted vector for scattered ones, where HoldsID chooses by whether the bit
 * set is empty.
 */
#include "QMFxNodeSummary.h"

#include "QMFxNodeBlock.h"

#include <algorithm>

QMFxNodeSummary::QMFxNodeSummary(int iNumNodes, const int* piIDs, int iNumIDs)
    : m_iNumNodes(iNumNodes), m_bWithIDs(piIDs != nullptr)
{
    if (!piIDs || iNumIDs <= 0)
        return;
    const auto range = std::minmax_element(piIDs, piIDs + iNumIDs);
    // Widened because the span of two ints can exceed an int. Ids 10, 12 and 75 span 75 - 10 + 1 =
    // 66 bits, so (66 + 63) / 64 = 2 words; id 75 is bit 65, which is bit 1 of word 1.
    const std::uint64_t uSpan = static_cast<std::uint64_t>(static_cast<std::int64_t>(*range.second) - *range.first) + 1;
    // A bit per id of the range, when that is no more than 32 bits an id.
    if (uSpan <= 32 * static_cast<std::uint64_t>(iNumIDs) + 4096) {
        m_iMinID = *range.first;
        m_auBits.assign(static_cast<size_t>((uSpan + 63) / 64), 0);
        for (int i = 0; i < iNumIDs; ++i) {
            const std::uint64_t uBit = static_cast<std::uint64_t>(static_cast<std::int64_t>(piIDs[i]) - m_iMinID);
            m_auBits[static_cast<size_t>(uBit / 64)] |= std::uint64_t(1) << (uBit % 64);
        }
        return;
    }
    m_aiSortedIDs.assign(piIDs, piIDs + iNumIDs);
    if (!std::is_sorted(m_aiSortedIDs.begin(), m_aiSortedIDs.end()))
        std::sort(m_aiSortedIDs.begin(), m_aiSortedIDs.end());
}

bool QMFxNodeSummary::FromBlock(QMFxNodeBlock& block, bool bWithIDs, QMFxNodeSummary* pSummary)
{
    QMIntArray aiIDs;
    if (bWithIDs && !block.ReadNodeIDs(&aiIDs))
        return false;
    // A block whose id list comes back empty is summarized as one without ids, so HasIDs() is
    // false for it.
    const bool bHasIDs = bWithIDs && aiIDs.GetNumItems() > 0;
    *pSummary = QMFxNodeSummary(block.GetNumNodes(), bHasIDs ? aiIDs.GetDataPointer() : nullptr, aiIDs.GetNumItems());
    return true;
}
