// QMFxResultBlock: result meta data, attributes and states in the block
// document.
#include "QMFxResultBlock.h"
#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMFxBlockTypes.h"
#include "QMFxDatabase.h"

#include <charconv>
#include <memory>
#include <string>
#include <system_error>

QMFX_REGISTER_BLOCK_CLASS(QMFxResultBlock, QMFX_RESULTS)

namespace {
using qmfxblock::Q;
QMString Text(const qdl::XmlElement* pElement, const char* szName, const char* szDefault)
{
    return QMFromQdlString(pElement->getAttributeString(Q(szName), Q(szDefault)));
}

// The text as a whole decimal integer: digits after an optional minus sign,
// nothing else, within the range of int.
bool ReadWholeInt(const qdl::String& sText, int* piValue)
{
    // from_chars takes no leading blanks, no plus sign and no locale into account. An empty text
    // or a number too large for int sets ec. "2.5" parses as 2 but stops at the point, which the
    // comparison with pEnd catches. piValue is written on success only, so the caller's default
    // survives a failure.
    const std::string sUtf8 = sText.toStdUtf8();
    const char* pEnd = sUtf8.data() + sUtf8.size();
    int iValue = 0;
    const std::from_chars_result r = std::from_chars(sUtf8.data(), pEnd, iValue);
    if (r.ec != std::errc() || r.ptr != pEnd)
        return false;
    *piValue = iValue;
    return true;
}
} // namespace

// ---- QMFxResultStates ----------------------------------------------------------

void QMFxResultStates::DeleteAll()
{
    // The array holds plain pointers, so the states are deleted one by one. Emptying it afterwards
    // keeps the destructor, or a second call, from deleting them again.
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        delete m_apStates[i];
    m_apStates.RemoveAll();
}

// Ownership passes to the list only when this returns true. On false the state still belongs to
// the caller, which Read relies on.
bool QMFxResultStates::Add(QMFxResultState* pState)
{
    QDL_ASSERT(pState);
    if (!pState)
        return false;
    return m_apStates.Add(pState) >= 0;
}

QMFxResultState* QMFxResultStates::Get(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apStates.GetSize());
    if (iIndex < 0 || iIndex >= m_apStates.GetSize())
        return nullptr;
    return m_apStates[iIndex];
}

// IDs need not be unique; the earliest added state wins. States whose stored ID was unreadable
// carry -1, so a search for -1 can return one of them.
QMFxResultState* QMFxResultStates::FindFirst(int iStateID) const
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        if (m_apStates[i]->m_iStateID == iStateID)
            return m_apStates[i];
    return nullptr;
}

// Writes the states in list order, which Read restores. On false the root may already have some of
// the children, so the caller has to give up the document, as WriteBlock does.
bool QMFxResultStates::Write(qdl::XmlElement* pRoot) const
{
    for (int i = 0; i < m_apStates.GetSize(); ++i) {
        const QMFxResultState* pState = m_apStates[i];
        QDL_ASSERT(pState);
        if (!pState)
            continue;
        qdl::XmlElement* pStateElement = pRoot->addChildElement(Q("State"), qdl::String());
        if (!pStateElement)
            return false;
        // Writing the kept text lets an unreadable ID survive a read and write: a stored "2.5"
        // comes out as "2.5" and not as "-1".
        if (pState->m_bIDUnread)
            pStateElement->setAttributeString(Q("ID"), pState->m_sUnreadID);
        else
            pStateElement->setAttributeInt(Q("ID"), pState->m_iStateID);
        if (pState->m_aiBlockIDs.GetNumItems() > 0)
            QMFxAccess::WriteIntValues(pStateElement->addChildElement(Q("ResultValues"), qdl::String()),
                                       pState->m_aiBlockIDs);
    }
    return true;
}

// Adds to the states already present, so a caller wanting only the stored ones has to clear the
// list first. When it fails, the states read up to then stay in the list.
bool QMFxResultStates::Read(const qdl::XmlElement* pRoot)
{
    for (const qdl::XmlElement* pStateElement = pRoot->firstChildElement(Q("State")); pStateElement;
         pStateElement = pStateElement->nextSiblingElement(Q("State"))) {
        std::unique_ptr<QMFxResultState> pState(new QMFxResultState);
        bool bFound = false;
        const qdl::String sID = pStateElement->getAttributeString(Q("ID"), qdl::String(), &bFound);
        // bFound separates a missing ID from an empty one. A missing ID leaves -1 and is not
        // marked, so it is later written as the number -1; an empty text is marked as unread and
        // written back empty.
        if (bFound && !ReadWholeInt(sID, &pState->m_iStateID)) {
            pState->m_bIDUnread = true;
            pState->m_sUnreadID = sID;
        }
        if (const qdl::XmlElement* pValues = pStateElement->firstChildElement(Q("ResultValues")))
            QMFxAccess::ReadIntValues(pValues, &pState->m_aiBlockIDs);
        if (!Add(pState.get()))
            return false;
        // The pointer is let go only after Add has accepted the state; on the failure path above,
        // the unique_ptr still deletes it.
        pState.release();
    }
    return true;
}

// The result holds copies of the block IDs, so it stays valid after the states are changed or
// deleted. WriteBlock hands it on for later checks.
QMFxWrittenBlocks::ResultStates QMFxResultStates::Summary() const
{
    QMFxWrittenBlocks::ResultStates states;
    for (int i = 0; i < m_apStates.GetSize(); ++i) {
        const QMFxResultState* pState = m_apStates[i];
        QDL_ASSERT(pState);
        if (!pState)
            continue;
        const QMIntArray& aiBlockIDs = pState->m_aiBlockIDs;
        // The data pointer can be null for a state without block IDs, so the range is formed only
        // from a pointer that is set.
        const int* piIDs = aiBlockIDs.GetDataPointer();
        states.push_back({pState->m_iStateID,
                          piIDs ? std::vector<int>(piIDs, piIDs + aiBlockIDs.GetNumItems()) : std::vector<int>(),
                          pState->m_bIDUnread, pState->m_sUnreadID});
    }
    return states;
}

// Reads into a local list, which deletes its states on return. pStates is written on success only
// and must not be null.
bool QMFxResultStates::ReadStored(QMFxBlock& stored, QMFxWrittenBlocks::ResultStates* pStates)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = stored.GetRootElement(doc.p());
    QMFxResultStates states;
    if (!pRoot || !states.Read(pRoot))
        return false;
    *pStates = states.Summary();
    return true;
}

// ---- QMFxResultBlock -----------------------------------------------------------

QMFxResultBlock::QMFxResultBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID),
      m_iResultType(1),
      m_iStrainType(0),
      m_iResultMapping(99),
      m_resultID(-1, -1),
      m_fDefaultScaleFactor(1.0f),
      m_bRelativeDisplacements(false),
      m_iBaseResultID(-1),
      m_iDeriveOperation(0),
      m_iBaseResultType(0)
{
    m_iBlockType = QMFX_RESULTS;
}

QMFxResultBlock::~QMFxResultBlock() = default;

// Frees the states but keeps the meta data and attributes, so name, mapping and the like can still
// be asked for. Clearing m_bRead makes the next ReadBlock load the states again.
void QMFxResultBlock::ReleaseData()
{
    m_states.DeleteAll();
    m_bRead = false;
}

void QMFxResultBlock::AddAttribute(const QMString& sName, const QMString& sValue) { m_attributes.emplace(sName, sValue); }

QMString QMFxResultBlock::GetAttribute(const QMString& sName) const
{
    const auto it = m_attributes.find(sName);
    return it == m_attributes.end() ? QMString(L"") : it->second;
}

QMStringArray QMFxResultBlock::GetAttributeNames() const
{
    QMStringArray asNames;
    for (const auto& entry : m_attributes)
        asNames.Append(entry.first);
    return asNames;
}

bool QMFxResultBlock::AddState(QMFxResultState* pState) { return m_states.Add(pState); }

QMFxResultState* QMFxResultBlock::GetState(int iIndex) { return m_states.Get(iIndex); }

// The cast only avoids a second copy of the lookup; the non-const version changes nothing in the
// block.
const QMFxResultState* QMFxResultBlock::GetState(int iIndex) const
{
    return const_cast<QMFxResultBlock*>(this)->GetState(iIndex);
}

// A single state with ID -1 stands for any state: alone, it is the answer to FindState(7). With a
// second state of ID 3 beside it, FindState(7) gives null. A lone state with an unreadable ID also
// has -1 and so answers to every ID.
QMFxResultState* QMFxResultBlock::FindState(int iStateID)
{
    if (m_states.GetSize() == 1 && m_states[0]->m_iStateID == -1)
        return m_states[0];
    return m_states.FindFirst(iStateID);
}

const QMFxResultState* QMFxResultBlock::FindState(int iStateID) const
{
    return const_cast<QMFxResultBlock*>(this)->FindState(iStateID);
}

// One entry per state in list order, with duplicates and -1 included, so an index here is also an
// index for GetState.
QMIntArray QMFxResultBlock::GetStateIDs() const
{
    QMIntArray aiIDs;
    for (int i = 0; i < m_states.GetSize(); ++i)
        aiIDs.Append(m_states[i]->m_iStateID);
    return aiIDs;
}

// Builds the whole document first, finishes it, and only then records the block for the checks
// between result blocks and values blocks. A failure on the way therefore leaves no note of this
// block.
bool QMFxResultBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeString(Q("Name"), QMToQdlString(m_sName));
    pRoot->setAttributeString(Q("ResultType"), QMToQdlString(ResultTypeToText(m_iResultType)));
    // The strain type is left out when it is 0, so a reader sees an empty text for it; the other
    // attributes are written whatever their value.
    if (m_iStrainType != 0)
        pRoot->setAttributeString(Q("StrainType"), QMToQdlString(StrainTypeToText(m_iStrainType)));
    pRoot->setAttributeString(Q("ResultMapping"), QMToQdlString(ResultMappingToText(m_iResultMapping)));
    pRoot->setAttributeInt(Q("ResultID"), m_resultID.iID);
    pRoot->setAttributeInt(Q("SectionID"), m_resultID.iSectionID);
    pRoot->setAttributeFloat(Q("DefaultScaleFactor"), m_fDefaultScaleFactor);
    pRoot->setAttributeBool(Q("RelativeDisplacements"), m_bRelativeDisplacements);
    pRoot->setAttributeInt(Q("BaseResultID"), m_iBaseResultID);
    pRoot->setAttributeString(Q("BaseResultType"), QMToQdlString(ResultTypeToText(m_iBaseResultType)));
    pRoot->setAttributeString(Q("DeriveOperation"), QMToQdlString(DeriveOperationToText(m_iDeriveOperation)));
    for (const auto& entry : m_attributes) {
        qdl::XmlElement* pAttribute = pRoot->addChildElement(Q("Attribute"), qdl::String());
        if (!pAttribute)
            return false;
        pAttribute->setAttributeString(Q("Name"), QMToQdlString(entry.first));
        pAttribute->setAttributeString(Q("Value"), QMToQdlString(entry.second));
    }
    if (!m_states.Write(pRoot))
        return false;
    // The form this write replaces, read before its document goes.
    QMFxWrittenBlocks& written = m_pDatabase->GetWrittenBlocks();
    // FindStates fills this with the states known before this write. The flag is kept, since a
    // null pointer has to tell NoteResultBlock that there were none.
    QMFxWrittenBlocks::ResultStates earlier;
    const bool bEarlier = written.FindStates(*m_pDatabase, QMFX_RESULTS, m_iID, &earlier);
    if (!FinishWriteBlock(*doc))
        return false;
    // Each values block ID is noted with this block and its mapping.
    // QMFxResultValuesBlock::CheckForWrite looks the listing up when the values block is written
    // after the result block.
    for (int iState = 0; iState < m_states.GetSize(); ++iState) {
        const QMIntArray& aiBlockIDs = m_states[iState]->m_aiBlockIDs;
        for (int b = 0; b < aiBlockIDs.GetNumItems(); ++b)
            written.NoteListing(aiBlockIDs[b], {m_iID, m_iResultMapping});
    }
    written.NoteResultBlock(m_iID, m_states.Summary(), bEarlier ? &earlier : nullptr);
    return true;
}

// Covers the case where values blocks were written before this block. Listed IDs without a known
// values block pass here, as their check is made when they are written. Stops at the first
// mismatch, with psReason handed to the check. m_pDatabase must be set.
bool QMFxResultBlock::CheckForWrite(qdl::String* psReason)
{
    QMFxWrittenBlocks& written = m_pDatabase->GetWrittenBlocks();
    for (int iState = 0; iState < m_states.GetSize(); ++iState) {
        const QMIntArray& aiBlockIDs = m_states[iState]->m_aiBlockIDs;
        for (int b = 0; b < aiBlockIDs.GetNumItems(); ++b) {
            const QMFxWrittenBlocks::Values* pValues = written.FindValuesBlock(aiBlockIDs[b]);
            if (pValues && !written.CheckValuesCount(*m_pDatabase, aiBlockIDs[b], *pValues, {m_iID, m_iResultMapping},
                                                     nullptr, true, psReason))
                return false;
        }
    }
    return true;
}

// Missing IDs, scale factor and displacement flag get the same values as in the constructor. A
// null root changes nothing and still counts as success, so callers test the root themselves.
bool QMFxResultBlock::ReadMetaDataFrom(const qdl::XmlElement* pRoot)
{
    QDL_ASSERT(pRoot);
    if (!pRoot)
        return true;
    m_sName = Text(pRoot, "Name", "");
    m_iResultType = ResultTypeFromText(Text(pRoot, "ResultType", ""));
    m_iStrainType = StrainTypeFromText(Text(pRoot, "StrainType", ""));
    m_iResultMapping = ResultMappingFromText(Text(pRoot, "ResultMapping", ""));
    m_resultID = QMResultID(pRoot->getAttributeInt(Q("ResultID"), -1), pRoot->getAttributeInt(Q("SectionID"), -1));
    m_fDefaultScaleFactor = pRoot->getAttributeFloat(Q("DefaultScaleFactor"), 1.0f);
    m_iBaseResultID = pRoot->getAttributeInt(Q("BaseResultID"), -1);
    m_iBaseResultType = ResultTypeFromText(Text(pRoot, "BaseResultType", "Unknown"));
    m_iDeriveOperation = DeriveOperationFromText(Text(pRoot, "DeriveOperation", "None"));
    m_bRelativeDisplacements = pRoot->getAttributeBool(Q("RelativeDisplacements"), false);
    // This can run twice for one block, from ReadMetaData and from ReadBlock. AddAttribute keeps
    // existing names, so the second run adds no duplicates, and an attribute set in memory wins
    // over the stored one.
    for (const qdl::XmlElement* pAttribute = pRoot->firstChildElement(Q("Attribute")); pAttribute;
         pAttribute = pAttribute->nextSiblingElement(Q("Attribute")))
        AddAttribute(Text(pAttribute, "Name", ""), Text(pAttribute, "Value", ""));
    return true;
}

bool QMFxResultBlock::ReadMetaData()
{
    if (m_bMetaDataRead)
        return true;
    QMFxBlock::ReadMetaData();
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    return pRoot && ReadMetaDataFrom(pRoot);
}

// Loads the states along with the meta data, once until ReleaseData. The meta data is taken from
// the document again, so a name or mapping set before the first read is overwritten by the stored
// one.
bool QMFxResultBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot)
        return false;
    ReadMetaDataFrom(pRoot);
    // A re-read after ReleaseData does not add the states twice.
    m_states.DeleteAll();
    if (!m_states.Read(pRoot))
        return false;
    // Set only at the end: after a failure the next call tries again, and the DeleteAll above then
    // removes the states of the broken attempt.
    m_bRead = true;
    return true;
}
