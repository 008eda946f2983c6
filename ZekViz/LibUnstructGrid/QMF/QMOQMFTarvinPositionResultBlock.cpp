// The position result step block: the read side from both encodings, the
// write side from its records, and the lookups.

#include "QMOQMFTarvinPositionResultBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>

// Keeps result steps, each with a number, name, time and list of *RESULTS block IDs, in two
// separate stores. ParseBlock counts the steps and, in ASCII, the IDs of each; ReadBlock then
// returns to the saved position and fills m_steps and m_aaiBlockIDs, which serve the lookups.
// AddStep and GetStep work on the records in m_apSteps, and WriteBlock takes its steps from there
// alone, so steps that were read are not written unless records are added for them. One position
// means the same step in m_steps, m_aaiBlockIDs and m_aiNumBlockIDs.
QMF_REGISTER_BLOCK_CLASS(QMFTarvinPositionResultBlock, QMF_TARVINPOSITIONRESULT)

namespace {

// The header is four 4-byte integers and the 80-byte name, 96 in all. A record is 4 + 80 + 4 bytes
// for number, name and time and 4 for the ID count, 92 in all; the IDs follow it.
const int QMF_POSSTEP_HEADER_SIZE = 96;
const int QMF_POSSTEP_RECORD_SIZE = 92;

} // namespace

QMFTarvinPositionResultBlock::QMFTarvinPositionResultBlock(QMFParser* pParser, int iID)
    : QMFStepBlockBase(pParser, iID), m_iDescriptionBlockID(0), m_iNumSteps(0), m_iHeaderID(-1)
{
    m_blockType = QMF_TARVINPOSITIONRESULT;
}

QMFTarvinPositionResultBlock::~QMFTarvinPositionResultBlock() { DeleteSteps(m_apSteps); }

// m_aiNumBlockIDs and m_iNumSteps stay, because ReadBlock needs them to load the data again
// without a new parse. The records in m_apSteps are not touched.
void QMFTarvinPositionResultBlock::ReleaseData()
{
    m_aaiBlockIDs.clear();
    m_steps.Clear();
    m_bRead = false;
}

const QMFResultStepInfo* QMFTarvinPositionResultBlock::GetStep(int iStepIndex) const
{
    return const_cast<QMFTarvinPositionResultBlock*>(this)->GetStep(iStepIndex);
}

QMFResultStepInfo* QMFTarvinPositionResultBlock::GetStep(int iStepIndex)
{
    return StepAt(m_apSteps, iStepIndex);
}

bool QMFTarvinPositionResultBlock::AddStep(QMFResultStepInfo* pStep)
{
    return InsertStep(m_apSteps, pStep, qdl::String("Step already defined"));
}

// ---------------------------------------------------------------------------
// Read side lookups

int QMFTarvinPositionResultBlock::FindReadStep(int iIndex) const
{
    if (!m_bRead || m_steps.Size() == 0) return -1;
    return QMFFindStepIndex(iIndex, m_steps.aiNumbers.data(), static_cast<int>(m_steps.Size()));
}

// -1 means that the block is not read or no step applies at iIndex; 0 means that the step is there
// but lists no blocks.
int QMFTarvinPositionResultBlock::GetNumBlockIDs(int iIndex) const
{
    const int s = FindReadStep(iIndex);
    return s < 0 ? -1 : static_cast<int>(m_aaiBlockIDs[static_cast<size_t>(s)].size());
}

int QMFTarvinPositionResultBlock::GetBlockID(int iIndex, int j) const
{
    const int s = FindReadStep(iIndex);
    if (s < 0 || j < 0 || j >= static_cast<int>(m_aaiBlockIDs[static_cast<size_t>(s)].size())) return -1;
    return m_aaiBlockIDs[static_cast<size_t>(s)][static_cast<size_t>(j)];
}

// Takes a position in the read lists, not an index that is mapped to a step. at() throws for a
// position outside them, and a negative one becomes a very large size_t and throws too.
int QMFTarvinPositionResultBlock::GetReadStepNumber(int iStep) const
{
    return m_steps.aiNumbers.at(static_cast<size_t>(iStep));
}

const QMString& QMFTarvinPositionResultBlock::GetReadStepName(int iStep) const
{
    return m_steps.asNames.at(static_cast<size_t>(iStep));
}

float QMFTarvinPositionResultBlock::GetReadStepTime(int iStep) const
{
    return m_steps.afTimes.at(static_cast<size_t>(iStep));
}

bool QMFTarvinPositionResultBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed."), QDL_CODE_LOCATION);
    if (!m_bRead || !m_pParser) return true;
    for (size_t s = 0; s < m_aaiBlockIDs.size(); ++s)
        for (int iID : m_aaiBlockIDs[s])
            if (!m_pParser->GetBlock(QMF_RESULTS, iID))
                return ReportMissingBlock(L"Results block (*RESULTS) with ID = ", iID, m_steps.aiNumbers[s]);
    return true;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFTarvinPositionResultBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing on the read side.
    ReleaseData();
    m_aiNumBlockIDs.clear();
    m_iNumSteps = 0;
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

bool QMFTarvinPositionResultBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // Starts with one step, so that IDs ahead of any %STEP line are counted; a parsed ASCII block
    // therefore has at least one step.
    std::vector<std::int64_t> allCounts(1, 0);
    bool bData = false;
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
                // A %STEP line opens a new entry only when the current one already has ID lines.
                // Three IDs, two %STEP lines in a row and then two IDs give the counts 3 and 2, as
                // the second %STEP reuses the entry of the first.
                if (bData) {
                    if (static_cast<int>(allCounts.size()) >= QMF_MAX_ASCII_STEPS)
                        return ReportError(QMString(QMF_MSG_TOO_MANY_STEPS), QDL_CODE_LOCATION);
                    allCounts.push_back(0);
                    bData = false;
                }
                allCounts.back() = 0;
            } else if (!QMFStepLines::IsStepKeyword(sKeyword)) {
                QDL_LOG_WARNING(m_logger.p(), qdl::String("Unknown directive found."));
                return false;
            }
        } else {
            bData = true;
            // The sum is held in 64 bits and tested after each line, so it can exceed INT_MAX
            // without wrapping before the test.
            allCounts.back() += CountIntRangeList(sLine);
            if (allCounts.back() > INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_aiNumBlockIDs.assign(allCounts.begin(), allCounts.end());
    m_iNumSteps = static_cast<int>(allCounts.size());
    return true;
}

bool QMFTarvinPositionResultBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iHeaderID = -1;
    int iNumSteps = 0;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_POSSTEP_HEADER_SIZE)) return false;
    if (!m_pParser->ReadOneInt(&iHeaderID) || !m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iNumSteps) ||
        !m_pParser->SkipBytes(iHeaderSize - QMF_POSSTEP_HEADER_SIZE))
        return false;
    m_iHeaderID = iHeaderID;
    sName.Trim();
    m_sName = sName;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // ReadBlock sizes its lists by this number, so it is first held against the section: at 92
    // bytes a record, 920 bytes have room for at most ten steps.
    if (!ValidateStepCount(iNumSteps, QMF_POSSTEP_RECORD_SIZE, llSectionBytes)) return false;
    m_iNumSteps = iNumSteps;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFTarvinPositionResultBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    const size_t n = static_cast<size_t>(m_iNumSteps);
    m_aaiBlockIDs.assign(n, std::vector<int>());
    m_steps.Reset(n);
    const bool bOk = m_pParser->IsAsciiFile() ? ReadAscii() : ReadInDataSection([this] { return ReadBinarySteps(); });
    // A failed read may have filled some of the steps. ReleaseData drops them all, so no partial
    // list is left behind.
    if (!bOk) {
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

bool QMFTarvinPositionResultBlock::ReadAscii()
{
    const size_t n = m_aaiBlockIDs.size();
    if (m_aiNumBlockIDs.size() != n) return false;
    size_t iPosition = 0;
    bool bData = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            // ApplyLine is handed bData and iPosition to update. It has to change steps by the
            // same rule as ParseAscii, or IDs would be compared with the count of another step.
            m_steps.ApplyLine(sLine, GetQuotedString(sLine), &bData, &iPosition);
        } else if (n > 0) {
            bData = true;
            // ReadIntRangeList takes the line from the parser, hence the push-back. The IDs go
            // into a temporary list first, so that a surplus is refused before it reaches the
            // step.
            m_pParser->PushBackLine();
            QMIntArray aiIDs;
            if (!ReadIntRangeList(&aiIDs)) return false;
            std::vector<int>& aiStep = m_aaiBlockIDs[iPosition];
            // Exactly the values the parse pass counted.
            if (static_cast<std::int64_t>(aiStep.size()) + aiIDs.GetNumItems() > m_aiNumBlockIDs[iPosition])
                return ReportError(QMString(L"ReadCommaSeparatedData: Internal error. To many values found."),
                                   QDL_CODE_LOCATION);
            aiStep.insert(aiStep.end(), aiIDs.GetDataPointer(), aiIDs.GetDataPointer() + aiIDs.GetNumItems());
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    // The check inside the loop stops a surplus; this one also catches a step that received fewer
    // IDs than the parse pass counted.
    for (size_t s = 0; s < n; ++s)
        if (static_cast<int>(m_aaiBlockIDs[s].size()) != m_aiNumBlockIDs[s])
            return ReportError(QMString(L"ReadCommaSeparatedData: Internal error. To many values found."),
                               QDL_CODE_LOCATION);
    return true;
}

bool QMFTarvinPositionResultBlock::ReadBinarySteps()
{
    const size_t n = m_aaiBlockIDs.size();
    m_aiNumBlockIDs.assign(n, 0);
    for (size_t s = 0; s < n; ++s) {
        QMFStep head;
        int iNumIDs = 0;
        if (!ReadStepHead(&head) || !m_pParser->ReadOneInt(&iNumIDs)) return false;
        // Has to come before the resize below: at 4 bytes an ID, 40 bytes left in the section
        // allow at most 10 IDs.
        if (!ValidateItemCount(iNumIDs, 4, m_pParser->GetBytesLeft())) return false;
        m_steps.aiNumbers[s] = head.iStepNumber;
        m_steps.asNames[s] = head.sStepName;
        m_steps.afTimes[s] = head.fStepTime;
        m_aiNumBlockIDs[s] = iNumIDs;
        std::vector<int>& aiIDs = m_aaiBlockIDs[s];
        aiIDs.resize(static_cast<size_t>(iNumIDs));
        if (iNumIDs > 0 && !ReadData(aiIDs.data(), 1, iNumIDs, nullptr)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFTarvinPositionResultBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_apSteps.GetSize() == 0) return ReportError(QMString(L"No steps in block"), QDL_CODE_LOCATION);
    // Bytes of the binary section, in 64 bits until validated. Two steps with 3 IDs and none need
    // 92 + 12 + 92 = 196.
    std::int64_t llDataSize = 0;
    for (int i = 0; i < m_apSteps.GetSize(); ++i)
        llDataSize += QMF_POSSTEP_RECORD_SIZE + 4 * static_cast<std::int64_t>(m_apSteps[i]->aiBlockIDs.GetNumItems());
    const bool bAscii = m_pParser->IsAsciiFile();
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary(static_cast<int>(llDataSize));
    if (!m_sName.IsBlank()) m_pParser->WriteLine(QMString(L"%NAME \"") + m_sName + QMString(L"\""));
    if (!m_sDescription.IsBlank()) m_pParser->WriteLine(QMString(L"%DESCRIPTION \"") + m_sDescription + QMString(L"\""));
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        WriteAsciiStepHead(*p);
        if (p->aiBlockIDs.GetNumItems() > 0) WriteCommaSeparatedData(p->aiBlockIDs);
    }
    return WriteBlockEnd();
}

// Steps come before the header, since the header holds the stored size that only
// FinishWriteDataBlock supplies. That call stands first in its condition, so it also runs when a
// write has failed.
bool QMFTarvinPositionResultBlock::WriteBinary(int iDataSize)
{
    m_pParser->StartWriteDataBlock(iDataSize);
    bool bOk = true;
    for (int i = 0; bOk && i < m_apSteps.GetSize(); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        bOk = WriteStepHead(*p) && m_pParser->Write(p->aiBlockIDs.GetNumItems());
        for (int k = 0; bOk && k < p->aiBlockIDs.GetNumItems(); ++k) bOk = m_pParser->Write(p->aiBlockIDs[k]);
    }
    int iStoredSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // m_iHeaderID is -1 unless a binary parse stored another value, which is then written back
    // unchanged.
    const bool bHeader = m_pParser->Write(QMF_POSSTEP_HEADER_SIZE) && m_pParser->Write(iStoredSize) &&
                         m_pParser->Write(m_iHeaderID) && m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) &&
                         m_pParser->Write(GetNumSteps());
    if (!bHeader || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
