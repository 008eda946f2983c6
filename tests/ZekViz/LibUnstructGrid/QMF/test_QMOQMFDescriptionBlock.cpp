// The description block: the text between %BEGIN and %END, its line count,
// the parse refusals, and the written form read back.

#include "QMOQMFDescriptionBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFDescriptionBlock {

using namespace qmftest;

TEST(QMOQMFDescriptionBlock, TextAndLineCount)
{
    const struct {
        const char* pszLines;
        const char* pszText;
        int iLines;
    } cases[] = {
        {"%BEGIN\nCrash test\nRun 12\n%END\n", "Crash test\nRun 12\n", 2},
        {"%BEGIN\n%END\n", "", 0},
        // Comment and blank lines are no part of the text; %END is the first word.
        {"%BEGIN\n# note\n\nOne line\n%END of it\n", "One line\n", 1},
        {"  %BEGIN here\n  indented\n%END\n", "  indented\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        ParsedFile f(std::string("*QMF-1.00\n*DESCRIPTION 1\n") + c.pszLines + "*DESCRIPTION 2\n%BEGIN\n%END\n", false);
        ASSERT_TRUE(f.ok);
        QMFDescriptionBlock* p = f.Get<QMFDescriptionBlock>(QMF_DESCRIPTION, 1);
        EXPECT_EQ(Text(p->GetDescription()), c.pszText);
        EXPECT_EQ(p->GetNumItems(), c.iLines);
        ASSERT_TRUE(f.parser.ReadBlocks());
        // A second parse replaces the text.
        ASSERT_TRUE(p->ReparseFrom(p));
        EXPECT_EQ(Text(p->GetDescription()), c.pszText);
    }
}

TEST(QMOQMFDescriptionBlock, ParseRefusals)
{
    const struct {
        const char* pszLines;
        const char* pszMessage;
    } cases[] = {
        {"Crash test\n%END\n", "%BEGIN not found in *DESCRIPTION block\nBlock Type: *DESCRIPTION. ID: 1"},
        {"%BEGIN\nCrash test\n*NODES 1\n", "No end of description block found. Missing %END"},
        {"%BEGIN\nCrash test\n", "No end of description block found. Missing %END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*DESCRIPTION 1\n") + c.pszLines);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
    }
}

TEST(QMOQMFDescriptionBlock, WrittenTextReadsBack)
{
    TempDir dir;
    ParsedFile f("*QMF-1.00\n*DESCRIPTION 7\n%BEGIN\nCrash test\nRun 12\n%END\n");
    ASSERT_TRUE(f.ok);
    QMFDescriptionBlock* p = f.Get<QMFDescriptionBlock>(QMF_DESCRIPTION, 7);
    bool bWritten = false;
    // The text ends with a line end: an empty line stands before %END.
    const std::string sText = WriteBlocks(dir.Path("d.qmf"), false, false, {p}, &bWritten);
    ASSERT_TRUE(bWritten);
    EXPECT_EQ(sText, "*QMF-1.00\n\n*DESCRIPTION 7\n%BEGIN\nCrash test\nRun 12\n\n%END\n");
    ParsedFile back(sText + "*DESCRIPTION 8\n%BEGIN\n%END\n", false);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(Text(back.Get<QMFDescriptionBlock>(QMF_DESCRIPTION, 7)->GetDescription()), "Crash test\nRun 12\n");
    EXPECT_TRUE(back.parser.ReadBlocks());

    QMFLog log;
    QMFDescriptionBlock built(nullptr, 2);
    EXPECT_EQ(WriteBlocks(dir.Path("n.qmf"), false, false, {&built}, &bWritten), "*QMF-1.00\n\n");
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(log.Has("Block not parsed\nBlock Type: *DESCRIPTION. ID: 2")) << log.All();
}

} // namespace test_QMOQMFDescriptionBlock
