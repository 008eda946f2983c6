#pragma once
// Error and progress reporting of long operations. Operations take a QMError*
// and a QMProgress* that may be null; every reporting function is static and
// does nothing for null, so callers pass the pointers on without testing them.

#include "QMORange.h"
#include "QMOString.h"

#include <cstdint>

// Fixed error codes; other values are the callers' own.
enum QMErrorCode {
    QM_ERR_NOT_SET = 0,              // no error recorded
    QM_ERR_USER_DEFINED_MESSAGE = 2  // the message text is the error
};

class QMError {
public:
    // QM_ERR_NOT_SET, null message.
    QMError();

    // Asserts that the code is neither QM_ERR_NOT_SET nor
    // QM_ERR_USER_DEFINED_MESSAGE, and sets it all the same; the message stays.
    static void SetError(QMError* pError, int errorCode);
    // Code QM_ERR_USER_DEFINED_MESSAGE with the message.
    static void SetUserDefinedMessage(QMError* pError, QMString sMessage);

    int GetErrorCode() const { return m_iErrorCode; }
    const QMString& GetMessage() const { return m_sMessage; }

private:
    int m_iErrorCode;
    QMString m_sMessage;
};

// Base of an application's progress receiver. Percentages are mapped into the
// current sub-range (0 to 100 of the whole operation at first); sub-ranges nest.
class QMProgress {
public:
    QMProgress();
    virtual ~QMProgress();

    // The value (0..100, asserted) mapped into the current range.
    int MapPercent(int iValue) const;

    static void SetPercent(QMProgress* pProgress, int iPctCompl);
    // iNum of iTotalNum as a percentage (100 for a total of 0); 64-bit counts.
    static void SetPercentOfCount(QMProgress* pProgress, std::int64_t iNum, std::int64_t iTotalNum);
    // OnCheckAbort; false for null.
    static bool CheckAbort(QMProgress* pProgress);
    // True (without reporting) when the application asks to stop; otherwise
    // reports like SetPercent and returns false. False for null.
    static bool SetPercentAndCheckAbort(QMProgress* pProgress, int iPctCompl);
    // The name the older block format's reader uses.
    static bool SetPercentCheckAbort(QMProgress* pProgress, int iPctCompl)
    {
        return SetPercentAndCheckAbort(pProgress, iPctCompl);
    }
    // printf-style wide formatting (QMString::FormatV), then OnMessage.
    static void Message(QMProgress* pProgress, const wchar_t* szFormat, ...);
    // OnMessage with the text unchanged.
    static void SetMessage(QMProgress* pProgress, const QMString& sMessage);

    // Narrows the current range to [from, to] of itself and returns the range
    // it replaced, for EndSubRange; (0, 100) for null.
    static QMIntMinMax BeginSubRange(QMProgress* pProgress, int iFromPct, int iToPct);
    static QMIntMinMax BeginSubRange(QMProgress* pProgress, const QMIntMinMax& range);
    static void EndSubRange(QMProgress* pProgress, const QMIntMinMax& savedRange);

protected:
    // The mapped percentage, 0 to 100.
    virtual void OnPercent(int iPercent);
    // True to ask the operation to stop.
    virtual bool OnCheckAbort();
    virtual void OnMessage(const QMString& sMessage);

private:
    QMIntMinMax m_range;
};
