// QMFx2DPlotDataBlock: plot variables written and read back in both data
// modes (an empty variable too), the variable list, and damaged documents and
// entries.

#include "QMFx2DPlotDataBlock.h"
#include "test_QMFxBlockDocuments.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

namespace test_QMFx2DPlotDataBlock {

using namespace qmfxtest;

namespace {

// The variable is created with new and handed straight to AddVariable. The tests do not delete it
// afterwards, so the block is left in charge of it.
QMFx2DPlotVariable* Variable(int iID, const wchar_t* szName, std::initializer_list<float> values)
{
    QMFx2DPlotVariable* p = new QMFx2DPlotVariable;
    p->iID = iID;
    p->sName = QMString(szName);
    p->afValues = Make<QMFloatArray>(values);
    return p;
}

// Writes the plot that the tests below read back or damage. The IDs 3, 4 and -1 differ from the
// positions, FLT_MAX tests the limit of the text form, and the last variable has neither name nor
// values. A failed ASSERT leaves only this function, not the calling test.
void WritePlot(BlockFile& f)
{
    QMFx2DPlotDataBlock block(f.db.get(), 1);
    block.SetName(QMString(L"Force \u00fcber Zeit"));
    ASSERT_TRUE(block.AddVariable(Variable(3, L"Time", {0.f, 0.5f, 1.f})));
    ASSERT_TRUE(block.AddVariable(Variable(4, L"Force", {1.f, -2.f, FLT_MAX, 4.f, 5.f})));
    ASSERT_TRUE(block.AddVariable(Variable(-1, L"", {})));
    ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
}

// The parameter chooses how values are stored: true writes text entries (.txt), false binary ones
// (.dat).
class Plot2DModes : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(Plot2DModes, VariablesReadBackEqual)
{
    BlockFile f(GetParam());
    WritePlot(f);
    // The document and its value entries share the stem Plot2D0001. The entry suffix counts
    // positions from 1 and does not follow the IDs: Time has ID 3 but is stored in entry 0001.
    const std::string xml = f.Get("Plot2D\\Plot2D0001.xml");
    EXPECT_NE(xml.find("<Variable Name=\"Time\" ID=\"3\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<File Filename=\"Plot2D\\Plot2D0001-0002" + f.Ext() + "\" NumItems=\"5\" />"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<File Filename=\"Plot2D\\Plot2D0001-0003" + f.Ext() + "\" NumItems=\"0\" />"),
              std::string::npos)
        << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    // Text mode writes one value per line, binary mode the plain bytes of the floats.
    if (GetParam()) {
        EXPECT_EQ(f.Get("Plot2D\\Plot2D0001-0001.txt"), "0\n0.5\n1\n");
    } else {
        EXPECT_EQ(f.Get("Plot2D\\Plot2D0001-0001.dat"), Bytes<float>({0.f, 0.5f, 1.f}));
    }
    // A variable without values still gets its File element with NumItems 0, and its entry holds
    // no bytes.
    EXPECT_EQ(f.Get("Plot2D\\Plot2D0001-0003" + f.Ext()), "");

    // Reopening before the read makes sure that the values come from the stored archive and not
    // from the block that wrote them.
    ASSERT_TRUE(f.Reopen());
    QMFx2DPlotDataBlock* pBlock = f.Block<QMFx2DPlotDataBlock>(QMFX_PLOT2D, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    // The literal is split because a hex escape takes in every hex digit that follows: the b and e
    // of "ber" would become part of \xbc.
    EXPECT_EQ(Utf8(pBlock->GetName()), "Force \xc3\xbc" "ber Zeit");
    ASSERT_EQ(pBlock->GetNumVariables(), 3);
    EXPECT_EQ(pBlock->GetVariable(0)->iID, 3);
    EXPECT_EQ(Utf8(pBlock->GetVariable(0)->sName), "Time");
    EXPECT_EQ(Values(pBlock->GetVariable(0)->afValues), std::vector<float>({0.f, 0.5f, 1.f}));
    EXPECT_EQ(Values(pBlock->GetVariable(1)->afValues), std::vector<float>({1.f, -2.f, FLT_MAX, 4.f, 5.f}));
    EXPECT_EQ(pBlock->GetVariable(2)->iID, -1);
    EXPECT_EQ(pBlock->GetVariable(2)->afValues.GetNumItems(), 0);
    // Valid indices are 0 to 2; one past the end and a negative index both give null.
    EXPECT_EQ(pBlock->GetVariable(3), nullptr);
    EXPECT_EQ(pBlock->GetVariable(-1), nullptr);

    // ReleaseData drops the variables but keeps the name, and the block can be read again
    // afterwards.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumVariables(), 0);
    EXPECT_EQ(Utf8(pBlock->GetName()), "Force \xc3\xbc" "ber Zeit");
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumVariables(), 3);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, Plot2DModes, ::testing::Values(false, true));

TEST(QMFx2DPlotDataBlock, VariableList)
{
    // No database is needed to manage the list; it matters only for reading and writing.
    QMFx2DPlotDataBlock block(nullptr, 1);
    ASSERT_TRUE(block.AddVariable(Variable(1, L"x", {1.f})));
    // SetNumVariables starts a new list instead of extending the old one. The variable added above
    // is gone: index 0 has no values, and the new ones start with ID -1 and an empty name.
    ASSERT_TRUE(block.SetNumVariables(2));
    ASSERT_EQ(block.GetNumVariables(), 2);
    EXPECT_EQ(block.GetVariable(1)->iID, -1);
    EXPECT_TRUE(block.GetVariable(1)->sName.IsEmpty());
    EXPECT_EQ(block.GetVariable(0)->afValues.GetNumItems(), 0);
    // A negative count is refused, but the list is emptied all the same.
    EXPECT_FALSE(block.SetNumVariables(-1));
    EXPECT_EQ(block.GetNumVariables(), 0);
    qdltest::ExpectAsserts asserts;
    // A null variable is reported by an assertion and refused.
    EXPECT_FALSE(block.AddVariable(nullptr));
    EXPECT_TRUE(asserts.saw("pVariable"));
}

TEST_P(Plot2DModes, DamagedDocumentsAndEntriesFailWithTheirMessage)
{
    const bool bAscii = GetParam();
    const std::string doc = "Plot2D\\Plot2D0001.xml";
    const std::string second = "Plot2D\\Plot2D0001-0002" + std::string(bAscii ? ".txt" : ".dat");
    // Each row changes one entry of a good archive and states the last message expected and how
    // many variables remain. Reading stops at the first bad variable and keeps those before it, so
    // damage to the second leaves 1 and damage to the first leaves 0.
    const struct {
        const char* what;
        std::string entry;
        std::function<std::string(const std::string&)> change;
        const char* message;  // null: reads
        int iNumRead;         // variables listed afterwards
    } damages[] = {
        {"no file child", doc, [](const std::string& s) { return ReplaceFirst(s, "<File Filename=\"Plot2D\\Plot2D0001-0002", "<Other Filename=\""); },
         "No data file specified for plot", 1},
        {"blank file name", doc,
         [bAscii](const std::string& s) {
             // The replaced part runs from the opening quote to the extension. The closing quote
             // stays behind, so the attribute becomes a single blank, which counts as no file
             // name.
             return ReplaceFirst(s, std::string("\"Plot2D\\Plot2D0001-0001") + (bAscii ? ".txt" : ".dat"), "\" ");
         },
         "No data file specified for plot", 0},
        {"fewer items", doc, [](const std::string& s) { return ReplaceFirst(s, "NumItems=\"5\"", "NumItems=\"4\""); },
         "Error reading plot data", 1},
        {"huge count", doc, [](const std::string& s) { return ReplaceFirst(s, "NumItems=\"5\"", "NumItems=\"2147483647\""); },
         "Error reading plot data", 1},
        {"missing entry", doc, [](const std::string& s) { return ReplaceFirst(s, "Plot2D0001-0002", "Plot2D0001-0009"); },
         "Error reading plot data", 1},
        {"outside the folder", doc, [](const std::string& s) { return ReplaceFirst(s, "Plot2D\\Plot2D0001-0002", "..\\..\\x"); },
         "Error reading plot data", 1},
        {"garbled values", second, [](const std::string&) { return std::string("1\nx\n"); }, "Error reading plot data", 1},
        {"no names or ids", doc,
         [](const std::string& s) {
             // The inner replacement strips both attributes from the first variable. The outer one
             // renames the first Name attribute that starts with Force, which belongs to the block
             // itself. None of them is required: the ID falls back to -1, both names to empty, and
             // all three variables are read.
             return ReplaceFirst(ReplaceFirst(s, "<Variable Name=\"Time\" ID=\"3\">", "<Variable>"), " Name=\"Force", " N=\"");
         },
         nullptr, 3},
        {"broken document", doc, [](const std::string& s) { return s.substr(0, s.size() / 2); }, "Invalid XML", 0},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        // Each damage gets a fresh archive, so no row sees the changes of the one before.
        BlockFile f(bAscii);
        WritePlot(f);
        ASSERT_TRUE(f.Put(d.entry, d.change(f.Get(d.entry))));
        ASSERT_TRUE(f.Reopen());
        QMFx2DPlotDataBlock* pBlock = f.Block<QMFx2DPlotDataBlock>(QMFX_PLOT2D, 1);
        ASSERT_TRUE(pBlock);
        // The capture starts only now, so messages from writing and reopening cannot be mistaken
        // for those of ReadBlock.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_EQ(pBlock->ReadBlock(), d.message == nullptr);
        if (d.message) {
            ASSERT_FALSE(cap.messages().empty());
            // Lower layers may log their own reason first, so only the last message is compared.
            // The ASSERT before it is needed because back() on an empty list is undefined.
            EXPECT_EQ(cap.messages().back(), d.message);
        } else {
            EXPECT_EQ(pBlock->GetVariable(0)->iID, -1);
            EXPECT_TRUE(pBlock->GetVariable(0)->sName.IsEmpty());
            EXPECT_TRUE(pBlock->GetName().IsEmpty());
        }
        EXPECT_EQ(pBlock->GetNumVariables(), d.iNumRead);
    }
}

} // namespace test_QMFx2DPlotDataBlock
