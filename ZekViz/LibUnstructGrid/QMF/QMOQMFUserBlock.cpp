// The user block: both passes skip its content.

#include "QMOQMFUserBlock.h"

#include "QMOQMFBlockFactory.h"

// Steps over a block whose content belongs to the application. ParseBlock notes the start position
// and moves the parser past the block; ReadBlock returns to that position and moves past it again,
// so both passes leave the parser at the following block.
QMF_REGISTER_BLOCK_CLASS(QMFUserBlock, QMF_USER)

QMFUserBlock::QMFUserBlock(QMFParser* pParser, int iID) : QMFBlock(pParser, iID) { m_blockType = QMF_USER; }

bool QMFUserBlock::SkipLines()
{
    QMString sLine;
    do {
        if (!m_pParser->ReadLine(&sLine)) return false;
    } while (!sLine.IsEmpty() && sLine[0] != L'*');
    // An empty line ends the loop too, but just a block line is handed back, because the next
    // block has to read it.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFUserBlock::ParseBlock()
{
    if (!m_pParser || !SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        if (!SkipLines()) return false;
    } else {
        int iHeaderSize = 0;
        int iDataSize = 0;
        // These two integers are the first 8 bytes of the header, hence the 8 taken off below.
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
        // Checked before anything is skipped.
        if (!ValidateHeaderSize(iHeaderSize, QMF_MIN_HEADER_SIZE) || !m_pParser->SkipBytes(iHeaderSize - 8) ||
            !SkipDataSection(iDataSize))
            return false;
    }
    m_bParsed = true;
    return true;
}

bool QMFUserBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (!SkipHeader()) return ReportError(QMString(L"Error skipping header"), QDL_CODE_LOCATION);
    if (!(m_pParser->IsAsciiFile() ? SkipLines() : m_pParser->SkipBytes(m_iDataSize))) return false;
    m_bRead = true;
    return true;
}
