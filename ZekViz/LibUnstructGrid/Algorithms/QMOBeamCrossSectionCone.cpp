/*
 * Builds the side surface of a cone around the local +z axis, with its base at z = 0, and records
 * for each vertex which end it belongs to. The base class then places the surface on the beam and
 * turns the flags into end tags.
 */
#include "QMOBeamCrossSectionCone.h"

#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryUtils.h"

QMBeamCrossSectionCone::QMBeamCrossSectionCone()
    : QMBeamCrossSection(QM_BEAM_SECTION_CONE), m_fOuterDiameter1(0.0f), m_fOuterDiameter2(0.0f),
      m_iNumSlices(QM_BEAM_SECTION_NUM_SLICES)
{
}

float QMBeamCrossSectionCone::GetOuterSize() const
{
    return m_fOuterDiameter1 > m_fOuterDiameter2 ? m_fOuterDiameter1 : m_fOuterDiameter2;
}

int QMBeamCrossSectionCone::GetOwnParameters(Parameter* aParameters)
{
    aParameters[0] = Parameter{"OuterDiameter1", &m_fOuterDiameter1, nullptr};
    aParameters[1] = Parameter{"OuterDiameter2", &m_fOuterDiameter2, nullptr};
    return 2;
}

void QMBeamCrossSectionCone::BuildLocalSurface(float fLength, bool bSeparateVertices,
                                               qdl::GeometryBuilderTriangles* pBuilder,
                                               std::vector<bool>* pabSecondEnd) const
{
    // The count also divides ring from apexes below, so it must be the same number that createCone
    // receives.
    const unsigned int n = m_iNumSlices > 0 ? static_cast<unsigned int>(m_iNumSlices) : 0;
    const unsigned int uFirst = pBuilder->vertexCount();
    qdl::GeometryUtils::createCone(m_fOuterDiameter1 / 2.0f, fLength, n, true, false, false, pBuilder);
    // The base ring, then one apex per slice.
    const unsigned int uAdded = pBuilder->vertexCount() - uFirst;
    // With 8 slices, vertices 0 to 7 form the ring at the first end and those from 8 on lie at the
    // second.
    for (unsigned int i = 0; i < uAdded; ++i) pabSecondEnd->push_back(i >= n);
    (void)bSeparateVertices;
}
