// QMFxTransformationResultsBlock: name, result ID and states in the block
// document.
#include "QMFxTransformationResultsBlock.h"
#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <memory>

QMFX_REGISTER_BLOCK_CLASS(QMFxTransformationResultsBlock, QMFX_TRANSFORMATION_RESULTS)

namespace {
qdl::String Q(const char* sz) { return qdl::String(sz); }
} // namespace

QMFxTransformationResultsBlock::QMFxTransformationResultsBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iResultID(-1)
{
    m_iBlockType = QMFX_TRANSFORMATION_RESULTS;
}

QMFxTransformationResultsBlock::~QMFxTransformationResultsBlock() { ReleaseData(); }

void QMFxTransformationResultsBlock::ReleaseData()
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        delete m_apStates[i];
    m_apStates.RemoveAll();
    m_bRead = false;
}

bool QMFxTransformationResultsBlock::AddState(QMFxResultState* pState)
{
    QDL_ASSERT(pState);
    if (!pState)
        return false;
    return m_apStates.Add(pState) >= 0;
}

QMFxResultState* QMFxTransformationResultsBlock::GetState(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apStates.GetSize());
    if (iIndex < 0 || iIndex >= m_apStates.GetSize())
        return nullptr;
    return m_apStates[iIndex];
}

const QMFxResultState* QMFxTransformationResultsBlock::GetState(int iIndex) const
{
    return const_cast<QMFxTransformationResultsBlock*>(this)->GetState(iIndex);
}

QMFxResultState* QMFxTransformationResultsBlock::FindState(int iStateID)
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        if (m_apStates[i]->m_iStateID == iStateID)
            return m_apStates[i];
    return nullptr;
}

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
    for (int i = 0; i < m_apStates.GetSize(); ++i) {
        const QMFxResultState* pState = m_apStates[i];
        QDL_ASSERT(pState);
        if (!pState)
            continue;
        qdl::XmlElement* pStateElement = pRoot->addChildElement(Q("State"), qdl::String());
        if (!pStateElement)
            return false;
        pStateElement->setAttributeInt(Q("ID"), pState->m_iStateID);
        if (pState->m_aiBlockIDs.GetNumItems() > 0)
            QMFxAccess::WriteIntValues(pStateElement->addChildElement(Q("ResultValues"), qdl::String()),
                                       pState->m_aiBlockIDs);
    }
    return FinishWriteBlock(*doc);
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
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) {
        QDL_LOG_ERROR(m_logger.p(), Q("Invalid XML"));
        return false;
    }
    ReadMetaDataFrom(pRoot);
    return true;
}

bool QMFxTransformationResultsBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) {
        QDL_LOG_ERROR(m_logger.p(), Q("Invalid XML"));
        return false;
    }
    ReadMetaDataFrom(pRoot);
    ReleaseData();  // a re-read does not add the states twice
    for (const qdl::XmlElement* pStateElement = pRoot->firstChildElement(Q("State")); pStateElement;
         pStateElement = pStateElement->nextSiblingElement(Q("State"))) {
        std::unique_ptr<QMFxResultState> pState(new QMFxResultState);
        pState->m_iStateID = pStateElement->getAttributeInt(Q("ID"), -1);
        if (const qdl::XmlElement* pValues = pStateElement->firstChildElement(Q("ResultValues")))
            QMFxAccess::ReadIntValues(pValues, &pState->m_aiBlockIDs);
        if (!AddState(pState.get()))
            return false;
        pState.release();
    }
    m_bRead = true;
    return true;
}
