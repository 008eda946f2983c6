#pragma once
// QMF2DPlotDataBlock: a table of plot data (type 33, "*2DPLOTDATA"):
// variables (columns) with a name, a unit, a type (0 none, 1 time, 2 step)
// and one value per row.
//
// ASCII: "%NAME", "%SEPARATOR" ("TAB", "SPACE" or one character), then the
// sections "%VARIABLE_NAMES", "%VARIABLE_TYPES" ("NONE", "TIME", "STEP"),
// "%VARIABLE_UNITS" and "%DATA" (values row by row), their lines split at
// the separator outside double quotes; a row may span lines, the rows must
// be whole at the end of the block. The writer keeps every line within
// what a line read takes whole. Binary: header {96, data size, name,
// variables, rows}, then the names, the types and the values row by row;
// units are not stored.

#include "QMOArray.h"
#include "QMOQMFBlock.h"

#include <vector>

class QMF2DPlotDataBlock : public QMFBlock {
public:
    QMF2DPlotDataBlock(QMFParser* pParser, int iID);

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Refuses a block without variables or with variables of unequal counts.
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumVariables; }
    // Frees the values; names, units, types and counts stay.
    void ReleaseData() override;

    const QMString& GetName() const { return m_sName; }
    void SetName(const QMString& s) { m_sName = s; }
    wchar_t GetSeparator() const { return m_cSeparator; }
    void SetSeparator(wchar_t c) { m_cSeparator = c; }
    int GetNumVariables() const { return m_iNumVariables; }
    // Values of the first variable; 0 without values.
    int GetNumRows() const;
    const std::vector<QMString>& GetVariableNames() const { return m_aVariableNames; }
    const std::vector<QMString>& GetVariableUnits() const { return m_aVariableUnits; }
    const std::vector<int>& GetVariableTypes() const { return m_aiVariableTypes; }
    void GetVariableValues(int iVariableIndex, QMFloatArray* pafValues) const;
    const QMFloatArray* GetVariableValueArray(int iVariableIndex) const;

    bool SetNumVariables(int n);
    bool SetVariableName(int iVariableIndex, const QMString& s);
    bool SetVariableUnit(int iVariableIndex, const QMString& s);
    bool SetVariableType(int iVariableIndex, int iType);
    bool SetNumRows(int n);
    // Appends FLT_MAX to every variable.
    bool AddRow();
    // The variable's last value; "Inconsistent data" without one.
    bool SetVariableValue(int iVariableIndex, float fValue);
    // "Inconsistent data" unless the counts agree.
    bool SetAllVariableValues(int iVariableIndex, const QMFloatArray& afValues);

private:
    enum Section { NO_SECTION, NAMES, TYPES, UNITS, DATA };
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinary();
    // "Illegal 2D plot line:\n'<line>'" on the logger; false.
    bool ReportIllegalLine(const QMString& sLine);
    bool WriteBinary();
    // Writes the fields joined by the separator, a new line where the next
    // field would pass the longest line a read takes whole.
    void WriteFields(const std::vector<QMString>& asFields);
    bool InRange(int iVariableIndex) const;
    static Section SectionOf(const QMString& sKeyword);

    QMString m_sName;
    wchar_t m_cSeparator;
    int m_iNumVariables;
    int m_iNumRows;
    std::vector<QMFloatArray> m_afValues;
    std::vector<QMString> m_aVariableNames;
    std::vector<QMString> m_aVariableUnits;
    std::vector<int> m_aiVariableTypes;
};
