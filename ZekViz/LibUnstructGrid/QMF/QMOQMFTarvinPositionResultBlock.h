#pragma once
// QMFTarvinPositionResultBlock: the steps of position results (type 23,
// "*TARVINPOSITIONRESULT"), each listing "*RESULTS" block IDs. It keeps two
// sides apart: what the passes read from a file (by step position, used by
// the queries and VerifyBlock) and the records added with AddStep (used by
// WriteBlock and GetStep). A block read from a file has no records, so
// writing it gives "No steps in block".
//
// ASCII: "%NAME", "%DESCRIPTION", the step lines and ID lines with ranges
// (at most 10000 steps). Binary: header {96, data size, header ID, 80-byte
// name, steps}, then per step {number, 80-byte name, time, ID count} and the IDs.

#include "QMOQMFStepBlockBase.h"

#include <vector>

class QMFTarvinPositionResultBlock : public QMFStepBlockBase {
public:
    QMFTarvinPositionResultBlock(QMFParser* pParser, int iID);
    ~QMFTarvinPositionResultBlock() override;

    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // The steps the parse pass found.
    int GetNumItems() override { return m_iNumSteps; }
    // Frees the read side but its step count and ID counts.
    void ReleaseData() override;

    // The write side.
    int GetNumSteps() const override { return m_apSteps.GetSize(); }
    const QMFResultStepInfo* GetStep(int iStepIndex) const override;
    QMFResultStepInfo* GetStep(int iStepIndex) override;
    // Takes the record unless its number is in the list ("Step already defined").
    bool AddStep(QMFResultStepInfo* pStep);

    int GetHeaderID() const { return m_iHeaderID; }
    void SetHeaderID(int iHeaderID) { m_iHeaderID = iHeaderID; }
    const QMString& GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    const QMString& GetDescription() const { return m_sDescription; }
    void SetDescription(const QMString& sDescription) { m_sDescription = sDescription; }

    // The read side, by zero-based step index (QMFFindStepIndex over the
    // step numbers read): the IDs of the step, -1 when none applies.
    int GetNumBlockIDs(int iIndex) const;
    // The j-th ID of that step, -1 when there is none.
    int GetBlockID(int iIndex, int j) const;
    // The read side by step position (asserted in range).
    int GetReadStepNumber(int iStep) const;
    const QMString& GetReadStepName(int iStep) const;
    float GetReadStepTime(int iStep) const;

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinarySteps();
    bool WriteBinary(int iDataSize);
    int FindReadStep(int iIndex) const;

    QMString m_sName;
    QMString m_sDescription;
    int m_iDescriptionBlockID;
    int m_iNumSteps;
    int m_iHeaderID;
    std::vector<std::vector<int>> m_aaiBlockIDs;
    std::vector<int> m_aiNumBlockIDs;
    QMFStepColumns m_steps;
    QMOArray<QMFResultStepInfo*, QMFResultStepInfo*> m_apSteps;
};
