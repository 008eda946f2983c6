#pragma once
// Beam cross section: the channel: a web and two flanges; Orientation 1 puts
// the web at +y. Parameters after the offsets: "Height", "Width",
// "ThicknessWeb", "ThicknessFlange", "Orientation".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionChannel : public QMBeamCrossSection {
public:
    QMBeamCrossSectionChannel();

    float GetHeight() const { return m_fHeight; }
    float GetWidth() const { return m_fWidth; }
    float GetThicknessWeb() const { return m_fThicknessWeb; }
    float GetThicknessFlange() const { return m_fThicknessFlange; }
    int GetOrientation() const { return m_iOrientation; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    int GetPieces(QMBeamSectionPiece* aPieces) const override;

private:
    float m_fHeight;
    float m_fWidth;
    float m_fThicknessWeb;
    float m_fThicknessFlange;
    int m_iOrientation;
};
