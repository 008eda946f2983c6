// The 2D plot series block: parse, read and write in both encodings.

#include "QMOQMF2DPlotSeriesBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>
#include <cwchar>

// Moves one 2D plot between a file and memory in two passes. ParseBlock notes the file position,
// takes the plot and axis data and counts the series, leaving the points alone; ReadBlock returns
// to that position, sizes the per-series vectors from the count and fills them. Callers can also
// fill the vectors through the setters once SetNumSeries has sized them, and WriteBlock writes the
// result as text or binary, whichever the parser's file is. ReleaseData empties the point vectors
// but keeps the count, so index checks look at both.
QMF_REGISTER_BLOCK_CLASS(QMF2DPlotSeriesBlock, QMF_2DPLOTSERIES)

namespace {

// Two 4-byte integers, three 80-byte names, six 4-byte floats and the 4-byte series count: 8 + 240
// + 24 + 4 = 276.
const int QMF_2DPLOT_HEADER_SIZE = 276;
// A series without points: 80-byte name, colour, point count.
const int QMF_2DPLOT_SERIES_BYTES = 96;
const QMFloatColor QMF_2DPLOT_NO_COLOR(-1.0f, -1.0f, -1.0f);

} // namespace

// All axis values start as automatic, so an ASCII write leaves out their lines until the matching
// flag is cleared.
QMF2DPlotSeriesBlock::QMF2DPlotSeriesBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID),
      m_fXAxisMin(0), m_fXAxisMax(0), m_fXAxisUnit(0), m_fYAxisMin(0), m_fYAxisMax(0), m_fYAxisUnit(0),
      m_bAutoXAxisMin(true), m_bAutoXAxisMax(true), m_bAutoXAxisUnit(true), m_bAutoYAxisMin(true),
      m_bAutoYAxisMax(true), m_bAutoYAxisUnit(true), m_iNumSeries(0)
{
    m_blockType = QMF_2DPLOTSERIES;
}

// The series count stays because ReadBlock needs it to size the vectors again, and clearing
// m_bRead makes the next ReadBlock go back to the file instead of returning at once. Pointers
// obtained from GetXValues or GetYValues are invalid afterwards.
void QMF2DPlotSeriesBlock::ReleaseData()
{
    m_afXValues.clear();
    m_afYValues.clear();
    m_seriesColors.clear();
    m_bRead = false;
}

// Between ReleaseData and the next read the count is still positive while the vectors are empty,
// so the count alone does not make an index usable. A bad index asserts and also returns false,
// and the callers act on that result.
bool QMF2DPlotSeriesBlock::InSeries(int iSeries) const
{
    const bool bIn = (iSeries >= 0) && (iSeries < m_iNumSeries) && iSeries < static_cast<int>(m_afXValues.size());
    QDL_ASSERT_EXPR(bIn, "(iSeriesIndex >= 0) && (iSeriesIndex < m_iNumSeries)");
    return bIn;
}

// Discards what the series held before: points and colours go first, then each series gets empty
// arrays, the unset colour and blank texts. It must therefore run before the per-series setters,
// which reject indices beyond the sized vectors.
bool QMF2DPlotSeriesBlock::SetNumSeries(int n)
{
    m_iNumSeries = n;
    ReleaseData();
    if (n < 1) return true;
    const size_t u = static_cast<size_t>(n);
    m_afXValues.assign(u, QMFloatArray());
    m_afYValues.assign(u, QMFloatArray());
    m_seriesColors.assign(u, QMF_2DPLOT_NO_COLOR);
    m_aSeriesNames.assign(u, QMString(L""));
    m_aSeriesUnits.assign(u, QMString(L""));
    return true;
}

// Checked against the name vector itself and not through InSeries, since names outlive ReleaseData
// and can still be changed while no points are loaded.
void QMF2DPlotSeriesBlock::SetSeriesName(int iSeriesIndex, const QMString& s)
{
    const bool bIn = (iSeriesIndex >= 0) && (iSeriesIndex < static_cast<int>(m_aSeriesNames.size()));
    QDL_ASSERT_EXPR(bIn, "(iSeriesIndex >= 0) && (iSeriesIndex < m_aSeriesNames.GetNumItems())");
    if (bIn) m_aSeriesNames[static_cast<size_t>(iSeriesIndex)] = s;
}

void QMF2DPlotSeriesBlock::SetSeriesUnit(int iSeriesIndex, const QMString& s)
{
    const bool bIn = (iSeriesIndex >= 0) && (iSeriesIndex < static_cast<int>(m_aSeriesUnits.size()));
    QDL_ASSERT_EXPR(bIn, "(iSeriesIndex >= 0) && (iSeriesIndex < m_aSeriesUnits.GetNumItems())");
    if (bIn) m_aSeriesUnits[static_cast<size_t>(iSeriesIndex)] = s;
}

void QMF2DPlotSeriesBlock::SetSeriesColor(int iSeriesIndex, const QMFloatColor& color)
{
    if (InSeries(iSeriesIndex)) m_seriesColors[static_cast<size_t>(iSeriesIndex)] = color;
}

// Tests the range itself instead of calling InSeries, so asking for a colour after ReleaseData
// gives white without an assertion.
QMFloatColor QMF2DPlotSeriesBlock::GetSeriesColor(int iSeries) const
{
    if (iSeries < 0 || iSeries >= m_iNumSeries || iSeries >= static_cast<int>(m_seriesColors.size()))
        return QMFloatColor(1.0f, 1.0f, 1.0f);
    return m_seriesColors[static_cast<size_t>(iSeries)];
}

// Appending to both arrays keeps their counts equal, which WriteBlock demands.
void QMF2DPlotSeriesBlock::AddPoint(int iSeriesIndex, float x, float y)
{
    if (!InSeries(iSeriesIndex)) return;
    m_afXValues[static_cast<size_t>(iSeriesIndex)].Append(x);
    m_afYValues[static_cast<size_t>(iSeriesIndex)].Append(y);
}

// The two counts are not compared here; a mismatch only shows when WriteBlock refuses the block.
bool QMF2DPlotSeriesBlock::SetSeriesValues(int iSeriesIndex, const QMFloatArray& afX, const QMFloatArray& afY)
{
    if (!InSeries(iSeriesIndex)) return false;
    m_afXValues[static_cast<size_t>(iSeriesIndex)] = afX;
    m_afYValues[static_cast<size_t>(iSeriesIndex)] = afY;
    return true;
}

int QMF2DPlotSeriesBlock::GetNumPoints(int iSeries) const
{
    // The empty test comes first so that a released block reports 0 points without reaching the
    // assertion in InSeries.
    if (m_afXValues.empty() || !InSeries(iSeries)) return 0;
    return m_afXValues[static_cast<size_t>(iSeries)].GetNumItems();
}

bool QMF2DPlotSeriesBlock::GetSeriesValues(int iSeries, QMFloatArray* pfXValues, QMFloatArray* pfYValues) const
{
    QDL_ASSERT(pfXValues && pfYValues);
    if (!pfXValues || !pfYValues || m_afXValues.empty() || !InSeries(iSeries)) return false;
    *pfXValues = m_afXValues[static_cast<size_t>(iSeries)];
    *pfYValues = m_afYValues[static_cast<size_t>(iSeries)];
    return true;
}

// The pointer leads into the vector's own element and lasts only until SetNumSeries or ReleaseData
// runs, which includes a new parse or read.
const QMFloatArray* QMF2DPlotSeriesBlock::GetXValues(int iSeries) const
{
    return InSeries(iSeries) ? &m_afXValues[static_cast<size_t>(iSeries)] : nullptr;
}

const QMFloatArray* QMF2DPlotSeriesBlock::GetYValues(int iSeries) const
{
    return InSeries(iSeries) ? &m_afYValues[static_cast<size_t>(iSeries)] : nullptr;
}

// Both passes start with one series already open, so a leading "%SERIES" merely names that one.
// For "%SERIES 1", points, "%SERIES 2" the first call returns false and the second true, giving 2
// series. If points come before the first "%SERIES", they belong to series 0 and that line opens
// series 1. The number after the keyword plays no part.
bool QMF2DPlotSeriesBlock::OpensSeries(bool* pbFirstSeen, bool bPointSeen) const
{
    const bool bOpens = *pbFirstSeen || bPointSeen;
    *pbFirstSeen = true;
    return bOpens;
}

// ---------------------------------------------------------------------------
// Parse

bool QMF2DPlotSeriesBlock::ParseBlock()
{
    if (!m_pParser || !SaveFilePosition()) return false;
    // Points from an earlier read are dropped, so that a later ReadBlock fills the vectors
    // according to the new count.
    ReleaseData();
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

// Takes the plot-wide values and checks the form of the lines, but stores nothing per series:
// those vectors are not sized until ReadBlock. ReadAscii walks the same lines again and must open
// series by the same rule, or points would land in the wrong series.
bool QMF2DPlotSeriesBlock::ParseAscii()
{
    struct Axis {
        const wchar_t* pszKeyword;
        float* pfValue;
        bool* pbAuto;
    };
    // Ties each keyword to the member and flag it sets, so one loop serves all six axis
    // directives.
    const Axis aAxes[] = {{L"%XAXIS_MIN", &m_fXAxisMin, &m_bAutoXAxisMin},
                          {L"%XAXIS_MAX", &m_fXAxisMax, &m_bAutoXAxisMax},
                          {L"%XAXIS_UNIT", &m_fXAxisUnit, &m_bAutoXAxisUnit},
                          {L"%YAXIS_MIN", &m_fYAxisMin, &m_bAutoYAxisMin},
                          {L"%YAXIS_MAX", &m_fYAxisMax, &m_bAutoYAxisMax},
                          {L"%YAXIS_UNIT", &m_fYAxisUnit, &m_bAutoYAxisUnit}};
    // Starts at 1 because points may appear without any "%SERIES" line; a block with no such line
    // counts as one series.
    int iNumSeries = 1;
    bool bFirstSeen = false;
    bool bPointSeen = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            bool bAxis = false;
            for (const Axis& a : aAxes) {
                if (sKeyword == a.pszKeyword) {
                    *a.pfValue = sWords.GetNextWord().AsFloat(0.0f);
                    *a.pbAuto = false;
                    bAxis = true;
                }
            }
            // Left empty on purpose: the loop above has stored the value, and this branch keeps
            // the axis keywords from reaching the illegal directive error.
            if (bAxis) {
            } else if (sKeyword == L"%NAME") {
                m_sName = GetQuotedString(sLine);
            } else if (sKeyword == L"%XAXIS_NAME") {
                m_sXAxisName = GetQuotedString(sLine);
            } else if (sKeyword == L"%YAXIS_NAME") {
                m_sYAxisName = GetQuotedString(sLine);
            } else if (sKeyword == L"%SERIES") {
                if (OpensSeries(&bFirstSeen, bPointSeen)) {
                    // Stops before the increment could overflow the int.
                    if (iNumSeries == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
                    ++iNumSeries;
                }
            } else if (sKeyword != L"%SERIES_NAME" && sKeyword != L"%SERIES_UNIT" && sKeyword != L"%SERIES_COLOR") {
                return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
            }
        } else {
            // Only the number of words is tested here; converting them to numbers is left to
            // ReadAscii.
            if (sLine.GetNumWords() != 2)
                return ReportError(QMString(L"2 values (x y) must be specified on each line."), QDL_CODE_LOCATION);
            bPointSeen = true;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The loop ends at an empty line or at one starting with '*'. The latter belongs to the next
    // block and is handed back for whoever reads on.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_iNumSeries = iNumSeries;
    return true;
}

// Header fields go into locals first, so a header that breaks off leaves the names and axis values
// as they were. The series count is stored last, after its check.
bool QMF2DPlotSeriesBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumSeries = 0;
    QMString asNames[3];
    float afAxes[6] = {};
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_2DPLOT_HEADER_SIZE)) return false;
    for (QMString& s : asNames)
        if (!m_pParser->ReadC80AsString(&s)) return false;
    for (float& f : afAxes)
        if (!m_pParser->ReadOneFloat(&f)) return false;
    // Bytes by which the header exceeds the 276 known ones are skipped, so that the data section
    // is met at its start.
    if (!m_pParser->ReadOneInt(&iNumSeries) || !m_pParser->SkipBytes(iHeaderSize - QMF_2DPLOT_HEADER_SIZE)) return false;
    for (QMString& s : asNames) s.Trim();
    m_sName = asNames[0];
    m_sXAxisName = asNames[1];
    m_sYAxisName = asNames[2];
    m_fXAxisMin = afAxes[0];
    m_fXAxisMax = afAxes[1];
    m_fXAxisUnit = afAxes[2];
    m_fYAxisMin = afAxes[3];
    m_fYAxisMax = afAxes[4];
    m_fYAxisUnit = afAxes[5];
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // Each series takes at least 96 bytes, so the section size bounds a believable count: 960
    // bytes can hold no more than 10 series.
    if (!ValidateItemCount(iNumSeries, QMF_2DPLOT_SERIES_BYTES, llSectionBytes)) return false;
    m_iNumSeries = iNumSeries;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMF2DPlotSeriesBlock::ReadBlock()
{
    // A block already in memory is not read twice; ReleaseData is what allows another read.
    // ParseBlock must have run before, since it supplies both the file position and the count.
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (m_iNumSeries < 1) return ReportError(QMString(L"Error allocating memory"), QDL_CODE_LOCATION);
    const int n = m_iNumSeries;
    // Uses a copy of the count because SetNumSeries assigns the member and clears everything held
    // per series, names and units included.
    SetNumSeries(n);
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadBinary())) {
        // A failed read may have filled some series already; they are dropped so that no partial
        // plot remains.
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

// Second pass over the lines ParseAscii accepted. Name, unit, colour and point lines go to the
// series open at that moment, so those ahead of the first "%SERIES" belong to series 0. Plot and
// axis directives are passed over, as the parse pass has stored them.
bool QMF2DPlotSeriesBlock::ReadAscii()
{
    size_t iSeries = 0;
    bool bFirstSeen = false;
    bool bPointSeen = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%SERIES") {
                // Never past the series the parse pass counted.
                if (OpensSeries(&bFirstSeen, bPointSeen) && iSeries + 1 < m_afXValues.size()) ++iSeries;
            } else if (sKeyword == L"%SERIES_NAME") {
                m_aSeriesNames[iSeries] = GetQuotedString(sLine);
            } else if (sKeyword == L"%SERIES_UNIT") {
                m_aSeriesUnits[iSeries] = GetQuotedString(sLine);
            } else if (sKeyword == L"%SERIES_COLOR") {
                QMFloatColor& c = m_seriesColors[iSeries];
                c.r = sWords.GetNextWord().AsFloat(0.0f);
                c.g = sWords.GetNextWord().AsFloat(0.0f);
                c.b = sWords.GetNextWord().AsFloat(0.0f);
            }
        } else {
            float x = FLT_MAX;
            float y = FLT_MAX;
            // A word that is not a number leaves FLT_MAX in place: "1 abc" gives x = 1 and y =
            // FLT_MAX, and the point is still appended, so both arrays stay equally long.
            std::swscanf(sLine.CStr(), L"%f %f", &x, &y);
            m_afXValues[iSeries].Append(x);
            m_afYValues[iSeries].Append(y);
            bPointSeen = true;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMF2DPlotSeriesBlock::ReadBinary()
{
    return ReadInDataSection([this] {
        for (size_t k = 0; k < m_afXValues.size(); ++k) {
            QMFloatColor& c = m_seriesColors[k];
            int iNumPoints = 0;
            if (!m_pParser->ReadC80AsString(&m_aSeriesNames[k]) || !m_pParser->ReadOneFloat(&c.r) ||
                !m_pParser->ReadOneFloat(&c.g) || !m_pParser->ReadOneFloat(&c.b) ||
                !m_pParser->ReadOneInt(&iNumPoints))
                return false;
            // The count comes from the file, so it is checked at 8 bytes a point against the bytes
            // left before any memory is allocated for it.
            if (!ValidateItemCount(iNumPoints, 8, m_pParser->GetBytesLeft())) return false;
            QMFloatArray& afX = m_afXValues[k];
            QMFloatArray& afY = m_afYValues[k];
            // A series without points is valid and keeps its empty arrays.
            if (iNumPoints > 0) {
                afX.Alloc(iNumPoints, -1, true);
                afY.Alloc(iNumPoints, -1, true);
            }
            for (int i = 0; i < iNumPoints; ++i)
                if (!m_pParser->ReadOneFloat(&afX[i]) || !m_pParser->ReadOneFloat(&afY[i])) return false;
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// Write

bool QMF2DPlotSeriesBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // All checks come before the first output, so a refused block leaves nothing half written in
    // the file. A block that was parsed but not read is refused here too, as its vectors are
    // empty.
    if (m_iNumSeries <= 0 || m_afXValues.size() < static_cast<size_t>(m_iNumSeries))
        return ReportError(QMString(L"No series in block"), QDL_CODE_LOCATION);
    for (int k = 0; k < m_iNumSeries; ++k)
        if (m_afXValues[k].GetNumItems() != m_afYValues[k].GetNumItems())
            return ReportError(QMString(L"Series with unequal numbers of x and y values."), QDL_CODE_LOCATION);
    const bool bAscii = m_pParser->IsAsciiFile();
    if (!bAscii) {
        std::int64_t llBytes = 0;
        // Summed in 64 bits and checked here because WriteBinary narrows the same sum to int. A
        // series of 10 points adds 96 + 80 = 176 bytes.
        for (int k = 0; k < m_iNumSeries; ++k) llBytes += QMF_2DPLOT_SERIES_BYTES + 8 * static_cast<std::int64_t>(m_afXValues[k].GetNumItems());
        if (!ValidateDataSectionSize(llBytes)) return false;
    }
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary();
    if (!m_sName.IsBlank()) m_pParser->WriteLineFormatted(L"%%NAME \"%ls\"", m_sName.CStr());
    if (!m_sXAxisName.IsBlank()) m_pParser->WriteLineFormatted(L"%%XAXIS_NAME \"%ls\"", m_sXAxisName.CStr());
    if (!m_sYAxisName.IsBlank()) m_pParser->WriteLineFormatted(L"%%YAXIS_NAME \"%ls\"", m_sYAxisName.CStr());
    const struct {
        const wchar_t* pszFormat;
        float fValue;
        bool bAuto;
    } aAxes[] = {{L"%%XAXIS_MIN %f", m_fXAxisMin, m_bAutoXAxisMin},    {L"%%XAXIS_MAX %f", m_fXAxisMax, m_bAutoXAxisMax},
                 {L"%%XAXIS_UNIT %f", m_fXAxisUnit, m_bAutoXAxisUnit}, {L"%%YAXIS_MIN %f", m_fYAxisMin, m_bAutoYAxisMin},
                 {L"%%YAXIS_MAX %f", m_fYAxisMax, m_bAutoYAxisMax},    {L"%%YAXIS_UNIT %f", m_fYAxisUnit, m_bAutoYAxisUnit}};
    // Automatic values are left out, since a line in the file would clear the flag on the next
    // parse.
    for (const auto& a : aAxes)
        if (!a.bAuto) m_pParser->WriteLineFormatted(a.pszFormat, static_cast<double>(a.fValue));
    for (int k = 0; k < m_iNumSeries; ++k) {
        const size_t u = static_cast<size_t>(k);
        // Written for every series, even one without points: on reading, the first line opens
        // nothing and each later one opens a series, so the count comes back unchanged.
        m_pParser->WriteLineFormatted(L"%%SERIES %d", k + 1);
        if (u < m_aSeriesNames.size() && !m_aSeriesNames[u].IsBlank())
            m_pParser->WriteLineFormatted(L"%%SERIES_NAME \"%ls\"", m_aSeriesNames[u].CStr());
        if (u < m_aSeriesUnits.size() && !m_aSeriesUnits[u].IsBlank())
            m_pParser->WriteLineFormatted(L"%%SERIES_UNIT \"%ls\"", m_aSeriesUnits[u].CStr());
        if (u < m_seriesColors.size()) {
            const QMFloatColor& c = m_seriesColors[u];
            m_pParser->WriteLineFormatted(L"%%SERIES_COLOR %f %f %f", static_cast<double>(c.r),
                                          static_cast<double>(c.g), static_cast<double>(c.b));
        }
        const QMFloatArray& afX = m_afXValues[u];
        const QMFloatArray& afY = m_afYValues[u];
        for (int i = 0; i < afX.GetNumItems(); ++i)
            m_pParser->WriteLineFormatted(L"%f %f", static_cast<double>(afX[i]), static_cast<double>(afY[i]));
    }
    return WriteBlockEnd();
}

// Relies on WriteBlock having checked the counts and the total size. The data section is put
// together first because the header, which precedes it in the file, must carry the stored size
// that only FinishWriteDataBlock reports.
bool QMF2DPlotSeriesBlock::WriteBinary()
{
    std::int64_t llBytes = 0;
    for (int k = 0; k < m_iNumSeries; ++k) llBytes += QMF_2DPLOT_SERIES_BYTES + 8 * static_cast<std::int64_t>(m_afXValues[k].GetNumItems());
    m_pParser->StartWriteDataBlock(static_cast<int>(llBytes));
    bool bOk = true;
    for (int k = 0; bOk && k < m_iNumSeries; ++k) {
        const size_t u = static_cast<size_t>(k);
        const QMFloatColor c = u < m_seriesColors.size() ? m_seriesColors[u] : QMF_2DPLOT_NO_COLOR;
        const QMString sName = u < m_aSeriesNames.size() ? m_aSeriesNames[u] : QMString(L"");
        const QMFloatArray& afX = m_afXValues[u];
        const QMFloatArray& afY = m_afYValues[u];
        bOk = m_pParser->WriteC80(sName, QMF_C80_NAME_BYTES) && m_pParser->Write(c.r) && m_pParser->Write(c.g) &&
              m_pParser->Write(c.b) && m_pParser->Write(afX.GetNumItems());
        for (int i = 0; bOk && i < afX.GetNumItems(); ++i) bOk = m_pParser->Write(afX[i]) && m_pParser->Write(afY[i]);
    }
    int iStoredSize = 0;
    // Finishing stands before the bOk test so that the data block is closed even when one of the
    // writes failed.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The order must match ParseBinary field by field: sizes, three names, six axis floats, series
    // count.
    bool bHeader = m_pParser->Write(QMF_2DPLOT_HEADER_SIZE) && m_pParser->Write(iStoredSize) &&
                   m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) && m_pParser->WriteC80(m_sXAxisName, QMF_C80_NAME_BYTES) &&
                   m_pParser->WriteC80(m_sYAxisName, QMF_C80_NAME_BYTES);
    for (float f : {m_fXAxisMin, m_fXAxisMax, m_fXAxisUnit, m_fYAxisMin, m_fYAxisMax, m_fYAxisUnit})
        bHeader = bHeader && m_pParser->Write(f);
    if (!bHeader || !m_pParser->Write(m_iNumSeries) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
