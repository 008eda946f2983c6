#pragma once
// QMStateSpec: what one state load asks for. Every list belongs to the
// caller; a null list asks for nothing of its kind, except the FEM model
// list, where null means every FEM model of the meta data. A result or set
// ID below 0 is skipped; a section ID of -1 means no section.

#include "QMOArray.h"

struct QMStateSpec {
    QMIntArray* paiFEMModelIDs = nullptr;
    QMResultIDArray* pScalarResultIDs = nullptr;
    QMResultIDArray* pVectorResultIDs = nullptr;
    QMResultIDArray* pTensorResultIDs = nullptr;
    QMResultIDArray* pElementResultIDs = nullptr;
    QMIntArray* paiDisplacementIDs = nullptr;
    QMIntArray* paiTransformationIDs = nullptr;
    QMIntArray* paiVisibilityIDs = nullptr;
    QMIntArray* paiSetIDs = nullptr;
};
