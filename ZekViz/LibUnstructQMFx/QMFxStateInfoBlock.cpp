// QMFxStateInfoBlock: state records written and read as "State" elements.
#include "QMFxStateInfoBlock.h"
#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

QMFX_REGISTER_BLOCK_CLASS(QMFxStateInfoBlock, QMFX_STATE_INFO)

namespace {
using qmfxblock::Q;
} // namespace

QMFxStateInfoBlock::QMFxStateInfoBlock(QMFxDatabase* pDatabase, int iID) : QMFxBlock(pDatabase, iID)
{
    m_iBlockType = QMFX_STATE_INFO;
}

QMFxStateInfoBlock::~QMFxStateInfoBlock() { ReleaseData(); }

void QMFxStateInfoBlock::ReleaseData()
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i)
        delete m_apStateInfo[i];
    m_apStateInfo.RemoveAll();
    m_bRead = false;
}

QMFxStateInfo* QMFxStateInfoBlock::GetStateInfo(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apStateInfo.GetSize());
    if (iIndex < 0 || iIndex >= m_apStateInfo.GetSize())
        return nullptr;
    return m_apStateInfo[iIndex];
}

const QMFxStateInfo* QMFxStateInfoBlock::GetStateInfo(int iIndex) const
{
    return const_cast<QMFxStateInfoBlock*>(this)->GetStateInfo(iIndex);
}

QMFxStateInfo* QMFxStateInfoBlock::FindStateInfo(int iID)
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) {
        if (m_apStateInfo[i] && m_apStateInfo[i]->m_iID == iID)
            return m_apStateInfo[i];
    }
    return nullptr;
}

const QMFxStateInfo* QMFxStateInfoBlock::FindStateInfo(int iID) const
{
    return const_cast<QMFxStateInfoBlock*>(this)->FindStateInfo(iID);
}

bool QMFxStateInfoBlock::AddStateInfo(QMFxStateInfo* pStateInfo)
{
    QDL_ASSERT(pStateInfo);
    if (!pStateInfo)
        return false;
    return m_apStateInfo.Add(pStateInfo) >= 0;
}

QMFEMReferenceType QMFxStateInfoBlock::ReferenceValueTypeFromText(const QMString& sText)
{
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
        return QMString(L"Unknown");
    }
}

QMFxWrittenBlocks::StateInfoIDs QMFxStateInfoBlock::GetIDs() const
{
    QMFxWrittenBlocks::StateInfoIDs ids;
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i)
        if (m_apStateInfo[i])
            (m_apStateInfo[i]->m_bGroup ? ids.aiGroups : ids.aiStates).push_back(m_apStateInfo[i]->m_iID);
    std::sort(ids.aiStates.begin(), ids.aiStates.end());
    std::sort(ids.aiGroups.begin(), ids.aiGroups.end());
    return ids;
}

bool QMFxStateInfoBlock::IDsOfDocument(const std::string& sBytes, QMFxWrittenBlocks::StateInfoIDs* pIDs)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(sBytes.data()), sBytes.size());
    if (sBytes.empty() || !doc->setFromRawData(bytes))
        return false;
    const qdl::XmlElement* pRoot = doc->getRootElement(qdl::String("StateInfo"));
    if (!pRoot)
        return false;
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
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) {
        const QMFxStateInfo* pState = m_apStateInfo[i];
        QDL_ASSERT(pState);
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
    m_pDatabase->GetWrittenBlocks().NoteStateInfo(GetIDs());
    return true;
}

bool QMFxStateInfoBlock::ReadBlock()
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
    for (const qdl::XmlElement* pElement = pRoot->firstChildElement(Q("State")); pElement;
         pElement = pElement->nextSiblingElement(Q("State"))) {
        std::unique_ptr<QMFxStateInfo> pState(new QMFxStateInfo);
        pState->m_iID = pElement->getAttributeInt(Q("ID"), -1);
        pState->m_sName = QMFromQdlString(pElement->getAttributeString(Q("Name"), qdl::String()));
        pState->m_fRefValue = pElement->getAttributeFloat(Q("RefValue"), FLT_MAX);
        pState->m_iRefValueType =
            ReferenceValueTypeFromText(QMFromQdlString(pElement->getAttributeString(Q("RefType"), qdl::String())));
        pState->m_iParentID = pElement->getAttributeInt(Q("ParentID"), -1);
        pState->m_bGroup = pElement->getAttributeBool(Q("Group"), false);
        if (const qdl::XmlElement* pExport = pElement->firstChildElement(Q("QMFxExportInfo"))) {
            pState->m_bPolygonModel = pExport->getAttributeBool(Q("PolygonModel"), true);
            pState->m_bVisiblePartsOnly = pExport->getAttributeBool(Q("VisiblePartsOnly"), false);
            pState->m_bFirstOrderNodesOnly = pExport->getAttributeBool(Q("FirstOrderNodesOnly"), false);
            if (const qdl::XmlElement* pSets = pExport->firstChildElement(Q("VisibleSetIDs")))
                QMFxAccess::ReadIntValues(pSets, &pState->m_aiVisibleSetIDs);
            if (const qdl::XmlElement* pFlags = pExport->firstChildElement(Q("PartFlags")))
                QMFxAccess::ReadIntValues(pFlags, &pState->m_aiPartFlags);
        }
        if (!AddStateInfo(pState.get()))
            return false;
        pState.release();
    }
    m_bRead = true;
    return true;
}
