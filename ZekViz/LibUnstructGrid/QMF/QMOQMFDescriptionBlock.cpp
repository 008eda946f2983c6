// The description block: ASCII parse, read and write.

#include "QMOQMFDescriptionBlock.h"

#include "QMOQMFBlockFactory.h"

// Takes the text between two marker lines of an ASCII file in the parse pass and keeps it whole.
// The parse saves the file position first; the later read pass returns there and walks past the
// same lines without touching the text. Writing puts the markers back around the stored text and
// needs a parsed block.
QMF_REGISTER_TEXT_BLOCK_CLASS(QMFDescriptionBlock, QMF_DESCRIPTION)

namespace {

bool QMFDescriptionIsEnd(const QMString& sLine)
{
    QMString sCopy(sLine);
    return sCopy.GetFirstWord() == QMString(L"%END");
}

} // namespace

QMFDescriptionBlock::QMFDescriptionBlock(QMFParser* pParser, int iID) : QMFBlock(pParser, iID), m_sDescription(L"")
{
    m_blockType = QMF_DESCRIPTION;
}

int QMFDescriptionBlock::GetNumItems()
{
    const int n = m_sDescription.Length();
    if (n == 0) return 0;
    const int iLineFeeds = m_sDescription.CountChar(L'\n');
    // Two lines with a closing line feed give 2 + 1 - 1 = 2, and without it 1 + 1 - 0 = 2. The
    // empty text has returned above, so n - 1 is a valid index.
    return iLineFeeds + 1 - (m_sDescription[n - 1] == L'\n' ? 1 : 0);
}

bool QMFDescriptionBlock::ParseBlock()
{
    if (!CheckAsciiForm() || !SaveFilePosition()) return false;
    // A second parse does not append to the first one's text.
    m_sDescription = L"";
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    QMString sFirst(sLine);
    if (sFirst.GetFirstWord() != QMString(L"%BEGIN"))
        return ReportError(QMString(L"%BEGIN not found in *DESCRIPTION block"), QDL_CODE_LOCATION);
    if (!m_pParser->ReadLine(&sLine)) return false;
    // An empty line stands for the end of the file. A line starting with '*' belongs to the next
    // block, so the text itself cannot contain one.
    while (!sLine.IsEmpty() && !QMFDescriptionIsEnd(sLine)) {
        if (sLine[0] == L'*') break;
        m_sDescription += sLine;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (sLine.IsEmpty() || sLine[0] == L'*')
        return ReportError(QMString(L"No end of description block found. Missing %END"), QDL_CODE_LOCATION);
    m_bParsed = true;
    return true;
}

bool QMFDescriptionBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!CheckAsciiForm() || !RestoreFilePosition()) return false;
    // The text was read by the parse pass; this only moves past it.
    QMString sLine;
    do {
        if (!m_pParser->ReadLine(&sLine)) return false;
    } while (!sLine.IsEmpty() && sLine[0] != L'*' && !QMFDescriptionIsEnd(sLine));
    // The '*' line opens the next block and has to be read again there.
    if (!sLine.IsEmpty() && sLine[0] == L'*') m_pParser->PushBackLine();
    m_bRead = true;
    return true;
}

bool QMFDescriptionBlock::WriteBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed"), QDL_CODE_LOCATION);
    if (!CheckAsciiForm() || !WriteBlockHeader()) return false;
    m_pParser->WriteLine(QMString(L"%BEGIN"));
    m_pParser->WriteLine(m_sDescription);
    m_pParser->WriteLine(QMString(L"%END"));
    return true;
}
