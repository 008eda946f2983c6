/*
 * Declares the C-linkage functions through which managed code creates, fills and queries a
 * transformation result block. The object travels as the first argument, a plain pointer, since C
 * linkage has neither members nor overloads; that is also why optional arguments become separate
 * suffixed exports. Values blocks are referred to by id and grouped by state: the calls that add
 * or set them name the state by its id, while the calls that read them back take a state index,
 * with stateIndex and stateId translating between the two.
 */
#pragma once
// Exports of zek::qmfx::TransformationResultBlock. new_TransformationResultBlock takes
// one reference for the caller, delete_TransformationResultBlock gives it back. The
// member exports take a transformation result block made here or one read back (its
// Block pointer); a block of another class is refused (csQmfx.h). Name, ResultId and
// StateCount are properties; the __SWIG_1 forms pass the state id 1.

#include "csQmfx.h"

#include "zekqmfxTransformationResultBlock.h"

CS_EXPORT zek::qmfx::TransformationResultBlock* CS_QMFX(new_TransformationResultBlock)(int blockId);
CS_EXPORT void CS_QMFX(delete_TransformationResultBlock)(zek::qmfx::TransformationResultBlock* self);
// The returned string is a new object; the caller frees it with the core half's delete_ for
// strings.
CS_EXPORT zek::Str* CS_QMFX(TransformationResultBlock_Name_get)(const zek::qmfx::TransformationResultBlock* self);
CS_EXPORT void CS_QMFX(TransformationResultBlock_Name_set)(zek::qmfx::TransformationResultBlock* self,
                                                           const zek::Str* name);
CS_EXPORT int CS_QMFX(TransformationResultBlock_ResultId_get)(const zek::qmfx::TransformationResultBlock* self);
CS_EXPORT void CS_QMFX(TransformationResultBlock_ResultId_set)(zek::qmfx::TransformationResultBlock* self,
                                                               int resultId);
// Takes a position, not a state id: a caller holding an id converts it with stateIndex first. The
// returned vector is a new object that the caller frees through the core half.
CS_EXPORT std::vector<int>* CS_QMFX(TransformationResultBlock_transformationResultValuesBlocks)(
    const zek::qmfx::TransformationResultBlock* self, unsigned int stateIndex);
CS_EXPORT int CS_QMFX(TransformationResultBlock_transformationResultValuesBlockCount)(
    const zek::qmfx::TransformationResultBlock* self, unsigned int stateIndex);
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_addTransformationResultValuesBlock__SWIG_0)(
    zek::qmfx::TransformationResultBlock* self, int transformationResultValuesBlockId, int stateId);
// Adding block 12 here equals calling the __SWIG_0 form with 12 and state id 1.
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_addTransformationResultValuesBlock__SWIG_1)(
    zek::qmfx::TransformationResultBlock* self, int transformationResultValuesBlockId);
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_0)(
    zek::qmfx::TransformationResultBlock* self, const std::vector<int>* transformationResultValuesBlockIds,
    int stateId);
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_1)(
    zek::qmfx::TransformationResultBlock* self, const std::vector<int>* transformationResultValuesBlockIds);
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_StateCount_get)(
    const zek::qmfx::TransformationResultBlock* self);
// A refused call also returns 0, so check for a pending exception before using a 0 as an index.
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_stateIndex)(const zek::qmfx::TransformationResultBlock* self,
                                                                     int stateId);
CS_EXPORT int CS_QMFX(TransformationResultBlock_stateId)(const zek::qmfx::TransformationResultBlock* self,
                                                         unsigned int stateIndex);
CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_checkValidity)(
    const zek::qmfx::TransformationResultBlock* self);
