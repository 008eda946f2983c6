// The 2D plot data block: parse, read and write in both encodings.

#include "QMOQMF2DPlotDataBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>

// Holds a table of float columns, each with a name, a unit and a type code, and moves it between
// memory and a QMF file as text or binary. ParseBlock makes a first pass that remembers the
// position and only counts variables and rows; ReadBlock returns to that position and fills the
// columns from those counts. The setters work on the columns in memory, so SetNumVariables or
// ReadBlock must have created them first. WriteBlock demands columns of equal length before it
// writes anything. ReleaseData drops the values but keeps the counts, so that the block can be
// read again.
QMF_REGISTER_BLOCK_CLASS(QMF2DPlotDataBlock, QMF_2DPLOTDATA)

namespace {

// Two size ints, the 80-byte name and two count ints: 4 + 4 + 80 + 4 + 4.
const int QMF_2DPLOTDATA_HEADER_SIZE = 96;
// The characters a written line may hold before its line feed.
const int QMF_2DPLOTDATA_MAX_LINE = QMF_MAX_LINE_CHARS - 1;

// ReadAscii does the reverse, with 0 for a word other than TIME or STEP. A code such as 7 is thus
// written as NONE and comes back as 0.
const wchar_t* QMF2DPlotTypeWord(int iType) { return iType == 1 ? L"TIME" : iType == 2 ? L"STEP" : L"NONE"; }

} // namespace

QMF2DPlotDataBlock::QMF2DPlotDataBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_cSeparator(L' '), m_iNumVariables(0), m_iNumRows(0)
{
    m_blockType = QMF_2DPLOTDATA;
}

void QMF2DPlotDataBlock::ReleaseData()
{
    // m_iNumVariables and m_iNumRows stay as parsed, since ReadBlock needs them to size the
    // columns again.
    m_afValues.clear();
    m_bRead = false;
}

bool QMF2DPlotDataBlock::InRange(int iVariableIndex) const
{
    // The count alone is not enough: after ParseBlock finds 3 variables, m_iNumVariables is 3
    // while m_afValues is still empty, so index 0 must fail until ReadBlock has run.
    const bool bIn = (iVariableIndex >= 0) && (iVariableIndex < m_iNumVariables) &&
                     iVariableIndex < static_cast<int>(m_afValues.size());
    QDL_ASSERT_EXPR(bIn, "(iVariableIndex >= 0) && (iVariableIndex < m_iNumVariables)");
    return bIn;
}

// Taken from the first column, not from m_iNumRows, which only records what the parse counted and
// is not updated by the setters.
int QMF2DPlotDataBlock::GetNumRows() const { return m_afValues.empty() ? 0 : m_afValues[0].GetNumItems(); }

void QMF2DPlotDataBlock::GetVariableValues(int iVariableIndex, QMFloatArray* pafValues) const
{
    QDL_ASSERT(pafValues);
    if (pafValues && InRange(iVariableIndex)) *pafValues = m_afValues[static_cast<size_t>(iVariableIndex)];
}

const QMFloatArray* QMF2DPlotDataBlock::GetVariableValueArray(int iVariableIndex) const
{
    // The pointer leads into m_afValues, so it does not survive ReleaseData, SetNumVariables or a
    // new ReadBlock.
    return InRange(iVariableIndex) ? &m_afValues[static_cast<size_t>(iVariableIndex)] : nullptr;
}

bool QMF2DPlotDataBlock::SetNumVariables(int n)
{
    // Stored as given even below 1; all lists are then left empty, and WriteBlock reports such a
    // block as having no series.
    m_iNumVariables = n;
    m_afValues.clear();
    m_aVariableNames.clear();
    m_aVariableUnits.clear();
    m_aiVariableTypes.clear();
    if (n < 1) return true;
    const size_t u = static_cast<size_t>(n);
    m_afValues.assign(u, QMFloatArray());
    m_aVariableNames.assign(u, QMString(L""));
    m_aVariableUnits.assign(u, QMString(L""));
    m_aiVariableTypes.assign(u, 0);
    return true;
}

bool QMF2DPlotDataBlock::SetVariableName(int iVariableIndex, const QMString& s)
{
    // The name list can be shorter than the columns, because ReadAscii adds only as many names as
    // it finds. The same holds for units and types.
    if (!InRange(iVariableIndex) || static_cast<size_t>(iVariableIndex) >= m_aVariableNames.size()) return false;
    m_aVariableNames[static_cast<size_t>(iVariableIndex)] = s;
    return true;
}

bool QMF2DPlotDataBlock::SetVariableUnit(int iVariableIndex, const QMString& s)
{
    // ReadBinary leaves the unit list empty, as the binary layout carries none; this then gives
    // false until SetNumVariables has built the list.
    if (!InRange(iVariableIndex) || static_cast<size_t>(iVariableIndex) >= m_aVariableUnits.size()) return false;
    m_aVariableUnits[static_cast<size_t>(iVariableIndex)] = s;
    return true;
}

bool QMF2DPlotDataBlock::SetVariableType(int iVariableIndex, int iType)
{
    if (!InRange(iVariableIndex) || static_cast<size_t>(iVariableIndex) >= m_aiVariableTypes.size()) return false;
    m_aiVariableTypes[static_cast<size_t>(iVariableIndex)] = iType;
    return true;
}

bool QMF2DPlotDataBlock::SetNumRows(int n)
{
    for (QMFloatArray& af : m_afValues) {
        // The final true makes the n places count as items, which SetAllVariableValues compares
        // against. ReadBlock passes false and appends instead.
        if (n < 1) af.Free();
        else af.Alloc(n, -1, true);
    }
    return true;
}

bool QMF2DPlotDataBlock::AddRow()
{
    // Every column grows by one, which keeps the lengths equal. FLT_MAX stays in the row for a
    // variable that SetVariableValue does not fill.
    for (QMFloatArray& af : m_afValues) af.Append(FLT_MAX);
    return true;
}

bool QMF2DPlotDataBlock::SetVariableValue(int iVariableIndex, float fValue)
{
    if (!InRange(iVariableIndex)) return false;
    QMFloatArray& af = m_afValues[static_cast<size_t>(iVariableIndex)];
    if (af.GetNumItems() == 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Inconsistent data"));
        return false;
    }
    // Only the last row is reachable here, so the order is AddRow, then one call per variable,
    // then the next AddRow.
    af[af.GetNumItems() - 1] = fValue;
    return true;
}

bool QMF2DPlotDataBlock::SetAllVariableValues(int iVariableIndex, const QMFloatArray& afValues)
{
    if (!InRange(iVariableIndex)) return false;
    QMFloatArray& af = m_afValues[static_cast<size_t>(iVariableIndex)];
    // An array of another length would leave the columns uneven, which WriteBlock refuses. For 100
    // values call SetNumRows(100) first.
    if (af.GetNumItems() != afValues.GetNumItems()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Inconsistent data"));
        return false;
    }
    af = afValues;
    return true;
}

QMF2DPlotDataBlock::Section QMF2DPlotDataBlock::SectionOf(const QMString& sKeyword)
{
    if (sKeyword == L"%VARIABLE_NAMES") return NAMES;
    if (sKeyword == L"%VARIABLE_TYPES") return TYPES;
    if (sKeyword == L"%VARIABLE_UNITS") return UNITS;
    if (sKeyword == L"%DATA") return DATA;
    // %NAME and %SEPARATOR end up here too. ParseAscii handles them itself, and ReadAscii passes
    // over them without leaving the current section.
    return NO_SECTION;
}

// ---------------------------------------------------------------------------
// Parse

bool QMF2DPlotDataBlock::ParseBlock()
{
    if (!m_pParser || !SaveFilePosition()) return false;
    ReleaseData();
    // ParseAscii and ParseBinary set the counts only once they succeed, so without this a failed
    // parse would leave those of an earlier one.
    m_iNumVariables = 0;
    m_iNumRows = 0;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

bool QMF2DPlotDataBlock::ParseAscii()
{
    Section section = NO_SECTION;
    std::int64_t llVariables = 0;
    std::int64_t llFields = 0;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // An empty line or one beginning with '*' ends the block.
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%NAME") {
                m_sName = GetQuotedString(sLine);
            } else if (sKeyword == L"%SEPARATOR") {
                QMString sText = sWords.GetRemainder();
                sText.Trim();
                // The text has been trimmed, so a tab or blank could not stand for itself and is
                // spelled as a word. The lines below are counted with the separator in force at
                // that point, so the directive has to come before names and data.
                if (sText == L"TAB") m_cSeparator = L'\t';
                else if (sText == L"SPACE") m_cSeparator = L' ';
                else if (sText.Length() == 1) m_cSeparator = sText[0];
                else return ReportError(QMString(L"Illegal separator specified"), QDL_CODE_LOCATION);
            } else if (SectionOf(sKeyword) != NO_SECTION) {
                section = SectionOf(sKeyword);
            } else {
                QDL_LOG_WARNING(m_logger.p(), qdl::String("Unknown directive found."));
            }
        } else if (section == NAMES) {
            // Quotes are respected, so a quoted name that contains the separator counts once.
            llVariables += sLine.GetNumTokens(m_cSeparator, L'"', L'"');
        } else if (section == DATA) {
            // Fields are one more than the separators: "1 2 3" has two blanks and gives 3.
            llFields += sLine.CountChar(m_cSeparator) + 1;
        }
        if (llVariables > INT_MAX || llFields > INT_MAX)
            return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The line belongs to whatever follows, so it is handed back for the next reader.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_iNumVariables = static_cast<int>(llVariables);
    // Fields are counted, not lines, so wrapped rows come out right: 12 fields for 3 variables
    // make 4 rows. The result is an upper limit for ReadAscii, since a separator at the end of a
    // line adds a field here that holds no value there.
    m_iNumRows = llVariables > 0 ? static_cast<int>(llFields / llVariables) : 0;
    return true;
}

bool QMF2DPlotDataBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumVariables = 0;
    int iNumRows = 0;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_2DPLOTDATA_HEADER_SIZE)) return false;
    // Header bytes beyond the 96 known ones are skipped, which leaves the reader at the start of
    // the data section.
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iNumVariables) ||
        !m_pParser->ReadOneInt(&iNumRows) || !m_pParser->SkipBytes(iHeaderSize - QMF_2DPLOTDATA_HEADER_SIZE))
        return false;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // Names and types, then variables x rows floats.
    if (iNumRows < 0) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
    // The values may use only what names and types leave over. With 3 variables and 10 rows, names
    // and types take 3 * 84 = 252 bytes and the floats 120, so the section needs 372. The negative
    // row test comes first because with 0 variables the product would be 0 and hide it.
    if (!ValidateItemCount(iNumVariables, QMF_C80_BYTES + 4, llSectionBytes) ||
        !ValidateItemCount(static_cast<std::int64_t>(iNumVariables) * iNumRows, 4,
                           llSectionBytes - static_cast<std::int64_t>(iNumVariables) * (QMF_C80_BYTES + 4)))
        return false;
    // The members are set only after all checks, so a refused header does not reach ReadBlock.
    m_sName = sName;
    m_iNumVariables = iNumVariables;
    m_iNumRows = iNumRows;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMF2DPlotDataBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error finding block start"));
        return false;
    }
    if (m_iNumVariables <= 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("No data"));
        return false;
    }
    // The columns get room but no items; both readers append, so the item count of a column shows
    // how far it is filled.
    m_afValues.assign(static_cast<size_t>(m_iNumVariables), QMFloatArray());
    for (QMFloatArray& af : m_afValues)
        if (m_iNumRows > 0) af.Alloc(m_iNumRows, -1, false);
    // The readers append to these lists as well, so entries from an earlier read or from the
    // setters have to go first.
    m_aVariableNames.clear();
    m_aVariableUnits.clear();
    m_aiVariableTypes.clear();
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadBinary())) {
        // Half-filled columns are dropped and m_bRead stays false, so a later call starts over
        // from the saved position.
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

bool QMF2DPlotDataBlock::ReadAscii()
{
    const size_t uVariables = static_cast<size_t>(m_iNumVariables);
    Section section = NO_SECTION;
    // The column the next value goes to. It lives outside the line loop, so a row may continue on
    // the next line.
    size_t iVariable = 0;
    QMString sLastData(L"");
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const Section s = SectionOf(sWords.GetFirstWord());
            if (s != NO_SECTION) section = s;
        } else if (section != NO_SECTION) {
            QMString sTokens(sLine);
            bool bIllegal = false;
            // A field that is blank after trimming and quote removal ends the line; this is also
            // how the loop notices that the tokens have run out.
            for (QMString sField = sTokens.GetFirstToken(m_cSeparator, L'"', L'"');; 
                 sField = sTokens.GetNextToken(m_cSeparator, L'"', L'"')) {
                sField.Trim();
                sField.RemoveChar(L'"');
                if (sField.IsBlank()) break;
                // Names, units and types beyond the variable count fall through all branches and
                // are ignored, whereas a surplus data value is an error.
                if (section == NAMES && m_aVariableNames.size() < uVariables) {
                    m_aVariableNames.push_back(sField);
                } else if (section == UNITS && m_aVariableUnits.size() < uVariables) {
                    m_aVariableUnits.push_back(sField);
                } else if (section == TYPES && m_aiVariableTypes.size() < uVariables) {
                    sField.MakeUpper();
                    m_aiVariableTypes.push_back(sField == L"TIME" ? 1 : sField == L"STEP" ? 2 : 0);
                } else if (section == DATA) {
                    QMFloatArray& af = m_afValues[iVariable];
                    // With 2 variables and 3 rows the seventh value meets column 0 already holding
                    // 3 items and makes the line illegal.
                    if (af.GetNumItems() >= m_iNumRows) {
                        bIllegal = true;
                        break;
                    }
                    af.Add(sField.AsFloat(0.0f));
                    // Values are dealt out in turn: for 3 variables the columns run 0, 1, 2, 0 and
                    // so on.
                    iVariable = (iVariable + 1) % uVariables;
                }
            }
            // An incomplete last row shows only after the loop, so the line is kept for that
            // message.
            if (section == DATA) sLastData = sLine;
            if (bIllegal) return ReportIllegalLine(sLine);
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    // A row may span lines (the writer wraps long rows); the rows must be whole at the end.
    for (const QMFloatArray& af : m_afValues)
        if (af.GetNumItems() != GetNumRows()) return ReportIllegalLine(sLastData);
    return true;
}

bool QMF2DPlotDataBlock::ReportIllegalLine(const QMString& sLine)
{
    QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal 2D plot line:\n'") + sLine.ToQdlString() + qdl::String("'"));
    // The fixed result lets ReadAscii log and fail in one return statement.
    return false;
}

bool QMF2DPlotDataBlock::ReadBinary()
{
    // The lambda reads in the order WriteBinary writes: all names, all types, then the floats row
    // by row.
    return ReadInDataSection([this] {
        for (int i = 0; i < m_iNumVariables; ++i) {
            QMString sName;
            if (!m_pParser->ReadC80AsString(&sName)) return false;
            m_aVariableNames.push_back(sName);
        }
        for (int i = 0; i < m_iNumVariables; ++i) {
            int iType = 0;
            if (!m_pParser->ReadOneInt(&iType)) return false;
            m_aiVariableTypes.push_back(iType);
        }
        // Checked again against the bytes really left once names and types are consumed, before
        // the loops below trust the counts.
        if (!ValidateItemCount(static_cast<std::int64_t>(m_iNumVariables) * m_iNumRows, 4, m_pParser->GetBytesLeft()))
            return false;
        for (int r = 0; r < m_iNumRows; ++r) {
            // The file stores the values of one row side by side while memory keeps one array per
            // variable, so each pass adds one item to every column.
            for (QMFloatArray& af : m_afValues) {
                float f = 0;
                if (!m_pParser->ReadOneFloat(&f)) return false;
                af.Add(f);
            }
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// Write

void QMF2DPlotDataBlock::WriteFields(const std::vector<QMString>& asFields)
{
    QMString sLine(L"");
    // Tracks whether the line has a field, which its length cannot tell: after an empty first
    // field the next one still needs a separator.
    bool bEmpty = true;
    const QMString sSeparator = QMString::Format(L"%lc", static_cast<wint_t>(m_cSeparator));
    for (const QMString& sField : asFields) {
        // A line break takes the place of the separator, and the reader carries on with the next
        // column. A field too long for a line is not split but goes out on a line of its own,
        // which is why WriteBlock checks the name lengths first.
        if (!bEmpty && sLine.Length() + sSeparator.Length() + sField.Length() > QMF_2DPLOTDATA_MAX_LINE) {
            m_pParser->WriteLine(sLine);
            sLine = L"";
            bEmpty = true;
        }
        if (!bEmpty) sLine += sSeparator;
        sLine += sField;
        bEmpty = false;
    }
    if (!bEmpty) m_pParser->WriteLine(sLine);
}

bool QMF2DPlotDataBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // A negative count is clamped, as the cast to size_t would turn it into a huge number.
    const size_t uVariables = static_cast<size_t>(m_iNumVariables > 0 ? m_iNumVariables : 0);
    if (m_iNumVariables <= 0 || m_afValues.size() < uVariables)
        return ReportError(QMString(L"No series in block"), QDL_CODE_LOCATION);
    const int iNumRows = GetNumRows();
    for (size_t v = 0; v < uVariables; ++v)
        if (m_afValues[v].GetNumItems() != iNumRows)
            return ReportError(QMString(L"Variables with unequal numbers of values."), QDL_CODE_LOCATION);
    const bool bAscii = m_pParser->IsAsciiFile();
    if (bAscii) {
        // Runs before WriteBlockHeader, like the size check of the binary branch, so a refused
        // block leaves nothing in the file.
        for (const QMString& s : m_aVariableNames) {
            QMString sName(s);
            if (sName.Length() > QMF_2DPLOTDATA_MAX_LINE)
                return ReportError(QMString(L"Variable name too long for an ASCII line."), QDL_CODE_LOCATION);
        }
    } else if (!ValidateDataSectionSize(static_cast<std::int64_t>(uVariables) * (QMF_C80_BYTES + 4) +
                                        4 * static_cast<std::int64_t>(uVariables) * iNumRows)) {
        return false;
    }
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary();
    if (!m_sName.IsBlank()) m_pParser->WriteLineFormatted(L"%%NAME \"%ls\"", m_sName.CStr());
    // Written ahead of the names because ParseAscii needs the separator to count them; tab and
    // blank go out as the words it recognises.
    if (m_cSeparator == L'\t') m_pParser->WriteLine(QMString(L"%SEPARATOR TAB"));
    else if (m_cSeparator == L' ') m_pParser->WriteLine(QMString(L"%SEPARATOR SPACE"));
    else m_pParser->WriteLineFormatted(L"%%SEPARATOR %lc", static_cast<wint_t>(m_cSeparator));
    std::vector<QMString> asFields;
    m_pParser->WriteLine(QMString(L"%VARIABLE_NAMES"));
    for (size_t v = 0; v < uVariables; ++v)
        asFields.push_back(v < m_aVariableNames.size() ? m_aVariableNames[v] : QMString(L""));
    WriteFields(asFields);
    asFields.clear();
    m_pParser->WriteLine(QMString(L"%VARIABLE_TYPES"));
    for (size_t v = 0; v < uVariables; ++v)
        asFields.push_back(QMString(QMF2DPlotTypeWord(v < m_aiVariableTypes.size() ? m_aiVariableTypes[v] : 0)));
    WriteFields(asFields);
    m_pParser->WriteLine(QMString(L"%DATA"));
    // Each row starts a new line and wraps if needed. %f gives six decimals, so 0.00000012 is
    // written as 0.000000, and an unfilled FLT_MAX takes 39 digits, the point and six zeros, 46
    // characters in all.
    for (int r = 0; r < iNumRows; ++r) {
        asFields.clear();
        for (size_t v = 0; v < uVariables; ++v)
            asFields.push_back(QMString::Format(L"%f", static_cast<double>(m_afValues[v][r])));
        WriteFields(asFields);
    }
    return WriteBlockEnd();
}

bool QMF2DPlotDataBlock::WriteBinary()
{
    const size_t uVariables = static_cast<size_t>(m_iNumVariables);
    const int iNumRows = GetNumRows();
    // The same total that WriteBlock passed to ValidateDataSectionSize, for example 372 bytes for
    // 3 variables and 10 rows.
    m_pParser->StartWriteDataBlock(static_cast<int>(uVariables * (QMF_C80_BYTES + 4) + 4 * uVariables * iNumRows));
    // Each loop stops at the first failed write, yet FinishWriteDataBlock is still called below,
    // so a started data block is finished before the error is reported.
    bool bOk = true;
    for (size_t v = 0; bOk && v < uVariables; ++v)
        bOk = m_pParser->WriteC80(v < m_aVariableNames.size() ? m_aVariableNames[v] : QMString(L""), QMF_C80_NAME_BYTES);
    for (size_t v = 0; bOk && v < uVariables; ++v)
        bOk = m_pParser->Write(v < m_aiVariableTypes.size() ? m_aiVariableTypes[v] : 0);
    for (int r = 0; bOk && r < iNumRows; ++r)
        for (size_t v = 0; bOk && v < uVariables; ++v) bOk = m_pParser->Write(m_afValues[v][r]);
    int iStoredSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The header holds the stored size, known only once the data block is finished, so the values
    // are collected first and WriteDataBlock puts them out after the header. The fields follow the
    // order ParseBinary reads.
    if (!m_pParser->Write(QMF_2DPLOTDATA_HEADER_SIZE) || !m_pParser->Write(iStoredSize) ||
        !m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) || !m_pParser->Write(m_iNumVariables) ||
        !m_pParser->Write(iNumRows) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
