/*
 * Describes a section of two flanges joined by a web as three rectangles centred on y = 0. The
 * base class fills the six sizes through the parameter table and extrudes each rectangle along the
 * beam.
 */
#include "QMOBeamCrossSectionIORH.h"

QMBeamCrossSectionIORH::QMBeamCrossSectionIORH()
    : QMBeamCrossSection(QM_BEAM_SECTION_IORH), m_fHeight(0.0f), m_fWidthTop(0.0f), m_fThicknessTop(0.0f),
      m_fThicknessWeb(0.0f), m_fWidthBottom(0.0f), m_fThicknessBottom(0.0f)
{
}

int QMBeamCrossSectionIORH::GetOwnParameters(Parameter* aParameters)
{
    aParameters[0] = Parameter{"Height", &m_fHeight, nullptr};
    aParameters[1] = Parameter{"WidthTop", &m_fWidthTop, nullptr};
    aParameters[2] = Parameter{"ThicknessTop", &m_fThicknessTop, nullptr};
    aParameters[3] = Parameter{"ThicknessWeb", &m_fThicknessWeb, nullptr};
    aParameters[4] = Parameter{"WidthBottom", &m_fWidthBottom, nullptr};
    aParameters[5] = Parameter{"ThicknessBottom", &m_fThicknessBottom, nullptr};
    return 6;
}

int QMBeamCrossSectionIORH::GetPieces(QMBeamSectionPiece* aPieces) const
{
    // Flange thickness is measured inward from the outer faces, so Height is the overall height.
    // Height 10, ThicknessTop 2 and ThicknessBottom 1 put the top flange at z = 3 to 5 and the
    // bottom one at -5 to -4.
    const float h = m_fHeight / 2.0f;
    const float b = m_fWidthBottom / 2.0f, t = m_fWidthTop / 2.0f, w = m_fThicknessWeb / 2.0f;
    const QMBeamSectionPiece aTable[] = {
        {{{b, -h}, {-b, -h}, {b, -h + m_fThicknessBottom}, {-b, -h + m_fThicknessBottom}}}, // bottom flange
        {{{t, h - m_fThicknessTop}, {-t, h - m_fThicknessTop}, {t, h}, {-t, h}}},           // top flange
        {{{w, -h}, {-w, -h}, {w, h}, {-w, h}}},                                             // web
    };
    const int iNum = static_cast<int>(sizeof(aTable) / sizeof(aTable[0]));
    for (int p = 0; p < iNum; ++p) aPieces[p] = aTable[p];
    return iNum;
}
