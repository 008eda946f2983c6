// The calculator manager: population, result IDs, init-string calculators,
// the meta-data update and the split of a state request, with the fake
// calculator over the fake interface's meta data.
#include "QMODatabaseMetaData.h"
#include "QMOResultCalculatorManager.h"
#include "qdlTestSupport.h"
#include "qmFakeResultCalculator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test_QMOResultCalculatorManager {

using qmdbtest::FakeCalculatorConfig;
using qmdbtest::FakeCalculatorFactory;
using qmdbtest::FakeInit;

// Tests how the calculator manager turns registered factories into entries. The fixture fills meta
// data from the fake interface, a test registers fake factories under IDs, and the manager creates
// calculators from that registry, by population or from an init string. An entry joins a
// calculator, an ID string and a result ID. updateMetaData publishes the entries as result infos,
// and getRequiredCalculators uses the same result IDs to part what must be read from what must be
// computed. Checks go through the entries, error text, asserts and captured log. kFirst is the
// result ID a fresh manager gives its first entry.
const int kFirst = 4242000;

// (level, text) of every message.
std::vector<std::pair<int, std::string>> Events(qdltest::CaptureLogger& log)
{
    std::vector<std::pair<int, std::string>> v;
    // Reducing an event to level and ASCII text lets a test compare a whole log at once, so an
    // extra, missing or reordered message fails as well.
    for (const qdl::LogEvent& e : log.take()) v.emplace_back(e.level(), qdltest::ascii(e.message()));
    return v;
}

// googletest builds a new fixture object per test, so registry and manager start empty and the
// result IDs begin at kFirst again in each test.
struct CalculatorManagerFixture : ::testing::Test {
    qdl::ref<QMDatabaseMetaData> metaData{new QMDatabaseMetaData};
    qdl::ref<QMResultCalculatorRegistry> registry{new QMResultCalculatorRegistry};
    qdl::ref<QMResultCalculatorManager> manager{new QMResultCalculatorManager};

    void SetUp() override
    {
        // The fake lives only during SetUp; the tests work on the filled meta data alone. A fatal
        // ASSERT here makes googletest skip the test body, so no test runs on half-filled meta
        // data.
        qmdbtest::FakeDataInterface fake;
        ASSERT_TRUE(fake.GetMetaData(metaData.p(), nullptr, nullptr));
    }
    // Registers a fake factory under sID. The config is taken by value because its calculator ID
    // is overwritten with sID, so one config can serve several registrations. The returned pointer
    // carries no reference of its own: it stays good only while the registry holds the factory.
    FakeCalculatorFactory* Register(const std::wstring& sID, FakeCalculatorConfig config = FakeCalculatorConfig())
    {
        config.sCalculatorID = sID;
        qdl::ref<FakeCalculatorFactory> factory(new FakeCalculatorFactory(config));
        EXPECT_TRUE(registry->registerCalculator(qdl::String(sID.c_str()), factory.p()));
        return factory.p();
    }
    // The manager asserts and refuses when the error pointer is null, so a caller who doesn't want
    // the text gets a local string passed in its place.
    bool Add(const wchar_t* szID, const wchar_t* szIDString, const wchar_t* szInit, QMString* psError = nullptr)
    {
        QMString sError;
        return manager->addInitStringCalculator(QMString(szID), QMString(szIDString), QMString(szInit), *registry,
                                                *metaData, psError ? psError : &sError);
    }
    // Same arguments as Add, but the error text is dropped; only success or failure is visible to
    // the caller.
    bool Recreate(const wchar_t* szID, const wchar_t* szIDString, const wchar_t* szInit)
    {
        QMString sError;
        return manager->recreateInitStringCalculator(QMString(szID), QMString(szIDString), QMString(szInit), *registry,
                                                     *metaData, &sError);
    }
    // Lists the result IDs in entry order, which lets one comparison check count, order and IDs
    // together.
    std::vector<int> ResultIDs() const
    {
        std::vector<int> v;
        for (unsigned i = 0; i < manager->calculatorCount(); ++i) v.push_back(manager->calculatorResultId(i));
        return v;
    }
};

TEST_F(CalculatorManagerFixture, PopulationTakesTheCalculatorsThatFitAndLogsTheOthers)
{
    FakeCalculatorConfig silent, message, absentInput;
    silent.init = FakeInit::RefuseSilently;
    message.init = FakeInit::RefuseWithMessage;
    // No vector result 99 exists in the fake's meta data, so this calculator is turned away for
    // its input and not by its init setting.
    absentInput.inputs = {{QM_RESTYPE_VECTOR, 99}};
    Register(L"Silent", silent);
    Register(L"Message", message);
    Register(L"Length");
    Register(L"Absent", absentInput);

    qdltest::CaptureLogger log("zek.qdl.unstruct");
    manager->populateWithCompatibleResultCalculators(*registry, *metaData);
    ASSERT_EQ(1u, manager->calculatorCount());
    EXPECT_TRUE(manager->calculator(0)->calculatorId() == QMString(L"Length"));
    // Absent precedes Length in registry order, yet Length gets kFirst: a refused calculator uses
    // up no result ID.
    EXPECT_EQ(std::vector<int>{kFirst}, ResultIDs());
    // Registry order: Absent, Length, Message, Silent.
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "Ignoring incompatible result calculator, calculatorId: Absent"},
        {3, "Adding compatible result calculator, calculatorId: Length, resultName: Velocity length"},
        {1, "Error initializing result calculator, calculatorId: Message. Error 'Refused by its configuration'"},
        {3, "Ignoring incompatible result calculator, calculatorId: Silent"}};
    // A refusal with an error text is logged at level 1 together with that text; a refusal without
    // one is logged at level 3 as merely incompatible.
    EXPECT_EQ(expected, Events(log));
}

TEST_F(CalculatorManagerFixture, ResultIDsAreNeverHandedOutTwice)
{
    Register(L"A");
    Register(L"B");
    manager->populateWithCompatibleResultCalculators(*registry, *metaData);
    EXPECT_EQ((std::vector<int>{kFirst, kFirst + 1}), ResultIDs());
    // A second population replaces the entries instead of adding to them, and the ID counter runs
    // on: 4242000 and 4242001 are gone, 4242002 and 4242003 take their place.
    manager->populateWithCompatibleResultCalculators(*registry, *metaData);
    EXPECT_EQ((std::vector<int>{kFirst + 2, kFirst + 3}), ResultIDs());

    EXPECT_TRUE(Add(L"A", L"a1", L""));
    // The first a1 got kFirst + 4. Removing it doesn't give the number back, so the same
    // calculator and ID string come back as kFirst + 5.
    EXPECT_TRUE(manager->removeInitStringCalculator(QMString(L"A"), QMString(L"a1")));
    EXPECT_TRUE(Add(L"A", L"a1", L""));
    EXPECT_EQ((std::vector<int>{kFirst + 2, kFirst + 3, kFirst + 5}), ResultIDs());

    EXPECT_EQ(2u, manager->calculatorIndex(kFirst + 5));
    // kFirst was given out once but its entry fell to the second population. A result ID without
    // an entry yields -1 converted to unsigned, so callers must compare with that value before
    // using it as an index.
    EXPECT_EQ(static_cast<unsigned>(-1), manager->calculatorIndex(kFirst));
    EXPECT_EQ(static_cast<unsigned>(-1), manager->calculatorIndex(-1));
    qdltest::ExpectAsserts asserts;
    // Three entries exist, so index 3 is the first one outside: the manager asserts and returns
    // null.
    EXPECT_EQ(nullptr, manager->calculator(3));
    EXPECT_TRUE(asserts.saw("index < m_calculatorArr.size()"));
}

// A calculator that initialises but declares what no result can be is
// reported, logged and not taken, by the population and by an init string.
TEST_F(CalculatorManagerFixture, DeclarationChecksRefuseACalculator)
{
    struct Case {
        const char* szName;
        QMFEMResultType outputType;
        QMFEMResultMappingType mapping;
        std::vector<QMResultCalculatorInput> inputs;
        const char* szCheck;
    };
    const char* szType = "calcResultType == QM_RESTYPE_SCALAR || calcResultType == QM_RESTYPE_VECTOR || "
                         "calcResultType == QM_RESTYPE_TENSOR || calcResultType == QM_RESTYPE_DISPLACEMENT";
    const char* szInput = "inputResultType == QM_RESTYPE_SCALAR || inputResultType == QM_RESTYPE_VECTOR || "
                          "inputResultType == QM_RESTYPE_TENSOR || inputResultType == QM_RESTYPE_DISPLACEMENT";
    const std::vector<QMResultCalculatorInput> vector{{QM_RESTYPE_VECTOR, qmdbtest::kVector}};
    // Each row breaks one declaration and names the assert text expected for it. The last row puts
    // a good input before the bad one, so the check has to look beyond the first input.
    const Case cases[] = {
        {"mapping 99", QM_RESTYPE_SCALAR, QMFEM_RESMAPPING_UNKNOWN, vector, "calcResultMapping != QMFEM_RESMAPPING_UNKNOWN"},
        {"visibility output", QM_RESTYPE_VISIBILITY, QMFEM_RESMAPPING_NODES, vector, szType},
        {"element output", QM_RESTYPE_ELEMENT, QMFEM_RESMAPPING_NODES, vector, szType},
        {"no inputs", QM_RESTYPE_SCALAR, QMFEM_RESMAPPING_NODES, {}, "inputCount > 0"},
        {"visibility input", QM_RESTYPE_VECTOR, QMFEM_RESMAPPING_NODES,
         {{QM_RESTYPE_VECTOR, qmdbtest::kVector}, {QM_RESTYPE_VISIBILITY, qmdbtest::kVisibility}}, szInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Odd is registered anew for each row, and the registry refuses an ID it already holds;
        // without a new registry, Register would fail from the second row on.
        registry = new QMResultCalculatorRegistry;
        manager = new QMResultCalculatorManager;
        FakeCalculatorConfig config;
        config.outputType = c.outputType;
        config.mapping = c.mapping;
        config.inputs = c.inputs;
        Register(L"Odd", config);
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        qdltest::ExpectAsserts asserts;
        manager->populateWithCompatibleResultCalculators(*registry, *metaData);
        EXPECT_FALSE(Add(L"Odd", L"", L""));
        EXPECT_EQ(0u, manager->calculatorCount());
        // One assert comes from the population and one from Add, so both ways in run the same
        // declaration check.
        EXPECT_EQ(2u, asserts.count());
        EXPECT_TRUE(asserts.saw(c.szCheck));
        // The text of the failed check doubles as the error text of the log message, so rewording
        // a condition in the manager changes the log and breaks this test.
        const std::string sError = std::string("Error initializing result calculator, calculatorId: Odd. Error '") +
                                   c.szCheck + "'";
        EXPECT_EQ((std::vector<std::pair<int, std::string>>{{1, sError}, {1, sError}}), Events(log));
    }
}

TEST_F(CalculatorManagerFixture, InitStringCalculatorsAndTheirIDStrings)
{
    FakeCalculatorConfig own;
    own.sOwnIDString = L"X";
    Register(L"Length");
    Register(L"Own", own);

    // A blank resultIdString takes any ID string; "X" only "X".
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    // Entry 0 is stored under the ID string "any" although the calculator itself names none; the
    // check on resultIdString further down shows that the calculator's own string stays empty.
    EXPECT_TRUE(Add(L"Length", L"any", L"scale=2"));
    EXPECT_TRUE(Add(L"Own", L"X", L""));
    EXPECT_FALSE(Add(L"Own", L"Y", L""));
    // An unregistered calculator ID is refused without a log message: six Add calls lead to just
    // five expected events.
    EXPECT_FALSE(Add(L"Unknown", L"X", L""));
    QMString sError;
    // The calculator's own error text reaches the caller through the error argument. Here it is
    // logged at level 2, while the population logs an initialization error at level 1.
    EXPECT_FALSE(Add(L"Length", L"bad", L"fail", &sError));
    EXPECT_TRUE(sError == QMString(L"Unknown init string fail"));
    EXPECT_FALSE(Add(L"Length", L"no", L"refuse"));
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "Adding result calculator, calculatorId: Length, resultName: Velocity length, idString: any"},
        {3, "Adding result calculator, calculatorId: Own, resultName: Velocity length, idString: X"},
        {1, "Ignoring calculator Own: Calculator sets a different resultIdString than the one in initOptions. "
            "'X' != 'Y'"},
        {2, "Error initializing result calculator, calculatorId: Length. Error 'Unknown init string fail'"},
        {3, "Ignoring incompatible result calculator, calculatorId: Length"}};
    EXPECT_EQ(expected, Events(log));
    ASSERT_EQ(2u, manager->calculatorCount());
    EXPECT_TRUE(manager->calculator(0)->resultIdString().IsEmpty());

    // Both calls would succeed with a valid error pointer, since Length is registered and "any"
    // names an existing entry. The null pointer alone makes them assert and return false, and the
    // entry count stays at 2.
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(manager->addInitStringCalculator(QMString(L"Length"), QMString(L"x"), QMString(L""), *registry,
                                                  *metaData, nullptr));
    EXPECT_FALSE(manager->recreateInitStringCalculator(QMString(L"Length"), QMString(L"any"), QMString(L""),
                                                       *registry, *metaData, nullptr));
    EXPECT_EQ(2u, asserts.count());
    EXPECT_TRUE(asserts.saw("errorMessage"));
    EXPECT_EQ(2u, manager->calculatorCount());
}

TEST_F(CalculatorManagerFixture, RecreateKeepsTheEntryAndRemoveTakesTheFirstMatch)
{
    Register(L"Length");
    ASSERT_TRUE(Add(L"Length", L"s1", L"scale=2"));
    ASSERT_TRUE(Add(L"Length", L"s2", L""));
    // The ID string s1 is now in use twice, at index 0 and index 2; adding doesn't refuse the
    // duplicate. Later look-ups by s1 therefore depend on entry order.
    ASSERT_TRUE(Add(L"Length", L"s1", L""));
    const QMResultCalculator* pOld = manager->calculator(0);

    qdltest::CaptureLogger log("zek.qdl.unstruct");
    // Recreating makes a new calculator with the new init string but keeps index and result ID, so
    // IDs already published in the meta data stay usable. Of the two s1 entries the first is
    // taken, as the single log message and the changed scale of entry 0 show.
    ASSERT_TRUE(Recreate(L"Length", L"s1", L"scale=3"));
    EXPECT_NE(pOld, manager->calculator(0));
    EXPECT_EQ((std::vector<int>{kFirst, kFirst + 1, kFirst + 2}), ResultIDs());
    QMResultCalculatorParams params;
    ASSERT_TRUE(manager->calculator(0)->getParams(&params));
    EXPECT_EQ(3.0, params.value(qdl::String("scale")).getDouble());
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{
                  {3, "Recreating result calculator, calculatorId: Length, resultName: Velocity length, idString: s1"}}),
              Events(log));

    // Failures leave the entry's calculator as it was.
    const QMResultCalculator* pKept = manager->calculator(0);
    // Three ways to fail: the new calculator refuses its init string, the ID string has no entry,
    // the calculator ID has no entry. In the first case the old calculator must survive, so it may
    // be replaced only once the new one is ready.
    EXPECT_FALSE(Recreate(L"Length", L"s1", L"fail"));
    EXPECT_FALSE(Recreate(L"Length", L"s3", L""));
    EXPECT_FALSE(Recreate(L"Other", L"s1", L""));
    EXPECT_EQ(pKept, manager->calculator(0));

    // Of the entries at index 0 and 2 that match s1, the first goes. What remains is kFirst + 1
    // (s2) and kFirst + 2 (the second s1), with unchanged result IDs.
    EXPECT_TRUE(manager->removeInitStringCalculator(QMString(L"Length"), QMString(L"s1")));
    EXPECT_EQ((std::vector<int>{kFirst + 1, kFirst + 2}), ResultIDs());
    EXPECT_FALSE(manager->removeInitStringCalculator(QMString(L"Length"), QMString(L"s3")));
    EXPECT_FALSE(manager->removeInitStringCalculator(QMString(L"Other"), QMString(L"s2")));
}

TEST_F(CalculatorManagerFixture, UpdateMetaDataPublishesEachEntry)
{
    FakeCalculatorConfig vector;
    vector.outputType = QM_RESTYPE_VECTOR;
    vector.mapping = QMFEM_RESMAPPING_ELEMENT;
    vector.sResultName = L"Doubled";
    Register(L"Length");
    Register(L"Vec", vector);
    // State 1 keeps a scalar list, state 2 none.
    QMIntArray aiScalars;
    aiScalars.Append(qmdbtest::kScalarNodes);
    metaData->GetStateInfos()->GetAt(0)->SetScalarResultIDs(&aiScalars);
    // An info under the ID the first entry gets is replaced.
    QMDataResultInfo* pOld = new QMDataResultInfo;
    pOld->SetID(kFirst);
    pOld->SetName(QMString(L"Old"));
    metaData->GetResultInfos(QM_RESTYPE_SCALAR)->Add(pOld);
    // The count already includes the Old info, which matters for the sum checked after the update.
    const int iNumScalars = metaData->GetResultInfos(QM_RESTYPE_SCALAR)->GetSize();

    ASSERT_TRUE(Add(L"Length", L"len", L""));
    ASSERT_TRUE(Add(L"Vec", L"", L""));
    ASSERT_TRUE(Add(L"Length", L"len2", L""));
    // Running the update twice proves that it can be repeated: the second pass must leave neither
    // a second info nor a second ID in a state's list.
    manager->updateMetaData(metaData.p());
    manager->updateMetaData(metaData.p());

    const QMDataResultInfoINPArray* pScalars = metaData->GetResultInfos(QM_RESTYPE_SCALAR);
    // Two scalar entries are published, but kFirst takes the place of Old and only kFirst + 2 is
    // added, hence plus one.
    EXPECT_EQ(iNumScalars + 1, pScalars->GetSize());
    const QMDataResultInfo* pInfo = pScalars->GetByID(kFirst);
    ASSERT_TRUE(pInfo);
    EXPECT_TRUE(pInfo->GetName() == QMString(L"Velocity length"));
    EXPECT_TRUE(pInfo->GetIDString() == QMString(L"len"));
    EXPECT_TRUE(pInfo->GetCalculatorID() == QMString(L"Length"));
    EXPECT_EQ(QM_RESTYPE_SCALAR, pInfo->m_resultType);
    EXPECT_EQ(QMFEM_RESMAPPING_NODES, pInfo->m_mapping);
    const QMDataResultInfo* pVector = metaData->GetResultInfos(QM_RESTYPE_VECTOR)->GetByID(kFirst + 1);
    ASSERT_TRUE(pVector);
    EXPECT_EQ(QM_RESTYPE_VECTOR, pVector->m_resultType);
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT, pVector->m_mapping);
    EXPECT_TRUE(pVector->GetCalculatorID() == QMString(L"Vec"));

    // Only the new scalar ID reaches the kept list, once.
    const QMIntArray* paiKept = metaData->GetStateInfos()->GetAt(0)->GetScalarResultIDs();
    ASSERT_TRUE(paiKept);
    ASSERT_EQ(2, paiKept->GetNumItems());
    // The list held kScalarNodes and gains kFirst + 2 behind it. kFirst is left out because an
    // info with that ID was there before the update.
    EXPECT_EQ(kFirst + 2, paiKept->Get(1));
    // A state without a list for a result type keeps none: the update extends existing lists and
    // doesn't create one, neither for vectors in state 1 nor for scalars in state 2.
    EXPECT_EQ(nullptr, metaData->GetStateInfos()->GetAt(0)->GetVectorResultIDs());
    EXPECT_EQ(nullptr, metaData->GetStateInfos()->GetAt(1)->GetScalarResultIDs());

    qdltest::ExpectAsserts asserts;
    manager->updateMetaData(nullptr);
    EXPECT_TRUE(asserts.saw("metaData"));
}

std::vector<std::pair<int, int>> Pairs(const QMResultIDArray& a)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.emplace_back(a.Get(i).iID, a.Get(i).iSectionID);
    return v;
}

std::vector<int> Ints(const QMIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a.Get(i));
    return v;
}

TEST_F(CalculatorManagerFixture, RequiredCalculatorsSplitAStateRequest)
{
    // kFirst: the vector's length; kFirst + 1: from the vector and the
    // displacements; kFirst + 2: from kFirst's result and the nodal scalar.
    FakeCalculatorConfig two, chained;
    two.inputs = {{QM_RESTYPE_DISPLACEMENT, qmdbtest::kDisplacement}, {QM_RESTYPE_VECTOR, qmdbtest::kVector}};
    Register(L"Length");
    Register(L"Two", two);
    ASSERT_TRUE(Add(L"Length", L"a", L""));
    ASSERT_TRUE(Add(L"Two", L"b", L""));
    // Publishing first puts kFirst into the meta data as a scalar result. Chained names it as an
    // input, and a calculator whose input is absent there is refused.
    manager->updateMetaData(metaData.p());
    chained.inputs = {{QM_RESTYPE_SCALAR, kFirst}, {QM_RESTYPE_SCALAR, qmdbtest::kScalarNodes}};
    Register(L"Chained", chained);
    ASSERT_TRUE(Add(L"Chained", L"c", L""));

    QMResultIDArray aScalars;
    // The request names the chained result before the one it depends on, so the order of the
    // calculators checked below can't stem from the order of the request.
    for (const QMResultID& id : {QMResultID(kFirst + 2, -1), QMResultID(qmdbtest::kScalarElements, -1),
                                 QMResultID(kFirst + 1, 2), QMResultID(kFirst, -1)})
        aScalars.Append(id);
    QMIntArray aiDisplacements;
    aiDisplacements.Append(qmdbtest::kDisplacement);
    QMStateSpec spec;
    spec.pScalarResultIDs = &aScalars;
    spec.paiDisplacementIDs = &aiDisplacements;

    QMRequiredResultIDs native;
    std::vector<QMResultCalculatorManager::CalculatorInvokation> calculators;
    manager->getRequiredCalculators(spec, &native, &calculators);
    // Requested native items first, then the inputs in entry order, each once;
    // a calculated input is never native.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{qmdbtest::kScalarElements, -1}, {qmdbtest::kScalarNodes, -1}}),
              Pairs(native.scalarResultIDs));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{qmdbtest::kVector, -1}}), Pairs(native.vectorResultIDs));
    EXPECT_EQ(0, native.tensorResultIDs.GetNumItems());
    // The displacement is requested and is also an input of Two, yet it is listed once; likewise
    // kVector, which both Length and Two need.
    EXPECT_EQ(std::vector<int>{qmdbtest::kDisplacement}, Ints(native.displacementResultIDs));
    // Calculators come in entry order, so kFirst is computed before kFirst + 2 reads it. The
    // section is -1 for each of them, even for kFirst + 1, which was requested for section 2.
    ASSERT_EQ(3u, calculators.size());
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(manager->calculator(i), calculators[i].calculator.p());
        EXPECT_TRUE(calculators[i].resultId == QMResultID(kFirst + static_cast<int>(i), -1));
    }

    // Nothing requested: nothing to read, nothing to run.
    QMRequiredResultIDs none;
    // The vector still holds the three invocations of the first call and must be emptied for the
    // check to mean anything.
    calculators.clear();
    manager->getRequiredCalculators(QMStateSpec(), &none, &calculators);
    EXPECT_EQ(0, none.scalarResultIDs.GetNumItems() + none.vectorResultIDs.GetNumItems() +
                     none.displacementResultIDs.GetNumItems());
    EXPECT_TRUE(calculators.empty());

    qdltest::ExpectAsserts asserts;
    // Both output pointers are checked in one call: the assert for the first doesn't keep the
    // second from being reported.
    manager->getRequiredCalculators(spec, nullptr, nullptr);
    EXPECT_TRUE(asserts.saw("allRequiredNativeResultIds"));
    EXPECT_TRUE(asserts.saw("requiredCalculators"));
}

} // namespace test_QMOResultCalculatorManager
