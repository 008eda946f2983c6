// The geometry step block: parse, read, verify and write in both encodings,
// the unique geometry IDs and the part queries.

#include "QMOQMFTarvinGeometryBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFPartBlock.h"
#include "qdlAssert.h"

#include <algorithm>
#include <vector>

// Loads and saves geometry steps, each listing the IDs of its face-set and element blocks, and
// finds the parts those IDs name. ParseBlock comes first: it creates the step records and saves
// the file position, to which ReadBlock returns to fill in the IDs. ReleaseData empties the ID
// lists but keeps the records, so ReadBlock can run again. A block can also be filled through
// AddStep and then written. Most part queries turn an index into a step and a part number into an
// ID from one of its two lists, then fetch that block from the parser.
QMF_REGISTER_BLOCK_CLASS(QMFTarvinGeometryBlock, QMF_TARVINGEOMETRY)

namespace {

// The two sizes take 8 bytes, the name 80, the step count 4 and the two flags 8, which makes 100.
// The minimum of 92 is a header without the flags.
const int QMF_GEOSTEP_HEADER_SIZE = 100;
const int QMF_GEOSTEP_MIN_HEADER_SIZE = 92;
// Number, name and time take 4 + 80 + 4 bytes and the next four integers 16, which makes 104;
// state ID and geometry ID bring it to 112. The block IDs after the record are not included.
const int QMF_GEOSTEP_RECORD_SIZE = 112;
const int QMF_GEOSTEP_MIN_RECORD_SIZE = 104;

} // namespace

QMFTarvinGeometryBlock::QMFTarvinGeometryBlock(QMFParser* pParser, int iID)
    : QMFStepBlockBase(pParser, iID), m_iDescriptionBlockID(0), m_bWithStateIds(false), m_bWithGeoIds(false)
{
    m_blockType = QMF_TARVINGEOMETRY;
}

QMFTarvinGeometryBlock::~QMFTarvinGeometryBlock() { DeleteSteps(m_apSteps); }

int QMFTarvinGeometryBlock::GetNumItems()
{
    if (!m_bParsed) return 0;
    std::int64_t llSum = 0;
    for (int i = 0; i < m_apSteps.GetSize(); ++i)
        llSum += m_apSteps[i]->aiIFSBlockIDs.GetNumItems() + m_apSteps[i]->aiElementBlockIDs.GetNumItems();
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

// Clearing m_bRead makes the next ReadBlock load the lists again instead of returning at once.
// m_bParsed stays set, so no new parse is needed.
void QMFTarvinGeometryBlock::ReleaseData()
{
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        m_apSteps[i]->aiIFSBlockIDs.Free();
        m_apSteps[i]->aiElementBlockIDs.Free();
    }
    m_bRead = false;
}

const QMFTarvinGeometryStep* QMFTarvinGeometryBlock::GetStep(int iStepIndex) const
{
    return const_cast<QMFTarvinGeometryBlock*>(this)->GetStep(iStepIndex);
}

QMFTarvinGeometryStep* QMFTarvinGeometryBlock::GetStep(int iStepIndex)
{
    return StepAt(m_apSteps, iStepIndex);
}

bool QMFTarvinGeometryBlock::AddStep(QMFTarvinGeometryStep* pStep)
{
    QDL_ASSERT(pStep);
    if (!pStep) return false;
    return InsertStep(m_apSteps, pStep,
                      qdl::String("Step %1 in geometry block (ID %2) already defined").arg(pStep->iStepNumber).arg(m_iID));
}

QMString QMFTarvinGeometryBlock::GetNameOrDescription() const { return m_sName.IsBlank() ? m_sDescription : m_sName; }

QMString QMFTarvinGeometryBlock::GetInfoString()
{
    QMString s = QMFBlock::GetInfoString() + QMString(L"\nName: ") + m_sName +
                 QMString::Format(L"\nNum Steps: %d", GetNumSteps());
    if (!m_bRead) return s;
    for (int i = 0; i < std::min(3, GetNumSteps()); ++i) {
        const QMFTarvinGeometryStep* p = m_apSteps[i];
        s += QMString::Format(L"\nSTEP Idx:%d - Geo:%d, State:%d, StepNum:%d, Name:", i + 1, p->iGeometryID, p->iStateID,
                              p->iStepNumber) +
             p->sStepName;
        if (p->aiIFSBlockIDs.GetNumItems() > 0) {
            s += QMString(L"\n%INDEXEDFACESET\n");
            AppendIDList(&s, p->aiIFSBlockIDs);
        }
        if (p->aiElementBlockIDs.GetNumItems() > 0) {
            s += QMString(L"\n%ELEMENTS\n");
            AppendIDList(&s, p->aiElementBlockIDs);
        }
    }
    return s;
}

// Checks that the referenced blocks exist, not what is in them. The description can be checked
// after the parse, but a file's part lists are filled only by ReadBlock, so an unread block passes
// without that check. The first missing block ends it.
bool QMFTarvinGeometryBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Geometry block not parsed."), QDL_CODE_LOCATION);
    if (!m_pParser) return false;
    if (m_iDescriptionBlockID > 0 && !m_pParser->GetBlock(QMF_DESCRIPTION, m_iDescriptionBlockID))
        return ReportError(QMString(L"Description block (*DESCRIPTION) with ID = ") +
                               QMString::Number(m_iDescriptionBlockID) + QMString(L" not found in file."),
                           QDL_CODE_LOCATION);
    if (!m_bRead) return true;
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const QMFTarvinGeometryStep* p = m_apSteps[i];
        const struct {
            const QMIntArray* paiIDs;
            QMFBlockType type;
            const wchar_t* pszText;
        } lists[2] = {{&p->aiIFSBlockIDs, QMF_INDEXEDFACESET, L"Indexed face set (*INDEXEDFACESET) with ID = "},
                      {&p->aiElementBlockIDs, QMF_ELEMENTS, L"Element block (*ELEMENTS) with ID = "}};
        for (const auto& list : lists)
            for (int k = 0; k < list.paiIDs->GetNumItems(); ++k)
                if (!m_pParser->GetBlock(list.type, (*list.paiIDs)[k]))
                    return ReportMissingBlock(list.pszText, (*list.paiIDs)[k], p->iStepNumber);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFTarvinGeometryBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    DeleteSteps(m_apSteps);
    m_bRead = false;
    m_bWithStateIds = false;
    m_bWithGeoIds = false;
    // ReadBlock comes back to this position, so it has to be saved before the first line or header
    // field is consumed.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

bool QMFTarvinGeometryBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    auto add = [this](QMFTarvinGeometryStep* p) { return AddStep(p); };
    // One step exists before any line is examined, so that IDs without a %STEP line ahead of them
    // have a record, and ReadAscii can start from m_apSteps[0].
    QMFTarvinGeometryStep* pCurrent = AddFirstStep<QMFTarvinGeometryStep>(add);
    if (!pCurrent) return false;
    QMFStepLines walk;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%NAME") {
                m_sName = GetQuotedString(sLine);
            } else if (sKeyword == L"%DESCRIPTION") {
                if (sLine.FindChar(L'#') >= 0) m_iDescriptionBlockID = ParseBlockReference(sLine);
                else m_sDescription = GetQuotedString(sLine);
            } else if (sKeyword == L"%STEP") {
                if (!walk.ParseStep(&pCurrent, sLine, add))
                    return false;
            } else if (!QMFStepLines::IsStepKeyword(sKeyword) && sKeyword != L"%GEOMETRY_ID" &&
                       sKeyword != L"%INDEXEDFACESET" && sKeyword != L"%ELEMENTS") {
                // The list keywords and %GEOMETRY_ID get past the test above without effect,
                // because ReadAscii evaluates them in the second pass. Any other unknown directive
                // fails the parse.
                return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
            }
        } else {
            walk.NoteData();
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFTarvinGeometryBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumSteps = 0;
    QMString sName;
    // Restarting the count here lets GetNumBytesRead be compared directly with iHeaderSize, which
    // includes the two size fields.
    m_pParser->ResetNumBytesRead();
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_GEOSTEP_MIN_HEADER_SIZE)) return false;
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iNumSteps)) return false;
    // At this point 92 bytes are read. A header size of 92 reads neither flag, 96 only the first
    // and 100 both; 108 reads both and skips the last 8 bytes. A flag that is absent stays 0.
    const int iEnd = std::min(iHeaderSize, QMF_GEOSTEP_HEADER_SIZE);
    int iWithStateIds = 0;
    int iWithGeoIds = 0;
    if (m_pParser->GetNumBytesRead() < iEnd && !m_pParser->ReadOneInt(&iWithStateIds)) return false;
    if (m_pParser->GetNumBytesRead() < iEnd && !m_pParser->ReadOneInt(&iWithGeoIds)) return false;
    if (iHeaderSize > QMF_GEOSTEP_HEADER_SIZE && !m_pParser->SkipBytes(iHeaderSize - QMF_GEOSTEP_HEADER_SIZE))
        return false;
    m_bWithStateIds = iWithStateIds != 0;
    m_bWithGeoIds = iWithGeoIds != 0;
    sName.Trim();
    m_sName = sName;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // The smaller record size is the bound, since records may lack the two IDs: 1040 section bytes
    // hold at most ten steps. ReadBinarySteps later gives the records their stored numbers, names
    // and IDs.
    return CreateNumberedSteps(m_apSteps, iNumSteps, QMF_GEOSTEP_MIN_RECORD_SIZE, llSectionBytes);
}

// ---------------------------------------------------------------------------
// Read

bool QMFTarvinGeometryBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (m_apSteps.GetSize() == 0) return ReportError(QMString(L"No steps in geometry block"), QDL_CODE_LOCATION);
    // A read that failed before may have left IDs.
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        m_apSteps[i]->aiIFSBlockIDs.Free();
        m_apSteps[i]->aiElementBlockIDs.Free();
    }
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadInDataSection([this] { return ReadBinarySteps(); })))
        return false;
    MakeGeometryIDsUnique();
    m_bRead = true;
    return true;
}

bool QMFTarvinGeometryBlock::ReadAscii()
{
    QMFStepLines walk;
    // Selects the list for the ID lines. IDs without a list keyword go to the face sets, and the
    // choice carries over a %STEP line until the next list keyword.
    bool bElements = false;
    QMFTarvinGeometryStep* pStep = m_apSteps[0];
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (QMFStepLines::IsStepKeyword(sKeyword)) {
                pStep = walk.ReadStep(m_apSteps, sLine);
                if (!pStep) return ReportError(QMString(QMF_MSG_STEP_MISMATCH), QDL_CODE_LOCATION);
                ApplyNameOrTime(pStep, sLine);
            } else if (sKeyword == L"%GEOMETRY_ID") {
                pStep->iGeometryID = sWords.GetNextWord().AsInt(0);
            } else if (sKeyword == L"%INDEXEDFACESET" || sKeyword == L"%ELEMENTS") {
                bElements = sKeyword == L"%ELEMENTS";
            }
        } else {
            pStep = walk.ReadData(m_apSteps);
            if (!pStep) return ReportError(QMString(QMF_MSG_STEP_MISMATCH), QDL_CODE_LOCATION);
            // ReadIntRangeList takes its input from the parser and not from sLine, so the line has
            // to go back first.
            m_pParser->PushBackLine();
            if (!ReadIntRangeList(bElements ? &pStep->aiElementBlockIDs : &pStep->aiIFSBlockIDs)) return false;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

// Reads in the order WriteBinary uses. Parts are numbered with face sets first, but the file has
// the element count and element IDs first; swapping either pair would mix up the two lists.
bool QMFTarvinGeometryBlock::ReadBinarySteps()
{
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        QMFTarvinGeometryStep* p = m_apSteps[i];
        // Each count is tested for its sign separately below, as -5 and 10 would add up to a
        // plausible 5. The sum is taken in 64 bits, as two counts of 2,000,000,000 would overflow
        // an int.
        int iNumElementBlocks = 0;
        int iNumIFSBlocks = 0;
        int aiReserved[2] = {0, 0};
        if (!ReadStepHead(p) || !m_pParser->ReadOneInt(&iNumElementBlocks) || !m_pParser->ReadOneInt(&iNumIFSBlocks) ||
            !m_pParser->ReadOneInt(&aiReserved[0]) || !m_pParser->ReadOneInt(&aiReserved[1]))
            return false;
        // Defaults for files without the flags, so they must precede the optional reads: step
        // number 7 gives state ID 7 and geometry ID 7.
        p->iStateID = p->iStepNumber;
        p->iGeometryID = p->iStepNumber;
        if (m_bWithStateIds && !m_pParser->ReadOneInt(&p->iStateID)) return false;
        if (m_bWithGeoIds && !m_pParser->ReadOneInt(&p->iGeometryID)) return false;
        // A negative stored state ID falls back to the step number too. A negative geometry ID is
        // kept, unless MakeGeometryIDsUnique finds duplicates.
        if (p->iStateID < 0) p->iStateID = p->iStepNumber;
        // Both counts against the section before anything is allocated.
        if (iNumElementBlocks < 0 || iNumIFSBlocks < 0 ||
            !ValidateItemCount(static_cast<std::int64_t>(iNumElementBlocks) + iNumIFSBlocks, 4, m_pParser->GetBytesLeft()))
            return ReportItemsExceed();
        if (iNumElementBlocks > 0 && !ReadData(p->aiElementBlockIDs, 1, iNumElementBlocks, nullptr)) return false;
        if (iNumIFSBlocks > 0 && !ReadData(p->aiIFSBlockIDs, 1, iNumIFSBlocks, nullptr)) return false;
    }
    return true;
}

// Leaves the IDs alone if they all differ, and otherwise renumbers every step in list order, not
// just the repeated ones: 5, 5, 7 becomes 1, 2, 3. Duplicates show only once all steps are filled,
// so ReadBlock calls this after reading.
void QMFTarvinGeometryBlock::MakeGeometryIDsUnique()
{
    std::vector<int> aiIDs;
    aiIDs.reserve(static_cast<size_t>(m_apSteps.GetSize()));
    for (int i = 0; i < m_apSteps.GetSize(); ++i) aiIDs.push_back(m_apSteps[i]->iGeometryID);
    std::sort(aiIDs.begin(), aiIDs.end());
    if (std::adjacent_find(aiIDs.begin(), aiIDs.end()) == aiIDs.end()) return;
    // After the sort back() is the largest ID. If even that is negative, the steps are numbered
    // without a warning: -1, -1 quietly becomes 1, 2, while -1, -1, 4 is reported.
    if (!aiIDs.empty() && aiIDs.back() >= 0)
        QDL_LOG_WARNING(m_logger.p(), qdl::String("Non-unique Geometry IDs used. IDs are reassigned."));
    for (int i = 0; i < m_apSteps.GetSize(); ++i) m_apSteps[i]->iGeometryID = i + 1;
}

// ---------------------------------------------------------------------------
// Write

bool QMFTarvinGeometryBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_apSteps.GetSize() == 0) return ReportError(QMString(L"No steps in block"), QDL_CODE_LOCATION);
    // Bytes of the binary section, held in 64 bits until ValidateDataSectionSize has accepted
    // them, since WriteBinary takes an int. A step with 2 element and 3 face-set blocks needs 112
    // + 4 * 5 = 132.
    std::int64_t llDataSize = 0;
    for (int i = 0; i < m_apSteps.GetSize(); ++i)
        llDataSize += QMF_GEOSTEP_RECORD_SIZE + 4 * (static_cast<std::int64_t>(m_apSteps[i]->aiElementBlockIDs.GetNumItems()) +
                                                     m_apSteps[i]->aiIFSBlockIDs.GetNumItems());
    const bool bAscii = m_pParser->IsAsciiFile();
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary(static_cast<int>(llDataSize));
    if (!m_sName.IsBlank()) m_pParser->WriteLine(QMString(L"%NAME \"") + m_sName + QMString(L"\""));
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const QMFTarvinGeometryStep* p = m_apSteps[i];
        WriteAsciiStepHead(*p);
        if (p->iGeometryID >= 0) m_pParser->WriteLineFormatted(L"%%GEOMETRY_ID %d", p->iGeometryID);
        // A list that is not empty needs its own keyword line. ReadAscii keeps its choice of list
        // across steps, so without it the face sets after a step with elements would land among
        // the elements.
        if (p->aiIFSBlockIDs.GetNumItems() > 0) {
            m_pParser->WriteLine(QMString(L"%INDEXEDFACESET"));
            WriteCommaSeparatedData(p->aiIFSBlockIDs);
        }
        if (p->aiElementBlockIDs.GetNumItems() > 0) {
            m_pParser->WriteLine(QMString(L"%ELEMENTS"));
            WriteCommaSeparatedData(p->aiElementBlockIDs);
        }
    }
    return WriteBlockEnd();
}

// The steps are written before the header because the header holds the stored size, which is known
// only when FinishWriteDataBlock returns it. WriteDataBlock comes after the header, as the section
// follows it in the file.
bool QMFTarvinGeometryBlock::WriteBinary(int iDataSize)
{
    m_pParser->StartWriteDataBlock(iDataSize);
    bool bOk = true;
    for (int i = 0; bOk && i < m_apSteps.GetSize(); ++i) {
        const QMFTarvinGeometryStep* p = m_apSteps[i];
        const QMIntArray& aiElements = p->aiElementBlockIDs;
        const QMIntArray& aiIFS = p->aiIFSBlockIDs;
        // Both IDs are written for every step, which is what the two flags of 1 in the header
        // announce and what makes the record 112 bytes long.
        bOk = WriteStepHead(*p) && m_pParser->Write(aiElements.GetNumItems()) && m_pParser->Write(aiIFS.GetNumItems()) &&
              m_pParser->Write(0) && m_pParser->Write(-1) && m_pParser->Write(p->iStateID) &&
              m_pParser->Write(p->iGeometryID);
        for (int k = 0; bOk && k < aiElements.GetNumItems(); ++k) bOk = m_pParser->Write(aiElements[k]);
        for (int k = 0; bOk && k < aiIFS.GetNumItems(); ++k) bOk = m_pParser->Write(aiIFS[k]);
    }
    int iStoredSize = 0;
    // FinishWriteDataBlock stands first in the condition so that it is called even after a failed
    // write; the other order would leave the started section unfinished.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    const bool bHeader = m_pParser->Write(QMF_GEOSTEP_HEADER_SIZE) && m_pParser->Write(iStoredSize) &&
                         m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) && m_pParser->Write(GetNumSteps()) &&
                         m_pParser->Write(1) && m_pParser->Write(1);
    if (!bHeader || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}

// ---------------------------------------------------------------------------
// Queries

void QMFTarvinGeometryBlock::GetGeometryIDs(QMIntArray* piGeometryIDs) const
{
    QDL_ASSERT(piGeometryIDs);
    if (!piGeometryIDs) return;
    for (int i = 0; i < m_apSteps.GetSize(); ++i) piGeometryIDs->Append(m_apSteps[i]->GetGeometryID());
}

// Searches the element lists only, so a face-set block with the same ID number is no match.
int QMFTarvinGeometryBlock::GetGeometryIDOfElementBlock(int iElementBlockID) const
{
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const QMIntArray& ai = m_apSteps[i]->aiElementBlockIDs;
        for (int k = 0; k < ai.GetNumItems(); ++k)
            if (ai[k] == iElementBlockID) return m_apSteps[i]->GetGeometryID();
    }
    return -1;
}

int QMFTarvinGeometryBlock::GetNumElementBlocks(int iStepIndex) const
{
    // A parsed block must also have been read, or its empty lists would pass for steps without
    // parts. A block filled only through AddStep was never parsed and meets the condition.
    QDL_ASSERT(!m_bParsed || m_bRead);
    if (iStepIndex < 0 || iStepIndex >= m_apSteps.GetSize()) return 0;
    return m_apSteps[iStepIndex]->aiElementBlockIDs.GetNumItems();
}

int QMFTarvinGeometryBlock::GetNumIFSBlocks(int iStepIndex) const
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    if (iStepIndex < 0 || iStepIndex >= m_apSteps.GetSize()) return 0;
    return m_apSteps[iStepIndex]->aiIFSBlockIDs.GetNumItems();
}

int QMFTarvinGeometryBlock::GetMaxNumParts(int* piStepIndex) const
{
    int iMax = 0;
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const int n = m_apSteps[i]->aiIFSBlockIDs.GetNumItems() + m_apSteps[i]->aiElementBlockIDs.GetNumItems();
        // Strictly greater, so the first of equal steps wins: part counts 2, 5, 5 give index 1. A
        // step without parts never gets here.
        if (n > iMax) {
            iMax = n;
            if (piStepIndex) *piStepIndex = i;
        }
    }
    return iMax;
}

int QMFTarvinGeometryBlock::MapToStepIndex(int iIndex) const
{
    QMIntArray aiNumbers;
    GetStepNumbers(&aiNumbers);
    return QMFFindStepIndex(iIndex, aiNumbers.GetDataPointer(), aiNumbers.GetNumItems());
}

// With f = 2 face sets and e = 3 element blocks, parts 0 and 1 give -1 here, parts 2 to 4 give the
// element IDs at positions 0 to 2, and part 5 is past the end.
int QMFTarvinGeometryBlock::GetElementBlockID(int iIndex, int iPartIndex) const
{
    const int s = MapToStepIndex(iIndex);
    if (s < 0 || iPartIndex < 0 || iIndex < 0) return -1;
    const int f = m_apSteps[s]->aiIFSBlockIDs.GetNumItems();
    const int e = m_apSteps[s]->aiElementBlockIDs.GetNumItems();
    if (iPartIndex >= f + e || iPartIndex - f < 0) return -1;
    return m_apSteps[s]->aiElementBlockIDs[iPartIndex - f];
}

int QMFTarvinGeometryBlock::GetIFSBlockID(int iIndex, int iPartIndex) const
{
    const int s = MapToStepIndex(iIndex);
    if (s < 0 || iIndex < 0 || iPartIndex < 0 || iPartIndex >= m_apSteps[s]->aiIFSBlockIDs.GetNumItems()) return -1;
    return m_apSteps[s]->aiIFSBlockIDs[iPartIndex];
}

// The two lookups cover separate part ranges, so at most one of them yields an ID for a part. IDs
// of 0 or less count as no block and give null.
QMFBlock* QMFTarvinGeometryBlock::GetPartBlock(int iIndex, int iPartIndex) const
{
    if (!m_pParser) return nullptr;
    const int iElementBlockID = GetElementBlockID(iIndex, iPartIndex);
    if (iElementBlockID > 0) return m_pParser->GetBlock(QMF_ELEMENTS, iElementBlockID);
    const int iIFSBlockID = GetIFSBlockID(iIndex, iPartIndex);
    if (iIFSBlockID > 0) return m_pParser->GetBlock(QMF_INDEXEDFACESET, iIFSBlockID);
    return nullptr;
}

int QMFTarvinGeometryBlock::GetNodeBlockID(int iIndex, int iPartIndex) const
{
    const QMFPartBlock* pPart = dynamic_cast<const QMFPartBlock*>(GetPartBlock(iIndex, iPartIndex));
    return pPart ? pPart->GetNodeBlockID() : 0;
}

// Releases the data of the block behind the part, not the ID lists here. Other steps that list the
// same block ID are affected as well.
void QMFTarvinGeometryBlock::ReleasePartData(int iIndex, int iPartIndex)
{
    if (QMFBlock* pBlock = GetPartBlock(iIndex, iPartIndex)) pBlock->ReleaseData();
}

QMFBlock* QMFTarvinGeometryBlock::GetQueriedPart(int iPartIndex, int iStepIndex) const
{
    // With a negative index GetMaxNumParts chooses the step. It leaves the index negative when no
    // step has a part, and the next line turns that into null.
    if (iStepIndex < 0) GetMaxNumParts(&iStepIndex);
    if (iStepIndex < 0 || !m_pParser) return nullptr;
    QDL_ASSERT(iStepIndex < m_apSteps.GetSize());
    if (iStepIndex >= m_apSteps.GetSize()) return nullptr;
    const int f = m_apSteps[iStepIndex]->aiIFSBlockIDs.GetNumItems();
    if (iPartIndex < f) return m_pParser->GetBlock(QMF_INDEXEDFACESET, GetIFSBlockID(iStepIndex, iPartIndex));
    return m_pParser->GetBlock(QMF_ELEMENTS, GetElementBlockID(iStepIndex, iPartIndex));
}

QMString QMFTarvinGeometryBlock::GetPartName(int iPartIndex, int iStepIndex) const
{
    const QMFPartBlock* pPart = dynamic_cast<const QMFPartBlock*>(GetQueriedPart(iPartIndex, iStepIndex));
    return pPart ? pPart->GetName() : QMString(L"");
}

int QMFTarvinGeometryBlock::GetPartID(int iPartIndex, int iStepIndex) const
{
    const QMFPartBlock* pPart = dynamic_cast<const QMFPartBlock*>(GetQueriedPart(iPartIndex, iStepIndex));
    return pPart ? pPart->GetPartID() : -1;
}

// *pColor is written only on success; a missing part and a part without a colour both leave it as
// it was.
bool QMFTarvinGeometryBlock::GetPartColor(QMFloatColor* pColor, int iPartIndex, int iStepIndex) const
{
    QDL_ASSERT(pColor);
    if (!pColor) return false;
    const QMFPartBlock* pPart = dynamic_cast<const QMFPartBlock*>(GetQueriedPart(iPartIndex, iStepIndex));
    if (!pPart || !pPart->GetColor()) return false;
    *pColor = *pPart->GetColor();
    return true;
}
