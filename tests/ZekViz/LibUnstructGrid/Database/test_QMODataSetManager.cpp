// The set manager: counted slots, unique set IDs, removal, element marking
// and item search.
#include "QMODataSetManager.h"
#include "QMODatabase.h"
#include "qdlObject.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataSetManager {

// The set manager of a database without interface.
struct ManagerFixture : ::testing::Test {
    qdl::ref<QMDatabase> database{new QMDatabase(nullptr)};
    QMDataSetManager& manager = *database->GetSetManager();

    // A new set with the ID (-1: none), the type and the items, added.
    QMDataSet* Add(int iID, QMItemType type = QM_ITEM_ELEMENT, const std::vector<QMDataSetItem>& items = {})
    {
        QMDataSet* pSet = new QMDataSet;
        pSet->SetID(iID);
        pSet->SetType(type);
        for (const QMDataSetItem& item : items) pSet->AddItem(item);
        EXPECT_GE(manager.AddSet(pSet), 0);
        return pSet;
    }
};

QMIntArray Ints(const std::vector<int>& v)
{
    QMIntArray a;
    for (int i : v) a.Append(i);
    return a;
}

std::vector<int> IDsOf(const QMDataSetManager& manager)
{
    QMIntArray a;
    manager.GetSetIDs(&a);
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a.Get(i));
    return v;
}

TEST_F(ManagerFixture, NextFreeIDIsTheSmallestGap)
{
    EXPECT_EQ(0, manager.GetNextFreeSetID());
    Add(0);
    Add(1);
    Add(3);
    EXPECT_EQ(2, manager.GetNextFreeSetID());
    QMDataSet* pNew = Add(-1);
    EXPECT_EQ(2, pNew->GetID());
    EXPECT_EQ(4, manager.GetNextFreeSetID());
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2}), IDsOf(manager));
}

TEST_F(ManagerFixture, AddSetCountsAndLinksASetAndRefusesAnIDClash)
{
    QMDataSet* pFirst = Add(5);
    EXPECT_EQ(1, pFirst->refCount());
    EXPECT_EQ(&manager, pFirst->GetParent());
    EXPECT_EQ(pFirst, manager.GetSetByID(5));
    EXPECT_EQ(0, manager.FindSetIndex(5));
    EXPECT_EQ(-1, manager.FindSetIndex(6));
    EXPECT_EQ(nullptr, manager.GetSetByID(6));

    qdl::ref<QMDataSet> clash(new QMDataSet);
    clash->SetID(5);
    EXPECT_EQ(-1, manager.AddSet(clash.p()));
    EXPECT_EQ(1, manager.GetNumSets());
    EXPECT_EQ(1, clash->refCount());
    EXPECT_EQ(nullptr, clash->GetParent());

    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(-1, manager.AddSet(nullptr));
    EXPECT_TRUE(asserts.saw("pSet"));
}

TEST_F(ManagerFixture, SetSetReplacesASlotAndLinksTheSet)
{
    QMDataSet* pOld = Add(0);
    qdl::ref<QMDataSet> old(pOld);
    Add(1);
    qdl::ref<QMDataSet> set(new QMDataSet);
    manager.SetSet(0, set.p());
    EXPECT_EQ(set.p(), manager.GetSet(0));
    EXPECT_EQ(2, set->GetID());
    EXPECT_EQ(&manager, set->GetParent());
    EXPECT_EQ(2, set->refCount());
    EXPECT_EQ(1, old->refCount());

    manager.SetSet(0, set.p());
    EXPECT_EQ(2, set->refCount());
    // An ID another slot carries, and a slot outside: nothing changes.
    qdl::ref<QMDataSet> clash(new QMDataSet);
    clash->SetID(1);
    manager.SetSet(0, clash.p());
    EXPECT_EQ(set.p(), manager.GetSet(0));
    EXPECT_EQ(1, clash->refCount());
    {
        qdltest::ExpectAsserts asserts;
        qdl::ref<QMDataSet> outside(new QMDataSet);
        manager.SetSet(2, outside.p());
        EXPECT_EQ(1, outside->refCount());
        EXPECT_EQ(2, manager.GetNumSets());
        manager.SetSet(0, nullptr);
        EXPECT_TRUE(asserts.saw("pSet"));
    }
    EXPECT_EQ(set.p(), manager.GetSet(0));
}

TEST_F(ManagerFixture, RemovalReleasesTheSetsOnly)
{
    qdl::ref<QMDataSet> kept(Add(0, QM_ITEM_ELEMENT, {{0, 0, 1}, {0, 0, 2}}));
    Add(1, QM_ITEM_ELEMENT, {{0, 0, 1}});
    Add(2);
    EXPECT_EQ(3, manager.GetTotalNumItems());
    EXPECT_FALSE(manager.RemoveSet(3));
    EXPECT_FALSE(manager.RemoveSet(-1));
    EXPECT_FALSE(manager.RemoveSetByID(9));
    const QMIntArray aiRemoved = Ints({2, 9, 0});
    EXPECT_TRUE(manager.RemoveSets(&aiRemoved));
    EXPECT_EQ(std::vector<int>{1}, IDsOf(manager));
    EXPECT_EQ(1, kept->refCount());
    EXPECT_EQ(0, kept->GetID());
    EXPECT_TRUE(manager.RemoveSets());
    EXPECT_EQ(0, manager.GetNumSets());
    EXPECT_EQ(0, manager.GetTotalNumItems());

    QMIntArray ids;
    ids.Append(42);
    manager.GetSetIDs(&ids);
    EXPECT_EQ(1, ids.GetNumItems());
    qdltest::ExpectAsserts asserts;
    manager.GetSetIDs(nullptr);
    EXPECT_TRUE(asserts.saw("paiSetIDs"));
}

TEST_F(ManagerFixture, MarkSetElementsSetsBitFourOfTheListedElementSets)
{
    const QMGeoPartID part(1, 2);
    Add(0, QM_ITEM_ELEMENT, {{1, 2, 0}, {1, 2, 3}, {1, 1, 1}, {2, 2, 2}});
    Add(1, 3, {{1, 2, 1}});
    Add(2, QM_ITEM_ELEMENT, {{1, 2, 3}, {1, 2, 4}});
    Add(3, QM_ITEM_ELEMENT, {{1, 2, 2}});
    QMUbyteArray flags;
    flags.Alloc(5, -1, true);
    for (int i = 0; i < 5; ++i) flags.Set(i, 1);
    manager.MarkSetElements(part, Ints({2, 1, 0}), &flags, 5);
    EXPECT_EQ(5, flags.Get(0));
    EXPECT_EQ(1, flags.Get(1)); // set 1 is not an element set
    EXPECT_EQ(1, flags.Get(2)); // set 3 is not listed
    EXPECT_EQ(5, flags.Get(3)); // in two listed sets
    EXPECT_EQ(5, flags.Get(4));
}

TEST_F(ManagerFixture, MarkSetElementsSkipsItemsOutsideTheFlags)
{
    // Negative, past the flag array, and past the element count.
    Add(0, QM_ITEM_ELEMENT, {{0, 0, -1}, {0, 0, 1}, {0, 0, 3}, {0, 0, 9}});
    Add(1, QM_ITEM_ELEMENT, {{0, 0, 0}});
    QMUbyteArray flags;
    flags.Alloc(2, -1, true);
    flags.Set(0, 0);
    flags.Set(1, 0);
    qdltest::ExpectAsserts asserts;
    manager.MarkSetElements(QMGeoPartID(0, 0), Ints({0, 1}), &flags, 4);
    EXPECT_TRUE(asserts.saw("it->GetElementIndex() < iNumElements"));
    EXPECT_EQ(4, flags.Get(0));
    EXPECT_EQ(4, flags.Get(1));
    EXPECT_EQ(2, flags.GetNumItems());
}

TEST_F(ManagerFixture, FindSetWithItemVisitsTheListedSlotsInOrder)
{
    const QMDataSetItem item(0, 0, 7);
    Add(10, QM_ITEM_ELEMENT, {item});
    Add(11);
    Add(12, QM_ITEM_ELEMENT, {item});
    EXPECT_EQ(10, manager.FindSetWithItem(item));
    const QMIntArray aiLaterFirst = Ints({2, 0});
    const QMIntArray aiWithout = Ints({1, 5, -1});
    EXPECT_EQ(12, manager.FindSetWithItem(item, &aiLaterFirst));
    EXPECT_EQ(-1, manager.FindSetWithItem(item, &aiWithout));
    EXPECT_EQ(-1, manager.FindSetWithItem(QMDataSetItem(0, 0, 8)));
}

TEST(QMODataSetManager, ANullDatabaseIsReported)
{
    qdltest::ExpectAsserts asserts;
    QMDataSetManager manager(nullptr);
    EXPECT_TRUE(asserts.saw("m_pParent"));
    EXPECT_EQ(0, manager.GetNumSets());
}

} // namespace test_QMODataSetManager
