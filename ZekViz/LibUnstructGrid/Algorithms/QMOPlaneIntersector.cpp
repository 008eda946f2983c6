/*
 * Cuts elements with a plane in two stages: FindIntersectedEdges sorts an element's corners by
 * side and lists the edges joining different sides, then ComputeEdgeIntersection places the cut on
 * one such edge and interpolates the results there. Both use the unit normal, plane distance and
 * absolute tolerance prepared by the constructor and SetSideTolerance. The side sign affects only
 * the sorting, not the position of a cut or the direction reported.
 */
#include "QMOPlaneIntersector.h"

#include "QMOCutPlaneParameters.h"
#include "QMOFEMElements.h"
#include "QMOMath.h"
#include "qdlAssert.h"

#include <algorithm>
#include <cmath>

QMPlaneIntersector::QMPlaneIntersector(const QMCutPlaneParameters& params, const QMRealArray* pafMapScalars,
                                       QMFEMResultMappingType mapScalarMapping, const QMRealArray* pafContourScalars,
                                       QMFEMResultMappingType contourMapping, const QMVectorArray* paVectors,
                                       QMFEMResultMappingType vectorMapping, const QMVectorArray* paNodes,
                                       const QMBoundingBox* pBoundingBox)
    : QMSurfaceIntersector(params.GetMapScalarResultID(), pafMapScalars, mapScalarMapping, params.GetVectorResultID(),
                           paVectors, vectorMapping, params.GetContourResultID(), pafContourScalars, contourMapping,
                           paNodes, pBoundingBox),
      m_point(params.GetPoint()), m_normal(params.GetNormal()), m_fPlaneDistance(0.0), m_fSideTolerance(0.0),
      m_fBoxDiagonal(0.0), m_fAbsoluteSideTolerance(0.0), m_fSideSign(1.0)
{
    QDL_ASSERT(paNodes);
    m_fTolerance = params.GetTolerance();
    // Scaled first, so that a normal of any length normalises.
    const double fLargest = std::max(std::fabs(m_normal.x), std::max(std::fabs(m_normal.y), std::fabs(m_normal.z)));
    // Squaring a component such as 1e200 would overflow and 1e-200 would underflow, so the largest
    // component is brought to 1 before the length is taken.
    if (fLargest > 0.0 && std::isfinite(fLargest)) m_normal = m_normal * (1.0 / fLargest);
    if (!m_normal.Normalize()) m_normal = QM_ZERO_VECTOR;
    m_fPlaneDistance = m_point.Dot(m_normal);
    QMBoundingBox box;
    // Without a valid box the diagonal stays 0, which makes the absolute side tolerance 0 whatever
    // relative value is set.
    if (GetBoundingBox(&box) && box.IsValid()) m_fBoxDiagonal = box.GetMin().Distance(box.GetMax());
    // Must come last, because it reads the normal, the plane distance and the diagonal.
    SetSideTolerance(0.0);
}

// Recomputes the side sign as well, since the tolerance decides whether the box centre counts as
// on the plane. For a box from z = 0 to 1 and a plane at z = 0 with normal (0,0,-1), the centre
// gives -0.5, so the sign becomes -1 and the corners at z = 1 are positive, just as with normal
// (0,0,1).
void QMPlaneIntersector::SetSideTolerance(double fSideTolerance)
{
    m_fSideTolerance = fSideTolerance;
    m_fAbsoluteSideTolerance = fSideTolerance * m_fBoxDiagonal;
    // The side-test normal: the box centre on its positive side, else the
    // first non-zero component positive.
    m_fSideSign = 1.0;
    QMBoundingBox box;
    double fCentre = 0.0;
    if (GetBoundingBox(&box) && box.IsValid())
        fCentre = ((box.GetMin() + box.GetMax()) * 0.5).Dot(m_normal) - m_fPlaneDistance;
    if (fCentre < -m_fAbsoluteSideTolerance) {
        m_fSideSign = -1.0;
    } else if (fCentre <= m_fAbsoluteSideTolerance) {
        const double fFirst = m_normal.x != 0.0 ? m_normal.x : (m_normal.y != 0.0 ? m_normal.y : m_normal.z);
        if (fFirst < 0.0) m_fSideSign = -1.0;
    }
}

QMPlaneIntersector::~QMPlaneIntersector() {}

QMVector QMPlaneIntersector::GetNormal() const { return m_normal; }

QMbool QMPlaneIntersector::IsOriented() const { return true; }

int QMPlaneIntersector::FindIntersectedEdges(const QMDataFEMElements& elements, int elementIndex, int* piEdgeMask,
                                             QMUbyteArray* paubEdgesIntersected) const
{
    QDL_ASSERT(m_paNodes);
    ElementCorners corners;
    if (!m_paNodes || !GetElementCorners(elements, elementIndex, paubEdgesIntersected, &corners)) return 0;
    const QMVector* pNodes = m_paNodes->GetDataPointer();
    const int iNumNodes = m_paNodes->GetNumItems();
    unsigned char pbVertexFlags[256];
    // Each positive corner adds 1 and each other corner subtracts 1, so the sum reaches plus or
    // minus the corner count only when all corners share a side. A tetrahedron with one positive
    // corner gives 1 - 3 = -2.
    int iSide = 0;
    for (int i = 0; i < corners.iNumCorners; ++i) {
        const int iNodeIndex = corners.piNodes[i];
        if (iNodeIndex < 0 || iNodeIndex >= iNumNodes) {
            QDL_ASSERT_EXPR(false, "(m_paNodes->IsValidIndex(iNodeIndex))");
            // The mask and the edge list are not written on this path, so a caller has to go by
            // the returned count.
            return 0;
        }
        const bool bPositive = m_fSideSign * (pNodes[iNodeIndex].Dot(m_normal) - m_fPlaneDistance) >
                               m_fAbsoluteSideTolerance;
        pbVertexFlags[i] = bPositive ? 1 : 0;
        iSide += bPositive ? 1 : -1;
    }
    return CollectCutEdges(elements, elementIndex, corners, pbVertexFlags, iSide, piEdgeMask, paubEdgesIntersected);
}

void QMPlaneIntersector::ComputeEdgeIntersection(int nodeIdx1, int nodeIdx2, int elementIndex, int elementNodeIdx1,
                                                 int elementNodeIdx2, QMVector* pPoint, double* pfMapScalar,
                                                 QMVector* pVector, double* pfContourScalar, QMVector* pDirection,
                                                 double* pfEdgeParameter) const
{
    QMVector p1, p2;
    if (!GetEdgeNodes(nodeIdx1, nodeIdx2, &p1, &p2)) {
        SetUndefinedOutputs(pPoint, pfMapScalar, pVector, pfContourScalar, pDirection, pfEdgeParameter);
        return;
    }
    const QMVector edgeVec = p2 - p1;
    // A node on the plane is the cut itself.
    const double a1 = m_normal.Dot(p1) - m_fPlaneDistance, a2 = m_normal.Dot(p2) - m_fPlaneDistance;
    double t = 0.0;
    // The first node is tested first, so an edge lying wholly in the plane is cut at its first
    // node.
    if (std::fabs(a1) <= m_fAbsoluteSideTolerance) {
        t = 0.0;
    } else if (std::fabs(a2) <= m_fAbsoluteSideTolerance) {
        t = 1.0;
    } else {
        double b = a2 - a1;
        if (QMIsZero(b)) b = QM_INTERSECTOR_ZERO_DENOMINATOR;
        // Distances of -1 and 3 give b = 4 and t = 0.25. For an edge parallel to the plane the
        // tiny divisor makes t huge, and the clamp then picks an end.
        t = -a1 / b;
        QMClamp(t, 0.0, 1.0);
    }
    // At t = 1 the second node is copied, because p1 + (p2 - p1) can round to a slightly different
    // point and edges sharing that node would no longer meet exactly.
    if (pPoint) *pPoint = t == 1.0 ? p2 : p1 + edgeVec * t;
    // No array holds the value being cut for, so no exact value is passed and both scalars are
    // interpolated.
    InterpolateOutputs(t, nodeIdx1, nodeIdx2, elementIndex, elementNodeIdx1, elementNodeIdx2, pfMapScalar, pVector,
                       pfContourScalar, nullptr, 0.0);
    if (pDirection) *pDirection = m_normal;
    if (pfEdgeParameter) *pfEdgeParameter = t;
}
