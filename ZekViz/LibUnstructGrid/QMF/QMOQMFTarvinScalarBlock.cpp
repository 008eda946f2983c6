// The scalar step block's registration.

#include "QMOQMFTarvinScalarBlock.h"

#include "QMOQMFBlockFactory.h"

QMF_REGISTER_BLOCK_CLASS(QMFTarvinScalarBlock, QMF_TARVINSCALAR)
