// The visibility block: hand-made ASCII and binary files (both byte orders,
// compressed sections), the step structure, the step limit, the lookups,
// the check of the listed result blocks and the refused writer.

#include "QMOQMFTarvinVisibilityBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFTarvinVisibilityBlock {

using namespace qmftest;

namespace {

// iIndex is a step number less one, not a position in the list of steps. An unread block reports
// -1 IDs, so the loop does not run and the result is empty, just as for a step without IDs.
std::vector<int> StepIDs(const QMFTarvinVisibilityBlock* p, int iIndex)
{
    std::vector<int> ai;
    for (int i = 0; i < p->GetNumResultBlockIDs(iIndex); ++i) ai.push_back(p->GetResultBlockID(iIndex, i));
    return ai;
}

} // namespace

TEST(QMOQMFTarvinVisibilityBlock, AsciiSteps)
{
    // The expected values describe the last step of the block; earlier steps count only in
    // iNumSteps.
    struct Case {
        const char* body;
        int iNumSteps;
        int iLastNumber;
        std::vector<int> lastIDs;
        float fLastTime;
    };
    // Once a data line has been seen, each further %STEP opens a step of its own, so the last case
    // has steps 1, 2 and 4 although step 2 is empty. A %STEP without %STEPTIME leaves the time at
    // FLT_MAX, unlike the made-up step, whose time is 0.
    const Case aCases[] = {
        // No "%STEP": one step numbered 1 at time 0 with all the IDs.
        {"2-4, 9\n11\n", 1, 1, {2, 3, 4, 9, 11}, 0.0f},
        // "%STEP" lines before the first data line keep one step.
        {"%STEP 2\n%STEP 3\n%STEPTIME 1.5\n7\n", 1, 3, {7}, 1.5f},
        // A step without data lines has no IDs.
        {"%STEP 1\n5\n%STEP 2\n%STEPNAME \"empty\"\n", 2, 2, {}, FLT_MAX},
        {"%STEP 1\n5\n%STEP 2\n%STEP 4\n6-7\n", 3, 4, {6, 7}, FLT_MAX},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        ParsedFile f(std::string("*QMF-1.00\n*TARVINVISIBILITY 1\n%NAME \"vis\"\n%DEFAULTINVISIBLE\n") + c.body);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 1);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetNumItems(), c.iNumSteps);
        EXPECT_FALSE(p->IsDefaultVisible());
        EXPECT_EQ(Text(p->GetName()), "vis");
        // Before reading, the ID count is -1, which tells an unread block from a step that has no
        // IDs and gives 0.
        EXPECT_EQ(p->GetNumResultBlockIDs(0), -1);
        EXPECT_EQ(p->GetResultBlockID(0, 0), -1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetStepNumber(c.iNumSteps - 1), c.iLastNumber);
        EXPECT_EQ(p->GetStepTime(c.iNumSteps - 1), c.fLastTime);
        // GetStepNumber and GetStepTime above take the position in the list, this lookup takes the
        // step number less one. For steps 1, 2, 4 the last step is position 2 but index 3.
        EXPECT_EQ(StepIDs(p, c.iLastNumber - 1), c.lastIDs);
        p->ReleaseData();
        EXPECT_EQ(p->GetNumResultBlockIDs(0), -1);
        // The step count comes from parsing and so outlives the release of the data.
        EXPECT_EQ(p->GetNumItems(), c.iNumSteps);
    }
    ParsedFile f("*QMF-1.00\n*TARVINVISIBILITY 1\n%DESCRIPTION \"#4\"\n1\n");
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 1);
    // A description of the form "#4" refers to another block by ID, so the number is kept and the
    // text stays empty.
    EXPECT_EQ(p->GetDescriptionBlockID(), 4);
    EXPECT_TRUE(p->GetDescription().IsEmpty());
    // Without %DEFAULTINVISIBLE the default is visible.
    EXPECT_TRUE(p->IsDefaultVisible());
}

TEST(QMOQMFTarvinVisibilityBlock, AsciiFailures)
{
    // bParses tells where the failure is noticed: false means while parsing, true means that the
    // file is accepted and ReadBlock fails.
    struct Case {
        const char* body;
        bool bParses;
        const char* message;
    };
    // In the last case each range stands for 2,000,000,000 IDs. Together that is 4,000,000,000,
    // more than a signed 32-bit integer can hold, so the count must be refused and not wrap.
    const Case aCases[] = {
        {"%HIDE\n", false, "Illegal directive found."},
        // A keyword line between two data lines of one step.
        {"%STEP 1\n1, 2\n%NAME \"x\"\n3\n", true, "ReadCommaSeparatedData: Internal error. To many values found."},
        {"1-2000000000\n1-2000000000\n", false, "Illegal item count found."},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*TARVINVISIBILITY 1\n") + c.body);
        EXPECT_EQ(f.ok, c.bParses);
        if (c.bParses) {
            EXPECT_FALSE(f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 1)->ReadBlock());
        }
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
}

TEST(QMOQMFTarvinVisibilityBlock, AtMostTenThousandAsciiSteps)
{
    // The limit and one above it: 10000 steps must still work, 10001 must be refused while
    // parsing.
    for (int iSteps : {10000, 10001}) {
        std::string s("*QMF-1.00\n*TARVINVISIBILITY 1\n");
        // Step i lists the single ID i, so a mix-up of steps would show in the IDs.
        for (int i = 1; i <= iSteps; ++i) s += "%STEP " + std::to_string(i) + "\n" + std::to_string(i) + "\n";
        QMFLog log;
        ParsedFile f(s);
        EXPECT_EQ(f.ok, iSteps == 10000);
        EXPECT_EQ(log.Has("Too many steps in block (at most 10000)."), iSteps > 10000) << log.All();
        if (!f.ok) continue;
        auto* p = f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 1);
        ASSERT_TRUE(p->ReadBlock());
        // Index 9999 stands for step 10000, the last one allowed.
        EXPECT_EQ(StepIDs(p, 9999), std::vector<int>{10000});
    }
}

TEST(QMOQMFTarvinVisibilityBlock, BinaryInBothByteOrders)
{
    // The blanks around the name are there to be trimmed: "vis" is expected back.
    std::string sName("  vis ");
    sName.resize(80, '\0');
    std::string sStep("first");
    sStep.resize(80, '\0');
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        // Form 0 is plain binary, 1 has the other byte order and 2 is marked as compressed.
        const bool bSwapped = iForm == 1;
        const bool bCompressed = iForm == 2;
        Bytes data(bSwapped);
        // Two steps: number 1 with IDs 8 and 9, then number 5 with an empty name, time 1 and no
        // IDs. A step takes 92 bytes plus 4 for each ID, here 100 + 92 = 192.
        data.Int(1).Raw(sStep).Float(0.5f).Int(2).Int(8).Int(9).Int(5).Raw(std::string(80, '\0')).Float(1).Int(0);
        Bytes b(bSwapped);
        // The header size of 100 covers one integer after the step count; the cases further down
        // use 96 and leave it out. In the compressed form the data size includes the 4 bytes of
        // the -1 put before the data.
        b.Header(bCompressed).Int(1012).Int(2).Int(100).Int(static_cast<int>(data.size()) + (bCompressed ? 4 : 0));
        b.Raw(sName).Int(0).Int(2).Int(-5);
        // In a compressed file this integer leads the section, and the data after it are stored as
        // they are.
        if (bCompressed) b.Int(-1);
        ParsedFile f(b.Raw(data.str()).Int(-999).str());
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 2);
        EXPECT_EQ(Text(p->GetName()), "vis");
        EXPECT_FALSE(p->IsDefaultVisible());
        EXPECT_EQ(p->GetNumItems(), 2);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(Text(p->GetStepName(0)), "first");
        // Index 3 means step 4, which has no entry of its own, so the IDs of step 1 still apply
        // until step 5 begins.
        EXPECT_EQ(StepIDs(p, 3), (std::vector<int>{8, 9}));
        EXPECT_EQ(StepIDs(p, 4), std::vector<int>{});
        // StepIDs gives an empty list for 0 and for -1 alike, so the count is checked as well:
        // step 5 exists and has no IDs.
        EXPECT_EQ(p->GetNumResultBlockIDs(4), 0);
    }
    // No steps; counts the section cannot hold.
    struct Case {
        int iSteps;
        std::string data;
        bool bParses;
        bool bReads;
    };
    // One step without IDs is 92 bytes, so two steps cannot fit and parsing fails. The count of
    // 1000000 IDs lies inside the step record, so it is found only when ReadBlock gets there. Zero
    // steps are valid, a negative count is not.
    const Case aCases[] = {{0, "", true, true},
                           {2, Bytes().Int(1).Raw(sStep).Float(0).Int(0).str(), false, false},
                           {1, Bytes().Int(1).Raw(sStep).Float(0).Int(1000000).str(), true, false},
                           {-1, "", false, false}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.iSteps);
        QMFLog log;
        Bytes b;
        b.Header().Int(1012).Int(2).Int(96).Int(static_cast<int>(c.data.size())).Raw(sName).Int(1).Int(c.iSteps);
        ParsedFile f(b.Raw(c.data).Int(-999).str());
        ASSERT_EQ(f.ok, c.bParses) << log.All();
        if (!c.bParses) continue;
        auto* p = f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 2);
        EXPECT_EQ(p->ReadBlock(), c.bReads);
        if (!c.bReads) {
            EXPECT_TRUE(log.Has("Item count exceeds the data section.")) << log.All();
        }
    }
}

TEST(QMOQMFTarvinVisibilityBlock, VerifyAndWrite)
{
    // Results block 3 exists and block 4 does not, so step 2 is fine and the missing reference is
    // reported for step 5.
    ParsedFile f("*QMF-1.00\n*RESULTS 3\n%PER_NODE #3\n1\n*TARVINVISIBILITY 1\n%STEP 2\n3\n%STEP 5\n3, 4\n");
    auto* p = f.Get<QMFTarvinVisibilityBlock>(QMF_TARVINVISIBILITY, 1);
    ASSERT_TRUE(p);
    // The IDs are not loaded yet, so the check has nothing to look up and passes; the same call
    // fails after ReadBlock.
    EXPECT_TRUE(p->VerifyBlock());
    ASSERT_TRUE(p->ReadBlock());
    QMFLog log;
    EXPECT_FALSE(p->VerifyBlock());
    EXPECT_TRUE(log.Has("Results block (*RESULTS) with ID = 4 not found in file. Referenced in step 5")) << log.All();
    // A block that was never parsed fails the check, unlike one that is parsed but not yet read.
    QMFTarvinVisibilityBlock unparsed(nullptr, 1);
    EXPECT_FALSE(unparsed.VerifyBlock());
    TempDir dir;
    // The block holds data that were read, so the refusal is not for lack of steps; it applies to
    // both forms.
    for (bool bBinary : {false, true})
        ExpectWriteRefused(dir.Path("v.qmf"), p, bBinary, "QMFTarvinVisibilityBlock::WriteBlock, not implemented yet");
}

} // namespace test_QMOQMFTarvinVisibilityBlock
