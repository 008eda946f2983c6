#pragma once
// QMFTarvinScalarBlock: the steps of a scalar result (type 9,
// "*TARVINSCALAR"); the passes are QMFResultStepBlock's. Extra keywords:
// "%SECTION_ID #n", "%SCALE_FACTOR f", "%OFFSET f" (the last two in memory only).

#include "QMOQMFResultStepBlock.h"

class QMFTarvinScalarBlock : public QMFResultStepBlock {
public:
    QMFTarvinScalarBlock(QMFParser* pParser, int iID) : QMFResultStepBlock(pParser, iID, SCALAR) {}

    void SetSectionID(int iSectionID) { m_iSectionID = iSectionID; }
    float GetScaleFactor() const { return m_fScaleFactor; }
    float GetOffset() const { return m_fOffset; }
    int GetDescriptionBlockID() const { return m_iDescriptionBlockID; }
    using QMFResultStepBlock::HasResultsWithMapping;
};
