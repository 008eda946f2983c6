#pragma once
// QMElement1DResult: one one-dimensional entry of an element result: a value
// at each of a series of positions. Owned by its part result. Positions and
// values are meant to have equal counts: SetNumValues and AddValue keep them
// so, single stores do not check. Index arguments outside the arrays are
// reported by the arrays.

#include "QMOArray.h"
#include "QMOVector.h"

class QMElement1DResult {
public:
    // No positions or values; flag 1 true, flag 2 false.
    QMElement1DResult() : m_bFlag1(true), m_bFlag2(false) {}
    QMElement1DResult(const QMElement1DResult&) = delete;
    QMElement1DResult& operator=(const QMElement1DResult&) = delete;

    int GetNumValues() const { return m_adValues.GetNumItems(); }
    double GetValue(int iIndex) const { return m_adValues.Get(iIndex); }
    QMVector GetPosition(int iIndex) const { return m_avPositions.Get(iIndex); }
    bool GetFlag1() const { return m_bFlag1; }
    void SetFlag1(bool bFlag) { m_bFlag1 = bFlag; }

    // Above 0: both arrays hold exactly iNumValues items (earlier contents
    // lost); otherwise both are freed.
    void SetNumValues(int iNumValues);
    void SetValue(int iIndex, double dValue) { m_adValues.Set(iIndex, dValue); }
    void SetPosition(int iIndex, const QMVector& position) { m_avPositions.Set(iIndex, position); }
    // Appends the position and the value (widened), growing both arrays.
    void AddValue(const QMVector& position, float fValue);
    // Multiplies every value by the factor; with bSkipUndefined undefined
    // values stay. A factor of 1 changes nothing.
    void ScaleValues(double dFactor, bool bSkipUndefined) { m_adValues.Scale(dFactor, bSkipUndefined); }
    // Copies positions, values and flag 1. True.
    bool CopyFrom(const QMElement1DResult& other);

private:
    QMVectorArray m_avPositions;
    QMRealArray m_adValues;
    bool m_bFlag1;
    bool m_bFlag2;
};
