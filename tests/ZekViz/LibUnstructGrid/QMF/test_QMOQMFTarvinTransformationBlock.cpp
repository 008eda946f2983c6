// The transformation step block: its keywords and header, round trips in
// every form, the lookups by index and the check of the listed blocks.

#include "QMOQMFTarvinTransformationBlock.h"
#include "QMOQMFTransformationResultBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFTarvinTransformationBlock {

using namespace qmftest;

namespace {

// The caller gets a new record and hands it to AddStep, with no delete in the tests.
QMFResultStepInfo* NewStep(int iNumber, const char* pszName, float fTime, const std::vector<int>& aiIDs)
{
    QMFResultStepInfo* p = new QMFResultStepInfo;
    p->iStepNumber = iNumber;
    p->sStepName = Q(pszName);
    p->fStepTime = fTime;
    // The state ID differs from the step number on purpose. A reader that falls back to the step
    // number gives 10 for step 10, one that finds the stored ID gives 110.
    p->iStateID = iNumber + 100;
    for (int iID : aiIDs) p->aiBlockIDs.Append(iID);
    return p;
}

std::vector<int> IDs(const QMFResultStepInfo* p)
{
    // Copies the ID array through its pointer and length, so that gtest can compare and print it
    // as a vector.
    return std::vector<int>(p->aiBlockIDs.GetDataPointer(), p->aiBlockIDs.GetDataPointer() + p->aiBlockIDs.GetNumItems());
}

} // namespace

TEST(QMOQMFTarvinTransformationBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    QMFTarvinTransformationBlock block(nullptr, 3);
    block.SetName(Q("rigid"));
    block.SetResultID(7);
    // The steps are added in the order 5, 1, 10 but are expected back as 1, 5, 10. Hence
    // GetStep(1) below is step 5, the first one added.
    ASSERT_TRUE(block.AddStep(NewStep(5, "five", 0.5f, {1, 2})));
    ASSERT_TRUE(block.AddStep(NewStep(1, " ", FLT_MAX, {6})));
    ASSERT_TRUE(block.AddStep(NewStep(10, "", 2.0f, {3, 4, 5, 8})));
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("t.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            // Step 1 has neither %STEPNAME nor %STEPTIME, since its name is a blank and its time
            // FLT_MAX. Step 10 has an empty name and so only a time. The state IDs have no line in
            // ASCII.
            EXPECT_EQ(s, "*QMF-1.00\n\n*TARVINTRANSFORMATION 3\n%NAME \"rigid\"\n%RESULT_ID #7\n%STEP 1\n6\n"
                         "%STEP 5\n%STEPNAME \"five\"\n%STEPTIME 0.5\n1, 2\n%STEP 10\n%STEPTIME 2\n3, 4, 5, 8\n\n");
        }
        if (iForm == 1) {
            // Header {100, data size, name, 3, 7, 1}, then records of 96 bytes and the IDs.
            const std::string sHeader = Bytes().Int(1027).Int(3).Int(100).Int(3 * 96 + 7 * 4).str();
            // The file header takes 16 bytes, then come block type, block ID, header size and data
            // size. The name fills bytes 32 to 111, which is why the three counts are checked at
            // 112.
            EXPECT_EQ(s.substr(16, 16), sHeader);
            EXPECT_EQ(s.substr(112, 12), Bytes().Int(3).Int(7).Int(1).str());
            // The 8 bytes are block type and ID, the last 4 the end marker. A step record is 96
            // bytes: number 4, name 80, time, ID count and state ID 4 each. In all 16 + 8 + 100 +
            // 288 + 28 + 4 = 444.
            EXPECT_EQ(s.size(), 16u + 8 + 100 + 3 * 96 + 7 * 4 + 4);
        }
        ParsedFile f(s, false);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFTarvinTransformationBlock>(QMF_TARVINTRANSFORMATION, 3);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(Text(p->GetName()), "rigid");
        EXPECT_EQ(p->GetResultID(), 7);
        ASSERT_EQ(p->GetNumSteps(), 3);
        EXPECT_EQ(p->GetStep(1)->iStepNumber, 5);
        EXPECT_EQ(Text(p->GetStep(1)->sStepName), "five");
        EXPECT_EQ(p->GetStep(1)->fStepTime, 0.5f);
        EXPECT_EQ(IDs(p->GetStep(2)), (std::vector<int>{3, 4, 5, 8}));
        // ASCII carries no state ID, so the step number 10 takes its place; both binary forms
        // return the stored 110.
        EXPECT_EQ(p->GetStep(2)->iStateID, iForm == 0 ? 10 : 110);
        // Index 3 (step 4) falls into step 1; index 4 is step 5.
        EXPECT_EQ(p->GetNumResultBlockIDs(3), 1);
        EXPECT_EQ(p->GetResultBlockID(4, 0), 1);
        // Step 5 lists two blocks, at positions 0 and 1, so position 2 is past the end and gives
        // -1.
        EXPECT_EQ(p->GetResultBlockID(4, 2), -1);
        // Index 12 means step 13, which lies after the last step. Step 10 still applies, and its
        // fourth ID is 8.
        EXPECT_EQ(p->GetResultBlockID(12, 3), 8);
    }
}

TEST(QMOQMFTarvinTransformationBlock, AsciiForms)
{
    // iResultID is what GetResultID returns. The first case has no %RESULT_ID line, so the block's
    // own ID 4 is expected.
    struct Case {
        const char* body;
        int iResultID;
        std::vector<int> firstIDs;
        int iNumSteps;
    };
    // In the second case %STEP 2 is followed by %STEP 3 with no data line between them, so step 2
    // is dropped and two steps remain, 3 and 4. In the first case "3-5" is a range and counts as
    // three IDs.
    const Case aCases[] = {
        // Only data lines: one step numbered 1 holding them all.
        {"3-5, 8\n9\n", 4, {3, 4, 5, 8, 9}, 1},
        {"%RESULT_ID #7\n%DESCRIPTION \"moves\"\n%STEP 2\n%STEP 3\n1\n%STEP 4\n2\n", 7, {1}, 2},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        ParsedFile f(std::string("*QMF-1.00\n*TARVINTRANSFORMATION 4\n") + c.body);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFTarvinTransformationBlock>(QMF_TARVINTRANSFORMATION, 4);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetResultID(), c.iResultID);
        ASSERT_EQ(p->GetNumSteps(), c.iNumSteps);
        EXPECT_EQ(IDs(p->GetStep(0)), c.firstIDs);
        // The state ID follows the step number here too: 1 for the step made up from bare data
        // lines, 3 for the first step kept in the other case.
        EXPECT_EQ(p->GetStep(0)->iStateID, c.iNumSteps == 1 ? 1 : 3);
    }
    ParsedFile f("*QMF-1.00\n*TARVINTRANSFORMATION 4\n1\n");
    auto* p = f.Get<QMFTarvinTransformationBlock>(QMF_TARVINTRANSFORMATION, 4);
    // Before reading, the text has the step count from parsing but no step lines; they appear once
    // ReadBlock has run. It shows the stored result ID, -1 when none is given, not the block ID
    // that GetResultID falls back to.
    EXPECT_EQ(Text(p->GetInfoString()), "*TARVINTRANSFORMATION - ID: 4\nName: \nNum Steps: 1\nResult ID: -1");
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(Text(p->GetInfoString()),
              "*TARVINTRANSFORMATION - ID: 4\nName: \nNum Steps: 1\nResult ID: -1\nSTEP Idx:1, State:1, StepNum:1, "
              "Name:\n1, ");
    QMFLog log;
    // The directive is refused while parsing, so there is no block to read afterwards.
    ParsedFile bad("*QMF-1.00\n*TARVINTRANSFORMATION 4\n%SECTION_ID #2\n1\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(log.Has("Illegal directive found.")) << log.All();
}

TEST(QMOQMFTarvinTransformationBlock, BinaryHeaderSizes)
{
    std::string sName("t");
    sName.resize(80, '\0');
    std::string sStep("s");
    sStep.resize(80, '\0');
    // The header grows by one integer per form: 92 bytes end with the step count, 96 add the
    // result ID, 100 the flag for state IDs, and 104 one more field that has to be skipped.
    struct Case {
        int iHeaderSize;
        int iResultID;
        bool bStateIDs;
    };
    const Case aCases[] = {{92, -1, false}, {96, 6, false}, {100, 6, true}, {104, 6, true}};
    for (bool bSwapped : {false, true}) {
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.iHeaderSize);
            Bytes data(bSwapped);
            // The section is built first because its size goes into the header. It holds step 2
            // with one block ID; the state ID, if there is one, stands between the count and the
            // IDs.
            data.Int(2).Raw(sStep).Float(1.5f).Int(1);
            if (c.bStateIDs) data.Int(-4);
            data.Int(9);
            Bytes b(bSwapped);
            b.Header().Int(1027).Int(1).Int(c.iHeaderSize).Int(static_cast<int>(data.size())).Raw(sName).Int(1);
            // Writes only the fields that the header size leaves room for: at offset 92 the result
            // ID 6, at 96 the flag 1, at 100 the extra integer 1. A header of 92 bytes gets none.
            for (int iAt = 92; iAt < c.iHeaderSize; iAt += 4) b.Int(iAt == 92 ? 6 : 1);
            ParsedFile f(b.Raw(data.str()).Int(-999).str());
            ASSERT_TRUE(f.ok);
            auto* p = f.Get<QMFTarvinTransformationBlock>(QMF_TARVINTRANSFORMATION, 1);
            // The stored ID stays -1 if the header ends before it, with no fallback to the block
            // ID.
            EXPECT_EQ(p->GetStoredResultID(), c.iResultID);
            EXPECT_EQ(p->IsWithStateIDs(), c.bStateIDs);
            ASSERT_TRUE(p->ReadBlock());
            // A negative state ID, or none, gives the step number.
            EXPECT_EQ(p->GetStep(0)->iStateID, 2);
            // Getting 9 shows that the state ID was stepped over where it exists and not looked
            // for where it does not; otherwise the ID list would start at the wrong integer.
            EXPECT_EQ(IDs(p->GetStep(0)), std::vector<int>{9});
        }
    }
}

TEST(QMOQMFTarvinTransformationBlock, RefusalsAndVerification)
{
    TempDir dir;
    QMFTarvinTransformationBlock empty(nullptr, 1);
    for (bool bBinary : {false, true}) {
        QMFLog log;
        // Starts as true, so that the false expected below must have been set by WriteBlocks.
        bool bWritten = true;
        // Only the file header is left: 16 bytes in binary, and in ASCII the 10 characters of
        // "*QMF-1.00" with its line end plus one empty line, 11 in all. Nothing of the refused
        // block may reach the file.
        EXPECT_EQ(WriteBlocks(dir.Path("e.qmf"), bBinary, false, {&empty}, &bWritten).size(), bBinary ? 16u : 11u);
        EXPECT_FALSE(bWritten);
        EXPECT_TRUE(log.Has("No steps in block")) << log.All();
    }
    EXPECT_FALSE(empty.VerifyBlock());
    // A listed block that is missing fails the verification once read.
    ParsedFile f("*QMF-1.00\n*TRANSFORMATIONRESULT 2\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n"
                 "*TARVINTRANSFORMATION 1\n%STEP 3\n2, 5\n");
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMFTarvinTransformationBlock>(QMF_TARVINTRANSFORMATION, 1);
    // Until the block is read its ID lists are not loaded, so there is nothing to look up and the
    // check passes. After ReadBlock it finds result block 2 and misses 5.
    EXPECT_TRUE(p->VerifyBlock());
    ASSERT_TRUE(p->ReadBlock());
    QMFLog log;
    EXPECT_FALSE(p->VerifyBlock());
    EXPECT_TRUE(log.Has("Transformation results block (*TRANSFORMATIONRESULT) with ID = 5 not found in file. "
                        "Referenced in step 3"))
        << log.All();
}

} // namespace test_QMOQMFTarvinTransformationBlock
