#pragma once
// QMFTarvinVectorBlock: the steps of a vector result (type 10,
// "*TARVINVECTOR"); the passes are QMFResultStepBlock's. Extra keywords
// (in memory only): "%XVALUES", "%YVALUES", "%ZVALUES", "%DEFORMATION",
// "%VECTOR_VALUES", "%OFFSET x y z", "%SCALE_FACTOR f".

#include "QMOQMFResultStepBlock.h"

class QMFTarvinVectorBlock : public QMFResultStepBlock {
public:
    QMFTarvinVectorBlock(QMFParser* pParser, int iID) : QMFResultStepBlock(pParser, iID, VECTOR) {}

    void SetSectionID(int iSectionID) { m_iSectionID = iSectionID; }
    float GetScaleFactor() const { return m_fScaleFactor; }
    const QMVector& GetOffset() const { return m_vOffset; }
    bool IsXValues() const { return m_bXValues; }
    bool IsYValues() const { return m_bYValues; }
    bool IsZValues() const { return m_bZValues; }
    bool IsDeformation() const { return m_bDeformation; }
    using QMFResultStepBlock::HasResultsWithMapping;
};
