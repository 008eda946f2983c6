#pragma once
// The bounding-box tree over the elements of a finite-element part: one leaf
// per element (item index = element index) with the box of the element's
// nodes, leaf groups switched on, and the search for the element that
// contains a point.
//
// The element collection and the node set are borrowed: both must outlive
// the tree, and the tree answers for them as they were when BuildTree ran.

#include "QMOBBTree.h"

class QMDataFEMElements;
class QMNodes;

class QMAABBFEMElementsTree : public QMAABBTree {
public:
    // Leaf groups on, threshold 33.
    QMAABBFEMElementsTree(const QMDataFEMElements* pElements, const QMNodes* pNodes);

    // The first element, in the order of the terminal nodes holding the point
    // and of each group's indices, that contains the point within the
    // tolerance (QMDataFEMElements::IsPointInElement); its index goes to
    // *piElementIndex when that is not null. False, index untouched, when no
    // element does. Reports "Unhandled node type" for a node of another kind.
    bool FindElement(const QMVector& point, int* piElementIndex, const double& tolerance) const;

protected:
    // One leaf per element; an element with a connect outside the node set
    // gets an empty box and is never found. Reports "m_pElements && m_pNodes".
    void CreateLeaves() override;

    const QMDataFEMElements* m_pElements;
    const QMNodes* m_pNodes;
};
