#pragma once
// QMPlaneIntersector: the surface intersector of a cutting plane. A corner
// lies on the positive side when its signed distance (node . normal -
// point . normal, scaled by the normal's length) exceeds the side tolerance,
// so corners on the plane are not cut. The cut parameter of an edge is
// clamped to [0, 1]; an edge parallel to the plane divides by 1e-30 (single
// precision, widened) and so ends at one of its nodes.

#include "QMOSurfaceIntersector.h"

class QMCutPlaneParameters;

class QMPlaneIntersector : public QMSurfaceIntersector {
public:
    // Point, normal (as given, not normalised), tolerance and the map scalar,
    // contour and vector result IDs from the parameters; side tolerance 0.
    // Reports "paNodes".
    QMPlaneIntersector(const QMCutPlaneParameters& params, const QMRealArray* pafMapScalars,
                       QMFEMResultMappingType mapScalarMapping, const QMRealArray* pafContourScalars,
                       QMFEMResultMappingType contourMapping, const QMVectorArray* paVectors,
                       QMFEMResultMappingType vectorMapping, const QMVectorArray* paNodes,
                       const QMBoundingBox* pBoundingBox);
    ~QMPlaneIntersector() override;

    // The plane's normal as given.
    QMVector GetNormal() const override;
    QMbool IsOriented() const override;
    // Reports "(m_paNodes->IsValidIndex(iNodeIndex))" for a corner outside
    // the nodes (the element is then not cut).
    int FindIntersectedEdges(const QMDataFEMElements& elements, int elementIndex, int* piEdgeMask,
                             QMUbyteArray* paubEdgesIntersected) const override;
    // The direction output is the normal.
    void ComputeEdgeIntersection(int nodeIdx1, int nodeIdx2, int elementIndex, int elementNodeIdx1,
                                 int elementNodeIdx2, QMVector* pPoint, double* pfMapScalar, QMVector* pVector,
                                 double* pfContourScalar, QMVector* pDirection,
                                 double* pfEdgeParameter) const override;

    // Distance a corner must exceed to count as positive (the FEM part sets 1e-7).
    void SetSideTolerance(double fSideTolerance) { m_fSideTolerance = fSideTolerance; }
    double GetSideTolerance() const { return m_fSideTolerance; }

private:
    QMVector m_point;
    QMVector m_normal;
    double m_fPlaneDistance;
    double m_fSideTolerance;
};
