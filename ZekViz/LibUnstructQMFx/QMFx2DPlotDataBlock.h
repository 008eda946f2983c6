#pragma once
// QMFx2DPlotDataBlock: a named table of plot variables (block type "Plot2D"),
// each a named, numbered column of floats stored as a data entry of its own.

#include "QMFxBlock.h"
#include "QMOArray.h"
#include "QMOTemplateArray.h"

struct QMFx2DPlotVariable {
    int iID = -1;
    QMString sName;
    QMFloatArray afValues;
};

class QMFx2DPlotDataBlock : public QMFxBlock {
public:
    QMFx2DPlotDataBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFx2DPlotDataBlock() override;

    // A variable without values is written with an empty entry and reads
    // back without values.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Deletes the variables; the plot name stays.
    void ReleaseData() override;

    QMString GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    int GetNumVariables() const { return m_apVariables.GetSize(); }
    // Null when the index is out of range.
    QMFx2DPlotVariable* GetVariable(int iIndex);
    const QMFx2DPlotVariable* GetVariable(int iIndex) const;
    // Takes the variable.
    bool AddVariable(QMFx2DPlotVariable* pVariable);
    // iCount new empty variables replace the old ones; false for a negative
    // count or when memory runs out.
    bool SetNumVariables(int iCount);

private:
    void DeleteVariables();

    QMString m_sName;
    QMOArray<QMFx2DPlotVariable*, QMFx2DPlotVariable*> m_apVariables;
};
