// The database: ownership, open, close, reload, meta-data update, the queries
// over loaded states and the displacement scale factors, against the fake
// interface serving a generated model.
#include "QMOBoundingBox.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODatabase.h"
#include "QMODatabaseMetaData.h"
#include "QMOFEMGeometrySpec.h"
#include "qdlTestSupport.h"
#include "qmFakeDataInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace test_QMODatabase {

using qmdbtest::FakeDataInterface;
using qmdbtest::FakeModelConfig;

bool Has(const std::vector<std::string>& messages, const std::string& s)
{
    return std::find(messages.begin(), messages.end(), s) != messages.end();
}

// A database (ID 3) on the fake interface, its files "model.fake".
struct DatabaseFixture : ::testing::Test {
    FakeDataInterface* pFake = nullptr;
    qdl::ref<QMDatabase> db;

    void Make(const FakeModelConfig& config = FakeModelConfig())
    {
        pFake = new FakeDataInterface(config);
        db = new QMDatabase(pFake);
        db->SetID(3);
        db->SetFileName(QMString(L"model.fake"));
    }
    // A state with one model per (model ID, geometry ID) pair, each geometry
    // read from the fake.
    QMDataState* AddState(int iStateID, const std::vector<std::pair<int, int>>& models)
    {
        qdl::ref<QMDataState> state(new QMDataState);
        state->SetID(iStateID);
        for (const auto& m : models) {
            qdl::ref<QMDataFEMModel> model(new QMDataFEMModel);
            model->SetID(m.first);
            QMDataFEMGeometry* pGeometry = db->GetFEMGeometry(m.second);
            qdl::ref<QMDataFEMGeometry> geometry(pGeometry ? pGeometry : new QMDataFEMGeometry);
            if (!pGeometry) {
                QMFEMGeometrySpec request;
                request.SetGeometryID(m.second);
                EXPECT_TRUE(pFake->GetGeometry(request, geometry.p(), nullptr, nullptr));
            }
            model->SetGeometry(geometry.p());
            state->AddFEMModel(model.p());
        }
        db->AppendState(state.p());
        return state.p();
    }
};

TEST_F(DatabaseFixture, WithoutInterface)
{
    qdl::ref<QMDatabase> none(new QMDatabase(nullptr));
    EXPECT_FALSE(none->IsOpen());
    none->Close();
    none->SetID(1);
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(none->Open(nullptr, nullptr));
    EXPECT_TRUE(asserts.saw("m_pInterface != NULL"));
    EXPECT_EQ(none.p(), none->GetSetManager()->GetParent());
}

TEST_F(DatabaseFixture, OpenReadsMetaDataAndLogsItsSteps)
{
    Make();
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    EXPECT_TRUE(db->IsOpen());
    const std::vector<std::string> messages = log.messages();
    EXPECT_TRUE(Has(messages, "QMDatabase::Open() called. Database ID: 3"));
    EXPECT_TRUE(Has(messages, "Interface created. Type: " + std::to_string(qmdbtest::kFakeInterfaceType)));
    EXPECT_EQ(1, pFake->OpenedFiles().GetNumItems());
    EXPECT_TRUE(db->GetMetaData()->GetDatabaseInfo()->GetFileName() == QMString(L"model.fake"));
    EXPECT_EQ(2, db->GetMetaData()->GetStateInfos()->GetSize());

    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(db->Open(nullptr, nullptr));
        EXPECT_TRUE(asserts.saw("!m_pInterface->IsOpen()"));
    }
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(2, db->GetMetaData()->GetStateInfos()->GetSize());  // Close keeps the meta data

    qdl::ref<QMDatabase> empty(new QMDatabase(new FakeDataInterface));
    empty->SetID(1);
    empty->GetMetaData()->GetDatabaseInfo()->SetFileName(QMString(L"kept"));
    ASSERT_TRUE(empty->Open(nullptr, nullptr));  // no files: the file name stays
    EXPECT_TRUE(empty->GetMetaData()->GetDatabaseInfo()->GetFileName() == QMString(L"kept"));
}

TEST_F(DatabaseFixture, FailedOpenSteps)
{
    struct Case {
        const char* szCall;
        const char* szMessage;
    };
    const Case cases[] = {{"Open", "Error opening database via interface."},
                          {"GetMetaData", "Error getting meta data from interface."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        FakeModelConfig config;
        config.sFailCall = c.szCall;
        Make(config);
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        EXPECT_FALSE(db->Open(nullptr, nullptr));
        EXPECT_TRUE(Has(log.messages(), c.szMessage));
        EXPECT_FALSE(db->IsOpen());
        EXPECT_TRUE(db->Open(nullptr, nullptr));  // the second call works
    }
}

TEST_F(DatabaseFixture, ReloadKeepsStatesOnlyWhileTheListsStayTheSame)
{
    struct Case {
        const char* name;
        void (*change)(FakeModelConfig*);
        int iStatesLeft;
    };
    const Case cases[] = {
        {"unchanged", [](FakeModelConfig*) {}, 2},
        {"a tensor change only", [](FakeModelConfig* c) { c->bTensorInfo = false; }, 2},
        {"one more FEM model", [](FakeModelConfig* c) { c->bSecondModel = true; }, 0},
        {"one more part", [](FakeModelConfig* c) { c->iNumParts = 2; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModelConfig config;
        config.nx = 2;
        Make(config);
        ASSERT_TRUE(db->Open(nullptr, nullptr));
        AddState(1, {{1, 0}});
        AddState(2, {{1, 0}});
        c.change(&pFake->Config());
        EXPECT_TRUE(db->Reload(nullptr, nullptr));
        EXPECT_EQ(c.iStatesLeft, db->GetNumStates());
    }
}

TEST_F(DatabaseFixture, ReloadMatchesStatesByName)
{
    Make();
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    QMDataState* pKept = AddState(2, {{1, 0}, {7, 0}});  // model 7 is not in the state info
    AddState(9, {{1, 0}});  // no state info: no name
    ASSERT_TRUE(db->Reload(nullptr, nullptr));
    ASSERT_EQ(1, db->GetNumStates());
    EXPECT_EQ(pKept, db->GetState(0));
    EXPECT_EQ(1, pKept->GetNumFEMModels());
    EXPECT_EQ(1, pKept->GetFEMModel(0)->GetID());

    pFake->Config().sFailCall = "Open";
    pFake->Config().iFailOnCall = pFake->Calls("Open") + 1;
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    EXPECT_FALSE(db->Reload(nullptr, nullptr));
    EXPECT_TRUE(Has(log.messages(), "Error reloading database, file not found."));
    EXPECT_EQ(0, db->GetNumStates());
    EXPECT_EQ(0, db->GetMetaData()->GetStateInfos()->GetSize());
}

TEST_F(DatabaseFixture, StateInfoAndUpdateMetaData)
{
    Make();
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    QMDataState* pState = AddState(2, {{1, 0}});
    ASSERT_NE(nullptr, pState->GetStateInfo());
    EXPECT_TRUE(pState->GetStateInfo()->GetName() == QMString(L"State 2"));
    EXPECT_EQ(db.p(), pState->GetParent());

    pFake->Config().iNumStates = 1;
    EXPECT_TRUE(db->UpdateMetaData(nullptr, nullptr));
    EXPECT_EQ(nullptr, pState->GetStateInfo());
    EXPECT_EQ(1, db->GetNumStates());  // the states stay

    pFake->Config().sFailCall = "GetMetaData";
    pFake->Config().iFailOnCall = pFake->Calls("GetMetaData") + 1;
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    EXPECT_FALSE(db->UpdateMetaData(nullptr, nullptr));
    EXPECT_TRUE(Has(log.messages(), "Error getting meta data from interface."));
    EXPECT_TRUE(db->Clear());
    EXPECT_EQ(0, db->GetNumStates());
}

TEST_F(DatabaseFixture, GeometryQueries)
{
    struct Case {
        std::vector<int> geometryIDs;
        int iFree;
    };
    const Case cases[] = {{{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{}, 0}, {{1, 1}, 0}};
    for (const Case& c : cases) {
        Make();
        std::vector<std::pair<int, int>> models;
        for (size_t i = 0; i < c.geometryIDs.size(); ++i) models.push_back({int(i) + 1, 100 + int(i)});
        QMDataState* pState = AddState(1, models);
        for (size_t i = 0; i < c.geometryIDs.size(); ++i) pState->GetFEMModel(int(i))->GetGeometry()->SetID(c.geometryIDs[i]);
        EXPECT_EQ(c.iFree, db->GetFreeGeometryID());
        EXPECT_EQ(c.geometryIDs.size() != 2, db->HasUniqueGeometryIDs());
    }

    Make();
    AddState(1, {{1, 0}, {2, 5}});
    AddState(2, {{1, 0}});  // shares geometry 0
    QMDataFEMGeometryArray geometries;
    db->GetFEMGeometries(&geometries);
    EXPECT_EQ(2, geometries.GetSize());
    QMDataFEMModelPtrArray models;
    db->GetFEMModels(0, &models);
    EXPECT_EQ(2, models.GetSize());
    const QMIntArray second = [] { QMIntArray a; a.Append(2); return a; }();
    geometries.RemoveAll();
    db->GetFEMGeometries(&geometries, &second);
    EXPECT_EQ(1, geometries.GetSize());
    EXPECT_EQ(db->GetFEMModel(1, 2)->GetGeometry(), db->GetFEMGeometry(5));
    EXPECT_EQ(nullptr, db->GetFEMModel(2, 2));
}

TEST_F(DatabaseFixture, PartCountsAndItemIDs)
{
    FakeModelConfig config;
    config.nx = 2;
    config.iNumParts = 2;
    Make(config);
    QMDataState* pFirst = AddState(1, {{1, 0}});
    AddState(2, {{1, 0}});
    const QMDataState* pMax = nullptr;
    EXPECT_EQ(2, db->GetMaxNumParts(nullptr, nullptr, &pMax));
    EXPECT_EQ(pFirst, pMax);  // a tie: the earlier state
    EXPECT_EQ(QMStatePartID(1, 1, 0, 2), db->GetStatePartID(1, nullptr, nullptr));
    EXPECT_EQ(QMStatePartID(), db->GetStatePartID(2, nullptr, nullptr));

    struct Case {
        QMItemType type;
        int iPartID;
        int iIndex;
        int iExpected;
    };
    const Case cases[] = {
        {1, 2, 0, 1001},           // node 0 of part 2
        {QM_ITEM_ELEMENT, 1, 0, 1},
        {QM_ITEM_ELEMENT + 3, 2, 0, 1001},
        {QM_ITEM_ELEMENT, 1, 1, -1},  // index outside the part
        {1, 1, -1, -1},
        {2, 1, 0, -1},                // not a node or element type
        {QM_ITEM_ELEMENT + 4, 1, 0, -1},
        {1, 9, 0, -1},                // no such part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.iPartID << " " << c.iIndex);
        QMPartItem item;
        item.iGeometryID = 0;
        item.iPartID = c.iPartID;
        item.iItemIndex = c.iIndex;
        EXPECT_EQ(c.iExpected, db->GetItemID(c.type, item));
    }
    QMBoundingBox box;
    EXPECT_TRUE(db->GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(QMVector(2, 1, 1), box.GetMax());
}

TEST_F(DatabaseFixture, DisplacementScaleFactors)
{
    struct Case {
        float fProposed;
        double dRecorded;
    };
    const Case cases[] = {{1.0f, DBL_MAX}, {1.0000001f, DBL_MAX}, {2.0f, 2.0}};
    for (const Case& c : cases) {
        FakeModelConfig config;
        config.fDisplacementScale = c.fProposed;
        Make(config);
        ASSERT_TRUE(db->Open(nullptr, nullptr));
        EXPECT_EQ(c.dRecorded, db->GetDisplacementScaleFactor(qmdbtest::kDisplacement));
    }
    db->SetDisplacementScaleFactor(3.0, qmdbtest::kDisplacement, QM_UNDEFINED_RESULT_ID);
    db->SetDisplacementScaleFactor(4.0, 8, QM_UNDEFINED_RESULT_ID);
    EXPECT_EQ(3.0, db->GetDisplacementScaleFactor(qmdbtest::kDisplacement));
    EXPECT_EQ(4.0, db->GetDisplacementScaleFactor(8));
    db->ClearDisplacementScaleFactors();
    EXPECT_EQ(DBL_MAX, db->GetDisplacementScaleFactor(8));
}

TEST_F(DatabaseFixture, CreateVectorResultChecksEveryModelFirst)
{
    Make();
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    QMDataState* pState = AddState(1, {{1, 0}, {2, 0}});
    QMDataFEMModel* pFirst = pState->GetFEMModel(0);
    qdl::ref<QMDataDisplacements> displacements(new QMDataDisplacements);
    QMFEMResultSpec request;
    request.SetFEMGeometry(pFirst->GetGeometry());
    request.SetResultID(qmdbtest::kDisplacement);
    ASSERT_TRUE(pFake->GetDisplacementResult(request, displacements.p(), nullptr, nullptr));
    pFirst->AddDisplacements(displacements.p());

    qdltest::CaptureLogger log("zek.qdl.unstruct");
    EXPECT_FALSE(db->CreateVectorResult(qmdbtest::kDisplacement, false, false));  // model 2 lacks it
    EXPECT_TRUE(Has(log.messages(), "Error creating vector result."));
    EXPECT_EQ(0, pFirst->GetNumVectorResults());
    EXPECT_EQ(1, pFirst->GetNumDisplacements());
    EXPECT_EQ(1, db->GetMetaData()->GetResultInfos(QM_RESTYPE_VECTOR)->GetSize());

    pState->RemoveFEMModel(1);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(db->CreateVectorResult(qmdbtest::kDisplacement, true, false));
    EXPECT_EQ(1, pFirst->GetNumVectorResults());
    const QMDataResultInfoINPArray* pVectorInfos = db->GetMetaData()->GetResultInfos(QM_RESTYPE_VECTOR);
    EXPECT_EQ(2, pVectorInfos->GetSize());  // the repeat replaced its info
    EXPECT_EQ(QM_RESTYPE_VECTOR, pVectorInfos->GetByID(qmdbtest::kDisplacement)->m_resultType);
    EXPECT_TRUE(db->CreateVectorResult(qmdbtest::kDisplacement, false, true));
    EXPECT_EQ(0, pFirst->GetNumDisplacements());
    EXPECT_EQ(0, db->GetMetaData()->GetResultInfos(QM_RESTYPE_DISPLACEMENT)->GetSize());
}

} // namespace test_QMODatabase
