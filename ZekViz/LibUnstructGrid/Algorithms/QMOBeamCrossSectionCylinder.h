#pragma once
// Beam cross section: the solid round section: an open tube of the outer
// diameter. Parameters after the offsets: "OuterDiameter".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionCylinder : public QMBeamCrossSection {
public:
    QMBeamCrossSectionCylinder();
    float GetOuterSize() const override;

    float GetOuterDiameter() const { return m_fOuterDiameter; }
    int GetNumSlices() const { return m_iNumSlices; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    void BuildLocalSurface(float fLength, bool bSeparateVertices, qdl::GeometryBuilderTriangles* pBuilder,
                           std::vector<bool>* pabSecondEnd) const override;

private:
    float m_fOuterDiameter;
    int m_iNumSlices;
};
