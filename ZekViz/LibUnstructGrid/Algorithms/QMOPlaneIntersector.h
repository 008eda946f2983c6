#pragma once
// QMPlaneIntersector: the surface intersector of a cutting plane. The plane
// is normalised, so nothing depends on the normal's length. A corner within
// the side tolerance (relative to the diagonal of the box of what is cut) of
// the plane lies on it: it counts as negative, and an edge from it is cut
// exactly at it. The sides are told along the normal turned so that the
// box's centre lies on the positive side (when the centre is on the plane:
// the normal whose first non-zero component is positive), so a plane on a
// face of the model cuts the same elements for both directions of its
// normal; the polygons still face along the normal as given. The cut
// parameter of an edge is clamped to [0, 1]; an edge parallel to the plane
// divides by 1e-30 (single precision, widened) and so ends at one of its
// nodes.

#include "QMOSurfaceIntersector.h"

class QMCutPlaneParameters;

class QMPlaneIntersector : public QMSurfaceIntersector {
public:
    // Point, normal (normalised; a zero normal stays zero and cuts nothing),
    // tolerance and the map scalar, contour and vector result IDs from the
    // parameters; side tolerance 0.
    // Reports "paNodes".
    QMPlaneIntersector(const QMCutPlaneParameters& params, const QMRealArray* pafMapScalars,
                       QMFEMResultMappingType mapScalarMapping, const QMRealArray* pafContourScalars,
                       QMFEMResultMappingType contourMapping, const QMVectorArray* paVectors,
                       QMFEMResultMappingType vectorMapping, const QMVectorArray* paNodes,
                       const QMBoundingBox* pBoundingBox);
    ~QMPlaneIntersector() override;

    // The plane's unit normal.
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

    // Distance, relative to the box diagonal, within which a corner lies on
    // the plane (the FEM part sets 1e-9).
    void SetSideTolerance(double fSideTolerance);
    double GetSideTolerance() const { return m_fSideTolerance; }

private:
    QMVector m_point;
    QMVector m_normal;
    double m_fPlaneDistance;
    double m_fSideTolerance;
    double m_fBoxDiagonal;
    double m_fAbsoluteSideTolerance;
    double m_fSideSign;
};
