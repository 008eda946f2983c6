// QMFxPrecomputedIsosurfaceBlock: a precomputed iso surface in its block
// document.
#include "QMFxPrecomputedIsosurfaceBlock.h"
#include "QMFxBlockFactory.h"

// Stores an iso surface by wrapping the shared steps of QMFxPrecomputedIsoBlock, adding its own
// ID, the case and the iso value to the root.
QMFX_REGISTER_BLOCK_CLASS(QMFxPrecomputedIsosurfaceBlock, QMFX_PRECOMPUTED_ISOSURFACE)

using namespace QMFxPrecomputedXml;

QMFxPrecomputedIsosurfaceBlock::QMFxPrecomputedIsosurfaceBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxPrecomputedIsoBlock(pDatabase, iID, QMFX_PRECOMPUTED_ISOSURFACE), m_iIsosurfaceID(-1), m_dIsoValue(0.0)
{
}

bool QMFxPrecomputedIsosurfaceBlock::WriteBlock() { return WriteDocument(QDL_CODE_LOCATION); }

void QMFxPrecomputedIsosurfaceBlock::ReadRoot(const qdl::XmlElement* pRoot)
{
    // Attributes overwrite the members, with the default where one is absent, while ReadPartStates
    // appends to the state list.
    m_iCaseID = GetInt(pRoot, "CaseID", -1);
    m_iIsosurfaceID = GetInt(pRoot, "IsosurfaceID", -1);
    m_dIsoValue = pRoot->getAttributeDouble(qdl::String("IsoValue"), 0.0);
    ReadIsoAttributes(pRoot);
    ReadPartStates(pRoot);
}

bool QMFxPrecomputedIsosurfaceBlock::WriteRoot(qdl::XmlElement* pRoot) const
{
    SetInt(pRoot, "CaseID", m_iCaseID);
    SetInt(pRoot, "IsosurfaceID", m_iIsosurfaceID);
    pRoot->setAttributeDouble(qdl::String("IsoValue"), m_dIsoValue);
    WriteIsoAttributes(pRoot);
    // Only the states report failure; a false from here keeps WriteDocument from storing the
    // document.
    return WritePartStates(pRoot);
}
