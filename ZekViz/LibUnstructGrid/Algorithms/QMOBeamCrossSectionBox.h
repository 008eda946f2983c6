#pragma once
// Beam cross section: the hollow box: two webs, a top and a bottom plate
// between them. Parameters after the offsets: "Height", "Width",
// "ThicknessTop", "ThicknessWebs", "ThicknessBottom".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionBox : public QMBeamCrossSection {
public:
    QMBeamCrossSectionBox();

    float GetHeight() const { return m_fHeight; }
    float GetWidth() const { return m_fWidth; }
    float GetThicknessTop() const { return m_fThicknessTop; }
    float GetThicknessWebs() const { return m_fThicknessWebs; }
    float GetThicknessBottom() const { return m_fThicknessBottom; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    int GetPieces(QMBeamSectionPiece* aPieces) const override;

private:
    float m_fHeight;
    float m_fWidth;
    float m_fThicknessTop;
    float m_fThicknessWebs;
    float m_fThicknessBottom;
};
