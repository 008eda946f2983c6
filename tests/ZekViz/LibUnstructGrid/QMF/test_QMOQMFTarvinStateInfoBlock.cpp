// The state info block: the ASCII keyword lines and completion, round trips
// in every form, the binary record sizes, the lookups and the writer's
// refusal.

#include "QMOQMFTarvinStateInfoBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFTarvinStateInfoBlock {

using namespace qmftest;

namespace {

// The returned record is allocated with new; the tests here pass the pointer straight to
// AddStateInfo and never delete it themselves. FLT_MAX as fRef stands for an undefined reference
// value, and -1 as iParent for no parent.
QMFTarvinStateInfo* NewState(int iID, int iStep, const char* pszName, float fRef, int iKind, bool bGroup, int iParent)
{
    QMFTarvinStateInfo* p = new QMFTarvinStateInfo;
    p->iStateID = iID;
    p->iStep = iStep;
    p->sStateName = Q(pszName);
    p->fRefValue = fRef;
    p->iRefType = iKind;
    p->bGroup = bGroup;
    p->iParentID = iParent;
    return p;
}

// A state record in the binary form, of the given size (fields beyond it left out).
std::string Record(int iSize, int iID, int iStep, const std::string& sName, float fRef, int iKind, int iGroup,
                   int iParent)
{
    // The full layout is 112 bytes: size, a zero, ID and step take 16, the name 80 (up to 96), the
    // reference value reaches 100, then kind, group and parent add 4 each.
    Bytes b;
    std::string sField = sName;
    // The name field has a fixed width, so a short name is filled up with NULs and a longer one
    // would be cut at 80.
    sField.resize(80, '\0');
    b.Int(iSize).Int(0).Int(iID).Int(iStep).Raw(sField).Float(fRef).Int(iKind).Int(iGroup).Int(iParent);
    std::string s = b.str();
    // Cuts the record when iSize is below 112 and pads it with 0x55 when above. The filler is not
    // zero, so a reader that failed to skip it would take 0x55555555 for the size of the next
    // record and fail.
    s.resize(static_cast<size_t>(iSize), '\x55');
    return s;
}

} // namespace

TEST(QMOQMFTarvinStateInfoBlock, AsciiLinesAndCompletion)
{
    // The five %STATE_ID lines each open a state, and the lines after one belong to it. The stray
    // data line "ignored" must not disturb the states, and the last three have nothing but an ID,
    // so they show the defaults.
    ParsedFile f("*QMF-1.00\n*TARVINSTATEINFO 1\n%STATE_ID 3\n%STEP 7\n%REF_VALUE 0.5\n%REF_FREQUENCY\nignored\n"
                 "%STATE_ID -1\n%STEP 4\n%STATE_NAME \"second one\"\n%GROUP\n%PARENT 3\n%REF_LOADCASE\n"
                 "%STATE_ID 9\n%STATE_ID 10\n%STATE_ID 11\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinStateInfoBlock* p = f.Get<QMFTarvinStateInfoBlock>(QMF_TARVINSTATEINFO, 1);
    // The item count is known from parsing alone, before ReadBlock creates any state.
    EXPECT_EQ(p->GetNumItems(), 5);
    ASSERT_TRUE(p->ReadBlock());
    ASSERT_EQ(p->GetNumStateInfos(), 5);
    const QMFTarvinStateInfo* pFirst = p->GetStateInfo(0);
    EXPECT_EQ(pFirst->iStateID, 3);
    EXPECT_EQ(pFirst->iStep, 7);
    EXPECT_EQ(pFirst->fRefValue, 0.5f);
    // Each reference keyword maps to a number: %REF_TIME is 0, %REF_FREQUENCY 1, %REF_LOADCASE 2
    // and %REF_OTHER 3. The first and the last are seen in the round trip test below.
    EXPECT_EQ(pFirst->iRefType, 1);
    EXPECT_FALSE(pFirst->bGroup);
    EXPECT_EQ(pFirst->iParentID, -1);
    // The first state has no %STATE_NAME line, so its name is made from its ID: 3 gives "State 3".
    EXPECT_EQ(Text(pFirst->sStateName), "State 3");
    // A negative ID becomes the step.
    const QMFTarvinStateInfo* pSecond = p->GetStateInfo(1);
    EXPECT_EQ(pSecond->iStateID, 4);
    EXPECT_EQ(Text(pSecond->sStateName), "second one");
    EXPECT_TRUE(pSecond->bGroup);
    EXPECT_EQ(pSecond->iParentID, 3);
    EXPECT_EQ(pSecond->iRefType, 2);
    EXPECT_TRUE(QMIsUndefinedFloat(p->GetStateInfo(4)->fRefValue));
    EXPECT_EQ(p->GetStateInfo(4)->iStateID, 11);
    // Releasing drops the states but keeps the count from parsing, and the block can then be read
    // a second time from the same file.
    p->ReleaseData();
    EXPECT_EQ(p->GetNumStateInfos(), 0);
    EXPECT_EQ(p->GetNumItems(), 5);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetNumStateInfos(), 5);

    // Each of these keywords needs an open state. The file still parses; it is ReadBlock that
    // fails, since no %STATE_ID has come yet.
    for (const char* pszKeyword : {"%GROUP", "%STEP 1", "%REF_OTHER", "%STATE_NAME \"x\""}) {
        QMFLog log;
        ParsedFile bad(std::string("*QMF-1.00\n*TARVINSTATEINFO 1\n") + pszKeyword + "\n%STATE_ID 1\n");
        ASSERT_TRUE(bad.ok);
        EXPECT_FALSE(bad.Get<QMFTarvinStateInfoBlock>(QMF_TARVINSTATEINFO, 1)->ReadBlock());
        // The message names the keyword without its argument, so "%STEP 1" is expected as "%STEP".
        // GetFirstWord cuts it down to that.
        EXPECT_TRUE(log.Has("STATE_ID not defined before " + QMString(Q(pszKeyword)).GetFirstWord().ToQdlString().toStdString()))
            << log.All();
    }
}

TEST(QMOQMFTarvinStateInfoBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    // Longer than the 80 byte name field of the binary form, so that the cut shows there while
    // ASCII keeps all 100 characters.
    const std::string sLong(100, 'n');
    QMFTarvinStateInfoBlock block(nullptr, 2);
    // Step 0 is written; an undefined reference value is not, its kind is.
    block.AddStateInfo(NewState(5, 0, "first", FLT_MAX, 3, false, -1));
    // Parent 5 is the ID of the state added before. Kind 0 with a defined value checks that the
    // kind is written even when it is zero.
    block.AddStateInfo(NewState(6, 12, sLong.c_str(), 1.5f, 0, true, 5));
    // Form 0 is ASCII, 1 is plain binary and 2 is compressed binary. The same block is written
    // each time, so writing must leave it unchanged.
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("s.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            // The first state has no %GROUP and no %PARENT line, because a false flag and a parent
            // of -1 are left out; reading restores them as defaults.
            EXPECT_EQ(s, "*QMF-1.00\n\n*TARVINSTATEINFO 2\n%STATE_ID 5\n%STEP 0\n%STATE_NAME \"first\"\n%REF_OTHER\n"
                         "%STATE_ID 6\n%STEP 12\n%STATE_NAME \"" + sLong + "\"\n%REF_VALUE 1.5\n%REF_TIME\n%GROUP\n"
                         "%PARENT 5\n\n");
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        QMFTarvinStateInfoBlock* p = f.Get<QMFTarvinStateInfoBlock>(QMF_TARVINSTATEINFO, 2);
        ASSERT_TRUE(p->ReadBlock());
        ASSERT_EQ(p->GetNumStateInfos(), 2);
        const QMFTarvinStateInfo* pFirst = p->GetStateInfo(0);
        EXPECT_EQ(pFirst->iStep, 0);
        // The undefined value has to survive in all forms: ASCII leaves the line out, while a
        // binary record has a fixed place for it.
        EXPECT_TRUE(QMIsUndefinedFloat(pFirst->fRefValue));
        EXPECT_EQ(pFirst->iRefType, 3);
        const QMFTarvinStateInfo* pSecond = p->GetStateInfo(1);
        // A binary name holds 79 characters.
        EXPECT_EQ(Text(pSecond->sStateName), iForm == 0 ? sLong : sLong.substr(0, 79));
        EXPECT_EQ(pSecond->fRefValue, 1.5f);
        EXPECT_TRUE(pSecond->bGroup);
        EXPECT_EQ(pSecond->iParentID, 5);
        // The steps are 0 and 12, so the last step is 12, not the number of states.
        EXPECT_EQ(p->GetLastStep(), 12);
    }
}

TEST(QMOQMFTarvinStateInfoBlock, BinaryRecordSizes)
{
    // The two sizes are those of the two records in one section. The second is a full 112 bytes,
    // so that it shows whether the reader moved on by the stated size of the first.
    const struct {
        std::vector<int> aiSizes;
        bool bReads;
    } cases[] = {
        // 100 bytes: up to the reference value; the later fields keep their
        // defaults and the next record does not shift.
        {{100, 112}, true},
        // 120 bytes: 8 bytes skipped after the parent.
        {{120, 112}, true},
        {{99, 112}, false},
        {{1025, 112}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aiSizes[0]);
        QMFLog log;
        const std::string sSection = Record(c.aiSizes[0], 7, 2, "short", 0.25f, 1, 1, 3) +
                                     Record(c.aiSizes[1], 8, 4, "full", 2.0f, 2, 1, 7);
        // The header announces two states. A bad record size does not stop the parsing, so f.ok is
        // expected for all cases and the refusal comes from ReadBlock.
        ParsedFile f(Bytes().Header().Block(QMF_TARVINSTATEINFO, 1, {2}, sSection).str());
        ASSERT_TRUE(f.ok) << log.All();
        QMFTarvinStateInfoBlock* p = f.Get<QMFTarvinStateInfoBlock>(QMF_TARVINSTATEINFO, 1);
        ASSERT_EQ(p->ReadBlock(), c.bReads) << log.All();
        if (!c.bReads) {
            EXPECT_TRUE(log.Has("Illegal header size found.")) << log.All();
            continue;
        }
        const QMFTarvinStateInfo* pShort = p->GetStateInfo(0);
        // A record of 100 bytes ends before kind, group and parent. Record was given 1, 1 and 3
        // for them, so reading 0, false and -1 proves that the defaults were used and not bytes of
        // the next record.
        const bool bShort = c.aiSizes[0] < 112;
        EXPECT_EQ(pShort->iStateID, 7);
        EXPECT_EQ(Text(pShort->sStateName), "short");
        EXPECT_EQ(pShort->fRefValue, 0.25f);
        EXPECT_EQ(pShort->iRefType, bShort ? 0 : 1);
        EXPECT_EQ(pShort->bGroup, !bShort);
        EXPECT_EQ(pShort->iParentID, bShort ? -1 : 3);
        const QMFTarvinStateInfo* pFull = p->GetStateInfo(1);
        // Correct values here mean that reading started at the right byte, at offset 100 or 120 of
        // the section.
        EXPECT_EQ(pFull->iStateID, 8);
        EXPECT_EQ(pFull->iParentID, 7);
        EXPECT_EQ(Text(pFull->sStateName), "full");
    }
    QMFLog log;
    // Three states are announced but the section holds a single record of 112 bytes. This is
    // caught while parsing, before any record is read.
    ParsedFile f(Bytes().Header().Block(QMF_TARVINSTATEINFO, 1, {3}, Record(112, 1, 1, "", 0, 0, 0, 0)).str());
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(log.Has("Item count exceeds the data section.")) << log.All();
}

TEST(QMOQMFTarvinStateInfoBlock, LookupsAndRefusals)
{
    QMFTarvinStateInfoBlock block(nullptr, 1);
    // With no states there is no last step, and -1 cannot be mistaken for step 0, which is a valid
    // step.
    EXPECT_EQ(block.GetLastStep(), -1);
    TempDir dir;
    ExpectWriteRefused(dir.Path("e.qmf"), &block, true, "No state info in block\nBlock Type: *TARVINSTATEINFO. ID: 1");
    block.AddStateInfo(NewState(4, 1, "", 0, 0, false, -1));
    // Both states have ID 4, which the block accepts. Lookup by ID finds the first of them, index
    // 0, while the different steps 1 and 2 still tell them apart.
    block.AddStateInfo(NewState(4, 2, "", 0, 0, false, -1));
    EXPECT_EQ(block.FindStateInfoIndex(4), 0);
    EXPECT_EQ(block.GetStateInfoByID(5), nullptr);
    EXPECT_EQ(block.GetStateInfoByStep(2), block.GetStateInfo(1));
    EXPECT_EQ(block.GetLastStep(), 2);
    // Has to exist before the calls below, which fail an assertion on purpose; saw() then looks
    // for the text of the failed condition.
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(block.AddStateInfo(nullptr));
    EXPECT_TRUE(expect.saw("pStateInfo"));
    // Two states were added, so index 2 is the first one out of range. The lookup asserts and
    // returns null.
    EXPECT_EQ(block.GetStateInfo(2), nullptr);
    EXPECT_TRUE(expect.saw("iIndex >= 0 && iIndex < m_apStateInfo.GetSize()"));
    // A block of no states reads as nothing and stays unread.
    ParsedFile f("*QMF-1.00\n*TARVINSTATEINFO 1\n*TARVINSTATEINFO 2\n%STATE_ID 1\n");
    QMFTarvinStateInfoBlock* pEmpty = f.Get<QMFTarvinStateInfoBlock>(QMF_TARVINSTATEINFO, 1);
    // Block 1 is followed at once by the keyword of block 2, so it has no states. Success here
    // says only that nothing went wrong; callers must ask IsRead to learn whether there are data.
    EXPECT_TRUE(pEmpty->ReadBlock());
    EXPECT_FALSE(pEmpty->IsRead());
}

} // namespace test_QMOQMFTarvinStateInfoBlock
