// The command block: both ASCII passes over the step lines and commands;
// the writer refuses.

#include "QMOQMFTarvinCommandBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFStepBlockBase.h"
#include "qdlAssert.h"

#include <cfloat>

// Collects command lines by step in two passes over the same text. ParseBlock saves the file
// position, checks the directives and counts the commands of each step; ReadBlock returns to that
// position and stores the lines within those counts. ReadBlock therefore needs a successful parse
// first, and both passes must advance steps by the same rule: a "%STEP" line opens a new step only
// after a command. The accessors serve what ReadBlock stored.
QMF_REGISTER_TEXT_BLOCK_CLASS(QMFTarvinCommandBlock, QMF_TARVINCOMMANDS)

QMFTarvinCommandBlock::QMFTarvinCommandBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_iNumSteps(0), m_bStartup(false)
{
    m_blockType = QMF_TARVINCOMMANDS;
}

QMFTarvinCommandBlock::~QMFTarvinCommandBlock() = default;

void QMFTarvinCommandBlock::ReleaseData()
{
    // The counts of the parse pass stay, so ReadBlock can fill the block again without another
    // parse.
    m_aasCommands.clear();
    m_steps.Clear();
    m_bRead = false;
}

int QMFTarvinCommandBlock::GetNumCommands(int iStep) const
{
    QDL_ASSERT(iStep >= 0 && iStep < static_cast<int>(m_aasCommands.size()));
    return iStep >= 0 && iStep < static_cast<int>(m_aasCommands.size()) ? static_cast<int>(m_aasCommands[iStep].size())
                                                                         : 0;
}

const QMString& QMFTarvinCommandBlock::GetCommand(int iStep, int iCommand) const
{
    QDL_ASSERT(iCommand >= 0 && iCommand < GetNumCommands(iStep));
    // A bad index throws std::out_of_range from at(), since a negative one becomes a very large
    // size_t.
    return m_aasCommands.at(static_cast<size_t>(iStep)).at(static_cast<size_t>(iCommand));
}

const QMString& QMFTarvinCommandBlock::GetStepName(int iStep) const
{
    return m_steps.asNames.at(static_cast<size_t>(iStep));
}

float QMFTarvinCommandBlock::GetStepTime(int iStep) const { return m_steps.afTimes.at(static_cast<size_t>(iStep)); }

int QMFTarvinCommandBlock::GetStepNumber(int iStep) const { return m_steps.aiNumbers.at(static_cast<size_t>(iStep)); }

bool QMFTarvinCommandBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    ReleaseData();
    m_aiNumCommands.clear();
    m_iNumSteps = 0;
    m_sName = L"";
    m_bStartup = false;
    // Saved before the first line is taken, so that ReadBlock walks exactly the lines counted
    // here.
    if (!SaveFilePosition()) return false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // One step exists from the start, so commands ahead of any "%STEP" line belong to it, and a
    // block without commands still has one step.
    std::vector<int> aiCounts(1, 0);
    bool bCommand = false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%STARTUP") {
                m_bStartup = true;
            } else if (sKeyword == L"%NAME") {
                m_sName = GetQuotedString(sLine);
            } else if (sKeyword == L"%STEP") {
                // "%STEP 1", "%STEP 2", two commands, "%STEP 3", one command gives the counts 2
                // and 1: the second "%STEP" reuses the step that is still empty.
                if (bCommand) {
                    if (static_cast<int>(aiCounts.size()) >= QMF_MAX_ASCII_STEPS)
                        return ReportError(QMString(QMF_MSG_TOO_MANY_STEPS), QDL_CODE_LOCATION);
                    aiCounts.push_back(0);
                    bCommand = false;
                }
                aiCounts.back() = 0;
            } else if (!QMFStepLines::IsStepKeyword(sKeyword)) {
                return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
            }
        } else {
            ++aiCounts.back();
            bCommand = true;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The line starting with '*' opens the next block, so it is handed back for whoever reads on.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_aiNumCommands = aiCounts;
    m_iNumSteps = static_cast<int>(aiCounts.size());
    m_bParsed = true;
    return true;
}

bool QMFTarvinCommandBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    const size_t n = static_cast<size_t>(m_iNumSteps);
    m_steps.Reset(n);
    m_aasCommands.assign(n, std::vector<QMString>());
    // The parse pass left one count for each of the n steps, which makes this index valid.
    for (size_t i = 0; i < n; ++i) m_aasCommands[i].reserve(static_cast<size_t>(m_aiNumCommands[i]));
    size_t iPosition = 0;
    bool bCommand = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            // The result is ignored because "%STARTUP" and "%NAME" also arrive here, and the parse
            // pass has already dealt with them.
            m_steps.ApplyLine(sLine, GetQuotedString(sLine), &bCommand, &iPosition);
        } else if (n > 0) {
            // Never beyond the count of the parse pass.
            std::vector<QMString>& asCommands = m_aasCommands[iPosition];
            if (static_cast<int>(asCommands.size()) < m_aiNumCommands[iPosition]) asCommands.push_back(sLine);
            // Set even when the line is not stored, since it tells ApplyLine that the next "%STEP"
            // must move on.
            bCommand = true;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_bRead = true;
    return true;
}

bool QMFTarvinCommandBlock::WriteBlock()
{
    return ReportError(QMString(L"QMFTarvinCommandBlock::WriteBlock, not implemented yet"), QDL_CODE_LOCATION);
}
