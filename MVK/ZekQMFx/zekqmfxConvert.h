/*
 * Each coded property has a pair of static functions, one per direction. Those taking an int turn
 * a container code into a public enumeration value, and those ending in FromBinaryId turn the
 * public value back into the int, so "BinaryId" in these names means the public side. The database
 * code uses the second kind when it creates a database and when it looks up blocks.
 */
#pragma once
// Conversions between the public enumerations and the codes the container
// format stores. An unknown code is logged on "zek.comp.qmfx" and gives a
// fixed fallback; never passed through.

#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxStateInfoBlock.h"

namespace zek {
namespace qmfx {

class Convert {
public:
    static Block::BlockType apiBinaryIdFromQMFxBlockType(int qmfxBlockType);
    // The block reader accepts the result only from 0 up to, but not including,
    // QMFX_NUM_BLOCK_TYPES, so a fallback outside that range selects no block list.
    static int apiQMFxBlockTypeFromBinaryId(Block::BlockType blockType);

    static ElementBlock::ElementType binaryIdFromElementType(int elementType);
    static int elementTypeFromBinaryId(ElementBlock::ElementType elementType);

    static ResultBlock::ResultType apiBinaryIdFromResultType(int resultType);
    static int apiResultTypeFromBinaryId(ResultBlock::ResultType resultType);

    static ResultBlock::ResultMapping apiBinaryIdFromResultMappingType(int mappingType);
    static int apiResultMappingTypeFromBinaryId(ResultBlock::ResultMapping mapping);

    static ResultBlock::StrainType binaryIdFromStrainType(int strainType);
    static int strainTypeFromBinaryId(ResultBlock::StrainType strainType);

    static StateInfoBlock::ReferenceValueType binaryIdFromReferenceValueType(int referenceType);
    static int referenceValueTypeFromBinaryId(StateInfoBlock::ReferenceValueType referenceType);

    static SetBlock::ItemType binaryIdFromSetItemType(int itemType);
    static int setItemTypeFromBinaryId(SetBlock::ItemType itemType);

    static Database::SimulationType binaryIdFromSimulationType(int simulationType);
    static int simulationTypeFromBinaryId(Database::SimulationType simulationType);

    static Database::SolutionType binaryIdFromSolutionType(int solutionType);
    static int solutionTypeFromBinaryId(Database::SolutionType solutionType);
};

} // namespace qmfx
} // namespace zek
