#pragma once
// QMFTarvinTransformationBlock: per step the "*TRANSFORMATIONRESULT" blocks
// that apply (type 26, "*TARVINTRANSFORMATION"); the passes are
// QMFResultStepBlock's. Keywords "%NAME", "%DESCRIPTION" (read from ASCII,
// never written), "%RESULT_ID #n" and the step lines; the binary header is
// {100, data size, name, steps, result ID, 1}, the step records 96 bytes.

#include "QMOQMFResultStepBlock.h"

class QMFTarvinTransformationBlock : public QMFResultStepBlock {
public:
    QMFTarvinTransformationBlock(QMFParser* pParser, int iID) : QMFResultStepBlock(pParser, iID, TRANSFORMATION) {}
};
