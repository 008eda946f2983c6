// The beam cross-section base: parameter lists, the surface of the
// box-shaped and the circular sections, and the factory.
#include "QMOBeamCrossSection.h"
#include "QMOBeamCrossSectionBar.h"
#include "QMOBeamCrossSectionBox.h"
#include "QMOBeamCrossSectionChannel.h"
#include "QMOBeamCrossSectionCone.h"
#include "QMOBeamCrossSectionCylinder.h"
#include "QMOBeamCrossSectionIORH.h"
#include "QMOBeamCrossSectionL.h"
#include "QMOBeamCrossSectionPipe.h"
#include "QMOBeamCrossSectionUnsymmetricI.h"
#include "QMOConvert.h"

#include "qdlAssert.h"
#include "qdlGeometryBuilderTriangles.h"
#include "qdlGeometryUtils.h"
#include "qdlMath.h"
#include "qdlMatrix4.h"

#include <string>

namespace {

const int kBeamSectionMaxParameters = 8;
const int kBeamSectionMaxPieces = 4;

// Appends the builder's triangles, offset by the caller's vertex count, and
// its vertices, each mapped by pPlacement where given.
void beamSectionAppendSurface(const qdl::GeometryBuilderTriangles& builder, const qdl::Matrix4<float>* pPlacement,
                              QMIntArray* paiTriangles, std::vector<qdl::Vector3<float>>* paVertices)
{
    // Taken before any vertex is pushed, because the builder counts its vertices from 0. With 24
    // vertices already in the list, the builder's index 0 becomes 24.
    const int iBase = static_cast<int>(paVertices->size());
    const qdl::ref<qdl::UIntArray> triangles = builder.triangles();
    for (size_t i = 0; i < triangles->size(); ++i) paiTriangles->Append(iBase + static_cast<int>(triangles->get(i)));
    const qdl::ref<qdl::Vec3fArray> vertices = builder.vertices();
    for (size_t i = 0; i < vertices->size(); ++i) {
        qdl::Vector3<float> v = vertices->get(i);
        if (pPlacement) v.transformPoint(*pPlacement);
        paVertices->push_back(v);
    }
}

// One piece of a box-shaped section between the two ends: the corners of each
// end run around the loop A, B, D, C; 24 vertices and their end tags.
void AddBeamSegmentBox(const QMVector& A1, const QMVector& B1, const QMVector& C1, const QMVector& D1,
                       const QMVector& A2, const QMVector& B2, const QMVector& C2, const QMVector& D2,
                       qdl::GeometryBuilder* pBuilder, int iEndTag1, int iEndTag2, QMIntArray* paiVertexTags)
{
    // The last two corners of each end are swapped in the call: a piece stores its corners as two
    // rows, A B and C D, and passing them in that order would make the outline cross itself.
    qdl::GeometryUtils::createBox(QMToQdlVec3f(A1), QMToQdlVec3f(B1), QMToQdlVec3f(D1), QMToQdlVec3f(C1),
                                  QMToQdlVec3f(A2), QMToQdlVec3f(B2), QMToQdlVec3f(D2), QMToQdlVec3f(C2), pBuilder);
    // The tags follow the order in which createBox emits its vertices: four for each end face,
    // then four for each of the four sides, 8 + 16 = 24. Nothing compares the counts on this
    // route, so a change in that order would silently attach the wrong end's tag.
    for (int i = 0; i < 4; ++i) paiVertexTags->Append(iEndTag1);
    for (int i = 0; i < 4; ++i) paiVertexTags->Append(iEndTag2);
    for (int side = 0; side < 4; ++side) {
        paiVertexTags->Append(iEndTag2);
        paiVertexTags->Append(iEndTag1);
        paiVertexTags->Append(iEndTag1);
        paiVertexTags->Append(iEndTag2);
    }
}

// The local +z axis turned onto the beam and moved to its first end. An axis
// exactly along -z is a half turn about x (the general formula would give
// the reflection -I there).
qdl::Matrix4<float> beamSectionPlacement(const QMVector& E1, const QMVector& E2)
{
    const qdl::Vector3<float> d = QMToQdlVec3f((E2 - E1).GetNormalized());
    const qdl::Vector3<float> zAxis(0, 0, 1);
    qdl::Matrix4<float> m;
    // The comparison is exact on purpose: only the precise opposite direction makes the cross
    // product vanish while the angle is a half turn. Any other direction has a usable axis or,
    // along +z, a zero angle.
    if (d.x() == 0.0f && d.y() == 0.0f && d.z() == -1.0f) {
        m = qdl::Matrix4<float>::fromRotation(qdl::Vector3<float>(1, 0, 0), qdl::Math::PI_F);
    } else {
        // The axis is perpendicular to both directions and the angle lies between them. For a beam
        // along +x the axis is (0, 1, 0) and the angle a quarter turn, which carries +z onto +x.
        m = qdl::Matrix4<float>::fromRotation(zAxis.cross(d), qdl::Math::acos(zAxis.dot(d)));
    }
    // Set after the rotation, since both branches assign the whole matrix and would discard an
    // earlier translation.
    m.setTranslation(QMToQdlVec3f(E1));
    return m;
}

} // namespace

QMBeamCrossSection::QMBeamCrossSection(int iType) : QMElementExpansion(0, iType), m_fOffsetY(0.0f), m_fOffsetZ(0.0f) {}

QMBeamCrossSection::~QMBeamCrossSection() {}

int QMBeamCrossSection::OwnParameters(Parameter* aParameters) const
{
    // The table points at this section's fields; the const callers only read them.
    return const_cast<QMBeamCrossSection*>(this)->GetOwnParameters(aParameters);
}

// Reads the fields through the same table that SetValues writes through, so the values come out in
// the order in which they are accepted. A null float pointer marks an int parameter, which is
// converted.
QMFloatArray QMBeamCrossSection::GetOwnValues() const
{
    Parameter aParameters[kBeamSectionMaxParameters];
    const int iNum = OwnParameters(aParameters);
    QMFloatArray afValues;
    if (iNum > 0) afValues.Alloc(iNum);
    for (int i = 0; i < iNum; ++i) {
        const Parameter& p = aParameters[i];
        afValues.Add(p.pfValue ? *p.pfValue : static_cast<float>(*p.piValue));
    }
    return afValues;
}

// Names and values are gathered in separate passes over the same table, so the two lists stay
// parallel. The values, offsets first, form a list that SetValues can take back.
void QMBeamCrossSection::GetParameters(QMStringArray* pasNames, QMFloatArray* pafValues) const
{
    QDL_ASSERT(pasNames && pafValues);
    if (!pasNames || !pafValues) return;
    pasNames->Append(QMString("OffsetY"));
    pasNames->Append(QMString("OffsetZ"));
    pafValues->Append(m_fOffsetY);
    pafValues->Append(m_fOffsetZ);

    Parameter aParameters[kBeamSectionMaxParameters];
    const int iNum = OwnParameters(aParameters);
    for (int i = 0; i < iNum; ++i) pasNames->Append(QMString(aParameters[i].szName));
    const QMFloatArray afOwn = GetOwnValues();
    for (int i = 0; i < afOwn.GetNumItems(); ++i) pafValues->Append(afOwn.Get(i));
}

void QMBeamCrossSection::SetValues(const QMFloatArray& afValues)
{
    Parameter aParameters[kBeamSectionMaxParameters];
    const int iNum = GetOwnParameters(aParameters);
    const int iNeeded = 2 + iNum;
    const int iPresent = afValues.GetNumItems();
    const std::string sCondition = "afValues.GetNumItems() >= " + std::to_string(iNeeded);
    QDL_ASSERT_EXPR(iPresent >= iNeeded, sCondition.c_str());

    // Only the values present are read.
    if (iPresent > 0) m_fOffsetY = afValues.Get(0);
    if (iPresent > 1) m_fOffsetZ = afValues.Get(1);
    // Both limits matter: surplus values are ignored, and parameters without a value keep what
    // they held. A bar given four values gets its offsets, Height and WidthTop, while WidthBottom
    // is unchanged.
    for (int i = 0; i < iNum && 2 + i < iPresent; ++i) {
        const float fValue = afValues.Get(2 + i);
        if (aParameters[i].pfValue) {
            *aParameters[i].pfValue = fValue;
        } else {
            *aParameters[i].piValue = static_cast<int>(fValue);
        }
    }
}

void QMBeamCrossSection::Scale(float fScale)
{
    m_fOffsetY *= fScale;
    m_fOffsetZ *= fScale;
    Parameter aParameters[kBeamSectionMaxParameters];
    const int iNum = GetOwnParameters(aParameters);
    for (int i = 0; i < iNum; ++i) {
        // Int parameters are skipped because they select rather than measure: scaling the
        // channel's Orientation could flip its web to the other side. Slice counts are not in the
        // table, so they stay as well.
        if (aParameters[i].pfValue) *aParameters[i].pfValue *= fScale;
    }
}

float QMBeamCrossSection::GetOuterSize() const { return -1.0f; }

// Zero pieces sends GenerateSurface down the route for circular sections. A shape therefore has to
// override either this method or BuildLocalSurface, or its surface stays empty.
int QMBeamCrossSection::GetPieces(QMBeamSectionPiece* /*aPieces*/) const { return 0; }

bool QMBeamCrossSection::IsOffsetYAdded() const { return false; }

void QMBeamCrossSection::BuildLocalSurface(float /*fLength*/, bool /*bSeparateVertices*/,
                                           qdl::GeometryBuilderTriangles* /*pBuilder*/,
                                           std::vector<bool>* /*pabSecondEnd*/) const
{
}

void QMBeamCrossSection::AddWall(float fRadius, float fLength, int iNumSlices, bool bSeparateVertices,
                                 qdl::GeometryBuilder* pBuilder, std::vector<bool>* pabSecondEnd)
{
    // A negative count becomes 0 here, as a direct cast would wrap it to a huge unsigned number.
    const unsigned int n = iNumSlices > 0 ? static_cast<unsigned int>(iNumSlices) : 0;
    const unsigned int uFirst = pBuilder->vertexCount();
    if (bSeparateVertices) {
        qdl::GeometryUtils::createFacetedCylinder(fRadius, fRadius, fLength, 0, 0, n, true, false, false, 1, pBuilder);
    } else {
        qdl::GeometryUtils::createCylinder(fRadius, fRadius, fLength, 0, 0, n, true, false, false, 1, pBuilder);
    }
    const unsigned int uAdded = pBuilder->vertexCount() - uFirst;
    for (unsigned int i = 0; i < uAdded; ++i) {
        // With separate quads, each group of four has its far corners at positions 2 and 3. With
        // shared rings the second half is far: of 16 vertices, 0 to 7 are near and 8 to 15 far.
        // The index counts only the vertices added here, so earlier content of the builder does
        // not shift the pattern.
        pabSecondEnd->push_back(bSeparateVertices ? i % 4 >= 2 : i >= uAdded / 2);
    }
}

// Swapping the last two indices of each triangle reverses its winding and so the side it faces.
// With the part's first vertex landing at 32, triangle (0, 1, 2) becomes (32, 34, 33). The
// vertices keep their order, so end tags recorded for the part remain valid.
void QMBeamCrossSection::AddTurnedOver(const qdl::GeometryBuilderTriangles& part, qdl::GeometryBuilder* pBuilder)
{
    const unsigned int f = pBuilder->appendVertices(*part.vertices());
    const qdl::ref<qdl::UIntArray> triangles = part.triangles();
    for (size_t t = 0; t + 2 < triangles->size(); t += 3) {
        pBuilder->appendTriangle(f + triangles->get(t), f + triangles->get(t + 2), f + triangles->get(t + 1));
    }
}

void QMBeamCrossSection::SetOffsets(float fOffsetY, float fOffsetZ)
{
    m_fOffsetY = fOffsetY;
    m_fOffsetZ = fOffsetZ;
}

// Takes one of two routes. Shapes with pieces are placed corner by corner in a frame built from
// the beam axis and direction; the others are built around +z and then moved as a whole. Both
// append exactly one tag per vertex, and bSeparateVertices matters only on the second route.
void QMBeamCrossSection::GenerateSurface(const QMVector& node1, const QMVector& node2, const QMVector& direction,
                                         const QMVector& eccentricity1, const QMVector& eccentricity2,
                                         float fEccentricityScale, int iEndTag1, int iEndTag2, QMIntArray* paiTriangles,
                                         std::vector<qdl::Vector3<float>>* paVertices, QMIntArray* paiVertexTags,
                                         bool bSeparateVertices) const
{
    QDL_ASSERT(paiTriangles && paVertices && paiVertexTags);
    if (!paiTriangles || !paVertices || !paiVertexTags) return;

    const QMVector E1 = node1 + static_cast<double>(fEccentricityScale) * eccentricity1;
    const QMVector E2 = node2 + static_cast<double>(fEccentricityScale) * eccentricity2;
    qdl::GeometryBuilderTriangles builder;

    QMBeamSectionPiece aPieces[kBeamSectionMaxPieces];
    const int iNumPieces = GetPieces(aPieces);
    if (iNumPieces > 0) {
        QMVector ex = E2 - E1;
        ex.Normalize();
        // Builds a right-handed frame: with the beam along +x and direction +z, ey is +y and ez is
        // +z again. The direction need not be perpendicular to the beam, but it must not be
        // parallel to it, as the cross product is then zero. ez needs no normalizing, being the
        // product of two perpendicular unit vectors.
        QMVector ey = Cross(direction, ex);
        ey.Normalize();
        const QMVector ez = Cross(ex, ey);
        // OffsetZ is subtracted for all shapes, while the sign of OffsetY is the shape's choice. A
        // corner at z = 5 with OffsetZ = 2 ends up 3 along ez.
        const float fOffsetY = IsOffsetYAdded() ? m_fOffsetY : -m_fOffsetY;
        // The corner (y, z) of a piece at the end E.
        const auto place = [&](const QMVector& E, const float* afCorner) {
            return E + static_cast<double>(afCorner[0] + fOffsetY) * ey +
                   static_cast<double>(afCorner[1] - m_fOffsetZ) * ez;
        };
        for (int p = 0; p < iNumPieces; ++p) {
            const float(*c)[2] = aPieces[p].afCorners;
            AddBeamSegmentBox(place(E1, c[0]), place(E1, c[1]), place(E1, c[2]), place(E1, c[3]), place(E2, c[0]),
                              place(E2, c[1]), place(E2, c[2]), place(E2, c[3]), &builder, iEndTag1, iEndTag2,
                              paiVertexTags);
        }
        // No placement matrix is passed, because the corners were already computed at their final
        // positions.
        beamSectionAppendSurface(builder, nullptr, paiTriangles, paVertices);
        return;
    }

    std::vector<bool> abSecondEnd;
    // The direction argument plays no part on this route: the turn of the slices about the axis
    // follows from the placement rotation alone.
    BuildLocalSurface(static_cast<float>((E2 - E1).GetLength()), bSeparateVertices, &builder, &abSecondEnd);
    // A shape that built nothing leaves all three output lists as they were.
    if (builder.vertexCount() == 0) return;
    const qdl::Matrix4<float> placement = beamSectionPlacement(E1, E2);
    beamSectionAppendSurface(builder, &placement, paiTriangles, paVertices);
    QDL_ASSERT(abSecondEnd.size() == builder.vertexCount());
    for (unsigned int i = 0; i < builder.vertexCount(); ++i) {
        // The size test keeps the read in range if a shape recorded too few flags; vertices
        // without one get the first end's tag, so tags and vertices still match in number.
        paiVertexTags->Append(i < abSecondEnd.size() && abSecondEnd[i] ? iEndTag2 : iEndTag1);
    }
}

// Creates the shape with its default fields and then fills them through SetValues. A list that is
// too short still yields a section, so null tells the caller about the type code only, not about
// the values.
QMBeamCrossSection* QMCreateBeamCrossSection(int iType, const QMFloatArray& afValues)
{
    QMBeamCrossSection* pSection = nullptr;
    switch (iType) {
    case QM_BEAM_SECTION_IORH: pSection = new QMBeamCrossSectionIORH; break;
    case QM_BEAM_SECTION_PIPE: pSection = new QMBeamCrossSectionPipe; break;
    case QM_BEAM_SECTION_BOX: pSection = new QMBeamCrossSectionBox; break;
    case QM_BEAM_SECTION_CYLINDER: pSection = new QMBeamCrossSectionCylinder; break;
    case QM_BEAM_SECTION_L: pSection = new QMBeamCrossSectionL; break;
    case QM_BEAM_SECTION_CHANNEL: pSection = new QMBeamCrossSectionChannel; break;
    case QM_BEAM_SECTION_BAR: pSection = new QMBeamCrossSectionBar; break;
    case QM_BEAM_SECTION_UNSYMMETRIC_I: pSection = new QMBeamCrossSectionUnsymmetricI; break;
    case QM_BEAM_SECTION_CONE: pSection = new QMBeamCrossSectionCone; break;
    case QM_BEAM_SECTION_UNDEFINED: QDL_FAIL_MSG("Unhandled cross section type"); return nullptr;
    default: return nullptr;
    }
    pSection->SetValues(afValues);
    return pSection;
}
