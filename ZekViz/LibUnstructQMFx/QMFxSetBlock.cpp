// QMFxSetBlock: element sets, their item groups and data entries.
#include "QMFxSetBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <climits>
#include <memory>

// Holds a set of elements as owned item groups and moves them between memory and the database.
// WriteBlock stores each non-empty group's list as its own int data entry and then finishes an XML
// document whose "Items" elements point to those entries; ReadBlock follows the same path
// backwards, and ReadMetaData stops at the root attributes. The group records outlive ReleaseData,
// which drops just their lists, so a later ReadBlock refills them by position. While m_bRead is
// false, ReadBlock overwrites groups already listed, so read a stored set before adding items to
// it.
QMFX_REGISTER_BLOCK_CLASS(QMFxSetBlock, QMFX_SET)

namespace {
using qmfxblock::Q;
const int kElementItems = 4;
const char* const kOnlyElements = "Only element sets are supported";

// "Set block 1 (set 3, "Corner"): item group 2 (block 1) is of block type Nodes".
qdl::String GroupText(int iID, int iSetID, const QMString& sName, int iGroup, int iBlockID, const qdl::String& sType)
{
    return qdl::String("Set block %1 (set %2, \"%3\"): item group %4 (block %5) is of block type %6")
        .arg(iID)
        .arg(iSetID)
        .arg(QMToQdlString(sName))
        .arg(iGroup)
        .arg(iBlockID)
        .arg(sType);
}

qdl::String TypeText(int iBlockType)
{
    // The range test comes before the name look-up, so a group whose type was never set to a
    // listed one can still be described; QMFX_NUM_BLOCK_TYPES itself is already out of range and
    // gives "none".
    if (iBlockType < 0 || iBlockType >= QMFX_NUM_BLOCK_TYPES)
        return qdl::String("none");
    return qdl::String(QMFxDatabase::GetBlockTypeName(iBlockType));
}
} // namespace

QMFxSetBlock::QMFxSetBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iSetID(-1), m_iItemType(kElementItems), m_bItemsSpecifiedAsIDs(false),
      m_iTotalNumItems(-1)
{
    m_iBlockType = QMFX_SET;
}

QMFxSetBlock::~QMFxSetBlock()
{
    // The block owns its groups and frees them with delete, so a listed group must come from new
    // and be listed once. A group that belongs to someone else has to be taken out with
    // DetachSetBlockItems before this runs.
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i)
        delete m_apSetBlockItems[i];
    m_apSetBlockItems.RemoveAll();
}

void QMFxSetBlock::ReleaseData()
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) {
        QMFxSetBlockItems* pItems = m_apSetBlockItems[i];
        QDL_ASSERT(pItems);
        if (pItems)
            pItems->m_aiItems.Free();
    }
    // Clearing the flag makes the next ReadBlock load the lists again instead of returning at
    // once.
    m_bRead = false;
}

bool QMFxSetBlock::SetItemType(int iItemType)
{
    if (iItemType != kElementItems)
        return false;
    m_iItemType = iItemType;
    return true;
}

int QMFxSetBlock::GetTotalNumItems() const
{
    // A total of 0 or more wins over the sum. AddItems and AddSetBlockItems do not change it, so a
    // caller that sets a total keeps it in step with the groups; -1, the value from the
    // constructor, selects the sum.
    if (m_iTotalNumItems >= 0)
        return m_iTotalNumItems;
    if (!m_bRead && m_apSetBlockItems.GetSize() == 0)
        return INT_MAX;
    long long llSum = 0;
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i)
        if (m_apSetBlockItems[i])
            llSum += m_apSetBlockItems[i]->m_aiItems.GetNumItems();
    // The sum is built in 64 bits and capped, because the groups together can exceed an int: two
    // groups of 1,500,000,000 items add up to 3,000,000,000 and are reported as INT_MAX.
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

QMFxSetBlockItems* QMFxSetBlock::GetSetBlockItems(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apSetBlockItems.GetSize());
    if (iIndex < 0 || iIndex >= m_apSetBlockItems.GetSize())
        return nullptr;
    return m_apSetBlockItems[iIndex];
}

const QMFxSetBlockItems* QMFxSetBlock::GetSetBlockItems(int iIndex) const
{
    return const_cast<QMFxSetBlock*>(this)->GetSetBlockItems(iIndex);
}

bool QMFxSetBlock::AddSetBlockItems(QMFxSetBlockItems* pItems)
{
    QDL_ASSERT(pItems);
    if (!pItems)
        return false;
    // On false the group still belongs to the caller; AddItems and ReadBlock rely on this by
    // keeping it in a unique_ptr until the call has succeeded.
    return m_apSetBlockItems.Add(pItems) >= 0;
}

bool QMFxSetBlock::DetachSetBlockItems(const QMFxSetBlockItems* pItems)
{
    // Searching from the end finds the last listing: with A, B, A listed, detaching A leaves A, B.
    // The groups behind the removed one move down an index.
    for (int i = m_apSetBlockItems.GetSize() - 1; i >= 0; --i) {
        if (m_apSetBlockItems[i] == pItems) {
            m_apSetBlockItems.RemoveAt(i);
            return true;
        }
    }
    return false;
}

bool QMFxSetBlock::AddItems(const int* piItems, int iNumItems, int iBlockID)
{
    QDL_ASSERT(piItems || iNumItems == 0);
    // A null pointer is accepted with a count of 0. Such a call still creates the group for
    // iBlockID when there is none, but appends nothing.
    if ((!piItems && iNumItems != 0) || iNumItems < 0)
        return false;
    QMFxSetBlockItems* pTarget = nullptr;
    // The first group with the block ID takes the items. For block 1, adding 5 and 7 and then 9
    // gives one group holding 5, 7, 9, in the order of the calls and with duplicates kept.
    for (int i = 0; i < m_apSetBlockItems.GetSize() && !pTarget; ++i)
        if (m_apSetBlockItems[i] && m_apSetBlockItems[i]->m_iBlockID == iBlockID)
            pTarget = m_apSetBlockItems[i];
    if (!pTarget) {
        std::unique_ptr<QMFxSetBlockItems> pNew(new QMFxSetBlockItems);
        pNew->m_iBlockID = iBlockID;
        pNew->m_iBlockType = QMFX_ELEMENTS;
        // The pointer is listed while pNew still owns it and released only afterwards, so a
        // refused add frees the new group and a successful one leaves the block as its single
        // owner.
        if (!AddSetBlockItems(pNew.get()))
            return false;
        pTarget = pNew.release();
    }
    if (iNumItems > 0)
        pTarget->m_aiItems.Append(piItems, iNumItems);
    return true;
}

bool QMFxSetBlock::CheckForWrite(qdl::String* psReason)
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) {
        const QMFxSetBlockItems* pItems = m_apSetBlockItems[i];
        // Null entries are passed over, as in WriteBlock. The first group of another type ends the
        // check, and psReason is written only then; the message counts groups from 1.
        if (!pItems || pItems->m_iBlockType == QMFX_ELEMENTS)
            continue;
        *psReason = GroupText(m_iID, m_iSetID, m_sName, i + 1, pItems->m_iBlockID, TypeText(pItems->m_iBlockType)) +
                    qdl::String(", but a set holds items of element blocks only (block type Elements).");
        return false;
    }
    return true;
}

bool QMFxSetBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_iItemType != kElementItems) {
        QDL_LOG_ERROR(m_logger.p(), Q(kOnlyElements));
        return false;
    }
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("SetID"), m_iSetID);
    pRoot->setAttributeString(Q("Name"), QMToQdlString(m_sName));
    pRoot->setAttributeBool(Q("ItemsSpecifiedAsIDs"), m_bItemsSpecifiedAsIDs);
    pRoot->setAttributeInt(Q("TotalNumItems"), GetTotalNumItems());
    pRoot->setAttributeString(Q("ItemType"), Q("Element"));
    const QMString sBaseName = GetBaseName();
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) {
        const QMFxSetBlockItems* pItems = m_apSetBlockItems[i];
        QDL_ASSERT(pItems);
        if (!pItems)
            continue;
        qdl::XmlElement* pElement = pRoot->addChildElement(Q("Items"), qdl::String());
        if (!pElement)
            return false;
        pElement->setAttributeInt(Q("BlockID"), pItems->m_iBlockID);
        pElement->setAttributeString(Q("BlockType"), Q(QMFxDatabase::GetBlockTypeName(pItems->m_iBlockType)));
        // An empty group gets its "Items" element with block ID and type but no data entry, so the
        // group itself is kept in the document.
        if (pItems->m_aiItems.GetNumItems() > 0) {
            // The entry name is the base name plus the one-based position with at least four
            // digits: the first group gets "-0001", the twelfth "-0012". A null entry leaves a gap
            // in the numbering.
            const QMString sName = sBaseName + QMString::Format("-%.4d", i + 1);
            if (!m_pDatabase->WriteDataInt(sName, pItems->m_aiItems, 1))
                return false;
            m_pDatabase->AddFileElement(pElement, sName, pItems->m_aiItems.GetNumItems(), QMString(L""));
        }
    }
    // The document is finished after the data entries it refers to, so a failed entry returns
    // before this point.
    return FinishWriteBlock(*doc);
}

bool QMFxSetBlock::DoReadMetaData(const qdl::XmlElement* pRoot)
{
    QDL_ASSERT(pRoot);
    if (!pRoot)
        return false;
    // These four members are assigned before the item type is checked, so they have changed even
    // when the function returns false.
    m_iSetID = pRoot->getAttributeInt(Q("SetID"), -1);
    m_sName = QMFromQdlString(pRoot->getAttributeString(Q("Name"), qdl::String()));
    m_bItemsSpecifiedAsIDs = pRoot->getAttributeBool(Q("ItemsSpecifiedAsIDs"), false);
    m_iTotalNumItems = pRoot->getAttributeInt(Q("TotalNumItems"), 0);
    // A missing ItemType counts as "Element", and case and surrounding blanks are ignored, so "
    // ELEMENT " is accepted too.
    QMString sItemType = QMFromQdlString(pRoot->getAttributeString(Q("ItemType"), Q("Element")));
    sItemType.MakeLower();
    sItemType.Trim();
    if (!(sItemType == QMString(L"element"))) {
        QDL_LOG_ERROR(m_logger.p(), Q(kOnlyElements));
        return false;
    }
    return true;
}

bool QMFxSetBlock::ReadMetaData()
{
    if (m_bMetaDataRead)
        return true;
    QMFxBlock::ReadMetaData();
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    // Only the root attributes are taken here; the item lists stay unread and m_bRead is not set,
    // so name, ID and total are available without loading the set.
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    return DoReadMetaData(pRoot);
}

bool QMFxSetBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    // The attributes are read again even if ReadMetaData already ran. This resets m_iTotalNumItems
    // to the stored total, so the subtraction for left-out groups below is not applied twice when
    // a released block is read again.
    if (!DoReadMetaData(pRoot))
        return false;
    // Group records kept by ReleaseData (callers may hold them) are refilled
    // in order rather than read again behind themselves.
    int iGroup = 0;
    // iStoredGroup counts every "Items" element for the warning, iGroup only the kept ones. For
    // Elements, Nodes, Elements the warning names group 2, and the third element fills the record
    // at index 1.
    int iStoredGroup = 0;
    for (const qdl::XmlElement* pElement = pRoot->firstChildElement(Q("Items")); pElement;
         pElement = pElement->nextSiblingElement(Q("Items"))) {
        ++iStoredGroup;
        // Each group is read into a local first, so a failed data read leaves the record it was
        // meant for unchanged. Groups before it are already refilled, and m_bRead stays false.
        QMFxSetBlockItems items;
        items.m_iBlockID = pElement->getAttributeInt(Q("BlockID"), -1);
        const qdl::String sType = pElement->getAttributeString(Q("BlockType"), qdl::String());
        items.m_iBlockType = QMFxDatabase::GetBlockTypeFromName(QMFromQdlString(sType));
        QMString sFilename;
        int iNumItems = -1;
        const bool bListsEntry = m_pDatabase->ReadFileElement(pElement, &sFilename, &iNumItems, nullptr);
        if (items.m_iBlockType != QMFX_ELEMENTS) {
            // Files written before such groups were refused hold them; the
            // element groups stay readable.
            QDL_LOG_WARNING(m_logger.p(), GroupText(m_iID, m_iSetID, m_sName, iStoredGroup, items.m_iBlockID,
                                                    sType.isEmpty() ? qdl::String("none") : sType) +
                                              qdl::String(", which a set does not hold; the group is left out."));
            // The total must match the groups that are kept: a stored total of 100 with a left-out
            // group of 30 becomes 70. The comparison keeps it from going below 0, which
            // GetTotalNumItems would take as no stored total.
            if (bListsEntry && iNumItems > 0 && m_iTotalNumItems >= iNumItems)
                m_iTotalNumItems -= iNumItems;
            continue;
        }
        if (bListsEntry && !m_pDatabase->ReadDataInt(sFilename, &items.m_aiItems, iNumItems)) {
            QDL_LOG_ERROR(m_logger.p(), Q("Error reading set data"));
            return false;
        }
        // Refilling the existing record keeps pointers from GetSetBlockItems valid across
        // ReleaseData and ReadBlock. A new record is made only when the document has more element
        // groups than the block has records.
        QMFxSetBlockItems* pTarget = iGroup < m_apSetBlockItems.GetSize() ? m_apSetBlockItems[iGroup] : nullptr;
        if (pTarget) {
            pTarget->m_iBlockID = items.m_iBlockID;
            pTarget->m_iBlockType = items.m_iBlockType;
            // The whole list is replaced, so a group without a data entry ends up empty rather
            // than keeping old items.
            pTarget->m_aiItems = items.m_aiItems;
        } else {
            std::unique_ptr<QMFxSetBlockItems> pNew(new QMFxSetBlockItems(items));
            if (!AddSetBlockItems(pNew.get()))
                return false;
            pNew.release();
        }
        ++iGroup;
    }
    m_bRead = true;
    return true;
}
