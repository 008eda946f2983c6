#pragma once
// QMFxNodeSummary: what a node block gives the checks of the element blocks
// that refer to it: its node count and, when it has ids, the ids it holds:
// a bit per id of their range when that takes no more room than the ids
// (the usual dense numbering: one lookup per connectivity value), else a
// sorted copy.

#include <algorithm>
#include <cstdint>
#include <vector>

class QMFxNodeBlock;

class QMFxNodeSummary {
public:
    QMFxNodeSummary() = default;
    // piIDs may be null (a block without ids); iNumIDs ids are copied.
    QMFxNodeSummary(int iNumNodes, const int* piIDs, int iNumIDs);
    // The summary of a listed block; its ids only when bWithIDs (read alone
    // from its entry when the block is not loaded). False when they cannot
    // be read.
    static bool FromBlock(QMFxNodeBlock& block, bool bWithIDs, QMFxNodeSummary* pSummary);

    int GetNumNodes() const { return m_iNumNodes; }
    bool HasIDs() const { return m_bWithIDs; }
    // Inline: called once per connectivity value.
    bool HoldsID(int iID) const
    {
        if (m_auBits.empty())
            return std::binary_search(m_aiSortedIDs.begin(), m_aiSortedIDs.end(), iID);
        if (iID < m_iMinID)
            return false;
        const std::uint64_t uBit = static_cast<std::uint64_t>(static_cast<std::int64_t>(iID) - m_iMinID);
        return uBit / 64 < m_auBits.size() && (m_auBits[static_cast<size_t>(uBit / 64)] >> (uBit % 64) & 1) != 0;
    }

private:
    int m_iNumNodes = 0;
    bool m_bWithIDs = false;
    int m_iMinID = 0;
    std::vector<std::uint64_t> m_auBits;  // bit (id - m_iMinID), or empty
    std::vector<int> m_aiSortedIDs;       // when there are no bits
};
