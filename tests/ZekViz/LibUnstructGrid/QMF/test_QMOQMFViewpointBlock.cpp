// The viewpoint block: hand-made ASCII and binary files (both byte orders),
// the value counts per step, leading data refused, GetViewpoint by position
// and the refused writer.

#include "QMOQMFViewpointBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFViewpointBlock {

using namespace qmftest;

TEST(QMOQMFViewpointBlock, AsciiSteps)
{
    // A step is three lines: eye, vrp and vup, in that order. The second step mixes commas, blanks
    // and a tab, which all separate values.
    ParsedFile f("*QMF-1.00\n*VIEWPOINTS 1\n%STEP 3\n%STEPNAME \"front\"\n0 0 10\n0 0 0\n0 1 0\n"
                 "%STEP 5\n1,2,3\n4 5 6\n7\t8 9\n");
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMFViewpointBlock>(QMF_VIEWPOINTS, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetNumItems(), 2);
    QMVector eye, vrp, vup;
    // Out of range: false without reading.
    EXPECT_FALSE(p->GetViewpoint(-1, &eye, &vrp, &vup));
    EXPECT_FALSE(p->GetViewpoint(2, &eye, &vrp, &vup));
    EXPECT_FALSE(p->IsRead());
    // The first valid position loads the block on demand; no ReadBlock call comes before it.
    ASSERT_TRUE(p->GetViewpoint(0, &eye, &vrp, &vup));
    EXPECT_EQ(eye, QMVector(0, 0, 10));
    EXPECT_EQ(vup, QMVector(0, 1, 0));
    ASSERT_TRUE(p->GetViewpoint(1, &eye, &vrp, &vup));
    EXPECT_EQ(vrp, QMVector(4, 5, 6));
    EXPECT_EQ(vup, QMVector(7, 8, 9));
    EXPECT_EQ(Text(p->GetStepName(0)), "front");
    // Position and step number differ: position 1 holds the step numbered 5.
    EXPECT_EQ(p->GetStepNumber(1), 5);
    TempDir dir;
    ExpectWriteRefused(dir.Path("v.qmf"), p, true, "QMFViewpointBlock::WriteBlock, not implemented yet");
}

TEST(QMOQMFViewpointBlock, AsciiChecks)
{
    const char* const sNine = "0 0 1\n0 0 0\n0 1 0\n";
    struct Case {
        std::string body;
        const char* message;
    };
    // The first three bodies end a step too early: at the next %STEP, at the next block, and with
    // no step at all. Six values are there in the first two cases where nine are needed.
    const Case aCases[] = {
        {"%STEP 1\n0 0 1\n0 0 0\n%STEP 2\n" + std::string(sNine), "9 values (3 vectors) must be specified for each step."},
        {"%STEP 1\n0 0 1\n0 0 0\n", "9 values (3 vectors) must be specified for each step."},
        {"", "9 values (3 vectors) must be specified for each step."},
        {"%NAME \"cam\"\n", "Illegal directive found."},
        {"%STEP 1\n0 0\n", "3 values must be specified on each line."},
        {std::string(sNine), "Data lines found before the first %STEP line."},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        QMFLog log;
        // A complete second block follows, so the short step is ended by a block keyword and not
        // by the end of the file.
        ParsedFile f("*QMF-1.00\n*VIEWPOINTS 1\n" + c.body + "*VIEWPOINTS 2\n%STEP 1\n" + sNine);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
}

TEST(QMOQMFViewpointBlock, BinaryInBothByteOrders)
{
    // The name fills a fixed field of 80 bytes. Its two trailing blanks are dropped on reading, so
    // "cams" comes back.
    std::string sName("cams  ");
    sName.resize(80, '\0');
    std::string sStep("side");
    sStep.resize(80, '\0');
    for (bool bSwapped : {false, true}) {
        Bytes data(bSwapped);
        // One step takes 4 bytes for the number, 80 for the name, 4 for the time and 36 for nine
        // floats: 124.
        data.Int(4).Raw(sStep).Float(2.5f);
        for (int i = 0; i < 9; ++i) data.Float(static_cast<float>(i) * 0.5f);
        ASSERT_EQ(data.size(), 124u);
        Bytes b(bSwapped);
        // The header size 96 counts the 80-byte name, the two ints after it and the 8 bytes of the
        // two size fields themselves.
        b.Header().Int(1014).Int(1).Int(96).Int(124).Raw(sName).Int(1).Int(0);
        ParsedFile f(b.Raw(data.str()).Int(-999).str());
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFViewpointBlock>(QMF_VIEWPOINTS, 1);
        EXPECT_EQ(Text(p->GetName()), "cams");
        QMVector eye, vrp, vup;
        ASSERT_TRUE(p->GetViewpoint(0, &eye, &vrp, &vup));
        // The vrp is floats 3 to 5 of the nine, each half its index: 1.5, 2, 2.5.
        EXPECT_EQ(vrp, QMVector(1.5, 2, 2.5));
        EXPECT_EQ(p->GetStepNumber(0), 4);
        EXPECT_EQ(p->GetStepTime(0), 2.5f);
        EXPECT_EQ(Text(p->GetStepName(0)), "side");
    }
    QMFLog log;
    Bytes b;
    // Two steps would need 248 bytes, but the data section has 124, so the count is refused. This
    // header also leaves out the last int, hence 92.
    b.Header().Int(1014).Int(1).Int(92).Int(124).Raw(sName).Int(2).Raw(std::string(124, '\0')).Int(-999);
    ParsedFile f(b.str());
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(log.Has("Item count exceeds the data section.")) << log.All();
}

} // namespace test_QMOQMFViewpointBlock
