// The 2D plot data block: round trips in every form and with each kind of
// separator, quote-aware fields, the line-length rule of the writer, the
// illegal lines of the read pass and the refusals.

#include "QMOQMF2DPlotDataBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMF2DPlotDataBlock {

using namespace qmftest;

namespace {

// Builds small tables of plot variables and sends them through writer and parser, then feeds
// hand-made text and bytes to the two reading passes. Fill prepares a table in the order the block
// needs: the number of variables, their names and types, then row by row the values. The parse
// pass already gives the number of variables, while ReadBlock has to run before the values are
// checked.
void Fill(QMF2DPlotDataBlock* p, int iVariables, int iRows)
{
    ASSERT_TRUE(p->SetNumVariables(iVariables));
    for (int v = 0; v < iVariables; ++v) {
        p->SetVariableName(v, Q("var" + std::to_string(v)));
        p->SetVariableType(v, v % 3);
    }
    for (int r = 0; r < iRows; ++r) {
        ASSERT_TRUE(p->AddRow());
        // The call takes no row index and fills the row just added. Row 1 of variable 2 gets 1 *
        // 10 + 2 = 12, the value the round trip looks for.
        for (int v = 0; v < iVariables; ++v) ASSERT_TRUE(p->SetVariableValue(v, static_cast<float>(r * 10 + v)));
    }
}

} // namespace

TEST(QMOQMF2DPlotDataBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    for (wchar_t c : {L' ', L'\t', L';'}) {
        // The block has no parser of its own; WriteBlocks lends it the writer for each call, so
        // one block serves all three forms.
        QMF2DPlotDataBlock block(nullptr, 1);
        block.SetName(Q("table"));
        block.SetSeparator(c);
        Fill(&block, 3, 2);
        for (int iForm = 0; iForm < 3; ++iForm) {
            // The trace number holds both loops: ';' is 59, so its forms show as 590 (ASCII), 591
            // (binary) and 592 (compressed).
            SCOPED_TRACE(static_cast<int>(c) * 10 + iForm);
            bool bWritten = false;
            const std::string s = WriteBlocks(dir.Path("d.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
            ASSERT_TRUE(bWritten);
            if (iForm == 0 && c == L';') {
                EXPECT_NE(s.find("%SEPARATOR ;\n%VARIABLE_NAMES\nvar0;var1;var2\n%VARIABLE_TYPES\nNONE;TIME;STEP\n"
                                 "%DATA\n0.000000;1.000000;2.000000\n"),
                          std::string::npos)
                    << s;
            }
            ParsedFile f(s);
            ASSERT_TRUE(f.ok);
            auto* p = f.Get<QMF2DPlotDataBlock>(QMF_2DPLOTDATA, 1);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->GetNumItems(), 3);
            ASSERT_TRUE(p->ReadBlock());
            EXPECT_EQ(Text(p->GetName()), "table");
            EXPECT_EQ(p->GetNumRows(), 2);
            ASSERT_EQ(p->GetVariableNames().size(), 3u);
            EXPECT_EQ(Text(p->GetVariableNames()[2]), "var2");
            EXPECT_EQ(p->GetVariableTypes(), (std::vector<int>{0, 1, 2}));
            EXPECT_EQ((*p->GetVariableValueArray(2))[1], 12.0f);
        }
    }
}

TEST(QMOQMF2DPlotDataBlock, AsciiFields)
{
    ParsedFile f("*QMF-1.00\n*2DPLOTDATA 1\n%SEPARATOR ,\n%VARIABLE_NAMES\n\"a,b\",c\n%VARIABLE_UNITS\nm,s\n"
                 "%VARIABLE_TYPES\ntime,x\n%DATA\n1,2\n3,4\n");
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMF2DPlotDataBlock>(QMF_2DPLOTDATA, 1);
    EXPECT_EQ(p->GetNumItems(), 2);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(Text(p->GetVariableNames()[0]), "a,b");
    EXPECT_EQ(Text(p->GetVariableUnits()[1]), "s");
    // Type names are matched without regard to case, and an unknown one such as "x" becomes 0.
    EXPECT_EQ(p->GetVariableTypes(), (std::vector<int>{1, 0}));
    EXPECT_EQ((*p->GetVariableValueArray(1))[1], 4.0f);
    struct Case {
        const char* body;
        bool bParses;
        const char* message;
    };
    const Case aCases[] = {
        {"%SEPARATOR ab\n", false, "Illegal separator specified"},
        // A value without room (rows span lines, but three values make one row).
        {"%VARIABLE_NAMES\na b\n%DATA\n1\n", true, "Illegal 2D plot line:\n'1"},
        {"%VARIABLE_NAMES\na b\n%DATA\n1\n2 3\n", true, "Illegal 2D plot line:\n'2 3"},
        {"%DATA\n1\n", true, "No data"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        // The log must exist before the file object, whose constructor already parses and may log
        // the message.
        QMFLog log;
        ParsedFile g(std::string("*QMF-1.00\n*2DPLOTDATA 1\n") + c.body);
        EXPECT_EQ(g.ok, c.bParses);
        if (c.bParses) {
            EXPECT_FALSE(g.Get<QMF2DPlotDataBlock>(QMF_2DPLOTDATA, 1)->ReadBlock());
        }
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
}

TEST(QMOQMF2DPlotDataBlock, LongLinesStayWithinALineRead)
{
    TempDir dir;
    QMF2DPlotDataBlock block(nullptr, 1);
    // The names var0 to var1199 have 7290 characters and need 1199 separators, 8489 in all, so
    // they cannot share one line within the limit checked below.
    Fill(&block, 1200, 2);
    bool bWritten = false;
    const std::string s = WriteBlocks(dir.Path("l.qmf"), false, false, {&block}, &bWritten);
    ASSERT_TRUE(bWritten);
    size_t uLongest = 0;
    for (size_t uAt = 0, uEnd; (uEnd = s.find('\n', uAt)) != std::string::npos; uAt = uEnd + 1)
        uLongest = std::max(uLongest, uEnd - uAt);
    EXPECT_LE(uLongest, 8190u);
    // The lower bound shows that lines are filled close to the limit, so the upper one is really
    // put to the test.
    EXPECT_GT(uLongest, 8000u);
    ParsedFile f(s);
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMF2DPlotDataBlock>(QMF_2DPLOTDATA, 1);
    EXPECT_EQ(p->GetNumItems(), 1200);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ((*p->GetVariableValueArray(1199))[1], 1209.0f);
}

TEST(QMOQMF2DPlotDataBlock, Refusals)
{
    TempDir dir;
    QMF2DPlotDataBlock none(nullptr, 1);
    ExpectWriteRefused(dir.Path("n.qmf"), &none, false, "No series in block");
    QMF2DPlotDataBlock uneven(nullptr, 1);
    Fill(&uneven, 2, 1);
    QMFloatArray af;
    af.Append(1.0f);
    af.Append(2.0f);
    {
        QMFLog log;
        // Two values are offered to a table of one row.
        EXPECT_FALSE(uneven.SetAllVariableValues(0, af));
        EXPECT_TRUE(log.Has("Inconsistent data")) << log.All();
    }
    QMF2DPlotDataBlock empty(nullptr, 1);
    empty.SetNumVariables(1);
    // Without AddRow there is no row that could take the value.
    EXPECT_FALSE(empty.SetVariableValue(0, 1.0f));
    // Variables x rows beyond the section.
    QMFLog log;
    std::string sName(80, '\0');
    Bytes b;
    // The header size 96 is 8 for the two size fields, 80 for the name and 4 each for 1 variable
    // and 1000000 rows. The data section has 84 bytes, a name and a type, where the values alone
    // would need 4000000. The counts stand in the header, so the parse pass already refuses them.
    b.Header().Int(1034).Int(1).Int(96).Int(84).Raw(sName).Int(1).Int(1000000).Raw(sName).Int(0).Int(-999);
    ParsedFile f(b.str());
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(log.Has("Item count exceeds the data section.")) << log.All();
}

} // namespace test_QMOQMF2DPlotDataBlock
