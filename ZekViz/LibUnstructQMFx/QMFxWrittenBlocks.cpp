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

namespace {

template <class T>
const T* Find(const std::map<int, T>& records, int iID)
{
    const auto it = records.find(iID);
    return it == records.end() ? nullptr : &it->second;
}

// The first state of states that is not among aiStateIDs (sorted), or -1.
int UnlistedState(const QMFxWrittenBlocks::ResultStates& states, const std::vector<int>& aiStateIDs)
{
    for (const QMFxWrittenBlocks::ResultState& state : states)
        if (state.iStateID >= 0 && !std::binary_search(aiStateIDs.begin(), aiStateIDs.end(), state.iStateID))
            return state.iStateID;
    return -1;
}

// The close's reason, with the remedy.
qdl::String UnlistedStateReason(int iBlockType, int iID, int iStateID)
{
    const bool bResult = iBlockType == QMFX_RESULTS;
    return qdl::String("%1 %2 refers to state %3, which the state info block does not list: write a state info "
                       "block that lists state %4, or the %5 without it, then close again.")
        .arg(qdl::String(bResult ? "Result block" : "Transformation result block"))
        .arg(iID)
        .arg(iStateID)
        .arg(iStateID)
        .arg(qdl::String(bResult ? "result block" : "transformation result block"));
}

// The states of the stored block of class B whose document is sFileName.
template <class B>
bool ReadStoredStates(QMFxDatabase& database, int iID, const QMString& sFileName,
                      QMFxWrittenBlocks::ResultStates* pStates)
{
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
        std::set<int> listed;
        for (const ResultState& state : states)
            listed.insert(state.aiValuesIDs.begin(), state.aiValuesIDs.end());
        for (const ResultState& state : *pEarlier)
            for (int iValuesID : state.aiValuesIDs)
                if (!listed.count(iValuesID))
                    m_droppedValues.insert(iValuesID);
    }
    m_results.stored.erase(iID);
    m_results.written[iID] = std::move(states);
}

void QMFxWrittenBlocks::NoteTransformationResultsBlock(int iID, ResultStates states)
{
    m_transformations.stored.erase(iID);
    m_transformations.written[iID] = std::move(states);
}

const QMFxWrittenBlocks::Elements* QMFxWrittenBlocks::ElementCounts(QMFxDatabase& database, int iID)
{
    if (const Elements* pWritten = Find(m_elements, iID))
        return pWritten;
    if (const Elements* pRead = Find(m_readElements, iID))
        return pRead;
    const QMFxBlock* pListed = database.GetBlockByID(QMFX_ELEMENTS, iID);
    Elements counts;
    if (!pListed || !QMFxElementBlock::ReadStoredItems(database, iID, pListed->GetFileName(), &counts, nullptr))
        return nullptr;
    return &(m_readElements[iID] = counts);
}

const std::vector<QMFxWrittenBlocks::ElementItem>* QMFxWrittenBlocks::ElementItems(QMFxDatabase& database, int iID)
{
    const auto it = m_elementItems.find(iID);
    if (it != m_elementItems.end())
        return &it->second;
    // The last write's document, else the listed block's.
    QMString sFileName;
    if (m_elements.count(iID)) {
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
        QMFxNodeBlock* pListed = dynamic_cast<QMFxNodeBlock*>(database.GetBlockByID(QMFX_NODES, iTargetID));
        return pListed ? pListed->GetNumNodes() : -1;
    }
    const Elements* pElements = ElementCounts(database, iTargetID);
    if (!pElements)
        return -1;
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
    if (values.bWithIDs) {
        return !IsElementItemMapping(listing.iMapping) ||
               CheckElementItems(database, iValuesID, values, listing, paiIDs, bByResult, psReason);
    }
    const long long llExpected = TargetCount(database, listing.iMapping, values.iTargetID);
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
    const std::vector<ElementItem>* pItems = ElementItems(database, values.iTargetID);
    if (!pItems)
        return true;
    QMIntArray aiRead;
    if (!paiIDs) {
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
    for (int i = 0; i < iNumIDs; ++i) {
        const auto it = std::lower_bound(pItems->begin(), pItems->end(), ElementItem{piIDs[i], 0, 0});
        const bool bFound = it != pItems->end() && it->iID == piIDs[i];
        aiElement[static_cast<size_t>(i)] = bFound ? static_cast<int>(it - pItems->begin()) : -1;
        if (bFound)
            ++aiCounts[static_cast<size_t>(it - pItems->begin())];
    }
    const bool bNodes = listing.iMapping == QMFEM_RESMAPPING_ELEMENT_NODES;
    for (int i = 0; i < iNumIDs; ++i) {
        const int iElement = aiElement[static_cast<size_t>(i)];
        if (iElement < 0) {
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
    return iBlockType == QMFX_RESULTS ? m_results : m_transformations;
}

std::vector<int> QMFxWrittenBlocks::BlockIDs(QMFxDatabase& database, int iBlockType)
{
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
    StatesOfBlocks& blocks = StatesOf(iBlockType);
    if (const ResultStates* pWritten = Find(blocks.written, iID)) {
        *pStates = *pWritten;
        return true;
    }
    if (const ResultStates* pStored = Find(blocks.stored, iID)) {
        *pStates = *pStored;
        return true;
    }
    const QMFxBlock* pListed = database.GetBlockByID(iBlockType, iID);
    if (!pListed)
        return false;
    const bool bRead =
        iBlockType == QMFX_RESULTS
            ? ReadStoredStates<QMFxResultBlock>(database, iID, pListed->GetFileName(), pStates)
            : ReadStoredStates<QMFxTransformationResultsBlock>(database, iID, pListed->GetFileName(), pStates);
    if (!bRead)
        return false;
    blocks.stored[iID] = *pStates;
    return true;
}

bool QMFxWrittenBlocks::CheckStatesListed(QMFxDatabase& database, qdl::String* psReason)
{
    if (!m_bStatesWritten && m_results.written.empty() && m_transformations.written.empty())
        return true;
    std::vector<int> aiStateIDs = m_writtenStates;
    if (!m_bStatesWritten) {
        // Without a state info block that reads, there is nothing to judge by.
        const QMFxBlock* pListed = database.GetStateInfoBlock();
        if (!pListed ||
            !QMFxStateInfoBlock::ReadStoredStateIDs(database, pListed->GetID(), pListed->GetFileName(), &aiStateIDs))
            return true;
    }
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
            if (!FindStates(database, iBlockType, iID, &states))
                continue;
            const int iStateID = UnlistedState(states, aiStateIDs);
            if (iStateID >= 0) {
                *psReason = UnlistedStateReason(iBlockType, iID, iStateID);
                return false;
            }
        }
    }
    return true;
}

std::vector<int> QMFxWrittenBlocks::UnreferencedValues(QMFxDatabase& database)
{
    std::set<int> unreferenced;
    for (int iValuesID : m_droppedValues)
        if (m_values.count(iValuesID) || database.GetBlockByID(QMFX_RESULT_VALUES, iValuesID))
            unreferenced.insert(iValuesID);
    for (int iResultID : BlockIDs(database, QMFX_RESULTS)) {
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
