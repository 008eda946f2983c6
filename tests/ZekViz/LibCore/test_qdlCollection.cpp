/*
 * Checks that qdl::Collection holds one reference for each entry, duplicates included, and gives
 * it back on erase, overwrite, clear and destruction. Item counts its destructions, which shows
 * when the last reference has gone.
 */
#include "qdlCollection.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The counter belongs to the test and must outlive the items, since the destructor writes to it.
struct Item : qdl::Object {
    explicit Item(int* deaths) : deaths(deaths) {}
    ~Item() override { ++*deaths; }
    int* deaths;
};

TEST(Collection, HoldsOneReferencePerEntry)
{
    int deaths = 0;
    qdl::ref<Item> a = new Item(&deaths);
    qdl::Collection<Item> c;
    c.push_back(a.p());
    c.push_back(a.p());
    // One reference from a and one from each of the two entries.
    EXPECT_EQ(a->refCount(), 3);
    // Of two equal entries, one call removes one.
    c.erase(a.p());
    EXPECT_EQ(c.size(), 1u);
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_TRUE(c.contains(a.p()));
    c.erase(a.p());
    EXPECT_FALSE(c.contains(a.p()));
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(Collection, SearchAndRemove)
{
    int deaths = 0;
    qdl::Collection<Item> c;
    // The collection will hold the sole references, so a pointer is good only for comparison once
    // its entry is erased.
    Item* items[3] = {new Item(&deaths), new Item(&deaths), new Item(&deaths)};
    for (Item* i : items) c.push_back(i);
    Item outsider(&deaths);
    EXPECT_EQ(c.indexOf(&outsider), static_cast<size_t>(-1));
    EXPECT_FALSE(c.contains(&outsider));
    c.erase(&outsider);
    EXPECT_EQ(c.size(), 3u);
    EXPECT_EQ(c.indexOf(items[2]), 2u);

    c.eraseAt(0);  // the last reference: the object is deleted
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(c.at(0), items[1]);
    EXPECT_EQ(c.at(1), items[2]);
    c.erase(items[1]);
    EXPECT_EQ(deaths, 2);

    qdltest::ExpectAsserts expect;
    c.eraseAt(5);
    EXPECT_TRUE(expect.saw("index < m_vector.size()"));
    EXPECT_EQ(c.size(), 1u);
}

TEST(Collection, NullSlots)
{
    int deaths = 0;
    qdl::Collection<Item> c;
    c.push_back(new Item(&deaths));
    c.push_back(nullptr);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.at(1), nullptr);
    // Overwriting releases the old item but keeps the slot, so the size stays 2.
    c[0] = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.at(0), nullptr);
    // Both slots are null now; the first match is returned.
    EXPECT_EQ(c.indexOf(nullptr), 0u);
    const qdl::Collection<Item>& cc = c;
    EXPECT_EQ(cc.at(7), nullptr);
}

TEST(Collection, DestructionReleasesEntries)
{
    int deaths = 0;
    {
        qdl::Collection<Item> c;
        c.push_back(new Item(&deaths));
        c.push_back(new Item(&deaths));
    }
    EXPECT_EQ(deaths, 2);
    qdl::Collection<Item> c;
    // The counter carries on from 2, so clearing one entry makes it 3.
    c.push_back(new Item(&deaths));
    c.clear();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(c.size(), 0u);
}

} // namespace
