/*
 * Holds what the surface intersectors share: the node and result arrays, the bounding box and the
 * steps common to each cut. A derived class fetches an element with GetElementCorners, flags each
 * corner by side and hands the flags to CollectCutEdges for the list of cut edges. For a cut edge
 * it then reads the ends with GetEdgeNodes, works out the parameter t and lets InterpolateOutputs
 * fill the results, or calls SetUndefinedOutputs when the ends cannot be read. Missing values are
 * reported as the largest double or the undefined vector.
 */
#include "QMOSurfaceIntersector.h"

#include "QMOFEMElements.h"
#include "qdlAssert.h"

#include <cfloat>
#include <cstdlib>

// The arrays are kept as pointers and not owned, so they must outlive the intersector, whereas the
// box is copied. The tolerance set here is a default that a derived constructor may replace.
QMSurfaceIntersector::QMSurfaceIntersector(const QMResultID& mapScalarResultID, const QMRealArray* pafMapScalars,
                                           QMFEMResultMappingType mapScalarMapping, const QMResultID& vectorResultID,
                                           const QMVectorArray* paVectors, QMFEMResultMappingType vectorMapping,
                                           const QMResultID& contourResultID, const QMRealArray* pafContourScalars,
                                           QMFEMResultMappingType contourMapping, const QMVectorArray* paNodes,
                                           const QMBoundingBox* pBoundingBox)
    : m_pafMapScalars(pafMapScalars), m_pafContourScalars(pafContourScalars), m_paVectors(paVectors),
      m_mapScalarResultID(mapScalarResultID), m_contourResultID(contourResultID), m_vectorResultID(vectorResultID),
      m_mapScalarMapping(mapScalarMapping), m_contourMapping(contourMapping), m_vectorMapping(vectorMapping),
      m_paNodes(paNodes), m_fTolerance(1e-10)
{
    if (pBoundingBox)
        m_nodeBoundingBox = *pBoundingBox;
    else
        m_nodeBoundingBox.Reset();
}

QMSurfaceIntersector::~QMSurfaceIntersector() {}

QMVector QMSurfaceIntersector::GetNormal() const { return QM_ZERO_VECTOR; }

QMbool QMSurfaceIntersector::IsOriented() const { return false; }

// The nodes are required, but a result array that is null counts as not requested and passes. The
// vectors need only the upper bound tested, as the node test has already refused a negative index.
QMbool QMSurfaceIntersector::CheckIndices(int nodeIndex, int scalarIndex, int contourIndex) const
{
    if (!m_paNodes || !m_paNodes->IsValidIndex(nodeIndex)) return false;
    if (m_pafMapScalars && !m_pafMapScalars->IsValidIndex(scalarIndex)) return false;
    if (m_pafContourScalars && !m_pafContourScalars->IsValidIndex(contourIndex)) return false;
    if (m_paVectors && !(nodeIndex < m_paVectors->GetNumItems())) return false;
    return true;
}

// A box computed from the nodes is not stored, so without a given box each call goes through all
// nodes again. When there are no nodes the output is left reset and the result is false.
QMbool QMSurfaceIntersector::GetBoundingBox(QMBoundingBox* pBox) const
{
    QDL_ASSERT(pBox);
    if (!pBox) return false;
    if (m_nodeBoundingBox.IsValid()) {
        *pBox = m_nodeBoundingBox;
        return true;
    }
    pBox->Reset();
    // An empty node array has no box either.
    if (!m_paNodes || m_paNodes->GetNumItems() == 0) return false;
    pBox->Add(*m_paNodes);
    return true;
}

int QMSurfaceIntersector::GetNumNodes() const { return m_paNodes ? m_paNodes->GetNumItems() : 0; }

// Gathers what the side test and CollectCutEdges need to know about one element. False means the
// element must be skipped, and pCorners may then be only partly filled.
bool QMSurfaceIntersector::GetElementCorners(const QMDataFEMElements& elements, int elementIndex,
                                             const QMUbyteArray* paubEdgesIntersected,
                                             ElementCorners* pCorners) const
{
    QDL_ASSERT(paubEdgesIntersected);
    const bool bValidElement = elementIndex >= 0 && elementIndex < elements.GetNumElements();
    QDL_ASSERT_EXPR(bValidElement, "(elementIndex >= 0) && (elementIndex < elements.GetNumElements())");
    if (!paubEdgesIntersected || !bValidElement) return false;
    pCorners->type = elements.GetElementType(elementIndex);
    const int iNumNodes = elements.GetNumElementNodes(elementIndex);
    // Corners and edges are numbered in 8 bits: a larger polyhedron is not cut.
    if (pCorners->type == QMFEM_POLYHEDRONS && iNumNodes > 255) return false;
    pCorners->iNumEdges = elements.GetNumElementEdges(elementIndex, pCorners->type);
    // Edge numbers are stored as unsigned char in the list of cut edges, so a higher count could
    // not be represented.
    if (pCorners->iNumEdges > 255) return false;
    pCorners->iNumCorners = elements.GetNumElementCornerNodes(elementIndex);
    pCorners->piNodes = elements.GetElementNodes(elementIndex);
    pCorners->iStart = elements.GetStartNode(elementIndex);
    // An element whose run holds fewer nodes than its corners is not read.
    return pCorners->piNodes && iNumNodes >= pCorners->iNumCorners;
}

// Expects one flag per corner and iSide as the sum of +1 and -1 over those flags. An edge is cut
// when its two flags differ: flags 1,0,0,0 on a tetrahedron give iSide = -2 and select the three
// edges at corner 0.
int QMSurfaceIntersector::CollectCutEdges(const QMDataFEMElements& elements, int elementIndex,
                                          const ElementCorners& corners, const unsigned char* pbVertexFlags,
                                          int iSide, int* piEdgeMask, QMUbyteArray* paubEdgesIntersected) const
{
    if (piEdgeMask) *piEdgeMask = 0;
    // All corners are on one side, so no edge can be cut. The list keeps its earlier contents
    // here, which means that the returned 0 is what tells the caller there is no cut.
    if (std::abs(iSide) == corners.iNumCorners) return 0;
    if (corners.iNumEdges <= 0) {
        paubEdgesIntersected->SetNumItems(0);
        return 0;
    }
    paubEdgesIntersected->Alloc(corners.iNumEdges, -1, false);
    // The mask of a polyhedron stays 0; its cut edges are found only in the list.
    const bool bMask = piEdgeMask && corners.type != QMFEM_POLYHEDRONS;
    for (int j = 0; j < corners.iNumEdges; ++j) {
        unsigned char ubN1 = 0, ubN2 = 0;
        if (!elements.GetElementEdgeNodes(elementIndex, static_cast<unsigned char>(j), &ubN1, &ubN2)) continue;
        // An edge must join two corners: the side table holds nothing else.
        if (ubN1 >= corners.iNumCorners || ubN2 >= corners.iNumCorners) continue;
        if (pbVertexFlags[ubN1] == pbVertexFlags[ubN2]) continue;
        paubEdgesIntersected->Append(static_cast<unsigned char>(j));
        // Bit 31 is the sign bit of an int, so the mask covers edges 0 to 30 and later ones appear
        // in the list alone.
        if (bMask && j < 31) *piEdgeMask |= 1 << j;
    }
    return paubEdgesIntersected->GetNumItems();
}

bool QMSurfaceIntersector::GetEdgeNodes(int nodeIdx1, int nodeIdx2, QMVector* pP1, QMVector* pP2) const
{
    QDL_ASSERT(m_paNodes);
    if (!m_paNodes) return false;
    // Both indices are tested before returning, so that two bad ones are both reported. The
    // outputs are written only when both are valid.
    const bool bValid1 = m_paNodes->IsValidIndex(nodeIdx1);
    const bool bValid2 = m_paNodes->IsValidIndex(nodeIdx2);
    QDL_ASSERT_EXPR(bValid1, "m_paNodes->IsValidIndex(nodeIdx1)");
    QDL_ASSERT_EXPR(bValid2, "m_paNodes->IsValidIndex(nodeIdx2)");
    if (!bValid1 || !bValid2) return false;
    const QMVector* pNodes = m_paNodes->GetDataPointer();
    *pP1 = pNodes[nodeIdx1];
    *pP2 = pNodes[nodeIdx2];
    return true;
}

namespace {

// Linear interpolation between two entries, where t = 0.25 between 10 and 30 gives 15. A null
// array or an index outside it yields the undefined value instead of a read.
double IntersectorInterpolateScalar(const QMRealArray* pValues, int i1, int i2, double t)
{
    if (!pValues || !pValues->IsValidIndex(i1) || !pValues->IsValidIndex(i2)) return DBL_MAX;
    const double* p = pValues->GetDataPointer();
    // This weighted form returns the second value exactly at t = 1, which p1 + t * (p2 - p1) need
    // not do after rounding.
    return (1.0 - t) * p[i1] + t * p[i2];
}

} // namespace

// Fills whichever outputs are not null, all with the same t. When pExact is given, a scalar output
// read from that very array receives fExact directly, so a value known beforehand is not disturbed
// by rounding.
void QMSurfaceIntersector::InterpolateOutputs(double t, int nodeIdx1, int nodeIdx2, int elementIndex,
                                              int elementNodeIdx1, int elementNodeIdx2, double* pfMapScalar,
                                              QMVector* pVector, double* pfContourScalar, const QMRealArray* pExact,
                                              double fExact) const
{
    if (pfMapScalar) {
        // Each result has its own mapping, so the indices into its array are worked out separately
        // from the node, element and element-node numbers.
        const int i1 = ValueIndex(m_mapScalarMapping, nodeIdx1, elementIndex, elementNodeIdx1);
        const int i2 = ValueIndex(m_mapScalarMapping, nodeIdx2, elementIndex, elementNodeIdx2);
        *pfMapScalar = (pExact && m_pafMapScalars == pExact) ? fExact
                                                             : IntersectorInterpolateScalar(m_pafMapScalars, i1, i2, t);
    }
    if (pfContourScalar) {
        const int i1 = ValueIndex(m_contourMapping, nodeIdx1, elementIndex, elementNodeIdx1);
        const int i2 = ValueIndex(m_contourMapping, nodeIdx2, elementIndex, elementNodeIdx2);
        *pfContourScalar = (pExact && m_pafContourScalars == pExact)
                               ? fExact
                               : IntersectorInterpolateScalar(m_pafContourScalars, i1, i2, t);
    }
    if (pVector) {
        const int i1 = ValueIndex(m_vectorMapping, nodeIdx1, elementIndex, elementNodeIdx1);
        const int i2 = ValueIndex(m_vectorMapping, nodeIdx2, elementIndex, elementNodeIdx2);
        // One missing end is enough to make the whole vector undefined, since there is nothing to
        // interpolate towards.
        if (!m_paVectors || !m_paVectors->IsValidIndex(i1) || !m_paVectors->IsValidIndex(i2)) {
            *pVector = QM_UNDEFINED_VECTOR;
        } else {
            const QMVector* p = m_paVectors->GetDataPointer();
            *pVector = (1.0 - t) * p[i1] + t * p[i2];
        }
    }
}

// Gives every requested output a recognisable undefined value, so a caller never reads leftovers
// from an earlier edge. Null outputs are skipped, as in InterpolateOutputs.
void QMSurfaceIntersector::SetUndefinedOutputs(QMVector* pPoint, double* pfMapScalar, QMVector* pVector,
                                               double* pfContourScalar, QMVector* pDirection, double* pfEdgeParameter)
{
    if (pPoint) *pPoint = QM_UNDEFINED_VECTOR;
    if (pfMapScalar) *pfMapScalar = DBL_MAX;
    if (pVector) *pVector = QM_UNDEFINED_VECTOR;
    if (pfContourScalar) *pfContourScalar = DBL_MAX;
    if (pDirection) *pDirection = QM_UNDEFINED_VECTOR;
    if (pfEdgeParameter) *pfEdgeParameter = DBL_MAX;
}
