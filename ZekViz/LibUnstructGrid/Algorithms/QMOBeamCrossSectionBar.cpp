/*
 * Describes a four-sided solid section as a single extruded piece. The base class reads, sets and
 * scales the sizes through the parameter table, and its GenerateSurface sweeps the quadrilateral
 * along the beam.
 */
#include "QMOBeamCrossSectionBar.h"

QMBeamCrossSectionBar::QMBeamCrossSectionBar()
    : QMBeamCrossSection(QM_BEAM_SECTION_BAR), m_fHeight(0.0f), m_fWidthTop(0.0f), m_fWidthBottom(0.0f)
{
}

int QMBeamCrossSectionBar::GetOwnParameters(Parameter* aParameters)
{
    aParameters[0] = Parameter{"Height", &m_fHeight, nullptr};
    aParameters[1] = Parameter{"WidthTop", &m_fWidthTop, nullptr};
    aParameters[2] = Parameter{"WidthBottom", &m_fWidthBottom, nullptr};
    return 3;
}

int QMBeamCrossSectionBar::GetPieces(QMBeamSectionPiece* aPieces) const
{
    // Height 4, WidthTop 2 and WidthBottom 6 give the corners (3, -2), (-3, -2), (1, 2) and (-1,
    // 2).
    const float h = m_fHeight / 2.0f;
    const float b = m_fWidthBottom / 2.0f, t = m_fWidthTop / 2.0f;
    const QMBeamSectionPiece aTable[] = {
        {{{b, -h}, {-b, -h}, {t, h}, {-t, h}}},
    };
    const int iNum = static_cast<int>(sizeof(aTable) / sizeof(aTable[0]));
    for (int p = 0; p < iNum; ++p) aPieces[p] = aTable[p];
    return iNum;
}
