// The block store: sorted lists per type, lookups and their fast paths,
// replacement, references and the global order.

#include "QMOQMFBlockDB.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFBlockDB {

using namespace qmftest;

namespace {

// Counts the blocks alive.
int g_iAlive = 0;

// The constructor and destructor move g_iAlive, so a test can see whether a block was deleted, not
// just dropped from a list. The blocks have no parser (null), as storing and looking up needs only
// ID and type.
class CountedBlock : public StandInBlock {
public:
    CountedBlock(int iID, QMFBlockType type = QMF_NODES) : StandInBlock(nullptr, iID, type) { ++g_iAlive; }
    ~CountedBlock() override { --g_iAlive; }
};

// Walks the type's list by position, so the result shows the stored order as well as the IDs.
std::vector<int> IDsOf(const QMFBlockDB& db, QMFBlockType type)
{
    std::vector<int> ids;
    for (int i = 0; i < db.GetNumBlocksOfType(type); ++i) ids.push_back(db.GetBlockAt(type, i)->GetID());
    return ids;
}

} // namespace

TEST(QMOQMFBlockDB, SortedListsAndLookups)
{
    g_iAlive = 0;
    {
        QMFBlockDB db;
        bool bReplaced = false;
        // Added out of order: 5, 1, 3 must come out as 1, 3, 5.
        for (int id : {5, 1, 3}) ASSERT_TRUE(db.AddBlock(new CountedBlock(id), &bReplaced));
        EXPECT_FALSE(bReplaced);
        EXPECT_EQ(IDsOf(db, QMF_NODES), std::vector<int>({1, 3, 5}));
        // The next free ID is the highest plus one, here 5 + 1; the gaps at 2 and 4 are not
        // filled. A type without blocks starts at 0.
        EXPECT_EQ(db.GetNextFreeID(QMF_NODES), 6);
        EXPECT_EQ(db.GetNextFreeID(QMF_ELEMENTS), 0);
        // In 1, 3, 5 the ID 4 belongs before 5, at position 2, and 9 belongs at the end, position
        // 3. An ID already present has no insert position and gives -1.
        EXPECT_EQ(db.FindInsertIndex(QMF_NODES, 4), 2);
        EXPECT_EQ(db.FindInsertIndex(QMF_NODES, 0), 0);
        EXPECT_EQ(db.FindInsertIndex(QMF_NODES, 9), 3);
        EXPECT_EQ(db.FindInsertIndex(QMF_NODES, 3), -1);
        EXPECT_EQ(db.FindBlockIndex(QMF_NODES, 5), 2);
        EXPECT_EQ(db.FindBlock(QMF_NODES, 2), nullptr);
        EXPECT_EQ(db.GetBlockAt(QMF_NODES, 3), nullptr);

        // A second block with ID 3 replaces the first, which only the store held.
        CountedBlock* pNew = new CountedBlock(3);
        ASSERT_TRUE(db.AddBlock(pNew, &bReplaced));
        EXPECT_TRUE(bReplaced);
        // Blocks 1, 5 and the new 3 are left; a count of 4 would mean the replaced block leaked.
        EXPECT_EQ(g_iAlive, 3);
        EXPECT_EQ(db.FindBlock(QMF_NODES, 3), pNew);
        EXPECT_EQ(db.GetNumBlocks(), 3);

        // The very block stored once more: still stored, count unchanged.
        bReplaced = false;
        ASSERT_TRUE(db.AddBlock(pNew, &bReplaced));
        EXPECT_TRUE(bReplaced);
        // If the store released the old entry before taking the new reference, storing the same
        // pointer would delete the block; if it skipped the release, the count would be 2.
        EXPECT_EQ(pNew->GetRefCount(), 1);
        EXPECT_EQ(db.FindBlock(QMF_NODES, 3), pNew);
        EXPECT_FALSE(db.AddBlock(nullptr, &bReplaced));

        // Global order: type 0 by ID, then type 5.
        ASSERT_TRUE(db.AddBlock(new CountedBlock(1, QMF_INDEXEDFACESET), nullptr));
        // The three node blocks fill positions 0 to 2, so the face set is at 3 and position 4 is
        // past the end.
        EXPECT_EQ(db.GetBlockByIndex(3)->GetBlockType(), QMF_INDEXEDFACESET);
        EXPECT_EQ(db.GetBlockByIndex(2)->GetID(), 5);
        EXPECT_EQ(db.GetBlockByIndex(4), nullptr);

        db.Clear();
        EXPECT_EQ(db.GetNumBlocks(), 0);
        // Clear drops the store's references, which were the last ones, so the blocks are deleted
        // at once.
        EXPECT_EQ(g_iAlive, 0);
        ASSERT_TRUE(db.AddBlock(new CountedBlock(8), nullptr));
    }
    EXPECT_EQ(g_iAlive, 0);  // the destructor releases what is left
}

TEST(QMOQMFBlockDB, FastPathsAndBinarySearchAgree)
{
    // The lists differ in how ID and position relate: position is ID - 1, position equals ID, and
    // no relation at all. In 0, 2, 3, 9 the relation changes within one list, so a shortcut must
    // check the block it lands on.
    for (const std::vector<int>& ids : {std::vector<int>{1, 2, 3}, std::vector<int>{0, 1, 2},
                                        std::vector<int>{10, 20, 30}, std::vector<int>{0, 2, 3, 9}}) {
        QMFBlockDB db;
        for (int id : ids) ASSERT_TRUE(db.AddBlock(new CountedBlock(id), nullptr));
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(db.FindBlockIndex(QMF_NODES, ids[i]), static_cast<int>(i));
        // None of these is in any list. They lie past the end, in gaps, and below zero, where a
        // position worked out from the ID would fall outside the list.
        for (int missing : {4, 5, 11, 25, 31, -1}) EXPECT_EQ(db.FindBlock(QMF_NODES, missing), nullptr);
    }
}

TEST(QMOQMFBlockDB, NegativeIDsAreStoredButNeverFound)
{
    QMFBlockDB db;
    bool bReplaced = false;
    ASSERT_TRUE(db.AddBlock(new CountedBlock(-4), &bReplaced));
    EXPECT_EQ(db.GetNumBlocksOfType(QMF_NODES), 1);
    EXPECT_EQ(db.FindBlock(QMF_NODES, -4), nullptr);
    // A negative ID does not count towards the next free one, which would otherwise be -3.
    EXPECT_EQ(db.GetNextFreeID(QMF_NODES), 0);
    CountedBlock* pSecond = new CountedBlock(-4);
    // This extra reference keeps pSecond alive through the refused AddBlock, so its count can
    // still be read afterwards.
    pSecond->AddRef();
    // The first -4 occupies the list but no lookup finds it, so there is nothing to replace and
    // the second is refused.
    EXPECT_FALSE(db.AddBlock(pSecond, &bReplaced));
    EXPECT_FALSE(bReplaced);
    // Back to the test's own reference: the refused block is not held by the store.
    EXPECT_EQ(pSecond->GetRefCount(), 1);
    EXPECT_EQ(pSecond->Release(), 0);
    EXPECT_EQ(db.GetNumBlocksOfType(QMF_NODES), 1);
}

TEST(QMOQMFBlockDB, ReferenceCount)
{
    g_iAlive = 0;
    CountedBlock* p = new CountedBlock(1);
    // A new block starts with a count of 0, so whoever creates one without handing it on must call
    // AddRef before Release. The Release that reaches 0 deletes the block.
    EXPECT_EQ(p->AddRef(), 1);
    EXPECT_EQ(p->AddRef(), 2);
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(g_iAlive, 1);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(g_iAlive, 0);
}

} // namespace test_QMOQMFBlockDB
