/*
 * Builds a closed tube from four parts around the local +z axis: outer wall, inner wall, near
 * annulus and far annulus. Each part adds its vertices to the builder and its flags to the end
 * list, and the two must grow in the same order, because the base class matches them by index.
 */
#include "QMOBeamCrossSectionPipe.h"

#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryUtils.h"
#include "qdlMatrix4.h"

QMBeamCrossSectionPipe::QMBeamCrossSectionPipe()
    : QMBeamCrossSection(QM_BEAM_SECTION_PIPE), m_fOuterDiameter(0.0f), m_fThickness(0.0f),
      m_iNumSlices(QM_BEAM_SECTION_NUM_SLICES)
{
}

float QMBeamCrossSectionPipe::GetOuterSize() const { return m_fOuterDiameter; }

int QMBeamCrossSectionPipe::GetOwnParameters(Parameter* aParameters)
{
    aParameters[0] = Parameter{"OuterDiameter", &m_fOuterDiameter, nullptr};
    aParameters[1] = Parameter{"Thickness", &m_fThickness, nullptr};
    return 2;
}

void QMBeamCrossSectionPipe::BuildLocalSurface(float fLength, bool bSeparateVertices,
                                               qdl::GeometryBuilderTriangles* pBuilder,
                                               std::vector<bool>* pabSecondEnd) const
{
    const float fOuter = m_fOuterDiameter / 2.0f;
    // OuterDiameter 10 and Thickness 1 give radii 5 and 4.
    const float fInner = fOuter - m_fThickness;
    const unsigned int n = m_iNumSlices > 0 ? static_cast<unsigned int>(m_iNumSlices) : 0;
    AddWall(fOuter, fLength, m_iNumSlices, bSeparateVertices, pBuilder, pabSecondEnd);

    // The inner wall and the far annulus are turned over, so that every face
    // points out of the material.
    qdl::GeometryBuilderTriangles innerWall;
    // The flags go straight to the shared list while the vertices wait in a separate builder, so
    // the inner wall must be appended before the ring is created.
    AddWall(fInner, fLength, m_iNumSlices, bSeparateVertices, &innerWall, pabSecondEnd);
    AddTurnedOver(innerWall, pBuilder);

    qdl::GeometryUtils::createRing(fOuter, fInner, n, pBuilder);
    pabSecondEnd->insert(pabSecondEnd->end(), 2 * static_cast<size_t>(n), false);

    qdl::GeometryBuilderTriangles farFace;
    qdl::GeometryUtils::createRing(fOuter, fInner, n, &farFace);
    // With no vertices, the unsigned count minus 1 would wrap round to a huge last index.
    if (farFace.vertexCount() > 0) {
        farFace.transformVertices(0, farFace.vertexCount() - 1,
                                  qdl::Matrix4<float>::fromTranslation(qdl::Vector3<float>(0, 0, fLength)));
    }
    AddTurnedOver(farFace, pBuilder);
    pabSecondEnd->insert(pabSecondEnd->end(), farFace.vertexCount(), true);
}
