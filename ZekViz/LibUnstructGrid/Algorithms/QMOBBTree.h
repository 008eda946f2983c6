#pragma once
// Bounding-box trees: a binary hierarchy of axis-aligned boxes over a set of
// items that each have a box, built top-down by splitting a range of items at
// the centre of the longest axis of the range's box. Small ranges can become
// one leaf group instead of a subtree.
//
// QMAABBTree is abstract over the kind of item: a subclass's CreateLeaves
// makes one leaf per item (QMOBBTreeFEMElements.h holds the element tree).
// Queries: the terminal nodes whose box holds a point, the leaf pairs of two
// trees placed by matrices whose boxes may overlap (a conservative
// separating-axis test on the boxes' face axes), the same pairs by brute
// force, and the intersection lines of a subclass's leaf-pair hook.
//
// Ownership: the tree owns its leaf array, every leaf in it, every internal
// node and every leaf group. Node lists filled by queries borrow the nodes:
// they are valid until the tree is cleared, rebuilt or destroyed.
//
// Not thread-safe: the box-pair queries write the test counters.
//
// Degenerate input never makes the tree deep: below depth
// 32 + 2 * ceil(log2(items)) a range is split at its middle slot instead of
// at its box centre, so building stays O(n log n) and every walk's recursion
// depth stays small.

#include "QMOArray.h"
#include "QMOString.h"
#include "QMOTemplateArray.h"
#include "QMOTypes.h"
#include "QMOVector.h"

class QMBoundingBox;
class QMMatrix4;

// The half-extent of a reset tree box: -1e30 in single precision, widened.
constexpr QMreal QM_AABBTREE_RESET_EXTENT = -static_cast<QMreal>(1e30f);

// A tree node's box as centre and half-extents. Empty when the x half-extent
// is negative (the reset state: centre 0, half-extents QM_AABBTREE_RESET_EXTENT).
class QMAABBTreeBox {
public:
    QMAABBTreeBox() { Reset(); }

    // Half-extents (max - min) / 2, centre min + half-extents.
    void SetFromBoundingBox(const QMBoundingBox& box);
    // Writes min and max into *pBox, keeping its dirty mark. Reports "pBox".
    void GetBoundingBox(QMBoundingBox* pBox) const;
    void Reset();
    // Grows to enclose box; an empty box becomes a copy of it, an empty box
    // added changes nothing.
    void Add(const QMAABBTreeBox& box);
    QMreal GetMin(int iAxis) const { return m_center[iAxis] - m_extent[iAxis]; }
    QMreal GetMax(int iAxis) const { return m_center[iAxis] + m_extent[iAxis]; }
    // The axis of the largest half-extent: x when strictly largest, else y
    // when strictly largest, else x when above z, else z.
    int GetLongestAxis() const;
    QMreal GetMaxExtent() const;
    // The point lies within the box grown by tolerance on every side (the
    // bounds count as inside).
    bool PointInBox(const QMVector& point, double tolerance) const
    {
        const QMreal* c = m_center.Ptr();
        const QMreal* e = m_extent.Ptr();
        const QMreal* p = point.Ptr();
        for (int i = 0; i < 3; ++i)
            if (c[i] - e[i] > p[i] + tolerance || p[i] - tolerance > c[i] + e[i]) return false;
        return true;
    }
    // Axis-aligned overlap: the centre difference within the summed
    // half-extents on every axis.
    bool Overlaps(const QMAABBTreeBox& box) const;

    QMVector m_center;
    QMVector m_extent;
};

// Node type codes.
enum QMAABBTreeNodeType : short {
    QM_AB_UNDEFINED = 0,
    QM_AB_LEAF = 1,
    QM_AB_INTERNAL = 2,
    QM_AB_LEAF_GROUP = 3
};

class QMAABBTreeNode {
public:
    QMAABBTreeNode() : m_cNodeType(QM_AB_UNDEFINED) {}
    virtual ~QMAABBTreeNode() {}
    QMAABBTreeNode(const QMAABBTreeNode&) = delete;
    QMAABBTreeNode& operator=(const QMAABBTreeNode&) = delete;

    // Leaves and leaf groups end the hierarchy.
    bool IsTerminal() const { return m_cNodeType == QM_AB_LEAF || m_cNodeType == QM_AB_LEAF_GROUP; }

    short m_cNodeType;
    QMAABBTreeBox m_boundingBox;
};

class QMAABBTreeNodeInternal : public QMAABBTreeNode {
public:
    QMAABBTreeNodeInternal() : m_pLeft(nullptr), m_pRight(nullptr) { m_cNodeType = QM_AB_INTERNAL; }

    QMAABBTreeNode* m_pLeft;
    QMAABBTreeNode* m_pRight;
};

class QMAABBTreeNodeLeaf : public QMAABBTreeNode {
public:
    QMAABBTreeNodeLeaf() : m_iItemIndex(-1) { m_cNodeType = QM_AB_LEAF; }

    int m_iItemIndex;
};

class QMAABBTreeNodeLeafGroup : public QMAABBTreeNode {
public:
    QMAABBTreeNodeLeafGroup() { m_cNodeType = QM_AB_LEAF_GROUP; }

    // The item indices of the leaves it replaced, ascending.
    QMIntArray m_aiItemIndices;
};

// A list of borrowed node pointers.
typedef QMOArray<QMAABBTreeNode*, QMAABBTreeNode*> QMAABBTreeNodeArray;

class QMAABBTree {
public:
    QMAABBTree();
    virtual ~QMAABBTree();
    QMAABBTree(const QMAABBTree&) = delete;
    QMAABBTree& operator=(const QMAABBTree&) = delete;

    // Clears, asks the subclass for fresh leaves and builds the hierarchy.
    void BuildTree();
    // Frees all nodes and leaves; the counters and the leaf-group settings stay.
    virtual void Clear();

    int GetNumLeaves() const { return m_iNumLeaves; }
    // Sum of GetNodeSize over the nodes reachable from the root; 0 without one.
    int GetTreeSize() const;
    // The root's box; false without a root. Reports "pBox".
    bool GetBoundingBox(QMBoundingBox* pBox) const;
    // "Tree size: ", "Num leaves: ", "Tree height: Min: .. - Max: .. - Avg: ..
    // - Ideal: .." and "Bounding box: x y z -> x y z" lines.
    QMString GetTreeInfo() const;
    // Storage size of one node (a leaf group with 4 bytes per item index);
    // 0 after the report "Unhandled node type".
    virtual int GetNodeSize(const QMAABBTreeNode* pNode) const;

    void SetUseLeafGroups(bool bUseLeafGroups) { m_bUseLeafGroups = bUseLeafGroups; }
    bool GetUseLeafGroups() const { return m_bUseLeafGroups; }
    // A range of at least 2 and fewer than this many items becomes a group.
    void SetLeafGroupThreshold(int iThreshold) { m_iLeafGroupThreshold = iThreshold; }
    int GetLeafGroupThreshold() const { return m_iLeafGroupThreshold; }

    void ResetTestCounters();
    int GetNumLeafTests() const { return m_iNumLeafTests; }
    int GetNumBoxTests() const { return m_iNumBoxTests; }
    int GetNumBoxLeafTests() const { return m_iNumBoxLeafTests; }

    // Appends the terminal nodes whose box holds the point within the
    // tolerance, depth first, left before right; true when paNodes holds any
    // node (also one it held before). False without a root. Reports "paNodes",
    // "pNode->m_cNodeType != QM_AB_UNDEFINED",
    // "pNode->m_cNodeType == QM_AB_INTERNAL" and
    // "pIntNode->m_pLeft && pIntNode->m_pRight".
    bool FindLeafNodes(const QMVector& point, QMAABBTreeNodeArray* paNodes, double tolerance) const;

    // matA and matB place this tree (A) and the other (B) in world
    // coordinates; b2a = inverse(matA) * matB. False, lists untouched, when
    // either matrix cannot be inverted or either tree has no root.
    //
    // Appends every pair of terminal nodes that may overlap; true when this
    // call appended one.
    bool IntersectTrees(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB,
                        QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB);
    // Whether any pair may overlap (stops at the first).
    bool TreesIntersect(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB);
    // IntersectLeaves with the relative matrix; its lines moved to world
    // coordinates by matA. False when matA cannot be inverted. Reports "paLines".
    bool IntersectLeafPair(QMAABBTreeNode* pA, QMAABBTreeNode* pB, const QMMatrix4& matA, const QMMatrix4& matB,
                           QMVectorArray* paLines);
    // IntersectLeafPair over the paired lists, their lines appended to
    // paLines; false for lists of different lengths. True when paLines holds
    // a point.
    bool ComputeIntersectionLines(const QMAABBTreeNodeArray& aNodesA, const QMAABBTreeNodeArray& aNodesB,
                                  const QMMatrix4& matA, const QMMatrix4& matB, QMVectorArray* paLines);
    // Every pair of this tree's leaf slots with the other's whose boxes pass
    // Intersect and then IntersectLeaves (slots packed into groups are
    // skipped). False when matA cannot be inverted; else true when paNodesA
    // holds a node.
    bool IntersectAllLeaves(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB,
                            QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB);
    // Counts one box test; false when a face axis of either box separates box
    // B, moved into A's coordinates by b2a, from box A. The edge-pair axes are
    // not tested, so some disjoint boxes pass.
    bool Intersect(const QMAABBTreeBox& boxA, const QMAABBTreeBox& boxB, const QMMatrix4& b2a);

protected:
    // Fills m_ppLeaves and m_iNumLeaves (AllocateLeaves, or an array from
    // new[] holding one leaf from new per slot). Called by BuildTree after
    // Clear. A split exchanges what the slots' leaves hold, never the leaf
    // objects: a leaf stays in its slot.
    virtual void CreateLeaves() = 0;
    // Makes iNumLeaves slots, each with a new leaf (item index -1, reset box);
    // the subclass sets their boxes and items.
    void AllocateLeaves(int iNumLeaves);
    // The leaf-pair hook (pA of this tree, pB of the other, b2a from B to A):
    // the base reports "Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a)"
    // when the boxes do not pass and returns true; lines an override writes
    // to paLines (when given) are in A's coordinates.
    virtual bool IntersectLeaves(QMAABBTreeNode* pA, QMAABBTreeNode* pB, const QMMatrix4& b2a,
                                 QMVectorArray* paLines);
    // The box-versus-leaf hook: the base is Intersect(box, leaf box, matrix).
    virtual bool IntersectBoxLeaf(const QMAABBTreeBox& box, QMAABBTreeNode* pLeaf, const QMMatrix4& matrix);
    // Packs the leaves of slots iStartIdx .. iEndIdx into a new group: their
    // item indices ascending, the leaves deleted, their slots null. Reports
    // "iNumItems > 1".
    virtual QMAABBTreeNode* CreateLeafGroup(int iStartIdx, int iEndIdx);

    // The union of the leaf boxes of the slots, from a reset box. Reports
    // "pBox", "iStartIdx <= iEndIdx" and "m_ppLeaves[i]".
    void ComputeRangeBox(int iStartIdx, int iEndIdx, QMAABBTreeBox* pBox) const;

    QMAABBTreeNodeLeaf** m_ppLeaves;
    int m_iNumLeaves;
    QMAABBTreeNode* m_pRoot;
    bool m_bUseLeafGroups;
    int m_iLeafGroupThreshold;
    int m_iNumLeafTests;
    int m_iNumBoxTests;
    int m_iNumBoxLeafTests;

private:
    // Splits the slots iStart .. iEnd below pNode (whose box covers them),
    // pNode lying at depth iDepth.
    bool SplitRange(QMAABBTreeNodeInternal* pNode, int iStart, int iEnd, int iDepth, int iDepthLimit);
    // The node over the slots iStart .. iEnd: their leaf, a group or a split
    // internal node. Null when a split failed.
    QMAABBTreeNode* CreateRangeNode(int iStart, int iEnd, int iDepth, int iDepthLimit);
    void FreeNode(QMAABBTreeNode* pNode);
    int NodeTreeSize(const QMAABBTreeNode* pNode) const;
    void NodeHeights(const QMAABBTreeNode* pNode, int iDepth, int* piMin, int* piMax, long long* pllSum) const;
    void CollectLeafNodes(QMAABBTreeNode* pNode, const QMVector& point, QMAABBTreeNodeArray* paNodes,
                          double tolerance) const;
    // The pair recursion; with bCollect the pairs are appended and both
    // halves always run, without it the walk stops at the first pair.
    bool IntersectNodes(QMAABBTreeNode* pA, QMAABBTreeNode* pB, const QMMatrix4& b2a, const QMMatrix4& a2b,
                        QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB, bool bCollect);
    bool IntersectTreesImpl(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB,
                            QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB, bool bCollect);
};
