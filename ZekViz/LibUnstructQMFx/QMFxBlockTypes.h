#pragma once
// The numbering of the container's block types, and the texts by which block
// documents store four enumerations of the result model.

#include "QMODataInfo.h"
#include "QMOString.h"

// A block type of the container format. The type names are those of
// QMFxDatabase::GetBlockTypeName. Types 6, 7, 9 and 13 have a name but no
// block class.
enum QMFxBlockType {
    QMFX_NODES = 0,
    QMFX_INDEXED_FACE_SET = 1,
    QMFX_ELEMENTS = 2,
    QMFX_GEOMETRY = 3,
    QMFX_RESULT_VALUES = 4,
    QMFX_RESULTS = 5,
    QMFX_TEXTURE = 6,
    QMFX_USER = 7,
    QMFX_CROSS_SECTIONS = 8,
    QMFX_DIRECTIONS = 9,
    QMFX_STATE_INFO = 10,
    QMFX_SET = 11,
    QMFX_PLOT2D = 12,
    QMFX_PER_ELEMENT_PROPERTIES = 13,
    QMFX_TRANSFORMATION_RESULT_VALUES = 14,
    QMFX_TRANSFORMATION_RESULTS = 15,
    QMFX_PRECOMPUTED_ITEM = 16,
    QMFX_POSITION_RESULT_VALUES = 17,
    QMFX_GEOMETRY_INFO = 18,
    QMFX_PRECOMPUTED_CUTTING_PLANE = 19,
    QMFX_PRECOMPUTED_ISOSURFACE = 20,
    QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP = 21,
    QMFX_PRECOMPUTED_ISOVOLUME = 22,
    QMFX_NUM_BLOCK_TYPES = 23,
    QMFX_INVALID_BLOCK_TYPE = 999999  // no block type
};

// Readers upper-case the text and compare it whole (no trimming) with the
// keywords; a text that matches none gives the default named. Writers give
// the display word of the number.

// Default 1 (scalar); "None" is written for 0 but never read back as 0.
QMFEMResultType ResultTypeFromText(const QMString& sText);
QMString ResultTypeToText(int iResultType);
// Default 0 (none).
QMFEMStrainType StrainTypeFromText(const QMString& sText);
QMString StrainTypeToText(int iStrainType);
// Default 99 (unknown).
QMFEMResultMappingType ResultMappingFromText(const QMString& sText);
QMString ResultMappingToText(int iResultMapping);
// Default 99 (unknown).
int DeriveOperationFromText(const QMString& sText);
QMString DeriveOperationToText(int iDeriveOperation);
