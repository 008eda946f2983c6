/*
 * Builds a round section as a single outer wall without end faces, leaving both the vertices and
 * their end flags to the base class's AddWall.
 */
#include "QMOBeamCrossSectionCylinder.h"

#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryUtils.h"

QMBeamCrossSectionCylinder::QMBeamCrossSectionCylinder()
    : QMBeamCrossSection(QM_BEAM_SECTION_CYLINDER), m_fOuterDiameter(0.0f), m_iNumSlices(QM_BEAM_SECTION_NUM_SLICES)
{
}

float QMBeamCrossSectionCylinder::GetOuterSize() const { return m_fOuterDiameter / 2.0f; }

int QMBeamCrossSectionCylinder::GetOwnParameters(Parameter* aParameters)
{
    // The slice count is left out of this table, so SetValues and Scale do not touch it and
    // GetParameters does not list it.
    aParameters[0] = Parameter{"OuterDiameter", &m_fOuterDiameter, nullptr};
    return 1;
}

void QMBeamCrossSectionCylinder::BuildLocalSurface(float fLength, bool bSeparateVertices,
                                                   qdl::GeometryBuilderTriangles* pBuilder,
                                                   std::vector<bool>* pabSecondEnd) const
{
    AddWall(m_fOuterDiameter / 2.0f, fLength, m_iNumSlices, bSeparateVertices, pBuilder, pabSecondEnd);
}
