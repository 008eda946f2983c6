// The element properties block: parse, read, verify and write in both encodings.

#include "QMOQMFElementPropertiesBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFElementBlock.h"
#include "QMOQMFLineScanner.h"
#include "qdlAssert.h"

#include <climits>

// Holds one property ID for each element of a referenced element block and moves that list between
// memory and an ASCII or binary file. Work runs in two passes: the parse stores the name and the
// element block ID and counts the IDs, then the read returns to the saved file position and fills
// the array. The count therefore lives apart from the array, which can be empty while the count is
// not. Verification compares the count with the element block, and writing refuses to start while
// the array holds fewer IDs than the count.
QMF_REGISTER_BLOCK_CLASS(QMFElementPropertiesBlock, QMF_ELEMENTPROPERTIES)

namespace {

// Four ints (header size, data size, count, element block ID) and the 80-byte name: 4 * 4 + 80 =
// 96.
const int QMF_ELEMENTPROPERTIES_HEADER_SIZE = 96;

} // namespace

QMFElementPropertiesBlock::QMFElementPropertiesBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_iNumPropertyIDs(0), m_sName(L""), m_iElementBlockID(-1)
{
    m_blockType = QMF_ELEMENTPROPERTIES;
}

// The count and m_bParsed stay as they are, so a later ReadBlock can fill the array again from the
// saved position. WriteBlock reports an error in between when the count is above zero.
void QMFElementPropertiesBlock::ReleaseData()
{
    m_aiPropertyIDs.SetNumItems(0);
    m_bRead = false;
}

// The count follows the copied array, which keeps the two in step for WriteBlock. A null list
// returns 0 and leaves the old IDs and count in place.
int QMFElementPropertiesBlock::SetPropertyIDs(const QMIntArray* paiPropertyIDs)
{
    QDL_ASSERT(paiPropertyIDs);
    if (!paiPropertyIDs) return 0;
    m_aiPropertyIDs = *paiPropertyIDs;
    m_iNumPropertyIDs = m_aiPropertyIDs.GetNumItems();
    return m_iNumPropertyIDs;
}

// ---------------------------------------------------------------------------
// Parse and read

bool QMFElementPropertiesBlock::ParseBlock()
{
    if (!m_pParser) return false;
    m_iNumPropertyIDs = 0;
    m_aiPropertyIDs.SetNumItems(0);
    m_bRead = false;
    // ReadBlock restores this position, so it has to be saved before the first line or header int
    // is consumed.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? WalkAsciiLines(false) : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

// Serves both passes, so that counting and appending apply the same rule to what is an ID line.
// With bAppend false the count grows and the array is untouched; with bAppend true the reverse
// holds. The name and element block ID are stored again on the second pass.
bool QMFElementPropertiesBlock::WalkAsciiLines(bool bAppend)
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // A line starting with an asterisk belongs to the next block or ends this one. An empty string
    // also stops the loop.
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        QMString sWords(sLine);
        const QMString sKeyword = sWords.GetFirstWord();
        int iValue = 0;
        if (sKeyword == L"%NAME") {
            m_sName = GetQuotedString(sLine);
        } else if (sKeyword == L"%ELEMENTS") {
            // Lines with another % keyword, and lines that do not begin with an integer, fall
            // through uncounted. For example, "12 5" contributes the single ID 12.
            m_iElementBlockID = ParseBlockReference(sLine);
        } else if (sLine[0] != L'%' && QMFLineScanner(sLine.CStr()).NextInt(&iValue)) {
            if (bAppend) {
                m_aiPropertyIDs.Append(iValue);
            } else {
                if (m_iNumPropertyIDs == INT_MAX)
                    return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
                ++m_iNumPropertyIDs;
            }
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The asterisk line is handed back so that whoever reads next from the parser sees it.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

// Header values go into locals first, so a header that cannot be read in full leaves the members
// alone. The ID count is stored later still, after the data section has proved large enough for
// it.
bool QMFElementPropertiesBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumIDs = 0;
    int iElementBlockID = -1;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_ELEMENTPROPERTIES_HEADER_SIZE)) return false;
    // A header longer than 96 bytes is accepted; the surplus is skipped so that the data section
    // starts at the right place.
    if (!m_pParser->ReadOneInt(&iNumIDs) || !m_pParser->ReadOneInt(&iElementBlockID) ||
        !m_pParser->ReadC80AsString(&sName) || !m_pParser->SkipBytes(iHeaderSize - QMF_ELEMENTPROPERTIES_HEADER_SIZE))
        return false;
    sName.Trim();
    m_sName = sName;
    m_iElementBlockID = iElementBlockID;
    m_iDataSize = iDataSize;
    // The section is loaded to pass over it; the end marker is left to the
    // parser's block search.
    if (!StartDataSection()) return false;
    // The byte count is formed in 64 bits: 600,000,000 IDs take 2,400,000,000 bytes, more than an
    // int can hold. The result is kept in bOk because the data block has to be finished on failure
    // too.
    const bool bOk = ValidateItemCount(iNumIDs, 4, m_pParser->GetBytesLeft()) &&
                     m_pParser->SkipBytes(4 * static_cast<std::int64_t>(iNumIDs));
    m_pParser->FinishReadDataBlock();
    if (!bOk) return false;
    m_iNumPropertyIDs = iNumIDs;
    // This reserves room without holding any IDs yet; the array is filled by ReadBlock.
    if (iNumIDs > 0 && m_aiPropertyIDs.GetNumAllocated() < iNumIDs) m_aiPropertyIDs.Alloc(iNumIDs, -1, false);
    return true;
}

bool QMFElementPropertiesBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    // Emptied first because the ASCII walk appends, and IDs left from before would be doubled.
    m_aiPropertyIDs.SetNumItems(0);
    if (m_pParser->IsAsciiFile()) {
        if (!WalkAsciiLines(true)) return false;
    } else {
        const bool bOk = ReadInDataSection([this] {
            const int n = m_iNumPropertyIDs;
            // An empty list is read as empty.
            if (n <= 0) return true;
            if (!ReadData(m_aiPropertyIDs, 1, n, nullptr))
                return ReportError(QMString(L"Error reading data block from file"), QDL_CODE_LOCATION);
            return true;
        });
        if (!bOk) return false;
    }
    m_bRead = true;
    return true;
}

// ---------------------------------------------------------------------------
// Verify and write

bool QMFElementPropertiesBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Element propeties block not parsed"), QDL_CODE_LOCATION);
    if (m_iElementBlockID <= 0)
        return ReportError(QMString(L"No element block is specified in *ELEMENTPROPERTIES block."),
                           QDL_CODE_LOCATION);
    // The cast also yields null when the block found under that ID is of another class, so both
    // cases end in the same "not found" message.
    QMFElementBlock* pElements =
        m_pParser ? dynamic_cast<QMFElementBlock*>(m_pParser->GetBlock(QMF_ELEMENTS, m_iElementBlockID)) : nullptr;
    if (!pElements)
        return ReportError(QMString(L"Element block (*ELEMENTS) with ID = ") + QMString::Number(m_iElementBlockID) +
                               QMString(L" not found in file"),
                           QDL_CODE_LOCATION);
    // A binary element block knows its count only once it is read.
    if (pElements->KnowsElementCount() && pElements->GetNumItems() != m_iNumPropertyIDs)
        return ReportError(QMString(L"Element block (*ELEMENTS) with ID = ") + QMString::Number(m_iElementBlockID) +
                               QMString(L" has got ") + QMString::Number(pElements->GetNumItems()) +
                               QMString(L" elements ") +
                               QMString(L" while element properties block *ELEMENTPROPERTIES with ID = ") +
                               QMString::Number(m_iID) + QMString(L" has got ") +
                               QMString::Number(m_iNumPropertyIDs) +
                               QMString(L" property IDs. These numbers must be equal."),
                           QDL_CODE_LOCATION);
    return true;
}

bool QMFElementPropertiesBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // The count decides how much is written, not the array length. After ReleaseData the array is
    // shorter than n and the block is refused before any output.
    const int n = m_iNumPropertyIDs;
    // Checked before anything is written: the IDs must be there.
    if (m_aiPropertyIDs.GetNumItems() < n)
        return ReportError(QMString(L"Block data not read"), QDL_CODE_LOCATION);
    const bool bAscii = m_pParser->IsAsciiFile();
    if (!bAscii && !ValidateDataSectionSize(4 * static_cast<std::int64_t>(n))) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (bAscii) {
        if (!m_sName.IsBlank()) m_pParser->WriteLine(QMString(L"%NAME \"") + m_sName + QMString(L"\""));
        // The doubled percent sign is format escaping; for ID 7 the line reads "%ELEMENTS #7".
        if (m_iElementBlockID > 0) m_pParser->WriteLineFormatted(L"%%ELEMENTS #%d", m_iElementBlockID);
        for (int i = 0; i < n; ++i) m_pParser->WriteLine(QMString::Number(m_aiPropertyIDs[i]));
        m_pParser->WriteLine(QMString(L""));
        return WriteBlockEnd();
    }
    // The data block is started and finished before the binary header is written, because the
    // header carries the stored size that FinishWriteDataBlock returns. WriteDataBlock then puts
    // the data after the header.
    m_pParser->StartWriteDataBlock(4 * n);
    const bool bOk = n == 0 || m_pParser->Write(reinterpret_cast<const unsigned char*>(m_aiPropertyIDs.GetDataPointer()),
                                                4 * n);
    int iStoredSize = 0;
    // The finish call stands first in the condition so that it runs even when writing the IDs
    // failed.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    if (!m_pParser->Write(QMF_ELEMENTPROPERTIES_HEADER_SIZE) || !m_pParser->Write(iStoredSize) || !m_pParser->Write(n) ||
        !m_pParser->Write(m_iElementBlockID) || !m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) ||
        !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
