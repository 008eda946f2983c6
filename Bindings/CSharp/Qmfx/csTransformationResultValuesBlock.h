#pragma once
// Exports of zek::qmfx::TransformationResultValuesBlock. new_ takes one reference for
// the caller, delete_ gives it back. The member exports take a transformation result
// values block made here or one read back (its Block pointer); a block of another class
// is refused (csQmfx.h). Matrix is a property: its getter returns a new Mat4d each call
// (freed by the caller with delete_Mat4d of the core binding).

#include "csQmfx.h"

#include "zekqmfxTransformationResultValuesBlock.h"

CS_EXPORT zek::qmfx::TransformationResultValuesBlock* CS_QMFX(new_TransformationResultValuesBlock)(int blockId);
CS_EXPORT void CS_QMFX(delete_TransformationResultValuesBlock)(zek::qmfx::TransformationResultValuesBlock* self);
// The target block id; its type code is written through blockType, which reaches the
// operation as given (null: -1 and nothing written).
CS_EXPORT int CS_QMFX(TransformationResultValuesBlock_mapToBlockId)(
    const zek::qmfx::TransformationResultValuesBlock* self, int* blockType);
CS_EXPORT unsigned int CS_QMFX(TransformationResultValuesBlock_setMapToBlockId)(
    zek::qmfx::TransformationResultValuesBlock* self, int blockId, int blockType);
CS_EXPORT zek::Mat4d* CS_QMFX(TransformationResultValuesBlock_Matrix_get)(
    const zek::qmfx::TransformationResultValuesBlock* self);
CS_EXPORT void CS_QMFX(TransformationResultValuesBlock_Matrix_set)(zek::qmfx::TransformationResultValuesBlock* self,
                                                                   const zek::Mat4d* matrix);
CS_EXPORT unsigned int CS_QMFX(TransformationResultValuesBlock_checkValidity)(
    const zek::qmfx::TransformationResultValuesBlock* self);
