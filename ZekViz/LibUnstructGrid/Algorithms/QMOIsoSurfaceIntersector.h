#pragma once
// QMIsoSurfaceIntersector: the surface intersector of the iso surface of a
// scalar field at one value. A corner lies on the positive side when its
// value exceeds the iso value (a value equal to it is negative); an undefined
// value (not below 1e308, or not a number) at any corner leaves the element
// uncut. Values mapped per element give every corner the same value, so
// such a field cuts nothing. The edge parameter is clamped to [0, 1]; equal
// values at both ends divide by 1e-30 (single precision, widened).

#include "QMOSurfaceIntersector.h"

class QMIsoSurfaceParameters;

class QMIsoSurfaceIntersector : public QMSurfaceIntersector {
public:
    // The iso value, the iso scalar, contour and vector result IDs from the
    // parameters; the map scalar result ID is the iso scalar result ID when
    // pafMapScalars is the pafIsoScalars array itself, else the parameters'
    // map scalar result ID. Tolerance 1e-10. Reports "paNodes" and
    // "pafIsoScalars".
    QMIsoSurfaceIntersector(const QMIsoSurfaceParameters& params, const QMRealArray* pafIsoScalars,
                            const QMRealArray* pafMapScalars, QMFEMResultMappingType isoScalarMapping,
                            QMFEMResultMappingType mapScalarMapping, const QMVectorArray* paVectors,
                            QMFEMResultMappingType vectorMapping, const QMRealArray* pafContourScalars,
                            QMFEMResultMappingType contourMapping, const QMVectorArray* paNodes,
                            const QMBoundingBox* pBoundingBox);
    ~QMIsoSurfaceIntersector() override;

    QMbool IsOriented() const override;
    // Reports "m_pafIsoScalars" and "m_pafIsoScalars->IsValidIndex(iScalarIndex)"
    // (the element is then not cut).
    int FindIntersectedEdges(const QMDataFEMElements& elements, int elementIndex, int* piEdgeMask,
                             QMUbyteArray* paubEdgesIntersected) const override;
    // A scalar output whose values are the iso scalars is the iso value
    // exactly. Reports "m_pafIsoScalars->IsValidIndex(isoScalarIndex1)" and
    // "...(isoScalarIndex2)" (every output is then undefined) and, when a
    // point or direction is asked for, the node indices.
    void ComputeEdgeIntersection(int nodeIdx1, int nodeIdx2, int elementIndex, int elementNodeIdx1,
                                 int elementNodeIdx2, QMVector* pPoint, double* pfMapScalar, QMVector* pVector,
                                 double* pfContourScalar, QMVector* pDirection,
                                 double* pfEdgeParameter) const override;
    // The base rule, and iso scalars exist and hold scalarIndex, and
    // contourIndex >= 0 even without contour values.
    QMbool CheckIndices(int nodeIndex, int scalarIndex, int contourIndex) const override;

    double GetIsoValue() const { return m_fIsoValue; }
    const QMResultID& GetIsoScalarResultID() const { return m_isoScalarResultID; }
    QMFEMResultMappingType GetIsoScalarMapping() const { return m_isoScalarMapping; }

private:
    double m_fIsoValue;
    const QMRealArray* m_pafIsoScalars;
    QMResultID m_isoScalarResultID;
    QMFEMResultMappingType m_isoScalarMapping;
};
