#pragma once
// Exports of zek::qmfx::ResultBlock. new_ResultBlock takes one reference for the caller,
// delete_ResultBlock gives it back. The member exports take a result block made here or
// one read back (its Block pointer); a block of another class is refused (csQmfx.h).
// Name, ResultId, RelativeDisplacementResults, Type, Mapping and StateCount are
// properties; the __SWIG_1 forms pass the state id 1. Enumerations cross as int,
// unchecked; lists are the core binding's IntArr and StrArr; string and list results
// are new objects the caller frees.

#include "csQmfx.h"

#include "zekqmfxResultBlock.h"

CS_EXPORT zek::qmfx::ResultBlock* CS_QMFX(new_ResultBlock)(int blockId, int resultType, int resultMapping);
CS_EXPORT void CS_QMFX(delete_ResultBlock)(zek::qmfx::ResultBlock* self);
CS_EXPORT zek::Str* CS_QMFX(ResultBlock_Name_get)(const zek::qmfx::ResultBlock* self);
CS_EXPORT void CS_QMFX(ResultBlock_Name_set)(zek::qmfx::ResultBlock* self, const zek::Str* resultName);
CS_EXPORT int CS_QMFX(ResultBlock_ResultId_get)(const zek::qmfx::ResultBlock* self);
CS_EXPORT void CS_QMFX(ResultBlock_ResultId_set)(zek::qmfx::ResultBlock* self, int resultId);
CS_EXPORT std::vector<int>* CS_QMFX(ResultBlock_resultValuesBlocks)(const zek::qmfx::ResultBlock* self,
                                                                    unsigned int stateIndex);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_0)(zek::qmfx::ResultBlock* self,
                                                                          const std::vector<int>* resultValuesBlockIds,
                                                                          int stateId);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_1)(zek::qmfx::ResultBlock* self,
                                                                          const std::vector<int>* resultValuesBlockIds);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_addResultValuesBlock__SWIG_0)(zek::qmfx::ResultBlock* self,
                                                                         int resultValuesBlockId, int stateId);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_addResultValuesBlock__SWIG_1)(zek::qmfx::ResultBlock* self,
                                                                         int resultValuesBlockId);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_RelativeDisplacementResults_get)(const zek::qmfx::ResultBlock* self);
CS_EXPORT void CS_QMFX(ResultBlock_RelativeDisplacementResults_set)(zek::qmfx::ResultBlock* self,
                                                                    unsigned int relative);
CS_EXPORT void CS_QMFX(ResultBlock_setDefaultDisplacementScaleFactor)(zek::qmfx::ResultBlock* self, float scale);
CS_EXPORT float CS_QMFX(ResultBlock_defaultDisplacementScaleFactor)(const zek::qmfx::ResultBlock* self);
CS_EXPORT int CS_QMFX(ResultBlock_strainType)(const zek::qmfx::ResultBlock* self);
CS_EXPORT void CS_QMFX(ResultBlock_setStrainType)(zek::qmfx::ResultBlock* self, int type);
CS_EXPORT void CS_QMFX(ResultBlock_addAttribute)(zek::qmfx::ResultBlock* self, const zek::Str* attributeName,
                                                 const zek::Str* attributeValue);
CS_EXPORT zek::Str* CS_QMFX(ResultBlock_attribute)(const zek::qmfx::ResultBlock* self,
                                                   const zek::Str* attributeName);
CS_EXPORT std::vector<zek::Str>* CS_QMFX(ResultBlock_attributeNames)(const zek::qmfx::ResultBlock* self);
CS_EXPORT int CS_QMFX(ResultBlock_Type_get)(const zek::qmfx::ResultBlock* self);
CS_EXPORT int CS_QMFX(ResultBlock_Mapping_get)(const zek::qmfx::ResultBlock* self);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_StateCount_get)(const zek::qmfx::ResultBlock* self);
// 4294967295 for a negative or unknown state id.
CS_EXPORT unsigned int CS_QMFX(ResultBlock_stateIndex)(const zek::qmfx::ResultBlock* self, int stateId);
CS_EXPORT int CS_QMFX(ResultBlock_stateId)(const zek::qmfx::ResultBlock* self, unsigned int stateIndex);
CS_EXPORT unsigned int CS_QMFX(ResultBlock_checkValidity)(const zek::qmfx::ResultBlock* self);
