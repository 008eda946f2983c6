// The position result block and its step block: keywords, line forms,
// round trips in every form with the drawing types, the verification by
// map-to kind, and the step block's read and write sides.

#include "QMOQMFElementBlock.h"
#include "QMOQMFPositionResultBlock.h"
#include "QMOQMFTarvinPositionResultBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFPositionResultBlock {

using namespace qmftest;

TEST(QMOQMFPositionResultBlock, AsciiKeywordsAndLines)
{
    // With IDs and dimension 3 a line has 1 + 3 + 3 = 7 words. An eighth is taken as the drawing
    // type, and a ninth is an error. Without a %DIMENSION or mapping line the defaults are
    // dimension 1 and no IDs, which needs 4 words, so "1 2 3" is one short.
    const struct {
        const char* pszLines;
        // A quick parse does not count the words of data lines, so the nine-word line passes.
        // Wrong keyword lines, such as dimension 2 or a block ID without '#', fail even then.
        bool bQuickParse;
        const char* pszMessage;  // null: parses
    } cases[] = {
        {"%DIMENSION 3\n%MAP_ID\n1 0 0 0 1 2 3\n", false, nullptr},
        // One more word is a vector's drawing type code.
        {"%DIMENSION 3\n%MAP_ID\n1 0 0 0 1 2 3 101\n", false, nullptr},
        {"%DIMENSION 3\n%MAP_ID\n1 0 0 0 1 2 3 101 5\n", false,
         "Error in results values. \nEach line must contain #dim + 4 values when using %WITH_ID"},
        {"%DIMENSION 3\n%MAP_ID\n1 0 0 0 1 2 3 101 5\n", true, nullptr},
        {"1 2 3\n", false, "Error in results values. \nEach line must contain #dim + 3 values when using %NO_ID"},
        {"%DIMENSION 2\n", true, "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"%MAPTO_ELEMENTS 5\n", true, "No element block ID specified in %MAPTO_ELEMENTS. Missing #ID."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        // Each case gets its own log and parser, so a message from one case cannot satisfy the
        // next.
        ParsedFile f(std::string("*QMF-1.00\n*POSITIONRESULTS 1\n") + c.pszLines, c.bQuickParse);
        EXPECT_EQ(f.ok, c.pszMessage == nullptr) << log.All();
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
    QMFLog log;
    ParsedFile f("*QMF-1.00\n*POSITIONRESULTS 1\n%MAPTO_ELEMENTS #5\n%VECTORCOLOR 10\n%SCALINGFACTOR 2.5\n%LOCAL_RESULTS\n"
                 "%COLORS\n0 0 0 1\n%MAP_ID\n1 1 1 2\n*POSITIONRESULTS 2\n\n");
    ASSERT_TRUE(f.ok);
    // An unknown keyword is logged and skipped. The parse still succeeds.
    EXPECT_TRUE(log.Has("Unknown identifier found in block.")) << log.All();
    QMFPositionResultBlock* p = f.Get<QMFPositionResultBlock>(QMF_POSITIONRESULTS, 1);
    EXPECT_EQ(p->GetMapToBlockID(), 5);
    // Not given as a number in the file: %MAPTO_ELEMENTS itself sets kind 1.
    EXPECT_EQ(p->GetMapToBlockType(), 1);
    // One number after %VECTORCOLOR sets the first channel, and the missing two become 255.
    EXPECT_TRUE(p->GetVectorColor() == QMByteColor(10, 255, 255));
    EXPECT_EQ(p->GetScalingFactor(), 2.5f);
    EXPECT_FALSE(p->IsGlobalResults());
    // The parse counts the data lines on both sides of %MAP_ID, while the read below stops at that
    // line.
    EXPECT_EQ(p->GetNumItems(), 2);
    // The keyword line between the data lines ends the read's data: fewer results than counted.
    EXPECT_FALSE(p->ReadBlock());
    // A block without any lines parses and has zero items, but cannot be written again.
    QMFPositionResultBlock* pEmpty = f.Get<QMFPositionResultBlock>(QMF_POSITIONRESULTS, 2);
    EXPECT_EQ(pEmpty->GetNumItems(), 0);
    TempDir dir;
    ExpectWriteRefused(dir.Path("e.qmf"), pEmpty, false, "No results in block");
}

TEST(QMOQMFPositionResultBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    QMFPositionResultBlock vectors(nullptr, 1);
    vectors.SetDimension(3);
    vectors.SetMapToBlockType(1);
    vectors.SetMapToBlockID(4);
    vectors.SetMappingType(QMF_ITEMREFERENCE_INDEX);
    vectors.SetGlobalPositions(false);
    vectors.SetVectorColor(QMByteColor(1, 2, 3));
    vectors.SetScalingFactor(0.5f);
    ASSERT_TRUE(vectors.Allocate(2, true, true));
    for (int i = 0; i < 2; ++i) {
        vectors.SetPosition(i, QMVector(i, 0.5, -1));
        vectors.SetVectorResult(i, QMVector(1, 2, 3 + i), 7 + i);
        // The two types cover both ASCII forms: the normal arrow is the default and adds no word
        // to its line, while the other ends its line with the code 102.
        vectors.SetVectorType(i, i == 0 ? QMF_VECTOR_NORMAL_ARROW : QMF_VECTOR_SYMMETRIC_REVERSE_ARROW);
    }
    QMFPositionResultBlock scalars(nullptr, 2);
    // Dimension, mapping, global flags and scaling factor are left unset here, so this block also
    // shows the defaults: 1, none, global and 1.0.
    scalars.SetMapToBlockID(4);
    ASSERT_TRUE(scalars.Allocate(1, false, true));
    scalars.SetPosition(0, QMVector(1, 2, 3));
    scalars.SetScalarResult(0, 9.5f);
    // Form 0 is ASCII, 1 is plain binary and 2 is compressed binary.
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("p.qmf"), iForm > 0, iForm == 2, {&vectors, &scalars}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            EXPECT_EQ(s, "*QMF-1.00\n\n*POSITIONRESULTS 1\n%DIMENSION 3\n%MAPTO_ELEMENTS #4\n%MAP_INDEX\n"
                         "%LOCAL_POSITIONS\n%GLOBAL_RESULTS\n%VECTORCOLOR 1 2 3\n%SCALINGFACTOR 0.5\n7 0 0.5 -1 1 2 3\n"
                         "8 1 0.5 -1 1 2 4 102\n\n*POSITIONRESULTS 2\n%DIMENSION 1\n%MAPTO_ELEMENTS #4\n%MAP_NONE\n"
                         "%GLOBAL_POSITIONS\n%GLOBAL_RESULTS\n1 2 3 9.5\n\n");
        }
        // Records of 32 bytes with the index, 16 without.
        if (iForm == 1) {
            // The file header is 16 bytes. Each block then has 8 for type and ID, 52 for the two
            // size ints and a header of 44, its records, and 4 for the end marker. With 64 and 16
            // bytes of records the sum is 224.
            EXPECT_EQ(s.size(), 16u + 8 + 52 + 2 * 32 + 4 + 8 + 52 + 16 + 4);
        }
        // Quick parse: element block 4 is not in the file.
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        QMFPositionResultBlock* p = f.Get<QMFPositionResultBlock>(QMF_POSITIONRESULTS, 1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetDimension(), 3);
        EXPECT_EQ(p->GetMapToBlockType(), 1);
        EXPECT_EQ(p->GetMappingType(), QMF_ITEMREFERENCE_INDEX);
        EXPECT_FALSE(p->IsGlobalPositions());
        EXPECT_TRUE(p->GetVectorColor() == QMByteColor(1, 2, 3));
        EXPECT_EQ(p->GetScalingFactor(), 0.5f);
        EXPECT_EQ(p->GetIDs()[1], 8);
        EXPECT_EQ(p->GetPositions()[1].x, 1.0);
        EXPECT_EQ(p->GetVectors()[1].z, 4.0);
        EXPECT_EQ(p->GetVectorTypes()[0], QMF_VECTOR_NORMAL_ARROW);
        EXPECT_EQ(p->GetVectorTypes()[1], QMF_VECTOR_SYMMETRIC_REVERSE_ARROW);
        QMFPositionResultBlock* pS = f.Get<QMFPositionResultBlock>(QMF_POSITIONRESULTS, 2);
        ASSERT_TRUE(pS->ReadBlock());
        EXPECT_EQ(pS->GetValues()[0], 9.5f);
        // The ASCII form has no %SCALINGFACTOR line for scalars, so there the value comes from the
        // reader's default.
        EXPECT_EQ(pS->GetScalingFactor(), 1.0f);
    }
    EXPECT_EQ(Text(QMFPositionResultBlock::VectorTypeToString(101)), "SYMMETRIC_ARROW");
    // Names are matched without regard to case. An unknown name is no error and gives type 1, as
    // the next line shows.
    EXPECT_EQ(QMFPositionResultBlock::VectorTypeFromString(Q("symmetric_reverse_arrow")), 102);
    EXPECT_EQ(QMFPositionResultBlock::VectorTypeFromString(Q("other")), 1);
    vectors.SetMappingType(QMF_ITEMREFERENCE_ID);
    scalars.SetMappingType(QMF_ITEMREFERENCE_ID);
    // The scalar result was set without an ID, so mapping by ID finds no IDs for one result.
    ExpectWriteRefused(dir.Path("e.qmf"), &scalars, true, "Num IDs differs from num. results");
    // The missing IDs are still there, so the block now has two reasons to be refused. The message
    // expected is the one about the block ID.
    scalars.SetMapToBlockID(-1);
    ExpectWriteRefused(dir.Path("e.qmf"), &scalars, false, "No map to block ID (element) specified.");
}

TEST(QMOQMFPositionResultBlock, AnUnknownMappingIsRefusedBeforeWriting)
{
    // A binary file may carry any number as the mapping; the reader keeps it.
    TempDir dir;
    for (const int iMapping : {-1, 3, 1000}) {
        for (const bool bBinary : {false, true}) {
            SCOPED_TRACE(iMapping);
            QMFPositionResultBlock block(nullptr, 1);
            block.SetMapToBlockID(4);
            ASSERT_TRUE(block.Allocate(1, false, true));
            block.SetPosition(0, QMVector(1, 2, 3));
            block.SetScalarResult(0, 9.5f);
            // Everything else in the block is valid, so the mapping is the only possible cause of
            // the refusal.
            block.SetMappingType(iMapping);
            ExpectWriteRefused(dir.Path("e.qmf"), &block, bBinary, "Illegal mapping type.");
        }
    }
}

TEST(QMOQMFPositionResultBlock, VerificationByMapToKind)
{
    // Kind 1 names an element block, which must exist; other kinds check nothing.
    const struct {
        // The second and third cases name the same absent block 9 and differ only in the kind,
        // which shows that the lookup depends on kind 1.
        int iKind;
        int iBlockID;
        bool bVerifies;
    } cases[] = {{1, 6, true}, {1, 9, false}, {2, 9, true}, {-1, 9, true}};
    TempDir dir;
    QMFElementBlock elements(nullptr, 6);
    // Node block 1 is not written to the file. The parse below has to succeed without it.
    elements.SetNodeBlockID(1);
    const int aiConnects[2] = {0, 1};
    ASSERT_TRUE(elements.AddElements(QMFEM_BEAMS, aiConnects, 1, nullptr, -1, -1));
    for (const auto& c : cases) {
        // Puts both values into one number: kind 1 with block 6 shows as 106, kind -1 with block 9
        // as -91.
        SCOPED_TRACE(c.iKind * 100 + c.iBlockID);
        QMFPositionResultBlock block(nullptr, 1);
        block.SetMapToBlockType(c.iKind);
        block.SetMapToBlockID(c.iBlockID);
        ASSERT_TRUE(block.Allocate(1, false, true));
        block.SetPosition(0, QMVector(0, 0, 0));
        block.SetScalarResult(0, 1.0f);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("v.qmf"), true, false, {&elements, &block}, &bWritten);
        ASSERT_TRUE(bWritten);
        QMFLog log;
        ParsedFile f(s);
        ASSERT_TRUE(f.ok) << log.All();
        // A reference to an absent block does not disturb the parse. It comes to light only when
        // VerifyBlock is called.
        EXPECT_EQ(f.Get<QMFPositionResultBlock>(QMF_POSITIONRESULTS, 1)->VerifyBlock(), c.bVerifies) << log.All();
        if (!c.bVerifies) {
            EXPECT_TRUE(log.Has("Element block (*ELEMENTS) with id = 9not found in file")) << log.All();
        }
    }
}

TEST(QMOQMFTarvinPositionResultBlock, ReadSideAndWriteSide)
{
    // The first block has no %STEP line and its IDs form one step with number 1 and time 0. The
    // second names its step 3 but gives no time, which reads as FLT_MAX.
    ParsedFile f("*QMF-1.00\n*TARVINPOSITIONRESULT 1\n%NAME \"p\"\n1, 2\n5-7\n"
                 "*TARVINPOSITIONRESULT 2\n%STEP 3\n%STEPNAME \"third\"\n4, 9\n");
    ASSERT_TRUE(f.ok);
    QMFTarvinPositionResultBlock* p = f.Get<QMFTarvinPositionResultBlock>(QMF_TARVINPOSITIONRESULT, 1);
    EXPECT_EQ(p->GetNumItems(), 1);
    // The parse only counts steps. Until ReadBlock has run, the IDs are not there and the answer
    // is -1.
    EXPECT_EQ(p->GetBlockID(0, 0), -1);
    ASSERT_TRUE(p->ReadBlock());
    // The range 5-7 is expanded, so the IDs are 1, 2, 5, 6, 7 and index 4 holds 7.
    EXPECT_EQ(p->GetNumBlockIDs(0), 5);
    EXPECT_EQ(p->GetBlockID(0, 4), 7);
    EXPECT_EQ(p->GetReadStepNumber(0), 1);
    EXPECT_EQ(p->GetReadStepTime(0), 0.0f);
    QMFTarvinPositionResultBlock* p2 = f.Get<QMFTarvinPositionResultBlock>(QMF_TARVINPOSITIONRESULT, 2);
    ASSERT_TRUE(p2->ReadBlock());
    EXPECT_EQ(p2->GetReadStepNumber(0), 3);
    EXPECT_EQ(Text(p2->GetReadStepName(0)), "third");
    EXPECT_EQ(p2->GetReadStepTime(0), FLT_MAX);
    // The two kinds of getters count differently. GetReadStepNumber takes the position among the
    // steps read, here 0, but GetBlockID takes the step number less one, so step 3 is asked for
    // with 2. An index past the step's IDs gives -1.
    EXPECT_EQ(p2->GetBlockID(2, 1), 9);
    EXPECT_EQ(p2->GetBlockID(2, 2), -1);
    {
        QMFLog log;
        EXPECT_FALSE(p2->VerifyBlock());
        EXPECT_TRUE(log.Has("Results block (*RESULTS) with ID = 4 not found in file. Referenced in step 3")) << log.All();
    }
    // What was read is no record: written, it gives no steps.
    TempDir dir;
    // The writer uses the steps added with AddStep. Steps that came from ReadBlock are kept apart
    // from those, so a block that was only read counts as empty here.
    ExpectWriteRefused(dir.Path("e.qmf"), p2, false, "No steps in block");

    QMFTarvinPositionResultBlock block(nullptr, 3);
    block.SetName(Q("name"));
    block.SetDescription(Q("text"));
    block.SetHeaderID(77);
    // Added out of order on purpose: the file must list the steps by ascending number. Each block
    // ID is ten times its step number, so a mix-up would show.
    for (int n : {3, 1, 2}) {
        // Handed to the block through AddStep and not deleted in this test.
        QMFResultStepInfo* pStep = new QMFResultStepInfo;
        pStep->iStepNumber = n;
        pStep->aiBlockIDs.Append(10 * n);
        ASSERT_TRUE(block.AddStep(pStep));
    }
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("t.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            EXPECT_EQ(s, "*QMF-1.00\n\n*TARVINPOSITIONRESULT 3\n%NAME \"name\"\n%DESCRIPTION \"text\"\n%STEP 1\n10\n"
                         "%STEP 2\n20\n%STEP 3\n30\n\n");
        }
        ParsedFile back(s);
        ASSERT_TRUE(back.ok);
        QMFTarvinPositionResultBlock* pBack = back.Get<QMFTarvinPositionResultBlock>(QMF_TARVINPOSITIONRESULT, 3);
        ASSERT_TRUE(pBack->ReadBlock());
        EXPECT_EQ(pBack->GetNumItems(), 3);
        EXPECT_EQ(pBack->GetReadStepNumber(2), 3);
        EXPECT_EQ(pBack->GetBlockID(1, 0), 20);
        // Each encoding loses something. ASCII has no line for the header ID, which comes back as
        // -1, and the binary forms do not carry the description.
        EXPECT_EQ(pBack->GetHeaderID(), iForm == 0 ? -1 : 77);
        EXPECT_EQ(Text(pBack->GetDescription()), iForm == 0 ? "text" : "");
    }
    // The last accepted number of steps and the first refused one.
    for (int iSteps : {10000, 10001}) {
        SCOPED_TRACE(iSteps);
        std::string s("*QMF-1.00\n*TARVINPOSITIONRESULT 1\n");
        for (int i = 1; i <= iSteps; ++i) s += "%STEP " + std::to_string(i) + "\n1\n";
        QMFLog log;
        ParsedFile big(s);
        EXPECT_EQ(big.ok, iSteps == 10000);
        if (!big.ok) {
            EXPECT_TRUE(log.Has("Too many steps in block (at most 10000).")) << log.All();
        }
    }
    QMFLog log;
    // Stricter than the position result block, where an unknown keyword is only logged: here it
    // fails the parse.
    ParsedFile bad("*QMF-1.00\n*TARVINPOSITIONRESULT 1\n%NODES\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(log.Has("Unknown directive found.")) << log.All();
}

} // namespace test_QMOQMFPositionResultBlock
