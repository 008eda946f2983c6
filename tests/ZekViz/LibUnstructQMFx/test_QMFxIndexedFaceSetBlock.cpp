// QMFxIndexedFaceSetBlock: polygons encoded one-based with negated ends,
// written and read back in both data modes, the room of Allocate, and damaged
// documents and entries.

#include "QMFxIndexedFaceSetBlock.h"
#include "QMOIFS.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test_QMFxIndexedFaceSetBlock {

using namespace qmfxtest;

namespace {

// Swaps only the first match. A pattern that is not found records a failure and returns the text
// unchanged, since a damage that never landed would leave the test checking an intact file.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        s.replace(pos, from.size(), to);
    return s;
}

// A triangle (0, 1, 2) and a quad (2, 3, 4, 5) with ids 7 and 8.
void Fill(QMFxIndexedFaceSetBlock* pBlock)
{
    const int aiTriangle[] = {0, 1, 2};
    const int aiQuad[] = {2, 3, 4, 5};
    // Room for two polygons and 3 + 4 = 7 connects, with an id array. ASSERT_TRUE returns from
    // this helper only, so the caller carries on after a failure here.
    ASSERT_TRUE(pBlock->Allocate(2, 7, true));
    ASSERT_TRUE(pBlock->AddPolygon(aiTriangle, 3, 7));
    ASSERT_TRUE(pBlock->AddPolygon(aiQuad, 4, 8));
    pBlock->SetNodeBlockID(2);
}

// The parameter is the data mode: true stores the values as text in .txt entries, false as raw
// ints in .dat entries.
class IFSModes : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(IFSModes, PolygonsReadBackEqual)
{
    BlockFile f(GetParam());
    {
        QMFxIndexedFaceSetBlock block(f.db.get(), 1);
        Fill(&block);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        QMFxIndexedFaceSetBlock empty(f.db.get(), 2);
        ASSERT_TRUE(empty.WriteToDatabase(f.db.get()));
    }
    if (GetParam()) {
        // Each index is stored plus one and the last corner of a polygon is negated: 0, 1, 2
        // becomes 1, 2, -3 and 2, 3, 4, 5 becomes 3, 4, 5, -6. Without the shift, index 0 could
        // not carry the sign.
        EXPECT_EQ(f.Get("IndexedFaceSet\\IndexedFaceSet0001.txt"), "1\n2\n-3\n3\n4\n5\n-6\n");
    } else {
        const std::string bytes = f.Get("IndexedFaceSet\\IndexedFaceSet0001.dat");
        // Seven ints of 4 bytes make the last 28 bytes; what may stand before them is not
        // compared.
        EXPECT_EQ(bytes.substr(bytes.size() - 28), Bytes<int>({1, 2, -3, 3, 4, 5, -6}));
    }
    const std::string xml = f.Get("IndexedFaceSet\\IndexedFaceSet0001.xml");
    EXPECT_NE(xml.find("NodeBlock=\"2\" MapToNodeIDs=\"false\" WithID=\"true\" NumPolygons=\"2\""), std::string::npos)
        << xml;
    // A block without polygons still writes its document, but names no data file in it.
    EXPECT_EQ(f.Get("IndexedFaceSet\\IndexedFaceSet0002.xml").find("<File"), std::string::npos);

    ASSERT_TRUE(f.Reopen());
    QMFxIndexedFaceSetBlock* pBlock = f.Block<QMFxIndexedFaceSetBlock>(QMFX_INDEXED_FACE_SET, 1);
    ASSERT_TRUE(pBlock);
    // The node block id is asked for before ReadBlock, so it must not depend on the connects being
    // loaded.
    EXPECT_EQ(pBlock->ReadNodeBlockID(), 2);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_FALSE(pBlock->GetMapToNodeIDs());
    EXPECT_EQ(Values(pBlock->GetConnects()), std::vector<int>({0, 1, 2, 2, 3, 4, 5}));
    EXPECT_EQ(Values(pBlock->GetPolygonStart()), std::vector<int>({0, 3}));
    ASSERT_TRUE(pBlock->GetIDs());
    EXPECT_EQ(Values(*pBlock->GetIDs()), std::vector<int>({7, 8}));
    std::unique_ptr<QMIFS> pIFS(pBlock->CreateIFS());
    ASSERT_TRUE(pIFS);
    EXPECT_EQ(pIFS->GetConnects().GetNumItems(), 7);

    QMFxIndexedFaceSetBlock* pEmpty = f.Block<QMFxIndexedFaceSetBlock>(QMFX_INDEXED_FACE_SET, 2);
    ASSERT_TRUE(pEmpty && pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetConnects().GetNumItems(), 0);

    // Releasing drops the arrays, not the stored data, so a second ReadBlock fills them again.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetIDs(), nullptr);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetPolygonStart().GetNumItems(), 2);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, IFSModes, ::testing::Values(false, true));

TEST(QMFxIndexedFaceSetBlock, RoomOfAllocate)
{
    const int aiTriangle[] = {0, 1, 2};
    QMFxIndexedFaceSetBlock block(nullptr, 1);
    EXPECT_FALSE(block.Allocate(0, 3, false));
    ASSERT_TRUE(block.Allocate(1, 4, false));
    EXPECT_FALSE(block.AddPolygon(aiTriangle, 3, 5));  // an id without an id array
    EXPECT_TRUE(block.AddPolygon(aiTriangle, 3, -1));
    // One more corner would still fit the connects (3 + 1 = 4), so it is not their room that
    // refuses this call.
    EXPECT_FALSE(block.AddPolygon(aiTriangle, 1, -1));  // no room for another polygon
    EXPECT_EQ(block.GetConnects().GetNumItems(), 3);
    // Allocating again starts over: with the old triangle still counted, the next one would need 6
    // of 4 connects.
    ASSERT_TRUE(block.Allocate(2, 4, true));
    EXPECT_FALSE(block.AddPolygon(aiTriangle, 3, -1));  // ids expected
    EXPECT_TRUE(block.AddPolygon(aiTriangle, 3, 1));
    EXPECT_FALSE(block.AddPolygon(aiTriangle, 3, 2));  // no room for the connects
    EXPECT_EQ(block.GetPolygonStart().GetNumItems(), 1);
}

TEST_P(IFSModes, DamagedDocumentsAndEntriesFailWithTheirMessage)
{
    const bool bAscii = GetParam();
    const std::string doc = "IndexedFaceSet\\IndexedFaceSet0001.xml";
    const std::string connects = "IndexedFaceSet\\IndexedFaceSet0001" + std::string(bAscii ? ".txt" : ".dat");
    const std::string ids = "IndexedFaceSet\\IndexedFaceSet0001-IDs" + std::string(bAscii ? ".txt" : ".dat");
    // Gives the numbers in the encoding of the current mode, so one table of damages serves text
    // and binary.
    auto values = [bAscii](std::initializer_list<int> v) {
        if (!bAscii)
            return Bytes<int>(v);
        std::string s;
        for (int i : v)
            s += std::to_string(i) + "\n";
        return s;
    };
    // Text loses its last line: the search starts before the final newline, so "7\n8\n" becomes
    // "7\n". Binary loses 3 bytes, which leaves the last int incomplete.
    auto truncate = [bAscii](const std::string& s) {
        return bAscii ? s.substr(0, s.rfind('\n', s.size() - 2) + 1) : s.substr(0, s.size() - 3);
    };
    // The connects must hold as many negative ends as NumPolygons says, finish on such an end and
    // contain no 0. For example 1, -2, -3, 3 brings a third end for two polygons, while -5, 6
    // keeps the count at two but leaves the 6 in an unclosed polygon.
    const struct {
        const char* what;
        std::string entry;
        std::function<std::string(const std::string&)> change;
        const char* message;
    } damages[] = {
        {"truncated connects", connects, truncate, "Error reading IFS connects (IFS block ID 1)"},
        {"more polygon ends", connects,
         [&](const std::string& s) { return Replace(s, values({1, 2, -3, 3}), values({1, -2, -3, 3})); },
         "Error reading IFS connects (IFS block ID 1)"},
        {"open last polygon", connects,
         [&](const std::string& s) { return Replace(s, values({5, -6}), values({-5, 6})); },
         "Error reading IFS connects (IFS block ID 1)"},
        {"zero index", connects, [&](const std::string& s) { return Replace(s, values({1, 2}), values({0, 2})); },
         "Error reading IFS connects (IFS block ID 1)"},
        {"fewer polygons", doc, [](const std::string& s) { return Replace(s, "NumPolygons=\"2\"", "NumPolygons=\"1\""); },
         "Error reading IFS connects (IFS block ID 1)"},
        {"truncated ids", ids, truncate, "Error reading IFS IDs"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        BlockFile f(bAscii);
        {
            QMFxIndexedFaceSetBlock block(f.db.get(), 1);
            Fill(&block);
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        // The damage goes in after the write and before the reopen, so the block is read from the
        // altered entry.
        ASSERT_TRUE(f.Put(d.entry, d.change(f.Get(d.entry))));
        ASSERT_TRUE(f.Reopen());
        QMFxIndexedFaceSetBlock* pBlock = f.Block<QMFxIndexedFaceSetBlock>(QMFX_INDEXED_FACE_SET, 1);
        ASSERT_TRUE(pBlock);
        // Capturing starts after the setup, and only the last message is compared; more detailed
        // ones may come before it.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(pBlock->ReadBlock());
        ASSERT_FALSE(cap.messages().empty());
        EXPECT_EQ(cap.messages().back(), d.message);
        EXPECT_EQ(pBlock->CreateIFS(), nullptr);
    }
}

} // namespace test_QMFxIndexedFaceSetBlock
