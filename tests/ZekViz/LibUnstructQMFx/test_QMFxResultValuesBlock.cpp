// QMFxResultValuesBlock: scalars, vectors and tensors with and without ids
// written and read back in both data modes, the room of Allocate, and damaged
// documents and entries.

#include "QMFxResultValuesBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

namespace test_QMFxResultValuesBlock {

using namespace qmfxtest;

namespace {

// Changes the first occurrence only. A text that is not found fails the test, since the damage
// would otherwise not be done and the case would prove nothing.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        s.replace(pos, from.size(), to);
    return s;
}

class ResultValuesModes : public ::testing::TestWithParam<bool> {};

} // namespace

// Writes a scalar, a vector and a tensor block into one file and reads each back, so that the
// number of dimensions is the main difference between them.
TEST_P(ResultValuesModes, ValuesReadBackEqual)
{
    BlockFile f(GetParam());
    const float afScalars[] = {1.5f, -2.f, FLT_MAX};
    // The same six floats serve twice: with three dimensions they are two vectors, with six
    // dimensions one tensor.
    const float afVectors[] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f};
    const int aiIDs[] = {10, 20};
    {
        QMFxResultValuesBlock scalars(f.db.get(), 1);
        scalars.SetMapToBlockID(4);
        ASSERT_TRUE(scalars.SetValues(afScalars, 3, nullptr));
        ASSERT_TRUE(scalars.WriteToDatabase(f.db.get()));
        QMFxResultValuesBlock vectors(f.db.get(), 2);
        vectors.SetNumDimensions(3);
        // The count is in floats, not in items. Six floats of three dimensions make two items, so
        // two IDs are needed.
        ASSERT_TRUE(vectors.SetValues(afVectors, 6, aiIDs));
        EXPECT_EQ(vectors.GetIndexOfID(20), 1);  // in memory too
        ASSERT_TRUE(vectors.WriteToDatabase(f.db.get()));
        QMFxResultValuesBlock tensors(f.db.get(), 3);
        tensors.SetNumDimensions(6);
        ASSERT_TRUE(tensors.SetValues(afVectors, 6, nullptr));
        EXPECT_EQ(tensors.GetNumItems(), 1);
        ASSERT_TRUE(tensors.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("ResultValues\\ResultValues0001.xml");
    EXPECT_NE(xml.find("MapToBlockID=\"4\" NumDimensions=\"1\" WithID=\"false\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("NumItems=\"3\" />"), std::string::npos) << xml;
    // IDs go into an entry of their own beside the values. Get answers with this marker text when
    // an entry cannot be read.
    EXPECT_NE(f.Get("ResultValues\\ResultValues0002-IDs" + f.Ext()), "<unreadable>");
    EXPECT_NE(f.Get("ResultValues\\ResultValues0003.xml").find("NumItems=\"1\""), std::string::npos);

    ASSERT_TRUE(f.Reopen());
    QMFxResultValuesBlock* pScalars = f.Block<QMFxResultValuesBlock>(QMFX_RESULT_VALUES, 1);
    ASSERT_TRUE(pScalars && pScalars->ReadBlock());
    EXPECT_EQ(pScalars->GetMapToBlockID(), 4);
    ASSERT_EQ(pScalars->GetNumItems(), 3);
    EXPECT_EQ((*pScalars->GetFloatValues())[1], -2.f);
    EXPECT_EQ((*pScalars->GetFloatValues())[2], FLT_MAX);
    EXPECT_FALSE(pScalars->HasIDs());
    // The accessor has to fit the dimensions: a scalar block has no vector array and returns null.
    EXPECT_EQ(pScalars->GetVectorValues(), nullptr);

    QMFxResultValuesBlock* pVectors = f.Block<QMFxResultValuesBlock>(QMFX_RESULT_VALUES, 2);
    ASSERT_TRUE(pVectors && pVectors->ReadBlock());
    ASSERT_EQ(pVectors->GetNumItems(), 2);
    EXPECT_EQ((*pVectors->GetVectorValues())[1], QMVectorFloat(4.f, 5.f, 6.f));
    EXPECT_EQ(pVectors->GetIndexOfID(20), 1);
    EXPECT_EQ(pVectors->GetIndexOfID(30), -1);
    // This overload fills an array of the caller and gives the same two items.
    QMVectorArray doubles;
    pVectors->GetVectorValues(&doubles);
    EXPECT_EQ(doubles.GetNumItems(), 2);

    QMFxResultValuesBlock* pTensors = f.Block<QMFxResultValuesBlock>(QMFX_RESULT_VALUES, 3);
    // Tensors are kept as a flat float array, so one item stands for six floats.
    ASSERT_TRUE(pTensors && pTensors->ReadBlock());
    EXPECT_EQ(pTensors->GetNumItems(), 1);
    EXPECT_EQ(pTensors->GetFloatValues()->GetNumItems(), 6);

    // Releasing must drop the IDs together with the values; the lookup works again only after the
    // next read.
    pVectors->ReleaseData();
    EXPECT_EQ(pVectors->GetNumItems(), 0);
    EXPECT_FALSE(pVectors->HasIDs());
    ASSERT_TRUE(pVectors->ReadBlock());
    EXPECT_EQ(pVectors->GetIndexOfID(10), 0);
}

// Runs all parameterized tests of the suite in both modes, including the one on damaged documents
// further down.
INSTANTIATE_TEST_SUITE_P(BinaryAndText, ResultValuesModes, ::testing::Values(false, true));

// Needs no database: the blocks get a null pointer and are used in memory only.
TEST(QMFxResultValuesBlock, RoomAndSettersInMemory)
{
    QMFxResultValuesBlock block(nullptr, 1);
    block.SetNumDimensions(3);
    // Room for no items is refused.
    EXPECT_FALSE(block.Allocate(0, true, false));
    ASSERT_TRUE(block.Allocate(2, true, false));
    EXPECT_TRUE(block.AddValue(QMVectorFloat(1.f, 1.f, 1.f), 5));
    EXPECT_TRUE(block.AddValue(QMVectorFloat(2.f, 2.f, 2.f), 6));
    // Allocate fixed the room at two items. A third value is refused and does not make the arrays
    // grow, so callers must know the count beforehand.
    EXPECT_FALSE(block.AddValue(QMVectorFloat(3.f, 3.f, 3.f), 7));
    EXPECT_FALSE(block.AddValue(1.f, -1));  // not a scalar block
    EXPECT_EQ(block.GetNumItems(), 2);
    EXPECT_EQ(block.GetIndexOfID(6), 1);
    EXPECT_TRUE(block.SetValue(1, QMVectorFloat(9.f, 9.f, 9.f), 8));
    EXPECT_EQ(block.GetIndexOfID(6), -1);  // the lookup follows the new id
    EXPECT_EQ(block.GetIndexOfID(8), 1);
    // Index 2 is past the last item; SetValue replaces and does not append.
    EXPECT_FALSE(block.SetValue(2, QMVectorFloat(), -1));

    QMFxResultValuesBlock scalars(nullptr, 2);
    // A new block has one dimension, so an array of vectors is refused before its content matters.
    EXPECT_FALSE(scalars.SetVectorValues(QMVectorFloatArray(), nullptr));
    QMFloatArray values;
    values.Append(2.f);
    values.Append(4.f);
    ASSERT_TRUE(scalars.SetFloatValues(values, nullptr));
    EXPECT_EQ(scalars.GetIndexOfID(1), 0);  // without ids: one-based item numbers
    EXPECT_EQ(scalars.GetIndexOfID(2), 1);
    EXPECT_EQ(scalars.GetIndexOfID(0), -1);
    EXPECT_EQ(scalars.GetIndexOfID(3), -1);
    QMFloatMinMax range;
    range.min = 2.f;
    range.max = 6.f;
    // Maps the range to 0 to 1: the value 4 in the range 2 to 6 becomes (4 - 2) / (6 - 2) = 0.5.
    scalars.NormalizeValues(range);
    EXPECT_EQ((*scalars.GetFloatValues())[1], 0.5f);
    // Now the range has no width and the division has no result, so the values become FLT_MAX.
    range.max = 2.f;
    scalars.NormalizeValues(range);
    EXPECT_EQ((*scalars.GetFloatValues())[0], FLT_MAX);
}

TEST_P(ResultValuesModes, DamagedDocumentsAndEntriesFailWithTheirMessage)
{
    const bool bAscii = GetParam();
    const std::string doc = "ResultValues\\ResultValues0001.xml";
    const std::string values = "ResultValues\\ResultValues0001" + std::string(bAscii ? ".txt" : ".dat");
    const std::string ids = "ResultValues\\ResultValues0001-IDs" + std::string(bAscii ? ".txt" : ".dat");
    // Text loses its last line; the search starts before the final character so that a closing
    // newline is not taken for the cut. Binary loses three bytes, which leaves the last four-byte
    // number incomplete.
    auto truncate = [bAscii](const std::string& s) {
        return bAscii ? s.substr(0, s.rfind('\n', s.size() - 2) + 1) : s.substr(0, s.size() - 3);
    };
    // Each row damages one entry of a good file. Three items for six floats ask for nine numbers
    // and fail like a shortened entry, while zero items is legal and reads as an empty block.
    // Values and IDs have separate messages, so each shortened entry can be told apart.
    const struct {
        const char* what;
        std::string entry;
        std::function<std::string(const std::string&)> change;
        const char* message;  // null: reads as an empty block
    } damages[] = {
        {"no file child", doc, [](const std::string& s) { return Replace(s, "<File ", "<Other "); },
         "Cannot get info from Xml (Result values block ID 1)"},
        {"two dimensions", doc, [](const std::string& s) { return Replace(s, "NumDimensions=\"3\"", "NumDimensions=\"2\""); },
         "Illegal number of dimensions for result values"},
        {"more items", doc, [](const std::string& s) { return Replace(s, "NumItems=\"2\"", "NumItems=\"3\""); },
         "Error reading node data"},
        {"no items", doc, [](const std::string& s) { return Replace(s, "NumItems=\"2\"", "NumItems=\"0\""); }, nullptr},
        {"truncated values", values, truncate, "Error reading node data"},
        {"truncated ids", ids, truncate, "Error reading result IDs"},
        {"broken document", doc, [](const std::string& s) { return s.substr(0, s.size() / 2); }, "Invalid XML"},
    };
    const float afVectors[] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f};
    const int aiIDs[] = {10, 20};
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        // Each row starts from a fresh file, so one damage cannot affect the next.
        BlockFile f(bAscii);
        {
            QMFxResultValuesBlock block(f.db.get(), 1);
            block.SetNumDimensions(3);
            ASSERT_TRUE(block.SetValues(afVectors, 6, aiIDs));
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        ASSERT_TRUE(f.Put(d.entry, d.change(f.Get(d.entry))));
        ASSERT_TRUE(f.Reopen());
        QMFxResultValuesBlock* pBlock = f.Block<QMFxResultValuesBlock>(QMFX_RESULT_VALUES, 1);
        ASSERT_TRUE(pBlock);
        // Capturing starts after the reopen, so the messages compared are those logged from here
        // on, during ReadBlock.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_EQ(pBlock->ReadBlock(), d.message == nullptr);
        if (d.message) {
            ASSERT_FALSE(cap.messages().empty());
            EXPECT_EQ(cap.messages().back(), d.message);
            // A failed read must not leave IDs behind, even when the values were good and only the
            // ID entry was cut.
            EXPECT_FALSE(pBlock->HasIDs());
        } else {
            EXPECT_EQ(pBlock->GetNumItems(), 0);
        }
    }
}

} // namespace test_QMFxResultValuesBlock
