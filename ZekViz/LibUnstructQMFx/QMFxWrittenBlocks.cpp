#include "QMFxWrittenBlocks.h"

#include "QMFxDatabase.h"
#include "QMFxElementBlock.h"
#include "QMFxNodeBlock.h"
#include "QMFxBlockTypes.h"

namespace {

template <class T>
const T* Find(const std::map<int, T>& records, int iID)
{
    const auto it = records.find(iID);
    return it == records.end() ? nullptr : &it->second;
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

int QMFxWrittenBlocks::TargetCount(QMFxDatabase& database, int iMapping, int iTargetID) const
{
    if (iMapping == QMFEM_RESMAPPING_NODES) {
        if (const QMFxNodeSummary* pNodes = FindNodeBlock(iTargetID))
            return pNodes->GetNumNodes();
        QMFxNodeBlock* pListed = dynamic_cast<QMFxNodeBlock*>(database.GetBlockByID(QMFX_NODES, iTargetID));
        return pListed ? pListed->GetNumNodes() : -1;
    }
    if (iMapping == QMFEM_RESMAPPING_ELEMENT) {
        if (const Elements* pElements = Find(m_elements, iTargetID))
            return pElements->iNumElements;
        QMFxElementBlock* pListed = dynamic_cast<QMFxElementBlock*>(database.GetBlockByID(QMFX_ELEMENTS, iTargetID));
        return pListed ? pListed->GetNumElements() : -1;
    }
    return -1;
}

bool QMFxWrittenBlocks::CheckValuesCount(QMFxDatabase& database, int iValuesID, const Values& values,
                                         const Listing& listing, bool bByResult, qdl::String* psReason) const
{
    if (values.bWithIDs)
        return true;
    const int iExpected = TargetCount(database, listing.iMapping, values.iTargetID);
    if (iExpected < 0 || iExpected == values.iNumItems)
        return true;
    const qdl::String sTarget =
        qdl::String(listing.iMapping == QMFEM_RESMAPPING_NODES ? "the %1 nodes of node block %2"
                                                               : "the %1 elements of element block %2")
            .arg(iExpected)
            .arg(values.iTargetID);
    if (bByResult)
        *psReason = qdl::String("Result block %1: result values block %2 holds %3 items, but the result maps it to %4.")
                        .arg(listing.iResultID)
                        .arg(iValuesID)
                        .arg(values.iNumItems)
                        .arg(sTarget);
    else
        *psReason = qdl::String("Result values block %1 holds %2 items, but result block %3 maps it to %4.")
                        .arg(iValuesID)
                        .arg(values.iNumItems)
                        .arg(listing.iResultID)
                        .arg(sTarget);
    return false;
}
