// The step block base: lookups on the sorted step list, the index mapping,
// and the step fields shared by the ASCII and binary forms.

#include "QMOQMFStepBlockBase.h"

#include "QMOMath.h"
#include "qdlAssert.h"

// Looks up, orders, checks and transfers the step records that step blocks share. The search
// methods work through the virtual GetNumSteps and GetStep, so a derived block decides where its
// records live. FindStepIndex and GetInsertIndex both look at the last record first and therefore
// depend on ascending numbers. The ASCII helpers split a line into keyword and value, and the
// column form carries its current position and data flag in variables owned by the caller.
int QMFFindStepIndex(int iIndex, const int* piStepNumbers, int iNumSteps)
{
    if (!piStepNumbers || iIndex < 0 || iNumSteps <= 0) return -1;
    // The number looked for, in 64 bits: index INT_MAX has no step.
    const long long llWanted = static_cast<long long>(iIndex) + 1;
    // Equal neighbours still count as ascending, so 1, 3, 3, 8 takes the range search below.
    bool bAscending = true;
    for (int i = 0; i + 1 < iNumSteps && bAscending; ++i) bAscending = piStepNumbers[i] <= piStepNumbers[i + 1];
    if (!bAscending) {
        // Without an order, "the last step at or below" has no meaning, so only an exact match
        // counts.
        for (int i = 0; i < iNumSteps; ++i)
            if (piStepNumbers[i] == llWanted) return i;
        return -1;
    }
    if (llWanted < piStepNumbers[0]) return -1;
    int iFound = 0;
    // With numbers 1, 5, 9 and index 6 the wanted number is 7, so the loop stops at 9 and position
    // 1 (step 5) applies. Among equal numbers the last position wins.
    for (int i = 0; i < iNumSteps && piStepNumbers[i] <= llWanted; ++i) iFound = i;
    return iFound;
}

int QMFStepBlockBase::FindStepIndex(int iStepNumber) const
{
    const int c = GetNumSteps();
    if (c <= 0) return -1;
    const QMFStep* pLast = GetStep(c - 1);
    // This early exit holds only while the last record has the highest number.
    if (!pLast || iStepNumber > pLast->iStepNumber) return -1;
    // Steps numbered from 1 without gaps are found here at once: number 3 sits at position 2. With
    // gaps, as in 1, 3, 7, the scan below finds it.
    if (iStepNumber > 0 && iStepNumber - 1 < c) {
        const QMFStep* p = GetStep(iStepNumber - 1);
        if (p && p->iStepNumber == iStepNumber) return iStepNumber - 1;
    }
    for (int i = 0; i < c; ++i) {
        const QMFStep* p = GetStep(i);
        if (p && p->iStepNumber == iStepNumber) return i;
    }
    return -1;
}

QMFStep* QMFStepBlockBase::GetStepByNumber(int iStepNumber)
{
    const int i = FindStepIndex(iStepNumber);
    return i >= 0 ? GetStep(i) : nullptr;
}

int QMFStepBlockBase::GetLastStepNumber() const
{
    const int c = GetNumSteps();
    const QMFStep* p = c > 0 ? GetStep(c - 1) : nullptr;
    return p ? p->iStepNumber : -1;
}

void QMFStepBlockBase::GetStepNumbers(QMIntArray* paiStepNumbers) const
{
    QDL_ASSERT(paiStepNumbers);
    if (!paiStepNumbers) return;
    for (int i = 0; i < GetNumSteps(); ++i) {
        const QMFStep* p = GetStep(i);
        paiStepNumbers->Append(p ? p->iStepNumber : -1);
    }
}

int QMFStepBlockBase::GetInsertIndex(int iStepNumber) const
{
    const int c = GetNumSteps();
    if (c < 1) return 0;
    const QMFStep* pLast = GetStep(c - 1);
    if (!pLast || pLast->iStepNumber < iStepNumber) return c;
    for (int i = 0; i < c; ++i) {
        const QMFStep* p = GetStep(i);
        // For 1, 3, 7 and number 5 this gives 2, so the new record goes before 7. An equal number
        // would land behind the existing one; InsertStep refuses duplicates before asking.
        if (p && p->iStepNumber > iStepNumber) return i;
    }
    return c;
}

bool QMFStepBlockBase::ValidateStepCount(int iNumSteps, int iMinRecordBytes, std::int64_t llSectionBytes)
{
    // The product is formed in 64 bits, so a huge count from a file cannot wrap round and pass. A
    // count of 0 is accepted.
    if (iNumSteps < 0 || static_cast<std::int64_t>(iNumSteps) * iMinRecordBytes > llSectionBytes)
        return ReportError(QMString(L"Illegal number of steps found."), QDL_CODE_LOCATION);
    return true;
}

QMString QMFMissingStepBlockText(const wchar_t* pszWhat, int iID, int iStepNumber)
{
    return QMString(pszWhat) + QMString::Number(iID) + QMString(L" not found in file.") +
           QMString(L" Referenced in step ") + QMString::Number(iStepNumber);
}

bool QMFStepBlockBase::ReportMissingBlock(const wchar_t* pszWhat, int iID, int iStepNumber)
{
    return ReportError(QMFMissingStepBlockText(pszWhat, iID, iStepNumber), QDL_CODE_LOCATION);
}

bool QMFStepBlockBase::ReadStepHead(QMFStep* pStep)
{
    // The call order is the field order of the record and must match WriteStepHead. The first
    // failed read ends the chain, leaving the fields before it already overwritten.
    return m_pParser->ReadOneInt(&pStep->iStepNumber) && m_pParser->ReadC80AsString(&pStep->sStepName) &&
           m_pParser->ReadOneFloat(&pStep->fStepTime);
}

bool QMFStepBlockBase::WriteStepHead(const QMFStep& step)
{
    return m_pParser->Write(step.iStepNumber) && m_pParser->WriteC80(step.sStepName, QMF_C80_NAME_BYTES) &&
           m_pParser->Write(step.fStepTime);
}

bool QMFStepBlockBase::ApplyNameOrTime(QMFStep* pStep, const QMString& sLine)
{
    // Taking the first word changes the string, so the words come from a copy and the quoted name
    // from the untouched line.
    QMString sCopy(sLine);
    const QMString sKeyword = sCopy.GetFirstWord();
    if (sKeyword == L"%STEPNAME") {
        pStep->sStepName = GetQuotedString(sLine);
        return true;
    }
    if (sKeyword == L"%STEPTIME") {
        pStep->fStepTime = sCopy.GetNextWord().AsFloat(0.0f);
        return true;
    }
    return false;
}

bool QMFStepBlockBase::WriteAsciiStepHead(const QMFStep& step)
{
    bool bOk = m_pParser->WriteLineFormatted(L"%%STEP %d", step.iStepNumber);
    // The write stands before bOk, so this line is still attempted after an earlier one failed,
    // while the failure is kept in the result.
    if (!step.sStepName.IsBlank()) bOk = m_pParser->WriteLine(QMString(L"%STEPNAME \"") + step.sStepName + QMString(L"\"")) && bOk;
    if (!QMIsUndefinedFloat(step.fStepTime))
        bOk = m_pParser->WriteLineFormatted(L"%%STEPTIME %g", static_cast<double>(step.fStepTime)) && bOk;
    return bOk;
}

bool QMFStepLines::IsStepKeyword(const QMString& sKeyword)
{
    return sKeyword == L"%STEP" || sKeyword == L"%STEPNAME" || sKeyword == L"%STEPTIME";
}

int QMFStepLines::StepNumberOf(QMString sLine)
{
    sLine.GetFirstWord();
    return sLine.GetNextWord().AsInt(0);
}

void QMFStepColumns::Reset(size_t n)
{
    aiNumbers.assign(n, 0);
    asNames.assign(n, QMString(L""));
    afTimes.assign(n, 0.0f);
    if (n > 0) aiNumbers[0] = 1;
}

void QMFStepColumns::Clear()
{
    aiNumbers.clear();
    asNames.clear();
    afTimes.clear();
}

bool QMFStepColumns::ApplyLine(const QMString& sLine, const QMString& sQuoted, bool* pbData, size_t* piPosition)
{
    QMString sWords(sLine);
    const QMString sKeyword = sWords.GetFirstWord();
    if (!QMFStepLines::IsStepKeyword(sKeyword) || Size() == 0) return false;
    size_t& i = *piPosition;
    if (sKeyword == L"%STEP") {
        // The position moves only after data: "%STEP 1", "%STEP 2", a data line, "%STEP 5" puts
        // number 2 at position 0 and number 5 at position 1.
        if (*pbData && i + 1 < Size()) ++i;
        *pbData = false;
        aiNumbers[i] = sWords.GetNextWord().AsInt(0);
        asNames[i] = L"";
        // Name and time start afresh, so a step without its own "%STEPTIME" has an undefined time,
        // not the value of a replaced "%STEP" line.
        afTimes[i] = FLT_MAX;
    } else if (sKeyword == L"%STEPNAME") {
        asNames[i] = sQuoted;
    } else {
        afTimes[i] = sWords.GetNextWord().AsFloat(0.0f);
    }
    return true;
}
