// The internal string block: parse, read and write in both encodings.

#include "QMOQMFInternalStringBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <algorithm>
#include <cstring>
#include <string>

// Keeps one text string and moves it between memory and an ASCII or binary file. The parse passes
// over the block and saves its position without keeping the text; the read goes back there and
// collects it. In ASCII the text is the lines up to the next one starting with an asterisk, in
// binary the bytes up to the first zero or the section's end.
QMF_REGISTER_BLOCK_CLASS(QMFInternalStringBlock, QMF_INTERNALSTRING)

namespace {

const int QMF_STRING_PIECE_BYTES = 65536;

} // namespace

QMFInternalStringBlock::QMFInternalStringBlock(QMFParser* pParser, int iID) : QMFBlock(pParser, iID), m_sString(L"")
{
    m_blockType = QMF_INTERNALSTRING;
}

// Until the block is read or the string is otherwise filled, the text part is empty.
QMString QMFInternalStringBlock::GetInfoString() { return QMFBlock::GetInfoString() + QMString(L"\n") + m_sString; }

bool QMFInternalStringBlock::ParseBlock()
{
    // The position is saved before anything is consumed, since ReadBlock starts over from it.
    if (!m_pParser || !SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        do {
            if (!m_pParser->ReadLine(&sLine)) return false;
        } while (!sLine.IsEmpty() && sLine[0] != L'*');
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    } else {
        int iHeaderSize = 0;
        int iDataSize = 0;
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
        // Eight header bytes, the two ints, have already been read, so the rest of the header is
        // what remains to skip.
        if (!ValidateHeaderSize(iHeaderSize, QMF_MIN_HEADER_SIZE) || !m_pParser->SkipBytes(iHeaderSize - 8) ||
            !SkipDataSection(iDataSize))
            return false;
    }
    m_bParsed = true;
    return true;
}

bool QMFInternalStringBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (!SkipHeader()) return ReportError(QMString(L"Error skipping header"), QDL_CODE_LOCATION);
    if (m_pParser->IsAsciiFile()) {
        // Collected in a local, so a failed line read leaves the old m_sString in place.
        QMString sText(L"");
        QMString sLine;
        if (!m_pParser->ReadLine(&sLine)) return false;
        while (!sLine.IsEmpty() && sLine[0] != L'*') {
            // The line as read, its line end included.
            sText += sLine;
            if (!m_pParser->ReadLine(&sLine)) return false;
        }
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
        m_sString = sText;
    } else {
        int iSize = 0;
        if (!m_pParser->StartReadDataBlock(m_iDataSize, &iSize)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading start of data block"));
            return false;
        }
        // The text ends at the first zero byte: read up to it in pieces, so
        // that a section declaring far more costs nothing for the rest.
        std::string sBytes;
        bool bOk = true;
        for (int iLeft = iSize; bOk && iLeft > 0;) {
            const int n = std::min(iLeft, QMF_STRING_PIECE_BYTES);
            const unsigned char* p = m_pParser->ReadDataBytes(n);
            bOk = p != nullptr;
            if (!bOk) break;
            // With 200,000 bytes declared and a zero at offset 70,000, the first piece adds 65,536
            // bytes, the second adds 4,464, and the loop ends there.
            const void* pZero = std::memchr(p, 0, static_cast<size_t>(n));
            const size_t k = pZero ? static_cast<size_t>(static_cast<const unsigned char*>(pZero) - p) : n;
            sBytes.append(reinterpret_cast<const char*>(p), k);
            iLeft = pZero ? 0 : iLeft - n;
        }
        // Reached on failure as well, because the loop leaves by bOk instead of returning; the
        // started data block is thus finished either way.
        m_pParser->FinishReadDataBlock();
        if (!bOk) return false;
        m_sString = QMString(sBytes.c_str());
    }
    m_bRead = true;
    return true;
}

bool QMFInternalStringBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_pParser->IsAsciiFile()) {
        if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
        m_pParser->WriteLine(m_sString);
        return WriteBlockEnd();
    }
    QMString sText(m_sString);
    // This object owns the bytes that the Write call below points to, so it has to live until
    // then.
    const QMAsciiText text = sText.ToAscii();
    // The length leaves out the terminating zero, which is not stored; the reader also stops at
    // the end of the section. A null text counts as zero bytes.
    const std::int64_t llBytes = text.IsNull() ? 0 : static_cast<std::int64_t>(std::strlen(text));
    // Checked before the block header goes out, so text too large for a section leaves no partial
    // block behind.
    if (!ValidateDataSectionSize(llBytes)) return false;
    const int n = static_cast<int>(llBytes);
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    m_pParser->StartWriteDataBlock(n);
    const bool bOk = n == 0 || m_pParser->Write(reinterpret_cast<const unsigned char*>(text.c_str()), n);
    int iStoredSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The header is just its own size and the stored size, and the latter is known after the data
    // block is finished. That is why the data is prepared first and put out last.
    if (!m_pParser->Write(QMF_MIN_HEADER_SIZE) || !m_pParser->Write(iStoredSize) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
