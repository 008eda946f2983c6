#pragma once
// Beam cross section: the cone: a side surface from the first end's circle of
// OuterDiameter1 to an apex at the second end; OuterDiameter2 only enters the
// outer size. Parameters after the offsets: "OuterDiameter1",
// "OuterDiameter2".

#include "QMOBeamCrossSection.h"

class QMBeamCrossSectionCone : public QMBeamCrossSection {
public:
    QMBeamCrossSectionCone();
    float GetOuterSize() const override;

    float GetOuterDiameter1() const { return m_fOuterDiameter1; }
    float GetOuterDiameter2() const { return m_fOuterDiameter2; }
    int GetNumSlices() const { return m_iNumSlices; }

protected:
    int GetOwnParameters(Parameter* aParameters) override;
    void BuildLocalSurface(float fLength, bool bSeparateVertices, qdl::GeometryBuilderTriangles* pBuilder,
                           std::vector<bool>* pabSecondEnd) const override;

private:
    float m_fOuterDiameter1;
    float m_fOuterDiameter2;
    int m_iNumSlices;
};
