// QMFxPrecomputedIsovolumeBlock: a precomputed iso volume in its block
// document.
#include "QMFxPrecomputedIsovolumeBlock.h"
#include "QMFxBlockFactory.h"
#include "QMOConvert.h"

// Stores an iso volume as root attributes and "State" children with its parts, using the shared
// iso steps for the results, draw settings and states, and adding the value range, the texture
// name and the mapping flag.
QMFX_REGISTER_BLOCK_CLASS(QMFxPrecomputedIsovolumeBlock, QMFX_PRECOMPUTED_ISOVOLUME)

using namespace QMFxPrecomputedXml;

namespace {
using qmfxblock::Q;
} // namespace

QMFxPrecomputedIsovolumeBlock::QMFxPrecomputedIsovolumeBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxPrecomputedIsoBlock(pDatabase, iID, QMFX_PRECOMPUTED_ISOVOLUME),
      m_iIsovolumeID(-1),
      m_dMinIsoValue(0.0),
      m_dMaxIsoValue(0.0),
      m_sTextureName(L""),
      m_bEnvironmentMapping(false)
{
}

bool QMFxPrecomputedIsovolumeBlock::WriteBlock() { return WriteDocument(QDL_CODE_LOCATION); }

void QMFxPrecomputedIsovolumeBlock::ReadRoot(const qdl::XmlElement* pRoot)
{
    m_iCaseID = GetInt(pRoot, "CaseID", -1);
    m_iIsovolumeID = GetInt(pRoot, "IsovolumeID", -1);
    // The bounds are read independently and not compared: a document with only "MaxIsoValue" 5
    // gives the range 0 to 5.
    m_dMinIsoValue = pRoot->getAttributeDouble(Q("MinIsoValue"), 0.0);
    m_dMaxIsoValue = pRoot->getAttributeDouble(Q("MaxIsoValue"), 0.0);
    ReadIsoAttributes(pRoot);
    m_sTextureName = QMFromQdlString(pRoot->getAttributeString(Q("TextureName"), qdl::String()));
    m_bEnvironmentMapping = pRoot->getAttributeBool(Q("EnvironmentMapping"), false);
    ReadPartStates(pRoot);
}

bool QMFxPrecomputedIsovolumeBlock::WriteRoot(qdl::XmlElement* pRoot) const
{
    SetInt(pRoot, "CaseID", m_iCaseID);
    SetInt(pRoot, "IsovolumeID", m_iIsovolumeID);
    pRoot->setAttributeDouble(Q("MinIsoValue"), m_dMinIsoValue);
    pRoot->setAttributeDouble(Q("MaxIsoValue"), m_dMaxIsoValue);
    // Sets the shared attributes up to "DrawStyle" before the texture name. The reader fetches
    // attributes by name, so it does not depend on this order.
    WriteIsoAttributes(pRoot);
    pRoot->setAttributeString(Q("TextureName"), QMToQdlString(m_sTextureName));
    pRoot->setAttributeBool(Q("EnvironmentMapping"), m_bEnvironmentMapping);
    // Gives false for a null state or part, and WriteDocument then stores nothing.
    return WritePartStates(pRoot);
}
