#pragma once
// QMDataFEMElements: the elements of one finite-element part.
//
// The node indices of all elements lie in one flat connect array, element
// after element, with a start position per element: element i owns the
// connects from its start up to the next element's start (the last one up to
// the connect count). Element types are kept per element (a type buffer) or
// as one type common to all (QMFEM_NULL_ELEMENT when there is none).
// Optional per-element arrays: user IDs, global indices and up to three
// user-property ints. The collection also owns the surface neighbour table,
// the faces and edges of its polyhedron elements and an element-expansion
// list.
//
// Two ways to fill it: readers size it once with Allocate and write each
// element in place (SetStartNode, SetElementType, SetElementNodes,
// SetElementID, then SetNumElements); editing code appends, replaces and
// removes whole elements through QMElement records, which keeps every
// per-element array in step.
//
// Surfaces are numbered element after element, each element contributing
// GetNumElementSurfaces consecutive numbers; the neighbour table and
// element-surface results use this numbering.
//
// Operations that "count" increment the change counter (SetModified).
// Preconditions are reported through the framework's assertion with the
// texts given below; the operation then goes on without reading or writing
// outside its arrays and returns its failure value.

#include "QMOArray.h"
#include "QMOFEMElementTypes.h"
#include "QMONodes.h"
#include "QMORefCountClass.h"

#include <vector>

class QMBoundingBox;
class QMElementExpansionList;
class QMIFS;
class QMMatrix4;
struct QMIntHashEntry;
class QMVector;
class QMVectorArray;

class QMDataFEMElements : public QMRefCountClass {
public:
    // ---- construction and copies -------------------------------------------

    // Empty, common type NULL, counter 0.
    QMDataFEMElements();
    // As the default, with a one-entry type buffer (NULL) when asked for,
    // empty ID / global-index arrays when asked for and empty arrays in the
    // first iNumUserProperties user property slots.
    QMDataFEMElements(bool bElementTypes, bool bIDs, bool bGlobalIndices, int iNumUserProperties);
    ~QMDataFEMElements() override;
    QMDataFEMElements(const QMDataFEMElements&) = delete;
    QMDataFEMElements& operator=(const QMDataFEMElements&) = delete;

    // Frees every array (the element-expansion list stays); counts.
    void Free();
    // Free, then counts once more.
    virtual void Clear();
    // Makes this collection a copy of other: arrays, types, change counter
    // and polyhedron lists; not the element-expansion list.
    bool CopyFrom(const QMDataFEMElements& other);
    // A new collection filled by CopyFrom (the caller holds it), or null.
    virtual QMDataFEMElements* Clone() const;

    // ---- sizing ---------------------------------------------------------------

    // Starts over (Free) and allocates for iNumElements elements with
    // iNumElementNodes connects; bSetNumItems makes the item counts the
    // allocated counts. New items hold neutral values: starts and connects 0,
    // types NULL, IDs and global indices -1, user properties 0. Counts.
    // Reports "iNumElements >= 0", "iNumElementNodes >= 0",
    // "(iNumUserProperties >= 0) && (iNumUserProperties <= QM_NUM_ELEMENT_USER_PROPERTIES)"
    // and, for 0 elements, "iNumElementNodes == 0".
    void Allocate(int iNumElements, int iNumElementNodes, bool bElementTypes, bool bIDs, bool bGlobalIndices,
                  int iNumUserProperties, bool bSetNumItems);
    // Sets the element count (capacity n, or Free for 0); per-element arrays
    // that held one item per element follow. Counts.
    void SetNumElements(int iNumElements);
    // Changes the element capacity, keeping the elements that fit. Reports
    // "iNumElements > 0".
    void SetNumAllocatedElements(int iNumElements);
    void Reserve(int iNumElements, int iNumConnects);
    // Item count of the connects, within their allocation; counts.
    void SetNumConnects(int iNumConnects);
    // The connects use the caller's buffer without owning it.
    void SetSharedConnects(int* piConnects, int iNumConnects);

    // ---- element access -----------------------------------------------------

    int GetNumElements() const { return m_aiStartNodes.GetNumItems(); }
    int GetNumAllocatedElements() const { return m_aiStartNodes.GetNumAllocated(); }
    int GetNumConnects() const { return m_aiConnects.GetNumItems(); }
    int GetStartNode(int iIndex) const { return m_aiStartNodes.Get(iIndex); }
    void SetStartNode(int iIndex, int iStart) { m_aiStartNodes.Set(iIndex, iStart); }
    int GetConnect(int iIndex) const { return m_aiConnects.Get(iIndex); }
    const QMIntArray& GetConnects() const { return m_aiConnects; }
    const QMIntArray& GetStartNodes() const { return m_aiStartNodes; }
    // Node count of element iIndex (from the start positions; never below
    // 0); the connect count for a negative index.
    int GetNumElementNodes(int iIndex) const;
    // Node count of the elements iFirst .. iLast (negative: 0 / the last).
    int GetNumElementNodes(int iFirst, int iLast) const;
    int GetElementNode(int iIndex, int iNode) const;
    // The element's first node index inside the connects; null when the
    // element's run does not lie within them. Reports
    // "(iIndex >= 0) && (iIndex < GetNumElements())".
    const int* GetElementNodes(int iIndex) const;
    int* GetElementNodes(int iIndex);
    // Position in the connects of the first occurrence of iNode among the
    // element's nodes, -1 when absent.
    int GetElementNodeIndex(int iIndex, int iNode) const;
    // Counts.
    void SetElementNode(int iIndex, int iNode, int iNodeIndex);
    // Copies the values to the element's start on (the connects grow as
    // needed); nothing for 0 values. Reports "iNumValues > 0", "piValues"
    // and "m_aiStartNodes[iElementIndex] >= 0". Counts.
    void SetElementNodes(int iElementIndex, int iNumValues, const int* piValues);

    // ---- types ----------------------------------------------------------------

    // The type buffer's entry, else the common type. With a type buffer an
    // index outside the elements reports "(iIndex >= 0) && (iIndex < GetNumElements())"
    // and gives NULL.
    QMFEMElementType GetElementType(int iIndex) const;
    // Reports "m_pElementTypes" and "(iIndex >= 0) && (iIndex < GetNumElements())"; counts.
    void SetElementType(int iIndex, QMFEMElementType type);
    void SetCommonElementType(QMFEMElementType type);
    QMFEMElementType GetCommonElementType() const { return m_commonElementType; }
    const QMFEMElementType* GetElementTypes() const { return m_pElementTypes; }
    QMFEMElementType* GetElementTypes() { return m_pElementTypes; }
    // Takes ownership of pTypes (array new, null allowed) holding iNumTypes
    // entries (-1: one per element of capacity, as the collection keeps
    // them); a shorter buffer is extended with NULL. Counts.
    void SetElementTypes(QMFEMElementType* pTypes, int iNumTypes = -1);
    bool HasElementType(QMFEMElementType type) const;

    // ---- IDs, global indices, filtering ---------------------------------------

    // Reports "iID >= 0", "m_paiIDs" and
    // "(iElementIndex >= 0) && (iElementIndex < GetNumElements())".
    void SetElementID(int iElementIndex, int iID);
    // -1 without IDs.
    int GetElementID(int iElementIndex) const;
    // The lowest element index with that ID, -1 when none or without IDs.
    int FindElementIndex(int iID) const;
    // Reports "m_paiGlobalIndices" and the index as above; counts.
    void SetGlobalIndex(int iElementIndex, int iGlobalIndex);
    // -1 without global indices.
    int GetGlobalIndex(int iElementIndex) const;
    const QMIntArray* GetIDs() const { return m_paiIDs; }
    const QMIntArray* GetGlobalIndices() const { return m_paiGlobalIndices; }
    // True without flags, else (pubFlags[iIndex] & ubMask) == ubValue.
    // Reports "(iIndex >= 0) && (iIndex < GetNumElements())".
    bool MatchesFlags(int iIndex, const unsigned char* pubFlags, unsigned char ubMask, unsigned char ubValue) const;

    // ---- user properties (each reports
    // "(iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES)") ----

    const QMIntArray* GetUserPropertyArray(int iProperty) const;
    const int* GetUserPropertyData(int iProperty) const;
    // Report "(iElementIndex >= 0) && (iElementIndex < GetNumElements())" and
    // "m_paiUserProperties[iProperty]"; the getter gives 0 then.
    int GetUserProperty(int iProperty, int iElementIndex) const;
    void SetUserProperty(int iProperty, int iElementIndex, int iValue);
    // False when no element has the ID. Report "iElementID >= 0" (and
    // "pValue", "m_paiUserProperties[iProperty]").
    bool GetUserPropertyByID(int iProperty, int iElementID, int* pValue) const;
    bool SetUserPropertyByID(int iProperty, int iElementID, int iValue);
    int GetNumUserProperties() const;
    // The first n slots hold one 0 per element (values lost), the others are
    // deleted. Reports "(iNumProperties >= 0) && (iNumProperties <= QM_NUM_ELEMENT_USER_PROPERTIES)".
    void SetNumUserProperties(int iNumProperties);
    // A copy of aiValues (one per element) in the first free slot; false
    // for a wrong length or when all slots are in use. Counts.
    bool AddUserProperty(const QMIntArray& aiValues);

    // ---- element-expansion list (owned) ----------------------------------------

    QMElementExpansionList* GetElementExpansions() { return m_pElementExpansions; }
    const QMElementExpansionList* GetElementExpansions() const { return m_pElementExpansions; }
    // Deletes the held list (unless it is pList) and takes ownership of pList.
    void SetElementExpansions(QMElementExpansionList* pList);
    // Hands the list to the caller.
    QMElementExpansionList* TakeElementExpansions();

    // ---- change counter and neighbour table -----------------------------------

    // Increments the change counter; the new value.
    int SetModified() { return ++m_iChangeCount; }
    int GetChangeCount() const { return m_iChangeCount; }
    // Deletes the neighbour table and clears the no-volume flag.
    void ClearNeighbourInformation();

    // ---- neighbours across surfaces (QMOFEMElementsNeighbours.cpp) -------------
    //
    // The table holds, per surface of the collection, the element on its other
    // side (-1: none). Only volume elements are matched, by their node sets;
    // a collection without volume elements sets the no-volume flag instead, and
    // then every surface counts as exterior.

    // Builds the table once (nothing when it exists or the flag is set).
    void ComputeNeighbourInformation();
    // True when the table exists or the no-volume flag is set.
    bool HasNeighbourInformation() const;
    // Whether the common type, or any element's type, is a volume type.
    bool HasVolumeElements() const;
    // The collection number of the element's first surface (-1: none, or no
    // table); the element index itself with the no-volume flag.
    int GetElementSurfaceStart(int iElementIndex) const;
    // The neighbour across one surface and, when asked for, the neighbour's
    // local surface (both -1 when there is none). True with the no-volume flag
    // or a table, false without. Reports "piNeighbourElementIndex",
    // "iElementIndex >= 0", "iSurfaceIndex >= 0", "iElementIndex < GetNumElements()"
    // and "iSurfaceIndex < GetNumElementSurfaces(iElementIndex, GetElementType(iElementIndex))";
    // a neighbour that does not point back reports "Unexpected loop termination".
    bool GetNeighbour(int iElementIndex, int iSurfaceIndex, int* piNeighbourElementIndex,
                      int* piNeighbourSurfaceIndex = nullptr) const;
    // True when the surface has no neighbour that passes MatchesFlags (always
    // with the no-volume flag, and without a table). Reports
    // "(iElementIndex >= 0) && (iElementIndex < GetNumElements())".
    bool IsSurfaceVisible(int iElementIndex, int iSurfaceIndex, const unsigned char* pubFlags, unsigned char ubMask,
                          unsigned char ubValue) const;
    // Fills pIFS with the surfaces of the elements that pass MatchesFlags
    // (with bExteriorOnly only the visible ones; elements without surfaces add
    // their whole polygon list), with source indices and sub-indices and one
    // source flag per element: 1 when nothing of it was added, 0 otherwise,
    // or-ed with its flag byte. Nothing to add leaves the set untouched
    // (true). False, the set cleared, when a polygon cannot be added (also for
    // an element whose node run is shorter than its nodes need).
    bool BuildSurfaceIFS(QMIFS* pIFS, const unsigned char* pubFlags, unsigned char ubMask, unsigned char ubValue,
                         bool bExteriorOnly, bool bCornerNodesOnly);

    // ---- polyhedra ----------------------------------------------------------

    // Every element's polyhedron index -1; the per-polyhedron lists get n
    // entries (new ones 0). Counts.
    void SetNumPolyhedrons(int iNumPolyhedrons);
    // Report "iElementIndex >= 0 && iElementIndex < GetNumElements()" and
    // "iPolyhedronIndex >= 0 && iPolyhedronIndex < GetNumPolyhedrons()"; counts.
    void SetElementPolyhedronIndex(int iElementIndex, int iPolyhedronIndex);
    // Reports "static_cast<QMint>(polyhedronIndices.size()) == GetNumElements()"
    // (and refuses the list then); counts.
    void SetElementPolyhedronIndices(const std::vector<QMint>& polyhedronIndices);
    // Replace the list; count.
    void SetPolyhedronFaceCounts(const std::vector<unsigned char>& faceCounts);
    void SetPolyhedronFaceLocalNodes(const std::vector<unsigned char>& faceLocalNodes);
    void SetPolyhedronFaceNodeCounts(const std::vector<unsigned char>& faceNodeCounts);
    int GetNumPolyhedrons() const { return static_cast<int>(m_polyhedronFaceCounts.size()); }
    // Reports "iElementIndex >= 0 && iElementIndex < GetNumElements()"; -1
    // for an element without a polyhedron.
    int GetElementPolyhedronIndex(int iElementIndex) const;
    const std::vector<QMint>& GetElementPolyhedronIndices() const { return m_elementPolyhedronIndexArray; }
    const std::vector<unsigned char>& GetPolyhedronFaceCounts() const { return m_polyhedronFaceCounts; }
    const std::vector<unsigned char>& GetPolyhedronFaceLocalNodes() const { return m_polyhedronFaceLocalNodes; }
    const std::vector<QMint>& GetPolyhedronFaceLocalNodesStart() const { return m_polyhedronFaceLocalNodesStart; }
    const std::vector<unsigned char>& GetPolyhedronFaceNodeCounts() const { return m_polyhedronFaceNodeCounts; }
    const std::vector<QMint>& GetPolyhedronFaceNodeCountsStart() const { return m_polyhedronFaceNodeCountsStart; }
    const std::vector<unsigned char>& GetPolyhedronEdgeCounts() const { return m_polyhedronEdgeCounts; }
    const std::vector<unsigned char>& GetPolyhedronEdgeLocalNodes() const { return m_polyhedronEdgeLocalNodes; }
    const std::vector<QMint>& GetPolyhedronEdgeLocalNodesStart() const { return m_polyhedronEdgeLocalNodesStart; }
    // Derives the starts and the edges (each edge once, from the face that
    // runs it from the lower to the higher global node index) from the
    // element indices, face counts, face node counts and face local nodes. A
    // polyhedron whose faces do not fit those lists or its nodes, or that
    // has more than 255 edges, is refused: it gets no edges
    // ("iNumEdges <= 255" / "bFacesFit" is reported). True.
    bool ComputePolyhedronEdges();
    // The local node loop of face ubFace of a polyhedron element, and its
    // node count (0 and null when there is none). Reports "iPolyIdx >= 0".
    const unsigned char* GetPolyhedronFace(int iElementIndex, unsigned char ubFace, unsigned char* pubNumNodes) const;
    // The table's surface / edge count, or the polyhedron's face / edge count.
    int GetNumElementSurfaces(int iElementIndex, QMFEMElementType type) const;
    int GetNumElementEdges(int iElementIndex, QMFEMElementType type) const;

    // ---- surfaces and edges ---------------------------------------------------

    // Of one element, or the total over the collection for -1.
    int GetNumSurfaces(int iElementIndex = -1) const;
    int GetNumEdges(int iElementIndex = -1) const;
    int GetNumPolygonConnects(int iElementIndex = -1) const;
    // The table's corner count; a polyhedron's node count ("iNum <= 255").
    // Reports "iElementIndex >= 0 && iElementIndex < GetNumElements()".
    unsigned char GetNumElementCornerNodes(int iElementIndex) const;
    // Polygons and connects of one surface (table types: the display
    // polygons; a polyhedron face of n nodes: n - 2 and 3n - 6); the connect
    // count.
    int GetNumElementSurfacePolygons(int iElementIndex, QMFEMElementType type, int iSurf, int* piNumPolys,
                                     int* piNumConnects, bool bCornerNodesOnly) const;
    // The global nodes of one surface (face loop or full surface). False for
    // surface 255 (array untouched). Reports "paiConnects",
    // "(iElementIndex >= 0) && (iElementIndex < GetNumElements())" and "pSurf".
    bool GetElementSurfaceNodes(int iElementIndex, unsigned char ubSurface, QMIntArray* paiConnects) const;
    // The same into a caller's buffer (corner loop with bCornerNodesOnly):
    // writes what fits and stores the number written. False for surface 255
    // and when the buffer was too small. Reports "connectArr && numConnects",
    // "(elementIndex >= 0) && (elementIndex < GetNumElements())", "pSurf" and
    // "*numConnects < connectArrSize" (the buffer must be larger than the
    // surface's node count).
    bool GetElementSurfaceConnects(int elementIndex, unsigned char ubSurface, int* connectArr, int connectArrSize,
                                   int* numConnects, bool bCornerNodesOnly) const;
    // Three global node indices per triangle of one surface: a new array
    // (the caller deletes it), or into a caller's buffer, writing only whole
    // triangles that fit (count in *numIndices; false when one did not fit).
    // Polyhedron faces are fan-triangulated, table surfaces take their
    // display triangles. Report "surfaceTriangleIndices && numIndices",
    // "surfaceTriangleIndicesSize > (*numIndices) + 2",
    // "elementPoly->ubNumNodes == 3" and
    // "m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0".
    QMIntArray* GetElementSurfaceTriangles(int iElementIndex, unsigned char ubSurface) const;
    bool GetElementSurfaceTriangles(int iElementIndex, unsigned char ubSurface, int* surfaceTriangleIndices,
                                    int surfaceTriangleIndicesSize, int* numIndices) const;
    // Appends the fan triangles of face iSurf, mapped through piNodeIndices;
    // the number of triangles. Reports "piNodeIndices", "iSurf >= 0" and the
    // polyhedron index.
    int GetPolyhedronFaceTriangles(QMIntArray* paiTriangles, const int* piNodeIndices, int iElementIndex,
                                   int iSurf) const;
    // Two nodes per edge: global nodes for table types, the polyhedron's own
    // local pairs for polyhedra ("iPolyIdx >= 0"). A new array.
    QMIntArray* GetElementEdges(int iElementIndex) const;
    // The two local nodes of one edge; false when the element has no such edge.
    bool GetElementEdgeNodes(int iElementIndex, unsigned char ubEdge, unsigned char* pubFirst,
                             unsigned char* pubSecond) const;
    // Position of the surface's first node in the concatenated surface node
    // lists of all elements.
    int GetElementSurfaceNodeStart(int iElementIndex, unsigned char ubSurface) const;
    // The running sum of the surface node counts, one item per surface of
    // the collection; untouched without surfaces. Reports
    // "paiElementSurfaceNodeStart".
    void GetSurfaceNodeStarts(QMIntArray* paiElementSurfaceNodeStart) const;
    // The element and local surface of a collection surface number (-1 and
    // 255 when there is none).
    void GetSurfaceElement(int iSurface, int* piElement, unsigned char* pubSurface) const;
    // The polygons of one surface into a face set (see
    // QMFEMAddElementPolygonsToIFS); polyhedron faces as fan triangles.
    bool AddElementPolygonsToIFS(int iElementIndex, QMFEMElementType type, const int* piNodeIndices, QMIFS* pIFS,
                                 int iSurf, bool bCornerNodesOnly) const;

    // ---- geometric queries (QMOFEMElementsGeometry.cpp) ------------------------
    //
    // Node coordinates come from a QMNodes whose indices the connects hold.
    // An element with a connect outside that node set fails every query:
    // false, 0, or it is passed over by the searches. Volume elements'
    // surface loops are taken as outward oriented.

    // The mean of the element's node positions. Reports "pNodes && pCentroid";
    // false (centroid zero) for an element that fails.
    bool ComputeElementCentroid(int iElementIndex, const QMNodes* pNodes, QMVector* pCentroid) const;
    // The mean of the positions of the surface's node loop (a polyhedron's
    // face, else the full surface), each first moved towards the element
    // centroid C by q + (C - q) * f with a shrink factor f; surface 255 gives
    // the element centroid. Reports "pNodes && pCentroid",
    // "(iElementIndex >= 0) && (iElementIndex < GetNumElements())" and "pSurf".
    bool ComputeSurfaceCentroid(int iElementIndex, unsigned char ubSurface, const QMNodes* pNodes,
                                QMVector* pCentroid, const double* pdShrinkFactor = nullptr) const;
    // The volume by the divergence theorem over the surface triangles; 0 for
    // a type that is not a volume type. Reports "nodes".
    double ComputeElementVolume(int iElementIndex, const QMNodes* nodes) const;
    // Widens pBox (not reset first) by the element's node positions; true
    // when it changed. Reports "pNodes", "pBox",
    // "(iElementIndex >= 0) && (iElementIndex < GetNumElements())", "piNodes"
    // and "pNodesPtr"; the box is untouched for an element that fails.
    bool ComputeElementBoundingBox(int iElementIndex, const QMNodes* pNodes, QMBoundingBox* pBox) const;
    // The core point-in-element test of a volume element: piNodes are its
    // iNumNodes global node indices into the coordinate buffer pNodes (the
    // caller makes sure they lie in it). True when the point lies inside
    // every surface plane (surface -1, distance 0) or within the tolerance
    // of the surface it lies farthest outside of (*piSurfaceIndex, distance
    // to it). Reports "pNodes", "piNodes", "iNumNodes > 2",
    // "QMFEMIsVolumeElement(type)", "piSurfaceIndex" and "pSurf".
    bool PointInElementTest(const QMVector& point, const QMVector* pNodes, const int* piNodes, int iNumNodes,
                            QMFEMElementType type, int iElementIndex, int* piSurfaceIndex, const double& tolerance,
                            double* pDistance = nullptr) const;
    // The element's box test, then PointInElementTest for a volume element of
    // more than 2 nodes; false for other elements. *piSurfaceIndex starts at
    // -1. Reports "pNodes", "piSurfaceIndex",
    // "(iElementIndex >= 0) && (iElementIndex < GetNumElements())", "pNodesPtr"
    // and "piNodes".
    bool IsPointInElement(int iElementIndex, const QMVector& point, const QMNodes* pNodes, int* piSurfaceIndex,
                          const double& tolerance) const;
    // The first volume element (in index order) that contains the point;
    // failing that, of the elements whose box contains it, the surface whose
    // plane (through corner loop nodes 0, 1, 2) lies nearest and within the
    // tolerance. True when both outputs were set; the distance (may be null)
    // gets the largest double when no surface was near enough. Reports
    // "pNodes", "piElementIndex", "piSurfaceIndex", "piNodes", "piStartNodes"
    // and "pPoints".
    bool FindElementAndSurface(const QMVector& point, const QMNodes* pNodes, int* piElementIndex,
                               int* piSurfaceIndex, double tolerance, double* pDistance = nullptr) const;
    // One entry per point (transformed by pMatrix when given): the lowest
    // volume element containing it within 1e-12, -1 when none does, -999
    // outside the box of all nodes. Reports "pPoints", "pNodes",
    // "paiElementIndices", "piNodes", "piStartNodes" and "pNodeArray".
    void FindElementsContainingPoints(const QMVectorArray* pPoints, const QMMatrix4* pMatrix, const QMNodes* pNodes,
                                      QMIntArray* paiElementIndices) const;
    // Appends each element once per occurrence of the node among its nodes
    // (the array is not cleared). Reports "paiElementIndices".
    bool FindElementsUsingNode(int iNodeIndex, QMIntArray* paiElementIndices) const;
    // Appends each element one of whose surface loops (corner loops, face
    // loops of polyhedra) runs from node a to node b or back. Reports
    // "paiElementIndices".
    bool FindElementsUsingEdge(int iNodeA, int iNodeB, QMIntArray* paiElementIndices) const;

    // ---- element record exchange (not for polyhedra) --------------------------
    //
    // These keep the start positions, the per-element arrays and the type
    // buffer in step, grow the capacity as needed and discard the neighbour
    // table. An element is edited with the node run it has, so the elements
    // after it stay intact.

    // Reports "elementType != QMFEM_POLYHEDRONS" and
    // "iNumElementNodes == QMFEMGetNumElementNodes(elementType)". Counts.
    bool AddElement(QMFEMElementType elementType, const int* piNodeIndices, int iNumElementNodes, int iID,
                    int iGlobalIndex);
    bool AddElement(const QMElement& element) { return AddElements(&element, 1); }
    // Refuses the whole list (false, nothing added) when a record fails
    // "pElmt->GetType() != QMFEM_POLYHEDRONS" or "!pElmt->GetNodes()".
    // Reports "pElements && (iNumElements > 0)". Does not count.
    bool AddElements(const QMElement* pElements, int iNumElements);
    // Reports "GetElementType(iIndex) != QMFEM_POLYHEDRONS", "pElement" and
    // "(iIndex >= 0) && (iIndex < GetNumElements())".
    void GetElement(int iIndex, QMElement* pElement) const;
    // Reports the index, "element.GetType() != QMFEM_POLYHEDRONS",
    // "element.GetType() != QMFEM_NULL_ELEMENT" and "element.GetConnects()",
    // and changes nothing then.
    void SetElement(int iIndex, const QMElement& element);
    // Reports the index and "GetElementType(iIndex) != QMFEM_POLYHEDRONS".
    bool RemoveElement(int iIndex);
    // Removes iFirst + iCount - 1 down to iFirst; false at the first failure.
    bool RemoveElements(int iFirst, int iCount);

protected:
    // The run [*piStart, *piStart + *piCount) of element iIndex; false when
    // the index or the run lies outside the arrays (no report).
    bool GetElementRun(int iIndex, int* piStart, int* piCount) const;
    // The polyhedron index of a polyhedron element; -1 (reported
    // "iPolyIdx >= 0") when it has none or it lies outside the lists.
    int PolyhedronOf(int iElementIndex) const;
    // Face node count and local node loop of face iFace of polyhedron p;
    // false when the lists do not hold it.
    bool PolyhedronFace(int iPoly, int iFace, int* piNumNodes, const unsigned char** ppubNodes) const;
    // Number of face local nodes of polyhedron p.
    int PolyhedronFaceNodeTotal(int iPoly) const;
    // The local node loop of one surface: a polyhedron face, else the full
    // (or, with bCornerNodesOnly, the corner) surface of the table; false
    // when there is none ("pSurf" is reported for a table type).
    bool SurfaceLoop(int iElementIndex, unsigned char ubSurface, bool bCornerNodesOnly, int* piNumNodes,
                     const unsigned char** ppubNodes) const;
    // The global node triples of the triangles of one surface; false when
    // the element has no such surface.
    bool CollectSurfaceTriangles(int iElementIndex, unsigned char ubSurface, std::vector<int>* paiTriangles) const;
    // Node count of all surfaces of one element (full surfaces or faces).
    int SurfaceNodeTotal(int iElementIndex) const;
    // The global nodes of one surface (full surface or face loop) of an
    // element of the type whose run is piRun[0 .. iCount - 1] into piNodes
    // (room for 255); their number, -1 when the surface has no record, -2
    // when a node lies outside the run.
    int SurfaceGlobalNodes(int iElementIndex, QMFEMElementType type, int iSurface, const int* piRun, int iCount,
                           int* piNodes) const;
    // Whether every local node the element's surfaces and polygons use lies
    // within its run.
    bool ElementNodesFitRun(int iElementIndex, QMFEMElementType type) const;
    // Pairs the unmatched surfaces of one bucket's list; the two arrays are
    // working room kept from bucket to bucket.
    void MatchSurfaces(const QMIntHashEntry* pFirst, std::vector<int>* paiEntries, std::vector<int>* paiNodes);
    // The table entry of an element's local surface, -1 when the table does
    // not hold it.
    int NeighbourEntry(int iElementIndex, int iSurface) const;
    // Makes the type buffer hold at least iNumSlots entries (new ones NULL).
    void EnsureTypeSlots(int iNumSlots);
    // Creates the type buffer (one slot per element of capacity) holding the
    // common type for the elements there are; the common type becomes NULL.
    void MakeTypeBuffer();
    // Grows the capacity for iNumNew more elements by the editing rule.
    void GrowForAppend(int iNumNew, bool bSingle);
    void DeletePolyhedronLists();

    QMIntArray m_aiConnects;
    QMIntArray m_aiStartNodes;
    QMIntArray* m_paiIDs;
    QMIntArray* m_paiGlobalIndices;
    QMFEMElementType* m_pElementTypes;
    int m_iNumTypeSlots; // entries of m_pElementTypes
    QMFEMElementType m_commonElementType;
    QMIntArray* m_paiSurfaceNeighbours;
    QMIntArray* m_paiElementSurfaceStart;
    bool m_bNoVolumeElements;
    QMIntArray* m_paiUserProperties[QM_NUM_ELEMENT_USER_PROPERTIES];
    int m_iChangeCount;
    QMElementExpansionList* m_pElementExpansions;

    std::vector<QMint> m_elementPolyhedronIndexArray;
    std::vector<unsigned char> m_polyhedronFaceCounts;
    std::vector<unsigned char> m_polyhedronFaceNodeCounts;
    std::vector<QMint> m_polyhedronFaceNodeCountsStart;
    std::vector<unsigned char> m_polyhedronFaceLocalNodes;
    std::vector<QMint> m_polyhedronFaceLocalNodesStart;
    std::vector<unsigned char> m_polyhedronEdgeCounts;
    std::vector<unsigned char> m_polyhedronEdgeLocalNodes;
    std::vector<QMint> m_polyhedronEdgeLocalNodesStart;
};
