// A displacement result over the parts of a geometry.
#include "QMODataDisplacements.h"

#include "QMOBoundingBox.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODataVectorResult.h"
#include "QMONodes.h"
#include "qdlAssert.h"

QMDataDisplacements::~QMDataDisplacements() {}

void QMDataDisplacements::ComputeRange(const QMDataFEMGeometry* pGeometry, bool bComputePartRanges)
{
    QDL_ASSERT(pGeometry);
    // The return comes before the reset, so a call without a geometry leaves the old range in
    // place.
    if (!pGeometry) return;
    QDL_ASSERT(GetNumParts() == pGeometry->GetNumParts());
    m_minMax.Reset();
    ForPartsOfGeometry(pGeometry, [&](QMDataPartDisplacements& part, const QMDataFEMPart& dataPart, int) {
        const QMNodes* pNodes = dataPart.GetNodes();
        if (!pNodes) return true;
        // Without bComputePartRanges the range a part already holds is merged as it is, so it must
        // have been computed since that part's nodes last changed.
        if (bComputePartRanges) part.ComputeRange(pNodes);
        m_minMax.Add(part.GetRange(), false);
        return true;
    });
}

bool QMDataDisplacements::GetBoundingBox(QMBoundingBox* pBox) const
{
    QDL_ASSERT(pBox);
    if (!pBox) return false;
    bool bFound = false;
    for (int i = 0; i < GetNumParts(); ++i) {
        const QMDataPartDisplacements* pPart = GetPart(i);
        const QMNodes* pNodes = pPart ? pPart->GetDisplacedNodes() : nullptr;
        if (!pNodes || pNodes->GetNumNodes() == 0) continue;
        // Resetting only at the first node set with nodes keeps the caller's box intact when
        // nothing is found, and keeps its old extent out of the union otherwise.
        if (!bFound) {
            pBox->Reset();
            bFound = true;
        }
        if (const QMBoundingBox* pNodeBox = pNodes->GetBoundingBox()) pBox->Add(*pNodeBox);
    }
    return bFound;
}

void QMDataDisplacements::ApplyScaleFactor(double dScaleFactor, const QMDataFEMGeometry* pGeometry,
                                           const QMDataVectorResult* pVectors)
{
    ForPartsOfGeometry(pGeometry, [&](QMDataPartDisplacements& part, const QMDataFEMPart& dataPart, int i) {
        // pVectors may have fewer parts than the geometry: with 3 vector parts, i = 3 is past the
        // end and passes null, so that part is rescaled.
        const QMDataPartVectorResult* pPartVectors =
            pVectors && i < pVectors->GetNumParts() ? pVectors->GetPart(i) : nullptr;
        part.ApplyScaleFactor(dScaleFactor, dataPart.GetNodes(), pPartVectors);
        return true;
    });
}
