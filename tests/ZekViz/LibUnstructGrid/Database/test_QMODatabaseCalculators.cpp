// The database's result calculators: the manager built by Open, calculators
// added, recreated and deleted by init string, their parameters, and their
// runs in AddState, with the fake calculator over the fake interface.
#include "QMODataFEMGeometry.h"
#include "QMODataScalarResult.h"
#include "QMODataVectorResult.h"
#include "QMODatabase.h"
#include "QMODatabaseMetaData.h"
#include "QMOFEMGeometrySpec.h"
#include "qdlTestSupport.h"
#include "qmFakeResultCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_QMODatabaseCalculators {

using qmdbtest::FakeCalculatorConfig;
using qmdbtest::FakeCalculatorFactory;
using qmdbtest::FakeDataInterface;

// Result ID that the first fitting calculator gets for its output. Calculators created later take
// the following numbers, so after Open with one registered calculator, the first Create yields
// kFirst + 1 and the second kFirst + 2.
const int kFirst = 4242000;

// Compares whole messages, so a text with a varying part, such as a measured time, needs a prefix
// search instead.
bool Has(const std::vector<std::string>& messages, const std::string& s)
{
    return std::find(messages.begin(), messages.end(), s) != messages.end();
}

// The tests use this count to see the stale-object set from outside: a result held by its model
// alone counts 1, and one that has been marked stale counts 2. The raw pointer parameter adds no
// reference of its own.
int Count(const QMRefCountClass* p) { return QMRefCountClass::GetRefCount(p); }

// A database (ID 3) on the fake interface with a registry.
struct CalculatorFixture : ::testing::Test {
    // Must stay declared before db, whose initializer uses it: members are initialized in
    // declaration order. The tests keep this pointer to count the reads that reach the interface.
    FakeDataInterface* pFake = new FakeDataInterface;
    qdl::ref<QMDatabase> db{new QMDatabase(pFake)};
    qdl::ref<QMResultCalculatorRegistry> registry{new QMResultCalculatorRegistry};

    void SetUp() override { db->SetID(3); }
    // Returns a raw pointer although the local reference ends with the function: the registry's
    // hold on the factory keeps it alive. The config comes by value, so setting the ID leaves the
    // caller's copy alone.
    FakeCalculatorFactory* Register(const std::wstring& sID, FakeCalculatorConfig config = FakeCalculatorConfig())
    {
        config.sCalculatorID = sID;
        qdl::ref<FakeCalculatorFactory> factory(new FakeCalculatorFactory(config));
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // would not compile in a function that returns a pointer.
        EXPECT_TRUE(registry->registerCalculator(qdl::String(sID.c_str()), factory.p()));
        return factory.p();
    }
    // The registry has to be set before the database is opened, since opening is what builds the
    // manager from it. At least one fitting calculator must be registered by then, or the last
    // assertion fails. A failed ASSERT leaves this helper but not the calling test.
    void Open()
    {
        db->SetResultCalculatorRegistry(registry.p());
        ASSERT_TRUE(db->Open(nullptr, nullptr));
        ASSERT_TRUE(db->GetResultCalculatorManager());
    }
    bool Create(const wchar_t* szID, const wchar_t* szIDString, const wchar_t* szInit, QMString* psError = nullptr)
    {
        // Stands in when the caller passes no error string, so the database gets a valid pointer
        // either way.
        QMString sError;
        return db->CreateResultCalculator(QMString(szID), QMString(szIDString), QMString(szInit),
                                          psError ? psError : &sError);
    }
    // States 1 and 2, each with FEM model 1 on geometry 0.
    void LoadModels()
    {
        // One geometry, read once from the fake, is shared by both models. The states are appended
        // directly instead of through AddState, so no calculator runs and the models hold just the
        // results a test adds.
        qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
        QMFEMGeometrySpec request;
        request.SetGeometryID(0);
        ASSERT_TRUE(pFake->GetGeometry(request, geometry.p(), nullptr, nullptr));
        for (int s = 1; s <= 2; ++s) {
            qdl::ref<QMDataState> state(new QMDataState);
            state->SetID(s);
            qdl::ref<QMDataFEMModel> model(new QMDataFEMModel);
            model->SetID(1);
            model->SetGeometry(geometry.p());
            state->AddFEMModel(model.p());
            db->AppendState(state.p());
        }
    }
    // A vector and a scalar result with the identity in every loaded model.
    void AddResults(const QMResultID& id, std::vector<QMDataVectorResult*>* papVectors,
                    std::vector<QMDataScalarResult*>* papScalars)
    {
        // Walks by state index, not state ID: entry 0 of the output lists belongs to state 1,
        // entry 1 to state 2. The pointers handed back own nothing and stay valid only while
        // something else, such as the model, holds the results.
        for (int s = 0; s < db->GetNumStates(); ++s) {
            QMDataFEMModel* pModel = db->GetState(s)->GetFEMModel(0);
            QMDataVectorResult* pVector = new QMDataVectorResult;
            pVector->SetResultID(id);
            pModel->AddVectorResult(pVector);
            papVectors->push_back(pVector);
            QMDataScalarResult* pScalar = new QMDataScalarResult;
            // The scalar gets the same identity as the vector, so a test can tell whether an
            // operation goes by result type as well as by ID.
            pScalar->SetResultID(id);
            pModel->AddScalarResult(pScalar);
            papScalars->push_back(pScalar);
        }
    }
};

TEST_F(CalculatorFixture, OpenBuildsTheManagerOfTheCalculatorsThatFit)
{
    FakeCalculatorConfig absentInput;
    // The fake interface offers no vector 99, so this calculator lacks its input and is left out.
    // It also uses up no number: Length still gets kFirst.
    absentInput.inputs = {{QM_RESTYPE_VECTOR, 99}};
    Register(L"Absent", absentInput);
    Register(L"Length");
    Open();
    EXPECT_EQ(1u, db->GetResultCalculatorManager()->calculatorCount());
    const QMDataResultInfo* pInfo = db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kFirst);
    ASSERT_TRUE(pInfo);
    EXPECT_TRUE(pInfo->GetCalculatorID() == QMString(L"Length"));

    // Every Open builds a new one: a calculator added since is gone.
    ASSERT_TRUE(Create(L"Length", L"extra", L""));
    // The registry stays set across Close, so the second Open can fill its manager without another
    // SetResultCalculatorRegistry.
    db->Close();
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    EXPECT_EQ(1u, db->GetResultCalculatorManager()->calculatorCount());
    EXPECT_EQ(nullptr, db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kFirst + 1));

    // Reading the meta data again keeps the calculators and lists their results.
    ASSERT_TRUE(Create(L"Length", L"kept", L""));
    // Numbering began anew with the manager of the second Open, so "kept" has the kFirst + 1 that
    // "extra" had before. Unlike Open, this call leaves the manager in place, hence two
    // calculators.
    ASSERT_TRUE(db->UpdateMetaData(nullptr, nullptr));
    EXPECT_EQ(2u, db->GetResultCalculatorManager()->calculatorCount());
    EXPECT_TRUE(db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kFirst));
    EXPECT_TRUE(db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kFirst + 1));

    // Without a registry, or with an empty one, there is none.
    for (QMResultCalculatorRegistry* pRegistry : {static_cast<QMResultCalculatorRegistry*>(nullptr),
                                                  new QMResultCalculatorRegistry}) {
        db->Close();
        db->SetResultCalculatorRegistry(pRegistry);
        // Having no calculators is no error: opening succeeds and just leaves the manager null.
        ASSERT_TRUE(db->Open(nullptr, nullptr));
        EXPECT_EQ(nullptr, db->GetResultCalculatorManager());
    }
}

TEST_F(CalculatorFixture, CreateResultCalculator)
{
    // Opened directly, because the fixture's Open would insist on a manager and no registry is set
    // yet.
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    {
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        EXPECT_FALSE(Create(L"Length", L"a", L""));
        EXPECT_TRUE(Has(log.messages(), "No result calculators available"));
    }
    // Registering alone would not help the open database: the manager comes into being on the next
    // Open.
    db->Close();
    Register(L"Length");
    Open();
    // Taken after Open, so it already includes the result kFirst of the populated calculator. Only
    // "twice" may add to it below.
    const int iNumScalars = db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetSize();
    ASSERT_TRUE(Create(L"Length", L"twice", L"scale=2"));
    const QMDataResultInfo* pInfo = db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetByID(kFirst + 1);
    ASSERT_TRUE(pInfo);
    EXPECT_TRUE(pInfo->GetIDString() == QMString(L"twice"));

    QMString sError;
    EXPECT_FALSE(Create(L"Length", L"bad", L"nonsense", &sError));
    EXPECT_TRUE(sError == QMString(L"Unknown init string nonsense"));
    // The refused init string must leave no entry behind: the one extra info is that of "twice".
    EXPECT_EQ(iNumScalars + 1, db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR)->GetSize());

    // A registry dropped after Open knows no calculator any more.
    db->SetResultCalculatorRegistry(nullptr);
    EXPECT_FALSE(Create(L"Length", L"late", L""));
}

// Two calculators of one kind are present: the one from Open with result kFirst and "v" with
// kFirst + 1. Recreating "v" may touch vectors with kFirst + 1 and nothing else, in both states.
TEST_F(CalculatorFixture, RecreateMarksTheResultsOfItsTypeStaleInEveryModel)
{
    FakeCalculatorConfig vector;
    vector.outputType = QM_RESTYPE_VECTOR;
    Register(L"Vec", vector);
    Open();
    ASSERT_TRUE(Create(L"Vec", L"v", L""));
    LoadModels();
    std::vector<QMDataVectorResult*> apVectors, apOthers;
    std::vector<QMDataScalarResult*> apScalars, apIgnored;
    AddResults(QMResultID(kFirst + 1, -1), &apVectors, &apScalars);
    AddResults(QMResultID(kFirst, -1), &apOthers, &apIgnored);

    QMString sError;
    ASSERT_TRUE(db->RecreateResultCalculator(QMString(L"Vec"), QMString(L"v"), QMString(L"scale=2"), &sError));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(2, Count(apVectors[i]));  // the model and the stale-object set
        // Same ID as the recreated result but another type, so the model remains its sole holder.
        EXPECT_EQ(1, Count(apScalars[i]));
        EXPECT_EQ(1, Count(apOthers[i]));
    }
    // A populated entry has a blank ID string: it is found all the same.
    ASSERT_TRUE(db->RecreateResultCalculator(QMString(L"Vec"), QMString(L""), QMString(L""), &sError));
    // Was 1 after the first recreation; the blank ID string now selects the calculator from Open,
    // whose result is kFirst.
    EXPECT_EQ(2, Count(apOthers[0]));
    EXPECT_FALSE(db->RecreateResultCalculator(QMString(L"Vec"), QMString(L"none"), QMString(L""), &sError));
}

// The IDs are kFirst for the calculator from Open, kFirst + 1 for "a" and kFirst + 2 for "b".
// Deleting "a" does not renumber "b", which the removal by ID further down relies on.
TEST_F(CalculatorFixture, DeleteResultCalculatorRemovesItsResultInfo)
{
    Register(L"Length");
    Open();
    ASSERT_TRUE(Create(L"Length", L"a", L""));
    ASSERT_TRUE(Create(L"Length", L"b", L""));
    // Fetched once and read again after the deletion, so the test also relies on the array being
    // changed in place.
    QMDataResultInfoINPArray* pScalars = db->GetMetaData()->GetResultInfos(QM_RESTYPE_SCALAR);
    EXPECT_TRUE(db->DeleteResultCalculator(QMString(L"Length"), QMString(L"a")));
    EXPECT_EQ(nullptr, pScalars->GetByID(kFirst + 1));
    EXPECT_EQ(2u, db->GetResultCalculatorManager()->calculatorCount());
    EXPECT_FALSE(db->DeleteResultCalculator(QMString(L"Length"), QMString(L"a")));

    // An entry whose info is gone: the calculator goes, the answer is false.
    pScalars->RemoveByID(kFirst + 2);
    EXPECT_FALSE(db->DeleteResultCalculator(QMString(L"Length"), QMString(L"b")));
    EXPECT_EQ(1u, db->GetResultCalculatorManager()->calculatorCount());
}

TEST_F(CalculatorFixture, RecreateAndDeleteWithoutAManager)
{
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    QMString sError;
    // Has to exist before the two calls, as it collects the assertions they raise. Each call
    // raises one, which gives the count of 2.
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(db->RecreateResultCalculator(QMString(L"Length"), QMString(L""), QMString(L""), &sError));
    EXPECT_FALSE(db->DeleteResultCalculator(QMString(L"Length"), QMString(L"")));
    EXPECT_EQ(2u, asserts.count());
    EXPECT_TRUE(asserts.saw("m_compatibleResCalcs.notNull()"));
}

TEST_F(CalculatorFixture, AcceptedParametersMakeTheResultStale)
{
    Register(L"Length");
    Open();
    LoadModels();
    std::vector<QMDataVectorResult*> apVectors;
    std::vector<QMDataScalarResult*> apScalars;
    AddResults(QMResultID(kFirst, -1), &apVectors, &apScalars);

    QMResultCalculatorParams params;
    ASSERT_TRUE(db->GetResultCalculatorParams(QM_RESTYPE_SCALAR, kFirst, &params));
    EXPECT_EQ(1.0, params.value(qdl::String("scale")).getDouble());
    params.setValue(qdl::String("scale"), qdl::Variant(4.0));
    ASSERT_TRUE(db->SetResultCalculatorParams(QM_RESTYPE_SCALAR, kFirst, params));
    EXPECT_EQ(2, Count(apScalars[0]));
    EXPECT_EQ(2, Count(apScalars[1]));
    EXPECT_EQ(1, Count(apVectors[0]));
    // A separate object, so that the 4.0 comes from the database and not from the params set
    // above.
    QMResultCalculatorParams read;
    ASSERT_TRUE(db->GetResultCalculatorParams(QM_RESTYPE_SCALAR, kFirst, &read));
    EXPECT_EQ(4.0, read.value(qdl::String("scale")).getDouble());

    // Refused parameters change nothing and are logged.
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    params.setValue(qdl::String("scale"), qdl::Variant(-1.0));
    EXPECT_FALSE(db->SetResultCalculatorParams(QM_RESTYPE_SCALAR, kFirst, params));
    EXPECT_TRUE(Has(log.messages(), "Failed to set calculator parameters for calculator with result 'Velocity length'"));
    // The refused -1.0 must not have replaced the accepted 4.0.
    ASSERT_TRUE(db->GetResultCalculatorParams(QM_RESTYPE_SCALAR, kFirst, &read));
    EXPECT_EQ(4.0, read.value(qdl::String("scale")).getDouble());
}

// Without a manager, without an entry for the result ID and for another
// type the parameter operations report and give false.
TEST_F(CalculatorFixture, ParameterOperationsRefuseWhatNoCalculatorProduces)
{
    struct Case {
        const char* szName;
        bool bRegistry;
        QMFEMResultType type;
        int iResultID;
        const char* szAssert;
    };
    const Case cases[] = {
        {"no manager", false, QM_RESTYPE_SCALAR, kFirst, "m_compatibleResCalcs.notNull()"},
        {"no entry", true, QM_RESTYPE_SCALAR, kFirst + 7, "calcIdx < m_compatibleResCalcs->calculatorCount()"},
        {"other type", true, QM_RESTYPE_VECTOR, kFirst, "calculator->outputResultType() == resultType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh registry each round keeps the Length of an earlier round out. In the first case
        // it stays empty, so Open builds no manager.
        registry = new QMResultCalculatorRegistry;
        if (c.bRegistry) Register(L"Length");
        db->Close();
        db->SetResultCalculatorRegistry(registry.p());
        ASSERT_TRUE(db->Open(nullptr, nullptr));
        QMResultCalculatorParams params;
        params.setValue(qdl::String("scale"), qdl::Variant(2.0));
        // Created inside the loop so that the count starts at zero each round: one assertion from
        // Set and one from Get.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(db->SetResultCalculatorParams(c.type, c.iResultID, params));
        EXPECT_FALSE(db->GetResultCalculatorParams(c.type, c.iResultID, &params));
        EXPECT_EQ(2u, asserts.count());
        EXPECT_TRUE(asserts.saw(c.szAssert));
    }
}

// AddState: a requested calculated result is computed from its inputs.

const QMDataScalarResult* LengthResult(QMDatabase& db, int iStateID)
{
    // Looks up by state ID, not index. Gives null when the model is not loaded and also when the
    // result has not been computed, so callers check before use.
    const QMDataFEMModel* pModel = db.GetFEMModel(iStateID, 1);
    return pModel ? pModel->GetScalarResultByID(QMResultID(kFirst, -1)) : nullptr;
}

// The calculator's vector input is read though the caller listed no vector: a list that is present
// but empty is enough. Compare the test below that leaves the list out.
TEST_F(CalculatorFixture, AddStateReadsTheInputsAndRunsTheCalculatorEachTime)
{
    FakeCalculatorFactory* pFactory = Register(L"Length");
    Open();
    QMResultIDArray aScalars, aVectors;  // the vector list is there, empty
    aScalars.Append(QMResultID(kFirst, -1));
    aScalars.Append(QMResultID(qmdbtest::kScalarNodes, -1));
    QMStateSpec spec;
    spec.pScalarResultIDs = &aScalars;
    spec.pVectorResultIDs = &aVectors;

    qdltest::CaptureLogger log("zek.qdl.unstruct");
    ASSERT_TRUE(db->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(1, pFake->Calls("GetScalarResult"));  // the native scalar only
    EXPECT_EQ(1, pFake->Calls("GetVectorResult"));  // the calculator's input
    EXPECT_EQ(1, pFactory->Calculations());
    EXPECT_TRUE(pFactory->LastNodeAverageFlag());
    const QMDataScalarResult* pLength = LengthResult(*db, 1);
    ASSERT_TRUE(pLength);
    ASSERT_TRUE(pLength->GetPart(0));
    // The default scale is 1, so the fake's value comes through unchanged.
    EXPECT_EQ(FakeDataInterface::Value(1, 2), pLength->GetPart(0)->GetValue(2));
    // Kept in one variable because the begin and end iterators below must belong to the same
    // container.
    const std::vector<std::string> messages = log.messages();
    EXPECT_TRUE(Has(messages, "Calculating result 'Velocity length' (resultId: 4242000)..."));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
        return m.rfind("Calculating result done. Time used: ", 0) == 0;
    }));

    // Nothing is read again, the calculator runs again, with the interface's flag.
    pFake->SetComputeNodeAverageData(false);
    ASSERT_TRUE(db->AddState(1, spec, false, nullptr, nullptr));
    // The vector read as an input stayed in the model, so the second run finds it there.
    EXPECT_EQ(1, pFake->Calls("GetVectorResult"));
    EXPECT_EQ(2, pFactory->Calculations());
    EXPECT_FALSE(pFactory->LastNodeAverageFlag());
}

TEST_F(CalculatorFixture, AStaleCalculatedResultLeavesTheStaleSetBeforeTheRun)
{
    FakeCalculatorFactory* pFactory = Register(L"Length");
    Open();
    QMResultIDArray aScalars, aVectors;
    aScalars.Append(QMResultID(kFirst, -1));
    QMStateSpec spec;
    spec.pScalarResultIDs = &aScalars;
    spec.pVectorResultIDs = &aVectors;
    ASSERT_TRUE(db->AddState(1, spec, false, nullptr, nullptr));

    QMResultCalculatorParams params;
    params.setValue(qdl::String("scale"), qdl::Variant(2.0));
    ASSERT_TRUE(db->SetResultCalculatorParams(QM_RESTYPE_SCALAR, kFirst, params));
    // Holds a reference across the next AddState, which may replace the result in the model.
    // Without it the later IsStale check could be handed a dangling pointer.
    qdl::ref<const QMDataScalarResult> old(LengthResult(*db, 1));
    ASSERT_TRUE(db->IsStale(old.p()));
    ASSERT_TRUE(db->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_FALSE(db->IsStale(old.p()));
    EXPECT_EQ(2, pFactory->Calculations());
    EXPECT_EQ(1, pFake->Calls("GetVectorResult"));  // the input was not stale
    // Looked up again rather than read through old, as the model may now hold another object. The
    // new scale of 2 doubles the value.
    EXPECT_EQ(2.0 * FakeDataInterface::Value(1, 2), LengthResult(*db, 1)->GetPart(0)->GetValue(2));
}

// A kind the caller did not ask for stays unrequested: the calculator runs on
// what the model holds and its failure is logged; the load goes on.
TEST_F(CalculatorFixture, InputsOfAnUnrequestedKindAreNeverRead)
{
    FakeCalculatorFactory* pFactory = Register(L"Length");
    Open();
    QMResultIDArray aScalars;
    aScalars.Append(QMResultID(kFirst, -1));
    QMStateSpec spec;
    // The vector list stays null, which unlike an empty list keeps the calculator's input from
    // being read.
    spec.pScalarResultIDs = &aScalars;

    qdltest::CaptureLogger log("zek.qdl.unstruct");
    // Succeeds even though the calculation fails; the failure shows in the factory's count, the
    // log and the absent result.
    EXPECT_TRUE(db->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(0, pFake->Calls("GetVectorResult"));
    EXPECT_EQ(1, pFactory->Failures());
    EXPECT_EQ(nullptr, LengthResult(*db, 1));
    EXPECT_TRUE(Has(log.messages(), "Error calculating result 'Velocity length' (resultId: 4242000)"));

    // Once the vector is in memory the same request computes the result.
    QMResultIDArray aVectors;
    aVectors.Append(QMResultID(qmdbtest::kVector, -1));
    QMStateSpec vectorSpec;
    vectorSpec.pVectorResultIDs = &aVectors;
    ASSERT_TRUE(db->AddState(1, vectorSpec, false, nullptr, nullptr));
    ASSERT_TRUE(db->AddState(1, spec, false, nullptr, nullptr));
    // The one read came from the explicit vector request; the scalar request after it used the
    // vector already in the model.
    EXPECT_EQ(1, pFake->Calls("GetVectorResult"));
    EXPECT_EQ(1, pFactory->Failures());
    EXPECT_TRUE(LengthResult(*db, 1));
}

} // namespace test_QMODatabaseCalculators
