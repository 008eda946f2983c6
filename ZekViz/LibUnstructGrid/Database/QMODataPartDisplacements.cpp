// The displaced nodes of one geometry part.
#include "QMODataPartDisplacements.h"

#include "QMODataInfo.h"
#include "QMODataPartVectorResult.h"
#include "QMODataResultValues.h"
#include "QMOMath.h"
#include "QMONodes.h"
#include "qdlAssert.h"

// Holds one counted set of displaced nodes together with the scale factor they were computed with
// and the range of their displacements. The undisplaced nodes are not stored, so each computation
// receives them from the caller and requires equal node counts. The stored factor must match the
// current coordinates, because rescaling without vectors relies on it.
QMDataPartDisplacements::QMDataPartDisplacements() : m_dScaleFactor(1.0), m_pDisplacedNodes(nullptr) {}

QMDataPartDisplacements::~QMDataPartDisplacements() { QMRefCountClass::Release(m_pDisplacedNodes); }

void QMDataPartDisplacements::SetDisplacedNodes(QMNodes* pNodes)
{
    if (pNodes == m_pDisplacedNodes) return;
    QMNodes* pOld = m_pDisplacedNodes;
    // The new nodes are counted before the old ones are released, so the member never refers to
    // nodes without a reference.
    QMRefCountClass::AddRef(pNodes);
    m_pDisplacedNodes = pNodes;
    QMRefCountClass::Release(pOld);
}

void QMDataPartDisplacements::ComputeRange(const QMNodes* pUndisplacedNodes)
{
    if (!m_pDisplacedNodes || !pUndisplacedNodes) return;
    const int iNumNodes = m_pDisplacedNodes->GetNumNodes();
    QDL_ASSERT(pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes());
    // A count mismatch leaves the previous range in place.
    if (pUndisplacedNodes->GetNumNodes() != iNumNodes) return;
    const QMVector* pDisplaced = m_pDisplacedNodes->GetNodePointer();
    const QMVector* pUndisplaced = pUndisplacedNodes->GetNodePointer();
    m_minMax = QMResultRangeOf(iNumNodes, [&](int i, double* pd) {
        const bool bDefined = !pDisplaced[i].IsUndefined();
        QDL_ASSERT_EXPR(bDefined, "!m_pDisplacedNodes->Get(i).IsUndefined()");
        if (bDefined) *pd = (pDisplaced[i] - pUndisplaced[i]).L2Norm();
        // Returning false leaves an undefined node out of the range.
        return bDefined;
    });
    // An inverted range means no node contributed; it becomes 0 to 0 with -1 as the index.
    if (m_minMax.min > m_minMax.max) {
        m_minMax.SetMin(0.0, -1);
        m_minMax.SetMax(0.0, -1);
    }
    QMResultSquareRootBounds(&m_minMax);
}

void QMDataPartDisplacements::ApplyScaleFactor(double dScaleFactor, const QMNodes* pNodes,
                                               const QMDataPartVectorResult* pVectors)
{
    if (!m_pDisplacedNodes || !pNodes) return;
    QMNodes* pDisplacedNodes = m_pDisplacedNodes;
    const int iNumNodes = pDisplacedNodes->GetNumNodes();
    QDL_ASSERT(pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes());
    if (pNodes->GetNumNodes() != iNumNodes) return;
    if (pVectors) {
        const bool bFits = pVectors->GetMapping() == QMFEM_RESMAPPING_NODES && pVectors->GetNumVectors() >= iNumNodes;
        QDL_ASSERT_EXPR(bFits, "pVectors->GetMapping() == QMFEM_RESMAPPING_NODES && "
                               "pVectors->GetNumVectors() >= pNodes->GetNumNodes()");
        // Vectors that do not fit are dropped, and the call goes on by rescaling the existing
        // offsets.
        if (!bFits) pVectors = nullptr;
    }
    QMVector* pDisplaced = pDisplacedNodes->GetNodePointer();
    const QMVector* pUndisplaced = pNodes->GetNodePointer();
    if (pVectors) {
        const QMVector* pDisplacements = pVectors->GetVectors()->GetDataPointer();
        // Rebuilt from the undisplaced position, so the stored factor plays no part: position 10,
        // displacement 2 and factor 3 give 16.
        for (int i = 0; i < iNumNodes; ++i) pDisplaced[i] = pUndisplaced[i] + pDisplacements[i] * dScaleFactor;
    } else {
        const double dStored = m_dScaleFactor;
        // A stored factor of zero allows no ratio, and a nearly equal one needs no work; either
        // way the nodes and the stored factor stay as they are.
        if (QMIsZero(dStored) || QMFeq(dStored, dScaleFactor, 1e-12)) return;
        // With stored factor 2 and requested factor 5 the ratio is 2.5, so an offset of 4 becomes
        // 10.
        const double dRatio = dScaleFactor / dStored;
        for (int i = 0; i < iNumNodes; ++i)
            pDisplaced[i] = pUndisplaced[i] + (pDisplaced[i] - pUndisplaced[i]) * dRatio;
    }
    m_dScaleFactor = dScaleFactor;
    // The coordinates were written through a raw pointer, so the nodes must be marked modified and
    // their box recomputed here.
    pDisplacedNodes->SetModified();
    pDisplacedNodes->ComputeBoundingBox();
}

bool QMDataPartDisplacements::Copy(const QMDataPartDisplacements& other)
{
    if (&other == this) return true;
    QMNodes* pCopy = nullptr;
    if (other.m_pDisplacedNodes) {
        pCopy = new QMNodes;
        *pCopy = *other.m_pDisplacedNodes;
    }
    m_dScaleFactor = other.m_dScaleFactor;
    m_minMax = other.m_minMax;
    // A null copy releases the nodes held so far, matching a source without any.
    SetDisplacedNodes(pCopy);
    return true;
}
