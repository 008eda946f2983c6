/*
 * Answers queries about a state by walking its model slots and passing over null ones. Part
 * counting and global-to-local conversion share one walk, StateForModels, so a global index means
 * the same thing in each of them as long as the same model-ID list is passed. The min/max queries
 * likewise share StateMergeRanges and differ only in the model call they plug in. The per-part
 * getters go from a QMStatePartID to a model, then to a part index, then to that part's entry in
 * the result. Lookups by ID are linear and return the first match.
 */
#include "QMODataState.h"

#include "QMOBoundingBox.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODatabase.h"
#include "QMODatabaseMetaData.h"

namespace {

// Part iPartIndex of the result, null for a missing result or an index
// outside its parts.
template <class TRESULT>
auto StatePartOf(const TRESULT* pResult, int iPartIndex) -> decltype(pResult->GetPart(0))
{
    if (!pResult || iPartIndex < 0 || iPartIndex >= pResult->GetNumParts()) return nullptr;
    return pResult->GetPart(iPartIndex);
}

// The models selected by a model-ID list (looked up by ID, in list order)
// or all slots; op (model) for each, null models included.
template <class OP>
void StateForModels(const QMDataState& state, const QMIntArray* paiModelIDs, OP op)
{
    // A null list and an empty list differ: null visits the slots, empty visits nothing. An ID
    // that matches no model reaches op as null, and an ID listed twice is visited twice, so its
    // parts would count twice.
    if (paiModelIDs) {
        for (int i = 0; i < paiModelIDs->GetNumItems(); ++i) op(state.GetFEMModelByID(paiModelIDs->Get(i)));
    } else {
        for (int i = 0; i < state.GetNumFEMModels(); ++i) op(state.GetFEMModel(i));
    }
}

} // namespace

QMDataState::QMDataState() : m_iID(-1), m_pParent(nullptr) {}

// The slots hold counted references, so this gives up the state's share of each model; a model
// referenced elsewhere lives on.
QMDataState::~QMDataState() { m_apFEMModels.RemoveAll(); }

// The info is looked up by ID on each call and not cached, so the state's ID must match an entry
// in the current meta data. QMDatabase::Reload therefore reads the state names before the meta
// data is replaced and sets the new IDs afterwards.
QMDataStateInfo* QMDataState::GetStateInfo()
{
    QDL_ASSERT(m_pParent);
    if (!m_pParent || !m_pParent->GetMetaData()) return nullptr;
    return m_pParent->GetMetaData()->GetStateInfos()->GetByID(m_iID);
}

const QMDataStateInfo* QMDataState::GetStateInfo() const { return const_cast<QMDataState*>(this)->GetStateInfo(); }

bool QMDataState::SetNumFEMModels(int iNumModels)
{
    const int iCount = m_apFEMModels.GetSize();
    // A negative count is below any possible size, so checking for it only in the shrinking branch
    // catches each case before SetSize runs.
    if (iNumModels < iCount) {
        QDL_ASSERT_EXPR(iNumModels >= 0 && iNumModels < iCount, "iNumModels >= 0 && iNumModels < m_apFEMModels.GetSize()");
        if (iNumModels < 0) return false;
    }
    m_apFEMModels.SetSize(iNumModels, -1);
    return true;
}

// With duplicate IDs the lowest slot wins, which also decides what GetFEMModelByID returns.
int QMDataState::FindFEMModelIndex(int iModelID) const
{
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        const QMDataFEMModel* pModel = m_apFEMModels.GetAt(i);
        if (pModel && pModel->GetID() == iModelID) return i;
    }
    return -1;
}

QMDataFEMModel* QMDataState::GetFEMModelByID(int iModelID)
{
    const int i = FindFEMModelIndex(iModelID);
    return i < 0 ? nullptr : m_apFEMModels.GetAt(i);
}

const QMDataFEMModel* QMDataState::GetFEMModelByID(int iModelID) const
{
    return const_cast<QMDataState*>(this)->GetFEMModelByID(iModelID);
}

bool QMDataState::RemoveFEMModel(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_apFEMModels.GetSize() || !m_apFEMModels.GetAt(iIndex)) return false;
    // Removing a slot changes the indexes of the slots behind it, so a loop that removes models
    // should run from the last slot to the first, as QMDatabase::Reload does.
    m_apFEMModels.RemoveAt(iIndex, 1, true);
    return true;
}

// Null slots leave no gap, so a position in the output need not be the slot index. Duplicates are
// kept here, while GetGeometryIDs filters them.
void QMDataState::GetFEMModelIDs(QMIntArray* paiModelIDs) const
{
    QDL_ASSERT(paiModelIDs);
    if (!paiModelIDs) return;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        if (const QMDataFEMModel* pModel = m_apFEMModels.GetAt(i)) paiModelIDs->Append(pModel->GetID());
    }
}

void QMDataState::GetGeometryIDs(QMIntArray* paiGeometryIDs, const QMIntArray* paiModelIDs) const
{
    QDL_ASSERT(paiGeometryIDs);
    if (!paiGeometryIDs) return;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        const QMDataFEMModel* pModel = m_apFEMModels.GetAt(i);
        if (!pModel || !pModel->GetGeometry()) continue;
        // A null list means no filter, but an empty one rejects each model, because Find cannot
        // succeed in it.
        if (paiModelIDs && paiModelIDs->Find(pModel->GetID()) < 0) continue;
        const int iGeometryID = pModel->GetGeometry()->GetID();
        // Checking the output itself also suppresses IDs the caller had in the array beforehand.
        // Two models with geometry 5 add a single 5.
        if (paiGeometryIDs->Find(iGeometryID) < 0) paiGeometryIDs->Append(iGeometryID);
    }
}

int QMDataState::FindFEMModelIndexByGeometryID(int iGeometryID) const
{
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        const QMDataFEMModel* pModel = m_apFEMModels.GetAt(i);
        if (pModel && pModel->GetGeometry() && pModel->GetGeometry()->GetID() == iGeometryID) return i;
    }
    return -1;
}

QMDataFEMGeometry* QMDataState::GetFEMGeometryByID(int iGeometryID)
{
    const int i = FindFEMModelIndexByGeometryID(iGeometryID);
    // A found index already implies a non-null model with a geometry, so neither is tested again.
    return i < 0 ? nullptr : m_apFEMModels.GetAt(i)->GetGeometry();
}

const QMDataFEMGeometry* QMDataState::GetFEMGeometryByID(int iGeometryID) const
{
    return const_cast<QMDataState*>(this)->GetFEMGeometryByID(iGeometryID);
}

// Must skip the same models as GlobalToLocalPartIndex, since callers take 0 to this count minus 1
// as the valid global indexes.
int QMDataState::GetNumParts(const QMIntArray* paiModelIDs) const
{
    int iNumParts = 0;
    StateForModels(*this, paiModelIDs, [&](const QMDataFEMModel* pModel) {
        if (pModel && pModel->GetGeometry()) iNumParts += pModel->GetGeometry()->GetNumParts();
    });
    return iNumParts;
}

// Walks the models while iOffset holds the number of parts passed so far. With models of 3 and 2
// parts, index 4 fails 4 < 3, the offset becomes 3, then 4 < 5 holds and the local index is 4 - 3
// = 1. Index 5 matches nothing and gives false.
bool QMDataState::GlobalToLocalPartIndex(int iGlobalIndex, int* piLocalIndex, const QMDataFEMModel** ppModel,
                                         const QMIntArray* paiModelIDs) const
{
    QDL_ASSERT(iGlobalIndex >= 0);
    QDL_ASSERT(piLocalIndex);
    if (iGlobalIndex < 0 || !piLocalIndex) return false;
    int iOffset = 0;
    bool bFound = false;
    StateForModels(*this, paiModelIDs, [&](const QMDataFEMModel* pModel) {
        // The walk cannot be stopped from inside the lambda, so bFound turns the remaining visits
        // into no-ops and keeps a later model from overwriting the outputs.
        if (bFound || !pModel || !pModel->GetGeometry()) return;
        const int n = pModel->GetGeometry()->GetNumParts();
        if (iGlobalIndex < iOffset + n) {
            // The model output is optional, unlike piLocalIndex, which is required.
            if (ppModel) *ppModel = pModel;
            *piLocalIndex = iGlobalIndex - iOffset;
            bFound = true;
        }
        iOffset += n;
    });
    return bFound;
}

const QMDataFEMModel* QMDataState::GetFEMModelFromGlobalPartIndex(int iGlobalIndex, const QMIntArray* paiModelIDs) const
{
    int iLocal = -1;
    const QMDataFEMModel* pModel = nullptr;
    return GlobalToLocalPartIndex(iGlobalIndex, &iLocal, &pModel, paiModelIDs) ? pModel : nullptr;
}

const QMDataFEMPart* QMDataState::GetFEMPartFromGlobalPartIndex(int iGlobalIndex, const QMIntArray* paiModelIDs) const
{
    int iLocal = -1;
    const QMDataFEMModel* pModel = nullptr;
    if (!GlobalToLocalPartIndex(iGlobalIndex, &iLocal, &pModel, paiModelIDs)) return nullptr;
    // A successful conversion only picks models that have a geometry, so the pointer needs no
    // check here.
    return pModel->GetGeometry()->GetPart(iLocal);
}

QMStatePartID QMDataState::GetStatePartID(int iGlobalIndex, const QMIntArray* paiModelIDs) const
{
    int iLocal = -1;
    const QMDataFEMModel* pModel = nullptr;
    if (!GlobalToLocalPartIndex(iGlobalIndex, &iLocal, &pModel, paiModelIDs)) return QMStatePartID();
    const QMDataFEMGeometry* pGeometry = pModel->GetGeometry();
    const QMDataFEMPart* pPart = pGeometry->GetPart(iLocal);
    // An empty part slot still yields valid state, model and geometry IDs, with only the part ID
    // at -1.
    return QMStatePartID(m_iID, pModel->GetID(), pGeometry->GetID(), pPart ? pPart->GetID() : -1);
}

namespace {

// The state's range rule: the valid ranges of the models with the ID (-1:
// all), merged with undefined bounds skipped.
template <class MODELRANGE>
bool StateMergeRanges(const QMDataState& state, int iModelID, QMRealMinMaxIdx* pMinMax, MODELRANGE modelRange)
{
    QDL_ASSERT(pMinMax);
    if (!pMinMax) return false;
    pMinMax->Reset();
    for (int i = 0; i < state.GetNumFEMModels(); ++i) {
        const QMDataFEMModel* pModel = state.GetFEMModel(i);
        // Since -1 stands for all models, a model whose own ID is -1 cannot be selected alone.
        if (!pModel || (iModelID != -1 && pModel->GetID() != iModelID)) continue;
        QMRealMinMaxIdx range;
        if (modelRange(*pModel, &range)) pMinMax->Add(range, true);
    }
    // Success is judged by the merged bounds, not by whether a model call succeeded, so a model
    // that reports a range whose bounds were skipped does not by itself give true.
    return pMinMax->max >= pMinMax->min;
}

} // namespace

// The mapping is captured by the lambda and handed to each selected model; the vector and
// displacement variants have no such choice.
bool QMDataState::GetScalarResultMinMax(int iModelID, const QMResultID& id, QMRealMinMaxIdx* pMinMax,
                                        QMFEMResultMappingType mapping) const
{
    return StateMergeRanges(*this, iModelID, pMinMax, [&](const QMDataFEMModel& m, QMRealMinMaxIdx* pRange) {
        return m.GetScalarResultMinMax(id, pRange, mapping);
    });
}

bool QMDataState::GetVectorResultMinMax(int iModelID, const QMResultID& id, QMRealMinMaxIdx* pMinMax) const
{
    return StateMergeRanges(*this, iModelID, pMinMax, [&](const QMDataFEMModel& m, QMRealMinMaxIdx* pRange) {
        return m.GetVectorResultMinMax(id, pRange);
    });
}

bool QMDataState::GetDisplacementsMinMax(int iModelID, int iDisplacementID, QMRealMinMaxIdx* pMinMax) const
{
    return StateMergeRanges(*this, iModelID, pMinMax, [&](const QMDataFEMModel& m, QMRealMinMaxIdx* pRange) {
        return m.GetDisplacementsMinMax(iDisplacementID, pRange);
    });
}

bool QMDataState::GetBoundingBox(QMBoundingBox* pBox, int iDisplacementID, int iTransformationID) const
{
    QDL_ASSERT(pBox);
    if (!pBox) return false;
    pBox->Reset();
    bool bResult = false;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        const QMDataFEMModel* pModel = m_apFEMModels.GetAt(i);
        if (!pModel) continue;
        // Set before the model is asked for its box, so true can come back with a box still in its
        // reset state when no model could supply one.
        bResult = true;
        QMBoundingBox box;
        if (pModel->GetBoundingBox(&box, iDisplacementID, iTransformationID)) pBox->Add(box);
    }
    return bResult;
}

// The three totals count a geometry once for each model that uses it, so a geometry shared by two
// models is added twice.
int QMDataState::GetTotalNumNodes() const
{
    int n = 0;
    StateForModels(*this, nullptr, [&](const QMDataFEMModel* p) {
        if (p && p->GetGeometry()) n += p->GetGeometry()->GetTotalNumNodes();
    });
    return n;
}

int QMDataState::GetTotalNumElements() const
{
    int n = 0;
    StateForModels(*this, nullptr, [&](const QMDataFEMModel* p) {
        if (p && p->GetGeometry()) n += p->GetGeometry()->GetTotalNumElements();
    });
    return n;
}

int QMDataState::GetTotalNumConnects() const
{
    int n = 0;
    StateForModels(*this, nullptr, [&](const QMDataFEMModel* p) {
        if (p && p->GetGeometry()) n += p->GetGeometry()->GetTotalNumConnects();
    });
    return n;
}

// Returns the sum of the models' own counts. The model slots themselves are left in place, even if
// a model has given up its results.
int QMDataState::DeleteUnreferencedItems(const QMResultIDArray& aScalarsToKeep, const QMResultIDArray& aVectorsToKeep,
                                         bool bDeleteAll, QMStaleObjectSet* staleObjectSet)
{
    int iCount = 0;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        if (QMDataFEMModel* pModel = m_apFEMModels.GetAt(i))
            iCount += pModel->DeleteUnreferencedItems(aScalarsToKeep, aVectorsToKeep, bDeleteAll, staleObjectSet);
    }
    return iCount;
}

void QMDataState::SetDisplacementScaleFactor(double dScaleFactor, int iDisplacementID, const QMResultID& vectorID)
{
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i) {
        if (QMDataFEMModel* pModel = m_apFEMModels.GetAt(i))
            pModel->SetDisplacementScaleFactor(dScaleFactor, iDisplacementID, vectorID);
    }
}

// Per-part getters: model by the reference's FEM model ID, part index by its
// part ID, then the result's part at that index.
#define QMSTATE_PART_GETTER(NAME, PARTTYPE, KEYTYPE, GUARD, MODELGETTER)                               \
    const PARTTYPE* QMDataState::NAME(const QMStatePartID& part, KEYTYPE key) const                   \
    {                                                                                                  \
        if (GUARD) return nullptr;                                                                     \
        const QMDataFEMModel* pModel = GetFEMModelByID(part.iFEMModelID);                              \
        if (!pModel) return nullptr;                                                                   \
        return StatePartOf(pModel->MODELGETTER(key), pModel->GetPartIndex(part.iPartID));              \
    }                                                                                                  \
    PARTTYPE* QMDataState::NAME(const QMStatePartID& part, KEYTYPE key)                               \
    {                                                                                                  \
        return const_cast<PARTTYPE*>(static_cast<const QMDataState*>(this)->NAME(part, key));          \
    }

// Each use defines a pair: the const getter does the lookup, and the non-const one casts to const,
// calls it and casts the constness away again. The GUARD argument is the early exit; visibility
// passes false, so ID -1 is looked up like any other there.
QMSTATE_PART_GETTER(GetPartScalarResult, QMDataPartScalarResult, const QMResultID&, key.iID == -1, GetScalarResultByID)
QMSTATE_PART_GETTER(GetPartVectorResult, QMDataPartVectorResult, const QMResultID&, key.iID == -1, GetVectorResultByID)
QMSTATE_PART_GETTER(GetPartTensorResult, QMDataPartTensorResult, const QMResultID&, key.iID == -1, GetTensorResultByID)
QMSTATE_PART_GETTER(GetPartElementResult, QMDataPartElementResult, const QMResultID&, key.iID == -1, GetElementResultByID)
QMSTATE_PART_GETTER(GetPartDisplacements, QMDataPartDisplacements, int, key == -1, GetDisplacementsByID)
QMSTATE_PART_GETTER(GetPartVisibilityResult, QMDataPartVisibilityResult, int, false, GetVisibilityResultByID)

#undef QMSTATE_PART_GETTER

const QMMatrix4* QMDataState::GetPartTransformation(const QMStatePartID& part, int iResultID) const
{
    // Written out by hand because transformations store plain matrices, not part objects, so the
    // macro's GetPart path does not fit.
    const QMDataFEMModel* pModel = GetFEMModelByID(part.iFEMModelID);
    const QMDataTransformations* pTransformations = pModel ? pModel->GetTransformationsByID(iResultID) : nullptr;
    const int iPartIndex = pModel ? pModel->GetPartIndex(part.iPartID) : -1;
    // The range test comes before the access because GetTransformation answers a bad index with a
    // default matrix, which a caller could not tell from a real one.
    if (!pTransformations || iPartIndex < 0 || iPartIndex >= pTransformations->GetNumTransformations()) return nullptr;
    // Points into the result's own matrix storage, so the pointer must not be kept across a call
    // that resizes or appends to that result.
    return &pTransformations->GetTransformation(iPartIndex);
}
