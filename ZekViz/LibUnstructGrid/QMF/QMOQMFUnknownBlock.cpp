// The block that is only skipped, and its creators for the types 16, 17, 18.

#include "QMOQMFUnknownBlock.h"

#include "QMOQMFBlockFactory.h"

namespace {

// 16 keeps the ID of the file; 17 and 18 always get 1002 and 1001.
QMFBlock* QMFCreatePartAttributesBlock(QMFParser* pParser, QMFBlockType, int iID)
{
    return new QMFUnknownBlock(pParser, iID, QMF_PARTATTRIBUTES);
}

QMFBlock* QMFCreateSettingsBlock(QMFParser* pParser, QMFBlockType, int)
{
    return new QMFUnknownBlock(pParser, 1002, QMF_SETTINGS);
}

QMFBlock* QMFCreateItemsBlock(QMFParser* pParser, QMFBlockType, int)
{
    return new QMFUnknownBlock(pParser, 1001, QMF_ITEMS);
}

} // namespace

// The three creators supply the extra constructor argument, the type that the block keeps in
// m_realBlockType.
QMF_REGISTER_BLOCK_CREATOR(QMFUnknownPartAttributes, QMF_PARTATTRIBUTES, &QMFCreatePartAttributesBlock)
QMF_REGISTER_BLOCK_CREATOR(QMFUnknownSettings, QMF_SETTINGS, &QMFCreateSettingsBlock)
QMF_REGISTER_BLOCK_CREATOR(QMFUnknownItems, QMF_ITEMS, &QMFCreateItemsBlock)

QMFUnknownBlock::QMFUnknownBlock(QMFParser* pParser, int iID, QMFBlockType realBlockType)
    : QMFBlock(pParser, iID), m_iHeaderSize(0), m_realBlockType(realBlockType)
{
}

bool QMFUnknownBlock::ParseBlock()
{
    if (!SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        // Lines are dropped unchecked up to the next '*' line or an empty one; the '*' line is
        // given back for the next block.
        do {
            if (!m_pParser->ReadLine(&sLine)) return false;
        } while (!sLine.IsEmpty() && sLine[0] != L'*');
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
        m_bParsed = true;
        return true;
    }
    int iDataSize = 0;
    if (!m_pParser->ReadOneInt(&m_iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    // The two integers just read are the first 8 bytes of the header, so a 96-byte header has 88
    // left to skip. The size is validated before it is used in the subtraction.
    if (!ValidateHeaderSize(m_iHeaderSize, QMF_MIN_HEADER_SIZE) || !m_pParser->SkipBytes(m_iHeaderSize - 8) ||
        !SkipDataSection(iDataSize))
        return false;
    m_bParsed = true;
    return true;
}

bool QMFUnknownBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!RestoreFilePosition()) return false;
    // Nothing of an ASCII block is read, so its lines may well end the file.
    if (!m_pParser->IsAsciiFile()) {
        if (!SkipHeader()) return ReportError(QMString(L"Error skipping header"), QDL_CODE_LOCATION);
        // Passes over the section again, so the file position moves past the data although no
        // content is kept.
        if (!SkipDataSection(m_iDataSize)) return false;
    }
    // Set although the block holds no data; a second call then returns at once without touching
    // the file.
    m_bRead = true;
    return true;
}
