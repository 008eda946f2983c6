#pragma once
// Beam cross sections: the shape of a beam element's section, and the
// triangle surface of one beam element swept straight from its first end to
// its second. Nine shapes derive from QMBeamCrossSection (type codes 0 to 8);
// QMCreateBeamCrossSection makes one from its code and parameter values.
//
// Every shape lists its own parameters after the two offsets "OffsetY" and
// "OffsetZ"; SetValues reads a list in that order. The box-shaped sections
// are made of quadrilateral pieces extruded along the beam, the circular ones
// (cylinder, pipe, cone) are built around the local +z axis and then placed.

#include "QMOArray.h"
#include "QMOElementExpansion.h"
#include "QMOVector.h"

#include "qdlVector3.h"

#include <vector>

namespace qdl {
class GeometryBuilder;
class GeometryBuilderTriangles;
} // namespace qdl

enum QMBeamCrossSectionType {
    QM_BEAM_SECTION_IORH = 0,
    QM_BEAM_SECTION_PIPE = 1,
    QM_BEAM_SECTION_BOX = 2,
    QM_BEAM_SECTION_CYLINDER = 3,
    QM_BEAM_SECTION_L = 4,
    QM_BEAM_SECTION_CHANNEL = 5,
    QM_BEAM_SECTION_BAR = 6,
    QM_BEAM_SECTION_UNSYMMETRIC_I = 7,
    QM_BEAM_SECTION_CONE = 8,
    QM_BEAM_SECTION_UNDEFINED = -999
};

// The slice count of the circular sections.
const int QM_BEAM_SECTION_NUM_SLICES = 8;

// A quadrilateral piece of a box-shaped section: corners A, B, C, D as (y, z).
struct QMBeamSectionPiece {
    float afCorners[4][2];
};

class QMBeamCrossSection : public QMElementExpansion {
public:
    explicit QMBeamCrossSection(int iType);
    ~QMBeamCrossSection() override;

    // The shape's own parameters in order (an int converted to float); no
    // offsets, no slice count.
    QMFloatArray GetOwnValues() const override;
    // Appends "OffsetY", "OffsetZ" and the offsets, then the shape's own
    // parameter names and GetOwnValues; nothing already listed is removed.
    void GetParameters(QMStringArray* pasNames, QMFloatArray* pafValues) const override;
    // OffsetY = value 0, OffsetZ = value 1, then the shape's parameters in
    // order; an int parameter is truncated toward zero. A list shorter than
    // the shape's count is reported and only the values present are read.
    void SetValues(const QMFloatArray& afValues) override;
    // Multiplies the offsets and every float parameter; ints stay.
    void Scale(float fScale) override;
    // -1 unless the shape says otherwise.
    virtual float GetOuterSize() const;
    // Appends the surface of one beam element: triangle indices (offset by the
    // vertex count before the call), vertices and one end tag per vertex.
    // The ends are node + fEccentricityScale * eccentricity.
    virtual void GenerateSurface(const QMVector& node1, const QMVector& node2, const QMVector& direction,
                                 const QMVector& eccentricity1, const QMVector& eccentricity2, float fEccentricityScale,
                                 int iEndTag1, int iEndTag2, QMIntArray* paiTriangles,
                                 std::vector<qdl::Vector3<float>>* paVertices, QMIntArray* paiVertexTags,
                                 bool bSeparateVertices) const;

    void SetOffsets(float fOffsetY, float fOffsetZ);
    float GetOffsetY() const { return m_fOffsetY; }
    float GetOffsetZ() const { return m_fOffsetZ; }

protected:
    // A shape's parameters: names in order, and for each a float field or,
    // where the float pointer is null, an int field.
    struct Parameter {
        const char* szName;
        float* pfValue;
        int* piValue;
    };
    // The shape's own parameters in order; the count is returned.
    virtual int GetOwnParameters(Parameter* aParameters) = 0;
    // The box-shaped sections: their pieces (at most 4), the count returned.
    virtual int GetPieces(QMBeamSectionPiece* aPieces) const;
    // Whether OffsetY enters the placement with a plus sign.
    virtual bool IsOffsetYAdded() const;
    // The circular sections: the local surface from z = 0 to fLength and,
    // per vertex, whether it lies at the second end.
    virtual void BuildLocalSurface(float fLength, bool bSeparateVertices, qdl::GeometryBuilderTriangles* pBuilder,
                                   std::vector<bool>* pabSecondEnd) const;

    // A tube wall of radius fRadius from z = 0 to fLength, facing away from
    // the axis: shared rings (near ring, far ring) or separate quads (two
    // near corners, then two far ones).
    static void AddWall(float fRadius, float fLength, int iNumSlices, bool bSeparateVertices,
                        qdl::GeometryBuilder* pBuilder, std::vector<bool>* pabSecondEnd);
    // Appends the part's vertices and its triangles turned over.
    static void AddTurnedOver(const qdl::GeometryBuilderTriangles& part, qdl::GeometryBuilder* pBuilder);

private:
    int OwnParameters(Parameter* aParameters) const;

    float m_fOffsetY;
    float m_fOffsetZ;
};

// A new section of the type (0 to 8) with SetValues(afValues), owned by the
// caller. -999 is reported as "Unhandled cross section type"; any other code
// gives null without a report.
QMBeamCrossSection* QMCreateBeamCrossSection(int iType, const QMFloatArray& afValues);
