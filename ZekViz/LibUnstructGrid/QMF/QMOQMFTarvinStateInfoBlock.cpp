// The state info block: parse, read and write in both encodings, and the
// lookups of its records.

#include "QMOQMFTarvinStateInfoBlock.h"

#include "QMOMath.h"
#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>

// Loads state records in two passes and writes them back. ParseBlock saves the file position and
// only counts the states; ReadBlock returns to that position, creates the records and fills in IDs
// and names left open. Both encodings fill one array of owned pointers, which the lookups scan
// from the front, AddStateInfo extends and WriteBlock saves. A read depends on the count from the
// parse, while writing needs only the records, whether read or added. ReleaseData drops the
// records but keeps the count, so the block can be read again.
QMF_REGISTER_BLOCK_CLASS(QMFTarvinStateInfoBlock, QMF_TARVINSTATEINFO)

namespace {

const int QMF_STATEINFO_HEADER_SIZE = 12;
const int QMF_STATEINFO_RECORD_SIZE = 112;
// Ends just after the reference value: 96 + 4 = 100. ID, step, name and value therefore lie inside
// every accepted record; only the three fields after them need a size test.
const int QMF_STATEINFO_MIN_RECORD_SIZE = 100;

// Offsets of a record's fields.
const int QMF_STATEINFO_AT_ID = 8;
const int QMF_STATEINFO_AT_STEP = 12;
// Offsets count from the record's own size field. The name fills bytes 16 to 95, which puts the
// reference value at 96.
const int QMF_STATEINFO_AT_NAME = 16;
const int QMF_STATEINFO_AT_REF_VALUE = 96;
const int QMF_STATEINFO_AT_REF_TYPE = 100;
const int QMF_STATEINFO_AT_GROUP = 104;
const int QMF_STATEINFO_AT_PARENT = 108;

// The position in this table is the value of iRefType, for reading and for writing, so the order
// must stay as it is.
const wchar_t* const s_apszQMFRefTypeKeywords[4] = {L"%REF_TIME", L"%REF_FREQUENCY", L"%REF_LOADCASE",
                                                     L"%REF_OTHER"};

} // namespace

QMFTarvinStateInfoBlock::QMFTarvinStateInfoBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_iNumStateInfos(0)
{
    m_blockType = QMF_TARVINSTATEINFO;
}

QMFTarvinStateInfoBlock::~QMFTarvinStateInfoBlock() { DeleteRecords(); }

// The array holds plain pointers that the block owns. Emptying it right after the deletes keeps a
// later call or the destructor from freeing a record twice.
void QMFTarvinStateInfoBlock::DeleteRecords()
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) delete m_apStateInfo[i];
    m_apStateInfo.SetSize(0);
}

// Pointers handed out by the lookups dangle after this, and records added with AddStateInfo go
// too. Clearing the flag makes the next ReadBlock go to the file again.
void QMFTarvinStateInfoBlock::ReleaseData()
{
    DeleteRecords();
    m_bRead = false;
}

int QMFTarvinStateInfoBlock::GetNumItems()
{
    return m_apStateInfo.GetSize() > 0 ? m_apStateInfo.GetSize() : m_iNumStateInfos;
}

// ---------------------------------------------------------------------------
// Records

QMFTarvinStateInfo* QMFTarvinStateInfoBlock::GetStateInfo(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apStateInfo.GetSize());
    // The range is tested again so that a bad index gives null where the assert does not stop the
    // program.
    return iIndex >= 0 && iIndex < m_apStateInfo.GetSize() ? m_apStateInfo[iIndex] : nullptr;
}

const QMFTarvinStateInfo* QMFTarvinStateInfoBlock::GetStateInfo(int iIndex) const
{
    return const_cast<QMFTarvinStateInfoBlock*>(this)->GetStateInfo(iIndex);
}

int QMFTarvinStateInfoBlock::FindStateInfoIndex(int iStateID) const
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) {
        const QMFTarvinStateInfo* pStateInfo = m_apStateInfo[i];
        QDL_ASSERT(pStateInfo);
        if (pStateInfo && pStateInfo->iStateID == iStateID) return i;
    }
    return -1;
}

QMFTarvinStateInfo* QMFTarvinStateInfoBlock::GetStateInfoByID(int iStateID)
{
    const int i = FindStateInfoIndex(iStateID);
    return i >= 0 ? m_apStateInfo[i] : nullptr;
}

const QMFTarvinStateInfo* QMFTarvinStateInfoBlock::GetStateInfoByID(int iStateID) const
{
    return const_cast<QMFTarvinStateInfoBlock*>(this)->GetStateInfoByID(iStateID);
}

QMFTarvinStateInfo* QMFTarvinStateInfoBlock::GetStateInfoByStep(int iStep)
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) {
        QMFTarvinStateInfo* pStateInfo = m_apStateInfo[i];
        QDL_ASSERT(pStateInfo);
        if (pStateInfo && pStateInfo->iStep == iStep) return pStateInfo;
    }
    return nullptr;
}

const QMFTarvinStateInfo* QMFTarvinStateInfoBlock::GetStateInfoByStep(int iStep) const
{
    return const_cast<QMFTarvinStateInfoBlock*>(this)->GetStateInfoByStep(iStep);
}

// IDs are not compared with those already held: a second record with ID 7 is kept and written, but
// the lookup by ID still returns the first.
bool QMFTarvinStateInfoBlock::AddStateInfo(QMFTarvinStateInfo* pStateInfo)
{
    QDL_ASSERT(pStateInfo);
    return pStateInfo && m_apStateInfo.Add(pStateInfo) >= 0;
}

int QMFTarvinStateInfoBlock::GetLastStep() const
{
    // Last means last in the array, not highest: records with steps 1, 5, 3 give 3.
    const int n = m_apStateInfo.GetSize();
    return n > 0 && m_apStateInfo[n - 1] ? m_apStateInfo[n - 1]->iStep : -1;
}

// ---------------------------------------------------------------------------
// Parse and read

bool QMFTarvinStateInfoBlock::ParseBlock()
{
    if (!m_pParser) return false;
    ReleaseData();
    m_iNumStateInfos = 0;
    // Must come before anything is consumed, since ReadBlock starts over from this position.
    if (!SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        if (!m_pParser->ReadLine(&sLine)) return false;
        while (!sLine.IsEmpty() && sLine[0] != L'*') {
            // Only the line that opens a state counts; the other keywords are left to ReadAscii,
            // which relies on this number for its records.
            if (sLine.GetFirstWord() == L"%STATE_ID") {
                if (m_iNumStateInfos == INT_MAX)
                    return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
                ++m_iNumStateInfos;
            }
            if (!m_pParser->ReadLine(&sLine)) return false;
        }
        // The line starting with '*' belongs to the next block, so it goes back for whoever reads
        // on.
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    } else {
        int iHeaderSize = 0;
        int iDataSize = 0;
        int iNumStateInfos = 0;
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
        if (!ValidateHeaderSize(iHeaderSize, QMF_STATEINFO_HEADER_SIZE)) return false;
        if (!m_pParser->ReadOneInt(&iNumStateInfos) || !m_pParser->SkipBytes(iHeaderSize - QMF_STATEINFO_HEADER_SIZE))
            return false;
        std::int64_t llSection = 0;
        if (!SkipDataSection(iDataSize, &llSection)) return false;
        // Uses the smallest record size, so shorter records pass as well: 3 states need a section
        // of at least 300 bytes.
        if (!ValidateItemCount(iNumStateInfos, QMF_STATEINFO_MIN_RECORD_SIZE, llSection)) return false;
        m_iNumStateInfos = iNumStateInfos;
    }
    m_bParsed = true;
    return true;
}

bool QMFTarvinStateInfoBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (m_iNumStateInfos <= 0) return true;
    // A read that failed before left its records: this one starts anew.
    DeleteRecords();
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadInDataSection([this] { return ReadBinaryRecords(); })))
        return false;
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) {
        QMFTarvinStateInfo* pStateInfo = m_apStateInfo[i];
        // The ID has to be settled before the name, which is built from it: ID -1, step 4 and a
        // blank name become ID 4 and "State 4".
        if (pStateInfo->iStateID < 0) pStateInfo->iStateID = pStateInfo->iStep;
        if (pStateInfo->sStateName.IsBlank()) pStateInfo->sStateName = QMString::Format("State %d", pStateInfo->iStateID);
    }
    m_bRead = true;
    return true;
}

bool QMFTarvinStateInfoBlock::ReadAscii()
{
    // All records are made up front from the parsed count; each "%STATE_ID" line then moves
    // pCurrent on to the next one.
    for (int i = 0; i < m_iNumStateInfos; ++i) m_apStateInfo.Add(new QMFTarvinStateInfo);
    QMFTarvinStateInfo* pCurrent = nullptr;
    int iNext = 0;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        const QMString sKeyword = sLine.GetFirstWord();
        int iRefType = -1;
        for (int t = 0; t < 4; ++t)
            if (sKeyword == s_apszQMFRefTypeKeywords[t]) iRefType = t;
        // Marks the keywords that fill a field of pCurrent. Before the first "%STATE_ID" they are
        // an error, as there is no record to fill; unknown words are skipped wherever they stand.
        const bool bKeyword = iRefType >= 0 || sKeyword == L"%STEP" || sKeyword == L"%STATE_NAME" ||
                              sKeyword == L"%REF_VALUE" || sKeyword == L"%GROUP" || sKeyword == L"%PARENT";
        if (sKeyword == L"%STATE_ID") {
            // The records the parse pass counted (the file may have changed since).
            if (iNext >= m_apStateInfo.GetSize())
                return ReportError(QMString(L"Internal error. Wrong number of state infos."), QDL_CODE_LOCATION);
            pCurrent = m_apStateInfo[iNext++];
            pCurrent->iStateID = sLine.GetNextWord().AsInt(0);
        } else if (bKeyword && !pCurrent) {
            return ReportError(QMString(L"STATE_ID not defined before ") + sKeyword, QDL_CODE_LOCATION);
        } else if (sKeyword == L"%STEP") {
            pCurrent->iStep = sLine.GetNextWord().AsInt(0);
        } else if (sKeyword == L"%STATE_NAME") {
            pCurrent->sStateName = GetQuotedString(sLine);
        } else if (sKeyword == L"%REF_VALUE") {
            pCurrent->fRefValue = sLine.GetNextWord().AsFloat(0.0f);
        } else if (iRefType >= 0) {
            pCurrent->iRefType = iRefType;
        } else if (sKeyword == L"%GROUP") {
            pCurrent->bGroup = true;
        } else if (sKeyword == L"%PARENT") {
            pCurrent->iParentID = sLine.GetNextWord().AsInt(0);
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFTarvinStateInfoBlock::ReadBinaryRecords()
{
    // The parse compared the count with the section size; here it is held against the bytes left
    // to read, before any record is allocated.
    if (!ValidateItemCount(m_iNumStateInfos, QMF_STATEINFO_MIN_RECORD_SIZE, m_pParser->GetBytesLeft())) return false;
    const bool bSwap = m_pParser->IsByteSwapped();
    for (int i = 0; i < m_iNumStateInfos; ++i) {
        int iRecordSize = 0;
        int iIgnored = 0;
        if (!m_pParser->ReadOneInt(&iRecordSize) || !m_pParser->ReadOneInt(&iIgnored)) return false;
        if (!ValidateHeaderSize(iRecordSize, QMF_STATEINFO_MIN_RECORD_SIZE)) return false;
        // The rest of the record (valid until the next read); p + at is the
        // field at offset at of the record. A field beyond a shorter record
        // keeps its default.
        const unsigned char* pRest = m_pParser->ReadDataBytes(iRecordSize - 8);
        if (!pRest) return false;
        // The size and the ignored number, 8 bytes, are already consumed, so the field at offset
        // 12 is found at pRest + 4.
        auto p = [pRest](int iAt) { return pRest + (iAt - 8); };
        // A field counts only if all 4 of its bytes fit. With a record size of 104 the kind at 100
        // is read (100 + 4 <= 104), but the group at 104 and the parent at 108 are not.
        auto bHas = [iRecordSize](int iAt) { return iAt + 4 <= iRecordSize; };
        QMFTarvinStateInfo* pStateInfo = new QMFTarvinStateInfo;
        // Stored before it is filled, so the block already owns the record if a later one fails to
        // read.
        m_apStateInfo.Add(pStateInfo);
        pStateInfo->iStateID = QMFIntAt(p(QMF_STATEINFO_AT_ID), bSwap);
        pStateInfo->iStep = QMFIntAt(p(QMF_STATEINFO_AT_STEP), bSwap);
        char szName[QMF_C80_BYTES + 1];
        std::memcpy(szName, p(QMF_STATEINFO_AT_NAME), QMF_C80_BYTES);
        // A name that uses all 80 bytes has no terminator of its own.
        szName[QMF_C80_BYTES] = '\0';
        pStateInfo->sStateName = QMString(szName);
        pStateInfo->fRefValue = QMFFloatAt(p(QMF_STATEINFO_AT_REF_VALUE), bSwap);
        if (bHas(QMF_STATEINFO_AT_REF_TYPE)) pStateInfo->iRefType = QMFIntAt(p(QMF_STATEINFO_AT_REF_TYPE), bSwap);
        if (bHas(QMF_STATEINFO_AT_GROUP)) pStateInfo->bGroup = QMFIntAt(p(QMF_STATEINFO_AT_GROUP), bSwap) != 0;
        if (bHas(QMF_STATEINFO_AT_PARENT)) pStateInfo->iParentID = QMFIntAt(p(QMF_STATEINFO_AT_PARENT), bSwap);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFTarvinStateInfoBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    const int n = GetNumStateInfos();
    if (n <= 0) return ReportError(QMString(L"No state info in block"), QDL_CODE_LOCATION);
    // Checked for all records before the header goes out, so a null entry fails with nothing
    // written and the loops below need no test.
    for (int i = 0; i < n; ++i)
        if (!m_apStateInfo[i]) return ReportError(QMString(L"No state info in block"), QDL_CODE_LOCATION);
    const bool bAscii = m_pParser->IsAsciiFile();
    // Multiplied in 64 bits because the product outgrows an int from 19,173,962 records on.
    // WriteBinary repeats it as an int and depends on this check having passed.
    if (!bAscii && !ValidateDataSectionSize(static_cast<std::int64_t>(n) * QMF_STATEINFO_RECORD_SIZE)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary();
    for (int i = 0; i < n; ++i) {
        const QMFTarvinStateInfo* p = m_apStateInfo[i];
        // Has to be the first line of each state: ReadAscii rejects the other keywords until an ID
        // has given it a record.
        m_pParser->WriteLineFormatted(L"%%STATE_ID %d", p->iStateID);
        // Step 0 is a step like any other.
        if (p->iStep >= 0) m_pParser->WriteLineFormatted(L"%%STEP %d", p->iStep);
        if (!p->sStateName.IsBlank())
            m_pParser->WriteLine(QMString(L"%STATE_NAME \"") + p->sStateName + QMString(L"\""));
        // An undefined value is left out; on reading, the constructor's FLT_MAX stands in for it.
        // A negative step or parent is dropped in the same way and comes back as -1.
        if (!QMIsUndefinedFloat(p->fRefValue))
            m_pParser->WriteLineFormatted(L"%%REF_VALUE %g", static_cast<double>(p->fRefValue));
        // The range test guards the table index, since a binary read stores any number as the
        // kind. A kind outside 0 to 3 gets no line and reads back as 0.
        if (p->iRefType >= 0 && p->iRefType <= 3) m_pParser->WriteLine(QMString(s_apszQMFRefTypeKeywords[p->iRefType]));
        if (p->bGroup) m_pParser->WriteLine(QMString(L"%GROUP"));
        if (p->iParentID >= 0) m_pParser->WriteLineFormatted(L"%%PARENT %d", p->iParentID);
    }
    return WriteBlockEnd();
}

bool QMFTarvinStateInfoBlock::WriteBinary()
{
    const int n = GetNumStateInfos();
    // The records are collected before the header is written, because the header carries the
    // stored size, known only once FinishWriteDataBlock has returned it.
    m_pParser->StartWriteDataBlock(n * QMF_STATEINFO_RECORD_SIZE);
    bool bOk = true;
    for (int i = 0; bOk && i < n; ++i) {
        const QMFTarvinStateInfo* p = m_apStateInfo[i];
        // The order must match the field offsets above: eight 4-byte values and the 80-byte name
        // make 112 bytes.
        bOk = m_pParser->Write(QMF_STATEINFO_RECORD_SIZE) && m_pParser->Write(0) && m_pParser->Write(p->iStateID) &&
              m_pParser->Write(p->iStep) && m_pParser->WriteC80(p->sStateName, QMF_C80_NAME_BYTES) &&
              m_pParser->Write(p->fRefValue) && m_pParser->Write(p->iRefType) && m_pParser->Write(p->bGroup ? 1 : 0) &&
              m_pParser->Write(p->iParentID);
    }
    int iStoredSize = 0;
    // Finishing comes first in the condition, so the data block that was started is closed even
    // when a record failed.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    if (!m_pParser->Write(QMF_STATEINFO_HEADER_SIZE) || !m_pParser->Write(iStoredSize) || !m_pParser->Write(n) ||
        !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
