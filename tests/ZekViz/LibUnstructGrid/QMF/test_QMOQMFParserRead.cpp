// The parser's reading side: headers, the search for blocks (unknown,
// appended, illegal), the checks of the parse pass, the read pass from any
// position, lines, probes, and damaged or changed files.

#include "QMOCompress.h"
#include "QMOProgress.h"
#include "QMOQMFDescriptionBlock.h"
#include "QMOQMFElementBlock.h"
#include "QMOQMFInternalStringBlock.h"
#include "QMOQMFNodeBlock.h"
#include "QMOQMFResultBlock.h"
#include "QMOQMFUnknownBlock.h"
#include "test_QMFSupport.h"
#include "qdlTestSupport.h"
#include "test_QMFZeroBomb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace test_QMOQMFParserRead {

using namespace qmftest;

namespace {

// A node block of n nodes without IDs, as plain bytes.
std::string NodeSection(int n)
{
    // Each node takes 12 bytes, (i, 1, 2) as floats in this machine's byte order. Tests that give
    // a block another node count than n rely on that size.
    Bytes b;
    for (int i = 0; i < n; ++i) b.Float(static_cast<float>(i)).Float(1.0f).Float(2.0f);
    return b.str();
}

// One node, 1 2 3, without IDs. The result is a Bytes object, so a test can append further ints or
// blocks to a valid file. Dropping its first 16 bytes leaves the block without the file header.
Bytes NodeFile(bool bSwapped = false)
{
    Bytes b(bSwapped);
    b.Header();
    // The section has its own buffer and needs the same byte order as the file around it.
    Bytes nodes(bSwapped);
    nodes.Float(1.0f).Float(2.0f).Float(3.0f);
    return b.Block(QMF_NODES, 1, {0, 1}, nodes.str());
}

class AbortingProgress : public QMProgress {
protected:
    // Every check asks for an abort, so the parse stops at the first one it makes.
    bool OnCheckAbort() override { return true; }
};

// A stand-in whose reference check fails.
class UnverifiableBlock : public StandInBlock {
public:
    UnverifiableBlock(QMFParser* pParser, int iID) : StandInBlock(pParser, iID, QMF_DESCRIPTION) {}
    // Only the check after parsing fails; the block itself parses as its base class does.
    bool VerifyBlock() override { return false; }
};

QMFBlock* NewUnverifiable(QMFParser* pParser, QMFBlockType, int iID) { return new UnverifiableBlock(pParser, iID); }

// Properties blocks: types 29 and 35 share a class that files them under 29.
QMFBlock* NewProperties(QMFParser* pParser, QMFBlockType, int iID)
{
    return new StandInBlock(pParser, iID, QMF_PROPERTIES);
}

} // namespace

TEST(QMOQMFParserRead, AsciiHeaders)
{
    // The version is the whole number before the point: 2.50 gives 2, and text that is no number
    // gives 0, which is accepted. Version 3 is refused. Blank lines and comments may come before
    // the header, and a carriage return at its end does no harm.
    const struct {
        const char* pszHeader;
        bool bOk;
        int iVersion;
        const char* pszMessage;
    } cases[] = {
        {"*QMF-1.00\n", true, 1, nullptr},
        {"# comment\n\n  \n*QMF-2.50\n", true, 2, nullptr},
        {"*QMF-1.00\r\n", true, 1, nullptr},
        {"*QMF-x\n", true, 0, nullptr},
        {"*QMF-3.00\n", false, 3, "Wrong QMF file version"},
        {"*XYZ-1.00\n", false, 0, "Illegal QMF ASCII header"},
        {"*QMF\n", false, 0, "Illegal QMF ASCII header"},
        {"", false, 0, "Error reading QMF ASCII header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszHeader);
        QMFLog log;
        const std::string sHeader = c.pszHeader;
        // A file without blocks fails for that reason alone, so a block is added to let the header
        // decide the result. The empty row stays empty, since it tests a file in which there is no
        // header line to read.
        ParsedFile f(sHeader.empty() ? sHeader : sHeader + "*SETTINGS 7\n");
        EXPECT_EQ(f.ok, c.bOk) << log.All();
        if (c.bOk) {
            EXPECT_EQ(f.parser.GetFileVersion(), c.iVersion);
            EXPECT_TRUE(f.parser.IsAsciiFile());
            // *SETTINGS is stored as an unknown block with ID 1002.
            QMFUnknownBlock* pSettings = f.Get<QMFUnknownBlock>(QMF_UNKNOWN, 1002);
            ASSERT_TRUE(pSettings);
            // The 7 in the file is not the ID the block is stored under; the original type stays
            // available through GetRealBlockType.
            EXPECT_EQ(pSettings->GetRealBlockType(), QMF_SETTINGS);
            EXPECT_EQ(qdltest::ascii(pSettings->GetInfoString().ToQdlString()), "*UNKNOWN - ID: 1002");
        } else {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
            EXPECT_TRUE(log.Has("QMF File : '" + f.path + "' has an error in the header"));
        }
    }
}

TEST(QMOQMFParserRead, BinaryHeaders)
{
    {
        ParsedFile f(NodeFile().str());
        ASSERT_TRUE(f.ok);
        EXPECT_FALSE(f.parser.IsAsciiFile());
        EXPECT_FALSE(f.parser.IsByteSwapped());
        EXPECT_EQ(f.parser.GetFileVersion(), 1);
    }
    {
        // Version 2 with a larger extended header: its extra bytes are skipped.
        Bytes b;
        // The int after version 2 is the size of the extended header: 12 bytes, which are the 0
        // for "not compressed" and two more ints. If 77 and 78 were not skipped, 77 would be taken
        // for a block type.
        b.Int(231272).Int(-160871).Int(251271).Int(2).Int(12).Int(0).Int(77).Int(78);
        ParsedFile f(b.Block(QMF_NODES, 1, {0, 0}, "").str());
        ASSERT_TRUE(f.ok);
        EXPECT_FALSE(f.parser.IsCompressed());
        EXPECT_EQ(f.parser.GetFileVersion(), 2);
    }
    // Refused: version 3, a wrong magic number, an extended size below 4.
    for (const std::string& s :
         {Bytes().Int(231272).Int(-160871).Int(251271).Int(3).str(),
          Bytes().Int(231272).Int(-160870).Int(251271).Int(1).str(),
          Bytes().Int(231272).Int(-160871).Int(251271).Int(2).Int(2).Int(1).str()}) {
        QMFLog log;
        // A valid node block follows each header, so the failure can come only from the header.
        ParsedFile f(s + NodeFile().str().substr(16));
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("has an error in the header")) << log.All();
    }
}

TEST(QMOQMFParserRead, OtherByteOrder)
{
    // The header, the block's ints and its floats are all in the other order. The parser detects
    // this from the file, and the node comes back with its normal values.
    ParsedFile f(NodeFile(true).str());
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(f.parser.IsByteSwapped());
    QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 1);
    ASSERT_TRUE(pNodes && pNodes->ReadBlock());
    ASSERT_EQ(pNodes->GetNumItems(), 1);
    EXPECT_EQ(pNodes->GetNodes()[0], QMVector(1, 2, 3));
}

TEST(QMOQMFParserRead, NoBlocks)
{
    // Each file has a valid header and nothing to store behind it: text with only comments, plain
    // binary and compressed binary. An empty result counts as a failed parse.
    for (const std::string& s : {std::string("*QMF-1.00\n\n# only a comment\n! and another\n"),
                                 Bytes().Header().str(), Bytes().Header(true).str()}) {
        QMFLog log;
        ParsedFile f(s);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("No blocks found in QMF file")) << log.All();
    }
}

TEST(QMOQMFParserRead, UnknownBinaryBlocks)
{
    Bytes good;
    // The frame of a block is type, ID, header size and data size. The header size counts itself,
    // the data size and the extra ints, so one extra int makes 12. Four bytes of data and the end
    // marker -999 follow.
    good.Header().Int(1040).Int(6).Int(12).Int(4).Int(5).Raw("data").Int(-999);
    {
        QMFLog log;
        // The node block behind the unknown one shows that skipping lands exactly on the next
        // block.
        ParsedFile f(good.str() + NodeFile().str().substr(16));
        ASSERT_TRUE(f.ok) << log.All();
        EXPECT_TRUE(log.Has("An unknown block was found in the file.\nBlock Type: 1040, ID: 6."));
        EXPECT_TRUE(f.Get<QMFNodeBlock>(QMF_NODES, 1));
    }
    {
        QMFLog log;
        Bytes b;
        // Only the end marker differs from the good frame. An unknown block's sizes can be
        // confirmed by nothing but the marker they lead to, so a wrong one fails the parse.
        b.Header().Int(1040).Int(6).Int(12).Int(4).Int(5).Raw("data").Int(-998);
        ParsedFile f(b.str());
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Unknown block.\nType: 1040, ID: 6. End marker found: -998. Filepos: ")) << log.All();
    }
    // Sizes that are negative or pass the end of the file.
    for (const std::vector<int>& sizes : {std::vector<int>{4, 0}, std::vector<int>{8, -12}, std::vector<int>{8, 100}}) {
        QMFLog log;
        Bytes b;
        b.Header().Int(1040).Int(6).Int(sizes[0]).Int(sizes[1]).Int(-999);
        ParsedFile f(b.str());
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Unknown block.\nType: 1040, ID: 6. Header size")) << log.All();
    }
}

TEST(QMOQMFParserRead, TextOnlyBlocksInBinaryFiles)
{
    TempDir dir;
    // These IDs equal the numeric values of the block types, which is why the loop can pass type
    // for both the type and the ID.
    ParsedFile text("*QMF-1.00\n*COLORS 2\n1 1 1\n*MATERIALS 3\n*DESCRIPTION 4\n%BEGIN\nx\n%END\n");
    ASSERT_TRUE(text.ok);
    ASSERT_TRUE(text.parser.ReadBlocks());
    std::vector<QMFBlock*> apBlocks;
    for (QMFBlockType type : {QMF_COLORS, QMF_MATERIALS, QMF_DESCRIPTION}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(QMFBlockHasBinaryForm(type));
        QMFBlock* pBlock = text.parser.GetBlock(type, type);
        ASSERT_TRUE(pBlock);
        apBlocks.push_back(pBlock);
        // In a binary file the frame is skipped as an unknown block's.
        QMFLog log;
        // In the file a type is written as 1001 plus its number, so materials, number 3, appears
        // as 1004. The node block in front is the one block stored; the skipped frame leaves no
        // entry.
        ParsedFile f(NodeFile().Block(type, 5, {1, 2}, "abcd").str(), false);
        ASSERT_TRUE(f.ok) << log.All();
        EXPECT_TRUE(log.Has("An unknown block was found in the file.\nBlock Type: " + std::to_string(1001 + type) +
                            ", ID: 5."))
            << log.All();
        EXPECT_EQ(f.parser.GetNumBlocks(), 1);
    }
    // Written into a binary file, they write nothing.
    for (bool bCompressed : {false, true}) {
        QMFLog log;
        // The flag starts as true, so false can only come from the call. The sizes of 24 and 16
        // bytes are those of the bare headers, which shows that not even the start of a frame was
        // written.
        bool bWritten = true;
        const std::string s = WriteBlocks(dir.Path("b.qmf"), true, bCompressed, apBlocks, &bWritten);
        EXPECT_FALSE(bWritten);
        EXPECT_EQ(s.size(), bCompressed ? 24u : 16u);
        EXPECT_TRUE(log.Has("Block has no binary form.\nBlock Type: *MATERIALS. ID: 3")) << log.All();
    }
}

TEST(QMOQMFParserRead, IllegalBlockTypes)
{
    // A zero tail is an interrupted write, not the end of the blocks.
    for (int iValue : {0, 999, 1501, -5}) {
        QMFLog log;
        ParsedFile f(NodeFile().Int(iValue).str());
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Illegal block type found: " + std::to_string(iValue) + ". Legal range: 1001 - 1500"))
            << log.All();
    }
    // Types without a class.
    for (const std::string& s : {std::string("*QMF-1.00\n*DUMMY1 1\n"), std::string("*QMF-1.00\n*DUMMY2 1\n"),
                                 NodeFile().Block(QMF_DUMMY2, 1, {}, "").str()}) {
        QMFLog log;
        ParsedFile f(s);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Illegal block type")) << log.All();
    }
    // A short int where a block is expected is a failed read, not the end.
    {
        QMFLog log;
        // The length is passed explicitly so that exactly two bytes are added, half of the int the
        // search wants to read.
        ParsedFile f(NodeFile().str() + std::string("\x01\x02", 2));
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Error reading one int from QMF file")) << log.All();
    }
}

TEST(QMOQMFParserRead, EveryTypeWithAClassIsCreated)
{
    QMFParser parser;
    for (int iType = 0; iType < QMF_UNKNOWN; ++iType) {
        SCOPED_TRACE(iType);
        // The two dummy types have no class, and IllegalBlockTypes covers their refusal.
        if (iType == QMF_DUMMY1 || iType == QMF_DUMMY2) continue;
        QMFBlock* pBlock = parser.CreateBlock(static_cast<QMFBlockType>(iType), 5);
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(pBlock->GetRefCount(), 0);
        // Both property keywords share one class, filed under the first.
        if (iType == QMF_PROPERTIES || iType == QMF_PROPERTIES_NEW) {
            EXPECT_EQ(pBlock->GetBlockType(), QMF_PROPERTIES);
        }
        // A new block belongs to no one and has a count of zero. The pair of calls takes the count
        // to one and back, which gives up a block that was never added to the parser's database.
        pBlock->AddRef();
        pBlock->Release();
    }
}

TEST(QMOQMFParserRead, AppendedHeaders)
{
    // Two complete compressed files are joined, so a second header stands where a block is
    // expected and has to be passed over. Each section is only the -1 that marks stored data,
    // matching a node count of 0.
    Bytes b;
    b.Header(true).Block(QMF_NODES, 1, {0, 0}, Bytes().Int(-1).str());
    b.Header(true).Block(QMF_NODES, 2, {0, 0}, Bytes().Int(-1).str());
    ParsedFile f(b.str());
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.parser.GetNumBlocksOfType(QMF_NODES), 2);

    // The same in text: the second header line must neither end the search nor count as an unknown
    // block.
    ParsedFile ascii("*QMF-1.00\n*NODES 1\n0 0 0\n*QMF-1.00\n*NODES 2\n1 1 1\n");
    ASSERT_TRUE(ascii.ok);
    EXPECT_EQ(ascii.parser.GetNumBlocksOfType(QMF_NODES), 2);
}

TEST(QMOQMFParserRead, AsciiBlockSearch)
{
    {
        QMFLog log;
        // The lines below an unknown keyword, options included, are skipped up to the next known
        // block, which then parses normally.
        ParsedFile f("*QMF-1.00\n*NOSUCH 3\nline\n%opt\n*NODES 4\n1 2 3\n");
        ASSERT_TRUE(f.ok);
        EXPECT_TRUE(log.Has("An unknown block was found in the file.\nLine: 2: '*NOSUCH 3\n'")) << log.All();
        EXPECT_TRUE(f.Get<QMFNodeBlock>(QMF_NODES, 4));
    }
    {
        // The line is file text: it reaches the message as it is.
        QMFLog log;
        ParsedFile f("*QMF-1.00\nstray %1 %2 line\n");
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Block Not Found. '\nLine: 2\nContents: stray %1 %2 line\n'")) << log.All();
    }
    {
        // A missing ID reads as 0.
        ParsedFile f("*QMF-1.00\n*NODES\n1 2 3\n");
        ASSERT_TRUE(f.ok);
        EXPECT_TRUE(f.Get<QMFNodeBlock>(QMF_NODES, 0));
    }
}

TEST(QMOQMFParserRead, BlockIDChecks)
{
    {
        ScopedBlockClass geometry(QMF_TARVINGEOMETRY, &NewStandIn<QMF_TARVINGEOMETRY>);
        QMFLog log;
        ParsedFile f("*QMF-1.00\n*TARVINGEOMETRY 1\n*TARVINGEOMETRY 2\n");
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("More than one *TARVINGEOMETRY block specified. A QMF file should only contain one "
                            "*TARVINGEOMETRY block with ID = 1."));
        EXPECT_TRUE(log.Has("QMF File : '" + f.path + "' has illegal block IDs"));
    }
    {
        QMFLog log;
        // The two blocks share an ID but hold one and two nodes. The count of 2 below shows that
        // the later block is the one that stays.
        ParsedFile f("*QMF-1.00\n*NODES 1\n0 0 0\n*NODES 1\n1 1 1\n2 2 2\n");
        ASSERT_TRUE(f.ok);
        EXPECT_TRUE(log.Has("Duplicate block replaced: Blocktype: *NODES, ID: 1")) << log.All();
        QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 1);
        ASSERT_TRUE(pNodes && pNodes->ReadBlock());
        EXPECT_EQ(pNodes->GetNumItems(), 2);
    }
    {
        // A negative ID stored twice cannot be told apart.
        QMFLog log;
        ParsedFile f("*QMF-1.00\n*NODES -2\n0 0 0\n*NODES -2\n1 1 1\n");
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Error adding block to database. Type: 0 ID: -2")) << log.All();
    }
}

TEST(QMOQMFParserRead, VerifyRunsWithoutQuickParse)
{
    ScopedBlockClass unverifiable(QMF_DESCRIPTION, &NewUnverifiable);
    const std::string s = "*QMF-1.00\n*DESCRIPTION 1\n";
    // The same text passes and fails, so the difference is the call to VerifyBlock, which quick
    // parse leaves out.
    EXPECT_TRUE(ParsedFile(s, true).ok);
    EXPECT_FALSE(ParsedFile(s, false).ok);
}

TEST(QMOQMFParserRead, ProgressAbort)
{
    TempDir dir;
    Spill(dir.Path("a.qmf"), "*QMF-1.00\n*NODES 1\n0 0 0\n*NODES 2\n0 0 0\n");
    QMFLog log;
    QMFParser parser(Q(dir.Path("a.qmf")));
    AbortingProgress progress;
    // The file has two valid blocks, yet none may remain after an abort: a caller must not find a
    // database that is half filled.
    EXPECT_FALSE(parser.ParseFile(&progress));
    EXPECT_TRUE(log.Has("Action aborted by user"));
    EXPECT_EQ(parser.GetNumBlocks(), 0);
}

TEST(QMOQMFParserRead, ReadBlocksFindsEveryStoredBlockFromAnyPosition)
{
    // A block of the new properties type files itself under the old type. The read pass must still
    // match it with the keyword that is in the file.
    ScopedBlockClass properties(QMF_PROPERTIES_NEW, &NewProperties);
    const std::string sAscii =
        "*QMF-1.00\n*NODES 1\n0 0 0\n*PARTATTRIBUTES 4\nx\n*SETTINGS 7\ny\n*ITEMS 9\n*PROPERTIES_NEW 3\n";
    Bytes binary;
    binary.Header().Block(QMF_NODES, 1, {0, 1}, NodeSection(1));
    binary.Block(QMF_PARTATTRIBUTES, 4, {}, "pa").Block(QMF_SETTINGS, 7, {}, "");
    binary.Block(QMF_ITEMS, 9, {1}, "it").Block(QMF_PROPERTIES_NEW, 3, {}, "pr");
    for (const std::string& s : {sAscii, binary.str()}) {
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.parser.GetNumBlocks(), 5);
        // The lookup keys differ from the file: part attributes keep ID 4 as an unknown block,
        // settings become 1002 and items 1001, and the new properties are found under the old
        // type.
        QMFBlock* apBlocks[] = {f.parser.GetBlock(QMF_NODES, 1), f.parser.GetBlock(QMF_UNKNOWN, 4),
                                f.parser.GetBlock(QMF_UNKNOWN, 1002), f.parser.GetBlock(QMF_UNKNOWN, 1001),
                                f.parser.GetBlock(QMF_PROPERTIES, 3)};
        for (QMFBlock* p : apBlocks) ASSERT_TRUE(p);
        // The input stands at the end of the file, or anywhere.
        for (QMFFilePos pos : {QMFFilePos(-1), QMFFilePos(5)}) {
            if (pos >= 0) {
                ASSERT_TRUE(f.parser.SetFilePosition(pos));
            }
            // Without the release the blocks would still count as read from the round before, and
            // the second round would prove nothing.
            for (QMFBlock* p : apBlocks) p->ReleaseData();
            ASSERT_TRUE(f.parser.ReadBlocks());
            for (QMFBlock* p : apBlocks) EXPECT_TRUE(p->IsRead());
        }
        if (!f.parser.IsAsciiFile()) {
            EXPECT_EQ(static_cast<StandInBlock*>(apBlocks[4])->m_sLoaded, "pr");
        }
    }
    QMFLog log;
    QMFParser empty;
    EXPECT_FALSE(empty.ReadBlocks());
    EXPECT_TRUE(log.Has("No blocks found in QMF file"));
}

TEST(QMOQMFParserRead, LinesAndPushBack)
{
    TempDir dir;
    QMFLog log;
    Spill(dir.Path("l.qmf"), "*QMF-1.00\n# c\n\nfirst\n;x\n  second  \nlast");
    QMFParser parser(Q(dir.Path("l.qmf")));
    ASSERT_FALSE(parser.ParseFile());  // "first" is no block, but the file is open
    // Going back to 0 does not reset the line count. The parse counted the header, the comment,
    // the blank line and "first"; the loop counts these four again and then ";x", "second" and
    // "last", which makes 4 + 7 = 11.
    ASSERT_TRUE(parser.SetFilePosition(0));
    QMString sLine;
    const char* const kLines[] = {"*QMF-1.00\n", "first\n", "first\n", "  second  \n", "last", "", ""};
    for (int i = 0; i < 7; ++i) {
        // One line can be handed out a second time, which is why "first" appears twice in the
        // list.
        if (i == 2) parser.PushBackLine();
        // At the end of the file ReadLine still succeeds and gives an empty string. A loop over
        // lines must therefore test the text, not the result, or it will not stop. Lines keep
        // their line end and blanks, so a blank line inside the file could not be mistaken for
        // this.
        ASSERT_TRUE(parser.ReadLine(&sLine));
        EXPECT_EQ(sLine, Q(kLines[i])) << i;
    }
    // Counted lines (4 of the parse, 7 here): the pushed-back one not again.
    EXPECT_NE(qdltest::ascii(parser.GetPositionText().ToQdlString()).find("Line: 11\n"), std::string::npos);

    // A line longer than 8191 characters is read as several.
    Spill(dir.Path("long.qmf"), std::string(9000, 'a') + "\n");
    QMFParser longParser(Q(dir.Path("long.qmf")));
    // This text is no header, so the parse fails, but the file stays open for the reads below.
    EXPECT_FALSE(longParser.ParseFile());
    ASSERT_TRUE(longParser.SetFilePosition(0));
    ASSERT_TRUE(longParser.ReadLine(&sLine));
    EXPECT_EQ(sLine.Length(), 8191);
    ASSERT_TRUE(longParser.ReadLine(&sLine));
    // The text has 9000 letters and a line end, 9001 characters in all. The first read takes 8191
    // of them and the second the remaining 810.
    EXPECT_EQ(sLine.Length(), 9001 - 8191);
}

TEST(QMOQMFParserRead, IsQMFFile)
{
    TempDir dir;
    QMFParser parser;
    // The probe is looser than the parser: a first line that merely contains the header text is
    // enough, while a block keyword alone is not. Both byte orders are recognized. The last row is
    // long enough for a binary header but has the wrong numbers.
    const struct {
        std::string sBytes;
        bool bQMF;
    } cases[] = {{"# written by *QMF-1.00 tools\n", true}, {"", false},        {"*NODES 1\n", false},
                 {NodeFile().str(), true},                 {NodeFile(true).str(), true},
                 {Bytes().Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).str(), false}};
    for (const auto& c : cases) {
        Spill(dir.Path("p.qmf"), c.sBytes);
        // Starting from true shows that the call writes the output itself, in the refused rows
        // too.
        bool bOut = true;
        EXPECT_EQ(parser.IsQMFFile(Q(dir.Path("p.qmf")), &bOut), c.bQMF) << c.sBytes;
        EXPECT_FALSE(bOut);
    }
    // A file that cannot be opened is simply no QMF file, and the second argument may be left out.
    EXPECT_FALSE(parser.IsQMFFile(Q(dir.Path("missing.qmf"))));
}

TEST(QMOQMFParserRead, DamagedSizesFailCleanly)
{
    // The section of one node has 12 bytes: 1000 nodes would need 12000, and one node with an ID
    // 16. A node header needs 16 bytes for its two sizes and two ints, so 12 is too small. A data
    // size of 14 is enough for one node but leads two bytes into the end marker. In the compressed
    // rows, 100 nodes need 1200 bytes against 120 declared, and "ab" is shorter than the size word
    // that must come first.
    const struct {
        std::string sBytes;
        const char* pszMessage;
    } cases[] = {
        {Bytes().Header().Block(QMF_NODES, 1, {0, 1000}, NodeSection(1)).str(), "Item count exceeds the data section."},
        {Bytes().Header().Block(QMF_NODES, 1, {0, -1}, NodeSection(1)).str(), "Illegal item count found."},
        {Bytes().Header().Block(QMF_NODES, 1, {1, 1}, NodeSection(1)).str(), "Item count exceeds the data section."},
        {Bytes().Header().Int(1001).Int(1).Int(2000).Int(0).str(), "Illegal header size found."},
        {Bytes().Header().Int(1001).Int(1).Int(12).Int(0).Int(0).str(), "Illegal header size found."},
        {Bytes().Header().Int(1001).Int(1).Int(16).Int(-4).Int(0).Int(0).Int(-999).str(), "Illegal data size found."},
        {Bytes().Header().Int(1001).Int(1).Int(16).Int(1 << 30).Int(0).Int(0).Int(-999).str(),
         "End of block marker not found at expected position."},
        {Bytes().Header().Int(1001).Int(1).Int(16).Int(14).Int(0).Int(1).Raw(NodeSection(1)).Int(-999).str(),
         "End of block marker not found at expected position."},
        // Compressed: the count against the declared size.
        {Bytes().Header(true).Block(QMF_NODES, 1, {0, 100}, Bytes().Int(120).Raw("BZh9").str()).str(),
         "Item count exceeds the data section."},
        {Bytes().Header(true).Block(QMF_NODES, 1, {0, 1}, "ab").str(), "Illegal data size found."},
    };
    for (const auto& c : cases) {
        QMFLog log;
        ParsedFile f(c.sBytes);
        EXPECT_FALSE(f.ok) << c.pszMessage;
        // Two messages are expected: the particular reason, and the parser's own line that names
        // the block, so that the reason can be traced to its place.
        EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        EXPECT_TRUE(log.Has("Error parsing block. Type: 0 ID: 1")) << log.All();
    }
}

TEST(QMOQMFParserRead, CompressedSectionMustMatchItsDeclaredSize)
{
    // A real stream of 12 bytes' worth, declared as other sizes: only the
    // right one reads; a huge declaration is not reserved up front.
    const std::string sNodes = NodeSection(1);
    QMUbyteArray aubRaw;
    aubRaw.SetData(sNodes.data(), 12, 0);
    QMUbyteArray aubStream;
    ASSERT_TRUE(CompressByteArray(aubRaw, &aubStream));
    const std::string sStream(reinterpret_cast<const char*>(aubStream.GetDataPointer()),
                              static_cast<size_t>(aubStream.GetNumItems()));
    // One node needs 12 bytes. At 11 the declaration is already below that and the parse refuses
    // it. At 13 and at two billion it is large enough for the parse, and only reading the stream
    // shows that it does not match.
    for (int iDeclared : {12, 11, 13, 2000000000}) {
        SCOPED_TRACE(iDeclared);
        QMFLog log;
        ParsedFile f(Bytes().Header(true).Block(QMF_NODES, 1, {0, 1}, Bytes().Int(iDeclared).Raw(sStream).str()).str());
        // Too small for the node count: refused by the parse pass already.
        ASSERT_EQ(f.ok, iDeclared != 11) << log.All();
        if (!f.ok) continue;
        QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 1);
        ASSERT_TRUE(pNodes);
        EXPECT_EQ(pNodes->ReadBlock(), iDeclared == 12);
        if (iDeclared != 12) {
            EXPECT_TRUE(log.Has("Error reading data section of a block into memory")) << log.All();
            EXPECT_TRUE(log.Has("Error reading start of data block"));
            EXPECT_FALSE(pNodes->IsRead());
            // Asking an unread block for its nodes may assert, so the guard is needed here. Zero
            // allocated items show that the failed read left no memory behind.
            qdltest::ExpectAsserts unread;
            EXPECT_EQ(pNodes->GetNodes().GetNumAllocated(), 0);
        }
    }
    // A damaged stream fails the same way.
    std::string sDamaged = sStream;
    // Flipping bits in the middle leaves the length and the declared size intact. The parse pass
    // looks only at those, so it succeeds, and the damage appears when the stream is inflated.
    sDamaged[sDamaged.size() / 2] ^= 0x5A;
    QMFLog log;
    ParsedFile f(Bytes().Header(true).Block(QMF_NODES, 1, {0, 1}, Bytes().Int(12).Raw(sDamaged).str()).str());
    ASSERT_TRUE(f.ok);
    EXPECT_FALSE(f.Get<QMFNodeBlock>(QMF_NODES, 1)->ReadBlock());
    EXPECT_TRUE(log.Has("Error reading data section of a block into memory"));
}

TEST(QMOQMFParserRead, DataBlockBounds)
{
    ScopedBlockClass standIn(QMF_DESCRIPTION, &NewStandIn<QMF_DESCRIPTION>);
    ParsedFile f(Bytes().Header().Block(QMF_DESCRIPTION, 1, {}, "").Block(QMF_DESCRIPTION, 2, {}, "12345678").str());
    ASSERT_TRUE(f.ok);
    QMFParser& p = f.parser;
    StandInBlock* pEmpty = f.Get<StandInBlock>(QMF_DESCRIPTION, 1);
    // These two calls bring the input to the start of the block's data. They are repeated before
    // each start below, because a data block begins wherever the input stands.
    ASSERT_TRUE(pEmpty->RestoreFilePosition() && pEmpty->SkipHeader());
    int iSize = -1;
    ASSERT_TRUE(p.StartReadDataBlock(0, &iSize));
    EXPECT_EQ(iSize, 0);
    QMFLog log;
    int iValue = 7;
    // The next four bytes in the file are the end marker. Inside a data block a read may not cross
    // the section's end, and a failed read leaves the caller's variable unchanged.
    EXPECT_FALSE(p.ReadOneInt(&iValue));  // never the end marker behind it
    EXPECT_EQ(iValue, 7);
    EXPECT_TRUE(log.Has("Error reading one int from QMF file"));
    p.FinishReadDataBlock();

    StandInBlock* pEight = f.Get<StandInBlock>(QMF_DESCRIPTION, 2);
    ASSERT_TRUE(pEight->RestoreFilePosition() && pEight->SkipHeader());
    ASSERT_TRUE(p.StartReadDataBlock(8, &iSize));
    EXPECT_EQ(iSize, 8);
    // After 4 of the 8 bytes, skipping 5 or -1 is refused without moving the input. The float that
    // follows still finds its 4 bytes, and the next one finds none.
    EXPECT_TRUE(p.SkipBytes(4));
    EXPECT_FALSE(p.SkipBytes(5));
    EXPECT_FALSE(p.SkipBytes(-1));
    float fValue = 0;
    EXPECT_TRUE(p.ReadOneFloat(&fValue));
    EXPECT_FALSE(p.ReadOneFloat(&fValue));
    EXPECT_TRUE(log.Has("Error reading one float value"));
    p.FinishReadDataBlock();
    // Closed after a part of it was read, the input stands after the section.
    ASSERT_TRUE(pEight->RestoreFilePosition() && pEight->SkipHeader());
    ASSERT_TRUE(p.StartReadDataBlock(8, &iSize));
    EXPECT_EQ(p.GetDataBlockSize(), 8);
    ASSERT_TRUE(p.ReadOneInt(&iValue));
    EXPECT_EQ(p.GetBytesLeft(), 4);
    // Only half the section was read. Finishing moves the input past the rest, so the next int,
    // now read outside a data block, is the end marker.
    p.FinishReadDataBlock();
    ASSERT_TRUE(p.ReadOneInt(&iValue));
    EXPECT_EQ(iValue, -999);
    // A data size beyond the file is refused before anything is allocated.
    ASSERT_TRUE(pEight->RestoreFilePosition() && pEight->SkipHeader());
    EXPECT_FALSE(p.StartReadDataBlock(1 << 30, &iSize));
    // A failed start leaves no data block open, so no matching finish is due.
    EXPECT_FALSE(p.InDataBlock());
    EXPECT_FALSE(p.StartReadDataBlock(-5, &iSize));
}

// What one call costs, measured in a child process: whether it succeeded,
// how far it raised the peak resident size, and its time.
TEST(QMOQMFParserRead, CompressedBombCostsOnlyWhatTheBlockReads)
{
    const std::string sBomb(reinterpret_cast<const char*>(kZeroBomb), sizeof(kZeroBomb));
    // The bzip2 command agrees that the stream inflates to zeros, past what
    // any block here needs.
    if (HaveCommand("bzip2")) {
        TempDir dir;
        Spill(dir.Path("bomb.bz2"), sBomb);
        // The comparison covers the first 4 MiB only. The exit status is that of cmp, the last
        // command in the pipe, so it does not matter that bzip2 is cut off when cmp stops reading.
        EXPECT_EQ(Shell("bzip2 -dc " + dir.Path("bomb.bz2") + " | cmp -n 4194304 - /dev/zero"), 0);
    }
    // The section declares the full inflated size honestly and is shared by the five blocks. What
    // differs is how much of it each block needs.
    const std::string sSection = Bytes().Int(static_cast<int>(kZeroBombInflated)).Raw(sBomb).str();
    // Blocks whose counts fix their need refuse the declaration before
    // allocating; a block that reads a few bytes inflates only those.
    ScopedBlockClass standIn(QMF_DESCRIPTION, &NewStandIn<QMF_DESCRIPTION>);
    const std::string sFile = Bytes()
                                  .Header(true)
                                  .Block(QMF_NODES, 1, {0, 1}, sSection)
                                  .Block(QMF_NODES, 2, {1, 1}, sSection)
                                  .Block(QMF_RESULTS, 3, {1, 1, QMF_RESULT_PER_NODE, 0, 1}, sSection)
                                  .Block(QMF_DESCRIPTION, 4, {}, sSection)
                                  .Block(QMF_INTERNALSTRING, 5, {}, sSection)
                                  .str();
    ParsedFile f(sFile);
    // The parse accepts the file, because 1 GiB is more than enough for every count in it. The
    // decision is therefore left to the read pass, which is what gets measured.
    ASSERT_TRUE(f.ok);
    struct Case {
        const char* pszName;
        // The call runs in a child process, so the blocks in this process stay unread and the
        // cases do not influence each other's memory or time.
        std::function<bool()> read;
        bool bReads;
    };
    const Case cases[] = {
        {"nodes", [&] { return f.Get<QMFNodeBlock>(QMF_NODES, 1)->ReadBlock(); }, false},
        {"nodes with ids", [&] { return f.Get<QMFNodeBlock>(QMF_NODES, 2)->ReadBlock(); }, false},
        {"results", [&] { return f.Get<QMFResultBlock>(QMF_RESULTS, 3)->ReadBlock(); }, false},
        {"first int of a section",
         [&] {
             StandInBlock* p = f.Get<StandInBlock>(QMF_DESCRIPTION, 4);
             int iSize = 0;
             int iValue = -1;
             // Skipping in a compressed section means inflating, so this case inflates a little
             // over 1 MiB and no more. The declared size is still reported in full.
             const bool bOk = p->RestoreFilePosition() && p->SkipHeader() &&
                              f.parser.StartReadDataBlock(p->GetDataSize(), &iSize) &&
                              iSize == static_cast<int>(kZeroBombInflated) && f.parser.SkipBytes(1 << 20) &&
                              f.parser.ReadOneInt(&iValue) && iValue == 0;
             // The data block is closed whether or not the chain above succeeded.
             f.parser.FinishReadDataBlock();
             return bOk;
         },
         true},
        // Its text ends at the first zero byte.
        {"internal string",
         [&] {
             QMFInternalStringBlock* p = f.Get<QMFInternalStringBlock>(QMF_INTERNALSTRING, 5);
             return p->ReadBlock() && p->GetString().IsEmpty();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        QMFLog log;
        const qdltest::Measured cost = qdltest::measureInChild(c.read);
        EXPECT_EQ(cost.asExpected, c.bReads);
        // The section declares 1 GiB; the read may cost a few MiB (bzip2's
        // own state is about 3.6 MiB) and a fraction of a second of processor time.
        EXPECT_GE(cost.peakGrowthKiB, 0);
        // The limit of 32 MiB leaves ample room above bzip2's own state, yet is far below the
        // 1048576 KiB that inflating the whole section would take.
        EXPECT_LT(cost.peakGrowthKiB, 32 * 1024);
        EXPECT_GE(cost.seconds, 0);
        EXPECT_LT(cost.seconds, 1.0);
        std::printf("[ cost     ] %s: peak +%ld KiB, %.3f s\n", c.pszName, cost.peakGrowthKiB, cost.seconds);
    }
    // In this process: the refusal names the sizes.
    QMFLog log;
    // A child has its own copy of the log, so its messages do not arrive here. The read is
    // repeated in this process to check them; one node without an ID needs 12 bytes.
    EXPECT_FALSE(f.Get<QMFNodeBlock>(QMF_NODES, 1)->ReadBlock());
    EXPECT_TRUE(log.Has("Compressed data section declares 1073741824 bytes, the block needs 12")) << log.All();
    EXPECT_TRUE(log.Has("Error reading data section of a block into memory"));
}

TEST(QMOQMFParserRead, CrlfFilesReadAsLfFilesAndEmptyResultsMayEndTheFile)
{
    // Texts of several kinds, then blocks of zero results last in the file
    // (no line after their header) or followed by another block.
    const std::string sLf = "*QMF-1.00\n*DESCRIPTION 1\n%BEGIN\nLine one\nLine two\n%END\n"
                            "*INTERNALSTRING 2\nhello\n*NODES 3\n1 2 3\n4 5 6\n"
                            "*ELEMENTS 4\n%NODES #3\n%NAME \"Part\"\n%TRIANGLES\n1 2 1\n"
                            "*RESULTS 5\n%PER_NODE #3\n7.5\n-1\n*RESULTS 6\n%PER_NODE #3\n";
    const std::string sFollowed = "*NODES 9\n0 0 0\n";
    for (const std::string& sBase : {sLf, sLf + sFollowed}) {
        std::string sCrlf;
        // Each line feed becomes a carriage return and a line feed; other characters are copied.
        for (char c : sBase) sCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        for (const std::string& s : {sBase, sCrlf}) {
            SCOPED_TRACE(s.size());
            QMFLog log;
            ParsedFile f(s, false);
            ASSERT_TRUE(f.ok) << log.All();
            ASSERT_TRUE(f.parser.ReadBlocks()) << log.All();
            // The expected texts hold plain line feeds for both variants, so a carriage return
            // left in a description, a string or the quoted name would fail here.
            EXPECT_EQ(Text(f.Get<QMFDescriptionBlock>(QMF_DESCRIPTION, 1)->GetDescription()), "Line one\nLine two\n");
            EXPECT_EQ(Text(f.Get<QMFInternalStringBlock>(QMF_INTERNALSTRING, 2)->GetString()), "hello\n");
            EXPECT_EQ(Text(f.Get<QMFElementBlock>(QMF_ELEMENTS, 4)->GetName()), "Part");
            QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 3);
            ASSERT_EQ(pNodes->GetNodes().GetNumItems(), 2);
            EXPECT_EQ(pNodes->GetNodes()[1].z, 6.0);
            QMFResultBlock* pResults = f.Get<QMFResultBlock>(QMF_RESULTS, 5);
            ASSERT_EQ(pResults->GetNumResults(), 2);
            EXPECT_EQ(pResults->Get1DResults()[0], 7.5f);
            QMFResultBlock* pEmpty = f.Get<QMFResultBlock>(QMF_RESULTS, 6);
            // No value line is still a complete read. The block must not fail for want of a line
            // at the end of the file, nor take the *NODES line that follows in the other variant.
            EXPECT_TRUE(pEmpty->IsRead());
            EXPECT_EQ(pEmpty->GetNumResults(), 0);
        }
    }
}

TEST(QMOQMFParserRead, FileChangedBetweenPasses)
{
    // The parse pass stores positions and sizes, and the file is then replaced behind the parser's
    // back. The read pass must notice this and not trust what was stored.
    ParsedFile f(Bytes().Header().Block(QMF_NODES, 1, {0, 2}, NodeSection(2)).str());
    ASSERT_TRUE(f.ok);
    // Shared for writing: another writer shortens the section in place.
    Spill(f.path, Bytes().Header().Block(QMF_NODES, 1, {0, 2}, NodeSection(1)).str());
    QMFLog log;
    // The header in the file still counts two nodes, but the section is now 12 bytes where the
    // parse found 24.
    QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 1);
    EXPECT_FALSE(pNodes->ReadBlock());
    EXPECT_TRUE(log.Has("Error skipping header")) << log.All();
    // Truncated behind the header: the section is not there.
    ParsedFile g(Bytes().Header().Block(QMF_NODES, 1, {0, 2}, NodeSection(2)).str());
    ASSERT_TRUE(g.ok);
    // 40 bytes are the file header of 16 and the block's six ints. The block header is therefore
    // still intact and is passed, and the failure comes one step later than in the first case.
    Spill(g.path, Bytes().Header().Block(QMF_NODES, 1, {0, 2}, NodeSection(2)).str().substr(0, 40));
    EXPECT_FALSE(g.Get<QMFNodeBlock>(QMF_NODES, 1)->ReadBlock());
    EXPECT_TRUE(log.Has("Error reading data section of a block into memory")) << log.All();
}

} // namespace test_QMOQMFParserRead
