// One one-dimensional entry of an element result.
#include "QMOElement1DResult.h"

void QMElement1DResult::SetNumValues(int iNumValues)
{
    // Zero and negative counts both take the freeing branch, so SetNumValues(0) is the way to
    // clear an entry.
    if (iNumValues > 0) {
        m_avPositions.Alloc(iNumValues, -1, true);
        m_adValues.Alloc(iNumValues, -1, true);
    } else {
        m_avPositions.Free();
        m_adValues.Free();
    }
}

void QMElement1DResult::AddValue(const QMVector& position, float fValue)
{
    // Position and value go in as a pair, so one index keeps naming the same sample in both
    // arrays.
    m_avPositions.Append(position);
    m_adValues.Append(static_cast<double>(fValue));
}

bool QMElement1DResult::CopyFrom(const QMElement1DResult& other)
{
    if (&other == this) return true;
    m_avPositions = other.m_avPositions;
    m_adValues = other.m_adValues;
    m_bFlag1 = other.m_bFlag1;
    return true;
}
