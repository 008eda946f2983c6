/*
 * Translates enum values between the public block and database types and the integer codes used
 * inside the container, in both directions. Most kinds go through a constant table of rows,
 * searched by toInternal on the way in and by toApi on the way back; simulation and solution types
 * share their numbers and are only range-checked. A value without a match is logged and replaced
 * by a fixed fallback, so a caller cannot tell from the result that the conversion failed. Unknown
 * block and element codes coming back also raise an assertion failure.
 */
#include "zekqmfxConvert.h"

#include "QMFxBlockTypes.h"
#include "QMOFEMElementTypes.h"
#include "qdlAssert.h"
#include "zekqmfxLog.h"

namespace zek {
namespace qmfx {

namespace {

// One row: a public value and the internal code it converts to. Rows marked
// oneWay are not used when converting back.
struct Row {
    int api;
    int internal;
    // Set for placeholder values that may be written but should count as unknown when met in a
    // file. Result type 0, for example, is what UNKNOWN_TYPE converts to, yet a 0 coming back
    // matches no row and is logged.
    bool oneWay;
};

// Returns the first row with the public value, one-way rows included. Without a match the output
// is left as it was, so callers must check the result. N is deduced from the array, so a table can
// grow without a separate count.
template <size_t N>
bool toInternal(const Row (&rows)[N], int api, int* internal)
{
    for (const Row& r : rows) {
        if (r.api == api) {
            *internal = r.internal;
            return true;
        }
    }
    return false;
}

// The reverse search, passing over one-way rows. The first match wins, so row order decides if an
// internal code ever appears twice.
template <size_t N>
bool toApi(const Row (&rows)[N], int internal, int* api)
{
    for (const Row& r : rows) {
        if (!r.oneWay && r.internal == internal) {
            *api = r.api;
            return true;
        }
    }
    return false;
}

// The message must contain %1, which the code replaces.
void logUnknown(const char* message, int code)
{
    QMFX_API_ERROR(qdl::String(message).arg(code));
}

// ILLEGAL converts to the invalid code without a log entry, but that code coming back is treated
// as unknown and ends as NODES.
const Row kBlockTypes[] = {
    {Block::NODES, QMFX_NODES, false},
    {Block::ELEMENTS, QMFX_ELEMENTS, false},
    {Block::GEOMETRY, QMFX_GEOMETRY, false},
    {Block::GEOMETRYINFO, QMFX_GEOMETRY_INFO, false},
    {Block::RESULT, QMFX_RESULTS, false},
    {Block::RESULTVALUES, QMFX_RESULT_VALUES, false},
    {Block::TRANSFORMATIONRESULT, QMFX_TRANSFORMATION_RESULTS, false},
    {Block::TRANSFORMATIONRESULTVALUES, QMFX_TRANSFORMATION_RESULT_VALUES, false},
    {Block::STATEINFO, QMFX_STATE_INFO, false},
    {Block::SET, QMFX_SET, false},
    {Block::ILLEGAL, QMFX_INVALID_BLOCK_TYPE, true},
};

// Further internal codes come back as the public value of their first row.
const Row kElementTypes[] = {
    {ElementBlock::POINTS, QMFEM_POINTS, false},
    {ElementBlock::BEAMS, QMFEM_BEAMS, false},
    {ElementBlock::BEAMS_3, QMFEM_BEAMS_3, false},
    {ElementBlock::TRIANGLES, QMFEM_TRIANGLES, false},
    {ElementBlock::TRIANGLES_6, QMFEM_TRIANGLES_6, false},
    {ElementBlock::QUADS, QMFEM_QUADS, false},
    {ElementBlock::QUADS_8, QMFEM_QUADS_8, false},
    {ElementBlock::QUADS_9, QMFEM_QUADS_9, false},
    {ElementBlock::PYRAMIDS, QMFEM_PYRAMIDS, false},
    {ElementBlock::PYRAMIDS_13, QMFEM_PYRAMIDS_13, false},
    {ElementBlock::TETRAHEDRONS, QMFEM_TETRAHEDRONS, false},
    {ElementBlock::TETRAHEDRONS_10, QMFEM_TETRAHEDRONS_10, false},
    {ElementBlock::HEXAHEDRONS, QMFEM_HEXAHEDRONS, false},
    {ElementBlock::HEXAHEDRONS_20, QMFEM_HEXAHEDRONS_20, false},
    {ElementBlock::PENTAHEDRONS, QMFEM_PENTAHEDRONS, false},
    {ElementBlock::PENTAHEDRONS_15, QMFEM_PENTAHEDRONS_15, false},
    {ElementBlock::POLYHEDRONS, QMFEM_POLYHEDRONS, false},
    {ElementBlock::UNKNOWN_ELEMENT, QMFEM_UNKNOWN, false},
};
// Searched only when converting back, after kElementTypes found nothing. These codes do not
// survive a round trip: QMFEM_SHELL comes back as QUADS, which converts to QMFEM_QUADS.
const Row kElementTypesBackOnly[] = {
    {ElementBlock::QUADS, QMFEM_THICKSHELL, false},
    {ElementBlock::QUADS, QMFEM_SHELL, false},
    {ElementBlock::QUADS, QMFEM_RIGIDSHELL, false},
    {ElementBlock::HEXAHEDRONS, QMFEM_BRICK, false},
    {ElementBlock::UNKNOWN_ELEMENT, QMFEM_NULL_ELEMENT, false},
};

// The codes have a gap: 4 has no row, so it is logged and comes back as SCALAR, while 5 gives
// TENSOR.
const Row kResultTypes[] = {
    {ResultBlock::UNKNOWN_TYPE, 0, true},
    {ResultBlock::SCALAR, 1, false},
    {ResultBlock::VECTOR, 2, false},
    {ResultBlock::DISPLACEMENT, 3, false},
    {ResultBlock::TENSOR, 5, false},
};

// 99 is used only towards the container. Coming back it matches nothing, is logged and becomes
// NODE_MAPPING.
const Row kResultMappings[] = {
    {ResultBlock::UNKNOWN_MAPPING, 99, true},
    {ResultBlock::NODE_MAPPING, 1, false},
    {ResultBlock::ELEMENT_MAPPING, 2, false},
    {ResultBlock::ELEMENT_NODE_MAPPING, 3, false},
    {ResultBlock::ELEMENT_FACE_MAPPING, 4, false},
};

// Every row works both ways, so code 0 is a regular "none" as well as the fallback for unknown
// values; only the log tells them apart.
const Row kStrainTypes[] = {
    {ResultBlock::STRAINTYPE_NONE, 0, false},
    {ResultBlock::STRAINTYPE_ENGINEERING, 1, false},
    {ResultBlock::STRAINTYPE_STANDARD, 2, false},
};

const Row kReferenceTypes[] = {
    {StateInfoBlock::TIME, 0, false},
    {StateInfoBlock::FREQUENCY, 1, false},
    {StateInfoBlock::LOADCASE, 2, false},
    {StateInfoBlock::OTHER, 3, false},
};

// Element sets are the one kind that converts both ways. Code 0 coming back still gives
// UNKNOWN_ITEM_TYPE, but through the fallback and with a log entry.
const Row kItemTypes[] = {
    {SetBlock::ELEMENT, 4, false},
    {SetBlock::UNKNOWN_ITEM_TYPE, 0, true},
};

// Same numbers both ways, 0..last.
bool inRange(int code, int last)
{
    // Both ends count: with last 3, the codes 0 and 3 pass while -1 and 4 fail. Callers pass the
    // OTHER value as last, so an enum value numbered above it would be refused.
    return code >= 0 && code <= last;
}

} // namespace

Block::BlockType Convert::apiBinaryIdFromQMFxBlockType(int qmfxBlockType)
{
    int api = 0;
    if (toApi(kBlockTypes, qmfxBlockType, &api)) return static_cast<Block::BlockType>(api);
    // Logged before the assertion, whose text sends the reader to the log. The return below serves
    // builds or handlers in which execution continues.
    logUnknown("Invalid type enum %1 given (QMFxBlockType)", qmfxBlockType);
    QDL_FAIL_MSG("Invalid enum value given(QMFxBlockType). Check log for more info.");
    return Block::NODES;
}

// An unlisted value gives the same code as ILLEGAL, but with a log entry and no assertion.
int Convert::apiQMFxBlockTypeFromBinaryId(Block::BlockType blockType)
{
    int internal = 0;
    if (toInternal(kBlockTypes, blockType, &internal)) return internal;
    logUnknown("Invalid type id %1 given (Block::BlockType).", blockType);
    return QMFX_INVALID_BLOCK_TYPE;
}

ElementBlock::ElementType Convert::binaryIdFromElementType(int elementType)
{
    int api = 0;
    // The order matters: the main table is tried first, and the second is searched only if that
    // fails. QMFEM_BRICK misses the first, matches the second and gives HEXAHEDRONS.
    if (toApi(kElementTypes, elementType, &api) || toApi(kElementTypesBackOnly, elementType, &api))
        return static_cast<ElementBlock::ElementType>(api);
    logUnknown("Invalid type enum %1 given (QMFEMElementType)", elementType);
    QDL_FAIL_MSG("Invalid enum value given(QMFEMElementType). Check log for more info.");
    return ElementBlock::UNKNOWN_ELEMENT;
}

// Uses the main table alone, so the codes of kElementTypesBackOnly are never produced.
int Convert::elementTypeFromBinaryId(ElementBlock::ElementType elementType)
{
    int internal = 0;
    if (toInternal(kElementTypes, elementType, &internal)) return internal;
    logUnknown("Invalid type id %1 given (ElementBlock::ElementType)", elementType);
    return QMFEM_UNKNOWN;
}

ResultBlock::ResultType Convert::apiBinaryIdFromResultType(int resultType)
{
    int api = 0;
    if (toApi(kResultTypes, resultType, &api)) return static_cast<ResultBlock::ResultType>(api);
    logUnknown("Invalid type enum %1 given (QMFEMResultType).", resultType);
    // An unknown code is passed on as a scalar result, not as UNKNOWN_TYPE.
    return ResultBlock::SCALAR;
}

int Convert::apiResultTypeFromBinaryId(ResultBlock::ResultType resultType)
{
    int internal = 0;
    if (toInternal(kResultTypes, resultType, &internal)) return internal;
    logUnknown("Invalid type id %1 given (ResultBlock::ResultType).", resultType);
    // 1 is the code of SCALAR, matching the fallback of the reverse direction. UNKNOWN_TYPE does
    // not get here, since its row gives 0.
    return 1;
}

ResultBlock::ResultMapping Convert::apiBinaryIdFromResultMappingType(int mappingType)
{
    int api = 0;
    if (toApi(kResultMappings, mappingType, &api)) return static_cast<ResultBlock::ResultMapping>(api);
    logUnknown("Invalid type enum %1 given (QMFEMResultMappingType).", mappingType);
    return ResultBlock::NODE_MAPPING;
}

int Convert::apiResultMappingTypeFromBinaryId(ResultBlock::ResultMapping mapping)
{
    int internal = 0;
    if (toInternal(kResultMappings, mapping, &internal)) return internal;
    logUnknown("Invalid type id %1 given (QMFEMResultMappingType).", mapping);
    // The same code that UNKNOWN_MAPPING converts to; here it comes with a log entry.
    return 99;
}

ResultBlock::StrainType Convert::binaryIdFromStrainType(int strainType)
{
    int api = 0;
    if (toApi(kStrainTypes, strainType, &api)) return static_cast<ResultBlock::StrainType>(api);
    logUnknown("Invalid type enum %1 given (QMFEMStrainType).", strainType);
    return ResultBlock::STRAINTYPE_NONE;
}

int Convert::strainTypeFromBinaryId(ResultBlock::StrainType strainType)
{
    int internal = 0;
    if (toInternal(kStrainTypes, strainType, &internal)) return internal;
    logUnknown("Invalid type id %1 given (ResultBlock::StrainType).", strainType);
    return 0;
}

StateInfoBlock::ReferenceValueType Convert::binaryIdFromReferenceValueType(int referenceType)
{
    int api = 0;
    if (toApi(kReferenceTypes, referenceType, &api)) return static_cast<StateInfoBlock::ReferenceValueType>(api);
    logUnknown("Invalid type enum %1 given (QMFEMReferenceType).", referenceType);
    // OTHER is also the regular meaning of code 3, so an unknown code such as 7 looks the same to
    // the caller.
    return StateInfoBlock::OTHER;
}

int Convert::referenceValueTypeFromBinaryId(StateInfoBlock::ReferenceValueType referenceType)
{
    int internal = 0;
    if (toInternal(kReferenceTypes, referenceType, &internal)) return internal;
    logUnknown("Invalid type id %1 given (StateInfoBlock::ReferenceValueType).", referenceType);
    // The code of OTHER in kReferenceTypes; keep the two in step.
    return 3;
}

SetBlock::ItemType Convert::binaryIdFromSetItemType(int itemType)
{
    int api = 0;
    if (toApi(kItemTypes, itemType, &api)) return static_cast<SetBlock::ItemType>(api);
    logUnknown("Invalid type enum %1 given (QMItemType).", itemType);
    return SetBlock::UNKNOWN_ITEM_TYPE;
}

int Convert::setItemTypeFromBinaryId(SetBlock::ItemType itemType)
{
    int internal = 0;
    if (toInternal(kItemTypes, itemType, &internal)) return internal;
    logUnknown("Invalid type id %1 given (SetBlock::ItemType).", itemType);
    return 0;
}

Database::SimulationType Convert::binaryIdFromSimulationType(int simulationType)
{
    // The numbers are equal on both sides, so a cast is enough once the range is checked. A code
    // outside it becomes OTHER instead of an enum value without a name.
    if (inRange(simulationType, Database::SIMULATION_TYPE_OTHER))
        return static_cast<Database::SimulationType>(simulationType);
    logUnknown("Invalid type enum %1 given (QMFEMSimulationType).", simulationType);
    return Database::SIMULATION_TYPE_OTHER;
}

int Convert::simulationTypeFromBinaryId(Database::SimulationType simulationType)
{
    // Checked in this direction too, because an enum variable can hold a number that was cast into
    // it.
    if (inRange(simulationType, Database::SIMULATION_TYPE_OTHER)) return simulationType;
    logUnknown("Invalid type id %1 given (SimulationInfoBlock::SimulationType).", simulationType);
    return Database::SIMULATION_TYPE_OTHER;
}

Database::SolutionType Convert::binaryIdFromSolutionType(int solutionType)
{
    // Relies on the public enum keeping the container's numbering; reordering its values would
    // change what stored codes mean.
    if (inRange(solutionType, Database::SOLUTION_TYPE_OTHER))
        return static_cast<Database::SolutionType>(solutionType);
    logUnknown("Invalid type enum %1 given (QMFEMSolutionType).", solutionType);
    return Database::SOLUTION_TYPE_OTHER;
}

int Convert::solutionTypeFromBinaryId(Database::SolutionType solutionType)
{
    if (inRange(solutionType, Database::SOLUTION_TYPE_OTHER)) return solutionType;
    logUnknown("Invalid type id %1 given (SimulationInfoBlock::SolutionType).", solutionType);
    return Database::SOLUTION_TYPE_OTHER;
}

} // namespace qmfx
} // namespace zek
