#pragma once
// Beam cross section: the I or H section: two flanges and a web through both.
// Parameters after the offsets: "Height", "WidthTop", "ThicknessTop",
// "ThicknessWeb", "WidthBottom", "ThicknessBottom".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionIORH : public QMBeamCrossSection {
public:
    QMBeamCrossSectionIORH();

    float GetHeight() const { return m_fHeight; }
    float GetWidthTop() const { return m_fWidthTop; }
    float GetThicknessTop() const { return m_fThicknessTop; }
    float GetThicknessWeb() const { return m_fThicknessWeb; }
    float GetWidthBottom() const { return m_fWidthBottom; }
    float GetThicknessBottom() const { return m_fThicknessBottom; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    int GetPieces(QMBeamSectionPiece* aPieces) const override;

private:
    float m_fHeight;
    float m_fWidthTop;
    float m_fThicknessTop;
    float m_fThicknessWeb;
    float m_fWidthBottom;
    float m_fThicknessBottom;
};
