#pragma once
// QMFxWrittenBlocks: what the blocks written through one database leave for
// the checks of the blocks written after them (QMFxBlock::CheckForWrite): node
// blocks (count and ids), element blocks (counts of elements, node references
// and faces, node block), the target and item count of result values blocks,
// the mapping under which result blocks list values blocks, the states of
// result blocks with the values blocks they list, and the states of the state
// info block.
// The database's block lists hold parsed blocks only; a block written again
// replaces what it left. Node blocks read from the archive leave their stored
// count and ids too, so that element blocks read or written later check
// against them without reading the ids entry again; so do element blocks and
// result blocks that a check reads from the archive, until they are written.

#include "QMFxNodeSummary.h"

#include "qdlString.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class QMFxDatabase;
class QMIntArray;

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
        long long llNumElementNodes;  // node references, in element order
        long long llNumFaces;         // -1: not known (polyhedrons without face counts)
    };
    // One element of an element block with ids, for values that name it.
    struct ElementItem {
        int iID;
        int iNumNodes;
        int iNumFaces;  // -1: not known
        bool operator<(const ElementItem& other) const { return iID < other.iID; }
    };
    // A state of a result block and the values blocks it lists there.
    struct ResultState {
        int iStateID;
        std::vector<int> aiValuesIDs;
        bool operator==(const ResultState& other) const
        {
            return iStateID == other.iStateID && aiValuesIDs == other.aiValuesIDs;
        }
    };
    using ResultStates = std::vector<ResultState>;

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
    void NoteElementBlock(int iID, const Elements& elements)
    {
        m_elements[iID] = elements;
        m_readElements.erase(iID);
        m_elementItems.erase(iID);
    }
    void NoteValuesBlock(int iID, const Values& values) { m_values[iID] = values; }
    void NoteListing(int iValuesID, const Listing& listing) { m_listings[iValuesID] = listing; }
    // The result block as written; the values blocks that its earlier form
    // (pEarlier, when there was one) listed and this one does not are kept
    // for UnreferencedValues.
    void NoteResultBlock(int iID, ResultStates states, const ResultStates* pEarlier);

    // The node block as written, else as read; null when neither happened.
    const QMFxNodeSummary* FindNodeBlock(int iID) const;
    // The written element blocks that refer to that node block, in ID order.
    std::vector<int> ElementBlocksOf(int iNodeBlockID) const;
    const Elements* FindElementBlock(int iID) const;
    const Values* FindValuesBlock(int iID) const;
    const Listing* FindListing(int iValuesID) const;

    // False, with the reason, when result block iResultID maps the values of
    // a values block to items of a block that database holds (written or
    // listed) and their counts differ: without ids, nodes or elements of the
    // target, or element nodes (its elements' node references) or element
    // faces; with ids, for element nodes and faces, the items of each element
    // id against that element's, an id naming no element refused. paiIDs are
    // the values' ids, read from the archive when null and needed. bByResult
    // words the reason for a refused result block, else for the values block.
    bool CheckValuesCount(QMFxDatabase& database, int iValuesID, const Values& values, const Listing& listing,
                          const QMIntArray* paiIDs, bool bByResult, qdl::String* psReason);

    // The result block's last write in this session, else its stored form
    // (read from the archive once); false when it has neither.
    bool FindResultStates(QMFxDatabase& database, int iID, ResultStates* pStates);
    // False, with the reason naming the result block and the state, when a
    // result block of the database (its last write, else the stored one)
    // refers to a state that is not among aiStateIDs (sorted).
    bool CheckStatesInUse(QMFxDatabase& database, int iStateInfoID, const std::vector<int>& aiStateIDs,
                          qdl::String* psReason);
    // The states (sorted ids, groups left out) of the state info block as
    // written in this session.
    void NoteStateInfo(std::vector<int> aiStateIDs) { m_writtenStates = std::move(aiStateIDs); m_bStatesWritten = true; }
    // False, with the reason naming the result block and the state, when
    // result block iResultID refers to a state that the state info block
    // written in this session does not list; true when none was written
    // (the close checks then, CheckResultStatesListed).
    bool CheckStatesListed(int iResultID, const ResultStates& states, qdl::String* psReason) const;
    // False, with that reason, when a result block written in this session
    // refers to a state that the state info block (its write in this
    // session, else the stored one) does not list; true when there is none.
    bool CheckResultStatesListed(QMFxDatabase& database, qdl::String* psReason);
    // The values blocks, written or stored, that a result block written in
    // this session stopped listing and that no result block lists now.
    std::vector<int> UnreferencedValues(QMFxDatabase& database);

private:
    // The node or element count of the target, or -1 when unknown.
    long long TargetCount(QMFxDatabase& database, int iMapping, int iTargetID);
    // The element block as written, else as stored (read once); null when
    // there is none or it cannot be read.
    const Elements* ElementCounts(QMFxDatabase& database, int iID);
    // The elements of the block by id (read from the archive once, sorted);
    // null when it cannot be read.
    const std::vector<ElementItem>* ElementItems(QMFxDatabase& database, int iID);
    // The check of values with ids mapped to element nodes or faces.
    bool CheckElementItems(QMFxDatabase& database, int iValuesID, const Values& values, const Listing& listing,
                           const QMIntArray* paiIDs, bool bByResult, qdl::String* psReason);
    // The result block ids: written ones and listed ones, ascending.
    std::vector<int> ResultBlockIDs(QMFxDatabase& database) const;

    std::map<int, QMFxNodeSummary> m_nodes;
    std::map<int, QMFxNodeSummary> m_readNodes;  // only ids not in m_nodes
    std::map<int, Elements> m_elements;
    std::map<int, Elements> m_readElements;  // only ids not in m_elements
    std::map<int, std::vector<ElementItem>> m_elementItems;
    std::map<int, Values> m_values;
    std::map<int, Listing> m_listings;
    std::map<int, ResultStates> m_results;
    std::map<int, ResultStates> m_storedResults;  // read from the archive, only ids not in m_results
    std::set<int> m_droppedValues;
    std::vector<int> m_writtenStates;
    bool m_bStatesWritten = false;
};
