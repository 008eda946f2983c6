#pragma once
// QMSurfaceIntersector: where a surface cuts the elements of one FEM part,
// one element at a time, and which result values apply at the cut points.
// QMPlaneIntersector (a plane) and QMIsoSurfaceIntersector (an iso value of a
// scalar field) implement the side test of the element's corners and the cut
// of one edge; the walk over the edges and the interpolation of the carried
// results are here.
//
// Every array is borrowed: the caller keeps the node coordinates and the
// value arrays alive while the intersector lives; it never changes or frees
// them. The queries change nothing, so one intersector may serve one walk
// over the part's elements; it is used from one thread.
//
// Value index rule (interpolation and iso side test): for the edge from node
// N1 to N2 of element E, whose nodes sit at connectivity positions K1 and K2,
// values mapped per node are read at N1 and N2, per element at E, otherwise
// at K1 and K2. A value that cannot be read (no array, an index outside it)
// comes out as the undefined value 1.7976931348623157e308 (all three
// components for a vector).

#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMODataInfo.h"
#include "QMOFEMElementTypes.h"
#include "QMOIds.h"
#include "QMOVector.h"

class QMDataFEMElements;

// 1e-30 in single precision, widened: replaces a zero edge denominator.
constexpr double QM_INTERSECTOR_ZERO_DENOMINATOR = static_cast<double>(1e-30f);

class QMSurfaceIntersector {
public:
    virtual ~QMSurfaceIntersector();
    QMSurfaceIntersector(const QMSurfaceIntersector&) = delete;
    QMSurfaceIntersector& operator=(const QMSurfaceIntersector&) = delete;

    // The surface normal for orienting the polygons; (0, 0, 0) here.
    virtual QMVector GetNormal() const;
    // Whether the polygons are to face along the direction outputs.
    virtual QMbool IsOriented() const;

    // Classifies the element's corner nodes (the first nodes of the element;
    // mid-side nodes play no part) and lists the edges whose two corners lie
    // on different sides, ascending, in *paubEdgesIntersected (allocated for
    // the element's edge count, reused when that is unchanged). *piEdgeMask
    // (may be null) gets 0, then bit j for each cut edge j (not for
    // polyhedra): the row index of the intersected-edge polygon table.
    // Returns the number of cut edges, 0 when every corner lies on one side.
    // An element that cannot be classified is not cut: 0 with the mask and
    // the list untouched (an undefined iso value at a corner, an index that
    // fails its validity assertion, an element of more than 255 corners or
    // edges). Reports "paubEdgesIntersected" and
    // "(elementIndex >= 0) && (elementIndex < elements.GetNumElements())".
    virtual int FindIntersectedEdges(const QMDataFEMElements& elements, int elementIndex, int* piEdgeMask,
                                     QMUbyteArray* paubEdgesIntersected) const = 0;
    // The cut of the edge from node nodeIdx1 to nodeIdx2 of the element (at
    // connectivity positions elementNodeIdx1 and elementNodeIdx2); only the
    // outputs given are written: the point, the interpolated map scalar,
    // vector and contour value ((1 - t) V1 + t V2), the direction (plane:
    // its normal; iso surface: the edge towards the higher value) and the
    // edge parameter t in [0, 1] from the first node. An index that fails
    // its validity assertion is never read: what depends on it comes out
    // undefined.
    virtual void ComputeEdgeIntersection(int nodeIdx1, int nodeIdx2, int elementIndex, int elementNodeIdx1,
                                         int elementNodeIdx2, QMVector* pPoint, double* pfMapScalar,
                                         QMVector* pVector, double* pfContourScalar, QMVector* pDirection,
                                         double* pfEdgeParameter) const = 0;
    // Node coordinates exist and hold nodeIndex; present map scalars hold
    // scalarIndex, present contour values contourIndex, present vectors
    // nodeIndex (no lower bound checked there).
    virtual QMbool CheckIndices(int nodeIndex, int scalarIndex, int contourIndex) const;

    // The box given at construction when it is valid; else the box of the
    // nodes (pBox reset first; false without node coordinates). Reports "pBox".
    QMbool GetBoundingBox(QMBoundingBox* pBox) const;
    // Node count; 0 without nodes.
    int GetNumNodes() const;
    // Merge tolerance, relative to the size of the box.
    double GetTolerance() const { return m_fTolerance; }
    QMFEMResultMappingType GetMapScalarMapping() const { return m_mapScalarMapping; }
    QMFEMResultMappingType GetContourMapping() const { return m_contourMapping; }
    QMFEMResultMappingType GetVectorMapping() const { return m_vectorMapping; }
    QMbool HasMapScalars() const { return m_pafMapScalars != nullptr; }
    QMbool HasContourScalars() const { return m_pafContourScalars != nullptr; }
    QMbool HasVectors() const { return m_paVectors != nullptr; }
    // The identities that travel with the values.
    const QMResultID& GetMapScalarResultID() const { return m_mapScalarResultID; }
    const QMResultID& GetContourResultID() const { return m_contourResultID; }
    const QMResultID& GetVectorResultID() const { return m_vectorResultID; }

protected:
    // The box is copied; a null box leaves it reset. The tolerance is 1e-10.
    QMSurfaceIntersector(const QMResultID& mapScalarResultID, const QMRealArray* pafMapScalars,
                         QMFEMResultMappingType mapScalarMapping, const QMResultID& vectorResultID,
                         const QMVectorArray* paVectors, QMFEMResultMappingType vectorMapping,
                         const QMResultID& contourResultID, const QMRealArray* pafContourScalars,
                         QMFEMResultMappingType contourMapping, const QMVectorArray* paNodes,
                         const QMBoundingBox* pBoundingBox);

    // What the side tests need of an element: its type, corner count, node
    // indices, start position and edge count. False (reported where an
    // argument is wrong) for an element that cannot be classified.
    struct ElementCorners {
        QMFEMElementType type;
        int iNumCorners;
        const int* piNodes;
        int iStart;
        int iNumEdges;
    };
    bool GetElementCorners(const QMDataFEMElements& elements, int elementIndex,
                           const QMUbyteArray* paubEdgesIntersected, ElementCorners* pCorners) const;
    // The rest of FindIntersectedEdges once the sides are known (1 positive,
    // 0 negative per corner; iSide the signed count): presets the mask,
    // returns 0 for an element on one side, else lists the cut edges.
    int CollectCutEdges(const QMDataFEMElements& elements, int elementIndex, const ElementCorners& corners,
                        const unsigned char* pbVertexFlags, int iSide, int* piEdgeMask,
                        QMUbyteArray* paubEdgesIntersected) const;

    static int ValueIndex(QMFEMResultMappingType mapping, int nodeIndex, int elementIndex, int elementNodeIndex)
    {
        if (mapping == QMFEM_RESMAPPING_NODES) return nodeIndex;
        return mapping == QMFEM_RESMAPPING_ELEMENT ? elementIndex : elementNodeIndex;
    }
    // The coordinates of both edge nodes; false, after the reports
    // "m_paNodes", "m_paNodes->IsValidIndex(nodeIdx1)" and
    // "m_paNodes->IsValidIndex(nodeIdx2)", when one cannot be read.
    bool GetEdgeNodes(int nodeIdx1, int nodeIdx2, QMVector* pP1, QMVector* pP2) const;
    // The map scalar, vector and contour outputs at t; a scalar array that is
    // pExact yields fExact.
    void InterpolateOutputs(double t, int nodeIdx1, int nodeIdx2, int elementIndex, int elementNodeIdx1,
                            int elementNodeIdx2, double* pfMapScalar, QMVector* pVector, double* pfContourScalar,
                            const QMRealArray* pExact, double fExact) const;
    // The undefined value in every output given.
    static void SetUndefinedOutputs(QMVector* pPoint, double* pfMapScalar, QMVector* pVector,
                                    double* pfContourScalar, QMVector* pDirection, double* pfEdgeParameter);

    const QMRealArray* m_pafMapScalars;
    const QMRealArray* m_pafContourScalars;
    const QMVectorArray* m_paVectors;
    QMResultID m_mapScalarResultID;
    QMResultID m_contourResultID;
    QMResultID m_vectorResultID;
    QMFEMResultMappingType m_mapScalarMapping;
    QMFEMResultMappingType m_contourMapping;
    QMFEMResultMappingType m_vectorMapping;
    const QMVectorArray* m_paNodes;
    QMBoundingBox m_nodeBoundingBox;
    double m_fTolerance;
};
