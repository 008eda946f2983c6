/*
 * Describes a hollow rectangular section as four quadrilaterals that meet without overlapping. The
 * base class fills the sizes through the parameter table, then asks for the pieces and extrudes
 * each one along the beam.
 */
#include "QMOBeamCrossSectionBox.h"

QMBeamCrossSectionBox::QMBeamCrossSectionBox()
    : QMBeamCrossSection(QM_BEAM_SECTION_BOX), m_fHeight(0.0f), m_fWidth(0.0f), m_fThicknessTop(0.0f),
      m_fThicknessWebs(0.0f), m_fThicknessBottom(0.0f)
{
}

int QMBeamCrossSectionBox::GetOwnParameters(Parameter* aParameters)
{
    aParameters[0] = Parameter{"Height", &m_fHeight, nullptr};
    aParameters[1] = Parameter{"Width", &m_fWidth, nullptr};
    aParameters[2] = Parameter{"ThicknessTop", &m_fThicknessTop, nullptr};
    aParameters[3] = Parameter{"ThicknessWebs", &m_fThicknessWebs, nullptr};
    aParameters[4] = Parameter{"ThicknessBottom", &m_fThicknessBottom, nullptr};
    return 5;
}

int QMBeamCrossSectionBox::GetPieces(QMBeamSectionPiece* aPieces) const
{
    const float h = m_fHeight / 2.0f;
    // i is the inner face of a web: Width 10 and ThicknessWebs 1 give w = 5 and i = 4. The webs
    // take the full height, and the plates span only -4 to 4 between them.
    const float w = m_fWidth / 2.0f, i = w - m_fThicknessWebs;
    const QMBeamSectionPiece aTable[] = {
        {{{w, -h}, {i, -h}, {w, h}, {i, h}}},                                               // web at +y
        {{{-i, -h}, {-w, -h}, {-i, h}, {-w, h}}},                                           // web at -y
        {{{i, h - m_fThicknessTop}, {-i, h - m_fThicknessTop}, {i, h}, {-i, h}}},           // top plate
        {{{i, -h}, {-i, -h}, {i, -h + m_fThicknessBottom}, {-i, -h + m_fThicknessBottom}}}, // bottom plate
    };
    const int iNum = static_cast<int>(sizeof(aTable) / sizeof(aTable[0]));
    for (int p = 0; p < iNum; ++p) aPieces[p] = aTable[p];
    return iNum;
}
