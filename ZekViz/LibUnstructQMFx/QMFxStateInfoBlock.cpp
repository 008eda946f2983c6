// QMFxStateInfoBlock: state records written and read as "State" elements.
#include "QMFxStateInfoBlock.h"
#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Keeps the states and state groups of a database in one owned list and converts them to and from
// "State" elements. ReadBlock builds each record from its element and passes it to AddStateInfo,
// which also maintains the index vectors and maps behind the Find and Get calls. Those indexes
// hold positions in the record list, so records may only be added at the end or cleared all
// together by ReleaseData. WriteBlock emits the records in list order and then reports their
// sorted IDs to the database's written-blocks record.
QMFX_REGISTER_BLOCK_CLASS(QMFxStateInfoBlock, QMFX_STATE_INFO)

namespace {
using qmfxblock::Q;
} // namespace

QMFxStateInfoBlock::QMFxStateInfoBlock(QMFxDatabase* pDatabase, int iID) : QMFxBlock(pDatabase, iID)
{
    m_iBlockType = QMFX_STATE_INFO;
}

QMFxStateInfoBlock::~QMFxStateInfoBlock() { ReleaseData(); }

// Frees the records themselves, so pointers obtained from the Get and Find calls are invalid
// afterwards. All index containers are emptied along with the list, since any entry left over
// would point past its end.
void QMFxStateInfoBlock::ReleaseData()
{
    m_apStateInfo.clear();
    m_aiStates.clear();
    m_aiGroups.clear();
    m_aiIndexInKind.clear();
    m_firstRecordOfID.clear();
    m_firstStateAfterGroup.clear();
    m_bRead = false;
}

QMFxStateInfo* QMFxStateInfoBlock::GetStateInfo(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < GetNumStateInfos());
    if (iIndex < 0 || iIndex >= GetNumStateInfos())
        return nullptr;
    // The vector owns the records through pointers, so a returned record stays at its address
    // while more are added, until ReleaseData.
    return m_apStateInfo[static_cast<std::size_t>(iIndex)].get();
}

const QMFxStateInfo* QMFxStateInfoBlock::GetStateInfo(int iIndex) const
{
    return const_cast<QMFxStateInfoBlock*>(this)->GetStateInfo(iIndex);
}

QMFxStateInfo* QMFxStateInfoBlock::FindStateInfo(int iID)
{
    // The map stores a position, not a pointer, and keeps the first record of an ID: with a group
    // 7 followed by a state 7, this returns the group. FindStateIndex is the look-up that gets to
    // the state.
    const auto it = m_firstRecordOfID.find(iID);
    return it == m_firstRecordOfID.end() ? nullptr : m_apStateInfo[static_cast<std::size_t>(it->second)].get();
}

const QMFxStateInfo* QMFxStateInfoBlock::FindStateInfo(int iID) const
{
    return const_cast<QMFxStateInfoBlock*>(this)->FindStateInfo(iID);
}

const QMFxStateInfo* QMFxStateInfoBlock::GetState(int iStateIndex) const
{
    if (iStateIndex < 0 || iStateIndex >= GetNumStates())
        return nullptr;
    // Two steps: the state index gives a record index, which gives the record. With state 10,
    // group 5, state 11, m_aiStates is {0, 2}, so GetState(1) goes to record 2 and returns state
    // 11.
    return m_apStateInfo[static_cast<std::size_t>(m_aiStates[static_cast<std::size_t>(iStateIndex)])].get();
}

const QMFxStateInfo* QMFxStateInfoBlock::GetGroup(int iGroupIndex) const
{
    if (iGroupIndex < 0 || iGroupIndex >= GetNumGroups())
        return nullptr;
    return m_apStateInfo[static_cast<std::size_t>(m_aiGroups[static_cast<std::size_t>(iGroupIndex)])].get();
}

int QMFxStateInfoBlock::FindStateIndex(int iID) const
{
    const auto it = m_firstRecordOfID.find(iID);
    if (it == m_firstRecordOfID.end())
        return -1;
    const std::size_t uFirst = static_cast<std::size_t>(it->second);
    // When the first record of the ID is a state, its position among the states is already stored.
    // In the order state 10, group 5, state 11, m_aiIndexInKind is {0, 0, 1}, so ID 11 gives 1.
    if (!m_apStateInfo[uFirst]->m_bGroup)
        return m_aiIndexInKind[uFirst];
    // The first record is a group, but a state with the same ID may follow it. For state 3, group
    // 7, state 7, the map holds 1 for ID 7, the position of that state among the states; an ID
    // used by groups alone gives -1.
    const auto state = m_firstStateAfterGroup.find(iID);
    return state == m_firstStateAfterGroup.end() ? -1 : state->second;
}

bool QMFxStateInfoBlock::AddStateInfo(QMFxStateInfo* pStateInfo)
{
    QDL_ASSERT(pStateInfo);
    // The size limit keeps each record index within an int, the type the index vectors and maps
    // store.
    if (!pStateInfo || m_apStateInfo.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int iIndex = GetNumStateInfos();
    std::vector<int>& aiKind = pStateInfo->m_bGroup ? m_aiGroups : m_aiStates;
    const int iIndexInKind = static_cast<int>(aiKind.size());
    // Looked up before anything is changed, because it decides which map gets an entry: none for a
    // repeated ID, except when a state follows a group that came first.
    const QMFxStateInfo* pFirst = FindStateInfo(pStateInfo->m_iID);
    // A failed allocation leaves the block as it was, and the record the
    // caller's; the one map that may change comes last.
    try {
        // An empty slot is added instead of the record, so the block does not own the record while
        // a later step can still throw. A caller's unique_ptr can then free it without a double
        // delete.
        m_apStateInfo.emplace_back();
        aiKind.push_back(iIndex);
        m_aiIndexInKind.push_back(iIndexInKind);
        if (!pFirst)
            m_firstRecordOfID.emplace(pStateInfo->m_iID, iIndex);
        else if (pFirst->m_bGroup && !pStateInfo->m_bGroup)
            m_firstStateAfterGroup.emplace(pStateInfo->m_iID, iIndexInKind);
    } catch (...) {
        // Resizing to the old sizes undoes exactly the steps that succeeded; for a vector whose
        // push_back threw it changes nothing. The maps need no undo, as a failed emplace of a
        // single element leaves them unchanged.
        m_apStateInfo.resize(static_cast<std::size_t>(iIndex));
        aiKind.resize(static_cast<std::size_t>(iIndexInKind));
        m_aiIndexInKind.resize(static_cast<std::size_t>(iIndex));
        throw;
    }
    // Ownership passes here, after the last step that can fail. From now on the caller must not
    // delete the record.
    m_apStateInfo.back().reset(pStateInfo);
    return true;
}

QMFEMReferenceType QMFxStateInfoBlock::ReferenceValueTypeFromText(const QMString& sText)
{
    // The comparison is made on an upper-case copy, so the texts written by
    // ReferenceValueTypeToText, such as "LoadCase", are recognised. An empty or missing text gives
    // 3.
    QMString sUpper(sText);
    sUpper.MakeUpper();
    if (sUpper == QMString(L"TIME"))
        return 0;
    if (sUpper == QMString(L"FREQUENCY"))
        return 1;
    if (sUpper == QMString(L"LOADCASE"))
        return 2;
    return 3;
}

QMString QMFxStateInfoBlock::ReferenceValueTypeToText(QMFEMReferenceType type)
{
    switch (type) {
    case 0:
        return QMString(L"Time");
    case 1:
        return QMString(L"Frequency");
    case 2:
        return QMString(L"LoadCase");
    case 3:
        return QMString(L"Other");
    default:
        // This text is not among those ReferenceValueTypeFromText knows, so a code outside 0 to 3
        // comes back as 3 after writing and reading.
        return QMString(L"Unknown");
    }
}

QMFxWrittenBlocks::StateInfoIDs QMFxStateInfoBlock::GetIDs() const
{
    QMFxWrittenBlocks::StateInfoIDs ids;
    for (const auto& pInfo : m_apStateInfo)
        if (pInfo)
            (pInfo->m_bGroup ? ids.aiGroups : ids.aiStates).push_back(pInfo->m_iID);
    // Sorting makes the result independent of block order: states 12, 10 and states 10, 12 both
    // give 10, 12. Duplicate IDs are kept, so the counts still match the records.
    std::sort(ids.aiStates.begin(), ids.aiStates.end());
    std::sort(ids.aiGroups.begin(), ids.aiGroups.end());
    return ids;
}

bool QMFxStateInfoBlock::IDsOfDocument(const std::string& sBytes, QMFxWrittenBlocks::StateInfoIDs* pIDs)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(sBytes.data()), sBytes.size());
    // Empty input is refused before the parser sees it.
    if (sBytes.empty() || !doc->setFromRawData(bytes))
        return false;
    const qdl::XmlElement* pRoot = doc->getRootElement(qdl::String("StateInfo"));
    if (!pRoot)
        return false;
    // The lists are collected locally and moved to pIDs at the end, so the caller's lists are
    // untouched when the function returns false.
    QMFxWrittenBlocks::StateInfoIDs ids;
    for (const qdl::XmlElement* pElement = pRoot->firstChildElement(Q("State")); pElement;
         pElement = pElement->nextSiblingElement(Q("State")))
        (pElement->getAttributeBool(Q("Group"), false) ? ids.aiGroups : ids.aiStates)
            .push_back(pElement->getAttributeInt(Q("ID"), -1));
    std::sort(ids.aiStates.begin(), ids.aiStates.end());
    std::sort(ids.aiGroups.begin(), ids.aiGroups.end());
    *pIDs = std::move(ids);
    return true;
}

bool QMFxStateInfoBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    for (const std::unique_ptr<QMFxStateInfo>& pRecord : m_apStateInfo) {
        const QMFxStateInfo* pState = pRecord.get();
        QDL_ASSERT(pState);
        // A null record is skipped here and in GetIDs, so the document and the reported IDs cover
        // the same records.
        if (!pState)
            continue;
        qdl::XmlElement* pElement = pRoot->addChildElement(Q("State"), qdl::String());
        if (!pElement)
            return false;
        pElement->setAttributeInt(Q("ID"), pState->m_iID);
        pElement->setAttributeString(Q("Name"), QMToQdlString(pState->m_sName));
        pElement->setAttributeFloat(Q("RefValue"), pState->m_fRefValue);
        pElement->setAttributeString(Q("RefType"), QMToQdlString(ReferenceValueTypeToText(pState->m_iRefValueType)));
        pElement->setAttributeInt(Q("ParentID"), pState->m_iParentID);
        pElement->setAttributeBool(Q("Group"), pState->m_bGroup);
        // The export settings go into a child element of their own. ReadBlock treats that child as
        // optional, so a "State" without it is still read.
        qdl::XmlElement* pExport = pElement->addChildElement(Q("QMFxExportInfo"), qdl::String());
        if (!pExport)
            return false;
        pExport->setAttributeBool(Q("PolygonModel"), pState->m_bPolygonModel);
        pExport->setAttributeBool(Q("VisiblePartsOnly"), pState->m_bVisiblePartsOnly);
        pExport->setAttributeBool(Q("FirstOrderNodesOnly"), pState->m_bFirstOrderNodesOnly);
        QMFxAccess::WriteIntValues(pExport->addChildElement(Q("VisibleSetIDs"), qdl::String()),
                                   pState->m_aiVisibleSetIDs);
        QMFxAccess::WriteIntValues(pExport->addChildElement(Q("PartFlags"), qdl::String()), pState->m_aiPartFlags);
    }
    // The stored block's ids, for the close, before this write replaces it.
    m_pDatabase->GetWrittenBlocks().KeepStoredForm(*m_pDatabase, QMFX_STATE_INFO, m_iID);
    if (!FinishWriteBlock(*doc))
        return false;
    // Reported only after the write has succeeded, so the noted IDs are those of a block that was
    // written.
    m_pDatabase->GetWrittenBlocks().NoteStateInfo(GetIDs());
    return true;
}

bool QMFxStateInfoBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // Records are appended to the list, so a second pass would double them. To read again, call
    // ReleaseData first, which empties the list and resets the flag.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    for (const qdl::XmlElement* pElement = pRoot->firstChildElement(Q("State")); pElement;
         pElement = pElement->nextSiblingElement(Q("State"))) {
        std::unique_ptr<QMFxStateInfo> pState(new QMFxStateInfo);
        pState->m_iID = pElement->getAttributeInt(Q("ID"), -1);
        pState->m_sName = QMFromQdlString(pElement->getAttributeString(Q("Name"), qdl::String()));
        // A missing RefValue becomes FLT_MAX, the mark for no reference value; a missing ID or
        // ParentID becomes -1.
        pState->m_fRefValue = pElement->getAttributeFloat(Q("RefValue"), FLT_MAX);
        pState->m_iRefValueType =
            ReferenceValueTypeFromText(QMFromQdlString(pElement->getAttributeString(Q("RefType"), qdl::String())));
        pState->m_iParentID = pElement->getAttributeInt(Q("ParentID"), -1);
        pState->m_bGroup = pElement->getAttributeBool(Q("Group"), false);
        // Without this child the record keeps the defaults of QMFxStateInfo: polygon model on, the
        // other two flags off, both lists empty. The fallbacks for single missing attributes are
        // the same values and must be changed together with them.
        if (const qdl::XmlElement* pExport = pElement->firstChildElement(Q("QMFxExportInfo"))) {
            pState->m_bPolygonModel = pExport->getAttributeBool(Q("PolygonModel"), true);
            pState->m_bVisiblePartsOnly = pExport->getAttributeBool(Q("VisiblePartsOnly"), false);
            pState->m_bFirstOrderNodesOnly = pExport->getAttributeBool(Q("FirstOrderNodesOnly"), false);
            if (const qdl::XmlElement* pSets = pExport->firstChildElement(Q("VisibleSetIDs")))
                QMFxAccess::ReadIntValues(pSets, &pState->m_aiVisibleSetIDs);
            if (const qdl::XmlElement* pFlags = pExport->firstChildElement(Q("PartFlags")))
                QMFxAccess::ReadIntValues(pFlags, &pState->m_aiPartFlags);
        }
        // pState keeps ownership during the call, so the record is freed if AddStateInfo refuses
        // it or throws; it is released only once the block has taken it.
        if (!AddStateInfo(pState.get()))
            return false;
        pState.release();
    }
    m_bRead = true;
    return true;
}
