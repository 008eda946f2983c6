#pragma once
// The node set of a finite-element part (QMNodes), its read-only framework
// view (QMNodesValueArray), and the plain records QMNode and QMElement that
// carry one node or one element in and out of the model.
//
// Conventions: -1 means "none" for IDs and source indices; an absent ID or
// source-index array reads as -1 for every node. Arrays handed over by
// pointer or raw buffer (from array new of the item type) belong to the
// receiver, except those given to the SetShared... operations.
//
// Preconditions are reported through the framework's assertion with the
// texts given below; the operation then goes on without touching memory
// outside the arrays and returns its failure value.

#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOFEMElementTypes.h"
#include "QMORefCountClass.h"
#include "QMOVector.h"
#include "qdlArray.h"
#include "qdlVector3.h"

// Number of user property ints per element.
constexpr int QM_NUM_ELEMENT_USER_PROPERTIES = 3;

// ===========================================================================
// QMNode
// ===========================================================================

class QMNode {
public:
    // ID and source index -1; the coordinates are left unset.
    QMNode() : m_iID(-1), m_iSourceIndex(-1) {}
    QMNode(const QMVector& coord, int iID, int iSourceIndex) : m_iID(iID), m_coord(coord), m_iSourceIndex(iSourceIndex) {}
    QMNode(double x, double y, double z, int iID, int iSourceIndex)
        : m_iID(iID), m_coord(x, y, z), m_iSourceIndex(iSourceIndex)
    {
    }

    void Set(const QMVector& coord, int iID, int iSourceIndex)
    {
        m_coord = coord;
        m_iID = iID;
        m_iSourceIndex = iSourceIndex;
    }
    // Offsets the coordinates.
    QMNode& operator+=(const QMVector& v)
    {
        m_coord += v;
        return *this;
    }

    int GetID() const { return m_iID; }
    QMVector GetCoord() const { return m_coord; }
    int GetSourceIndex() const { return m_iSourceIndex; }

    int m_iID;
    QMVector m_coord;
    int m_iSourceIndex;
};

// ===========================================================================
// QMNodes
// ===========================================================================

// Coordinates of all nodes of one part, with optional per-node IDs and
// source indices (one item per node when present), a cached bounding box
// and a change counter. Reference counted; a new set starts with a dirty box.
class QMNodes : public QMRefCountClass {
public:
    // Empty coordinates; empty ID / source-index arrays only when asked for.
    explicit QMNodes(bool bWithIDs = false, bool bWithSourceIndices = false);
    // Takes ownership of the arrays (the last two may be null). Reports
    // "pNodeArray" (then starts with an empty coordinate array).
    QMNodes(QMVectorArray* pNodeArray, QMIntArray* paiIDs, QMIntArray* paiSourceIndices);
    // Takes over raw buffers of iNumItems items (array new). Reports "pNodes"
    // and "iNumItems > 0"; after a report the buffers are released and the
    // set is empty.
    QMNodes(QMVector* pNodes, int iNumItems, int* piIDs, int* piSourceIndices);
    ~QMNodes() override;

    // Deep copy of the arrays that other has, its box (with its dirty mark)
    // and its change counter.
    QMNodes& operator=(const QMNodes& other);
    QMNodes(const QMNodes&) = delete;

    // Resizes every present array to exactly iNumNodes items, keeping the
    // first ones (new coordinates are zero, new IDs and source indices -1);
    // 0 frees them. Box and counter stay. Reports "m_paNodes" and
    // "iNumNodes >= 0".
    virtual bool SetNumNodes(int iNumNodes);

    // Per-node access. Indices outside 0 .. GetNumNodes()-1 are reported by
    // the arrays.
    int GetNumNodes() const { return m_paNodes ? m_paNodes->GetNumItems() : 0; }
    bool IsValidNodeIndex(int i) const { return i >= 0 && i < GetNumNodes(); }
    QMVector Get(int iIndex) const;
    // Writable coordinates; call SetModified after changing them.
    QMVector& operator[](int iIndex);
    int GetNodeID(int iIndex) const;
    int GetSourceIndex(int iIndex) const;
    bool HasIDs() const { return m_paiIDs != nullptr; }
    bool HasSourceIndices() const { return m_paiSourceIndices != nullptr; }
    // Reports "pNode".
    void GetNode(int iIndex, QMNode* pNode) const;
    void SetNode(int iIndex, const QMVector& v);
    // Stores the coordinates, the ID when it is 0 or more (reports
    // "m_paiIDs") and the source index when it is 0 or more (reports
    // "m_paiSourceIndices").
    void SetNode(int iIndex, const QMNode& node);
    // Report "m_paiIDs" / "m_paiSourceIndices".
    void SetNodeID(int iIndex, int iID);
    void SetSourceIndex(int iIndex, int iSourceIndex);
    QMVectorArray* GetNodeArray() { return m_paNodes; }
    const QMVectorArray* GetNodeArray() const { return m_paNodes; }
    QMVector* GetNodePointer();
    const QMVector* GetNodePointer() const;
    // The lowest index whose ID equals iID; -1 when none or without IDs.
    int FindNodeIndex(int iID) const;

    // Appends a node; a present ID / source-index array receives iID /
    // iSourceIndex (also -1). Reports "iID < 0 || m_paiIDs",
    // "iSourceIndex < 0 || m_paiSourceIndices" and the count checks
    // "m_paiIDs->GetNumItems() == m_paNodes->GetNumItems()",
    // "m_paiSourceIndices->GetNumItems() == m_paNodes->GetNumItems()".
    // Widens the box, then SetModified. The new node's index.
    int AddNode(const QMVector& v, int iID = -1, int iSourceIndex = -1);
    // Reports "pNodes" and "iNumNodes > 0".
    void AddNodes(const QMNode* pNodes, int iNumNodes);
    // Inserts before iIndex into every present array; widens the box without
    // marking it dirty and leaves the counter. Reports "m_paNodes",
    // "(iIndex >= 0) && (iIndex < GetNumNodes())",
    // "((iID < 0) && !m_paiIDs) || ((iID >= 0) && m_paiIDs)" and
    // "((iSourceIndex < 0) && !m_paiSourceIndices) || ((iSourceIndex >= 0) && m_paiSourceIndices)".
    bool InsertNode(int iIndex, const QMVector& v, int iID, int iSourceIndex);
    bool InsertNode(int iIndex, const QMNode& node);
    // Reports "m_paNodes" and "(iIndex >= 0) && (iIndex < GetNumNodes())".
    bool RemoveNode(int iIndex);
    // Reports "(iStartIndex >= 0) && (iNumNodes >= 0) && (iStartIndex + iNumNodes <= GetNumNodes())".
    bool RemoveNodes(int iStartIndex, int iNumNodes);

    // Whole arrays. The coordinate operations but SetSharedNodes end with
    // SetModified; the ID and source-index ones change neither box nor counter.
    // Nothing keeps the ID and source-index arrays at the node count here.
    void AttachNodes(QMVector* pNodes, int iNumNodes);
    QMVectorArray* SetSharedNodes(QMVector* pNodes, int iNumNodes);
    // Reports "pNodeArray" (a null array is refused).
    void SetNodeArray(QMVectorArray* pNodeArray);
    // Copies aNodes to index 0 on (the count becomes at least its count).
    bool SetNodes(const QMVectorArray& aNodes);
    // Report "m_paiIDs"; a missing ID array is created first.
    void AttachIDs(int* piIDs, int iNumItems);
    void SetSharedIDs(int* piIDs, int iNumItems);
    void SetIDArray(QMIntArray* paiIDs);
    bool SetIDs(const QMIntArray& aiIDs);
    // Report "piIndexArray"; a missing source-index array is created first.
    void AttachSourceIndices(int* piIndexArray, int iNumItems);
    void SetSharedSourceIndices(int* piIndexArray, int iNumItems);
    void SetSourceIndexArray(QMIntArray* paiSourceIndices);
    bool SetSourceIndices(const QMIntArray& aiSourceIndices);
    QMIntArray* GetIDArray() { return m_paiIDs; }
    const QMIntArray* GetIDArray() const { return m_paiIDs; }
    QMIntArray* GetSourceIndexArray() { return m_paiSourceIndices; }
    const QMIntArray* GetSourceIndexArray() const { return m_paiSourceIndices; }

    // Marks the box dirty and increments the change counter.
    void SetModified();
    int GetChangeCount() const { return m_iChangeCount; }
    // Reports "m_paNodes".
    void ComputeBoundingBox();
    // Null without nodes (pBox untouched); recomputes a dirty box; copies it
    // into pBox when given. Reports "m_paNodes".
    QMBoundingBox* GetBoundingBox(QMBoundingBox* pBox = nullptr);
    // Without recomputing; reports "!m_boundingBox.IsDirty()".
    const QMBoundingBox* GetBoundingBox(QMBoundingBox* pBox = nullptr) const;
    void SetBoundingBox(const QMBoundingBox& box);
    void Translate(const QMVector& v);
    void Scale(double dFactor);
    void Scale(double x, double y, double z);
    // Linear interpolation of two node sets of equal count (dFactor 0 gives
    // nodes0); with bWithIDs the IDs and source indices of nodes0 are taken.
    // Reports "nodes0.GetNumNodes() == nodes1.GetNumNodes()" and returns
    // false then.
    bool Interpolate(const QMNodes& nodes0, const QMNodes& nodes1, double dFactor, bool bWithIDs);

protected:
    QMVectorArray* m_paNodes;
    QMIntArray* m_paiIDs;
    QMIntArray* m_paiSourceIndices;
    QMBoundingBox m_boundingBox;
    int m_iChangeCount;
};

// The coordinates of a QMNodes as single-precision framework vectors,
// without copying. The node set is neither owned nor counted: it must
// outlive the view.
class QMNodesValueArray : public qdl::ValueArray<qdl::Vector3<float> > {
public:
    explicit QMNodesValueArray(const QMNodes* pNodes) : m_pNodes(pNodes) {}
    qdl::Vector3<float> val(size_t index) const override;
    size_t size() const override;

private:
    const QMNodes* m_pNodes;
};

// ===========================================================================
// QMElement
// ===========================================================================

// One element: type, ID, global index, user properties, and either node
// indices (connects) or node records, never both.
class QMElement {
public:
    QMElement();
    // Copies type, IDs, user properties and the connects or node records.
    QMElement(const QMElement& other);
    QMElement& operator=(const QMElement& other);
    ~QMElement();

    QMFEMElementType GetType() const { return m_type; }
    int GetID() const { return m_iID; }
    int GetGlobalIndex() const { return m_iGlobalIndex; }
    QMIntArray* GetConnects() { return m_paiNodes; }
    const QMIntArray* GetConnects() const { return m_paiNodes; }
    QMNode* GetNodes() { return m_pNodes; }
    const QMNode* GetNodes() const { return m_pNodes; }
    // The node count of the type, whatever the connects hold. Reports
    // "!(m_paiNodes && m_pNodes)".
    unsigned char GetNumNodes() const;
    // Report "(iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES)";
    // the getter gives -1 then.
    int GetUserProperty(int iProperty) const;
    void SetUserProperty(int iProperty, int iValue);

    // Drops node records; the connects become a copy of connects.
    void SetConnects(const QMIntArray& connects);
    // Drops the connects and takes ownership of pNodes (array new, the
    // type's node count of records).
    void SetNodes(QMNode* pNodes);
    // Drops node records; the connects become exactly the iNumConnects
    // values (none for 0); no check against the type.
    bool Set(QMFEMElementType type, const int* piConnects, int iNumConnects, int iID, int iGlobalIndex);
    // False, nothing changed, unless connects holds exactly the type's node count.
    bool Set(QMFEMElementType type, const QMIntArray& connects, int iID, int iGlobalIndex);
    // Drops the connects; the node records become copies of the type's node
    // count of records of pNodes.
    bool Set(QMFEMElementType type, const QMNode* pNodes, int iID, int iGlobalIndex);
    // Turns connects holding node IDs into node indices of pNodes; false
    // without connects or at an ID pNodes does not hold (nothing changed).
    // Reports "pNodes" and "m_type != QMFEM_NULL_ELEMENT".
    bool MapNodeIDsToIndices(const QMNodes* pNodes);

private:
    void FreeNodes();
    void FreeConnects();
    void CopyFrom(const QMElement& other);

    QMFEMElementType m_type;
    int m_iID;
    int m_iGlobalIndex;
    int m_aiUserProperties[QM_NUM_ELEMENT_USER_PROPERTIES];
    QMIntArray* m_paiNodes;
    QMNode* m_pNodes;
};

// The node set's bounding box, refreshed when stale (the box is a cache, so a
// const node set may refresh it); null without coordinates.
inline const QMBoundingBox* QMFEMPartNodesBox(const QMNodes& nodes)
{
    return nodes.GetNodeArray() ? const_cast<QMNodes&>(nodes).GetBoundingBox() : nullptr;
}
