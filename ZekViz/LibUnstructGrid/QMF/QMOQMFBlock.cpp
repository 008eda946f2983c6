// The block base: identity, reference count, positions, messages and framing.

#include "QMOQMFBlock.h"

#include "qdlAssert.h"

#include <climits>

// Supplies what the block classes share: reference counting, the saved file position, error
// messages, small text helpers and the lines or markers that frame a block. A derived class sets
// its own block type, saves the position when parsing and restores it when reading, so the parser
// can be elsewhere in between. The count starts at 0, and Release deletes the object once it is no
// longer positive.
QMFBlock::QMFBlock(QMFParser* pParser, int iID)
    : m_iID(iID),
      m_bParsed(false),
      m_bRead(false),
      m_blockType(QMF_UNKNOWN),
      m_pParser(pParser),
      m_filePos(0),
      m_iDataSize(-1),
      m_iRefCount(0),
      m_logger(qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct.qmf")))
{
}

QMFBlock::~QMFBlock() {}

// The block must live on the heap. A Release with no reference taken takes the count from 0 to -1
// and deletes it as well. The literal 0 is returned because members are gone by then.
int QMFBlock::Release()
{
    if (--m_iRefCount > 0) return m_iRefCount;
    delete this;
    return 0;
}

QMString QMFBlock::GetBlockTypeName() const { return QMFKeywordFromBlockType(m_blockType); }

QMString QMFBlock::GetInfoString()
{
    return QMString::Format(L"%ls - ID: %d", GetBlockTypeName().CStr(), m_iID);
}

// Both blocks must share one parser, because a saved position only has meaning in that parser's
// file. The flags are cleared first, so a failed reparse does not leave the block marked as parsed
// or read.
bool QMFBlock::ReparseFrom(QMFBlock* pBlock)
{
    QDL_ASSERT(pBlock);
    if (!pBlock) return false;
    QDL_ASSERT(m_pParser == pBlock->m_pParser);
    if (m_pParser != pBlock->m_pParser) return false;
    m_filePos = pBlock->m_filePos;
    m_bParsed = false;
    m_bRead = false;
    if (!RestoreFilePosition()) return false;
    return ParseBlock();
}

bool QMFBlock::SaveFilePosition() { return m_pParser && m_pParser->GetFilePosition(&m_filePos); }

bool QMFBlock::RestoreFilePosition() { return m_pParser && m_pParser->SetFilePosition(m_filePos); }

// Returns false in every case, logged or not, so callers can report and fail in one return
// statement.
bool QMFBlock::ReportError(const QMString& sMessage, const qdl::CodeLocation& location)
{
    if (m_logger.notNull() && m_logger->isErrorEnabled()) {
        // Concatenated, so that a message carrying file text is never a pattern.
        const qdl::String sText = sMessage.ToQdlString() + qdl::String("\nBlock Type: ") +
                                  GetBlockTypeName().ToQdlString() + qdl::String(". ID: ") + qdl::String(m_iID);
        m_logger->error(sText, location);
    }
    return false;
}

void QMFBlock::AppendIDList(QMString* psText, const QMIntArray& aiIDs)
{
    const int n = aiIDs.GetNumItems();
    if (n == 0) return;
    // "-2147483648, " is the longest entry.
    const std::int64_t llRoom = static_cast<std::int64_t>(psText->Length()) + 13 * static_cast<std::int64_t>(n) + 1;
    // Growing the buffer once spares repeated growth in the loop: 20 characters plus 3 IDs ask for
    // 20 + 39 + 1 = 60. A sum beyond int skips this step only; the IDs are still appended.
    if (llRoom < INT_MAX) psText->SetBufferLength(static_cast<int>(llRoom));
    // The separator also follows the last ID: 4 and 7 give "4, 7, ".
    for (int k = 0; k < n; ++k) *psText += QMString::Format(L"%d, ", aiIDs[k]);
}

// For %NAME "A b" the quotes are at 6 and 10, so 3 characters from 7 are taken. Without a closing
// quote the rest of the line counts; without any quote the result is empty, just as for "".
QMString QMFBlock::GetQuotedString(const QMString& sLine)
{
    const int iStart = sLine.FindChar(L'"');
    if (iStart < 0) return QMString(L"");
    const int iEnd = sLine.FindChar(L'"', iStart + 1);
    return iEnd < 0 ? sLine.Mid(iStart + 1) : sLine.Mid(iStart + 1, iEnd - iStart - 1);
}

// "#12#" and "#12" both give 12. A line without '#' gives 0, which callers cannot tell from a
// written 0.
int QMFBlock::ParseBlockReference(const QMString& sLine)
{
    const int iStart = sLine.FindChar(L'#');
    if (iStart < 0) return 0;
    const int iEnd = sLine.FindChar(L'#', iStart + 1);
    const QMString sNumber = iEnd < 0 ? sLine.Mid(iStart + 1) : sLine.Mid(iStart + 1, iEnd - iStart - 1);
    return sNumber.AsInt(0);
}

bool QMFBlock::CheckAsciiForm()
{
    if (m_pParser && m_pParser->IsAsciiFile()) return true;
    return ReportError(QMString(L"Block has no binary form."), QDL_CODE_LOCATION);
}

// ASCII puts keyword and ID on one line; binary writes the type's number and then the ID.
bool QMFBlock::WriteBlockHeader()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_pParser->IsAsciiFile()) return m_pParser->WriteLine(GetBlockTypeName() + QMString(L" ") + QMString(m_iID));
    return m_pParser->Write(QMFBinaryIDFromBlockType(m_blockType)) && m_pParser->Write(m_iID);
}

// In ASCII the block closes with an empty line, one of the two things that end the plot series
// parse and read loops.
bool QMFBlock::WriteBlockEnd()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_pParser->IsAsciiFile()) return m_pParser->WriteLine(QMString(L""));
    return m_pParser->WriteEndMarker();
}
