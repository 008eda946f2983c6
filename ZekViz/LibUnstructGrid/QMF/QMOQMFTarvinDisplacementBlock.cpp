// The displacement step block's registration.

#include "QMOQMFTarvinDisplacementBlock.h"

#include "QMOQMFBlockFactory.h"

QMF_REGISTER_BLOCK_CLASS(QMFTarvinDisplacementBlock, QMF_TARVINDISPLACEMENT)
