#pragma once
// Beam cross section: the solid bar: a trapezoid of two widths. Parameters
// after the offsets: "Height", "WidthTop", "WidthBottom".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionBar : public QMBeamCrossSection {
public:
    QMBeamCrossSectionBar();

    float GetHeight() const { return m_fHeight; }
    float GetWidthTop() const { return m_fWidthTop; }
    float GetWidthBottom() const { return m_fWidthBottom; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    int GetPieces(QMBeamSectionPiece* aPieces) const override;

private:
    float m_fHeight;
    float m_fWidthTop;
    float m_fWidthBottom;
};
