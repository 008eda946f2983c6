#pragma once
// QMFStepBlockBase: the base of the blocks that tie other blocks to numbered
// steps, their step records and the mapping of a zero-based index onto a list
// of step numbers.
//
// Step numbers are one-based. Records added with AddStep are kept ascending
// and unique; a binary parse stores n records numbered 1 to n and the read
// pass overwrites their fields from the file. The ASCII step structure
// ("%STEP n", "%STEPNAME \"..\"", "%STEPTIME t") is walked by QMFStepLines in
// both passes: every "%STEP" line before the block's first data line
// addresses the first record, later ones open (parse) or reach (read) the
// next record.

#include "QMOArray.h"
#include "QMOQMFBlock.h"
#include "QMOTemplateArray.h"

#include <cfloat>
#include <vector>

// The read pass of a step block meets a "%STEP" line that the records of
// the parse pass do not have at that place (steps out of order, repeated).
constexpr const wchar_t* QMF_MSG_STEP_MISMATCH = L"Step lines do not match the steps of the block.";

// The ASCII steps a command or position result step block may have.
constexpr int QMF_MAX_ASCII_STEPS = 10000;
constexpr const wchar_t* QMF_MSG_TOO_MANY_STEPS = L"Too many steps in block (at most 10000).";
// The transformation and viewpoint blocks count their steps by "%STEP" lines.
constexpr const wchar_t* QMF_MSG_DATA_BEFORE_STEP = L"Data lines found before the first %STEP line.";

// The fields every step record has.
struct QMFStep {
    QMFStep() : iStepNumber(-1), fStepTime(FLT_MAX), iStateID(-1) {}
    int iStepNumber;
    QMString sStepName;
    // FLT_MAX (undefined, QMIsUndefinedFloat) when not set.
    float fStepTime;
    int iStateID;
};

// A step of the geometry step block: its face sets and element blocks.
struct QMFTarvinGeometryStep : QMFStep {
    QMFTarvinGeometryStep() : iGeometryID(-1) {}
    // iGeometryID when it is 0 or more, else the step number.
    int GetGeometryID() const { return iGeometryID >= 0 ? iGeometryID : iStepNumber; }
    int iGeometryID;
    QMIntArray aiIFSBlockIDs;
    QMIntArray aiElementBlockIDs;
};

// A step of the result step blocks: the IDs of the blocks holding its data.
struct QMFResultStepInfo : QMFStep {
    QMIntArray aiBlockIDs;
};

// The position, within a list of step numbers, of the step that applies at
// the zero-based index (step number iIndex + 1): the last position whose
// number is at most it in an ascending list, the first equal one otherwise;
// -1 when none.
int QMFFindStepIndex(int iIndex, const int* piStepNumbers, int iNumSteps);

// "<what><ID> not found in file. Referenced in step <n>".
QMString QMFMissingStepBlockText(const wchar_t* pszWhat, int iID, int iStepNumber);

class QMFStepBlockBase : public QMFBlock {
public:
    QMFStepBlockBase(QMFParser* pParser, int iID) : QMFBlock(pParser, iID) {}

    virtual int GetNumSteps() const = 0;
    virtual const QMFStep* GetStep(int iStepIndex) const = 0;
    virtual QMFStep* GetStep(int iStepIndex) = 0;

    // Position of the record with the number, or -1 (tries n - 1 first).
    int FindStepIndex(int iStepNumber) const;
    QMFStep* GetStepByNumber(int iStepNumber);
    // The last record's number, -1 without records.
    int GetLastStepNumber() const;
    // Appends the numbers in list order (asserts "paiStepNumbers").
    void GetStepNumbers(QMIntArray* paiStepNumbers) const;
    // Where a record with the number keeps the list ascending.
    int GetInsertIndex(int iStepNumber) const;

protected:
    // The rule of AddStep: a number already in the list is refused with the
    // message (logged at error level), the record staying the caller's;
    // otherwise the record is inserted in order and owned by the block.
    template <class STEP>
    bool InsertStep(QMOArray<STEP*, STEP*>& apSteps, STEP* pStep, const qdl::String& sDuplicate)
    {
        QDL_ASSERT(pStep);
        if (!pStep) return false;
        if (FindStepIndex(pStep->iStepNumber) >= 0) {
            QDL_LOG_ERROR(m_logger.p(), sDuplicate);
            return false;
        }
        return apSteps.InsertAt(GetInsertIndex(pStep->iStepNumber), pStep);
    }
    // The list sized to n new records numbered 1 to n (binary parse); a
    // count the section cannot hold at iMinRecordBytes a record is refused.
    template <class STEP>
    bool CreateNumberedSteps(QMOArray<STEP*, STEP*>& apSteps, int iNumSteps, int iMinRecordBytes,
                             std::int64_t llSectionBytes)
    {
        if (!ValidateStepCount(iNumSteps, iMinRecordBytes, llSectionBytes)) return false;
        for (int i = 0; i < iNumSteps; ++i) {
            STEP* pStep = new STEP;
            pStep->iStepNumber = i + 1;
            apSteps.Add(pStep);
        }
        return true;
    }
    // The record at the position (asserts "(iStepIndex >= 0) && (iStepIndex < GetNumSteps())").
    template <class STEP>
    static STEP* StepAt(const QMOArray<STEP*, STEP*>& apSteps, int iStepIndex)
    {
        const bool bIn = (iStepIndex >= 0) && (iStepIndex < apSteps.GetSize());
        QDL_ASSERT_EXPR(bIn, "(iStepIndex >= 0) && (iStepIndex < GetNumSteps())");
        return bIn ? apSteps[iStepIndex] : nullptr;
    }
    // ASCII parse: the first record (number 1, state ID 1), handed to add;
    // null when add refuses it.
    template <class STEP, class ADD>
    static STEP* AddFirstStep(ADD add)
    {
        STEP* pStep = new STEP;
        pStep->iStepNumber = 1;
        pStep->iStateID = 1;
        if (add(pStep)) return pStep;
        delete pStep;
        return nullptr;
    }
    template <class STEP>
    static void DeleteSteps(QMOArray<STEP*, STEP*>& apSteps)
    {
        for (int i = 0; i < apSteps.GetSize(); ++i) delete apSteps[i];
        apSteps.SetSize(0);
    }
    // "Illegal number of steps found." for a negative count or one the
    // section cannot hold.
    bool ValidateStepCount(int iNumSteps, int iMinRecordBytes, std::int64_t llSectionBytes);
    // "<what><ID> not found in file. Referenced in step <n>"; false.
    bool ReportMissingBlock(const wchar_t* pszWhat, int iID, int iStepNumber);
    // Binary step records: number, 80-byte name, time (the fields of QMFStep
    // that lead every record).
    bool ReadStepHead(QMFStep* pStep);
    bool WriteStepHead(const QMFStep& step);
    // "%STEPNAME" and "%STEPTIME" lines of the read pass into the record
    // (false for any other line).
    static bool ApplyNameOrTime(QMFStep* pStep, const QMString& sLine);
    // The "%%STEP", "%%STEPNAME", "%%STEPTIME" lines of a record.
    bool WriteAsciiStepHead(const QMFStep& step);
};

// The walk over the ASCII lines of a step block in one of its passes. The
// caller reads the lines; Step takes a "%STEP", "%STEPNAME" or "%STEPTIME"
// line, Data notes a data line. The parse pass creates records through the
// adder; the read pass reaches the records the parse pass made.
class QMFStepLines {
public:
    QMFStepLines() : m_bData(false), m_bPending(false), m_iPosition(0), m_iPending(0) {}

    // Whether the first word is one of the three step keywords.
    static bool IsStepKeyword(const QMString& sKeyword);
    static int StepNumberOf(QMString sLine);

    // Parse pass, "%STEP n" line: before the first data line the current
    // record is renumbered, later a new one is made and handed to add.
    // False when add refuses it (the block decides what that means).
    template <class STEP, class ADD>
    bool ParseStep(STEP** ppCurrent, const QMString& sLine, ADD add)
    {
        const int n = StepNumberOf(sLine);
        if (m_bData) {
            STEP* pStep = new STEP;
            pStep->iStepNumber = n;
            pStep->iStateID = n;
            if (!add(pStep)) {
                delete pStep;
                return false;
            }
            *ppCurrent = pStep;
        } else {
            (*ppCurrent)->iStepNumber = n;
            (*ppCurrent)->iStateID = n;
        }
        return true;
    }

    // Read pass: the record a step keyword line addresses, or null when the
    // line's number does not match the record reached or there is none.
    // "%STEP" lines before the first data line all address the first record
    // (whose number is the last of theirs, checked at the first data line).
    template <class STEP>
    STEP* ReadStep(QMOArray<STEP*, STEP*>& apSteps, const QMString& sLine)
    {
        QMString sCopy(sLine);
        const QMString sKeyword = sCopy.GetFirstWord();
        if (sKeyword == L"%STEP") {
            const int n = StepNumberOf(sLine);
            if (!m_bData) {
                m_bPending = true;
                m_iPending = n;
            } else {
                ++m_iPosition;
                if (m_iPosition >= apSteps.GetSize() || apSteps[m_iPosition]->iStepNumber != n) return nullptr;
            }
        }
        if (m_iPosition >= apSteps.GetSize()) return nullptr;
        return apSteps[m_iPosition];
    }
    // Read pass, a data line: the record it belongs to, or null when the
    // "%STEP" lines before the first data line do not match the first record.
    template <class STEP>
    STEP* ReadData(QMOArray<STEP*, STEP*>& apSteps)
    {
        if (!m_bData) {
            m_bData = true;
            if (apSteps.GetSize() == 0 || (m_bPending && apSteps[0]->iStepNumber != m_iPending)) return nullptr;
        }
        return m_iPosition < apSteps.GetSize() ? apSteps[m_iPosition] : nullptr;
    }
    // Parse pass: a data line was read.
    void NoteData() { m_bData = true; }
    bool HasData() const { return m_bData; }

private:
    bool m_bData;
    bool m_bPending;
    int m_iPosition;
    int m_iPending;
};

// The step fields by step position of the blocks that keep them as read
// (command block, the read side of the position result step block).
struct QMFStepColumns {
    std::vector<int> aiNumbers;
    std::vector<QMString> asNames;
    std::vector<float> afTimes;

    // n steps; the first numbered 1 with an empty name and time 0.
    void Reset(size_t n);
    void Clear();
    size_t Size() const { return aiNumbers.size(); }
    // Read pass, a '%' line (sQuoted: its quoted text): "%STEP" moves to the
    // next position once a data line was read at this one (*pbData, then
    // cleared; never past the last) and starts that step, "%STEPNAME" and
    // "%STEPTIME" set its fields. False for other lines.
    bool ApplyLine(const QMString& sLine, const QMString& sQuoted, bool* pbData, size_t* piPosition);
};
