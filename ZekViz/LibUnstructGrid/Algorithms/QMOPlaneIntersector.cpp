#include "QMOPlaneIntersector.h"

#include "QMOCutPlaneParameters.h"
#include "QMOFEMElements.h"
#include "QMOMath.h"
#include "qdlAssert.h"

QMPlaneIntersector::QMPlaneIntersector(const QMCutPlaneParameters& params, const QMRealArray* pafMapScalars,
                                       QMFEMResultMappingType mapScalarMapping, const QMRealArray* pafContourScalars,
                                       QMFEMResultMappingType contourMapping, const QMVectorArray* paVectors,
                                       QMFEMResultMappingType vectorMapping, const QMVectorArray* paNodes,
                                       const QMBoundingBox* pBoundingBox)
    : QMSurfaceIntersector(params.GetMapScalarResultID(), pafMapScalars, mapScalarMapping, params.GetVectorResultID(),
                           paVectors, vectorMapping, params.GetContourResultID(), pafContourScalars, contourMapping,
                           paNodes, pBoundingBox),
      m_point(params.GetPoint()), m_normal(params.GetNormal()), m_fPlaneDistance(m_point.Dot(m_normal)),
      m_fSideTolerance(0.0)
{
    QDL_ASSERT(paNodes);
    m_fTolerance = params.GetTolerance();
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
    int iSide = 0;
    for (int i = 0; i < corners.iNumCorners; ++i) {
        const int iNodeIndex = corners.piNodes[i];
        if (iNodeIndex < 0 || iNodeIndex >= iNumNodes) {
            QDL_ASSERT_EXPR(false, "(m_paNodes->IsValidIndex(iNodeIndex))");
            return 0;
        }
        const bool bPositive = pNodes[iNodeIndex].Dot(m_normal) - m_fPlaneDistance > m_fSideTolerance;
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
    const double a = m_normal.Dot(p1);
    double b = m_normal.Dot(edgeVec);
    if (QMIsZero(b)) b = QM_INTERSECTOR_ZERO_DENOMINATOR;
    double t = (m_fPlaneDistance - a) / b;
    QMClamp(t, 0.0, 1.0);
    if (pPoint) *pPoint = p1 + edgeVec * t;
    InterpolateOutputs(t, nodeIdx1, nodeIdx2, elementIndex, elementNodeIdx1, elementNodeIdx2, pfMapScalar, pVector,
                       pfContourScalar, nullptr, 0.0);
    if (pDirection) *pDirection = m_normal;
    if (pfEdgeParameter) *pfEdgeParameter = t;
}
