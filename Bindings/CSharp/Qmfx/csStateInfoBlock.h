#pragma once
// Exports of zek::qmfx::StateInfoBlock. new_StateInfoBlock takes one reference for the
// caller (block id 1), delete_StateInfoBlock gives it back. The member exports take a
// state info block made here or one read back (its Block pointer); a block of another
// class is refused (csQmfx.h). StateCount is a property; indexes and counts are 32 bits
// (no state with an id: 4294967295). String and list results are new objects the caller
// frees.

#include "csQmfx.h"

#include "zekqmfxStateInfoBlock.h"

CS_EXPORT zek::qmfx::StateInfoBlock* CS_QMFX(new_StateInfoBlock)();
CS_EXPORT void CS_QMFX(delete_StateInfoBlock)(zek::qmfx::StateInfoBlock* self);
CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_addStateInfo)(zek::qmfx::StateInfoBlock* self, int stateId,
                                                            const zek::Str* stateName, float stateReferenceValue,
                                                            int referenceValueType);
CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_stateIndex)(const zek::qmfx::StateInfoBlock* self, int stateId);
CS_EXPORT int CS_QMFX(StateInfoBlock_stateId)(const zek::qmfx::StateInfoBlock* self, unsigned int stateIndex);
CS_EXPORT zek::Str* CS_QMFX(StateInfoBlock_stateName)(const zek::qmfx::StateInfoBlock* self, unsigned int stateIndex);
CS_EXPORT float CS_QMFX(StateInfoBlock_stateReferenceValue)(const zek::qmfx::StateInfoBlock* self,
                                                            unsigned int stateIndex);
CS_EXPORT int CS_QMFX(StateInfoBlock_stateReferenceValueType)(const zek::qmfx::StateInfoBlock* self,
                                                              unsigned int stateIndex);
CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_addGroupInfo)(zek::qmfx::StateInfoBlock* self, int groupId,
                                                            const zek::Str* groupName,
                                                            const std::vector<int>* stateIds);
CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_groupCount)(const zek::qmfx::StateInfoBlock* self);
CS_EXPORT int CS_QMFX(StateInfoBlock_groupId)(const zek::qmfx::StateInfoBlock* self, unsigned int groupIndex);
CS_EXPORT zek::Str* CS_QMFX(StateInfoBlock_groupName)(const zek::qmfx::StateInfoBlock* self, unsigned int groupIndex);
CS_EXPORT std::vector<int>* CS_QMFX(StateInfoBlock_groupStateIds)(const zek::qmfx::StateInfoBlock* self,
                                                                  unsigned int groupIndex);
CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_checkValidity)(const zek::qmfx::StateInfoBlock* self);
CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_StateCount_get)(const zek::qmfx::StateInfoBlock* self);
