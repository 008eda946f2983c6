/*
 * Describes a section open to one side as three pieces, with one table for each side the web can
 * be on. The orientation is an int parameter, so the base class truncates it when setting and
 * leaves it alone when scaling.
 */
#include "QMOBeamCrossSectionChannel.h"

QMBeamCrossSectionChannel::QMBeamCrossSectionChannel()
    : QMBeamCrossSection(QM_BEAM_SECTION_CHANNEL), m_fHeight(0.0f), m_fWidth(0.0f), m_fThicknessWeb(0.0f),
      m_fThicknessFlange(0.0f), m_iOrientation(0)
{
}

int QMBeamCrossSectionChannel::GetOwnParameters(Parameter* aParameters)
{
    aParameters[0] = Parameter{"Height", &m_fHeight, nullptr};
    aParameters[1] = Parameter{"Width", &m_fWidth, nullptr};
    aParameters[2] = Parameter{"ThicknessWeb", &m_fThicknessWeb, nullptr};
    aParameters[3] = Parameter{"ThicknessFlange", &m_fThicknessFlange, nullptr};
    aParameters[4] = Parameter{"Orientation", nullptr, &m_iOrientation};
    return 5;
}

int QMBeamCrossSectionChannel::GetPieces(QMBeamSectionPiece* aPieces) const
{
    const float h = m_fHeight / 2.0f;
    // i is the web's inner face and g the flanges' inner face. Height 10 and ThicknessFlange 1
    // give h = 5 and g = 4, so the flanges cover 4 to 5 and -5 to -4.
    const float w = m_fWidth / 2.0f, i = w - m_fThicknessWeb, g = h - m_fThicknessFlange;
    const QMBeamSectionPiece aFirst[] = {
        {{{w, -h}, {i, -h}, {w, h}, {i, h}}},     // web
        {{{i, g}, {-w, g}, {i, h}, {-w, h}}},     // top flange
        {{{i, -h}, {-w, -h}, {i, -g}, {-w, -g}}}, // bottom flange
    };
    const QMBeamSectionPiece aSecond[] = {
        {{{-w, -h}, {-i, -h}, {-w, h}, {-i, h}}}, // web
        {{{w, g}, {-i, g}, {w, h}, {-i, h}}},     // top flange
        {{{w, -h}, {-i, -h}, {w, -g}, {-i, -g}}}, // bottom flange
    };
    // Every value other than 1, including the initial 0, puts the web at -y.
    const QMBeamSectionPiece* aTable = m_iOrientation == 1 ? aFirst : aSecond;
    const int iNum = 3;
    for (int p = 0; p < iNum; ++p) aPieces[p] = aTable[p];
    return iNum;
}
