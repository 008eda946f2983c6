#pragma once
// QMFViewpointBlock: a camera per step (type 13, "*VIEWPOINTS"): eye point,
// view reference point and view-up vector. Read only: WriteBlock writes
// nothing.
//
// ASCII: the step lines, each step with three lines of x y z (no other
// keyword); data lines before the first "%STEP" are refused. Binary: header
// {92, data size, name, steps}, then 124 bytes a step {number, 80-byte name,
// time, three vectors}, read straight from the file.

#include "QMOQMFBlock.h"
#include "QMOQMFStepBlockBase.h"

#include <array>
#include <vector>

class QMFViewpointBlock : public QMFBlock {
public:
    QMFViewpointBlock(QMFParser* pParser, int iID);
    ~QMFViewpointBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Writes nothing: "QMFViewpointBlock::WriteBlock, not implemented yet".
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumSteps; }
    void ReleaseData() override;

    const QMString& GetName() const { return m_sName; }
    // The viewpoint at the step position (0 to GetNumItems() - 1), reading
    // the block first; false outside the range or when the read fails.
    // Asserts "pEye && pVRP && pVUP".
    bool GetViewpoint(int iStep, QMVector* pEye, QMVector* pVRP, QMVector* pVUP);
    // Read data by step position (asserted in range).
    int GetStepNumber(int iStep) const;
    const QMString& GetStepName(int iStep) const;
    float GetStepTime(int iStep) const;

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinary();

    QMString m_sName;
    int m_iNumSteps;
    QMFStepColumns m_steps;
    std::vector<std::array<QMVector, 3>> m_aViewpoints;
};
