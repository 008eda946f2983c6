// The transformation step block's registration.

#include "QMOQMFTarvinTransformationBlock.h"

#include "QMOQMFBlockFactory.h"

QMF_REGISTER_BLOCK_CLASS(QMFTarvinTransformationBlock, QMF_TARVINTRANSFORMATION)
