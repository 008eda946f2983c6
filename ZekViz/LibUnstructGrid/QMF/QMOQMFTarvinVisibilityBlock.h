#pragma once
// QMFTarvinVisibilityBlock: the visibility of the model step by step (type
// 11, "*TARVINVISIBILITY"): a default visibility and, per step, the IDs of
// "*RESULTS" blocks. Read only: WriteBlock writes nothing.
//
// ASCII: "%NAME", "%DESCRIPTION" (quoted text, or a '#' reference to a
// description block), "%DEFAULTVISIBLE" / "%DEFAULTINVISIBLE", the step
// lines and ID lists with ranges; at most 10000 steps. Binary: header {96,
// data size, name, default visible, steps}, then per step {number, 80-byte
// name, time, ID count, IDs}.

#include "QMOQMFBlock.h"
#include "QMOQMFStepBlockBase.h"

#include <vector>

class QMFTarvinVisibilityBlock : public QMFBlock {
public:
    QMFTarvinVisibilityBlock(QMFParser* pParser, int iID);
    ~QMFTarvinVisibilityBlock() override;

    // Read blocks: every listed *RESULTS block must exist.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    // Writes nothing: "QMFTarvinVisibilityBlock::WriteBlock, not implemented yet".
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumSteps; }
    // Frees the step fields and IDs; the counts and header values stay.
    void ReleaseData() override;

    const QMString& GetName() const { return m_sName; }
    const QMString& GetDescription() const { return m_sDescription; }
    int GetDescriptionBlockID() const { return m_iDescriptionBlockID; }
    bool IsDefaultVisible() const { return m_bDefaultVisible; }
    // By zero-based index (step number index + 1); -1 when no step applies
    // or the block is not read.
    int GetNumResultBlockIDs(int iIndex) const;
    int GetResultBlockID(int iIndex, int i) const;
    // Read data by step position (asserted in range).
    int GetStepNumber(int iStep) const;
    const QMString& GetStepName(int iStep) const;
    float GetStepTime(int iStep) const;

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinarySteps();
    // The step position for the index, -1 when none.
    int FindStep(int iIndex) const;

    QMString m_sName;
    QMString m_sDescription;
    int m_iDescriptionBlockID;
    int m_iNumSteps;
    bool m_bDefaultVisible;
    // IDs per step: counted by the ASCII parse, read from the binary section.
    std::vector<int> m_aiNumResults;
    std::vector<QMIntArray> m_aaiResultIDs;
    QMFStepColumns m_steps;
};
