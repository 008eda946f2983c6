#pragma once
// QMDataPartDisplacements: the displaced node coordinates of one geometry
// part (one node per part node, in the part's node order), the scale factor
// they were last computed with, and the range of the displacement lengths
// (distance between displaced and undisplaced node; indices are node
// indices).
//
// The displaced nodes are held by a counted reference and may be shared.
// Preconditions are reported through the framework's assertion with the
// texts given below; after a report the part is left as it was.

#include "QMORange.h"
#include "QMORefCountClass.h"

class QMDataPartVectorResult;
class QMNodes;

class QMDataPartDisplacements : public QMRefCountClass {
public:
    // Scale factor 1.0, no displaced nodes, range reset.
    QMDataPartDisplacements();
    // Releases the displaced nodes.
    ~QMDataPartDisplacements() override;
    QMDataPartDisplacements(const QMDataPartDisplacements&) = delete;
    QMDataPartDisplacements& operator=(const QMDataPartDisplacements&) = delete;

    // Borrowed; may be null.
    QMNodes* GetDisplacedNodes() { return m_pDisplacedNodes; }
    const QMNodes* GetDisplacedNodes() const { return m_pDisplacedNodes; }
    // Counts pNodes (null allowed) and releases the held nodes; the held
    // pointer itself changes nothing.
    void SetDisplacedNodes(QMNodes* pNodes);
    double GetScaleFactor() const { return m_dScaleFactor; }
    // Stores the factor; nothing is recomputed.
    void SetScaleFactor(double dScaleFactor) { m_dScaleFactor = dScaleFactor; }
    const QMRealMinMaxIdx& GetRange() const { return m_minMax; }

    // The range of the distances between displaced and undisplaced nodes,
    // taken over squared distances and square-rooted; [0, 0] with indices -1
    // without nodes. Nothing without displaced or undisplaced nodes. Reports
    // "pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes()"
    // and "!m_pDisplacedNodes->Get(i).IsUndefined()" (such a node is left
    // out of the range).
    void ComputeRange(const QMNodes* pUndisplacedNodes);
    // Displaced node i becomes node i of pNodes + vector i * dScaleFactor
    // with pVectors, or is rescaled by dScaleFactor / the stored factor
    // without; then the factor is stored and the displaced nodes' box
    // recomputed (the length range is not). Rescaling does nothing when the
    // stored factor is zero (QMIsZero) or equals dScaleFactor within the
    // relative 1e-12. pVectors is used only when it is node-mapped with a
    // vector for every node; otherwise it is reported and the part rescales.
    // Nothing without displaced nodes or pNodes. Reports
    // "pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes()".
    void ApplyScaleFactor(double dScaleFactor, const QMNodes* pNodes, const QMDataPartVectorResult* pVectors);
    // Scale factor and range become other's; the displaced nodes become a
    // new copy of other's (coordinates, and IDs, source indices and box as
    // far as other has them), or none. True.
    bool Copy(const QMDataPartDisplacements& other);

private:
    double m_dScaleFactor;
    QMNodes* m_pDisplacedNodes;
    QMRealMinMaxIdx m_minMax;
};
