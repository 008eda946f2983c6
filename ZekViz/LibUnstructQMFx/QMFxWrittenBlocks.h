#pragma once
// QMFxWrittenBlocks: what the blocks written through one database leave for
// the checks of the blocks written after them (QMFxBlock::CheckForWrite): node
// blocks (count and ids), element counts and node blocks, the target and item
// count of result values blocks, and the mapping under which result blocks list
// values blocks.
// The database's block lists hold parsed blocks only; a block written again
// replaces what it left. Node blocks read from the archive leave their stored
// count and ids too, so that element blocks read or written later check
// against them without reading the ids entry again.

#include "QMFxNodeSummary.h"

#include "qdlString.h"

#include <map>
#include <utility>
#include <vector>

class QMFxDatabase;

class QMFxWrittenBlocks {
public:
    struct Values {
        int iTargetID;
        int iNumItems;
        bool bWithIDs;
    };
    struct Listing {
        int iResultID;
        int iMapping;
    };
    struct Elements {
        int iNumElements;
        int iNodeBlockID;
    };

    void NoteNodeBlock(int iID, QMFxNodeSummary summary)
    {
        m_readNodes.erase(iID);
        m_nodes[iID] = std::move(summary);
    }
    // A node block as read from the archive; a write of the block replaces it.
    void NoteReadNodeBlock(int iID, QMFxNodeSummary summary)
    {
        if (m_nodes.find(iID) == m_nodes.end())
            m_readNodes[iID] = std::move(summary);
    }
    void NoteElementBlock(int iID, const Elements& elements) { m_elements[iID] = elements; }
    void NoteValuesBlock(int iID, const Values& values) { m_values[iID] = values; }
    void NoteListing(int iValuesID, const Listing& listing) { m_listings[iValuesID] = listing; }

    // The node block as written, else as read; null when neither happened.
    const QMFxNodeSummary* FindNodeBlock(int iID) const;
    // The written element blocks that refer to that node block, in ID order.
    std::vector<int> ElementBlocksOf(int iNodeBlockID) const;
    const Elements* FindElementBlock(int iID) const;
    const Values* FindValuesBlock(int iID) const;
    const Listing* FindListing(int iValuesID) const;

    // False, with the reason, when result block iResultID maps the values of
    // a values block without ids to nodes or elements of a block that
    // database holds (written or listed) and the counts differ. bByResult
    // words the reason for a refused result block, else for the values block.
    bool CheckValuesCount(QMFxDatabase& database, int iValuesID, const Values& values, const Listing& listing,
                          bool bByResult, qdl::String* psReason) const;

private:
    // The node or element count of the target, or -1 when unknown.
    int TargetCount(QMFxDatabase& database, int iMapping, int iTargetID) const;

    std::map<int, QMFxNodeSummary> m_nodes;
    std::map<int, QMFxNodeSummary> m_readNodes;  // only ids not in m_nodes
    std::map<int, Elements> m_elements;
    std::map<int, Values> m_values;
    std::map<int, Listing> m_listings;
};
