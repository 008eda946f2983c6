#pragma once
// QMElement3DResult: one three-dimensional entry of an element result: a
// vector and an int tag at each of a series of positions. Owned by its part
// result. Positions, vectors and tags are meant to have equal counts:
// SetNumVectors and AddVector keep them so, single stores do not check.
// Index arguments outside the arrays are reported by the arrays.

#include "QMOArray.h"
#include "QMOTemplateArray.h"
#include "QMOVector.h"

class QMElement3DResult {
public:
    // Nothing stored; flag 1 true, flags 2 and 3 false.
    QMElement3DResult() : m_bFlag1(true), m_bFlag2(false), m_bFlag3(false) {}
    QMElement3DResult(const QMElement3DResult&) = delete;
    QMElement3DResult& operator=(const QMElement3DResult&) = delete;

    int GetNumVectors() const { return m_avVectors.GetNumItems(); }
    QMVector GetVector(int iIndex) const { return m_avVectors.Get(iIndex); }
    QMVector GetPosition(int iIndex) const { return m_avPositions.Get(iIndex); }
    int GetVectorTag(int iIndex) const { return m_aiVectorTags.GetAt(iIndex); }
    bool GetFlag1() const { return m_bFlag1; }
    bool GetFlag2() const { return m_bFlag2; }
    void SetFlag1(bool bFlag) { m_bFlag1 = bFlag; }
    void SetFlag2(bool bFlag) { m_bFlag2 = bFlag; }

    // Below 1: frees both vector arrays and empties the tags; otherwise both
    // hold exactly iNumVectors items (earlier contents lost) and there are
    // iNumVectors tags, each 1.
    void SetNumVectors(int iNumVectors);
    void SetVector(int iIndex, const QMVector& vector) { m_avVectors.Set(iIndex, vector); }
    void SetPosition(int iIndex, const QMVector& position) { m_avPositions.Set(iIndex, position); }
    void SetVectorTag(int iIndex, int iTag) { m_aiVectorTags.SetAt(iIndex, iTag); }
    // Appends the position, the vector and the tag.
    void AddVector(const QMVector& position, const QMVector& vector, int iTag);
    // Multiplies every vector by the factor (widened); with bSkipUndefined
    // vectors with an undefined component stay.
    void ScaleVectors(float fFactor, bool bSkipUndefined)
    {
        m_avVectors.Scale(static_cast<double>(fFactor), bSkipUndefined);
    }
    // Copies positions, vectors, the three flags and the tags. True.
    bool CopyFrom(const QMElement3DResult& other);

private:
    QMVectorArray m_avPositions;
    QMVectorArray m_avVectors;
    bool m_bFlag1;
    bool m_bFlag2;
    bool m_bFlag3;
    QMOArray<int, int> m_aiVectorTags;
};
