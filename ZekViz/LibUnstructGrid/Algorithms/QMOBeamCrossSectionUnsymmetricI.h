#pragma once
// Beam cross section: the unsymmetric I: flanges of their own widths, placed
// by their parts on the +y side of the web; the bottom flange lies below the
// height, the top flange inside it. Parameters after the offsets: "Height",
// "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom",
// "WidthBottomPos", "ThicknessBottom".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionUnsymmetricI : public QMBeamCrossSection {
public:
    QMBeamCrossSectionUnsymmetricI();

    float GetHeight() const { return m_fHeight; }
    float GetThicknessWeb() const { return m_fThicknessWeb; }
    float GetWidthTop() const { return m_fWidthTop; }
    float GetWidthTopPos() const { return m_fWidthTopPos; }
    float GetThicknessTop() const { return m_fThicknessTop; }
    float GetWidthBottom() const { return m_fWidthBottom; }
    float GetWidthBottomPos() const { return m_fWidthBottomPos; }
    float GetThicknessBottom() const { return m_fThicknessBottom; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    int GetPieces(QMBeamSectionPiece* aPieces) const override;
    bool IsOffsetYAdded() const override;

private:
    float m_fHeight;
    float m_fThicknessWeb;
    float m_fWidthTop;
    float m_fWidthTopPos;
    float m_fThicknessTop;
    float m_fWidthBottom;
    float m_fWidthBottomPos;
    float m_fThicknessBottom;
};
