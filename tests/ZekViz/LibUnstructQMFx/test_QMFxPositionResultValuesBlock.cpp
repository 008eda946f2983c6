// QMFxPositionResultValuesBlock: scalar and vector results at positions written
// and read back in both data modes, refused writes, damaged documents and
// entries, and the vector type texts.

#include "QMFxPositionResultValuesBlock.h"
#include "test_QMFxBlockDocuments.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_QMFxPositionResultValuesBlock {

using namespace qmfxtest;

namespace {

// Flattens each vector to x, y, z, so three positions become nine floats that can be compared with
// a plain list.
std::vector<float> Floats(const QMVectorFloatArray& a)
{
    std::vector<float> v;
    for (int i = 0; i < a.GetNumItems(); ++i) {
        v.push_back(a[i].x);
        v.push_back(a[i].y);
        v.push_back(a[i].z);
    }
    return v;
}

// Sets values that differ from the defaults, but leaves the dimension and GlobalResults alone, so
// the document also shows their defaults, 1 and "true". The final ASSERT leaves only this helper,
// not the calling test.
void WriteScalars(BlockFile& f, int iID)
{
    QMFxPositionResultValuesBlock block(f.db.get(), iID);
    block.SetMapToBlockID(7);
    block.SetGlobalPositions(false);
    block.SetVectorColor(QMByteColor(255, 128, 0));
    block.SetScalingFactor(2.5f);
    // The room has to exist before the values are set, because an index at or beyond the item
    // count is refused.
    block.SetNumItems(3);
    for (int i = 0; i < 3; ++i) {
        // Positions and results share one array of element indices, and the later call wins: the 0
        // passed here is replaced by 4 + i below, so 4, 5, 6 are read back.
        EXPECT_TRUE(block.SetPosition(i, QMVectorFloat(i, 0.5f, -1.f), 0));
        EXPECT_TRUE(block.SetScalarResult(i, 10.f * i, 4 + i));
    }
    ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
}

void WriteVectors(BlockFile& f, int iID)
{
    QMFxPositionResultValuesBlock block(f.db.get(), iID);
    // The dimension comes before SetNumItems, which makes room for scalar or vector results
    // according to the dimension at that moment. In the other order the vector arrays would stay
    // empty.
    block.SetDimension(3);
    block.SetMapToBlockID(2);
    block.SetNumItems(2);
    EXPECT_TRUE(block.SetPosition(0, QMVectorFloat(1.f, 2.f, 3.f), 5));
    EXPECT_TRUE(block.SetPosition(1, QMVectorFloat(4.f, 5.f, 6.f), 6));
    EXPECT_TRUE(block.SetVectorResult(0, QMVectorFloat(0.f, 0.f, 1.f), 5));
    EXPECT_TRUE(block.SetVectorResult(1, QMVectorFloat(0.f, 1.f, 0.f), 6));
    EXPECT_TRUE(block.SetVectorType(0, QMFxPositionResultValuesBlock::SYMMETRIC_ARROW, 5));
    EXPECT_TRUE(block.SetVectorType(1, QMFxPositionResultValuesBlock::SYMMETRIC_REVERSE_ARROW, 6));
    ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
}

class PositionResultModes : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(PositionResultModes, ResultsReadBackEqual)
{
    BlockFile f(GetParam());
    WriteScalars(f, 1);
    WriteVectors(f, 2);
    {
        // No positions at all: every entry is written empty and reads back.
        QMFxPositionResultValuesBlock empty(f.db.get(), 3);
        // Block ID 0 is a valid target. Without this call the write would be refused for want of a
        // map to block ID.
        empty.SetMapToBlockID(0);
        ASSERT_TRUE(empty.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("PositionResultValues\\PositionResultValues0001.xml");
    // Colour components are stored as fractions of 255: 128 / 255 gives 0.501961, and reading the
    // document must lead back to exactly 128.
    EXPECT_NE(xml.find("Dimension=\"1\" MapToBlockID=\"7\" GlobalPositions=\"false\" GlobalResults=\"true\" "
                       "VectorColor=\"1 0.501961 0\" ScalingFactor=\"2.5\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Positions Filename=\"PositionResultValues\\PositionResultValues0001-Positions" + f.Ext() +
                       "\" NumItems=\"3\" />"),
              std::string::npos)
        << xml;
    // The element is named ElementIndices, but its entry carries the suffix PositionIDs. Both
    // names belong to the stored format and must stay as they are.
    EXPECT_NE(xml.find("<ElementIndices Filename=\"PositionResultValues\\PositionResultValues0001-PositionIDs"),
              std::string::npos)
        << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    if (GetParam()) {
        // Vector types are stored as their numbers, 101 and 102, and not as the texts that
        // VectorTypeToText gives.
        EXPECT_EQ(f.Get("PositionResultValues\\PositionResultValues0002-VectorTypes.txt"), "101\n102\n");
    }

    ASSERT_TRUE(f.Reopen());
    QMFxPositionResultValuesBlock* pScalars = f.Block<QMFxPositionResultValuesBlock>(QMFX_POSITION_RESULT_VALUES, 1);
    ASSERT_TRUE(pScalars && pScalars->ReadBlock());
    EXPECT_EQ(pScalars->GetDimension(), 1);
    EXPECT_EQ(pScalars->GetMapToBlockID(), 7);
    EXPECT_FALSE(pScalars->GetGlobalPositions());
    EXPECT_TRUE(pScalars->GetGlobalResults());
    EXPECT_TRUE(pScalars->GetVectorColor() == QMByteColor(255, 128, 0));
    EXPECT_EQ(pScalars->GetScalingFactor(), 2.5f);
    EXPECT_EQ(Values(pScalars->GetElementIndices()), std::vector<int>({4, 5, 6}));
    EXPECT_EQ(Floats(pScalars->GetPositions()), std::vector<float>({0, .5f, -1, 1, .5f, -1, 2, .5f, -1}));
    EXPECT_EQ(Values(pScalars->GetScalarResults()), std::vector<float>({0.f, 10.f, 20.f}));
    // A scalar block reads no vector results; the dimension selects which of the two kinds is
    // loaded.
    EXPECT_EQ(pScalars->GetVectorResults().GetNumItems(), 0);

    QMFxPositionResultValuesBlock* pVectors = f.Block<QMFxPositionResultValuesBlock>(QMFX_POSITION_RESULT_VALUES, 2);
    ASSERT_TRUE(pVectors && pVectors->ReadBlock());
    EXPECT_EQ(pVectors->GetDimension(), 3);
    EXPECT_EQ(Values(pVectors->GetElementIndices()), std::vector<int>({5, 6}));
    EXPECT_EQ(Floats(pVectors->GetVectorResults()), std::vector<float>({0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(Values(pVectors->GetVectorTypes()), std::vector<int>({101, 102}));
    // The vector block never had a colour set, so this is the default, white, after a round trip.
    EXPECT_TRUE(pVectors->GetVectorColor() == QMByteColor(255, 255, 255));

    QMFxPositionResultValuesBlock* pEmpty = f.Block<QMFxPositionResultValuesBlock>(QMFX_POSITION_RESULT_VALUES, 3);
    ASSERT_TRUE(pEmpty && pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetElementIndices().GetNumItems(), 0);
    EXPECT_EQ(pEmpty->GetPositions().GetNumItems(), 0);
    EXPECT_EQ(pEmpty->GetScalarResults().GetNumItems(), 0);

    // Releasing drops the arrays but keeps what came from the document's attributes, such as the
    // scaling factor. The arrays return with the next ReadBlock.
    pScalars->ReleaseData();
    EXPECT_EQ(pScalars->GetPositions().GetNumItems(), 0);
    EXPECT_EQ(pScalars->GetScalingFactor(), 2.5f);
    ASSERT_TRUE(pScalars->ReadBlock());
    EXPECT_EQ(pScalars->GetScalarResults().GetNumItems(), 3);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, PositionResultModes, ::testing::Values(false, true));

TEST(QMFxPositionResultValuesBlock, RefusedWrites)
{
    BlockFile f(false);
    // One capture spans the whole test and keeps collecting, so the checks look at the last
    // message.
    qdltest::CaptureLogger cap(kQmfxLogger);
    {
        QMFxPositionResultValuesBlock block(f.db.get(), 1);
        qdltest::ExpectAsserts asserts;
        // The setter asserts on 2 but stores it all the same, so the write has to check the
        // dimension again.
        block.SetDimension(2);
        EXPECT_TRUE(asserts.saw("iDimension == 1 || iDimension == 3"));
        EXPECT_EQ(block.GetDimension(), 2);
        // With the target given, the dimension is the only ground left for the refusal.
        block.SetMapToBlockID(1);
        EXPECT_FALSE(block.WriteToDatabase(f.db.get()));
        EXPECT_EQ(cap.messages().back(), "Result has illegal dimension.");
    }
    {
        QMFxPositionResultValuesBlock block(f.db.get(), 1);
        EXPECT_FALSE(block.WriteToDatabase(f.db.get()));
        EXPECT_EQ(cap.messages().back(), "No map to block ID (element) specified.");
    }
    // Neither refusal above got as far as storing data, so both checks come before the first entry
    // is written.
    EXPECT_EQ(f.Get("PositionResultValues\\PositionResultValues0001-Positions.dat"), "<unreadable>");
    {
        // Three element indices for no vector result: refused after the
        // positions are stored.
        QMFxPositionResultValuesBlock block(f.db.get(), 1);
        block.SetMapToBlockID(1);
        // The dimension is still 1 here, so the three items get scalar results. Changing it to 3
        // afterwards makes no room for vectors, which leaves 3 element indices against 0 vector
        // results.
        block.SetNumItems(3);
        block.SetDimension(3);
        EXPECT_FALSE(block.WriteToDatabase(f.db.get()));
        EXPECT_EQ(cap.messages().back(), "Num IDs differs from num. results");
    }
    // Three positions of three 4-byte floats make 36 bytes. They remain in the archive after the
    // refusal, but the document that would refer to them is not written.
    EXPECT_EQ(f.Get("PositionResultValues\\PositionResultValues0001-Positions.dat").size(), 36u);
    EXPECT_EQ(f.Get("PositionResultValues\\PositionResultValues0001.xml"), "<unreadable>");
}

TEST(QMFxPositionResultValuesBlock, SettersAndVectorTypeTexts)
{
    QMFxPositionResultValuesBlock block(nullptr, 1);
    block.SetNumItems(0);
    EXPECT_EQ(block.GetPositions().GetNumAllocated(), 0);
    // At the default dimension of 1, two items mean two scalar results and no vector results.
    block.SetNumItems(2);
    EXPECT_EQ(block.GetScalarResults().GetNumItems(), 2);
    EXPECT_EQ(block.GetVectorResults().GetNumItems(), 0);
    {
        qdltest::ExpectAsserts asserts;
        // Index 2 is the first past the two items, and -1 lies before them. Together with the
        // vector type on a scalar block that makes the three assertions counted below.
        EXPECT_FALSE(block.SetScalarResult(2, 1.f, 0));
        EXPECT_FALSE(block.SetPosition(-1, QMVectorFloat(), 0));
        EXPECT_FALSE(block.SetVectorType(0, 1, 0));  // no room for vectors
        EXPECT_EQ(asserts.count(), 3u);
    }
    // Setting a result also stores its element index, here 9 at position 1.
    EXPECT_TRUE(block.SetScalarResult(1, 3.f, 9));
    EXPECT_EQ(block.GetElementIndices()[1], 9);

    // Case is ignored, and text that matches no type gives the normal arrow: the empty text does,
    // and so does "SYMMETRIC ARROW" with a blank in place of the underscore.
    for (const wchar_t* text : {L"normal_arrow", L"NORMAL_ARROW", L"", L"SYMMETRIC ARROW"})
        EXPECT_EQ(QMFxPositionResultValuesBlock::VectorTypeFromText(QMString(text)), 1);
    EXPECT_EQ(QMFxPositionResultValuesBlock::VectorTypeFromText(QMString(L"Symmetric_Arrow")), 101);
    EXPECT_EQ(QMFxPositionResultValuesBlock::VectorTypeFromText(QMString(L"symmetric_reverse_arrow")), 102);
    EXPECT_EQ(Utf8(QMFxPositionResultValuesBlock::VectorTypeToText(102)), "SYMMETRIC_REVERSE_ARROW");
    qdltest::ExpectAsserts asserts;
    // The opposite direction does not fall back to the normal arrow: a number without a text
    // asserts and gives "UNKNOWN".
    EXPECT_EQ(Utf8(QMFxPositionResultValuesBlock::VectorTypeToText(2)), "UNKNOWN");
    const std::vector<std::string> seen = qdltest::takeAsserts();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("Unknown vector type"), std::string::npos) << seen[0];
}

TEST_P(PositionResultModes, DamagedDocumentsAndEntriesFailWithTheirMessage)
{
    const bool bAscii = GetParam();
    const std::string ext = bAscii ? ".txt" : ".dat";
    const std::string doc = "PositionResultValues\\PositionResultValues0001.xml";
    const std::string positions = "PositionResultValues\\PositionResultValues0001-Positions" + ext;
    // Renaming the opening tag is enough to hide an element from the reader. The blank after the
    // name keeps the match to that exact element, and as these elements close themselves no end
    // tag has to follow suit.
    auto remove = [](const char* element) {
        return [=](const std::string& s) { return ReplaceFirst(s, std::string("<") + element + " ", "<Other "); };
    };
    // In text mode the last line goes: the search starts before the final newline, so "a\nb\n"
    // finds the newline at 1 and keeps "a\n". In binary mode three bytes are cut, which leaves the
    // last float incomplete.
    auto truncate = [bAscii](const std::string& s) {
        return bAscii ? s.substr(0, s.rfind('\n', s.size() - 2) + 1) : s.substr(0, s.size() - 3);
    };
    const struct {
        const char* what;
        // Selects the writer, since vector types exist only in a vector block.
        bool bVectors;
        std::string entry;
        // The edits of NumItems hit its first occurrence, which belongs to the positions, hence
        // the message about position data. The huge count would need 2000000000 times 12 bytes,
        // more than 32 bits can express, and has to end in the same message. Without a Dimension
        // attribute the block is not taken for a scalar one, so the reader misses the vector
        // values.
        std::function<std::string(const std::string&)> change;
        const char* message;
    } damages[] = {
        {"no element indices", false, doc, remove("ElementIndices"),
         "No element indices specified for position result values"},
        {"no positions", false, doc, remove("Positions"), "No positions specified for position result values"},
        {"no scalars", false, doc, remove("ScalarResult"), "No scalar values specified for position result values"},
        {"no dimension", false, doc, [](const std::string& s) { return ReplaceFirst(s, "Dimension=\"1\"", "D=\"1\""); },
         "No vector values specified for position result values"},
        {"no vector types", true, doc, remove("VectorTypes"), "No vector types specified for position result values"},
        {"more positions", false, doc,
         [](const std::string& s) { return ReplaceFirst(s, "NumItems=\"3\"", "NumItems=\"4\""); }, "Error reading position data"},
        {"huge count", false, doc,
         [](const std::string& s) { return ReplaceFirst(s, "NumItems=\"3\"", "NumItems=\"2000000000\""); },
         "Error reading position data"},
        {"no count", false, doc, [](const std::string& s) { return ReplaceFirst(s, "NumItems=\"3\"", ""); },
         "Error reading position data"},
        {"truncated positions", false, positions, truncate, "Error reading position data"},
        {"broken document", false, doc, [](const std::string& s) { return s.substr(0, s.size() / 2); }, "Invalid XML"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        // A new file for each row keeps one damage from reaching the next.
        BlockFile f(bAscii);
        if (d.bVectors)
            WriteVectors(f, 1);
        else
            WriteScalars(f, 1);
        ASSERT_TRUE(f.Put(d.entry, d.change(f.Get(d.entry))));
        ASSERT_TRUE(f.Reopen());
        QMFxPositionResultValuesBlock* pBlock = f.Block<QMFxPositionResultValuesBlock>(QMFX_POSITION_RESULT_VALUES, 1);
        ASSERT_TRUE(pBlock);
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(pBlock->ReadBlock());
        // Checked before back(), which needs at least one message. Only the last message is
        // compared, so lower layers may log their own reasons first.
        ASSERT_FALSE(cap.messages().empty());
        EXPECT_EQ(cap.messages().back(), d.message);
    }
}

} // namespace test_QMFxPositionResultValuesBlock
