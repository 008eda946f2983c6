// QMFxPrecomputedCuttingPlaneBlock: a precomputed cutting plane in its block
// document.
#include "QMFxPrecomputedCuttingPlaneBlock.h"
#include "QMFxBlockFactory.h"
#include "QMOConvert.h"

// Stores a cutting plane as attributes of the document root, followed by "State" children with
// coloured parts and an optional grid. WriteBlock goes through the base's WriteDocument, which
// calls back into WriteRoot; ReadRoot is reached the same way from the base's ReadBlock. The two
// methods name the same attributes, so a new setting has to be added to both.
QMFX_REGISTER_BLOCK_CLASS(QMFxPrecomputedCuttingPlaneBlock, QMFX_PRECOMPUTED_CUTTING_PLANE)

using namespace QMFxPrecomputedXml;

namespace {
using qmfxblock::Q;
} // namespace

QMFxPrecomputedCuttingPlaneBlock::QMFxPrecomputedCuttingPlaneBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxPrecomputedSurfaceBlock(pDatabase, iID, QMFX_PRECOMPUTED_CUTTING_PLANE),
      m_iCuttingPlaneID(-1),
      m_point(0.0, 0.0, 0.0),
      m_normal(0.0, 0.0, 1.0),
      m_dGridSpacing(0.0),
      m_bUseClipping(false),
      m_bGridLinesVisible(false)
{
}

bool QMFxPrecomputedCuttingPlaneBlock::WriteBlock() { return WriteDocument(QDL_CODE_LOCATION); }

void QMFxPrecomputedCuttingPlaneBlock::ReadRoot(const qdl::XmlElement* pRoot)
{
    const qdl::Vector3<double> origin(0.0, 0.0, 0.0);
    m_iCaseID = GetInt(pRoot, "CaseID", -1);
    m_iCuttingPlaneID = GetInt(pRoot, "CuttingPlaneID", -1);
    m_point = QMFromQdlVec3d(pRoot->getAttributeVec3d(Q("Point"), origin));
    m_normal = QMFromQdlVec3d(pRoot->getAttributeVec3d(Q("Normal"), origin));
    m_iMapScalarResultId = GetInt(pRoot, "MapScalarResultId", -1);
    m_iMapVectorResultId = GetInt(pRoot, "MapVectorResultId", -1);
    m_dGridSpacing = pRoot->getAttributeDouble(Q("GridSpacing"), 0.0);
    // Has to come before the states: it sets the surface colour that is copied below as the
    // default for their parts. Read later, the parts would get the colour the block held before,
    // which is white in a new block.
    m_surface.Read(pRoot);
    m_bUseClipping = pRoot->getAttributeBool(Q("UseClipping"), false);
    m_bGridLinesVisible = pRoot->getAttributeBool(Q("GridLinesVisible"), false);
    m_surface.ReadDrawStyle(pRoot);
    // A part without a colour of its own takes the plane's.
    const QMByteColor planeColor = m_surface.surfaceColor;
    // The lambda runs only inside ReadStates, so the reference to the local colour stays valid.
    ReadStates(pRoot, [&planeColor](const qdl::XmlElement* pElement, QMFxPrecomputedCuttingPlaneState* pState) {
        ReadParts(pElement, pState, &planeColor);
        ReadGrid(pElement, pState);
    });
}

bool QMFxPrecomputedCuttingPlaneBlock::WriteRoot(qdl::XmlElement* pRoot) const
{
    SetInt(pRoot, "CaseID", m_iCaseID);
    SetInt(pRoot, "CuttingPlaneID", m_iCuttingPlaneID);
    pRoot->setAttributeVec3d(Q("Point"), QMToQdlVec3d(m_point));
    pRoot->setAttributeVec3d(Q("Normal"), QMToQdlVec3d(m_normal));
    SetInt(pRoot, "MapScalarResultId", m_iMapScalarResultId);
    SetInt(pRoot, "MapVectorResultId", m_iMapVectorResultId);
    pRoot->setAttributeDouble(Q("GridSpacing"), m_dGridSpacing);
    m_surface.Write(pRoot);
    pRoot->setAttributeBool(Q("UseClipping"), m_bUseClipping);
    pRoot->setAttributeBool(Q("GridLinesVisible"), m_bGridLinesVisible);
    m_surface.WriteDrawStyle(pRoot);
    // Each part's colour is written, even where it equals the plane's. A part that took the
    // plane's colour on reading thus has its own afterwards, and a later SetSurfaceColor does not
    // reach it.
    return WriteStates(pRoot, [](qdl::XmlElement* pElement, const QMFxPrecomputedCuttingPlaneState& state) {
        // A failed part skips the grid and ends the write; a state without a grid still counts as
        // success.
        return WriteParts(pElement, state, true) && WriteGrid(pElement, state);
    });
}
