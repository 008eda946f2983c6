// The result block: the ASCII keywords and their refusals, round trips in
// every form, results by ID, the verification and the writer's refusals.

#include "QMOQMFResultBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFResultBlock {

using namespace qmftest;

// Runs each set of lines behind a valid node block and checks the message. Afterwards it looks at
// lines that are accepted although they are incomplete: a '#' without a number, a line with too
// few values, and blocks without data.
TEST(QMOQMFResultBlock, AsciiKeywordsAndRefusals)
{
    const struct {
        const char* pszLines;
        // Quick parse does not check the data lines: the same short line "1 2 3" for dimension 3
        // with IDs fails with false and passes with true.
        bool bQuickParse;
        const char* pszMessage;  // null: parses
    } cases[] = {
        {"%DIMENSION 2\n", true, "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"%PER_NODE 5\n", true, "No node block ID specified in %PER_NODE. Missing #ID."},
        {"%PER_ELEMENT_FACE\n", true, "No node block ID specified in %PER_ELEMENT_FACE. Missing #ID."},
        {"%PER_POLYGON_NODE #2\n", true, "Resultsmapping %PER_POLYGON_NODE is not implemented."},
        {"%PER_POLYGON_NODE\n", true, "No node block ID specified in %PER_POLYGON_NODE. Missing #ID."},
        {"%PER_FACE #2\n", true, "%PER_FACE results not supported."},
        {"%PER_ELEMENT_FACE_NODE #2\n", true, "%PER_ELEMENT_FACE_NODE results not supported."},
        {"%COLORS\n", true, "Unknown Identifier found in block."},
        {"%DIMENSION 3\n%WITH_ID\n%PER_NODE #1\n1 2 3\n", false,
         "Error in results values. \nEach line must contain #dim + 1 values when using %WITH_ID"},
        {"%PER_NODE #1\n1 2\n", false, "Error in results values. \nEach line must contain #dim values when using %NO_ID"},
        {"%DIMENSION 3\n%WITH_ID\n%PER_NODE #1\n1 2 3\n", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*NODES 1\n0 0 0\n*RESULTS 1\n") + c.pszLines, c.bQuickParse);
        EXPECT_EQ(f.ok, c.pszMessage == nullptr) << log.All();
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
    // A lone '#' names block 0; in quick-parse mode a short line is a result.
    ParsedFile f("*QMF-1.00\n*RESULTS 1\n%DIMENSION 3\n%WITH_ID\n%PER_ELEMENT_NODE #\n7 1 2\n*RESULTS 2\n%PER_NODE #3\n");
    ASSERT_TRUE(f.ok);
    QMFResultBlock* p = f.Get<QMFResultBlock>(QMF_RESULTS, 1);
    EXPECT_EQ(p->GetMapToBlockID(), 0);
    // Asked with a mapping type, the method gives the block ID only if the block has that mapping.
    // This one is per element node, so the answer for per node is -1.
    EXPECT_EQ(p->GetMapToBlockID(QMF_RESULT_PER_NODE), -1);
    EXPECT_TRUE(p->HasIDs());
    ASSERT_TRUE(p->ReadBlock());
    ASSERT_EQ(p->GetNumResults(), 1);
    // With IDs the first number of the line is the ID, so "7 1 2" is result 7 with x = 1 and y =
    // 2.
    EXPECT_EQ(p->GetResultIDs()[0], 7);
    EXPECT_EQ(p->Get3DResults()[0].x, 1.0);
    // No data lines: read as empty, as the last block too.
    QMFResultBlock* pEmpty = f.Get<QMFResultBlock>(QMF_RESULTS, 2);
    EXPECT_TRUE(pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetNumItems(), 0);
    // Here the empty block is followed by another one, whose data line must not be counted for
    // block 2.
    ParsedFile g("*QMF-1.00\n*RESULTS 2\n%PER_NODE #3\n*RESULTS 3\n%PER_NODE #3\n1\n");
    EXPECT_TRUE(g.Get<QMFResultBlock>(QMF_RESULTS, 2)->ReadBlock());
    EXPECT_EQ(g.Get<QMFResultBlock>(QMF_RESULTS, 2)->GetNumItems(), 0);
}

// Two blocks go through the three forms: scalars with IDs, set in one call, and vectors without
// IDs, added one at a time.
TEST(QMOQMFResultBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    QMFResultBlock scalars(nullptr, 4);
    scalars.SetMapToBlockID(5);
    const float afValues[3] = {1.5f, -2.0f, 3.25f};
    // The IDs are out of order on purpose, so a lookup has to go by the ID and not by the
    // position.
    const int aiIDs[3] = {30, 10, 20};
    ASSERT_TRUE(scalars.SetResults(afValues, 3, aiIDs));
    QMFResultBlock vectors(nullptr, 6);
    vectors.SetDimension(3);
    vectors.SetMappingType(QMF_RESULT_PER_ELEMENT_FACE);
    vectors.SetMapToBlockID(2);
    ASSERT_TRUE(vectors.Allocate(2, false, false));
    ASSERT_TRUE(vectors.Add3DResult(QMVector(1, 2, 3)));
    ASSERT_TRUE(vectors.Add3DResult(QMVector(-4, 5, 0.5)));
    // Allocate made room for two results, so the third is refused and the block keeps two.
    EXPECT_FALSE(vectors.Add3DResult(QMVector(0, 0, 0)));
    // Form 0 is ASCII, form 1 binary and form 2 compressed binary.
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("r.qmf"), iForm > 0, iForm == 2, {&scalars, &vectors}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 0) {
            EXPECT_EQ(s, "*QMF-1.00\n\n*RESULTS 4\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #5\n30 1.5\n10 -2\n20 3.25\n\n"
                         "*RESULTS 6\n%NO_ID\n%DIMENSION 3\n%PER_ELEMENT_FACE #2\n1 2 3\n-4 5 0.5\n\n");
        }
        if (iForm == 1) {
            // The file header takes 16 bytes. A block then has 8 for keyword and ID, 28 for the
            // header record, its data, and 4 for the end mark. A scalar with ID takes 4 + 4 bytes,
            // a vector without ID 3 * 4, so the total is 144.
            EXPECT_EQ(s.size(), 16u + 8 + 28 + 3 * 8 + 4 + 8 + 28 + 2 * 12 + 4);
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        QMFResultBlock* p = f.Get<QMFResultBlock>(QMF_RESULTS, 4);
        ASSERT_TRUE(p->ReadBlock());
        ASSERT_EQ(p->GetNumItems(), 3);
        EXPECT_EQ(p->Get1DResults()[2], 3.25f);
        // ID 10 was stored second and gives index 1; 11 is not among the IDs and gives -1.
        EXPECT_EQ(p->GetResultIndex(10), 1);
        EXPECT_EQ(p->GetResultIndex(11), -1);
        EXPECT_EQ(p->GetMapToBlockID(QMF_RESULT_PER_NODE), 5);
        QMFResultBlock* pV = f.Get<QMFResultBlock>(QMF_RESULTS, 6);
        ASSERT_TRUE(pV->ReadBlock());
        EXPECT_EQ(pV->GetMappingType(), QMF_RESULT_PER_ELEMENT_FACE);
        ASSERT_EQ(pV->GetNumResults(), 2);
        EXPECT_EQ(pV->Get3DResults()[1].x, -4.0);
        EXPECT_EQ(pV->Get3DResults()[1].z, 0.5);
        // Without IDs a result's number is its position, from 0 as for nodes.
        EXPECT_EQ(pV->GetResultIndex(0), 0);
        // Two results have the numbers 0 and 1, so 2 is the first one out of range.
        EXPECT_EQ(pV->GetResultIndex(2), -1);
        pV->ReleaseData();
        EXPECT_EQ(pV->GetNumResults(), 0);
        // The dimension is still known after the release; only the results are gone.
        EXPECT_EQ(pV->GetDimension(), 3);
    }
}

// Builds the header by hand to reach values the writer would not produce, and counts that do not
// match the data.
TEST(QMOQMFResultBlock, BinaryHeaderAndCounts)
{
    const struct {
        std::vector<int> aiHeader;  // dimension, map-to, mapping, with IDs, count
        std::string sData;
        bool bParses;
        int iResults;
    } cases[] = {
        // Dimension 2 is taken as three floats per result; a with-IDs flag of 2 means none.
        {{2, 1, 0, 2, 1}, Bytes().Float(1).Float(2).Float(3).str(), true, 1},
        {{1, 1, 0, 1, 2}, Bytes().Int(4).Float(1).Int(5).Float(2).str(), true, 2},
        {{1, 1, 0, 0, 3}, Bytes().Float(1).Float(2).str(), false, 0},
        {{1, 1, 0, 0, -1}, "", false, 0},
    };
    // The two failing cases are caught by the parse: three scalars need 12 bytes where 8 are
    // present, and a count of -1 is refused without any data.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aiHeader[4]);
        QMFLog log;
        ParsedFile f(Bytes().Header().Block(QMF_RESULTS, 1, c.aiHeader, c.sData).str());
        ASSERT_EQ(f.ok, c.bParses) << log.All();
        if (!c.bParses) continue;
        QMFResultBlock* p = f.Get<QMFResultBlock>(QMF_RESULTS, 1);
        ASSERT_TRUE(p->ReadBlock()) << log.All();
        EXPECT_EQ(p->GetNumResults(), c.iResults);
        // Only a flag of exactly 1 means that IDs are stored. If 2 were taken as true, the first
        // float of the first case would be read as an ID.
        EXPECT_EQ(p->HasIDs(), c.aiHeader[3] == 1);
    }
}

// The first half checks the block a result refers to, the second half what the writer refuses.
// There each error is corrected before the next one is made, so that the message belongs to a
// single cause.
TEST(QMOQMFResultBlock, VerificationAndWriteRefusals)
{
    const struct {
        const char* pszMapping;
        bool bVerifies;
        const char* pszMessage;
    } verify[] = {
        {"%PER_NODE #1", true, nullptr},
        {"%PER_NODE #2", false, "Node block (*NODES) with id = 2not found in file"},
        {"%PER_ELEMENT #3", false, "Element block (*ELEMENTS) with id = 3not found in file"},
        {"%PER_ELEMENT_NODE #3", true, nullptr},
    };
    for (const auto& c : verify) {
        SCOPED_TRACE(c.pszMapping);
        QMFLog log;
        // The file has node block 1 and no element block. With quick parse off, a missing node or
        // element block makes the parse fail, but the per element node mapping passes without its
        // block.
        ParsedFile f(std::string("*QMF-1.00\n*NODES 1\n0 0 0\n*RESULTS 1\n") + c.pszMapping + "\n1\n", false);
        EXPECT_EQ(f.ok, c.bVerifies);
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
    TempDir dir;
    QMFResultBlock block(nullptr, 1);
    const float afValues[2] = {1, 2};
    block.SetResults(afValues, 2);
    // The values are set, but no block they belong to, which is the first thing missing.
    ExpectWriteRefused(dir.Path("e.qmf"), &block, false, "No map to block ID (node or element) specified.");
    block.SetMapToBlockID(1);
    block.SetDimension(2);
    ExpectWriteRefused(dir.Path("e.qmf"), &block, true, "Result has illegal dimension.");
    block.SetDimension(1);
    block.SetMappingType(2);
    // The ASCII form names the mapping by a keyword, so a number without one cannot be expressed
    // there.
    ExpectWriteRefused(dir.Path("e.qmf"), &block, false, "Mapping type 2 has no keyword in an ASCII file.");
    block.SetMappingType(QMF_RESULT_PER_NODE);
    const int aiID = 3;
    QMIntArray aiIDs;
    aiIDs.SetData(&aiID, 1, 0);
    QMFloatArray afAll;
    afAll.SetData(afValues, 2, 0);
    // One ID for two results is accepted when set; the mismatch is found only on writing, in both
    // formats.
    ASSERT_TRUE(block.Set1DResults(afAll, &aiIDs));
    EXPECT_FALSE(block.Set3DResults(QMVectorArray()));
    for (bool bBinary : {false, true})
        ExpectWriteRefused(dir.Path("e.qmf"), &block, bBinary, "Num IDs differs from num. results");
    // Setting zero results counts as a failure, not as clearing the block.
    EXPECT_FALSE(block.SetResults(afValues, 0));
}

} // namespace test_QMOQMFResultBlock
