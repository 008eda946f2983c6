// The parser's writing side: file headers, data-section forms of compressed
// files, the data-block buffer, text fields, appending, and the bzip2 command
// as an independent reader of the compressed sections.

#include "QMOQMFNodeBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFParserWrite {

using namespace qmftest;

namespace {

// Gives each byte as two uppercase digits with single spaces between, so 0x99 0x8B becomes "99
// 8B". The loop variable is unsigned because a signed char of 0x80 or more would turn negative and
// index before the digit table.
std::string Hex(const std::string& s)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        if (!h.empty()) h += ' ';
        h += kDigits[c >> 4];
        h += kDigits[c & 15];
    }
    return h;
}

// Reads an int in the byte order of the machine running the test. The copy through memcpy allows
// any offset, aligned or not. An offset without four bytes behind it gives 0 instead of failing,
// so callers that rely on an offset assert the size first or compare with a nonzero value.
int IntAt(const std::string& s, size_t pos)
{
    int v = 0;
    if (pos + 4 <= s.size()) std::memcpy(&v, s.data() + pos, 4);
    return v;
}

// Writes one stand-in block of type *DESCRIPTION with the payload into a new
// file and gives the file's bytes.
std::string WriteOneBlock(const TempDir& dir, bool bBinary, bool bCompressed, const std::string& sPayload,
                          int iUnwritten = 0)
{
    QMFParser parser;
    parser.SetOutputFileName(Q(dir.Path("out.qmf")));
    // EXPECT and not ASSERT, since a function that returns a value cannot use the ASSERT macros. A
    // failed step is still reported, and the caller then gets whatever bytes reached the file.
    EXPECT_TRUE(parser.CreateOutputFile(bBinary, bCompressed));
    StandInBlock block(&parser, 3, QMF_DESCRIPTION);
    block.m_sPayload = sPayload;
    // These bytes are counted in the announced data size but not written by the block: a payload
    // of 3 with 5 unwritten announces 8.
    block.m_iUnwrittenBytes = iUnwritten;
    EXPECT_TRUE(block.WriteBlock());
    EXPECT_TRUE(parser.CloseOutputFile());
    return Slurp(dir.Path("out.qmf"));
}

// Offsets of the first block. The plain header is four ints, the compressed one six, as the byte
// strings in FileHeaders show.
const size_t kPlainHeader = 16;
const size_t kCompressedHeader = 24;
// Binary ID, ID, header size, data size.
const size_t kBlockFrame = 16;

// Text with a period of nine, which bzip2 shrinks well. The index modulo 9 also keeps the
// literal's terminator out of the text.
std::string Repetitive(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>("abcabcabd"[i % 9]);
    return s;
}

} // namespace

TEST(QMOQMFParserWrite, FileHeaders)
{
    TempDir dir;
    // Both headers agree in their first twelve bytes. Then the plain file has the int 1, and the
    // compressed one has 2 followed by two more ints. The substr drops the block behind the
    // header.
    EXPECT_EQ(Hex(WriteOneBlock(dir, true, false, "").substr(0, 16)), "68 87 03 00 99 8B FD FF 87 D5 03 00 01 00 00 00");
    EXPECT_EQ(Hex(WriteOneBlock(dir, true, true, "").substr(0, 24)),
              "68 87 03 00 99 8B FD FF 87 D5 03 00 02 00 00 00 04 00 00 00 01 00 00 00");

    QMFParser parser;
    parser.SetOutputFileName(Q(dir.Path("empty.qmf")));
    ASSERT_TRUE(parser.CreateOutputFile(false, false));
    ASSERT_TRUE(parser.CloseOutputFile());
    EXPECT_EQ(Slurp(dir.Path("empty.qmf")), "*QMF-1.00\n\n");
    // The first close has already given up the output file, so a second one has nothing to close
    // and reports false.
    EXPECT_FALSE(parser.CloseOutputFile());

    // Header line of a block, both encodings: "*DESCRIPTION 3" and 1005, 3.
    const std::string sAscii = WriteOneBlock(dir, false, false, "");
    EXPECT_EQ(sAscii, "*QMF-1.00\n\n*DESCRIPTION 3\n\n");
    const std::string sBinary = WriteOneBlock(dir, true, false, "");
    EXPECT_EQ(IntAt(sBinary, 16), 1005);
    EXPECT_EQ(IntAt(sBinary, 20), 3);
}

TEST(QMOQMFParserWrite, BlankOrUnwritableOutputName)
{
    TempDir dir;
    QMFLog log;
    QMFParser parser;
    parser.SetOutputFileName(QMString(L"   "));
    EXPECT_FALSE(parser.CreateOutputFile(true, false));
    EXPECT_TRUE(log.Has("Output filename is blank"));
    // The name is filled last, so its own markers stay as they are.
    parser.SetOutputFileName(Q(dir.Path("no/such/%1%2.qmf")));
    EXPECT_FALSE(parser.CreateOutputFile(true, false));
    EXPECT_TRUE(log.Has("Error creating QMF file: '" + dir.Path("no/such/%1%2.qmf") + "' (mode: 'wb')")) << log.All();
}

TEST(QMOQMFParserWrite, DataSectionForms)
{
    TempDir dir;
    // The parse further down must create StandInBlock objects for this type, or Get<StandInBlock>
    // would not find its block. The registration lasts as long as this object.
    ScopedBlockClass standIn(QMF_DESCRIPTION, &NewStandIn<QMF_DESCRIPTION>);
    struct Case {
        bool bCompressed;
        size_t n;
        int iDataSize;        // -1: 4 + the stream length
        int iUncompressed;    // the int in front, compressed files only
    };
    // The limit lies between 4096 and 4097 bytes. Up to 4096 a compressed file stores the payload
    // as it is behind the int -1, so 4096 gives a data size of 4100. From 4097 on, the int holds
    // the uncompressed length and a bzip2 stream follows.
    const Case cases[] = {{false, 100, 100, 0}, {false, 0, 0, 0},      {true, 100, 104, -1},
                          {true, 0, 4, -1},     {true, 4096, 4100, -1}, {true, 4097, -1, 4097},
                          {true, 5000, -1, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compressed " << c.bCompressed << ", " << c.n << " bytes");
        const std::string sPayload = Repetitive(c.n);
        const std::string s = WriteOneBlock(dir, true, c.bCompressed, sPayload);
        // For 100 bytes in a compressed file the block starts at 24, its data size of 104 stands
        // at 36, the section starts at 40, the end marker -999 is at 144 and the file has 148
        // bytes.
        const size_t iBlock = c.bCompressed ? kCompressedHeader : kPlainHeader;
        const int iDataSize = IntAt(s, iBlock + 12);
        const size_t iSection = iBlock + kBlockFrame;
        // Must stop the test on failure, because the offsets below are built from the data size
        // read out of the file.
        ASSERT_EQ(s.size(), iSection + static_cast<size_t>(iDataSize) + 4);
        EXPECT_EQ(IntAt(s, iSection + iDataSize), -999);
        if (!c.bCompressed) {
            EXPECT_EQ(iDataSize, c.iDataSize);
            EXPECT_EQ(s.substr(iSection, c.n), sPayload);
            continue;
        }
        EXPECT_EQ(IntAt(s, iSection), c.iUncompressed);
        if (c.iDataSize >= 0) {
            EXPECT_EQ(iDataSize, c.iDataSize);
            EXPECT_EQ(s.substr(iSection + 4, c.n), sPayload);
        } else {
            // The stream's length is up to the compressor, so only its signature and an upper
            // bound are checked.
            EXPECT_EQ(s.substr(iSection + 4, 4), "BZh9");
            EXPECT_LT(iDataSize, static_cast<int>(c.n));
        }
        // Read back through the parser: the same bytes.
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        StandInBlock* pBlock = f.Get<StandInBlock>(QMF_DESCRIPTION, 3);
        ASSERT_TRUE(pBlock);
        ASSERT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ(pBlock->m_sLoaded, sPayload);
        EXPECT_EQ(pBlock->m_llLoadedSize, static_cast<std::int64_t>(c.n));
    }
}

TEST(QMOQMFParserWrite, UnwrittenBytesAreZero)
{
    TempDir dir;
    const std::string s = WriteOneBlock(dir, true, false, "abc", 5);
    EXPECT_EQ(IntAt(s, kPlainHeader + 12), 8);
    // The length is given explicitly, since a string built from the literal alone would end at the
    // first zero and hold just "abc".
    EXPECT_EQ(s.substr(kPlainHeader + kBlockFrame, 8), std::string("abc\0\0\0\0\0", 8));
}

TEST(QMOQMFParserWrite, WritesPastTheAnnouncedSizeFail)
{
    TempDir dir;
    QMFLog log;
    QMFParser parser;
    parser.SetOutputFileName(Q(dir.Path("out.qmf")));
    ASSERT_TRUE(parser.CreateOutputFile(true, false));
    // Order of calls for a hand-filled data block: start with the size, write the values, finish,
    // then put the block into the file.
    parser.StartWriteDataBlock(6);
    EXPECT_TRUE(parser.Write(1));
    // The int has taken 4 of the 6 bytes and the float needs 4 more, with 2 left. The failed write
    // leaves the announced size alone, so finishing still gives 6 and the block can be written.
    EXPECT_FALSE(parser.Write(2.5f));
    EXPECT_TRUE(log.Has("Error writing byte data to file"));
    EXPECT_EQ(parser.GetDataBlockSize(), 6);
    int iDataSize = 0;
    EXPECT_TRUE(parser.FinishWriteDataBlock(&iDataSize));
    EXPECT_EQ(iDataSize, 6);
    EXPECT_TRUE(parser.WriteDataBlock());
}

TEST(QMOQMFParserWrite, C80Fields)
{
    TempDir dir;
    QMFParser parser;
    parser.SetOutputFileName(Q(dir.Path("c80.qmf")));
    ASSERT_TRUE(parser.CreateOutputFile(true, false));
    std::string sLong(100, 'x');
    for (size_t i = 0; i < sLong.size(); ++i) sLong[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(parser.WriteC80(Q(sLong)));
    ASSERT_TRUE(parser.WriteC80(QMString(L"")));
    ASSERT_TRUE(parser.WriteC80(QMString()));
    // 78 ASCII bytes and a two-byte character: as a name (79 bytes) the
    // character does not fit and a terminator follows; as text it does.
    const QMString sName = Q(std::string(78, 'n') + "\xC3\xA4");
    ASSERT_TRUE(parser.WriteC80(sName, QMF_C80_NAME_BYTES));
    ASSERT_TRUE(parser.WriteC80(sName));
    ASSERT_TRUE(parser.CloseOutputFile());
    // With the file header cut off, field k starts at 80 * k.
    const std::string s = Slurp(dir.Path("c80.qmf")).substr(kPlainHeader);
    ASSERT_EQ(s.size(), 5u * 80);
    EXPECT_EQ(s.substr(0, 80), sLong.substr(0, 80));
    EXPECT_EQ(s.substr(80, 80), std::string(80, '\0'));
    EXPECT_EQ(s.substr(160, 80), std::string(80, '\0'));
    // The character is dropped whole: 78 + 2 = 80 bytes exceed the 79 of a name, and keeping its
    // first byte would leave broken UTF-8.
    EXPECT_EQ(s.substr(240, 80), std::string(78, 'n') + std::string(2, '\0'));
    EXPECT_EQ(s.substr(320, 80), std::string(78, 'n') + "\xC3\xA4");

    // Read back: a full field gives its 80 characters, a name what fitted.
    // The fields are no blocks: the parse fails, and the file stays open.
    QMFLog log;
    QMFParser reader(Q(dir.Path("c80.qmf")));
    EXPECT_FALSE(reader.ParseFile());
    // The number is the first four letters of the first field read as an int: "abcd" is
    // 0x64636261, which is 1684234849.
    EXPECT_TRUE(log.Has("Illegal block type found: 1684234849. Legal range: 1001 - 1500")) << log.All();
    ASSERT_TRUE(reader.SetFilePosition(16));
    QMString sRead;
    ASSERT_TRUE(reader.ReadC80AsString(&sRead));
    EXPECT_EQ(sRead, Q(sLong.substr(0, 80)));
    ASSERT_TRUE(reader.ReadC80AsString(&sRead));
    EXPECT_EQ(sRead, QMString(L""));
    // Steps over the third field. A field can fill all 80 bytes without a terminator, so the
    // buffer must not be taken for a C string.
    char sz[80];
    ASSERT_TRUE(reader.ReadC80(sz));
    ASSERT_TRUE(reader.ReadC80AsString(&sRead));
    EXPECT_EQ(sRead, Q(std::string(78, 'n')));
    ASSERT_TRUE(reader.ReadC80AsString(&sRead));
    EXPECT_EQ(sRead, sName);
    // Reading at the end of the file still returns true. Only the flag tells the end, so a loop
    // over fields has to check it.
    bool bEOF = false;
    ASSERT_TRUE(reader.ReadC80AsString(&sRead, &bEOF));
    EXPECT_TRUE(bEOF);
}

TEST(QMOQMFParserWrite, AppendKeepsEncodingAndForm)
{
    TempDir dir;
    const std::string path = dir.Path("a.qmf");
    for (bool bBinary : {true, false}) {
        SCOPED_TRACE(bBinary ? "binary" : "ASCII");
        {
            // There is no CloseOutputFile in this scope or the next. The parser's destruction has
            // to complete the file before the following one opens it.
            QMFParser parser;
            parser.SetOutputFileName(Q(path));
            ASSERT_TRUE(parser.CreateOutputFile(bBinary, true));
            StandInBlock first(&parser, 1, QMF_DESCRIPTION);
            ASSERT_TRUE(first.WriteBlock());
        }
        {
            QMFParser parser;
            ASSERT_TRUE(parser.AppendFile(Q(path)));
            EXPECT_EQ(parser.IsAsciiFile(), !bBinary);
            // Compression was asked for in both rounds, but the ASCII file reports none: it exists
            // only in binary files. Appending takes both properties from the file and has no
            // arguments for them.
            EXPECT_EQ(parser.IsCompressed(), bBinary);
            StandInBlock second(&parser, 2, QMF_DESCRIPTION);
            // Above the 4096 limit, so in the binary round the appended section is a bzip2 stream.
            // The ASCII round checks just the number of blocks.
            second.m_sPayload = Repetitive(5000);
            ASSERT_TRUE(second.WriteBlock());
        }
        ScopedBlockClass standIn(QMF_DESCRIPTION, &NewStandIn<QMF_DESCRIPTION>);
        ParsedFile f(Slurp(path));
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.parser.GetNumBlocks(), 2);
        if (bBinary) {
            StandInBlock* pSecond = f.Get<StandInBlock>(QMF_DESCRIPTION, 2);
            ASSERT_TRUE(pSecond && pSecond->ReadBlock());
            EXPECT_EQ(pSecond->m_sLoaded, Repetitive(5000));
        }
    }
}

TEST(QMOQMFParserWrite, AppendRefusesOtherByteOrderAndMissingFiles)
{
    TempDir dir;
    Spill(dir.Path("swapped.qmf"), Bytes(true).Header().Block(QMF_NODES, 1, {0, 0}, "").str());
    // Taken before the attempt, to show that a refused append leaves the file's bytes unchanged.
    const std::string sBefore = Slurp(dir.Path("swapped.qmf"));
    QMFLog log;
    QMFParser parser;
    EXPECT_FALSE(parser.AppendFile(Q(dir.Path("swapped.qmf"))));
    EXPECT_TRUE(log.Has("Append: the file '" + dir.Path("swapped.qmf") + "' has the other byte order")) << log.All();
    EXPECT_FALSE(parser.HasOutputFile());
    EXPECT_EQ(Slurp(dir.Path("swapped.qmf")), sBefore);
    EXPECT_FALSE(parser.AppendFile(Q(dir.Path("missing.qmf"))));
    EXPECT_TRUE(log.Has("Append: File not found: '" + dir.Path("missing.qmf") + "'"));
    EXPECT_FALSE(parser.AppendFile(QMString(L"")));
    EXPECT_TRUE(log.Has("QMF Parser: No file specified."));
}

TEST(QMOQMFParserWrite, Bzip2CommandReadsWrittenSections)
{
    if (!HaveCommand("bzip2")) GTEST_SKIP() << "bzip2 is not on PATH (scripts/deps.sh --test installs it)";
    TempDir dir;
    const std::string sPayload = Repetitive(50000);
    const std::string s = WriteOneBlock(dir, true, true, sPayload);
    const size_t iSection = kCompressedHeader + kBlockFrame;
    const int iDataSize = IntAt(s, kCompressedHeader + 12);
    ASSERT_EQ(IntAt(s, iSection), 50000);
    // The data size counts the int in front of the stream, so the stream starts 4 bytes into the
    // section and is 4 bytes shorter than it.
    Spill(dir.Path("stream.bz2"), s.substr(iSection + 4, static_cast<size_t>(iDataSize) - 4));
    std::string sOut;
    ASSERT_EQ(Shell("bzip2 -dc '" + dir.Path("stream.bz2") + "' > '" + dir.Path("raw") + "'", &sOut), 0) << sOut;
    EXPECT_EQ(Slurp(dir.Path("raw")), sPayload);
}

TEST(QMOQMFParserWrite, Bzip2CommandStreamReadsBack)
{
    if (!HaveCommand("bzip2")) GTEST_SKIP() << "bzip2 is not on PATH (scripts/deps.sh --test installs it)";
    TempDir dir;
    // Ten nodes with IDs, compressed by the command into a hand-built section.
    Bytes nodes;
    // One record is an int and three floats, 16 bytes, so ten make 160. The last has the ID 109
    // and the position 4.5, -9, 2.
    for (int i = 0; i < 10; ++i) nodes.Int(100 + i).Float(i * 0.5f).Float(-i * 1.0f).Float(2.0f);
    Spill(dir.Path("nodes.raw"), nodes.str());
    ASSERT_EQ(Shell("bzip2 -9c '" + dir.Path("nodes.raw") + "' > '" + dir.Path("nodes.bz2") + "'"), 0);
    const std::string sStream = Slurp(dir.Path("nodes.bz2"));
    // The int must be the uncompressed length. The parser's own writer would store 160 bytes
    // uncompressed. The reader goes by this int and not by the size, so it takes a short stream
    // too.
    const std::string sSection = Bytes().Int(160).Raw(sStream).str();
    ParsedFile f(Bytes().Header(true).Block(QMF_NODES, 1, {1, 10}, sSection).str());
    ASSERT_TRUE(f.ok);
    QMFNodeBlock* pNodes = f.Get<QMFNodeBlock>(QMF_NODES, 1);
    ASSERT_TRUE(pNodes && pNodes->ReadBlock());
    ASSERT_EQ(pNodes->GetNumItems(), 10);
    EXPECT_EQ(pNodes->GetNodeIDs()[9], 109);
    EXPECT_EQ(pNodes->GetNodes()[9], QMVector(4.5, -9.0, 2.0));
}

} // namespace test_QMOQMFParserWrite
