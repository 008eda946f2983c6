// A set's name and description from the database's meta data, and the two
// fillings over the listed states and FEM models.
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODataSet.h"
#include "QMODataSetManager.h"
#include "QMODatabase.h"
#include "QMODatabaseMetaData.h"
#include "QMOFEMElements.h"
#include "qdlTestSupport.h"
#include "qmFakeDataInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataSetFill {

using namespace qmdbtest;

QMIntArray Ints(const std::vector<int>& v)
{
    QMIntArray a;
    for (int i : v) a.Append(i);
    return a;
}

// States 1 and 2 of two models (geometries 0 and 1) of 3 x 1 x 1 elements,
// with the node scalar; the element property 0 counts 0, 1, 2 per part.
struct SetFillFixture : ::testing::Test {
    FakeDataInterface* pFake = nullptr;
    qdl::ref<QMDatabase> db;
    // A plain pointer; the set manager in db keeps the set alive after SetUp's local reference
    // ends.
    QMDataSet* pSet = nullptr;

    void SetUp() override
    {
        FakeModelConfig config;
        config.nx = 3;
        config.bSecondModel = true;
        db = MakeFakeDatabase(config, &pFake);
        QMResultIDArray scalars;
        scalars.Append(QMResultID(kScalarNodes, -1));
        QMStateSpec spec;
        // The spec stores the address of the local array, which therefore has to last through the
        // AddState calls.
        spec.pScalarResultIDs = &scalars;
        // A failed ASSERT_TRUE leaves SetUp at once, so pSet would still be null.
        for (int iState = 1; iState <= 2; ++iState) ASSERT_TRUE(db->AddState(iState, spec, false, nullptr, nullptr));
        for (int iGeometry = 0; iGeometry <= 1; ++iGeometry)
            db->GetFEMGeometry(iGeometry)->GetPart(0)->GetElements()->AddUserProperty(Ints({0, 1, 2}));
        qdl::ref<QMDataSet> set(new QMDataSet);
        set->SetID(kSet);
        // Needed for the fillings below, as a set of type 1 is refused.
        set->SetType(QM_ITEM_ELEMENT);
        db->GetSetManager()->AddSet(set.p());
        pSet = set.p();
    }
    std::vector<QMDataSetItem> Items() const { return pSet->GetItems(); }
};

TEST_F(SetFillFixture, NameAndDescriptionComeFromTheSetInfo)
{
    // The text is changed in the meta data, not in the set: the set finds its record through its
    // manager and its own ID.
    db->GetMetaData()->GetSetInfos()->GetByID(kSet)->m_sDescription = QMString(L"The first element of each part");
    EXPECT_TRUE(pSet->GetName() == QMString(L"First elements"));
    EXPECT_TRUE(pSet->GetDescription() == QMString(L"The first element of each part"));

    pSet->SetID(5);  // no such record
    EXPECT_TRUE(pSet->GetName().IsEmpty());
    // This set has no manager, so there is no record to look up and both texts are empty.
    QMDataSet loose;
    loose.SetID(kSet);
    EXPECT_TRUE(loose.GetName().IsEmpty());
    EXPECT_TRUE(loose.GetDescription().IsEmpty());

    qdltest::ExpectAsserts asserts;
    QMDataSetManager orphan(nullptr);  // a manager without database
    qdl::ref<QMDataSet> set(new QMDataSet);
    set->SetID(kSet);
    orphan.AddSet(set.p());
    EXPECT_TRUE(set->GetName().IsEmpty());
    EXPECT_TRUE(asserts.saw("m_pParent->GetParent()"));
}

TEST_F(SetFillFixture, ScalarRangeOverTheListedStatesAndModels)
{
    // A null state list is a case of its own, because an empty vector alone can't express it.
    struct Case {
        std::vector<int> states, models;
        bool bNullStates;
        std::vector<QMDataSetItem> expected;
    };
    // Node values 1000 * state + node: the elements of state 2 average 2006.5, 2007.5, 2008.5.
    const Case cases[] = {
        {{2}, {1}, false, {{0, 1, 0}, {0, 1, 1}}},
        {{2}, {1, 2}, false, {{0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}}},
        {{1}, {1, 2}, false, {}},
        {{}, {1, 2}, false, {}},
        {{}, {1, 2}, true, {}},
    };
    for (const Case& c : cases) {
        // A filling adds to what is there, so each case starts from an empty set.
        pSet->ClearItems();
        const QMIntArray states = Ints(c.states), models = Ints(c.models);
        // Success doesn't mean that something was found: the call also returns true for an empty
        // or null state list.
        EXPECT_TRUE(pSet->AddElementsInScalarRange(QMResultID(kScalarNodes, -1), c.bNullStates ? nullptr : &states,
                                                   &models, -1, QMRealMinMax(2006.0, 2008.0)));
        EXPECT_EQ(c.expected, Items());
    }
}

TEST_F(SetFillFixture, PropertyFilling)
{
    const QMIntArray states = Ints({1, 2}), models = Ints({2});
    // The values 2 and 0 match elements 2 and 0 of geometry 1. The items come out sorted, not in
    // the order of the values, and once each although two states are listed.
    EXPECT_TRUE(pSet->AddElementsWithProperty(0, &states, &models, -1, Ints({2, 0})));
    EXPECT_EQ((std::vector<QMDataSetItem>{{1, 1, 0}, {1, 1, 2}}), Items());
    EXPECT_TRUE(pSet->AddElementsWithProperty(0, &states, nullptr, -1, Ints({1})));
    EXPECT_EQ(2, pSet->GetNumItems());  // a null model list selects nothing

    QMDataSet nodes;
    nodes.SetType(1);
    // Type 1 is refused with false, before assertions are expected.
    EXPECT_FALSE(nodes.AddElementsWithProperty(0, &states, &models, -1, Ints({1})));
    QMDataSet loose;
    loose.SetType(QM_ITEM_ELEMENT);
    qdltest::ExpectAsserts asserts;
    // The type fits but the set has no manager and so no database. Both fillings report that,
    // return false and add nothing.
    EXPECT_FALSE(loose.AddElementsWithProperty(0, &states, &models, -1, Ints({1})));
    EXPECT_FALSE(loose.AddElementsInScalarRange(QMResultID(kScalarNodes, -1), &states, &models, -1,
                                                QMRealMinMax(0.0, 1e9)));
    EXPECT_TRUE(asserts.saw("m_pParent"));
    EXPECT_EQ(0, loose.GetNumItems());
}

} // namespace test_QMODataSetFill
