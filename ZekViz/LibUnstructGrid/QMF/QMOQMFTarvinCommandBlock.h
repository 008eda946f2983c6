#pragma once
// QMFTarvinCommandBlock: command lines grouped by step (type 14,
// "*TARVINCOMMANDS"), kept as read and never interpreted; "%STARTUP" marks
// a startup block. ASCII only and read only: WriteBlock writes nothing, and
// a binary file's frames of the type are skipped as unknown blocks.
//
// ASCII: "%STARTUP", "%NAME", the step lines ("%STEP", "%STEPNAME",
// "%STEPTIME") and any other line as a command of the current step.

#include "QMOQMFBlock.h"
#include "QMOQMFStepBlockBase.h"

#include <vector>

class QMFTarvinCommandBlock : public QMFBlock {
public:
    QMFTarvinCommandBlock(QMFParser* pParser, int iID);
    ~QMFTarvinCommandBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Writes nothing: "QMFTarvinCommandBlock::WriteBlock, not implemented yet".
    bool WriteBlock() override;
    // The steps found by the parse pass.
    int GetNumItems() override { return m_iNumSteps; }
    // Frees the names, times, numbers and commands; counts, name and startup flag stay.
    void ReleaseData() override;

    const QMString& GetName() const { return m_sName; }
    bool IsStartup() const { return m_bStartup; }
    // Read data by step position (asserted in range; read blocks only).
    int GetNumCommands(int iStep) const;
    const QMString& GetCommand(int iStep, int iCommand) const;
    const QMString& GetStepName(int iStep) const;
    float GetStepTime(int iStep) const;
    int GetStepNumber(int iStep) const;

private:
    int m_iNumSteps;
    QMString m_sName;
    // Commands per step, counted by the parse pass.
    std::vector<int> m_aiNumCommands;
    std::vector<std::vector<QMString>> m_aasCommands;
    QMFStepColumns m_steps;
    bool m_bStartup;
};
