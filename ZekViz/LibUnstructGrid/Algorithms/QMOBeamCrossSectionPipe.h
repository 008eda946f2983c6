#pragma once
// Beam cross section: the pipe: outer and inner wall closed by an annulus at
// each end. Parameters after the offsets: "OuterDiameter", "Thickness".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionPipe : public QMBeamCrossSection {
public:
    QMBeamCrossSectionPipe();
    float GetOuterSize() const override;

    float GetOuterDiameter() const { return m_fOuterDiameter; }
    float GetThickness() const { return m_fThickness; }
    int GetNumSlices() const { return m_iNumSlices; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    void BuildLocalSurface(float fLength, bool bSeparateVertices, qdl::GeometryBuilderTriangles* pBuilder,
                           std::vector<bool>* pabSecondEnd) const override;

private:
    float m_fOuterDiameter;
    float m_fThickness;
    int m_iNumSlices;
};
