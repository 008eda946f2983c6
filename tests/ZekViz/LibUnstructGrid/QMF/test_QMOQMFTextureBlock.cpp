// The texture block: round trips in binary (compressed or not, both byte
// orders read), the header forms, the size checks and the write refusals.

#include "QMOQMFTextureBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFTextureBlock {

using namespace qmftest;

namespace {

// Builds the fixed 80 byte name field of the binary header, filled up with NULs.
std::string Name(const char* psz)
{
    std::string s(psz);
    s.resize(80, '\0');
    return s;
}

} // namespace

TEST(QMOQMFTextureBlock, RoundTrips)
{
    TempDir dir;
    QMFTextureBlock block(nullptr, 2);
    // At 90 characters the name is too long for the field, which holds 79 and a closing NUL. Both
    // the file and the block read back must show the cut name.
    block.m_sName = Q(std::string(90, 'n'));
    block.m_iWidth = 2;
    block.m_iHeight = 3;
    block.m_iCategory = 1;
    // 2 x 3 pixels with 3 bytes each make 18 bytes. The largest value is 17 * 13 = 221, so nothing
    // wraps and all bytes differ. The test compares against pub in both rounds and does not delete
    // it, so the array must stay valid during the loop.
    unsigned char* pub = new unsigned char[18];
    for (int i = 0; i < 18; ++i) pub[i] = static_cast<unsigned char>(i * 13);
    block.SetTextureData(pub);
    for (bool bCompressed : {false, true}) {
        SCOPED_TRACE(bCompressed);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("t.qmf"), true, bCompressed, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (!bCompressed) {
            // Offset 24 lies after the file header (16 bytes), block type and ID. The header size
            // of 100 includes the category, and the 18 is the size of the pixel data.
            EXPECT_EQ(s.substr(24, 8), Bytes().Int(100).Int(18).str());
            EXPECT_EQ(s.substr(32, 80), std::string(79, 'n') + '\0');
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFTextureBlock>(QMF_TEXTURES, 2);
        ASSERT_TRUE(p);
        // Items are pixels, not bytes: 2 * 3 = 6.
        EXPECT_EQ(p->GetNumItems(), 6);
        EXPECT_EQ(p->m_iCategory, 1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->GetTextureData()), 18),
                  std::string(reinterpret_cast<const char*>(pub), 18));
        EXPECT_EQ(Text(p->GetInfoString()),
                  "*TEXTURES - ID: 2\nName: " + std::string(79, 'n') + "\nSize: 2 x 3\nCategory: Snapshot (1)");
        p->ReleaseData();
        EXPECT_FALSE(p->GetTextureData());
    }
}

TEST(QMOQMFTextureBlock, HeaderFormsAndSizes)
{
    // uBytes is the size of the data section, which must hold width * height * 3 bytes.
    struct Case {
        int iHeaderSize;
        int iWidth;
        int iHeight;
        size_t uBytes;
        bool bParses;
        int iCategory;
    };
    // For 2 x 2 pixels 12 bytes are needed and 6 are there. With -1 and -3 the product is 3
    // pixels, which would fit the 9 bytes, so each sign has to be checked. 65536 * 65536 is 2^32,
    // which becomes 0 in 32 bits and would seem to fit. A header of 92 bytes has no room for the
    // height.
    const Case aCases[] = {
        {96, 1, 2, 6, true, 0},  // no category
        {104, 1, 2, 6, true, 1},
        {100, 2, 2, 6, false, 0},  // pixels beyond the section
        {100, -1, -3, 9, false, 0},
        {100, 65536, 65536, 6, false, 0},  // 64-bit product
        {92, 1, 2, 6, false, 0},
    };
    for (bool bSwapped : {false, true}) {
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.iHeaderSize * 10 + bSwapped);
            Bytes b(bSwapped);
            b.Header().Int(1020).Int(1).Int(c.iHeaderSize).Int(static_cast<int>(c.uBytes)).Raw(Name("img"));
            b.Int(c.iWidth).Int(c.iHeight);
            // A header of 96 bytes gets no further field, one of 104 gets the category and an
            // extra integer that the reader must skip.
            for (int iAt = 96; iAt < c.iHeaderSize; iAt += 4) b.Int(1);
            ParsedFile f(b.Raw(std::string(c.uBytes, '\x7f')).Int(-999).str());
            EXPECT_EQ(f.ok, c.bParses);
            if (!c.bParses) continue;
            auto* p = f.Get<QMFTextureBlock>(QMF_TEXTURES, 1);
            EXPECT_EQ(p->m_iCategory, c.iCategory);
            ASSERT_TRUE(p->ReadBlock());
            // The last of the 1 * 2 * 3 = 6 bytes. If reading began too late, it would take in
            // bytes of the end marker.
            EXPECT_EQ(p->GetTextureData()[5], 0x7f);
        }
    }
}

TEST(QMOQMFTextureBlock, Refusals)
{
    TempDir dir;
    QMFTextureBlock empty(nullptr, 1);
    ExpectWriteRefused(dir.Path("e.qmf"), &empty, true, "No texture data available");
    QMFTextureBlock block(nullptr, 1);
    block.m_iWidth = 1;
    block.m_iHeight = 1;
    // Three zeroed bytes are just right for one pixel, so the block is complete and only the ASCII
    // form can be the reason for the refusal.
    block.SetTextureData(new unsigned char[3]());
    ExpectWriteRefused(dir.Path("a.qmf"), &block, false, "Cannot write ascii texture values");
    QMFLog log;
    // ASCII is refused in the other direction too, and already while parsing.
    ParsedFile f("*QMF-1.00\n*TEXTURES 1\n");
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(log.Has("ASCII version of Textures Block is not implemented yet.")) << log.All();
}

} // namespace test_QMOQMFTextureBlock
