#include "QMOBeamCrossSectionUnsymmetricI.h"

QMBeamCrossSectionUnsymmetricI::QMBeamCrossSectionUnsymmetricI()
    : QMBeamCrossSection(QM_BEAM_SECTION_UNSYMMETRIC_I), m_fHeight(0.0f), m_fThicknessWeb(0.0f), m_fWidthTop(0.0f),
      m_fWidthTopPos(0.0f), m_fThicknessTop(0.0f), m_fWidthBottom(0.0f), m_fWidthBottomPos(0.0f),
      m_fThicknessBottom(0.0f)
{
}

int QMBeamCrossSectionUnsymmetricI::GetOwnParameters(Parameter* aParameters)
{
    // The entries hold addresses of members, so the table must not outlive this object, and the
    // returned count has to match the entries filled.
    aParameters[0] = Parameter{"Height", &m_fHeight, nullptr};
    aParameters[1] = Parameter{"ThicknessWeb", &m_fThicknessWeb, nullptr};
    aParameters[2] = Parameter{"WidthTop", &m_fWidthTop, nullptr};
    aParameters[3] = Parameter{"WidthTopPos", &m_fWidthTopPos, nullptr};
    aParameters[4] = Parameter{"ThicknessTop", &m_fThicknessTop, nullptr};
    aParameters[5] = Parameter{"WidthBottom", &m_fWidthBottom, nullptr};
    aParameters[6] = Parameter{"WidthBottomPos", &m_fWidthBottomPos, nullptr};
    aParameters[7] = Parameter{"ThicknessBottom", &m_fThicknessBottom, nullptr};
    return 8;
}

int QMBeamCrossSectionUnsymmetricI::GetPieces(QMBeamSectionPiece* aPieces) const
{
    const float h = m_fHeight / 2.0f;
    // The Pos value is the share of the flange on the positive side: width 6 with position 4 runs
    // from -2 to 4.
    const float bp = m_fWidthBottomPos, bn = -(m_fWidthBottom - m_fWidthBottomPos);
    const float tp = m_fWidthTopPos, tn = -(m_fWidthTop - m_fWidthTopPos);
    const float w = m_fThicknessWeb / 2.0f;
    const QMBeamSectionPiece aTable[] = {
        {{{bp, -h}, {bn, -h}, {bp, -h - m_fThicknessBottom}, {bn, -h - m_fThicknessBottom}}}, // bottom flange
        {{{tp, h}, {tn, h}, {tp, h - m_fThicknessTop}, {tn, h - m_fThicknessTop}}},           // top flange
        {{{w, -h}, {-w, -h}, {w, h}, {-w, h}}},                                               // web
    };
    const int iNum = static_cast<int>(sizeof(aTable) / sizeof(aTable[0]));
    for (int p = 0; p < iNum; ++p) aPieces[p] = aTable[p];
    return iNum;
}

bool QMBeamCrossSectionUnsymmetricI::IsOffsetYAdded() const { return true; }
