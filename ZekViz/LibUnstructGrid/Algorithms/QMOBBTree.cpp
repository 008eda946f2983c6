// Bounding-box tree: boxes, building, point and pair queries, statistics.
#include "QMOBBTree.h"

#include "QMOBoundingBox.h"
#include "QMOMatrix.h"
#include "qdlAssert.h"

#include <climits>
#include <cmath>

// ===========================================================================
// QMAABBTreeBox
// ===========================================================================

void QMAABBTreeBox::SetFromBoundingBox(const QMBoundingBox& box)
{
    // The extent is half the size along each axis: a range from 2 to 6 gives extent 2 and centre
    // 4.
    m_extent = (box.GetMax() - box.GetMin()) / 2.0;
    m_center = box.GetMin() + m_extent;
}

void QMAABBTreeBox::GetBoundingBox(QMBoundingBox* pBox) const
{
    QDL_ASSERT(pBox);
    if (!pBox) return;
    // The caller's dirty flag is kept aside so that it is the same after the whole box has been
    // assigned.
    const bool bDirty = pBox->IsDirty();
    *pBox = QMBoundingBox(m_center - m_extent, m_center + m_extent);
    pBox->SetDirty(bDirty);
}

void QMAABBTreeBox::Reset()
{
    m_center.SetZero();
    // The reset extent has to be negative, because Add recognises an empty box by an x extent
    // below zero.
    m_extent.Set(QM_AABBTREE_RESET_EXTENT, QM_AABBTREE_RESET_EXTENT, QM_AABBTREE_RESET_EXTENT);
}

// Grows this box to the smallest one that holds both. The work is done on the lower and upper
// bounds of each axis and then turned back into centre and extent: 0..2 joined with 5..9 gives
// bounds 0 and 9, so centre 4.5 and extent 4.5.
void QMAABBTreeBox::Add(const QMAABBTreeBox& box)
{
    // An empty box has no bounds to merge, so it simply becomes the added box.
    if (m_extent.x < 0.0) {
        *this = box;
        return;
    }
    QMreal* c = m_center.Ptr();
    QMreal* e = m_extent.Ptr();
    const QMreal* bc = box.m_center.Ptr();
    const QMreal* be = box.m_extent.Ptr();
    for (int i = 0; i < 3; ++i) {
        const QMreal a = c[i] - e[i];
        const QMreal b = bc[i] - be[i];
        const QMreal lo = b < a ? b : a;
        const QMreal cc = c[i] + e[i];
        const QMreal d = bc[i] + be[i];
        const QMreal hi = d > cc ? d : cc;
        e[i] = (hi - lo) / 2.0;
        // The new extent must already be stored, since the centre is the lower bound plus that
        // extent.
        c[i] = lo + e[i];
    }
}

int QMAABBTreeBox::GetLongestAxis() const
{
    const QMreal ex = m_extent.x;
    const QMreal ey = m_extent.y;
    const QMreal ez = m_extent.z;
    if (ex > ey && ex > ez) return 0;
    if (ey > ex && ey > ez) return 1;
    // Reached only when no x or y extent is strictly the largest. If x and y tie above z the
    // answer is x; the other ties, a cube included, go to z.
    if (ex > ez) return 0;
    return 2;
}

QMreal QMAABBTreeBox::GetMaxExtent() const
{
    QMreal e = m_extent.x;
    if (e < m_extent.y) e = m_extent.y;
    if (e < m_extent.z) e = m_extent.z;
    return e;
}

// Both boxes must be given in the same axes. They are apart as soon as the centres on one axis lie
// further from each other than the two extents together; boxes that just touch count as
// overlapping.
bool QMAABBTreeBox::Overlaps(const QMAABBTreeBox& box) const
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(m_center[i] - box.m_center[i]) > m_extent[i] + box.m_extent[i]) return false;
    return true;
}

// ===========================================================================
// Construction and building
// ===========================================================================

namespace {

// Exchanges what two leaf slots hold. The leaves stay where they were
// allocated, one after the other, so a pass over a range of slots reads
// memory in order.
void BBTreeSwapLeaves(QMAABBTreeNodeLeaf* pA, QMAABBTreeNodeLeaf* pB)
{
    // The box and the item index move together; exchanging only one would tie an item to another
    // item's box.
    const QMAABBTreeBox box = pA->m_boundingBox;
    pA->m_boundingBox = pB->m_boundingBox;
    pB->m_boundingBox = box;
    const int iItem = pA->m_iItemIndex;
    pA->m_iItemIndex = pB->m_iItemIndex;
    pB->m_iItemIndex = iItem;
}

} // namespace

QMAABBTree::QMAABBTree()
    : m_ppLeaves(nullptr),
      m_iNumLeaves(0),
      m_pRoot(nullptr),
      m_bUseLeafGroups(false),
      m_iLeafGroupThreshold(33),
      m_iNumLeafTests(0),
      m_iNumBoxTests(0),
      m_iNumBoxLeafTests(0)
{
}

QMAABBTree::~QMAABBTree() { QMAABBTree::Clear(); }

// Frees the nodes and leaves only. The test counters and the leaf group settings keep their
// values.
void QMAABBTree::Clear()
{
    // The nodes go before the leaves: FreeNode reads the type of each child, leaves included, so
    // the leaves must still exist. A root that is itself a leaf is passed over here and freed with
    // the array.
    if (m_pRoot) FreeNode(m_pRoot);
    m_pRoot = nullptr;
    if (m_ppLeaves) {
        // Slots whose leaf went into a leaf group are null, and deleting null does nothing.
        for (int i = 0; i < m_iNumLeaves; ++i) delete m_ppLeaves[i];
        delete[] m_ppLeaves;
    }
    m_ppLeaves = nullptr;
    m_iNumLeaves = 0;
}

void QMAABBTree::FreeNode(QMAABBTreeNode* pNode)
{
    QDL_ASSERT(pNode);
    if (!pNode) return;
    if (pNode->m_cNodeType == QM_AB_LEAF) return; // the leaf array owns it
    if (pNode->m_cNodeType == QM_AB_INTERNAL) {
        QMAABBTreeNodeInternal* pIntNode = static_cast<QMAABBTreeNodeInternal*>(pNode);
        // A child can be null when its part of the tree could not be built.
        if (pIntNode->m_pLeft) FreeNode(pIntNode->m_pLeft);
        if (pIntNode->m_pRight) FreeNode(pIntNode->m_pRight);
    }
    delete pNode;
}

// Overwrites the leaf array pointer without freeing what it held, so the tree must be cleared
// first, as BuildTree does. A count of zero or less leaves the tree without an array.
void QMAABBTree::AllocateLeaves(int iNumLeaves)
{
    if (iNumLeaves <= 0) return;
    m_ppLeaves = new QMAABBTreeNodeLeaf*[static_cast<size_t>(iNumLeaves)]();
    m_iNumLeaves = iNumLeaves;
    for (int i = 0; i < iNumLeaves; ++i) m_ppLeaves[i] = new QMAABBTreeNodeLeaf;
}

// Drops the old tree, has CreateLeaves provide the leaves, and splits their range from the top
// down. Without leaves the root stays null, which the queries take as an empty tree.
void QMAABBTree::BuildTree()
{
    Clear();
    CreateLeaves();
    if (!m_ppLeaves || m_iNumLeaves <= 0) return;
    // A single leaf is the root itself; there is nothing to split.
    if (m_iNumLeaves == 1) {
        m_pRoot = m_ppLeaves[0];
        return;
    }
    int iLog2 = 0;
    while (iLog2 < 31 && (1LL << iLog2) < m_iNumLeaves) ++iLog2;
    // Allows for uneven splits but bounds the recursion. For 1000 leaves iLog2 is 10, since 1024
    // is the first power of two that is large enough, and the limit is 52. Beyond it ranges are
    // halved, which adds only a few more levels.
    const int iDepthLimit = 32 + 2 * iLog2;
    QMAABBTreeNodeInternal* pRoot = new QMAABBTreeNodeInternal;
    // SplitRange takes its axis and split value from this box, so it must be filled first.
    ComputeRangeBox(0, m_iNumLeaves - 1, &pRoot->m_boundingBox);
    m_pRoot = pRoot;
    SplitRange(pRoot, 0, m_iNumLeaves - 1, 1, iDepthLimit);
}

// Both indices are inclusive and are clamped to the leaf array. The box is reset first, so the
// first leaf added replaces it and an empty range leaves it in the reset state.
void QMAABBTree::ComputeRangeBox(int iStartIdx, int iEndIdx, QMAABBTreeBox* pBox) const
{
    QDL_ASSERT(pBox);
    QDL_ASSERT(iStartIdx <= iEndIdx);
    if (!pBox) return;
    pBox->Reset();
    if (iStartIdx < 0) iStartIdx = 0;
    if (iEndIdx >= m_iNumLeaves) iEndIdx = m_iNumLeaves - 1;
    for (int i = iStartIdx; i <= iEndIdx; ++i) {
        QDL_ASSERT(m_ppLeaves[i]);
        if (m_ppLeaves[i]) pBox->Add(m_ppLeaves[i]->m_boundingBox);
    }
}

bool QMAABBTree::SplitRange(QMAABBTreeNodeInternal* pNode, int iStart, int iEnd, int iDepth, int iDepthLimit)
{
    // The midpoint used as it stands once the depth limit is reached; written this way, the sum of
    // two large indices cannot overflow.
    int j = iStart + (iEnd - iStart) / 2;
    if (iDepth < iDepthLimit) {
        // One pass: leaves whose centre lies below the split value to the
        // left; the leaf at the meeting slot is not compared and stays left.
        const int iAxis = pNode->m_boundingBox.GetLongestAxis();
        const QMreal split = pNode->m_boundingBox.m_center[iAxis];
        int i = iStart;
        j = iEnd;
        // Example: centres 1, 9, 2, 8 with split value 5. 1 stays; 9 changes places with 8, then 8
        // with 2, giving 1, 2, 8, 9 with both indices at slot 1. The left part is slots 0 to 1,
        // the right part 2 to 3.
        while (i < j) {
            if (split > m_ppLeaves[i]->m_boundingBox.m_center[iAxis]) {
                ++i;
            } else {
                // The leaf that arrives in slot i has not been compared yet, so i stays and only j
                // moves.
                BBTreeSwapLeaves(m_ppLeaves[i], m_ppLeaves[j]);
                --j;
            }
        }
        // With j at iEnd the right part would be empty, as happens when the centres coincide or
        // nearly so. With j at iStart the left part would be a single leaf. Either way the range
        // is cut in the middle instead, so both parts are non-empty and the recursion ends.
        if (j == iStart || j == iEnd) j = (iStart + iEnd) / 2;
    }
    pNode->m_pLeft = CreateRangeNode(iStart, j, iDepth + 1, iDepthLimit);
    pNode->m_pRight = CreateRangeNode(j + 1, iEnd, iDepth + 1, iDepthLimit);
    return pNode->m_pLeft && pNode->m_pRight;
}

// Makes the node for an inclusive range of slots: the leaf itself for one slot, a leaf group for a
// small range when groups are on, otherwise an internal node split further. Returns null if
// anything below could not be made.
QMAABBTreeNode* QMAABBTree::CreateRangeNode(int iStart, int iEnd, int iDepth, int iDepthLimit)
{
    if (iStart >= iEnd) return m_ppLeaves[iStart];
    // The threshold itself is excluded: with the initial 33, ranges of 2 to 32 leaves become
    // groups.
    if (m_bUseLeafGroups && iEnd - iStart + 1 < m_iLeafGroupThreshold) return CreateLeafGroup(iStart, iEnd);
    QMAABBTreeNodeInternal* pNode = new QMAABBTreeNodeInternal;
    // Computed before the split, because groups made further down delete their leaves and the
    // boxes would be gone.
    ComputeRangeBox(iStart, iEnd, &pNode->m_boundingBox);
    if (SplitRange(pNode, iStart, iEnd, iDepth, iDepthLimit)) return pNode;
    // Frees whatever was built below this node; leaves are passed over and stay in the array.
    FreeNode(pNode);
    return nullptr;
}

// Replaces the leaves of a range by one node that keeps their common box and their item indices.
// The single boxes are lost.
QMAABBTreeNode* QMAABBTree::CreateLeafGroup(int iStartIdx, int iEndIdx)
{
    const int iNumItems = iEndIdx - iStartIdx + 1;
    QDL_ASSERT(iNumItems > 1);
    if (iNumItems < 1 || iStartIdx < 0 || iEndIdx >= m_iNumLeaves) return nullptr;
    QMAABBTreeNodeLeafGroup* pGroup = new QMAABBTreeNodeLeafGroup;
    ComputeRangeBox(iStartIdx, iEndIdx, &pGroup->m_boundingBox);
    pGroup->m_aiItemIndices.Alloc(iNumItems, -1, false);
    for (int i = iStartIdx; i <= iEndIdx; ++i) {
        if (!m_ppLeaves[i]) continue;
        pGroup->m_aiItemIndices.Add(m_ppLeaves[i]->m_iItemIndex);
        delete m_ppLeaves[i];
        // The slot must become null, since Clear and IntersectAllLeaves go over the whole array
        // and would otherwise reach a deleted leaf.
        m_ppLeaves[i] = nullptr;
    }
    pGroup->m_aiItemIndices.Sort(true);
    return pGroup;
}

// ===========================================================================
// Size and statistics
// ===========================================================================

int QMAABBTree::GetNodeSize(const QMAABBTreeNode* pNode) const
{
    if (!pNode) return 0;
    switch (pNode->m_cNodeType) {
    case QM_AB_INTERNAL:
        return static_cast<int>(sizeof(QMAABBTreeNodeInternal));
    case QM_AB_LEAF:
        return static_cast<int>(sizeof(QMAABBTreeNodeLeaf));
    case QM_AB_LEAF_GROUP:
        // Each item index in the group's list adds four bytes to the node.
        return static_cast<int>(sizeof(QMAABBTreeNodeLeafGroup)) +
               4 * static_cast<const QMAABBTreeNodeLeafGroup*>(pNode)->m_aiItemIndices.GetNumItems();
    default:
        QDL_FAIL_MSG("Unhandled node type");
        return 0;
    }
}

// Adds up the nodes reachable from this one, leaves included; the array of leaf pointers is not
// counted.
int QMAABBTree::NodeTreeSize(const QMAABBTreeNode* pNode) const
{
    QDL_ASSERT(pNode);
    if (!pNode) return 0;
    int iSize = GetNodeSize(pNode);
    if (pNode->m_cNodeType == QM_AB_INTERNAL) {
        const QMAABBTreeNodeInternal* pIntNode = static_cast<const QMAABBTreeNodeInternal*>(pNode);
        iSize += NodeTreeSize(pIntNode->m_pLeft);
        iSize += NodeTreeSize(pIntNode->m_pRight);
    }
    return iSize;
}

int QMAABBTree::GetTreeSize() const { return m_pRoot ? NodeTreeSize(m_pRoot) : 0; }

// Without a root the result is false and the caller's box is left unchanged.
bool QMAABBTree::GetBoundingBox(QMBoundingBox* pBox) const
{
    QDL_ASSERT(pBox);
    if (!m_pRoot || !pBox) return false;
    m_pRoot->m_boundingBox.GetBoundingBox(pBox);
    return true;
}

// Depth is counted in nodes from 1 at the root, so a tree of a single leaf has height 1. The
// caller must set the starting minimum, maximum and sum; this method only updates them.
void QMAABBTree::NodeHeights(const QMAABBTreeNode* pNode, int iDepth, int* piMin, int* piMax,
                             long long* pllSum) const
{
    QDL_ASSERT(pNode);
    if (!pNode) return;
    if (pNode->IsTerminal()) {
        if (iDepth < *piMin) *piMin = iDepth;
        if (iDepth > *piMax) *piMax = iDepth;
        *pllSum += iDepth;
        return;
    }
    if (pNode->m_cNodeType != QM_AB_INTERNAL) return;
    const QMAABBTreeNodeInternal* pIntNode = static_cast<const QMAABBTreeNodeInternal*>(pNode);
    NodeHeights(pIntNode->m_pLeft, iDepth + 1, piMin, piMax, pllSum);
    NodeHeights(pIntNode->m_pRight, iDepth + 1, piMin, piMax, pllSum);
}

QMString QMAABBTree::GetTreeInfo() const
{
    QMString sInfo = QMString::Format("Tree size: %d\n", GetTreeSize());
    sInfo += QMString::Format("Num leaves: %d\n", m_iNumLeaves);
    int iMin = 0;
    int iMax = 0;
    int iAvg = 0;
    int iIdeal = 0;
    if (m_pRoot) {
        // Starting values that the first terminal node replaces in both directions.
        iMin = INT_MAX;
        iMax = -1;
        long long llSum = 0;
        NodeHeights(m_pRoot, 1, &iMin, &iMax, &llSum);
        iAvg = m_iNumLeaves > 0 ? static_cast<int>(llSum / m_iNumLeaves) : 0;
        if (m_iNumLeaves > 0)
            iIdeal = static_cast<int>(std::ceil(std::log(static_cast<float>(m_iNumLeaves)) / std::log(2.0f)));
    }
    sInfo += QMString::Format("Tree height: Min: %d - Max: %d - Avg: %d - Ideal: %d\n", iMin, iMax, iAvg, iIdeal);
    QMBoundingBox box;
    GetBoundingBox(&box);
    sInfo += QMString::Format("Bounding box: %g %g %g -> %g %g %g", box.GetMin().x, box.GetMin().y, box.GetMin().z,
                              box.GetMax().x, box.GetMax().y, box.GetMax().z);
    return sInfo;
}

void QMAABBTree::ResetTestCounters()
{
    m_iNumLeafTests = 0;
    m_iNumBoxTests = 0;
    m_iNumBoxLeafTests = 0;
}

// ===========================================================================
// Point query
// ===========================================================================

bool QMAABBTree::FindLeafNodes(const QMVector& point, QMAABBTreeNodeArray* paNodes, double tolerance) const
{
    // Nodes are appended and the result looks at the whole array, so pass an empty one to learn
    // about this point alone.
    QDL_ASSERT(paNodes);
    if (!m_pRoot || !paNodes) return false;
    CollectLeafNodes(m_pRoot, point, paNodes, tolerance);
    return paNodes->GetSize() > 0;
}

void QMAABBTree::CollectLeafNodes(QMAABBTreeNode* pNode, const QMVector& point, QMAABBTreeNodeArray* paNodes,
                                  double tolerance) const
{
    // Each node's box is tested here, before anything below it.
    if (!pNode || !pNode->m_boundingBox.PointInBox(point, tolerance)) return;
    QDL_ASSERT(pNode->m_cNodeType != QM_AB_UNDEFINED);
    if (pNode->IsTerminal()) {
        paNodes->Add(pNode);
        return;
    }
    QDL_ASSERT(pNode->m_cNodeType == QM_AB_INTERNAL);
    if (pNode->m_cNodeType != QM_AB_INTERNAL) return;
    const QMAABBTreeNodeInternal* pIntNode = static_cast<const QMAABBTreeNodeInternal*>(pNode);
    QDL_ASSERT(pIntNode->m_pLeft && pIntNode->m_pRight);
    // Both children are searched, because sibling boxes may overlap and the point can lie in each
    // of them.
    CollectLeafNodes(pIntNode->m_pLeft, point, paNodes, tolerance);
    CollectLeafNodes(pIntNode->m_pRight, point, paNodes, tolerance);
}

// ===========================================================================
// Pair queries
// ===========================================================================

bool QMAABBTree::Intersect(const QMAABBTreeBox& boxA, const QMAABBTreeBox& boxB, const QMMatrix4& b2a)
{
    // Tries the three face directions of each box and none of the directions formed by pairs of
    // edges. False means that a separating direction was found; true means only that the boxes may
    // meet. The columns of b2a are used as unit axes, so it should hold just a rotation and a
    // translation.
    ++m_iNumBoxTests;
    const QMVector& eA = boxA.m_extent;
    const QMVector& eB = boxB.m_extent;
    QMVector t = boxB.m_center;
    t.Transform(b2a);
    // From here on t is the way from A's centre to B's centre, in A's axes.
    t -= boxA.m_center;
    // R[i][j]: component i of B's axis j seen from A (column j of b2a).
    double R[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) R[i][j] = b2a.v[4 * j + i];
    for (int i = 0; i < 3; ++i) {
        // r is the reach of both boxes along A's axis i. With all extents 1 and B turned by 45
        // degrees about z, B reaches 0.707 + 0.707 along x, so r is about 2.414, and centres 3
        // apart on x are separated.
        double r = std::fabs(eA[i]);
        for (int j = 0; j < 3; ++j) r += std::fabs(eB[j] * R[i][j]);
        if (std::fabs(t[i]) > r) return false;
    }
    // The same test along B's axes: t is projected onto axis j, and A's extents are projected to
    // find its reach.
    for (int j = 0; j < 3; ++j) {
        double r = std::fabs(eB[j]);
        double tj = 0.0;
        for (int i = 0; i < 3; ++i) {
            r += std::fabs(eA[i] * R[i][j]);
            tj += t[i] * R[i][j];
        }
        if (std::fabs(tj) > r) return false;
    }
    return true;
}

// Accepts each pair of nodes it is given. The box test is repeated only for the assertion, so
// callers are expected to have tested the boxes already; it also adds to the box test count. No
// lines are produced here.
bool QMAABBTree::IntersectLeaves(QMAABBTreeNode* pA, QMAABBTreeNode* pB, const QMMatrix4& b2a, QMVectorArray*)
{
    if (!pA || !pB) return false;
    const bool bOverlap = Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a);
    QDL_ASSERT_EXPR(bOverlap, "Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a)");
    return true;
}

// The matrix takes the leaf's coordinates to those of the box.
bool QMAABBTree::IntersectBoxLeaf(const QMAABBTreeBox& box, QMAABBTreeNode* pLeaf, const QMMatrix4& matrix)
{
    if (!pLeaf) return false;
    return Intersect(box, pLeaf->m_boundingBox, matrix);
}

// Walks both trees together and reports whether a pair of terminal nodes was accepted. When
// collecting, entry i of one array belongs with entry i of the other, and the search goes on after
// a hit; otherwise the first hit ends it.
bool QMAABBTree::IntersectNodes(QMAABBTreeNode* pA, QMAABBTreeNode* pB, const QMMatrix4& b2a, const QMMatrix4& a2b,
                                QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB, bool bCollect)
{
    if (!pA || !pB) return false;
    if (!Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a)) return false;
    const bool bATerminal = pA->IsTerminal();
    const bool bBTerminal = pB->IsTerminal();
    if (bATerminal && bBTerminal) {
        ++m_iNumLeafTests;
        if (!IntersectLeaves(pA, pB, b2a, nullptr)) return false;
        if (bCollect) {
            paNodesA->Add(pA);
            paNodesB->Add(pB);
        }
        return true;
    }
    // At most one of these two blocks runs, as two terminal nodes were dealt with above. A
    // rejected box and leaf spare the whole subtree.
    if (bBTerminal) {
        ++m_iNumBoxLeafTests;
        if (!IntersectBoxLeaf(pA->m_boundingBox, pB, b2a)) return false;
    }
    if (bATerminal) {
        ++m_iNumBoxLeafTests;
        // Box and leaf change roles here, so the opposite matrix is needed, taking A's coordinates
        // to B's.
        if (!IntersectBoxLeaf(pB->m_boundingBox, pA, a2b)) return false;
    }
    // A terminal node cannot be split, so the other one is. Of two internal nodes the one with the
    // larger maximum extent is split: with 4 for A and 6 for B it is B, and at a tie it is A.
    const bool bDescendB =
        bATerminal || (!bBTerminal && pB->m_boundingBox.GetMaxExtent() > pA->m_boundingBox.GetMaxExtent());
    QMAABBTreeNode* pSplit = bDescendB ? pB : pA;
    if (pSplit->m_cNodeType != QM_AB_INTERNAL) return false;
    const QMAABBTreeNodeInternal* pIntNode = static_cast<const QMAABBTreeNodeInternal*>(pSplit);
    bool bFound = false;
    for (QMAABBTreeNode* pChild : {pIntNode->m_pLeft, pIntNode->m_pRight}) {
        const bool bHit = bDescendB ? IntersectNodes(pA, pChild, b2a, a2b, paNodesA, paNodesB, bCollect)
                                    : IntersectNodes(pChild, pB, b2a, a2b, paNodesA, paNodesB, bCollect);
        bFound = bFound || bHit;
        if (bFound && !bCollect) break;
    }
    return bFound;
}

bool QMAABBTree::IntersectTreesImpl(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB,
                                    QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB, bool bCollect)
{
    QMMatrix4 invA;
    QMMatrix4 invB;
    // A matrix that cannot be inverted, for example one with a zero scale, ends the query with
    // false.
    if (!matA.Invert(&invA) || !matB.Invert(&invB)) return false;
    // Read from right to left: B's coordinates to the common space, then into A's.
    const QMMatrix4 b2a = invA * matB;
    const QMMatrix4 a2b = invB * matA;
    if (!pOther || !m_pRoot || !pOther->m_pRoot) return false;
    if (bCollect && (!paNodesA || !paNodesB)) return false;
    // The walk runs on this tree, so its counters are the ones that grow; those of the other tree
    // stay as they are.
    return IntersectNodes(m_pRoot, pOther->m_pRoot, b2a, a2b, paNodesA, paNodesB, bCollect);
}

bool QMAABBTree::IntersectTrees(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB,
                                QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB)
{
    return IntersectTreesImpl(pOther, matA, matB, paNodesA, paNodesB, true);
}

bool QMAABBTree::TreesIntersect(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB)
{
    // No arrays are needed, because without collecting they are not touched.
    return IntersectTreesImpl(pOther, matA, matB, nullptr, nullptr, false);
}

bool QMAABBTree::IntersectLeafPair(QMAABBTreeNode* pA, QMAABBTreeNode* pB, const QMMatrix4& matA,
                                   const QMMatrix4& matB, QMVectorArray* paLines)
{
    QDL_ASSERT(paLines);
    QMMatrix4 invA;
    if (!matA.Invert(&invA)) return false;
    const QMMatrix4 b2a = invA * matB;
    if (!IntersectLeaves(pA, pB, b2a, paLines)) return false;
    // Lines come in A's coordinates, and matA takes them to the common space. The whole array is
    // transformed, so it should hold nothing but this pair's lines on entry.
    if (paLines && paLines->GetNumItems() > 0) paLines->Transform(matA);
    return true;
}

// Expects the paired arrays that IntersectTrees fills: entry i of both makes one pair, so
// differing lengths are refused.
bool QMAABBTree::ComputeIntersectionLines(const QMAABBTreeNodeArray& aNodesA, const QMAABBTreeNodeArray& aNodesB,
                                          const QMMatrix4& matA, const QMMatrix4& matB, QMVectorArray* paLines)
{
    if (!paLines || aNodesA.GetSize() != aNodesB.GetSize()) return false;
    for (int i = 0; i < aNodesA.GetSize(); ++i) {
        // A fresh array for each pair, because IntersectLeafPair transforms all it contains; lines
        // of earlier pairs would be moved again.
        QMVectorArray aLines;
        IntersectLeafPair(aNodesA.GetAt(i), aNodesB.GetAt(i), matA, matB, &aLines);
        if (aLines.GetNumItems() > 0) paLines->Append(aLines);
    }
    return paLines->GetNumItems() > 0;
}

// Compares each leaf of this tree with each of the other without using the nodes above them, so
// the work grows with the product of the two counts. Accepted pairs are appended to both arrays at
// matching positions.
bool QMAABBTree::IntersectAllLeaves(QMAABBTree* pOther, const QMMatrix4& matA, const QMMatrix4& matB,
                                    QMAABBTreeNodeArray* paNodesA, QMAABBTreeNodeArray* paNodesB)
{
    QMMatrix4 invA;
    if (!matA.Invert(&invA)) return false;
    if (!pOther || !paNodesA || !paNodesB) return false;
    const QMMatrix4 b2a = invA * matB;
    for (int i = 0; i < m_iNumLeaves; ++i) {
        QMAABBTreeNodeLeaf* pA = m_ppLeaves[i];
        // Null slots are those whose leaf was taken into a leaf group.
        if (!pA) continue;
        for (int j = 0; j < pOther->m_iNumLeaves; ++j) {
            QMAABBTreeNodeLeaf* pB = pOther->m_ppLeaves[j];
            if (!pB) continue;
            // Counted ahead of the box test: 10 leaves against 20 add 200, however few of the
            // boxes meet.
            ++m_iNumLeafTests;
            // The boxes first, as the pair recursion tests them before its
            // hook: a leaf-pair hook is asked about pairs whose boxes may meet.
            if (!Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a)) continue;
            if (!IntersectLeaves(pA, pB, b2a, nullptr)) continue;
            paNodesA->Add(pA);
            paNodesB->Add(pB);
        }
    }
    return paNodesA->GetSize() > 0;
}
