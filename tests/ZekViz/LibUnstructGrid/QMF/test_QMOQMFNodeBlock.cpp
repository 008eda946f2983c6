// The node block: round trips in every form, the ASCII and binary parse
// rules, lookups by ID, and the writer's refusals.

#include "QMOCompress.h"
#include "QMOQMFNodeBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFNodeBlock {

using namespace qmftest;

namespace {

// Ten nodes that %g writes exactly.
void FillNodes(QMFNodeBlock* pBlock, bool bWithIDs, int n = 10)
{
    // The coordinates are multiples of a quarter and small enough for a float to hold exactly,
    // which is why ExpectNodes can compare with plain equality. The IDs run 100, 103, 106 and
    // never equal the position, so a lookup that mixes up ID and index is noticed.
    std::vector<float> afXYZ;
    std::vector<int> aiIDs;
    for (int i = 0; i < n; ++i) {
        afXYZ.push_back(i * 0.5f);
        afXYZ.push_back(-i * 0.25f);
        afXYZ.push_back(1000.0f + i);
        aiIDs.push_back(100 + 3 * i);
    }
    pBlock->SetNodes(afXYZ.data(), n, bWithIDs ? aiIDs.data() : nullptr);
}

void ExpectNodes(const QMFNodeBlock& block, bool bWithIDs, int n = 10)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It still keeps the
    // loop below from indexing past a short array.
    ASSERT_EQ(block.GetNodes().GetNumItems(), n);
    EXPECT_EQ(block.HasNodeIDs(), bWithIDs);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(block.GetNodes()[i], QMVector(i * 0.5, -i * 0.25, 1000.0 + i)) << i;
        if (bWithIDs) {
            EXPECT_EQ(block.GetNodeIDs()[i], 100 + 3 * i);
            EXPECT_EQ(block.GetNodeIndex(100 + 3 * i), i);
        } else {
            // Without IDs a node's position serves as its ID.
            EXPECT_EQ(block.GetNodeIndex(i), i);
        }
    }
}

std::string WriteNodeFile(const TempDir& dir, bool bBinary, bool bCompressed, bool bWithIDs, int n)
{
    // The parser is declared before the blocks that point to it, so it is destroyed after them.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QMFParser parser;
    parser.SetOutputFileName(Q(dir.Path("nodes.qmf")));
    EXPECT_TRUE(parser.CreateOutputFile(bBinary, bCompressed));
    QMFNodeBlock block(&parser, 1);
    FillNodes(&block, bWithIDs, n);
    EXPECT_TRUE(block.WriteBlock());
    // The second block has no nodes; it shows that an empty block is written and found again
    // behind a filled one.
    QMFNodeBlock empty(&parser, 2);
    EXPECT_TRUE(empty.WriteBlock());
    // The file is closed before it is read back, so that buffered output is in it.
    EXPECT_TRUE(parser.CloseOutputFile());
    return Slurp(dir.Path("nodes.qmf"));
}

std::string SwapWords(std::string s)
{
    // Only whole words are reversed: 01 00 00 00 becomes 00 00 00 01, and one to three bytes left
    // at the end stay as they are. Applying it twice gives the input back.
    for (size_t i = 0; i + 4 <= s.size(); i += 4) {
        std::swap(s[i], s[i + 3]);
        std::swap(s[i + 1], s[i + 2]);
    }
    return s;
}

std::string AsString(const QMUbyteArray& a)
{
    return std::string(reinterpret_cast<const char*>(a.GetDataPointer()), static_cast<size_t>(a.GetNumItems()));
}

// The same file of node blocks in the other byte order: every 4-byte word
// reversed; a compressed section decompressed, reversed and compressed again.
std::string OtherByteOrder(const std::string& s, bool bCompressed)
{
    // The input is in this machine's byte order, so sizes can be read from it directly. They must
    // be taken from s, not from the swapped copies. The copy through memcpy allows any alignment.
    auto word = [&s](size_t pos) {
        int v = 0;
        std::memcpy(&v, s.data() + pos, 4);
        return v;
    };
    const size_t iHeader = bCompressed ? 24 : 16;
    // Ints added to this buffer come out in the other byte order, while Raw copies bytes
    // unchanged. Whatever goes through Raw must therefore be swapped beforehand.
    Bytes out(true);
    out.Raw(SwapWords(s.substr(0, iHeader)));
    // A node block is six ints (type, ID, header size, data size, the with-ID int and the node
    // count), then the data, then the end marker. That gives the 24 bytes in front, the data size
    // at offset 12 and the 4 bytes behind. A block with another number of header ints would not
    // fit this walk.
    for (size_t pos = iHeader; pos + 24 <= s.size();) {
        const int iDataSize = word(pos + 12);
        const std::string sSection = s.substr(pos + 24, static_cast<size_t>(iDataSize));
        std::string sNew = SwapWords(sSection);
        // The first word of a section in a compressed file is its uncompressed size, or negative
        // when the data is stored plainly. Swapping the words of a bzip2 stream would destroy it,
        // so only the size word and the inflated data are swapped, and the data is then packed
        // again.
        if (bCompressed && word(pos + 24) >= 0) {
            QMUbyteArray aubStream, aubRaw, aubPacked;
            aubStream.SetData(sSection.data() + 4, iDataSize - 4, 0);
            EXPECT_TRUE(DecompressByteArray(aubStream, &aubRaw, static_cast<unsigned>(word(pos + 24))));
            const std::string sRaw = SwapWords(AsString(aubRaw));
            aubRaw.SetData(sRaw.data(), static_cast<int>(sRaw.size()), 0);
            EXPECT_TRUE(CompressByteArray(aubRaw, &aubPacked));
            sNew = SwapWords(sSection.substr(0, 4)) + AsString(aubPacked);
        } else if (bCompressed) {
            sNew = SwapWords(sSection);
        }
        // The repacked stream can have another length than the old one, so the data size is taken
        // from the new section; the other five ints are carried over.
        out.Int(word(pos)).Int(word(pos + 4)).Int(word(pos + 8)).Int(static_cast<int>(sNew.size()));
        out.Int(word(pos + 16)).Int(word(pos + 20)).Raw(sNew).Int(-999);
        pos += 24 + static_cast<size_t>(iDataSize) + 4;
    }
    return out.str();
}

} // namespace

TEST(QMOQMFNodeBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    // Form 0 is ASCII, 1 plain binary and 2 compressed binary.
    for (int iForm = 0; iForm < 3; ++iForm) {
        const bool bBinary = iForm > 0;
        const bool bCompressed = iForm == 2;
        // 400 nodes are more than a stored section holds in a compressed file.
        for (int n : {10, 400}) {
            for (bool bWithIDs : {true, false}) {
                for (bool bSwapped : {false, true}) {
                    // Text has no byte order, so the swapped round applies to the binary forms
                    // only.
                    if (bSwapped && !bBinary) continue;
                    SCOPED_TRACE(testing::Message() << "binary " << bBinary << " compressed " << bCompressed
                                                    << " nodes " << n << " IDs " << bWithIDs << " swapped "
                                                    << bSwapped);
                    std::string s = WriteNodeFile(dir, bBinary, bCompressed, bWithIDs, n);
                    if (bBinary) {
                        // 16 bytes a node with IDs, else 12; a compressed file
                        // puts the uncompressed size (-1: stored) in front.
                        const size_t iSection = (bCompressed ? 24 : 16) + 24;
                        // iSection is where the data begins. The data size lies 12 bytes before
                        // it, and the first word of the data itself is the uncompressed size in a
                        // compressed file. In a plain file that word is node data and is not
                        // checked.
                        int aiSection[2] = {0, 0};
                        std::memcpy(aiSection, s.data() + iSection - 12, 4);
                        std::memcpy(aiSection + 1, s.data() + iSection, 4);
                        const int iRaw = n * (bWithIDs ? 16 : 12);
                        // Ten nodes take 160 or 120 bytes and are stored; 400 nodes take 6400 or
                        // 4800 bytes, past the limit of 4096, and are compressed. Both paths are
                        // thus reached with and without IDs.
                        const bool bStored = iRaw <= 4096;
                        if (!bCompressed) {
                            EXPECT_EQ(aiSection[0], iRaw);
                        } else {
                            EXPECT_EQ(aiSection[1], bStored ? -1 : iRaw);
                            // A stored section is the raw data plus the 4-byte -1 in front, so it
                            // is slightly larger than the data. A compressed one must be smaller
                            // even with its size word.
                            if (bStored) EXPECT_EQ(aiSection[0], iRaw + 4);
                            else EXPECT_LT(aiSection[0], iRaw);
                        }
                    }
                    if (bSwapped) s = OtherByteOrder(s, bCompressed);
                    ParsedFile f(s, false);
                    ASSERT_TRUE(f.ok);
                    EXPECT_EQ(f.parser.IsByteSwapped(), bSwapped);
                    ASSERT_TRUE(f.parser.ReadBlocks());
                    QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 1);
                    ASSERT_TRUE(pNodes);
                    ExpectNodes(*pNodes, bWithIDs, n);
                    QMFNodeBlock* pEmpty = f.Get<QMFNodeBlock>(QMF_NODES, 2);
                    ASSERT_TRUE(pEmpty && pEmpty->IsRead());
                    EXPECT_EQ(pEmpty->GetNumItems(), 0);
                    // Released data is read again from the file.
                    pNodes->ReleaseData();
                    ASSERT_TRUE(pNodes->ReadBlock());
                    ExpectNodes(*pNodes, bWithIDs, n);
                }
            }
        }
    }
}

TEST(QMOQMFNodeBlock, AsciiForms)
{
    {
        ParsedFile f("*QMF-1.00\n*NODES 7\n%WITH_ID\n5 0 0 0\n9 1 0 0\n", false);
        ASSERT_TRUE(f.ok);
        QMFNodeBlock* p = f.Get<QMFNodeBlock>(QMF_NODES, 7);
        EXPECT_TRUE(p->HasNodeIDs());  // from the file, before the read
        ASSERT_TRUE(p->ReadBlock());
        // The IDs in the file are 5 and 9, so 9 is found at index 1, and 6, which lies between
        // them, is not found.
        EXPECT_EQ(p->GetNodeIndex(9), 1);
        EXPECT_EQ(p->GetNodeIndex(6), -1);
        EXPECT_EQ(qdltest::ascii(p->GetInfoString().ToQdlString()), "*NODES - ID: 7\nNum nodes: 2\nWith ID: 1");
    }
    {
        ParsedFile f("*QMF-1.00\n*NODES 1\n0 0 0\n1.5\t2 2.5\n", false);
        ASSERT_TRUE(f.ok);
        QMFNodeBlock* p = f.Get<QMFNodeBlock>(QMF_NODES, 1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_FALSE(p->HasNodeIDs());
        EXPECT_EQ(p->GetNodes()[1], QMVector(1.5, 2, 2.5));
        // With no ID column the two nodes answer to 0 and 1; 2 is the first position past the end
        // and gives -1.
        EXPECT_EQ(p->GetNodeIndex(1), 1);
        EXPECT_EQ(p->GetNodeIndex(2), -1);
    }
    // The last keyword line holds for every node line of the read, while the
    // parse checks each line against the one in force.
    {
        ParsedFile f("*QMF-1.00\n*NODES 1\n%NO_ID\n%WITH_ID\n3 1 2 3\n", false);
        ASSERT_TRUE(f.ok);
        QMFNodeBlock* p = f.Get<QMFNodeBlock>(QMF_NODES, 1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetNodeIDs()[0], 3);
    }
}

TEST(QMOQMFNodeBlock, AsciiParseRefusals)
{
    const struct {
        const char* pszLines;
        bool bQuickParse;
        bool bOk;
        const char* pszMessage;
    } cases[] = {
        {"1 2\n", false, false, "Error in node values. \nEach line must contain 3 values when using %NO_ID (default)"},
        {"%WITH_ID\n1 2 3\n", false, false, "Error in node values. \nEach line must contain 4 values when using %WITH_ID"},
        {"1 2\n", true, true, nullptr},
        {"%FOO\n1 2 3\n", true, false, "Unknown Identifier found in block.\nBlock Type: *NODES. ID: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        // The first and third rows hold the same short line. The full parse refuses it, while
        // quick parse does not count the values. An unknown keyword is refused even with quick
        // parse.
        ParsedFile f(std::string("*QMF-1.00\n*NODES 1\n") + c.pszLines, c.bQuickParse);
        EXPECT_EQ(f.ok, c.bOk);
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
        if (c.bOk) {
            // A short line: counted, and what it lacks reads as 0.
            QMFNodeBlock* p = f.Get<QMFNodeBlock>(QMF_NODES, 1);
            ASSERT_TRUE(p->ReadBlock());
            EXPECT_EQ(p->GetNodes()[0], QMVector(1, 2, 0));
        }
    }
}

TEST(QMOQMFNodeBlock, BinaryForms)
{
    // A with-ID int other than 1 means no IDs; extra header fields are skipped.
    Bytes nodes;
    nodes.Float(1).Float(2).Float(3);
    // The section holds 12 bytes, just enough for one node without an ID. Had the 2 been taken as
    // "with IDs", the node would need 16 bytes and the parse would fail.
    ParsedFile f(Bytes().Header().Block(QMF_NODES, 1, {2, 1, 77, 78}, nodes.str()).str());
    ASSERT_TRUE(f.ok);
    QMFNodeBlock* p = f.Get<QMFNodeBlock>(QMF_NODES, 1);
    EXPECT_FALSE(p->HasNodeIDs());
    {
        // Between parse and read the count of nodes in memory is not yet meaningful, so asking for
        // it asserts. The guard records the assertion and lets the test go on.
        qdltest::ExpectAsserts expect;
        p->GetNumItems();
        EXPECT_TRUE(expect.saw("!m_bParsed || m_bRead"));
    }
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetNumItems(), 1);
    EXPECT_EQ(p->GetNodes()[0], QMVector(1, 2, 3));
}

TEST(QMOQMFNodeBlock, WriterRefusesBeforeWriting)
{
    TempDir dir;
    for (bool bBinary : {true, false}) {
        QMFLog log;
        QMFParser parser;
        parser.SetOutputFileName(Q(dir.Path("w.qmf")));
        ASSERT_TRUE(parser.CreateOutputFile(bBinary, false));
        QMFNodeBlock block(&parser, 1);
        const float afXYZ[12] = {};
        const int aiIDs[3] = {1, 2, 3};
        // The order of the two calls matters: the larger set without IDs comes first, so that the
        // second call leaves 4 nodes beside 3 IDs.
        block.SetNodes(afXYZ, 4, nullptr);
        block.SetNodes(afXYZ, 3, aiIDs);  // 4 nodes kept, 3 IDs
        EXPECT_FALSE(block.WriteBlock());
        EXPECT_TRUE(log.Has("Num IDs differs from num. nodes\nBlock Type: *NODES. ID: 1"));
        ASSERT_TRUE(parser.CloseOutputFile());
        // 16 and 11 bytes are the bare file headers of the two forms. The counts must be compared
        // before the block's first byte goes out, or a partial block would remain in the file.
        EXPECT_EQ(Slurp(dir.Path("w.qmf")).size(), bBinary ? 16u : 11u);
    }
}

TEST(QMOQMFNodeBlock, BuiltBlocks)
{
    QMFNodeBlock block(nullptr, 3);
    // The allocation fixes the capacity: the first two nodes fit and the third is refused, so ID
    // 30 must not be found below.
    block.AllocateNodes(2, true);
    EXPECT_TRUE(block.AddNode(QMVector(1, 1, 1), 40));
    EXPECT_TRUE(block.AddNode(QMVector(2, 2, 2), 20));
    EXPECT_FALSE(block.AddNode(QMVector(3, 3, 3), 30));
    EXPECT_TRUE(block.HasNodeIDs());
    // The index is built on first use, and again after the IDs changed.
    EXPECT_EQ(block.GetNodeIndex(20), 1);
    EXPECT_EQ(block.GetNodeIndex(30), -1);
    // The ID is changed in place after a lookup has already built the index. An index kept from
    // before would still answer 1 for ID 20 and miss 30.
    block.GetNodeIDs()[1] = 30;
    EXPECT_EQ(block.GetNodeIndex(30), 1);
    EXPECT_EQ(block.GetNodeIndex(20), -1);

    QMVectorArray aNodes;
    aNodes.Append(QMVector(0, 0, 0));
    // Null IDs drop those of the earlier nodes, and lookups go back to positions.
    ASSERT_TRUE(block.SetNodes(aNodes, nullptr));
    EXPECT_FALSE(block.HasNodeIDs());
    EXPECT_EQ(block.GetNodeIndex(0), 0);
    EXPECT_EQ(block.GetNodeIndex(1), -1);
    EXPECT_EQ(qdltest::ascii(block.GetInfoString().ToQdlString()), "*NODES - ID: 3\nNum nodes: 1\nWith ID: 0");
    // This guard covers the rest of the test, because both remaining calls break a precondition: a
    // count of 2 with no data, and a negative ID. The lookup still returns -1 after its assertion.
    qdltest::ExpectAsserts expect;
    block.SetNodes(nullptr, 2, nullptr);
    EXPECT_TRUE(expect.saw("pfNodes && (iNumNodes >= 0)"));
    EXPECT_EQ(block.GetNodeIndex(-1), -1);
    EXPECT_TRUE(expect.saw("iNodeID >= 0"));
}

TEST(QMOQMFNodeBlock, ReparseStartsFromNothing)
{
    ParsedFile f("*QMF-1.00\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 0 0 0\n*NODES 2\n0 0 0\n");
    ASSERT_TRUE(f.ok);
    QMFNodeBlock* pFirst = f.Get<QMFNodeBlock>(QMF_NODES, 1);
    QMFNodeBlock* pSecond = f.Get<QMFNodeBlock>(QMF_NODES, 2);
    // The first block was parsed as two nodes with IDs and now takes over the place of the second
    // in the file. One node and no IDs show that neither the old count nor the old flag survives.
    ASSERT_TRUE(pFirst->ReparseFrom(pSecond));
    ASSERT_TRUE(pFirst->ReadBlock());
    EXPECT_EQ(pFirst->GetNumItems(), 1);
    EXPECT_FALSE(pFirst->HasNodeIDs());
}

} // namespace test_QMOQMFNodeBlock
