// The transformation result block: the matrix convention in every form, the
// ASCII keyword and data lines, the binary section and the write refusals.

#include "QMOQMFTransformationResultBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFTransformationResultBlock {

using namespace qmftest;

// Rows 0 to 2 hold the rotation part and row 3 the translation. Each value fits a float exactly,
// so tests can compare with equality after the matrix has passed through 4-byte storage.
QMMatrix4 SampleMatrix()
{
    QMMatrix4 m(0.0);
    const double ad[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {2.5, -3, 4}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = ad[r][c];
    // Column 3 is never stored: a read sets it to 0, 0, 0, 1.
    m[0][3] = 7;
    m[3][3] = 9;
    return m;
}

TEST(QMOQMFTransformationResultBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    const QMMatrix4 m = SampleMatrix();
    // Pass 0 sets neither ID, pass 1 the IFS block ID, pass 2 the element block ID. The two are
    // not combined here because the writer refuses a block that has both.
    for (int iIDs = 0; iIDs < 3; ++iIDs) {
        QMFTransformationResultBlock block(nullptr, 4);
        block.SetMatrix(m);
        if (iIDs == 1) block.SetIFSBlockID(6);
        // 0 is a real ID and must come back as 0, distinct from -1, which stands for not set.
        if (iIDs == 2) block.SetElementBlockID(0);
        size_t uPlainSize = 0;
        // Form 0 is ASCII, 1 plain binary and 2 compressed binary. The order matters: form 2
        // compares its size with the one form 1 stored.
        for (int iForm = 0; iForm < 3; ++iForm) {
            SCOPED_TRACE(iIDs * 10 + iForm);
            bool bWritten = false;
            const std::string s = WriteBlocks(dir.Path("t.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
            ASSERT_TRUE(bWritten);
            // The text has three values per row, so the 7 and 9 that SampleMatrix puts in column 3
            // must not show up.
            if (iForm == 0 && iIDs == 1) {
                EXPECT_EQ(s, "*QMF-1.00\n\n*TRANSFORMATIONRESULT 4\n%IFS_BLOCK_ID #6\n0 1 0\n-1 0 0\n0 0 1\n2.5 -3 4\n\n");
            }
            // The 48 bytes stay raw in a compressed file: only its file header is longer.
            if (iForm == 1) uPlainSize = s.size();
            if (iForm == 2) {
                EXPECT_EQ(s.size(), uPlainSize + 8);
                EXPECT_NE(s.find(Bytes().Float(2.5f).Float(-3).Float(4).str()), std::string::npos);
            }
            // The false turns quick parsing off, so the data lines are checked during the parse as
            // well.
            ParsedFile f(s, false);
            ASSERT_TRUE(f.ok);
            auto* p = f.Get<QMFTransformationResultBlock>(QMF_TRANSFORMATIONRESULT, 4);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->GetIFSBlockID(), iIDs == 1 ? 6 : -1);
            EXPECT_EQ(p->GetElementBlockID(), iIDs == 2 ? 0 : -1);
            // Parsing takes in the IDs but leaves the matrix unloaded; ReadBlock fetches it.
            EXPECT_FALSE(p->GetMatrix());
            ASSERT_TRUE(p->ReadBlock());
            const QMMatrix4& r = *p->GetMatrix();
            for (int i = 0; i < 4; ++i) {
                for (int c = 0; c < 3; ++c) EXPECT_EQ(r[i][c], m[i][c]);
                EXPECT_EQ(r[i][3], i == 3 ? 1.0 : 0.0);
            }
            // Releasing must drop the matrix and the read state together, or a later caller would
            // take the block as loaded and get no matrix.
            p->ReleaseData();
            EXPECT_FALSE(p->GetMatrix());
            EXPECT_FALSE(p->IsRead());
        }
    }
}

TEST(QMOQMFTransformationResultBlock, ReadsByteSwappedFiles)
{
    for (bool bSwapped : {false, true}) {
        Bytes data(bSwapped);
        // The value at row r, column c is 3r + c + 0.5, so [1][0] is 3.5 and [3][2] is 11.5. A
        // transposed or unswapped read would not give these.
        for (int i = 0; i < 12; ++i) data.Float(static_cast<float>(i) + 0.5f);
        // The header holds the IFS block ID, the element block ID and one further int. The 77
        // shows that a header longer than the two IDs is accepted.
        ParsedFile f(Bytes(bSwapped).Header().Block(QMF_TRANSFORMATIONRESULT, 2, {-1, 3, 77}, data.str()).str());
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFTransformationResultBlock>(QMF_TRANSFORMATIONRESULT, 2);
        EXPECT_EQ(p->GetElementBlockID(), 3);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ((*p->GetMatrix())[3][2], 11.5);
        EXPECT_EQ((*p->GetMatrix())[1][0], 3.5);
    }
}

TEST(QMOQMFTransformationResultBlock, AsciiLines)
{
    // The last two fields count only where bParses is true, since the loop skips the rest for a
    // refused file. An empty message means the log is not checked.
    struct Case {
        const char* body;
        bool bQuickParse;
        bool bParses;
        const char* message;
        float fRow1Col2;
        int iIFS;
    };
    // The short line "4 5" passes a quick parse and leaves 0 in row 1, column 2, but a full parse
    // refuses it. A %IFS_BLOCK_ID without a number gives 0, not -1. An unknown keyword is logged
    // without failing the parse, and commas separate values as blanks do.
    const Case aCases[] = {
        {"%IFS_BLOCK_ID #3\n1 2 3\n4 5\n7 8 9\n1 1 1\n", true, true, "", 0, 3},
        {"%IFS_BLOCK_ID #3\n1 2 3\n4 5\n7 8 9\n1 1 1\n", false, false,
         "Error in matrix. \nEach line must contain 3 values.", 0, 3},
        {"%IFS_BLOCK_ID\n%ROTATION\n1 2 3\n4,5,6\n7 8 9\n1 1 1\n", false, true,
         "Unknown Identifier found in transformation result block.", 6, 0},
        // Fewer than four rows: the end of the file reads as zeros.
        {"1 2 3\n4 5 6\n", true, true, "", 6, -1},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*TRANSFORMATIONRESULT 1\n") + c.body, c.bQuickParse);
        EXPECT_EQ(f.ok, c.bParses);
        if (*c.message) {
            EXPECT_TRUE(log.Has(c.message)) << log.All();
        }
        if (!c.bParses) continue;
        auto* p = f.Get<QMFTransformationResultBlock>(QMF_TRANSFORMATIONRESULT, 1);
        EXPECT_EQ(p->GetIFSBlockID(), c.iIFS);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ((*p->GetMatrix())[1][2], c.fRow1Col2);
        // The body is compared as a std::string because == on two char pointers would compare
        // addresses. Just the two-row body lacks a row 3.
        EXPECT_EQ((*p->GetMatrix())[3][0], std::string(c.body) == "1 2 3\n4 5 6\n" ? 0.0 : 1.0);
    }
}

TEST(QMOQMFTransformationResultBlock, BinaryHeaderChecks)
{
    // Twelve floats of 4 bytes make 48, the one accepted data size. The cases with 44 and 52 bytes
    // are one float short and one too long; the last has the right data, so its one-int header is
    // what gets refused.
    const std::string s48(48, '\0');
    struct Case {
        std::vector<int> header;
        std::string data;
        const char* message;
    };
    const Case aCases[] = {
        {{-1, -1}, std::string(44, '\0'), "Illegal data size found."},
        {{-1, -1}, std::string(52, '\0'), "Illegal data size found."},
        {{-1}, s48, "Illegal header size found."},
    };
    for (const Case& c : aCases) {
        QMFLog log;
        ParsedFile f(Bytes().Header().Block(QMF_TRANSFORMATIONRESULT, 1, c.header, c.data).str());
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
}

TEST(QMOQMFTransformationResultBlock, WriteRefusals)
{
    TempDir dir;
    for (bool bBinary : {false, true}) {
        QMFTransformationResultBlock empty(nullptr, 1);
        ExpectWriteRefused(dir.Path("e.qmf"), &empty, bBinary, "No transformation matrix in block.");
        // Both IDs set: refused silently, nothing written.
        QMFTransformationResultBlock both(nullptr, 1);
        both.SetMatrix(SampleMatrix());
        both.SetIFSBlockID(1);
        both.SetElementBlockID(2);
        // Starts as true so that the false expected below must come from the call.
        bool bWritten = true;
        // What remains is the file header: 16 bytes in binary, and in ASCII the 9 characters of
        // "*QMF-1.00" plus two line ends, 11.
        EXPECT_EQ(WriteBlocks(dir.Path("b.qmf"), bBinary, false, {&both}, &bWritten).size(), bBinary ? 16u : 11u);
        EXPECT_FALSE(bWritten);
    }
}

TEST(QMOQMFTransformationResultBlock, InfoString)
{
    QMFTransformationResultBlock block(nullptr, 5);
    EXPECT_EQ(Text(block.GetInfoString()), "*TRANSFORMATIONRESULT - ID: 5\nIFS block ID: -1\nElement block ID: -1");
    QMMatrix4 m(0.0);
    m.SetIdentity();
    // The text shows the matrix transposed: the 2 stored in row 3, column 0 is printed at the end
    // of the first line.
    m[3][0] = 2;
    block.SetMatrix(m);
    EXPECT_EQ(Text(block.GetInfoString()),
              "*TRANSFORMATIONRESULT - ID: 5\nIFS block ID: -1\nElement block ID: -1"
              "\n 1.000000  0.000000  0.000000  2.000000\n 0.000000  1.000000  0.000000  0.000000\n"
              " 0.000000  0.000000  1.000000  0.000000\n 0.000000  0.000000  0.000000  1.000000");
}

} // namespace test_QMOQMFTransformationResultBlock
