#pragma once
// QMStateSpec: what one AddState call asks for. Nine borrowed lists, owned
// by the caller; a null list asks for nothing of its kind, except the FEM
// model list, where null means every FEM model of the meta data. Negative
// result and set IDs in the lists are skipped; a section ID of -1 means no
// section.

#include "QMOArray.h"

class QMStateSpec {
public:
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
