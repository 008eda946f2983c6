// The internal string block: round trips in every form, the ASCII lines
// that are lost or skipped, the empty text and the count in characters.

#include "QMOQMFInternalStringBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFInternalStringBlock {

using namespace qmftest;

TEST(QMOQMFInternalStringBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    for (const char* psz : {"na\xc3\xafve text", ""}) {
        QMFInternalStringBlock block(nullptr, 1);
        block.SetString(Q(psz));
        for (int iForm = 0; iForm < 3; ++iForm) {
            SCOPED_TRACE(iForm);
            bool bWritten = false;
            const std::string s = WriteBlocks(dir.Path("s.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
            ASSERT_TRUE(bWritten);
            if (iForm == 1) {
                EXPECT_EQ(s.substr(24, 8), Bytes().Int(8).Int(static_cast<int>(std::strlen(psz))).str());
            }
            if (iForm == 0 && !*psz) continue;  // an empty line is no text line
            ParsedFile f(s);
            ASSERT_TRUE(f.ok);
            auto* p = f.Get<QMFInternalStringBlock>(QMF_INTERNALSTRING, 1);
            ASSERT_TRUE(p->ReadBlock());
            // ASCII adds the line end.
            EXPECT_TRUE(p->GetString() == Q(std::string(psz) + (iForm == 0 ? "\n" : ""))) << Text(p->GetString());
        }
    }
    QMFInternalStringBlock block(nullptr, 1);
    block.SetString(Q("na\xc3\xafve"));
    EXPECT_EQ(block.GetNumItems(), 5);
    EXPECT_TRUE(block.GetInfoString() == Q("*INTERNALSTRING - ID: 1\nna\xc3\xafve"));
}

TEST(QMOQMFInternalStringBlock, AsciiLines)
{
    ParsedFile f("*QMF-1.00\n*INTERNALSTRING 1\n%KEY\nfirst\n\n# comment\nsecond %x\n*INTERNALSTRING 2\n%ONLY\n");
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMFInternalStringBlock>(QMF_INTERNALSTRING, 1);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(Text(p->GetString()), "first\nsecond %x\n");
    p->ReleaseData();
    EXPECT_EQ(Text(p->GetString()), "first\nsecond %x\n");
    QMFLog log;
    EXPECT_FALSE(f.Get<QMFInternalStringBlock>(QMF_INTERNALSTRING, 2)->ReadBlock());
    EXPECT_TRUE(log.Has("Error skipping header")) << log.All();
}

} // namespace test_QMOQMFInternalStringBlock
