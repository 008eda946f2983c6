// The 2D plot series block: round trips in every form (a series without
// points included), the series rule of both passes, the data line checks,
// binary counts and the write refusals.

#include "QMOQMF2DPlotSeriesBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMF2DPlotSeriesBlock {

using namespace qmftest;

// Sends plot series through writer and parser in ASCII, binary and compressed form and then checks
// hand-made text and bytes against the rules of the format. Names, axis settings and the number of
// series are available after the parse pass; points are checked only after ReadBlock. The forms do
// not keep the same things, so some expected values depend on the form. The refusal cases differ
// in where they fail: while parsing, while reading or before anything is written.
TEST(QMOQMF2DPlotSeriesBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    QMF2DPlotSeriesBlock block(nullptr, 1);
    block.SetName(Q("force"));
    block.SetXAxisName(Q("t"));
    block.m_fYAxisMax = 5;
    // A limit and its automatic flag are separate members, so setting the maximum to 5 above
    // leaves the flag to be cleared by hand.
    block.m_bAutoYAxisMax = false;
    ASSERT_TRUE(block.SetNumSeries(3));
    block.SetSeriesName(0, Q("empty"));
    block.SetSeriesColor(0, QMFloatColor(0, 0, 1));
    block.SetSeriesName(1, Q("a"));
    block.SetSeriesUnit(1, Q("N"));
    block.AddPoint(1, 0, 1);
    block.AddPoint(1, 0.5f, 2);
    block.SetSeriesName(2, Q("b"));
    block.SetSeriesColor(2, QMFloatColor(1, 0, 0));
    block.AddPoint(2, 1, -1);
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("p.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (iForm == 1) {
            // The file header takes 16 bytes and the block's type and ID 8 more, so the header
            // size stands at 24. Its value is 8 for the size fields, 3 * 80 for names, 6 * 4 for
            // floats and 4 for the series count. A compressed file has a longer file header, hence
            // the check in one form only.
            EXPECT_EQ(s.substr(24, 4), Bytes().Int(276).str());
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMF2DPlotSeriesBlock>(QMF_2DPLOTSERIES, 1);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetNumItems(), 3);
        EXPECT_EQ(Text(p->GetName()), "force");
        EXPECT_EQ(Text(p->GetXAxisName()), "t");
        EXPECT_EQ(p->m_fYAxisMax, 5.0f);
        // Flags are not stored in binary.
        EXPECT_EQ(p->m_bAutoYAxisMax, iForm > 0);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetNumPoints(0), 0);
        EXPECT_EQ(Text(p->GetSeriesName(0)), "empty");
        EXPECT_EQ(p->GetSeriesColor(0), QMFloatColor(0, 0, 1));
        EXPECT_EQ(p->GetNumPoints(1), 2);
        EXPECT_EQ((*p->GetYValues(1))[1], 2.0f);
        // Units are lost in binary.
        EXPECT_EQ(Text(p->GetSeriesUnit(1)), iForm == 0 ? "N" : "");
        EXPECT_EQ(Text(p->GetSeriesName(2)), "b");
        EXPECT_EQ(p->GetSeriesColor(2), QMFloatColor(1, 0, 0));
        // A series that was given no colour reports -1 in each component, while an index out of
        // range, as in the next line, reports white.
        EXPECT_EQ(p->GetSeriesColor(1), QMFloatColor(-1, -1, -1));
        EXPECT_EQ(p->GetSeriesColor(-1), QMFloatColor(1, 1, 1));
        EXPECT_EQ((*p->GetXValues(2))[0], 1.0f);
    }
}

TEST(QMOQMF2DPlotSeriesBlock, AsciiSeriesRule)
{
    struct Case {
        const char* body;
        std::vector<int> points;
    };
    // Points before the first %SERIES open a series by themselves, and each %SERIES then starts
    // another, even if it stays empty. The number after it is no index: 7 and 9 give series 0 and
    // 1. In the last case the leading point and two directives make three series.
    const Case aCases[] = {
        {"1 2\n3 4\n5 6\n", {3}},
        {"%SERIES 1\n1 2\n3 4\n%SERIES 2\n5 6\n", {2, 1}},
        {"%SERIES 7\n%SERIES 9\n%SERIES_NAME \"b\"\n5 6\n", {0, 1}},
        {"1 2\n%SERIES\n%SERIES\n3 4\n", {1, 0, 1}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.body);
        ParsedFile f(std::string("*QMF-1.00\n*2DPLOTSERIES 1\n") + c.body);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMF2DPlotSeriesBlock>(QMF_2DPLOTSERIES, 1);
        // This count comes from the parse pass; the points checked after ReadBlock show that the
        // read pass divides the lines the same way.
        ASSERT_EQ(p->GetNumItems(), static_cast<int>(c.points.size()));
        ASSERT_TRUE(p->ReadBlock());
        for (size_t k = 0; k < c.points.size(); ++k) EXPECT_EQ(p->GetNumPoints(static_cast<int>(k)), c.points[k]);
    }
    // "x,y" passes the parse pass; the read scans y as not given.
    ParsedFile f("*QMF-1.00\n*2DPLOTSERIES 1\n%XAXIS_MIN -2\n1.0,2.0\n");
    auto* p = f.Get<QMF2DPlotSeriesBlock>(QMF_2DPLOTSERIES, 1);
    ASSERT_TRUE(p && p->ReadBlock());
    EXPECT_EQ((*p->GetXValues(0))[0], 1.0f);
    EXPECT_EQ((*p->GetYValues(0))[0], FLT_MAX);
    // Giving %XAXIS_MIN in the text also switches the automatic minimum off.
    EXPECT_FALSE(p->m_bAutoXAxisMin);
    EXPECT_EQ(p->m_fXAxisMin, -2.0f);
    for (const char* psz : {"1 2 3\n", "%COLOR\n"}) {
        QMFLog log;
        ParsedFile g(std::string("*QMF-1.00\n*2DPLOTSERIES 1\n") + psz);
        EXPECT_FALSE(g.ok);
        EXPECT_TRUE(log.Has(*psz == '%' ? "Illegal directive found." : "2 values (x y) must be specified on each line."))
            << log.All();
    }
}

TEST(QMOQMF2DPlotSeriesBlock, BinaryCountsAndRefusals)
{
    std::string sName("n");
    sName.resize(80, '\0');
    for (int iPoints : {1000000, -1}) {
        QMFLog log;
        Bytes data;
        // One point of 8 bytes follows a count that claims 1000000 or -1. The count lies in the
        // data section, so the parse pass succeeds and ReadBlock has to refuse it.
        data.Raw(sName).Float(1).Float(1).Float(1).Int(iPoints).Float(0).Float(0);
        Bytes b;
        b.Header().Int(1016).Int(1).Int(276).Int(static_cast<int>(data.size())).Raw(sName).Raw(sName).Raw(sName);
        for (int i = 0; i < 6; ++i) b.Float(0);
        ParsedFile f(b.Int(1).Raw(data.str()).Int(-999).str());
        ASSERT_TRUE(f.ok);
        EXPECT_FALSE(f.Get<QMF2DPlotSeriesBlock>(QMF_2DPLOTSERIES, 1)->ReadBlock());
        EXPECT_TRUE(log.Has(iPoints < 0 ? "Illegal item count found." : "Item count exceeds the data section."))
            << log.All();
    }
    TempDir dir;
    QMF2DPlotSeriesBlock none(nullptr, 1);
    ExpectWriteRefused(dir.Path("n.qmf"), &none, true, "No series in block");
    QMF2DPlotSeriesBlock uneven(nullptr, 1);
    uneven.SetNumSeries(1);
    QMFloatArray afX, afY;
    afX.Append(1.0f);
    afX.Append(2.0f);
    afY.Append(1.0f);
    // The setter accepts two x values with one y value; the mismatch is refused only on writing,
    // in both forms.
    ASSERT_TRUE(uneven.SetSeriesValues(0, afX, afY));
    for (bool bBinary : {false, true})
        ExpectWriteRefused(dir.Path("u.qmf"), &uneven, bBinary, "Series with unequal numbers of x and y values.");
}

} // namespace test_QMOQMF2DPlotSeriesBlock
