// The results in use, the stale-object markers and DeleteUnreferencedItems,
// on states loaded through the fake interface.
#include "QMODataDisplacements.h"
#include "QMODataFEMGeometry.h"
#include "QMODataScalarResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"
#include "QMODatabase.h"
#include "qdlTestRegex.h"
#include "qdlTestSupport.h"
#include "qmFakeDataInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_QMODatabaseUnreferenced {

using namespace qmdbtest;

// Loads two states with the same contents through a fake data interface and checks what
// DeleteUnreferencedItems removes from them. Lists registered under a user's address protect
// results, references held by a test protect states, and stale markers pick the victims once
// delete-all is switched off. The fixture builds a new database for every test, so registrations
// and markers do not carry over. Tests that read a state after a deletion must first hold a
// reference to it or switch delete-all off, because the lookups go back to the database.
bool Has(const std::vector<std::string>& messages, const std::string& s)
{
    return std::find(messages.begin(), messages.end(), s) != messages.end();
}

// Appends in the order given. An empty list yields an empty array, which the tests use to register
// no results of a kind.
QMResultIDArray Pairs(const std::vector<QMResultID>& v)
{
    QMResultIDArray a;
    for (const QMResultID& id : v) a.Append(id);
    return a;
}

// Section -1 is part of the identity here: a pair with the same result ID and section 2 counts as
// a different result in the union test.
const QMResultID kNodal(kScalarNodes, -1);
const QMResultID kElemental(kScalarElements, -1);
const QMResultID kVelocity(kVector, -1);

// States 1 and 2, each with two scalars, a vector, displacements and
// transformations.
struct UnreferencedFixture : ::testing::Test {
    FakeDataInterface* pFake = nullptr;
    qdl::ref<QMDatabase> db;

    void SetUp() override
    {
        db = MakeFakeDatabase(FakeModelConfig(), &pFake);
        QMResultIDArray scalars = Pairs({kNodal, kElemental});
        QMResultIDArray vectors = Pairs({kVelocity});
        QMIntArray displacements, transformations;
        displacements.Append(kDisplacement);
        transformations.Append(kTransformation);
        QMStateSpec spec;
        // The spec takes the addresses of these local arrays, so they have to stay alive until the
        // last AddState call below.
        spec.pScalarResultIDs = &scalars;
        spec.pVectorResultIDs = &vectors;
        spec.paiDisplacementIDs = &displacements;
        spec.paiTransformationIDs = &transformations;
        // IDs start at 1 while positions start at 0, so state ID 2 sits at index 1. A failed load
        // is fatal in SetUp, which keeps the test body from running on a half-filled database.
        for (int iState = 1; iState <= 2; ++iState) ASSERT_TRUE(db->AddState(iState, spec, false, nullptr, nullptr));
    }
    // Looks the state up by ID, not by index, and always asks for model 1. Callers dereference the
    // result at once, so the state must still be in the database.
    QMDataFEMModel* Model(int iStateID) { return db->GetFEMModel(iStateID, 1); }
};

TEST_F(UnreferencedFixture, ResultsInUseAreTheUnionOfTheUsers)
{
    // The addresses of these two variables tell the users apart; their values play no part in the
    // test.
    int first = 0, second = 0;
    db->SetResultsInUse(&first, Pairs({kNodal, kElemental}), Pairs({kVelocity}));
    db->SetResultsInUse(&second, Pairs({kNodal, QMResultID(kScalarNodes, 2)}), Pairs({}));
    QMResultIDArray scalars, vectors;
    db->GetResultsInUse(&scalars, &vectors);
    // Two scalars from each user make four entries, but kNodal is named by both and counts once,
    // which leaves three.
    EXPECT_EQ(3, scalars.GetNumItems());
    EXPECT_EQ(1, vectors.GetNumItems());

    db->RemoveResultsInUse(&first);
    db->RemoveResultsInUse(&first);  // absent: nothing
    // Fresh arrays keep the expectations independent of whether GetResultsInUse clears its outputs
    // or adds to them.
    scalars = QMResultIDArray();
    vectors = QMResultIDArray();
    db->GetResultsInUse(&scalars, &vectors);
    // kNodal outlives the first user because the second one still names it, while kElemental and
    // the vector go with their only user.
    EXPECT_EQ(Pairs({kNodal, QMResultID(kScalarNodes, 2)}), scalars);
    EXPECT_EQ(0, vectors.GetNumItems());

    db->SetResultsInUse(&second, Pairs({kElemental}), Pairs({}));  // replaces
    scalars = QMResultIDArray();
    db->GetResultsInUse(&scalars, &vectors);
    EXPECT_EQ(Pairs({kElemental}), scalars);

    // The collector has to exist before the call whose assertion it should record.
    qdltest::ExpectAsserts asserts;
    db->GetResultsInUse(nullptr, &vectors);
    EXPECT_TRUE(asserts.saw("pScalars && pVectors"));
}

TEST_F(UnreferencedFixture, DeleteAllDropsStatesOnlyTheDatabaseHolds)
{
    // This reference is what saves state 1. State 2 has no holder besides the database and is
    // dropped.
    qdl::ref<QMDataState> held(db->GetStateByID(1));
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    EXPECT_TRUE(db->DeleteUnreferencedItems());
    ASSERT_EQ(1, db->GetNumStates());
    EXPECT_EQ(held.p(), db->GetState(0));
    // Holding a state does not protect its results: nothing is registered as in use, so the
    // surviving state loses its scalars and vectors.
    EXPECT_EQ(0, Model(1)->GetNumScalarResults());
    EXPECT_EQ(0, Model(1)->GetNumVectorResults());
    const std::vector<std::string> messages = log.messages();
    // The message gives the index first and then the ID, hence 1 and 2 for the second state.
    EXPECT_TRUE(Has(messages, "State 1, ID: 2  deleted"));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
        // The pattern demands a count of at least one without fixing it, so the test does not
        // depend on how many results a state carries.
        return qdltest::regexMatch(m, "^State 0, ID 1:  [1-9][0-9]* results deleted$");
    }));
}

TEST_F(UnreferencedFixture, ResultsInUseStay)
{
    int user = 0;
    db->SetResultsInUse(&user, Pairs({kNodal}), Pairs({kVelocity}));
    // Both states are held so that the lookups after the deletion still find them; otherwise
    // delete-all could take whole states and the test would say nothing about single results.
    qdl::ref<QMDataState> held1(db->GetStateByID(1)), held2(db->GetStateByID(2));
    EXPECT_TRUE(db->DeleteUnreferencedItems());
    for (int iState = 1; iState <= 2; ++iState) {
        EXPECT_NE(nullptr, Model(iState)->GetScalarResultByID(kNodal));
        EXPECT_EQ(nullptr, Model(iState)->GetScalarResultByID(kElemental));
        EXPECT_NE(nullptr, Model(iState)->GetVectorResultByID(kVelocity));
    }
}

TEST_F(UnreferencedFixture, WithoutDeleteAllOnlyStaleResultsGo)
{
    // With delete-all off, being unreferenced is not enough: the first pass below keeps both
    // unheld states and also kElemental, which nobody has registered.
    db->SetDeleteAllUnreferenced(false);
    int user = 0;
    db->SetResultsInUse(&user, Pairs({kNodal}), Pairs({}));
    EXPECT_TRUE(db->DeleteUnreferencedItems());
    EXPECT_EQ(2, db->GetNumStates());
    EXPECT_EQ(2, Model(1)->GetNumScalarResults());

    // One marked result is unused and the other is in use. The second pass must remove just the
    // former, so a result goes when it is stale and also not in use.
    db->MarkResultStale(QM_RESTYPE_SCALAR, kElemental);
    db->MarkResultStale(QM_RESTYPE_SCALAR, kNodal);
    // A bare pointer adds no reference, so it is used before the deletion and not after it.
    const QMDataScalarResult* pStaleUnused = Model(2)->GetScalarResultByID(kElemental);
    EXPECT_TRUE(db->IsStale(pStaleUnused));
    EXPECT_TRUE(db->DeleteUnreferencedItems());
    EXPECT_EQ(2, db->GetNumStates());
    for (int iState = 1; iState <= 2; ++iState) {
        EXPECT_EQ(nullptr, Model(iState)->GetScalarResultByID(kElemental));
        EXPECT_NE(nullptr, Model(iState)->GetScalarResultByID(kNodal));  // in use
        EXPECT_NE(nullptr, Model(iState)->GetVectorResultByID(kVelocity));  // not stale
    }
}

TEST_F(UnreferencedFixture, WithoutInterfaceNothingIsDeleted)
{
    qdl::ref<QMDatabase> none(new QMDatabase(nullptr));
    qdl::ref<QMDataState> state(new QMDataState);
    state->SetID(1);
    none->AppendState(state.p());
    // Giving up the local reference leaves the database as the sole holder. The state would
    // otherwise be a candidate for deletion, so its survival comes from the null interface; the
    // call still returns true.
    state = nullptr;
    EXPECT_TRUE(none->DeleteUnreferencedItems());
    EXPECT_EQ(1, none->GetNumStates());
}

TEST_F(UnreferencedFixture, MarkersFindTheirObjectsInEveryModel)
{
    QMDataFEMGeometry* pGeometry = Model(1)->GetGeometry();
    // Both states share one geometry object, so a marker that walks the states meets the same
    // object twice.
    ASSERT_EQ(pGeometry, Model(2)->GetGeometry());
    // The number of existing holders is not fixed here, so later counts are compared with this
    // baseline.
    const int iCount = QMRefCountClass::GetRefCount(pGeometry);
    db->MarkGeometryStale(1);
    db->MarkGeometryStale(1);
    EXPECT_TRUE(db->IsStale(pGeometry));
    // A marker holds a reference to its object. Two calls, each meeting the geometry in two
    // states, still raise the count by one.
    EXPECT_EQ(iCount + 1, QMRefCountClass::GetRefCount(pGeometry));  // one entry
    db->MarkGeometryStale(2);  // no such model: nothing

    db->MarkResultStale(QM_RESTYPE_DISPLACEMENT, QMResultID(kDisplacement, 2));  // any section
    db->MarkResultStale(QM_RESTYPE_VECTOR, QMResultID(kVector, 2));              // no such section
    db->MarkTransformationsStale(kTransformation);
    // Displacements were marked although section 2 was given, because their section is ignored.
    // The vector stays unmarked, since it was loaded with section -1 and the section must match.
    for (int iState = 1; iState <= 2; ++iState) {
        EXPECT_TRUE(db->IsStale(Model(iState)->GetDisplacementsByID(kDisplacement)));
        EXPECT_TRUE(db->IsStale(Model(iState)->GetTransformationsByID(kTransformation)));
        EXPECT_FALSE(db->IsStale(Model(iState)->GetVectorResultByID(kVelocity)));
    }
    EXPECT_FALSE(db->IsStale(nullptr));

    db->ClearStaleObjects();
    EXPECT_FALSE(db->IsStale(pGeometry));
    // Clearing the markers must also give back the reference they held, or the geometry would
    // outlive its last real user.
    EXPECT_EQ(iCount, QMRefCountClass::GetRefCount(pGeometry));
}

TEST_F(UnreferencedFixture, MarkersReportAnUnhandledTypeAndSkipEmptyModelSlots)
{
    db->GetStateByID(2)->SetNumFEMModels(2);  // a null slot after model 1
    qdltest::ExpectAsserts asserts;
    db->MarkResultStale(QM_RESTYPE_VISIBILITY, QMResultID(kVisibility, -1));
    EXPECT_TRUE(asserts.saw("ASSERT:  'Result type not handled!'"));
    db->MarkResultStale(QM_RESTYPE_SCALAR, kNodal);
    db->MarkTransformationsStale(kTransformation);
    // The null slot is reported rather than dereferenced, and the expectations below show that
    // model 1 of the same state still gets its marks.
    EXPECT_TRUE(asserts.saw("model"));
    EXPECT_TRUE(db->IsStale(Model(2)->GetScalarResultByID(kNodal)));
    EXPECT_TRUE(db->IsStale(Model(2)->GetTransformationsByID(kTransformation)));
}

} // namespace test_QMODatabaseUnreferenced
