// The visibility block: both passes in both encodings and the check of the
// listed result blocks; the writer refuses.

#include "QMOQMFTarvinVisibilityBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>

// Holds, per step, the IDs of the result blocks that a visibility setting lists. ParseBlock saves
// the file position and finds the number of steps, in ASCII also the IDs per step; ReadBlock uses
// these to size its containers, then goes back and fills them. The step columns and the ID lists
// run in parallel, one entry per step position, and the queries depend on that. VerifyBlock checks
// the IDs against the parser's blocks, which has an effect only after a read.
QMF_REGISTER_BLOCK_CLASS(QMFTarvinVisibilityBlock, QMF_TARVINVISIBILITY)

namespace {

// Two sizes, the 80-byte name, the default flag and the step count: 4 + 4 + 80 + 4 + 4 = 96.
const int QMF_VISIBILITY_HEADER_SIZE = 96;
// A step record without IDs: number, 80-byte name, time, ID count.
const int QMF_VISIBILITY_STEP_BYTES = 92;

} // namespace

QMFTarvinVisibilityBlock::QMFTarvinVisibilityBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_iDescriptionBlockID(0), m_iNumSteps(0), m_bDefaultVisible(true)
{
    m_blockType = QMF_TARVINVISIBILITY;
}

QMFTarvinVisibilityBlock::~QMFTarvinVisibilityBlock() = default;

// The step count and the ID counts stay, as ReadBlock needs them to load the data again.
void QMFTarvinVisibilityBlock::ReleaseData()
{
    m_aaiResultIDs.clear();
    m_steps.Clear();
    m_bRead = false;
}

// Turns the caller's step index into a position in m_steps and m_aaiResultIDs; -1 also while
// nothing has been read.
int QMFTarvinVisibilityBlock::FindStep(int iIndex) const
{
    if (m_steps.Size() == 0) return -1;
    return QMFFindStepIndex(iIndex, m_steps.aiNumbers.data(), static_cast<int>(m_steps.Size()));
}

int QMFTarvinVisibilityBlock::GetNumResultBlockIDs(int iIndex) const
{
    const int p = FindStep(iIndex);
    // -1 means no step applies, 0 that the step lists no IDs.
    return p < 0 ? -1 : m_aaiResultIDs[p].GetNumItems();
}

int QMFTarvinVisibilityBlock::GetResultBlockID(int iIndex, int i) const
{
    const int p = FindStep(iIndex);
    if (p < 0 || i < 0 || i >= m_aaiResultIDs[p].GetNumItems()) return -1;
    return m_aaiResultIDs[p][i];
}

int QMFTarvinVisibilityBlock::GetStepNumber(int iStep) const
{
    // Takes a position, not a step index as the ID queries do. There is no -1 here: a negative
    // position turns into a huge unsigned one, which at() refuses, as it does while no steps are
    // loaded.
    return m_steps.aiNumbers.at(static_cast<size_t>(iStep));
}

const QMString& QMFTarvinVisibilityBlock::GetStepName(int iStep) const
{
    return m_steps.asNames.at(static_cast<size_t>(iStep));
}

float QMFTarvinVisibilityBlock::GetStepTime(int iStep) const { return m_steps.afTimes.at(static_cast<size_t>(iStep)); }

bool QMFTarvinVisibilityBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed."), QDL_CODE_LOCATION);
    // Without a read there are no IDs to look up, so a block that was only parsed passes.
    if (!m_bRead || !m_pParser) return true;
    for (size_t s = 0; s < m_aaiResultIDs.size(); ++s) {
        const QMIntArray& aiIDs = m_aaiResultIDs[s];
        for (int k = 0; k < aiIDs.GetNumItems(); ++k)
            if (!m_pParser->GetBlock(QMF_RESULTS, aiIDs[k]))
                return ReportError(QMFMissingStepBlockText(L"Results block (*RESULTS) with ID = ", aiIDs[k],
                                                           m_steps.aiNumbers[s]),
                                   QDL_CODE_LOCATION);
    }
    return true;
}

bool QMFTarvinVisibilityBlock::WriteBlock()
{
    return ReportError(QMString(L"QMFTarvinVisibilityBlock::WriteBlock, not implemented yet"), QDL_CODE_LOCATION);
}

// ---------------------------------------------------------------------------
// Parse

bool QMFTarvinVisibilityBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from the defaults.
    ReleaseData();
    m_aiNumResults.clear();
    m_iNumSteps = 0;
    m_sName = L"";
    m_sDescription = L"";
    m_iDescriptionBlockID = 0;
    m_bDefaultVisible = true;
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

// Groups the ID lines into steps and counts the IDs of each. Counting starts with one step, so a
// block without "%STEP" still has one. Until the first ID line a "%STEP" describes that step;
// after it, each one opens another, even if no IDs follow. Three IDs, "%STEP", "%STEP" and one ID
// give the counts {3, 0, 1}.
bool QMFTarvinVisibilityBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    std::vector<std::int64_t> allCounts(1, 0);
    bool bData = false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%NAME") {
                m_sName = GetQuotedString(sLine);
            } else if (sKeyword == L"%DESCRIPTION") {
                // A '#' in the line makes the description a reference to another block; otherwise
                // it is quoted text.
                if (sLine.FindChar(L'#') >= 0) m_iDescriptionBlockID = ParseBlockReference(sLine);
                else m_sDescription = GetQuotedString(sLine);
            } else if (sKeyword == L"%DEFAULTVISIBLE" || sKeyword == L"%DEFAULTINVISIBLE") {
                m_bDefaultVisible = sKeyword == L"%DEFAULTVISIBLE";
            } else if (sKeyword == L"%STEP") {
                if (bData) {
                    if (static_cast<int>(allCounts.size()) >= QMF_MAX_ASCII_STEPS)
                        return ReportError(QMString(QMF_MSG_TOO_MANY_STEPS), QDL_CODE_LOCATION);
                    allCounts.push_back(0);
                }
                allCounts.back() = 0;
            } else if (!QMFStepLines::IsStepKeyword(sKeyword)) {
                return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
            }
        } else {
            bData = true;
            // Summed in 64 bits and tested after each line, so the total is known to fit before it
            // is narrowed to int below.
            allCounts.back() += CountIntRangeList(sLine);
            if (allCounts.back() > INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_aiNumResults.assign(allCounts.begin(), allCounts.end());
    m_iNumSteps = static_cast<int>(allCounts.size());
    return true;
}

bool QMFTarvinVisibilityBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iDefaultVisible = 1;
    int iNumSteps = 0;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_VISIBILITY_HEADER_SIZE)) return false;
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iDefaultVisible) ||
        !m_pParser->ReadOneInt(&iNumSteps) || !m_pParser->SkipBytes(iHeaderSize - QMF_VISIBILITY_HEADER_SIZE))
        return false;
    sName.Trim();
    m_sName = sName;
    m_bDefaultVisible = iDefaultVisible != 0;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // Every step takes at least 92 bytes, so 10 steps need 920. This ties the count to the section
    // size before ReadBlock allocates by it.
    if (!ValidateItemCount(iNumSteps, QMF_VISIBILITY_STEP_BYTES, llSectionBytes)) return false;
    m_iNumSteps = iNumSteps;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFTarvinVisibilityBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    const size_t n = static_cast<size_t>(m_iNumSteps);
    // Both containers get their full size now, since the read functions assign by position and
    // never append.
    m_steps.Reset(n);
    m_aaiResultIDs.assign(n, QMIntArray());
    const bool bOk = m_pParser->IsAsciiFile() ? ReadAscii() : ReadInDataSection([this] { return ReadBinarySteps(); });
    if (!bOk) {
        // Drops half-filled steps, so the queries answer -1 rather than with partial lists. The
        // parse results remain for another try.
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

bool QMFTarvinVisibilityBlock::ReadAscii()
{
    size_t iPosition = 0;
    bool bData = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            // Every "%STEP" after the block's first data line opens the next step.
            bool bMove = bData;
            // Must open steps by the same rule as ParseAscii, or the lists would not match their
            // counts. bMove is a copy, so whatever ApplyLine does to it leaves bData set.
            m_steps.ApplyLine(sLine, GetQuotedString(sLine), &bMove, &iPosition);
        } else if (iPosition < m_aaiResultIDs.size()) {
            bData = true;
            // ReadIntRangeList reads from the parser itself, so the line just taken has to go back
            // first.
            m_pParser->PushBackLine();
            QMIntArray& aiIDs = m_aaiResultIDs[iPosition];
            if (!ReadIntRangeList(&aiIDs)) return false;
            // The parse pass added up all ID lines of the step, so this one call has to deliver
            // them all.
            if (aiIDs.GetNumItems() != m_aiNumResults[iPosition])
                return ReportError(QMString(L"ReadCommaSeparatedData: Internal error. To many values found."),
                                   QDL_CODE_LOCATION);
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFTarvinVisibilityBlock::ReadBinarySteps()
{
    // In binary the ID counts stand in the step records, so they are only learned here; the parse
    // pass found just the number of steps.
    m_aiNumResults.assign(m_steps.Size(), 0);
    for (size_t s = 0; s < m_steps.Size(); ++s) {
        int iNumIDs = 0;
        if (!m_pParser->ReadOneInt(&m_steps.aiNumbers[s]) || !m_pParser->ReadC80AsString(&m_steps.asNames[s]) ||
            !m_pParser->ReadOneFloat(&m_steps.afTimes[s]) || !m_pParser->ReadOneInt(&iNumIDs))
            return false;
        // Each ID takes 4 bytes: 25 IDs need 100 bytes left. Checked before the list is filled.
        if (!ValidateItemCount(iNumIDs, 4, m_pParser->GetBytesLeft())) return false;
        m_aiNumResults[s] = iNumIDs;
        if (iNumIDs > 0 && !ReadData(m_aaiResultIDs[s], 1, iNumIDs, nullptr)) return false;
    }
    return true;
}
