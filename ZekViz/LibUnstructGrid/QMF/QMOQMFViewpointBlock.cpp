// The viewpoint block: both passes in both encodings; the writer refuses.

#include "QMOQMFViewpointBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>

// Loads one camera per step in two passes. ParseBlock walks the block once to check its layout and
// count the steps, and ReadBlock returns to the saved position, sizes the columns from that count
// and fills them. Step numbers, names and times go to m_steps and the vectors to m_aViewpoints,
// both indexed by step position. GetViewpoint triggers the read itself, while the step getters
// expect it to have happened.
QMF_REGISTER_BLOCK_CLASS(QMFViewpointBlock, QMF_VIEWPOINTS)

namespace {

// Header size, data size, 80-byte name and step count: 4 + 4 + 80 + 4. ParseBinary skips what a
// longer header holds beyond these.
const int QMF_VIEWPOINTS_HEADER_SIZE = 92;
// Number, 80-byte name, time, nine floats.
const int QMF_VIEWPOINT_STEP_BYTES = 124;

} // namespace

QMFViewpointBlock::QMFViewpointBlock(QMFParser* pParser, int iID) : QMFBlock(pParser, iID), m_iNumSteps(0)
{
    m_blockType = QMF_VIEWPOINTS;
}

QMFViewpointBlock::~QMFViewpointBlock() = default;

// The step count and the name stay, so a later ReadBlock can size its columns and load the data
// again.
void QMFViewpointBlock::ReleaseData()
{
    m_steps.Clear();
    m_aViewpoints.clear();
    m_bRead = false;
}

// Does not read the block first, unlike GetViewpoint; at() throws std::out_of_range for a position
// outside the column.
int QMFViewpointBlock::GetStepNumber(int iStep) const { return m_steps.aiNumbers.at(static_cast<size_t>(iStep)); }

const QMString& QMFViewpointBlock::GetStepName(int iStep) const
{
    return m_steps.asNames.at(static_cast<size_t>(iStep));
}

float QMFViewpointBlock::GetStepTime(int iStep) const { return m_steps.afTimes.at(static_cast<size_t>(iStep)); }

bool QMFViewpointBlock::GetViewpoint(int iStep, QMVector* pEye, QMVector* pVRP, QMVector* pVUP)
{
    QDL_ASSERT(pEye && pVRP && pVUP);
    if (!pEye || !pVRP || !pVUP) return false;
    if (iStep < 0 || iStep >= m_iNumSteps) return false;
    if (!ReadBlock()) return false;
    const bool bThere = iStep < static_cast<int>(m_aViewpoints.size());
    QDL_ASSERT_EXPR(bThere, "m_ppViewpoints[iStep]");
    if (!bThere) return false;
    const std::array<QMVector, 3>& v = m_aViewpoints[static_cast<size_t>(iStep)];
    *pEye = v[0];
    *pVRP = v[1];
    *pVUP = v[2];
    return true;
}

bool QMFViewpointBlock::WriteBlock()
{
    return ReportError(QMString(L"QMFViewpointBlock::WriteBlock, not implemented yet"), QDL_CODE_LOCATION);
}

// ---------------------------------------------------------------------------
// Parse

bool QMFViewpointBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // Drops the data of an earlier parse; the count is reset separately because ReleaseData keeps
    // it.
    ReleaseData();
    m_iNumSteps = 0;
    m_sName = L"";
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

bool QMFViewpointBlock::ParseAscii()
{
    const QMString sCount(L"9 values (3 vectors) must be specified for each step.");
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // Runs 3, 6, 9 within a step and stops at 12, so a step with far too many lines cannot
    // overflow it.
    int iValues = 0;
    bool bStepSeen = false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%STEP") {
                // Checks the step that ends here, so the first "%STEP" has nothing to check.
                if (bStepSeen && iValues != 9) return ReportError(sCount, QDL_CODE_LOCATION);
                if (m_iNumSteps == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
                ++m_iNumSteps;
                iValues = 0;
                bStepSeen = true;
            } else if (!QMFStepLines::IsStepKeyword(sKeyword)) {
                return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
            }
        } else {
            if (!bStepSeen) return ReportError(QMString(QMF_MSG_DATA_BEFORE_STEP), QDL_CODE_LOCATION);
            if (sLine.GetNumWords() != 3)
                return ReportError(QMString(L"3 values must be specified on each line."), QDL_CODE_LOCATION);
            // More than nine fail at the next "%STEP" or the end.
            if (iValues <= 9) iValues += 3;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    // Closes the last step, which no "%STEP" follows. A block without steps fails here as well,
    // since iValues is still 0.
    if (iValues != 9) return ReportError(sCount, QDL_CODE_LOCATION);
    return true;
}

bool QMFViewpointBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumSteps = 0;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_VIEWPOINTS_HEADER_SIZE)) return false;
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iNumSteps) ||
        !m_pParser->SkipBytes(iHeaderSize - QMF_VIEWPOINTS_HEADER_SIZE))
        return false;
    sName.Trim();
    m_sName = sName;
    if (!SkipDataSection(iDataSize)) return false;
    // The count sizes the columns in ReadBlock, so it is checked against the data first: three
    // steps take 372 bytes.
    if (!ValidateItemCount(iNumSteps, QMF_VIEWPOINT_STEP_BYTES, iDataSize)) return false;
    m_iNumSteps = iNumSteps;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFViewpointBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    const size_t n = static_cast<size_t>(m_iNumSteps);
    m_steps.Reset(n);
    m_aViewpoints.assign(n, std::array<QMVector, 3>());
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadBinary())) {
        // A half-filled result is dropped and m_bRead stays false, so the next call starts over.
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

bool QMFViewpointBlock::ReadAscii()
{
    size_t iPosition = 0;
    bool bData = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            bool bMove = bData;
            m_steps.ApplyLine(sLine, GetQuotedString(sLine), &bMove, &iPosition);
        } else {
            // iPosition indexes the viewpoints below, so it must stay under the number of steps
            // found by the parse.
            if (iPosition >= m_aViewpoints.size())
                return ReportError(QMString(QMF_MSG_DATA_BEFORE_STEP), QDL_CODE_LOCATION);
            // Read3DData reads its lines itself, so the one already taken goes back; the call then
            // fills the three vectors of one step.
            m_pParser->PushBackLine();
            if (!Read3DData(nullptr, m_aViewpoints[iPosition].data(), nullptr, 3)) return false;
            bData = true;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFViewpointBlock::ReadBinary()
{
    if (!SkipHeader()) return false;
    for (size_t s = 0; s < m_steps.Size(); ++s) {
        std::array<QMVector, 3>& v = m_aViewpoints[s];
        if (!m_pParser->ReadOneInt(&m_steps.aiNumbers[s]) || !m_pParser->ReadC80AsString(&m_steps.asNames[s]) ||
            !m_pParser->ReadOneFloat(&m_steps.afTimes[s]) || !m_pParser->ReadOneVector(&v[0]) ||
            !m_pParser->ReadOneVector(&v[1]) || !m_pParser->ReadOneVector(&v[2]))
            return false;
    }
    return true;
}
