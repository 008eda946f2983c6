/*
 * Holds the geometry and the results of a finite element model and derives new data from them:
 * stored ranges and boxes are merged, vectors and displaced nodes are converted into each other,
 * and elements are picked by value or property. The part index links it all: slot i of a result
 * belongs to part i of the geometry, so work on both stops at the smaller part count.
 * CreateDisplacements and CreateVectorResult are opposites, and both check their input before they
 * change a result. The conversions, boxes and element selections need a geometry from SetGeometry
 * first and return false without one.
 */
#include "QMODataFEMModel.h"

#include "QMOBoundingBox.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"

#include <vector>

namespace {

// The highest reference count among the non-null parts; 0 without parts.
template <class TRESULT>
int FEMModelMaxPartRefCount(const TRESULT& result)
{
    // A maximum of 1 means that each present part is held by the result's own slot and by nobody
    // else; counts of 1, 1 and 2 give 2, so a part is still in use elsewhere.
    int iMax = 0;
    for (int i = 0; i < result.GetNumParts(); ++i) {
        const int iCount = QMRefCountClass::GetRefCount(result.GetPart(i));
        if (result.GetPart(i) && iCount > iMax) iMax = iCount;
    }
    return iMax;
}

// Removes the candidates of one kind from the last slot down (rule of
// DeleteUnreferencedItems); the number removed.
template <class ARRAY, class CANDIDATE>
int FEMModelDeleteCandidates(ARRAY& array, bool bDeleteAll, QMStaleObjectSet* pStale, CANDIDATE isCandidate)
{
    int iCount = 0;
    // Going down, a removal can only move slots that were already visited; going up, the slot that
    // slides into i would be skipped.
    for (int i = array.GetSize() - 1; i >= 0; --i) {
        auto* pResult = array.Get(i);
        // A result that is no candidate is passed over before the lookup, so it keeps its slot and
        // also its entry in the stale set.
        if (!pResult || !isCandidate(*pResult)) continue;
        bool bRemove = bDeleteAll;
        auto it = pStale->find(qdl::ref<QMRefCountClass>(pResult));
        if (it != pStale->end()) {
            // The entry is used up here, so the set no longer names an object that is about to
            // lose its slot. This happens with bDeleteAll as well.
            pStale->erase(it);
            bRemove = true;
        }
        if (bRemove) {
            array.Remove(i);
            ++iCount;
        }
    }
    return iCount;
}

template <class ARRAY>
bool FEMModelRemoveListed(ARRAY& array, const QMResultIDArray& aIDs)
{
    // Whether an ID was found is not passed on: the function returns true in every case, and an
    // empty list removes nothing.
    for (int i = 0; i < aIDs.GetNumItems(); ++i) array.RemoveByID(aIDs.Get(i));
    return true;
}

} // namespace

// Each pair of strings spells out index conditions with the name of the member it is passed to, so
// renaming a member means changing its strings too.
QMDataFEMModel::QMDataFEMModel()
    : m_iID(-1), m_pGeometry(nullptr),
      m_apDisplacements("iSize >= 0 && iSize < m_apDisplacements.GetSize()",
                        "iTo >= 0 && iTo < m_apDisplacements.GetSize()"),
      m_apScalarResults("iSize >= 0 && iSize < m_apScalarResults.GetSize()",
                        "iTo >= 0 && iTo < m_apScalarResults.GetSize()"),
      m_apVectorResults("iSize >= 0 && iSize < m_apVectorResults.GetSize()",
                        "iTo >= 0 && iTo < m_apVectorResults.GetSize()"),
      m_apTensorResults("iSize >= 0 && iSize < m_apTensorResults.GetSize()",
                        "iTo >= 0 && iTo < m_apTensorResults.GetSize()"),
      m_apElementResults("iSize >= 0 && iSize < m_apElementResults.GetSize()",
                         "iTo >= 0 && iTo < m_apElementResults.GetSize()"),
      m_apTransformations("iSize >= 0 && iSize < m_apTransformations.GetSize()",
                          "iTo >= 0 && iTo < m_apTransformations.GetSize()"),
      m_apVisibilityResults("iSize >= 0 && iSize < m_apVisibilityResults.GetSize()",
                            "iTo >= 0 && iTo < m_apVisibilityResults.GetSize()")
{
}

QMDataFEMModel::~QMDataFEMModel()
{
    m_apDisplacements.RemoveAll();
    m_apScalarResults.RemoveAll();
    m_apVectorResults.RemoveAll();
    m_apTensorResults.RemoveAll();
    m_apElementResults.RemoveAll();
    m_apTransformations.RemoveAll();
    m_apVisibilityResults.RemoveAll();
    // Balances the AddRef in SetGeometry; the pointer is still null here if no geometry was ever
    // set.
    QMRefCountClass::Release(m_pGeometry);
}

void QMDataFEMModel::SetGeometry(QMDataFEMGeometry* pGeometry)
{
    if (pGeometry == m_pGeometry) return;
    QMDataFEMGeometry* pOld = m_pGeometry;
    m_pGeometry = pGeometry;
    // The new geometry is counted before the old one is released, so it survives even if the old
    // one held the last other reference to it. Setting the same pointer again returned above and
    // leaves the count alone.
    QMRefCountClass::AddRef(m_pGeometry);
    QMRefCountClass::Release(pOld);
}

int QMDataFEMModel::GetPartIndex(int iPartID) const { return m_pGeometry ? m_pGeometry->GetPartIndex(iPartID) : -1; }

bool QMDataFEMModel::RemoveScalarResults(const QMResultIDArray& aIDs) { return FEMModelRemoveListed(m_apScalarResults, aIDs); }
bool QMDataFEMModel::RemoveVectorResults(const QMResultIDArray& aIDs) { return FEMModelRemoveListed(m_apVectorResults, aIDs); }
bool QMDataFEMModel::RemoveElementResults(const QMResultIDArray& aIDs) { return FEMModelRemoveListed(m_apElementResults, aIDs); }

bool QMDataFEMModel::RemoveDisplacementsByIDs(const QMIntArray* paiIDs)
{
    // Null and empty differ: a null array removes every displacement, an empty one removes none.
    if (!paiIDs) {
        m_apDisplacements.RemoveAll();
        return true;
    }
    for (int i = 0; i < paiIDs->GetNumItems(); ++i) m_apDisplacements.RemoveByID(paiIDs->Get(i));
    return true;
}

bool QMDataFEMModel::GetScalarResultMinMax(const QMResultID& id, QMRealMinMaxIdx* pMinMax,
                                           QMFEMResultMappingType mapping) const
{
    QDL_ASSERT(pMinMax);
    if (!pMinMax) return false;
    pMinMax->Reset();
    for (int i = 0; i < m_apScalarResults.GetSize(); ++i) {
        const QMDataScalarResult* pResult = m_apScalarResults.Get(i);
        // An iID of -1 takes every result, whatever the rest of the ID says. Ranges of 0 to 5 and
        // -2 to 3 merge to -2 to 5.
        if (pResult && (id.iID == -1 || pResult->GetResultID() == id))
            pMinMax->Add(pResult->GetRangeForMapping(mapping), false);
    }
    // Relies on a reset range having its max below its min: the result is false when no matching
    // result widened it.
    return pMinMax->max >= pMinMax->min;
}

bool QMDataFEMModel::GetVectorResultMinMax(const QMResultID& id, QMRealMinMaxIdx* pMinMax) const
{
    QDL_ASSERT(pMinMax);
    if (!pMinMax) return false;
    pMinMax->Reset();
    for (int i = 0; i < m_apVectorResults.GetSize(); ++i) {
        const QMDataVectorResult* pResult = m_apVectorResults.Get(i);
        // Passing true makes Add skip bounds above 1e308, such as the undefined value; the scalar
        // query passes false and takes them.
        if (pResult && (id.iID == -1 || pResult->GetResultID() == id)) pMinMax->Add(pResult->GetRange(), true);
    }
    return pMinMax->max >= pMinMax->min;
}

bool QMDataFEMModel::GetDisplacementsMinMax(int iResultID, QMRealMinMaxIdx* pMinMax) const
{
    QDL_ASSERT(pMinMax);
    if (!pMinMax) return false;
    pMinMax->Reset();
    for (int i = 0; i < m_apDisplacements.GetSize(); ++i) {
        const QMDataDisplacements* pResult = m_apDisplacements.Get(i);
        // Merges the stored ranges only, so a displacement result counts with what its last
        // ComputeRange call found, not with later changes to its nodes.
        if (pResult && (iResultID == -1 || pResult->GetID() == iResultID)) pMinMax->Add(pResult->GetRange(), true);
    }
    return pMinMax->max >= pMinMax->min;
}

int QMDataFEMModel::DeleteUnreferencedItems(const QMResultIDArray& aScalarsToKeep, const QMResultIDArray& aVectorsToKeep,
                                            bool bDeleteAll, QMStaleObjectSet* staleObjectSet)
{
    QDL_ASSERT(staleObjectSet);
    // Without a set nothing is removed, not even with bDeleteAll.
    if (!staleObjectSet) return 0;
    int iCount = 0;
    // A scalar or vector result whose ID is in its keep list is no candidate, so it stays even
    // with bDeleteAll or when the stale set names it. Tensor results, transformations and
    // visibility results are not visited at all.
    iCount += FEMModelDeleteCandidates(m_apScalarResults, bDeleteAll, staleObjectSet, [&](const QMDataScalarResult& r) {
        return aScalarsToKeep.Find(r.GetResultID()) < 0;
    });
    iCount += FEMModelDeleteCandidates(m_apVectorResults, bDeleteAll, staleObjectSet, [&](const QMDataVectorResult& r) {
        return aVectorsToKeep.Find(r.GetResultID()) < 0;
    });
    // Element results and displacements have no keep list; their parts' reference counts decide. A
    // result without any part yields 0, not 1, and therefore stays.
    iCount += FEMModelDeleteCandidates(m_apElementResults, bDeleteAll, staleObjectSet,
                                       [](const QMDataElementResult& r) { return FEMModelMaxPartRefCount(r) == 1; });
    iCount += FEMModelDeleteCandidates(m_apDisplacements, bDeleteAll, staleObjectSet,
                                       [](const QMDataDisplacements& r) { return FEMModelMaxPartRefCount(r) == 1; });
    return iCount;
}

void QMDataFEMModel::SetDisplacementScaleFactor(double dScaleFactor, int iDisplacementID, const QMResultID& vectorID)
{
    QMDataDisplacements* pDisplacements = m_apDisplacements.GetByID(iDisplacementID);
    if (!pDisplacements || !m_pGeometry) return;
    // A negative iID asks for plain rescaling: pVectors is then null, and the parts work from
    // their present displaced nodes instead of from vectors.
    const QMDataVectorResult* pVectors = vectorID.iID >= 0 ? m_apVectorResults.GetByID(vectorID) : nullptr;
    // The displacement range is not updated by this, so ComputeRange has to follow before
    // GetDisplacementsMinMax reflects the new scale.
    pDisplacements->ApplyScaleFactor(dScaleFactor, m_pGeometry, pVectors);
}

bool QMDataFEMModel::CreateDisplacements(const QMResultID& vectorID, bool bKeepVectorResult, bool bReplace)
{
    QMDataVectorResult* pVectors = m_apVectorResults.GetByID(vectorID);
    if (!pVectors || !m_pGeometry) return false;
    // Only iID goes into the displacement ID: vector results (7, 2) and (7, 3) both map to
    // displacement 7, so the second one finds the first one's displacement.
    QMDataDisplacements* pExisting = m_apDisplacements.GetByID(vectorID.iID);
    // This success skips the checks below and also leaves the vector result in place, even if
    // bKeepVectorResult is false.
    if (pExisting && !bReplace) return true;

    const int iNumParts = m_pGeometry->GetNumParts();
    const int iNumSlots = iNumParts < pVectors->GetNumParts() ? iNumParts : pVectors->GetNumParts();
    // Every present vector part must be node-mapped with one vector per node.
    for (int i = 0; i < iNumSlots; ++i) {
        // All parts are checked before anything is changed, so a false return leaves an existing
        // displacement as it was, and the building loop below can use the geometry parts without
        // testing them again.
        const QMDataPartVectorResult* pPart = pVectors->GetPart(i);
        if (!pPart) continue;
        const QMDataFEMPart* pFEMPart = m_pGeometry->GetPart(i);
        QDL_ASSERT(pFEMPart);
        if (!pFEMPart || pPart->GetMapping() != QMFEM_RESMAPPING_NODES || pPart->GetNumVectors() != pFEMPart->GetNumNodes())
            return false;
    }

    // The reference keeps a new object alive until the array takes it. An existing one is refilled
    // in place, so pointers to it held elsewhere see the new nodes.
    qdl::ref<QMDataDisplacements> displacements(pExisting ? pExisting : new QMDataDisplacements);
    displacements->SetID(vectorID.iID);
    displacements->SetNumParts(iNumParts);
    for (int i = 0; i < iNumSlots; ++i) {
        const QMDataPartVectorResult* pPart = pVectors->GetPart(i);
        if (!pPart) continue;
        const QMDataFEMPart* pFEMPart = m_pGeometry->GetPart(i);
        const int iNumNodes = pFEMPart->GetNumNodes();
        qdl::ref<QMNodes> nodes(new QMNodes(false, false));
        for (int j = 0; j < iNumNodes; ++j) {
            QMNode node;
            pFEMPart->GetNode(j, &node);
            // The equal counts checked above make j valid for the vectors too. The vector is added
            // at scale 1: node (1, 2, 3) with vector (0, 0, 0.5) lands at (1, 2, 3.5).
            nodes->AddNode(node.GetCoord() + pPart->GetVector(j));
        }
        qdl::ref<QMDataPartDisplacements> partDisplacements(new QMDataPartDisplacements);
        partDisplacements->SetDisplacedNodes(nodes.p());
        displacements->SetPart(i, partDisplacements.p());
    }
    // An existing result already has its slot; adding it again would list it twice.
    if (!pExisting) m_apDisplacements.Add(displacements.p());
    // Must stay last: pVectors and its parts are read up to here and may be destroyed by the
    // removal.
    if (!bKeepVectorResult) m_apVectorResults.RemoveByID(vectorID);
    return true;
}

namespace {

// The displaced and undisplaced nodes of part i, both or neither.
const QMNodes* FEMModelDisplacedPart(const QMDataDisplacements& displacements, const QMDataFEMGeometry& geometry, int i,
                                     const QMNodes** ppDisplaced)
{
    const QMDataPartDisplacements* pPart = displacements.GetPart(i);
    const QMDataFEMPart* pFEMPart = geometry.GetPart(i);
    *ppDisplaced = pPart ? pPart->GetDisplacedNodes() : nullptr;
    // Callers have to test the returned pointer, not *ppDisplaced, which can be set while the
    // geometry part has no nodes. A non-null return means that both are there.
    return (*ppDisplaced && pFEMPart) ? pFEMPart->GetNodes() : nullptr;
}

int FEMModelCommonParts(const QMDataDisplacements& displacements, const QMDataFEMGeometry& geometry)
{
    return geometry.GetNumParts() < displacements.GetNumParts() ? geometry.GetNumParts() : displacements.GetNumParts();
}

} // namespace

bool QMDataFEMModel::CanCreateVectorResult(int iDisplacementID) const
{
    const QMDataDisplacements* pDisplacements = m_apDisplacements.GetByID(iDisplacementID);
    if (!pDisplacements || !m_pGeometry) return false;
    // The displaced nodes must cover every part node.
    for (int i = 0; i < FEMModelCommonParts(*pDisplacements, *m_pGeometry); ++i) {
        const QMNodes* pDisplaced = nullptr;
        const QMNodes* pNodes = FEMModelDisplacedPart(*pDisplacements, *m_pGeometry, i, &pDisplaced);
        // Extra displaced nodes do no harm: for a part of 8 nodes, 10 displaced nodes pass and 7
        // fail. A part lacking either node set is ignored, so a displacement without any usable
        // part still passes.
        if (pNodes && pDisplaced->GetNumNodes() < pNodes->GetNumNodes()) return false;
    }
    return true;
}

bool QMDataFEMModel::CreateVectorResult(int iDisplacementID, bool bKeepDisplacements, bool bReplace)
{
    QMDataDisplacements* pDisplacements = m_apDisplacements.GetByID(iDisplacementID);
    if (!pDisplacements || !m_pGeometry) return false;
    // The second ID component is always -1, so a round trip can change the ID: vector result (7,
    // 2) becomes displacement 7, which comes back as (7, -1).
    const QMResultID vectorID(iDisplacementID, -1);
    QMDataVectorResult* pExisting = m_apVectorResults.GetByID(vectorID);
    if (pExisting && !bReplace) return true;
    // Checked before an existing vector result is touched, and needed by the loop below, which
    // reads a displaced node for each part node.
    if (!CanCreateVectorResult(iDisplacementID)) return false;

    qdl::ref<QMDataVectorResult> vectors(pExisting ? pExisting : new QMDataVectorResult);
    vectors->SetResultID(vectorID);
    vectors->SetNumParts(m_pGeometry->GetNumParts());
    for (int i = 0; i < FEMModelCommonParts(*pDisplacements, *m_pGeometry); ++i) {
        const QMNodes* pDisplaced = nullptr;
        const QMNodes* pNodes = FEMModelDisplacedPart(*pDisplacements, *m_pGeometry, i, &pDisplaced);
        if (!pNodes) continue;
        qdl::ref<QMDataPartVectorResult> part(new QMDataPartVectorResult);
        part->SetMapping(QMFEM_RESMAPPING_NODES);
        part->SetNumVectors(pNodes->GetNumNodes());
        // The reverse of CreateDisplacements: displaced (1, 2, 3.5) minus original (1, 2, 3) gives
        // (0, 0, 0.5). Any scale factor applied to the displaced nodes is therefore contained in
        // the vectors.
        for (int j = 0; j < pNodes->GetNumNodes(); ++j) part->SetVector(j, pDisplaced->Get(j) - pNodes->Get(j));
        vectors->SetPart(i, part.p());
    }
    if (!pExisting) m_apVectorResults.Add(vectors.p());
    // Only now may the displacement go, since its nodes were the source of every vector above.
    if (!bKeepDisplacements) m_apDisplacements.RemoveByID(iDisplacementID);
    return true;
}

bool QMDataFEMModel::GetPartBoundingBox(QMBoundingBox* pBox, int iPartIndex, int iDisplacementID,
                                        int iTransformationID) const
{
    QDL_ASSERT(pBox);
    if (!pBox || !m_pGeometry) return false;
    QDL_ASSERT((iPartIndex >= 0) && (iPartIndex < m_pGeometry->GetNumParts()));
    if (iPartIndex < 0 || iPartIndex >= m_pGeometry->GetNumParts()) return false;

    const QMNodes* pNodes = nullptr;
    // Once the displacement exists, the part's original nodes are no fallback: a part without
    // displaced nodes has no box. The original nodes serve only when no displacement has this ID.
    if (const QMDataDisplacements* pDisplacements = m_apDisplacements.GetByID(iDisplacementID)) {
        const QMDataPartDisplacements* pPart =
            iPartIndex < pDisplacements->GetNumParts() ? pDisplacements->GetPart(iPartIndex) : nullptr;
        pNodes = pPart ? pPart->GetDisplacedNodes() : nullptr;
    } else if (const QMDataFEMPart* pFEMPart = m_pGeometry->GetPart(iPartIndex)) {
        pNodes = pFEMPart->GetNodes();
    }
    if (!pNodes || pNodes->GetNumNodes() == 0) return false;
    // The node set's cached box, brought up to date when dirty (a cache
    // refresh only).
    QMBoundingBox box;
    // Reading into a local box leaves the caller's box untouched when this fails.
    if (!const_cast<QMNodes*>(pNodes)->GetBoundingBox(&box)) return false;
    *pBox = box;
    const QMDataTransformations* pTransformations = m_apTransformations.GetByID(iTransformationID);
    // A part beyond the end of the transformations, or an unknown transformation ID, keeps its
    // untransformed box.
    if (pTransformations && iPartIndex < pTransformations->GetNumTransformations())
        pBox->Transform(pTransformations->GetTransformation(iPartIndex));
    return true;
}

bool QMDataFEMModel::GetBoundingBox(QMBoundingBox* pBox, int iDisplacementID, int iTransformationID) const
{
    QDL_ASSERT(pBox);
    if (!pBox || !m_pGeometry) return false;
    pBox->Reset();
    for (int i = 0; i < m_pGeometry->GetNumParts(); ++i) {
        QMBoundingBox partBox;
        // Each part's box is transformed before it is merged, as every part can have its own
        // transformation. Parts without a box are left out; if none has one, the result is still
        // true and pBox stays reset.
        if (GetPartBoundingBox(&partBox, i, iDisplacementID, iTransformationID)) pBox->Add(partBox);
    }
    return true;
}

bool QMDataFEMModel::AddElementsInScalarRange(QMDataSet* pSet, const QMResultID& id, int iPartID,
                                              const QMRealMinMax& range) const
{
    QDL_ASSERT(pSet);
    if (!pSet) return false;
    const QMDataScalarResult* pResult = m_apScalarResults.GetByID(id);
    if (!pResult || !m_pGeometry) return false;
    // A set of another item type is left unchanged and counts as success here, whereas
    // AddElementsWithProperty returns false for it.
    if (pSet->GetType() != QM_ITEM_ELEMENT) return true;
    const int iNumParts = m_pGeometry->GetNumParts() < pResult->GetNumParts() ? m_pGeometry->GetNumParts()
                                                                             : pResult->GetNumParts();
    for (int i = 0; i < iNumParts; ++i) {
        const QMDataFEMPart* pFEMPart = m_pGeometry->GetPart(i);
        const QMDataPartScalarResult* pPart = pResult->GetPart(i);
        // An iPartID of -1 selects all parts; it is compared with the part's ID, not with its
        // index i.
        if (!pFEMPart || !pPart || (iPartID != -1 && iPartID != pFEMPart->GetID()) || !pFEMPart->GetElements())
            continue;
        const QMDataFEMElements* pElements = pFEMPart->GetElements();
        for (int e = 0; e < pElements->GetNumElements(); ++e) {
            bool bAveraged = false;
            const double dValue = pPart->GetElementValue(e, pElements, &bAveraged, 0, nullptr);
            // The item is made of the geometry ID, the part ID and the element's index within the
            // part, so the index alone does not identify an element across parts.
            if (range.IsInRange(dValue)) pSet->AddItem(QMDataSetItem(pFEMPart->GetGeometryID(), pFEMPart->GetID(), e));
        }
    }
    return true;
}

bool QMDataFEMModel::AddElementsWithProperty(QMDataSet* pSet, int iProperty, int iPartID, const QMIntArray& aiValues) const
{
    QDL_ASSERT(pSet);
    if (!pSet) return false;
    if (pSet->GetType() != QM_ITEM_ELEMENT || !m_pGeometry) return false;
    for (int i = 0; i < m_pGeometry->GetNumParts(); ++i) {
        const QMDataFEMPart* pFEMPart = m_pGeometry->GetPart(i);
        const QMDataFEMElements* pElements = pFEMPart ? pFEMPart->GetElements() : nullptr;
        const QMIntArray* paiProperty = pElements ? pElements->GetUserPropertyArray(iProperty) : nullptr;
        // A part without this property is skipped and is no error. A non-null paiProperty also
        // implies a non-null pFEMPart, which makes the ID test below the null check valid.
        if (!paiProperty || (iPartID != -1 && iPartID != pFEMPart->GetID())) continue;
        // The property array may be shorter or longer than the element list: with 100 elements and
        // 80 values only elements 0 to 79 are tested.
        const int iNumElements = pElements->GetNumElements() < paiProperty->GetNumItems() ? pElements->GetNumElements()
                                                                                         : paiProperty->GetNumItems();
        for (int e = 0; e < iNumElements; ++e) {
            // An element matches when its value equals any entry of aiValues, so an empty list
            // selects nothing and the method still returns true.
            if (aiValues.Find(paiProperty->Get(e)) >= 0)
                pSet->AddItem(QMDataSetItem(pFEMPart->GetGeometryID(), pFEMPart->GetID(), e));
        }
    }
    return true;
}
