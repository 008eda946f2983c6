#pragma once
// QMFxWrittenBlocks: what the blocks written through one database leave for
// the checks of the blocks written after them (QMFxBlock::CheckForWrite) and
// for the close's judgement of the session as a whole: node blocks (count and
// ids), element blocks (counts of elements, node references and faces, node
// block), the target and item count of result values blocks, the mapping
// under which result blocks list values blocks, the states of result and
// transformation results blocks with the values blocks they list, and the
// states of the state info block.
// The database's block lists hold parsed blocks only; a block written again
// replaces what it left. Node blocks read from the archive leave their stored
// count and ids too, so that element blocks read or written later check
// against them without reading the ids entry again; so do element blocks,
// result blocks and transformation results blocks that a check reads from
// the archive, until they are written.

#include "QMFxNodeSummary.h"

#include "qdlString.h"

#include <map>
#include <set>
#include <string>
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
        bool bIDUnread = false;  // a stored id that is no whole integer: its text
        qdl::String sUnreadID;
        bool operator==(const ResultState& other) const
        {
            return iStateID == other.iStateID && aiValuesIDs == other.aiValuesIDs && bIDUnread == other.bIDUnread &&
                   sUnreadID == other.sUnreadID;
        }
    };
    using ResultStates = std::vector<ResultState>;
    // The ids of a state info block: its states and its groups, each sorted.
    struct StateInfoIDs {
        std::vector<int> aiStates;
        std::vector<int> aiGroups;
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
    void NoteTransformationResultsBlock(int iID, ResultStates states);
    // Called before a block of the type is first written in this session,
    // while the archive still holds the stored form: keeps the states of the
    // stored result or transformation results block iID (QMFX_STATE_INFO:
    // the stored state info block's ids) for the close's judgement.
    void KeepStoredForm(QMFxDatabase& database, int iBlockType, int iID);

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

    // The states of result block (iBlockType QMFX_RESULTS) or transformation
    // results block (QMFX_TRANSFORMATION_RESULTS) iID: its last write in this
    // session, else its stored form (read from the archive once); false when
    // it has neither.
    bool FindStates(QMFxDatabase& database, int iBlockType, int iID, ResultStates* pStates);
    // The ids of the state info block as written in this session.
    void NoteStateInfo(StateInfoIDs ids)
    {
        m_writtenStates = std::move(ids);
        m_bStatesWritten = true;
    }
    // The session judged whole, for the close. Each state that a result or
    // transformation results block refers to (its last write in the session,
    // else its stored form) must be a state of the state info block the file
    // will hold (the session's last write, else the stored one): not missing,
    // not a group's id, and an id (a whole number, 0 or more; a result block
    // whose one state has id -1 stands for every state). False, with the
    // reason naming the block, the state and a remedy, where the session made
    // it so: a block it wrote refers to a state its stored form did not, or
    // one that the stored state info block listed as a state. Where the file
    // held it so before the session (the stored block referred to the state,
    // and the stored state info block did not list it), the session keeps it
    // and *pWarnings gets a warning naming the block and the states.
    // Judged are the blocks written in this session and, once the session
    // wrote a state info block, the stored ones too (one that cannot be read
    // gives no reader any values). True when there is no state info block
    // that reads.
    bool CheckStatesListed(QMFxDatabase& database, qdl::String* psReason, std::vector<qdl::String>* pWarnings);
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
    // The written and stored states of the blocks of one type.
    struct StatesOfBlocks {
        std::map<int, ResultStates> written;
        std::map<int, ResultStates> stored;  // as the archive held them before the session's write
        std::set<int> unreadable;            // stored blocks listed but not read
    };
    StatesOfBlocks& StatesOf(int iBlockType);
    // The ids of the blocks of that type, written ones and listed ones, ascending.
    std::vector<int> BlockIDs(QMFxDatabase& database, int iBlockType);

    std::map<int, QMFxNodeSummary> m_nodes;
    std::map<int, QMFxNodeSummary> m_readNodes;  // only ids not in m_nodes
    std::map<int, Elements> m_elements;
    std::map<int, Elements> m_readElements;  // only ids not in m_elements
    std::map<int, std::vector<ElementItem>> m_elementItems;
    std::map<int, Values> m_values;
    std::map<int, Listing> m_listings;
    StatesOfBlocks m_results;
    StatesOfBlocks m_transformations;
    std::set<int> m_droppedValues;
    // The stored form of the block of that type, read once: null when it is
    // not listed or cannot be read.
    const ResultStates* StoredStates(QMFxDatabase& database, int iBlockType, int iID);
    // The bytes of the stored state info block's document, kept once (a parse
    // costs more than the bytes' read, and is needed only where a state is
    // missing).
    void KeepStoredStateInfo(QMFxDatabase& database);
    // The stored state info block's ids, parsed once: null when there is none
    // that reads.
    const StateInfoIDs* StoredStateInfo(QMFxDatabase& database);

    StateInfoIDs m_writtenStates;
    bool m_bStatesWritten = false;
    enum StoredStateInfoForm { STORED_NOT_READ, STORED_BYTES, STORED_PARSED, STORED_NONE };
    StoredStateInfoForm m_storedStatesForm = STORED_NOT_READ;
    std::string m_sStoredStateInfo;  // STORED_BYTES: the document
    StateInfoIDs m_storedStates;     // STORED_PARSED
};
