// The material block: keyword lines and their counts, defaults, and the
// written form.

#include "QMOQMFMaterialBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFMaterialBlock {

using namespace qmftest;

TEST(QMOQMFMaterialBlock, KeywordLines)
{
    // A null pszMessage marks an accepted row. Both accepted rows are checked against one set of
    // values, so a new one must also end with diffuse 1 0 0 and shininess 0. In the second row the
    // later %DIFFUSE replaces 9 9 9, comma and tab separate like a space, and the word high reads
    // as 0.
    const struct {
        const char* pszLines;
        bool bOk;
        const char* pszMessage;
    } cases[] = {
        {"%DIFFUSE 1 0 0\n", true, nullptr},
        {"%DIFFUSE 9 9 9\n%DIFFUSE 1,0\t0\n%SHININESS high\n", true, nullptr},
        {"%AMBIENT 0.1 0.2\n", false, "Not 3 parameters to %AMBIENT section\nBlock Type: *MATERIALS. ID: 1"},
        {"%EMISSIVE 1 2 3 4\n", false, "Not 3 parameters to %EMISSIVE section"},
        {"%ALPHA 0.5 0.6\n", false, "Not 1 parameter to %ALPHA section"},
        {"%SHININESS\n", false, "Not 1 parameter to %SHININESS section"},
        {"0.5\n", false, "Unknown Identifier found in block."},
        {"%COLOR 1 1 1\n", false, "Unknown Identifier found in block."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        // The counts hold also with quick parse.
        ParsedFile f(std::string("*QMF-1.00\n*MATERIALS 1\n") + c.pszLines + "*MATERIALS 2\n", true);
        EXPECT_EQ(f.ok, c.bOk) << log.All();
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
            continue;
        }
        QMFMaterialBlock* p = f.Get<QMFMaterialBlock>(QMF_MATERIALS, 1);
        // The getters run before ReadBlock, so these values come from the parse pass alone; colors
        // without a line keep their defaults.
        EXPECT_EQ(p->GetDiffuse(), QMFloatColor(1, 0, 0));
        EXPECT_EQ(p->GetAmbient(), QMFloatColor(0.2f, 0.2f, 0.2f));
        EXPECT_EQ(p->GetSpecular(), QMFloatColor(0, 0, 0));
        EXPECT_EQ(p->GetShininess(), 0.0f);
        EXPECT_EQ(p->GetAlpha(), 1.0f);
        EXPECT_EQ(p->GetNumItems(), 1);
        EXPECT_TRUE(p->ReadBlock());
    }
}

TEST(QMOQMFMaterialBlock, WrittenForm)
{
    TempDir dir;
    ParsedFile f("*QMF-1.00\n*MATERIALS 3\n*MATERIALS 4\n%SPECULAR 0.5 0.25 1\n%ALPHA 0.75\n");
    ASSERT_TRUE(f.ok);
    QMFMaterialBlock* pDefaults = f.Get<QMFMaterialBlock>(QMF_MATERIALS, 3);
    QMFMaterialBlock* pSet = f.Get<QMFMaterialBlock>(QMF_MATERIALS, 4);
    ASSERT_TRUE(f.parser.ReadBlocks());
    bool bWritten = false;
    // Block 3 has no lines and block 4 sets two values, yet both are written with all six keywords
    // in a fixed order. Defaults thus become explicit text, and the result differs from the input.
    const std::string sText = WriteBlocks(dir.Path("m.qmf"), false, false, {pDefaults, pSet}, &bWritten);
    ASSERT_TRUE(bWritten);
    EXPECT_EQ(sText, "*QMF-1.00\n\n*MATERIALS 3\n%AMBIENT 0.2 0.2 0.2\n%DIFFUSE 0.8 0.8 0.8\n%SPECULAR 0 0 0\n"
                     "%EMISSIVE 0 0 0\n%SHININESS 0\n%ALPHA 1\n*MATERIALS 4\n%AMBIENT 0.2 0.2 0.2\n"
                     "%DIFFUSE 0.8 0.8 0.8\n%SPECULAR 0.5 0.25 1\n%EMISSIVE 0 0 0\n%SHININESS 0\n%ALPHA 0.75\n");
    ParsedFile back(sText, false);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.Get<QMFMaterialBlock>(QMF_MATERIALS, 4)->GetSpecular(), QMFloatColor(0.5f, 0.25f, 1));

    QMFLog log;
    // This block never went through a parse, so the writer refuses it. The file then holds the
    // header line and the blank line behind it, and no trace of the block.
    QMFMaterialBlock built(nullptr, 9);
    EXPECT_EQ(WriteBlocks(dir.Path("n.qmf"), false, false, {&built}, &bWritten), "*QMF-1.00\n\n");
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(log.Has("Block not parsed\nBlock Type: *MATERIALS. ID: 9")) << log.All();
}

} // namespace test_QMOQMFMaterialBlock
