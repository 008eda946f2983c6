// Loading states and sets through the fake interface: what is read, what is
// reused or skipped, the stale rules, the messages and failures, progress and
// the recorded displacement scale factor.
#include "QMODataDisplacements.h"
#include "QMODataElementResult.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMODataPartVectorResult.h"
#include "QMODataScalarResult.h"
#include "QMODataTensorResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"
#include "QMODataVisibilityResult.h"
#include "QMODatabase.h"
#include "QMODatabaseMetaData.h"
#include "QMONodes.h"
#include "QMOProgress.h"
#include "qdlTestRegex.h"
#include "qdlTestSupport.h"
#include "qmFakeDataInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace test_QMODatabaseAddState {

using namespace qmdbtest;

bool Has(const std::vector<std::string>& messages, const std::string& s)
{
    return std::find(messages.begin(), messages.end(), s) != messages.end();
}

bool HasMatch(const std::vector<std::string>& messages, const std::string& pattern)
{
    for (const std::string& m : messages)
        if (qdltest::regexMatch(m, pattern)) return true;
    return false;
}

QMIntArray Ints(const std::vector<int>& v)
{
    QMIntArray a;
    for (int i : v) a.Append(i);
    return a;
}

QMResultIDArray Pairs(const std::vector<QMResultID>& v)
{
    QMResultIDArray a;
    for (const QMResultID& id : v) a.Append(id);
    return a;
}

// The lists of a spec, owned by the test; Spec() points at the non-empty ones.
struct Request {
    QMIntArray models, displacements, transformations, visibilities, sets;
    QMResultIDArray scalars, vectors, tensors, elements;
    bool bAllModels = true;

    QMStateSpec Spec()
    {
        QMStateSpec spec;
        if (!bAllModels) spec.paiFEMModelIDs = &models;
        if (scalars.GetNumItems()) spec.pScalarResultIDs = &scalars;
        if (vectors.GetNumItems()) spec.pVectorResultIDs = &vectors;
        if (tensors.GetNumItems()) spec.pTensorResultIDs = &tensors;
        if (elements.GetNumItems()) spec.pElementResultIDs = &elements;
        if (displacements.GetNumItems()) spec.paiDisplacementIDs = &displacements;
        if (transformations.GetNumItems()) spec.paiTransformationIDs = &transformations;
        if (visibilities.GetNumItems()) spec.paiVisibilityIDs = &visibilities;
        if (sets.GetNumItems()) spec.paiSetIDs = &sets;
        return spec;
    }
};

// One item of every kind the fake serves.
Request Everything()
{
    Request r;
    r.scalars = Pairs({{kScalarNodes, -1}, {kScalarElements, -1}});
    r.vectors = Pairs({{kVector, -1}});
    r.tensors = Pairs({{kTensor, -1}});
    r.elements = Pairs({{kElementResult, -1}});
    r.displacements = Ints({kDisplacement});
    r.transformations = Ints({kTransformation});
    r.visibilities = Ints({kVisibility});
    r.sets = Ints({kSet});
    return r;
}

const char* const kReadSlots[] = {"GetScalarResult",     "GetVectorResult",         "GetTensorResult",
                                  "GetDisplacementResult", "GetTransformationResult", "GetVisibilityResult",
                                  "GetElementResult"};

struct AddStateFixture : ::testing::Test {
    FakeDataInterface* pFake = nullptr;
    qdl::ref<QMDatabase> db;

    void Make(const FakeModelConfig& config = FakeModelConfig()) { db = MakeFakeDatabase(config, &pFake); }
    QMDataFEMModel* Model(int iStateID, int iModelID = 1) { return db->GetFEMModel(iStateID, iModelID); }
    int Reads() const
    {
        int n = 0;
        for (const char* szSlot : kReadSlots) n += pFake->Calls(szSlot);
        return n;
    }
};

// Records every percentage reported.
class ProgressLog : public QMProgress {
public:
    std::vector<int> percents;

protected:
    void OnPercent(int iPercent) override { percents.push_back(iPercent); }
};

TEST_F(AddStateFixture, WithoutInterfaceAndWithNullLists)
{
    qdl::ref<QMDatabase> none(new QMDatabase(nullptr));
    Request r = Everything();
    EXPECT_TRUE(none->AddState(1, r.Spec(), false, nullptr, nullptr));
    EXPECT_TRUE(none->AddSets(&r.sets, nullptr));
    EXPECT_EQ(0, none->GetNumStates());
    EXPECT_EQ(0, none->GetSetManager()->GetNumSets());

    Make();
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(db->AddStates(nullptr, r.Spec(), false, nullptr));
    EXPECT_FALSE(db->AddSets(nullptr, nullptr));
    EXPECT_TRUE(asserts.saw("paiStateIDs"));
    EXPECT_TRUE(asserts.saw("paiSetIDs"));
    EXPECT_EQ(0, db->GetNumStates());
}

TEST_F(AddStateFixture, ReadsEveryKindWithItsIdentityAndMessages)
{
    Make();
    Request r = Everything();
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    ASSERT_TRUE(db->AddState(2, r.Spec(), false, nullptr, nullptr));
    const std::vector<std::string> messages = log.messages();

    QMDataFEMModel* pModel = Model(2);
    ASSERT_NE(nullptr, pModel);
    ASSERT_NE(nullptr, pModel->GetGeometry());
    EXPECT_EQ(0, pModel->GetGeometry()->GetID());
    const QMDataScalarResult* pScalar = pModel->GetScalarResultByID(QMResultID(kScalarNodes, -1));
    ASSERT_NE(nullptr, pScalar);
    EXPECT_EQ(FakeDataInterface::Value(2, 3), pScalar->GetPart(0)->GetData()->Get(3));
    EXPECT_NE(nullptr, pModel->GetScalarResultByID(QMResultID(kScalarElements, -1)));
    EXPECT_NE(nullptr, pModel->GetVectorResultByID(QMResultID(kVector, -1)));
    const QMDataTensorResult* pTensor = pModel->GetTensorResultByID(QMResultID(kTensor, -1));
    ASSERT_NE(nullptr, pTensor);
    EXPECT_EQ(2, pTensor->GetPart(0)->GetNumTensors());
    EXPECT_NE(nullptr, pModel->GetElementResultByID(QMResultID(kElementResult, -1)));
    EXPECT_NE(nullptr, pModel->GetDisplacementsByID(kDisplacement));
    EXPECT_NE(nullptr, pModel->GetTransformationsByID(kTransformation));
    const QMDataVisibilityResult* pVisibility = pModel->GetVisibilityResultByID(kVisibility);
    ASSERT_NE(nullptr, pVisibility);
    EXPECT_EQ(FakeDataInterface::Visibility(2, 1), pVisibility->GetPart(0)->GetVisibility()->Get(1));
    ASSERT_NE(nullptr, db->GetSetManager()->GetSetByID(kSet));

    for (const char* szSlot : kReadSlots) EXPECT_EQ(szSlot == std::string("GetScalarResult") ? 2 : 1, pFake->Calls(szSlot)) << szSlot;
    const FakeRequest& last = pFake->LastRequest();  // the element result, read last
    EXPECT_EQ(2, last.iStateID);
    EXPECT_EQ(1, last.iModelID);
    EXPECT_EQ(kElementResult, last.iResultID);
    EXPECT_EQ(0, last.iGeometryID);

    for (const char* szMessage :
         {"QMDatabase::AddState() called. Database ID: 3", "Adding a new state with id: 2", "Adding new sets",
          "Set loaded from current interface. ID: 1", "Scalar result Nodal", "Scalar result Elemental",
          "Vector result Velocity", "Tensor result Stress", "Tranformation result Rigid motion",
          "Visibility result Visibility", "Element result Beam forces"})
        EXPECT_TRUE(Has(messages, szMessage)) << szMessage;
    EXPECT_TRUE(HasMatch(messages, "^Geometry loaded from current interface\\. GeoID: 0 Time used: [0-9.e-]+$"));
    EXPECT_TRUE(HasMatch(messages, "^AddState\\(\\) done\\. Time used: [0-9.e-]+$"));
    EXPECT_EQ(8, std::count_if(messages.begin(), messages.end(),
                               [](const std::string& m) { return qdltest::regexMatch(m, "^Load time [0-9.e-]+$"); }));
}

TEST_F(AddStateFixture, TheVisibilityReadGetsNoErrorObject)
{
    Make();
    Request r;
    r.visibilities = Ints({kVisibility});
    QMError error;
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, &error));
    EXPECT_FALSE(pFake->LastRequest().bWithError);
    EXPECT_EQ(-1, pFake->LastRequest().iSectionID);
    r = Request();
    r.vectors = Pairs({{kVector, -1}});
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, &error));
    EXPECT_TRUE(pFake->LastRequest().bWithError);
}

TEST_F(AddStateFixture, NodeAveragesWhenTheInterfaceAsks)
{
    for (bool bAverage : {true, false}) {
        Make();
        pFake->SetComputeNodeAverageData(bAverage);
        Request r;
        r.scalars = Pairs({{kScalarElements, -1}});
        ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
        const QMDataPartScalarResult* pPart = Model(1)->GetScalarResultByID(QMResultID(kScalarElements, -1))->GetPart(0);
        EXPECT_EQ(bAverage ? Model(1)->GetGeometry()->GetPart(0)->GetNumNodes() : 0, pPart->GetNumNodeAverageValues());
    }
}

// A result longer than its part (3 values past the items of each of 2 parts,
// far below and above the real ones): the excess is dropped before ranges and
// node averages are formed, and one warning names the result and its first
// such part. The real values are 1000 * state + item (connect for element
// nodes), so the exact range is known.
TEST_F(AddStateFixture, AResultLongerThanItsPartKeepsThePartsItemsOnly)
{
    struct Case {
        QMResultID id;
        bool bVector;
        const char* szWarning;
    };
    const Case cases[] = {
        {{kScalarNodes, -1}, false, "Scalar result \"Nodal\" is longer than its part: 15 values for the 12 nodes of part 0 (and 1 more parts)"},
        {{kScalarElements, -1}, false, "Scalar result \"Elemental\" is longer than its part: 5 values for the 2 elements of part 0 (and 1 more parts)"},
        {{kScalarElementNodes, -1}, false, "Scalar result \"Element nodal\" is longer than its part: 19 values for the 16 element nodes of part 0 (and 1 more parts)"},
        {{kVector, -1}, true, "Vector result \"Velocity\" is longer than its part: 15 values for the 12 nodes of part 0 (and 1 more parts)"},
    };
    const std::string tail = "; the values past the part's items are ignored";
    for (int iExtra : {3, 0}) {
        for (const Case& c : cases) {
            FakeModelConfig config;
            config.nx = 4;
            config.iNumParts = 2;
            config.iExtraValues = iExtra;
            Make(config);
            pFake->SetComputeNodeAverageData(true);
            Request r;
            (c.bVector ? r.vectors : r.scalars) = Pairs({c.id});
            qdltest::CaptureLogger log("zek.qdl.unstruct");
            ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
            const std::vector<std::string> messages = log.messages();
            const auto longer = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
                return m.find("is longer than its part") != std::string::npos;
            });
            EXPECT_EQ(iExtra ? 1 : 0, longer) << c.szWarning;
            if (iExtra) {
                EXPECT_TRUE(Has(messages, c.szWarning + tail)) << c.szWarning << "\n" << ::testing::PrintToString(messages);
            }

            const QMDataFEMGeometry* pGeometry = Model(1)->GetGeometry();
            ASSERT_EQ(2, pGeometry->GetNumParts());
            for (int p = 0; p < 2; ++p) {
                const QMDataFEMPart* pFEMPart = pGeometry->GetPart(p);
                std::vector<double> items;
                if (c.id.iID == kScalarElements) {
                    for (int e = 0; e < pFEMPart->GetNumElements(); ++e) items.push_back(1000.0 + e);
                } else if (c.id.iID == kScalarElementNodes) {
                    const QMIntArray& connects = pFEMPart->GetElements()->GetConnects();
                    for (int i = 0; i < connects.GetNumItems(); ++i) items.push_back(1000.0 + connects.Get(i));
                } else {
                    for (int n = 0; n < pFEMPart->GetNumNodes(); ++n) items.push_back(1000.0 + n);
                }
                const auto lo = std::min_element(items.begin(), items.end());
                const auto hi = std::max_element(items.begin(), items.end());
                int iNumValues = 0;
                QMRealMinMaxIdx range, averages;
                if (c.bVector) {
                    const QMDataPartVectorResult* pPart = Model(1)->GetVectorResultByID(c.id)->GetPart(p);
                    iNumValues = pPart->GetNumVectors();
                    range = pPart->GetRange();
                } else {
                    const QMDataPartScalarResult* pPart = Model(1)->GetScalarResultByID(c.id)->GetPart(p);
                    iNumValues = pPart->GetNumValues();
                    range = pPart->GetRange();
                    averages = pPart->GetNodeAverageRange();
                }
                EXPECT_EQ(static_cast<int>(items.size()), iNumValues) << c.szWarning;
                EXPECT_EQ(*lo, range.min) << c.szWarning;
                EXPECT_EQ(*hi, range.max) << c.szWarning;
                EXPECT_EQ(lo - items.begin(), range.minIndex) << c.szWarning;
                EXPECT_EQ(hi - items.begin(), range.maxIndex) << c.szWarning;
                if (!c.bVector && c.id.iID != kScalarNodes) {
                    EXPECT_GE(averages.min, *lo) << c.szWarning;
                    EXPECT_LE(averages.max, *hi) << c.szWarning;
                }
            }
            const QMRealMinMaxIdx whole =
                c.bVector ? Model(1)->GetVectorResultByID(c.id)->GetRange() : Model(1)->GetScalarResultByID(c.id)->GetRange();
            EXPECT_GE(whole.min, 1000.0) << c.szWarning;
            EXPECT_LT(whole.max, 2000.0) << c.szWarning;
        }
    }
}

TEST_F(AddStateFixture, ModelsTheStateInfoOrTheModelInfoLeaveOutAreSkipped)
{
    FakeModelConfig config;
    config.bSecondModel = true;
    config.iNumStates = 3;
    Make(config);
    QMDatabaseMetaData* pMeta = db->GetMetaData();
    QMDataStateInfo* pState2 = pMeta->GetStateInfos()->GetByID(2);
    pState2->m_aiFEMModelIDs = Ints({2});
    pState2->m_aiFEMGeometryIDs = Ints({1});
    Request r;
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));  // null model list: every model
    EXPECT_NE(nullptr, Model(1, 1));
    EXPECT_EQ(1, Model(1, 2)->GetGeometry()->GetID());
    ASSERT_TRUE(db->AddState(2, r.Spec(), false, nullptr, nullptr));
    EXPECT_EQ(nullptr, Model(2, 1));  // not in the state info
    EXPECT_NE(nullptr, Model(2, 2));
    EXPECT_EQ(2, pFake->Calls("GetGeometry"));  // state 2 reuses geometry 1

    pMeta->GetFEMModelInfos()->GetByID(2)->m_bLoad = false;
    r.bAllModels = false;
    r.models = Ints({2, 1});
    ASSERT_TRUE(db->AddState(3, r.Spec(), false, nullptr, nullptr));
    EXPECT_EQ(1, db->GetStateByID(3)->GetNumFEMModels());
    EXPECT_NE(nullptr, Model(3, 1));
    const std::vector<std::string> messages = log.messages();
    EXPECT_FALSE(HasMatch(messages, ".*rror.*"));
}

TEST_F(AddStateFixture, AStateInfoWithoutModelsTakesTheFirstGeometryInfo)
{
    Make();
    QMDatabaseMetaData* pMeta = db->GetMetaData();
    QMDataStateInfo* pInfo = pMeta->GetStateInfos()->GetByID(1);
    pInfo->m_aiFEMModelIDs = QMIntArray();
    pInfo->m_aiFEMGeometryIDs = QMIntArray();
    pMeta->GetGeometryInfos()->GetAt(0)->m_aiFEMGeometryIDs = Ints({6, 2});
    ASSERT_TRUE(db->AddState(1, Request().Spec(), false, nullptr, nullptr));
    EXPECT_EQ(6, Model(1)->GetGeometry()->GetID());

    pMeta->GetGeometryInfos()->RemoveAll();
    pMeta->GetStateInfos()->GetByID(2)->m_aiFEMModelIDs = QMIntArray();
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    EXPECT_FALSE(db->AddState(2, Request().Spec(), false, nullptr, nullptr));
    EXPECT_TRUE(Has(log.messages(), "No geometry found or specified."));
}

TEST_F(AddStateFixture, PresentItemsAreReadAgainOnlyWhenForced)
{
    Make();
    Request r = Everything();
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    const int iReads = Reads();
    qdl::ref<QMDataFEMGeometry> geometry(Model(1)->GetGeometry());
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    EXPECT_EQ(iReads, Reads());
    EXPECT_EQ(1, pFake->Calls("GetGeometry"));
    EXPECT_EQ(1, pFake->Calls("GetSet"));
    EXPECT_EQ(1, db->GetNumStates());

    ASSERT_TRUE(db->AddState(1, r.Spec(), true, nullptr, nullptr));
    EXPECT_EQ(2 * iReads, Reads());
    EXPECT_EQ(2, pFake->Calls("GetGeometry"));
    EXPECT_NE(geometry.p(), Model(1)->GetGeometry());
    // A forced read replaces: one result of each identity.
    EXPECT_EQ(2, Model(1)->GetNumScalarResults());
    EXPECT_EQ(1, Model(1)->GetNumVisibilityResults());
    EXPECT_EQ(1, Model(1)->GetNumDisplacements());
    EXPECT_EQ(1, db->GetSetManager()->GetNumSets());
}

TEST_F(AddStateFixture, AGeometryIsSharedAcrossStatesUnlessForced)
{
    FakeModelConfig config;
    config.iNumStates = 3;
    Make(config);
    Request r;
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    ASSERT_TRUE(db->AddState(2, r.Spec(), false, nullptr, nullptr));
    EXPECT_TRUE(Has(log.messages(), "Geometry reused from another state. GeoID: 0"));
    EXPECT_EQ(1, pFake->Calls("GetGeometry"));
    EXPECT_EQ(Model(1)->GetGeometry(), Model(2)->GetGeometry());

    ASSERT_TRUE(db->AddState(3, r.Spec(), true, nullptr, nullptr));
    EXPECT_EQ(2, pFake->Calls("GetGeometry"));
    EXPECT_NE(Model(1)->GetGeometry(), Model(3)->GetGeometry());
    EXPECT_EQ(Model(1)->GetGeometry(), Model(2)->GetGeometry());  // only the loaded model changes
}

TEST_F(AddStateFixture, StatesLoadInAnyOrder)
{
    FakeModelConfig config;
    config.iNumStates = 3;
    for (const std::vector<int>& order : {std::vector<int>{1, 2, 3}, std::vector<int>{3, 2, 1}, std::vector<int>{2, 2, 1}}) {
        Make(config);
        Request r;
        r.scalars = Pairs({{kScalarNodes, -1}});
        for (int iState : order) ASSERT_TRUE(db->AddState(iState, r.Spec(), false, nullptr, nullptr));
        for (int iState : order) {
            const QMDataScalarResult* pScalar = Model(iState)->GetScalarResultByID(QMResultID(kScalarNodes, -1));
            EXPECT_EQ(FakeDataInterface::Value(iState, 1), pScalar->GetPart(0)->GetData()->Get(1));
        }
        EXPECT_EQ(order[0] == 2 ? 2 : 3, db->GetNumStates());
    }
}

TEST_F(AddStateFixture, FailuresStopTheCallAndKeepWhatWasReadBefore)
{
    struct Case {
        const char* szMessage;
        std::function<void(FakeModelConfig*)> config;
        std::function<void(QMDatabaseMetaData*)> meta;
        std::function<void(Request*)> request;
        int iStateID;
    };
    auto none = [](QMDatabaseMetaData*) {};
    auto noConfig = [](FakeModelConfig*) {};
    auto fail = [](const char* szSlot) { return [szSlot](FakeModelConfig* c) { c->sFailCall = szSlot; }; };
    auto keep = [](Request*) {};
    const Case cases[] = {
        {"No state found or specified", noConfig, none, keep, 7},
        {"Error getting geometry from interface", fail("GetGeometry"), none, keep, 1},
        {"No geometry found or specified.", noConfig,
         [](QMDatabaseMetaData* m) { m->GetStateInfos()->GetByID(1)->m_aiFEMGeometryIDs = QMIntArray(); }, keep, 1},
        {"No geometry found or specified.", noConfig,
         [](QMDatabaseMetaData* m) { m->GetStateInfos()->GetByID(1)->m_aiFEMGeometryIDs = Ints({-1}); }, keep, 1},
        {"Could not find meta data for scalar result with ID: 42", noConfig, none,
         [](Request* r) { r->scalars.Append(QMResultID(42, -1)); }, 1},
        {"Could not find meta data for vector result with ID: 42", noConfig, none,
         [](Request* r) { r->vectors.Append(QMResultID(42, -1)); }, 1},
        {"Could not find meta data for tensor result with ID: 42", noConfig, none,
         [](Request* r) { r->tensors.Append(QMResultID(42, -1)); }, 1},
        {"Could not find meta data for displacement result with ID: 42", noConfig, none,
         [](Request* r) { r->displacements.Append(42); }, 1},
        {"Could not find meta data for transformation result with ID: 42", noConfig, none,
         [](Request* r) { r->transformations.Append(42); }, 1},
        {"Could not find meta data for visibility result with ID: 42", noConfig, none,
         [](Request* r) { r->visibilities.Append(42); }, 1},
        {"Could not find meta data for element result with ID: 42 in state ID: 1", noConfig, none,
         [](Request* r) { r->elements.Append(QMResultID(42, -1)); }, 1},
        {"Error getting scalar result", fail("GetScalarResult"), none, keep, 1},
        {"Error getting vector result", fail("GetVectorResult"), none, keep, 1},
        {"Error getting tensor result", fail("GetTensorResult"), none, keep, 1},
        {"Error getting displacement result", fail("GetDisplacementResult"), none, keep, 1},
        {"Error reading transformations from state with ID: 1.", fail("GetTransformationResult"), none, keep, 1},
        {"Error reading visibility result from state with ID: 1.", fail("GetVisibilityResult"), none, keep, 1},
        {"Error getting element result", fail("GetElementResult"), none, keep, 1},
        {"Undefined displacement results are not allowed.", [](FakeModelConfig* c) { c->bUndefinedDisplacement = true; },
         none, keep, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szMessage);
        FakeModelConfig config;
        c.config(&config);
        Make(config);
        c.meta(db->GetMetaData());
        Request r = Everything();
        r.sets = QMIntArray();
        c.request(&r);
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        EXPECT_FALSE(db->AddState(c.iStateID, r.Spec(), false, nullptr, nullptr));
        EXPECT_TRUE(Has(log.messages(), c.szMessage));
        if (c.iStateID == 7) {
            EXPECT_EQ(0, db->GetNumStates());
            continue;
        }
        EXPECT_NE(nullptr, db->GetStateByID(1));  // the new state stays
    }
}

TEST_F(AddStateFixture, WhatWasReadBeforeAFailureStays)
{
    FakeModelConfig config;
    config.bUndefinedDisplacement = true;
    Make(config);
    Request r = Everything();
    EXPECT_FALSE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    QMDataFEMModel* pModel = Model(1);
    ASSERT_NE(nullptr, pModel);
    EXPECT_NE(nullptr, pModel->GetGeometry());
    EXPECT_EQ(2, pModel->GetNumScalarResults());
    EXPECT_EQ(1, pModel->GetNumTensorResults());
    EXPECT_EQ(0, pModel->GetNumDisplacements());  // the failed read is not stored
    EXPECT_EQ(0, pModel->GetNumTransformations());  // nor anything after it
}

TEST_F(AddStateFixture, SectionRules)
{
    struct Case {
        std::vector<int> sections;  // of the scalar result info
        int iSection;
        const char* szMessage;  // null: loads
    };
    const Case cases[] = {
        {{1, 2}, 3, "Section \"Top\" not available for result \"Nodal\""},
        {{1, 2}, 4, "Illegal result section specified: 4"},
        {{}, 1, "Section 1 specified for results with no section information: \"Nodal\""},
        {{}, -1, nullptr},
        {{1, 2}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iSection);
        Make();
        QMDatabaseMetaData* pMeta = db->GetMetaData();
        *pMeta->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kScalarNodes)->GetSectionIDs() = Ints(c.sections);
        for (int i = 1; i <= 3; ++i) {
            QMDataResultSectionInfo* pSection = new QMDataResultSectionInfo;
            pSection->m_iID = i;
            pSection->m_sName = QMString(i == 3 ? L"Top" : L"Other");
            pMeta->GetResultSectionInfos()->Add(pSection);
        }
        Request r;
        r.scalars = Pairs({{kScalarNodes, c.iSection}});
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        EXPECT_EQ(c.szMessage == nullptr, db->AddState(1, r.Spec(), false, nullptr, nullptr));
        if (c.szMessage) {
            EXPECT_TRUE(Has(log.messages(), c.szMessage));
            EXPECT_EQ(0, pFake->Calls("GetScalarResult"));
        } else {
            EXPECT_NE(nullptr, Model(1)->GetScalarResultByID(QMResultID(kScalarNodes, c.iSection)));
            EXPECT_EQ(c.iSection, pFake->LastRequest().iSectionID);
        }
    }
}

TEST_F(AddStateFixture, ItemsThatAreSkippedSilently)
{
    Make();
    QMDatabaseMetaData* pMeta = db->GetMetaData();
    pMeta->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kScalarElements)->m_bRead = false;
    pMeta->GetResultInfos(QM_RESTYPE_VECTOR)->GetByID(kVector)->m_aiFEMModelIDs = Ints({2});
    pMeta->GetResultInfos(QM_RESTYPE_VISIBILITY)->GetByID(kVisibility)->m_aiFEMModelIDs = Ints({2});
    pMeta->GetTransformationInfos()->GetByID(kTransformation)->GetFEMModelIDs()->Append(2);
    Request r;
    r.scalars = Pairs({{-1, -1}, {kScalarElements, -1}});
    r.vectors = Pairs({{kVector, -1}});
    r.transformations = Ints({kTransformation, -1});
    r.visibilities = Ints({kVisibility});
    r.displacements = Ints({-1});
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    EXPECT_EQ(0, pFake->Calls("GetScalarResult"));     // ID -1, load flag off
    EXPECT_EQ(0, pFake->Calls("GetVectorResult"));     // another FEM model's
    EXPECT_EQ(0, pFake->Calls("GetTransformationResult"));
    EXPECT_EQ(1, pFake->Calls("GetVisibilityResult")); // visibility has no model filter
    EXPECT_FALSE(HasMatch(log.messages(), ".*rror.*"));
}

TEST_F(AddStateFixture, StaleItemsAreReadAgainButVisibilityAndElementResultsOnlyWhenForced)
{
    Make();
    Request r = Everything();
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    QMDataFEMModel* pModel = Model(1);
    qdl::ref<QMDataFEMGeometry> oldGeometry(pModel->GetGeometry());  // kept alive to ask about it later
    QMDataFEMGeometry* pOldGeometry = oldGeometry.p();
    db->MarkResultStale(QM_RESTYPE_SCALAR, QMResultID(kScalarNodes, -1));
    db->MarkResultStale(QM_RESTYPE_VECTOR, QMResultID(kVector, -1));
    db->MarkResultStale(QM_RESTYPE_TENSOR, QMResultID(kTensor, -1));
    db->MarkResultStale(QM_RESTYPE_DISPLACEMENT, QMResultID(kDisplacement, 7));
    db->MarkTransformationsStale(kTransformation);
    db->MarkGeometryStale(1);
    qdl::ref<QMDataScalarResult> oldScalar(pModel->GetScalarResultByID(QMResultID(kScalarNodes, -1)));
    QMDataScalarResult* pOldScalar = oldScalar.p();
    EXPECT_TRUE(db->IsStale(pOldScalar));
    EXPECT_TRUE(db->IsStale(pOldGeometry));

    ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
    EXPECT_EQ(2, pFake->Calls("GetGeometry"));
    EXPECT_EQ(3, pFake->Calls("GetScalarResult"));  // only the stale one of two
    for (const char* szSlot : {"GetVectorResult", "GetTensorResult", "GetDisplacementResult", "GetTransformationResult"})
        EXPECT_EQ(2, pFake->Calls(szSlot)) << szSlot;
    EXPECT_EQ(1, pFake->Calls("GetVisibilityResult"));
    EXPECT_EQ(1, pFake->Calls("GetElementResult"));
    EXPECT_FALSE(db->IsStale(pModel->GetGeometry()));
    EXPECT_FALSE(db->IsStale(pOldGeometry));  // taken out of the set
    EXPECT_NE(pOldScalar, pModel->GetScalarResultByID(QMResultID(kScalarNodes, -1)));
    EXPECT_FALSE(db->IsStale(pModel->GetScalarResultByID(QMResultID(kScalarNodes, -1))));
    EXPECT_FALSE(db->IsStale(pOldScalar));
}

TEST_F(AddStateFixture, ProgressRunsFrom5To100PerModel)
{
    FakeModelConfig config;
    config.bSecondModel = true;
    Make(config);
    Request r;
    r.scalars = Pairs({{kScalarNodes, -1}});
    r.vectors = Pairs({{kVector, -1}});
    ProgressLog progress;
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, &progress, nullptr));
    EXPECT_EQ((std::vector<int>{5, 50, 75, 100, 5, 50, 75, 100, 100}), progress.percents);

    progress.percents.clear();  // present geometry, nothing to read: the steps start at 5
    r.vectors = Pairs({});
    r.tensors = Pairs({{kTensor, -1}});
    ASSERT_TRUE(db->AddState(1, r.Spec(), false, &progress, nullptr));
    EXPECT_EQ((std::vector<int>{5, 52, 5, 52, 100}), progress.percents);

    progress.percents.clear();  // a failed geometry read leaves the caller's range whole
    pFake->Config().sFailCall = "GetGeometry";
    pFake->Config().iFailOnCall = pFake->Calls("GetGeometry") + 1;
    EXPECT_FALSE(db->AddState(2, Request().Spec(), true, &progress, nullptr));
    QMProgress::SetPercent(&progress, 100);
    EXPECT_EQ(100, progress.percents.back());
}

TEST_F(AddStateFixture, ReadDisplacementsTakeTheRecordedScaleFactor)
{
    struct Case {
        float fProposed;     // by the meta data, applied at Open
        double dSet;         // set before AddState (0: none)
        double dExpected;    // the factor of the read displacements
    };
    const Case cases[] = {{1.0f, 0.0, 1.0}, {1.0f, 2.0, 2.0}, {2.0f, 0.0, 2.0}, {2.0f, 3.0, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dExpected);
        FakeModelConfig config;
        config.fDisplacementScale = c.fProposed;
        Make(config);
        if (c.dSet != 0.0) db->SetDisplacementScaleFactor(c.dSet, kDisplacement, QM_UNDEFINED_RESULT_ID);
        Request r;
        r.displacements = Ints({kDisplacement});
        ASSERT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));
        const QMDataPartDisplacements* pPart = Model(1)->GetDisplacementsByID(kDisplacement)->GetPart(0);
        EXPECT_EQ(c.dExpected, pPart->GetScaleFactor());
        const QMVector node = Model(1)->GetGeometry()->GetPart(0)->GetNodes()->Get(1);
        EXPECT_NEAR(node.z + c.dExpected * 0.001 * FakeDataInterface::Value(1, 1), pPart->GetDisplacedNodes()->Get(1).z,
                    1e-9);
    }
}

TEST_F(AddStateFixture, AddStatesStopsAtTheFirstFailure)
{
    FakeModelConfig config;
    config.iNumStates = 3;
    Make(config);
    Request r;
    const QMIntArray ids = Ints({1, 7, 2});
    EXPECT_FALSE(db->AddStates(&ids, r.Spec(), false, nullptr));
    EXPECT_NE(nullptr, db->GetStateByID(1));
    EXPECT_EQ(nullptr, db->GetStateByID(2));
    const QMIntArray good = Ints({2, 3});
    EXPECT_TRUE(db->AddStates(&good, r.Spec(), false, nullptr));
    EXPECT_EQ(3, db->GetNumStates());
}

// Counts the calls that reach the table's AddState and AddSets.
class CountingDatabase : public QMDatabase {
public:
    explicit CountingDatabase(QMDataInterface* pInterface) : QMDatabase(pInterface) {}
    int iAddState = 0, iAddSets = 0;
    bool AddState(int iStateID, const QMStateSpec& spec, bool bForceReload, QMProgress* pProgress,
                  QMError* pError) override
    {
        ++iAddState;
        return QMDatabase::AddState(iStateID, spec, bForceReload, pProgress, pError);
    }
    bool AddSets(const QMIntArray* paiSetIDs, QMError* pError) override
    {
        ++iAddSets;
        return QMDatabase::AddSets(paiSetIDs, pError);
    }
};

TEST(AddStateTable, AddStatesAndAddStateCallThroughTheTable)
{
    FakeModelConfig config;
    config.bSecondModel = true;
    qdl::ref<CountingDatabase> db(new CountingDatabase(new FakeDataInterface(config)));
    db->SetID(1);
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    Request r;
    r.sets = Ints({kSet});
    const QMIntArray ids = Ints({1, 2});
    EXPECT_TRUE(db->AddStates(&ids, r.Spec(), false, nullptr));
    EXPECT_EQ(2, db->iAddState);
    EXPECT_EQ(4, db->iAddSets);  // once per FEM model
    EXPECT_EQ(1, db->GetSetManager()->GetNumSets());
}

TEST_F(AddStateFixture, AddSets)
{
    Make();
    QMDataSetInfo* pInfo = new QMDataSetInfo;
    pInfo->m_iID = 4;
    db->GetMetaData()->GetSetInfos()->Add(pInfo);
    ASSERT_TRUE(db->AddState(1, Request().Spec(), false, nullptr, nullptr));
    const QMIntArray ids = Ints({-1, kSet, 4});
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    EXPECT_TRUE(db->AddSets(&ids, nullptr));
    EXPECT_EQ(2, pFake->Calls("GetSet"));
    EXPECT_TRUE(Has(log.messages(), "Set loaded from current interface. ID: 4"));
    EXPECT_EQ(2, db->GetSetManager()->GetNumSets());
    EXPECT_TRUE(db->AddSets(&ids, nullptr));  // both held: nothing read
    EXPECT_EQ(2, pFake->Calls("GetSet"));

    const QMIntArray illegal = Ints({9});
    EXPECT_FALSE(db->AddSets(&illegal, nullptr));
    EXPECT_TRUE(Has(log.messages(), "Illegal set ID specified"));

    Make();
    pFake->Config().sFailCall = "GetSet";
    const QMIntArray one = Ints({kSet});
    EXPECT_FALSE(db->AddSets(&one, nullptr));
    EXPECT_TRUE(Has(log.messages(), "Error reading set. ID: 1."));
    EXPECT_EQ(0, db->GetSetManager()->GetNumSets());
    Request r;
    r.sets = Ints({kSet});
    EXPECT_TRUE(db->AddState(1, r.Spec(), false, nullptr, nullptr));  // the set's failure is not AddState's
}

} // namespace test_QMODatabaseAddState
