#pragma once
// QMFTarvinDisplacementBlock: the steps of a displacement result (type 31,
// "*TARVINDISPLACEMENT"); the passes are QMFResultStepBlock's. Extra
// keywords "%RELATIVE", "%ABSOLUTE"; the binary header (108 bytes) holds the
// default scale factor and the relative flag instead of a section ID.

#include "QMOQMFResultStepBlock.h"

class QMFTarvinDisplacementBlock : public QMFResultStepBlock {
public:
    QMFTarvinDisplacementBlock(QMFParser* pParser, int iID) : QMFResultStepBlock(pParser, iID, DISPLACEMENT) {}

    float GetScaleFactor() const { return m_fScaleFactor; }
    void SetScaleFactor(float fScaleFactor) { m_fScaleFactor = fScaleFactor; }
    bool GetRelative() const { return m_bRelative; }
    void SetRelative(bool bRelative) { m_bRelative = bRelative; }
};
