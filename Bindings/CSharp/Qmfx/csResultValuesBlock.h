#pragma once
// Exports of zek::qmfx::ResultValuesBlock. new_ResultValuesBlock takes one reference for
// the caller, delete_ResultValuesBlock gives it back. The member exports take a result
// values block made here or one read back (its Block pointer); a block of another class
// is refused (csQmfx.h). HasMapToItemIds and Dimension are properties; the __SWIG_1
// forms pass an empty id list or the item id -1. The lists are the core binding's
// FloatArr and IntArr, read in place; list results are new lists the caller frees.

#include "csQmfx.h"

#include "zekqmfxResultValuesBlock.h"

CS_EXPORT zek::qmfx::ResultValuesBlock* CS_QMFX(new_ResultValuesBlock)(int blockId, int dimension,
                                                                       unsigned int mapToItemIds);
CS_EXPORT void CS_QMFX(delete_ResultValuesBlock)(zek::qmfx::ResultValuesBlock* self);
CS_EXPORT int CS_QMFX(ResultValuesBlock_mapToBlockId)(const zek::qmfx::ResultValuesBlock* self);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_setMapToBlockId)(zek::qmfx::ResultValuesBlock* self, int blockId,
                                                                  int blockType);
CS_EXPORT std::vector<int>* CS_QMFX(ResultValuesBlock_mapToItemIds)(const zek::qmfx::ResultValuesBlock* self);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_HasMapToItemIds_get)(const zek::qmfx::ResultValuesBlock* self);
CS_EXPORT int CS_QMFX(ResultValuesBlock_Dimension_get)(const zek::qmfx::ResultValuesBlock* self);
CS_EXPORT std::vector<float>* CS_QMFX(ResultValuesBlock_resultValues)(const zek::qmfx::ResultValuesBlock* self);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_setResultValues__SWIG_0)(zek::qmfx::ResultValuesBlock* self,
                                                                          const std::vector<float>* resultValues,
                                                                          const std::vector<int>* mapToItemIds);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(zek::qmfx::ResultValuesBlock* self,
                                                                          const std::vector<float>* resultValues);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_allocateResultValues)(zek::qmfx::ResultValuesBlock* self,
                                                                       int numResultValues);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue1d__SWIG_0)(zek::qmfx::ResultValuesBlock* self,
                                                                           float scalarResultValue, int mapToItemId);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue1d__SWIG_1)(zek::qmfx::ResultValuesBlock* self,
                                                                           float scalarResultValue);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_0)(zek::qmfx::ResultValuesBlock* self,
                                                                           float vectorResultValueX,
                                                                           float vectorResultValueY,
                                                                           float vectorResultValueZ, int mapToItemId);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_1)(zek::qmfx::ResultValuesBlock* self,
                                                                           float vectorResultValueX,
                                                                           float vectorResultValueY,
                                                                           float vectorResultValueZ);
CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_checkValidity)(const zek::qmfx::ResultValuesBlock* self);
