// QMFx2DPlotDataBlock: plot variables, one float data entry each.
#include "QMFx2DPlotDataBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <new>

// Keeps a plot's variables in memory and moves them to and from the database. Writing makes one
// XML document with a Variable element for each variable, whose floats go to a data entry that the
// element refers to; reading follows those references back in document order. The block owns the
// variables through raw pointers, which DeleteVariables frees. m_bRead turns a repeated read into
// a no-op until ReleaseData clears it.
QMFX_REGISTER_BLOCK_CLASS(QMFx2DPlotDataBlock, QMFX_PLOT2D)

namespace {
using qmfxblock::Q;
} // namespace

QMFx2DPlotDataBlock::QMFx2DPlotDataBlock(QMFxDatabase* pDatabase, int iID) : QMFxBlock(pDatabase, iID)
{
    m_iBlockType = QMFX_PLOT2D;
}

QMFx2DPlotDataBlock::~QMFx2DPlotDataBlock() { DeleteVariables(); }

void QMFx2DPlotDataBlock::DeleteVariables()
{
    for (int i = 0; i < m_apVariables.GetSize(); ++i)
        delete m_apVariables[i];
    m_apVariables.RemoveAll();
}

void QMFx2DPlotDataBlock::ReleaseData()
{
    // Clearing the flag along with the variables lets the next ReadBlock load them again.
    DeleteVariables();
    m_bRead = false;
}

QMFx2DPlotVariable* QMFx2DPlotDataBlock::GetVariable(int iIndex)
{
    return iIndex >= 0 && iIndex < m_apVariables.GetSize() ? m_apVariables[iIndex] : nullptr;
}

const QMFx2DPlotVariable* QMFx2DPlotDataBlock::GetVariable(int iIndex) const
{
    // The cast only shares the range check; the other overload changes nothing in the block.
    return const_cast<QMFx2DPlotDataBlock*>(this)->GetVariable(iIndex);
}

// A stored variable is later freed with delete, so it must come from new and belong to no other
// block.
bool QMFx2DPlotDataBlock::AddVariable(QMFx2DPlotVariable* pVariable)
{
    QDL_ASSERT(pVariable);
    return pVariable && m_apVariables.Add(pVariable) >= 0;
}

// The old variables go before the count is looked at, so a negative count also empties the block.
// A count of 0 empties it and returns true.
bool QMFx2DPlotDataBlock::SetNumVariables(int iCount)
{
    DeleteVariables();
    if (iCount < 0)
        return false;
    try {
        m_apVariables.SetSize(iCount);
        for (int i = 0; i < iCount; ++i)
            m_apVariables[i] = new QMFx2DPlotVariable;
    } catch (const std::bad_alloc&) {
        // Runs over all iCount slots, filled or not, and so relies on SetSize leaving the unfilled
        // ones null.
        DeleteVariables();
        return false;
    }
    return true;
}

bool QMFx2DPlotDataBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeString(Q("Name"), QMToQdlString(m_sName));
    const QMString sBaseName = GetBaseName();
    for (int i = 0; i < m_apVariables.GetSize(); ++i) {
        const QMFx2DPlotVariable* pVariable = m_apVariables[i];
        QDL_ASSERT(pVariable);
        if (!pVariable)
            return false;
        qdl::XmlElement* pElement = pRoot->addChildElement(Q("Variable"), qdl::String());
        if (!pElement)
            return false;
        pElement->setAttributeString(Q("Name"), QMToQdlString(pVariable->sName));
        // The ID is only an attribute. The entry name comes from the position, counted from 1 with
        // at least four digits (the first variable gets "-0001"), so variables with equal IDs
        // still have separate entries.
        pElement->setAttributeInt(Q("ID"), pVariable->iID);
        // Also without values, so that the variable reads back.
        const QMString sEntry = sBaseName + QMString::Format("-%.4d", i + 1);
        if (!m_pDatabase->WriteDataFloat(sEntry, pVariable->afValues) ||
            !m_pDatabase->AddFileElement(pElement, sEntry, pVariable->afValues.GetNumItems(), QMString()))
            return false;
    }
    // Reached only when every variable was written; an earlier failure returns without finishing
    // the document.
    return FinishWriteBlock(*doc);
}

bool QMFx2DPlotDataBlock::ReadBlock()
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
    m_sName = QMFromQdlString(pRoot->getAttributeString(Q("Name"), qdl::String()));
    for (const qdl::XmlElement* pElement = pRoot->firstChildElement(Q("Variable")); pElement;
         pElement = pElement->nextSiblingElement(Q("Variable"))) {
        // Held by this loop alone until it is added to the array, which is why each error path
        // deletes it.
        QMFx2DPlotVariable* pVariable = new QMFx2DPlotVariable;
        pVariable->sName = QMFromQdlString(pElement->getAttributeString(Q("Name"), qdl::String()));
        pVariable->iID = pElement->getAttributeInt(Q("ID"), -1);
        QMString sFilename;
        int iNumItems = -1;
        if (!m_pDatabase->ReadFileElement(pElement, &sFilename, &iNumItems, nullptr)) {
            QDL_LOG_ERROR(m_logger.p(), Q("No data file specified for plot"));
            delete pVariable;
            return false;
        }
        // An empty text entry holds no line to read.
        if (iNumItems != 0 && !m_pDatabase->ReadDataFloat(sFilename, &pVariable->afValues, iNumItems)) {
            QDL_LOG_ERROR(m_logger.p(), Q("Error reading plot data"));
            delete pVariable;
            return false;
        }
        m_apVariables.Add(pVariable);
    }
    // Set only after the last variable, so a read that failed does not count as done.
    m_bRead = true;
    return true;
}
