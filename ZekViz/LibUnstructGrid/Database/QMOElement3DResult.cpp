// One three-dimensional entry of an element result.
#include "QMOElement3DResult.h"

void QMElement3DResult::SetNumVectors(int iNumVectors)
{
    if (iNumVectors < 1) {
        m_avPositions.Free();
        m_avVectors.Free();
        m_aiVectorTags.RemoveAll();
        return;
    }
    m_avPositions.Alloc(iNumVectors, -1, true);
    m_avVectors.Alloc(iNumVectors, -1, true);
    m_aiVectorTags.SetSize(iNumVectors, -1);
    // Overwrites tags left from before the call as well as new slots: after SetNumVectors(3) the
    // tags read 1, 1, 1.
    for (int i = 0; i < iNumVectors; ++i) m_aiVectorTags.SetAt(i, 1);
}

void QMElement3DResult::AddVector(const QMVector& position, const QMVector& vector, int iTag)
{
    m_avPositions.Append(position);
    m_avVectors.Append(vector);
    // The tag has to be added along with the other two: GetNumVectors counts the vectors alone, so
    // a missing tag would not show in the count.
    m_aiVectorTags.Add(iTag);
}

bool QMElement3DResult::CopyFrom(const QMElement3DResult& other)
{
    if (&other == this) return true;
    m_avPositions = other.m_avPositions;
    m_avVectors = other.m_avVectors;
    m_bFlag1 = other.m_bFlag1;
    m_bFlag2 = other.m_bFlag2;
    m_bFlag3 = other.m_bFlag3;
    m_aiVectorTags = other.m_aiVectorTags;
    return true;
}
