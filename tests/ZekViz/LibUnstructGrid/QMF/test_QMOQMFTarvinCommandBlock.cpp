// The command block: steps and commands kept as read, the step limit, the
// refused writer and the binary frame skipped as an unknown block.

#include "QMOQMFTarvinCommandBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFTarvinCommandBlock {

using namespace qmftest;

TEST(QMOQMFTarvinCommandBlock, StepsAndCommands)
{
    // Block 1 has no "%STEP" line, so its commands fall into an implied step 1; block 2 opens its
    // steps itself.
    ParsedFile f("*QMF-1.00\n*TARVINCOMMANDS 1\n%STARTUP\n%NAME \"boot\"\nview front\n  zoom 2, 3\n"
                 "*TARVINCOMMANDS 2\n%STEP 1\nfirst\n%STEP 2\n%STEPNAME \"two\"\nsecond\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinCommandBlock* p = f.Get<QMFTarvinCommandBlock>(QMF_TARVINCOMMANDS, 1);
    // Items are steps here, not commands. They are counted by the parse, so the number is right
    // before the read and stays so after ReleaseData.
    EXPECT_EQ(p->GetNumItems(), 1);
    EXPECT_TRUE(p->IsStartup());
    EXPECT_EQ(Text(p->GetName()), "boot");
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetStepNumber(0), 1);
    EXPECT_EQ(Text(p->GetStepName(0)), "");
    EXPECT_EQ(p->GetStepTime(0), 0.0f);
    ASSERT_EQ(p->GetNumCommands(0), 2);
    EXPECT_EQ(Text(p->GetCommand(0, 0)), "view front\n");
    // Commands keep their leading blanks and their line end.
    EXPECT_EQ(Text(p->GetCommand(0, 1)), "  zoom 2, 3\n");
    QMFTarvinCommandBlock* p2 = f.Get<QMFTarvinCommandBlock>(QMF_TARVINCOMMANDS, 2);
    EXPECT_EQ(p2->GetNumItems(), 2);
    EXPECT_FALSE(p2->IsStartup());
    ASSERT_TRUE(p2->ReadBlock());
    EXPECT_EQ(p2->GetStepNumber(1), 2);
    EXPECT_EQ(Text(p2->GetStepName(1)), "two");
    // A step opened by "%STEP" without a time has FLT_MAX, while the implied step of block 1 has
    // 0.
    EXPECT_EQ(p2->GetStepTime(1), FLT_MAX);
    EXPECT_EQ(Text(p2->GetCommand(1, 0)), "second\n");
    p2->ReleaseData();
    EXPECT_EQ(p2->GetNumItems(), 2);
    // Reading again after the release must give one command for the first step, not two.
    ASSERT_TRUE(p2->ReadBlock());
    EXPECT_EQ(p2->GetNumCommands(0), 1);

    // The writer refuses and writes nothing, not even the block header.
    TempDir dir;
    ExpectWriteRefused(dir.Path("c.qmf"), p, false, "QMFTarvinCommandBlock::WriteBlock, not implemented yet");
}

TEST(QMOQMFTarvinCommandBlock, RefusalsAndLimits)
{
    {
        QMFLog log;
        // A "%" line that the block does not know is refused in the parse rather than kept as a
        // command.
        ParsedFile f("*QMF-1.00\n*TARVINCOMMANDS 1\n%NODES\n");
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Illegal directive found.")) << log.All();
    }
    // Checks both sides of the limit: 10000 steps are accepted, and one more fails the whole
    // parse.
    for (int iSteps : {10000, 10001}) {
        SCOPED_TRACE(iSteps);
        std::string s("*QMF-1.00\n*TARVINCOMMANDS 1\n");
        for (int i = 1; i <= iSteps; ++i) s += "%STEP " + std::to_string(i) + "\nc\n";
        QMFLog log;
        ParsedFile f(s);
        EXPECT_EQ(f.ok, iSteps == 10000);
        if (f.ok) {
            EXPECT_EQ(f.Get<QMFTarvinCommandBlock>(QMF_TARVINCOMMANDS, 1)->GetNumItems(), 10000);
        } else {
            EXPECT_TRUE(log.Has("Too many steps in block (at most 10000).")) << log.All();
        }
    }
    // A binary frame of the type is passed over like an unknown block.
    QMFLog log;
    // The nodes block after the skipped frame shows that the parser moves on by the frame's length
    // and finds the next block. The parse succeeds and the skipped type leaves just a log message.
    ParsedFile f(Bytes().Header().Block(QMF_TARVINCOMMANDS, 1, {}, "abcd").Block(QMF_NODES, 1, {0, 0}, "").str());
    ASSERT_TRUE(f.ok) << log.All();
    EXPECT_EQ(f.parser.GetBlock(QMF_TARVINCOMMANDS, 1), nullptr);
    EXPECT_NE(f.parser.GetBlock(QMF_NODES, 1), nullptr);
    EXPECT_TRUE(log.Has("An unknown block was found in the file.")) << log.All();
}

} // namespace test_QMOQMFTarvinCommandBlock
