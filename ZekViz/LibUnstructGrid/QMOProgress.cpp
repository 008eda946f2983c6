/*
 * Passes the outcome and progress of a long operation to whoever started it, through pointers that
 * may be null. The static functions test the pointer, map percentages from the current sub-range
 * to the whole operation, and hand the result to virtual hooks, whose versions here do nothing and
 * never ask to stop. The current range is the only state, so a nested step can report 0 to 100
 * without knowing its share. BeginSubRange and EndSubRange must pair up, innermost first, because
 * each end restores the range its begin returned.
 */
#include "QMOProgress.h"

#include "qdlAssert.h"

#include <climits>
#include <cstdarg>

// ---------------------------------------------------------------------------
// QMError
// ---------------------------------------------------------------------------

QMError::QMError() : m_iErrorCode(QM_ERR_NOT_SET) {}

void QMError::SetError(QMError* pError, int errorCode)
{
    // Both checks run before the null test, so a reserved code is noticed even when the caller
    // wants no error details.
    QDL_ASSERT(errorCode != QM_ERR_NOT_SET);
    QDL_ASSERT(errorCode != QM_ERR_USER_DEFINED_MESSAGE);
    if (pError) pError->m_iErrorCode = errorCode;
}

void QMError::SetUserDefinedMessage(QMError* pError, QMString sMessage)
{
    if (!pError) return;
    pError->m_iErrorCode = QM_ERR_USER_DEFINED_MESSAGE;
    pError->m_sMessage = sMessage;
}

// ---------------------------------------------------------------------------
// QMProgress
// ---------------------------------------------------------------------------

QMProgress::QMProgress() : m_range(0, 100) {}

QMProgress::~QMProgress() {}

void QMProgress::OnPercent(int) {}

bool QMProgress::OnCheckAbort()
{
    return false;
}

void QMProgress::OnMessage(const QMString&) {}

int QMProgress::MapPercent(int iValue) const
{
    QDL_ASSERT(iValue >= 0 && iValue <= 100);
    if (m_range.min == 0 && m_range.max == 100) return iValue;
    // The added 0.5 makes the truncating conversion round to nearest. In the range 20 to 60, 50
    // gives 0.5 * 40 + 0.5 = 20.5, cut to 20, and the result is 40.
    const float fMapped = static_cast<float>(iValue) / 100.0f * static_cast<float>(m_range.max - m_range.min) + 0.5f;
    // Out-of-range values (after a failed assertion) are limited, never converted beyond the int range.
    const float fLimited = fMapped < -2.0e9f ? -2.0e9f : (fMapped > 2.0e9f ? 2.0e9f : fMapped);
    const int iMappedValue = m_range.min + static_cast<int>(fLimited);
    QDL_ASSERT(iMappedValue >= 0 && iMappedValue <= 100);
    return iMappedValue;
}

void QMProgress::SetPercent(QMProgress* pProgress, int iPctCompl)
{
    if (!pProgress) return;
    QDL_ASSERT(iPctCompl >= 0 && iPctCompl <= 100);
    pProgress->OnPercent(pProgress->MapPercent(iPctCompl));
}

void QMProgress::SetPercentOfCount(QMProgress* pProgress, std::int64_t iNum, std::int64_t iTotalNum)
{
    if (!pProgress) return;
    QDL_ASSERT(iNum >= 0 && iNum <= iTotalNum);
    if (iTotalNum == 0) {
        SetPercent(pProgress, 100);
        return;
    }
    // 64-bit counts: the product with 100 fits for every count below 9.2e16;
    // beyond that the count is scaled down first.
    const std::int64_t iLimit = INT64_MAX / 100;
    std::int64_t iPct;
    // The quotient is truncated: 1 of 3 gives 33, and 100 appears only once iNum reaches the
    // total.
    if (iNum <= iLimit && iNum >= -iLimit) iPct = iNum * 100 / iTotalNum;
    else iPct = iNum / (iTotalNum / 100 != 0 ? iTotalNum / 100 : 1);
    if (iPct < INT_MIN) iPct = INT_MIN;
    if (iPct > INT_MAX) iPct = INT_MAX;
    SetPercent(pProgress, static_cast<int>(iPct));
}

bool QMProgress::CheckAbort(QMProgress* pProgress)
{
    return pProgress && pProgress->OnCheckAbort();
}

bool QMProgress::SetPercentAndCheckAbort(QMProgress* pProgress, int iPctCompl)
{
    QDL_ASSERT(iPctCompl >= 0 && iPctCompl <= 100);
    if (!pProgress) return false;
    // Abort is asked first, so a stopped operation reports no further percentage.
    if (pProgress->OnCheckAbort()) return true;
    pProgress->OnPercent(pProgress->MapPercent(iPctCompl));
    return false;
}

void QMProgress::Message(QMProgress* pProgress, const wchar_t* szFormat, ...)
{
    if (!pProgress) return;
    va_list args;
    va_start(args, szFormat);
    const QMString sText = QMString::FormatV(szFormat, args);
    va_end(args);
    pProgress->OnMessage(sText);
}

void QMProgress::SetMessage(QMProgress* pProgress, const QMString& sMessage)
{
    if (pProgress) pProgress->OnMessage(sMessage);
}

QMIntMinMax QMProgress::BeginSubRange(QMProgress* pProgress, int iFromPct, int iToPct)
{
    QDL_ASSERT(iFromPct >= 0 && iFromPct <= 100);
    QDL_ASSERT(iToPct >= 0 && iToPct <= 100);
    QDL_ASSERT(iFromPct <= iToPct);
    if (!pProgress) return QMIntMinMax(0, 100);
    const QMIntMinMax saved = pProgress->m_range;
    // Both ends are mapped while the outer range is still in place, since MapPercent reads
    // m_range. Inside 20 to 60, a sub-range of 50 to 100 becomes 40 to 60.
    const int iFrom = pProgress->MapPercent(iFromPct);
    const int iTo = pProgress->MapPercent(iToPct);
    pProgress->m_range = QMIntMinMax(iFrom, iTo);
    return saved;
}

QMIntMinMax QMProgress::BeginSubRange(QMProgress* pProgress, const QMIntMinMax& range)
{
    return BeginSubRange(pProgress, range.min, range.max);
}

void QMProgress::EndSubRange(QMProgress* pProgress, const QMIntMinMax& savedRange)
{
    // The saved range is already in whole-operation percentages and is stored unmapped; passing it
    // to BeginSubRange would map it a second time.
    if (pProgress) pProgress->m_range = savedRange;
}
