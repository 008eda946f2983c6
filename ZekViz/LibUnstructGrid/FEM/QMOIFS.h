#pragma once
// QMIFS, an indexed face set: polygons of 1 to 255 vertices whose vertices
// are node indices into a QMNodes held elsewhere, with optional per-polygon
// source indices and sub-indices and per-source-item flag bytes; and
// QMPolygon, the record that carries one polygon in and out of a set.
//
// Two layouts:
//  - variable form: a start array (index of each polygon's first connect)
//    and normally a vertex-count array, one entry per polygon each;
//  - fixed form: neither array; the polygon type (1 to 4) gives the layout,
//    polygon i starting at i * type.
// Polygons follow one another in the connects without gaps. The source-index
// and sub-index arrays, when present, hold one entry per polygon; every add
// keeps them in step (-1 and 255 for a polygon without one). The source flags
// have a length of their own.
//
// Preconditions are reported through the framework's assertion with the
// texts given below; the operation then returns its failure value and never
// reads or writes outside the arrays. The adds that do not grow refuse a
// polygon that does not fit the room Allocate made (false, nothing changed).

#include "QMOArray.h"
#include "QMORefCountClass.h"
#include "QMOTemplateArray.h"

class QMBoundingBox;
class QMNode;
class QMNodes;

// Polygon types of a face set.
enum {
    QM_POLYTYPE_UNKNOWN = 0, // not determined (a new set)
    QM_POLYTYPE_POINTS = 1,
    QM_POLYTYPE_LINES = 2,
    QM_POLYTYPE_TRIANGLES = 3,
    QM_POLYTYPE_QUADS = 4,
    QM_POLYTYPE_MIXED = 255  // vertex counts differ
};

// ===========================================================================
// QMPolygon
// ===========================================================================

// One polygon: connects or node records (each setter of one drops the other)
// and a source index (-1 = none).
class QMPolygon {
public:
    QMPolygon() : m_paiConnects(nullptr), m_pNodes(nullptr), m_ubNumNodes(0), m_iSourceIndex(-1) {}
    QMPolygon(const QMPolygon& other);
    QMPolygon& operator=(const QMPolygon& other);
    ~QMPolygon();

    // The node record count when there are records, else the connect count,
    // else 0.
    unsigned char GetNumVertices() const;
    const QMIntArray* GetConnects() const { return m_paiConnects; }
    const QMNode* GetNodes() const { return m_pNodes; }
    int GetSourceIndex() const { return m_iSourceIndex; }
    void SetSourceIndex(int iSourceIndex) { m_iSourceIndex = iSourceIndex; }

    // Reports "connects.GetNumItems() <= 255" (and refuses a longer list).
    void SetConnects(const QMIntArray& connects);
    // The connects become exactly the ubNumConnects values.
    void SetConnects(const int* piConnects, unsigned char ubNumConnects);
    // The connects become i0 followed by each of i1 .. i5 that is 0 or more.
    void Set(int i0, int i1 = -1, int i2 = -1, int i3 = -1, int i4 = -1, int i5 = -1);
    // Takes ownership of pNodes (array new of ubNumNodes records).
    void SetNodes(QMNode* pNodes, unsigned char ubNumNodes);
    // Stores copies of the ubNumNodes records.
    void SetNodes(const QMNode* pNodes, unsigned char ubNumNodes);

private:
    void Clear();
    void FreeNodes();

    QMIntArray* m_paiConnects;
    QMNode* m_pNodes;
    unsigned char m_ubNumNodes;
    int m_iSourceIndex;
};

// ===========================================================================
// QMIFS
// ===========================================================================

class QMIFS : public QMRefCountClass {
public:
    QMIFS();
    QMIFS(const QMIFS& other);
    QMIFS& operator=(const QMIFS&) = delete;
    ~QMIFS() override;

    // Makes this set a copy of other (absent arrays stay absent); true.
    bool CopyFrom(const QMIFS& other);
    // Frees the connects, deletes every optional array, no polygons; the
    // polygon type stays.
    void Clear();
    // Sizes the set for polygons added one by one (or iNumPolygons of them
    // with bSetNumPolygons): the variable form with empty starts and counts,
    // or the fixed form; source indices (and sub-indices, only together with
    // them) exactly when asked for; connects for exactly iNumConnects; a new
    // source-flag array of iNumSourceFlags zero bytes when that is above 0.
    // Reports "iNumPolygons > 0", "iNumConnects > 0" and
    // "!bWithSourceSubIndices || bWithSourceIndices"; false after the first two.
    bool Allocate(int iNumPolygons, int iNumConnects, bool bWithSourceIndices, int iNumSourceFlags,
                  bool bWithSourceSubIndices, bool bFixedPolygonSize, bool bSetNumPolygons);
    // Room for iNumPolygons polygons in every per-polygon array; a fixed-form
    // set is first given starts and counts for its polygons. Reports
    // "iNumPolygons > 0" and "iNumPolygons >= m_iNumPolygons".
    void Reserve(int iNumPolygons);

    void SetConnects(const QMIntArray& aiConnects);
    QMIntArray& GetConnects() { return m_aiConnects; }
    const QMIntArray& GetConnects() const { return m_aiConnects; }
    // Takes ownership of the start array; the polygon count becomes its item
    // count (0 for null). Reports "paiPolygonStart != m_paiPolygonStart".
    void SetPolygonStart(QMIntArray* paiPolygonStart);
    // Rebuilds the vertex counts from the starts; a count outside 0 .. 255
    // is reported ("iNumVerts >= 0 && iNumVerts <256") and stored as 0.
    // Reports "m_paiPolygonStart".
    bool ComputeNumVerticesInPolygon();
    // Rebuilds the starts from the vertex counts or the type. Reports
    // "m_paubNumVerticesInPolygon || (m_polygonType != QM_POLYTYPE_MIXED)".
    bool ComputePolygonStart();
    void SetNumPolygons(int iNumPolygons) { m_iNumPolygons = iNumPolygons; }
    void SetPolygonType(int iPolygonType) { m_polygonType = iPolygonType; }
    int GetPolygonType() const { return m_polygonType; }
    // Takes ownership of the source indices (one per polygon), deleting the
    // array held unless it is the same.
    void SetSourceIndices(QMIntArray* paiSourceIndices);
    // The source-flag array takes over the buffer (array new).
    void AttachSourceFlags(unsigned char* pubData, int iNumItems);
    // Reports "m_paubSourceFlags".
    void SetSourceFlag(int iIndex, unsigned char ubFlag);

    int GetNumPolygons() const { return m_iNumPolygons; }
    int GetNumConnects() const { return m_aiConnects.GetNumItems(); }
    // The three report "iPolyIndex >= 0" and "iPolyIndex < m_iNumPolygons".
    // Without a start array the type gives the start: "m_polygonType !=
    // QM_POLYTYPE_MIXED" or "Unhandled polygon type" is reported for other
    // types. GetPolygonConnects is null when the polygon does not lie within
    // the connects ("iStart >= 0 && iStart + iNumVerts <= GetNumConnects()").
    int GetPolygonStart(int iPolyIndex) const;
    int GetNumPolygonVertices(int iPolyIndex) const;
    const int* GetPolygonConnects(int iPolyIndex) const;
    int* GetPolygonConnects(int iPolyIndex);
    QMIntArray* GetPolygonStartArray() { return m_paiPolygonStart; }
    const QMIntArray* GetPolygonStartArray() const { return m_paiPolygonStart; }
    const QMUbyteArray* GetNumVerticesArray() const { return m_paubNumVerticesInPolygon; }
    QMIntArray* GetSourceIndexArray() { return m_paiSourceIndices; }
    const QMIntArray* GetSourceIndexArray() const { return m_paiSourceIndices; }
    // -1 / 255 without the array (or beyond it).
    int GetSourceIndex(int iPolyIndex) const;
    unsigned char GetSourceSubIndex(int iPolyIndex) const;
    const unsigned char* GetSourceSubIndexPointer() const;
    int GetNumSourceFlags() const;
    const unsigned char* GetSourceFlagsPointer() const;
    // Reports "pPolygon" and "(iIndex >= 0) && (iIndex < m_iNumPolygons)".
    void GetPolygon(int iIndex, QMPolygon* pPolygon) const;

    // Appends one polygon, growing every array; a set without polygons gets
    // starts and counts first. True.
    bool AddPolygon(const int* piConnects, unsigned char ubNumVertices, int iSourceIndex);
    // Appends the polygon without its repeated connects (QMRemoveRepeatedConnects
    // with bRemoveRepeated); false, nothing added, when fewer than 2 vertices
    // remain or, without bKeepLines, a polygon of more than 2 vertices fell
    // to 2. Does not grow: reports
    // "m_aiConnects.GetNumAllocated() >= GetNumConnects() + ubNumVerticesInPolygon".
    // Reports "piConnects" and "ubNumVerticesInPolygon > 0".
    bool AddPolygonChecked(bool bRemoveRepeated, bool bKeepLines, const int* piConnects,
                           unsigned char ubNumVerticesInPolygon, int iSourceIndex);
    // Appends the polygon whose connect k is piNodes[piVertices[k]], with a
    // source index and sub-index. Does not grow: reports
    // "m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon".
    // Reports "piNodes", "piVertices" and "iNumVerticesInPolygon > 0".
    bool AddPolygonIndirect(const int* piNodes, const unsigned char* piVertices, unsigned char iNumVerticesInPolygon,
                            int iSourceIndex, unsigned char ubSourceSubIndex);
    // Appends polygons given by connects (node records only are refused with
    // "pPolygons[i].GetConnects()"), growing. Reports
    // "pPolygons && (iNumPolygons > 0)".
    bool AddPolygons(const QMPolygon* pPolygons, int iNumPolygons);
    bool AddPolygon(const QMPolygon& polygon) { return AddPolygons(&polygon, 1); }

    // Replaces polygon iIndex (its sub-index stays). Reports
    // "(iIndex >= 0) && (iIndex < m_iNumPolygons)" and "polygon.GetConnects()".
    bool SetPolygon(int iIndex, const QMPolygon& polygon);
    // Reports "(iIndex >= 0) && (iIndex < m_iNumPolygons)".
    bool RemovePolygon(int iIndex);
    // Reports "(iStartIndex >= 0) && (iStartIndex + iNumPolygons <= m_iNumPolygons)".
    bool RemovePolygons(int iStartIndex, int iNumPolygons);
    // Appends every polygon of other with iNodeOffset added to its connects.
    bool Append(const QMIFS& other, int iNodeOffset);
    // Appends the sets in order (null entries skipped), each with its own
    // offset; false for an empty array or a wrong number of offsets.
    bool Append(const QMOArray<QMIFS*, QMIFS*>& apIFS, const QMIntArray& aiNodeOffsets);
    // Derives the type from the starts (mixed unless every polygon has the
    // same count 1 to 4); false without a start array.
    bool ComputePolygonType();
    // ComputePolygonType when the type is unknown; true.
    bool UpdatePolygonType();

    // Resets the box and widens it by the node of every connect. Reports
    // "pNodes && pBox".
    bool ComputeBoundingBox(const QMNodes* pNodes, QMBoundingBox* pBox) const;
    // Widens pBox by the polygon's nodes; whether it changed. Reports "pNodes",
    // "pBox", "(iPolyIndex >= 0) && (iPolyIndex < GetNumPolygons())",
    // "piNodes" and "pNodesPtr".
    bool ComputePolygonBoundingBox(int iPolyIndex, const QMNodes* pNodes, QMBoundingBox* pBox) const;
    // Item k of paiPolyCounts becomes the number of polygons with k vertices.
    // Reports "paiPolyCounts".
    void GetPolygonCounts(QMIntArray* paiPolyCounts) const;

    // ---- whole-set clean-up (QMOIFSCleanup.cpp) -----------------------------

    // Renumbers the connects to the nodes they use, in ascending order of the
    // old index, and gives pUsedNodes exactly those nodes (coordinates; IDs
    // and source indices where both sets have them). pNodes and pUsedNodes
    // may be one set. Without polygons pUsedNodes is emptied (true). False,
    // nothing changed, when a connect lies outside pNodes. Reports
    // "pUsedNodes", "pNodes", "m_aiConnects.GetNumItems() > 0" and "iNumNodes".
    bool CompactUsedNodes(const QMNodes* pNodes, QMNodes* pUsedNodes);
    // Rewrites every polygon without repeated connects (QMRemoveRepeatedConnects
    // with bRemoveRepeated) and drops those left with none, their source
    // entries with them: points always go, a polygon reduced to two vertices
    // stays as a line. Then starts, counts and type are rebuilt. True.
    bool RemoveRepeatedVertices(bool bRemoveRepeated);
    // For a set of unknown or mixed type: ReorderPolygons by vertex count (1,
    // 2, 3, 4, then the larger ones in index order). True for other types.
    bool SortPolygonsByNumVertices();
    // New polygon i is old polygon aiOrder[i], with its source entries; the
    // counts are rebuilt from the new starts. False, nothing changed, unless
    // aiOrder is a permutation of the polygon indices. Reports "m_paiPolygonStart".
    bool ReorderPolygons(const QMIntArray& aiOrder);
    // Removes every polygon that has the same vertices (same count, any
    // order) as another one, the other one with it. True (also for no
    // polygons); false, nothing changed, when every polygon would go.
    bool RemoveCoincidentPolygons();

private:
    bool IsFixedForm() const { return !m_paiPolygonStart && !m_paubNumVerticesInPolygon; }
    // Gives a fixed-form set starts and counts for its polygons, with room
    // for iCapacity polygons.
    void MakeVariableForm(int iCapacity);
    // Whether one more polygon of iNumVerts connects fits the allocated room
    // of every array (reported with szConnectText for the connects).
    bool HasRoom(int iNumVerts, const char* szConnectText) const;
    // Appends the per-polygon entries of a new polygon whose connects start
    // at iStart (growing).
    void AppendPolygonEntries(int iStart, int iNumVerts, int iSourceIndex, unsigned char ubSubIndex);
    // Makes the arrays keep iCapacity polygons (contents and counts kept).
    void ReservePolygonArrays(int iCapacity);
    bool PolygonIndexValid(int iPolyIndex) const;
    // Appends one set's polygons (starts, counts, sources) and connects; the
    // room was reserved.
    void AppendOne(const QMIFS& other, int iNodeOffset);
    void DeleteOptionalArrays();

    int m_iNumPolygons;
    QMIntArray m_aiConnects;
    int m_polygonType;
    QMIntArray* m_paiPolygonStart;
    QMUbyteArray* m_paubNumVerticesInPolygon;
    QMIntArray* m_paiSourceIndices;
    QMUbyteArray* m_paubSourceSubIndices;
    QMUbyteArray* m_paubSourceFlags;
};
