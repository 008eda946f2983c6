// Partition sets of a part and of a geometry, and results mapped onto cut surfaces.
#include "QMODataFEMPart.h"

#include "QMOArray.h"
#include "QMOBBTreeFEMElements.h"
#include "QMOBoundingBox.h"
#include "QMOCutSurface.h"
#include "QMODataFEMGeometry.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMODataSet.h"
#include "QMODataSetItem.h"
#include "QMOFEMElements.h"
#include "QMOInterpolation.h"
#include "QMOMatrix.h"
#include "QMONodes.h"
#include "QMOPartitionerPlanes.h"
#include "qdlAssert.h"

#include <cfloat>
#include <memory>

namespace {

// Exclusive limit: a surface of 99 nodes is tested, one of 100 is skipped.
constexpr int QM_PARTITION_MAX_SURFACE_NODES = 100;
constexpr double QM_CUT_SURFACE_TREE_TOLERANCE = 1e-12;

// Whether every node index of the element lies within iNumValues.
bool PartitionElementNodesInside(const int* piNodes, int iNumNodes, int iNumValues)
{
    for (int k = 0; k < iNumNodes; ++k)
        if (piNodes[k] < 0 || piNodes[k] >= iNumValues) return false;
    // An element with no nodes counts as not inside, so the interpolation is never started with an
    // empty node list.
    return iNumNodes > 0;
}

} // namespace

// Appends one item to pSet for each element that passes the flag filter and that the partitioner
// accepts; items already in the set are not touched. A part with nothing to test, or a null
// argument, still returns true, so a caller looping over parts goes on to the next one. Nodes
// given in pNodes replace the part's own nodes for all tests.
bool QMDataFEMPart::CollectElementsInPartition(const QMPartitioner* pPartitioner, QMDataSet* pSet,
                                               const unsigned char* pubFlags, unsigned char ubMask,
                                               unsigned char ubCriterion, const QMNodes* pNodes) const
{
    QDL_ASSERT(pPartitioner && pSet);
    if (!pPartitioner || !pSet) return true;
    const QMNodes* pEltNodes = pNodes ? pNodes : m_pNodes;
    if (!m_pElements || GetNumElements() == 0 || !pEltNodes || !pEltNodes->GetNodeArray()) return true;
    QDL_ASSERT(pSet->GetType() == QM_ITEM_ELEMENT);
    const QMVectorArray& coords = *pEltNodes->GetNodeArray();
    const QMDataFEMElements& elements = *m_pElements;
    QMDataSetItem item(GetGeoPartID(), 0);

    const QMPartitionerPlanes* pPlanes = dynamic_cast<const QMPartitionerPlanes*>(pPartitioner);
    bool bShortcut = false;
    if (pPlanes) {
        QMBoundingBox box;
        box.Reset();
        // The box spans the whole node array, including nodes no element uses. It can therefore be
        // larger than the elements but not smaller, and a miss below rules out the entire part.
        for (int i = 0; i < coords.GetNumItems(); ++i) box.Add(coords.Get(i));
        // Without nodes the box is still in its reset state and has no extent to test.
        if (coords.GetNumItems() > 0) {
            // The box test needs every plane to accept points on it: a copy
            // takes that, the caller's partitioner stays as it is.
            const std::unique_ptr<QMPartitionerPlanes> pCopy(pPlanes->Clone());
            for (int p = 0; p < pCopy->GetNumPlanes(); ++p)
                pCopy->GetPlane(p)->SetPositionMask(pCopy->GetPlane(p)->GetPositionMask() | QMPartitionPlane::ON);
            if (!pCopy->IsBoxIntersecting(box)) return true;
        }
        // The shortcut holds only while no plane has the ON bit. One plane with ON is enough to
        // send elements with several surfaces to the plane partitioner's own element test instead.
        bShortcut = true;
        for (int p = 0; p < pPlanes->GetNumPlanes(); ++p)
            if (pPlanes->GetPlane(p)->GetPositionMask() & QMPartitionPlane::ON) bShortcut = false;
    }

    QMIntArray aiSurface;
    for (int i = 0; i < elements.GetNumElements(); ++i) {
        if (!elements.MatchesFlags(i, pubFlags, ubMask, ubCriterion)) continue;
        const int s = elements.GetNumSurfaces(i);
        const int* piNodes = elements.GetElementNodes(i);
        const int iNumNodes = elements.GetNumElementNodes(i);
        bool bAccept = false;
        if (!piNodes) {
            // An element without a node list is refused before its nodes could be read.
            bAccept = false;
        } else if (s <= 1) {
            // With at most one surface the node list is itself the polygon, so no surface has to
            // be extracted.
            bAccept = pPartitioner->IsPolygonIntersecting(coords, piNodes, iNumNodes);
        } else if (bShortcut) {
            // The full node list goes into a single call here, which saves walking the surfaces
            // one by one.
            bAccept = pPartitioner->IsPolygonInside(coords, piNodes, iNumNodes);
        } else if (pPlanes) {
            bAccept = pPlanes->IsElementIntersecting(&elements, i, coords);
        } else {
            // For partitioners that are not made of planes, the surfaces are tested in turn and
            // the loop ends at the first hit, so an element is appended at most once however many
            // of its surfaces are accepted.
            for (int f = 0; f < s && !bAccept; ++f) {
                // The array is reused for all surfaces, so nodes of the previous one must be
                // dropped first.
                aiSurface.SetNumItems(0);
                if (!elements.GetElementSurfaceNodes(i, static_cast<unsigned char>(f), &aiSurface)) continue;
                QDL_ASSERT(aiSurface.GetNumItems() < QM_PARTITION_MAX_SURFACE_NODES);
                // The assertion alone does not skip anything; this line leaves out empty and
                // oversized surfaces and lets the remaining ones decide.
                if (aiSurface.GetNumItems() == 0 || aiSurface.GetNumItems() >= QM_PARTITION_MAX_SURFACE_NODES) continue;
                bAccept = pPartitioner->IsPolygonIntersecting(coords, aiSurface.GetDataPointer(), aiSurface.GetNumItems());
            }
        }
        if (bAccept) {
            // The item got the part ID when it was constructed, so only the element index changes
            // from hit to hit.
            item.SetElementIndex(i);
            pSet->AppendItem(item);
        }
    }
    return true;
}

// Runs the parts in index order into the same set, with null flags and each part's own nodes. Null
// parts are skipped. A false from one part ends the loop, and what earlier parts appended stays in
// the set. Unlike the part method, a null argument gives false here.
bool QMDataFEMGeometry::CollectElementsInPartition(const QMPartitioner* pPartitioner, QMDataSet* pSet) const
{
    QDL_ASSERT(pPartitioner && pSet);
    if (!pPartitioner || !pSet) return false;
    for (int i = 0; i < GetNumParts(); ++i) {
        const QMDataFEMPart* pPart = GetPart(i);
        if (pPart && !pPart->CollectElementsInPartition(pPartitioner, pSet, nullptr, 0, 0, nullptr)) return false;
    }
    return true;
}

// For each node of the cut surface, finds the element it lies in and writes that element's result
// at the node's index in the fringes, the vectors or both. Results by element are taken directly;
// results by node are interpolated from the element's nodes. The surface must already hold the
// fringe or vector object for each result passed in. True means the pass was carried out, not that
// every node got a value.
bool QMDataFEMPart::MapResultsToCutSurface(QMCutSurface* pCutSurface, const QMMatrix4* pMatrix,
                                           const QMDataPartScalarResult* pScalarResult,
                                           const QMDataPartVectorResult* pVectorResult, const QMNodes* pNodes) const
{
    QDL_ASSERT(pCutSurface);
    if (!pCutSurface) return false;
    QDL_ASSERT(pCutSurface->pNodes);
    QDL_ASSERT(pCutSurface->pIFS);
    if (!pCutSurface->pNodes || !pCutSurface->pIFS || !pCutSurface->pNodes->GetNodeArray()) return false;
    if (!m_pElements || GetNumElements() == 0) return false;
    const QMVectorArray& surfaceNodes = *pCutSurface->pNodes->GetNodeArray();
    const int n = surfaceNodes.GetNumItems();
    if (pScalarResult) {
        QDL_ASSERT(pCutSurface->pFringes);
        if (!pCutSurface->pFringes) return false;
        // Resized only when the count differs, so that fringe index j belongs to surface node j.
        if (pCutSurface->pFringes->GetNumValues() != n) pCutSurface->pFringes->SetNumValues(n);
    }
    if (pVectorResult) {
        QDL_ASSERT(pCutSurface->pVectors);
        if (!pCutSurface->pVectors) return false;
        if (pCutSurface->pVectors->GetNumVectors() != n) pCutSurface->pVectors->SetNumVectors(n);
    }
    const QMNodes* pEltNodes = pNodes ? pNodes : m_pNodes;
    const QMDataFEMElements* pElements = m_pElements;
    QDL_ASSERT(pElements && pEltNodes);
    if (!pEltNodes) return false;
    const QMVectorArray* pEltNodesVec = pEltNodes->GetNodeArray();
    QDL_ASSERT(pEltNodesVec);
    if (!pEltNodesVec) return false;

    // The tree is used only if it was built on the part's own nodes and those are also the nodes
    // in use. With other nodes passed in, its boxes would not fit the coordinates, so the elements
    // are searched directly.
    const bool bTree = m_pElementTree && pEltNodes == m_pNodes && m_pTreeNodes == m_pNodes;
    QMIntArray aiFound;
    // All points are located in one call, which takes the matrix itself; the answer for surface
    // node j is read at index j below.
    if (!bTree) pElements->FindElementsContainingPoints(&surfaceNodes, pMatrix, pEltNodes, &aiFound);

    const QMRealArray* pScalars = pScalarResult ? pScalarResult->GetData() : nullptr;
    const QMVectorArray* pVectors = pVectorResult ? pVectorResult->GetVectors() : nullptr;
    const QMVector undefinedVector(DBL_MAX, DBL_MAX, DBL_MAX);
    for (int j = 0; j < n; ++j) {
        QMVector p = surfaceNodes.Get(j);
        // The tree lookup and the interpolation both need the point in the coordinates of the
        // element nodes.
        if (pMatrix) p.Transform(*pMatrix);
        int e = -1;
        if (bTree) {
            if (!m_pElementTree->FindElement(p, &e, QM_CUT_SURFACE_TREE_TOLERANCE)) e = -1;
        } else {
            e = aiFound.IsValidIndex(j) ? aiFound.Get(j) : -1;
        }
        // No element was found for this node, so nothing is written and its entries keep what they
        // held.
        if (e < 0 || e >= GetNumElements()) continue;
        const int* piNodes = pElements->GetElementNodes(e);
        const int iNumNodes = pElements->GetNumElementNodes(e);
        // Node indices are checked against the coordinates here and against the result array
        // below, since the two can differ in length and the interpolation reads both.
        const bool bNodesInCoords =
            piNodes && PartitionElementNodesInside(piNodes, iNumNodes, pEltNodesVec->GetNumItems());
        if (pScalarResult) {
            // DBL_MAX marks an undefined value. It is written when an element was found but has no
            // usable result: with 10 element values, element 12 fails the index check and the node
            // gets DBL_MAX.
            double v = DBL_MAX;
            if (pScalarResult->GetMapping() == QMFEM_RESMAPPING_NODES) {
                if (pScalars && bNodesInCoords &&
                    PartitionElementNodesInside(piNodes, iNumNodes, pScalars->GetNumItems()))
                    QMInverseDistanceInterpolate(pEltNodesVec->GetDataPointer(), piNodes, iNumNodes,
                                                 pScalars->GetDataPointer(), nullptr, 1, p, &v, nullptr);
            } else if (pScalarResult->GetMapping() == QMFEM_RESMAPPING_ELEMENT) {
                if (pScalars && pScalars->IsValidIndex(e)) v = pScalars->Get(e);
            }
            pCutSurface->pFringes->SetValue(j, v);
        }
        if (pVectorResult) {
            // Same rule as for the scalar: all three components stay at DBL_MAX unless a branch
            // below supplies a value.
            QMVector v = undefinedVector;
            if (pVectorResult->GetMapping() == QMFEM_RESMAPPING_NODES) {
                if (pVectors && bNodesInCoords &&
                    PartitionElementNodesInside(piNodes, iNumNodes, pVectors->GetNumItems()))
                    QMInverseDistanceInterpolate(pEltNodesVec->GetDataPointer(), piNodes, iNumNodes, nullptr,
                                                 pVectors->GetDataPointer(), 1, p, nullptr, &v);
            } else if (pVectorResult->GetMapping() == QMFEM_RESMAPPING_ELEMENT) {
                if (pVectors && pVectors->IsValidIndex(e)) v = pVectors->Get(e);
            }
            pCutSurface->pVectors->SetVector(j, v);
        }
    }
    return true;
}
