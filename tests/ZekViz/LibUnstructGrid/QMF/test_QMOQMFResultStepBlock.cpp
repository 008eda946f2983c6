// The scalar, vector and displacement step blocks: their keywords, round
// trips in every form, the optional header fields, the lookups and the
// verification against the result blocks.

#include "QMOQMFResultBlock.h"
#include "QMOQMFTarvinDisplacementBlock.h"
#include "QMOQMFTarvinScalarBlock.h"
#include "QMOQMFTarvinVectorBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFResultStepBlock {

using namespace qmftest;

namespace {

// Creates a step with new. The tests pass it straight to AddStep and do not delete it themselves.
QMFResultStepInfo* NewStep(int iNumber, const char* pszName, float fTime, int iState, const std::vector<int>& aiIDs)
{
    QMFResultStepInfo* p = new QMFResultStepInfo;
    p->iStepNumber = iNumber;
    p->sStepName = Q(pszName);
    p->fStepTime = fTime;
    p->iStateID = iState;
    for (int iID : aiIDs) p->aiBlockIDs.Append(iID);
    return p;
}

std::vector<int> IDs(const QMFResultStepInfo* p)
{
    // Copies the ID array into a vector, which the test macros can compare as a whole and print on
    // failure.
    return std::vector<int>(p->aiBlockIDs.GetDataPointer(), p->aiBlockIDs.GetDataPointer() + p->aiBlockIDs.GetNumItems());
}

// A binary step block of the type with the header ints after the name and
// step count, and step subheaders of iSubheader bytes.
std::string BinaryBlock(QMFBlockType type, int iHeaderSize, const std::vector<int>& aiOptional, int iSubheader)
{
    // Names fill a fixed field of 80 bytes, padded with zeros. With two size ints and the step
    // count, the header without optional fields is 4 + 4 + 80 + 4 = 92 bytes, and each optional
    // int adds 4.
    std::string sName("quantity");
    sName.resize(80, '\0');
    std::string sStepName("s");
    sStepName.resize(80, '\0');
    Bytes data;
    for (int iStep = 0; iStep < 2; ++iStep) {
        // Number, name, time and ID count make 4 + 80 + 4 + 4 = 92 bytes. The long form of 96 adds
        // the state ID, 7 for the first step and -1 for the second. One result block ID follows,
        // 10 or 11.
        data.Int(iStep + 1).Raw(sStepName).Float(0.5f).Int(1);
        if (iSubheader == 96) data.Int(iStep == 0 ? 7 : -1);
        data.Int(10 + iStep);
    }
    Bytes b;
    // The keyword number is 1001 plus the block type. iHeaderSize is written as passed, so the
    // caller has to keep it in step with aiOptional.
    b.Header().Int(1001 + type).Int(1).Int(iHeaderSize).Int(static_cast<int>(data.size())).Raw(sName).Int(2);
    for (int v : aiOptional) b.Int(v);
    return b.Raw(data.str()).Int(-999).str();
}

} // namespace

// Parses one block of each kind and then checks that a directive of one kind is refused in
// another.
TEST(QMOQMFResultStepBlock, KeywordsOfEachKind)
{
    ParsedFile f("*QMF-1.00\n*TARVINSCALAR 1\n%NAME \"stress\"\n%DESCRIPTION \"#4\"\n%RESULT_ID 9\n%SECTION_ID #2\n"
                 "%SCALE_FACTOR 2.5\n%OFFSET 0.5\n1\n"
                 "*TARVINVECTOR 2\n%OFFSET 1 2\n%YVALUES\n%DEFORMATION\n%DESCRIPTION \"v\"\n1\n"
                 "*TARVINDISPLACEMENT 3\n%RELATIVE\n%DESCRIPTION \"#4\"\n1\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinScalarBlock* pS = f.Get<QMFTarvinScalarBlock>(QMF_TARVINSCALAR, 1);
    EXPECT_EQ(Text(pS->GetName()), "stress");
    // In the scalar block a description of the form "#4" is a reference to block 4. The
    // displacement block below keeps the same text as plain text.
    EXPECT_EQ(pS->GetDescriptionBlockID(), 4);
    // Without '#' the result ID is 0.
    EXPECT_EQ(pS->GetStoredResultID(), 0);
    EXPECT_EQ(pS->GetSectionID(), 2);
    EXPECT_EQ(pS->GetScaleFactor(), 2.5f);
    EXPECT_EQ(pS->GetOffset(), 0.5f);
    QMFTarvinVectorBlock* pV = f.Get<QMFTarvinVectorBlock>(QMF_TARVINVECTOR, 2);
    EXPECT_EQ(pV->GetOffset().x, 1.0);
    // The line gives two of the three components; the missing one is 0.
    EXPECT_EQ(pV->GetOffset().z, 0.0);
    EXPECT_TRUE(pV->IsYValues());
    EXPECT_FALSE(pV->IsXValues());
    EXPECT_TRUE(pV->IsDeformation());
    // No result ID was given for this block, so its own ID, 2, is returned instead.
    EXPECT_EQ(pV->GetResultID(), 2);
    QMFTarvinDisplacementBlock* pD = f.Get<QMFTarvinDisplacementBlock>(QMF_TARVINDISPLACEMENT, 3);
    EXPECT_TRUE(pD->GetRelative());
    EXPECT_EQ(Text(pD->GetDescription()), "#4");
    // The displacement block takes neither a scale factor nor a section, the scalar block no
    // component choice, and the vector block no %RELATIVE.
    for (const char* pszLine : {"*TARVINDISPLACEMENT 1\n%SCALE_FACTOR 2\n", "*TARVINDISPLACEMENT 1\n%SECTION_ID #1\n",
                                "*TARVINSCALAR 1\n%XVALUES\n", "*TARVINVECTOR 1\n%RELATIVE\n"}) {
        SCOPED_TRACE(pszLine);
        QMFLog log;
        ParsedFile bad(std::string("*QMF-1.00\n") + pszLine);
        EXPECT_FALSE(bad.ok);
        EXPECT_TRUE(log.Has("Illegal directive found.")) << log.All();
    }
}

// Writes a scalar and a displacement block in three forms. The binary forms must keep everything;
// the ASCII form loses some fields, and the checks with iForm == 0 state what comes back in their
// place.
TEST(QMOQMFResultStepBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    QMFTarvinScalarBlock scalar(nullptr, 1);
    scalar.SetName(Q("stress"));
    scalar.SetSectionID(2);
    scalar.SetResultID(12);
    // The later step is added first; both the written text and the parsed block have step 1 before
    // step 5.
    scalar.AddStep(NewStep(5, "late", 2.5f, 50, {7}));
    // An empty name and FLT_MAX as the time mean that neither is set, so the ASCII text has no
    // %STEPNAME or %STEPTIME for this step.
    scalar.AddStep(NewStep(1, "", FLT_MAX, 1, {3, 4, 5, 9}));
    QMFTarvinDisplacementBlock displacement(nullptr, 2);
    displacement.SetName(Q("u"));
    displacement.SetRelative(true);
    displacement.SetScaleFactor(4.0f);
    // A step without any result block IDs is valid. Its time of 0 is a real time and is written,
    // unlike FLT_MAX above.
    displacement.AddStep(NewStep(1, "only", 0.0f, 3, {}));
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("t.qmf"), iForm > 0, iForm == 2, {&scalar, &displacement}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            EXPECT_EQ(s, "*QMF-1.00\n\n*TARVINSCALAR 1\n%NAME \"stress (Section 2)\"\n%STEP 1\n3, 4, 5, 9\n%STEP 5\n"
                         "%STEPNAME \"late\"\n%STEPTIME 2.5\n7\n\n*TARVINDISPLACEMENT 2\n%NAME \"u\"\n%RELATIVE\n"
                         "%STEP 1\n%STEPNAME \"only\"\n%STEPTIME 0\n\n");
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        ASSERT_TRUE(f.parser.ReadBlocks());
        QMFTarvinScalarBlock* p = f.Get<QMFTarvinScalarBlock>(QMF_TARVINSCALAR, 1);
        ASSERT_EQ(p->GetNumSteps(), 2);
        EXPECT_EQ(IDs(p->GetStep(0)), (std::vector<int>{3, 4, 5, 9}));
        EXPECT_EQ(IDs(p->GetStep(1)), (std::vector<int>{7}));
        EXPECT_EQ(Text(p->GetStep(1)->sStepName), "late");
        EXPECT_EQ(p->GetStep(1)->fStepTime, 2.5f);
        EXPECT_TRUE(QMIsUndefinedFloat(p->GetStep(0)->fStepTime));
        // ASCII folds the section into the name and loses the result ID;
        // binary keeps both and the state IDs.
        EXPECT_EQ(Text(p->GetName()), iForm == 0 ? "stress (Section 2)" : "stress");
        EXPECT_EQ(p->GetSectionID(), iForm == 0 ? -1 : 2);
        // The ASCII file has no result ID, so the getter falls back to the block ID, 1.
        EXPECT_EQ(p->GetResultID(), iForm == 0 ? 1 : 12);
        // The state ID 50 is not in the ASCII text either, and the step number 5 takes its place.
        EXPECT_EQ(p->GetStep(1)->iStateID, iForm == 0 ? 5 : 50);
        QMFTarvinDisplacementBlock* pD = f.Get<QMFTarvinDisplacementBlock>(QMF_TARVINDISPLACEMENT, 2);
        EXPECT_TRUE(pD->GetRelative());
        // ASCII has no scale factor for displacements, so the 4 is lost and the default of 1
        // returns.
        EXPECT_EQ(pD->GetScaleFactor(), iForm == 0 ? 1.0f : 4.0f);
        EXPECT_EQ(Text(pD->GetStep(0)->sStepName), "only");
        EXPECT_EQ(pD->GetStep(0)->aiBlockIDs.GetNumItems(), 0);
    }
    QMFTarvinVectorBlock empty(nullptr, 3);
    ExpectWriteRefused(dir.Path("e.qmf"), &empty, true, "No steps in block");
}

// Checks that a list of 100000 IDs appears in the info text complete, without being cut off.
TEST(QMOQMFResultStepBlock, InfoTextOfLongIDLists)
{
    TempDir dir;
    QMFTarvinScalarBlock block(nullptr, 1);
    std::vector<int> aiIDs(100000, 4);
    // A different last ID lets the test recognize the end of the list.
    aiIDs.back() = 5;
    block.AddStep(NewStep(1, "s", 0.5f, 1, aiIDs));
    bool bWritten = false;
    const std::string s = WriteBlocks(dir.Path("r.qmf"), true, false, {&block}, &bWritten);
    ASSERT_TRUE(bWritten);
    ParsedFile f(s);
    ASSERT_TRUE(f.ok);
    QMFTarvinScalarBlock* p = f.Get<QMFTarvinScalarBlock>(QMF_TARVINSCALAR, 1);
    ASSERT_TRUE(p->ReadBlock());
    const std::string sInfo = Text(p->GetInfoString());
    // "Name:s\n" is 7 characters long, and an ID such as "4, " takes 3, so exactly 300000
    // characters must follow the name.
    EXPECT_EQ(sInfo.size(), sInfo.find("Name:s\n") + 7 + 3 * aiIDs.size());
    EXPECT_EQ(sInfo.substr(sInfo.size() - 6), "4, 5, ");
}

TEST(QMOQMFResultStepBlock, BinaryHeaderFields)
{
    const struct {
        QMFBlockType type;
        int iHeaderSize;
        // The ints after the step count, in file order: result ID, section ID and the flag for the
        // long subheader. The displacement block has no section ID, so its second int is already
        // the flag.
        std::vector<int> aiOptional;
        int iSubheader;
        // -1 stands for a header without a result ID; the getter then returns the block ID, 1.
        int iResultID;
        int iSectionID;
        int iFirstState;
    } cases[] = {
        {QMF_TARVINSCALAR, 92, {}, 92, -1, -1, 1},
        {QMF_TARVINSCALAR, 104, {3, 2, 1}, 96, 3, 2, 7},
        // A flag of 2: the scalar block reads short subheaders, the others long ones.
        {QMF_TARVINSCALAR, 104, {3, 2, 2}, 92, 3, 2, 1},
        {QMF_TARVINVECTOR, 104, {3, 2, 2}, 96, 3, 2, 7},
        {QMF_TARVINDISPLACEMENT, 100, {3, 2}, 96, 3, -1, 7},
        {QMF_TARVINSCALAR, 120, {3, 2, 1, 0, 0, 0, 0}, 96, 3, 2, 7},
    };
    // The last case has four more ints than the reader knows. They must be skipped by means of the
    // header size, or the first step would be read from the wrong place.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.iHeaderSize));
        QMFLog log;
        ParsedFile f(BinaryBlock(c.type, c.iHeaderSize, c.aiOptional, c.iSubheader));
        ASSERT_TRUE(f.ok) << log.All();
        QMFResultStepBlock* p = dynamic_cast<QMFResultStepBlock*>(f.parser.GetBlock(c.type, 1));
        ASSERT_TRUE(p->ReadBlock()) << log.All();
        EXPECT_EQ(Text(p->GetName()), "quantity");
        EXPECT_EQ(p->GetResultID(), c.iResultID == -1 ? 1 : c.iResultID);
        EXPECT_EQ(p->GetSectionID(), c.iSectionID);
        ASSERT_EQ(p->GetNumSteps(), 2);
        // The short subheader has no state ID, so the step number 1 is used; the long one supplies
        // 7.
        EXPECT_EQ(p->GetStep(0)->iStateID, c.iFirstState);
        // A negative state ID becomes the step number.
        EXPECT_EQ(p->GetStep(1)->iStateID, 2);
        // Reading 11 here also proves the subheader length: a wrong one would shift the second
        // step by 4 bytes.
        EXPECT_EQ(IDs(p->GetStep(1)), std::vector<int>{11});
        if (c.type == QMF_TARVINDISPLACEMENT) {
            // Neither the scale factor nor the relative flag is in these headers, so the defaults
            // are expected.
            EXPECT_EQ(dynamic_cast<QMFTarvinDisplacementBlock*>(p)->GetScaleFactor(), 1.0f);
            EXPECT_FALSE(dynamic_cast<QMFTarvinDisplacementBlock*>(p)->GetRelative());
        }
    }
    // Step counts the section cannot hold, or negative ones, fail the parse.
    for (int iSteps : {-1, 3}) {
        QMFLog log;
        std::string s = BinaryBlock(QMF_TARVINSCALAR, 104, {3, 2, 1}, 96);
        // Position of the step count: 16 bytes of file header, 8 of keyword and ID, 8 of header
        // and data size, and 80 of name, so byte 112.
        const int iAt = 16 + 8 + 8 + 80;
        // The data holds two steps of 96 + 4 bytes, 200 in all. A third step would need at least
        // 288 bytes for the subheaders alone, so the count of 3 can be refused without reading the
        // steps.
        std::memcpy(&s[static_cast<size_t>(iAt)], &iSteps, 4);
        ParsedFile f(s);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Illegal number of steps found.")) << log.All();
    }
}

// Steps 1, 5 and 10 refer to the result blocks 6, 4 and 4 to 5, of which block 5 does not exist.
// The lookups take a state, not an index, and also answer for states between the steps.
TEST(QMOQMFResultStepBlock, LookupsAndVerification)
{
    ParsedFile f("*QMF-1.00\n*RESULTS 4\n%PER_ELEMENT #1\n*RESULTS 6\n%PER_NODE #1\n"
                 "*TARVINSCALAR 1\n%STEP 1\n6\n%STEP 5\n4\n%STEP 10\n4-5\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinScalarBlock* p = f.Get<QMFTarvinScalarBlock>(QMF_TARVINSCALAR, 1);
    // Parsed but not read: no IDs to check yet.
    EXPECT_TRUE(p->VerifyBlock());
    ASSERT_TRUE(p->ReadBlock());
    // State 5 belongs to the second step, so its index is 1.
    EXPECT_EQ(p->LookupStepIndex(5), 1);
    // There is no state 9; the lookup goes to step 10, whose range "4-5" was expanded to the two
    // IDs 4 and 5.
    EXPECT_EQ(p->GetNumResultBlockIDs(9), 2);
    EXPECT_EQ(p->GetResultBlockID(9, 1), 5);
    // Index 2 is one past the last ID of that step and gives -1.
    EXPECT_EQ(p->GetResultBlockID(9, 2), -1);
    EXPECT_EQ(p->GetNumResultBlockIDs(-1), -1);
    // Every step is looked at, not the indexes 0 to 2 (which all lead to step 1).
    EXPECT_TRUE(p->HasResultsWithMapping(QMF_RESULT_PER_ELEMENT, -1));
    // State 2 leads to step 1, which refers only to block 6 with its per node results.
    EXPECT_FALSE(p->HasResultsWithMapping(QMF_RESULT_PER_ELEMENT, 2));
    EXPECT_TRUE(p->HasResultsWithMapping(QMF_RESULT_PER_NODE, 0));
    QMFLog log;
    // The same call passed before the read; now the IDs are loaded, and block 5 of step 10 is
    // missing from the file.
    EXPECT_FALSE(p->VerifyBlock());
    EXPECT_TRUE(log.Has("Results block (*RESULTS) with ID = 5 not found in file. Referenced in step 10")) << log.All();
    // The index in the text counts from 1, so the third step shows as 3. Its state equals the step
    // number because the file is ASCII.
    EXPECT_TRUE(Text(p->GetInfoString()).find("\n%STEP Idx:3 - State:10, StepNum:10, Name:\n4, 5, ") != std::string::npos)
        << Text(p->GetInfoString());
}

} // namespace test_QMOQMFResultStepBlock
