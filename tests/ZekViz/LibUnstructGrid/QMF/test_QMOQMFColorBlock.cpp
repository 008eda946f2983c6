// The colour block: component forms and clamping, the parse checks, the
// read of an empty block, and a written block reading back its colours.

#include "QMOQMFColorBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFColorBlock {

using namespace qmftest;

TEST(QMOQMFColorBlock, ComponentFormsAndClamping)
{
    // Each row gives the block's lines, whether they carry IDs, and the colours expected as r, g,
    // b in a row. In the last row 51 / 255 is 0.2, 102 / 255 is 0.4, and 510 / 255 is 2, clamped
    // to 1.
    const struct {
        const char* pszLines;
        bool bWithID;
        std::vector<int> aiIDs;
        std::vector<float> afRGB;
    } cases[] = {
        {"%WITH_ID\n3 255 128 0\n4 0 0 255\n", true, {3, 4}, {1, 128 / 255.0f, 0, 0, 0, 1}},
        // Values outside 0 to 1 are clamped; the last keyword holds for every
        // line, also those before it, and is no colour line itself.
        {"%BYTE_COLORS\n1 0.5 0\n%FLOAT_COLORS\n2 -1 0.25\n", false, {}, {1, 0.5f, 0, 1, 0, 0.25f}},
        // Without a component keyword the components are bytes.
        {"51 102 510\n", false, {}, {0.2f, 0.4f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        // The second block follows at once, so a parse or read that ran past the end of the first
        // would pick up its keyword or its colour line. Quick parse is off here.
        ParsedFile f(std::string("*QMF-1.00\n*COLORS 1\n") + c.pszLines + "*COLORS 2\n1 1 1\n", false);
        ASSERT_TRUE(f.ok);
        QMFColorBlock* p = f.Get<QMFColorBlock>(QMF_COLORS, 1);
        // Three components make one colour, so the expected count follows from the table.
        const int n = static_cast<int>(c.afRGB.size() / 3);
        EXPECT_EQ(p->GetNumItems(), n);
        // The parse counts the colour lines but loads none; the colours come with ReadBlock.
        EXPECT_FALSE(p->GetColors());
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->HasIDs(), c.bWithID);
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(p->GetColors()[i].r, c.afRGB[3 * i]) << i;
            EXPECT_FLOAT_EQ(p->GetColors()[i].g, c.afRGB[3 * i + 1]) << i;
            EXPECT_FLOAT_EQ(p->GetColors()[i].b, c.afRGB[3 * i + 2]) << i;
            if (c.bWithID) {
                EXPECT_EQ(p->GetColorIDs()[i], c.aiIDs[i]);
            }
        }
        // Without IDs in the file there is no ID array at all, so callers must check for null
        // before indexing.
        EXPECT_EQ(p->GetColorIDs() != nullptr, c.bWithID);
        // Released colours load again.
        p->ReleaseData();
        EXPECT_FALSE(p->GetColors());
        ASSERT_TRUE(p->ReadBlock());
        // The blue of the last colour is the last number of the row, at 3 * n - 1.
        EXPECT_FLOAT_EQ(p->GetColors()[n - 1].b, c.afRGB[3 * n - 1]);
    }
}

TEST(QMOQMFColorBlock, ParseChecks)
{
    // The same line of four numbers fails the full parse and passes the quick one, which does not
    // check line widths. An unknown keyword fails even the quick parse. With %WITH_ID the ID
    // counts as one of the four values.
    const struct {
        const char* pszLines;
        bool bQuickParse;
        bool bOk;
        const char* pszMessage;
    } cases[] = {
        {"1 2 3 4\n", false, false, "Error in color values. \nEach line must contain 3 values when using %NO_ID"},
        {"%WITH_ID\n1 2 3\n", false, false, "Error in color values. \nEach line must contain 4 values when using"},
        {"1 2 3 4\n", true, true, nullptr},
        {"%COLOURS\n1 2 3\n", true, false, "Unknown Identifier found in block.\nBlock Type: *COLORS. ID: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*COLORS 1\n") + c.pszLines, c.bQuickParse);
        EXPECT_EQ(f.ok, c.bOk);
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
}

TEST(QMOQMFColorBlock, BlockWithoutColorLinesFailsItsRead)
{
    // Followed by another block, and as the last block of the file.
    for (const char* pszFile : {"*QMF-1.00\n*COLORS 1\n%WITH_ID\n*COLORS 2\n1 1 1\n", "*QMF-1.00\n*COLORS 1\n"}) {
        SCOPED_TRACE(pszFile);
        QMFLog log;
        ParsedFile f(pszFile, false);
        // An empty block is no parse error. The count is 0, and it is the read that fails and
        // leaves neither colours nor IDs behind.
        ASSERT_TRUE(f.ok);
        QMFColorBlock* p = f.Get<QMFColorBlock>(QMF_COLORS, 1);
        EXPECT_EQ(p->GetNumItems(), 0);
        EXPECT_FALSE(p->ReadBlock());
        EXPECT_FALSE(p->IsRead());
        EXPECT_FALSE(p->GetColors());
        EXPECT_FALSE(p->GetColorIDs());
        EXPECT_TRUE(log.Has("Block Type: *COLORS. ID: 1")) << log.All();
    }
}

TEST(QMOQMFColorBlock, WrittenBlockReadsBackItsColors)
{
    TempDir dir;
    ParsedFile f("*QMF-1.00\n*COLORS 5\n%WITH_ID\n3 255 128 0\n4 0 0 255\n", false);
    ASSERT_TRUE(f.ok);
    QMFColorBlock* p = f.Get<QMFColorBlock>(QMF_COLORS, 5);
    // The writer takes the colours held in memory, so they have to be loaded first; the block
    // without loaded colours further down is refused.
    ASSERT_TRUE(p->ReadBlock());
    bool bWritten = false;
    const std::string sText = WriteBlocks(dir.Path("c.qmf"), false, false, {p}, &bWritten);
    ASSERT_TRUE(bWritten);
    // Byte colours go out as floats, and the IDs are kept. 128 / 255 is written with six digits as
    // 0.501961.
    EXPECT_EQ(sText, "*QMF-1.00\n\n*COLORS 5\n%WITH_ID\n%FLOAT_COLORS\n3 1 0.501961 0\n4 0 0 1\n");
    ParsedFile back(sText, false);
    ASSERT_TRUE(back.ok);
    QMFColorBlock* pBack = back.Get<QMFColorBlock>(QMF_COLORS, 5);
    ASSERT_TRUE(pBack->ReadBlock());
    ASSERT_EQ(pBack->GetNumItems(), 2);
    // The six written digits lose about 2e-7 of 128 / 255, hence the tolerance. The components of
    // the second colour are 0 and 1, which survive the text exactly and can be compared as equal.
    EXPECT_NEAR(pBack->GetColors()[0].g, p->GetColors()[0].g, 1e-6);
    EXPECT_EQ(pBack->GetColors()[1], p->GetColors()[1]);
    EXPECT_EQ(pBack->GetColorIDs()[1], 4);

    // Nothing to write: not parsed, or parsed without loaded colours.
    QMFLog log;
    // This block is made by hand and not parsed, while pUnread is parsed but ReadBlock was not
    // called. The two fail at different checks, and both messages must appear.
    QMFColorBlock built(nullptr, 1);
    ParsedFile unread("*QMF-1.00\n*COLORS 2\n1 1 1\n");
    QMFColorBlock* pUnread = unread.Get<QMFColorBlock>(QMF_COLORS, 2);
    // A refused block leaves no trace, not even its keyword line: the file holds its version line
    // and a blank line.
    EXPECT_EQ(WriteBlocks(dir.Path("n.qmf"), false, false, {&built, pUnread}, &bWritten), "*QMF-1.00\n\n");
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(log.Has("Block not parsed\nBlock Type: *COLORS. ID: 1")) << log.All();
    EXPECT_TRUE(log.Has("No colors loaded in block\nBlock Type: *COLORS. ID: 2")) << log.All();
}

} // namespace test_QMOQMFColorBlock
