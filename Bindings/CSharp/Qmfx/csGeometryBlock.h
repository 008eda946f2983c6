#pragma once
// Exports of zek::qmfx::GeometryBlock. new_GeometryBlock takes one reference for the
// caller, delete_GeometryBlock gives it back. The member exports take a geometry block
// made here or one read back (its Block pointer); a block of another class is refused
// (csQmfx.h). Id lists are the core binding's IntArr, read in place; indexes and counts
// are 32 bits (a count with all bits set arrives as 4294967295).

#include "csQmfx.h"

#include "zekqmfxGeometryBlock.h"

CS_EXPORT zek::qmfx::GeometryBlock* CS_QMFX(new_GeometryBlock)(unsigned int geometryCountPerState);
CS_EXPORT void CS_QMFX(delete_GeometryBlock)(zek::qmfx::GeometryBlock* self);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_partCount)(const zek::qmfx::GeometryBlock* self,
                                                        unsigned int geometryIndex, unsigned int stateIndex);
// A new IntArr, freed by the caller.
CS_EXPORT std::vector<int>* CS_QMFX(GeometryBlock_elementBlockIds)(const zek::qmfx::GeometryBlock* self,
                                                                   unsigned int geometryIndex,
                                                                   unsigned int stateIndex);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_setElementBlocks)(zek::qmfx::GeometryBlock* self,
                                                               unsigned int geometryIndex,
                                                               const std::vector<int>* elementBlockIds,
                                                               const std::vector<int>* partIds);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_addElementBlock)(zek::qmfx::GeometryBlock* self,
                                                              unsigned int geometryIndex, int elementBlockId,
                                                              int partId);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_setElementBlocksForState)(zek::qmfx::GeometryBlock* self,
                                                                       unsigned int geometryIndex,
                                                                       const std::vector<int>* elementBlockIds,
                                                                       int stateId, const std::vector<int>* partIds);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_addElementBlockForState)(zek::qmfx::GeometryBlock* self,
                                                                      unsigned int geometryIndex, int elementBlockId,
                                                                      int stateId, int partId);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_checkValidity)(const zek::qmfx::GeometryBlock* self);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_GeometryCountPerState_get)(const zek::qmfx::GeometryBlock* self);
CS_EXPORT unsigned int CS_QMFX(GeometryBlock_StateCount_get)(const zek::qmfx::GeometryBlock* self);
