// The geometry step block: the ASCII lists, unique geometry IDs, the binary
// record forms, round trips, the verification and the part queries.

#include "QMOQMFElementBlock.h"
#include "QMOQMFTarvinGeometryBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFTarvinGeometryBlock {

using namespace qmftest;

namespace {

std::vector<int> Values(const QMIntArray& ai)
{
    return std::vector<int>(ai.GetDataPointer(), ai.GetDataPointer() + ai.GetNumItems());
}

// The state ID is set to the step number, the value a text file gives as well. A test that needs
// them to differ sets it afterwards.
QMFTarvinGeometryStep* NewStep(int iNumber, int iGeometryID, const std::vector<int>& aiIFS,
                               const std::vector<int>& aiElements)
{
    QMFTarvinGeometryStep* p = new QMFTarvinGeometryStep;
    p->iStepNumber = iNumber;
    p->iStateID = iNumber;
    p->iGeometryID = iGeometryID;
    for (int i : aiIFS) p->aiIFSBlockIDs.Append(i);
    for (int i : aiElements) p->aiElementBlockIDs.Append(i);
    return p;
}

} // namespace

TEST(QMOQMFTarvinGeometryBlock, AsciiListsAndGeometryIDs)
{
    // Numbers ahead of any list keyword are face set IDs, and "3-5" is a range that stands for 3,
    // 4 and 5.
    ParsedFile f("*QMF-1.00\n*TARVINGEOMETRY 1\n%NAME \"model\"\n1 2\n%ELEMENTS\n3-5\n\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinGeometryBlock* p = f.Get<QMFTarvinGeometryBlock>(QMF_TARVINGEOMETRY, 1);
    // The IDs are counted only once they are read: 0 here, then two face sets and three element
    // blocks make 5.
    EXPECT_EQ(p->GetNumItems(), 0);
    ASSERT_TRUE(p->ReadBlock());
    ASSERT_EQ(p->GetNumSteps(), 1);
    EXPECT_EQ(Values(p->GetStep(0)->aiIFSBlockIDs), (std::vector<int>{1, 2}));
    EXPECT_EQ(Values(p->GetStep(0)->aiElementBlockIDs), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(p->GetStep(0)->iGeometryID, -1);
    // The field stays at -1 when the file gives no geometry ID; the getter then falls back to the
    // step number.
    EXPECT_EQ(p->GetStep(0)->GetGeometryID(), 1);
    EXPECT_EQ(p->GetNumItems(), 5);

    // Two steps with geometry ID 7 cause a warning, and both IDs are replaced by the step numbers
    // 1 and 2. IDs that differ are kept, and steps without any use their numbers with no warning.
    const struct {
        const char* pszSteps;
        bool bWarns;
        std::vector<int> aiGeometryIDs;
    } cases[] = {
        {"%STEP 1\n%GEOMETRY_ID 7\n1\n%STEP 2\n%GEOMETRY_ID 7\n2\n", true, {1, 2}},
        {"%STEP 1\n1\n%STEP 2\n2\n", false, {1, 2}},
        {"%STEP 1\n%GEOMETRY_ID 4\n1\n%STEP 2\n%GEOMETRY_ID 9\n2\n", false, {4, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszSteps);
        QMFLog log;
        ParsedFile g(std::string("*QMF-1.00\n*TARVINGEOMETRY 1\n") + c.pszSteps);
        QMFTarvinGeometryBlock* pG = g.Get<QMFTarvinGeometryBlock>(QMF_TARVINGEOMETRY, 1);
        ASSERT_TRUE(pG->ReadBlock());
        EXPECT_EQ(log.Has("Non-unique Geometry IDs used. IDs are reassigned."), c.bWarns) << log.All();
        QMIntArray aiIDs;
        pG->GetGeometryIDs(&aiIDs);
        EXPECT_EQ(Values(aiIDs), c.aiGeometryIDs);
    }
    QMFLog log;
    ParsedFile bad("*QMF-1.00\n*TARVINGEOMETRY 1\n%COLORS\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(log.Has("Illegal directive found.")) << log.All();
    QMFLog twice;
    // A repeated step fails the parse here, unlike in the scalar block, where the parse goes
    // through and only the read fails.
    ParsedFile dup("*QMF-1.00\n*TARVINGEOMETRY 3\n%STEP 2\n1\n%STEP 2\n");
    EXPECT_FALSE(dup.ok);
    EXPECT_TRUE(twice.Has("Step 2 in geometry block (ID 3) already defined")) << twice.All();
}

TEST(QMOQMFTarvinGeometryBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    // Longer than the 80-byte name field of the binary forms, which keep 79 characters and the
    // closing zero. The text form keeps all 90.
    const std::string sLong(90, 'g');
    QMFTarvinGeometryBlock block(nullptr, 1);
    block.SetName(Q(sLong));
    QMFTarvinGeometryStep* pFirst = NewStep(1, -1, {4, 5}, {8});
    pFirst->sStepName = Q("start");
    block.AddStep(pFirst);
    // Eleven element IDs force a line break in the text, which holds nine to a line. The empty
    // face set list checks that its keyword is left out.
    QMFTarvinGeometryStep* pSecond = NewStep(3, 6, {}, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    pSecond->fStepTime = 1.25f;
    // Differs from step number 3 to show which forms keep it: the text has no line for the state
    // ID and reads back 3, the binary forms give 30.
    pSecond->iStateID = 30;
    block.AddStep(pSecond);
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("g.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            EXPECT_EQ(s, "*QMF-1.00\n\n*TARVINGEOMETRY 1\n%NAME \"" + sLong + "\"\n%STEP 1\n%STEPNAME \"start\"\n"
                         "%INDEXEDFACESET\n4, 5\n%ELEMENTS\n8\n%STEP 3\n%STEPTIME 1.25\n%GEOMETRY_ID 6\n%ELEMENTS\n"
                         "8, 9, 10, 11, 12, 13, 14, 15, 16, \n17, 18\n\n");
        }
        if (iForm == 1) {
            // The sum is 16 bytes of file header, 8 for block type and ID, 100 of block header,
            // two step records of 112, 14 IDs of 4 bytes (three in the first step, eleven in the
            // second) and 4 for the end mark.
            EXPECT_EQ(s.size(), 16u + 8 + 100 + 2 * 112 + 4 * 14 + 4);
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        QMFTarvinGeometryBlock* p = f.Get<QMFTarvinGeometryBlock>(QMF_TARVINGEOMETRY, 1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(Text(p->GetName()), iForm == 0 ? sLong : sLong.substr(0, 79));
        ASSERT_EQ(p->GetNumSteps(), 2);
        const QMFTarvinGeometryStep* p1 = p->GetStep(0);
        EXPECT_EQ(Text(p1->sStepName), "start");
        EXPECT_TRUE(QMIsUndefinedFloat(p1->fStepTime));
        EXPECT_EQ(Values(p1->aiIFSBlockIDs), (std::vector<int>{4, 5}));
        EXPECT_EQ(p1->iGeometryID, -1);
        const QMFTarvinGeometryStep* p3 = p->GetStep(1);
        EXPECT_EQ(p3->iStepNumber, 3);
        EXPECT_EQ(p3->fStepTime, 1.25f);
        EXPECT_EQ(p3->iGeometryID, 6);
        EXPECT_EQ(p3->iStateID, iForm == 0 ? 3 : 30);
        EXPECT_EQ(p3->aiElementBlockIDs.GetNumItems(), 11);
        EXPECT_EQ(p->GetGeometryIDOfElementBlock(9), 6);
        // Block 8 is in both steps and the first one decides. That step has no geometry ID of its
        // own, so its step number 1 is returned. Block 9 is only in the second step and gives 6.
        EXPECT_EQ(p->GetGeometryIDOfElementBlock(8), 1);
        EXPECT_EQ(p->GetGeometryIDOfElementBlock(99), -1);
    }
    QMFTarvinGeometryBlock empty(nullptr, 2);
    ExpectWriteRefused(dir.Path("e.qmf"), &empty, false, "No steps in block");
}

TEST(QMOQMFTarvinGeometryBlock, InfoTextOfLongIDLists)
{
    // 100000 IDs: appended one by one without room made first, the text was
    // copied whole at every ID.
    TempDir dir;
    QMFTarvinGeometryBlock block(nullptr, 1);
    std::vector<int> aiIDs(100000);
    for (size_t i = 0; i < aiIDs.size(); ++i) aiIDs[i] = static_cast<int>(i) + 1;
    block.AddStep(NewStep(1, -1, {7}, aiIDs));
    bool bWritten = false;
    const std::string s = WriteBlocks(dir.Path("g.qmf"), true, false, {&block}, &bWritten);
    ASSERT_TRUE(bWritten);
    ParsedFile f(s);
    ASSERT_TRUE(f.ok);
    QMFTarvinGeometryBlock* p = f.Get<QMFTarvinGeometryBlock>(QMF_TARVINGEOMETRY, 1);
    ASSERT_TRUE(p->ReadBlock());
    const std::string sInfo = Text(p->GetInfoString());
    // Each ID is followed by a comma and a blank, the last one too, so the single face set reads
    // "7, ".
    EXPECT_NE(sInfo.find("\n%INDEXEDFACESET\n7, \n%ELEMENTS\n1, 2, 3, "), std::string::npos);
    // The tail "99999, 100000, " is 15 characters long and shows that the list is not cut short.
    EXPECT_EQ(sInfo.substr(sInfo.size() - 15), "99999, 100000, ");
}

TEST(QMOQMFTarvinGeometryBlock, ShortBinaryHeader)
{
    // A 92-byte header: 104-byte records, state and geometry IDs are the step numbers.
    std::string sName(80, '\0');
    Bytes data;
    // The record is 4 bytes of step number, 80 of name, 4 of time and four integers, 104 in all.
    // The IDs follow it, the element block 21 ahead of the face set 31, the reverse of the text
    // order.
    data.Int(4).Raw(sName).Float(0.5f).Int(1).Int(1).Int(0).Int(-1).Int(21).Int(31);
    Bytes b;
    // The 92 bytes are the two length fields (8), the name (80) and one integer (4). The blanks in
    // front of the name are dropped on reading.
    b.Header().Int(1008).Int(1).Int(92).Int(static_cast<int>(data.size())).Raw("  geo" + std::string(75, '\0')).Int(1);
    ParsedFile f(b.Raw(data.str()).Int(-999).str());
    ASSERT_TRUE(f.ok);
    QMFTarvinGeometryBlock* p = f.Get<QMFTarvinGeometryBlock>(QMF_TARVINGEOMETRY, 1);
    EXPECT_EQ(Text(p->GetName()), "geo");
    ASSERT_TRUE(p->ReadBlock());
    const QMFTarvinGeometryStep* pStep = p->GetStep(0);
    EXPECT_EQ(pStep->iStepNumber, 4);
    EXPECT_EQ(pStep->iStateID, 4);
    EXPECT_EQ(pStep->iGeometryID, 4);
    EXPECT_EQ(Values(pStep->aiElementBlockIDs), std::vector<int>{21});
    EXPECT_EQ(Values(pStep->aiIFSBlockIDs), std::vector<int>{31});
}

TEST(QMOQMFTarvinGeometryBlock, VerificationAndPartQueries)
{
    ParsedFile f("*QMF-1.00\n*NODES 3\n0 0 0\n*ELEMENTS 8\n%NODES #3\n%NAME \"beam\"\n%PART_ID 12\n%COLORS 1 0.5 0\n"
                 "%BEAMS\n1 1\n*TARVINGEOMETRY 1\n%INDEXEDFACESET\n4, 5\n%ELEMENTS\n8\n%STEP 2\n%INDEXEDFACESET\n9\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinGeometryBlock* p = f.Get<QMFTarvinGeometryBlock>(QMF_TARVINGEOMETRY, 1);
    // Passes before the read because the step's IDs are not loaded yet. After ReadBlock the same
    // call finds that face set 4 is not in the file and fails.
    EXPECT_TRUE(p->VerifyBlock());
    ASSERT_TRUE(p->ReadBlock());
    {
        QMFLog log;
        EXPECT_FALSE(p->VerifyBlock());
        EXPECT_TRUE(log.Has("Indexed face set (*INDEXEDFACESET) with ID = 4 not found in file. Referenced in step 1"))
            << log.All();
    }
    // Face sets first, then element blocks.
    EXPECT_EQ(p->GetElementBlockID(0, 2), 8);
    EXPECT_EQ(p->GetIFSBlockID(0, 2), -1);
    EXPECT_EQ(p->GetIFSBlockID(0, 1), 5);
    EXPECT_EQ(p->GetElementBlockID(0, 1), -1);
    EXPECT_EQ(p->GetElementBlockID(0, 3), -1);
    // The first argument is a position in the step list, not a step number: 1 is step 2.
    EXPECT_EQ(p->GetIFSBlockID(1, 0), 9);
    int iStep = -1;
    // The first step has three parts and the second has one, so the maximum is 3 at position 0.
    EXPECT_EQ(p->GetMaxNumParts(&iStep), 3);
    EXPECT_EQ(iStep, 0);
    // The node block comes from the "%NODES #3" line of the element block. Part 0 is a face set
    // that the file lacks, which gives 0.
    EXPECT_EQ(p->GetNodeBlockID(0, 2), 3);
    EXPECT_EQ(p->GetNodeBlockID(0, 0), 0);
    // The part queries take the part first and the step second, the other way round from the ID
    // queries above.
    EXPECT_EQ(Text(p->GetPartName(2, -1)), "beam");
    EXPECT_EQ(p->GetPartID(2, 0), 12);
    EXPECT_EQ(p->GetPartID(0, 0), -1);
    QMFloatColor color;
    ASSERT_TRUE(p->GetPartColor(&color, 2, 0));
    EXPECT_EQ(color.g, 0.5f);
    EXPECT_FALSE(p->GetPartColor(&color, 1, 0));
    QMFElementBlock* pElements = f.Get<QMFElementBlock>(QMF_ELEMENTS, 8);
    // The element block is read first so that the release has something to drop. ReleasePartData
    // acts on the element block itself, not on a copy in the step.
    ASSERT_TRUE(pElements->ReadBlock());
    p->ReleasePartData(0, 2);
    EXPECT_FALSE(pElements->IsRead());
    // The text counts steps from 1 and shows the geometry ID after the fallback, so the first step
    // has "Geo:1" although the file gives none.
    const std::string sInfo = Text(p->GetInfoString());
    EXPECT_NE(sInfo.find("\nName: \nNum Steps: 2\nSTEP Idx:1 - Geo:1, State:1, StepNum:1, Name:\n%INDEXEDFACESET\n4, 5, "
                         "\n%ELEMENTS\n8, "),
              std::string::npos)
        << sInfo;
    QMFLog log;
    // A reference to a description that is not in the file fails already in the parse, with no
    // call to VerifyBlock.
    ParsedFile g("*QMF-1.00\n*TARVINGEOMETRY 1\n%DESCRIPTION #6\n1\n", false);
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(log.Has("Description block (*DESCRIPTION) with ID = 6 not found in file.")) << log.All();
}

} // namespace test_QMOQMFTarvinGeometryBlock
