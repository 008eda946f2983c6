// The transformation block: hand-made ASCII and binary files (both byte
// orders), the value counts per step, leading data refused, the two lists,
// the check of the moved blocks and the refused writer.

#include "QMOQMFTransformationBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFTransformationBlock {

using namespace qmftest;

namespace {

// One matrix as four lines of three values: identity rows, then the row 5 6 7. The three different
// numbers in the last row make a swap of columns visible.
const char* const MATRIX = "1 0 0\n0 1 0\n0 0 1\n5 6 7\n";

} // namespace

TEST(QMOQMFTransformationBlock, AsciiLists)
{
    // Matrices go to the element list until %INDEXEDFACESET switches to the other list, and
    // %ELEMENTS switches back. Step 2 thus gets 1 + 1 element matrices and 2 for face sets. Step 4
    // has none.
    const std::string s = std::string("*QMF-1.00\n*TRANSFORMATIONS 1\n%NAME \"moves\"\n%STEP 2\n%STEPNAME \"a\"\n") +
                          MATRIX + "%INDEXEDFACESET\n" + MATRIX + MATRIX + "%ELEMENTS\n" + MATRIX + "%STEP 4\n" +
                          "%STEP 7\n%STEPTIME 0.25\n" + MATRIX;
    ParsedFile f(s);
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMFTransformationBlock>(QMF_TRANSFORMATIONS, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetNumItems(), 3);
    EXPECT_EQ(Text(p->GetName()), "moves");
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetElementTransformations(0).size(), 2u);
    EXPECT_EQ(p->GetIFSTransformations(0).size(), 2u);
    EXPECT_EQ(Text(p->GetStepName(0)), "a");
    // The argument is the position in the list, so position 1 is step 4. That step has no data but
    // keeps its place, and step 7 stays at position 2.
    EXPECT_EQ(p->GetStepNumber(1), 4);
    EXPECT_TRUE(p->GetElementTransformations(1).empty());
    EXPECT_EQ(p->GetStepNumber(2), 7);
    EXPECT_EQ(p->GetStepTime(2), 0.25f);
    const QMFTransformation& t = p->GetElementTransformations(2).at(0);
    EXPECT_EQ(t.iBlockID, -1);
    // File lines become matrix rows, so the row 5 6 7 is row 3 and its second value is 6.
    EXPECT_EQ(t.mMatrix[3][1], 6.0);
    // The file has three values per row; the fourth column is filled in as 0, 0, 0, 1.
    EXPECT_EQ(t.mMatrix[3][3], 1.0);
    EXPECT_EQ(t.mMatrix[0][3], 0.0);
    // Without IDs nothing is looked up.
    EXPECT_TRUE(p->VerifyBlock());
    TempDir dir;
    ExpectWriteRefused(dir.Path("t.qmf"), p, false, "QMFTransformationBlock::WriteBlock, not implemented yet");
}

TEST(QMOQMFTransformationBlock, AsciiChecks)
{
    struct Case {
        std::string body;
        const char* message;
    };
    // Six values, half a matrix, to leave a step incomplete.
    const std::string sTwoRows = "1 0 0\n0 1 0\n";
    // The first case has 12 + 6 = 18 values in step 1, which is noticed when %STEP 2 begins; the
    // second has 6 and is noticed at the end of the block, hence the different message. With
    // %WITH_ID a matrix takes 13 values, the ID alone on its line, so "3 4" is refused.
    const Case aCases[] = {
        {"%STEP 1\n" + std::string(MATRIX) + sTwoRows + "%STEP 2\n" + MATRIX,
         "12 or 13 values must be specified for matrix in each step."},
        {"%STEP 1\n" + sTwoRows, "12 or 13 values must be specified for each step."},
        {"%STEP 1\n1 0\n", "3 values must be specified on each line."},
        {"%WITH_ID\n%STEP 1\n3 4\n" + std::string(MATRIX), "The block ID must be specifed on a separate line."},
        {"%SCALE 2\n", "Illegal directive found."},
        // Leading data has no step of its own.
        {std::string(MATRIX) + "%STEP 1\n" + MATRIX, "Data lines found before the first %STEP line."},
        {MATRIX, "Data lines found before the first %STEP line."},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        QMFLog log;
        ParsedFile f("*QMF-1.00\n*TRANSFORMATIONS 1\n" + c.body);
        // All these checks belong to parsing, so no ReadBlock is needed to see them fail.
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
}

TEST(QMOQMFTransformationBlock, AsciiWithIDsVerified)
{
    // %WITH_ID holds for both lists: 3 is the ID of an element block, 4 that of an indexed face
    // set. The file contains neither of these blocks.
    ParsedFile f("*QMF-1.00\n*TRANSFORMATIONS 1\n%WITH_ID\n%STEP 1\n3\n" + std::string(MATRIX) + "%INDEXEDFACESET\n4\n" +
                 MATRIX);
    auto* p = f.Get<QMFTransformationBlock>(QMF_TRANSFORMATIONS, 1);
    ASSERT_TRUE(p);
    // Passes because the IDs are known only after ReadBlock; the same check then fails.
    EXPECT_TRUE(p->VerifyBlock());
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetElementTransformations(0).at(0).iBlockID, 3);
    EXPECT_EQ(p->GetIFSTransformations(0).at(0).iBlockID, 4);
    QMFLog log;
    EXPECT_FALSE(p->VerifyBlock());
    EXPECT_TRUE(log.Has("Indexed face set block (*INDEXEDFACESET) with ID = 4 not found in file.")) << log.All();
}

TEST(QMOQMFTransformationBlock, BinaryInBothByteOrders)
{
    std::string sName(" rigid");
    sName.resize(80, '\0');
    for (bool bSwapped : {false, true}) {
        for (bool bWithID : {false, true}) {
            SCOPED_TRACE(bSwapped * 2 + bWithID);
            Bytes data(bSwapped);
            // Step 3 with an empty name, time 1.5, and the counts of the two lists, one matrix
            // each. The element matrices come first in the section, then those for the face sets.
            data.Int(3).Raw(std::string(80, '\0')).Float(1.5f).Int(1).Int(1);
            for (int k = 0; k < 2; ++k) {
                if (bWithID) data.Int(10 + k);
                // The element matrix holds 0 to 11 and the other 1 to 12. Value n belongs to row n
                // / 3, column n % 3, so [3][2] is 11 in the first, and [1][0] is 3 + 1 = 4 in the
                // second.
                for (int i = 0; i < 12; ++i) data.Float(static_cast<float>(i + k));
            }
            Bytes b(bSwapped);
            // The 96 header bytes are header size, data size, the 80 byte name, the flag for block
            // IDs and the step count.
            b.Header().Int(1013).Int(1).Int(96).Int(static_cast<int>(data.size())).Raw(sName).Int(bWithID).Int(1);
            ParsedFile f(b.Raw(data.str()).Int(-999).str());
            ASSERT_TRUE(f.ok);
            auto* p = f.Get<QMFTransformationBlock>(QMF_TRANSFORMATIONS, 1);
            EXPECT_EQ(Text(p->GetName()), "rigid");
            ASSERT_TRUE(p->ReadBlock());
            EXPECT_EQ(p->GetStepNumber(0), 3);
            const QMFTransformation& e = p->GetElementTransformations(0).at(0);
            const QMFTransformation& i = p->GetIFSTransformations(0).at(0);
            // Without IDs the binary form gives 0, while the ASCII form gives -1.
            EXPECT_EQ(e.iBlockID, bWithID ? 10 : 0);
            EXPECT_EQ(i.iBlockID, bWithID ? 11 : 0);
            EXPECT_EQ(e.mMatrix[3][2], 11.0);
            EXPECT_EQ(i.mMatrix[1][0], 4.0);
            EXPECT_EQ(i.mMatrix[3][3], 1.0);
        }
    }
    // Counts the section cannot hold.
    struct Case {
        int iSteps;
        int iElements;
        const char* message;
    };
    // The section has 96 bytes, a single step with no matrices. A second step does not fit, nor do
    // a million matrices, and a negative count gets a message of its own.
    const Case aCases[] = {{2, 0, "Item count exceeds the data section."},
                           {1, 1000000, "Item count exceeds the data section."},
                           {-1, 0, "Illegal item count found."}};
    for (const Case& c : aCases) {
        QMFLog log;
        Bytes data;
        data.Int(1).Raw(std::string(80, '\0')).Float(0).Int(c.iElements).Int(0);
        Bytes b;
        b.Header().Int(1013).Int(1).Int(96).Int(static_cast<int>(data.size())).Raw(sName).Int(0).Int(c.iSteps);
        ParsedFile f(b.Raw(data.str()).Int(-999).str());
        auto* p = f.Get<QMFTransformationBlock>(QMF_TRANSFORMATIONS, 1);
        // The failure may come from parsing or from reading. The order matters: p is used only if
        // the file parsed and the block was found.
        EXPECT_FALSE(f.ok && p && p->ReadBlock());
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
}

} // namespace test_QMOQMFTransformationBlock
