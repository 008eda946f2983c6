/*
 * Sits between a data interface that reads files and the loaded states that callers query. Open
 * gets the meta data through the interface, then builds the result calculators and applies the
 * default displacement scales; Reload repeats this and keeps the states that still fit. Queries
 * walk states, then models, then geometries, filtered by optional ID lists where null or empty
 * selects everything. Displacement scale factors are passed to the loaded models and also
 * remembered here in two parallel arrays.
 */
#include "QMODatabase.h"

#include "QMOBoundingBox.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODataInterface.h"
#include "QMODatabaseMetaData.h"
#include "QMOFEMElements.h"
#include "QMOMath.h"
#include "QMONodes.h"
#include "qdlTimer.h"

#include <cfloat>
#include <vector>

QMDataStateIPArray::~QMDataStateIPArray() {}

namespace {

// A null or empty list selects everything.
bool DatabaseSelects(const QMIntArray* paiIDs, int iID)
{
    return !paiIDs || paiIDs->GetNumItems() == 0 || paiIDs->Find(iID) >= 0;
}

// The meta-data lists Reload compares.
struct DatabaseReloadLists {
    QMIntArray aiModels, aiParts, aiElementResults, aiSets, aiDisplacements, aiTransformations;
    QMResultIDArray aScalars, aVectors;

    // Copies the lists out, because Open clears and refills the same meta-data object; Reload
    // needs the old content to compare with.
    explicit DatabaseReloadLists(const QMDatabaseMetaData& metaData)
    {
        metaData.GetFEMModelIDs(&aiModels);
        metaData.GetPartIDs(&aiParts);
        metaData.GetElementResultIDs(&aiElementResults);
        metaData.GetSetIDs(&aiSets);
        metaData.GetScalarResultSectionIDs(&aScalars);
        metaData.GetVectorResultSectionIDs(&aVectors);
        metaData.GetDisplacementIDs(&aiDisplacements);
        metaData.GetTransformationIDs(&aiTransformations);
    }
    bool operator==(const DatabaseReloadLists& o) const
    {
        // State infos are not compared: Reload matches states by name, so an added or removed
        // state alone does not force the others out.
        return aiModels == o.aiModels && aiParts == o.aiParts && aiElementResults == o.aiElementResults &&
               aiSets == o.aiSets && aScalars == o.aScalars && aVectors == o.aVectors &&
               aiDisplacements == o.aiDisplacements && aiTransformations == o.aiTransformations;
    }
};

} // namespace

// Takes ownership of pInterface, which the destructor deletes. The ID starts at -1 and is expected
// to be set before Open.
QMDatabase::QMDatabase(QMDataInterface* pInterface)
    : m_iID(-1), m_pInterface(pInterface), m_pMetaData(new QMDatabaseMetaData), m_pSetManager(nullptr),
      m_iLastStateInfoIndex(-2), m_logger(qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct"))),
      m_bDeleteAllUnreferenced(true)
{
    // This reference is the one the destructor releases; the two must stay paired.
    QMRefCountClass::AddRef(m_pMetaData);
    m_pSetManager = new QMDataSetManager(this);
    QDL_ASSERT(m_pMetaData && m_pSetManager);
    // Gives the state array its owner, which the states need as parent to find their state info.
    m_apStates.SetParent(this);
}

// The states are emptied last although they point back to this database, so the pointers released
// before them are set to null at once rather than left dangling.
QMDatabase::~QMDatabase()
{
    QMRefCountClass::Release(m_pMetaData);
    m_pMetaData = nullptr;
    delete m_pSetManager;
    m_pSetManager = nullptr;
    delete m_pInterface;
    m_pInterface = nullptr;
    m_compatibleResCalcs = nullptr;
    m_resultCalculatorRegistry = nullptr;
    m_staleObjectSet.clear();
    m_apStates.RemoveAll();
}

bool QMDatabase::IsOpen() const { return m_pInterface && m_pInterface->IsOpen(); }

// The interface must exist and be closed. If either fails, the call returns false without writing
// to pError or the log. An ID of -1 is only asserted and does not stop the opening.
bool QMDatabase::Open(QMProgress* pProgress, QMError* pError)
{
    QDL_ASSERT(m_iID != -1);
    QDL_ASSERT(m_pInterface != NULL);
    if (!m_pInterface) return false;
    QDL_ASSERT(!m_pInterface->IsOpen());
    if (m_pInterface->IsOpen()) return false;

    qdl::Timer timer;
    QDL_LOG_INFO(m_logger.p(), qdl::String("QMDatabase::Open() called. Database ID: %1").arg(m_iID));
    if (!m_pInterface->Open(m_asFileNames, pProgress, pError)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error opening database via interface."));
        return false;
    }
    // Cleared only once the interface is open, so a failure to open leaves the previous meta data
    // in place; Reload clears it itself in that case.
    m_pMetaData->Clear();
    if (!m_pInterface->GetMetaData(m_pMetaData, pProgress, pError)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error getting meta data from interface."));
        m_pInterface->Close();  // so that a later Open can try again
        return false;
    }
    // Done after GetMetaData so that the first file name replaces whatever name the interface
    // stored.
    if (m_asFileNames.GetNumItems() > 0) m_pMetaData->GetDatabaseInfo()->SetFileName(m_asFileNames.Get(0));
    BuildResultCalculators();
    // Reads the displacement infos, so it has to follow the filling of the meta data.
    ApplyDefaultDisplacementScaleFactors();
    QDL_LOG_INFO(m_logger.p(), qdl::String("Interface created. Type: %1").arg(m_pInterface->GetType()));
    QDL_LOG_INFO(m_logger.p(), qdl::String("Database opened. Time used: %1").arg(timer.time(), 0, 'g', -1));
    return true;
}

// Closes the interface only. States and meta data stay, and Reload depends on that to carry states
// over.
void QMDatabase::Close()
{
    if (m_pInterface) m_pInterface->Close();
}

bool QMDatabase::Reload(QMProgress* pProgress, QMError* pError)
{
    // Names are saved by slot before Open, because they live in the state infos that Open clears.
    // The name is what links an old state to its new info, as the IDs may differ after reloading.
    std::vector<QMString> asStateNames(static_cast<size_t>(m_apStates.GetSize()));
    for (int i = 0; i < m_apStates.GetSize(); ++i) {
        const QMDataState* pState = m_apStates.GetAt(i);
        const QMDataStateInfo* pInfo = pState ? pState->GetStateInfo() : nullptr;
        if (pInfo) asStateNames[static_cast<size_t>(i)] = pInfo->GetName();
    }
    const DatabaseReloadLists oldLists(*m_pMetaData);

    Close();
    if (!Open(pProgress, pError)) {
        Clear();
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reloading database, file not found."));
        return false;
    }
    const bool bChanged = !(DatabaseReloadLists(*m_pMetaData) == oldLists);

    const QMDataStateInfoINPArray* pInfos = m_pMetaData->GetStateInfos();
    // Runs backwards so that removing slot i does not shift the slots still to be visited, and
    // asStateNames[i] keeps matching its state.
    for (int i = m_apStates.GetSize() - 1; i >= 0; --i) {
        QMDataState* pState = m_apStates.GetAt(i);
        if (!pState) continue;  // an empty slot stays
        const QMString& sName = asStateNames[static_cast<size_t>(i)];
        const int iInfo = pInfos->FindIndexByName(sName);
        // A difference in any compared list drops each loaded state, even one whose name still
        // exists, since its models may no longer fit the new meta data.
        if (iInfo < 0 || bChanged) {
            RemoveState(i);
            continue;
        }
        const QMDataStateInfo* pStateInfo = pInfos->GetAt(iInfo);
        QDL_ASSERT(pStateInfo);
        if (!pStateInfo) continue;
        // If a state named "B" had ID 2 and the new file lists "B" with ID 1, the loaded state is
        // kept and renumbered to 1.
        pState->SetID(pStateInfo->GetID());
        const QMIntArray& aiGeometryIDs = pStateInfo->GetFEMGeometryIDs();
        // Without geometry IDs there is nothing to match the loaded models against, so they stay
        // as they are.
        if (aiGeometryIDs.GetNumItems() == 0) continue;
        const QMIntArray& aiModelIDs = pStateInfo->GetFEMModelIDs();
        for (int m = pState->GetNumFEMModels() - 1; m >= 0; --m) {
            QMDataFEMModel* pModel = pState->GetFEMModel(m);
            if (!pModel || !pModel->GetGeometry()) continue;
            // The model and geometry ID lists are parallel. With models {10, 20} and geometries
            // {5, 6}, model 20 is found at k = 1 and its geometry gets ID 6. A model missing from
            // the list is removed; one beyond the end of the geometry list keeps its geometry ID.
            const int k = aiModelIDs.Find(pModel->GetID());
            if (k < 0) {
                pState->RemoveFEMModel(m);
            } else if (k < aiGeometryIDs.GetNumItems()) {
                pModel->GetGeometry()->SetID(aiGeometryIDs.Get(k));
            }
        }
    }
    return true;
}

// Refreshes the meta data without reopening the interface or removing states. The old content is
// cleared first, so after a failure it is gone.
bool QMDatabase::UpdateMetaData(QMProgress* pProgress, QMError* pError)
{
    m_pMetaData->Clear();
    if (!m_pInterface || !m_pInterface->GetMetaData(m_pMetaData, pProgress, pError)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error getting meta data from interface."));
        return false;
    }
    // The calculators stay; their results are listed again.
    if (m_compatibleResCalcs.notNull()) m_compatibleResCalcs->updateMetaData(m_pMetaData);
    ApplyDefaultDisplacementScaleFactors();
    return true;
}

// The interface, the file names and the remembered displacement scale factors survive this call.
bool QMDatabase::Clear()
{
    m_apStates.RemoveAll();
    m_pMetaData->Clear();
    m_pSetManager->RemoveAllSets();
    return true;
}

void QMDatabase::SetFileName(const QMString& sFileName)
{
    m_asFileNames.SetNumItems(0);
    m_asFileNames.Append(sFileName);
}

QMDataFEMModel* QMDatabase::GetFEMModel(int iStateID, int iModelID)
{
    QMDataState* pState = GetStateByID(iStateID);
    return pState ? pState->GetFEMModelByID(iModelID) : nullptr;
}

const QMDataFEMModel* QMDatabase::GetFEMModel(int iStateID, int iModelID) const
{
    return const_cast<QMDatabase*>(this)->GetFEMModel(iStateID, iModelID);
}

// Appends to the array and treats entries already in it as held. Duplicates are recognised by
// pointer, not by ID, so two distinct geometries with the same ID both appear;
// HasUniqueGeometryIDs relies on this.
void QMDatabase::GetFEMGeometries(QMDataFEMGeometryArray* papFEMGeometries, const QMIntArray* paiStateIDs,
                                  const QMIntArray* paiModelIDs) const
{
    QDL_ASSERT(papFEMGeometries);
    if (!papFEMGeometries) return;
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMDataState* pState = m_apStates.GetAt(s);
        if (!pState || !DatabaseSelects(paiStateIDs, pState->GetID())) continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m) {
            const QMDataFEMModel* pModel = pState->GetFEMModel(m);
            if (!pModel || !pModel->GetGeometry() || !DatabaseSelects(paiModelIDs, pModel->GetID())) continue;
            QMDataFEMGeometry* pGeometry = const_cast<QMDataFEMGeometry*>(pModel->GetGeometry());
            bool bHeld = false;
            for (int g = 0; g < papFEMGeometries->GetSize() && !bHeld; ++g) bHeld = papFEMGeometries->GetAt(g) == pGeometry;
            if (!bHeld) papFEMGeometries->Add(pGeometry);
        }
    }
}

// Collects the distinct geometries anew on each call, so it is costly inside a loop. With equal
// IDs the first in state and model order is returned.
QMDataFEMGeometry* QMDatabase::GetFEMGeometry(int iGeometryID) const
{
    QMDataFEMGeometryArray apGeometries;
    GetFEMGeometries(&apGeometries);
    for (int g = 0; g < apGeometries.GetSize(); ++g) {
        if (apGeometries.GetAt(g)->GetID() == iGeometryID) return apGeometries.GetAt(g);
    }
    return nullptr;
}

int QMDatabase::GetFreeGeometryID() const
{
    QMDataFEMGeometryArray apGeometries;
    GetFEMGeometries(&apGeometries);
    QMIntArray aiIDs;
    for (int g = 0; g < apGeometries.GetSize(); ++g) aiIDs.Append(apGeometries.GetAt(g)->GetID());
    // Finds the smallest unused ID from 0 up: {0, 1, 3} gives 2, and no geometries gives 0.
    // Stopping at the item count is enough, because n IDs cannot occupy each of the n + 1 values 0
    // to n.
    int i = 0;
    while (i < aiIDs.GetNumItems() && aiIDs.Find(i) >= 0) ++i;
    return i;
}

bool QMDatabase::HasUniqueGeometryIDs() const
{
    QMDataFEMGeometryArray apGeometries;
    GetFEMGeometries(&apGeometries);
    QMIntArray aiIDs;
    // A geometry shared by several models or states was collected once, so sharing does not count
    // as a clash.
    for (int g = 0; g < apGeometries.GetSize(); ++g) {
        const int iID = apGeometries.GetAt(g)->GetID();
        if (aiIDs.Find(iID) >= 0) return false;
        aiIDs.Append(iID);
    }
    return true;
}

void QMDatabase::GetFEMModels(int iGeometryID, QMDataFEMModelPtrArray* papFEMModels, const QMIntArray* paiStateIDs,
                              const QMIntArray* paiModelIDs) const
{
    QDL_ASSERT(papFEMModels);
    if (!papFEMModels) return;
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMDataState* pState = m_apStates.GetAt(s);
        if (!pState || !DatabaseSelects(paiStateIDs, pState->GetID())) continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m) {
            QMDataFEMModel* pModel = const_cast<QMDataFEMModel*>(pState->GetFEMModel(m));
            if (!pModel || !DatabaseSelects(paiModelIDs, pModel->GetID())) continue;
            // A negative geometry ID switches this filter off and then also lets through models
            // without a geometry.
            if (iGeometryID >= 0 && (!pModel->GetGeometry() || pModel->GetGeometry()->GetID() != iGeometryID)) continue;
            bool bHeld = false;
            for (int i = 0; i < papFEMModels->GetSize() && !bHeld; ++i) bHeld = papFEMModels->GetAt(i) == pModel;
            if (!bHeld) papFEMModels->Add(pModel);
        }
    }
}

int QMDatabase::GetMaxNumParts(const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs,
                               const QMDataState** ppMaxState) const
{
    // Here an empty list means all models, but QMDataState::GetNumParts would count nothing for
    // it, so it is turned into null before being passed on.
    const QMIntArray* paiModels = (paiModelIDs && paiModelIDs->GetNumItems() > 0) ? paiModelIDs : nullptr;
    int iMax = 0;
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMDataState* pState = m_apStates.GetAt(s);
        if (!pState || !DatabaseSelects(paiStateIDs, pState->GetID())) continue;
        const int n = pState->GetNumParts(paiModels);
        // The strict comparison keeps the first state on a tie: counts 4, 7, 7 give 7 and the
        // second state. If no selected state has parts, *ppMaxState is not written, so the caller
        // must initialise it.
        if (n > iMax) {
            iMax = n;
            if (ppMaxState) *ppMaxState = pState;
        }
    }
    return iMax;
}

// Global part indexes are resolved in the selected state with the most parts, so the returned
// state ID is that state's. Both this lookup and the count must use the same model filter, or the
// index would shift.
QMStatePartID QMDatabase::GetStatePartID(int iIndex, const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs) const
{
    QDL_ASSERT(iIndex >= 0);
    const QMDataState* pState = nullptr;
    GetMaxNumParts(paiStateIDs, paiModelIDs, &pState);
    if (!pState || iIndex < 0) return QMStatePartID();
    const QMIntArray* paiModels = (paiModelIDs && paiModelIDs->GetNumItems() > 0) ? paiModelIDs : nullptr;
    return pState->GetStatePartID(iIndex, paiModels);
}

// Returns -1 whenever the item cannot be resolved: unknown geometry or part, index out of range,
// no stored IDs, or another item type. The geometry comes from the first match for its ID, so
// unique geometry IDs matter here.
int QMDatabase::GetItemID(QMItemType type, const QMPartItem& item) const
{
    const QMDataFEMGeometry* pGeometry = GetFEMGeometry(item.iGeometryID);
    const QMDataFEMPart* pPart = pGeometry ? pGeometry->GetPartByID(item.iPartID) : nullptr;
    if (!pPart) return -1;
    if (type == 1) {
        const QMNodes* pNodes = pPart->GetNodes();
        if (!pNodes || !pNodes->IsValidNodeIndex(item.iItemIndex) || !pNodes->HasIDs()) return -1;
        return pNodes->GetNodeID(item.iItemIndex);
    }
    // Four consecutive type values, starting at QM_ITEM_ELEMENT, are treated alike as elements.
    if (type >= QM_ITEM_ELEMENT && type <= QM_ITEM_ELEMENT + 3) {
        const QMDataFEMElements* pElements = pPart->GetElements();
        if (!pElements || !pElements->GetIDs() || item.iItemIndex < 0 || item.iItemIndex >= pElements->GetNumElements())
            return -1;
        return pElements->GetElementID(item.iItemIndex);
    }
    return -1;
}

bool QMDatabase::GetBoundingBox(QMBoundingBox* pBox, int iDisplacementID, int iTransformationID) const
{
    QDL_ASSERT(pBox);
    if (!pBox) return false;
    pBox->Reset();
    bool bAny = false;
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMDataState* pState = m_apStates.GetAt(s);
        if (!pState) continue;
        // True means that a state exists, not that the box was filled; a state without models
        // contributes nothing to it.
        bAny = true;
        QMBoundingBox box;
        if (pState->GetBoundingBox(&box, iDisplacementID, iTransformationID)) pBox->Add(box);
    }
    return bAny;
}

void QMDatabase::SetDisplacementScaleFactor(double dScaleFactor, int iDisplacementID, const QMResultID& vectorID)
{
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        if (QMDataState* pState = m_apStates.GetAt(s)) pState->SetDisplacementScaleFactor(dScaleFactor, iDisplacementID, vectorID);
    }
    // The factor is remembered even when no state is loaded. Setting the same displacement ID
    // again replaces its entry, so there is one factor per ID; vectorID is not part of the record.
    const int i = m_aiDisplacementIDs.Find(iDisplacementID);
    if (i >= 0) {
        m_afDisplacementScaleFactors.Set(i, dScaleFactor);
    } else {
        // Both arrays grow together, since entry i of one belongs to entry i of the other.
        m_aiDisplacementIDs.Append(iDisplacementID);
        m_afDisplacementScaleFactors.Append(dScaleFactor);
    }
}

double QMDatabase::GetDisplacementScaleFactor(int iDisplacementID) const
{
    QDL_ASSERT(m_aiDisplacementIDs.GetNumItems() == m_afDisplacementScaleFactors.GetNumItems());
    const int i = m_aiDisplacementIDs.Find(iDisplacementID);
    // DBL_MAX means that no factor was recorded, which callers must test for before scaling with
    // the result.
    if (i < 0 || i >= m_afDisplacementScaleFactors.GetNumItems()) return DBL_MAX;
    return m_afDisplacementScaleFactors.Get(i);
}

// Forgets the recorded factors only; models that already received one are not told.
void QMDatabase::ClearDisplacementScaleFactors()
{
    m_aiDisplacementIDs.SetNumItems(0);
    m_afDisplacementScaleFactors.SetNumItems(0);
}

void QMDatabase::ApplyDefaultDisplacementScaleFactors()
{
    QDL_ASSERT(m_pMetaData);
    const QMDataResultInfoINPArray* pDisplacementArray = m_pMetaData->GetResultInfos(QM_RESTYPE_DISPLACEMENT);
    QDL_ASSERT(pDisplacementArray);
    if (!pDisplacementArray) return;
    for (int i = 0; i < pDisplacementArray->GetSize(); ++i) {
        const QMDataResultInfo* pDispInfo = pDisplacementArray->GetAt(i);
        QDL_ASSERT(pDispInfo);
        // Factors that QMFeq finds equal to 1 are not applied or recorded, so
        // GetDisplacementScaleFactor may give DBL_MAX for them, while an info with 2.5 is recorded
        // as 2.5.
        if (!pDispInfo || QMFeq(pDispInfo->m_fScaleFactor, 1.0f, 1e-6f)) continue;
        SetDisplacementScaleFactor(double(pDispInfo->m_fScaleFactor), pDispInfo->GetID(), QM_UNDEFINED_RESULT_ID);
    }
}

// Works in two passes, checking first and converting second, so a model that cannot convert makes
// the call return false with no model or result info changed.
bool QMDatabase::CreateVectorResult(int iDisplacementID, bool bKeepDisplacement, bool bOverwrite)
{
    // Every model must be able to convert before any is changed.
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMDataState* pState = m_apStates.GetAt(s);
        for (int m = 0; pState && m < pState->GetNumFEMModels(); ++m) {
            const QMDataFEMModel* pModel = pState->GetFEMModel(m);
            // When overwriting is off, a model that already has the displacement, a geometry and
            // the vector result counts as done and is exempt from the convertibility check, so a
            // repeated call does not fail on it.
            const bool bKept = pModel && !bOverwrite && pModel->GetDisplacementsByID(iDisplacementID) &&
                               pModel->GetGeometry() && pModel->GetVectorResultByID(QMResultID(iDisplacementID, -1));
            if (pModel && !bKept && !pModel->CanCreateVectorResult(iDisplacementID)) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Error creating vector result."));
                return false;
            }
        }
    }
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        QMDataState* pState = m_apStates.GetAt(s);
        for (int m = 0; pState && m < pState->GetNumFEMModels(); ++m) {
            if (QMDataFEMModel* pModel = pState->GetFEMModel(m))
                pModel->CreateVectorResult(iDisplacementID, bKeepDisplacement, bOverwrite);
        }
    }
    QMDataResultInfoINPArray* pDisplacementInfos = m_pMetaData->GetResultInfos(QM_RESTYPE_DISPLACEMENT);
    QMDataResultInfoINPArray* pVectorInfos = m_pMetaData->GetResultInfos(QM_RESTYPE_VECTOR);
    const QMDataResultInfo* pDispInfo = pDisplacementInfos ? pDisplacementInfos->GetByID(iDisplacementID) : nullptr;
    // If the displacement has no info, no vector info is listed, yet the models have been
    // converted and the call still returns true.
    if (pDispInfo && pVectorInfos) {
        // The copy keeps the displacement's ID, so the vector result is listed under the same
        // number. It has to be made before RemoveByID below takes the source info out of its list.
        QMDataResultInfo* pVectorInfo = new QMDataResultInfo(*pDispInfo);
        pVectorInfo->SetResultType(QM_RESTYPE_VECTOR);
        const int iOld = pVectorInfos->FindIndexByID(iDisplacementID);
        if (iOld >= 0) {
            pVectorInfos->SetAt(iOld, pVectorInfo, true);  // a repeat replaces its info
        } else {
            pVectorInfos->Add(pVectorInfo);
        }
    }
    if (!bKeepDisplacement && pDisplacementInfos) pDisplacementInfos->RemoveByID(iDisplacementID);
    return true;
}
