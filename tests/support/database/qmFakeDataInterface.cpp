/*
 * Serves tests with a made-up finite element model: a box of hexahedrons cut into parts, with
 * states and results computed from a configuration instead of read from a file. GetMetaData
 * announces the models, states, results and the set; the result methods then fill in numbers for
 * the geometry that the request carries, mostly from Value with the state ID and an index. Each
 * request for data first passes Count, which counts calls by name and can let a chosen one fail,
 * and result requests also leave their details in m_lastRequest. MakeFakeDatabase puts a database
 * on top of the interface, and the factory offers it for file names ending in ".fake".
 */
#include "qmFakeDataInterface.h"

#include "QMODataDisplacements.h"
#include "QMODataElementResult.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODataScalarResult.h"
#include "QMODataSet.h"
#include "QMODataTensorResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"
#include "QMODataVisibilityResult.h"
#include "QMODatabaseMetaData.h"
#include "QMOFEMElements.h"
#include "QMOFEMGeometrySpec.h"
#include "QMOFEMResultSpec.h"
#include "QMOFEMSetSpec.h"
#include "QMONodes.h"
#include "QMODatabase.h"
#include "QMOProgress.h"
#include "qdlObject.h"

#include <cfloat>
#include <string>

namespace qmdbtest {

namespace {

// Only the first name decides; further names are not looked at, and an empty list is refused
// before Get(0) is reached.
bool FakeEndsWithFake(const QMStringArray& asFileNames)
{
    if (asFileNames.GetNumItems() < 1) return false;
    const QMString sName = asFileNames.Get(0);
    // The length is checked before the last five characters are taken. "model.fake" passes, and so
    // does ".fake" alone with its length of exactly 5.
    return sName.Length() >= 5 && sName.Right(5) == QMString(L".fake");
}

// Creates the entry on the heap and does not keep it; GetMetaData adds it to the info list of its
// result type.
QMDataResultInfo* FakeResultInfo(int iID, const wchar_t* szName, QMFEMResultType type, QMFEMResultMappingType mapping)
{
    QMDataResultInfo* pInfo = new QMDataResultInfo;
    pInfo->m_iID = iID;
    pInfo->m_sName = QMString(szName);
    pInfo->m_resultType = type;
    pInfo->m_mapping = mapping;
    return pInfo;
}

// Nodes of part p: the grid columns p * nxp .. (p + 1) * nxp.
int FakePartColumns(const FakeModelConfig& c) { return c.nx / c.iNumParts; }


} // namespace

FakeDataInterface::FakeDataInterface(const FakeModelConfig& config)
    : QMDataInterface(kFakeInterfaceType), m_config(config)
{
}

FakeDataInterface::~FakeDataInterface() {}

QMDataInterfaceInfo FakeDataInterface::GetInfo() const
{
    QMDataInterfaceInfo info;
    info.sName = QMString(L"Fake");
    return info;
}

bool FakeDataInterface::CanOpen(const QMStringArray& asFileNames) const { return FakeEndsWithFake(asFileNames); }

// Looks the name up with find, so asking for a call that was never made gives 0 and adds no entry
// to the map.
int FakeDataInterface::Calls(const std::string& sSlot) const
{
    const auto it = m_calls.find(sSlot);
    return it == m_calls.end() ? 0 : it->second;
}

// Counts first and compares afterwards, so a failing call is counted too. With sFailCall
// "GetGeometry" and iFailOnCall 2 the first call succeeds, the second returns false and the third
// succeeds again. The names are those that the methods below pass in, and a misspelt one simply
// never fails.
bool FakeDataInterface::Count(const std::string& sSlot)
{
    const int n = ++m_calls[sSlot];
    return !(sSlot == m_config.sFailCall && n == m_config.iFailOnCall);
}

// Notes what the request asked for before counting, so m_lastRequest also describes a call that is
// made to fail. Each result request overwrites the one before.
bool FakeDataInterface::CountResult(const std::string& sSlot, const QMFEMResultSpec& request, QMProgress* pProgress,
                                    QMError* pError)
{
    m_lastRequest.iStateID = request.GetStateID();
    m_lastRequest.iModelID = request.GetFEMModelID();
    m_lastRequest.iResultID = request.GetResultID();
    m_lastRequest.iSectionID = request.GetSectionID();
    // -1 stands for a request without a geometry. The result methods turn such a request down, but
    // only after it has been noted and counted here.
    m_lastRequest.iGeometryID = request.GetFEMGeometry() ? request.GetFEMGeometry()->GetID() : -1;
    m_lastRequest.bWithError = pError != nullptr;
    m_lastRequest.bWithProgress = pProgress != nullptr;
    return Count(sSlot);
}

// A failure leaves m_asOpened as it was and does not reach SetOpen, so the interface does not
// become open.
bool FakeDataInterface::Open(const QMStringArray& asFileNames, QMProgress*, QMError*)
{
    if (!Count("Open")) return false;
    m_asOpened = asFileNames;
    return SetOpen();
}

bool FakeDataInterface::Close()
{
    // The return value of Count is not used: a configured failure has no effect on closing, and
    // the base class alone decides the result.
    Count("Close");
    return QMDataInterface::Close();
}

// The IDs handed out here are those that later requests bring back, so they have to agree with the
// parts made in GetGeometry and with the result IDs tested in GetScalarResult. A configured
// failure returns before anything is added.
bool FakeDataInterface::GetMetaData(QMDatabaseMetaData* pMetaData, QMProgress*, QMError*)
{
    if (!Count("GetMetaData")) return false;
    const FakeModelConfig& c = m_config;
    const int iNumModels = c.bSecondModel ? 2 : 1;
    for (int m = 0; m < iNumModels; ++m) {
        QMDataFEMModelInfo* pModel = new QMDataFEMModelInfo;
        // Model IDs start at 1 but geometry IDs at 0: the first model goes with geometry 0, the
        // second with geometry 1.
        pModel->m_iID = m + 1;
        pModel->m_bLoad = true;
        pMetaData->GetFEMModelInfos()->Add(pModel);
        QMDataFEMGeometryInfo* pGeometry = new QMDataFEMGeometryInfo;
        pGeometry->m_aiFEMGeometryIDs.Append(m);
        for (int p = 0; p < c.iNumParts; ++p) {
            QMDataFEMPartInfo* pPart = new QMDataFEMPartInfo;
            // Part IDs start at 1, the same numbering that GetGeometry and GetSet use.
            pPart->SetPartID(p + 1);
            pGeometry->GetPartInfos()->Add(pPart);
        }
        pMetaData->GetGeometryInfos()->Add(pGeometry);
    }
    // State IDs run from 1 to iNumStates. Each state lists all models and geometries, and the two
    // lists belong together by position: model m + 1 has geometry m.
    for (int s = 1; s <= c.iNumStates; ++s) {
        QMDataStateInfo* pState = new QMDataStateInfo;
        pState->m_iID = s;
        pState->m_sName = QMString((L"State " + std::to_wstring(s)).c_str());
        for (int m = 0; m < iNumModels; ++m) {
            pState->m_aiFEMModelIDs.Append(m + 1);
            pState->m_aiFEMGeometryIDs.Append(m);
        }
        pMetaData->GetStateInfos()->Add(pState);
    }
    // The three scalar results differ in their mapping. The mapping announced here must be the one
    // that GetScalarResult sets for the same ID.
    pMetaData->GetResultInfos(QM_RESTYPE_SCALAR)->Add(FakeResultInfo(kScalarNodes, L"Nodal", QM_RESTYPE_SCALAR, QMFEM_RESMAPPING_NODES));
    pMetaData->GetResultInfos(QM_RESTYPE_SCALAR)->Add(FakeResultInfo(kScalarElements, L"Elemental", QM_RESTYPE_SCALAR, QMFEM_RESMAPPING_ELEMENT));
    pMetaData->GetResultInfos(QM_RESTYPE_SCALAR)->Add(FakeResultInfo(kScalarElementNodes, L"Element nodal", QM_RESTYPE_SCALAR, QMFEM_RESMAPPING_ELEMENT_NODES));
    pMetaData->GetResultInfos(QM_RESTYPE_VECTOR)->Add(FakeResultInfo(kVector, L"Velocity", QM_RESTYPE_VECTOR, QMFEM_RESMAPPING_NODES));
    QMDataResultInfo* pDisplacement = FakeResultInfo(kDisplacement, L"Displacement", QM_RESTYPE_DISPLACEMENT, QMFEM_RESMAPPING_NODES);
    // The scale factor is only announced. GetDisplacementResult does not apply it, so its
    // positions are unscaled.
    pDisplacement->m_fScaleFactor = c.fDisplacementScale;
    pMetaData->GetResultInfos(QM_RESTYPE_DISPLACEMENT)->Add(pDisplacement);
    // Without bTensorInfo the tensor result is left out of the meta data, but GetTensorResult
    // would still answer a request for it.
    if (c.bTensorInfo)
        pMetaData->GetResultInfos(QM_RESTYPE_TENSOR)->Add(FakeResultInfo(kTensor, L"Stress", QM_RESTYPE_TENSOR, QMFEM_RESMAPPING_ELEMENT));
    pMetaData->GetResultInfos(QM_RESTYPE_VISIBILITY)->Add(FakeResultInfo(kVisibility, L"Visibility", QM_RESTYPE_VISIBILITY, QMFEM_RESMAPPING_ELEMENT));
    pMetaData->GetResultInfos(QM_RESTYPE_ELEMENT)->Add(FakeResultInfo(kElementResult, L"Beam forces", QM_RESTYPE_ELEMENT, QMFEM_RESMAPPING_ELEMENT));
    QMDataTransformationInfo* pTransformation = new QMDataTransformationInfo;
    pTransformation->m_iID = kTransformation;
    pTransformation->m_sName = QMString(L"Rigid motion");
    pMetaData->GetTransformationInfos()->Add(pTransformation);
    QMDataSetInfo* pSet = new QMDataSetInfo;
    pSet->m_iID = kSet;
    pSet->m_sName = QMString(L"First elements");
    pMetaData->GetSetInfos()->Add(pSet);
    return true;
}

// Builds the same box for whatever geometry ID is requested and only passes the ID on. The parts
// lie side by side along x, and the nodes on a face between two parts exist in both, each part
// having its own.
bool FakeDataInterface::GetGeometry(const QMFEMGeometrySpec& request, QMDataFEMGeometry* pGeometry, QMProgress* pProgress,
                                    QMError*)
{
    if (!Count("GetGeometry")) return false;
    const FakeModelConfig& c = m_config;
    // The division drops the remainder: nx = 10 with 3 parts gives 3 columns each, so only 9
    // columns are built. iNumParts must not be 0.
    const int nxp = FakePartColumns(c);
    pGeometry->SetID(request.GetGeometryID());
    for (int p = 0; p < c.iNumParts; ++p) {
        qdl::ref<QMNodes> nodes(new QMNodes(true, false));
        // Index of a grid node within its part, with i running fastest. For nxp = 2 and ny = 1 a
        // row has 3 nodes and a layer 6, so local(1, 1, 1) is 1 + 3 * (1 + 2 * 1) = 10.
        auto local = [&](int i, int j, int k) { return i + (nxp + 1) * (j + (c.ny + 1) * k); };
        // The loops must run in the order of local(), k outside and i inside, because a node's
        // index is its place in the adding order. The bounds are inclusive as there is one more
        // node than cells in each direction. IDs start at 1000 * p + 1 and stay distinct between
        // parts up to 1000 nodes a part.
        for (int k = 0; k <= c.nz; ++k)
            for (int j = 0; j <= c.ny; ++j)
                for (int i = 0; i <= nxp; ++i) nodes->AddNode(QMVector(p * nxp + i, j, k), 1000 * p + local(i, j, k) + 1);
        qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements(true, true, false, 0));
        for (int k = 0; k < c.nz; ++k)
            for (int j = 0; j < c.ny; ++j)
                for (int i = 0; i < nxp; ++i) {
                    // The corners go round the lower face and then round the upper face in the
                    // same order. They are node indexes within the part, not node IDs. With nxp =
                    // 2 and ny = 1 the first cell gets 0, 1, 4, 3, 6, 7, 10, 9.
                    const int a[8] = {local(i, j, k),         local(i + 1, j, k),         local(i + 1, j + 1, k),
                                      local(i, j + 1, k),     local(i, j, k + 1),         local(i + 1, j, k + 1),
                                      local(i + 1, j + 1, k + 1), local(i, j + 1, k + 1)};
                    // The number of elements is taken before this one is added, so it is the new
                    // element's index, and the ID is one more: 1001 for the first element of the
                    // second part.
                    elements->AddElement(QMFEM_HEXAHEDRONS, a, 8, 1000 * p + elements->GetNumElements() + 1, -1);
                }
        qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
        part->SetNodes(nodes.p());
        part->SetElements(elements.p());
        part->SetID(p + 1);
        pGeometry->AddPart(part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

// The number of values follows from the geometry in the request, not from the configuration, so
// the caller has to supply the geometry it wants values for. Parts are added in the order of the
// geometry's parts.
bool FakeDataInterface::GetScalarResult(const QMFEMResultSpec& request, QMDataScalarResult* pResult, QMProgress* pProgress,
                                        QMError* pError)
{
    if (!CountResult("GetScalarResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        const QMDataFEMPart* pPart = pGeometry->GetPart(p);
        QMRealArray afValues;
        QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES;
        // The result ID selects how many values are made and what they belong to. An ID that is
        // neither of the two tested here is answered with nodal values.
        if (request.GetResultID() == kScalarElements) {
            mapping = QMFEM_RESMAPPING_ELEMENT;
            for (int e = 0; e < pPart->GetNumElements(); ++e) afValues.Append(FakeDataInterface::Value(request.GetStateID(), e));
        } else if (request.GetResultID() == kScalarElementNodes) {
            mapping = QMFEM_RESMAPPING_ELEMENT_NODES;
            // One value for each corner entry of the elements, taken from the node's index. A node
            // shared by several elements therefore has the same value in each, and a hexahedron
            // adds 8 values.
            const QMIntArray& aiConnects = pPart->GetElements()->GetConnects();
            for (int i = 0; i < aiConnects.GetNumItems(); ++i) afValues.Append(FakeDataInterface::Value(request.GetStateID(), aiConnects.Get(i)));
        } else {
            for (int n = 0; n < pPart->GetNumNodes(); ++n) afValues.Append(FakeDataInterface::Value(request.GetStateID(), n));
        }
        // Leaves the array one value short. An empty array is left alone, since its size would
        // become -1.
        if (m_config.bTooFewValues && afValues.GetNumItems() > 0) afValues.SetNumItems(afValues.GetNumItems() - 1);
        // The extra values come after the regular ones and alternate in sign: two of them are -1e6
        // and 1e6 + 1, so a range taken over the whole array would show them. They are added after
        // the shortening, so one extra value with bTooFewValues restores the expected count but
        // with a wrong last value.
        for (int k = 0; k < m_config.iExtraValues; ++k) afValues.Append(k % 2 ? 1e6 + k : -1e6 - k);
        qdl::ref<QMDataPartScalarResult> part(new QMDataPartScalarResult);
        part->SetMapping(mapping);
        part->CopyData(afValues);
        pResult->AddPart(part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

bool FakeDataInterface::GetVectorResult(const QMFEMResultSpec& request, QMDataVectorResult* pResult, QMProgress* pProgress,
                                        QMError* pError)
{
    if (!CountResult("GetVectorResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        QMVectorArray aVectors;
        // For a part without nodes this becomes -1, and the loop then simply does not run.
        int iNum = pGeometry->GetPart(p)->GetNumNodes() - (m_config.bTooFewValues ? 1 : 0);
        // The value lies on the x axis alone, so a vector's length is the absolute value of Value
        // for the state and node. The extra vectors below point along y and can be told from the
        // regular ones.
        for (int n = 0; n < iNum; ++n) aVectors.Append(QMVector(FakeDataInterface::Value(request.GetStateID(), n), 0, 0));
        for (int k = 0; k < m_config.iExtraValues; ++k) aVectors.Append(QMVector(0, 1e6 + k, 0));
        qdl::ref<QMDataPartVectorResult> part(new QMDataPartVectorResult);
        part->SetMapping(QMFEM_RESMAPPING_NODES);
        part->CopyData(aVectors);
        pResult->AddPart(part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

bool FakeDataInterface::GetDisplacementResult(const QMFEMResultSpec& request, QMDataDisplacements* pResult,
                                              QMProgress* pProgress, QMError* pError)
{
    if (!CountResult("GetDisplacementResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    pResult->SetID(request.GetResultID());
    // The number of parts has to be set first, because SetPart below stores by index instead of
    // appending.
    pResult->SetNumParts(pGeometry->GetNumParts());
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        const QMNodes* pNodes = pGeometry->GetPart(p)->GetNodes();
        qdl::ref<QMNodes> displaced(new QMNodes);
        const int iNum = pNodes->GetNumNodes() - (m_config.bTooFewValues ? 1 : 0);
        for (int n = 0; n < iNum; ++n) {
            // The result holds displaced positions, not offsets: the node's own position moved
            // along z by a thousandth of its value. A value of 100 raises the node by 0.1.
            QMVector v = pNodes->Get(n) + QMVector(0, 0, 0.001 * FakeDataInterface::Value(request.GetStateID(), n));
            // Replaces the first node's position in each part by one with DBL_MAX in x; the other
            // nodes keep their normal positions.
            if (n == 0 && m_config.bUndefinedDisplacement) v = QMVector(DBL_MAX, 0, 0);
            displaced->AddNode(v);
        }
        qdl::ref<QMDataPartDisplacements> part(new QMDataPartDisplacements);
        part->SetDisplacedNodes(displaced.p());
        pResult->SetPart(p, part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

// Gives one matrix for each part, all the same: a shift along x by the state ID, so state 3 moves
// the model by 3. Value is not used here.
bool FakeDataInterface::GetTransformationResult(const QMFEMResultSpec& request, QMDataTransformations* pResult,
                                                QMProgress* pProgress, QMError* pError)
{
    if (!CountResult("GetTransformationResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    pResult->SetID(request.GetResultID());
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        QMMatrix4 m;
        m.SetIdentity();
        m.Translate(QMVector(request.GetStateID(), 0, 0));
        pResult->AddTransformation(m);
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

bool FakeDataInterface::GetTensorResult(const QMFEMResultSpec& request, QMDataTensorResult* pResult, QMProgress* pProgress,
                                        QMError* pError)
{
    if (!CountResult("GetTensorResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        const int iNum = pGeometry->GetPart(p)->GetNumElements();
        qdl::ref<QMDataPartTensorResult> part(new QMDataPartTensorResult);
        part->SetMapping(QMFEM_RESMAPPING_ELEMENT);
        // Sizes the data before the loop, which writes by index and does not append.
        part->SetNumTensors(iNum);
        // The six components of an element lie next to each other and rise in steps of 0.1 from
        // the element's value. Element 2, component 3 is entry 6 * 2 + 3 = 15 and holds the value
        // plus 0.3.
        for (int e = 0; e < iNum; ++e)
            for (int c = 0; c < 6; ++c) part->GetData()->Set(6 * e + c, FakeDataInterface::Value(request.GetStateID(), e) + 0.1 * c);
        pResult->AddPart(part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

bool FakeDataInterface::GetVisibilityResult(const QMFEMResultSpec& request, QMDataVisibilityResult* pResult,
                                            QMProgress* pProgress, QMError* pError)
{
    if (!CountResult("GetVisibilityResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    pResult->SetID(request.GetResultID());
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        qdl::ref<QMDataPartVisibilityResult> part(new QMDataPartVisibilityResult);
        // One entry for each element, in element order. It comes from Visibility and not from
        // Value, so a test should compare against that function.
        for (int e = 0; e < pGeometry->GetPart(p)->GetNumElements(); ++e)
            part->GetVisibility()->Append(FakeDataInterface::Visibility(request.GetStateID(), e));
        pResult->AddPart(part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

// Gives each element one entry with a single value placed at the origin, although the model itself
// has only hexahedrons.
bool FakeDataInterface::GetElementResult(const QMFEMResultSpec& request, QMDataElementResult* pResult, QMProgress* pProgress,
                                         QMError* pError)
{
    if (!CountResult("GetElementResult", request, pProgress, pError)) return false;
    const QMDataFEMGeometry* pGeometry = request.GetFEMGeometry();
    if (!pGeometry) return false;
    for (int p = 0; p < pGeometry->GetNumParts(); ++p) {
        qdl::ref<QMDataPartElementResult> part(new QMDataPartElementResult);
        for (int e = 0; e < pGeometry->GetPart(p)->GetNumElements(); ++e) {
            QMElement1DResult* pEntry = new QMElement1DResult;
            // The value is narrowed to float here, so an exact comparison has to convert the
            // expected number in the same way.
            pEntry->AddValue(QMVector(0, 0, 0), float(FakeDataInterface::Value(request.GetStateID(), e)));
            part->Add1DResult(pEntry);
        }
        pResult->AddPart(part.p());
    }
    QMProgress::SetPercent(pProgress, 100);
    return true;
}

// Uses Count and not CountResult, so m_lastRequest still describes the last result request
// afterwards. The requested ID is handed back unchecked, and any set ID gets the same content.
bool FakeDataInterface::GetSet(const QMFEMSetSpec& request, QMDataSet* pSet, QMProgress*, QMError*)
{
    if (!Count("GetSet")) return false;
    pSet->SetID(request.GetSetID());
    pSet->SetType(QM_ITEM_ELEMENT);
    // One item for each configured part, with the part ID starting at 1 in the middle. The number
    // of parts comes from the configuration because no geometry is involved here.
    for (int p = 0; p < m_config.iNumParts; ++p) pSet->AddItem(QMDataSetItem(0, p + 1, 0));
    return true;
}

// Gives the same name as the interface's own GetInfo; the two have to be changed together.
QMDataInterfaceInfo FakeDataInterfaceFactory::GetInfo() const
{
    QMDataInterfaceInfo info;
    info.sName = QMString(L"Fake");
    return info;
}

// Shares its test with FakeDataInterface::CanOpen, so the factory and the interface accept the
// same files.
bool FakeDataInterfaceFactory::CanOpen(const QMStringArray& asFileNames) const { return FakeEndsWithFake(asFileNames); }

// Hands a new interface to the database and, if ppFake is given, also returns the plain pointer so
// that a test can ask for call counts and the last request. The database is passed the interface
// at construction, and nothing here deletes it.
qdl::ref<QMDatabase> MakeFakeDatabase(const FakeModelConfig& config, FakeDataInterface** ppFake, bool bOpen)
{
    FakeDataInterface* pFake = new FakeDataInterface(config);
    if (ppFake) *ppFake = pFake;
    qdl::ref<QMDatabase> database(new QMDatabase(pFake));
    database->SetID(3);
    database->SetFileName(QMString(L"model.fake"));
    // The result of Open is not looked at: with a configuration that makes "Open" fail, the caller
    // still gets a database and has to check its state itself.
    if (bOpen) database->Open(nullptr, nullptr);
    return database;
}

// The factory is created here and left to the directory; no pointer to it is kept.
void RegisterFakeFactory(QMDataInterfaceDirectory* pDirectory) { pDirectory->AddFactory(new FakeDataInterfaceFactory); }

} // namespace qmdbtest
