// QMFxTransformationResultsBlock: name, result ID and states in the block
// document.
#include "QMFxTransformationResultsBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMFxWrittenBlocks.h"

// Stores a transformation result as a root element with name, result ID and states, and reads it
// back whole or, through ReadMetaData, without the states. The states live in m_states, which
// ReleaseData empties, while name and result ID survive a release. A write also reports to the
// database's written blocks, first to keep the stored form and then to note the new states, so
// that the close can compare the two.
QMFX_REGISTER_BLOCK_CLASS(QMFxTransformationResultsBlock, QMFX_TRANSFORMATION_RESULTS)

namespace {
using qmfxblock::Q;
} // namespace

QMFxTransformationResultsBlock::QMFxTransformationResultsBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iResultID(-1)
{
    m_iBlockType = QMFX_TRANSFORMATION_RESULTS;
}

QMFxTransformationResultsBlock::~QMFxTransformationResultsBlock() { ReleaseData(); }

void QMFxTransformationResultsBlock::ReleaseData()
{
    m_states.DeleteAll();
    m_bRead = false;
}

bool QMFxTransformationResultsBlock::AddState(QMFxResultState* pState) { return m_states.Add(pState); }

QMFxResultState* QMFxTransformationResultsBlock::GetState(int iIndex) { return m_states.Get(iIndex); }

const QMFxResultState* QMFxTransformationResultsBlock::GetState(int iIndex) const
{
    // The cast selects the non-const overload, which holds the lookup; without it the call would
    // choose this const overload again and recurse without end.
    return const_cast<QMFxTransformationResultsBlock*>(this)->GetState(iIndex);
}

QMFxResultState* QMFxTransformationResultsBlock::FindState(int iStateID) { return m_states.FindFirst(iStateID); }

const QMFxResultState* QMFxTransformationResultsBlock::FindState(int iStateID) const
{
    return const_cast<QMFxTransformationResultsBlock*>(this)->FindState(iStateID);
}

bool QMFxTransformationResultsBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeString(Q("Name"), QMToQdlString(m_sName));
    pRoot->setAttributeInt(Q("ResultID"), m_iResultID);
    if (!m_states.Write(pRoot))
        return false;
    // The stored form, for the close, before this write replaces it.
    m_pDatabase->GetWrittenBlocks().KeepStoredForm(*m_pDatabase, QMFX_TRANSFORMATION_RESULTS, m_iID);
    // A failed write returns before the note below, so the states noted for this ID remain those
    // of the last write that succeeded.
    if (!FinishWriteBlock(*doc))
        return false;
    m_pDatabase->GetWrittenBlocks().NoteTransformationResultsBlock(m_iID, m_states.Summary());
    return true;
}

void QMFxTransformationResultsBlock::ReadMetaDataFrom(const qdl::XmlElement* pRoot)
{
    m_sName = QMFromQdlString(pRoot->getAttributeString(Q("Name"), qdl::String()));
    m_iResultID = pRoot->getAttributeInt(Q("ResultID"), -1);
}

bool QMFxTransformationResultsBlock::ReadMetaData()
{
    if (m_bMetaDataRead)
        return true;
    QMFxBlock::ReadMetaData();
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    ReadMetaDataFrom(pRoot);
    return true;
}

bool QMFxTransformationResultsBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // States added or changed since the last read stay as they are, because a block already read
    // is not parsed again.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    ReadMetaDataFrom(pRoot);
    ReleaseData();  // a re-read does not add the states twice
    // ReleaseData has just cleared m_bRead, so when the states fail to read the block counts as
    // unread and the next ReadBlock tries again.
    if (!m_states.Read(pRoot))
        return false;
    m_bRead = true;
    return true;
}
