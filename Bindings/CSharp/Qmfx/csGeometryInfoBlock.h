#pragma once
// Exports of zek::qmfx::GeometryInfoBlock. new_GeometryInfoBlock takes one reference for
// the caller, delete_GeometryInfoBlock gives it back. The member exports take a geometry
// info block made here or one read back (its Block pointer); a block of another class
// is refused (csQmfx.h).

#include "csQmfx.h"

#include "zekqmfxGeometryInfoBlock.h"

CS_EXPORT zek::qmfx::GeometryInfoBlock* CS_QMFX(new_GeometryInfoBlock)(unsigned int geometryCountPerState);
CS_EXPORT void CS_QMFX(delete_GeometryInfoBlock)(zek::qmfx::GeometryInfoBlock* self);
CS_EXPORT unsigned int CS_QMFX(GeometryInfoBlock_partCount)(const zek::qmfx::GeometryInfoBlock* self,
                                                            unsigned int geometryIndex);
CS_EXPORT int CS_QMFX(GeometryInfoBlock_partId)(const zek::qmfx::GeometryInfoBlock* self, unsigned int geometryIndex,
                                                unsigned int partIndex);
// A new string, freed by the caller.
CS_EXPORT zek::Str* CS_QMFX(GeometryInfoBlock_partName)(const zek::qmfx::GeometryInfoBlock* self,
                                                        unsigned int geometryIndex, unsigned int partIndex);
CS_EXPORT void CS_QMFX(GeometryInfoBlock_addPartInfo)(zek::qmfx::GeometryInfoBlock* self, unsigned int geometryIndex,
                                                      int id, const zek::Str* name);
CS_EXPORT unsigned int CS_QMFX(GeometryInfoBlock_GeometryCountPerState_get)(
    const zek::qmfx::GeometryInfoBlock* self);
