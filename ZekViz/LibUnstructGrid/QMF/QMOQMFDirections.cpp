// The directions block: parse, read and write in both encodings.

#include "QMOQMFDirections.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>

// Holds a list of three-float vectors and moves it between memory and a file in two passes. The
// parse counts the vectors, checks the count and saves the file position; the read returns to that
// position and fills the array, using the parsed count as its limit. A block built in memory skips
// both passes and is filled through its setters. Writing takes its count from the array, not from
// the parse, and refuses a parsed block whose vectors have not been read.
QMF_REGISTER_BLOCK_CLASS(QMFDirections, QMF_DIRECTIONS)

namespace {

// Three ints: header size, data size and count. The equal number below is a different thing, the
// three floats of one vector.
const int QMF_DIRECTIONS_HEADER_SIZE = 12;
const int QMF_DIRECTION_BYTES = 12;

} // namespace

QMFDirections::QMFDirections(QMFParser* pParser, int iID) : QMFBlock(pParser, iID), m_iNumDirections(0)
{
    m_blockType = QMF_DIRECTIONS;
}

void QMFDirections::SetNumDirections(int n)
{
    if (n > 0) m_aDirections.Alloc(n, -1, true);
    else m_aDirections.Free();
    // The vectors count as held from now on, so they are zeroed in case some are not set later.
    m_aDirections.SetZero();
}

void QMFDirections::SetDirection(const QMVector& direction, int iDirIndex)
{
    QDL_ASSERT((iDirIndex >= 0) && (iDirIndex < m_aDirections.GetNumItems()));
    // Repeats the asserted range, so that an index outside it is ignored where asserts are
    // compiled out.
    if (iDirIndex >= 0 && iDirIndex < m_aDirections.GetNumItems()) m_aDirections[iDirIndex] = direction;
}

bool QMFDirections::ParseBlock()
{
    if (!m_pParser) return false;
    m_iNumDirections = 0;
    // The next read must fill the array again, because the count may have changed.
    m_bRead = false;
    if (!SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        if (!m_pParser->ReadLine(&sLine)) return false;
        while (!sLine.IsEmpty() && sLine[0] != L'*') {
            if (sLine[0] == L'%') {
                QDL_LOG_WARNING(m_logger.p(), qdl::String("Unknown Identifier found in directions block."));
            } else {
                // A quick parse counts a line whatever number of words it has; the read pass then
                // takes missing values as 0.
                if (!m_pParser->IsQuickParse() && sLine.GetNumWords() != 3)
                    return ReportError(QMString(L"Error in Direction. \n3 values (x,y,z) must be provided on the "
                                                L"first line."),
                                       QDL_CODE_LOCATION);
                if (m_iNumDirections == INT_MAX)
                    return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
                ++m_iNumDirections;
            }
            if (!m_pParser->ReadLine(&sLine)) return false;
        }
        // The '*' line belongs to the next block. An empty line is the end of the file, with
        // nothing to give back.
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    } else {
        int iHeaderSize = 0;
        int iDataSize = 0;
        int iNumDirections = 0;
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
        if (!ValidateHeaderSize(iHeaderSize, QMF_DIRECTIONS_HEADER_SIZE)) return false;
        // A longer header is accepted and its tail passed over: with a header size of 20, 8 bytes
        // are skipped.
        if (!m_pParser->ReadOneInt(&iNumDirections) || !m_pParser->SkipBytes(iHeaderSize - QMF_DIRECTIONS_HEADER_SIZE))
            return false;
        std::int64_t llSection = 0;
        if (!SkipDataSection(iDataSize, &llSection)) return false;
        // The count has to fit the section: 5 directions need 60 bytes. The member is set after
        // this check.
        if (!ValidateItemCount(iNumDirections, QMF_DIRECTION_BYTES, llSection)) return false;
        m_iNumDirections = iNumDirections;
    }
    m_bParsed = true;
    return true;
}

bool QMFDirections::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    const int n = m_iNumDirections;
    if (m_pParser->IsAsciiFile()) {
        if (!SkipHeader()) return false;
        // Reserves room without counting the vectors as held; Add below raises the count, which
        // the check against n relies on.
        if (n > 0) m_aDirections.Alloc(n, -1, false);
        else m_aDirections.Free();
        QMString sLine;
        if (!m_pParser->ReadLine(&sLine)) return false;
        while (!sLine.IsEmpty() && sLine[0] != L'*') {
            if (sLine[0] != L'%') {
                // More lines than the parse pass counted: the file changed.
                if (m_aDirections.GetNumItems() >= n)
                    return ReportError(QMString(L"Internal error. Wrong number of directions."), QDL_CODE_LOCATION);
                QMString sWord = sLine.GetFirstWord();
                const float fX = sWord.AsFloat(0.0f);
                const float fY = sLine.GetNextWord().AsFloat(0.0f);
                const float fZ = sLine.GetNextWord().AsFloat(0.0f);
                m_aDirections.Add(QMVector(fX, fY, fZ));
            }
            if (!m_pParser->ReadLine(&sLine)) return false;
        }
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    } else {
        const bool bOk = ReadInDataSection([this, n] {
            // Checked against the bytes really left before memory is allocated for n vectors.
            if (!ValidateItemCount(n, QMF_DIRECTION_BYTES, m_pParser->GetBytesLeft())) return false;
            m_aDirections.Free();
            if (n <= 0) return true;
            m_aDirections.Alloc(n, -1, true);
            return ReadData(m_aDirections, n, nullptr);
        });
        if (!bOk) return false;
    }
    m_bRead = true;
    return true;
}

bool QMFDirections::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // A block built in memory is not parsed and passes; a parsed one could write an empty or
    // outdated array.
    if (m_bParsed && !m_bRead) return ReportError(QMString(L"Block data not read"), QDL_CODE_LOCATION);
    const int n = m_aDirections.GetNumItems();
    const bool bAscii = m_pParser->IsAsciiFile();
    // The product is formed in 64 bits: 200 million directions would take 2,400,000,000 bytes,
    // more than an int holds. The int product further down relies on this check.
    if (!bAscii && !ValidateDataSectionSize(static_cast<std::int64_t>(n) * QMF_DIRECTION_BYTES)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (bAscii) {
        for (int i = 0; i < n; ++i) {
            const QMVector& v = m_aDirections[i];
            m_pParser->WriteLineFormatted(L"%f %f %f", v.x, v.y, v.z);
        }
        return WriteBlockEnd();
    }
    m_pParser->StartWriteDataBlock(n * QMF_DIRECTION_BYTES);
    bool bOk = true;
    for (int i = 0; bOk && i < n; ++i) bOk = m_pParser->WriteVector(m_aDirections[i]);
    int iStoredSize = 0;
    // Finishing comes first in the condition, so the started data block is closed even when a
    // vector failed to write.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The header follows the data preparation because it contains the stored size, which is known
    // once the data block is finished.
    if (!m_pParser->Write(QMF_DIRECTIONS_HEADER_SIZE) || !m_pParser->Write(iStoredSize) || !m_pParser->Write(n) ||
        !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
