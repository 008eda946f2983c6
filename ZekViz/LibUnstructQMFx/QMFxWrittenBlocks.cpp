/*
 * Gathers notes on the blocks a session writes and checks later blocks, and finally the whole
 * session, against them. The notes sit in maps keyed by block ID; a lookup prefers the written
 * form and otherwise reads the archive, mostly caching the result. CheckValuesCount compares a
 * values block with the nodes or elements it is mapped to, while CheckStatesListed and
 * UnreferencedValues look at the states and listings of all result blocks. KeepStoredForm must run
 * before a block's first write, because afterwards the archive no longer holds the form that the
 * session started from.
 */
#include "QMFxWrittenBlocks.h"

#include "QMFxBlockTypes.h"
#include "QMFxDatabase.h"
#include "QMFxElementBlock.h"
#include "QMFxNodeBlock.h"
#include "QMFxResultBlock.h"
#include "QMFxResultValuesBlock.h"
#include "QMFxStateInfoBlock.h"
#include "QMFxTransformationResultsBlock.h"

#include <algorithm>
#include <string>

namespace {

// The pointer refers to the map's own entry. Inserting other IDs leaves it valid, but erasing this
// ID does not.
template <class T>
const T* Find(const std::map<int, T>& records, int iID)
{
    const auto it = records.find(iID);
    return it == records.end() ? nullptr : &it->second;
}

// What the close finds of a state of a result or transformation results block.
enum StateVerdict {
    STATE_LISTED,    // a state of the state info block
    STATE_UNLISTED,  // an id the state info block does not have
    STATE_GROUP,     // the id of a group of the state info block
    STATE_NO_ID      // negative, or a stored text that is no whole integer
};

// The binary search needs ascending ids, so both lists of a StateInfoIDs must be sorted before
// they are noted; in an unsorted list an id that is there could be missed.
bool Has(const std::vector<int>& aiSorted, int iID)
{
    return std::binary_search(aiSorted.begin(), aiSorted.end(), iID);
}

// A result block whose one state has id -1 stands for every state.
bool StandsForEveryState(int iBlockType, const QMFxWrittenBlocks::ResultStates& states)
{
    // A lone id that could not be read is excluded, so damaged text is not taken for the -1 form.
    // With two or more states a -1 has no special meaning, and Judge reports it as no id.
    return iBlockType == QMFX_RESULTS && states.size() == 1 && !states[0].bIDUnread && states[0].iStateID == -1;
}

StateVerdict Judge(const QMFxWrittenBlocks::ResultState& state, const QMFxWrittenBlocks::StateInfoIDs& ids)
{
    // This test comes first because the number of an unread id says nothing. With states {1, 2}
    // and groups {5}, id 2 is listed, 5 is a group, 7 is unlisted and -3 is no id; an id in both
    // lists counts as a state.
    if (state.bIDUnread || state.iStateID < 0)
        return STATE_NO_ID;
    if (Has(ids.aiStates, state.iStateID))
        return STATE_LISTED;
    return Has(ids.aiGroups, state.iStateID) ? STATE_GROUP : STATE_UNLISTED;
}

bool SameState(const QMFxWrittenBlocks::ResultState& a, const QMFxWrittenBlocks::ResultState& b)
{
    // The values blocks are left out on purpose, unlike in operator==: a state that now lists
    // other values is still the same state for the close.
    return a.iStateID == b.iStateID && a.bIDUnread == b.bIDUnread && a.sUnreadID == b.sUnreadID;
}

// Whether the block keeps a state once the state goes.
bool HasOtherState(const QMFxWrittenBlocks::ResultStates& states, const QMFxWrittenBlocks::ResultState& state)
{
    // Comparing by content, not position, handles duplicates: states 3 and 3 leave nothing once 3
    // goes, while 3 and 4 leave 4.
    for (const QMFxWrittenBlocks::ResultState& other : states)
        if (!SameState(other, state))
            return true;
    return false;
}

// The file held the state so before the session: the stored block refers to
// it, and the stored state info block did not list it as a state.
bool HeldBefore(const QMFxWrittenBlocks::ResultState& state, const QMFxWrittenBlocks::ResultStates* pStored,
                const QMFxWrittenBlocks::StateInfoIDs* pStoredIDs)
{
    // Without a stored form the reference can only be the session's own doing.
    if (!pStored)
        return false;
    bool bStored = false;
    for (const QMFxWrittenBlocks::ResultState& stored : *pStored)
        bStored = bStored || SameState(stored, state);
    if (!bStored)
        return false;
    // Example: the stored block refers to state 7 and the stored state info block lists 7. If the
    // session then writes a state info block without 7, the result is false and the close refuses.
    // With no stored ids at all, nothing listed the state, so it was held before.
    return !pStoredIDs || Judge(state, *pStoredIDs) != STATE_LISTED;
}

// "3", or ""2.5"" for a stored text that is no id. The texts are joined
// with +, never through arg: a stored text may hold "%1".
qdl::String IDText(const QMFxWrittenBlocks::ResultState& state)
{
    if (!state.bIDUnread)
        return qdl::String(state.iStateID);
    // A damaged file's text may be of any length: its start is enough.
    const size_t kShown = 32;
    qdl::String sShown = state.sUnreadID;
    if (sShown.size() > kShown) {
        // A cut after 32 units could separate a UTF-16 surrogate pair. If the 32nd unit is the
        // first half of a pair, only 31 units are kept, so no half character ends up in the
        // message.
        const bool bSplitsPair = sShown[kShown - 1] >= 0xD800 && sShown[kShown - 1] <= 0xDBFF;
        sShown = sShown.subString(0, bSplitsPair ? kShown - 1 : kShown) + qdl::String("...");
    }
    return qdl::String("\"") + sShown + qdl::String("\"");
}

// What the states are, after the block and its states.
qdl::String VerdictText(StateVerdict verdict, bool bPlural)
{
    switch (verdict) {
    case STATE_GROUP:
        return qdl::String(bPlural ? ", which the state info block lists as groups, not as states"
                                   : ", which the state info block lists as a group, not as a state");
    case STATE_NO_ID:
        return qdl::String(bPlural ? ", which are no state ids (a state id is a whole number, 0 or more)"
                                   : ", which is no state id (a state id is a whole number, 0 or more)");
    // This covers STATE_UNLISTED, whose wording fits one state as well as several. Listed states
    // do not get this far, since CheckStatesListed skips them.
    default:
        return qdl::String(", which the state info block does not list");
    }
}

qdl::String BlockText(int iBlockType, bool bCapital)
{
    if (iBlockType == QMFX_RESULTS)
        return qdl::String(bCapital ? "Result block" : "result block");
    return qdl::String(bCapital ? "Transformation result block" : "transformation result block");
}

// The close's refusal, with a remedy that can be followed to the letter: a
// state info block that lists every state in use (one of the missing state
// alone would miss the others), and the block without the state only where
// it keeps another one.
qdl::String RefusalText(int iBlockType, int iID, const QMFxWrittenBlocks::ResultState& state, StateVerdict verdict,
                        bool bOtherStates)
{
    // For an unlisted state 7 in result block 4 that has other states, the text begins "Result
    // block 4 refers to state 7, which the state info block does not list: write a state info
    // block" and ends "or the result block without state 7, then close again."
    const qdl::String sBlock = BlockText(iBlockType, false);
    const qdl::String sState = qdl::String("state ") + IDText(state);
    qdl::String sRemedy;
    switch (verdict) {
    case STATE_GROUP:
        sRemedy = qdl::String("write a state info block in which ") + IDText(state) +
                  qdl::String(" is a state (states and groups share one set of ids: the group takes another) and "
                              "that lists every state that result and transformation result blocks refer to");
        break;
    case STATE_NO_ID:
        if (!bOtherStates)
            sRemedy =
                qdl::String("write the ") + sBlock + qdl::String(" again on states that the state info block lists");
        break;
    default:
        sRemedy = qdl::String("write a state info block that lists every state that result and transformation result "
                              "blocks refer to, ") +
                  sState + qdl::String(" among them");
        break;
    }
    // For a state without a valid id the remedy is still empty at this point if other states
    // exist, so the sentence has to start with its own "write"; in the other cases this is added
    // as an alternative.
    if (bOtherStates) {
        const qdl::String sWithout = qdl::String("the ") + sBlock + qdl::String(" without ") + sState;
        sRemedy = sRemedy.isEmpty() ? qdl::String("write ") + sWithout : sRemedy + qdl::String(", or ") + sWithout;
    }
    return BlockText(iBlockType, true) + qdl::String(" ") + qdl::String(iID) + qdl::String(" refers to ") + sState +
           VerdictText(verdict, false) + qdl::String(": ") + sRemedy + qdl::String(", then close again.");
}

// The close's warning on what the file held so before the session: the
// states of one block and one verdict.
qdl::String HeldBeforeText(int iDatabaseID, int iBlockType, int iID, StateVerdict verdict,
                           const std::vector<qdl::String>& asIDs)
{
    qdl::String sList;
    // The separator goes before each id but the first, so "3" and "5" give "3, 5".
    for (const qdl::String& sID : asIDs)
        sList += (sList.isEmpty() ? qdl::String() : qdl::String(", ")) + sID;
    const bool bPlural = asIDs.size() > 1;
    return qdl::String("Database ") + qdl::String(iDatabaseID) + qdl::String(": ") + BlockText(iBlockType, false) +
           qdl::String(" ") + qdl::String(iID) + qdl::String(bPlural ? " refers to states " : " refers to state ") +
           sList + VerdictText(verdict, bPlural) +
           qdl::String("; the file held it so before this session, and keeps it.");
}

// The states of the stored block of class B whose document is sFileName.
template <class B>
bool ReadStoredStates(QMFxDatabase& database, int iID, const QMString& sFileName,
                      QMFxWrittenBlocks::ResultStates* pStates)
{
    // A temporary block with the same ID reads the document, so the block in the database's list
    // is not touched by the check.
    B stored(&database, iID);
    stored.SetFileName(sFileName);
    return QMFxResultStates::ReadStored(stored, pStates);
}

} // namespace

const QMFxNodeSummary* QMFxWrittenBlocks::FindNodeBlock(int iID) const
{
    const QMFxNodeSummary* pWritten = Find(m_nodes, iID);
    return pWritten ? pWritten : Find(m_readNodes, iID);
}

std::vector<int> QMFxWrittenBlocks::ElementBlocksOf(int iNodeBlockID) const
{
    std::vector<int> aiIDs;
    for (const auto& element : m_elements)
        if (element.second.iNodeBlockID == iNodeBlockID)
            aiIDs.push_back(element.first);
    return aiIDs;
}

const QMFxWrittenBlocks::Elements* QMFxWrittenBlocks::FindElementBlock(int iID) const { return Find(m_elements, iID); }

const QMFxWrittenBlocks::Values* QMFxWrittenBlocks::FindValuesBlock(int iID) const { return Find(m_values, iID); }

const QMFxWrittenBlocks::Listing* QMFxWrittenBlocks::FindListing(int iValuesID) const
{
    return Find(m_listings, iValuesID);
}

void QMFxWrittenBlocks::NoteResultBlock(int iID, ResultStates states, const ResultStates* pEarlier)
{
    if (pEarlier) {
        // The ids of all states go into one set, so a values block that merely moves from one
        // state to another is not counted as dropped. If the earlier form listed 10 and 11 and the
        // new one lists 11 and 12, only 10 is recorded.
        std::set<int> listed;
        for (const ResultState& state : states)
            listed.insert(state.aiValuesIDs.begin(), state.aiValuesIDs.end());
        for (const ResultState& state : *pEarlier)
            for (int iValuesID : state.aiValuesIDs)
                if (!listed.count(iValuesID))
                    m_droppedValues.insert(iValuesID);
    }
    // The entry is replaced after the comparison; if pEarlier points into this map, replacing it
    // sooner would compare the new form with itself.
    m_results.written[iID] = std::move(states);
}

void QMFxWrittenBlocks::NoteTransformationResultsBlock(int iID, ResultStates states)
{
    m_transformations.written[iID] = std::move(states);
}

void QMFxWrittenBlocks::KeepStoredForm(QMFxDatabase& database, int iBlockType, int iID)
{
    // State info has to be split off before StatesOf is used, because StatesOf takes every type
    // other than QMFX_RESULTS for transformation results.
    if (iBlockType == QMFX_STATE_INFO) {
        // Only the states of stored blocks are judged by the stored ids.
        if (database.GetNumBlocks(QMFX_RESULTS) > 0 || database.GetNumBlocks(QMFX_TRANSFORMATION_RESULTS) > 0)
            KeepStoredStateInfo(database);
    } else if (!StatesOf(iBlockType).written.count(iID)) {
        // Called for its side effect: it puts the stored states into the cache, where they outlast
        // the write that follows.
        StoredStates(database, iBlockType, iID);
    }
}

const QMFxWrittenBlocks::ResultStates* QMFxWrittenBlocks::StoredStates(QMFxDatabase& database, int iBlockType, int iID)
{
    StatesOfBlocks& blocks = StatesOf(iBlockType);
    // The cache is searched before the written test. The other way round, a stored form kept by
    // KeepStoredForm would be lost to the close as soon as the block was written.
    if (const ResultStates* pStored = Find(blocks.stored, iID))
        return pStored;
    // Once the session wrote the block, the archive holds the session's form.
    if (blocks.written.count(iID) || blocks.unreadable.count(iID))
        return nullptr;
    // An ID that is not listed is not remembered as unreadable, so a later call looks for it
    // again.
    const QMFxBlock* pListed = database.GetBlockByID(iBlockType, iID);
    if (!pListed)
        return nullptr;
    ResultStates states;
    const bool bRead =
        iBlockType == QMFX_RESULTS
            ? ReadStoredStates<QMFxResultBlock>(database, iID, pListed->GetFileName(), &states)
            : ReadStoredStates<QMFxTransformationResultsBlock>(database, iID, pListed->GetFileName(), &states);
    if (!bRead) {
        // Remembering the failure saves reading the same document again for each later question
        // about this block.
        blocks.unreadable.insert(iID);
        return nullptr;
    }
    // The returned pointer stays usable while more blocks are cached, since map entries do not
    // move and nothing in this class erases from the stored map.
    return &(blocks.stored[iID] = std::move(states));
}

void QMFxWrittenBlocks::KeepStoredStateInfo(QMFxDatabase& database)
{
    // The form advances one way: from STORED_NOT_READ to STORED_BYTES or STORED_NONE here, and
    // from STORED_BYTES to STORED_PARSED or STORED_NONE in StoredStateInfo. Setting STORED_NONE
    // before the attempt lets each failure below end there without a retry.
    if (m_storedStatesForm != STORED_NOT_READ)
        return;
    // Before the session's first state info block: the archive's is the stored one.
    m_storedStatesForm = STORED_NONE;
    // Once the session has written its own state info block the archive's bytes are no longer the
    // starting form, so none are taken.
    const QMFxBlock* pListed =
        m_bStatesWritten || database.GetNumBlocks(QMFX_STATE_INFO) == 0 ? nullptr : database.GetStateInfoBlock();
    if (pListed && database.ReadBlockBytes(pListed->GetFileName(), &m_sStoredStateInfo))
        m_storedStatesForm = STORED_BYTES;
}

const QMFxWrittenBlocks::StateInfoIDs* QMFxWrittenBlocks::StoredStateInfo(QMFxDatabase& database)
{
    // Fetches the bytes now if no earlier KeepStoredForm did so; otherwise this call returns at
    // once.
    KeepStoredStateInfo(database);
    if (m_storedStatesForm == STORED_BYTES) {
        m_storedStatesForm =
            QMFxStateInfoBlock::IDsOfDocument(m_sStoredStateInfo, &m_storedStates) ? STORED_PARSED : STORED_NONE;
        // The swap with a temporary frees the document's memory, which clear would usually keep
        // allocated. The bytes are not needed again, whether or not the parse worked.
        std::string().swap(m_sStoredStateInfo);
    }
    return m_storedStatesForm == STORED_PARSED ? &m_storedStates : nullptr;
}

const QMFxWrittenBlocks::Elements* QMFxWrittenBlocks::ElementCounts(QMFxDatabase& database, int iID)
{
    // The written counts come first because the archive may hold, or the cache may stem from, an
    // older form of the block.
    if (const Elements* pWritten = Find(m_elements, iID))
        return pWritten;
    if (const Elements* pRead = Find(m_readElements, iID))
        return pRead;
    const QMFxBlock* pListed = database.GetBlockByID(QMFX_ELEMENTS, iID);
    Elements counts;
    // The null last argument asks for the counts without the per-element list. A failed read is
    // not cached, so the next call tries again.
    if (!pListed || !QMFxElementBlock::ReadStoredItems(database, iID, pListed->GetFileName(), &counts, nullptr))
        return nullptr;
    return &(m_readElements[iID] = counts);
}

const std::vector<QMFxWrittenBlocks::ElementItem>* QMFxWrittenBlocks::ElementItems(QMFxDatabase& database, int iID)
{
    // NoteElementBlock erases this entry on each write, so a cached list always belongs to the
    // block's current form.
    const auto it = m_elementItems.find(iID);
    if (it != m_elementItems.end())
        return &it->second;
    // The last write's document, else the listed block's.
    QMString sFileName;
    if (m_elements.count(iID)) {
        // A written block need not be in the database's list, so a temporary block supplies the
        // base name from which the document's name is built.
        sFileName = QMFxElementBlock(&database, iID).GetBaseName() + QMString(L".xml");
    } else if (const QMFxBlock* pListed = database.GetBlockByID(QMFX_ELEMENTS, iID)) {
        sFileName = pListed->GetFileName();
    } else {
        return nullptr;
    }
    Elements counts;
    std::vector<ElementItem> items;
    if (!QMFxElementBlock::ReadStoredItems(database, iID, sFileName, &counts, &items))
        return nullptr;
    return &(m_elementItems[iID] = std::move(items));
}

long long QMFxWrittenBlocks::TargetCount(QMFxDatabase& database, int iMapping, int iTargetID)
{
    if (iMapping == QMFEM_RESMAPPING_NODES) {
        if (const QMFxNodeSummary* pNodes = FindNodeBlock(iTargetID))
            return pNodes->GetNumNodes();
        // The cast gives null both for a block that is not listed and for one of another class,
        // and either way the count is unknown.
        QMFxNodeBlock* pListed = dynamic_cast<QMFxNodeBlock*>(database.GetBlockByID(QMFX_NODES, iTargetID));
        return pListed ? pListed->GetNumNodes() : -1;
    }
    const Elements* pElements = ElementCounts(database, iTargetID);
    if (!pElements)
        return -1;
    // For a block of two elements with 8 nodes and 6 faces each, the three mappings give 2, 16 and
    // 12. An unknown face count is already -1 and passes through as unknown.
    switch (iMapping) {
    case QMFEM_RESMAPPING_ELEMENT:
        return pElements->iNumElements;
    case QMFEM_RESMAPPING_ELEMENT_NODES:
        return pElements->llNumElementNodes;
    case QMFEM_RESMAPPING_ELEMENT_SURFACES:
        return pElements->llNumFaces;
    default:
        return -1;
    }
}

namespace {

bool IsElementItemMapping(int iMapping)
{
    return iMapping == QMFEM_RESMAPPING_ELEMENT_NODES || iMapping == QMFEM_RESMAPPING_ELEMENT_SURFACES;
}

// "the 8 element nodes of element 1002 of element block 20" and its kin.
qdl::String TargetText(int iMapping, long long llCount, int iTargetID)
{
    // The last branch stands for element faces only: TargetCount answers -1 for other mappings,
    // and CheckValuesCount then returns before it needs this text.
    const char* szItems = iMapping == QMFEM_RESMAPPING_NODES              ? "nodes of node block"
                          : iMapping == QMFEM_RESMAPPING_ELEMENT          ? "elements of element block"
                          : iMapping == QMFEM_RESMAPPING_ELEMENT_NODES    ? "element nodes of element block"
                                                                          : "element faces of element block";
    return qdl::String("the %1 %2 %3").arg(static_cast<qdl::int64>(llCount)).arg(qdl::String(szItems)).arg(iTargetID);
}

// The two forms of a refusal: by the values block, or by the result block.
qdl::String Refusal(bool bByResult, int iValuesID, const qdl::String& sHolds, int iResultID,
                    const qdl::String& sTarget)
{
    // Both forms state the same mismatch; the one chosen names first the block whose write is
    // refused.
    if (bByResult)
        return qdl::String("Result block %1: result values block %2 holds %3, but the result maps it to %4.")
            .arg(iResultID)
            .arg(iValuesID)
            .arg(sHolds)
            .arg(sTarget);
    return qdl::String("Result values block %1 holds %2, but result block %3 maps it to %4.")
        .arg(iValuesID)
        .arg(sHolds)
        .arg(iResultID)
        .arg(sTarget);
}

} // namespace

bool QMFxWrittenBlocks::CheckValuesCount(QMFxDatabase& database, int iValuesID, const Values& values,
                                         const Listing& listing, const QMIntArray* paiIDs, bool bByResult,
                                         qdl::String* psReason)
{
    // With ids, values mapped to nodes or whole elements are accepted without a count here; only
    // element nodes and faces are compared, element by element.
    if (values.bWithIDs) {
        return !IsElementItemMapping(listing.iMapping) ||
               CheckElementItems(database, iValuesID, values, listing, paiIDs, bByResult, psReason);
    }
    const long long llExpected = TargetCount(database, listing.iMapping, values.iTargetID);
    // An unknown target count is no ground for refusal. With a known count the match must be
    // exact: 15 items on a target of 16 element nodes are refused.
    if (llExpected < 0 || llExpected == values.iNumItems)
        return true;
    *psReason = Refusal(bByResult, iValuesID, qdl::String("%1 items").arg(values.iNumItems), listing.iResultID,
                        TargetText(listing.iMapping, llExpected, values.iTargetID));
    return false;
}

bool QMFxWrittenBlocks::CheckElementItems(QMFxDatabase& database, int iValuesID, const Values& values,
                                          const Listing& listing, const QMIntArray* paiIDs, bool bByResult,
                                          qdl::String* psReason)
{
    // If the target's elements cannot be read there is nothing to compare with, and the values
    // pass.
    const std::vector<ElementItem>* pItems = ElementItems(database, values.iTargetID);
    if (!pItems)
        return true;
    QMIntArray aiRead;
    if (!paiIDs) {
        // The ids are fetched from the archive only once the elements are known to be available.
        // From here paiIDs may point to the local aiRead, so it must not outlive this call.
        if (!QMFxResultValuesBlock::ReadStoredIDs(database, iValuesID, &aiRead))
            return true;
        paiIDs = &aiRead;
    }
    const int iNumIDs = paiIDs->GetNumItems();
    const int* piIDs = paiIDs->GetDataPointer();
    // The element of each value, counted per element; -1 for an id that
    // names none.
    std::vector<int> aiElement(static_cast<size_t>(iNumIDs));
    std::vector<int> aiCounts(pItems->size(), 0);
    // The first pass counts all values before anything is judged, because the values of one
    // element may be scattered through the list and its count is final only at the end.
    for (int i = 0; i < iNumIDs; ++i) {
        // The zeros in the search key do not matter, as the ordering compares iID alone. The
        // search returns the first element whose id is not smaller, so an exact match still has to
        // be tested.
        const auto it = std::lower_bound(pItems->begin(), pItems->end(), ElementItem{piIDs[i], 0, 0});
        const bool bFound = it != pItems->end() && it->iID == piIDs[i];
        aiElement[static_cast<size_t>(i)] = bFound ? static_cast<int>(it - pItems->begin()) : -1;
        if (bFound)
            ++aiCounts[static_cast<size_t>(it - pItems->begin())];
    }
    const bool bNodes = listing.iMapping == QMFEM_RESMAPPING_ELEMENT_NODES;
    // Going through the values again makes the message name the first offending one. Elements that
    // no value names are not visited, so values may cover just part of the block; but an element
    // with 8 nodes that is named must have exactly 8 values, and 7 are refused.
    for (int i = 0; i < iNumIDs; ++i) {
        const int iElement = aiElement[static_cast<size_t>(i)];
        if (iElement < 0) {
            // Counting can start at i: an earlier value with the same unknown id would already
            // have returned.
            int iCount = 0;
            for (int k = i; k < iNumIDs; ++k)
                iCount += piIDs[k] == piIDs[i];
            *psReason = Refusal(bByResult, iValuesID,
                                qdl::String("%1 items with element id %2").arg(iCount).arg(piIDs[i]),
                                listing.iResultID,
                                qdl::String("element block %1, which holds no element with id %2")
                                    .arg(values.iTargetID)
                                    .arg(piIDs[i]));
            return false;
        }
        const ElementItem& item = (*pItems)[static_cast<size_t>(iElement)];
        const int iExpected = bNodes ? item.iNumNodes : item.iNumFaces;
        const int iCount = aiCounts[static_cast<size_t>(iElement)];
        // A negative expectation means the element's face count is unknown, so such an element
        // accepts any number of values.
        if (iExpected < 0 || iCount == iExpected)
            continue;
        *psReason = Refusal(bByResult, iValuesID, qdl::String("%1 items with element id %2").arg(iCount).arg(item.iID),
                            listing.iResultID,
                            qdl::String("the %1 %2 of element %3 of element block %4")
                                .arg(iExpected)
                                .arg(qdl::String(bNodes ? "element nodes" : "element faces"))
                                .arg(item.iID)
                                .arg(values.iTargetID));
        return false;
    }
    return true;
}

QMFxWrittenBlocks::StatesOfBlocks& QMFxWrittenBlocks::StatesOf(int iBlockType)
{
    // Callers must pass one of the two result types, since there is no check for others.
    return iBlockType == QMFX_RESULTS ? m_results : m_transformations;
}

std::vector<int> QMFxWrittenBlocks::BlockIDs(QMFxDatabase& database, int iBlockType)
{
    // The set merges both sources, so a block that is written as well as listed appears once, in
    // ascending order.
    std::set<int> ids;
    for (const auto& written : StatesOf(iBlockType).written)
        ids.insert(written.first);
    for (int i = 0; i < database.GetNumBlocks(iBlockType); ++i)
        if (const QMFxBlock* pListed = database.GetBlock(iBlockType, i))
            ids.insert(pListed->GetID());
    return std::vector<int>(ids.begin(), ids.end());
}

bool QMFxWrittenBlocks::FindStates(QMFxDatabase& database, int iBlockType, int iID, ResultStates* pStates)
{
    const ResultStates* pFound = Find(StatesOf(iBlockType).written, iID);
    if (!pFound)
        pFound = StoredStates(database, iBlockType, iID);
    // The test is on the pointer, not on the content: a block written with no states is found, and
    // its stored form is not consulted.
    if (!pFound)
        return false;
    *pStates = *pFound;
    return true;
}

bool QMFxWrittenBlocks::CheckStatesListed(QMFxDatabase& database, qdl::String* psReason,
                                          std::vector<qdl::String>* pWarnings)
{
    // A session that wrote neither states nor state info returns before anything is read from the
    // archive.
    if (!m_bStatesWritten && m_results.written.empty() && m_transformations.written.empty())
        return true;
    // Without a state info block that reads, there is nothing to judge by.
    const StateInfoIDs* pIDs = m_bStatesWritten ? &m_writtenStates : StoredStateInfo(database);
    if (!pIDs)
        return true;
    // Warnings are collected locally and handed over only when the whole check passes, so a
    // refusal leaves the caller's list unchanged.
    std::vector<qdl::String> warnings;
    for (const int iBlockType : {QMFX_RESULTS, QMFX_TRANSFORMATION_RESULTS}) {
        // Without a state info block of the session, the stored blocks
        // stand as the stored one was judged with them.
        std::vector<int> aiIDs;
        if (m_bStatesWritten)
            aiIDs = BlockIDs(database, iBlockType);
        else
            for (const auto& written : StatesOf(iBlockType).written)
                aiIDs.push_back(written.first);
        for (int iID : aiIDs) {
            ResultStates states;
            // Blocks whose states cannot be had are skipped, as are those with the single id -1,
            // which no state info block could list.
            if (!FindStates(database, iBlockType, iID, &states) || StandsForEveryState(iBlockType, states))
                continue;
            // For a block the session did not write, this is the same form as states, so the
            // outcome then depends on whether the stored state info block listed the state.
            const ResultStates* pStored = StoredStates(database, iBlockType, iID);
            // Per verdict, the states that the file held so before the session.
            std::map<StateVerdict, std::vector<qdl::String>> heldBefore;
            for (const ResultState& state : states) {
                const StateVerdict verdict = Judge(state, *pIDs);
                if (verdict == STATE_LISTED)
                    continue;
                // The stored state info is asked for only after a state has failed the first
                // judgement, which puts off its parsing in sessions where every state is listed.
                // The first state that the session itself broke ends the check.
                if (!HeldBefore(state, pStored, StoredStateInfo(database))) {
                    *psReason = RefusalText(iBlockType, iID, state, verdict, HasOtherState(states, state));
                    return false;
                }
                heldBefore[verdict].push_back(IDText(state));
            }
            // One warning is made per kind of fault: unlisted states 7 and 8 share a message,
            // while group id 5 in the same block gets its own.
            for (const auto& held : heldBefore)
                warnings.push_back(HeldBeforeText(database.GetID(), iBlockType, iID, held.first, held.second));
        }
    }
    pWarnings->insert(pWarnings->end(), warnings.begin(), warnings.end());
    return true;
}

std::vector<int> QMFxWrittenBlocks::UnreferencedValues(QMFxDatabase& database)
{
    std::set<int> unreferenced;
    // A recorded drop is only a candidate: it must still exist as a written or listed values
    // block, or there is nothing to report.
    for (int iValuesID : m_droppedValues)
        if (m_values.count(iValuesID) || database.GetBlockByID(QMFX_RESULT_VALUES, iValuesID))
            unreferenced.insert(iValuesID);
    // Each result block's current form strikes out what it lists. If one block dropped 10 and 11
    // and another lists 11, only 10 remains; a values block that was listed again later is struck
    // out too.
    for (int iResultID : BlockIDs(database, QMFX_RESULTS)) {
        // Once no candidate is left, the remaining result blocks need not be read from the
        // archive.
        if (unreferenced.empty())
            break;
        ResultStates states;
        if (!FindStates(database, QMFX_RESULTS, iResultID, &states))
            continue;
        for (const ResultState& state : states)
            for (int iValuesID : state.aiValuesIDs)
                unreferenced.erase(iValuesID);
    }
    return std::vector<int>(unreferenced.begin(), unreferenced.end());
}
