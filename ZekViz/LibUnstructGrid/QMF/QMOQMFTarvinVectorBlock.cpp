// The vector step block's registration.

#include "QMOQMFTarvinVectorBlock.h"

#include "QMOQMFBlockFactory.h"

QMF_REGISTER_BLOCK_CLASS(QMFTarvinVectorBlock, QMF_TARVINVECTOR)
