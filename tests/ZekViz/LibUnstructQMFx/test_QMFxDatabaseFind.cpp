// QMFxDatabase: result and transformation results blocks found by their
// identity from the meta data of a parsed database.

#include "QMFxResultBlock.h"
#include "QMFxTransformationResultsBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

namespace test_QMFxDatabaseFind {

using namespace qmfxtest;

// Checks how a database finds result blocks by type and identity, and transformation results by
// identity alone. Blocks are written with deliberately mixed IDs, the file is reopened so that
// Parse lists them, and the lookups then work on the meta data, without ReadBlock being called.
// Where several blocks match, the lowest block ID wins.
TEST(QMFxDatabaseFind, ResultBlocksByTypeAndIdentity)
{
    BlockFile f(false);
    const struct {
        // Blocks 4 and 9 agree in type and identity, block 2 differs in type and block 5 in the
        // second part of the identity.
        int iBlockID, iType;
        QMResultID id;
    } results[] = {{4, 1, QMResultID(7, 2)}, {2, 3, QMResultID(7, 2)}, {9, 1, QMResultID(7, 2)},
                   {5, 1, QMResultID(7, -1)}};
    for (const auto& r : results) {
        QMFxResultBlock block(f.db.get(), r.iBlockID);
        block.SetName(QMString(L"R"));
        block.SetResultType(r.iType);
        block.SetResultID(r.id);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    for (int iBlockID : {3, 1, 6}) {
        QMFxTransformationResultsBlock block(f.db.get(), iBlockID);
        block.SetName(QMString(L"T"));
        // Blocks 3 and 1 share identity 10 and are written in that order, so finding block 1 shows
        // that ID order decides.
        block.SetResultID(iBlockID == 6 ? 20 : 10);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    // Nothing is listed before the database is parsed.
    EXPECT_EQ(f.db->FindResultBlock(1, QMResultID(7, 2)), nullptr);
    EXPECT_EQ(f.db->FindTransformationResultsBlock(10), nullptr);
    ASSERT_TRUE(f.Reopen());

    // The first in ID order of those with both type and identity equal.
    QMFxResultBlock* pFound = f.db->FindResultBlock(1, QMResultID(7, 2));
    ASSERT_TRUE(pFound);
    EXPECT_EQ(pFound->GetID(), 4);
    ASSERT_TRUE(f.db->FindResultBlock(3, QMResultID(7, 2)));
    EXPECT_EQ(f.db->FindResultBlock(3, QMResultID(7, 2))->GetID(), 2);
    ASSERT_TRUE(f.db->FindResultBlock(1, QMResultID(7, -1)));
    // The -1 is compared like other values and is no wildcard, or block 4 would have been found
    // first.
    EXPECT_EQ(f.db->FindResultBlock(1, QMResultID(7, -1))->GetID(), 5);
    EXPECT_EQ(f.db->FindResultBlock(2, QMResultID(7, 2)), nullptr);
    EXPECT_EQ(f.db->FindResultBlock(1, QMResultID(8, 2)), nullptr);
    EXPECT_EQ(f.db->FindResultBlock(1, QMResultID(7, 3)), nullptr);

    ASSERT_TRUE(f.db->FindTransformationResultsBlock(10));
    EXPECT_EQ(f.db->FindTransformationResultsBlock(10)->GetID(), 1);
    ASSERT_TRUE(f.db->FindTransformationResultsBlock(20));
    EXPECT_EQ(f.db->FindTransformationResultsBlock(20)->GetID(), 6);
    EXPECT_EQ(f.db->FindTransformationResultsBlock(-1), nullptr);
}

TEST(QMFxDatabaseFind, OtherClassesOfTheTypesAreSkipped)
{
    // A block of another class listed under the result types is no match.
    BlockFile f(false);
    {
        ScopedTestBlockClass<QMFX_RESULTS> results;
        ScopedTestBlockClass<QMFX_TRANSFORMATION_RESULTS> transformations;
        // TestBlock is neither of the two result classes, so the lookups have to check the class
        // before using a block as one.
        TestBlock result(f.db.get(), 1, QMFX_RESULTS);
        TestBlock transformation(f.db.get(), 1, QMFX_TRANSFORMATION_RESULTS);
        ASSERT_TRUE(result.WriteToDatabase(f.db.get()));
        ASSERT_TRUE(transformation.WriteToDatabase(f.db.get()));
        ASSERT_TRUE(f.Reopen());
        // The block is listed, so the null below comes from its class and not from an empty list.
        EXPECT_EQ(f.db->GetNumBlocks(QMFX_RESULTS), 1);
        EXPECT_EQ(f.db->FindResultBlock(1, QMResultID()), nullptr);
        EXPECT_EQ(f.db->FindTransformationResultsBlock(-1), nullptr);
        // Frees the parsed test blocks while their classes are still registered.
        f.db.reset();
    }
}

} // namespace test_QMFxDatabaseFind
