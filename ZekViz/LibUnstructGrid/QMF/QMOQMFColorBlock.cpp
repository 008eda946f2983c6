// The colour block: ASCII parse, read and write.

#include "QMOQMFColorBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFLineScanner.h"
#include "qdlAssert.h"

#include <climits>
#include <new>

// Turns the lines of a colour block into clamped RGB values with optional IDs, and writes them
// back as text. The parse pass saves the file position, takes the keyword settings and counts the
// colour lines; the read pass returns to that position, allocates by that count and fills the
// arrays. Both passes must therefore agree on which lines are colours. Writing needs the parse and
// the loaded arrays, so it fails after the data has been released.
QMF_REGISTER_TEXT_BLOCK_CLASS(QMFColorBlock, QMF_COLORS)

namespace {

float QMFColorClamp(float fValue)
{
    if (fValue > 1.0f) return 1.0f;
    if (fValue < 0.0f) return 0.0f;
    return fValue;
}

} // namespace

QMFColorBlock::QMFColorBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_bWithID(false), m_bByteColors(true), m_pColors(nullptr), m_piColorIDs(nullptr),
      m_iNumColors(0)
{
    m_blockType = QMF_COLORS;
}

QMFColorBlock::~QMFColorBlock() { ReleaseData(); }

void QMFColorBlock::ReleaseData()
{
    delete[] m_pColors;
    delete[] m_piColorIDs;
    m_pColors = nullptr;
    m_piColorIDs = nullptr;
    // Clearing the flag makes the next ReadBlock load the data again instead of returning early.
    // The count and keyword settings from the parse stay valid.
    m_bRead = false;
}

bool QMFColorBlock::ParseBlock()
{
    if (!CheckAsciiForm()) return false;
    // A second parse starts from the defaults.
    ReleaseData();
    m_bWithID = false;
    m_bByteColors = true;
    m_iNumColors = 0;
    // Saved before the first line is consumed, because ReadBlock starts again from here.
    if (!SaveFilePosition()) return false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        const QMString sKeyword = sLine.GetFirstWord();
        if (sKeyword == QMString(L"%NO_ID")) {
            m_bWithID = false;
        } else if (sKeyword == QMString(L"%WITH_ID")) {
            m_bWithID = true;
        } else if (sKeyword == QMString(L"%BYTE_COLORS")) {
            m_bByteColors = true;
        } else if (sKeyword == QMString(L"%FLOAT_COLORS")) {
            m_bByteColors = false;
        } else if (sLine[0] == L'%') {
            return ReportError(QMString(L"Unknown Identifier found in block."), QDL_CODE_LOCATION);
        } else {
            // A quick parse skips the word count, so short lines can reach ReadColorLines, which
            // fills the gaps with 0.
            if (!m_pParser->IsQuickParse() && sLine.GetNumWords() != (m_bWithID ? 4 : 3))
                return ReportError(QMString(m_bWithID ? L"Error in color values. \nEach line must contain 4 values "
                                                        L"when using %WITH_ID"
                                                      : L"Error in color values. \nEach line must contain 3 values "
                                                        L"when using %NO_ID (default)"),
                                   QDL_CODE_LOCATION);
            if (m_iNumColors == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
            ++m_iNumColors;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The line that ended the loop belongs to the next block, so it goes back for whoever reads
    // on.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_bParsed = true;
    return true;
}

bool QMFColorBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!CheckAsciiForm() || !RestoreFilePosition()) return false;
    ReleaseData();
    const int n = m_iNumColors;
    if (n > 0) {
        m_pColors = new (std::nothrow) QMFloatColor[n];
        if (m_bWithID) m_piColorIDs = new (std::nothrow) int[n];
        // The ID array is required only with %WITH_ID; without it a null pointer here is the
        // normal state.
        if (!m_pColors || (m_bWithID && !m_piColorIDs)) {
            ReleaseData();
            return ReportError(QMString(L"Error allocating memory for the colors"), QDL_CODE_LOCATION);
        }
    }
    if (!SkipHeader()) {
        ReleaseData();
        return ReportError(QMString(L"Error skipping directives"), QDL_CODE_LOCATION);
    }
    // A block with no colour lines parses with a count of 0, but reading it fails here.
    if (n <= 0 || !ReadColorLines()) {
        ReleaseData();
        return ReportError(QMString(L"Error reading the color values"), QDL_CODE_LOCATION);
    }
    m_bRead = true;
    return true;
}

bool QMFColorBlock::ReadColorLines()
{
    // The keyword lines hold for the whole block, wherever they stand.
    const float fScale = m_bByteColors ? 255.0f : 1.0f;
    QMString sLine;
    for (int i = 0; i < m_iNumColors;) {
        if (!m_pParser->ReadLine(&sLine)) return false;
        if (sLine.IsEmpty() || sLine[0] == L'*') return false;
        // Keyword lines do not advance the index, just as the parse pass did not count them.
        if (sLine[0] == L'%') continue;
        // What a line does not give reads as 0.
        float afRGB[3] = {0.0f, 0.0f, 0.0f};
        QMFLineScanner scanner(sLine.CStr());
        if (m_bWithID) {
            // Set first, because the new array is uninitialised and the scan may find no number.
            m_piColorIDs[i] = 0;
            scanner.NextInt(&m_piColorIDs[i]);
        }
        for (float& f : afRGB) scanner.NextFloat(&f);
        // With byte colours 51 becomes 51 / 255 = 0.2, while 300 gives about 1.18 and is clamped
        // to 1.
        m_pColors[i++] = QMFloatColor(QMFColorClamp(afRGB[0] / fScale), QMFColorClamp(afRGB[1] / fScale),
                                      QMFColorClamp(afRGB[2] / fScale));
    }
    return true;
}

bool QMFColorBlock::WriteBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed"), QDL_CODE_LOCATION);
    if (!m_pColors) return ReportError(QMString(L"No colors loaded in block"), QDL_CODE_LOCATION);
    if (!CheckAsciiForm() || !WriteBlockHeader()) return false;
    // No line is needed for the other case, since a parse starts with IDs off.
    if (m_bWithID) m_pParser->WriteLine(QMString(L"%WITH_ID"));
    // The components are held between 0 and 1.
    m_pParser->WriteLine(QMString(L"%FLOAT_COLORS"));
    for (int i = 0; i < m_iNumColors; ++i) {
        const QMFloatColor& c = m_pColors[i];
        if (m_bWithID) m_pParser->WriteLineFormatted(L"%d %g %g %g", m_piColorIDs[i], c.r, c.g, c.b);
        else m_pParser->WriteLineFormatted(L"%g %g %g", c.r, c.g, c.b);
    }
    return true;
}
