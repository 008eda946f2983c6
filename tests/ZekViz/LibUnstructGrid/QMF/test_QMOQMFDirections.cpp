// The directions block: vectors in every form, the ASCII line checks and
// '%' lines, empty blocks, and binary counts.

#include "QMOQMFDirections.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFDirections {

using namespace qmftest;

TEST(QMOQMFDirections, RoundTripsInEveryForm)
{
    // Form 0 is ASCII, form 1 binary and form 2 compressed binary. One block built in memory is
    // written in each, and the parse and the read are checked apart: the parse gives the count,
    // ReadBlock the vectors.
    TempDir dir;
    QMFDirections block(nullptr, 3);
    block.SetNumDirections(2);
    block.SetDirection(QMVector(1, 0, 0), 0);
    block.SetDirection(QMVector(0.5, -0.25, 2), 1);
    // Two vectors are stored, yet the item count stays 0: on a block built in memory it does not
    // follow SetNumDirections. After the parse below it is 2, even before ReadBlock has run.
    EXPECT_EQ(block.GetNumItems(), 0);
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("d.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            EXPECT_EQ(s, "*QMF-1.00\n\n*DIRECTIONS 3\n1.000000 0.000000 0.000000\n0.500000 -0.250000 2.000000\n\n");
        }
        ParsedFile f(s, false);
        ASSERT_TRUE(f.ok);
        QMFDirections* p = f.Get<QMFDirections>(QMF_DIRECTIONS, 3);
        EXPECT_EQ(p->GetNumItems(), 2);
        ASSERT_TRUE(p->ReadBlock());
        ASSERT_EQ(p->GetDirections().GetNumItems(), 2);
        EXPECT_EQ(p->GetDirections()[1], QMVector(0.5, -0.25, 2));
    }
    // The block holds two vectors, so index 2 is one past the last. SetDirection must meet its
    // range assert, which is recognised by the text of the condition; rewording that condition
    // breaks this check.
    qdltest::ExpectAsserts expect;
    block.SetDirection(QMVector(0, 0, 1), 2);
    EXPECT_TRUE(expect.saw("(iDirIndex >= 0) && (iDirIndex < m_aDirections.GetNumItems())"));
}

TEST(QMOQMFDirections, AsciiLines)
{
    // A '%' line is reported by the parse and skipped by both passes.
    {
        QMFLog log;
        // Commas and tabs separate numbers as blanks do, so "0,1\t0" reads as (0, 1, 0). The %AXIS
        // line must not be counted: with a count of 3 the vectors would no longer match the items.
        ParsedFile f("*QMF-1.00\n*DIRECTIONS 1\n1 0 0\n%AXIS\n0,1\t0\n", false);
        ASSERT_TRUE(f.ok);
        EXPECT_TRUE(log.Has("Unknown Identifier found in directions block.")) << log.All();
        QMFDirections* p = f.Get<QMFDirections>(QMF_DIRECTIONS, 1);
        EXPECT_EQ(p->GetNumItems(), 2);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetDirections()[1], QMVector(0, 1, 0));
    }
    // Two numbers: refused with quick parse off.
    for (bool bQuickParse : {false, true}) {
        QMFLog log;
        // The same short line "1 0" passes a quick parse without a message, so a successful quick
        // parse does not prove that the lines are well formed.
        ParsedFile f("*QMF-1.00\n*DIRECTIONS 1\n1 0 0\n1 0\n", bQuickParse);
        EXPECT_EQ(f.ok, bQuickParse);
        EXPECT_EQ(log.Has("Error in Direction. \n3 values (x,y,z) must be provided on the first line."), !bQuickParse)
            << log.All();
    }
    // Without direction lines: empty when another block follows; as the last
    // block its read meets the end of the file.
    ParsedFile followed("*QMF-1.00\n*DIRECTIONS 1\n*DIRECTIONS 2\n", false);
    ASSERT_TRUE(followed.ok);
    ASSERT_TRUE(followed.Get<QMFDirections>(QMF_DIRECTIONS, 1)->ReadBlock());
    EXPECT_EQ(followed.Get<QMFDirections>(QMF_DIRECTIONS, 1)->GetDirections().GetNumItems(), 0);
    EXPECT_FALSE(followed.Get<QMFDirections>(QMF_DIRECTIONS, 2)->ReadBlock());
}

TEST(QMOQMFDirections, BinaryCounts)
{
    // The section holds three floats, enough for one vector. A count of 2 would need six, and -1
    // is no count at all. Both are refused by the parse, before a read could size anything by
    // them.
    for (int iCount : {2, -1}) {
        QMFLog log;
        ParsedFile f(Bytes().Header().Block(QMF_DIRECTIONS, 1, {iCount}, Bytes().Float(1).Float(2).Float(3).str()).str());
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(iCount < 0 ? "Illegal item count found." : "Item count exceeds the data section."))
            << log.All();
    }
    // The int 99 after the count makes the header longer than the block needs. It has to be
    // skipped by the header size, or the first coordinate would be taken from the wrong place.
    ParsedFile f(Bytes().Header().Block(QMF_DIRECTIONS, 1, {1, 99}, Bytes().Float(1).Float(2).Float(3).str()).str());
    ASSERT_TRUE(f.ok);
    QMFDirections* p = f.Get<QMFDirections>(QMF_DIRECTIONS, 1);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetDirections()[0], QMVector(1, 2, 3));
}

} // namespace test_QMOQMFDirections
