#pragma once
// QMDataFEMPart: one part of a finite-element geometry: an ID, the link to
// the geometry that holds it, an optional transformation, and counted
// references to its elements, nodes and face set, each with a modification
// count that the Set operations raise; plus a cached element search tree.
//
// Preconditions are reported through the framework's assertion with the
// texts given below; the operation then goes on without reaching through a
// null pointer and returns its failure value.

#include "QMODataInfo.h"
#include "QMOIds.h"
#include "QMORefCountClass.h"

class QMAABBFEMElementsTree;
class QMCutPlaneParameters;
class QMFeatureExtractionResult;
class QMIsoSurfaceParameters;
class QMIsoVolumeParameters;
class QMDataPartScalarResult;
class QMDataPartVectorResult;
class QMDataSet;
class QMPartitioner;
struct QMCutSurface;
class QMIntArray;
class QMRealArray;
class QMSurfaceIntersector;
class QMUbyteArray;
class QMVectorArray;
class QMDataFEMElements;
class QMDataFEMGeometry;
class QMElement;
class QMIFS;
class QMMatrix4;
class QMNode;
class QMNodes;

class QMDataFEMPart : public QMRefCountClass {
public:
    // ID -1, no owner, no blocks, counts 0.
    QMDataFEMPart();
    // Releases the blocks and the tree's node set and elements; deletes the
    // tree and the transformation.
    ~QMDataFEMPart() override;
    QMDataFEMPart(const QMDataFEMPart&) = delete;
    QMDataFEMPart& operator=(const QMDataFEMPart&) = delete;

    int GetID() const { return m_iID; }
    // Reports "iID >= 0" (and stores the value all the same).
    void SetID(int iID);
    // The geometry that holds the part (not counted); set by the geometry.
    QMDataFEMGeometry* GetOwnerGeometry() const { return m_pParentGeometry; }
    void SetOwnerGeometry(QMDataFEMGeometry* pGeometry) { m_pParentGeometry = pGeometry; }
    // The owner's ID; -1 without owner (reports "m_pParentGeometry").
    int GetGeometryID() const;
    // (owner's ID or -1, part ID).
    QMGeoPartID GetGeoPartID() const;
    // The part's index in its owner (by ID); -1 without owner (reports
    // "m_pParentGeometry"). Reports
    // "(iIndex >= 0) && (iIndex < m_pParentGeometry->GetNumParts())".
    int GetIndexInGeometry() const;

    // Null until SetTransformation; the part keeps its own copy.
    const QMMatrix4* GetTransformation() const { return m_pTransformation; }
    void SetTransformation(const QMMatrix4& matrix);

    // The held blocks (may be null).
    QMDataFEMElements* GetElements() const { return m_pElements; }
    QMNodes* GetNodes() const { return m_pNodes; }
    QMIFS* GetIFS() const { return m_pIFS; }
    // A new block is counted and the old one released; every call, the same
    // pointer too, raises that block's modification count.
    void SetElements(QMDataFEMElements* pElements);
    void SetNodes(QMNodes* pNodes);
    void SetIFS(QMIFS* pIFS);
    // 0 without the block.
    int GetNumElements() const;
    int GetNumNodes() const;

    int GetNodesModificationCount() const { return m_iNodesModificationCount; }
    void SetNodesModificationCount(int iCount) { m_iNodesModificationCount = iCount; }
    int GetElementsModificationCount() const { return m_iElementsModificationCount; }
    void SetElementsModificationCount(int iCount) { m_iElementsModificationCount = iCount; }
    int GetIFSModificationCount() const { return m_iIFSModificationCount; }
    void SetIFSModificationCount(int iCount) { m_iIFSModificationCount = iCount; }

    // Fills the node record. False without nodes ("No nodes available" at
    // debug level on "zek.qdl.unstruct"; the record untouched). Reports
    // "pNode" and "(iIndex >= 0) && (iIndex < GetNumNodes())".
    bool GetNode(int iIndex, QMNode* pNode) const;
    // Fills the element record with the part's node indices as connects;
    // with bConnectsAsNodeIDs the connects become node IDs, else with
    // bWithNodes node records replace them. A connect outside the nodes gives
    // ID -1 (a record with ID and source index -1 and undefined coordinates).
    // False without elements or nodes ("No elements or nodes available";
    // the record untouched). Reports "pElement",
    // "(iIndex >= 0) && (iIndex < GetNumElements())" and "paiConnIdx".
    bool GetElement(int iIndex, QMElement* pElement, bool bConnectsAsNodeIDs, bool bWithNodes) const;

    // Rebuilds the element tree over the part's elements and pNodes unless it
    // was built over that node set at the current nodes and elements
    // modification counts (leaf groups on). Without elements or nodes the
    // tree is deleted. True.
    bool UpdateElementTree(const QMNodes* pNodes);
    // Deletes the tree; both tree counts -1.
    void DeleteElementTree();
    // The tree of the last UpdateElementTree, or null.
    const QMAABBFEMElementsTree* GetElementTree() const { return m_pElementTree; }

    // ---- intersection polygons (QMODataFEMPartIntersect.cpp) ----------------
    // The polygons in which the intersector's surface cuts the elements that
    // pass the visibility filter (no flags, or (mask AND flags[e]) equals the
    // criterion): one polygon per cut element (a 2-vertex segment for shell
    // elements), convex, facing along the intersector's direction when it is
    // oriented; vertices of neighbouring elements within the intersector's
    // tolerance times the box diagonal are shared. All outputs are appended
    // to. Values follow their mapping: one per vertex (nodes), per polygon
    // (element) or per connect (element nodes). Reports "paRetNodes",
    // "paiRetConn", "paubRetNumVertsInPoly" and "paiRetSourcElIndices".
    bool IntersectElements(const QMSurfaceIntersector& intersector, const unsigned char* pubFlags,
                           unsigned char ubMask, unsigned char ubCriterion, QMVectorArray* paRetNodes,
                           QMIntArray* paiRetConn, QMUbyteArray* paubRetNumVertsInPoly,
                           QMIntArray* paiRetSourcElIndices, QMRealArray* pafRetScalars, QMVectorArray* paRetVectors,
                           QMRealArray* pafRetContour) const;
    // The unmerged polygons of elements iFirstElIdx .. iLastElIdx with the
    // nearer edge end node of every vertex; the largest cut-edge count seen
    // raises *piMaxNumEdgesIntersected. False for an invalid range.
    bool IntersectElementRange(const QMSurfaceIntersector& intersector, int iFirstElIdx, int iLastElIdx,
                               const unsigned char* pubFlags, unsigned char ubMask, unsigned char ubCriterion,
                               QMVectorArray* paNodes, QMIntArray* paiNearestNodes, QMIntArray* paiConn,
                               QMUbyteArray* paubNumVertsInPoly, QMIntArray* paiSourcElIndices,
                               QMRealArray* pafScalars, QMVectorArray* paVectors, QMRealArray* pafContour,
                               int* piMaxNumEdgesIntersected) const;
    // Appends the polygon of one element (its vertices, nearest nodes,
    // connects and values); the vertex count, 0 (and nothing kept) when it
    // has fewer than iMinNumVerts vertices or they lie on one line.
    int IntersectElement(int iMinNumVerts, const QMSurfaceIntersector& intersector, int iElementIdx,
                         const QMUbyteArray* paubEdgesIntersected, int iNumEdgesIntersected, int iHardTabIndex,
                         QMVectorArray* paNodes, QMIntArray* paiNearestNodes, QMIntArray* paiConn,
                         QMRealArray* pafScalars, QMVectorArray* paVectors, QMRealArray* pafContour) const;

    // ---- cutting planes and iso surfaces (QMODataFEMPartCut.cpp) -------------
    // The cut of the part by the plane over the given node coordinates, as a
    // new result the caller owns, with the values carried along in their
    // mappings; null when nothing was cut or the nodes hold no coordinates.
    QMFeatureExtractionResult* ComputeCutPlane(const QMCutPlaneParameters& params,
                                               QMFEMResultMappingType mapScalarMapping,
                                               QMFEMResultMappingType vectorMapping, const QMNodes& nodes,
                                               const unsigned char* pubFlags, const QMRealArray* pafMapScalars,
                                               const QMVectorArray* paVectors, QMFEMResultMappingType contourMapping,
                                               const QMRealArray* pafContour) const;
    // The iso surface of the field (null mapped scalars: the field itself).
    // A node-mapped field goes through the polygons (null when nothing was
    // cut); an element-mapped one gives the faces between elements on
    // either side of the iso value (an empty result when there are none).
    // Reports "pafIsoSclField".
    QMFeatureExtractionResult* ComputeIsoSurface(const QMIsoSurfaceParameters& params,
                                                 QMFEMResultMappingType isoScalarMapping,
                                                 QMFEMResultMappingType mapScalarMapping,
                                                 QMFEMResultMappingType vectorMapping, const QMNodes& nodes,
                                                 const QMRealArray* pafIsoSclField, const unsigned char* pubFlags,
                                                 const QMRealArray* pafMapScalars, const QMVectorArray* paVectors,
                                                 QMFEMResultMappingType contourMapping,
                                                 const QMRealArray* pafContour) const;
    // Fills the result from the intersection polygons: fan triangles, lines
    // from segments, values in the result layouts. False when nothing was
    // cut. Reports "pExtRes && pIntersector".
    bool BuildSurfaceResult(QMFeatureExtractionResult* pExtRes, const QMSurfaceIntersector* pIntersector,
                            const unsigned char* pubFlags, unsigned char ubMask, unsigned char ubCriterion) const;
    // The element faces across which an element-mapped field passes the iso
    // value (strictly on both sides), once per element pair, between
    // visible elements. Computes the neighbour table when it is missing.
    // Reports "computeScalarMapping == QMFEM_RESMAPPING_ELEMENT".
    void ComputeElementIsoSurface(QMFeatureExtractionResult* pExtRes, const QMIsoSurfaceParameters& params,
                                  QMFEMResultMappingType computeScalarMapping,
                                  QMFEMResultMappingType mapScalarMapping, QMFEMResultMappingType vectorMapping,
                                  const QMNodes& nodes, const QMRealArray* pafIsoSclField,
                                  const unsigned char* pubFlags, const QMRealArray* pafMapScalars,
                                  const QMVectorArray* paVectors) const;

    // ---- iso volume (QMODataFEMPartIsoVolume.cpp) -----------------------------
    // The surface of the region where the field lies in [min, max]: the iso
    // surfaces at both bounds (triangles only; none for an element field) and
    // the hull, the exterior faces of the visible elements clipped to the
    // band. A new result the caller owns; null when the band holds nothing or
    // the input is missing. Reports "pafIsoSclField".
    QMFeatureExtractionResult* ComputeIsoVolume(const QMIsoVolumeParameters& params,
                                                QMFEMResultMappingType isoScalarMapping,
                                                QMFEMResultMappingType mapScalarMapping,
                                                QMFEMResultMappingType vectorMapping, const QMNodes& nodes,
                                                const QMRealArray* pafIsoSclField, const unsigned char* pubFlags,
                                                const QMRealArray* pafMapScalars,
                                                const QMVectorArray* paVectors) const;
    // The hull triangles (three points each), their values in the mapped
    // layouts and their elements; true when any triangle was made. Reports
    // "pHullTriangleNodes && pHullMapScalarArray && pHullMapVectorArray && pHullSourceIndices".
    bool ComputeIsoVolumeHull(const QMNodes& nodes, double fMin, double fMax, QMFEMResultMappingType isoScalarMapping,
                              const QMRealArray* pafIsoSclField, QMFEMResultMappingType mapScalarMapping,
                              const QMRealArray* pafMapScalars, QMFEMResultMappingType vectorMapping,
                              const QMVectorArray* paVectors, const unsigned char* pubFlags, unsigned char ubMask,
                              unsigned char ubCriterion, QMVectorArray* pHullTriangleNodes,
                              QMRealArray* pHullMapScalarArray, QMVectorArray* pHullMapVectorArray,
                              QMIntArray* pHullSourceIndices) const;
    // The value of a node of an element in the mapping; the undefined value
    // for other mappings or values out of reach ("Mapping not supported").
    double GetMappedScalar(QMFEMResultMappingType mapping, const QMRealArray* pafValues, int iElementIdx,
                           int iNodeIdx) const;
    QMVector GetMappedVector(QMFEMResultMappingType mapping, const QMVectorArray* paVectors, int iElementIdx,
                             int iNodeIdx) const;
    // The point on the edge between two nodes where the field takes the
    // value (the higher end when the field is flat), with the mapped scalar
    // and vector interpolated there when asked for.
    QMVector InterpolateOnEdge(QMFEMResultMappingType isoScalarMapping, const QMRealArray* pafIsoSclField,
                               const QMNodes& nodes, int iElementIdx, int iNode1, int iNode2, double fValue,
                               QMFEMResultMappingType mapScalarMapping, const QMRealArray* pafMapScalars,
                               double* pfScalar, QMFEMResultMappingType vectorMapping, const QMVectorArray* paVectors,
                               QMVector* pVector) const;

    // ---- partition sets and cut-surface results (QMODataFEMPartPartition.cpp)
    // Appends to the element set every visible element that the partitioner
    // accepts (no duplicate search); the partitioner is not changed. With
    // null nodes the part's own. True. Reports "pPartitioner && pSet" and
    // "pSet->GetType() == QM_ITEM_ELEMENT".
    bool CollectElementsInPartition(const QMPartitioner* pPartitioner, QMDataSet* pSet, const unsigned char* pubFlags,
                                    unsigned char ubMask, unsigned char ubCriterion,
                                    const QMNodes* pNodes = nullptr) const;
    // Interpolates the results at each surface node (moved by the matrix
    // when given) in the element that contains it, by their mappings: nodes
    // inverse distance over the element's nodes, element the element's value,
    // otherwise undefined. Nodes outside every element keep their values.
    // False without elements. Reports "pCutSurface", "pCutSurface->pNodes"
    // and "pCutSurface->pIFS".
    bool MapResultsToCutSurface(QMCutSurface* pCutSurface, const QMMatrix4* pMatrix,
                                const QMDataPartScalarResult* pScalarResult,
                                const QMDataPartVectorResult* pVectorResult, const QMNodes* pNodes = nullptr) const;

private:
    int m_iID;
    QMDataFEMGeometry* m_pParentGeometry;
    QMMatrix4* m_pTransformation;
    QMDataFEMElements* m_pElements;
    QMNodes* m_pNodes;
    QMIFS* m_pIFS;
    int m_iNodesModificationCount;
    int m_iElementsModificationCount;
    int m_iIFSModificationCount;
    QMAABBFEMElementsTree* m_pElementTree;
    int m_iTreeNodesCount;
    int m_iTreeElementsCount;
    // The blocks the tree borrows, counted so that they outlive it.
    const QMNodes* m_pTreeNodes;
    const QMDataFEMElements* m_pTreeElements;
};
