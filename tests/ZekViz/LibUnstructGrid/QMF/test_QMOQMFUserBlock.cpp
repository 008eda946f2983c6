// The user block: skipped in both passes in either encoding, the block after
// it read normally; writing adds nothing; a bad binary header refused.

#include "QMOQMFColorBlock.h"
#include "QMOQMFDirections.h"
#include "QMOQMFUserBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFUserBlock {

using namespace qmftest;

TEST(QMOQMFUserBlock, SkippedInBothPasses)
{
    ParsedFile a("*QMF-1.00\n*USER 1\n%ANY\nfree text 1 2\n*COLORS 1\n1 0 0\n");
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(a.parser.ReadBlocks());
    auto* pColors = a.Get<QMFColorBlock>(QMF_COLORS, 1);
    ASSERT_TRUE(pColors && pColors->GetColors());
    EXPECT_EQ(pColors->GetNumItems(), 1);
    EXPECT_TRUE(a.Get<QMFUserBlock>(QMF_USER, 1)->IsRead());
    for (bool bSwapped : {false, true}) {
        ParsedFile b(Bytes(bSwapped)
                         .Header()
                         .Block(QMF_USER, 1, {5, 6}, "anything")
                         .Block(QMF_DIRECTIONS, 2, {1}, Bytes(bSwapped).Float(1).Float(2).Float(3).str())
                         .str());
        ASSERT_TRUE(b.ok);
        ASSERT_TRUE(b.parser.ReadBlocks());
        EXPECT_EQ(b.Get<QMFDirections>(QMF_DIRECTIONS, 2)->GetDirections()[0], QMVector(1, 2, 3));
    }
    // Only '%' lines up to the end of the file: the read pass has nothing to skip to.
    QMFLog log;
    ParsedFile c("*QMF-1.00\n*USER 1\n%ANY\n");
    ASSERT_TRUE(c.ok);
    EXPECT_FALSE(c.Get<QMFUserBlock>(QMF_USER, 1)->ReadBlock());
    EXPECT_TRUE(log.Has("Error skipping header")) << log.All();
}

TEST(QMOQMFUserBlock, WritesNothingAndChecksItsHeader)
{
    TempDir dir;
    QMFUserBlock block(nullptr, 1);
    for (bool bBinary : {false, true}) {
        bool bWritten = false;
        EXPECT_EQ(WriteBlocks(dir.Path("u.qmf"), bBinary, false, {&block}, &bWritten).size(), bBinary ? 16u : 11u);
        EXPECT_TRUE(bWritten);
    }
    for (int iHeaderSize : {4, 2000, -8}) {
        QMFLog log;
        ParsedFile f(Bytes().Header().Int(1021).Int(1).Int(iHeaderSize).Int(0).Int(-999).str());
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Illegal header size found.")) << log.All();
    }
}

} // namespace test_QMOQMFUserBlock
