// QMDatabase: loading states (AddState, AddStates) and sets (AddSets).
#include "QMODatabase.h"

#include "QMODataDisplacements.h"
#include "QMODataElementResult.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODataInterface.h"
#include "QMODataResultValues.h"
#include "QMODataScalarResult.h"
#include "QMODataTensorResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"
#include "QMODataVisibilityResult.h"
#include "QMODatabaseMetaData.h"
#include "QMOFEMGeometrySpec.h"
#include "QMOFEMResultSpec.h"
#include "QMOFEMSetSpec.h"
#include "QMOMath.h"
#include "QMONodes.h"
#include "QMOProgress.h"
#include "qdlTimer.h"

#include <vector>

namespace {

// What reading the results of one FEM model shares.
struct AddStateRun {
    // The run is built on the stack for one model in AddStateModel and does not outlive that call,
    // so its plain pointers hold no reference counts. The database pointer serves to look up
    // recorded displacement scale factors.
    const QMDatabase* pDatabase;
    QMDataInterface* pInterface;
    const QMDatabaseMetaData* pMetaData;
    // This points at the database's own stale set, so a mark erased through the run is gone for
    // the database too.
    QMStaleObjectSet* pStale;
    qdl::Logger* pLogger;
    QMDataFEMModel* pModel;
    QMDataFEMGeometry* pGeometry;
    int iStateID;
    int iModelID;
    bool bForceReload;
    QMProgress* pProgress;
    QMError* pError;
    qdl::Timer* pTimer;
    // AddStateReadKind moves this forward with each read. The run passes by reference through the
    // seven kinds, so one kind continues where the previous one ended.
    int iPercent;  // where the next read's sub-range starts
    // Integer share of the percentage left after the geometry, 0 when nothing is requested. With a
    // start of 50 and 3 requested items it is 16, giving the ranges 50 to 66, 66 to 82 and 82 to
    // 98; AddState itself sets the final 100.
    int iStep;     // the sub-range of one read

    // The set holds counted references, so the plain pointer is wrapped in a temporary reference
    // for the lookup.
    bool IsStale(QMRefCountClass* pObject) const { return pStale->count(qdl::ref<QMRefCountClass>(pObject)) > 0; }
    // It can be const because it changes the set behind the pointer and not the run.
    void Unstale(QMRefCountClass* pObject) const { pStale->erase(qdl::ref<QMRefCountClass>(pObject)); }
};

// Calls that drop the returned value are there to start a new lap, so that the next value covers
// the read alone and not the work before it.
double AddStateLap(qdl::Timer* pTimer) { return pTimer->lapTime(); }

// The format must hold exactly one placeholder; its number does not matter to the callers, which
// pass %1 or %2.
qdl::String AddStateSeconds(const char* szFormat, double dSeconds)
{
    return qdl::String(szFormat).arg(dSeconds, 0, 'g', -1);
}

// The requested items of a kind as (result ID, section ID); a null list
// requests nothing.
std::vector<QMResultID> AddStateItems(const QMResultIDArray* pIDs)
{
    std::vector<QMResultID> items;
    for (int i = 0; pIDs && i < pIDs->GetNumItems(); ++i) items.push_back(pIDs->Get(i));
    return items;
}

// Kinds that are requested by plain ID get section -1 here, so all kinds can go through
// AddStateReadKind with the same item type.
std::vector<QMResultID> AddStateItems(const QMIntArray* paiIDs)
{
    std::vector<QMResultID> items;
    for (int i = 0; paiIDs && i < paiIDs->GetNumItems(); ++i) items.push_back(QMResultID(paiIDs->Get(i), -1));
    return items;
}

int AddStateCount(const QMResultIDArray* pIDs) { return pIDs ? pIDs->GetNumItems() : 0; }
int AddStateCount(const QMIntArray* paiIDs) { return paiIDs ? paiIDs->GetNumItems() : 0; }

// The section rules of scalar, vector, tensor and element results.
bool AddStateCheckSection(const AddStateRun& run, const QMDataResultInfo& info, int iSectionID)
{
    // An empty section list means the result has no sections, and then -1 is the one accepted
    // value. Otherwise the section must be in the list: with sections 1 and 2, a request for 2
    // passes and one for 3 fails, and so does -1 unless it is listed.
    const QMIntArray* paiSections = info.GetSectionIDs();
    if (paiSections->GetNumItems() == 0) {
        if (iSectionID == -1) return true;
        QDL_LOG_ERROR(run.pLogger, qdl::String("Section %1 specified for results with no section information: \"%2\"")
                                       .arg(iSectionID)
                                       .arg(QMToQdlString(info.GetName())));
        return false;
    }
    if (paiSections->Find(iSectionID) >= 0) return true;
    // The lookup merely picks the message, telling a section that exists but does not belong to
    // this result from one the meta data does not know. Both cases end in false.
    const QMDataResultSectionInfo* pSection = run.pMetaData->GetResultSectionInfos()->GetByID(iSectionID);
    if (pSection) {
        QDL_LOG_ERROR(run.pLogger, qdl::String("Section \"%1\" not available for result \"%2\"")
                                       .arg(QMToQdlString(pSection->GetName()))
                                       .arg(QMToQdlString(info.GetName())));
    } else {
        QDL_LOG_ERROR(run.pLogger, qdl::String("Illegal result section specified: %1").arg(iSectionID));
    }
    return false;
}

const char* AddStateItemText(QMFEMResultMappingType mapping)
{
    switch (mapping) {
    case QMFEM_RESMAPPING_NODES: return "nodes";
    case QMFEM_RESMAPPING_ELEMENT: return "elements";
    case QMFEM_RESMAPPING_ELEMENT_NODES: return "element nodes";
    default: return "element surfaces";
    }
}

// A part's values past its items (a result longer than its part) belong to
// nothing: they are dropped, so that ranges and node averages use the part's
// items only, and reported once for the result, with its first such part.
// count (part) and trim (part, n) read and cut a part's values.
template <class RESULT, class COUNT, class TRIM>
void AddStateTrimToParts(const AddStateRun& run, RESULT* pResult, QMFEMResultType type, const char* szKind,
                         int iResultID, COUNT count, TRIM trim)
{
    const QMDataFEMGeometry* pGeometry = run.pGeometry;
    if (!pGeometry) return;
    // Result parts and geometry parts are matched by index, so the comparison stops at the shorter
    // of the two lists; parts past it are left as they are.
    const int iNumParts = pGeometry->GetNumParts() < pResult->GetNumParts() ? pGeometry->GetNumParts()
                                                                             : pResult->GetNumParts();
    int iLonger = 0;
    qdl::String first;
    for (int p = 0; p < iNumParts; ++p) {
        auto* pPart = pResult->GetPart(p);
        const QMDataFEMPart* pDataPart = pGeometry->GetPart(p);
        if (!pPart || !pDataPart) continue;
        // The expected count depends on how this part's values are mapped, for example one per
        // node or one per element, so it is taken per part and not once for the result.
        const int iItems = QMResultPartItemCount(*pDataPart, pPart->GetMapping());
        const int iValues = count(*pPart);
        // A negative item count leaves the part untouched, as does a result that is shorter than
        // its part. With 100 nodes, 120 nodal values are cut to 100, while 80 values stay 80.
        if (iItems < 0 || iValues <= iItems) continue;
        // The post-increment lets the first longer part alone fill in the text, while the counter
        // goes on for the remaining ones. The text must be built before the trim, which changes
        // the value count.
        if (iLonger++ == 0) {
            first = qdl::String("%1 values for the %2 %3 of part %4")
                        .arg(iValues)
                        .arg(iItems)
                        .arg(AddStateItemText(pPart->GetMapping()))
                        .arg(p);
        }
        trim(*pPart, iItems);
    }
    if (iLonger == 0) return;
    const QMDataResultInfoINPArray* pInfos = run.pMetaData ? run.pMetaData->GetResultInfos(type) : nullptr;
    const QMDataResultInfo* pInfo = pInfos ? pInfos->GetByID(iResultID) : nullptr;
    // The name is for the message only. When the meta data has no entry, the numeric ID stands in
    // for it.
    const qdl::String name = pInfo ? QMToQdlString(pInfo->GetName()) : qdl::String("%1").arg(iResultID);
    qdl::String more;
    // The first longer part is already described in the text, so three such parts give "(and 2
    // more parts)".
    if (iLonger > 1) more = qdl::String(" (and %1 more parts)").arg(iLonger - 1);
    QDL_LOG_WARNING(run.pLogger, qdl::String("%1 \"%2\" is longer than its part: %3%4; the values past the part's "
                                             "items are ignored")
                                     .arg(szKind)
                                     .arg(name)
                                     .arg(first)
                                     .arg(more));
}

// One trait per result kind: its info, messages, present result, read,
// checks after reading and storing.
struct AddStateResultInfoKind {
    // These are the defaults the kinds below inherit. Nothing is virtual: a kind replaces a member
    // by declaring one of the same name, and AddStateReadKind picks it at compile time through its
    // KIND parameter. A replacement must therefore stay callable with the same arguments.
    typedef QMDataResultInfo Info;
    static const QMIntArray& ModelIDs(const Info& info) { return info.m_aiFEMModelIDs; }
    static bool LoadFlag(const Info&) { return true; }
    // When false, the section of a requested item is ignored and -1 is used, and the section check
    // is skipped.
    static const bool bSections = true;
    // When false, a stale mark does not cause a present result to be read again; only a forced
    // reload does.
    static const bool bStaleTest = true;
    // When false, the model list in the result info is not consulted, so the read is tried for
    // every model that is loaded.
    static const bool bModelFilter = true;
    // Chooses whether the progress sub-range is closed before or after the load messages are
    // logged. It is closed once either way.
    static const bool bEndRangeFirst = false;
    static qdl::String NoMetaData(const char* szFormat, int iResultID, int) { return qdl::String(szFormat).arg(iResultID); }
    static qdl::String ReadFailed(const char* szText, int) { return qdl::String(szText); }
    // Runs between the read and the store. Returning false drops the new result and makes the load
    // fail, with the model's earlier result still in place.
    static bool After(const AddStateRun&, QMRefCountClass*, int) { return true; }
    // Runs once the result is in the model, for work that has to find it there.
    static void Stored(const AddStateRun&, const QMResultID&) {}
};

// Scalars are the one kind whose info can switch reading off, through m_bRead; such a result is
// skipped without an error.
struct AddStateScalarKind : AddStateResultInfoKind {
    typedef QMDataScalarResult Result;
    static const QMFEMResultType type = QM_RESTYPE_SCALAR;
    static constexpr const char* szNoMetaData = "Could not find meta data for scalar result with ID: %1";
    static constexpr const char* szReadFailed = "Error getting scalar result";
    static constexpr const char* szName = "Scalar result %1";
    static const bool bEndRangeFirst = true;
    static bool LoadFlag(const Info& info) { return info.m_bRead; }
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetScalarResultByID(id); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        return run.pInterface->GetScalarResult(spec, pResult, run.pProgress, run.pError);
    }
    static bool After(const AddStateRun& run, Result* pResult, int iResultID)
    {
        // Trimming comes before the averaging, since surplus values would otherwise still be in
        // the part when the node averages are computed.
        AddStateTrimToParts(
            run, pResult, type, "Scalar result", iResultID,
            [](const QMDataPartScalarResult& part) { return part.GetNumValues(); },
            [](QMDataPartScalarResult& part, int n) { part.SetNumValues(n); });
        if (run.pInterface->GetComputeNodeAverageData()) pResult->ComputeNodeAverage(run.pGeometry);
        return true;
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        // The ID is set after the read, so it replaces whatever the interface left there, and
        // before the add, because the model finds results by this ID. Removing the old entry first
        // keeps one result per ID and section in the model.
        pResult->SetResultID(id);
        pModel->RemoveScalarResultByID(id);
        pModel->AddScalarResult(pResult);
    }
};

// Vectors are trimmed and averaged in the same order as scalars, but have no switch in the info to
// turn reading off.
struct AddStateVectorKind : AddStateResultInfoKind {
    typedef QMDataVectorResult Result;
    static const QMFEMResultType type = QM_RESTYPE_VECTOR;
    static constexpr const char* szNoMetaData = "Could not find meta data for vector result with ID: %1";
    static constexpr const char* szReadFailed = "Error getting vector result";
    static constexpr const char* szName = "Vector result %1";
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetVectorResultByID(id); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        return run.pInterface->GetVectorResult(spec, pResult, run.pProgress, run.pError);
    }
    static bool After(const AddStateRun& run, Result* pResult, int iResultID)
    {
        AddStateTrimToParts(
            run, pResult, type, "Vector result", iResultID,
            [](const QMDataPartVectorResult& part) { return part.GetNumVectors(); },
            [](QMDataPartVectorResult& part, int n) { part.SetNumVectors(n); });
        if (run.pInterface->GetComputeNodeAverageData()) pResult->ComputeNodeAverage(run.pGeometry);
        return true;
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        pResult->SetResultID(id);
        pModel->RemoveVectorResultByID(id);
        pModel->AddVectorResult(pResult);
    }
};

// Tensors take the inherited check, so they are stored as read, with no trimming to the parts and
// no node averaging.
struct AddStateTensorKind : AddStateResultInfoKind {
    typedef QMDataTensorResult Result;
    static const QMFEMResultType type = QM_RESTYPE_TENSOR;
    static constexpr const char* szNoMetaData = "Could not find meta data for tensor result with ID: %1";
    static constexpr const char* szReadFailed = "Error getting tensor result";
    static constexpr const char* szName = "Tensor result %1";
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetTensorResultByID(id); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        return run.pInterface->GetTensorResult(spec, pResult, run.pProgress, run.pError);
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        pResult->SetResultID(id);
        pModel->RemoveTensorResultByID(id);
        pModel->AddTensorResult(pResult);
    }
};

// Displacements are keyed by result ID alone. They are the one kind whose values can reject a
// result after a successful read, and the one that does more work after storing.
struct AddStateDisplacementKind : AddStateResultInfoKind {
    typedef QMDataDisplacements Result;
    static const QMFEMResultType type = QM_RESTYPE_DISPLACEMENT;
    static constexpr const char* szNoMetaData = "Could not find meta data for displacement result with ID: %1";
    static constexpr const char* szReadFailed = "Error getting displacement result";
    // Without a name text the reader logs just the load time for this kind.
    static constexpr const char* szName = nullptr;
    static const bool bSections = false;
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetDisplacementsByID(id.iID); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        return run.pInterface->GetDisplacementResult(spec, pResult, run.pProgress, run.pError);
    }
    static bool After(const AddStateRun& run, Result* pDisplacements, int iResultID)
    {
        // The interface has to fill in the ID while reading. Store removes the old entry by the
        // requested ID but does not set that ID on the new object.
        QDL_ASSERT(pDisplacements->GetID() == iResultID);
        for (int p = 0; p < pDisplacements->GetNumParts(); ++p) {
            const QMDataPartDisplacements* pPart = pDisplacements->GetPart(p);
            const QMNodes* pNodes = pPart ? pPart->GetDisplacedNodes() : nullptr;
            // One undefined node in any part rejects the whole result. Missing parts and parts
            // without displaced nodes are passed over; the pointer test in the loop condition
            // handles both.
            for (int n = 0; pNodes && n < pNodes->GetNumNodes(); ++n) {
                if (pNodes->Get(n).IsUndefined()) {
                    QDL_LOG_ERROR(run.pLogger, qdl::String("Undefined displacement results are not allowed."));
                    return false;
                }
            }
        }
        return true;
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        pModel->RemoveDisplacementsByID(id.iID);
        pModel->AddDisplacements(pResult);
    }
    // Freshly read displacements take the factor recorded for their ID.
    static void Stored(const AddStateRun& run, const QMResultID& id)
    {
        // This needs the displacements to be in the model already, because the factor is applied
        // through the model by ID. An undefined value means no factor was recorded, and the new
        // displacements keep the one they have.
        const double dFactor = run.pDatabase->GetDisplacementScaleFactor(id.iID);
        if (!QMIsUndefined(dFactor)) run.pModel->SetDisplacementScaleFactor(dFactor, id.iID, QM_UNDEFINED_RESULT_ID);
    }
};

// Transformations have their own info type and their own list in the meta data, so this kind has
// no result type constant and supplies its own lookup.
struct AddStateTransformationKind : AddStateResultInfoKind {
    typedef QMDataTransformations Result;
    typedef QMDataTransformationInfo Info;
    static constexpr const char* szNoMetaData = "Could not find meta data for transformation result with ID: %1";
    static constexpr const char* szReadFailed = "Error reading transformations from state with ID: %1.";
    static constexpr const char* szName = "Tranformation result %1";
    static const bool bSections = false;
    static const QMIntArray& ModelIDs(const Info& info) { return *info.GetFEMModelIDs(); }
    // The inherited version takes the other info type and could not be called with this one, so it
    // is declared again.
    static bool LoadFlag(const Info&) { return true; }
    static const Info* FindInfo(const QMDatabaseMetaData* pMetaData, int iResultID)
    {
        return pMetaData->GetTransformationInfos()->GetByID(iResultID);
    }
    static qdl::String ReadFailed(const char* szText, int iStateID) { return qdl::String(szText).arg(iStateID); }
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetTransformationsByID(id.iID); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        return run.pInterface->GetTransformationResult(spec, pResult, run.pProgress, run.pError);
    }
    static bool After(const AddStateRun&, Result* pTransformations, int iResultID)
    {
        QDL_ASSERT(pTransformations->GetID() == iResultID);
        return true;
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        pModel->RemoveTransformationsByID(id.iID);
        pModel->AddTransformations(pResult);
    }
};

// Present visibility results are reused unless the load is forced, whatever the stale set says,
// and the info's model list does not limit them.
struct AddStateVisibilityKind : AddStateResultInfoKind {
    typedef QMDataVisibilityResult Result;
    static const QMFEMResultType type = QM_RESTYPE_VISIBILITY;
    static constexpr const char* szNoMetaData = "Could not find meta data for visibility result with ID: %1";
    static constexpr const char* szReadFailed = "Error reading visibility result from state with ID: %1.";
    static constexpr const char* szName = "Visibility result %1";
    static const bool bSections = false;
    static const bool bStaleTest = false;
    static const bool bModelFilter = false;
    static qdl::String ReadFailed(const char* szText, int iStateID) { return qdl::String(szText).arg(iStateID); }
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetVisibilityResultByID(id.iID); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        // The caller's error object is not handed on, so a failed read shows in the return value
        // and the log.
        return run.pInterface->GetVisibilityResult(spec, pResult, run.pProgress, nullptr);
    }
    static bool After(const AddStateRun&, Result* pVisibility, int iResultID)
    {
        QDL_ASSERT(pVisibility->GetID() == iResultID);
        return true;
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        pModel->RemoveVisibilityResultByID(id.iID);
        pModel->AddVisibilityResult(pResult);
    }
};

// Element results are keyed by ID and section and go through the section check, but like
// visibility results they are reread only when forced.
struct AddStateElementKind : AddStateResultInfoKind {
    typedef QMDataElementResult Result;
    static const QMFEMResultType type = QM_RESTYPE_ELEMENT;
    static constexpr const char* szNoMetaData = "Could not find meta data for element result with ID: %1 in state ID: %2";
    static constexpr const char* szReadFailed = "Error getting element result";
    static constexpr const char* szName = "Element result %1";
    static const bool bStaleTest = false;
    // The message for this kind has a second placeholder for the state ID, which the inherited
    // version would leave unfilled.
    static qdl::String NoMetaData(const char* szFormat, int iResultID, int iStateID)
    {
        return qdl::String(szFormat).arg(iResultID).arg(iStateID);
    }
    static Result* Present(QMDataFEMModel* pModel, const QMResultID& id) { return pModel->GetElementResultByID(id); }
    static bool Read(const AddStateRun& run, const QMFEMResultSpec& spec, Result* pResult)
    {
        return run.pInterface->GetElementResult(spec, pResult, run.pProgress, run.pError);
    }
    static void Store(QMDataFEMModel* pModel, Result* pResult, const QMResultID& id)
    {
        pResult->SetID(id);
        pModel->RemoveElementResultByID(id);
        pModel->AddElementResult(pResult);
    }
};

// The unused last parameter selects between the two lookups by type: AddStateReadKind passes a
// null pointer to the kind's Info. A result type without an info array gives null, which the
// caller reports as missing meta data.
template <class KIND>
const QMDataResultInfo* AddStateFindInfo(const QMDatabaseMetaData* pMetaData, int iResultID, const QMDataResultInfo*)
{
    const QMDataResultInfoINPArray* pInfos = pMetaData->GetResultInfos(KIND::type);
    return pInfos ? pInfos->GetByID(iResultID) : nullptr;
}

// Chosen for kinds whose Info is the transformation type; it leaves the lookup to the kind, since
// these infos are not stored by result type.
template <class KIND>
const QMDataTransformationInfo* AddStateFindInfo(const QMDatabaseMetaData* pMetaData, int iResultID,
                                                 const QMDataTransformationInfo*)
{
    return KIND::FindInfo(pMetaData, iResultID);
}

// Transformations have no sections.
bool AddStateCheckSection(const AddStateRun&, const QMDataTransformationInfo&, int) { return true; }

// Reads the requested results of one kind for the run's model.
template <class KIND>
bool AddStateReadKind(AddStateRun& run, const std::vector<QMResultID>& items)
{
    typedef typename KIND::Info Info;
    typedef typename KIND::Result Result;
    for (const QMResultID& item : items) {
        const int R = item.iID;
        // Kinds without sections always use -1, even if the request carried another value, so
        // present results are found under the same key they are stored with.
        const int C = KIND::bSections ? item.iSectionID : -1;
        // Negative IDs are skipped silently. They were still counted when the progress step was
        // worked out, so they leave part of the range unused.
        if (R < 0) continue;
        const Info* pInfo = AddStateFindInfo<KIND>(run.pMetaData, R, static_cast<const Info*>(nullptr));
        if (!pInfo) {
            QDL_LOG_ERROR(run.pLogger, KIND::NoMetaData(KIND::szNoMetaData, R, run.iStateID));
            return false;
        }
        // The section is checked before the model filter, so an invalid section fails the load
        // even for a model that does not have this result.
        if (KIND::bSections && !AddStateCheckSection(run, *pInfo, C)) return false;
        const QMIntArray& aiModels = KIND::ModelIDs(*pInfo);
        // An empty model list means the result exists for all models. With the list 1 and 3, model
        // 2 skips the item and the load goes on.
        if (KIND::bModelFilter && aiModels.GetNumItems() > 0 && aiModels.Find(run.iModelID) < 0) continue;
        const QMResultID id(R, C);
        Result* pPresent = KIND::Present(run.pModel, id);
        if (!KIND::LoadFlag(*pInfo)) continue;
        // A present result is kept unless the load is forced or, for kinds that test it, the
        // result is stale. An absent one is read in any case.
        if (pPresent && !run.bForceReload && (!KIND::bStaleTest || !run.IsStale(pPresent))) continue;
        // The mark belongs to the old object. The result read below is a new object and starts
        // without one, so the old entry in the set is no longer needed.
        if (pPresent && KIND::bStaleTest) run.Unstale(pPresent);

        // The reference keeps the new result alive until the model has it, and releases it on the
        // early returns below. The present result is not touched while the read runs.
        qdl::ref<Result> result(new Result);
        QMFEMResultSpec spec;
        spec.SetFEMGeometry(run.pGeometry);
        spec.SetResultID(R);
        spec.SetSectionID(C);
        spec.SetStateID(run.iStateID);
        spec.SetFEMModelID(run.iModelID);
        // The end is capped at 100. A step of 0, which happens when there are more items than
        // percent left, gives an empty range.
        const int iTo = run.iPercent + run.iStep < 100 ? run.iPercent + run.iStep : 100;
        // The previous range has to be restored on the failure path as well as on success, or the
        // caller's later progress values would be scaled into this sub-range.
        const QMIntMinMax saved = QMProgress::BeginSubRange(run.pProgress, run.iPercent, iTo);
        run.iPercent = iTo;
        AddStateLap(run.pTimer);
        if (!KIND::Read(run, spec, result.p())) {
            QMProgress::EndSubRange(run.pProgress, saved);
            QDL_LOG_ERROR(run.pLogger, KIND::ReadFailed(KIND::szReadFailed, run.iStateID));
            return false;
        }
        const double dLap = AddStateLap(run.pTimer);
        if (KIND::bEndRangeFirst) QMProgress::EndSubRange(run.pProgress, saved);
        if (KIND::szName) QDL_LOG_INFO(run.pLogger, qdl::String(KIND::szName).arg(QMToQdlString(pInfo->GetName())));
        QDL_LOG_INFO(run.pLogger, AddStateSeconds("Load time %2", dLap));
        if (!KIND::bEndRangeFirst) QMProgress::EndSubRange(run.pProgress, saved);
        // Checking before storing means a rejected result never enters the model, although results
        // stored by earlier items stay.
        if (!KIND::After(run, result.p(), R)) return false;
        // The order is fixed: the model must hold the result before the follow-up step looks it up
        // by ID.
        KIND::Store(run.pModel, result.p(), id);
        KIND::Stored(run, id);
    }
    return true;
}

} // namespace

const QMDataStateInfo* QMDatabase::FindStateInfoForAddState(int iStateID)
{
    const QMDataStateInfoINPArray* pInfos = m_pMetaData->GetStateInfos();
    // States are often loaded in meta-data order, and then this guess avoids a search. After index
    // 4, a request for the state at index 5 is found directly, while asking for index 4 again
    // falls through to the search. A last index of -1 makes slot 0 the first guess.
    const int iNext = m_iLastStateInfoIndex + 1;
    if (iNext >= 0 && iNext < pInfos->GetSize() && pInfos->GetAt(iNext) && pInfos->GetAt(iNext)->GetID() == iStateID) {
        m_iLastStateInfoIndex = iNext;
        return pInfos->GetAt(iNext);
    }
    // A failed search leaves the remembered index unchanged. A successful one moves it, and
    // AddState relies on that index right afterwards.
    const int iFound = pInfos->FindIndexByID(iStateID);
    if (iFound < 0) return nullptr;
    m_iLastStateInfoIndex = iFound;
    return pInfos->GetAt(iFound);
}

bool QMDatabase::AddState(int iStateID, const QMStateSpec& spec, bool bForceReload, QMProgress* pProgress,
                          QMError* pError)
{
    QDL_ASSERT(m_pMetaData);
    qdl::Timer timer;
    QDL_LOG_INFO(m_logger.p(), qdl::String("QMDatabase::AddState() called. Database ID: %1").arg(m_iID));
    if (!m_pInterface) return true;

    // Calculated results are not read: the manager names the native results
    // to read instead (their inputs included) and the calculators to run. A
    // kind the caller did not ask for stays unrequested.
    QMStateSpec useStateSpec = spec;
    // The copied spec is pointed into this object below, so it has to live until the last model is
    // loaded.
    QMRequiredResultIDs resCalcAllRequiredNativeResultIds;
    std::vector<QMResultCalculatorManager::CalculatorInvokation> activeResultCalculators;
    if (m_compatibleResCalcs.notNull()) {
        // The manager gets the caller's untouched spec, because it needs to see the calculated IDs
        // that are about to be replaced.
        m_compatibleResCalcs->getRequiredCalculators(spec, &resCalcAllRequiredNativeResultIds, &activeResultCalculators);
        QMRequiredResultIDs& native = resCalcAllRequiredNativeResultIds;
        // Only the four kinds calculators deal with are redirected. Transformations, visibility
        // and element results, sets and models keep the caller's lists.
        if (useStateSpec.pScalarResultIDs) useStateSpec.pScalarResultIDs = &native.scalarResultIDs;
        if (useStateSpec.pVectorResultIDs) useStateSpec.pVectorResultIDs = &native.vectorResultIDs;
        if (useStateSpec.pTensorResultIDs) useStateSpec.pTensorResultIDs = &native.tensorResultIDs;
        if (useStateSpec.paiDisplacementIDs) useStateSpec.paiDisplacementIDs = &native.displacementResultIDs;
    }

    const QMDataStateInfo* pStateInfo = FindStateInfoForAddState(iStateID);
    if (!pStateInfo) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("No state found or specified"));
        return false;
    }
    QMDataState* pState = nullptr;
    // The info index also serves as a first guess for the state's slot, which fits when states
    // were added in meta-data order. The ID is compared because the two arrays can differ, for
    // example when only some states are loaded; the search by ID then decides.
    if (m_iLastStateInfoIndex >= 0 && m_iLastStateInfoIndex < m_apStates.GetSize()) {
        QMDataState* pSlot = m_apStates.GetAt(m_iLastStateInfoIndex);
        if (pSlot && pSlot->GetID() == iStateID) pState = pSlot;
    }
    if (!pState) pState = GetStateByID(iStateID);
    if (!pState) {
        // The local reference holds the state until the array counts it; after that the plain
        // pointer stays valid through the array. The ID has to be set before the append. The state
        // stays in the database even if loading a model fails later.
        qdl::ref<QMDataState> state(new QMDataState);
        state->SetID(iStateID);
        AppendState(state.p());
        pState = state.p();
        QDL_LOG_INFO(m_logger.p(), qdl::String("Adding a new state with id: %1").arg(iStateID));
    }

    QMIntArray aiModelIDs;
    // A null list means all models of the meta data. A list that is given but empty loads no
    // model, and the call still succeeds with the state present.
    if (useStateSpec.paiFEMModelIDs) {
        aiModelIDs = *useStateSpec.paiFEMModelIDs;
    } else {
        m_pMetaData->GetFEMModelIDs(&aiModelIDs);
    }
    for (int m = 0; m < aiModelIDs.GetNumItems(); ++m) {
        if (!AddStateModel(iStateID, pState, *pStateInfo, aiModelIDs.Get(m), useStateSpec, activeResultCalculators,
                           bForceReload, pProgress, pError, &timer))
            return false;
    }
    QMProgress::SetPercent(pProgress, 100);
    QDL_LOG_INFO(m_logger.p(), AddStateSeconds("AddState() done. Time used: %1", timer.time()));
    return true;
}

bool QMDatabase::AddStateModel(int iStateID, QMDataState* pState, const QMDataStateInfo& stateInfo, int iModelID,
                               const QMStateSpec& useStateSpec,
                               const std::vector<QMResultCalculatorManager::CalculatorInvokation>& activeResultCalculators,
                               bool bForceReload, QMProgress* pProgress, QMError* pError, qdl::Timer* pTimer)
{
    AddStateLap(pTimer);
    // Stays -1 until a geometry ID is found, which the check further down turns into an error.
    int G = -1;
    const QMIntArray& aiStateModels = stateInfo.GetFEMModelIDs();
    if (aiStateModels.GetNumItems() > 0) {
        // The state's model and geometry lists run in parallel. With models 10 and 20 and
        // geometries 3 and 4, model 20 has index 1 and gets geometry 4. If the geometry list is
        // too short, the ID stays -1.
        const int k = aiStateModels.Find(iModelID);
        if (k < 0) return true;  // not in this state
        const QMIntArray& aiStateGeometries = stateInfo.GetFEMGeometryIDs();
        if (k < aiStateGeometries.GetNumItems()) G = aiStateGeometries.Get(k);
    } else if (m_pMetaData->GetGeometryInfos()->GetSize() > 0 && m_pMetaData->GetGeometryInfos()->GetAt(0)) {
        // A state that lists no models uses the first geometry ID of the first geometry info,
        // whichever model is being loaded.
        const QMIntArray aiGeoIDs = m_pMetaData->GetGeometryInfos()->GetAt(0)->GetFEMGeometryIDs();
        if (aiGeoIDs.GetNumItems() > 0) G = aiGeoIDs.Get(0);
    }
    if (G < 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("No geometry found or specified."));
        return false;
    }
    const QMDataFEMModelInfo* pModelInfo = m_pMetaData->GetFEMModelInfos()->GetByID(iModelID);
    // A model that is unknown or switched off for loading is skipped as a success. The geometry
    // check comes first, so a missing geometry fails even for such a model.
    if (!pModelInfo || !pModelInfo->m_bLoad) return true;

    QMDataFEMModel* pModel = pState->GetFEMModelByID(iModelID);
    if (!pModel) {
        qdl::ref<QMDataFEMModel> model(new QMDataFEMModel);
        model->SetID(iModelID);
        pState->AddFEMModel(model.p());
        pModel = model.p();
    }

    // Counts requested items, not reads. Items that are present already or belong to other models
    // are included, so the bar may stay short of the end until AddState sets 100.
    const int N = AddStateCount(useStateSpec.pScalarResultIDs) + AddStateCount(useStateSpec.pVectorResultIDs) +
                  AddStateCount(useStateSpec.pTensorResultIDs) + AddStateCount(useStateSpec.paiDisplacementIDs) +
                  AddStateCount(useStateSpec.paiTransformationIDs) + AddStateCount(useStateSpec.pElementResultIDs) +
                  AddStateCount(useStateSpec.paiVisibilityIDs);
    // Progress starts again at 5 for each model, with the geometry and the results sharing the
    // rest.
    QMProgress::SetPercent(pProgress, 5);
    int P = 5;

    QMDataFEMGeometry* pGeometry = pModel->GetGeometry();
    // A geometry with another ID is ignored here, but the model keeps it until SetGeometry
    // replaces it.
    if (pGeometry && pGeometry->GetID() != G) pGeometry = nullptr;
    if (!pGeometry) {
        // Geometries are shared by ID between the loaded states and models, so several states on
        // one mesh read it once.
        pGeometry = GetFEMGeometry(G);
        if (pGeometry) {
            pModel->SetGeometry(pGeometry);
            QDL_LOG_INFO(m_logger.p(), qdl::String("Geometry reused from another state. GeoID: %1").arg(G));
        }
    }
    // This also applies to a geometry just taken from another state: if it is stale or the load is
    // forced, a new one is read and set on this model, and the other models holding the old object
    // are not changed here.
    if (!pGeometry || bForceReload || IsStale(pGeometry)) {
        if (pGeometry) m_staleObjectSet.erase(qdl::ref<QMRefCountClass>(pGeometry));
        qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
        QMFEMGeometrySpec geometrySpec;
        geometrySpec.SetGeometryID(G);
        geometrySpec.SetStateID(iStateID);
        geometrySpec.SetFEMModelID(iModelID);
        // The geometry gets the range up to 50 when results follow, and up to 100 when nothing
        // else is requested. When no geometry is read, the results start at 5 instead.
        const int E = N > 0 ? 50 : 100;
        P = E;
        const QMIntMinMax saved = QMProgress::BeginSubRange(pProgress, 5, E);
        AddStateLap(pTimer);
        if (!m_pInterface->GetGeometry(geometrySpec, geometry.p(), pProgress, pError)) {
            QMProgress::EndSubRange(pProgress, saved);
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error getting geometry from interface"));
            return false;
        }
        QMProgress::EndSubRange(pProgress, saved);
        QDL_LOG_INFO(m_logger.p(), qdl::String("Geometry loaded from current interface. GeoID: %1 Time used: %2")
                                       .arg(G)
                                       .arg(AddStateLap(pTimer), 0, 'g', -1));
        // The model takes the new geometry only after a successful read, so a failure leaves the
        // earlier one in place.
        pModel->SetGeometry(geometry.p());
        pGeometry = geometry.p();
    }

    if (useStateSpec.paiSetIDs && useStateSpec.paiSetIDs->GetNumItems() > 0) {
        // Sets are read against the geometries of the loaded states, so this has to come after the
        // model has its geometry. For later models of the same call, sets that are held by then
        // are skipped.
        AddSets(useStateSpec.paiSetIDs, pError);
        QDL_LOG_INFO(m_logger.p(), qdl::String("Adding new sets"));
    }

    // For example, a geometry read with 4 requested items gives a start of 50 and a step of 12; a
    // reused geometry gives a start of 5 and a step of 23.
    AddStateRun run = {this, m_pInterface, m_pMetaData, &m_staleObjectSet, m_logger.p(), pModel, pGeometry, iStateID,
                       iModelID, bForceReload, pProgress, pError, pTimer, P, N > 0 ? (100 - P) / N : 0};
    // The first kind that fails ends the model, and results stored before it remain.
    if (!AddStateReadKind<AddStateScalarKind>(run, AddStateItems(useStateSpec.pScalarResultIDs))) return false;
    if (!AddStateReadKind<AddStateVectorKind>(run, AddStateItems(useStateSpec.pVectorResultIDs))) return false;
    if (!AddStateReadKind<AddStateTensorKind>(run, AddStateItems(useStateSpec.pTensorResultIDs))) return false;
    if (!AddStateReadKind<AddStateDisplacementKind>(run, AddStateItems(useStateSpec.paiDisplacementIDs))) return false;
    if (!AddStateReadKind<AddStateTransformationKind>(run, AddStateItems(useStateSpec.paiTransformationIDs))) return false;
    if (!AddStateReadKind<AddStateVisibilityKind>(run, AddStateItems(useStateSpec.paiVisibilityIDs))) return false;
    if (!AddStateReadKind<AddStateElementKind>(run, AddStateItems(useStateSpec.pElementResultIDs))) return false;
    // The calculators run last because their native inputs are among the results read above.
    RunResultCalculators(pModel, activeResultCalculators);
    return true;
}

bool QMDatabase::AddStates(const QMIntArray* paiStateIDs, const QMStateSpec& spec, bool bForceReload,
                           QMProgress* pProgress)
{
    QDL_ASSERT(paiStateIDs);
    if (!paiStateIDs) return false;
    for (int i = 0; i < paiStateIDs->GetNumItems(); ++i) {
        // No error object is passed, so a failure is told by the return value and the log. States
        // loaded before it stay in the database.
        if (!AddState(paiStateIDs->Get(i), spec, bForceReload, pProgress, nullptr)) return false;
    }
    return true;
}

bool QMDatabase::AddSets(const QMIntArray* paiSetIDs, QMError* pError)
{
    QDL_ASSERT(paiSetIDs);
    if (!paiSetIDs) return false;
    if (!m_pInterface) return true;
    for (int i = 0; i < paiSetIDs->GetNumItems(); ++i) {
        const int D = paiSetIDs->Get(i);
        // A set is read once and then kept; there is no forced or stale reading here. Negative IDs
        // are skipped.
        if (D < 0 || m_pSetManager->GetSetByID(D)) continue;
        // An unknown ID stops the loop. Sets added before it stay in the manager, and the IDs
        // after it are not tried.
        if (!m_pMetaData->GetSetInfos()->GetByID(D)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal set ID specified"));
            return false;
        }
        QMDataFEMGeometryArray apGeometries;
        // Without ID lists this collects the geometries of all loaded states and models, so the
        // set is read against what is loaded at this moment.
        GetFEMGeometries(&apGeometries);
        qdl::ref<QMDataSet> set(new QMDataSet);
        QMFEMSetSpec setSpec;
        setSpec.SetSetID(D);
        QMFEMSetSpec::GeometryArray apSpecGeometries;
        for (int g = 0; g < apGeometries.GetSize(); ++g) apSpecGeometries.Add(apGeometries.GetAt(g));
        setSpec.SetFEMGeometries(apSpecGeometries);
        if (!m_pInterface->GetSet(setSpec, set.p(), nullptr, pError)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading set. ID: %1.").arg(D));
            return false;
        }
        QDL_LOG_INFO(m_logger.p(), qdl::String("Set loaded from current interface. ID: %1").arg(D));
        QDL_ASSERT(set->GetID() == setSpec.GetSetID());
        // The set is handed over only after a successful read, so a failed one is released with
        // the local reference and can be requested again.
        m_pSetManager->AddSet(set.p());
    }
    return true;
}
