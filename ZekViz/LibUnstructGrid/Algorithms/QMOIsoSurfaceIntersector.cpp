/*
 * Finds where the edges of elements cross the level at which a scalar field equals one iso value.
 * FindIntersectedEdges sorts the corners of an element into above and not above that value and
 * hands the flags to CollectCutEdges, which gives the method's result. ComputeEdgeIntersection
 * takes one edge by its two ends and solves for the edge parameter t, from which the other outputs
 * follow. Both look up their scalars through ValueIndex with the same mapping, so the sorting and
 * t rest on the same numbers. They change no member and share only what the constructor stored.
 */
#include "QMOIsoSurfaceIntersector.h"

#include "QMOFEMElements.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMOMath.h"
#include "qdlAssert.h"

#include <cmath>

// Keeps the pointer to the iso scalars and not a copy, so that array must outlive the intersector.
// A null array is reported here but does not stop construction; the methods below test for it
// again.
QMIsoSurfaceIntersector::QMIsoSurfaceIntersector(const QMIsoSurfaceParameters& params, const QMRealArray* pafIsoScalars,
                                                 const QMRealArray* pafMapScalars,
                                                 QMFEMResultMappingType isoScalarMapping,
                                                 QMFEMResultMappingType mapScalarMapping,
                                                 const QMVectorArray* paVectors, QMFEMResultMappingType vectorMapping,
                                                 const QMRealArray* pafContourScalars,
                                                 QMFEMResultMappingType contourMapping, const QMVectorArray* paNodes,
                                                 const QMBoundingBox* pBoundingBox)
    : QMSurfaceIntersector(pafMapScalars == pafIsoScalars ? params.GetIsoScalarResultID()
                                                          : params.GetMapScalarResultID(),
                           pafMapScalars, mapScalarMapping, params.GetVectorResultID(), paVectors, vectorMapping,
                           params.GetContourResultID(), pafContourScalars, contourMapping, paNodes, pBoundingBox),
      m_fIsoValue(params.GetIsoValue()), m_pafIsoScalars(pafIsoScalars),
      m_isoScalarResultID(params.GetIsoScalarResultID()), m_isoScalarMapping(isoScalarMapping)
{
    QDL_ASSERT(paNodes);
    QDL_ASSERT(pafIsoScalars);
}

QMIsoSurfaceIntersector::~QMIsoSurfaceIntersector() {}

// The field gives the surface two sides, and the directions from ComputeEdgeIntersection point
// towards growing values.
QMbool QMIsoSurfaceIntersector::IsOriented() const { return true; }

int QMIsoSurfaceIntersector::FindIntersectedEdges(const QMDataFEMElements& elements, int elementIndex, int* piEdgeMask,
                                                  QMUbyteArray* paubEdgesIntersected) const
{
    QDL_ASSERT(m_pafIsoScalars);
    ElementCorners corners;
    if (!m_pafIsoScalars || !GetElementCorners(elements, elementIndex, paubEdgesIntersected, &corners)) return 0;
    const double* pValues = m_pafIsoScalars->GetDataPointer();
    const int iNumValues = m_pafIsoScalars->GetNumItems();
    unsigned char pbVertexFlags[256];
    // Counts corners above minus corners not above. With four corners, three above and one not
    // give 2; only 4 or -4 means that all lie on one side.
    int iSide = 0;
    for (int i = 0; i < corners.iNumCorners; ++i) {
        const int iScalarIndex = ValueIndex(m_isoScalarMapping, corners.piNodes[i], elementIndex, corners.iStart + i);
        if (iScalarIndex < 0 || iScalarIndex >= iNumValues) {
            QDL_ASSERT_EXPR(false, "m_pafIsoScalars->IsValidIndex(iScalarIndex)");
            return 0;
        }
        const double fValue = pValues[iScalarIndex];
        if (QMIsUndefined(fValue)) return 0;
        // With iso value 5, corners of 5 and 7 are on different sides, and ComputeEdgeIntersection
        // puts the cut at t = 0, right on the first corner.
        const bool bPositive = fValue > m_fIsoValue;
        pbVertexFlags[i] = bPositive ? 1 : 0;
        iSide += bPositive ? 1 : -1;
    }
    return CollectCutEdges(elements, elementIndex, corners, pbVertexFlags, iSide, piEdgeMask, paubEdgesIntersected);
}

void QMIsoSurfaceIntersector::ComputeEdgeIntersection(int nodeIdx1, int nodeIdx2, int elementIndex,
                                                      int elementNodeIdx1, int elementNodeIdx2, QMVector* pPoint,
                                                      double* pfMapScalar, QMVector* pVector,
                                                      double* pfContourScalar, QMVector* pDirection,
                                                      double* pfEdgeParameter) const
{
    QDL_ASSERT(m_pafIsoScalars);
    const int isoScalarIndex1 = ValueIndex(m_isoScalarMapping, nodeIdx1, elementIndex, elementNodeIdx1);
    const int isoScalarIndex2 = ValueIndex(m_isoScalarMapping, nodeIdx2, elementIndex, elementNodeIdx2);
    const bool bValid1 = m_pafIsoScalars && m_pafIsoScalars->IsValidIndex(isoScalarIndex1);
    const bool bValid2 = m_pafIsoScalars && m_pafIsoScalars->IsValidIndex(isoScalarIndex2);
    // A null array was already reported above, so its indices are not reported as well.
    if (m_pafIsoScalars) {
        QDL_ASSERT_EXPR(bValid1, "m_pafIsoScalars->IsValidIndex(isoScalarIndex1)");
        QDL_ASSERT_EXPR(bValid2, "m_pafIsoScalars->IsValidIndex(isoScalarIndex2)");
    }
    if (!bValid1 || !bValid2) {
        SetUndefinedOutputs(pPoint, pfMapScalar, pVector, pfContourScalar, pDirection, pfEdgeParameter);
        return;
    }
    const double* pValues = m_pafIsoScalars->GetDataPointer();
    const double s1 = pValues[isoScalarIndex1];
    double diff = pValues[isoScalarIndex2] - s1;
    if (std::fabs(diff) < 1e-60) diff = QM_INTERSECTOR_ZERO_DENOMINATOR;
    // Linear interpolation: values 2 and 6 with iso value 3 give t = 1 / 4 = 0.25. With equal end
    // values the tiny positive divisor gives 0 when they match the iso value, and otherwise a huge
    // t that the clamp turns into 0 or 1.
    double t = (m_fIsoValue - s1) / diff;
    QMClamp(t, 0.0, 1.0);
    if (pPoint || pDirection) {
        QMVector p1, p2;
        // Missing nodes spoil only the point and the direction; t does not depend on them, so the
        // code after this block still runs.
        if (!GetEdgeNodes(nodeIdx1, nodeIdx2, &p1, &p2)) {
            if (pPoint) *pPoint = QM_UNDEFINED_VECTOR;
            if (pDirection) *pDirection = QM_UNDEFINED_VECTOR;
        } else {
            const QMVector edgeVec = p2 - p1;
            // At t = 1 the end point is taken as it is, because p1 + (p2 - p1) can differ from p2
            // by rounding.
            if (pPoint) *pPoint = t == 1.0 ? p2 : p1 + edgeVec * t;
            // Points from the lower to the higher value whichever end comes first: with values 6
            // and 2, diff is -4 and the vector runs from p2 to p1. It keeps the length of the
            // edge.
            if (pDirection) *pDirection = diff > 0.0 ? edgeVec : -edgeVec;
        }
    }
    InterpolateOutputs(t, nodeIdx1, nodeIdx2, elementIndex, elementNodeIdx1, elementNodeIdx2, pfMapScalar, pVector,
                       pfContourScalar, m_pafIsoScalars, m_fIsoValue);
    if (pfEdgeParameter) *pfEdgeParameter = t;
}

QMbool QMIsoSurfaceIntersector::CheckIndices(int nodeIndex, int scalarIndex, int contourIndex) const
{
    return QMSurfaceIntersector::CheckIndices(nodeIndex, scalarIndex, contourIndex) && m_pafIsoScalars &&
           scalarIndex >= 0 && scalarIndex < m_pafIsoScalars->GetNumItems() && contourIndex >= 0;
}
