// The block base's data-section members: items of ints, floats and vectors
// in both encodings, integer lists, and the frame checks.

#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFBlockData {

using namespace qmftest;

namespace {

// A stand-in *DESCRIPTION block (ID 1) of a file, positioned at its first
// data item: in ASCII after its keyword lines, in binary inside its loaded
// data section.
struct Probe {
    ScopedBlockClass standIn{QMF_DESCRIPTION, &NewStandIn<QMF_DESCRIPTION>};
    ParsedFile file;
    StandInBlock* block = nullptr;

    // Checks here use EXPECT, as the ASSERT macros return from the function and do not compile in
    // a constructor. A failed set-up therefore carries on, and block may be null.
    explicit Probe(const std::string& sBytes) : file(sBytes)
    {
        EXPECT_TRUE(file.ok);
        block = file.Get<StandInBlock>(QMF_DESCRIPTION, 1);
        // The order matters: go back to the block's place in the file, then pass its header. The
        // && chain stops at the first step that fails, so a null block is not used.
        EXPECT_TRUE(block && block->RestoreFilePosition() && block->SkipHeader());
        // A binary file needs its data section opened, with the size the block gives, before items
        // can be read from it.
        if (block && !file.parser.IsAsciiFile()) {
            EXPECT_TRUE(file.parser.StartReadDataBlock(block->GetDataSize()));
        }
    }
    // The block is the last one in the file unless sLines itself starts another.
    static Probe Ascii(const std::string& sLines) { return Probe("*QMF-1.00\n*DESCRIPTION 1\n" + sLines); }
    // bSwapped writes every number of the file in the other byte order, header included.
    static Probe Binary(const Bytes& data, bool bSwapped = false)
    {
        return Probe(Bytes(bSwapped).Header().Block(QMF_DESCRIPTION, 1, {}, data.str()).str());
    }
};

// Copies into a std::vector so that a failed comparison prints the values.
std::vector<int> Ints(const QMIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
    return v;
}

} // namespace

TEST(QMOQMFBlockData, IntItemsAscii)
{
    {
        Probe p = Probe::Ascii("7 10 11 12\n8 20 21 22\n");
        QMIntArray aiValues, aiIDs;
        // The caller sizes the ID array before the read, one entry per item; aiValues is handed
        // over empty and is sized by the read.
        aiIDs.Alloc(2, -1, true);
        // Each line is one item, an ID and then three values, so two items give six values in a
        // row, with the IDs kept apart.
        ASSERT_TRUE(p.block->ReadData(aiValues, 3, 2, &aiIDs));
        EXPECT_EQ(Ints(aiIDs), std::vector<int>({7, 8}));
        EXPECT_EQ(Ints(aiValues), std::vector<int>({10, 11, 12, 20, 21, 22}));
    }
    // Nine values are words (commas fine); up to eight a comma stops the scan.
    {
        Probe p = Probe::Ascii("1, 2, 3, 4, 5, 6, 7, 8, 9\n1, 2, 3, 4, 5, 6, 7, 8\n");
        int aiNine[9] = {};
        ASSERT_TRUE(p.block->ReadData(aiNine, 9, 1, nullptr));
        EXPECT_EQ(std::vector<int>(aiNine, aiNine + 9), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // The -5 filling shows which entries were written: the scan stops at the comma after 1,
        // the other seven stay as they were, and the read still returns true.
        int aiEight[8] = {-5, -5, -5, -5, -5, -5, -5, -5};
        ASSERT_TRUE(p.block->ReadData(aiEight, 8, 1, nullptr));
        EXPECT_EQ(std::vector<int>(aiEight, aiEight + 8), std::vector<int>({1, -5, -5, -5, -5, -5, -5, -5}));
    }
    // The one item line ends the file (and stands pushed back already).
    {
        Probe p = Probe::Ascii("5 6");
        QMIntArray aiValues;
        ASSERT_TRUE(p.block->ReadData(aiValues, 2, 1, nullptr));
        EXPECT_EQ(Ints(aiValues), std::vector<int>({5, 6}));
    }
    // Only a line end is stripped: the last line of a file may have none.
    {
        // The first line ends in two characters and the second in none. Cutting a fixed number of
        // characters would turn 42 into 4.
        Probe p = Probe::Ascii("12\r\n42");
        int aiValues[2] = {};
        ASSERT_TRUE(p.block->ReadData(aiValues, 1, 2, nullptr));
        EXPECT_EQ(aiValues[0], 12);
        EXPECT_EQ(aiValues[1], 42);
    }
}

TEST(QMOQMFBlockData, IntItemsBinaryBothByteOrders)
{
    for (bool bSwapped : {false, true}) {
        // Two items of four ints each: ID 7 with 10, 11, 12, and ID 8 with -1, 0, INT_MAX. The
        // edge values would come out wrong if the byte order were mishandled.
        Probe p = Probe::Binary(Bytes(bSwapped).Int(7).Int(10).Int(11).Int(12).Int(8).Int(-1).Int(0).Int(INT_MAX),
                                bSwapped);
        QMIntArray aiValues, aiIDs;
        aiIDs.Alloc(2, -1, true);
        // Takes all eight ints, 32 bytes, and so leaves the data section empty for the refusal
        // below.
        ASSERT_TRUE(p.block->ReadData(aiValues, 3, 2, &aiIDs));
        EXPECT_EQ(Ints(aiIDs), std::vector<int>({7, 8}));
        EXPECT_EQ(Ints(aiValues), std::vector<int>({10, 11, 12, -1, 0, INT_MAX}));
        // Nothing left: more items than the section holds fail.
        QMFLog log;
        int iOne = 0;
        EXPECT_FALSE(p.block->ReadData(&iOne, 1, 1, nullptr));
        EXPECT_TRUE(log.Has("Item count exceeds the data section.\nBlock Type: *DESCRIPTION. ID: 1")) << log.All();
    }
    // Refused before the array is allocated.
    Probe p = Probe::Binary(Bytes().Int(1).Int(2));
    QMFLog log;
    QMIntArray aiValues;
    // A thousand million values of four bytes are 4,000,000,000 bytes, more than a 32-bit int can
    // hold, while the section has eight. The check must hold for such sizes too, without wrapping
    // round to a small number.
    EXPECT_FALSE(p.block->ReadData(aiValues, 1000, 1000000, nullptr));
    EXPECT_EQ(aiValues.GetNumAllocated(), 0);
}

TEST(QMOQMFBlockData, RealItemsAscii)
{
    // The array form marks an item without numbers as undefined.
    Probe p = Probe::Ascii("3 1.5 2.5\nnone\n1 2 3 x\n1 2 3 x\n");
    QMFloatArray afValues;
    afValues.Alloc(4, -1, true);
    QMIntArray aiIDs;
    aiIDs.Alloc(2, -1, true);
    // The line "none" has no ID either, and its entry becomes -1.
    ASSERT_TRUE(p.block->ReadData(afValues, 2, 2, &aiIDs));
    EXPECT_EQ(Ints(aiIDs), std::vector<int>({3, -1}));
    EXPECT_FLOAT_EQ(afValues[0], 1.5f);
    EXPECT_FLOAT_EQ(afValues[1], 2.5f);
    EXPECT_EQ(afValues[2], FLT_MAX);
    // More than three values are words: an unreadable one is FLT_MAX in the
    // array form, 0 in the pointer form.
    QMFloatArray afFour;
    afFour.Alloc(4, -1, true);
    ASSERT_TRUE(p.block->ReadData(afFour, 4, 1, nullptr));
    EXPECT_EQ(afFour[3], FLT_MAX);
    // Filled with 9 so that the 0 in the last entry is known to come from the read.
    float afRaw[4] = {9, 9, 9, 9};
    ASSERT_TRUE(p.block->ReadData(afRaw, 4, 1, nullptr));
    EXPECT_EQ(afRaw[2], 3.0f);
    EXPECT_EQ(afRaw[3], 0.0f);
}

TEST(QMOQMFBlockData, NumbersIgnoreTheProcessLocale)
{
    Probe p = Probe::Ascii("1.5 2.25 -0.5\n1.5 1e3 7 3.5\n");
    // The locale is changed after the file was parsed, so what is tested is the reading of the
    // data items. A conversion that follows the locale would stop at the point and take 1.5 as 1.
    qdltest::GermanLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma here";
    QMVectorArray aVectors;
    aVectors.Alloc(1, -1, true);
    // The first line goes through the array read and the second through the vector-and-value read,
    // as each has its own way to the numbers. 1e3 shows that exponents are taken.
    ASSERT_TRUE(p.block->ReadData(aVectors, 1, nullptr));
    EXPECT_EQ(aVectors[0], QMVector(1.5, 2.25, -0.5));
    QMVector v;
    float fValue = 0;
    ASSERT_TRUE(p.block->Read1DData(nullptr, &v, &fValue, 1));
    EXPECT_EQ(v, QMVector(1.5, 1000, 7));
    EXPECT_EQ(fValue, 3.5f);
}

TEST(QMOQMFBlockData, VectorItemsAllForms)
{
    // ID, first vector, second vector; then a vector and a value.
    auto items = [](bool bSwapped) {
        Bytes b(bSwapped);
        b.Int(4).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
        return b.Float(0.5f).Float(0.25f).Float(2).Float(8);
    };
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        // Form 0 is ASCII, 1 is binary in native order and 2 is binary with bytes swapped. All
        // three must give the same values.
        Probe p = iForm == 0 ? Probe::Ascii("4 1 2 3 4 5 6\n0.5 0.25 2 8\n") : Probe::Binary(items(iForm == 2), iForm == 2);
        int iID = 0;
        QMVector v1, v2;
        ASSERT_TRUE(p.block->Read3DData(&iID, &v1, &v2, 1));
        EXPECT_EQ(iID, 4);
        EXPECT_EQ(v1, QMVector(1, 2, 3));
        EXPECT_EQ(v2, QMVector(4, 5, 6));
        float fValue = 0;
        // A null ID pointer says that the item carries no ID, so 0.5 is the first component.
        // Passing a pointer here would shift every number by one place.
        ASSERT_TRUE(p.block->Read1DData(nullptr, &v1, &fValue, 1));
        EXPECT_EQ(v1, QMVector(0.5, 0.25, 2));
        EXPECT_EQ(fValue, 8.0f);
    }
}

TEST(QMOQMFBlockData, ReadRefusals)
{
    Probe p = Probe::Ascii("1 2 3\n");
    QMFLog log;
    QMIntArray aiValues;
    // Zero values per item is an error, not an empty success; the vector form treats zero vectors
    // the same way with its own message.
    EXPECT_FALSE(p.block->ReadData(aiValues, 0, 1, nullptr));
    EXPECT_TRUE(log.Has("No values in block. Cannot read block"));
    QMVectorArray aVectors;
    EXPECT_FALSE(p.block->ReadData(aVectors, 0, nullptr));
    EXPECT_TRUE(log.Has("No nodes in block. Cannot read block"));
    // Built by hand on a parser that has a file open. The block itself did not come from the
    // parse, so it has no place in the file to read from, and the read must refuse.
    StandInBlock unparsed(&p.file.parser, 5, QMF_DESCRIPTION);
    int i = 0;
    EXPECT_FALSE(unparsed.ReadData(&i, 1, 1, nullptr));
    EXPECT_TRUE(log.Has("Block not parsed\nBlock Type: *DESCRIPTION. ID: 5"));
}

TEST(QMOQMFBlockData, IntRangeLists)
{
    // The list runs over two lines and mixes commas and blanks. 5-8 stands for four values and 5-3
    // for none, which makes seven in all.
    Probe p = Probe::Ascii("1, 2, 5-8\n9 5-3\n*NODES 2\n0 0 0\n");
    QMIntArray aiValues;
    ASSERT_TRUE(p.block->ReadIntRangeList(&aiValues));
    EXPECT_EQ(Ints(aiValues), std::vector<int>({1, 2, 5, 6, 7, 8, 9}));
    QMString sLine;
    // The list ends at the next keyword line. That line must still be there for whoever reads the
    // next block, line end included.
    ASSERT_TRUE(p.file.parser.ReadLine(&sLine));
    EXPECT_EQ(sLine, QMString(L"*NODES 2\n"));  // pushed back
    // 1 and 2 count one each and 5-8 counts four, so six. Counting must agree with reading, or an
    // array sized by the count would not fit.
    EXPECT_EQ(StandInBlock::CountIntRangeList(QMString(L"1, 2, 5-8")), 6);
    // As the reader: a falling range stands for nothing.
    EXPECT_EQ(StandInBlock::CountIntRangeList(QMString(L"5-3")), 0);
    EXPECT_EQ(StandInBlock::CountIntRangeList(QMString(L"")), 0);
    // Each range stands for 2147483648 values, one more than an int holds. The sum stays at
    // INT_MAX instead of wrapping to a negative or small count.
    EXPECT_EQ(StandInBlock::CountIntRangeList(QMString(L"0-2147483647 0-2147483647")), INT_MAX);

    // A range standing for more values than the file has bytes fails.
    Probe big = Probe::Ascii("1-2000000000\n");
    QMFLog log;
    QMIntArray aiBig;
    EXPECT_FALSE(big.block->ReadIntRangeList(&aiBig));
    EXPECT_TRUE(log.Has("Integer list stands for more values than the file has bytes.")) << log.All();
    // The refusal has to come before the array grows: a line of a dozen characters must not claim
    // room for 2,000,000,000 ints.
    EXPECT_LT(aiBig.GetNumAllocated(), 1000);
}

TEST(QMOQMFBlockData, CommaSeparatedLists)
{
    TempDir dir;
    QMFParser parser;
    parser.SetOutputFileName(Q(dir.Path("w.qmf")));
    // Both flags are off, which gives a plain ASCII file whose text can be compared as a whole.
    ASSERT_TRUE(parser.CreateOutputFile(false, false));
    StandInBlock writer(&parser, 1, QMF_DESCRIPTION);
    QMIntArray aiValues;
    for (int i = 1; i <= 12; ++i) aiValues.Append(i);
    ASSERT_TRUE(writer.WriteCommaSeparatedData(aiValues));
    // An empty list writes nothing, not even a line end, as the compared text shows.
    ASSERT_TRUE(writer.WriteCommaSeparatedData(QMIntArray()));
    ASSERT_TRUE(parser.CloseOutputFile());
    // Lines break after nine values. The comma and blank stay at the end of a broken line, while
    // the last value of the list is followed by the line end alone.
    EXPECT_EQ(Slurp(dir.Path("w.qmf")), "*QMF-1.00\n\n1, 2, 3, 4, 5, 6, 7, 8, 9, \n10, 11, 12\n");

    Probe p = Probe::Ascii("1, 2, 3, 4, 5, 6, 7, 8, 9, \n10, 11, 12\n*NODES 1\n1, 2, 3\n");
    int aiRead[12] = {};
    // The twelve values span two lines, so the read must go on past the trailing comma of the
    // first.
    ASSERT_TRUE(p.block->ReadCommaSeparatedData(aiRead, 12));
    EXPECT_EQ(aiRead[11], 12);
    QMString sLine;
    ASSERT_TRUE(p.file.parser.ReadLine(&sLine));
    ASSERT_TRUE(p.file.parser.ReadLine(&sLine));
    QMFLog log;
    EXPECT_FALSE(p.block->ReadCommaSeparatedData(aiRead, 4));
    EXPECT_TRUE(log.Has("ReadCommaSeparatedData: Internal error. To many values found."));
}

TEST(QMOQMFBlockData, FrameChecks)
{
    ScopedBlockClass standIn(QMF_DESCRIPTION, &NewStandIn<QMF_DESCRIPTION>);
    ParsedFile f("*QMF-1.00\n*DESCRIPTION 1\n%KEY\n");
    ASSERT_TRUE(f.ok);
    StandInBlock* pBlock = f.Get<StandInBlock>(QMF_DESCRIPTION, 1);
    QMFLog log;
    // The second argument is the smallest size allowed and 1024 the largest, both included: 16 and
    // 1024 pass, 15 and 1025 fail.
    EXPECT_TRUE(pBlock->ValidateHeaderSize(1024, 16));
    EXPECT_TRUE(pBlock->ValidateHeaderSize(16, 16));
    EXPECT_FALSE(pBlock->ValidateHeaderSize(1025, 16));
    EXPECT_FALSE(pBlock->ValidateHeaderSize(15, 16));
    EXPECT_TRUE(log.Has("Illegal header size found.\nBlock Type: *DESCRIPTION. ID: 1"));
    // ASCII: no data section to skip, and keyword lines that end the file.
    const size_t nMessages = log.messages().size();
    // The message count is taken before the call, as the failures above have logged already. Here
    // false is a plain answer and must add no message.
    EXPECT_FALSE(pBlock->SkipDataSection(0));
    EXPECT_EQ(log.messages().size(), nMessages);
    // SkipDataSection may have moved the read position, so the block is sought again before its
    // header is skipped.
    ASSERT_TRUE(pBlock->RestoreFilePosition());
    EXPECT_FALSE(pBlock->SkipHeader());
}

TEST(QMOQMFBlockData, BaseTexts)
{
    Probe p = Probe::Ascii("x\n");
    // The digits after the first # count, up to the next character that is none: "#3# #4" gives 3.
    // A missing or unreadable number gives 0, so a caller cannot tell it from a reference to block
    // 0.
    EXPECT_EQ(StandInBlock::ParseBlockReference(QMString(L"%NODES #12")), 12);
    EXPECT_EQ(StandInBlock::ParseBlockReference(QMString(L"%NODES #3# #4")), 3);
    EXPECT_EQ(StandInBlock::ParseBlockReference(QMString(L"%NODES")), 0);
    EXPECT_EQ(StandInBlock::ParseBlockReference(QMString(L"%NODES #x")), 0);
    // The text runs from the first quote to the next one, or to the end of the line if it is not
    // closed.
    EXPECT_EQ(StandInBlock::GetQuotedString(QMString(L"%NAME \"Part one\" more")), QMString(L"Part one"));
    EXPECT_EQ(StandInBlock::GetQuotedString(QMString(L"%NAME \"open")), QMString(L"open"));
    EXPECT_EQ(StandInBlock::GetQuotedString(QMString(L"%NAME none")), QMString(L""));
    EXPECT_EQ(qdltest::ascii(p.block->GetInfoString().ToQdlString()), "*DESCRIPTION - ID: 1");
    QMFLog log;
    // A message carrying file text is never a pattern.
    EXPECT_FALSE(p.block->ReportError(QMString(L"Bad %1 %2 line"), QDL_CODE_LOCATION));
    EXPECT_TRUE(log.Has("Bad %1 %2 line\nBlock Type: *DESCRIPTION. ID: 1")) << log.All();
    // Nothing is built or logged with the error level off.
    qdl::Logger* pLogger = qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct.qmf"));
    // The logger is shared, so the level must go back up below; otherwise later messages would be
    // lost to the checks that look for them. The return value stays false even when nothing is
    // logged.
    pLogger->setLevel(0);
    EXPECT_FALSE(p.block->ReportError(QMString(L"quiet"), QDL_CODE_LOCATION));
    pLogger->setLevel(4);
    EXPECT_FALSE(log.Has("quiet"));

    // Reparsing from a block of another parser is refused.
    QMFParser other;
    StandInBlock foreign(&other, 2, QMF_DESCRIPTION);
    // Must stand before the calls, as it collects the assertions they raise. Both the foreign
    // block and the null one are refused with an assertion and a false result.
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(p.block->ReparseFrom(&foreign));
    EXPECT_TRUE(expect.saw("m_pParser == pBlock->m_pParser"));
    EXPECT_FALSE(p.block->ReparseFrom(nullptr));
    EXPECT_TRUE(expect.saw("pBlock"));
}

} // namespace test_QMOQMFBlockData
